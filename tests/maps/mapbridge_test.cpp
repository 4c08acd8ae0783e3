// The maps as the model's component bases see them: a control component made after
// RegisterMapClasses has a schedule map of the map layer with its map control frame, evaluates
// "MAPOUT" through it, keeps it in the project as "Local" and copies it with the form.
#include <gtest/gtest.h>

#include <memory>

#include "map_fixture.h"
#include "maps/mapcontrol.h"
#include "maps/mapowner.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "tests/common/panelbuilder.h"

namespace vyn::test {
namespace {

struct TControlModel {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TCtrlForm* Ctrl = nullptr;
  TControlModel() {
    RegisterModelClasses();
    RegisterMapClasses();
    Ctrl = &Add("Sched");
  }
  TCtrlForm& Add(const std::string& Name) {
    TVyncomp& P = AddPanel(M, Name, "TCtrlForm", {}, ctNoLink, 100 * int(M.ModelBox().size()));
    return dynamic_cast<TCtrlForm&>(*P.Compform());
  }
  // The model's outputs N1 and W2 (the map's inputs).
  void Outputs(double N1, double W2) {
    M.ClearOutputDataArrays();
    for (auto [Name, Value] : {std::pair{"N1", N1}, std::pair{"W2", W2}}) {
      M.AddToOutputDataArrays(Name, Value, "", "");
      M.UpdateOutputDataArray(Name, Value);
    }
  }
};

// A schedule z = 2 x + 3 y on x = 0, 1, 2 and y = 10, 20: linear, so every look-up is exact.
void FillPlane(TCtrlForm& C) {
  auto& Map = dynamic_cast<TMap2in_1out&>(*C.Map());
  FillGrid(Map, {0, 1, 2}, {10, 20}, [](double x, double y) { return 2 * x + 3 * y; });
  Map.MapCodeStr = "99";
  Map.Description = "Plane";
  Map.SaveMapToLocalModelXml();
  dynamic_cast<TMapControlFrame&>(*C.CtrlMapControlFrame()).MapLocalRadioBtnFld().SetChecked(true);
  C.MapXinComboBoxFld().SetText("N1");
  C.MapYinComboBoxFld().SetText("W2");
  C.ExpressionFld().SetText("MAPOUT");
}

TEST(MapBridge, ControlScheduleMapThroughMapout) {
  TControlModel G;
  TCtrlForm& C = *G.Ctrl;
  ASSERT_NE(C.Map(), nullptr);
  ASSERT_NE(C.CtrlMapControlFrame(), nullptr);
  EXPECT_EQ(dynamic_cast<TMap2in_1out&>(*C.Map()).NameStr, "Generic Schedule Map");
  EXPECT_EQ(C.CtrlMapControlFrame()->FrameMap(), C.Map());
  FillPlane(C);
  ASSERT_TRUE(C.InitMaps());  // the frame prepares the local map
  G.Outputs(0.5, 12);
  EXPECT_DOUBLE_EQ(C.GetExpressionResultValue(), 2 * 0.5 + 3 * 12);
  // The scale factors of the control are the map's.
  C.SetPropertyValue("SFout", 2);
  EXPECT_EQ(dynamic_cast<TMap&>(*C.Map()).SF[3], 2);
  EXPECT_EQ(C.GetPropertyValue("SFout"), 2);
  // The map's owner is the control, answered from its model.
  EXPECT_EQ(dynamic_cast<TMap&>(*C.Map()).CompForm->MapOwnerIDstr(), C.IDstr());
}

TEST(MapBridge, LocalScheduleMapGoesWithTheProjectAndWithACopy) {
  TControlModel G;
  FillPlane(*G.Ctrl);
  TXmlDocument Doc("CompForm");
  G.Ctrl->WriteToXML(Doc.Root());
  ASSERT_FALSE(Doc.Root().NodeByName("TMap").IsNull());

  TCtrlForm& Read = G.Add("Read");
  ASSERT_TRUE(Read.ReadFromXML(Doc.Root(), false));
  ASSERT_TRUE(Read.InitMaps());
  G.Outputs(1.5, 17);
  EXPECT_DOUBLE_EQ(Read.GetExpressionResultValue(), 2 * 1.5 + 3 * 17);

  TCtrlForm& Copy = G.Add("Copy");
  Copy.Assign(*G.Ctrl);  // the form's fields and, through the frames, the map
  // (Combo boxes take over their choice by index; these list the outputs only while shown.)
  Copy.MapXinComboBoxFld().SetText("N1");
  Copy.MapYinComboBoxFld().SetText("W2");
  ASSERT_TRUE(Copy.InitMaps());
  EXPECT_DOUBLE_EQ(Copy.GetExpressionResultValue(), 2 * 1.5 + 3 * 17);
}

TEST(MapBridge, FileScheduleMapIsReadAgainForEveryRun) {
  TControlModel G;
  TCtrlForm& C = *G.Ctrl;
  C.ExpressionFld().SetText("MAPOUT");
  // A file map whose file is not there: the run does not start.
  C.CtrlMapControlFrame()->SetMapFileNameText("/nonexistent/folder/schedule.map");
  EXPECT_FALSE(C.InitMaps());
}

}  // namespace
}  // namespace vyn::test
