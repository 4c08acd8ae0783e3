// A control switched on or off in its window between runs: the next run answers as a fresh load
// of the project saved that way does (the same failure, or the same point within the solver's
// accuracy), and in a bounded time. The model keeps nothing of a control's part in the run
// before (its states and errors, an input control's state it asked for).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/eqctrldp.h"
#include "components/controls/eqctrllimiter.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/propertyctrl.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/exampleproject.h"
#include "model/vynctrl.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// What a run answers: success, why it failed, and every output of its last point.
struct TAnswer {
  bool Ok = false;
  std::string Failure;
  std::map<std::string, double> Outputs;
  int Checks = 0;  // times the run asked its progress box whether the user cancelled
};

class CtrlSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  }

  static bool SelectCase(TModelform& M, const std::string& ID) {
    const TVynXmlNode N = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", ID);
    return N && M.SelectXmlNode(N);
  }
  // The user switches Comp on or off in its window.
  void SetActive(TModelform& M, const std::string& Comp, bool On) {
    TVyncompform& F = *M.FindVyncompform(Comp);
    Own.Presenter.OnShow = [&](TFieldForm&) {
      dynamic_cast<TCtrlForm&>(F).ActiveCheckFld().SetChecked(On);
    };
    EXPECT_TRUE(M.EditComp(*F.Owner()));
    Own.Presenter.OnShow = nullptr;
  }
  // The case's run, as the run action starts it (stabilised, no questions). A run that asks its
  // progress box more than Budget times whether to go on is cancelled there: a run that would not
  // end fails instead. A failed run's answer is its kind of failure and the messages it showed.
  TAnswer Run(TModelform& M, int Budget) {
    TAnswer A;
    const std::size_t Shown = Own.Messages->Messages().size();
    M.ModelProgressBox.OnProcessMessages = [&] {
      if (++A.Checks > Budget) M.ModelProgressBox.CancelBtnClick();
    };
    M.SetSimerror(seNone);
    M.LastErrorMessage.clear();
    A.Ok = M.RunSimulationExecute(false, false, true, false) && M.SimError() == seNone;
    M.ModelProgressBox.OnProcessMessages = nullptr;
    if (!A.Ok) {
      A.Failure = std::string(SimErrorStr[M.SimError()]) + ":";
      for (std::size_t i = Shown; i < Own.Messages->Messages().size(); ++i)
        A.Failure += "\n" + Own.Messages->Messages()[i].Text;
    }
    for (int i = 0; i < M.OutputDataArrayCount(); ++i)
      A.Outputs[M.OutputDataNames[std::size_t(i)]] = M.OutputDataValue(i);
    return A;
  }
  // A fresh load of File, its case run.
  TAnswer FreshRun(const fs::path& File, const std::string& Case) {
    TModelform M;
    EXPECT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    EXPECT_TRUE(SelectCase(M, Case)) << Case;
    return Run(M, 1 << 30);
  }

  // Comp switched off and on between runs of Case of File, from either way it was saved.
  void ExpectSwitchedAsLoaded(const fs::path& File, const std::string& Case,
                              const std::string& Comp);

  TScopedHome Own;
};

// The same answer: both fail, for the same reason, or both give the same point within the
// solver's accuracy (converged from different states).
void ExpectSameAnswer(const TAnswer& Fresh, const TAnswer& Switched) {
  ASSERT_EQ(Switched.Ok, Fresh.Ok) << "switched: " << Switched.Failure
                                   << "\nfresh load: " << Fresh.Failure;
  if (!Fresh.Ok) {
    EXPECT_EQ(Switched.Failure, Fresh.Failure);
    return;
  }
  int Compared = 0;
  for (const auto& [Name, V] : Fresh.Outputs) {
    const auto S = Switched.Outputs.find(Name);
    ASSERT_NE(S, Switched.Outputs.end()) << Name;
    if (std::isnan(V)) {
      EXPECT_TRUE(std::isnan(S->second)) << Name;
      continue;
    }
    ++Compared;
    EXPECT_NEAR(S->second, V, 2e-3 * std::max(1.0, std::abs(V))) << Name;
  }
  EXPECT_GT(Compared, 3);
}

void CtrlSwitch::ExpectSwitchedAsLoaded(const fs::path& File, const std::string& Case,
                                        const std::string& Comp) {
  SCOPED_TRACE(File.filename().string() + ", case " + Case + ", " + Comp);
  // The project as saved with the control switched the other way.
  const fs::path Switched = Own.Dir / "switched.xml";
  bool WasOn = false;
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, Case));
    WasOn = dynamic_cast<TCtrlForm&>(*M.FindVyncompform(Comp)).ActiveCheckFld().Checked();
    SetActive(M, Comp, !WasOn);
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SaveProjectAs(Switched.string())) << M.LastSaveError;
  }
  const TAnswer Fresh[2] = {FreshRun(WasOn ? Switched : File, Case),
                            FreshRun(WasOn ? File : Switched, Case)};  // [On]
  // A budget far beyond what any of the fresh runs needed.
  const int Budget = 20 * std::max(Fresh[0].Checks, Fresh[1].Checks) + 1000;
  for (const bool StartOn : {true, false}) {
    SCOPED_TRACE(StartOn ? "opened on, switched off, then on" : "opened off, switched on, then off");
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile((StartOn == WasOn ? File : Switched).string()));
    ASSERT_TRUE(SelectCase(M, Case));
    ExpectSameAnswer(Fresh[StartOn], Run(M, Budget));
    SetActive(M, Comp, !StartOn);
    ExpectSameAnswer(Fresh[!StartOn], Run(M, Budget));
    SetActive(M, Comp, StartOn);
    ExpectSameAnswer(Fresh[StartOn], Run(M, Budget));
  }
}

// The controls a user can switch off in the model of the project's case.
std::vector<std::string> SwitchableControls(const fs::path& File, const std::string& Case) {
  TModelform M;
  std::vector<std::string> Names;
  const TVynXmlNode N =
      M.OpenProjectFile(File.string())
          ? TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", Case)
          : TVynXmlNode();
  if (!N || !M.SelectXmlNode(N)) return Names;
  for (const auto& P : M.ModelBox())
    if (!P->Deleted && TModelform::ActivatableCtrlForm(*P))
      Names.push_back(P->Compform()->CompNameText());
  return Names;
}

// The limiter "Ctrl" keeps the fuel flow at most 0.3 kg/s through the fuel control.
void LimitFuelFlow(TModelform& M) {
  auto& L = dynamic_cast<TLimitSchedEqCtrlForm&>(*M.FindVyncompform("Ctrl"));
  L.LimitparComboBoxFld().SetText("WF");
  L.ExpressionFld().SetText("0.3");
  L.ModelOpt().SetItemIndex(0);  // a maximum
  L.PowerSetCompCBoxFld().SetText("FuelCtrl");
}

// Every control of every example that can be switched off, in every case of the example; then
// the turbojet with a limiter of its fuel flow on its fuel control, and with each control of the
// palette that can be switched off, as dropped (nothing chosen: a run fails while it is on). (A
// limiter switched off between runs once failed the next: "Could not calculate inverse
// Jacobian"; switched on, the next run never ended.)
TEST_F(CtrlSwitch, EveryControlSwitchedBetweenRunsAnswersAsAFreshLoad) {
  int Switched = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    const fs::path File = Own.Dir / E.FileName;
    fs::copy_file(Examples / E.FileName, File);
    for (const TExampleCase& Case : E.Describe().Cases)
      for (const std::string& Comp : SwitchableControls(File, Case.ID)) {
        ExpectSwitchedAsLoaded(File, Case.ID, Comp);
        ++Switched;
      }
  }
  EXPECT_GT(Switched, 0);

  struct TRow {
    std::string Class;
    std::function<void(TModelform&)> Setup;
    std::vector<std::string> Cases = {"Point"};
  };
  std::vector<TRow> Rows = {{"TLimitSchedEqCtrlForm", LimitFuelFlow, {"Point", "TR"}}};
  for (const TCatalogueEntry& E : ComponentCatalogue())
    if (E.Art == TIconArt::Control || E.Art == TIconArt::CaseControl ||
        E.Art == TIconArt::Schedule)
      Rows.push_back({std::string(E.FormClass), [](TModelform&) {}});
  Switched = 0;
  for (const TRow& R : Rows) {
    const fs::path File = Own.Dir / "ctrl.xml";
    {
      TModelform M;
      const std::string Written =
          WriteExampleProject(M, test::TurbojetWith(R.Class, "Ctrl", R.Setup), File.string());
      TVyncompform* F = M.FindVyncompform("Ctrl");
      // Controls that cannot be switched off, and one the turbojet cannot take, are not this
      // test's.
      if (!Written.empty() || !F || !TModelform::ActivatableCtrlForm(*F->Owner())) continue;
    }
    for (const std::string& Case : R.Cases) ExpectSwitchedAsLoaded(File, Case, "Ctrl");
    ++Switched;
  }
  EXPECT_GT(Switched, 5);
}

// Each driver of a value, on the turbojet: a control of a property the design point computes (a
// map's scale factor), of an input, of a design input, of the fuel control's input; after a run in
// which it drove, it is switched off in its window, from the panel's menu (the pop-up's and the
// Component menu's Active) where it shows its "Active" box, pointed at another property, or
// deleted. The next run answers as the project saved that way and opened fresh does. (A scale factor a control wrote stayed in the
// compressor's map until the next design point: the next steady state answered the control's
// point in no step.)
TEST_F(CtrlSwitch, EveryWayOfSwitchingADriverOffAnswersAsAFreshLoad) {
  const auto PropertyCtrl = [](const char* Comp, const char* Prop, double Value) {
    return [=] {
      TExampleProject P = test::TurbojetWithPropertyControl(Comp, Prop, Value);
      P.Cases.push_back({"Point", ctpSteadyState, {{"FuelCtrl", "Input1", 0.32}}});
      return P;
    };
  };
  const auto RepointProperty = [](TModelform& M) {
    auto& C = dynamic_cast<TPropertyCtrlForm&>(*M.FindVyncompform("PropCtrl"));
    C.PropCompSelectComboBoxFld().SetText("Turbine");
    C.PropCompSelectComboBoxFld().Change();
    C.PropCompPropSelectComboBoxFld().SetText("ETAmech : Double");
    C.PropCompPropSelectComboBoxFld().Change();
  };
  const auto Scheduled = [](const char* Comp, const char* Prop, const char* Value) {
    return [=] {
      return test::TurbojetWith("TSchedEqCtrlForm", "Ctrl", [=](TModelform& M) {
        auto& S = dynamic_cast<TSchedEqCtrlForm&>(*M.FindVyncompform("Ctrl"));
        S.SchedCompPropRadioBtnFld().SetChecked(true);
        S.SchedOutParRadioBtnFld().SetChecked(false);
        S.SchedOutParRadioBtnFldClick();
        S.SchedCompSelectComboBoxFld().SetText(Comp);
        S.SchedCompSelectComboBoxFld().Change();
        S.SchedCompPropSelectComboBoxFld().SetText(Prop);
        S.MakePropStateCheckFld().SetChecked(false);
        S.NoErrorCheckFld().SetChecked(true);
        S.ExpressionFld().SetText(Value);
      });
    };
  };
  const auto RepointScheduled = [](TModelform& M) {
    auto& S = dynamic_cast<TSchedEqCtrlForm&>(*M.FindVyncompform("Ctrl"));
    S.SchedCompSelectComboBoxFld().SetText("Turbine");
    S.SchedCompSelectComboBoxFld().Change();
    S.SchedCompPropSelectComboBoxFld().SetText("ETAmech : Double");
  };
  struct TRow {
    const char* What;
    std::function<TExampleProject()> Project;
    const char* Case;
    // The control pointed at another property in its window; null where it points at none.
    std::function<void(TModelform&)> Repoint = nullptr;
    const char* Ctrl = "Ctrl";
  };
  const TRow Rows[] = {
      {"property control on the compressor's map efficiency factor",
       PropertyCtrl("Compressor", "SFeta : Double", 0.95), "Point", RepointProperty, "PropCtrl"},
      {"property control on the nozzle's thrust coefficient", PropertyCtrl("Nozzle", "CX : Double", 0.9),
       "Point", RepointProperty, "PropCtrl"},
      {"scheduled equation control on the compressor's map flow factor",
       Scheduled("Compressor", "SFwc : Double", "0.97"), "Point", RepointScheduled},
      {"design-point equation control freeing the compressor's design pressure ratio",
       [] {
         return test::TurbojetWith("TDPEqCtrlForm", "Ctrl", [](TModelform& M) {
           auto& D = dynamic_cast<TDPEqCtrlForm&>(*M.FindVyncompform("Ctrl"));
           D.StateCompSelectComboBoxFld().SetText("Compressor");
           D.StateCompSelectComboBoxFld().Change();
           D.StateCompPropSelectComboBoxFld().SetText("PRdes : Double");
           D.SchedParSelectComboBoxFld().SetText("OPR");
           D.ExpressionFld().SetText("8.4");
         });
       },
       "DP"},
      {"limiter of the fuel flow on the fuel control",
       [] { return test::TurbojetWith("TLimitSchedEqCtrlForm", "Ctrl", LimitFuelFlow); }, "Point"},
  };
  enum TWay { wWindow, wMenu, wRepoint, wDelete };
  const char* const WayNames[] = {"in its window", "from the panel's menu", "pointed elsewhere",
                                  "deleted"};
  for (const TRow& R : Rows)
    for (const TWay Way : {wWindow, wMenu, wRepoint, wDelete}) {
      if (Way == wRepoint && !R.Repoint) continue;
      SCOPED_TRACE(std::string(R.What) + ", switched off " + WayNames[Way]);
      const fs::path File = Own.Dir / "driver.xml", Saved = Own.Dir / "switched.xml";
      {
        TModelform M;
        ASSERT_EQ(WriteExampleProject(M, R.Project(), File.string()), "");
      }
      TAnswer Switched;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        ASSERT_TRUE(SelectCase(M, R.Case));
        const TAnswer Driven = Run(M, 1 << 30);
        ASSERT_TRUE(Driven.Ok) << Driven.Failure;
        TVyncompform* Ctrl = M.FindVyncompform(R.Ctrl);
        ASSERT_NE(Ctrl, nullptr);
        TVyncomp& Panel = *Ctrl->Owner();
        // A control that shows no "Active" box (the property control) is switched off by
        // pointing it elsewhere or deleting it.
        if ((Way == wWindow || Way == wMenu) && !TModelform::ActivatableCtrlForm(Panel)) continue;
        switch (Way) {
          case wWindow:
            SetActive(M, R.Ctrl, false);
            break;
          case wMenu:
            M.SelectComp(Panel, false);
            M.ActivateCtrlComponentActionExecute();
            ASSERT_FALSE(dynamic_cast<TCtrlForm&>(*Panel.Compform()).ActiveCheckFld().Checked());
            break;
          case wRepoint: {
            TVyncompform& F = *Panel.Compform();
            Own.Presenter.OnShow = [&](TFieldForm&) { R.Repoint(M); };
            EXPECT_TRUE(M.EditComp(*F.Owner()));
            Own.Presenter.OnShow = nullptr;
            break;
          }
          case wDelete:
            // Where it was added: a case takes no component of its configuration off.
            ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
            M.SelectComp(*M.FindVyncompform(R.Ctrl)->Owner(), false);
            M.DeleteSelectedComps(false);
            ASSERT_EQ(M.FindVyncompform(R.Ctrl), nullptr);
            ASSERT_TRUE(SelectCase(M, R.Case));
            break;
        }
        Switched = Run(M, 1 << 30);
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
      }
      ExpectSameAnswer(FreshRun(Saved, R.Case), Switched);
    }
}

// A limiter switched off after a run, the model's states and errors defined again before the next
// run starts (as the off-design initialisation of a steady state after a failed one does): the
// limiter adds no error, as it takes no state from its power setting. (Once, on a turbofan:
// "Nstates(=9) <> Nerrors(=10) Model configuration inconsistent !")
TEST_F(CtrlSwitch, ALimiterSwitchedOffAddsNoErrorBeforeTheNextRunStarts) {
  const fs::path File = Own.Dir / "limiter.xml";
  {
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, test::TurbojetWith("TLimitSchedEqCtrlForm", "Ctrl", LimitFuelFlow),
                                  File.string()),
              "");
  }
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "Point"));
  ASSERT_TRUE(Run(M, 1 << 30).Ok);
  const int WithLimiter = M.Nstates;
  SetActive(M, "Ctrl", false);
  const std::size_t Shown = Own.Messages->Messages().size();
  EXPECT_TRUE(M.DefineStatesAndErrors(cmDesign, stODstates));
  EXPECT_EQ(M.Nerrors, M.Nstates);
  EXPECT_EQ(M.Nstates, WithLimiter - 1);
  EXPECT_EQ(Own.Messages->Messages().size(), Shown);
}

}  // namespace
}  // namespace vyn::apptest
