// The detail tree's members (what the focused node stores itself) and copying a whole
// configuration or case to paste it as a new child elsewhere in the project tree.
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/project/compnames.h"
#include "numfields/fieldform.h"
#include "support/messages.h"

namespace vyn {

namespace {

bool IsConfigOrCase(TCfgType K) { return K == ctCfgConfig || K == ctCfgCase; }

// For a component element the members are those of its form.
TXmlNode DetailHolder(const TXmlNode& Node) {
  if (Node && Node.Name() == "TVyncomp")
    if (TXmlNode F = Node.NodeByName("CompForm")) return F;
  return Node;
}

}  // namespace

// ---- detail tree ----------------------------------------------------------------------------------

INumFld* TModelform::DetailXmlTreeNumFldByXmlNode(const TXmlNode& Node) const {
  if (!Node || Node.Name() != "INumFld") return nullptr;
  const TXmlNode Parent = Node.Parent();
  if (!Parent) return nullptr;
  TFieldForm* Form = nullptr;
  const TXmlNode Grand = Parent.Parent();
  if (Parent.Name() == "CompForm" && Grand && Grand.Name() == "TVyncomp") {
    Form = FindVyncompform(Grand.AttributeByName("ID"));
  } else {
    const std::string Name = Parent.Name();
    for (int Part = crcAmbConditions; Part <= crcTransGraphSets; ++Part)
      if (Name == CfgReadComponent_ids[std::size_t(Part)])
        Form = CfgReadComponentForm(TCfgReadComponent(Part));
  }
  if (!Form) return nullptr;
  TControlBase* C = Form->FindNumFld(Node.AttributeByName("ID"));
  return C ? C->AsNumFld() : nullptr;
}

bool TModelform::IsDetailSubNode(const TXmlNode& Node) const {
  if (!Node || !Node.IsElement()) return false;
  const std::string Name = Node.Name();
  if (Name == "INumFld") {
    INumFld* F = DetailXmlTreeNumFldByXmlNode(Node);
    TControlBase* C = F ? dynamic_cast<TControlBase*>(F) : nullptr;
    return C && InputControlVisible(*C);
  }
  for (const char* Shown : {"TMap", "CompForm", "TVyncomp", "Components", "AmbConditions", "Options"})
    if (Name == Shown) return true;
  const TXmlNode Parent = Node.Parent();
  return Parent && Parent.Name() == "Options";
}

std::vector<TVynXmlNode> TModelform::DetailSubNodes(const TXmlNode& Node) const {
  std::vector<TVynXmlNode> Shown;
  if (const TXmlNode H = DetailHolder(Node))
    for (const TXmlNode& C : H.Elements())
      if (IsDetailSubNode(C)) Shown.emplace_back(C);
  return Shown;
}

void TModelform::DetailXmlTreeClick() {
  const TCfgType Kind = GetFocusedXmlNodeType();
  if (Kind != ctCfgRefModel && Kind != ctCfgConfig && Kind != ctCfgCase) return;
  StretchHandle1.Detach();
  VynCompClipboardList.clear();
  if (OnSelectionChanged) OnSelectionChanged();
}

void TModelform::RefreshDetailsActionExecute() {
  if (!CheckConfigSave(FFocusedXmlNode)) return;
  DeleteNodesMatchingInAncestorCfgs(FFocusedXmlNode);
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
}

// ---- copy and paste of nodes --------------------------------------------------------------------

bool TModelform::CopyNodeActionExecute() {
  const TVynXmlNode Node = FFocusedXmlNode;
  if (!CheckConfigSave(Node)) return false;
  if (!IsConfigOrCase(GetXmlNodeType(Node))) {
    MessageDlg("No valid Config or Case tree node focused!\r\nCannot copy node.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  CopySelfNode = Node;
  CopyParentNode = TVynXmlNode(Node.Parent());
  AddLogLine("Changed");
  // The copy lives in a document of its own: changes to the project after copying do not reach
  // it, and it reaches the project only when pasted.
  CopyOfXmlNode.Clear();
  CopyOfXmlNode.Handle().append_copy(Node.Handle());
  if (OnInitializeControlStates) OnInitializeControlStates();
  return true;
}

bool TModelform::PasteNodeActionExecute() {
  const TVynXmlNode Target = FFocusedXmlNode;
  const TVynXmlNode Copy(CopyOfXmlNode.Root());
  if (!Target) {
    MessageDlg("No treenode focused!\r\nCannot paste, aborting pasting...", TMsgDlgType::mtError,
               mbOK, 0);
    return false;
  }
  if (!Copy) return false;
  const TCfgType CopyKind = GetXmlNodeType(Copy), TargetKind = GetXmlNodeType(Target);
  if (!IsModelNodeKind(TargetKind) || CopyKind < TargetKind) {
    MessageDlg("Cannot paste a Config node under a Case node.", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (Target == CopySelfNode) {
    MessageDlg("Cannot copy a Config or Case node to itself as a sub node.\r\nUse Add case / "
               "config instead.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (Target != CopyParentNode) {
    if (!EnvironmentOptions().AllowCopyPasteOutsideParenT) {
      MessageDlg("Cannot copy the node into a different node\r\nthan the original parent of the "
                 "copy!",
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (MessageDlg("You are about to copy the node into a different node\r\nthan the original "
                   "parent of the copy!\r\n\r\nContinue?",
                   TMsgDlgType::mtWarning, mbOK | mbAbort, 0) != mrOk)
      return false;
  }
  if (!AddNewNode(Copy.Name(), Target, Copy, false, true)) return false;
  const TVynXmlNode NewNode = FFocusedXmlNode;
  // The copy meets the components of its new place: a component of its own holding a name one of
  // them holds is named anew, and its elements below follow it (compnames.h).
  if (const std::string Renamed = NameComponentsByTheRule(ProjectXmlDoc.Root()); !Renamed.empty())
    MessageDlg(
        "Pasted " + CfgTypeName(CopyKind) + " " + NewNode.AttributeByName("ID") + ":\r\n" + Renamed,
        TMsgDlgType::mtWarning, mbOK, 0);
  // The copy's model at its new place (the new ancestors with the copy's differences over them)
  // is stored back into it, so that it keeps only what differs from its new parent.
  Modified = false;
  bool Aborted = false;
  if (LoadModelDataFromTreeNode(NewNode, Aborted, nullptr, true, 0, "")) {
    LogMemo.clear();
    AddLogLine("Copied from " + CfgTypeName(CopyKind) + " " + Copy.AttributeByName("ID"));
    SaveCfg();
  }
  ProjectModified = true;
  CopyOfXmlNode.Clear();
  CopySelfNode = CopyParentNode = TVynXmlNode();
  if (OnInitializeControlStates) OnInitializeControlStates();
  return true;
}

}  // namespace vyn
