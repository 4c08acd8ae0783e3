// A run changes no input, whoever writes into a field in it: a control of another component
// driving a property, a table, a case control. A save after the run stores the user's values and
// the one edit the user made; a driver switched off before the save leaves the user's value in
// the field and in the file; a run that fails at its start leaves what the user typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/allclasses.h"
#include "appfixture.h"
#include "tests/common/propctrlproject.h"
#include "components/controls/propertyctrl.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"
#include "model/vynctrl.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

class RunRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  }
  TScopedHome Own;
};

TNumFld& NumField(TModelform& M, const std::string& Comp, const std::string& Field) {
  TVyncompform* C = M.FindVyncompform(Comp);
  if (!C) throw std::runtime_error("no component " + Comp);
  auto* F = dynamic_cast<TNumFld*>(C->FindComponent(Field));
  if (!F) throw std::runtime_error("no field " + Comp + "." + Field);
  return *F;
}

bool SelectCase(TModelform& M, const std::string& ID) {
  const TVynXmlNode N = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", ID);
  return N && M.SelectXmlNode(N);
}

// The user types Value into Comp's Field in its window and presses OK.
void Type(TScopedHome& Own, TModelform& M, const std::string& Comp, const std::string& Field,
          double Value) {
  TNumFld& F = NumField(M, Comp, Field);
  Own.Presenter.OnShow = [&](TFieldForm&) { F.SetValue(Value); };
  EXPECT_TRUE(M.EditComp(*M.FindVyncompform(Comp)->Owner()));
  Own.Presenter.OnShow = nullptr;
}

// The value the saved File gives Comp's Field at case ID.
double StoredAt(const fs::path& File, const std::string& ID, const std::string& Comp,
                const std::string& Field) {
  TModelform M;
  if (!M.OpenProjectFile(File.string()) || !SelectCase(M, ID))
    throw std::runtime_error("cannot open case " + ID + ": " + M.LastLoadError);
  return NumField(M, Comp, Field).Value();
}

// A property control of the reference model drives a property of another component to a
// value; the field behind the property is the user's before and after every run.
TEST_F(RunRecord, APropertyAControlDrivesIsNeverTheUsers) {
  const struct {
    const char* Comp;
    const char* Prop;
    const char* Field;  // the field the property writes
    double Driven;
  } Cases[] = {
      {"Nozzle", "CX : Double", "CXInpFld", 0.97},
      {"Compressor", "dWcperc : Double", "dWcperc", 2},
      {"Turbine", "ETAmech : Double", "ETAm", 0.95},
  };
  for (const auto& c : Cases) {
    for (const bool SwitchedOff : {false, true}) {
      SCOPED_TRACE(std::string(c.Prop) + (SwitchedOff ? ", switched off before the save" : ""));
      const fs::path File = Own.Dir / "propctrl.xml";
      {
        const TExampleProject P = test::TurbojetWithPropertyControl(c.Comp, c.Prop, c.Driven);
        TModelform M;
        ASSERT_EQ(WriteExampleProject(M, P, File.string()), "");
      }
      const double Users = StoredAt(File, "SS", c.Comp, c.Field);
      ASSERT_NE(Users, c.Driven);
      double Typed = 0;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        ASSERT_TRUE(SelectCase(M, "SS")) << M.LastLoadError;
        M.SetSimerror(seNone);
        M.RunSimulationExecute(false, false, true, false);
        ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
        Typed = NumField(M, "FuelCtrl", "Input1").Value() * 0.95;
        Type(Own, M, "FuelCtrl", "Input1", Typed);
        if (SwitchedOff) {
          auto& Ctrl = dynamic_cast<TCtrlForm&>(*M.FindVyncompform("PropCtrl"));
          Own.Presenter.OnShow = [&](TFieldForm&) { Ctrl.ActiveCheckFld().SetChecked(false); };
          EXPECT_TRUE(M.EditComp(*Ctrl.Owner()));
          Own.Presenter.OnShow = nullptr;
        }
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        if (SwitchedOff) EXPECT_EQ(NumField(M, c.Comp, c.Field).Value(), Users);
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      }
      EXPECT_EQ(StoredAt(File, "SS", c.Comp, c.Field), Users);
      EXPECT_DOUBLE_EQ(StoredAt(File, "SS", "FuelCtrl", "Input1"), Typed);
    }
  }
}

// The turbojet with an output file in a folder of its own. After a design point series (its case
// control active) the compressor's design pressure ratio is typed anew; a start that fails (the
// output file's folder is gone) puts nothing of the earlier run back over it, and the next run,
// the folder back, keeps what was typed.
TEST_F(RunRecord, AStartThatFailsLeavesWhatTheUserTyped) {
  const fs::path File = Own.Dir / "outfile.xml", Out = Own.Dir / "out";
  fs::create_directory(Out);
  {
    TExampleProject P = examples::Turbojet();
    P.Components.push_back({"TOutputFileForm", "OutFile", 0, 300});
    P.Texts.push_back({"OutFile", "OutputFileStrFld", "out/out.txt"});
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, P, File.string()), "");
  }
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "DPseries")) << M.LastLoadError;
  M.SetSimerror(seNone);
  ASSERT_TRUE(M.RunSimulationExecute(false, false, true, false)) << M.LastErrorMessage;
  TNumFld& PR = NumField(M, "Compressor", "PRdes");
  const double Typed = PR.Value() * 0.95;
  Type(Own, M, "Compressor", "PRdes", Typed);
  fs::remove_all(Out);
  M.SetSimerror(seNone);
  EXPECT_FALSE(M.RunSimulationExecute(false, false, true, false));
  EXPECT_EQ(PR.Value(), Typed);
  fs::create_directory(Out);
  M.SetSimerror(seNone);
  EXPECT_TRUE(M.RunSimulationExecute(false, false, true, false)) << M.LastErrorMessage;
  EXPECT_EQ(PR.Value(), Typed);
}

}  // namespace
}  // namespace vyn::apptest
