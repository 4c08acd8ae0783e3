#include "windowsweep.h"

#include <cctype>
#include <set>

#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "runfixture.h"

namespace vyn::apptest {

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

std::vector<std::string> EngineNames() {
  std::vector<std::string> R;
  for (const TEngine& E : Engines()) R.push_back(E.Name);
  return R;
}

std::string EngineTestName(const std::string& Name) {
  std::string R = Name;
  for (char& C : R)
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  return R;
}

namespace {

// The fields the two readings tell apart, each with both readings; empty when they agree.
std::string Apart(const TShownFields& Switched, const TShownFields& Afresh) {
  std::string Text;
  for (const auto& [ID, Shown] : Switched) {
    const auto It = Afresh.find(ID);
    if (It == Afresh.end())
      Text += " only as switched: " + ID + " " + Shown + ";";
    else if (It->second != Shown)
      Text += " " + ID + ": " + Shown + " as switched, " + It->second + " afresh;";
  }
  for (const auto& [ID, Shown] : Afresh)
    if (!Switched.count(ID)) Text += " only afresh: " + ID + " " + Shown + ";";
  return Text;
}

}  // namespace

// F's window in M, Do done while it shows (only F's own window: a window it opens is left alone),
// then OK. True when the window closed with its OK taken.
bool TWindowSweep::Shown(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::function<void()>& Do) {
  bool Seen = false;
  const bool Ok = InWindow(M, Presenter, F, Panel, [&](TFieldForm& W) {
    if (&W != &F || Seen) return;
    Seen = true;
    Do();
  });
  return Ok && Seen;
}

// Run, switch after switch, made in the window as found, then OK: the window shows what it shows
// opened afresh, where the switches are put back for the next run. A switch the user cannot make
// there (its control hidden, greyed or holding that value already, after the switch before it)
// is no run, nor is a run whose OK the window refuses. Answers whether the run was made, and in
// Switched what the window showed.
bool TWindowSweep::Check(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
                         const std::vector<const TSwitch*>& Run, TShownFields& Switched) {
  std::string At = Where + " " + F.CompNameText() + " after";
  for (const TSwitch* S : Run) At += " " + S->Name;
  bool Made = true;
  const bool Ok = Shown(M, F, Panel, [&] {
    for (const TSwitch* S : Run) {
      if (!UserCanChange(*S->Control) || Held(*S->Control) == S->Value) {
        Made = false;
        Presenter.QueueAnswer(mrCancel);
        return;
      }
      EXPECT_TRUE(Make(*S)) << At << ": the window did not take " << S->Name;
    }
    Switched = Read(F, At);
  });
  if (!Made || !Ok) return false;
  TShownFields Afresh;
  const bool Again = Shown(M, F, Panel, [&] {
    Afresh = Read(F, At + ", opened again");
    for (auto S = Run.rbegin(); S != Run.rend(); ++S)
      if (Held(*(*S)->Control) != (*S)->Found) Apply(*(*S)->Control, (*S)->Found);
  });
  EXPECT_TRUE(Again) << At << ": the window did not open again with OK";
  EXPECT_EQ(Apart(Switched, Afresh), "") << At;
  return true;
}

// Each switch, and by Runs each one that changes what the window shows switched back and each two
// of them (the one above first), made in the window as found in this node. A switch that leaves
// the window as found leaves it as a second switch finds it on its own: its pairs are the other
// switch's single run. Answers the runs checked.
int TWindowSweep::SweepWindow(TModelform& M, TVynmodelcompform& F, TVyncomp* Panel, const std::string& Where,
                              TSwitchRuns Runs) {
  std::vector<TSwitch> All;
  TShownFields Found;
  if (!Shown(M, F, Panel, [&] {
        All = Switches(F);
        Found = Read(F, Where + " " + F.CompNameText());
      })) {
    ADD_FAILURE() << Where << " " << F.CompNameText() << ": OK refused on the window as found";
    return 0;
  }
  int Checked = 0;
  std::vector<const TSwitch*> Moving;
  for (const TSwitch& S : All) {
    TShownFields Switched;
    if (!Check(M, F, Panel, Where, {&S}, Switched)) continue;
    ++Checked;
    if (Switched != Found) Moving.push_back(&S);
  }
  if (Runs == TSwitchRuns::Single) return Checked;
  for (std::size_t i = 0; i < Moving.size(); ++i) {
    const TSwitch Back{Moving[i]->Control, Moving[i]->Found, "back", Moving[i]->Found};
    TShownFields Switched;
    if (Check(M, F, Panel, Where, {Moving[i], &Back}, Switched)) ++Checked;
    if (Runs != TSwitchRuns::AndPairs) continue;
    for (std::size_t j = i + 1; j < Moving.size(); ++j)
      if (Check(M, F, Panel, Where, {Moving[i], Moving[j]}, Switched)) ++Checked;
  }
  return Checked;
}

int TWindowSweep::SweepEngine(const TEngine& E, const fs::path& File, const TPickNodes& Pick) {
  {
    TModelform Writer;
    TExampleProject P = E.Describe();
    P.OpenCase.clear();
    EXPECT_EQ(WriteExampleProject(Writer, P, File.string()), "");
  }
  std::vector<TSweepCase> Cases;
  {
    TModelform Model;
    if (!Model.OpenProjectFile(File.string())) {
      ADD_FAILURE() << Model.LastLoadError;
      return 0;
    }
    std::set<TCaseType> Types;
    for (const TVynXmlNode& N : CaseNodes(Model)) {
      if (!Model.SelectXmlNode(N)) {
        ADD_FAILURE() << Model.LastLoadError;
        return 0;
      }
      Cases.push_back({N.AttributeByName("ID"), Model.GetCaseType(), Types.insert(Model.GetCaseType()).second});
    }
  }
  const TSweepNodes Nodes = Pick(Cases);
  int Checked = 0;
  for (const auto& [Case, Runs] : Nodes) {
    TModelform Model;
    if (!Model.OpenProjectFile(File.string())) {
      ADD_FAILURE() << Model.LastLoadError;
      return Checked;
    }
    const bool Selected = Case.empty() ? Model.SelectXmlNode(Model.RefModelNode()) : SelectCase(Model, Case);
    if (!Selected) {
      ADD_FAILURE() << E.Name << " " << Case << ": " << Model.LastLoadError;
      continue;
    }
    const std::string Where = E.Name + (Case.empty() ? " reference model" : " case " + Case);
    for (const auto& P : Model.ModelBox()) {
      auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
      if (F && !P->Deleted && E.Sweeps(F->CompNameText())) Checked += SweepWindow(Model, *F, P.get(), Where, Runs);
    }
  }
  return Checked;
}

}  // namespace vyn::apptest
