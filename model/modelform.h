// The model: its component panels, the calculation order, the solver's state and error tables,
// shafts, bleeds and dynamic elements, and the model-wide sums of an evaluation.
//
// TModelform is a core object; the model window of the desktop program only views it. Components
// live on the model panel (ModelBox, in panel order). Preparation links them, lets every form check
// itself, and builds the calculation list: first-priority components, unlinked components (each
// after its control), then the gas paths walked from each inlet in inlet order, then whatever is
// reachable only through inputs not yet calculated. Components register solver states and errors
// (AddState/AddError) and create their shafts, bleeds and dynamic elements during CalcInit; the
// model owns those and frees them on ResetModel.
//
// Messages go through the message service with the help contexts the help file knows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "kernel/compbase/stretchhandle.h"
#include "kernel/thermo/vyntypes.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/abcdmodel.h"
#include "model/coreoptions.h"
#include "model/modelintf.h"
#include "model/modeltypes.h"
#include "model/shaftbleed.h"
#include "model/simprogrbox.h"
#include "model/transfunc.h"
#include "model/transinputnote.h"
#include "model/output/datalists.h"
#include "model/output/outputtypes.h"
#include "numfields/loadrefusals.h"
#include "numfields/runwrites.h"
#include "numfields/simplefields.h"
#include "support/classregistry.h"
#include "support/parser/jzparser.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/progress.h"

namespace vyn {

class TTimeSeriesGrid;
class TCtrlForm;
class TVynmodelcompform;
class IMapControlFrame;

// What the free power shafts' step check reads of the solver's Jacobian (transientswing.h).
struct THistoryColumns;
// What the check found at the point a step starts from (transientswing.h).
struct TFreeShaftStepLimit;

// Window, option and frame classes that can be resolved by name (the model window among them).
class TWindowClass {
 public:
  virtual ~TWindowClass() = default;
  virtual std::string ClassName() const = 0;
};
using TWindowClassRegistry = TClassRegistry<TWindowClass>;
TWindowClassRegistry& WindowClassRegistry();

// A component name with its form (the items of the model's name lists).
struct TCompNameItem {
  std::string Name;
  TVyncompform* Form = nullptr;
};
using TCompNameList = std::vector<TCompNameItem>;

using TTransFunctionList = std::vector<std::unique_ptr<TTransferfunction>>;


// A project or one of its nodes that cannot be read: malformed content, or a form that cannot
// read its data. The message names what is wrong and where.
class EProjectError : public Vynexception {
 public:
  using Vynexception::Vynexception;
};

// The last values of the calculated output columns, numbered from 1.
struct TCalcColValues {
  std::array<double, 253> v{};
  double& operator()(int i) { return v[i - 1]; }
  double operator()(int i) const { return v[i - 1]; }
};

// The option forms and the flight conditions form (model/options), owned by the model.
class TIteroptions;
class TTransoptions;
class TThermoDynOptionsForm;
class TGenOptions;
class TOutputOptions;
class TProjectOptions;
class TFormFlyCon;
class IOutputTableServices;
class TGraphSetsForm;
class TLoadedValues;

class TModelform : public TWindowClass, public TVyncompOwner {
 public:
  TModelform();
  ~TModelform() override;
  TModelform(const TModelform&) = delete;
  TModelform& operator=(const TModelform&) = delete;

  std::string ClassName() const override { return "TModelform"; }

  // ---- the model panel (ModelBox): the panels in panel order, owned by the model ------------
  // The panel becomes the model's (its owner); panels made for the model (TVyncomp(&Model)) know
  // it already while their forms are created.
  TVyncomp& AddComponent(std::unique_ptr<TVyncomp> AComp);
  // Takes a panel out of the model (out of the calculation lists too) and hands it back.
  // Every panel that leaves the model goes through here or RemoveAllComponents: no selection,
  // neighbour or command of the model's view keeps pointing at it, and the view is told
  // (OnSelectionChanged) when the selection lost it.
  std::unique_ptr<TVyncomp> RemoveComponent(TVyncomp* AComp);
  // Every panel leaves the model (frees them).
  void RemoveAllComponents();
  const std::vector<std::unique_ptr<TVyncomp>>& ModelBox() const { return FModelBox; }
  // Moves a panel to the start (SendToBack) or the end (BringToFront) of the panel order.
  void SendToBack(TVyncomp* AComp);
  void BringToFront(TVyncomp* AComp);

  // ---- project tree: the node whose model is shown (the tree view selects it) ---------------
  TVynXmlNode GetFocusedXmlNode() const { return FFocusedXmlNode; }
  // Only moves the focus (no save, no load); SelectXmlNode is what the tree view calls.
  void SetFocusedXmlNode(TVynXmlNode ANode) { FFocusedXmlNode = ANode; }

  // ==== Project tree, configuration XML and loading (model/project) ============================
  // The project document: the root "Project" with the project options ("Options") and the
  // reference model, whose configurations and cases store only what differs from their parents.
  // The model shows the model of one node, LastLoadedXmlNode: the reference model with every
  // difference stored on the way down to the node applied in order. The tree view only selects
  // (SelectXmlNode); saving or dropping the loaded node's changes and the reload are done here.
  TXmlDocument ProjectXmlDoc;  // its file: ProjectFileName
  std::string ProjectFileVynversion;  // program version that wrote the open project
  TVynXmlNode LastLoadedXmlNode;      // null when no node's model is loaded
  // What each stored field held when the loaded node was loaded, and the save that writes only
  // what the user changed since (model/project/loadedvalues.h).
  const std::unique_ptr<TLoadedValues> LoadedValues;
  bool InsertingConfig_or_Case = false, DeletingNode = false, InhibitModelReload = false;
  bool VersionUpdated = false;  // the last read upgraded form data of an older version
  // Why the last load or project open failed (also shown as an error box); empty after success.
  std::string LastLoadError;
  // The values of the project its fields refused while the last load read them, each field keeping
  // the value it had: the model then differs from the file. A load that refused values names the
  // project file and every component, field and value in one error box (TLoadRefusalScope) and
  // still loads; the programming interface does not take such a model. Empty when every value was
  // taken.
  std::vector<TRefusedValue> LoadRefusals;
  // While one lives, values refused are collected into the model's LoadRefusals; the outermost of
  // nested scopes (opening a project loads its node) empties them first.
  class TLoadRefusalScope {
   public:
    explicit TLoadRefusalScope(TModelform& M);
    ~TLoadRefusalScope();
    TLoadRefusalScope(const TLoadRefusalScope&) = delete;
    TLoadRefusalScope& operator=(const TLoadRefusalScope&) = delete;
    // The outermost scope of a load that took place: the error box naming what was refused.
    void Report();

   private:
    TModelform& FModel;
    std::unique_ptr<TRefusedValueCollector> FCollector;  // the outermost scope's
  };
  // The texts of the loaded node: its notes (CR LF line breaks), its log (newest line first) and
  // its one-line description.
  std::string ConfCaseNotesMemo;
  std::vector<std::string> LogMemo;
  std::string ModelDescriptionEdit;
  // The window caption (session log lines name it).
  std::string Caption;
  // What the program around the model is told or asked (each optional):
  // a line for the session log file,
  std::function<void(const std::string& Event)> OnSessionEvent;
  // the tree view rebuilds itself from the document (after structural changes),
  std::function<void()> OnRegenerateXmlTree;
  // the detail tree rebuilds itself,
  std::function<void()> OnRegenerateDetailXmlTree;
  // the window refreshes the enabling of its actions,
  std::function<void()> OnInitializeControlStates;
  // the tree view starts editing the case type of that node (a new case asks for its type),
  std::function<void(TVynXmlNode Node)> OnEditCaseType;
  // the text of an enciphered project ("EncryptedProject") is deciphered; false refuses.
  std::function<bool(const std::string& CipherText, std::string& PlainText)> OnDecryptProject;

  // ---- tree queries (element names are compared exactly)
  static TCfgType GetXmlNodeType(const TXmlNode& Node);
  // A member of the project tree: the root, the reference model, configurations, cases and the
  // project options node (the root's "Options").
  static bool IsCfgNode(const TXmlNode& Node);
  static int CfgSubNodeCount(const TXmlNode& Node);
  static TVynXmlNode CfgNodeByIndex(const TXmlNode& Node, int Index);
  // "1" for the reference model, "1.2.1" for the first case of its second configuration; empty
  // for the root and the project options node.
  static std::string GetNodeIndex(const TXmlNode& Node);
  // Pre-order from FromNode (itself first) over the tree members: the first named Aname whose
  // attribute AnAttr (when given) equals AnAttrval.
  static TVynXmlNode FindXmlTreeNode(const TXmlNode& FromNode, std::string_view Aname,
                                     std::string_view AnAttr, std::string_view AnAttrval);
  // The node's general options lock it ("ReadOnlyCheckFld" stored as true).
  static bool CfgXMLReadOnly(const TXmlNode& AnCfgXmlNode);
  TCfgType GetFocusedXmlNodeType() const { return GetXmlNodeType(FFocusedXmlNode); }
  bool FocusedCfgXMLReadOnly() const { return CfgXMLReadOnly(FFocusedXmlNode); }
  // Locked in the document and in the loaded general options.
  bool FocusedCfgReadOnly() const;
  std::string ConfigName() const;
  std::string CaseName() const;
  std::string CaseIDforOutput() const;
  TVynXmlNode RefModelNode() const;

  // ---- node operations (on the focused node)
  void RegenerateXmlTree();
  // Appends a Name element to ParentNode (a deep copy of CopySource when given), names it
  // (asking with AskName) and focuses it; false, nothing added, when the name question is
  // cancelled.
  bool AddNewNode(const std::string& Name, TVynXmlNode ParentNode, TVynXmlNode CopySource,
                  bool SetMode, bool AskName);
  bool AddConfig_or_Case(bool NewNodeIsCase, bool UniqueID);
  // AddConfig_or_Case; with TakesResets the new node takes what the runs' resets left in the
  // model as its own input (TLoadedValues::AcceptResets).
  bool AddNodeBelowFocused(bool NewNodeIsCase, bool UniqueID, bool TakesResets);
  bool AddConfigExecute() { return AddConfig_or_Case(false, true); }
  bool AddCaseExecute() { return AddConfig_or_Case(true, true); }
  void InsertXMLnodeBetweenMeAndChilds(TCfgType ACfgType);
  void InsertChildConfigBeforeChildrenActionExecute();
  void InsertChildCaseBeforeChildrenActionExecute();
  bool DeleteConfigExecute();
  void RenameConfCaseActionExecute();
  void Case2ConfigActionExecute();
  void MoveNodeInParent(bool Up);
  void MoveUpActionExecute() { MoveNodeInParent(true); }
  void MoveDownActionExecute() { MoveNodeInParent(false); }
  // The "Readonly" action with its new checked state.
  void ReadOnlyActionExecute(bool Checked);
  // What the tree's in-place editors write: a new name (blanks become underscores, made unique
  // among the siblings of the same element name) and a new case type text.
  void EditNodeID(TVynXmlNode Node, const std::string& NewID);
  void EditCaseType(TVynXmlNode Node, const std::string& ModeText);

  // ---- configuration XML
  int Nr_of_TVyncomps() const { return static_cast<int>(FModelBox.size()); }
  void WriteModelDataToXmlNode(TVynXmlNode ModelDataXmlNode);

  // The option sets below a node's "Options", in the order they are written.
  static constexpr TCfgReadComponent CfgOptionSets[] = {
      crcGenOptions,   crcIterOptions,   crcThermoDynOptions, crcTransOptions,
      crcOutpOptions,  crcStStGraphSets, crcTransGraphSets};

  void WriteVyncompToXml(TVynXmlNode ComponentsNode, TVyncomp& Vyncomp,
                         bool WriteLocation_and_Size);
  // Reads one node over what the model holds. ReadingFromParentNode while an ancestor of the
  // node being loaded is read; CfgReadCompsSet restricts the read to those data sets (empty:
  // everything), AReadCompID to that one component. False when the node cannot be read
  // (LastLoadError says why) or the progress box was cancelled (Aborted).
  bool ReadConfigurationFromXml(TVynXmlNode ConfigNode, bool ReadingFromParentNode,
                                bool& Aborted, TProgressBox* ProgressBox,
                                TCfgReadComponentSet CfgReadCompsSet,
                                const std::string& AReadCompID);
  // Reads the form from ActiveNode's child NodeName; false when there is none. A form that
  // cannot read its data raises EProjectError.
  bool ReadFldFormFromXML(TXmlNode ActiveNode, TFieldForm& AFldForm, std::string_view NodeName,
                          bool Warn);
  TVyncomp* VyncompFromCfgNode(const TXmlNode& VyncompXmlNode) const;
  static const TVyncomp* GetVyncompFromCompLib(std::string_view AFormClassName);
  // The form of a data set of the node ("AmbConditions", "GenOptions", ...); null when the model
  // has none.
  TFieldForm* CfgReadComponentForm(TCfgReadComponent Part) const;
  // What makes a node unreadable, checked before anything of it is read: component elements
  // without "ID" or of an unknown kind, two components of one ID, positions, sizes and station
  // numbers that are no (finite) numbers. Empty when the node is fine; otherwise the problem with
  // the path of the element.
  static std::string CheckCfgNodeContent(const TXmlNode& CfgNode);
  // The same for a whole project document (root, reference model, every configuration and case).
  static std::string CheckProjectDocument(const TXmlNode& Root);

  // ---- saving the loaded model into its node
  bool SaveCfg();
  static bool NodesEqual(const TXmlNode& Node1, const TXmlNode& Node2);
  // Removes from Node what its nearest ancestor holding the same element already holds.
  void DeleteNodesMatchingInAncestorCfgs(TVynXmlNode Node);
  void RenameInheritedNodesInChildCfgs(TVynXmlNode ACfgNode, const std::string& ANodeCfgIDPath,
                                       const std::string& NewName);
  // A new project document from the model (a new project or a converted legacy model).
  void SaveProjectToNewXML();
  void SaveReferenceModelToNewXml();
  void WriteProjectOptionsToXML();
  // After the project options were confirmed: they go into the document (the project is then
  // changed), the project tree and the control states are shown anew.
  void SaveProjOptionsAndInit();

  // ---- loading
  // Opens a project: the file is read into a document of its own and checked whole before it
  // replaces ProjectXmlDoc, so a malformed or unreadable file changes nothing. Then the project
  // options are read and the reference model (or, with case management, the node the project was
  // saved on) is selected and loaded. False, with LastLoadError, when that fails.
  bool OpenProjectFile(const std::string& FileName, TProgressBox* AProgressBox = nullptr);
  bool OpenProjectText(std::string_view Text, const std::string& FileName = "Untitled",
                       TProgressBox* AProgressBox = nullptr);
  // Loads the model of Node (full load: empty set and ACompID). True when the model of the node
  // is loaded whole; false when nothing was loaded (reload inhibited, already loaded), when the
  // user cancelled (Aborted: what was read stays, but LastLoadedXmlNode is null, so it is never
  // saved into a node) or the node could not be read (LastLoadError; the model is then emptied,
  // so no half-read model is run or saved into a node).
  bool LoadModelDataFromTreeNode(TVynXmlNode Node, bool& Aborted,
                                 TProgressBox* AProgressBox = nullptr,
                                 bool AlwaysReloadFromRefModel = false,
                                 TCfgReadComponentSet CfgReadCompsSet = 0,
                                 const std::string& ACompID = {});
  bool ReloadModelFromNode(TVynXmlNode Node, int Column, bool AlwaysReloadFromRefModel,
                           TCfgReadComponentSet CfgReadCompsSet, const std::string& ACompID);
  void ModelLoadInit(const std::string& ACompID);
  // True when the focus may leave ANode: nothing to save, saved, or the changes dropped on
  // request. A save that fails keeps the changes (Modified stays set), says so and answers false.
  bool CheckConfigSave(TVynXmlNode ANode);
  // Saves the focused node; with transient inputs a case control switched, after a question
  // that names them (No: nothing is saved).
  bool SaveNodeChangesExecute();
  // "Case \"TR\"": the node as the save questions name it.
  static std::string SaveQuestionTitle(const TVynXmlNode& Node);
  // The tree view's focus change: refused for the root and while a component form is open;
  // otherwise the old node's changes are offered for saving and the new node is loaded.
  bool SelectXmlNode(TVynXmlNode NewNode, int Column = 0);
  TVynXmlNode VyncomponentXmlNode(const TXmlNode& CfgNode, const TVyncomp& Vyncomp) const;
  void RemoveDeletedVyncomponentsFromXml(TVynXmlNode CfgNode);
  // False, after a warning naming it, while a component's form is shown.
  bool CheckAllCompFormsClosed() const;

  // ---- saving the project file (projsave.cpp)
  // The whole document goes to ProjectFileName: plain UTF-8 XML, or, with the project option
  // "Encrypt on save", the envelope of kernel/xml/projenvelope.h around it enciphered under a
  // passphrase. The file is replaced through a temporary file in its folder, so a save that fails
  // or is cut short leaves the previous file as it was; an abandoned save (a question or dialog
  // cancelled) writes nothing. Every save and abandoned save is a session log line.
  // A plain save writes the file the project was opened from; a legacy model file becomes a
  // project of its name with the default extension, an existing one replaced only on request.
  // Saved into another folder, the project's file names are rebased (model/project/projfiles.h);
  // after a failure the document, the file names and ProjectFileName are as they were.
  bool SaveProject(bool DoSaveAs);
  // Saves the project to FileName as it stands, without a dialog or a question (the library's
  // "save as").
  bool SaveProjectAs(const std::string& FileName);
  bool SaveProjectActionExecute() { return SaveProject(false); }
  bool SaveProjectAsActionExecute() { return SaveProject(true); }
  // Brings the root data up to date before the file is written; false when the focused node's
  // changes could not be settled (the save question was cancelled).
  bool SaveProjectDataToXML();
  void SetModelFormCaption(const std::string& FileName);
  // The clock of "WriteDateTime", in UTC as the "Z" it is written with says (tests fix it).
  std::function<TDateTime()> ProjectClock = [] { return NowUTC(); };
  // What the view keeps of the window: the docking layout style, the widths of the project
  // tree's columns ("200;80") and, unset or empty when there is none, the docking layout as XML
  // text (root element "Docking"), copied into the project as its "Docking" element.
  std::string LayoutStyle = "Default";
  std::string ProjectTreeColWidths;
  std::function<std::string()> OnGetDockingLayoutXml;
  // The save dialog: FileName holds the proposal (without extension) on entry and the choice on
  // exit; false when cancelled. Unset: cancelled.
  std::function<bool(std::string& FileName)> OnSelectSaveFile;
  // Why the last save failed; empty after a save that wrote the file.
  std::string LastSaveError;
  // Writes the document to FileName, rebasing file names when the folder changes.
  bool WriteProjectFile(const std::string& FileName);

  // ---- inheritance between configurations and cases (cfginherit.cpp)
  void RevertChangesActionExecute();
  // Drops the focused node's own data so that it inherits everything from its parent. Its child
  // configurations and cases are kept unless the user, asked, wants them cleared too.
  void RevertToParentActionExecute();
  void CopyToParentActionExecute();
  void ResetAllCfgCaseSettingsActionExecute();
  void RevertOptionsSetToParent(TCfgReadComponentSet CfgOptionSet);
  void CopyOptionsSetToParent(TFieldForm& OptionsForm, TCfgReadComponent CfgOptions);
  // The component operations act on the one component selected on the panel.
  void RevertComponentToParent(TVyncomp& Comp);
  void CopyComponentToParent(TVyncomp& Comp);
  void MoveComponentToChildConfigsCases(TVyncomp& Comp);
  // The value-written-and-changed event of the option forms' fields.
  void OptionFormNumFldXmlWriteValueChanged(TControlBase* Sender, TXmlNode Node);

  // ---- node clipboard and detail tree (nodeclip.cpp)
  // The copied configuration or case: a deep copy kept in a document of its own, the element it
  // was copied from and that element's parent; empty when nothing is copied.
  TXmlDocument CopyOfXmlNode;
  TVynXmlNode CopySelfNode, CopyParentNode;
  bool CopyNodeActionExecute();
  bool PasteNodeActionExecute();
  void RefreshDetailsActionExecute();
  // The detail tree shows what the focused node stores itself: stored fields that are inputs of
  // their forms, maps, components, ambient conditions and option sets.
  bool IsDetailSubNode(const TXmlNode& Node) const;
  // The shown members of a node in document order (one pass over its elements).
  std::vector<TVynXmlNode> DetailSubNodes(const TXmlNode& Node) const;
  // The field a stored "INumFld" element belongs to; null when its form or field is not found.
  INumFld* DetailXmlTreeNumFldByXmlNode(const TXmlNode& Node) const;
  // A click in the detail tree: with a node of the model focused, the panel's selection is
  // released and the component clipboard emptied (a paste that follows has nothing to paste).
  void DetailXmlTreeClick();

  // ---- logs
  std::string MemoLogLineString(const std::string& InfoString) const;
  void AddLogLine(const std::string& InfoString);
  void AddLogLineToXml(TVynXmlNode CfcCaseXmlNode, const std::string& LogLineStr);
  static void WriteCfgCaseLogToXml(TVynXmlNode AnXmlNode, const std::string& ALogText);
  void AddSessionLogFileLine(TVynXmlNode AnXmlNode, const std::string& ALineString);
  // The log as the memo holds it: every line ended by CR LF.
  std::string LogMemoText() const;
  void SetLogMemoText(const std::string& Text);
  // Leaving the description box and the notes memo (Changed: the text was edited).
  void ModelDescriptionEditExit(bool Changed);
  void ConfCaseNotesMemoExit(bool Changed);
  // The log memo as the user edited it: its lines become the node's log, written with the model
  // (which is marked changed for it).
  void LogMemoEdited(const std::string& Text);

  // ---- case and configuration checks
  bool IsConfigComponent(const TVyncomp& Vyncomp) const;
  void CaseTypeCheck();
  // TypeBefore (a TCaseType), when given, is the type the focused case had before its "Mode"
  // changed: what the new type derives is then the type's, not the user's (TLoadedValues).
  void CaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange, int TypeBefore = -1);
  // The switched-on case control inputs the type of the focused case cannot take, one line each
  // ("\r\n  " before every line); empty when there are none. ChangedOnly: only those of controls
  // that have not met this type yet (the type has just changed).
  std::string CaseInputsNotTakenText(bool ChangedOnly);
  // True (after a warning) when the node is locked.
  bool CheckReadOnlyCfg(const TXmlNode& AnCfgXmlNode) const;
  bool BeforeWriteCaseorCfgToXmlNodeCheck();
  void CheckCaseConfig();
  // Deletes one panel: refused for configuration and linked components in a case and for
  // components inherited from a parent (unless an inherited control may be hidden); with
  // DeleteInChilds the children's own versions go too, after a question.
  bool DeleteComp(TVyncomp* Comp, bool AllowHideInheritedCtrl, bool DeleteInChilds);

  // ==== the model panel editor (model/paneledit.cpp) ===========================================
  // The selection is the stretch handle's; the view forwards mouse, keys and drops to these and
  // draws what they leave behind. Messages go through MessageDlg.
  TStretchHandle StretchHandle1;
  bool Multiattach = false;          // the next click adds to the selection
  bool JustAttached = false;         // the last mouse-down/up attached a panel
  bool DetachClickEnabled = false;   // a click on the empty panel clears the selection
  bool SingleClickEditComp = false;  // a click on the handle opens the single panel's form
  int CopyClipBoardCount = 0;        // pastes since the last copy
  // The hint of the handle and the panel: a refusal or a warning; empty for none.
  std::string StretchHandleHint;
  bool ResizingVynComp = false;
  // Environment option "Allow editing of cases without case type".
  bool CaseEditNoCaseType = false;
  // Named in the message of a name that cannot be made unique (the program sets it).
  std::string SupportEmailAddress;

  // A new, unowned copy of a panel: connection points, pictures, the component label's settings,
  // the form (taking over the source form's values when the source has one).
  std::unique_ptr<TVyncomp> ComponentCopy(const TVyncomp& Comp);
  // Copies Source onto the panel (placed by Option and X, Y), names it uniquely and re-links.
  // False, nothing added, when a case control's case-type change was refused.
  bool AddComponentCopy(const TVyncomp& Source, TVyncomp*& NewComp, TXYadjOption Option, int X,
                        int Y);
  // Makes AStringFld's text unique among the components and the focused node's tree (the text,
  // then the text with 1, 2, ... 9999 appended). False when the user refused or none is free.
  bool AssignUniqueStrFldValue(TVyncompform* ACompForm, TStringFld& AStringFld,
                               const std::string& DisplayName, bool Confirm);
  // A component newly on the panel takes a name and an ID no other holds (its own with 1, 2, ...
  // appended): its window's OK refuses a name or ID another holds, so a second component of a
  // class under the class's own ID could never take what is typed into it.
  void AssignUniqueIdentity(TVyncompform& ACompForm);
  // After the panel's size changed: pictures and connection points follow (Wold/Hold: old size).
  void CompResize(TVyncomp& Comp);
  // One quarter turn, when the selection may move.
  void RotateCompIcon(TVyncomp& Comp);
  // Opens the component's form (FocusCompName: the field to focus). False when refused. OK marks
  // the model changed only when a value the form stores changed.
  bool EditComp(TVyncomp& Comp, const std::string& FocusCompName = {});
  // Placement rules: one instance per model (and per group), and the project level.
  bool CheckAllowOnlyOneComp(const TVyncomp& AVyncomp);
  bool CheckAllowCompInCfg(const TVyncomp& Comp, TCfgType NodeType, bool DoMessage);
  // False (StretchHandleHint says why) while a case is focused and a linked panel is selected.
  bool AllowSelectedCompsMove();
  bool CanSelectedCompsBeDeleted() const;
  void DeleteSelectedComps(bool DeleteInChilds);
  std::string SelectedCompsChildsMovedOrRotatedMessage() const;
  void DoStretchHandleChildsMovedHint();

  // ---- mouse and keys of the panel (positions in the panel's coordinates)
  // The mouse-up selection of a panel (ShiftOrCtrl: add to the selection).
  void SelectComp(TVyncomp& Comp, bool ShiftOrCtrl);
  // A click on the empty panel (ShiftOrCtrl keeps the selection); with Band, the rubber band's
  // rectangle, whose intersecting visible panels join the selection.
  void ModelBoxMouseUp(bool ShiftOrCtrl, const TPanelRect* Band);
  // After the handle moved or sized the selection.
  void StretchHandle1EndDrag();
  // The last panel (panel order) containing the point; null when none.
  TVyncomp* XYOverVyncomp(int X, int Y) const;
  // The visible connection point (of any visible panel, the last drawn first) containing the
  // point; null when none.
  TVynLink* XYOverLink(int X, int Y) const;
  // A click on a connection point: a gas path point with a station label asks for its station
  // number (through the number question, which a headless run answers with the present number)
  // and the model changes; a point of a line link selects that link. True when it asked.
  bool LinkMouseDown(TVynLink& Link, bool ShiftOrCtrl);
  // The flight conditions' window, focused on the field FocusCompName (empty: none); its series
  // grid asks before deleting rows as the general options say. An OK marks the input changed
  // when a value it stores changed. True on OK.
  bool EditFlightConditions(const std::string& FocusCompName);
  // An option form's window, focused on the field FocusFieldID; its modal result. An OK marks the
  // input changed only when a value the form stores changed; Changed (when given) tells whether.
  int EditOptionsForm(TFieldForm& Form, const std::string& FocusFieldID, bool* Changed = nullptr);
  // A palette panel dropped at (X, Y): placement checks, then a copy centred there.
  TVyncomp* DropPaletteComp(const TVyncomp& PalettePanel, int X, int Y);
  // The selection of Source's handle dragged with Ctrl (copy) or Shift (Move) and dropped at
  // (X, Y) (the mouse, in this panel; OffsetX/Y where the drag grabbed the handle).
  // A move leaves its source as Delete leaves it: a panel that cannot leave it is refused, by
  // name, and nothing is copied.
  bool DropSelection(TModelform& Source, bool Move, int X, int Y, int OffsetX, int OffsetY);
  // Whether P may be moved out of this window's node (DropSelection); says why not.
  bool MayMoveOut(const TVyncomp& P);
  void CopyToCompClipBoard();
  void CopyFromCompClipBoard();
  // "Select &All": every visible panel joins the selection.
  void SelectAllComps();
  // The control form of a panel whose "Active" box the user may toggle (shown, captioned
  // "Active"); null for any other panel.
  static TCtrlForm* ActivatableCtrlForm(const TVyncomp& Panel);
  // "&Active": toggles the Active box of every such selected control, with its panel's "X".
  void ActivateCtrlComponentActionExecute();
  // A hidden (deleted) component back at (10, 10), unless the one-instance rule refuses it.
  bool RestoreDeletedComp(TVyncomp& Comp);
  // The single selected unlinked panel to the start or end of the calculation order.
  void MoveSelectedInCalcOrder(bool ToEnd);
  // The view's hooks: the selection changed, a form is to be shown.
  std::function<void()> OnSelectionChanged;

 private:
  // Shafts, bleeds, dynamic elements, lists and states of the last run go (before components go).
  void ForgetRunState();
  // No node's model: every component goes.
  void EmptyModel();
  // The selection lets go of a panel that leaves (of every panel with null); true when it held it.
  bool SelectionLetsGo(TVyncomp* AComp);
  // A project of another program version: its reference model is stored again in this version's
  // form, once.
  void UpdateRefModelVersion(TVynXmlNode RefModel, bool IsTarget);

 public:
  // ==== end of the project tree's block =========================================================

  // ---- preparation ---------------------------------------------------------------------------
  bool Check_and_Prepare_Model(TCalcMode Mode, bool Warnings, bool ForceTableRedefine);
  // Re-establishes every link between touching connection points (nothing while loading).
  void TryAlllinks();
  void TryLinks(TVyncomp& Comp1);
  void UnlinkAll();
  bool SetAllModelLinks(bool WarnIfNotLinked);
  bool PrepareModel(TCalcMode Mode, bool Warnings);
  bool MakeCalculationCompList(bool InletWarning);
  bool DefineStatesAndErrors(TCalcMode Mode, TStatesType StatesType);
  // Called by components while they define their states and errors: counts on, hands back the
  // number (index into State / Error) and keeps the texts. Entries beyond MaxStates are counted
  // but not stored, so DefineStatesAndErrors can report the count.
  void AddState(int& CompStateNr, const std::string& ACompID, const std::string& ADescription);
  void AddError(int& CompErrorNr, const std::string& ACompID, const std::string& ADescription);
  bool SetStateFromComponentData();
  bool CalcInit();
  void EnsureOutputTablesDefined(bool AlwaysRedefine);
  void ClearStates_and_Errors();
  void ResetModel();
  void ResetDesign();
  void ResetDesignState();
  void RefreshCompLabs();
  void ResetMeasurementsAndConditions();
  bool ResetGlobalModelParameters(TCalcMode Mode);
  // Zeroes every numeric field placed directly in the "Map modifiers" group (MapModGbox) of every
  // gas path component.
  bool ResetDeteriorationValues();
  // Move an unlinked component to the start / end of the calculation order of unlinked components.
  void Moveupincalculationorder1Click(TVyncomp* Sender);
  void Movedownincalculationorder1Click(TVyncomp* Sender);
  // Marks every pair of overlapping visible panels pure red; with ShowWarningDlg names the first
  // pair in an error box. False when any overlap.
  bool ComponentsOverlapCheck(bool ShowWarningDlg);

  // ---- look-ups and queries (search order: panel order) --------------------------------------
  // Name field equal, trimmed and without case, to ACompName.
  TVyncompform* FindVyncompform(std::string_view ACompName,
                                const TVyncompform* ExcludeComp = nullptr) const;
  TVyncompform* FindVyncompform_by_Fld_Value(std::string_view AStringFldName,
                                             std::string_view ATextValue,
                                             const TVyncompform* ExcludeComp = nullptr) const;
  // Trimmed panel name equal to ACompname (case counts).
  TVyncomp* FindVyncomp(std::string_view ACompname, const TVyncomp* ExcludeComp = nullptr) const;
  TVyncomp* FindLineLink(std::string_view ACompname) const;
  // Names a new line link "LineLink1", "LineLink2", ... (up to 9999) with the first name no
  // component of the focused node's tree and no other line link uses. False, name unchanged,
  // when all are taken.
  bool AssignUniqueLineLinkName(TVyncomp& ALineLinkComp);
  bool GetGlobalConstantValue(const std::string& ConstantName, double& ConstantValue) const;
  int GetComponentNames(TCompNameList& CompNames) const;
  // Names of the forms of class T (AlsoChildClasses: or derived from it); refreshes CNameList.
  template <class T>
  int GetComponentNames_from_class(TCompNameList& CompNames, bool AlsoChildClasses);
  // The form of the first panel, in panel order, that is not deleted and whose form is a T (or
  // derived from it); null when none.
  template <class T>
  T* Find1stComponentbyClass() const;
  TCaseType GetCaseType() const;
  std::string CalcModeString() const;
  bool CompHasParentVyncomponent(const TVyncomp& AVyncomp) const;

  // ==== services of the component bases (model components and control components) ============
  // Queries about the focused project-tree node and its case.
  bool IsCase() const;
  bool IsConfig() const;  // the reference model or a configuration
  bool IsRefModel() const;
  bool SeriesCaseType() const;
  // stDP for no case type, design and design series; stOD for the others.
  TSimulationType SimulationType() const;
  // Off-design map data are needed: off-design initialisation, a case type beyond the design
  // series, or map scaling asked for in design point cases.
  bool NeedODmaps() const;
  // Input is reset to design automatically: always while a reset of off-design input to design is
  // enforced, never for an off-design case, otherwise as the general option says.
  bool ModelAutoResetToDesign() const;
  // The node shown takes no case input (the reference model or a configuration, unless the
  // environment allows case input there): a design point gives its off-design case inputs, and
  // the off-design flight conditions, their design values whatever the general option says
  // (TVynmodelcompform::ResetsToDesign).
  bool CaseInputsFollowDesign() const;
  // Marks the model or its input changed (the window follows through OnChangeStatus).
  void SetChangeStatus(bool Changed, TChangetype ChangeType);

  // Whether the calculation of Form's own component computes Field under the present settings
  // (a design value found at the design point): a value a run wrote there is no input of the
  // user's while it does.
  bool RunComputes(const TFieldForm& Form, const TControlBase& Field) const;
  // Whether a run writes Field of Form (a component's form or the flight conditions' input form)
  // under the present settings with a value from elsewhere: a control of another component, a
  // case control, a series or transient table, the solver's free state.
  bool RunDrives(const TFieldForm& Form, const TControlBase& Field) const;
  // From where the value a run writes into Field of Form comes, as the run's record keeps it:
  // driven where RunDrives says so, the component's own where RunComputes does; otherwise the
  // component whose calculation Writer is says: a value its own calculation puts into its own
  // field is its own (a design point resetting an off-design input), any other is driven.
  TRunWriteKind RunWriteKind(const TFieldForm& Form, const TControlBase& Field,
                             const TControlBase* Writer) const;
  // Whether a component of the model other than Except drives Field of Form in every run under
  // its present settings (TVynmodelcompform::DrivesField).
  bool ComponentDrives(const TFieldForm& Form, const TControlBase& Field,
                       const TFieldForm* Except = nullptr) const;
  // That component (the first on the panel); null when none does.
  const TVyncompform* ComponentDriver(const TFieldForm& Form, const TControlBase& Field,
                                      const TFieldForm* Except = nullptr) const;
  // The component other than Except that drives the value V, under whichever name
  // (TVyncompform::DrivesValue); null when none does. Every question of who drives what is this.
  const TVyncompform* ComponentDriver(const TValueAt& V, const TFieldForm* Except = nullptr) const;
  // The values of Form that other components drive, named for a message of its failure
  // ("\r\nValues of ... driven in this run:" and one line each: the property or field, its value
  // and its driver); empty when none.
  std::string DrivenValuesNote(const TVyncompform& Form) const;
  // The components are being calculated (the evaluation's Calc steps): a component's failure
  // then names the values of it that others drive.
  bool CalculatingComponents = false;
  // The design point no longer belongs to the project as it stands (TRunStart found that what
  // it was made from changed). The model is where a fresh load of the project leaves it, and the
  // run calculates the design point first.
  void DesignPointOutdated();
  // Whether the design point may read Field of Form, a field a save stores: every one but those
  // known to be no input of it, an off-design input (tagged as a case input off design, a table's
  // column alike) and a value the component's own run computes (RunComputes); a component
  // answers for its own fields (TVynmodelcompform::DesignPointReads, a control's own and the
  // fan's gearbox efficiency among them). A field nobody classified is one.
  bool DesignPointReads(const TFieldForm& Form, const TControlBase& Field) const;
  // The same for the fields of one form, the form looked at once.
  class TDesignInputs {
   public:
    TDesignInputs(const TModelform& M, const TFieldForm& Form);
    bool Reads(const TControlBase& Field) const;

   private:
    const IFlightConditions* FFlightConditions;
    const TVynmodelcompform* FComponent;
    // What the run writes out and how it shows it, not what it computes: the output and graph
    // option sets whole, and the output page of a component or of the ambient conditions.
    bool FOutputSet = false;
    const TControlBase* FOutputPage = nullptr;
  };
  // What a design point calculated now would be made from, as one number: every component on the
  // panel (its name, class and whether it is deleted; the order of those without links, which is
  // their calculation order), and of each component, the ambient conditions and every option set
  // what a save stores of each field the design point reads (DesignPointReads), walked as the save
  // walks them, with the data the next run reads from each map. Two equal numbers give the same
  // design point.
  std::uint64_t DesignPointSource() const;
  // A run of the model begins, or goes on in a driver that another one called, while it lives:
  // the record of what the run writes (TRunWriteRecord::TScope), and, where a run begins that
  // does not go on from the last one, the model compared with what its design point was made
  // from. Any difference, whatever made it, outdates the design point: the run calculates it
  // first. Every run driver, of the program and of the library, starts with one.
  class TRunStart {
   public:
    explicit TRunStart(TModelform& M, bool Continues = false);
    TRunStart(const TRunStart&) = delete;
    TRunStart& operator=(const TRunStart&) = delete;

   private:
    bool FBegins;
    TRunWriteRecord::TScope FScope;
  };
  // The first case control on the panel (panel order, not deleted) and what it drives.
  ICaseControlForm* FirstCaseControl() const;
  bool CaseControlActive() const;
  bool ComponentCaseControlled(const std::string& ACompName,
                               ICaseControlForm** TheCaseCtrlForm = nullptr,
                               int* TheCaseCtrlParIndex = nullptr) const;
  bool ComponentNumFldCaseControlled(const std::string& ACompName,
                                     const std::string& AFldName) const;
  // Series input a case no longer uses: asks (more than one data row) and keeps one cleared row,
  // unchecking the table's switch with the rows deleted (a table with nothing to delete keeps its
  // switch). False, table unchanged, when the user cancels.
  bool DeleteUnusedTransGridInput(TTimeSeriesGrid& ATransGrid, TCheckFld& ATransEnableFld,
                                  bool AlwaysEnforceXMLchanged, const std::string& AnIDstr,
                                  const std::string& EventDescription,
                                  const std::string& LastMsgLine, bool& DeleteAborted);

  // The value of output entry Index (from 0, as OutputDataArrayIndex gives it).
  double OutputDataValue(int Index) const;

  // The data lists of the external programming interface (ids from 1000) and their refresh with
  // the values of the last converged point (names looked up without regard to case; -999 for a
  // name the model does not output).
  arp4868::TOutputParamObjectList OutputParameterObjectList;
  void RefreshOutputParamLists();
  // One list from the present output values (a list defined after the point it is to hold).
  void RefreshOutputParamList(arp4868::TOutputParamListObject& L) const;

  // Propagation of a changed input to child configurations and cases (the project tree's
  // inheritance operations provide both; without them nothing is propagated).
  int LastConfirmPropChangesAnswer = mrNone;
  int LastConfirmDependingParResetAnswer = mrNone;
  std::function<bool(TVynXmlNode CfgNode, const std::string& IDPath)>
      OnHasInheritedNodesInChildCfgs;
  std::function<void(TFieldForm* Sender, TVynXmlNode CfgNode, int& LastConfirmAnswer,
                     const std::string& DependingOnNumFld, const std::string& CompID,
                     const std::string& NumFldID, const std::string& IDPath)>
      OnDeleteInheritedNodesInChildCfgs;
  bool HasInheritedNodesInChildCfgs(TVynXmlNode CfgNode, const std::string& IDPath) const;
  void DeleteInheritedNodesInChildCfgs(TFieldForm* Sender, TVynXmlNode CfgNode,
                                       int& LastConfirmAnswer,
                                       const std::string& DependingOnNumFld,
                                       const std::string& CompID, const std::string& NumFldID,
                                       const std::string& IDPath);

  // Maps and units of every model component, in panel order.
  bool InitMaps();
  void ResetAllUnits();
  // Resets every off-design input to its design value by calculating the design point again
  // with the reset enforced (after asking, with DoConfirm). True when the design point was
  // calculated.
  bool ResetODinputtoDP(bool DoConfirm);
  void ResetODinputtoDPactionExecute() { ResetODinputtoDP(true); }
  // ==== end of the component bases' services =================================================

  // ---- shafts and bleeds ---------------------------------------------------------------------
  TShaft* GetShaftbyID(std::string_view aID) const { return vyn::GetShaftbyID(Shafts, aID); }
  TBleed* GetBleedbyNr(int aNr) const { return vyn::GetBleedbyNr(Bleeds, aNr); }
  void ResetUsedBleedFlows() { vyn::ResetUsedBleedFlows(Bleeds); }
  bool CheckBleedflow(int blnr, double blfraction, const std::string& Errorstr) {
    return vyn::CheckBleedflow(Bleeds, blnr, blfraction, Errorstr);
  }
  // Number and fraction swapped: refused at compile time.
  bool CheckBleedflow(double, int, const std::string&) = delete;

  // ---- failure kind and status ---------------------------------------------------------------
  TSimulationError SimError() const { return FSimError; }
  void SetSimerror(TSimulationError Value) { FSimError = Value; }
  // A calculation list run for this model records its failure kinds here (one store per run).
  void BindFailureStore(TVyncompCalcList& List) {
    List.OnSetSimerror = [this](TSimulationError Kind) { SetSimerror(Kind); };
  }
  // Panel 1 of the status bar (the model status); panel 2 shows SimErrorStr[SimError()].
  const std::string& StatusText() const { return FStatusText; }

  // ---- one evaluation and the phases of a run (modelcalc.cpp) ---------------------------------
  // One evaluation of every component in calculation order for the present State; leaves Error,
  // the model-wide sums and the output values filled. False with SimError telling the phase.
  bool Calc(TCalcMode Mode);
  void CalcGlobalModelParameters();
  bool CalcAdditionalPars(TCalcMode ACalcMode, bool Converged);
  bool CalcAdditionalOutputEnd(TCalcMode ACalcMode, bool Converged);
  bool CalcAdditionalParsEnd(TCalcMode ACalcMode, bool Converged);
  bool CalcStart(TCalcMode ACalcMode);
  bool CalcNewStateStart(TCalcMode ACalcMode);
  bool CalcNewStateBegin(TCalcMode ACalcMode);
  bool CalcNewStateEnd(TCalcMode ACalcMode);
  bool CalcFinish(TCalcMode ACalcMode);
  bool CalcFinally(TCalcMode ACalcMode);
  bool CalcSimulationFinish();
  void SaveDeterioration();
  // Clears the station-output marks of every connection point of every panel on the model panel,
  // so that each station shared by two components is output once in the next output pass. Every
  // gathering of the output values starts with it (the evaluation calls it before its own).
  void ClearLinksgioOutputsDoneStatus();
  // Logs the message; in batch mode shows nothing and answers 0, else the dialog's answer.
  std::uint16_t ModelMessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                                TMsgDlgButtons Buttons, int HelpCtx);
  // Keeps the message as the last error and, with ReportMessageNow, appends it to the error log
  // of the report (also called by components).
  void LogErrorMessage(const std::string& Msg, int HelpCtx, bool ReportMessageNow);
  // Nobody may be asked: batch mode (ContinueOnError) or a message service without a person.
  bool Unattended() const;
  TUnitSystem ModelUnitSystem() const { return Options.ModelUnitSystem; }
  // Writes S to the operating-point text (OPointText), ending the line when CRet. Raises
  // Vynexception when nothing is open or the write fails.
  void WriteOPointString(const std::string& S, bool CRet);
  std::ostream* OPointText = nullptr;  // not owned
  bool OPointText_BOL = true;

  // ---- the report text (the report editor shows these lines) ----------------------------------
  std::vector<std::string> ReportLines;
  bool ReportEditorVisible = false;
  // Optionally clears the report, then the security marking box, a line with the program title,
  // the project file and the time, the title and a rule of 80 "=".
  void AddReportHeader(const std::string& Title, bool ClearFirst = false);
  // The start of a report of points (optionally clearing first): the header with Title on an
  // empty report, else a separator of two rules of "#" below what the report holds.
  void StartPointReport(const std::string& Title, bool ClearFirst);
  // The project's security marking boxed between two lines of 80 "-" (nothing when the marking is
  // blank), after an empty line when InsertLF.
  void AddReportSecurityMarkingToLines(std::vector<std::string>& Lines, bool InsertLF) const;
  void AddReportSecurityMarking(bool InsertLF = true);

  // ---- solver (solver.cpp) --------------------------------------------------------------------
  // Converges one point (design, off-design, series point or time step): first with the
  // components at low, then at high detail level. On any failure the state is the last converged
  // one again.
  bool CalcNewState(TCalcMode ACalcMode, bool ShowProgressBox);
  bool NewJacobianInv(TCalcMode ACalcMode);
  bool BroydenUpdate(TCalcMode ACalcMode);
  bool RepeatSteps(TCalcMode ACalcMode, bool& StepsConverged);
  bool ConversionProgress(bool& UserAbort);
  void LimitDeltaState(const TStateVector& ADstate, TStateVector& ALimDstate);
  bool Converged();
  // A point converged only where no component's limit decided it (LimitDecidedPoint of the
  // components); false after failing the point with the first such text.
  bool NoLimitDecided(TCalcMode ACalcMode);
  void ResetConv(bool ResetCounters);
  void ResetState();
  void SetSteadyState();
  void SetState(const TStateVector& AState);
  int TryWithModifiedOptions(const std::string& Question);
  void UpdateModelProgressBox();
  // Debug reports into ReportLines.
  void StatesErrorInfoOutput(TCalcMode Cmode, bool ClearFirst);
  // The states and errors report of an initialised model, else an error message.
  void ShowStatesandErrors();
  void InitIterDebugOutput(TCalcMode Cmode, bool AllowClear);
  void States_and_Errors_report_header();
  void ReportStates_and_Errors(bool Conv);
  void ReportJacobian();
  void ReportJacobianinverse(const std::string& IntroStr);
  // Whether the solver steps with an explicit inverse Jacobian (Broyden updates enabled) rather
  // than with the LU factors.
  bool BroydenEnabled() const;

  // ---- run drivers (rundrivers.cpp) ---------------------------------------------------------
  // A run of the focused case's type; always ends with CalcSimulationFinish. The driver's answer:
  // false when the run stopped before its first point (no case type, a check, a message or a
  // question that ended it) or a point failed.
  bool RunSimulationExecute(bool ShowStartTimeDlg, bool ShowStabilizeDlg, bool DoStabilize,
                            bool ShowProgrBox);
  void BeforeRunSimulation();
  // Prepares and computes the design point (also for case controls and the external interface).
  bool CalcDesign(const std::string& CommentText, bool Do_Output, bool AlwaysErrorOutput,
                  bool NoConfirmOutput);
  bool CalcDesignPoint(const std::string& CommentText, bool Do_Output, bool AlwaysErrorOutput,
                       bool NoConfirmOutput, bool DoCalcInit);
  // One evaluation of the off-design formulation at the design state.
  bool CalcDesign_ODinit_NoDPiter(const std::string& CommentText, bool Do_Output,
                                  bool AlwaysErrorOutput, bool Do_Calc_Init,
                                  bool Define_OD_States);
  // One steady-state point; computes the design point and the off-design initialisation first
  // when they are missing.
  bool CalcSteadyState(bool ProgrBox, bool TableOutput);
  // The design-point series of the first case control; false when it did not run to its end or
  // had no point to calculate.
  bool DesignSeriesCalc();
  bool InitModel(bool Warnings);
  void ModelInitButtonClick();
  // The model window's run actions.
  void RunDesignActionExecute();
  void RunSimulationActionExecute();
  void RunStStActionExecute();
  void RunStStSeriesActionExecute();
  void RunTransientActionExecute();
  // The comment of the current point for a table row: CustomString, else OPointComment, with the
  // node and user parts the output options ask for.
  std::string OPointCommentString(const std::string& CustomString) const;
  // The deterioration switches of the components that show a deterioration page: 0 all off, 1
  // all on, 2 mixed (check); DoSet sets them all to ToValue.
  int CheckOrSetDeteriorationState(bool DoSet, bool ToValue);
  // The same for the series/transient input switches (TransEnable) of the flight conditions and
  // of every control component on the panel.
  int CheckOrSetTransInputState(bool DoSet, bool ToValue);
  // Switches them all off but Driving (when given), which goes on, as a case control's OK and run
  // do, and notes those it changed: the node's save questions name them
  // (TransInputsSwitchedOffNote) until the node is saved.
  void SwitchTransInputsOff(const TCheckFld* Driving = nullptr);
  // "\r\n\r\nTransient input of TITsweep: switched on\r\nTransient input of FuelCtrl, of the
  // flight conditions: switched off": the tables switched so in Node, loaded, and so still; empty
  // when there are none.
  std::string TransInputsSwitchedOffNote(const TVynXmlNode& Node) const;
  void ForgetTransInputsSwitchedOff();
  // The model window takes no input while a run drives it.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  // ---- transient time stepping (transient.cpp) -----------------------------------------------
  // A whole steady-state series (cmStStSeries) or transient (cmTransient). False when it stopped
  // before its first point or a point of it failed (SimError tells the kind).
  bool Transient_or_StStSeriesCalc(TCalcMode TheMode, bool StartTimeDlg, bool StabilizeDlg,
                                   bool Stabilize, bool ProgrBox);
  bool InitTime(bool StartTimeDlg, bool ProgrBox, TCalcMode AMode);
  // The last run of Mode stopped at Time with its last point converged (RunLeftOff).
  bool LeftOffAt(TCalcMode Mode, double Time) const;
  // After an accepted point: the next time, with every shaft, dynamic element and component
  // stepped. False when the run cannot go on (a step failed: SimError tells).
  // Everything a step moves on, as it stood where the step began (transientstate.h): the time,
  // the solver's converged point and Jacobian, every shaft, dynamic element and component
  // history. A step that fails or is refused is put back from it whole.
  struct TStepStart;
  bool IncreaseTime();
  // The next time alone (the step as IncreaseTime chooses it), every history left as it is.
  void AdvanceTime();
  // The step a transient goes back to after shortened steps, and shortens by halving: the
  // options' default step, or in a host's step the step the host passed.
  double DefaultStep() const;
  // The time the histories were last stepped from to the present point: back by the step they
  // were stepped with (StepTakenToPoint), else by the present step.
  double StepStartTime() const;
  // The smallest step the time loop can take at times up to Time (no less than the options
  // accept; larger where doubles lie so far apart that a thousandth of a step is not resolved).
  static double SmallestStepAt(double Time);
  // Restarts the present step with the smaller step dt_new. False when the user cancelled.
  bool ResetTimeStep(double dt_new);
  // Goes back one step (never before TransStartTime), with dt_new as the step when NewTimeStep.
  bool StepBackTime(bool NewTimeStep, double dt_new);
  bool TimeOnDiscreteStep(double ATime, double AStep) const;
  bool InitTransient();
  // The stepwise transient of the external programming interface: the initialisation, then one
  // call per time step. Both answer whether they succeeded. The initialisation first checks its
  // times (TransientStepTimesUsable): refused, it has calculated nothing and changed nothing.
  bool TransientStepCalcInit(TCalcMode TheMode, bool StabilizeDlg, bool Stabilize, bool ProgrBox,
                             double TransStepStartTime, double TimeStep);
  bool TransientStepCalc(TCalcMode TheMode, bool ProgrBox, double TransStepStartTime,
                         double TimeStep);
  // Whether a stepwise transient can start (Starting), or take a host's step, at
  // TransStepStartTime with a step of TimeStep: a start that is a finite number (a start of the
  // transient before the options' end Tmax) and a positive step the time loop can take there
  // (SmallestStepAt). The clock is the host's: a step is not compared with the last one nor with
  // the end of the case's input series, and the number of steps is not bounded.
  // False after the error message naming what is wrong; nothing of the model is touched.
  bool TransientStepTimesUsable(double TransStepStartTime, double TimeStep, bool Starting = true);
  // Set for one run: the start time dialog is not shown.
  bool OverrideShowStartDlg = false;

  // ---- lists ---------------------------------------------------------------------------------
  std::vector<TVyncomp*> CalcList;   // calculation order; a component may stand in it twice
  std::vector<TVyncomp*> InletList;  // inlets in walking order
  TShaftList Shafts;
  // The shafts of earlier runs: components keep pointing at them until the next run binds its own
  // (outputs are gathered in between), so they live as long as the model.
  TShaftList RetiredShafts;
  // Shafts emptied for the next run, the old ones kept in RetiredShafts.
  void RetireShafts();
  TBleedList Bleeds;
  TTransFunctionList TransFunctions;
  // What a run that starts from a steady state (a steady state, a series, a stabilised
  // transient) starts from. The dynamic elements are where the model keeps what a point hands on
  // to the next outside the solver's states (a governor's trim, a nozzle's position, a band's
  // place): within a run that is the run's own history, but a run that starts anew starts from
  // its case's inputs, never from what the run before it left there, so its first point finds
  // them as the design point (or the off-design initialisation at it) left them. Only the
  // solver's starting guess comes from before: the last steady state the model solved since its
  // design point (a transient's last point is no steady state of anything), else the state the
  // model holds.
  void KeepDesignPointHistories();
  void StartFromSteadyState();
  // Whether the point of Mode about to start is the first of a run whose first point is a
  // steady state (asked once a run: the first point's answer).
  bool RunStartsFromSteadyState(TCalcMode Mode);
  // A point of Mode converged at State: a steady state is the next such run's starting guess.
  void KeepSteadyStateGuess(TCalcMode Mode);
  TCompNameList CNameList;

  // ---- run state -----------------------------------------------------------------------------
  TCalcMode CalcMode = cmNone;
  // The mode of the evaluation in progress (or the last one made): what a failure met in it is
  // logged at, whatever mode the run has reached so far (CalcMode).
  TCalcMode EvaluationMode = cmNone;
  int Nstates = 0, Nerrors = 0, NstatesDP = 0;
  TStateVector State, Error, ConvState, ConvError, SavedState, SavedError, Dstate, LimDstate;
  TStateTexts StateDescription, StateCompID, ErrorDescription, ErrorCompID;
  TStateMatrix Jac, Jacinv;
  Ivector Vind;
  // With Broyden updates enabled: the transpose of the inverse Jacobian, H^T (the form the
  // kernel's Broyden update works on); the Newton step is -H Error. Jacinv keeps the LU factors.
  TStateMatrix JacinvT;
  bool JacinvExplicit = false;  // JacinvT belongs to the present Jacobian
  // Measured with the Jacobian when it is made in a transient with a free power shaft: how the
  // histories a step hands on move with the states and with each other (null: none).
  std::shared_ptr<const THistoryColumns> HistoryColumns;
  // What the free power shafts' step check found at the last point it looked for the longest
  // step at, with all that point was made from (its time, step, states, histories and inputs):
  // kept past a step refused there (which puts everything else back), so that the step it names,
  // asked for next, is decided by it, and found again where any of that changed.
  std::shared_ptr<TFreeShaftStepLimit> FreeShaftStepLimit;
  // Off, a free power shaft's step is taken unchecked: only to see what a step does that the
  // check would refuse (whether it settles), never in a run of the program or the library.
  bool CheckFreeShaftStepsOn = true;
  double pvr = 1, pvr_oscil = 1;
  double TotalSquaredError = 0, PrevTotalSquaredError = 0;
  double PrevEmax = 0;
  int Previmax = 0;
  int ijacobian = 0, ibroyden = 0, istep = 0, ijacobian_pvr = 0, istepwithnewJacinv = 0,
      ibroydenwithnewJac = 0;
  int ijacobiantr = 0, ibroydentr = 0, isteptr = 0;
  TSteptype Steptype = stFirstStep;
  TDetailLevel DetailLevel = dlLow;
  bool Jacinvpresent = false, CalculatingJac = false, AtDesignPoint = true, PreviousConv = false;
  TDPiterationState DPiterState = dpInit;
  bool DP_States_and_Errors_Defined = false, OD_States_and_Errors_Defined = false;
  bool ReCalcNewState = false, ODinit = false, Simulating = false, HiddenRunTableOutput = false,
       RunTimeCaseControlActive = false, FirstSeriesPoint = false, EnforceResetODtoDP = false;
  bool DoGenerateABCD = false, AdaptiveModelMode = false;
  // The last point calculated (design point, steady state, transient step) converged: the model
  // stands at a solution. A transient starts only from such a point.
  bool PointConverged = false;
  bool Loading = false, Modified = false;
  std::string LastErrorMessage;
  int LastErrorHelpCtx = 0;
  std::string OPointComment, GlobalComment;
  double TransTime = 0, StartTime = 0, PrevOutPutTime = 0, dt = 0, TransEnd = 0,
         TransStartTime = 0, JacobianTime = 0, ConvergedJacobianTime = 0, t_newtimestepstart = 0;
  // Where the last series or transient stopped at a converged point, of which mode, over which
  // input series (their signature): a run of that mode that starts there goes on with it.
  struct TRunLeftOff {
    bool Converged = false;
    double Time = 0;
    TCalcMode Mode = cmNone;
    std::size_t Series = 0;
  } RunLeftOff;
  // The transient running goes on from where the last one stopped: its rows go on with that
  // curve of the table and the transient keeps its start (TransStartTime).
  bool RunContinues = false;
  // The stepwise transient. StepwiseLeftShort: the solver shortened the last step, or the step
  // failed: its states were left before its end StepwiseStepEnd (the next step solves the points
  // up to it first), or at it with the shorter step still kept.
  // StepwiseAiming: a step is solving the points up to StepwiseTarget, the time it answers for,
  // which a shortened step does not go past.
  // StepwiseStep: the step the host passed to the step being solved.
  bool StepwiseLeftShort = false, StepwiseAiming = false;
  double StepwiseStepEnd = 0, StepwiseTarget = 0, StepwiseStep = 0;
  // s, the step the histories were last stepped by to the present point (0: not known, the
  // present step dt is taken for it).
  double StepTakenToPoint = 0;
  // Model-wide sums of an evaluation.
  double FNtotalInstalled = 0, TSFCtotalInstalled = 0, TotalDSpill = 0, TotalDAftbody = 0,
         RDtotal = 0, FNtotal = 0, FGtotal = 0, Wftotal = 0, Wtotal = 0, Aexittotal = 0,
         A0total = 0, A1total = 0, OPRtotal = 0, ShaftPowerOutTotal = 0, TSFCtotal = 0,
         SFCshafttotal = 0;
  // Output-name warnings (the output arrays keep these in step).
  bool Ignore255PlusOutputParamWarnings = false;
  std::string Last255PlusOutputParameter;
  bool IgnoreDuplicateOutputParamWarnings = false;
  // The model's own performance parameters ("Wftotal", "FN", "PWshaft") and the calculated
  // output columns (bound to FixedCalcColValues).
  TParameterList ModelPerfParameters;
  TParameterList CalculatedParameters;
  TCalcColValues FixedCalcColValues;

  // ---- collaborators ---------------------------------------------------------------------------
  TModelCoreOptions Options;
  IFlightConditions* FlightConditions = nullptr;  // not owned; null: no flight conditions
  // The output tables (defined by the output data module when present).
  std::function<void(bool AlwaysRedefine)> OnEnsureOutputTablesDefined;
  // The convergence monitor resets its grid when states and errors were (re)defined.
  std::function<void()> OnStatesAndErrorsDefined;
  // A change of the model (new links): the window marks the project modified.
  std::function<void(bool Changed, TChangetype Chtype)> OnChangeStatus;
  // Gathers every component's output values into the output data arrays.
  std::function<void(bool Converged)> OnGetOutputDataArrays;
  // Fills the values of the calculated output columns (zeroed before).
  std::function<void(TCalcColValues& Values)> OnCalcColValues;
  // The convergence monitor shows the present errors and states (when it is visible).
  std::function<void()> OnShowConvergence;
  // Shows the iteration options form modally; true when closed with OK.
  std::function<bool()> OnEditIterOptions;

  // ---- what the run drivers ask of the report and the project tree ---------------------------
  // Each is optional: without it the step is left out.
  // The operating point report (GenerateOPreport).
  std::function<void()> OnGenerateOPreport;
  // The window follows Enabled().
  std::function<void(bool Enabled)> OnEnabledChanged;

  TVynsimProgrbox ModelProgressBox;

  // ---- output data arrays and result tables (model/output) --------------------------------------
  // The output data arrays: five parallel arrays of equal length, one entry per output value of the
  // last gathering, in gathering order (flight conditions, components in calculation order, global
  // performance, calculated expressions). Values are in the display unit of the unit system they
  // were added in (SI value = value x scale); texts are cut to 40 characters.
  static constexpr int MaxOutputDataArrayEntries = 253;
  TOutputStringArray OutputDataNames;
  TOutputDoubleArray OutputDataValues;
  TOutputStringArray OutputDataFormats;
  TOutputStringArray OutputDataUnits;
  TOutputDoubleArray OutputDataScales;
  // Where the component, global and calculated parts begin (set by gatherings that define them).
  int ComponentOutputDataArrayFirst = 0, GlobalOutputDataArrayFirst = 0,
      CalcOutputDataArrayFirst = 0;
  int OutputDataArrayCount() const { return static_cast<int>(OutputDataNames.size()); }

  // Components publish every output value with AddToOutput from their OutputDataTo: into the
  // arrays (otOutpArrays) or as a line of the operating point report (otOPreport). Typed values
  // are given in SI and stored in the unit system's display unit; explicit ones are stored as
  // given, with their format and unit text. Nothing is stored (value 0) before the model is beyond
  // cmInit, so a gathering at preparation lists the names.
  void AddToOutput(TOutputTarget OutputTarget, std::string_view ANameStr, double AValue,
                   TParType AParType, TUnitSystem AUnitSystem);
  void AddToOutput(TOutputTarget OutputTarget, std::string_view ANameStr, double AValue,
                   std::string_view AFormat, std::string_view AUnitStr);
  void AddCompositionToOutput(TOutputTarget OutputTarget, std::string_view CompositionIDstr,
                              const TGasconditions& GConds, TUnitSystem AUnitSystem);
  // False when the entry was not added (a duplicate name or the arrays are full; warned).
  bool AddToOutputDataArrays(std::string_view VName, double AValue, TParType APartype,
                             TUnitSystem AUnitSystem);
  bool AddToOutputDataArrays(std::string_view VName, double AValue, std::string_view AFormat,
                             std::string_view AUnit);
  // Stores AValue unchanged into the entry of that name (without regard to case).
  bool UpdateOutputDataArray(std::string_view ANameStr, double AValue);
  // Index of the first entry of that name (without regard to case); -1 when none.
  int OutputDataArrayIndex(std::string_view VName) const;
  // The present value of the output Name, as the output data arrays hold it, for a caller that
  // asks at every evaluation (an equation or schedule that names an output). Slot keeps where it
  // was found (start at -1; only this function reads it) and is checked by name at each call, so
  // that a changed output set is followed. A global system-performance value (FN, WF, TSFC ...)
  // the output options leave out is found all the same: the model computes it at every
  // evaluation. False when the model has no output of that name.
  bool NamedOutputValue(std::string_view Name, int& Slot, double& Value) const;
  bool CanAddToOutputDataArray(std::string_view Name);
  void IncOutputDataArrays();
  void ClearOutputDataArrays();
  // One full gathering; with DefineFirstIndices the three part markers are set.
  void GetOutputDataArrays(bool DefineFirstIndices);
  // The names of all outputs before any calculation (panel order, no markers).
  void GetOutputDataArrayNamesForOutputList();
  void AddGlobalDataToArrays();
  void AddCalcFieldsToArray();
  void AddCalcFieldToArray(int CalcColnr);  // grid row, from 1
  // At a converged point: each calculated column whose evaluation failed says why, once.
  void ReportCalcColumnFailures();
  void AddCompositionDataToArrays(std::string_view StatStr, const TGasconditions& GC,
                                  TUnitSystem AUnitSystem);
  void AddSpecieConcentrationsToArrays(std::string_view StatStr, const TGasComposition& GC,
                                       TUnitSystem AUnitSystem);
  // The variables of typed expressions: output names ("$" for "."), MAPOUT, TIME/POINT, RANDOM,
  // GAUSS. Bound to ModelParser.
  void ModelParserCheckVariable(TCustomParser* Sender, const std::string& Sname, bool& CheckOK,
                                bool& VarIsNull);
  TJzParser ModelParser;
  void FillOutpParComboBoxFld(TComboBoxFld& AComboBox) const;
  // The operating point report's side of AddToOutput (otOPreport).
  std::function<void(std::string_view Name, double ValueSI, TParType, TUnitSystem)>
      OnAddDataToOPreport;
  std::function<void(std::string_view Name, double Value, std::string_view Format,
                     std::string_view Unit)>
      OnAddFormattedDataToOPreport;
  std::function<void(std::string_view CompositionIDstr, const TGasconditions&, TUnitSystem)>
      OnAddCompositionToOutputLines;

  // The output data module: the steady-state and transient result tables (created with the model).
  std::unique_ptr<TOutpDmod> OutputDataModule;
  bool AutoBreakPending = false;  // a break row goes before the next series/transient row
  bool ProjectModified = false;
  // Appends a design or steady-state point's row to the steady-state table.
  void WriteStStTableOutput(bool Confirm, const std::string& Comment, TCalcMode ACalcMode);
  // Appends a series point's row (steady-state table) or a transient output time's row (transient
  // table) when due. False only when the linearisation of a series point failed.
  bool WriteTransTableOutput(const std::string& Comment, TCalcMode OriginalCalcMode, bool Force);
  // Whether the present transient time is an output time.
  bool AtTransTableOutputPoint() const;
  void ProcessPostTableOutputRoutines();
  // (Re)defines both tables; an empty name makes a new temporary table.
  void DefineModelOutputTables(const std::string& AStStTableName,
                               const std::string& ATransTableName);
  bool RenewOutputTables(bool Confirm);
  void UpdateOutputFieldsSettings();
  // A table that holds no row yet takes a field for every output it lacks (the output arrays as
  // last gathered); a table with rows keeps its fields.
  void CompleteEmptyOutputTables();
  // The output set of a model the user builds (standardoutputs.cpp): a new project's system
  // performance and free-stream totals, written into its reference model node as well; a
  // component from a palette its main results and the flow, total pressure and total temperature
  // of its stations.
  void StandardProjectOutputs(TVynXmlNode RefModelNode);
  void StandardComponentOutputs(TVyncomp& P);
  int ModelUnitsChangedAction(const std::string& GoBackString);
  // The linear model of a series point (GenerateABCD); false when it failed.
  std::function<bool()> OnGenerateABCD;
  // The views: show a table (and refresh its titles), refill the graph field selectors.
  std::function<void(TVynOutputTableType TableType, bool UpdateCaptions)> OnShowTable;
  std::function<void()> OnResetFieldCombos;

  // ==== operating point report and linear state-space model (opreport.cpp, abcd.cpp) ===========
  // The reports are 80-column text appended to ReportLines (the report editor shows them).
  // The project file ("Untitled" until the project is saved or opened); the report header names
  // it without its folder.
  std::string ProjectFileName = "Untitled";
  std::function<TDateTime()> ReportClock = [] { return Now(); };  // time of the report header
  bool GotoTopWhenReady = false;  // the report started empty: the view goes to its top
  // The operating point report of the last converged point: ambient conditions, global
  // performance and rotor speeds, station tables, every component's fields, calculated
  // expressions. Refused (error 81317) before any point was calculated since the last reset.
  void GenerateOPreport();
  // A run added linear models to the report: the next operating point report goes below them
  // instead of clearing the report first.
  bool LinearModelsInReport = false;
  // All input data of the model ("Model Data Report"): flight conditions, then every component.
  void ShowModelDataReport();
  // Report fields: "%-14s=%15s %-9s"; two fields of 40 characters share a line.
  void AddStringToOPreport(const std::string& Text);
  void AddFieldToOPreport(std::string_view Name, std::string_view ValueText,
                          std::string_view UnitText);
  // A value in SI shown in the display unit of its kind, or a value shown with its own format.
  void AddDataToOPreport(std::string_view ANameStr, double AValue, TParType AParType,
                         TUnitSystem AUnitSystem);
  void AddDataToOPreport(std::string_view ANameStr, double AValue, std::string_view AFormat,
                         std::string_view AUnitStr);
  void AddCompositionToOutputLines(std::string_view CompositionIDstr, const TGasconditions& GConds,
                                   TUnitSystem AUnitSystem);

  // The linear state-space model of the present converged steady-state point: perturbs the model
  // (imposed rotor accelerations, input steps), solves it in cmGenerateABCD for each perturbation
  // and leaves the matrices in ABCD. OriginalCalcMode is cmSteadyState after a steady-state point,
  // cmStStSeries in a series. Whatever happens, the model is back at the point it was at: its
  // states and errors, their definition, the factorised Jacobian, the inputs and the imposed
  // accelerations. False (SimError seABCD, after an error message) when the model could not be
  // linearised. The run drivers call it after a converged steady-state point when DoGenerateABCD
  // is set (set from Options.ABCD.Generate at every evaluation; a component may also set it
  // during the evaluation of a point), through OnGenerateABCD (GenerateABCD(CalcMode)); a series
  // row calls it through the same hook.
  bool GenerateABCD(TCalcMode OriginalCalcMode);
  // The last linear model as report lines: the point, the perturbations, the states, inputs and
  // outputs by name and unit, then A, B, C and D with their rows and columns named.
  std::vector<std::string> LinearModelReportLines() const;
  // The linear model of a run's point into the report (one per point of a series; the report is
  // cleared first, when the output options say so, at a single point or a series' first point).
  void AddLinearModelReport(bool ClearFirst);
  // "&Linear Model Report": the linear model of the present converged steady-state point into the
  // report editor. Refused, with a message saying what to do, when the model is not at a converged
  // steady-state point. Without a power-setting control named in the output options, the first
  // active control commanding a component (DefaultPowerSettingComp) serves. False when refused
  // or failed.
  bool ShowLinearModelReport();
  std::string DefaultPowerSettingComp() const;
  // GenerateABCD(Mode) with the power-setting control of the output options, or without one
  // named, DefaultPowerSettingComp (the command and the runs that generate a model per point).
  bool GenerateABCDWithPowerSetting(TCalcMode Mode);
  // The settings of the last generation (taken from Options.ABCD when it starts).
  int GenerateABCDperturbtype = 0;  // 0 one-sided, otherwise central differences
  double fdxdot_ABCD = 0, fdu_ABCD = 0;
  // The power-setting control (found by Options.ABCD.PowerSettingComp) while a generation runs;
  // null otherwise, so that no pointer outlives a component taken off the model.
  TCtrlForm* PowersettComp = nullptr;
  std::unique_ptr<TABCDModel> ABCD = std::make_unique<TABCDModel>();
  // ==== end of the report and linear state-space model =========================================

 private:
  int FLoadRefusalDepth = 0;  // TLoadRefusalScopes living
  // Output arrays: gathering state that keeps a gathering free of allocations (outputarrays.cpp).
  struct TOutputGathering;
  std::unique_ptr<TOutputGathering> FGathering;
  void InitOutputData();
  void ResetOutputWarnings();
  bool FRedefiningTables = false;  // the one retry of a failed table definition is running
  // ---- operating point report and linear state-space model
  bool FGeneratingABCD = false;  // a linearisation is running (it does not nest)
  void InitReportAndABCD();
  void AddStationTables();
  // The fields of the output entries First .. Last - 1 as stored (value, format, unit).
  void AddOutputEntriesToOPreport(int First, int Last);
  // The fuel-air ratio (when FAR is given and the output options ask for it) and the selected
  // species of Comp, as entries of the output arrays or as report fields.
  void AddCompositionEntries(TOutputTarget Target, std::string_view StatStr, const double* FAR,
                             const TGasComposition& Comp, TUnitSystem AUnitSystem);
  // ---- end of the report and linear state-space model
  bool AddEntry(std::string_view VName, double StoredValue, std::string_view AFormat,
                std::string_view AUnit, double AScale, bool Typed);
  double CalcColumnValue(int Row, bool& Invalid);
  // Says Text for a calculated column (grid row, from 1) unless it said that last; the second
  // says why the column has no value.
  void SayOfCalcColumn(int Row, const std::string& Text);
  void SayOfCalcColumnFailure(int Row, const std::string& Why);
  bool WriteStStRow(const std::string& Comment, TCalcMode ACalcMode);

 public:
  // ==== Option forms and flight conditions (model/options, modelsubforms.cpp) ====================
  // Created with the model (CreateSubForms) and freed with it; FlightConditions above points at
  // FlightConditionsForm unless someone installs other conditions. Each form keeps Options in step
  // with its fields.
  std::unique_ptr<TOutputOptions> OutpOptions;
  std::unique_ptr<TThermoDynOptionsForm> ThermoDynOptions;
  std::unique_ptr<TGenOptions> GenOptions;
  std::unique_ptr<TTransoptions> TransOptions;
  std::unique_ptr<TIteroptions> IterOptions;
  std::unique_ptr<TFormFlyCon> FlightConditionsForm;
  std::unique_ptr<TProjectOptions> ProjectOptions;
  void CreateSubForms();
  // Frees them in the order output, thermodynamic, general, transient, iteration options, flight
  // conditions, project options.
  void FreeSubForms();

  // The output options' component settings as "Name=True"/"Name=False" (Apply Changes).
  std::vector<std::string> CentralOutputOptions;
  // Gives every field of an option form whose XML tag is not 101 and that is not read-only the
  // handler OnOptionFieldXmlWriteValueChanged (changes then reach child configurations).
  void SetFldFormNumFldChangedHandler(TFieldForm& AFldForm);

  // Services of the project tree, the output data module, the case controls and the convergence
  // monitor that the option forms call; unset means "not available" (nothing happens).
  std::function<void(TCfgReadComponentSet Parts)> OnRevertOptionsSetToParent;
  std::function<void(TFieldForm& OptionsForm, TCfgReadComponent Part)> OnCopyOptionsSetToParent;
  std::function<void(TControlBase* Sender, TXmlNode Node)> OnOptionFieldXmlWriteValueChanged;
  // CheckOrSetTransInputState / CheckOrSetDeteriorationState: with DoSet false 0 none active,
  // 1 all active, 2 some; with DoSet true sets all to ToValue.
  std::function<int(bool DoSet, bool ToValue)> OnCheckOrSetTransInputState;
  std::function<int(bool DoSet, bool ToValue)> OnCheckOrSetDeteriorationState;
  std::function<void()> OnResetConvergenceGrid;
  // The window caption follows the project options (file name, four blanks, security marking).
  std::function<void(const std::string& SecurityMarking)> OnSecurityMarkingChanged;
  // The output data module as the option forms use it: the model's own OutputDataModule unless
  // another is installed (not owned).
  IOutputTableServices* OutputTableServices = nullptr;
  // The file dialog of the project options' table names (the desktop program installs it);
  // false when cancelled.
  std::function<bool(std::string& FileName)> OnSelectTableFile;
  // The model demands security markings: the project options keep OK disabled until all three
  // are filled.
  bool DoEnforceSecureMarkings = false;

 private:
  std::unique_ptr<IOutputTableServices> FOutputModuleServices;  // over OutputDataModule
  // ==== end of the option forms' block ===========================================================

 public:
  // ==== Graph settings of the result graphs (model/graphframes) =================================
  // The settings of the steady-state and transient graph frames, saved with every configuration and
  // case as "StStGraphSets" and "TransGraphSets". Created with the option forms (CreateSubForms),
  // so a model loaded and saved without a window keeps them; the graph frames bind to them.
  std::unique_ptr<TGraphSetsForm> StStGraphSets, TransGraphSets;
  // ==== end of the graph settings' block =========================================================

 private:
  // DesignPointSource at the start of the run in progress (or the last one), and of the run
  // that calculated the design point in the model.
  std::uint64_t FRunStartSource = 0, FDesignPointMadeFrom = 0;
  // Each stored form's part of DesignPointSource, in the order the source walks the forms, as
  // the form's fields held it (the form and its count of field changes then), with the frames
  // of the form's maps, whose data are looked at anew every time.
  struct TFormSource {
    const TFieldForm* Form = nullptr;
    std::uint64_t Identity = 0, Changes = 0, Fields = 0;
    std::vector<const IMapControlFrame*> Maps;
  };
  mutable std::vector<TFormSource> FFormSources;
  std::uint64_t FormSource(std::size_t Index, const TFieldForm& Form,
                           const std::string& Folder) const;
  TTransFunctionList FDesignPointHistories;
  TStateVector FSteadyStateGuess;
  bool FSteadyStateGuessKept = false;
  // A run has begun (TRunStart) and its first point is still to come (CalcNewStateStart).
  bool FRunFirstPoint = false;
  TTransInputSwitches TransInputSwitches() const;
  TTransInputsSwitchedOff FTransInputsSwitchedOff;
  bool InCalcList(const TVyncomp* C) const;
  void AppendSimple(TVyncomp* C);
  void AppendToCalcList(TVyncomp* C);
  bool InputCheckPasses(const TVyncomp* X, bool InputCheck) const;
  struct TWalkVisit;
  bool WalkFrom(TVyncomp* C, bool InputCheck, std::vector<TWalkVisit>& Visits);
  void InsertInlet(TVyncomp* C);
  void SetStatus(std::string Text) { FStatusText = std::move(Text); }
  void ShowCalcException(const std::string& Text);
  bool GuardedCall(TVyncomp* C, const char* Method, TSimulationError Kind, bool ViaModelDlg,
                   bool VynTextAlone, bool (TVyncompform::*Op)(TCalcMode), TCalcMode Mode);
  void SetIterationStatus();
  void CopyStates(TStateVector& To, const TStateVector& From) const;
  bool FailUnattended(const std::string& Msg, int HelpCtx);
  // The solver's tables hold MaxStates states and as many errors; false, with the count message,
  // when the registered counts do not fit them (a failed DefineStatesAndErrors leaves them).
  bool StateCountsUsable();
  // "state 2 (W/Wdes of Inlet1)", "error 1 (...)" for messages.
  std::string StateName(int i) const;
  std::string ErrorName(int i) const;
  // The message of state and error counts that differ: the counts, then where the difference
  // comes from as far as the controls tell it (a control's error or state that none of its own
  // pairs, the controls switched off, which add their states and errors only when active).
  std::string StateErrorMismatchText() const;
  // The first error, then the first state, that is not finite, as a message; empty when all are.
  std::string NotFiniteStateOrError() const;
  // A value that is not finite ends the point: back to the last converged point, Kind recorded,
  // What (and that the state was restored) logged, or shown when somebody can be asked. False.
  bool FailNotFinite(const std::string& What, TSimulationError Kind);
  // An error of the solver: logged, and shown as an error box when somebody can be asked.
  void ReportSolverError(const std::string& Msg, int HelpCtx);
  std::string StatesErrorsLine(bool Conv) const;
  void ReportMatrix(const TStateMatrix& M, const char* RowLabel, const char* ColLabel);

  // ---- run drivers and transients
  // A driver's failed point: whether its row is written (never after a cancel; Always for the
  // rows batch runs keep, otherwise with "DebugOutput", after the question when it asks).
  bool FailureRowWanted(bool Always);
  // Design point and off-design initialisation made up when a run finds them missing;
  // AppendBreak: a break row after the design row when the output options ask for it.
  bool EnsureDesignAndODinit(bool AppendBreak);
  // The time history steps of shafts: a raised error, or a speed no rotor can have, fails the
  // step, named.
  template <class TOp>
  bool ShaftTimeStep(const char* What, TOp Op);
  void TimeDebugLine(const char* What, double From, double To);
  bool SetTimeProgress();
  enum class TPassEnd { Next, Repeat, Stop };
  // One pass of the series or transient loop; Stepwise for the external interface. The time of
  // the point it solved is left in PassTime (the solver may go back from where it began).
  TPassEnd TransientPass(const std::string& Label, bool ProgrBox, bool Stepwise);
  // Passes beyond the most steps a run may take: true after the error naming the limit and the
  // time (SimError seIter).
  bool PassesExceeded(int Passes, const std::string& Label, bool Transient);
  double PassTime = 0;
  // Where a step began (TStepStart, declared with the time stepping above): kept and put back.
  TStepStart KeepStepStart() const;
  void RestoreStepStart(const TStepStart& Start);
  void TransientStatus(const std::string& Label, bool Stopped, const char* BeforeTime,
                       bool Transient);
  void SetInitialCondition(bool StabilizeDlg, bool Stabilize);
  void InitTimeProgress(TCalcMode AMode, bool ProgrBox);
  // A time (or series point) as the status bar and the messages show it.
  std::string TimeValueText(double Time) const;
  bool FEnabled = true;

  std::vector<std::unique_ptr<TVyncomp>> FModelBox;
  TVynXmlNode FFocusedXmlNode;
  TSimulationError FSimError = seNone;
  std::string FStatusText;
  int FDistinctInCalcList = 0;
  // Error holds the errors of the present State (the last evaluation succeeded and nothing has
  // been put back since). Going back to the converged point brings back the errors stored with
  // it, which belong to the conditions of that point, not necessarily to the present ones.
  bool FErrorsOfState = false;
  // The last point failed because a limit decided it: the engine left what its components can
  // represent, and a transient cannot go on from there (in batch mode neither).
  bool FLimitDecided = false;
  // The steps of converging one point (CalcNewState). ConvergeLevels: the point at low, then at
  // high detail level; IterateLevel: Newton steps, Broyden updates and new Jacobians until one
  // level converges; PrepareNewJacobian: past the Jacobian limit the point fails, else a
  // transient point may go on with a shorter step (HalveTransientStep: the step is halved after
  // every Halvedtjacobians Jacobians, PrevHalving the factor so far) from the last step's states;
  // KeepPointBeforeRecalc: the row of a point a component asked to keep before its
  // recalculation. The bools are false on failure (SimError telling why).
  bool ConvergeLevels(TCalcMode ACalcMode, bool ShowProgressBox);
  bool IterateLevel(TCalcMode ACalcMode, int& PrevHalving);
  bool PrepareNewJacobian(TCalcMode ACalcMode, int& PrevHalving);
  bool HalveTransientStep(int& PrevHalving);
  void KeepPointBeforeRecalc(TCalcMode ACalcMode);
  // For a point that does not converge, where the iteration stands: the error furthest from the
  // accuracy, and the state that moved furthest from the last converged point (an input that
  // cannot be met usually shows there).
  std::string NonConvergenceDetails() const;
  // The off-design states and errors defined again from the components as they are now (after a
  // run's start): false when they are not those the model was initialised with (a control
  // switched on or off since), the model then being where a fresh load of the project leaves it;
  // Defined false when the components cannot define them, or (AfterReset) define others than
  // they did at the design point just calculated again (said).
  bool OffDesignDefinitionKept(bool& Defined, bool AfterReset);
  // An off-design run of Mode prepared and started (Check_and_Prepare_Model and CalcStart) from
  // a design point and off-design initialisation of the model as it is now: made up when missing
  // or when the states and errors defined changed since (OffDesignDefinitionKept).
  bool StartOffDesignRun(TCalcMode Mode, bool AppendBreak);
};

template <class T>
int TModelform::GetComponentNames_from_class(TCompNameList& CompNames, bool AlsoChildClasses) {
  GetComponentNames(CNameList);
  CompNames.clear();
  for (const TCompNameItem& Item : CNameList) {
    const bool Match = AlsoChildClasses ? dynamic_cast<T*>(Item.Form) != nullptr
                                        : typeid(*Item.Form) == typeid(T);
    if (Match) CompNames.push_back(Item);
  }
  return static_cast<int>(CompNames.size());
}

template <class T>
T* TModelform::Find1stComponentbyClass() const {
  for (const auto& P : FModelBox)
    if (!P->Deleted)
      if (T* F = dynamic_cast<T*>(P->Compform())) return F;
  return nullptr;
}

// ---- project tree (model/project) ------------------------------------------------------------
// A node that holds a model: the reference model, a configuration or a case.
inline bool IsModelNodeKind(TCfgType Kind) {
  return Kind == ctCfgRefModel || Kind == ctCfgConfig || Kind == ctCfgCase;
}
// A name based on BaseID that no direct child of Parent named ElementName carries as "ID": the
// digits at the end of BaseID count up ("Case_1" taken gives "Case_2", "Run" taken "Run1").
std::string GetUniqueSubNodeID(const TXmlNode& Parent, std::string_view ElementName,
                               const std::string& BaseID);

// ---- project file names (model/project/projsave.cpp)
// The file a plain save ("&Save Project", the close question's Yes) writes the project opened as
// FileName to: a project file (".mxl", ".xml", any case) keeps its name, anything else (a legacy
// ".mdl" model) takes the default project extension DefExt ("mxl", with or without the dot).
// "Untitled" stays so: the save dialog names it.
std::string ProjectSaveFileName(const std::string& FileName, std::string_view DefExt);

// Registers the window, option, frame and component form classes of the model layer (call once
// at start-up, before any project is read; further layers register theirs in the same way).
void RegisterModelClasses();

// The class names a project may name as a component's form class, and the window, option and frame
// classes resolved by name; every one is registered once the whole program is linked.
extern const std::vector<std::string_view> RegisteredComponentFormClassNames;
extern const std::vector<std::string_view> RegisteredWindowClassNames;
// The names of both lists that are not registered (yet): empty once every layer registered its
// classes.
std::vector<std::string_view> MissingClassRegistrations();

}  // namespace vyn
