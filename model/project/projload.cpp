// Loading the model of a project-tree node, moving the focus between nodes, and opening a
// project.
//
// The model of a node is the reference model with every difference stored on the way down to the
// node applied in order. A load either leaves the whole model of its node in the model or, when a
// node on the way cannot be read, an empty model with the reason: a model read halfway is never
// shown as the node's model, and so never saved over the node either.
#include <algorithm>

#include "model/modelform.h"
#include "model/project/compnames.h"
#include "model/project/loadedvalues.h"
#include "model/options/envoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/output/outpdmod.h"
#include "model/vynmodelcompf.h"
#include "numfields/numinp.h"
#include "support/jzutil.h"
#include "support/flagscope.h"
#include "support/inputfile.h"
#include "support/messages.h"
#include "support/projectpaths.h"
#include "support/strutils.h"
#include "support/versioncompare.h"

namespace vyn {

namespace {

bool IsModelNode(TCfgType Kind) {
  return Kind == ctCfgRefModel || Kind == ctCfgConfig || Kind == ctCfgCase;
}

// The node and its ancestors up to the nearest reference model (or the root element), top first.
std::vector<TVynXmlNode> ChainOf(const TVynXmlNode& Node) {
  std::vector<TVynXmlNode> Chain;
  for (TXmlNode N = Node; N && N.IsElement(); N = N.Parent()) {
    Chain.push_back(TVynXmlNode(N));
    if (N.Name() == "ReferenceModel") break;
  }
  std::reverse(Chain.begin(), Chain.end());
  return Chain;
}

// The texts of a node that belong to it alone.
struct TNodeTexts {
  std::vector<std::pair<std::string, TXmlNode>> Kept;
  explicit TNodeTexts(TXmlNode Node) {
    for (std::string_view Name : {"Notes", "Log", "Description"})
      Kept.emplace_back(Name, Node.NodeByName(Name) ? Node.NodeByName(Name) : TXmlNode());
    for (auto& [Name, El] : Kept) Values.push_back(El ? El.Value() : std::string());
  }
  void Restore(TXmlNode Node) const {
    for (std::size_t i = 0; i < Kept.size(); ++i) {
      if (Kept[i].second)
        Node.NodeByName(Kept[i].first).SetValue(Values[i]);
      else
        Node.NodeDeleteByName(Kept[i].first);
    }
  }
  std::vector<std::string> Values;
};

}  // namespace

// ---- values refused while loading ----------------------------------------------------------------

TModelform::TLoadRefusalScope::TLoadRefusalScope(TModelform& M) : FModel(M) {
  if (FModel.FLoadRefusalDepth++ > 0) return;
  FModel.LoadRefusals.clear();
  FCollector = std::make_unique<TRefusedValueCollector>(FModel.LoadRefusals);
}

TModelform::TLoadRefusalScope::~TLoadRefusalScope() {
  FCollector.reset();
  --FModel.FLoadRefusalDepth;
}

void TModelform::TLoadRefusalScope::Report() {
  if (!FCollector || FModel.LoadRefusals.empty()) return;
  const std::size_t n = FModel.LoadRefusals.size();
  std::string Text = "Project file " + FModel.ProjectFileName + ": " + std::to_string(n) +
                     (n == 1 ? " value" : " values") +
                     " of the file refused while loading; each field keeps the value it had, so "
                     "the model differs from the file:";
  constexpr std::size_t Shown = 20;
  for (std::size_t i = 0; i < n && i < Shown; ++i)
    Text += "\r\n" + FModel.LoadRefusals[i].Text();
  if (n > Shown) Text += "\r\n... and " + std::to_string(n - Shown) + " more";
  MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
}

// ---- loading a node --------------------------------------------------------------------------------

void TModelform::ModelLoadInit(const std::string& ACompID) {
  for (const auto& P : FModelBox)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform()))
      if (ACompID.empty() || P->ShortIDstr() == ACompID) F->ClearMaps();
}

bool TModelform::LoadModelDataFromTreeNode(TVynXmlNode Node, bool& Aborted,
                                           TProgressBox* AProgressBox,
                                           bool AlwaysReloadFromRefModel,
                                           TCfgReadComponentSet CfgReadCompsSet,
                                           const std::string& ACompID) {
  Aborted = false;
  LastLoadError.clear();
  if (!Node || InhibitModelReload || (!AlwaysReloadFromRefModel && Node == LastLoadedXmlNode))
    return false;
  TFlagSet Load(Loading);
  TLoadRefusalScope Refusals(*this);
  const std::vector<TVynXmlNode> Chain = ChainOf(Node);

  // Every node on the way is checked before the model changes: a malformed node leaves the model
  // as it was.
  for (const TVynXmlNode& N : Chain)
    if (IsModelNode(GetXmlNodeType(N)))
      if (std::string Problem = CheckCfgNodeContent(N); !Problem.empty()) {
        LastLoadError = Problem;
        MessageDlg(Problem, TMsgDlgType::mtError, mbOK, 0);
        return false;
      }

  const bool FullLoad = CfgReadCompsSet == 0 && TrimView(ACompID).empty();
  if (FullLoad) {
    Modified = false;
    ForgetRunState();
    UnlinkAll();
    const TVynXmlNode Top = Chain.front();
    std::vector<TVyncomp*> Gone;
    for (const auto& P : FModelBox) {
      P->Visible = !P->Deleted;
      if (!VyncomponentXmlNode(Top, *P)) Gone.push_back(P.get());
    }
    for (TVyncomp* P : Gone) RemoveComponent(P);
  }
  if (!(CfgReadCompsSet != 0 && TrimView(ACompID).empty())) ModelLoadInit(ACompID);
  LastLoadedXmlNode = TVynXmlNode();

  for (std::size_t i = 0; i < Chain.size(); ++i) {
    const TVynXmlNode& N = Chain[i];
    if (!IsModelNode(GetXmlNodeType(N))) continue;
    const bool Target = i + 1 == Chain.size();
    if (!ReadConfigurationFromXml(N, !Target, Aborted, AProgressBox, CfgReadCompsSet, ACompID)) {
      if (Aborted) {
        // Cancelled: what was read stays to be looked at, unlinked, but it is no node's model
        // and so is never saved over one.
        LastLoadedXmlNode = TVynXmlNode();
        return false;
      }
      const std::string Reason = LastLoadError;
      EmptyModel();
      LastLoadError = Reason;
      MessageDlg(Reason, TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (GetXmlNodeType(N) == ctCfgRefModel) UpdateRefModelVersion(N, Target);
  }
  CalcMode = cmNone;
  Loading = false;
  TryAlllinks();
  if (FullLoad) {
    LoadedValues->DeriveAndTake();
    // The transient inputs a case control's type switched as the node loaded are the node's as
    // loaded: no save stores them, so none names them.
    ForgetTransInputsSwitchedOff();
  }
  // A component stored in a case whose type it does not run in (a file written elsewhere) is named
  // as the case loads: the case loads as stored, for its type or the component to be changed.
  if (FullLoad && Node == FFocusedXmlNode && IsCase())
    for (const auto& P : FModelBox)
      if (!P->Deleted && P->Compform())
        if (const std::string Why = P->Compform()->CaseTypeRefusal(); !Why.empty())
          MessageDlg(Why + "\r\nChange the case type, or remove the component from the case.",
                     TMsgDlgType::mtError, mbOK, 0);
  // So is a case control input the case's type cannot take (a design input in an off-design case).
  if (FullLoad && Node == FFocusedXmlNode && IsCase())
    if (const std::string NotTaken = CaseInputsNotTakenText(false); !NotTaken.empty())
      MessageDlg("Case \"" + Node.AttributeByName("ID") + "\" of case type " +
                     std::string(CaseSelectStrings[GetCaseType()]) +
                     " cannot take these inputs of its case controls:" + NotTaken +
                     "\r\nA run of the case refuses them: switch them off, choose other inputs, or "
                     "change the "
                     "case type.",
                 TMsgDlgType::mtWarning, mbOK, 0);
  if (OnRegenerateDetailXmlTree) OnRegenerateDetailXmlTree();
  Refusals.Report();
  return true;
}

void TModelform::UpdateRefModelVersion(TVynXmlNode RefModel, bool IsTarget) {
  const std::string Version = ProgramFileVersion();
  // A version text that cannot be read (none stored) counts as another version.
  if (VersionCompare(ProjectFileVynversion, Version) == 0) return;
  if (!FModelBox.empty()) {
    // The reference model goes back in today's form, every value meaning what it meant: what the
    // read derives for it (as for any node that is no case: switched-off transient inputs, tables'
    // defaults, derived titles) is not stored over what it stores.
    const std::string Line = "Updated to Vyn version " + Version;
    if (IsTarget) {
      AddLogLine(Line);
      LoadedValues->WriteAsStored(RefModel);
    } else {
      // The notes, log and description in the model are those of the node being loaded, not the
      // reference model's: the reference model keeps its own and gets the line in its log.
      const TNodeTexts Texts(RefModel);
      LoadedValues->WriteAsStored(RefModel);
      Texts.Restore(RefModel);
      AddLogLineToXml(RefModel, MemoLogLineString(Line));
    }
  }
  ProjectFileVynversion = Version;
}

void TModelform::ForgetRunState() {
  // Shafts, bleeds and dynamic elements belong to the components' forms; they are made again by
  // the next initialisation.
  CalcList.clear();
  InletList.clear();
  CNameList.clear();
  TransFunctions.clear();
  RetireShafts();
  Bleeds.clear();
  ClearStates_and_Errors();
  CalcMode = cmNone;
  PointConverged = false;
  RunLeftOff.Converged = false;
}

void TModelform::EmptyModel() {
  ForgetRunState();
  UnlinkAll();
  LoadedValues->ModelEmptied();
  if (OutpOptions) OutpOptions->ForgetSwitchedOn();
  RemoveAllComponents();
  LastLoadedXmlNode = TVynXmlNode();
  Modified = false;
}

bool TModelform::ReloadModelFromNode(TVynXmlNode Node, int Column, bool AlwaysReloadFromRefModel,
                                     TCfgReadComponentSet CfgReadCompsSet,
                                     const std::string& ACompID) {
  bool Aborted = false;
  const bool Loaded = LoadModelDataFromTreeNode(Node, Aborted, nullptr, AlwaysReloadFromRefModel,
                                                CfgReadCompsSet, ACompID);
  const bool Failed = !LastLoadError.empty() || Aborted;
  if (OnInitializeControlStates) OnInitializeControlStates();
  if (Column == 1 && OnEditCaseType) OnEditCaseType(FFocusedXmlNode);
  ComponentsOverlapCheck(false);
  if (Failed) return false;
  const bool TablesDefined = OutputDataModule && OutputDataModule->TablesDefined();
  const bool Checked = GetXmlNodeType(Node) != ctCfgCase || !TablesDefined ||
                       Check_and_Prepare_Model(cmCheck, false, false);
  // What the check of a loaded node settles (its calculation numbers) is the node's as loaded.
  if (Loaded && CfgReadCompsSet == 0 && TrimView(ACompID).empty())
    LoadedValues->TakeLoadedValues();
  return Checked;
}

// ---- leaving a node --------------------------------------------------------------------------------

bool TModelform::CheckConfigSave(TVynXmlNode ANode) {
  if (!ANode || !Modified) return true;
  // No node's model is loaded (a load failed): there is nothing that could be saved.
  if (!LastLoadedXmlNode) {
    Modified = false;
    return true;
  }
  if (ANode.Name() == "Options" && IsCfgNode(ANode)) return true;
  const TCfgType Kind = GetXmlNodeType(ANode);
  const std::string Title = SaveQuestionTitle(ANode);
  const bool AutoSave = Kind == ctCfgCase ? Options.AutoCaseSave : Options.AutoCfgSave;
  if (!AutoSave) {
    const int Answer = MessageDlg("Save " + Title + " changes?" + TransInputsSwitchedOffNote(ANode),
                                  TMsgDlgType::mtConfirmation, mbYesNoCancel, 0);
    if (Answer == mrCancel) return false;
    if (Answer == mrNo) {
      Modified = false;  // the changes go when the next node loads
      return true;
    }
  }
  if (SaveCfg()) return true;
  // Leaving now would load the next node over the changes: they stay, and so does the focus.
  MessageDlg("The changes of " + Title + " could not be saved and are kept.\r\nUse \"Revert "
             "changes\" to drop them.",
             TMsgDlgType::mtWarning, mbOK, 0);
  return false;
}

bool TModelform::SaveNodeChangesExecute() {
  // Transient inputs a case control's OK switched were set by no hand: the save names them first,
  // as leaving the node does.
  const TVynXmlNode Node = FFocusedXmlNode;
  if (const std::string Note = TransInputsSwitchedOffNote(Node);
      !Note.empty() && MessageDlg("Save " + SaveQuestionTitle(Node) + " changes?" + Note,
                                  TMsgDlgType::mtConfirmation, mbYesNo, 0) != mrYes)
    return false;
  return SaveCfg();
}

std::string TModelform::SaveQuestionTitle(const TVynXmlNode& Node) {
  return CfgTypeName(GetXmlNodeType(Node)) +
         (Node.HasAttribute("ID") ? " \"" + Node.AttributeByName("ID") + "\"" : "");
}

bool TModelform::CheckAllCompFormsClosed() const {
  for (const auto& P : FModelBox)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform()); F && F->Showing()) {
      MessageDlg(F->IDstr() + " window is still open,\r\nClose this window first.",
                 TMsgDlgType::mtWarning, mbOK, 0);
      return false;
    }
  return true;
}

bool TModelform::SelectXmlNode(TVynXmlNode NewNode, int Column) {
  const TVynXmlNode OldNode = FFocusedXmlNode;
  if (!NewNode || GetXmlNodeType(NewNode) == ctCfgProject || !CheckAllCompFormsClosed())
    return false;
  if (!(OldNode == NewNode || InhibitModelReload || Loading || InsertingConfig_or_Case) &&
      !CheckConfigSave(OldNode))
    return false;
  FFocusedXmlNode = NewNode;
  try {
    ReloadModelFromNode(NewNode, Column, false, 0, "");
  } catch (const std::exception& E) {
    LastLoadError = "Cannot load " + CfgTypeName(GetXmlNodeType(NewNode)) + " \"" +
                    NewNode.AttributeByName("ID") + "\":\r\n" + E.what();
    MessageDlg(LastLoadError, TMsgDlgType::mtError, mbOK, 0);
  }
  if (LastLoadError.empty()) return true;
  // A node that failed to load is not taken: the focus stays on the node before, whose model is
  // loaded again where the failed load left another (or none), so that nothing of the failed node
  // is saved or remembered as the project's last node.
  const std::string Reason = LastLoadError;
  FFocusedXmlNode = OldNode;
  std::string Again;  // why the node before could not be shown again
  if (OldNode && OldNode != NewNode && LastLoadedXmlNode != OldNode) {
    const std::string Before =
        CfgTypeName(GetXmlNodeType(OldNode)) + " \"" + OldNode.AttributeByName("ID") + "\"";
    try {
      ReloadModelFromNode(OldNode, 0, true, 0, "");
      Again = LastLoadError;  // the load has said it
    } catch (const std::exception& E) {
      EmptyModel();
      Again = "Cannot show " + Before + " again:\r\n" + E.what();
      MessageDlg(Again, TMsgDlgType::mtError, mbOK, 0);
    }
    if (!Again.empty())
      Again = Before + ", shown before, could not be shown again; the model is empty:\r\n" + Again;
  }
  LastLoadError = Reason;
  if (!Again.empty()) {
    // Neither node's model is shown (nor half of one, which a save would write over the node
    // before): the model went, which counts as a change, and the reason names both failures.
    EmptyModel();
    LastLoadError += "\r\n\r\n" + Again;
    SetChangeStatus(true, ctModel);
  }
  return false;
}

// ---- opening a project -----------------------------------------------------------------------------

bool TModelform::OpenProjectFile(const std::string& FileName, TProgressBox* AProgressBox) {
  std::string Text, Problem;
  if (!ReadRegularFile(FileName, MaxProjectFileBytes, Text, Problem)) {
    LastLoadError = "Cannot open project file " + FileName + ":\r\n" + Problem;
    MessageDlg(LastLoadError, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Kept absolute: the map and data files the project names lie in its folder, wherever the
  // program's working folder is when they are read.
  return OpenProjectText(Text, AbsoluteProjectFileName(FileName), AProgressBox);
}

bool TModelform::OpenProjectText(std::string_view Text, const std::string& FileName,
                                 TProgressBox* AProgressBox) {
  LastLoadError.clear();
  const auto Refuse = [&](const std::string& Problem) {
    LastLoadError = "Cannot open project " + FileName + ":\r\n" + Problem;
    MessageDlg(LastLoadError, TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  // Read and checked apart, so that a file that cannot be used leaves the open project alone.
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(Text);
    if (const TXmlNode Enc = Doc.Root() ? Doc.Root().NodeByName("EncryptedProject") : TXmlNode()) {
      std::string Plain;
      if (!OnDecryptProject) return Refuse("The project is enciphered; it needs its passphrase.");
      if (!OnDecryptProject(Enc.Value(), Plain)) return Refuse("The project could not be deciphered.");
      Doc.LoadFromString(Plain);
    }
  } catch (const EXmlError& E) {
    return Refuse(E.what());
  }
  // Names an earlier version saved that the reader cannot take (blank, blanks around, two
  // components of one name in a node) are given names of their own first: the project opens, and
  // the load says which.
  const std::string Renamed = NameComponentsByTheRule(Doc.Root());
  if (std::string Problem = CheckProjectDocument(Doc.Root()); !Problem.empty())
    return Refuse(Problem);

  EmptyModel();
  FFocusedXmlNode = TVynXmlNode();
  ProjectXmlDoc.Handle().reset(Doc.Handle());
  ProjectFileName = FileName;
  // The project options' refusals and the node's are named together, once the node is loaded.
  TLoadRefusalScope Refusals(*this);
  const TVynXmlNode Root(ProjectXmlDoc.Root());
  ProjectFileVynversion = Root.ReadString("Vynversion");
  try {
    if (ProjectOptions)
      ReadFldFormFromXML(Root, *ProjectOptions, "Options", EnvironmentOptions().WarnUpgrade);
  } catch (const EProjectError& E) {
    return Refuse(E.what());
  }
  ProjectModified = false;
  RegenerateXmlTree();

  TVynXmlNode Node = RefModelNode();
  if (EnvironmentOptions().UseCaseMgmnT)
    if (const TXmlNode View = Root.NodeByName("ProjectTreeView"))
      if (const TXmlNode Path = View.NodeByName("LastNodeIndexPath")) {
        const TVynXmlNode Last = Root.FindNodeByIndexPath(TrimView(Path.Value()));
        if (IsModelNode(GetXmlNodeType(Last))) Node = Last;
      }
  FFocusedXmlNode = Node;
  bool Aborted = false;
  if (!LoadModelDataFromTreeNode(Node, Aborted, AProgressBox, true, 0, "")) {
    if (Aborted) LastLoadError = "Loading project " + FileName + " was cancelled.";
    EmptyModel();
    return false;
  }
  ComponentsOverlapCheck(false);
  // A stored text that gives no value first shows itself when the check reads its field (a
  // design speed it tests): only now, with every constant of the node read, is that sure. It is
  // named as a value of the file refused, as the fields name what they refuse while read; the
  // field keeps the text for the person to mend.
  try {
    Check_and_Prepare_Model(cmCheck, false, false);
  } catch (const ENoValue& E) {
    TRefusedValueCollector* C = TRefusedValueCollector::Current();
    if (!C) throw;
    C->Add(E.Refusal);
  }
  LoadedValues->TakeLoadedValues();
  if (!Renamed.empty()) {
    // The document holds the new names, the file the old ones until the project is saved.
    ProjectModified = true;
    MessageDlg("Project " + FileName + ":\r\n" + Renamed, TMsgDlgType::mtWarning, mbOK, 0);
  }
  Refusals.Report();
  return true;
}

}  // namespace vyn
