// Moving data along the inheritance chain of configurations and cases: reverting a node, an
// options set or a component to what the parent gives, copying them up into the parent, moving a
// component down into the children, and propagating a changed value into children that override
// it.
//
// Whatever would delete data that the user has not seen go is asked first, and never assumed when
// nobody can be asked: an unattended run keeps the data.
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/project/cfgwalk.h"
#include "model/project/compnames.h"
#include "numfields/fieldform.h"
#include "numfields/storedvalues.h"
#include "support/flagscope.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// A project or reference model node gives false, so the revert and copy methods below, which test
// the focused node with this, leave such top nodes alone.
bool IsConfigOrCase(const TXmlNode& N) {
  const TCfgType K = TModelform::GetXmlNodeType(N);
  return K == ctCfgConfig || K == ctCfgCase;
}

// The configurations and cases directly below Node.
std::vector<TVynXmlNode> ChildCfgs(const TXmlNode& Node) {
  std::vector<TVynXmlNode> R;
  for (const TXmlNode& C : Node.Elements())
    if (IsConfigOrCase(C)) R.emplace_back(C);
  return R;
}

// The ID of the last segment of an ID path ("/.../INumFld:Wdes" gives "Wdes").
std::string LastPathID(const std::string& Path) {
  // A path without a slash is taken whole. The segment is split at its first colon, so "A:b:c"
  // gives "b:c", and a segment without a colon gives an empty ID.
  const std::size_t Slash = Path.rfind('/');
  const std::string Seg = Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
  const std::size_t Colon = Seg.find(':');
  return Colon == std::string::npos ? std::string() : Seg.substr(Colon + 1);
}

// The form that owns a field.
TFieldForm* OwningForm(TControlBase* C) {
  // The walk starts at C itself, so a form passed in is its own owner. It ends at the first form
  // met: if that one is not a TFieldForm the result is null, and no form further out is tried.
  for (; C; C = C->OwnerControl())
    if (C->IsForm()) return dynamic_cast<TFieldForm*>(C);
  return nullptr;
}

std::string KindAndID(const TXmlNode& Node) {
  return CfgTypeName(TModelform::GetXmlNodeType(Node)) + " " + Node.AttributeByName("ID");
}

// False, after the error, when no tree node is focused.
bool NodeFocused(const TXmlNode& Node) {
  if (!Node)
    MessageDlg("No tree node focused!\r\nCannot copy, aborting copy...", TMsgDlgType::mtError,
               mbOK, 0);
  return bool(Node);
}

// What is compared by its text, not by its pointer. A value other than "options" or "component"
// gets the wording for a whole node.
const char* OtherChildsQuestion(const char* What) {
  if (std::string_view(What) == "options")
    return "Parent has other childs that will be affected through inheritance after these "
           "options/settings have been copied to parent.\r\nAre you sure you want to continue?";
  if (std::string_view(What) == "component")
    return "Parent has other childs that will be affected through inheritance after this "
           "component has been copied to parent.\r\nAre you sure you want to continue?";
  return "Parent has other childs that will be affected through inheritance after this node "
         "has been copied to parent.\r\nAre you sure you want to continue?";
}

}  // namespace

// ---- propagation of changed values into children ---------------------------------------------------

bool TModelform::HasInheritedNodesInChildCfgs(TVynXmlNode CfgNode,
                                              const std::string& IDPath) const {
  // An installed handler replaces the search below completely, and its answer is returned as it
  // is.
  if (OnHasInheritedNodesInChildCfgs) return OnHasInheritedNodesInChildCfgs(CfgNode, IDPath);
  if (!CfgNode) return false;
  // The two negations belong together: the callback answers true while a child lacks the path, so
  // the first child that has it ends the walk, and the outer negation turns that into true.
  return !ForEachCfgNodeBelow(CfgNode, [&](const TVynXmlNode& Child) {
    return !Child.FindNodebyIDPath(IDPath, Child);
  });
}

// Walks the tree below CfgNode depth first and deletes the copies that children hold of the
// changed value, so that they inherit it again. LastConfirmAnswer is passed by reference through
// the whole recursion and back to the caller: a "Yes to all" given deep in one branch also answers
// for the branches after it.
void TModelform::DeleteInheritedNodesInChildCfgs(TFieldForm* Sender, TVynXmlNode CfgNode,
                                                 int& LastConfirmAnswer,
                                                 const std::string& DependingOnNumFld,
                                                 const std::string& CompID,
                                                 const std::string& NumFldID,
                                                 const std::string& IDPath) {
  if (OnDeleteInheritedNodesInChildCfgs) {
    OnDeleteInheritedNodesInChildCfgs(Sender, CfgNode, LastConfirmAnswer, DependingOnNumFld,
                                      CompID, NumFldID, IDPath);
    return;
  }
  if (!CfgNode) return;
  // Field is the control that holds the new value. It is used to compare and show values, so a
  // control that is not a number field counts as none: then no copy can be recognised as equal,
  // and the question shows NoXmlValueText for both values.
  TControlBase* Field = Sender ? Sender->FindStoredFld(LastPathID(IDPath)) : nullptr;
  if (Field && !Field->AsNumFld()) Field = nullptr;
  // Read once before the loop, since the value is the same for each child. It stays empty when
  // there is no form, no field name or no such field, and it is used just for the wording of the
  // question.
  const std::string DependingValue = [&]() -> std::string {
    if (!Sender || DependingOnNumFld.empty()) return {};
    TControlBase* C = Sender->FindNumFld(DependingOnNumFld);
    INumFld* F = C ? C->AsNumFld() : nullptr;
    return F ? F->GetValueText() : std::string();
  }();
  // ChildCfgs gives the direct children; deeper levels are reached by the call at the end of the
  // loop.
  for (const TVynXmlNode& Child : ChildCfgs(CfgNode)) {
    // After "No to all" the remaining children are skipped. As the answer is shared, the loops of
    // the calling levels stop here too, at their next child.
    if (LastConfirmAnswer == mrNoToAll) return;
    if (TVynXmlNode X = Child.FindNodebyIDPath(IDPath, Child)) {
      // A copy the user reads as the new value goes without a question.
      bool Delete = !Options.ConfirmPropChanges || LastConfirmAnswer == mrYesToAll ||
                    (Field && !StoredValueReadsOtherwise(*Field, X));
      // Reached without a deletion when changes are to be confirmed, no "Yes to all" has been
      // given, and the copy either reads otherwise than the new value or cannot be compared.
      if (!Delete) {
        const auto [OldValue, NewValue] = Field ? ReadableStoredAndPresentValues(*Field, X)
                                                : std::pair<std::string, std::string>(NoXmlValueText, NoXmlValueText);
        const std::string Where = Child.Name() + " '" + Child.AttributeByName("ID") + "'";
        // Without DependingOnNumFld the field itself was changed and the user is asked to pass
        // that on. With it, another field was changed, and the question is whether this one,
        // adapted in the child, should go back to the inherited value.
        const std::string Question =
            DependingOnNumFld.empty()
                ? "Propagate change of '" + NumFldID + "' of '" + CompID + "' into " + Where +
                      "?\r\n\r\nOld value = " + OldValue + "\r\n\r\nNew value = " + NewValue
                : "Field '" + NumFldID + "' of '" + CompID + "' is depending on '" +
                      DependingOnNumFld + "' which has just been adapted to '" + DependingValue +
                      "'.\r\n\r\n'" + NumFldID + "' has been adapted in " + Child.Name() + " '" +
                      Child.AttributeByName("ID") + "'. to '" + OldValue +
                      "'.\r\n\r\nIt should be reset to inherited (='" + NewValue +
                      "') for consistency.\r\n\r\nReset now?";
        // Nobody to ask: the child keeps its own value.
        LastConfirmAnswer =
            Unattended() ? mrNo
                         : MessageDlg(Question, TMsgDlgType::mtConfirmation,
                                      mbYes | mbNo | mbNoToAll | mbYesToAll, 0);
        Delete = LastConfirmAnswer == mrYes || LastConfirmAnswer == mrYesToAll;
      }
      if (Delete) {
        // Nothing is written into the child: with its own copy gone, it takes the value from its
        // parent.
        X.Delete();
        ProjectModified = true;
      }
    }
    // A child that kept its value passes it on to its own children: they keep theirs too.
    if (LastConfirmAnswer == mrNone || LastConfirmAnswer == mrYes ||
        LastConfirmAnswer == mrYesToAll)
      DeleteInheritedNodesInChildCfgs(Sender, Child, LastConfirmAnswer, DependingOnNumFld, CompID,
                                      NumFldID, IDPath);
  }
}

// Called when an option field has been written to its node. Loading also guards the writes of the
// copy methods below, which set it so that a copy into the parent does not start this propagation.
// The answer is kept in LastConfirmPropChangesAnswer between calls, so one "No to all" or "Yes to
// all" also covers the fields written after it.
void TModelform::OptionFormNumFldXmlWriteValueChanged(TControlBase* Sender, TXmlNode Node) {
  if (Loading || !Options.PropChangesToChilds || LastConfirmPropChangesAnswer == mrNoToAll) return;
  const TVynXmlNode FieldNode(Node);
  const TVynXmlNode CfgNode = FieldNode.CfgRootNode();
  // The ID path is taken relative to the configuration or case, so the same path finds the field's
  // copy in each child.
  const std::string Path = FieldNode.GetCfgIDPath();
  if (!CfgNode || !HasInheritedNodesInChildCfgs(CfgNode, Path)) return;
  TFieldForm* Form = OwningForm(Sender);
  INumFld* F = Sender ? Sender->AsNumFld() : nullptr;
  DeleteInheritedNodesInChildCfgs(Form, CfgNode, LastConfirmPropChangesAnswer, "",
                                  Form ? Form->IDstr() : std::string(),
                                  F ? F->GetIDstring() : std::string(), Path);
}

// ---- whole nodes --------------------------------------------------------------------------------

void TModelform::RevertChangesActionExecute() {
  if (!Modified) return;
  if (MessageDlg("Are you sure you want to reload all model data\r\nand delete all changes since "
                 "loading?",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  Modified = false;
  ReloadModelFromNode(FFocusedXmlNode, 0, true, 0, "");
}

// Reverting means deleting the node's own elements and loading it again, so that the model is
// filled with what the parent gives. The checks and the question about children come first, so
// that leaving at one of them has changed nothing.
void TModelform::RevertToParentActionExecute() {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!NodeFocused(Node)) return;
  const TVynXmlNode Parent(Node.Parent());
  if (!IsModelNodeKind(GetXmlNodeType(Parent)) || !IsConfigOrCase(Node)) {
    if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
    return;
  }
  if (CheckReadOnlyCfg(Node)) return;

  // Child configurations and cases are data of their own: they go only on request.
  const std::vector<TVynXmlNode> Children = ChildCfgs(Node);
  // Stays false when nobody can be asked, so an unattended revert keeps the child configurations
  // and cases.
  bool ClearChildren = false;
  if (!Children.empty() && !Unattended()) {
    const int Answer = MessageDlg(
        KindAndID(Node) + " has " + std::to_string(Children.size()) +
            " child configuration(s) or case(s).\r\nDelete them too?\r\n\r\nYes deletes them, "
            "No keeps them (they then inherit from the parent as well), Cancel reverts nothing.",
        TMsgDlgType::mtConfirmation, mbYesNoCancel, 0);
    if (Answer == mrCancel) return;
    ClearChildren = Answer == mrYes;
  }

  // The log text is taken before the node is emptied and reloaded, and put back afterwards. When
  // it stays empty, as with setting 1, the log starts anew with the line "Reverted to parent".
  std::string KeptLog;
  switch (EnvironmentOptions().CfgCaseLogOptions) {
    case 1:
      break;
    case 2:
      KeptLog = LogMemoText();
      break;
    default: {
      // A Choice other than 0 after the dialog is stored as the environment setting, so that a
      // later revert can go by it.
      int Choice = 0;
      const bool Empty = ShowConfirmOptionAndSetDlg(
          "Log data handling",
          "Also empty Log data of this " + CfgTypeName(GetXmlNodeType(Node)) + "?",
          "Do not ask me again (set Environment options Case mgmnt setting)", Choice);
      if (Choice != 0 && EnvironmentOptions().SetCfgCaseLogOptions)
        EnvironmentOptions().SetCfgCaseLogOptions(Choice);
      if (!Empty) KeptLog = LogMemoText();
    }
  }

  for (TXmlNode C : Node.Elements())
    if (ClearChildren || !IsConfigOrCase(C)) Node.NodeRemove(C);
  Modified = false;
  bool Aborted = false;
  LoadModelDataFromTreeNode(Node, Aborted, nullptr, true, 0, "");
  ProjectModified = true;
  SetLogMemoText(KeptLog);
  AddLogLine("Reverted to parent");
  AddLogLineToXml(Node, TrimRight(LogMemoText()));
  // The project tree needs rebuilding just when child nodes were removed from it; otherwise its
  // configurations and cases are the same as before.
  if (ClearChildren) RegenerateXmlTree();
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
}

void TModelform::CopyToParentActionExecute() {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!NodeFocused(Node)) return;
  TVynXmlNode Parent(Node.Parent());
  if (!IsModelNodeKind(GetXmlNodeType(Parent)) || CheckReadOnlyCfg(Parent)) return;
  if (!CheckConfigSave(Node)) return;
  if (!IsConfigOrCase(Node) || !LastLoadedXmlNode) return;
  // The node is itself one of the parent's children, so a count of 2 means at least one sibling:
  // with cases A and B below the parent, copying A asks first because B inherits the change; with
  // A alone there is no question.
  if (CfgSubNodeCount(Parent) >= 2 &&
      MessageDlg(OtherChildsQuestion("node"), TMsgDlgType::mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  {
    // Held to the end of the block, so that the fields written into the parent are not taken for
    // user changes to be propagated into its children.
    TFlagSet Load(Loading);
    // Must be read before the model is written over the parent: the parent keeps its own log, with
    // one line added about the copy, instead of taking over the child's.
    const std::string ParentLog = DecodeXmlLineBreaks(Parent.ReadString("Log"));
    WriteModelDataToXmlNode(Parent);
    // What the parent now holds in the same form as its ancestors is dropped there, and then the
    // node drops what it shares with its ancestors, the parent just written among them. Each value
    // thus stays at the level that sets it.
    DeleteNodesMatchingInAncestorCfgs(Parent);
    DeleteNodesMatchingInAncestorCfgs(Node);
    AddLogLineToXml(Parent, TrimRight(ParentLog) +
                                (TrimView(ParentLog).empty() ? "" : "\r\n") +
                                MemoLogLineString("Changed by \"Copy to parent\" (from child " +
                                                  KindAndID(Node) + ")"));
  }
  ProjectModified = true;
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
}

// Resets the forms of the listed option and graph sets; ambient conditions are not among them. A
// form that does not exist is skipped.
void TModelform::ResetAllCfgCaseSettingsActionExecute() {
  if (MessageDlg("Are your sure you want to reset all options and settings back to default?\r\n"
                 "All users settings including graph settings specified since opening\r\nthis "
                 "case/configuration will be lost.",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  for (TCfgReadComponent Part : {crcOutpOptions, crcIterOptions, crcTransOptions, crcGenOptions,
                                 crcThermoDynOptions, crcStStGraphSets, crcTransGraphSets})
    if (TFieldForm* F = CfgReadComponentForm(Part)) F->ResetToCreateFormState(true);
  Modified = true;
}

// ---- options sets -------------------------------------------------------------------------------

void TModelform::RevertOptionsSetToParent(TCfgReadComponentSet CfgOptionSet) {
  const TVynXmlNode Node = FFocusedXmlNode;
  if (!IsConfigOrCase(Node) || CheckReadOnlyCfg(Node)) return;
  // Reads just the named options sets, and from the parent's node, not from the focused one.
  ReloadModelFromNode(TVynXmlNode(Node.Parent()), 0, true, CfgOptionSet, "");
  // The data came from the parent, but the model still stands for the focused node, so that one is
  // set as the loaded node again. Modified then marks the reverted values as a change still to be
  // saved.
  LastLoadedXmlNode = Node;
  Modified = true;
}

void TModelform::CopyOptionsSetToParent(TFieldForm& OptionsForm, TCfgReadComponent CfgOptions) {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!Node) return;
  TVynXmlNode Parent(Node.Parent());
  if (!IsModelNodeKind(GetXmlNodeType(Parent)) || CheckReadOnlyCfg(Parent) ||
      !IsConfigOrCase(Node))
    return;
  if (CfgSubNodeCount(Parent) >= 2 &&
      MessageDlg(OtherChildsQuestion("options"), TMsgDlgType::mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  const std::string Name(CfgReadComponent_ids[CfgOptions]);
  // Ambient conditions are stored directly below the configuration or case, the other sets below
  // its "Options" element.
  if (CfgOptions == crcAmbConditions) {
    OptionsForm.WriteToXML(Parent.NodeFindOrCreate(Name));
  } else {
    // The node's own copy would hide the parent's, so it is removed and the node inherits the set
    // it has just handed up.
    if (TXmlNode Own = Node.NodeByName("Options")) Own.NodeDeleteByName(Name);
    OptionsForm.WriteToXML(Parent.NodeFindOrCreate("Options").NodeFindOrCreate(Name));
  }
  ProjectModified = true;
}

// ---- components ---------------------------------------------------------------------------------

void TModelform::RevertComponentToParent(TVyncomp& Comp) {
  const TVynXmlNode Node = FFocusedXmlNode;
  if (CheckReadOnlyCfg(Node) || !IsConfigOrCase(Node)) return;
  if (!CompHasParentVyncomponent(Comp)) {
    MessageDlg("Component " + Comp.ShortIDstr() + " has no parent", TMsgDlgType::mtInformation,
               mbOK, 0);
    return;
  }
  // The component's ID limits the reload to this one component; the rest of the model stays as it
  // is.
  ReloadModelFromNode(TVynXmlNode(Node.Parent()), 0, true, 0, Comp.ShortIDstr());
  LastLoadedXmlNode = Node;
  Modified = true;
}

void TModelform::CopyComponentToParent(TVyncomp& Comp) {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!Node) return;
  TVynXmlNode Parent(Node.Parent());
  if (!IsModelNodeKind(GetXmlNodeType(Parent)) || CheckReadOnlyCfg(Parent) ||
      !IsConfigOrCase(Node))
    return;
  const TCfgType ParentKind = GetXmlNodeType(Parent);
  // The kinds are compared by their order in the enumeration, where the configuration kinds come
  // before ctCfgCase. A component of kind ctCfgNone is bound to neither side and passes both this
  // check and the next.
  if (Comp.ModelConfigType != ctCfgNone && Comp.ModelConfigType < ctCfgCase &&
      ParentKind == ctCfgCase) {
    MessageDlg("Cannot add a Configuration component into a Case", TMsgDlgType::mtError, mbOK,
               80100);
    return;
  }
  if (Comp.ModelConfigType == ctCfgCase && ParentKind != ctCfgCase && !Options.CaseInputInConfigs) {
    MessageDlg("Cannot add a Case component into a Configuration", TMsgDlgType::mtError, mbOK,
               80101);
    return;
  }
  if (CfgSubNodeCount(Parent) >= 2 &&
      MessageDlg(OtherChildsQuestion("component"), TMsgDlgType::mtConfirmation, mbYesNo, 0) !=
          mrYes)
    return;
  // Done after the last question, so that a refusal leaves the node's version in place. Once it is
  // gone, the node inherits the version written into the parent below.
  if (TVynXmlNode Own = VyncomponentXmlNode(Node, Comp)) Own.Delete();
  {
    TFlagSet Load(Loading);
    WriteVyncompToXml(Parent.NodeFindOrCreate("Components"), Comp, true);
  }
  AddLogLineToXml(Parent, MemoLogLineString("Changed by Copy component to parent of child " +
                                            CfgTypeName(GetXmlNodeType(Node)) + " \"" +
                                            Node.AttributeByName("ID") + "\" " +
                                            Comp.ShortIDstr() + " component"));
  ProjectModified = true;
  // In the parent the component meets the parent's other children: one of theirs holding its
  // name for a component of another class is named anew (compnames.h), said.
  if (const std::string Renamed = NameComponentsByTheRule(ProjectXmlDoc.Root()); !Renamed.empty())
    MessageDlg(Renamed, TMsgDlgType::mtWarning, mbOK, 0);
}

void TModelform::MoveComponentToChildConfigsCases(TVyncomp& Comp) {
  const TVynXmlNode Node = FFocusedXmlNode;
  if (!CheckConfigSave(Node) || !IsModelNodeKind(GetXmlNodeType(Node))) return;
  // An inherited component is also stored higher up, so handing it down from here would not take
  // it out of the chain.
  if (CompHasParentVyncomponent(Comp)) {
    MessageDlg("Cannot move components which have parents in child cases/configs.\r\nCan only "
               "move component to child from top most instance in project tree.",
               TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  // The stored version is what gets copied, not the one in the model, so a component without a
  // node here cannot be moved.
  const TVynXmlNode E = VyncomponentXmlNode(Node, Comp);
  if (!E) return;
  const std::vector<TVynXmlNode> Children = ChildCfgs(Node);
  // All children are checked before the first one is written: a configuration component with one
  // configuration and one case below is refused because of the case, and the configuration gets no
  // copy either.
  for (const TVynXmlNode& Child : Children)
    if (Comp.ModelConfigType != ctCfgNone && Comp.ModelConfigType < GetXmlNodeType(Child)) {
      MessageDlg("Cannot move a Configuration component into a Case.\r\nMove operation aborted.",
                 TMsgDlgType::mtError, mbOK, 80100);
      return;
    }
  if (Children.empty()) {
    MessageDlg("No subcases or subconfigs found to move component to.\r\nMove operation aborted.",
               TMsgDlgType::mtError, mbOK, 80100);
    return;
  }
  for (const TVynXmlNode& Child : Children) {
    if (CheckReadOnlyCfg(Child)) return;
    // A child that has adapted the component already holds a node of that name, so the data is
    // merged into it; a second node beside it would give the component twice. A child without one
    // gets a full copy, as it will have nothing left to inherit.
    if (TVynXmlNode Own = VyncomponentXmlNode(Child, Comp)) {
      Own.MergeDataFromByID(E);
    } else {
      TVynXmlNode(Child).NodeFindOrCreate("Components").NodeAppendCopy(E);
      AddLogLineToXml(Child, MemoLogLineString("Changed by Move component " + Comp.ShortIDstr() +
                                               " from this " +
                                               CfgTypeName(GetXmlNodeType(Child)) +
                                               "\"s parent"));
    }
    ProjectModified = true;
  }
  // DeleteInChilds must be false here: the children now hold versions with this ID, and with true
  // DeleteComp would find them and offer to delete what was just moved.
  DeleteComp(&Comp, false, false);
}

}  // namespace vyn
