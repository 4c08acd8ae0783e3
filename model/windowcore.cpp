/*
 * Turns model state into plain decisions for the window: which commands are enabled, whether it
 * may close, what texts and hints appear, and how a docking layout is stored. Command enabling
 * takes two steps: ControlStateInputOf gathers facts from the focused node and the environment
 * options, and InitializeControlStates maps them to flags without touching the model. Detail rows
 * pair up likewise, since DetailIDPath builds the path that DetailDialogTarget parses.
 * WriteDockingLayout and ReadDockingLayout must agree on element and attribute names. Only the
 * close query and the alignment act on the model; the rest just compute results.
 */
#include "model/windowcore.h"

#include <array>
#include <filesystem>

#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/output/outpdmod.h"
#include "numfields/numfld_intf.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

// Two views of the node are combined: its element name decides the tree-editing commands, its kind
// decides the panels, the simulation and the parent commands. Flags left unassigned keep their
// default of false, so the early return for no focus disables everything except the visibility set
// before it.
TControlStates InitializeControlStates(const TControlStateInput& In) {
  TControlStates S;
  // Shown or not, the copy-to-parent commands follow the environment option alone.
  S.CopyToParentVisible = In.AllowCopyToParent;
  if (!In.Focused) return S;
  const std::string& N = In.NodeName;
  const bool IsRef = N == "ReferenceModel", IsConfig = N == "Config", IsCase = N == "Case";
  const bool KindModel = In.Kind == ctCfgRefModel || In.Kind == ctCfgConfig || In.Kind == ctCfgCase;
  S.AddConfig = IsRef || IsConfig;
  S.DeleteNode = S.CopyNode = S.MoveUp = S.MoveDown = S.RenameNode = IsConfig || IsCase;
  S.SaveNodeChanges = S.AddCase = IsRef || IsConfig || IsCase;
  S.PasteNode = In.ClipboardHoldsCopy;
  S.Init = S.AmbCond = S.ModelPanel = S.DetailsPanel = KindModel;
  S.InsertChildConfig = In.Kind == ctCfgRefModel || In.Kind == ctCfgConfig;
  S.InsertChildCase = !In.HasChildConfig;
  S.RunSimulation = In.Kind == ctCfgCase;
  // Needs the name and the parent's kind together: a Case directly under a configuration or the
  // reference model qualifies, a Case under another Case does not.
  S.Case2Config = IsCase && (In.ParentKind == ctCfgConfig || In.ParentKind == ctCfgRefModel);
  // Also a precondition of CopyToParent below, so the reference model can never copy upwards. For
  // a case under a configuration with AllowCopyCaseToConfigParent off, the kinds differ and
  // CopyToParent stays false, while RevertToParent is still true.
  S.RevertToParent = In.Kind == ctCfgConfig || In.Kind == ctCfgCase;
  // A node may take its data to a parent of its own kind, a configuration to the reference model,
  // and a case to a configuration (or the reference model) only where the option allows it.
  S.CopyToParent = S.CopyToParentVisible && S.RevertToParent &&
                   (In.Kind == In.ParentKind ||
                    (In.Kind == ctCfgConfig && In.ParentKind == ctCfgRefModel) ||
                    In.AllowCopyCaseToConfigParent);
  return S;
}

TControlStateInput ControlStateInputOf(const TModelform& Model, bool ClipboardHoldsCopy) {
  TControlStateInput In;
  const TVynXmlNode Node = Model.GetFocusedXmlNode();
  const TEnvironmentOptions& Env = EnvironmentOptions();
  // The options are read before the test for a focused node because CopyToParentVisible depends on
  // them even when nothing is focused.
  In.AllowCopyToParent = Env.AllowCopyToParent;
  In.AllowCopyCaseToConfigParent = Env.AllowCopyCaseToConfigParent;
  In.ClipboardHoldsCopy = ClipboardHoldsCopy;
  if (!Node) return In;
  In.Focused = true;
  In.NodeName = Node.Name();
  In.Kind = TModelform::GetXmlNodeType(Node);
  In.ParentKind = TModelform::GetXmlNodeType(Node.Parent());
  In.HasChildConfig = bool(Node.NodeByName("Config"));
  return In;
}

// ---- closing -------------------------------------------------------------------------------------

std::string CloseQueryQuestion(const std::string& ProjectFileName, const std::string& DefaultExt) {
  // The question names the file the save writes.
  const std::string Saved = ProjectSaveFileName(ProjectFileName, DefaultExt);
  // Differing names mean that saving writes to another file than the one opened, so the user is
  // asked about a conversion and sees both names.
  if (Saved != ProjectFileName)
    return "Convert model from " + ProjectFileName + " to\r\n" + Saved + " to save changes?";
  return "Save changes to " + ProjectFileName + "?";
}

namespace {
// CanClose starts as true, so a model without an output data module does not hold the window open.
bool CloseTables(TModelform& Model) {
  bool CanClose = true;
  if (Model.OutputDataModule) Model.OutputDataModule->CloseOutputTables(CanClose);
  return CanClose;
}
}  // namespace

// The order matters: the tables are closed last, on each path that may still succeed, so a
// refusal, a Cancel or a failed save returns while they are untouched. Answering No skips the save
// and goes straight to the tables.
bool ModelFormCloseQuery(TModelform& Model, const TCloseQueryServices& Services) {
  if (!Model.CheckAllCompFormsClosed()) return false;
  if (!Model.Modified && !Model.ProjectModified) return CloseTables(Model);
  // Runs before the question, and only with a focused node; a refusal here ends the close without
  // asking anything.
  if (Model.GetFocusedXmlNode() && !Model.CheckConfigSave(Model.GetFocusedXmlNode())) return false;
  const int Answer =
      MessageDlg(CloseQueryQuestion(Model.ProjectFileName, Services.DefaultProjectExt),
                 TMsgDlgType::mtConfirmation, mbYesNoCancel, 0);
  if (Answer != mrYes && Answer != mrNo) return false;
  // A save that was abandoned or failed keeps the window: closing now would lose the changes.
  if (Answer == mrYes) {
    // Calling an empty std::function would throw, so the unset service is reported and treated as
    // a failed save.
    if (!Services.SaveProject) {
      MessageDlg("The project cannot be saved here; the window stays open.", TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (!Services.SaveProject()) return false;
  }
  return CloseTables(Model);
}

// ---- model panel ---------------------------------------------------------------------------------

void LeftTopAlignComponents(TModelform& Model, int GridX, int GridY) {
  // Any marks whether a minimum has been seen yet. Starting from 0 without it would give a wrong
  // minimum whenever all panels lie at positive positions.
  bool Any = false;
  int MinLeft = 0, MinTop = 0;
  for (const auto& P : Model.ModelBox()) {
    if (P->Deleted) continue;
    MinLeft = Any ? std::min(MinLeft, P->Left) : P->Left;
    MinTop = Any ? std::min(MinTop, P->Top) : P->Top;
    Any = true;
  }
  // With no panel left to move, the model is not marked as changed.
  if (!Any) return;
  for (const auto& P : Model.ModelBox()) {
    if (P->Deleted) continue;
    // One shared offset keeps the panels' relative positions. With lefts of 40 and 100 and GridX
    // 8, MinLeft is 40, the offset is -32 and the panels land at 8 and 68.
    P->Left += GridX - MinLeft;
    P->Top += GridY - MinTop;
  }
  Model.SetChangeStatus(true, ctModel);
}

std::string ComponentHint(const TVyncomp& Panel) {
  // The form is tested first, so a panel that has one gets the two-line hint even if its type is a
  // line link.
  if (const TVyncompform* F = Panel.Compform())
    return F->CompNameText() + "  ID: " + F->ID().Text() + "\r\n" + "Class: " + Panel.Hint;
  if (Panel.CompType == ctLineLink) return "Linkbar: " + Panel.Name();
  return Panel.Hint;
}

// ---- detail tree ---------------------------------------------------------------------------------

std::string DetailNodeText(const TModelform& Model, const TXmlNode& Node) {
  std::string Text;
  // Trimming makes a field name of blanks count as empty, so the fallback to the ID and then to
  // the element name still applies.
  if (INumFld* F = Model.DetailXmlTreeNumFldByXmlNode(Node)) Text = Trim(F->GetIDstring());
  if (Text.empty()) Text = Node.AttributeByName("ID");
  if (Text.empty()) Text = Node.Name();
  return OneLine(Text);
}

std::string DetailNodeValueText(const TModelform& Model, const TXmlNode& Node) {
  if (INumFld* F = Model.DetailXmlTreeNumFldByXmlNode(Node)) return OneLine(F->GetXMLValueText(Node));
  return {};
}

// Radio button fields count as check boxes too; both the element name and the class must match.
bool DetailNodeIsCheckBox(const TXmlNode& Node) {
  const std::string C = Node.AttributeByName("ClassName");
  return Node.Name() == "INumFld" && (C == "TRadioBtnFld" || C == "TCheckFld");
}

// "/Components/TVyncomp:Duct/CompForm/INumFld:Wdes" splits into four segments and yields
// dkComponent with ComponentID "Duct" and FieldID "Wdes". A path that is empty, lacks the leading
// slash or matches no branch gives dkNone.
TDetailDialogTarget DetailDialogTarget(const std::string& Path) {
  struct TSeg {
    std::string Name, ID;
  };
  std::vector<TSeg> Segs;
  std::string_view Rest = Path;
  while (!Rest.empty() && Rest.front() == '/') {
    Rest.remove_prefix(1);
    const std::size_t End = Rest.find('/');
    const std::string_view Seg = Rest.substr(0, End);
    // Only the first colon separates name from ID, so an ID may itself contain colons.
    const std::size_t Colon = Seg.find(':');
    Segs.push_back({std::string(Seg.substr(0, Colon)),
                    Colon == std::string_view::npos ? std::string() : std::string(Seg.substr(Colon + 1))});
    // The remainder keeps its leading slash, which the loop condition needs to go on.
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End);
  }
  TDetailDialogTarget T;
  const auto Field = [&](std::size_t i) {
    // Yields an empty ID when the path ends before index i or the segment there is not a field, so
    // callers need no length check.
    return i < Segs.size() && Segs[i].Name == "INumFld" ? Segs[i].ID : std::string();
  };
  if (Segs.empty()) return T;
  const std::string& First = Segs[0].Name;
  if (First == "Components") {
    // The component row itself opens nothing; a field opens the dialog on it, a map without one.
    if (Segs.size() >= 3 && Segs[1].Name == "TVyncomp" && Segs[2].Name == "CompForm") {
      T.Kind = TDetailDialogTarget::dkComponent;
      T.ComponentID = Segs[1].ID;
      T.FieldID = Field(3);
    }
  } else if (First == "AmbConditions") {
    T.Kind = TDetailDialogTarget::dkFlightConditions;
    T.FieldID = Field(1);
  } else if (First == "Options" && Segs.size() >= 2) {
    static const char* const Sets[] = {"GenOptions",  "IterOptions",   "ThermoDynOptions", "TransOptions",
                                       "OutpOptions", "StStGraphSets", "TransGraphSets"};
    for (const char* S : Sets)
      if (Segs[1].Name == S) {
        T.Kind = TDetailDialogTarget::dkOptions;
        T.OptionSet = S;
        T.FieldID = Field(2);
      }
  } else if (First == "ModelNotes") {
    T.Kind = TDetailDialogTarget::dkModelNotes;
  }
  return T;
}

std::string DetailIDPath(const TXmlNode& Top, const TXmlNode& Node) {
  std::string Path;
  // Climbs from Node to Top, prepending each level so the path reads downwards. Top itself is left
  // out; if Top is no ancestor, the walk ends at the null parent.
  for (TXmlNode N = Node; N && !(N == Top); N = N.Parent()) {
    std::string Seg = "/" + N.Name();
    if (N.HasAttribute("ID")) Seg += ":" + N.AttributeByName("ID");
    Path = Seg + Path;
  }
  return Path;
}

// ---- docking panels ------------------------------------------------------------------------------

TPanelShortCuts DisableConflictingShortCuts(TModelDock ActivePanel) {
  // A flag set to true means that group keeps its keys; at most one is set. A panel newly added to
  // the enum falls into the default and keeps the component commands.
  TPanelShortCuts S;
  switch (ActivePanel) {
    case mdLogData:
    case mdModelNotes: break;
    case mdStStGraph: S.StStGraphActions = true; break;
    case mdTransGraph: S.TransGraphActions = true; break;
    case mdReportEditor: S.ReportActions = true; break;
    default: S.ComponentActions = true;
  }
  return S;
}

const TModelDockInfo& ModelDockInfo(TModelDock Dock) {
  // Rows are indexed by TModelDock, so their order must follow the enum. A missing row would still
  // compile and leave null names at the end. Dock must be below mdCount, as the index is
  // unchecked.
  static const std::array<TModelDockInfo, mdCount> Infos{{
      {"ProjectTreeDockingControl", "Project", true},
      {"ModelWindowDockingControl", "Model", true},
      {"ConfigTreeDockingControl", "Details", false},
      {"LogDataDockingControl", "Log data", false},
      {"StStTableDockingControl", "Steady-state table", true},
      {"TransTableDockingControl", "Transient table", false},
      {"StStGraphDockingControl", "Steady-state graph", false},
      {"TransGraphDockingControl", "Transient graph", false},
      {"ReportEditorDockingControl", "Report Editor", false},
      {"ModelNotesaqDockingControl", "Model notes", false},
      {"InvisibleComponentsaqDockingControl", "Invisible", false},
  }};
  return Infos[Dock];
}

std::string WriteDockingLayout(const TDockingLayout& L) {
  TXmlDocument D("Docking");
  TXmlNode R = D.Root();
  R.SetAttribute("Format", DockingLayoutFormat);
  R.SetAttributeAsInteger("Version", DockingLayoutVersion);
  R.WriteString("State", L.State);
  R.WriteString("Geometry", L.Geometry);
  for (const TDockingLayout::TPanel& P : L.Panels) {
    TXmlNode N = R.NodeNew("Panel");
    N.SetAttribute("Name", P.Name);
    N.SetAttributeAsBool("Visible", P.Visible);
    N.SetAttributeAsBool("Floating", P.Floating);
  }
  return R.WriteToString();
}

bool ReadDockingLayout(const std::string& Xml, TDockingLayout& L) {
  // Clears what the caller passed in, so panels from an earlier layout cannot mix with the new
  // ones.
  L = {};
  try {
    TXmlDocument D;
    D.LoadFromString(Xml);
    const TXmlNode R = D.Root();
    // A missing Version reads as 0, which never equals the current version, so such a text is
    // rejected like a foreign format.
    if (!R || R.Name() != "Docking" || R.AttributeByName("Format") != DockingLayoutFormat ||
        R.AttributeAsIntegerDef("Version", 0) != DockingLayoutVersion)
      return false;
    L.State = Trim(R.ReadString("State"));
    L.Geometry = Trim(R.ReadString("Geometry"));
    for (const TXmlNode& P : R.NodesByName("Panel"))
      L.Panels.push_back({P.AttributeByName("Name"), P.AttributeAsBoolDef("Visible", false),
                          P.AttributeAsBoolDef("Floating", false)});
    // State is the one required part: without it the result is false, even if Geometry and panels
    // were read into L.
    return !L.State.empty();
  } catch (const std::exception&) {
    // Drops whatever was read before the exception, so the caller gets an empty layout along with
    // false.
    L = {};
    return false;
  }
}

std::string DockingWindowCaption(const std::string& Caption, bool Floating,
                                 const std::string& SecurityMarking) {
  return Floating ? Caption + "    " + SecurityMarking : Caption;
}

}  // namespace vyn
