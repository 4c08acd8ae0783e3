// What a field's node lets the user edit is asked whenever the field is read, never remembered: a
// window switched into a state by its own options shows the same fields open as the window opened
// afresh in that state, and never opens a field the selected node locks. Over every window of
// every palette class (the engines of the sweep), in the reference model and in every case; pairs
// of switches in the first engine's reference model.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "runfixture.h"
#include "sweepengines.h"

namespace vyn::apptest {
namespace {

// A change of one of a window's own options: a box ticked or not, a radio group's item, a list's
// item (a short list of choices, not a list of names; the units a window shows its values in
// open and close nothing).
struct TSwitch {
  TControlBase* Control;
  int Value;
  std::string Name;
};

std::vector<TSwitch> Switches(TFieldForm& F) {
  std::vector<TSwitch> S;
  ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
    if (!UserCanChange(C) || C.Name() == "CompUnitsCBoxFld") return;
    if (auto* B = dynamic_cast<TCheckFld*>(&C)) {
      S.push_back({&C, B->Checked() ? 0 : 1, ID});
    } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&C)) {
      for (int i = 0; i < int(R->Items().size()); ++i)
        if (i != R->ItemIndex()) S.push_back({&C, i, ID + "=" + R->Items()[std::size_t(i)]});
    } else if (auto* L = dynamic_cast<TComboBoxFld*>(&C);
               L && L->Style() == TComboBoxStyle::csDropDownList && L->Items().size() <= 12) {
      for (int i = 0; i < int(L->Items().size()); ++i)
        if (i != L->ItemIndex()) S.push_back({&C, i, ID + "=" + L->Items()[std::size_t(i)]});
    }
  });
  return S;
}

// As the user switches it: the control's own handlers run.
void Apply(const TSwitch& S) {
  if (auto* B = dynamic_cast<TCheckFld*>(S.Control)) {
    B->SetChecked(S.Value == 1);
  } else if (auto* R = dynamic_cast<TRadioGrpFld*>(S.Control)) {
    R->SetItemIndex(S.Value);
  } else if (auto* L = dynamic_cast<TComboBoxFld*>(S.Control)) {
    L->SetItemIndex(S.Value);
    L->Change();
  }
}

// The fields one set holds and the other lacks, each way; empty when the sets agree.
std::string Apart(const std::set<std::string>& Switched, const std::set<std::string>& Afresh) {
  std::string Text;
  for (const std::string& ID : Switched)
    if (!Afresh.count(ID)) Text += " open only as switched: " + ID + ";";
  for (const std::string& ID : Afresh)
    if (!Switched.count(ID)) Text += " open only afresh: " + ID + ";";
  return Text;
}

class NodeLock : public TRunFixture {
 protected:
  // The stored fields the window lets the user change as it shows; each one is checked against
  // the node's rule.
  std::set<std::string> OpenFields(TVynmodelcompform& F, const std::string& Where) {
    std::set<std::string> Open;
    ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
      if (!UserCanChange(C)) return;
      Open.insert(ID);
      EXPECT_TRUE(F.ControlActiveForCfgAndCase(C, true))
          << Where << ": " << ID << " opens, which the node locks";
    });
    return Open;
  }

  // F's window in M, switched by Do while it shows (only F's own window: a window it opens is
  // left alone), then OK. Answers the open fields as the window showed them, or nothing when
  // the window did not close with OK.
  bool Shown(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
             const std::function<void()>& Do, std::set<std::string>& Open) {
    bool Seen = false;
    const bool Ok = InWindow(M, Own.Presenter, F, Panel, [&](TFieldForm& W) {
      if (&W != &F || Seen) return;
      Seen = true;
      Do();
      Open = OpenFields(F, Where);
    });
    // Opening a component answers true whatever closed it: a refused OK cancels, which restores
    // the window as found.
    return Ok && Seen && F.ModalResult() == mrOk;
  }

  // Each switch, and with Pairs each switch followed by another control's first switch, made in
  // the window: the open fields equal those of the window opened afresh after its OK.
  int SweepWindow(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
                  bool Pairs) {
    std::vector<TSwitch> All;
    std::set<std::string> Open;
    if (!Shown(M, F, Panel, Where, [&] { All = Switches(F); }, Open)) {
      ADD_FAILURE() << Where << " " << F.CompNameText() << ": OK refused on the window as found";
      return 0;
    }
    std::vector<std::vector<const TSwitch*>> Runs;
    for (std::size_t i = 0; i < All.size(); ++i) {
      Runs.push_back({&All[i]});
      if (Pairs)
        for (std::size_t j = i + 1; j < All.size(); ++j)
          if (All[j].Control != All[i].Control && All[j].Control != All[j - 1].Control)
            Runs.push_back({&All[i], &All[j]});
    }
    int Checked = 0;
    for (const auto& Run : Runs) {
      std::string Name;
      for (const TSwitch* S : Run) Name += " " + S->Name;
      const std::string At = Where + " " + F.CompNameText() + " after" + Name;
      std::set<std::string> Switched, Afresh;
      if (!Shown(M, F, Panel, At, [&] { for (const TSwitch* S : Run) Apply(*S); }, Switched))
        continue;
      if (!Shown(M, F, Panel, At + ", opened again", [] {}, Afresh)) {
        ADD_FAILURE() << At << ": the window did not open again with OK";
        continue;
      }
      ++Checked;
      EXPECT_EQ(Apart(Switched, Afresh), "") << At;
    }
    return Checked;
  }
};

TEST_F(NodeLock, AWindowSwitchedShowsWhatItShowsOpenedAfresh) {
  const fs::path File = Own.Dir / "engine.xml";
  int Checked = 0;
  const std::vector<TEngine> All = Engines();
  for (const TEngine& E : All) {
    SCOPED_TRACE(E.Name);
    {
      TModelform Writer;
      TExampleProject P = E.Describe();
      P.OpenCase.clear();
      ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
    }
    std::vector<std::string> Cases;
    {
      TModelform Model;
      ASSERT_TRUE(Model.OpenProjectFile(File.string())) << Model.LastLoadError;
      for (const TVynXmlNode& N : CaseNodes(Model)) Cases.push_back(N.AttributeByName("ID"));
    }
    Cases.insert(Cases.begin(), "");
    for (const std::string& Case : Cases) {
      // Each node in a project of its own: the switches change it.
      TModelform Model;
      ASSERT_TRUE(Model.OpenProjectFile(File.string())) << Model.LastLoadError;
      if (Case.empty())
        ASSERT_TRUE(Model.SelectXmlNode(Model.RefModelNode())) << Model.LastLoadError;
      else
        ASSERT_TRUE(SelectCase(Model, Case)) << Model.LastLoadError;
      const std::string Where = E.Name + (Case.empty() ? " reference model" : " case " + Case);
      for (const auto& P : Model.ModelBox()) {
        auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
        if (!F || P->Deleted ||
            (!E.Subjects.empty() &&
             !std::count(E.Subjects.begin(), E.Subjects.end(), F->CompNameText())))
          continue;
        // Pairs of switches cost a window's switches squared: the first engine's reference
        // model takes them, every node the single switches.
        Checked += SweepWindow(Model, *F, P.get(), Where, Case.empty() && &E == &All.front());
      }
    }
  }
  EXPECT_GT(Checked, 100);
}

}  // namespace
}  // namespace vyn::apptest
