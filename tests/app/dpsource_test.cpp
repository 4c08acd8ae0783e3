// A control entering or leaving a case between runs, by every way there is (deleted, given back
// from the deleted list, dropped from another window, moved into another window, a node change):
// the next run answers as the project saved that way and opened fresh, and the save stores the
// controls the panel shows. The design point belongs to what it was made from, whatever changed it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "components/controls/eqctrldp.h"
#include "model/invisiblecomps.h"
#include "runfixture.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apptest {
namespace {

// What a run answers: its outputs, or why it failed (the last message it showed).
struct TAnswer {
  bool Ok = false;
  std::string Failure;
  std::map<std::string, double> Outputs;
};

class DesignPointSource : public TRunFixture {
 protected:
  // The case's run as the run action starts it (no questions).
  TAnswer Run(TModelform& M) {
    TAnswer A;
    const std::size_t Shown = Own.Messages->Messages().size();
    M.SetSimerror(seNone);
    A.Ok = M.RunSimulationExecute(false, false, true, false) && M.SimError() == seNone;
    if (A.Ok)
      A.Outputs = Outputs(M);
    else if (Own.Messages->Messages().size() > Shown)
      A.Failure = Own.Messages->Messages().back().Text;
    return A;
  }
};

// The controls the panel shows (the deleted ones aside).
std::set<std::string> ShownControls(const TModelform& M) {
  std::set<std::string> Names;
  for (const auto& P : M.ModelBox())
    if (!P->Deleted && dynamic_cast<const TCtrlForm*>(P->Compform()))
      Names.insert(P->Compform()->CompNameText());
  return Names;
}

// The same answer: the same failure, or the same point within the solver's accuracy (the design
// points converged from different states); the control's part in the point is some per cent.
std::string Apart(const TAnswer& Fresh, const TAnswer& Run) {
  if (!Fresh.Ok || !Run.Ok)
    return Fresh.Ok == Run.Ok && Fresh.Failure == Run.Failure
               ? ""
               : "fresh: " + (Fresh.Ok ? "ok" : Fresh.Failure) + "\nrun: " + (Run.Ok ? "ok" : Run.Failure);
  std::string D;
  for (const auto& [Name, V] : Fresh.Outputs) {
    const auto It = Run.Outputs.find(Name);
    if (std::isnan(V) ||
        (It != Run.Outputs.end() && std::abs(It->second - V) <= 1e-4 * std::max(1.0, std::abs(V))))
      continue;
    D += "\n  " + Name + ": fresh " + std::to_string(V) + ", run " +
         (It == Run.Outputs.end() ? std::string("none") : std::to_string(It->second));
  }
  return D;
}

// The turbojet's design-point equation control freeing the compressor's design pressure ratio
// for an OPR of 9.5, and a property control of the compressor map's efficiency factor, each in
// the reference model as "Ctrl"; the steady states "Point" and "Point2" alike.
TExampleProject WithControl(bool CaseControl) {
  TExampleProject P = CaseControl
                          ? test::TurbojetWith("TDPEqCtrlForm", "Ctrl", [](TModelform& M) {
                              auto& D = Form<TDPEqCtrlForm>(M, "Ctrl");
                              D.StateCompSelectComboBoxFld().SetText("Compressor");
                              D.StateCompSelectComboBoxFld().Change();
                              D.StateCompPropSelectComboBoxFld().SetText("PRdes : Double");
                              D.SchedParSelectComboBoxFld().SetText("OPR");
                              D.ExpressionFld().SetText("9.5");
                            })
                          : WithPoint(test::TurbojetWithPropertyControl("Compressor", "SFeta : Double", 0.95,
                                                                        "Ctrl"));
  P.Cases.push_back({"Point2", ctpSteadyState, {{"FuelCtrl", "Input1", 0.32}}});
  return P;
}

// Every way, for both kinds of control: the case "Point" run, the control's way taken, the case run
// again; the answer is that of the project saved then and opened fresh, and the fresh load shows
// the controls the panel showed. The design-point equation control (a case's component) takes its
// ways in the case; the property control, a configuration's, in the reference model (a case
// neither hides nor takes it), the case selected again for the run. (Given back from the deleted
// list, the design-point equation control ran on the design point made without it: FN 12.468 kN
// instead of 12.814 kN; moved out of the case into another window, a control left the panel
// while the save kept it.)
TEST_F(DesignPointSource, EveryWayAControlEntersOrLeavesACaseAnswersAsAFreshLoad) {
  const fs::path File = Own.Dir / "ctrl.xml", Saved = Own.Dir / "saved.xml";
  // Ways a control takes between runs of M, with Other a second window on the same project.
  const auto Delete = [](TModelform& M) {
    M.SelectComp(*M.FindVyncompform("Ctrl")->Owner(), false);
    M.DeleteSelectedComps(false);
  };
  const auto Drop = [](TModelform& M, TModelform& Other) {
    Other.SelectComp(*Other.FindVyncompform("Ctrl")->Owner(), false);
    ASSERT_TRUE(M.DropSelection(Other, false, 400, 400, 0, 0));
  };
  struct TWay {
    const char* What;
    std::function<void(TModelform& M, TModelform& Other)> Take;
    // The rest of the way, after a run.
    std::function<void(TModelform& M, TModelform& Other)> Then = nullptr;
    bool OfCaseControlOnly = false;
    bool InCase = false;  // taken in the case whatever the control
    const char* Case = "Point";
  };
  const TWay Ways[] = {
      {"deleted", [&](TModelform& M, TModelform&) { Delete(M); }},
      {"given back from the deleted list", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform& M, TModelform&) {
         TInvisibleCompsFrame List(M);
         List.ShowItems();
         ASSERT_TRUE(List.RestoreDeletedComponent("Ctrl"));
       },
       true},
      {"restored by the model", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform& M, TModelform&) {
         ASSERT_TRUE(M.RestoreDeletedComp(*M.FindVyncompform("Ctrl")->Owner()));
       },
       true},
      {"dropped from another window", [&](TModelform& M, TModelform&) { Delete(M); }, Drop},
      {"dropped, then moved into another window",
       [&](TModelform& M, TModelform& Other) {
         Delete(M);
         Drop(M, Other);
       },
       [](TModelform& M, TModelform& Other) {
         TVyncomp* Dropped = M.ModelBox().back().get();
         M.SelectComp(*Dropped, false);
         ASSERT_TRUE(Other.DropSelection(M, true, 500, 500, 0, 0));
         for (const auto& P : M.ModelBox()) ASSERT_NE(P.get(), Dropped);
       }},
      {"moved out of the case into another window",
       [this](TModelform& M, TModelform& Other) {
         M.SelectComp(*M.FindVyncompform("Ctrl")->Owner(), false);
         const std::size_t Shown = Own.Messages->Messages().size();
         // It would leave the case as Delete leaves it: refused, by name.
         EXPECT_FALSE(Other.DropSelection(M, true, 500, 500, 0, 0));
         ASSERT_GT(Own.Messages->Messages().size(), Shown);
         EXPECT_NE(Own.Messages->Messages().back().Text.find("\"Ctrl\""), std::string::npos) << Own.Messages->Messages().back().Text;
       },
       nullptr, false, true},
      {"hidden in the case, another case selected", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform&, TModelform&) {}, true, false, "Point2"},
  };
  for (const bool CaseControl : {true, false})
    for (const TWay& W : Ways) {
      if (W.OfCaseControlOnly && !CaseControl) continue;
      SCOPED_TRACE(std::string(CaseControl ? "design-point equation control" : "property control") +
                   ", " + W.What);
      {
        TModelform Writer;
        ASSERT_EQ(WriteExampleProject(Writer, WithControl(CaseControl), File.string()), "");
      }
      TModelform M, Other;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      ASSERT_TRUE(Other.OpenProjectFile(File.string())) << Other.LastLoadError;
      const TVynXmlNode Opened = M.GetFocusedXmlNode();
      // Where the way is taken, in both windows.
      const auto Place = [&](TModelform& Model, const char* Case, bool InCase) {
        ASSERT_TRUE(CaseControl || InCase ? SelectCase(Model, Case) : Model.SelectXmlNode(Model.RefModelNode()));
      };
      Place(Other, "Point2", false);
      ASSERT_TRUE(SelectCase(M, "Point"));
      ASSERT_TRUE(Run(M).Ok);
      Place(M, "Point", W.InCase);
      W.Take(M, Other);
      if (HasFatalFailure()) return;
      if (W.Then) {
        ASSERT_TRUE(SelectCase(M, "Point"));
        Run(M);
        Place(M, "Point", W.InCase);
        W.Then(M, Other);
        if (HasFatalFailure()) return;
      }
      ASSERT_TRUE(SelectCase(M, W.Case));
      const TAnswer Answer = Run(M);
      const std::set<std::string> Shown = ShownControls(M);
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
      TModelform Fresh;
      ASSERT_TRUE(Fresh.OpenProjectFile(Saved.string())) << Fresh.LastLoadError;
      ASSERT_TRUE(SelectCase(Fresh, W.Case));
      EXPECT_EQ(ShownControls(Fresh), Shown);
      EXPECT_EQ(Apart(Run(Fresh), Answer), "");
    }
}

}  // namespace
}  // namespace vyn::apptest
