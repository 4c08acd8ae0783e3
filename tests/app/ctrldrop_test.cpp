// Controls dropped from the palette on the example turbojet as they come (nothing chosen in their
// windows), and taken away again: a run that told the user of a setting its control misses does
// not end with success, and outputs the drop switched on for a control go with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/options/outpopt.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/vynctrl.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

class CtrlDrop : public TRunFixture {
 protected:
  // The example turbojet opened on its reference model.
  void Open(TModelform& M) {
    const fs::path File = Own.Dir / "turbojet.xml";
    if (!fs::exists(File)) fs::copy_file(Examples / "turbojet.xml", File);
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  }
  static TVyncomp* Drop(TModelform& M, const std::string& Class) {
    const TVyncomp* Panel = ComponentPalette().FindPanel(Class);
    return Panel ? M.DropPaletteComp(*Panel, 600, 400) : nullptr;
  }
  // The error boxes shown since message number From.
  std::vector<std::string> ErrorsSince(std::size_t From) {
    std::vector<std::string> Said;
    const auto& All = Own.Messages->Messages();
    for (std::size_t i = From; i < All.size(); ++i)
      if (All[i].Kind == TMsgDlgType::mtError) Said.push_back(All[i].Text);
    return Said;
  }
};

// Every control of the palette: a design point that showed an error box has failed. The power
// control and the rotor speed control once said what they miss and let the run succeed; the
// shaft load control, saying the same, failed it.
TEST_F(CtrlDrop, ARunThatSaidAControlMissesASettingFails) {
  const struct {
    const char* Class;
    const char* Said;
  } Missing[] = {{"TGenPwrCtrlSchedForm", "No valid schedule parameter selected in "},
                 {"TRotorSpeedCtrlForm", "No shaft nr. or suffix specified in \r"},
                 {"TLoadCtrlForm", "No shaft nr. or suffix specified in \r"}};
  int Dropped = 0;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    if (E.Art != TIconArt::Control && E.Art != TIconArt::Schedule) continue;
    const std::string Class(E.FormClass);
    SCOPED_TRACE(Class);
    TModelform M;
    Open(M);
    if (!Drop(M, Class)) continue;
    ++Dropped;
    const std::size_t From = Own.Messages->Messages().size();
    M.SetSimerror(seNone);
    const bool Ok = M.CalcDesign("Design Point", true, false, false) && M.SimError() == seNone;
    const std::vector<std::string> Said = ErrorsSince(From);
    if (!Said.empty()) {
      EXPECT_FALSE(Ok) << "said: " << Said.front();
    }
    for (const auto& X : Missing) {
      if (Class != X.Class) continue;
      ASSERT_FALSE(Said.empty());
      EXPECT_EQ(Said.front().rfind(X.Said, 0), 0u) << Said.front();
    }
  }
  EXPECT_GT(Dropped, 10);
}

// The shaft load control switches the shaft power outputs on for itself; deleted, it takes them
// with it (unless the user had them on before), so that the next design point writes the table
// it wrote before and asks nothing.
TEST_F(CtrlDrop, OutputsSwitchedOnForADroppedControlGoWithIt) {
  for (const bool UserHadThemOn : {false, true}) {
    SCOPED_TRACE(UserHadThemOn ? "the user's outputs" : "outputs off before the drop");
    TModelform M;
    Open(M);
    TOutputOptions& O = *M.OutpOptions;
    for (TCheckFld* Box : {O.Opwshaft, O.Opwshaftsfc}) Box->SetChecked(UserHadThemOn);
    O.CoreOptionsChanged();
    // The design points write their rows unasked.
    ASSERT_TRUE(M.CalcDesign("Design Point", true, false, true)) << M.LastErrorMessage;
    TVyncomp* Load = Drop(M, "TLoadCtrlForm");
    ASSERT_NE(Load, nullptr);
    EXPECT_TRUE(O.Opwshaft->Checked() && O.Opwshaftsfc->Checked());
    EXPECT_TRUE(M.Options.Output.Opwshaft);
    M.SelectComp(*Load, false);
    M.DeleteSelectedComps(false);
    EXPECT_EQ(O.Opwshaft->Checked(), UserHadThemOn);
    EXPECT_EQ(O.Opwshaftsfc->Checked(), UserHadThemOn);
    EXPECT_EQ(M.Options.Output.Opwshaftsfc, UserHadThemOn);
    const std::size_t From = Own.Messages->Messages().size();
    ASSERT_TRUE(M.CalcDesign("Design Point", true, false, true)) << M.LastErrorMessage;
    for (std::size_t i = From; i < Own.Messages->Messages().size(); ++i)
      ADD_FAILURE() << "asked: " << Own.Messages->Messages()[i].Text;
  }
}

// Equation controls dropped and not yet set up add an error that no state pairs, and a schedule
// control switched off takes away the state another component's equation needs: the run that
// finds the counts apart names the control.
TEST_F(CtrlDrop, StatesAndErrorsApartNameTheControl) {
  for (const char* Class :
       {"TThrustCtrlForm", "TRotorSpeedCtrlForm", "TGenPwrCtrlSchedForm", "TTable1DSchedForm"}) {
    SCOPED_TRACE(Class);
    TModelform M;
    Open(M);
    ASSERT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
    TVyncomp* C = Drop(M, Class);
    ASSERT_NE(C, nullptr);
    const std::size_t From = Own.Messages->Messages().size();
    EXPECT_FALSE(M.CalcSteadyState(false, false) && M.SimError() == seNone);
    const std::vector<std::string> Said = ErrorsSince(From);
    ASSERT_FALSE(Said.empty());
    EXPECT_NE(Said.front().find(C->Compform()->IDstr()), std::string::npos) << Said.front();
  }
  const fs::path File = Own.Dir / "turboprop_map.xml";
  fs::copy_file(Examples / "turboprop_map.xml", File);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  auto* PTspeed = dynamic_cast<TCtrlForm*>(M.FindVyncompform("PTspeed"));
  ASSERT_NE(PTspeed, nullptr);
  ASSERT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
  PTspeed->ActiveCheckFld().SetChecked(false);
  const std::size_t From = Own.Messages->Messages().size();
  EXPECT_FALSE(M.CalcSteadyState(false, false) && M.SimError() == seNone);
  const std::vector<std::string> Said = ErrorsSince(From);
  ASSERT_FALSE(Said.empty());
  EXPECT_NE(Said.front().find("Model configuration inconsistent"), std::string::npos)
      << Said.front();
  EXPECT_NE(Said.front().find(PTspeed->IDstr()), std::string::npos) << Said.front();
}

}  // namespace
}  // namespace vyn::apptest
