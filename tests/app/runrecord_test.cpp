// A run changes no input, whoever writes into a field in it: a control of another component
// driving a property, a table, a case control. A save after the run stores the user's values and
// the one edit the user made; a driver switched off before the save leaves the user's value in
// the field and in the file; a run that fails at its start leaves what the user typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "runfixture.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"
#include "components/controls/casectrlmanual.h"
#include "components/controls/eqctrldp.h"
#include "components/controls/eqctrllimiter.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/propertyctrl.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"
#include "model/vynctrl.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"

namespace vyn::apptest {
namespace {

class RunRecord : public TRunFixture {};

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
        TExampleProject P = test::TurbojetWithPropertyControl(c.Comp, c.Prop, c.Driven);
        // The deterioration deltas are read only with deterioration applied.
        if (std::string(c.Prop) == "dWcperc : Double")
          P.Values.push_back({"Compressor", "Deteriorated", 1});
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
        if (SwitchedOff) SwitchOff(Own, M, "PropCtrl");
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        if (SwitchedOff) {
          EXPECT_EQ(NumField(M, c.Comp, c.Field).Value(), Users);
        }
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
  const fs::path Out = Own.Dir / "out";
  fs::create_directory(Out);
  TModelform M;
  TExampleProject P = examples::Turbojet();
  P.Grids.push_back({"OutFile", "OutputGrid", {{"1", "FN", "FN"}}});
  ASSERT_NO_FATAL_FAILURE(OpenWithOutputFile(M, P, Own.Dir / "outfile.xml", "DPseries"));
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

// An interface component reads its series from its file at the start of a run: a start that then
// fails (the output file's folder is gone) leaves the series table as the user has it.
TEST_F(RunRecord, AStartThatFailsLeavesTheSeriesTableAsItWas) {
  const fs::path Out = Own.Dir / "out";
  TModelform M;
  TExampleProject P = test::TurbojetWithApiSeries();
  P.Grids.push_back({"OutFile", "OutputGrid", {{"1", "FN", "FN"}}});
  ASSERT_NO_FATAL_FAILURE(OpenWithOutputFile(M, P, Own.Dir / "apiseries.xml", "APIseries"));
  test::WriteApiSeriesFile(M);
  const TNumGrid& Series = dynamic_cast<TCtrlForm&>(*M.FindVyncompform("API")).TransGrid();
  const auto Users = Series.AllCells();
  M.SetSimerror(seNone);
  EXPECT_FALSE(M.RunSimulationExecute(false, false, true, false));
  EXPECT_TRUE(Series.HoldsCells(Users));
  fs::create_directory(Out);
  M.SetSimerror(seNone);
  EXPECT_TRUE(M.RunSimulationExecute(false, false, true, false)) << M.LastErrorMessage;
  EXPECT_EQ(Series.DataRowCount(), 2);  // the file's points
}

// The path of Comp's Field stored in case ID (ends as StoredInputs names it).
bool IsFieldOfCase(const std::string& Path, const std::string& ID, const std::string& Comp,
                   const std::string& Field) {
  const std::string End = "/TVyncomp:" + Comp + "/CompForm/INumFld:" + Field;
  return Path.find("/Case:" + ID + "/") != std::string::npos && Path.size() >= End.size() &&
         Path.compare(Path.size() - End.size(), End.size(), End) == 0;
}


// An input a driver writes: a field, or a cell of a table (Col, Row of Field).
struct TInput {
  const char* Comp;
  const char* Field;
  int Col = -1, Row = -1;
};

// What the input shows.
double Shows(TModelform& M, const TInput& I) {
  TControlBase* C = M.FindVyncompform(I.Comp)->FindComponent(I.Field);
  if (I.Col < 0) return dynamic_cast<TNumFld&>(*C).Value();
  return dynamic_cast<TNumGrid&>(*C).DValues(I.Col, I.Row);
}

// The turbojet with a scheduled equation control that gives a property of the turbine (Prop) the
// value 0.95 (a determinate relation: no state, no error).
TExampleProject TurbineScheduled(const char* Prop, const char* Value) {
  return test::TurbojetWith("TSchedEqCtrlForm", "Sched", [Prop, Value](TModelform& M) {
    auto& S = Form<TSchedEqCtrlForm>(M, "Sched");
    S.SchedCompPropRadioBtnFld().SetChecked(true);
    S.SchedOutParRadioBtnFld().SetChecked(false);
    S.SchedOutParRadioBtnFldClick();
    S.SchedCompSelectComboBoxFld().SetText("Turbine");
    S.SchedCompSelectComboBoxFld().Change();
    S.SchedCompPropSelectComboBoxFld().SetText(Prop);
    S.MakePropStateCheckFld().SetChecked(false);
    S.NoErrorCheckFld().SetChecked(true);
    S.ExpressionFld().SetText(Value);
  });
}

struct TDriverRow {
  const char* What;
  std::function<TExampleProject()> Project;
  const char* Case;
  TInput Input;  // the input the driver writes
  // What shows that the driver wrote during the run (the run's outputs or the input).
  std::function<void(TModelform&)> Drove;
  // The user switches the driver off; the fields this stores are of the components named.
  std::vector<std::string> SwitchComps;
  std::function<void(TScopedHome&, TModelform&)> Switch;
  // Settings of the program (no part of the project) made before the runs.
  std::function<void(TModelform&)> BeforeRun = nullptr;
  // The driver leaves its last value in the input as the user's (the general options ask so).
  bool Kept = false;
  // The run made with the driver switched off, where the case's run has nothing left to run
  // (a design point series without its sweep, a series or transient without its table).
  std::function<bool(TModelform&)> RunOff = nullptr;
  // The user's new value in the input after a run, as a factor of what it shows then (one that
  // the driver leaves to the input where it decides only beyond a limit).
  double TypedFactor = 0.97;
};

// Each driver of an input, on the turbojet, on a field and, where it reaches one, on a cell of a
// table.
std::vector<TDriverRow> DriverRows() {
  const auto DesignPoint = [](TModelform& M) { return M.CalcDesign("Design Point", true, false, false); };
  const auto SteadyState = [](TModelform& M) { return M.CalcSteadyState(false, true); };
  // The fuel control's series and transient table switched off in its window.
  const auto SwitchTableOff = [](TScopedHome& Own, TModelform& M) {
    Edit(Own, M, "FuelCtrl",
         [](TVyncompform& F) { dynamic_cast<TCtrlForm&>(F).TransEnable().SetChecked(false); });
  };
  const auto Off = [](const char* Comp) {
    return [Comp](TScopedHome& Own, TModelform& M) { SwitchOff(Own, M, Comp); };
  };
  const TInput NGVCooling{"Turbine", "NGVCoolingFlowGrid", 2, 1};
  return {
      {"property control on the nozzle's thrust coefficient",
       [] { return WithPoint(test::TurbojetWithPropertyControl("Nozzle", "CX : Double", 0.97)); },
       "Point", {"Nozzle", "CXInpFld"},
       [](TModelform& M) { EXPECT_EQ(NumField(M, "Nozzle", "CXInpFld").Value(), 0.97); },
       {"PropCtrl"}, Off("PropCtrl")},
      {"property control on the turbine's NGV cooling fraction, a cell of its table",
       [] {
         return WithPoint(test::WithNGVCoolingBleed(
             test::TurbojetWithPropertyControl("Turbine", "NGVCoolFrac : Double", 0.02)));
       },
       "Point", NGVCooling,
       [NGVCooling](TModelform& M) { EXPECT_EQ(Shows(M, NGVCooling), 0.02); },
       {"PropCtrl"}, Off("PropCtrl")},
      {"scheduled equation control, determinate relation on the turbine's mechanical efficiency",
       [] { return TurbineScheduled("ETAmech : Double", "0.95"); }, "Point", {"Turbine", "ETAm"},
       [](TModelform& M) { EXPECT_EQ(NumField(M, "Turbine", "ETAm").Value(), 0.95); },
       {"Sched"}, Off("Sched")},
      {"scheduled equation control on the turbine's NGV cooling fraction, a cell of its table",
       [] { return test::WithNGVCoolingBleed(TurbineScheduled("NGVCoolFrac : Double", "0.02")); },
       "Point", NGVCooling,
       [NGVCooling](TModelform& M) { EXPECT_EQ(Shows(M, NGVCooling), 0.02); },
       {"Sched"}, Off("Sched")},
      {"design-point equation control freeing the compressor's design pressure ratio",
       [] {
         return test::TurbojetWith("TDPEqCtrlForm", "DPeq", [](TModelform& M) {
           auto& D = Form<TDPEqCtrlForm>(M, "DPeq");
           D.StateCompSelectComboBoxFld().SetText("Compressor");
           D.StateCompSelectComboBoxFld().Change();
           D.StateCompPropSelectComboBoxFld().SetText("PRdes : Double");
           D.SchedParSelectComboBoxFld().SetText("OPR");
           D.ExpressionFld().SetText("8.4");
         });
       },
       "DP", {"Compressor", "PRdes"},
       [](TModelform& M) { EXPECT_NEAR(Output(M, "OPR"), 8.4, 1e-4); },
       {"DPeq"}, Off("DPeq")},
      {"limiter of the fuel flow on the fuel control",
       [] {
         return test::TurbojetWith("TLimitSchedEqCtrlForm", "Limiter", [](TModelform& M) {
           auto& L = Form<TLimitSchedEqCtrlForm>(M, "Limiter");
           L.LimitparComboBoxFld().SetText("WF");
           L.ExpressionFld().SetText("0.3");
           L.ModelOpt().SetItemIndex(0);  // a maximum
           L.PowerSetCompCBoxFld().SetText("FuelCtrl");
         });
       },
       "Point", {"FuelCtrl", "Input1"},
       [](TModelform& M) { EXPECT_NEAR(Output(M, "WF"), 0.3, 1e-4); },
       // Typed below the limit: the run takes it.
       {"Limiter"}, Off("Limiter"), nullptr, false, nullptr, 0.78},
      {"case control sweeping the combustor's design exit temperature",
       [] { return examples::Turbojet(); }, "DPseries", {"Combustor", "Texitdes"},
       [](TModelform& M) { EXPECT_NEAR(Output(M, "Tt4"), 1500, 0.01); },
       {"TITsweep"}, Off("TITsweep"), nullptr, false, DesignPoint},
      {"case control leaving its last point's design exit temperature in the combustor",
       [] { return examples::Turbojet(); }, "DPseries", {"Combustor", "Texitdes"},
       [](TModelform& M) {
         EXPECT_NEAR(Output(M, "Tt4"), 1500, 0.01);
         EXPECT_EQ(NumField(M, "Combustor", "Texitdes").Value(), 1500);
       },
       {"TITsweep"}, Off("TITsweep"), [](TModelform& M) { M.Options.PreserveOrgInputData = false; },
       true, DesignPoint},
      {"series table of the fuel control", [] { return examples::Turbojet(); }, "Series",
       {"FuelCtrl", "Input1"},
       [](TModelform& M) { EXPECT_NEAR(Output(M, "WF"), 0.44, 1e-6); }, {"FuelCtrl"},
       SwitchTableOff, nullptr, false, SteadyState},
      {"transient table of the fuel control", [] { return examples::Turbojet(); }, "TR",
       {"FuelCtrl", "Input1"},
       [](TModelform& M) { EXPECT_NEAR(Output(M, "WF"), 0.38, 1e-6); }, {"FuelCtrl"},
       SwitchTableOff, nullptr, false, SteadyState},
      {"fuel control with its input a free state, the fuel flow scheduled",
       test::TurbojetWithFuelFlowScheduled, "Point", {"FuelCtrl", "Input1"},
       [](TModelform& M) {
         EXPECT_NEAR(Output(M, "WF"), 0.3, 1e-4);
         EXPECT_NEAR(NumField(M, "FuelCtrl", "Input1").Value(), 0.3, 1e-4);
       },
       // The input the user's again, and the schedule that needed it free switched off.
       {"FuelCtrl", "WFsched"}, [](TScopedHome& Own, TModelform& M) {
         Edit(Own, M, "FuelCtrl", [](TVyncompform& F) {
           dynamic_cast<TFuelCtrlForm&>(F).InputStateOpt().SetItemIndex(0);
         });
         SwitchOff(Own, M, "WFsched");
       },
       // A state option changed: the off-design states are defined anew by a design point.
       nullptr, false, [](TModelform& M) {
         return M.CalcDesign("Design Point", true, false, false) && M.CalcSteadyState(false, true);
       }},
  };
}

// Each driver of an input, on the turbojet, on a field and, where it reaches one, on a cell of a
// table: a design point, the case's run (in which the driver writes), a design point again, which
// equals the first. The user makes one unrelated edit (the inlet's ram recovery) and, in one of
// the two rounds, switches the driver off: the input shows the user's value at once, and the run
// after it uses it. A save then stores the edit and nothing of the runs; opened again, the case
// runs to the same numbers as before the save.
TEST_F(RunRecord, ADrivenInputIsNeverStoredAsTheUsers) {
  using TRow = TDriverRow;
  for (const TRow& R : DriverRows()) {
    for (const bool SwitchedOff : {false, true}) {
      SCOPED_TRACE(std::string(R.What) + ", case " + R.Case +
                   (SwitchedOff ? ", switched off before the save" : ""));
      const fs::path File = Own.Dir / "driven.xml";
      {
        TModelform M;
        ASSERT_EQ(WriteExampleProject(M, R.Project(), File.string()), "");
      }
      const auto Original = test::StoredInputs(File.string());
      double Users = 0, Typed = 0;
      std::map<std::string, double> BeforeSave;
      // The case's run, or with the driver switched off the run made then.
      const auto Run = [&R](TModelform& M, bool Off) {
        if (R.BeforeRun) R.BeforeRun(M);
        M.SetSimerror(seNone);
        const bool Ok = Off && R.RunOff ? R.RunOff(M) : M.RunSimulationExecute(false, false, true, false);
        EXPECT_TRUE(Ok) << M.LastErrorMessage;
        EXPECT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
      };
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        ASSERT_TRUE(SelectCase(M, R.Case)) << M.LastLoadError;
        Users = Shows(M, R.Input);
        if (R.BeforeRun) R.BeforeRun(M);
        M.SetSimerror(seNone);
        ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
        const auto Design = Outputs(M);
        Run(M, false);
        R.Drove(M);
        M.SetSimerror(seNone);
        ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
        EXPECT_EQ(Differences(Design, Outputs(M)), "") << "the second design point differs";
        // What the driver leaves as the user's, as the general options ask, is the user's.
        if (R.Kept) Users = Shows(M, R.Input);
        Typed = NumField(M, "Inlet", "RRuser").Value() * 0.99;
        Type(Own, M, "Inlet", "RRuser", Typed);
        if (SwitchedOff) {
          R.Switch(Own, M);
          EXPECT_EQ(Shows(M, R.Input), Users) << "switched off";
        }
        Run(M, SwitchedOff);
        BeforeSave = Outputs(M);
        if (SwitchedOff) {
          EXPECT_EQ(Shows(M, R.Input), Users) << "run after the switch";
        }
        if (R.Kept && !SwitchedOff) Users = Shows(M, R.Input);
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      }
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        ASSERT_TRUE(SelectCase(M, R.Case)) << M.LastLoadError;
        EXPECT_EQ(Shows(M, R.Input), Users) << "opened again";
        Run(M, SwitchedOff);
        EXPECT_EQ(Differences(BeforeSave, Outputs(M)), "") << "opened again, the run differs";
      }
      EXPECT_DOUBLE_EQ(StoredAt(File, R.Case, "Inlet", "RRuser"), Typed);
      // The edit is stored, and of the run nothing: with the driver switched off, only what the
      // switch itself stores in its component.
      std::set<std::string> Other;
      bool EditStored = false;
      for (const std::string& Path : test::Differing(Original, test::StoredInputs(File.string()))) {
        if (IsFieldOfCase(Path, R.Case, "Inlet", "RRuser"))
          EditStored = true;
        else if (R.Kept && IsFieldOfCase(Path, R.Case, R.Input.Comp, R.Input.Field))
          continue;  // the value the options keep
        else if (!SwitchedOff || IsFieldOfCase(Path, R.Case, R.Input.Comp, R.Input.Field) ||
                 std::none_of(R.SwitchComps.begin(), R.SwitchComps.end(), [&Path](const std::string& C) {
                   return Path.find("/TVyncomp:" + C + "/") != std::string::npos;
                 }))
          Other.insert(Path);
      }
      EXPECT_TRUE(EditStored);
      EXPECT_TRUE(Other.empty()) << "stored besides the edit:" << test::Listed(Other);
    }
  }
}

// Each driver of an input, after the case's run in which it wrote, or after a run of the case that
// failed (cancelled at its first step): the user types a new value into the driven input in its
// window, a field or a cell of a table the driver reaches through a property. The input shows it,
// the next run takes it (as the project saved then and opened fresh does), the save stores it, and
// with the driver switched off the input holds it. (Once the next run put the value from before
// the last run back over the typing: a limiter's fuel flow typed 0.25 ran as 0.32, and the save
// stored 0.32; and the OK put the cell's value from before the run back over a cell typed.)
TEST_F(RunRecord, AValueTypedAfterADrivenRunIsTheUsers) {
  for (const TDriverRow& R : DriverRows())
    for (const bool Failed : {false, true}) {
      SCOPED_TRACE(std::string(R.What) + ", case " + R.Case + (Failed ? ", after a run that failed" : ""));
      const fs::path File = Own.Dir / "driven.xml", Saved = Own.Dir / "typed.xml";
      {
        TModelform M;
        ASSERT_EQ(WriteExampleProject(M, R.Project(), File.string()), "");
      }
      // The case's run; Cancelled: the user cancels it at its first step.
      const auto Run = [&R](TModelform& M, bool Cancelled) {
        if (R.BeforeRun) R.BeforeRun(M);
        M.ModelProgressBox.OnProcessMessages = [&M, Cancelled] {
          if (Cancelled) M.ModelProgressBox.CancelBtnClick();
        };
        M.SetSimerror(seNone);
        const bool Ok = M.RunSimulationExecute(false, false, true, false) && M.SimError() == seNone;
        M.ModelProgressBox.OnProcessMessages = nullptr;
        M.ModelProgressBox.ExitLoop = false;  // as the next run action finds it
        return Ok;
      };
      double Typed = 0;
      std::map<std::string, double> AfterTyping;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        ASSERT_TRUE(SelectCase(M, R.Case)) << M.LastLoadError;
        M.SetSimerror(seNone);
        ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
        ASSERT_EQ(Run(M, Failed), !Failed) << M.LastErrorMessage;
        Typed = Shows(M, R.Input) * R.TypedFactor;
        if (R.Input.Col < 0) {
          Type(Own, M, R.Input.Comp, R.Input.Field, Typed);
        } else {
          Edit(Own, M, R.Input.Comp, [&](TVyncompform& F) {
            dynamic_cast<TNumGrid&>(*F.FindComponent(R.Input.Field)).SetDValues(R.Input.Col, R.Input.Row, Typed);
          });
        }
        EXPECT_EQ(Shows(M, R.Input), Typed) << "typed";
        // From the design point, as the fresh load below starts.
        M.SetSimerror(seNone);
        ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
        EXPECT_TRUE(Run(M, false)) << M.LastErrorMessage;
        AfterTyping = Outputs(M);
        // What the driver leaves as the user's, as the general options ask, is the user's.
        if (R.Kept) Typed = Shows(M, R.Input);
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
      }
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(Saved.string())) << M.LastLoadError;
      ASSERT_TRUE(SelectCase(M, R.Case)) << M.LastLoadError;
      EXPECT_EQ(Shows(M, R.Input), Typed) << "stored";
      EXPECT_TRUE(Run(M, false)) << M.LastErrorMessage;
      EXPECT_EQ(Differences(Outputs(M), AfterTyping), "") << "the run after the typing differs";
      // The driver gone, what was typed is what the input holds and the next run takes.
      R.Switch(Own, M);
      EXPECT_EQ(Shows(M, R.Input), Typed) << "switched off";
      M.SetSimerror(seNone);
      EXPECT_TRUE(R.RunOff ? R.RunOff(M) : Run(M, false)) << M.LastErrorMessage;
      EXPECT_EQ(Shows(M, R.Input), Typed) << "run after the switch";
    }
}

}  // namespace
}  // namespace vyn::apptest
