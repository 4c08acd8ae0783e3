// What the user changed since the load: the values the load derived and the text every stored
// field held once its node was loaded, the values runs computed, and the save that writes only the
// fields changed since.
#include "model/project/loadedvalues.h"

#include <utility>
#include <vector>

#include "model/modelform.h"
#include "model/project/storedforms.h"
#include "model/vynmodelcompf.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "kernel/compbase/vyncompform.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

const std::string ComponentsPath = "/Components/TVyncomp:";

// The name a component's elements take in the loaded node: the name it was read or last saved
// under, until the next save stores it under the name it has now.
std::string LoadedName(const TVyncomp& P) {
  return P.SavedXmlIDstr.empty() ? P.ShortIDstr() : P.SavedXmlIDstr;
}

// Every stored field of the model with the ID path its element takes below a node, once with the
// component's name now and once with its name as loaded (the same for the ambient conditions and
// option sets), and its form, as ForEachStoredForm gives the forms.
template <typename Fn>
void ForEachModelField(const TModelform& M, Fn&& Each) {
  ForEachStoredForm(M, [&](const TFieldForm* Form, const TVyncomp* P, std::string_view Set,
                           bool InOptions) {
    if (!Form) return;
    std::string Now, Loaded;
    if (P) {
      Now = ComponentsPath + P->ShortIDstr() + "/CompForm/INumFld:";
      Loaded = ComponentsPath + LoadedName(*P) + "/CompForm/INumFld:";
    } else {
      Now = Loaded = (InOptions ? "/Options/" : "/") + std::string(Set) + "/INumFld:";
    }
    ForEachStoredField(*Form, [&](TControlBase& F, const std::string& ID) {
      Each(F, Now + ID, Loaded + ID, *Form);
    });
  });
}

// Every field element stored below Node, not those of its child configurations and cases, by its
// ID path below Node.
template <typename Fn>
void ForEachFieldElement(const TVynXmlNode& Node, Fn&& Each) {
  std::vector<TXmlNode> Pending = Node.Elements();
  while (!Pending.empty()) {
    const TXmlNode N = Pending.back();
    Pending.pop_back();
    if (TVynXmlNode(N).IsCfgNode()) continue;
    if (N.Name() == "INumFld") {
      Each(TVynXmlNode(N).GetIDPath(Node), N);
      continue;
    }
    for (const TXmlNode& C : N.Elements()) Pending.push_back(C);
  }
}

// An ID path below the loaded node with the components named as loaded, named as they are now.
class TRenames {
 public:
  explicit TRenames(const TModelform& M) {
    for (const auto& P : M.ModelBox())
      if (LoadedName(*P) != P->ShortIDstr()) FNow[LoadedName(*P)] = P->ShortIDstr();
  }
  std::string operator()(const std::string& LoadedPath) const {
    if (FNow.empty() || LoadedPath.compare(0, ComponentsPath.size(), ComponentsPath) != 0)
      return LoadedPath;
    const std::size_t End = LoadedPath.find('/', ComponentsPath.size());
    const auto It = FNow.find(LoadedPath.substr(ComponentsPath.size(), End - ComponentsPath.size()));
    if (It == FNow.end()) return LoadedPath;
    return ComponentsPath + It->second + (End == std::string::npos ? "" : LoadedPath.substr(End));
  }

 private:
  std::unordered_map<std::string, std::string> FNow;
};

bool IsCfgChild(const pugi::xml_node& N) {
  return N.type() == pugi::node_element && TVynXmlNode(TXmlNode(N)).IsCfgNode();
}

// Puts back what Live held of its own (its attributes and every child that is no configuration or
// case) as Saved holds it, and so on in its configurations and cases, paired in order.
void RestoreOwnData(pugi::xml_node Live, const pugi::xml_node& Saved) {
  Live.remove_attributes();
  for (const pugi::xml_attribute& A : Saved.attributes()) Live.append_copy(A);
  std::vector<pugi::xml_node> LiveCfgs, SavedCfgs;
  for (pugi::xml_node C = Live.first_child(); C;) {
    const pugi::xml_node Next = C.next_sibling();
    if (IsCfgChild(C))
      LiveCfgs.push_back(C);
    else
      Live.remove_child(C);
    C = Next;
  }
  for (const pugi::xml_node& C : Saved.children()) {
    if (IsCfgChild(C)) {
      SavedCfgs.push_back(C);
    } else if (SavedCfgs.size() < LiveCfgs.size()) {
      Live.insert_copy_before(C, LiveCfgs[SavedCfgs.size()]);
    } else {
      Live.append_copy(C);
    }
  }
  for (std::size_t i = 0; i < LiveCfgs.size() && i < SavedCfgs.size(); ++i)
    RestoreOwnData(LiveCfgs[i], SavedCfgs[i]);
}

// What a write into a node may change: the node's data, the copies its configurations and cases
// hold (a rename, a change offered to them), the names the components were saved under and the
// project's change mark. Restore puts them back as they were.
class TWriteUndo {
 public:
  TWriteUndo(TModelform& M, const TVynXmlNode& Node)
      : FModel(M), FNode(Node), FCopy("Undo"), FProjectModified(M.ProjectModified) {
    FCopy.Root().NodeAppendCopy(Node);
    for (const auto& P : M.ModelBox()) FSavedNames.emplace_back(P.get(), P->SavedXmlIDstr);
  }
  void Restore() {
    RestoreOwnData(FNode.Handle(), FCopy.Root().Handle().first_child());
    for (const auto& [P, Name] : FSavedNames) P->SavedXmlIDstr = Name;
    FModel.ProjectModified = FProjectModified;
  }

 private:
  TModelform& FModel;
  TVynXmlNode FNode;
  TXmlDocument FCopy;
  std::vector<std::pair<TVyncomp*, std::string>> FSavedNames;
  bool FProjectModified;
};

}  // namespace

void TLoadedValues::DeriveShownValues() {
  TModelform& M = FModel;
  if (M.ModelBox().empty()) return;
  // Nobody is asked anything while the forms settle: what they would say goes unheard, and an
  // unattended service keeps data wherever a question would decide.
  const TScopedHeadlessMessages Quiet;
  // The forms' OK marks what it sets as changed: none of it is the user's, also when a show fails.
  struct TMarksKept {
    TModelform& M;
    const bool Modified = M.Modified, ProjectModified = M.ProjectModified;
    ~TMarksKept() {
      M.Modified = Modified;
      M.ProjectModified = ProjectModified;
    }
  } Marks{M};
  M.GetComponentNames(M.CNameList);
  // A form's OK may pass settings on to its neighbours (their entry output boxes), and a component
  // with two entries passes what one upstream component shows on to the other, which may pass it
  // further: rounds go on, two at least, until one changes no stored field (a load of what this
  // wrote then derives nothing new), at most one per component and two more.
  const bool ComponentsShow = !(M.IsCase() && M.GetCaseType() == ctpNone && !M.CaseEditNoCaseType);
  const auto Stored = [&M] {
    std::vector<std::string> Texts;
    ForEachModelField(M, [&](TControlBase& F, const std::string&, const std::string&, const TFieldForm&) {
      Texts.push_back(StoredInputText(F));
    });
    return Texts;
  };
  std::vector<std::string> Before;
  const std::size_t Rounds = M.ModelBox().size() + 2;
  for (std::size_t Round = 0; Round < Rounds; ++Round) {
    if (Round >= 1) Before = Stored();
    for (const auto& P : M.ModelBox()) {
      if (!ComponentsShow || P->CompType == ctLineLink || P->Deleted) continue;
      auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
      if (F && F->DerivesShownValuesAtLoad()) F->ShowAndConfirmUnseen();
    }
    if (TFieldForm* F = M.CfgReadComponentForm(crcAmbConditions)) F->ShowAndConfirmUnseen();
    for (TCfgReadComponent Part : TModelform::CfgOptionSets)
      if (TFieldForm* F = M.CfgReadComponentForm(Part)) F->ShowAndConfirmUnseen();
    if (Round >= 1 && Stored() == Before) break;
  }
}

void TLoadedValues::DeriveAndTake() {
  try {
    DeriveShownValues();
  } catch (...) {
    // The model is the loaded node's, whatever a form made of it: a later save compares with it.
    TakeLoadedValues();
    throw;
  }
  TakeLoadedValues();
}

void TLoadedValues::Take(TVynXmlNode Node) {
  FTexts.clear();
  FDerivedFrom.clear();
  FDerivedType = -1;
  FRunValues.clear();
  FThisRun.clear();
  FNode = Node;
  if (!FNode) return;
  ForEachModelField(FModel, [&](TControlBase& F, const std::string&, const std::string& Loaded,
                                const TFieldForm&) { FTexts[Loaded] = StoredInputText(F); });
}

void TLoadedValues::TakeLoadedValues() { Take(FModel.LastLoadedXmlNode); }

TLoadedValues::TFieldTexts TLoadedValues::FieldTexts() const {
  TFieldTexts Texts;
  if (!FNode) return Texts;
  ForEachModelField(FModel, [&](TControlBase& F, const std::string&, const std::string& Loaded,
                                const TFieldForm&) {
    TFieldNow& Now = Texts[Loaded];
    Now.Text = StoredInputText(F);
    Hold(F, Now.Held);
  });
  return Texts;
}

void TLoadedValues::TakeDerivedSince(const TFieldTexts& Before, int TypeBefore, int TypeNow) {
  if (!FNode) return;
  const bool Back = !FDerivedFrom.empty() && TypeNow == FDerivedType;
  ForEachModelField(FModel, [&](TControlBase& F, const std::string&, const std::string& Loaded,
                                const TFieldForm&) {
    const auto Was = Before.find(Loaded);
    const auto AtLoad = FTexts.find(Loaded);
    if (Was == Before.end() || AtLoad == FTexts.end() || AtLoad->second != Was->second.Text)
      return;
    if (const auto* B = dynamic_cast<const TFieldBase*>(&F); B && B->EnforceXMLchanged()) return;
    std::string Now = StoredInputText(F);
    if (Now != Was->second.Text && !FDerivedFrom.count(Loaded)) {
      if (FDerivedFrom.empty()) FDerivedType = TypeBefore;
      FDerivedFrom[Loaded] = Was->second;
    }
    AtLoad->second = std::move(Now);
  });
  if (!Back) return;
  // Turned back: what the types wrote and nobody changed since goes.
  ForEachModelField(FModel, [&](TControlBase& F, const std::string&, const std::string& Loaded,
                                const TFieldForm&) {
    const auto From = FDerivedFrom.find(Loaded);
    const auto AtLoad = FTexts.find(Loaded);
    if (From == FDerivedFrom.end() || AtLoad == FTexts.end() ||
        AtLoad->second != StoredInputText(F))
      return;
    PutBack(F, From->second.Held);
    AtLoad->second = StoredInputText(F);
  });
  FDerivedFrom.clear();
  FDerivedType = -1;
}

void TLoadedValues::TakeSavedValues() {
  // The fields go on holding the runs' values, of which the node stores what they held before.
  WithValuesBeforeRuns([&] {
    auto Runs = std::move(FRunValues);
    // The save stored nothing a case type derived: turned back, the case still gets what it held.
    auto Derived = std::move(FDerivedFrom);
    const int DerivedType = FDerivedType;
    Take(FModel.LastLoadedXmlNode);
    if (FNode) {
      FRunValues = std::move(Runs);
      FDerivedFrom = std::move(Derived);
      FDerivedType = DerivedType;
    }
  });
}

bool TLoadedValues::Hold(TControlBase& Field, THeld& Held) {
  if (auto* N = dynamic_cast<TNumFld*>(&Field)) {
    // A text that gives no value (a damaged file) is held as the text.
    Held.IsText = !N->CheckValue();
    if (Held.IsText)
      Held.Text = N->Text();
    else
      Held.Number = N->Value();
  } else if (auto* S = dynamic_cast<TStringFld*>(&Field)) {
    Held.IsText = true;
    Held.Text = S->Text();
  } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&Field)) {
    Held.Number = R->ItemIndex();
  } else if (auto* C = dynamic_cast<TCheckFld*>(&Field)) {
    Held.Number = static_cast<int>(C->State());
  } else if (auto* B = dynamic_cast<TRadioBtnFld*>(&Field)) {
    Held.Number = B->Checked();
  } else if (auto* X = dynamic_cast<TComboBoxFld*>(&Field)) {
    Held.Number = X->ItemIndex();
    Held.Text = X->Text();
    Held.IsText = true;
  } else if (auto* M = dynamic_cast<TMemoFld*>(&Field)) {
    Held.IsText = true;
    Held.Text.clear();
    for (const std::string& L : M->Lines()) Held.Text += L + '\n';
  } else if (auto* G = dynamic_cast<TNumGrid*>(&Field)) {
    Held.Rows = G->AllCells();
  } else if (auto* L = dynamic_cast<TCheckListBoxFld*>(&Field)) {
    Held.Rows.clear();
    for (int i = 0; i < L->Count(); ++i)
      Held.Rows.push_back({L->Items()[std::size_t(i)], std::to_string(static_cast<int>(L->State(i)))});
  } else {
    return false;
  }
  return true;
}

bool TLoadedValues::Holds(TControlBase& Field, const THeld& Held) {
  if (auto* N = dynamic_cast<TNumFld*>(&Field))
    return Held.IsText ? N->Text() == Held.Text : N->CheckValue() && N->Value() == Held.Number;
  if (auto* S = dynamic_cast<TStringFld*>(&Field)) return S->Text() == Held.Text;
  if (auto* R = dynamic_cast<TRadioGrpFld*>(&Field)) return R->ItemIndex() == Held.Number;
  if (auto* C = dynamic_cast<TCheckFld*>(&Field)) return static_cast<int>(C->State()) == Held.Number;
  if (auto* B = dynamic_cast<TRadioBtnFld*>(&Field)) return B->Checked() == (Held.Number != 0);
  if (auto* X = dynamic_cast<TComboBoxFld*>(&Field))
    return X->ItemIndex() == Held.Number && X->Text() == Held.Text;
  // A table holds what it held while its data cells do: its titles follow its settings.
  if (auto* G = dynamic_cast<TNumGrid*>(&Field)) return G->HoldsCells(Held.Rows);
  if (dynamic_cast<TMemoFld*>(&Field) || dynamic_cast<TCheckListBoxFld*>(&Field)) {
    THeld Now;
    return Hold(Field, Now) && Now.Text == Held.Text && Now.Rows == Held.Rows;
  }
  return false;
}

void TLoadedValues::PutBack(TControlBase& Field, const THeld& Held) {
  // The field takes back what it held: none of its handlers reacts to that as to a new choice.
  struct TQuiet {
    TControlBase& F;
    TNotifyEvent Change = std::move(F.OnChange), Click = std::move(F.OnClick);
    ~TQuiet() {
      F.OnChange = std::move(Change);
      F.OnClick = std::move(Click);
    }
  } Quiet{Field};
  Field.OnChange = nullptr;
  Field.OnClick = nullptr;
  if (auto* N = dynamic_cast<TNumFld*>(&Field)) {
    if (Held.IsText) {
      N->SetText(Held.Text);
      return;
    }
    // A text that gives no value gives way to the number; what the field held may lie outside
    // the range it checks now: it held it all the same.
    N->CheckValue();
    const bool Checks = N->Validate();
    N->SetValidate(false);
    N->SetValue(Held.Number);
    N->SetValidate(Checks);
  } else if (auto* S = dynamic_cast<TStringFld*>(&Field)) {
    S->SetText(Held.Text);
  } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&Field)) {
    R->SetItemIndex(static_cast<int>(Held.Number));
  } else if (auto* C = dynamic_cast<TCheckFld*>(&Field)) {
    C->SetState(static_cast<TCheckBoxState>(static_cast<int>(Held.Number)));
  } else if (auto* B = dynamic_cast<TRadioBtnFld*>(&Field)) {
    B->SetChecked(Held.Number != 0);
  } else if (auto* X = dynamic_cast<TComboBoxFld*>(&Field)) {
    X->SetItemIndex(static_cast<int>(Held.Number));
    if (X->Text() != Held.Text) X->SetText(Held.Text);
  } else if (auto* M = dynamic_cast<TMemoFld*>(&Field)) {
    std::vector<std::string> Lines;
    for (std::size_t From = 0, To; (To = Held.Text.find('\n', From)) != std::string::npos;
         From = To + 1)
      Lines.push_back(Held.Text.substr(From, To - From));
    M->SetLines(std::move(Lines));
  } else if (auto* G = dynamic_cast<TNumGrid*>(&Field)) {
    G->TakeCells(Held.Rows);
  } else if (auto* L = dynamic_cast<TCheckListBoxFld*>(&Field)) {
    std::vector<std::string> Items;
    for (const auto& Row : Held.Rows) Items.push_back(Row[0]);
    if (Items != L->Items()) L->SetItems(std::move(Items));
    for (std::size_t i = 0; i < Held.Rows.size(); ++i)
      L->SetState(int(i), static_cast<TCheckBoxState>(std::stoi(Held.Rows[i][1])));
  }
}

void TLoadedValues::PutBackWhere(TControlBase& Field, const THeld& From, const THeld& Was,
                                 unsigned Parts) {
  auto* G = dynamic_cast<TNumGrid*>(&Field);
  // A table without result columns is all inputs.
  if (G && G->ResultColumns().empty() && (Parts & ptInputs)) Parts = ptWhole;
  if (!G || Parts == ptWhole) {
    if ((Parts & ptInputs) && Holds(Field, Was)) PutBack(Field, From);
    if (!G || Parts != ptWhole || Holds(Field, From)) return;
  }
  if (Parts == 0) return;
  // Cell by cell: those the user changed since the run stay as the user left them.
  G->TakeCellsWhere(From.Rows, Was.Rows, [G, Parts](int Col) {
    return (Parts & (G->IsResultColumn(Col) ? ptResults : ptInputs)) != 0;
  });
}

void TLoadedValues::Writes(TControlBase& Field, const TControlBase* Writer) {
  const TFieldForm* Form = StoredFieldsForm(Field.ShownForm());
  if (!Form) return;
  THeld Now;
  if (!Hold(Field, Now)) return;
  const auto It = FRunValues.find(&Field);
  TThisRun This{&Field, It != FRunValues.end(), {}, Now, Form, Writer};
  if (This.HadRecord) This.Record = It->second;
  // A field that still holds what the last run wrote goes on holding what it held before (the
  // run's end tells anew from where its value comes).
  if (!This.HadRecord || !It->second.HasRun || !Holds(Field, It->second.Run))
    FRunValues[&Field] = {std::move(Now), {}, TRunWriteKind::rwDriven, false, false};
  FThisRun.push_back(std::move(This));
}

template <typename Fn>
void TLoadedValues::ForEachRunValue(Fn&& Each) {
  if (FRunValues.empty()) return;
  std::unordered_map<TControlBase*, TRunValue> Live;
  ForEachModelField(FModel, [&](TControlBase& C, const std::string&, const std::string&,
                                const TFieldForm& Form) {
    const auto It = FRunValues.find(&C);
    if (It == FRunValues.end()) return;
    if (Each(C, Form, It->second)) Live.emplace(&C, std::move(It->second));
    FRunValues.erase(It);
  });
  FRunValues = std::move(Live);
}

bool TLoadedValues::PutBackDriven(TControlBase& Field, TRunValue& Values) {
  PutBackWhere(Field, Values.Before, Values.Run, ptInputs);
  // What the field holds now is the user's (what it held before the run, or what the user gave
  // it since): no later put-back may take it for the run's.
  auto* G = dynamic_cast<TNumGrid*>(&Field);
  if (!G || G->ResultColumns().empty()) return false;
  // Of a table the record goes on for its result columns only.
  const std::vector<std::vector<std::string>> Now = G->AllCells();
  for (std::size_t r = 0; r < Now.size() && r < Values.Before.Rows.size(); ++r)
    for (std::size_t c = 0; c < Now[r].size() && c < Values.Before.Rows[r].size(); ++c)
      if (!G->IsResultColumn(int(c))) Values.Before.Rows[r][c] = Now[r][c];
  Hold(Field, Values.Run);
  return true;
}

void TLoadedValues::PropertyWrites(TVyncompform& Form, const TPublishedProperty& P) {
  for (const TPropertyWrite& W : FPropertyWrites)
    if (W.Form == &Form && W.Prop == &P) return;
  const auto* Holder = dynamic_cast<const TVynmodelcompform*>(&Form);
  FPropertyWrites.push_back({&Form, &P, P.Get(Form), Holder && Holder->PropertyHolder(P)});
}

void TLoadedValues::PutBackPropertyWrites() {
  // The user's edits first, while every property still holds what the run or the user left in
  // it: putting one back may change what another reads.
  std::erase_if(FPropertyWrites, [](const TPropertyWrite& W) {
    return W.Held && W.HasRun && W.Prop->Get(*W.Form) != W.Run;
  });
  // Last written first: a property written twice ends with what it held before both.
  for (auto W = FPropertyWrites.rbegin(); W != FPropertyWrites.rend(); ++W) W->Prop->Set(*W->Form, W->Before);
  FPropertyWrites.clear();
}

void TLoadedValues::FormLeaves(const TControlBase* Form) {
  std::erase_if(FPropertyWrites, [Form](const TPropertyWrite& W) { return W.Form == Form; });
  std::erase_if(FRunValues, [Form](const auto& V) { return V.first->ShownForm() == Form; });
  std::erase_if(FThisRun, [Form](const TThisRun& W) { return W.Field->ShownForm() == Form; });
}

void TLoadedValues::ModelEmptied() {
  FPropertyWrites.clear();
  FRunValues.clear();
  FThisRun.clear();
}

void TLoadedValues::RunBegins(bool Continues) {
  FThisRun.clear();
  if (Continues) return;
  // Every run starts from what the user has: a value a driver wrote in an earlier run is read
  // by no later one; a driver that drives it in this run writes it anew. Only what runs wrote
  // is visited (a form leaving the model takes its records along): the cost of a run start is
  // what was driven, not the size of the model.
  PutBackPropertyWrites();
  for (auto It = FRunValues.begin(); It != FRunValues.end();) {
    TRunValue& V = It->second;
    if (V.Kind == TRunWriteKind::rwDriven && V.HasRun && !PutBackDriven(*It->first, V))
      It = FRunValues.erase(It);
    else
      ++It;
  }
}

void TLoadedValues::DriversChanged() {
  if (TRunWriteRecord::Active()) return;  // a run's own settings are no switch of the user's
  PutBackPropertyWrites();
  ForEachRunValue([this](TControlBase& C, const TFieldForm& Form, TRunValue& V) {
    if (V.Kind != TRunWriteKind::rwDriven || !V.HasRun) return true;
    // A field the user gave a value of its own since the run is the user's from now on.
    if (!FModel.RunDrives(Form, C) || !Holds(C, V.Run)) return PutBackDriven(C, V);
    return true;
  });
}

void TLoadedValues::RunEnds() {
  // What the run leaves in each field and property it wrote is the run's value.
  for (TPropertyWrite& W : FPropertyWrites) {
    W.Run = W.Prop->Get(*W.Form);
    W.HasRun = true;
  }
  for (const TThisRun& W : FThisRun) {
    const auto It = FRunValues.find(W.Field);
    if (It == FRunValues.end()) continue;
    TRunValue& V = It->second;
    V.HasRun = Hold(*W.Field, V.Run);
    // A field that holds what it held before the runs holds nothing of theirs: nothing is put
    // back or set aside in it, whatever writes it, and no driver is asked about it. Its entry
    // stays for the next run, which most often writes it back as it is once more.
    if (V.HasRun && !(V.Run == V.Before)) {
      Classify(V, *W.Form, *W.Field, W.Writer);
    } else {
      V.Kind = TRunWriteKind::rwOwn;
      V.OwnInput = false;
    }
  }
  FThisRun.clear();
}

void TLoadedValues::Classify(TRunValue& Values, const TFieldForm& Form, const TControlBase& Field,
                             const TControlBase* Writer) const {
  Values.Kind = FModel.RunWriteKind(Form, Field, Writer);
  Values.OwnInput = Values.Kind == TRunWriteKind::rwOwn && !FModel.RunComputes(Form, Field);
}

const TFieldForm* TLoadedValues::StoredFieldsForm(const TControlBase* Form) const {
  if (!Form) return nullptr;
  for (const auto& P : FModel.ModelBox())
    if (P->Compform() == Form) return P->Compform();
  if (TFieldForm* F = FModel.CfgReadComponentForm(crcAmbConditions); F == Form) return F;
  for (TCfgReadComponent Part : TModelform::CfgOptionSets)
    if (TFieldForm* F = FModel.CfgReadComponentForm(Part); F == Form) return F;
  return nullptr;
}

void TLoadedValues::PutBackRunWritesSince(std::size_t Mark) {
  while (FThisRun.size() > Mark) {
    TThisRun W = std::move(FThisRun.back());
    FThisRun.pop_back();
    PutBack(*W.Field, W.AtStart);
    if (W.HadRecord)
      FRunValues[W.Field] = std::move(W.Record);
    else
      FRunValues.erase(W.Field);
  }
}

void TLoadedValues::RunValueAccepted(TControlBase& Field) { FRunValues.erase(&Field); }

bool TLoadedValues::AcceptResets(bool Store) {
  std::unordered_set<const TControlBase*> Accepted;
  std::vector<std::pair<std::string, TControlBase*>> ByPath;  // by the path as loaded
  ForEachModelField(FModel, [&](TControlBase& C, const std::string&, const std::string& Loaded,
                                const TFieldForm&) {
    const auto It = FRunValues.find(&C);
    if (It == FRunValues.end() || !It->second.OwnInput || !It->second.HasRun ||
        !Holds(C, It->second.Run))
      return;
    Accepted.insert(&C);
    ByPath.emplace_back(Loaded, &C);
    FRunValues.erase(It);
  });
  if (Accepted.empty() || !Store || !FNode) return !Accepted.empty();
  TWriteUndo Undo(FModel, FNode);
  try {
    WithValuesBeforeRuns([&] { WriteKeepingUnchanged(FNode, &Accepted); });
    FModel.DeleteNodesMatchingInAncestorCfgs(FNode);
  } catch (...) {
    Undo.Restore();
    throw;
  }
  // The node holds them now, as a load of it would give them.
  for (const auto& [Loaded, C] : ByPath) FTexts[Loaded] = StoredInputText(*C);
  return true;
}

void TLoadedValues::RunWrites(TControlBase& Field, const TControlBase* Writer) {
  if (TRunWriteRecord::Active()) return;  // the field tells the run's record itself
  // A field that still holds what the last such write left goes on holding what it held before
  // (a component calculated on its own writes at every evaluation: nothing is looked up then).
  const auto It = FRunValues.find(&Field);
  if (It != FRunValues.end() && It->second.HasRun && Holds(Field, It->second.Run)) return;
  const auto* Form = dynamic_cast<const TFieldForm*>(Field.ShownForm());
  THeld Before;
  if (!Form || !Hold(Field, Before)) return;
  TRunValue& V =
      FRunValues[&Field] = {std::move(Before), {}, TRunWriteKind::rwDriven, false, false};
  Classify(V, *Form, Field, Writer);
}

void TLoadedValues::TakeRunResult(TControlBase& Field) {
  if (TRunWriteRecord::Active()) return;  // taken at the end of the run
  if (const auto It = FRunValues.find(&Field); It != FRunValues.end())
    It->second.HasRun = Hold(Field, It->second.Run);
}

unsigned TLoadedValues::PartsSetAside(const TRunValue& Values, TControlBase& Field,
                                      const TFieldForm& Form) const {
  if (!Values.HasRun) return 0;
  unsigned Parts = 0;
  if (const auto* G = dynamic_cast<const TNumGrid*>(&Field); G && !G->ResultColumns().empty())
    Parts |= ptResults;
  if (Values.Kind == TRunWriteKind::rwDriven || Values.OwnInput || FModel.RunComputes(Form, Field))
    Parts |= ptInputs;
  // A field that is no table is set aside only while it holds the run's value.
  if (!dynamic_cast<const TNumGrid*>(&Field) && !Holds(Field, Values.Run)) return 0;
  return Parts;
}

unsigned TLoadedValues::PartsComingBack(const TRunValue& Values, const TControlBase& Field,
                                        const TFieldForm& Form) const {
  if (Values.Kind == TRunWriteKind::rwDriven && !FModel.RunDrives(Form, Field)) return ptResults;
  return ptWhole;
}

void TLoadedValues::WithValuesBeforeRuns(const std::function<void()>& Do) {
  struct TAside {
    TControlBase* Field;
    THeld Now;
    THeld Before;
    unsigned SetAside;
    unsigned Back;
  };
  std::vector<TAside> Aside;
  if (!FRunValues.empty())
    ForEachModelField(FModel, [&](TControlBase& C, const std::string&, const std::string&,
                                  const TFieldForm& Form) {
      const auto It = FRunValues.find(&C);
      if (It == FRunValues.end()) return;
      const unsigned Parts = PartsSetAside(It->second, C, Form);
      if (Parts == 0) return;
      TAside A{&C, {}, It->second.Before, Parts, Parts & PartsComingBack(It->second, C, Form)};
      Hold(C, A.Now);
      Aside.push_back(std::move(A));
    });
  // All are found before any is put back: whether a run writes a field may depend on another.
  struct TPutBackRuns {
    TLoadedValues& L;
    const std::vector<TAside>& A;
    ~TPutBackRuns() {
      for (const TAside& W : A) {
        PutBackWhere(*W.Field, W.Now, W.Before, W.Back);
        if ((W.SetAside & ptInputs) && !(W.Back & ptInputs)) {
          // The field holds the user's inputs again: of a table the record keeps its results.
          const auto It = L.FRunValues.find(W.Field);
          if (W.Back == 0 || It == L.FRunValues.end())
            L.FRunValues.erase(W.Field);
          else
            Hold(*W.Field, It->second.Run);
        }
      }
    }
  } Back{*this, Aside};
  for (const TAside& W : Aside) {
    const TRunValue& V = FRunValues.at(W.Field);
    PutBackWhere(*W.Field, V.Before, V.Run, W.SetAside);
  }
  Do();
}

bool TLoadedValues::WritesUnchangedField(const TXmlNode& FieldNode) const {
  return FUnchangedInWrite &&
         FUnchangedInWrite->count(TVynXmlNode(FieldNode).GetCfgIDPath()) > 0;
}

void TLoadedValues::WriteAsStored(TVynXmlNode Node) {
  // The values kept for the node being loaded are not this write's.
  const TVynXmlNode Before = std::exchange(FNode, TVynXmlNode());
  auto Texts = std::move(FTexts);
  auto RunValues = std::move(FRunValues);
  const auto Restore = [&] {
    FNode = Before;
    FTexts = std::move(Texts);
    FRunValues = std::move(RunValues);
  };
  try {
    Take(Node);
    WriteChangesToLoadedNode(Node);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

void TLoadedValues::WriteChangesToLoadedNode(TVynXmlNode Node) {
  TWriteUndo Undo(FModel, Node);
  try {
    // A field that holds a run's value is written with what it held before the run.
    WithValuesBeforeRuns([&] {
      if (!FNode || Node != FNode)
        FModel.WriteModelDataToXmlNode(Node);
      else
        WriteKeepingUnchanged(Node);
    });
  } catch (...) {
    Undo.Restore();
    throw;
  }
}

void TLoadedValues::WriteKeepingUnchanged(TVynXmlNode Node,
                                          const std::unordered_set<const TControlBase*>* Only) {
  // The fields as the load left them, and those changed since: a changed field is offered to the
  // children that hold a copy of their own, whether or not the node stores one.
  std::unordered_set<std::string> Unchanged;  // by the path a field's element takes now
  std::vector<TFieldBase*> Offered;
  ForEachModelField(FModel, [&](TControlBase& C, const std::string& Path, const std::string& Loaded,
                                const TFieldForm&) {
    const auto It = FTexts.find(Loaded);
    if ((Only && !Only->count(&C)) || (It != FTexts.end() && It->second == StoredInputText(C))) {
      Unchanged.insert(Path);
    } else if (auto* F = dynamic_cast<TFieldBase*>(&C); F && !F->EnforceXMLchanged()) {
      F->SetEnforceXMLchanged(true);
      Offered.push_back(F);
    }
  });
  // What the node stores of the unchanged fields, to be put back as it was, and the elements
  // above them that it stores, by the paths they take now (a component renamed since the load
  // stores them under its new name).
  const TRenames NowPath(FModel);
  TXmlDocument Kept("Kept");
  std::unordered_map<std::string, TXmlNode> Stored;
  std::unordered_set<std::string> Holders;
  ForEachFieldElement(Node, [&](const std::string& Path, const TXmlNode& El) {
    const std::string Now = NowPath(Path);
    if (Unchanged.count(Now)) Stored[Now] = Kept.Root().NodeAppendCopy(El);
    for (TXmlNode P = El.Parent(); P && P != Node; P = P.Parent())
      if (!Holders.insert(NowPath(TVynXmlNode(P).GetIDPath(Node))).second) break;
  });
  {
    // Also when the write fails: no field stays marked, no later write sees this one's set.
    struct TWriting {
      TLoadedValues& L;
      const std::vector<TFieldBase*>& Offered;
      ~TWriting() {
        L.FUnchangedInWrite = nullptr;
        for (TFieldBase* F : Offered) F->SetEnforceXMLchanged(false);
      }
    } Writing{*this, Offered};
    FUnchangedInWrite = &Unchanged;
    FModel.WriteModelDataToXmlNode(Node);
  }
  std::vector<std::pair<std::string, TXmlNode>> Written;
  ForEachFieldElement(Node, [&](const std::string& Path, const TXmlNode& El) {
    if (Unchanged.count(Path)) Written.emplace_back(Path, El);
  });
  for (auto& [Path, El] : Written) {
    // A field every node stores of its own (the node's read-only lock) stays as written.
    if (El.HasAttribute("NoMND")) continue;
    TXmlNode Parent = El.Parent();
    if (const auto It = Stored.find(Path); It != Stored.end()) {
      Parent.Handle().insert_copy_before(It->second.Handle(), El.Handle());
      Parent.NodeRemove(El);
      continue;
    }
    Parent.NodeRemove(El);
    // What the write made for fields of which none changed holds nothing of its own.
    for (TXmlNode P = Parent; P && P != Node && !P.HasChildElements() && P.Value().empty() &&
                              !Holders.count(TVynXmlNode(P).GetIDPath(Node));) {
      TXmlNode Up = P.Parent();
      Up.NodeRemove(P);
      P = Up;
    }
  }
}

}  // namespace vyn
