// The project tree: which elements of the project document are tree nodes, their names and
// numbers, and the operations that add, insert, delete, rename, move, convert and lock
// configurations and cases.
//
// Tree nodes are recognised by their exact element names; everything else below a configuration
// node (components, options, notes, logs) is data of that node and never a tree member.
#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/vynmodelcompf.h"
#include "numfields/fieldform.h"
#include "numfields/storedvalues.h"
#include "support/flagscope.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr std::string_view NameProject = "Project";
constexpr std::string_view NameRefModel = "ReferenceModel";
constexpr std::string_view NameConfig = "Config";
constexpr std::string_view NameCase = "Case";

bool ElementNamed(const TXmlNode& N, std::string_view Name) {
  return N && N.IsElement() && N.Name() == Name;
}

// Whether Parent has a direct child element ElementName whose "ID" is exactly ID.
bool HasChildWithID(const TXmlNode& Parent, std::string_view ElementName, std::string_view ID) {
  for (const TXmlNode& C : Parent.Elements())
    if (C.Name() == ElementName && C.HasAttribute("ID") && C.AttributeByName("ID") == ID)
      return true;
  return false;
}

// A name typed for a node: blanks become underscores. Empty when only blanks were typed.
std::string TypedNodeName(const std::string& Answer) {
  std::string S = Trim(Answer);
  std::replace(S.begin(), S.end(), ' ', '_');
  return S;
}

// Asks for a node name until one is given; false when the question is cancelled.
bool AskNodeName(const std::string& Caption, std::string& Name) {
  const std::string Proposal = Name;
  for (;;) {
    std::string Answer = Proposal;
    if (!InputQuery(Caption, "Enter name", Answer)) return false;
    Name = TypedNodeName(Answer);
    if (!Name.empty()) return true;
    MessageDlg("Invalid Node ID", TMsgDlgType::mtError, mbOK, 0);
  }
}

bool IsConfigOrCase(const TXmlNode& N) { return ElementNamed(N, NameConfig) || ElementNamed(N, NameCase); }

// Whether a node stores model data of its own (components, flight conditions, options), beyond its
// log, notes and description.
bool HoldsModelData(const TXmlNode& Node) {
  for (const char* Name : {"Components", "AmbConditions", "Options"})
    if (Node.NodeByName(Name)) return true;
  return false;
}

// Whether the model's last calculation was an off-design one: its inputs as they stand were run
// with. (A design point leaves every component calculated at the design point, also where the
// model then stands ready for off-design points.)
bool RanOffDesign(const TModelform& M) {
  return std::any_of(M.CalcList.begin(), M.CalcList.end(), [](const TVyncomp* C) {
    return C->Compform() && C->Compform()->ComponentCalcMode >= cmSteadyState;
  });
}

// The inputs the parent of a new case holds as given, with what they hold: each stored field of
// the components and the flight conditions that a configuration or case between the reference
// model and the case stores (those store only what they give), or that holds another value than
// a new component (new flight conditions) of its class starts with. The rest were never given.
// Looking at them and putting them back is no change of the user's.
class TGivenInputs {
 public:
  TGivenInputs(TModelform& M, const TXmlNode& Case) : FModel(M), FHeld("Held") {
    const TFlagSet Reading(M.Loading);
    std::unordered_set<const TControlBase*> Stored;
    for (TXmlNode N = Case.Parent(); N && IsConfigOrCase(N); N = N.Parent()) {
      if (const TXmlNode Comps = N.NodeByName("Components"))
        for (const TXmlNode& El : Comps.NodesByName("TVyncomp"))
          if (TVyncompform* F = M.FindVyncompform(El.AttributeByName("ID")))
            MarkStored(*F, El.NodeByName("CompForm"), Stored);
      if (M.FlightConditionsForm) MarkStored(*M.FlightConditionsForm, N.NodeByName("AmbConditions"), Stored);
    }
    std::unordered_map<std::string, std::unique_ptr<TVyncomp>> New;  // by form class
    for (const auto& P : M.ModelBox()) {
      if (!P->Compform()) continue;
      std::unique_ptr<TVyncomp>& Fresh = New[P->Formclassname];
      if (!Fresh) {
        Fresh = std::make_unique<TVyncomp>(&M);  // made for the model, as a dropped one is
        Fresh->Formclassname = P->Formclassname;
        Fresh->CompType = P->CompType;
        Fresh->CompformCreate();
      }
      Keep(*P->Compform(), Fresh->Compform(), Stored);
    }
    if (M.FlightConditionsForm) Keep(*M.FlightConditionsForm, NewForm<TFormFlyCon>().get(), Stored);
  }

  // Every input given holds again what it held: what another writer put there since goes.
  void PutBack() {
    const TFlagSet Reading(FModel.Loading);
    for (const THeld& H : FInputs)
      if (StoredFieldText(H.Field) != H.Text) H.Field.AsNumFld()->ReadFromXML(H.Value);
  }

 private:
  struct THeld {
    TControlBase& Field;
    std::string Text;  // what a save of it writes
    TXmlNode Value;
  };

  static void MarkStored(TFieldForm& Form, const TXmlNode& FormNode,
                         std::unordered_set<const TControlBase*>& Stored) {
    if (!FormNode) return;
    for (const TXmlNode& El : FormNode.NodesByName("INumFld"))
      if (const TControlBase* C = Form.FindStoredFld(El.AttributeByName("ID"))) Stored.insert(C);
  }

  // Keeps the inputs of Form that were given: stored on the way down or unlike New's (a form of
  // the same class as created; null when none could be made, and then every input counts).
  void Keep(TFieldForm& Form, TFieldForm* New, const std::unordered_set<const TControlBase*>& Stored) {
    std::unordered_map<std::string, std::string> Created;
    if (New)
      ForEachStoredField(*New, [&](TControlBase& F, const std::string& ID) { Created[ID] = StoredInputText(F); });
    ForEachStoredField(Form, [&](TControlBase& F, const std::string& ID) {
      const auto It = Created.find(ID);
      if (!Stored.count(&F) && It != Created.end() && It->second == StoredInputText(F)) return;
      INumFld* N = F.AsNumFld();
      if (!N) return;
      TXmlNode Value = FHeld.Root().NodeNew("INumFld");
      N->WriteToXML(Value);
      FInputs.push_back({F, StoredFieldText(F), Value});
    });
  }

  TModelform& FModel;
  TXmlDocument FHeld;
  std::vector<THeld> FInputs;
};

// Whether Node lies in the subtree of Top (Top itself included).
bool InSubtree(const TXmlNode& Node, const TXmlNode& Top) {
  for (TXmlNode N = Node; N; N = N.Parent())
    if (N == Top) return true;
  return false;
}

}  // namespace

std::string GetUniqueSubNodeID(const TXmlNode& Parent, std::string_view ElementName,
                               const std::string& BaseID) {
  std::size_t StemEnd = BaseID.size();
  while (StemEnd > 1 && BaseID[StemEnd - 1] >= '0' && BaseID[StemEnd - 1] <= '9') --StemEnd;
  const std::string Stem = BaseID.substr(0, StemEnd);
  long long N = 0;
  const char* First = BaseID.data() + StemEnd;
  const char* Last = BaseID.data() + BaseID.size();
  if (std::from_chars(First, Last, N).ec != std::errc()) N = 0;
  std::string Result = BaseID;
  while (HasChildWithID(Parent, ElementName, Result)) Result = Stem + std::to_string(++N);
  return Result;
}

// ---- tree queries ---------------------------------------------------------------------------------

TCfgType TModelform::GetXmlNodeType(const TXmlNode& Node) {
  if (!Node || !Node.IsElement()) return ctCfgNone;
  const std::string Name = Node.Name();
  if (Name == NameProject) return ctCfgProject;
  if (Name == NameRefModel) return ctCfgRefModel;
  if (Name == NameConfig) return ctCfgConfig;
  if (Name == NameCase) return ctCfgCase;
  return ctCfgNone;
}

bool TModelform::IsCfgNode(const TXmlNode& Node) {
  if (GetXmlNodeType(Node) != ctCfgNone) return true;
  if (!ElementNamed(Node, "Options")) return false;
  const TXmlNode Parent = Node.Parent();
  return Parent && Parent.IsElement() && !Parent.Parent().IsElement();
}

int TModelform::CfgSubNodeCount(const TXmlNode& Node) {
  if (!Node) return 0;
  int Count = 0;
  for (const TXmlNode& C : Node.Elements())
    if (IsCfgNode(C)) ++Count;
  return Count;
}

TVynXmlNode TModelform::CfgNodeByIndex(const TXmlNode& Node, int Index) {
  if (!Node || Index < 0) return {};
  for (const TXmlNode& C : Node.Elements())
    if (IsCfgNode(C) && Index-- == 0) return TVynXmlNode(C);
  return {};
}

std::string TModelform::GetNodeIndex(const TXmlNode& Node) {
  if (!Node) return {};
  const TXmlNode Parent = Node.Parent();
  if (!Parent || !Parent.IsElement()) return {};  // the root element
  if (ElementNamed(Node, "Options") && !Parent.Parent().IsElement()) return {};
  if (ElementNamed(Node, NameRefModel)) return "1";
  int Position = 0;
  for (const TXmlNode& C : Parent.Elements()) {
    if (!IsCfgNode(C)) continue;
    ++Position;
    if (C == Node) break;
  }
  const std::string ParentIndex = GetNodeIndex(Parent);
  return (ParentIndex.empty() ? "" : ParentIndex + ".") + std::to_string(Position);
}

TVynXmlNode TModelform::FindXmlTreeNode(const TXmlNode& FromNode, std::string_view Aname,
                                        std::string_view AnAttr, std::string_view AnAttrval) {
  if (!FromNode) return {};
  const std::string_view Attr = TrimView(AnAttr);
  if (FromNode.Name() == Aname && (Attr.empty() || FromNode.AttributeByName(Attr) == AnAttrval))
    return TVynXmlNode(FromNode);
  for (const TXmlNode& C : FromNode.Elements())
    if (IsCfgNode(C))
      if (TVynXmlNode Found = FindXmlTreeNode(C, Aname, AnAttr, AnAttrval)) return Found;
  return {};
}

bool TModelform::CfgXMLReadOnly(const TXmlNode& AnCfgXmlNode) {
  const TCfgType Kind = GetXmlNodeType(AnCfgXmlNode);
  if (Kind != ctCfgRefModel && Kind != ctCfgConfig && Kind != ctCfgCase) return false;
  const TVynXmlNode Node(AnCfgXmlNode);
  const TVynXmlNode Fld =
      Node.FindNodebyIDPath("/Options/GenOptions/INumFld:ReadOnlyCheckFld", Node);
  return Fld && Fld.ValueFromNodeAsBoolDef("Value", false);
}

bool TModelform::FocusedCfgReadOnly() const {
  if (!FocusedCfgXMLReadOnly()) return false;
  return GenOptions && GenOptions->ReadOnlyCheckFld->Checked();
}

std::string TModelform::ConfigName() const {
  if (!FFocusedXmlNode) return {};
  TXmlNode N = FFocusedXmlNode;
  while (ElementNamed(N, NameCase)) N = N.Parent();
  return ElementNamed(N, NameConfig) ? N.AttributeByName("ID") : "RefModel";
}

std::string TModelform::CaseName() const {
  return ElementNamed(FFocusedXmlNode, NameCase) ? FFocusedXmlNode.AttributeByName("ID") : "";
}

std::string TModelform::CaseIDforOutput() const { return ConfigName() + " : " + CaseName(); }

TVynXmlNode TModelform::RefModelNode() const {
  const TXmlNode Root = ProjectXmlDoc.Root();
  if (!Root) return {};
  for (const TXmlNode& C : Root.Elements())
    if (C.Name() == NameRefModel) return TVynXmlNode(C);
  return {};
}

// ---- node operations ------------------------------------------------------------------------------

void TModelform::RegenerateXmlTree() {
  if (OnRegenerateXmlTree) OnRegenerateXmlTree();
}

bool TModelform::AddNewNode(const std::string& Name, TVynXmlNode ParentNode,
                            TVynXmlNode CopySource, bool SetMode, bool AskName) {
  if (!ParentNode) return false;
  TVynXmlNode NewNode;
  if (CopySource) {
    NewNode = TVynXmlNode(ParentNode.NodeAppendCopy(CopySource));
    // A pasted case keeps only the linked components that exist above its new place: a case
    // cannot hold a gas path of its own.
    if (NewNode.Name() == NameCase)
      if (TXmlNode Comps = NewNode.NodeByName("Components"))
        for (TXmlNode C : Comps.NodesByName("TVyncomp")) {
          TCompType Type = ctNoLink;
          if (!EnumFromName(C.AttributeByName("CompType"), Type) || Type == ctNoLink) continue;
          if (!NewNode.HasParentVynComponent(C.AttributeByName("ID"), Type)) Comps.NodeRemove(C);
        }
  } else {
    NewNode = TVynXmlNode(ParentNode.NodeNew(Name));
  }
  std::string NodeName = Name + "_1";
  if (AskName) {
    NodeName = GetUniqueSubNodeID(ParentNode, Name, NodeName);
    if (!AskNodeName(Name + " name", NodeName)) {
      NewNode.Delete();
      return false;
    }
    NodeName = GetUniqueSubNodeID(ParentNode, Name, NodeName);
  }
  NewNode.SetAttribute("ID", NodeName);
  if (!CopySource) {
    ModelDescriptionEdit.clear();
    if (SetMode) NewNode.SetAttribute("Mode", CaseSelectStrings[ctpNone]);
  }
  RegenerateXmlTree();
  FFocusedXmlNode = NewNode;
  return true;
}

bool TModelform::AddConfig_or_Case(bool NewNodeIsCase, bool UniqueID) {
  return AddNodeBelowFocused(NewNodeIsCase, UniqueID, NewNodeIsCase);
}

bool TModelform::AddNodeBelowFocused(bool NewNodeIsCase, bool UniqueID, bool TakesResets) {
  const TVynXmlNode Parent = FFocusedXmlNode;
  if (!Parent || !CheckConfigSave(Parent)) return false;
  const TCfgType Kind = GetXmlNodeType(Parent);
  if (!(Kind == ctCfgConfig || Kind == ctCfgRefModel || (Kind == ctCfgCase && NewNodeIsCase)))
    return false;
  bool Added = false;
  {
    TFlagSet Inserting(InsertingConfig_or_Case);
    Added = AddNewNode(std::string(NewNodeIsCase ? NameCase : NameConfig), Parent, TVynXmlNode(),
                       NewNodeIsCase, UniqueID);
  }
  if (!Added) return false;
  if (NewNodeIsCase && OnEditCaseType) OnEditCaseType(FFocusedXmlNode);
  // The new node stores nothing yet: it inherits the model that is loaded, and what the model
  // held as loaded is what the new node gives; only what changes from here on is its own.
  LoadedValues->PassOn(LastLoadedXmlNode, FFocusedXmlNode);
  LastLoadedXmlNode = FFocusedXmlNode;
  // A case has its parent's inputs as they stand, also those the parent's design point reset,
  // which the parent does not store: they are the case's own. After an off-design run the case
  // stores them now; after a design point alone its case type's first setting stores them with
  // the design point's values of the inputs never given (EditCaseType).
  if (TakesResets) LoadedValues->AcceptResets(RanOffDesign(*this));
  LogMemo.clear();
  AddLogLine("Created");
  WriteCfgCaseLogToXml(FFocusedXmlNode, LogMemoText());
  ProjectModified = true;
  return true;
}

void TModelform::InsertXMLnodeBetweenMeAndChilds(TCfgType ACfgType) {
  const TVynXmlNode Me = FFocusedXmlNode;
  if (!Me) return;
  std::vector<TXmlNode> Children;
  for (const TXmlNode& C : Me.Elements())
    if (IsConfigOrCase(C)) Children.push_back(C);
  // The children moved below the new node go on giving what they gave: it takes nothing of its
  // own, a run's reset neither.
  if (!AddNodeBelowFocused(ACfgType == ctCfgCase, false, false)) return;
  const TVynXmlNode NewNode = FFocusedXmlNode;
  for (const TXmlNode& C : Children) NewNode.Handle().append_move(C.Handle());
  ProjectModified = true;
  RegenerateXmlTree();
  // The model still shows what the node it was made from derived for its own case type (a series
  // table's title, a switch), which the new node, of no type, does not store: it shows what a load
  // of the new node gives, as selecting it would. The parent's changes were saved or declined
  // above, so none is lost.
  ReloadModelFromNode(NewNode, 0, true, 0, "");
}

void TModelform::InsertChildConfigBeforeChildrenActionExecute() {
  const TCfgType Kind = GetFocusedXmlNodeType();
  if (Kind == ctCfgRefModel || Kind == ctCfgConfig) InsertXMLnodeBetweenMeAndChilds(ctCfgConfig);
}

void TModelform::InsertChildCaseBeforeChildrenActionExecute() {
  // Configurations never go below a case.
  if (FFocusedXmlNode && !FFocusedXmlNode.HasChildConfigNode())
    InsertXMLnodeBetweenMeAndChilds(ctCfgCase);
}

bool TModelform::DeleteConfigExecute() {
  TVynXmlNode Node = FFocusedXmlNode;
  // The reference model holds the whole model and the root the whole project: only
  // configurations and cases are deleted.
  if (!IsConfigOrCase(Node)) return false;
  if (MessageDlg("Are you sure to delete configuration " + Node.Name() +
                     " and all its sub cfg's and cases?",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return false;
  const TVynXmlNode Parent(Node.Parent());
  const bool LoadedGoes = LastLoadedXmlNode && InSubtree(LastLoadedXmlNode, Node);
  {
    TFlagSet Deleting(DeletingNode);
    Node.Delete();
  }
  FFocusedXmlNode = Parent;
  ProjectModified = true;
  RegenerateXmlTree();
  if (LoadedGoes) {
    // The loaded node is gone with its changes: the parent's model takes its place.
    LastLoadedXmlNode = TVynXmlNode();
    Modified = false;
    ReloadModelFromNode(Parent, 0, true, 0, "");
  }
  return true;
}

void TModelform::RenameConfCaseActionExecute() {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!Node) return;
  std::string Answer = Node.AttributeByName("ID");
  if (!InputQuery("Save Configuration as", "Enter name", Answer)) return;
  if (!IsConfigOrCase(Node)) return;
  if (TrimView(Answer).empty()) {
    MessageDlg("Invalid Node ID", TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  // The node itself takes part in the test, so confirming its own name gives the next number.
  Node.SetAttribute("ID", GetUniqueSubNodeID(Node.Parent(), Node.Name(), Answer));
  ProjectModified = true;
  RegenerateXmlTree();
}

void TModelform::Case2ConfigActionExecute() {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!ElementNamed(Node, NameCase)) {
    MessageDlg("No 'Case' node focused!", TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  const TXmlNode Parent = Node.Parent();
  if (!ElementNamed(Parent, NameConfig) && !ElementNamed(Parent, NameRefModel)) {
    MessageDlg("No 'Configuration'-type parent node found!", TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  AddLogLine("Changed (Case to Configuration)");
  Node.SetName(NameConfig);
  Node.DeleteAttribute("Mode");
  std::string Name = GetUniqueSubNodeID(Parent, NameConfig, "Config_1");
  if (AskNodeName("Config name", Name))
    Node.SetAttribute("ID", GetUniqueSubNodeID(Parent, NameConfig, Name));
  ProjectModified = true;
  RegenerateXmlTree();
  if (OnInitializeControlStates) OnInitializeControlStates();
}

void TModelform::MoveNodeInParent(bool Up) {
  TVynXmlNode Node = FFocusedXmlNode;
  if (!Node || !Node.Parent()) return;
  const TXmlNode Parent = Node.Parent();
  CheckConfigSave(Node);  // its answer does not stop the move
  const int Count = Parent.NodeCount();
  const int I = Node.IndexInParent();
  if (Up ? I <= 0 : I >= Count - 1) return;
  TXmlNode Other;
  for (int j = Up ? I - 1 : I + 1; j >= 0 && j < Count; j += Up ? -1 : 1)
    if (IsConfigOrCase(Parent.Nodes(j))) {
      Other = Parent.Nodes(j);
      break;
    }
  if (!Other) return;
  // The two exchange places; data children between them stay where they are.
  pugi::xml_node P = Parent.Handle();
  pugi::xml_node First = Up ? Other.Handle() : Node.Handle();
  pugi::xml_node Second = Up ? Node.Handle() : Other.Handle();
  const pugi::xml_node AfterSecond = Second.next_sibling();
  P.insert_move_before(Second, First);
  if (AfterSecond)
    P.insert_move_before(First, AfterSecond);
  else
    P.append_move(First);
  RegenerateXmlTree();
  ProjectModified = true;
}

void TModelform::ReadOnlyActionExecute(bool Checked) {
  if (!GenOptions) return;
  TCheckFld* Lock = GenOptions->ReadOnlyCheckFld;
  Lock->SetChecked(Checked);
  const TCfgType Kind = GetFocusedXmlNodeType();
  if (Kind != ctCfgRefModel && Kind != ctCfgConfig && Kind != ctCfgCase) return;
  WriteINumFldToXml(FFocusedXmlNode.NodeFindOrCreate("Options").NodeFindOrCreate("GenOptions"),
                    *Lock, "");
  ProjectModified = true;
}

void TModelform::EditNodeID(TVynXmlNode Node, const std::string& NewID) {
  if (!Node || !Node.HasAttribute("ID")) return;
  const std::string Name = TypedNodeName(NewID);
  if (Name.empty()) {
    MessageDlg("Invalid Node ID", TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  if (Name == Node.AttributeByName("ID")) return;
  Node.SetAttribute("ID", GetUniqueSubNodeID(Node.Parent(), Node.Name(), Name));
  ProjectModified = true;
}

void TModelform::EditCaseType(TVynXmlNode Node, const std::string& ModeText) {
  if (!ElementNamed(Node, NameCase)) return;
  const std::string Old = Node.AttributeByName("Mode");
  if (Old == ModeText) return;
  // A case just added holds nothing of its own: it has what its parent holds, as the parent ran
  // it. Only inputs nobody gave start from the design point, when the parent's design point was
  // computed and no off-design point ran since: off-design inputs never given may be no fuel at
  // all. What the user gave, here or in a node above, and whatever an off-design run used stay.
  const bool NewCase = Node == FFocusedXmlNode && LastLoadedXmlNode == Node && !Modified &&
                       !HoldsModelData(Node);
  const bool AtDesignOnly = CalcMode >= cmDesign && !RanOffDesign(*this);
  const int TypeBefore = Node == FFocusedXmlNode ? int(GetCaseType()) : -1;
  Node.SetAttribute("Mode", ModeText);
  ProjectModified = true;
  if (Node == FFocusedXmlNode) {
    bool Abort = false;
    CaseTypeChanged(false, Abort, TypeBefore);
    if (Abort) {
      Node.SetAttribute("Mode", Old);
    } else if (NewCase && AtDesignOnly && SimulationType() == stOD) {
      TGivenInputs Given(*this, Node);
      const bool AtDesign = ResetODinputtoDP(false);
      Given.PutBack();
      if (AtDesign) SaveCfg();  // the case keeps the design point's values of the inputs never given
    }
  }
  if (OnInitializeControlStates) OnInitializeControlStates();
}

}  // namespace vyn
