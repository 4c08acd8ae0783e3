// Saving the loaded model into its node, keeping only what differs from the ancestors, and a new
// project document from the model.
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/project/cfgwalk.h"
#include "model/options/projectoptions.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

bool IsModelNode(TCfgType Kind) {
  return Kind == ctCfgRefModel || Kind == ctCfgConfig || Kind == ctCfgCase;
}

// An element below Node that is never pruned ("NoMND", the read-only lock of every node): Node is
// then taken apart instead of being dropped whole for being equal to its ancestor's copy.
bool HoldsKeptElement(const TXmlNode& Node) {
  if (Node.HasAttribute("NoMND") || Node.HasAttribute("NoMSND")) return false;
  std::vector<TXmlNode> Pending = Node.Elements();
  while (!Pending.empty()) {
    const TXmlNode N = Pending.back();
    Pending.pop_back();
    if (N.HasAttribute("NoMND")) return true;
    for (const TXmlNode& C : N.Elements()) Pending.push_back(C);
  }
  return false;
}

// The rows of a table whose row count differs from the one it inherits (its "Rowcount" is kept,
// which the prune visits first): a row is named by its index at the table's own count, and the
// read takes a row left out from the table as the node above leaves it, which holds other rows
// (or names them otherwise). Such a table keeps every row, titles included.
bool RowsOfARecountedTable(const TXmlNode& Field, const TXmlNode& Child) {
  return Child.Name() == "Rows" && Field.Name() == "INumFld" && Field.NodeByName("Rowcount");
}

std::string FileNameWithoutPathAndExt(const std::string& FileName) {
  std::string Name = FileName.substr(FileName.find_last_of("/\\") + 1);
  if (const std::size_t Dot = Name.rfind('.'); Dot != std::string::npos && Dot > 0)
    Name.erase(Dot);
  return Name;
}

}  // namespace

bool TModelform::SaveCfg() {
  if (!BeforeWriteCaseorCfgToXmlNodeCheck()) return false;
  const TVynXmlNode Node = FFocusedXmlNode;
  if (!IsModelNode(GetXmlNodeType(Node))) return false;
  // After a load that failed the model is empty: writing it would delete the node's components.
  if (!LastLoadedXmlNode) {
    MessageDlg("No model is loaded: nothing is saved into " + CfgTypeName(GetXmlNodeType(Node)) +
                   " \"" + Node.AttributeByName("ID") + "\".",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  LoadedValues->WriteChangesToLoadedNode(Node);
  // Logged once the node holds the changes: a write that fails leaves no line behind.
  AddLogLine("Changed");
  WriteCfgCaseLogToXml(Node, LogMemoText());
  DeleteNodesMatchingInAncestorCfgs(Node);
  Modified = false;
  ForgetTransInputsSwitchedOff();
  LastLoadedXmlNode = Node;
  LoadedValues->TakeSavedValues();
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
  return true;
}

bool TModelform::NodesEqual(const TXmlNode& Node1, const TXmlNode& Node2) {
  const std::string A = Node1 ? Node1.WriteToString(false) : std::string();
  const std::string B = Node2 ? Node2.WriteToString(false) : std::string();
  return TrimView(A) == TrimView(B);
}

void TModelform::DeleteNodesMatchingInAncestorCfgs(TVynXmlNode Node) {
  if (!Node || Node.Name() == "ReferenceModel") return;
  for (pugi::xml_node c = Node.Handle().first_child(); c;) {
    const pugi::xml_node Next = c.next_sibling();
    if (c.type() != pugi::node_element) {
      c = Next;
      continue;
    }
    TVynXmlNode C(c);
    const TVynXmlNode A = C.AncestorSubNode();
    // Child configurations and cases find their own node as ancestor copy: they are skipped.
    if (!A || A == Node) {
      c = Next;
      continue;
    }
    if (NodesEqual(C, A) && !HoldsKeptElement(C)) {
      if (!C.HasAttribute("NoMND")) Node.NodeRemove(C);
    } else {
      const bool HadChildren = C.HasChildElements();
      if (HadChildren && !C.HasAttribute("NoMSND") && !RowsOfARecountedTable(Node, C))
        DeleteNodesMatchingInAncestorCfgs(C);
      // What holds no difference any more is an empty shell.
      if ((HadChildren || C.HasAttribute("ID")) && !C.HasChildElements() && C.Value().empty())
        Node.NodeRemove(C);
    }
    c = Next;
  }
}

void TModelform::RenameInheritedNodesInChildCfgs(TVynXmlNode ACfgNode,
                                                 const std::string& ANodeCfgIDPath,
                                                 const std::string& NewName) {
  if (!ACfgNode) return;
  ForEachCfgNodeBelow(ACfgNode, [&](const TVynXmlNode& Child) {
    if (TVynXmlNode Found = Child.FindNodebyIDPath(ANodeCfgIDPath, Child))
      Found.SetAttribute("ID", NewName);
    return true;
  });
}

void TModelform::SaveProjectToNewXML() {
  SetChangeStatus(false, ctModel);
  TXmlNode Root = ProjectXmlDoc.New("Project");
  FFocusedXmlNode = LastLoadedXmlNode = TVynXmlNode();
  Root.SetAttribute("ID", FileNameWithoutPathAndExt(ProjectFileName));
  Root.WriteDateTime("WriteDateTime", ProjectClock());
  Root.WriteString("Vynversion", ProgramFileVersion());
  ProjectFileVynversion = ProgramFileVersion();
  WriteProjectOptionsToXML();
  InitMaps();
  SaveReferenceModelToNewXml();
  FFocusedXmlNode = LastLoadedXmlNode = RefModelNode();
  LoadedValues->TakeLoadedValues();
  RegenerateXmlTree();
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
}

void TModelform::SaveReferenceModelToNewXml() {
  TXmlNode Root = ProjectXmlDoc.Root();
  if (!Root) Root = ProjectXmlDoc.New("Project");
  const bool WasFocused = FFocusedXmlNode && FFocusedXmlNode == RefModelNode();
  if (TVynXmlNode Old = RefModelNode()) {
    if (LastLoadedXmlNode == Old) LastLoadedXmlNode = TVynXmlNode();
    if (FFocusedXmlNode == Old) FFocusedXmlNode = TVynXmlNode();
    Old.Delete();
  }
  const TVynXmlNode RefModel(Root.NodeNew("ReferenceModel"));
  if (WasFocused) FFocusedXmlNode = RefModel;
  WriteModelDataToXmlNode(RefModel);
}

void TModelform::WriteProjectOptionsToXML() {
  TXmlNode Root = ProjectXmlDoc.Root();
  if (!Root || !ProjectOptions) return;
  TXmlNode Options = Root.NodeByName("Options");
  if (!Options) {
    Options = Root.NodeInsert(0, "Options");
    RegenerateXmlTree();
  }
  ProjectOptions->WriteToXML(Options);
}

void TModelform::SaveProjOptionsAndInit() {
  WriteProjectOptionsToXML();
  ProjectModified = true;
  if (OnRegenerateXmlTree) OnRegenerateXmlTree();
  if (OnInitializeControlStates) OnInitializeControlStates();
}

}  // namespace vyn
