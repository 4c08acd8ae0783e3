// The model window: a docking window over one core model (TModelform) and its project document.
// Its commands are actions enabled by the core's InitializeControlStates; the project tree is a
// QTreeView over the document whose clicks select the core's current node (the core saves or
// drops the old node's changes and loads the new one); eleven docks hold the project tree, the
// model panel (the panel editor's place), the details, the logs, the result tables and graphs,
// the report, the notes and the invisible components. While a run drives the model the actions
// that would run, edit or close it are disabled. The layout of the docks is kept with the project
// in its "Docking" element.
#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/convergence.h"
#include "model/invisiblecomps.h"
#include "model/windowcore.h"

class QAction;
class QFileDialog;
class QPagedPaintDevice;
class QPrinter;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeView;
class QTreeWidget;

namespace vyn {

class TFieldForm;
class TModelform;
class TProjectTreeModel;
class TDetailTreeModel;
class TConvergenceWindow;
class TModelPanelView;
class TXYGraphFrame;
class TOutpTableFrame;
class TOutpTableFrameWidget;
class TGraphFrameWidget;
class TReportFrameWidget;

class TModelformWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Model must outlive the window.
  explicit TModelformWindow(TModelform& Model, QWidget* Parent = nullptr);
  ~TModelformWindow() override;

  TModelform& Model() const { return FModel; }

  // ---- what the program around the window provides
  // Saving the project ("&Save Project", the close question's Yes); false when abandoned or
  // failed. The default extension the close question converts a legacy model to.
  TCloseQueryServices CloseServices;
  // After the window closed (the main window drops it).
  std::function<void()> OnClosed;
  // Commands other parts of the program provide, by action name (the panel editor's component
  // commands "CopyComponentToParentAction", ...); an action without one does nothing.
  std::map<std::string, std::function<void()>> Commands;

  // The model is about to go before the window (its owner frees it): the window stops listening
  // to its widgets and to the model, lets go of it, hides and shows nothing of it any more. Every
  // way the window closes comes here once, before the model is released.
  void DetachModel();
  bool Detached() const { return FDetached; }

  // The window's close question, whoever closes it (its own "&Close" and title-bar button, the
  // main window closing everything): refused while a run drives the model or while the question
  // is being asked already; edits in the trees and the description end first, then the model
  // asks (a save answered Yes is written before this returns). True when the window may close.
  bool CloseQuery();

  // ---- actions by their names ("RunSimulationAction", ...)
  QAction* Action(const std::string& Name) const;
  QDockWidget* Dock(TModelDock D) const { return FDocks[D]; }

  // ---- parts
  QTreeView* XmlTree = nullptr;
  QTreeView* DetailXmlTree = nullptr;
  QLineEdit* ModelDescriptionEdit = nullptr;
  QPlainTextEdit* LogMemo = nullptr;
  QPlainTextEdit* ConfCaseNotesMemo = nullptr;
  // The report editor over the model's report lines (what the user types there is the model's).
  TReportFrameWidget* ReportFrame1 = nullptr;
  QWidget* ModelBox = nullptr;  // the model panel (the panel editor)
  TModelPanelView* ModelPanel = nullptr;
  // The result tables (their frames over the model's output data module) and their graphs.
  TOutpTableFrameWidget* StStTableFrame = nullptr;
  TOutpTableFrameWidget* TransTableFrame = nullptr;
  TGraphFrameWidget* StStGraphFrame = nullptr;
  TGraphFrameWidget* TransGraphFrame = nullptr;
  TXYGraphFrame* StStXYGraphFrame() const { return FStStGraph.get(); }
  TXYGraphFrame* TransXYGraphFrame() const { return FTransGraph.get(); }
  QTreeWidget* ShaftsXMLTree = nullptr;
  QTreeWidget* BleedsXmlTree = nullptr;
  QListWidget* DeletedList = nullptr;
  QLabel* StatusPanel1 = nullptr;  // the model's status
  QLabel* StatusPanel2 = nullptr;  // the kind of the last failure
  TProjectTreeModel* ProjectTreeModel() const { return FTreeModel; }
  TConvergenceMonitor& ConvergenceMonitor() { return *FMonitor; }
  TConvergenceWindow* ConvergenceForm() const { return FConvergenceWindow; }
  TInvisibleCompsFrame& InvisibleComps() { return *FInvisible; }
  // Runs a file dialog the window set up (the project options' table files); answers the dialog's
  // result. A test answers it without showing anything.
  std::function<int(QFileDialog& Dialog)> ExecFileDialog;

  // ---- operations
  // Enables the actions for the focused node (and refreshes the caption).
  void InitializeControlStates();
  // Another panel took the keyboard focus: tree editing ends, the selection is released and the
  // component commands keep their keys only where they do not clash with the panel's own.
  void ActivePanelChanged(TModelDock ActivePanel);
  // "&Print": the print dialog, then the window as it shows, fitted to the page.
  void PrintWindow();
  void RenderForPrint(QPagedPaintDevice& Device);
  TModelDock ActivePanel() const { return FActivePanel; }
  // Rebuilds the project tree from the document and selects the focused node.
  void RegenerateXmlTree();
  void RegenerateDetailXmlTree();
  // Everything shown from the core again: trees, logs, notes, tables, status.
  void RefreshFromModel();
  // Selects the node the way a click does (the core saves or drops, then loads).
  bool SelectNode(const TXmlNode& Node);
  // The graph of a result table in its panel (the table frame's "Graph"; Warn: say why nothing
  // can be drawn).
  void ShowGraph(TVynOutputTableType Kind, bool Warn);
  // Opens the dialog of a detail row (its ID path below the focused node), focused on its field.
  void OpenDetailDialog_from_XmlCfgPath(const std::string& Path);
  // An option form of the model (of the focused node) modally, focused on a field (empty: none);
  // an OK that changed a stored value marks the model's input changed (Changed tells whether).
  // The form's modal result.
  int EditOptionsForm(TFieldForm* Form, const std::string& FocusFieldID, bool* Changed = nullptr);
  // The node clipboard (copy and paste of whole nodes).
  bool ClipboardHoldsCopy() const;

  // ---- docking layouts
  // The layout as the "Docking" element of the project file (XML text).
  std::string DockingLayoutXml() const;
  // Restores a stored layout; false (the standard layout is taken, nothing is said) when the text
  // is not a layout of this window.
  bool RestoreDockingLayout(const std::string& Xml);
  // Takes a stored layout; false, with the present layout kept, when the text is not a layout of
  // this window.
  bool ApplyDockingLayout(const std::string& Xml);
  void StandardLayout();
  // With case management off, the project, details and log panels leave the layout.
  void HideCaseMngmntWindows();
  // The save commands follow the environment: with case management Ctrl+S saves the project and
  // Save As ("Save Config as MDL") the focused model as an old model file; without it the project
  // commands go and Ctrl+S ("&Save") saves the model as an old model file. Save As is offered
  // only when the environment keeps saving in that format in the menu.
  void SetCaseManagementOptions();
  void HideAllPanelsExceptModel(bool DoHideAllButModelPanel);
  // The caption of a panel from its floating state and the project's security marking.
  void SetDockingWindowCaption(TModelDock D);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void CreateActions();
  // A custom layout file the user picks to save (Save) or to load; empty when cancelled.
  QString CustomLayoutFile(bool Save);
  void CreateDocks();
  // The commands of modelcommands.cpp (options, reports, tables, panels and trees, the panel
  // editor's keys, docking panels, help) and their menus; after the docks exist.
  void CreateCommandSet();
  // Runs the command the program provides under Name (Commands); false when there is none.
  bool RunProgramCommand(const std::string& Name);
  void ShowPanel(TModelDock D);
  // The output module shows a result table (captions and formats refreshed) in its panel.
  void ShowResultTable(TVynOutputTableType Kind);
  // Expands or collapses every item of the tree the user works in.
  void ExpandAllTreeItems(bool Expand);
  // The panel editor's commands enabled for the selection, "&Active" checked as its control.
  void UpdateComponentActions();
  void WireModel();
  QAction* MakeAction(const char* Name, const char* Caption, const char* Hint, const char* Shortcut,
                      std::function<void()> Run);
  void EnabledChanged(bool Enabled);
  // Locks (false) or unlocks the run, edit and close commands, the trees, memos and model panel.
  void ApplyEnabled(bool Enabled);
  // Lands an unlock or a box hide still waiting for the event loop (after a window command).
  void FlushRunEnd();
  void ApplyShortCuts(TModelDock ActivePanel);
  QPrinter& Printer();
  // Runs a command of the window (Command: its caption): tree editing ends first; an error it
  // raises becomes an error box naming it; the window then shows what the model holds.
  void RunGuarded(const QString& Command, const std::function<void()>& Run);
  void RefreshTables();
  void RefreshStatus();
  void RefreshLogs();
  void RefreshInvisible();
  // The deleted components list, while it is shown, as the model's panels are now.
  void RefreshDeletedComps();
  void ShowDeletedComps();
  void RefreshReport();
  void CreateResultPanels();
  bool DrawGraph(TVynOutputTableType Kind, bool Warn);
  void ResetFieldCombos(TVynOutputTableType Kind);
  void CopyNode();
  void PasteNode();
  void XmlTreeClicked(const QModelIndex& Index);
  // The project tree's pop-up menu at Pos (of its viewport): the tree's commands without keys.
  void TreePopupMenuPopup(const QPoint& Pos);
  // Ends an in-place edit of the project tree (the editor's text is taken).
  void EndTreeEditing();
  // The description typed into its box goes into the focused node (when it was changed).
  void CommitDescriptionEdit();

  TModelform& FModel;
  TProjectTreeModel* FTreeModel = nullptr;
  TDetailTreeModel* FDetailModel = nullptr;
  std::unique_ptr<TConvergenceMonitor> FMonitor;
  TConvergenceWindow* FConvergenceWindow = nullptr;
  std::unique_ptr<TInvisibleCompsFrame> FInvisible;
  std::unique_ptr<TOutpTableFrame> FStStTable, FTransTable;
  std::unique_ptr<TXYGraphFrame> FStStGraph, FTransGraph;
  std::vector<std::string> FReportShown;  // the model's report lines the editor shows
  bool FShowingReport = false;
  bool FDrawingGraph = false;
  std::array<bool, 2> FFieldCombosStale{true, true};  // steady-state, transient graph selectors
  std::array<QDockWidget*, mdCount> FDocks{};
  std::map<std::string, QAction*> FActions;
  QByteArray FLayoutBeforeHiding;    // the layout HideAllPanelsExceptModel brings back
  bool FUpdatingSelection = false;
  TModelDock FActivePanel = mdModel;
  std::unique_ptr<QPrinter> FPrinter;  // the printer set up last (kept for the next print)
  bool FDetached = false;
  bool FClosing = false;        // the close question is being asked
  bool FWidgetsLocked = false;  // the run lock is on the widgets
  bool FUnlockPending = false;  // a run ended; its unlock waits for the event loop
};

}  // namespace vyn
