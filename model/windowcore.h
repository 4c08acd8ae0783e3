// What the model window decides without a screen: which of its commands are enabled for the
// focused project node, its close question, the captions of floating panels and the names of its
// docking panels. The Qt window (model/ui/modelwindow.h) shows the results; tests drive them as
// plain functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/xmlnode.h"

#include "model/modeltypes.h"

namespace vyn {

class TModelform;

// ---- enabling of the commands ------------------------------------------------------------------
// The focused project node as the enabling sees it, and the environment options it weighs.
struct TControlStateInput {
  bool Focused = false;          // a project node is focused
  std::string NodeName;          // its element name ("ReferenceModel", "Config", "Case", ...)
  TCfgType Kind = ctCfgNone;     // its kind
  TCfgType ParentKind = ctCfgNone;
  bool HasChildConfig = false;   // it has a child "Config" element
  bool ClipboardHoldsCopy = false;  // the node clipboard holds a copied node
  // Environment options "Allow copy case or config to parent" and "Allow copy case to parent
  // configuration".
  bool AllowCopyToParent = false;
  bool AllowCopyCaseToConfigParent = false;
};

struct TControlStates {
  bool AddConfig = false, AddCase = false, DeleteNode = false, CopyNode = false,
       PasteNode = false, MoveUp = false, MoveDown = false, RenameNode = false,
       SaveNodeChanges = false, Init = false, AmbCond = false, ModelPanel = false,
       DetailsPanel = false, InsertChildConfig = false, InsertChildCase = false,
       RunSimulation = false, Case2Config = false, RevertToParent = false;
  bool CopyToParentVisible = false;  // also "Copy component to Parent"
  bool CopyToParent = false;
};

// The enabling of the model window's commands for the focused node (nothing is enabled that
// needs a node when none is focused).
TControlStates InitializeControlStates(const TControlStateInput& In);
// The input for the model's focused node, with the installed environment options.
TControlStateInput ControlStateInputOf(const TModelform& Model, bool ClipboardHoldsCopy);

// ---- closing -------------------------------------------------------------------------------------
// What the close question needs from around the model.
struct TCloseQueryServices {
  // Saves the project (SaveProject(false)); false when the save was abandoned (a file or
  // passphrase question cancelled) or failed. Unset: nothing can be saved, answered false.
  std::function<bool()> SaveProject;
  // The environment options' default project file extension, with its dot (".vyn").
  std::string DefaultProjectExt = ".vyn";
};

// The model window's close question: refused while a component form is open; a changed model or
// project asks to save (or, for a legacy ".mdl" file, to convert) with Yes, No and Cancel. Cancel
// keeps the window, and so does Yes whose save was abandoned or failed, so that no changes are
// lost. Then the result tables are closed (they may refuse too). True when the window may close.
bool ModelFormCloseQuery(TModelform& Model, const TCloseQueryServices& Services);
// The question the close asks ("Save changes to %s?" or the conversion question).
std::string CloseQueryQuestion(const std::string& ProjectFileName, const std::string& DefaultExt);

// ---- model panel ---------------------------------------------------------------------------------
// "Realign all top-left": every panel (deleted ones aside) moves by one offset so that the
// smallest left and top become GridX and GridY; the model is marked changed.
void LeftTopAlignComponents(TModelform& Model, int GridX, int GridY);
// The hint of a panel under the mouse: "<name>  ID: <id>" and on a second line "Class: <panel
// hint>" for a component with a form; "Linkbar: <panel name>" for a line link; else the panel's
// own hint.
std::string ComponentHint(const TVyncomp& Panel);

// ---- detail tree ---------------------------------------------------------------------------------
// Column 0 (the field's name, else "ID", else the element name) and column 1 (the stored value
// as the field shows it) of a detail row; line breaks become blanks.
std::string DetailNodeText(const TModelform& Model, const TXmlNode& Node);
std::string DetailNodeValueText(const TModelform& Model, const TXmlNode& Node);
// A check box field's row is a check box (ticked when the stored value is true), never toggled.
bool DetailNodeIsCheckBox(const TXmlNode& Node);

// What a double-click on a detail row opens, from the row's ID path below the focused node
// ("/Components/TVyncomp:Duct/CompForm/INumFld:Wdes"; per level a slash, the element name and,
// when it has one, a colon and its "ID").
struct TDetailDialogTarget {
  enum TKind { dkNone, dkComponent, dkFlightConditions, dkOptions, dkModelNotes } Kind = dkNone;
  std::string ComponentID;  // dkComponent
  std::string OptionSet;    // dkOptions: "GenOptions", "IterOptions", ... "TransGraphSets"
  std::string FieldID;      // the field to focus; empty for none
};
TDetailDialogTarget DetailDialogTarget(const std::string& Path);
// The ID path of Node below Top (empty for Top itself).
std::string DetailIDPath(const TXmlNode& Top, const TXmlNode& Node);

// ---- docking panels ------------------------------------------------------------------------------
// The eleven panels of the window, in the order of the standard layout.
enum TModelDock {
  mdProject, mdModel, mdDetails, mdLogData, mdStStTable, mdTransTable, mdStStGraph,
  mdTransGraph, mdReportEditor, mdModelNotes, mdInvisible, mdCount
};
struct TModelDockInfo {
  const char* ObjectName;  // the panel's name (also its key in a stored layout)
  const char* Caption;
  bool ShownAtCreation;
};
const TModelDockInfo& ModelDockInfo(TModelDock Dock);

// The command groups whose keys the active panel keeps (the others would take keys the panel's
// own editing needs): the component commands (cut, delete, copy, paste), the report's and each
// graph's commands. The log and the notes keep none (text editing has its own keys); a graph
// or the report keeps its own; every other panel the component commands.
struct TPanelShortCuts {
  bool ComponentActions = false, ReportActions = false, StStGraphActions = false,
       TransGraphActions = false;
  bool operator==(const TPanelShortCuts&) const = default;
};
TPanelShortCuts DisableConflictingShortCuts(TModelDock ActivePanel);

// The window's layout as the project keeps it: the element "Docking" with the attributes
// Format="QtDockState" and Version, the children "State" and "Geometry" (the docking library's
// own state, Base64) and one "Panel" per panel (Name, Visible, Floating).
struct TDockingLayout {
  std::string State, Geometry;  // Base64 text
  struct TPanel {
    std::string Name;
    bool Visible = false, Floating = false;
  };
  std::vector<TPanel> Panels;
};
inline constexpr const char* DockingLayoutFormat = "QtDockState";
inline constexpr int DockingLayoutVersion = 1;
std::string WriteDockingLayout(const TDockingLayout& Layout);
// False when the text is no layout of this kind and version (an older program's layout, or no
// XML at all); nothing is reported, the window then takes its standard layout.
bool ReadDockingLayout(const std::string& Xml, TDockingLayout& Layout);

// A floating panel shows the project's security marking after four blanks; docked, the caption
// alone.
std::string DockingWindowCaption(const std::string& Caption, bool Floating,
                                 const std::string& SecurityMarking);

}  // namespace vyn
