// What a field's node lets the user edit is asked whenever the field is read, never remembered: a
// window switched into a state by its own options shows the same fields open as the window opened
// afresh in that state, and never opens a field the selected node locks. Over every window of
// every palette class (the engines of the sweep): each switch in the reference model and in every
// case, pairs of switches in the reference model and one case of each case type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
  int Found;  // the value the window was opened with
};

// The value C holds as a switch: a box 1 when ticked, a group's or list's item index.
int Held(TControlBase& C) {
  if (auto* B = dynamic_cast<TCheckFld*>(&C)) return B->Checked() ? 1 : 0;
  if (auto* R = dynamic_cast<TRadioGrpFld*>(&C)) return R->ItemIndex();
  return dynamic_cast<TComboBoxFld&>(C).ItemIndex();
}

std::vector<TSwitch> Switches(TFieldForm& F) {
  std::vector<TSwitch> S;
  ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
    if (!UserCanChange(C) || C.Name() == "CompUnitsCBoxFld") return;
    if (auto* B = dynamic_cast<TCheckFld*>(&C)) {
      S.push_back({&C, B->Checked() ? 0 : 1, ID, Held(C)});
    } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&C)) {
      for (int i = 0; i < int(R->Items().size()); ++i)
        if (i != R->ItemIndex())
          S.push_back({&C, i, ID + "=" + R->Items()[std::size_t(i)], Held(C)});
    } else if (auto* L = dynamic_cast<TComboBoxFld*>(&C);
               L && L->Style() == TComboBoxStyle::csDropDownList && L->Items().size() <= 12) {
      for (int i = 0; i < int(L->Items().size()); ++i)
        if (i != L->ItemIndex())
          S.push_back({&C, i, ID + "=" + L->Items()[std::size_t(i)], Held(C)});
    }
  });
  return S;
}

// Control C set to Value as the user sets it: the control's own handlers run.
void Apply(TControlBase& C, int Value) {
  if (auto* B = dynamic_cast<TCheckFld*>(&C)) {
    B->SetChecked(Value == 1);
  } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&C)) {
    R->SetItemIndex(Value);
  } else if (auto* L = dynamic_cast<TComboBoxFld*>(&C)) {
    L->SetItemIndex(Value);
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

class NodeLock : public TRunFixture, public ::testing::WithParamInterface<std::string> {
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

  // F's window in M, Do done while it shows (only F's own window: a window it opens is left
  // alone), then OK. True when the window closed with its OK taken.
  bool Shown(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel,
             const std::function<void()>& Do) {
    bool Seen = false;
    const bool Ok = InWindow(M, Own.Presenter, F, Panel, [&](TFieldForm& W) {
      if (&W != &F || Seen) return;
      Seen = true;
      Do();
    });
    return Ok && Seen;
  }

  // Run, switch after switch, made in the window as found, then OK: the open fields equal those
  // of the window opened afresh, where the switches are put back for the next run. A switch the
  // user cannot make there (its control hidden, greyed or holding that value already, after the
  // switch before it) is no run, nor is a run whose OK the window refuses. Answers whether the
  // run was made, and in Switched the fields it left open.
  bool Check(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
             const std::vector<const TSwitch*>& Run, std::set<std::string>& Switched) {
    std::string At = Where + " " + F.CompNameText() + " after";
    for (const TSwitch* S : Run) At += " " + S->Name;
    bool Made = true;
    const bool Ok = Shown(M, F, Panel, [&] {
      for (const TSwitch* S : Run) {
        if (!UserCanChange(*S->Control) || Held(*S->Control) == S->Value) {
          Made = false;
          Own.Presenter.QueueAnswer(mrCancel);
          return;
        }
        Apply(*S->Control, S->Value);
      }
      Switched = OpenFields(F, At);
    });
    if (!Made || !Ok) return false;
    std::set<std::string> Afresh;
    const bool Again = Shown(M, F, Panel, [&] {
      Afresh = OpenFields(F, At + ", opened again");
      for (auto S = Run.rbegin(); S != Run.rend(); ++S)
        if (Held(*(*S)->Control) != (*S)->Found) Apply(*(*S)->Control, (*S)->Found);
    });
    EXPECT_TRUE(Again) << At << ": the window did not open again with OK";
    EXPECT_EQ(Apart(Switched, Afresh), "") << At;
    return true;
  }

  // Each switch, and with Pairs each two of them that open or close fields (the one above first),
  // and each of these switched and back, made in the window as found in this node. A switch that
  // leaves every field as found leaves the window as a second switch finds it on its own: its
  // pairs are the other switch's single run. Answers the runs checked.
  int SweepWindow(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
                  bool Pairs) {
    std::vector<TSwitch> All;
    std::set<std::string> Found;
    if (!Shown(M, F, Panel, [&] {
          All = Switches(F);
          Found = OpenFields(F, Where + " " + F.CompNameText());
        })) {
      ADD_FAILURE() << Where << " " << F.CompNameText() << ": OK refused on the window as found";
      return 0;
    }
    int Checked = 0;
    std::vector<const TSwitch*> Moving;
    for (const TSwitch& S : All) {
      std::set<std::string> Switched;
      if (!Check(M, F, Panel, Where, {&S}, Switched)) continue;
      ++Checked;
      if (Switched != Found) Moving.push_back(&S);
    }
    if (!Pairs) return Checked;
    for (std::size_t i = 0; i < Moving.size(); ++i) {
      const TSwitch Back{Moving[i]->Control, Moving[i]->Found, "back", Moving[i]->Found};
      std::set<std::string> Switched;
      if (Check(M, F, Panel, Where, {Moving[i], &Back}, Switched)) ++Checked;
      for (std::size_t j = i + 1; j < Moving.size(); ++j)
        if (Check(M, F, Panel, Where, {Moving[i], Moving[j]}, Switched)) ++Checked;
    }
    return Checked;
  }
};

std::vector<std::string> EngineNames() {
  std::vector<std::string> R;
  for (const TEngine& E : Engines()) R.push_back(E.Name);
  return R;
}

TEST_P(NodeLock, AWindowSwitchedShowsWhatItShowsOpenedAfresh) {
  const std::vector<TEngine> All = Engines();
  const auto E = std::find_if(All.begin(), All.end(),
                              [&](const TEngine& X) { return X.Name == GetParam(); });
  ASSERT_NE(E, All.end());
  const fs::path File = Own.Dir / "engine.xml";
  {
    TModelform Writer;
    TExampleProject P = E->Describe();
    P.OpenCase.clear();
    ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
  }
  // Every case, and whether it is the first of its type: pairs of switches run there.
  std::vector<std::pair<std::string, bool>> Nodes = {{"", true}};
  {
    TModelform Model;
    ASSERT_TRUE(Model.OpenProjectFile(File.string())) << Model.LastLoadError;
    std::set<TCaseType> Types;
    for (const TVynXmlNode& N : CaseNodes(Model)) {
      ASSERT_TRUE(Model.SelectXmlNode(N)) << Model.LastLoadError;
      Nodes.push_back({N.AttributeByName("ID"), Types.insert(Model.GetCaseType()).second});
    }
  }
  int Checked = 0;
  for (const auto& [Case, Pairs] : Nodes) {
    // Each node in a project of its own: the switches change it.
    TModelform Model;
    ASSERT_TRUE(Model.OpenProjectFile(File.string())) << Model.LastLoadError;
    if (Case.empty())
      ASSERT_TRUE(Model.SelectXmlNode(Model.RefModelNode())) << Model.LastLoadError;
    else
      ASSERT_TRUE(SelectCase(Model, Case)) << Model.LastLoadError;
    const std::string Where = E->Name + (Case.empty() ? " reference model" : " case " + Case);
    for (const auto& P : Model.ModelBox()) {
      auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
      if (F && !P->Deleted && E->Sweeps(F->CompNameText()))
        Checked += SweepWindow(Model, *F, P.get(), Where, Pairs);
    }
  }
  EXPECT_GT(Checked, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, NodeLock, ::testing::ValuesIn(EngineNames()),
                         [](const auto& Info) {
                           std::string Name = Info.param;
                           for (char& C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
                           return Name;
                         });

}  // namespace
}  // namespace vyn::apptest
