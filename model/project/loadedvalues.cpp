// What the user changed since the load: the values the load derived and the text every stored
// field held once its node was loaded, and the save that writes only the fields changed since.
#include "model/project/loadedvalues.h"

#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "numfields/fieldform.h"
#include "numfields/storedvalues.h"
#include "support/messages.h"

namespace vyn {

namespace {

// Every stored field of the model with the ID path its element takes below a node: the
// components' forms, the ambient conditions and the option sets, as WriteModelDataToXmlNode
// writes them.
template <typename Fn>
void ForEachModelField(const TModelform& M, Fn&& Each) {
  for (const auto& P : M.ModelBox()) {
    if (P->CompType == ctLineLink || !P->Compform()) continue;
    const std::string Form = "/Components/TVyncomp:" + P->ShortIDstr() + "/CompForm/INumFld:";
    ForEachStoredField(*P->Compform(), [&](TControlBase& F, const std::string& ID) {
      Each(F, Form + ID);
    });
  }
  const auto Options = [&](TCfgReadComponent Part, const std::string& Path) {
    if (TFieldForm* F = M.CfgReadComponentForm(Part))
      ForEachStoredField(*F, [&](TControlBase& C, const std::string& ID) {
        Each(C, Path + "/INumFld:" + ID);
      });
  };
  Options(crcAmbConditions, "/AmbConditions");
  for (TCfgReadComponent Part : TModelform::CfgOptionSets)
    Options(Part, "/Options/" + std::string(CfgReadComponent_ids[Part]));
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

}  // namespace

void TLoadedValues::DeriveShownValues() {
  TModelform& M = FModel;
  if (M.ModelBox().empty()) return;
  // Nobody is asked anything while the forms settle: what they would say goes unheard, and an
  // unattended service keeps data wherever a question would decide.
  const TScopedHeadlessMessages Quiet;
  const bool WasModified = M.Modified, WasProjectModified = M.ProjectModified;
  M.GetComponentNames(M.CNameList);
  // A form's OK may pass settings on to its neighbours (their entry output boxes): a second
  // round lets each form show what the first round passed on.
  const bool ComponentsShow = !(M.IsCase() && M.GetCaseType() == ctpNone && !M.CaseEditNoCaseType);
  for (int Round = 0; Round < 2; ++Round) {
    for (const auto& P : M.ModelBox()) {
      if (!ComponentsShow || P->CompType == ctLineLink || P->Deleted) continue;
      auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
      if (F && F->DerivesShownValuesAtLoad()) F->ShowAndConfirmUnseen();
    }
    if (TFieldForm* F = M.CfgReadComponentForm(crcAmbConditions)) F->ShowAndConfirmUnseen();
    for (TCfgReadComponent Part : TModelform::CfgOptionSets)
      if (TFieldForm* F = M.CfgReadComponentForm(Part)) F->ShowAndConfirmUnseen();
  }
  M.Modified = WasModified;
  M.ProjectModified = WasProjectModified;
}

void TLoadedValues::TakeLoadedValues() {
  FTexts.clear();
  FNode = FModel.LastLoadedXmlNode;
  if (!FNode) return;
  ForEachModelField(FModel, [&](TControlBase& F, const std::string& Path) {
    FTexts[Path] = StoredInputText(F);
  });
}

void TLoadedValues::TakeLoadedValue(const std::string& Path, TControlBase& Field) {
  if (FNode) FTexts[Path] = StoredInputText(Field);
}

bool TLoadedValues::WritesUnchangedField(const TXmlNode& FieldNode) const {
  return FUnchangedInWrite &&
         FUnchangedInWrite->count(TVynXmlNode(FieldNode).GetCfgIDPath()) > 0;
}

void TLoadedValues::WriteChangesToLoadedNode(TVynXmlNode Node) {
  if (!FNode || Node != FNode) {
    FModel.WriteModelDataToXmlNode(Node);
    return;
  }
  // The fields as the load left them, and those changed since: a changed field is offered to the
  // children that hold a copy of their own, whether or not the node stores one.
  std::unordered_set<std::string> Unchanged;
  std::vector<TFieldBase*> Offered;
  ForEachModelField(FModel, [&](TControlBase& C, const std::string& Path) {
    const auto It = FTexts.find(Path);
    if (It != FTexts.end() && It->second == StoredInputText(C)) {
      Unchanged.insert(Path);
    } else if (auto* F = dynamic_cast<TFieldBase*>(&C); F && !F->EnforceXMLchanged()) {
      F->SetEnforceXMLchanged(true);
      Offered.push_back(F);
    }
  });
  // What the node stores of the unchanged fields, to be put back as it was, and the elements
  // above them that it stores.
  TXmlDocument Kept("Kept");
  std::unordered_map<std::string, TXmlNode> Stored;
  std::unordered_set<std::string> Holders;
  ForEachFieldElement(Node, [&](const std::string& Path, const TXmlNode& El) {
    if (Unchanged.count(Path)) Stored[Path] = Kept.Root().NodeAppendCopy(El);
    for (TXmlNode P = El.Parent(); P && P != Node; P = P.Parent())
      if (!Holders.insert(TVynXmlNode(P).GetIDPath(Node)).second) break;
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
