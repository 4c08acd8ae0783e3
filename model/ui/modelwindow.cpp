#include "model/ui/modelwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPropertyAnimation>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "model/options/flycon.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "model/options/projectoptions.h"
#include "model/output/outpdmod.h"
#include "model/graphframes/xygraphframe.h"
#include "model/output/outptableframe.h"
#include "model/output/outputpaths.h"
#include "model/ui/convergencewindow.h"
#include "support/flagscope.h"
#include "support/ui/deferredmessages.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/reportframewidget.h"
#include "model/ui/modelpanel.h"
#include "model/ui/outpoptwidgets.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/simprogressview.h"
#include "support/strutils.h"
#include "support/ui/customizelayout.h"
#include "support/ui/dockstate.h"
#include "support/ui/qtmessages.h"

namespace vyn {

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

// A layout restored or rebuilt moves every panel and tab bar at once. The docking layout moves
// each through an animation object (one of no duration when the window is not animated), which
// deletes itself only once the event loop turns: a window that restores many layouts without
// one turning (a project read in a loop, a restore inside a long command) would keep them all.
// So the panels go to their places at once and the animations that ended go with the restore.
// The layout is not forced to settle here: that would size the model panel before the window
// has its final geometry, and components dragged on it afterwards would land elsewhere.
class TUnanimatedDocking {
 public:
  explicit TUnanimatedDocking(QMainWindow& W) : FWindow(W), FAnimated(W.isAnimated()) { W.setAnimated(false); }
  ~TUnanimatedDocking() {
    for (QPropertyAnimation* A : FWindow.findChildren<QPropertyAnimation*>())
      if (A->state() == QAbstractAnimation::Stopped) delete A;
    FWindow.setAnimated(FAnimated);
  }
  TUnanimatedDocking(const TUnanimatedDocking&) = delete;
  TUnanimatedDocking& operator=(const TUnanimatedDocking&) = delete;

 private:
  QMainWindow& FWindow;
  bool FAnimated;
};

// The commands: name, caption, hint, shortcut.
struct TActionDef {
  const char *Name, *Caption, *Hint, *Shortcut;
};

// The actions that would run, edit or close the model: disabled while a run drives it.
constexpr const char* RunEditCloseActions[] = {
    "AddConfigAction", "AddCaseAction", "InsertChildConfigBeforeChildrenAction",
    "InsertChildCaseBeforeChildrenAction", "DeleteNodeAction", "CopyNodeAction", "PasteNodeAction",
    "MoveUpAction", "MoveDownAction", "RenameConfCaseAction", "Case2ConfigAction",
    "ReadOnlyAction", "SaveNodeChanges", "SaveConfCaseAction", "RevertChangesAction",
    "CopyToParentAction", "RevertToParentAction", "CopyComponentToParentAction",
    "RevertComponentToParentAction", "MoveComponentToChildConfigsCasesAction",
    "ResetAllCfgCaseSettingsAction", "InitAction", "RunSimulationAction", "RunDesignAction",
    "RunStStAction", "RunStStSeriesAction", "RunTransientAction", "ResetODinputtoDPaction",
    "AmbCondAction", "SaveProjectAction", "SaveProjectAsAction", "SaveModelAction",
    "SaveModelAsAction", "CloseAction",
    "ProjectOptionAction", "GeneralOptionsAction", "LeftTopAlignComponentsAction",
    "ThermodynamicOptionsAction", "IterationOptionsAction", "TransientSeriesOptionsAction",
    "OutputOptionsAction", "StStGraphOptionsAction", "TransGraphOptionsAction",
    "ShowStatesAndErrorsReportAction", "ShowModelDataReportAction", "ShowOperatingPointReportAction",
    "ShowLinearModelReportAction", "SaveNewTablesAction", "InitializeTablesAction",
    "ComponentEditAction", "ComponentRotateAction", "SelectAllAction",
    "ComponentMoveToStartOfCalcOrderAction", "ComponentMoveToEndOfCalcOrderAction",
    "ActivateCtrlComponentAction"};


}  // namespace

TModelformWindow::TModelformWindow(TModelform& Model, QWidget* Parent)
    : QMainWindow(Parent, Qt::Window), FModel(Model) {
  // Every model window is a top-level window of its own (its own task-bar entry).
  setObjectName("Modelform");
  setAttribute(Qt::WA_DeleteOnClose, false);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                 QMainWindow::AllowTabbedDocks);
  FMonitor = std::make_unique<TConvergenceMonitor>(Model);
  FInvisible = std::make_unique<TInvisibleCompsFrame>(Model);
  CreateActions();
  CreateDocks();
  CreateCommandSet();
  // The component commands follow the selection: their keys work as soon as it allows them, not
  // only after their menu showed.
  ModelPanel->OnChanged = [this] { UpdateComponentActions(); };
  UpdateComponentActions();
  StatusPanel1 = new QLabel("Not initialized", this);
  StatusPanel1->setObjectName("StatusPanel1");
  statusBar()->addWidget(StatusPanel1, 1);
  // Panel 2: the kind of the last failure, in red; panel 1 takes what it leaves.
  StatusPanel2 = new QLabel(this);
  StatusPanel2->setObjectName("StatusPanel2");
  StatusPanel2->setStyleSheet("color: red");
  statusBar()->addPermanentWidget(StatusPanel2);
  FConvergenceWindow = new TConvergenceWindow(*FMonitor, this);
  FConvergenceWindow->OnStatesAndErrors = [this] {
    FModel.ShowStatesandErrors();
    RefreshLogs();
  };
  ExecFileDialog = [](QFileDialog& D) { return D.exec(); };
  WireModel();
  // The panel holding the keyboard focus is the active one.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
    if (FDetached || !Now || Now->window() != this) return;
    // Another window may have filled the component clipboard meanwhile.
    UpdateComponentActions();
    for (int d = 0; d < mdCount; ++d)
      if (FDocks[std::size_t(d)]->isAncestorOf(Now)) {
        ActivePanelChanged(TModelDock(d));
        return;
      }
  });
  ApplyShortCuts(mdModel);
  SetCaseManagementOptions();
  CloseServices.SaveProject = [this] { return FModel.SaveProject(false); };
  CloseServices.DefaultProjectExt = "." + EnvironmentOptions().DefProjFileExt;
  resize(1000, 700);
  RefreshFromModel();
}

TModelformWindow::~TModelformWindow() { DetachModel(); }

void TModelformWindow::DetachModel() {
  if (FDetached) return;
  FDetached = true;
  FUnlockPending = false;
  // Nothing of the window reacts any more: no command, no edit leaving its box, no panel coming
  // up may reach the model while it goes (the window itself is freed later by its owner).
  if (qApp) disconnect(qApp, nullptr, this, nullptr);
  for (QObject* C : findChildren<QObject*>()) disconnect(C, nullptr, this, nullptr);
  hide();
  // The monitor's window goes before the monitor it shows.
  delete FConvergenceWindow;
  FConvergenceWindow = nullptr;
  XmlTree->setModel(nullptr);
  DetailXmlTree->setModel(nullptr);
  // Nothing of the core may call back into a window that is gone.
  TModelform& M = FModel;
  M.OnRegenerateXmlTree = nullptr;
  M.OnRegenerateDetailXmlTree = nullptr;
  M.OnInitializeControlStates = nullptr;
  M.OnEditCaseType = nullptr;
  M.OnEnabledChanged = nullptr;
  M.OnGetDockingLayoutXml = nullptr;
  M.OnSelectSaveFile = nullptr;
  M.OnSelectTableFile = nullptr;
  M.OnShowConvergence = nullptr;
  M.OnStatesAndErrorsDefined = nullptr;
  M.OnResetConvergenceGrid = nullptr;
  M.ModelProgressBox.OnConvMonitorBtnClick = nullptr;
  M.ModelProgressBox.Hide();
  M.ModelProgressBox.SetView(nullptr);
  FInvisible->OnChanged = nullptr;
  M.OnResetFieldCombos = nullptr;
  M.OnShowTable = nullptr;
  if (M.OutputDataModule) {
    M.OutputDataModule->OnResetFieldCombos = nullptr;
    M.OutputDataModule->OnAskSaveFileName = nullptr;
  }
  // The panel editor lets go of the model's selection hooks.
  delete ModelPanel;
  ModelPanel = nullptr;
  ModelBox = nullptr;
  // The result panels show the model's tables, graph settings and report lines: they go before
  // their frames, and the graph frames hand their settings back to the model.
  for (QWidget* W : std::initializer_list<QWidget*>{StStGraphFrame, TransGraphFrame, StStTableFrame,
                                                    TransTableFrame, ReportFrame1})
    delete W;
  StStGraphFrame = TransGraphFrame = nullptr;
  StStTableFrame = TransTableFrame = nullptr;
  ReportFrame1 = nullptr;
  for (TXYGraphFrame* G : {FStStGraph.get(), FTransGraph.get()})
    if (G) G->FinalizeGraphFrame();
  FStStGraph.reset();
  FTransGraph.reset();
  FStStTable.reset();
  FTransTable.reset();
}

QAction* TModelformWindow::Action(const std::string& Name) const {
  const auto It = FActions.find(Name);
  return It == FActions.end() ? nullptr : It->second;
}

QAction* TModelformWindow::MakeAction(const char* Name, const char* Caption, const char* Hint,
                                      const char* Shortcut, std::function<void()> Run) {
  auto* A = new QAction(QString(Caption), this);
  A->setObjectName(Name);
  if (Hint && *Hint) {
    A->setToolTip(QString(Hint));
    A->setStatusTip(QString(Hint));
  }
  if (Shortcut && *Shortcut) {
    A->setShortcut(QKeySequence(QString(Shortcut)));
    A->setShortcutContext(Qt::WindowShortcut);
  }
  // Every command runs under the one guard, named by its caption as the menu shows it then.
  if (Run) connect(A, &QAction::triggered, this, [this, A, Run] { RunGuarded(PlainCaption(A->text()), Run); });
  addAction(A);
  FActions[Name] = A;
  return A;
}

void TModelformWindow::RunGuarded(const QString& Command, const std::function<void()>& Run) {
  // In-place editing in the tree ends before any command.
  EndTreeEditing();
  // A command that fails says so and leaves the window and its project as the failure left them;
  // the project then counts as changed (the command may have changed it halfway), so that closing
  // asks before anything is lost.
  if (!RunCommandGuarded(Command, Run, this) && !FDetached) FModel.ProjectModified = true;
  // A command that closed the window ("&Close") may have taken the model with it.
  if (FDetached) return;
  // What a failed command did change shows too.
  RunCommandGuarded(Command, [this] {
    FlushRunEnd();
    RefreshFromModel();
  }, this);
}

void TModelformWindow::CommitDescriptionEdit() {
  if (!ModelDescriptionEdit->isModified()) return;
  FModel.ModelDescriptionEdit = ModelDescriptionEdit->text().toStdString();
  FModel.ModelDescriptionEditExit(true);
  ModelDescriptionEdit->setModified(false);
}

void TModelformWindow::EndTreeEditing() {
  if (!XmlTree) return;
  const QModelIndex I = XmlTree->currentIndex();
  for (int c = 0; c < 2; ++c)
    if (I.isValid() && XmlTree->indexWidget(I.siblingAtColumn(c))) {
      // Taking the focus from the editor commits its text and closes it.
      XmlTree->setFocus();
      return;
    }
}

void TModelformWindow::CreateActions() {
  TModelform& M = FModel;
  const auto Tree = [this](std::function<void()> F) {
    return [this, F] {
      F();
      RegenerateXmlTree();
    };
  };
  MakeAction("AddConfigAction", "Add Con&fig", "Add configuration to node", "Shift+Ctrl+O",
             Tree([&M] { M.AddConfigExecute(); }));
  MakeAction("AddCaseAction", "Add C&ase", "Add case to node", "Shift+Ctrl+A",
             Tree([&M] { M.AddCaseExecute(); }));
  MakeAction("InsertChildConfigBeforeChildrenAction", "Insert Child Confi&g",
             "Insert Child Config before children", "Shift+Ctrl+G",
             Tree([&M] { M.InsertChildConfigBeforeChildrenActionExecute(); }));
  MakeAction("InsertChildCaseBeforeChildrenAction", "Insert Child Cas&e",
             "Insert Child Case before children", "Shift+Ctrl+E",
             Tree([&M] { M.InsertChildCaseBeforeChildrenActionExecute(); }));
  MakeAction("DeleteNodeAction", "&Delete Node", "Delete case or configuration", "Shift+Del",
             Tree([&M] { M.DeleteConfigExecute(); }));
  MakeAction("CopyNodeAction", "&Copy Node", "Copy Config/Case Node", "Shift+Ctrl+C",
             [this] { CopyNode(); });
  MakeAction("PasteNodeAction", "&Paste Node", "Paste Config/Case Node", "Shift+Ctrl+V",
             [this] { PasteNode(); });
  MakeAction("MoveUpAction", "Move &Up", "Move item up on same level", "Shift+Ctrl+U",
             Tree([&M] { M.MoveUpActionExecute(); }));
  MakeAction("MoveDownAction", "Move D&own", "Move item down on same level", "Shift+Ctrl+D",
             Tree([&M] { M.MoveDownActionExecute(); }));
  MakeAction("RenameConfCaseAction", "Re&name Node", "", "",
             Tree([&M] { M.RenameConfCaseActionExecute(); }));
  MakeAction("Case2ConfigAction", "Case to Configuration", "", "Shift+Ctrl+T",
             Tree([&M] { M.Case2ConfigActionExecute(); }))
      ->setVisible(false);
  QAction* ReadOnly = MakeAction("ReadOnlyAction", "Readonly",
                                 "Lock this case/config (disable writing data)", "", nullptr);
  ReadOnly->setCheckable(true);
  connect(ReadOnly, &QAction::triggered, this, [this, ReadOnly](bool Checked) {
    RunGuarded(PlainCaption(ReadOnly->text()), [this, Checked] { FModel.ReadOnlyActionExecute(Checked); });
  });
  MakeAction("SaveNodeChanges", "Save node", "Save changes", "Shift+Ctrl+S",
             [&M] { M.SaveNodeChangesExecute(); });
  MakeAction("SaveConfCaseAction", "&Save Node", "", "", [&M] { M.SaveNodeChangesExecute(); });
  MakeAction("RevertChangesAction", "Revert changes",
             "Revert changes and reload data \r\nfrom project, deleting all model \r\nchanges since "
             "loading from the node.",
             "Shift+Ctrl+L", Tree([&M] { M.RevertChangesActionExecute(); }));
  MakeAction("CopyToParentAction", "Copy to Parent ", "Copy model data to parent config/case",
             "Shift+Ctrl+P", Tree([&M] { M.CopyToParentActionExecute(); }));
  MakeAction("RevertToParentAction", "Revert to Parent",
             "Set all model data equal to parent config/case (copy/inherit all from parent)",
             "Shift+Ctrl+R", Tree([&M] { M.RevertToParentActionExecute(); }));
  MakeAction("ResetAllCfgCaseSettingsAction", "Reset All options",
             "Reset all case/configuration settings (in Options menu) to default.", "",
             [&M] { M.ResetAllCfgCaseSettingsActionExecute(); });
  // The component commands act on the single component selected on the model panel (Commands
  // may put others in their place).
  const auto OnSelected = [this](void (TModelform::*Op)(TVyncomp&)) {
    return [this, Op] {
      if (FModel.StretchHandle1.ChildCount() != 1) return;
      (FModel.*Op)(*FModel.StretchHandle1.GetChildControl(0));
    };
  };
  Commands["CopyComponentToParentAction"] = OnSelected(&TModelform::CopyComponentToParent);
  Commands["RevertComponentToParentAction"] = OnSelected(&TModelform::RevertComponentToParent);
  Commands["MoveComponentToChildConfigsCasesAction"] =
      OnSelected(&TModelform::MoveComponentToChildConfigsCases);
  for (const TActionDef& D : {
           TActionDef{"CopyComponentToParentAction", "Copy component to Parent",
                      "Copy component data to parent config/case", "Alt+C"},
           TActionDef{"RevertComponentToParentAction", "Revert component to &Parent",
                      "Revert component data to parent config/case", "Alt+P"},
           TActionDef{"MoveComponentToChildConfigsCasesAction", "Move component to child configs/cases",
                      "Delete component from this config/case but keep it in child configs/cases", ""}})
    MakeAction(D.Name, D.Caption, D.Hint, D.Shortcut, [this, Name = std::string(D.Name)] {
      if (const auto It = Commands.find(Name); It != Commands.end() && It->second) It->second();
    });
  // The component commands of the keyboard; the active panel decides whether they have the keys.
  MakeAction("ComponentCutAction", "Cu&t", "Cut selected components", "Ctrl+X", [&M] {
    if (!M.StretchHandle1.Attached()) return;
    M.CopyToCompClipBoard();
    if (M.CanSelectedCompsBeDeleted() || !M.GetFocusedXmlNode()) M.DeleteSelectedComps(true);
  });
  MakeAction("ComponentCopyAction", "&Copy", "Copy selected components", "Ctrl+C", [&M] {
    if (M.StretchHandle1.Attached()) M.CopyToCompClipBoard();
  });
  MakeAction("ComponentPasteAction", "&Paste", "Paste components", "Ctrl+V", [&M] {
    if (!VynCompClipboardList.empty()) M.CopyFromCompClipBoard();
  });
  MakeAction("ComponentDeleteAction", "&Delete", "Delete selected components", "Del", [&M] {
    if (M.StretchHandle1.Attached() && (M.CanSelectedCompsBeDeleted() || !M.GetFocusedXmlNode()))
      M.DeleteSelectedComps(true);
  });
  MakeAction("RefreshDetailsAction", "Refresh detail tree", "", "F5", [this, &M] {
    M.RefreshDetailsActionExecute();
    RegenerateDetailXmlTree();
  });
  MakeAction("InitAction", "&Init", "Initialize model", "F8", [&M] { M.ModelInitButtonClick(); });
  MakeAction("RunSimulationAction", "&Run", "Run simulation", "F9",
             [&M] { M.RunSimulationActionExecute(); });
  MakeAction("RunDesignAction", "&Design", "Run Design Calculation", "",
             [&M] { M.RunDesignActionExecute(); });
  MakeAction("RunStStAction", "&Steady State", "Run Steady State Calculation", "",
             [&M] { M.RunStStActionExecute(); });
  MakeAction("RunStStSeriesAction", "St.St. Ser&ies", "Run Series of Steady State Calculations",
             "", [&M] { M.RunStStSeriesActionExecute(); });
  MakeAction("RunTransientAction", "&Transient", "Run Transient Calculations", "",
             [&M] { M.RunTransientActionExecute(); });
  MakeAction("ResetODinputtoDPaction", "Reset OD to DP input",
             "Run DP and reset single point OD input to DP values", "",
             [&M] { M.ResetODinputtoDPactionExecute(); });
  MakeAction("AmbCondAction", "Ambient &Conditions", "Edit Ambient/Flight Conditions", "",
             [&M] { M.EditFlightConditions(""); });
  MakeAction("SaveProjectAction", "&Save Project", "", "", [this] {
    if (CloseServices.SaveProject) CloseServices.SaveProject();
  });
  MakeAction("SaveProjectAsAction", "Save Project &As...", "", "", [&M] { M.SaveProjectAsActionExecute(); });
  // Saving as an old model file is the program's (Commands); the window only offers it.
  for (const TActionDef& D : {TActionDef{"SaveModelAction", "&Save", "Save model", ""},
                              TActionDef{"SaveModelAsAction", "Save &As...", "Save model as", ""}})
    MakeAction(D.Name, D.Caption, D.Hint, D.Shortcut, [this, Name = std::string(D.Name)] {
      if (const auto It = Commands.find(Name); It != Commands.end() && It->second) It->second();
    });
  MakeAction("CloseAction", "&Close", "", "", [this] { close(); });
  MakeAction("PrintAction", "&Print", "", "Ctrl+P", [this] { PrintWindow(); });
  MakeAction("PrintSettingsAction", "P&rint Settings...", "", "", [this] {
    QPageSetupDialog Dlg(&Printer(), this);
    Dlg.exec();
  });
  // Options dialogs: an OK marks the model's input changed.
  // The project options confirmed go into the project document (saved with the project).
  MakeAction("ProjectOptionAction", "&Project options...", "", "", [this, &M] {
    bool Changed = false;
    if (EditOptionsForm(M.ProjectOptions.get(), "", &Changed) == mrOk && Changed)
      M.SaveProjOptionsAndInit();
  });
  // The components show their values in the unit system the general options give.
  MakeAction("GeneralOptionsAction", "&General...", "", "", [this, &M] {
    EditOptionsForm(M.GenOptions.get(), "");
    M.ResetAllUnits();
    InitializeControlStates();  // the caption
  });
  MakeAction("ShowModelDataReportAction", "Model &Data Report", "", "",
             [&M] { M.ShowModelDataReport(); });
  MakeAction("LeftTopAlignComponentsAction", "Realign all top-left",
             "Realign all model components to top-left of model panel", "",
             [&M] { LeftTopAlignComponents(M, 10, 10); });
  QAction* Conv = MakeAction("ShowConvergenceMonitorAction", "&Convergence", "", "", nullptr);
  Conv->setCheckable(true);
  // Also the progress box's "Conv." button during a run: the monitor only, nothing refreshed.
  connect(Conv, &QAction::toggled, this, [this, Conv](bool On) {
    RunCommandGuarded(PlainCaption(Conv->text()), [this, On] { FMonitor->SetVisible(On); }, this);
  });
  MakeAction("StdLayoutAction", "Std &Window Layout", "Revert to Standard Docking Layout", "", [this] {
    StandardLayout();
    HideCaseMngmntWindows();
  });
  MakeAction("CustomizeLayoutAction", "&Customize Layout", "", "", [this] {
    TCustomizeLayoutForm Dlg(*this, std::vector<QDockWidget*>(FDocks.begin(), FDocks.end()), this);
    if (Dlg.exec() == QDialog::Accepted) Dlg.Apply();
  });
  // A layout file that cannot be written or read fails the command, which names the file.
  MakeAction("SaveCustLayoutAction", "&Save Custom Layout", "", "", [this] {
    const QString F = CustomLayoutFile(true);
    if (F.isEmpty()) return;
    TXmlDocument D;
    D.LoadFromString(DockingLayoutXml());
    D.SaveToFile(F.toStdString());
  });
  MakeAction("LoadCustLayoutAction", "&Load Custom Layout", "", "", [this] {
    const QString F = CustomLayoutFile(false);
    if (!F.isEmpty()) {
      TXmlDocument D;
      D.LoadFromFile(F.toStdString());
      // Another file (a project, another window's layout) changes nothing.
      if (!ApplyDockingLayout(D.SaveToString()))
        MessageDlg("\"" + F.toStdString() + "\" holds no layout of this window.\r\nThe present layout is kept.",
                   TMsgDlgType::mtError, mbOK, 0);
    }
    HideCaseMngmntWindows();
  });

  // Menus and the project toolbar.
  QMenu* File = menuBar()->addMenu("&File");
  for (const char* N : {"SaveModelAction", "SaveModelAsAction", "SaveProjectAction", "SaveProjectAsAction",
                        "PrintAction", "PrintSettingsAction", "CloseAction"})
    File->addAction(Action(N));
  // The menu titles keep clear of the panel editor's Alt keys (C, P, E, R, U, D, A).
  QMenu* Project = menuBar()->addMenu("Pro&ject");
  Project->menuAction()->setObjectName("ProjectMenu");
  for (const char* N : {"AddConfigAction", "AddCaseAction", "InsertChildConfigBeforeChildrenAction",
                        "InsertChildCaseBeforeChildrenAction", "DeleteNodeAction", "CopyNodeAction",
                        "PasteNodeAction", "MoveUpAction", "MoveDownAction", "RenameConfCaseAction",
                        "Case2ConfigAction", "ReadOnlyAction", "SaveNodeChanges", "RevertChangesAction",
                        "CopyToParentAction", "RevertToParentAction", "ResetAllCfgCaseSettingsAction",
                        "RefreshDetailsAction"})
    Project->addAction(Action(N));
  QMenu* Run = menuBar()->addMenu("Ru&n");
  for (const char* N : {"InitAction", "RunSimulationAction", "RunDesignAction", "RunStStAction",
                        "RunStStSeriesAction", "RunTransientAction", "ResetODinputtoDPaction",
                        "AmbCondAction", "ShowConvergenceMonitorAction"})
    Run->addAction(Action(N));
  QMenu* Opt = menuBar()->addMenu("&Options");
  Opt->addAction(Action("ProjectOptionAction"));
  Opt->addAction(Action("GeneralOptionsAction"));
  QMenu* Comp = menuBar()->addMenu("Co&mponent");
  for (const char* N : {"ComponentCutAction", "ComponentCopyAction", "ComponentPasteAction",
                        "ComponentDeleteAction", "CopyComponentToParentAction",
                        "RevertComponentToParentAction", "MoveComponentToChildConfigsCasesAction",
                        "LeftTopAlignComponentsAction"})
    Comp->addAction(Action(N));
  menuBar()->addMenu("&View")->setObjectName("ViewMenu");
  QMenu* Layout = menuBar()->addMenu("&Layout");
  for (const char* N : {"StdLayoutAction", "CustomizeLayoutAction", "SaveCustLayoutAction", "LoadCustLayoutAction"})
    Layout->addAction(Action(N));
}

void TModelformWindow::CreateDocks() {
  QMenu* View = menuBar()->findChild<QMenu*>("ViewMenu");
  for (int d = 0; d < mdCount; ++d) {
    const TModelDockInfo& I = ModelDockInfo(TModelDock(d));
    auto* D = new QDockWidget(QString(I.Caption), this);
    D->setObjectName(I.ObjectName);
    FDocks[std::size_t(d)] = D;
    View->addAction(D->toggleViewAction());
    connect(D, &QDockWidget::topLevelChanged, this, [this, d] { SetDockingWindowCaption(TModelDock(d)); });
  }
  // Project: the toolbar and the tree.
  {
    auto* W = new QWidget;
    auto* L = new QVBoxLayout(W);
    L->setContentsMargins(0, 0, 0, 0);
    auto* Bar = new QToolBar("Project menu", W);
    Bar->setObjectName("pmTBToolbar");
    for (const char* N : {"AddConfigAction", "AddCaseAction", "DeleteNodeAction", "MoveUpAction",
                          "MoveDownAction", "SaveNodeChanges", "RunSimulationAction"})
      Bar->addAction(Action(N));
    L->addWidget(Bar);
    XmlTree = new QTreeView(W);
    XmlTree->setObjectName("XmlTree");
    FTreeModel = new TProjectTreeModel(FModel, XmlTree);
    XmlTree->setModel(FTreeModel);
    XmlTree->setItemDelegate(new TGridEditDelegate(XmlTree));
    XmlTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The tree's actions are what its pop-up offers (TreePopupMenuPopup).
    XmlTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(XmlTree, &QWidget::customContextMenuRequested, this, &TModelformWindow::TreePopupMenuPopup);
    for (const char* N : {"AddConfigAction", "AddCaseAction", "DeleteNodeAction", "CopyNodeAction",
                          "PasteNodeAction", "RenameConfCaseAction", "ReadOnlyAction"})
      XmlTree->addAction(Action(N));
    connect(XmlTree, &QTreeView::clicked, this, &TModelformWindow::XmlTreeClicked);
    connect(XmlTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Now) {
              if (!FUpdatingSelection) XmlTreeClicked(Now);
            });
    L->addWidget(XmlTree, 1);
    FDocks[mdProject]->setWidget(W);
  }
  // Model panel: the panel editor in a scrolling box.
  {
    auto* Scroll = new QScrollArea;
    Scroll->setObjectName("ModelScrollBox");
    Scroll->setWidgetResizable(true);
    Scroll->setMinimumSize(300, 200);
    ModelPanel = new TModelPanelView(FModel, Scroll);
    ModelBox = ModelPanel;
    // The component commands of the window join the panel's context menu.
    ModelPanel->OnContextMenu = [this](QMenu& Menu) {
      UpdateComponentActions();
      Menu.addSeparator();
      for (const char* N : {"RevertComponentToParentAction", "CopyComponentToParentAction",
                            "MoveComponentToChildConfigsCasesAction"}) {
        QAction* A = Menu.addAction(Action(N)->text(), this, [this, N] { Action(N)->trigger(); });
        A->setEnabled(Action(N)->isEnabled());
        A->setVisible(Action(N)->isVisible());
      }
    };
    Scroll->setWidget(ModelPanel);
    FDocks[mdModel]->setWidget(Scroll);
  }
  // Details: the description and the tree of what the node stores.
  {
    auto* W = new QWidget;
    auto* L = new QVBoxLayout(W);
    L->setContentsMargins(0, 0, 0, 0);
    ModelDescriptionEdit = new QLineEdit(W);
    ModelDescriptionEdit->setObjectName("ModelDescriptionEdit");
    connect(ModelDescriptionEdit, &QLineEdit::editingFinished, this, &TModelformWindow::CommitDescriptionEdit);
    L->addWidget(ModelDescriptionEdit);
    DetailXmlTree = new QTreeView(W);
    DetailXmlTree->setObjectName("DetailXmlTree");
    DetailXmlTree->setToolTip("Double-click to edit data");
    FDetailModel = new TDetailTreeModel(FModel, DetailXmlTree);
    DetailXmlTree->setModel(FDetailModel);
    connect(DetailXmlTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& I) {
      const TVynXmlNode Top = FModel.GetFocusedXmlNode();
      const TVynXmlNode N = TDetailTreeModel::NodeOf(I);
      if (Top && N) RunGuarded("Edit data", [&] { OpenDetailDialog_from_XmlCfgPath(DetailIDPath(Top, N)); });
    });
    L->addWidget(DetailXmlTree, 1);
    FDocks[mdDetails]->setWidget(W);
    connect(FDocks[mdDetails], &QDockWidget::visibilityChanged, this, [this](bool V) {
      if (V) RegenerateDetailXmlTree();
    });
  }
  const auto Memo = [](const char* Name, bool ReadOnly) {
    auto* M = new QPlainTextEdit;
    M->setObjectName(Name);
    M->setReadOnly(ReadOnly);
    return M;
  };
  // The log is the user's too: what is typed there becomes the node's log (modelcommands.cpp).
  LogMemo = Memo("LogMemo", false);
  FDocks[mdLogData]->setWidget(LogMemo);
  ConfCaseNotesMemo = Memo("ConfCaseNotesMemo", false);
  connect(ConfCaseNotesMemo, &QPlainTextEdit::textChanged, this, [this] {
    const std::string T = ConfCaseNotesMemo->toPlainText().toStdString();
    if (T == FModel.ConfCaseNotesMemo) return;
    FModel.ConfCaseNotesMemo = T;
    FModel.ConfCaseNotesMemoExit(true);
  });
  FDocks[mdModelNotes]->setWidget(ConfCaseNotesMemo);
  CreateResultPanels();
  // Invisible components: shafts, bleeds, deleted components.
  {
    auto* Tabs = new QTabWidget;
    Tabs->setObjectName("InvisibleCompsFrame");
    ShaftsXMLTree = new QTreeWidget;
    ShaftsXMLTree->setObjectName("ShaftsXMLTree");
    ShaftsXMLTree->setHeaderLabels({"Type", "Name"});
    Tabs->addTab(ShaftsXMLTree, "Shafts");
    BleedsXmlTree = new QTreeWidget;
    BleedsXmlTree->setObjectName("BleedsXmlTree");
    BleedsXmlTree->setHeaderLabels({"Flow", "ID (nr.)", "Flow Type", "Bleed flow", "Bleed Fraction", "dH fraction"});
    BleedsXmlTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* Renumber = new QAction("&Renumber bleeds", BleedsXmlTree);
    Renumber->setObjectName("miRenumberBleeds");
    connect(Renumber, &QAction::triggered, this,
            [this, Renumber] { RunGuarded(PlainCaption(Renumber->text()), [this] { FInvisible->RenumberBleeds(); }); });
    BleedsXmlTree->addAction(Renumber);
    connect(BleedsXmlTree->header(), &QHeaderView::sectionClicked, this,
            [this](int Col) { FInvisible->SortBleedsByColumn(Col); });
    Tabs->addTab(BleedsXmlTree, "Bleeds");
    DeletedList = new QListWidget;
    DeletedList->setObjectName("ListView1");
    DeletedList->setToolTip("Double click component name to restore component");
    connect(DeletedList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* It) {
      const std::string Name = It->text().toStdString();
      RunGuarded("Restore component", [this, Name] { FInvisible->RestoreDeletedComponent(Name); });
    });
    Tabs->addTab(DeletedList, "Deleted Components");
    FDocks[mdInvisible]->setWidget(Tabs);
    FInvisible->OnChanged = [this] { RefreshInvisible(); };
    connect(FDocks[mdInvisible], &QDockWidget::visibilityChanged, this, [this](bool V) {
      if (V) FInvisible->ShowItems();
    });
  }
  StandardLayout();
}

void TModelformWindow::CreateResultPanels() {
  // The report editor: the model's report lines; what the user types there is the model's, so a
  // report the model adds later comes after it.
  ReportFrame1 = new TReportFrameWidget(FModel.ReportLines);
  ReportFrame1->setObjectName("ReportFrame1");
  FReportShown = FModel.ReportLines;
  connect(ReportFrame1->Editor(), &QPlainTextEdit::textChanged, this, [this] {
    if (FShowingReport || FDetached) return;
    ReportFrame1->Core().SyncFromView();
    FReportShown = FModel.ReportLines;
  });
  FDocks[mdReportEditor]->setWidget(ReportFrame1);
  // Ctrl+S in the model window saves the project wherever the focus is: after a run the report is
  // often in front with the focus, and a user who saves there means the project, not a text file
  // "Untitled". The report's own save keeps its toolbar item.
  ReportFrame1->ActionOf("FileSaveCmd")->setShortcut(QKeySequence());

  TOutpDmod* D = FModel.OutputDataModule.get();
  if (!D) return;
  // Each result table: its frame in the table panel, its XY graph in the graph panel (drawing
  // with the settings the model keeps per case).
  const auto Make = [this, D](TVynOutputTableType Kind, const char* TableName, const char* GraphName,
                              TModelDock TableDock, TModelDock GraphDock, TGraphSetsForm* Sets,
                              std::unique_ptr<TOutpTableFrame>& Frame, std::unique_ptr<TXYGraphFrame>& Graph) {
    Frame = std::make_unique<TOutpTableFrame>(*D, Kind);
    auto* W = new TOutpTableFrameWidget(*Frame);
    W->setObjectName(TableName);
    W->ReportLines = &FModel.ReportLines;
    W->OnReportAdded = [this] { RefreshReport(); };
    W->OnShowGraph = [this, Kind] { ShowGraph(Kind, true); };
    W->UpdateActions();
    FDocks[TableDock]->setWidget(W);
    Graph = std::make_unique<TXYGraphFrame>(GraphName);
    if (Sets)
      Graph->InitializeGraphFrame(&FModel, *Sets);
    else
      Graph->InitializeGraphFrame(&FModel);
    TGraphFrameWidget* G = CreateGraphFrameWidget(*Graph);
    FDocks[GraphDock]->setWidget(G);
    // A graph panel the user brings up draws its table, quietly; what the drawing still has to
    // tell comes once the panel shows (this runs inside its showing).
    connect(FDocks[GraphDock], &QDockWidget::visibilityChanged, this, [this, Kind](bool Visible) {
      TDeferredMessages Messages;
      if (Visible && !FDetached) DrawGraph(Kind, false);
    });
    return std::pair{W, G};
  };
  std::tie(StStTableFrame, StStGraphFrame) = Make(ttSteadyState, "StStTableFrame", "StStGraphFrame", mdStStTable,
                                                  mdStStGraph, FModel.StStGraphSets.get(), FStStTable, FStStGraph);
  std::tie(TransTableFrame, TransGraphFrame) = Make(ttTransient, "TransTableFrame", "TransGraphFrame", mdTransTable,
                                                    mdTransGraph, FModel.TransGraphSets.get(), FTransTable, FTransGraph);
  // The graphs' field selectors follow the tables' columns. Every run tells the columns again: a
  // graph panel that is not shown refills its selectors when it comes up.
  D->OnResetFieldCombos = [this] {
    FFieldCombosStale = {true, true};
    for (TVynOutputTableType Kind : {ttSteadyState, ttTransient})
      if (FDocks[Kind == ttTransient ? mdTransGraph : mdStStGraph]->isVisible()) ResetFieldCombos(Kind);
  };
  FModel.OnResetFieldCombos = D->OnResetFieldCombos;
  // "Table to file": the copy named as the table (never as the table itself), offered in the
  // project's folder.
  D->OnAskSaveFileName = [this](TVynTable& T, const std::string& Caption) {
    std::string File =
        TableCopyProposal(std::filesystem::path(FModel.ProjectFileName).parent_path().string(), T.FileName());
    return ExecuteTableFileDialog(File, this, ExecFileDialog, Caption) ? File : std::string();
  };
}

void TModelformWindow::ResetFieldCombos(TVynOutputTableType Kind) {
  const bool StSt = Kind != ttTransient;
  FFieldCombosStale[StSt ? 0 : 1] = false;
  (StSt ? *FStStGraph : *FTransGraph).ResetFieldComboBoxes(&(StSt ? StStTableFrame : TransTableFrame)->Source());
}

bool TModelformWindow::DrawGraph(TVynOutputTableType Kind, bool Warn) {
  if (FDrawingGraph || !StStTableFrame) return false;
  FDrawingGraph = true;
  const bool StSt = Kind != ttTransient;
  if (FFieldCombosStale[StSt ? 0 : 1]) ResetFieldCombos(Kind);
  TXYGraphFrame& G = StSt ? *FStStGraph : *FTransGraph;
  TOutpTableFrameWidget& T = StSt ? *StStTableFrame : *TransTableFrame;
  const std::string Project = QFileInfo(Q(FModel.ProjectFileName)).fileName().toStdString();
  const bool Shown = G.ShowGraphForm(&T.Source(), StSt ? "Steady-State Data" : "Transient Data",
                                     StSt ? "Steady-State performance plot" : "Transient response plot",
                                     FModel.CaseIDforOutput(), Project, StSt ? ttSteadyState : ttTransient, Warn);
  FDrawingGraph = false;
  return Shown;
}

void TModelformWindow::ShowGraph(TVynOutputTableType Kind, bool Warn) {
  if (!DrawGraph(Kind, Warn)) return;
  QDockWidget* Dock = FDocks[Kind == ttTransient ? mdTransGraph : mdStStGraph];
  FDrawingGraph = true;  // drawn already: showing the panel draws nothing more
  Dock->show();
  Dock->raise();
  FDrawingGraph = false;
}

void TModelformWindow::StandardLayout() {
  const TUnanimatedDocking Unanimated(*this);
  // Project left, model in the middle, tables and graphs below, the rest on the right.
  for (QDockWidget* D : FDocks) {
    D->setFloating(false);
    removeDockWidget(D);
  }
  // The project column runs the full height; tables, graphs and report share the bottom.
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  addDockWidget(Qt::LeftDockWidgetArea, FDocks[mdProject]);
  addDockWidget(Qt::LeftDockWidgetArea, FDocks[mdDetails]);
  tabifyDockWidget(FDocks[mdDetails], FDocks[mdLogData]);
  addDockWidget(Qt::RightDockWidgetArea, FDocks[mdModel]);
  addDockWidget(Qt::RightDockWidgetArea, FDocks[mdInvisible]);
  tabifyDockWidget(FDocks[mdInvisible], FDocks[mdModelNotes]);
  addDockWidget(Qt::BottomDockWidgetArea, FDocks[mdStStTable]);
  tabifyDockWidget(FDocks[mdStStTable], FDocks[mdTransTable]);
  tabifyDockWidget(FDocks[mdStStTable], FDocks[mdStStGraph]);
  tabifyDockWidget(FDocks[mdStStTable], FDocks[mdTransGraph]);
  tabifyDockWidget(FDocks[mdStStTable], FDocks[mdReportEditor]);
  for (int d = 0; d < mdCount; ++d) {
    FDocks[std::size_t(d)]->setVisible(ModelDockInfo(TModelDock(d)).ShownAtCreation);
    SetDockingWindowCaption(TModelDock(d));
  }
  FDocks[mdStStTable]->raise();
  resizeDocks({FDocks[mdProject]}, {300}, Qt::Horizontal);
  resizeDocks({FDocks[mdProject], FDocks[mdDetails]}, {420, 220}, Qt::Vertical);
  resizeDocks({FDocks[mdModel], FDocks[mdStStTable]}, {420, 220}, Qt::Vertical);
}

void TModelformWindow::HideCaseMngmntWindows() {
  if (EnvironmentOptions().UseCaseMgmnT) return;
  FDocks[mdModel]->setTitleBarWidget(new QWidget(FDocks[mdModel]));
  for (TModelDock D : {mdProject, mdDetails, mdLogData}) FDocks[D]->hide();
}

void TModelformWindow::SetCaseManagementOptions() {
  const TEnvironmentOptions& Env = EnvironmentOptions();
  const bool On = Env.UseCaseMgmnT;
  // Ctrl+S saves the project, or without case management the model as an old model file.
  Action("SaveProjectAction")->setShortcut(On ? QKeySequence("Ctrl+S") : QKeySequence());
  Action("SaveModelAction")->setShortcut(On ? QKeySequence() : QKeySequence("Ctrl+S"));
  Action("SaveModelAction")->setVisible(!On);
  for (const char* N : {"SaveProjectAction", "SaveProjectAsAction", "ProjectOptionAction"})
    Action(N)->setVisible(On);
  if (QAction* P = menuBar()->findChild<QAction*>("ProjectMenu")) P->setVisible(On);
  QAction* SaveAs = Action("SaveModelAsAction");
  SaveAs->setText(On ? "Save Config as &MDL" : "Save &As...");
  SaveAs->setVisible(Env.MdlSaveOffered);
}

void TModelformWindow::HideAllPanelsExceptModel(bool DoHide) {
  if (DoHide) {
    FLayoutBeforeHiding = saveState(DockingLayoutVersion);
    for (QDockWidget* D : FDocks) D->hide();
    FDocks[mdModel]->show();
    FDocks[mdModel]->setTitleBarWidget(new QWidget(FDocks[mdModel]));
    return;
  }
  const TUnanimatedDocking Unanimated(*this);
  if (FLayoutBeforeHiding.isEmpty() || !restoreState(FLayoutBeforeHiding, DockingLayoutVersion))
    StandardLayout();
  for (QDockWidget* D : FDocks) D->show();
  if (QWidget* T = FDocks[mdModel]->titleBarWidget()) {
    FDocks[mdModel]->setTitleBarWidget(nullptr);
    T->deleteLater();
  }
}

void TModelformWindow::SetDockingWindowCaption(TModelDock D) {
  QDockWidget* W = FDocks[D];
  std::string Marking;
  if (FModel.ProjectOptions) Marking = FModel.ProjectOptions->SecurityMarkingString();
  // Only the result panels carry the marking when they float.
  const bool Marked = D == mdStStTable || D == mdStStGraph || D == mdTransTable ||
                      D == mdTransGraph || D == mdReportEditor;
  W->setWindowTitle(Q(DockingWindowCaption(ModelDockInfo(D).Caption, Marked && W->isFloating(), Marking)));
}

// ---- layouts -------------------------------------------------------------------------------------

std::string TModelformWindow::DockingLayoutXml() const {
  TDockingLayout L;
  L.State = saveState(DockingLayoutVersion).toBase64().toStdString();
  L.Geometry = saveGeometry().toBase64().toStdString();
  for (int d = 0; d < mdCount; ++d)
    L.Panels.push_back({ModelDockInfo(TModelDock(d)).ObjectName, FDocks[std::size_t(d)]->isVisibleTo(this),
                        FDocks[std::size_t(d)]->isFloating()});
  return WriteDockingLayout(L);
}

bool TModelformWindow::ApplyDockingLayout(const std::string& Xml) {
  const TUnanimatedDocking Unanimated(*this);
  TDockingLayout L;
  // The docking library checks its own state: a damaged one is refused like a foreign layout, and
  // a refused one leaves the panels where they were.
  if (!ReadDockingLayout(Xml, L)) return false;
  const QByteArray State = QByteArray::fromBase64(QByteArray::fromStdString(L.State));
  if (!DockStateWellFormed(std::string_view(State.constData(), std::size_t(State.size()))) ||
      !restoreState(State, DockingLayoutVersion))
    return false;
  for (const TDockingLayout::TPanel& P : L.Panels)
    for (int d = 0; d < mdCount; ++d)
      if (P.Name == ModelDockInfo(TModelDock(d)).ObjectName) FDocks[std::size_t(d)]->setVisible(P.Visible);
  for (int d = 0; d < mdCount; ++d) SetDockingWindowCaption(TModelDock(d));
  return true;
}

bool TModelformWindow::RestoreDockingLayout(const std::string& Xml) {
  if (ApplyDockingLayout(Xml)) return true;
  // Anything else (an older program's layout, nothing at all) gives the standard layout.
  StandardLayout();
  return false;
}

QString TModelformWindow::CustomLayoutFile(bool Save) {
  QFileDialog Dlg(this, Save ? "Save XML layout scheme..." : "Open model layout scheme...", Q(Vynpath),
                  "XML model layout file [*.XML] (*.XML *.xml);;All files [*.*] (*)");
  Dlg.setDefaultSuffix("XML");
  if (Save) {
    Dlg.setAcceptMode(QFileDialog::AcceptSave);
    Dlg.selectFile("CustomModelDockingScheme.xml");
  } else {
    Dlg.setFileMode(QFileDialog::ExistingFile);
  }
  if (ExecFileDialog(Dlg) != QDialog::Accepted || Dlg.selectedFiles().isEmpty()) return QString();
  return Dlg.selectedFiles().first();
}

// ---- the model ---------------------------------------------------------------------------------

void TModelformWindow::WireModel() {
  TModelform& M = FModel;
  M.OnRegenerateXmlTree = [this] { RegenerateXmlTree(); };
  M.OnRegenerateDetailXmlTree = [this] { RegenerateDetailXmlTree(); };
  M.OnInitializeControlStates = [this] { InitializeControlStates(); };
  M.OnEditCaseType = [this](TVynXmlNode Node) {
    // The picker opens once the command that added the case has finished: that command rebuilds
    // the tree at its end, which would close an editor opened now.
    QMetaObject::invokeMethod(
        this,
        [this, Node] {
          RegenerateXmlTree();
          const QModelIndex I = FTreeModel->IndexOf(Node);
          if (I.isValid()) XmlTree->edit(I.siblingAtColumn(1));
        },
        Qt::QueuedConnection);
  };
  M.OnEnabledChanged = [this](bool On) { EnabledChanged(On); };
  // Saving the project takes the window's layout along.
  M.OnGetDockingLayoutXml = [this] { return DockingLayoutXml(); };
  // The project options' "..." of a table: a file to save the table in, in an existing folder.
  M.OnSelectTableFile = [this](std::string& FileName) { return ExecuteTableFileDialog(FileName, this, ExecFileDialog); };
  M.OnSelectSaveFile = [this](std::string& FileName) {
    // A name typed without an extension gets the default one, so that the project opens again.
    QFileDialog Dlg(this, "Save Project As", Q(FileName), "Vyn projects (*.mxl *.xml);;All files (*)");
    Dlg.setAcceptMode(QFileDialog::AcceptSave);
    const std::string Ext = EnvironmentOptions().DefProjFileExt;
    Dlg.setDefaultSuffix(Q(Ext.empty() ? std::string("mxl") : Ext));
    if (Dlg.exec() != QDialog::Accepted || Dlg.selectedFiles().isEmpty()) return false;
    FileName = Dlg.selectedFiles().first().toStdString();
    return !FileName.empty();
  };
  // The solver reports to the monitor (which does nothing while hidden).
  M.OnShowConvergence = [this] { FMonitor->ShowConvergence(); };
  M.OnStatesAndErrorsDefined = [this] {
    if (FMonitor->Visible()) FMonitor->ResetGrid();
  };
  M.OnResetConvergenceGrid = [this] {
    if (FMonitor->Visible()) FMonitor->ResetGrid();
  };
  FMonitor->OnStatusText = [this] { return StatusPanel1->text().toStdString(); };
  FMonitor->OnVisibleChanged = [this](bool V) {
    FConvergenceWindow->setVisible(V);
    QAction* A = Action("ShowConvergenceMonitorAction");
    const QSignalBlocker Block(A);
    A->setChecked(V);
  };
  M.ModelProgressBox.SetView(std::make_unique<TVynsimProgrboxView>(M.ModelProgressBox, this));
  M.ModelProgressBox.OnConvMonitorBtnClick = [this] {
    Action("ShowConvergenceMonitorAction")->toggle();
  };
}

void TModelformWindow::EnabledChanged(bool Enabled) {
  // A run's end unlocks the window when its event loop next turns: runs started one after the other
  // without it (a script, a driver running several series) keep the lock instead of unlocking and
  // locking every widget in between. Nothing of the window is drawn before then anyway; a command
  // of the window itself lands the unlock at once.
  if (Enabled && FWidgetsLocked) {
    if (!FUnlockPending) {
      FUnlockPending = true;
      QMetaObject::invokeMethod(this, [this] { FlushRunEnd(); }, Qt::QueuedConnection);
    }
    RefreshStatus();
    return;
  }
  if (!Enabled && FUnlockPending) {
    FUnlockPending = false;  // still locked from the run before
    RefreshStatus();
    return;
  }
  ApplyEnabled(Enabled);
}

void TModelformWindow::FlushRunEnd() {
  if (FDetached) return;
  if (FUnlockPending) ApplyEnabled(FModel.Enabled());
  if (auto* Box = dynamic_cast<TVynsimProgrboxView*>(FModel.ModelProgressBox.View())) Box->FlushHide();
}

void TModelformWindow::ApplyEnabled(bool Enabled) {
  FUnlockPending = false;
  FWidgetsLocked = !Enabled;
  // While a run pumps events nothing may run, edit or close the model under it.
  for (const char* N : RunEditCloseActions)
    if (QAction* A = Action(N)) A->setEnabled(Enabled);
  XmlTree->setEnabled(Enabled);
  DetailXmlTree->setEnabled(Enabled);
  ConfCaseNotesMemo->setReadOnly(!Enabled);
  LogMemo->setReadOnly(!Enabled);
  ModelDescriptionEdit->setReadOnly(!Enabled);
  if (ModelPanel) ModelPanel->setEnabled(Enabled);
  ApplyShortCuts(FActivePanel);
  if (Enabled) InitializeControlStates();
  RefreshStatus();
}

QPrinter& TModelformWindow::Printer() {
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *FPrinter;
}

void TModelformWindow::PrintWindow() {
  QPrintDialog Dlg(&Printer(), this);
  if (Dlg.exec() != QDialog::Accepted) return;
  RenderForPrint(Printer());
}

void TModelformWindow::RenderForPrint(QPagedPaintDevice& Device) {
  // The window as it shows, scaled to fit the page and keeping its proportions.
  QPainter P(&Device);
  const QRect Page = P.viewport();
  const QSize Size = size();
  if (Size.isEmpty()) return;
  const double Scale = std::min(double(Page.width()) / Size.width(), double(Page.height()) / Size.height());
  P.scale(Scale, Scale);
  render(&P);
}

void TModelformWindow::ApplyShortCuts(TModelDock ActivePanel) {
  FActivePanel = ActivePanel;
  UpdateComponentActions();
  // Ctrl+A selects every component only on the model panel; elsewhere it is the panel's own.
  Action("SelectAllAction")->setEnabled(ActivePanel == mdModel && FModel.Enabled());
}

void TModelformWindow::ActivePanelChanged(TModelDock ActivePanel) {
  if (ActivePanel == FActivePanel) return;
  EndTreeEditing();
  FModel.StretchHandle1.Detach();
  if (ModelPanel) ModelPanel->update();
  ApplyShortCuts(ActivePanel);
  InitializeControlStates();
}

void TModelformWindow::InitializeControlStates() {
  if (FModel.DeletingNode) return;
  const TControlStates S = vyn::InitializeControlStates(ControlStateInputOf(FModel, ClipboardHoldsCopy()));
  const std::pair<const char*, bool> Enabled[] = {
      {"AddConfigAction", S.AddConfig},
      {"AddCaseAction", S.AddCase},
      {"DeleteNodeAction", S.DeleteNode},
      {"CopyNodeAction", S.CopyNode},
      {"PasteNodeAction", S.PasteNode},
      {"MoveUpAction", S.MoveUp},
      {"MoveDownAction", S.MoveDown},
      {"RenameConfCaseAction", S.RenameNode},
      {"SaveNodeChanges", S.SaveNodeChanges},
      {"SaveConfCaseAction", S.SaveNodeChanges},
      {"InitAction", S.Init},
      {"AmbCondAction", S.AmbCond},
      {"InsertChildConfigBeforeChildrenAction", S.InsertChildConfig},
      {"InsertChildCaseBeforeChildrenAction", S.InsertChildCase},
      {"RunSimulationAction", S.RunSimulation},
      {"Case2ConfigAction", S.Case2Config},
      {"RevertToParentAction", S.RevertToParent},
      {"CopyToParentAction", S.CopyToParent},
  };
  const bool Free = FModel.Enabled();
  for (const auto& [Name, On] : Enabled) Action(Name)->setEnabled(On && Free);
  Action("CopyToParentAction")->setVisible(S.CopyToParentVisible);
  Action("CopyComponentToParentAction")->setVisible(S.CopyToParentVisible);
  FDocks[mdModel]->setEnabled(S.ModelPanel);
  FDocks[mdDetails]->setEnabled(S.DetailsPanel);
  Action("ReadOnlyAction")->setChecked(FModel.FocusedCfgXMLReadOnly());
  UpdateComponentActions();
  std::string Caption = FModel.ProjectFileName;
  if (FModel.ProjectOptions) {
    const std::string Marking = FModel.ProjectOptions->SecurityMarkingString();
    if (!Marking.empty()) Caption += "    " + Marking;
  }
  setWindowTitle(Q(Caption));
}

void TModelformWindow::RegenerateXmlTree() {
  FUpdatingSelection = true;
  FTreeModel->Regenerate();
  XmlTree->expandAll();
  const QModelIndex I = FTreeModel->IndexOf(FModel.GetFocusedXmlNode());
  if (I.isValid()) XmlTree->setCurrentIndex(I);
  XmlTree->resizeColumnToContents(0);
  FUpdatingSelection = false;
  InitializeControlStates();
}

void TModelformWindow::RegenerateDetailXmlTree() {
  FDetailModel->Regenerate();
  DetailXmlTree->expandAll();
  DetailXmlTree->resizeColumnToContents(0);
}

void TModelformWindow::XmlTreeClicked(const QModelIndex& Index) {
  const TVynXmlNode N = TProjectTreeModel::NodeOf(Index);
  if (!N || N == FModel.GetFocusedXmlNode()) return;
  if (N.Name() == "Options" && N.Parent() == FModel.ProjectXmlDoc.Root()) {
    // The project options node opens the project options.
    if (QAction* A = Action("ProjectOptionAction")) A->trigger();
    RegenerateXmlTree();
    return;
  }
  // Loading the node is a command of its own, under the window's guard: a failure says so, keeps
  // the window and counts as a change (the old node's save may have written half of it).
  bool Done = false;
  RunGuarded("Select node", [&] {
    SelectNode(N);
    Done = true;
  });
  // The tree shows the node the core holds, not the one clicked, and the panel what the failure
  // left of the model.
  if (!Done && !FDetached)
    RunCommandGuarded("Select node", [this] {
      RegenerateXmlTree();
      if (ModelPanel) ModelPanel->Changed();
    }, this);
}

bool TModelformWindow::SelectNode(const TXmlNode& Node) {
  // The core saves or drops the old node's changes and loads the new one; a refusal keeps the
  // old node focused, and the tree follows the core.
  const bool Ok = FModel.SelectXmlNode(TVynXmlNode(Node));
  // The graphs draw with the settings the node loaded.
  for (TXYGraphFrame* G : {FStStGraph.get(), FTransGraph.get()})
    if (G && G->GraphSetsForm) G->SetGraph_from_GraphSettings();
  RegenerateXmlTree();
  // The node's model may hold other shafts, bleeds and deleted components: the invisible
  // components shown follow its load.
  if (FDocks[mdInvisible]->isVisible()) FInvisible->AfterModelLoad();
  RefreshFromModel();
  // The node's model may hold other components: the panel shows them at once.
  if (ModelPanel) ModelPanel->Changed();
  return Ok;
}

void TModelformWindow::TreePopupMenuPopup(const QPoint& Pos) {
  // The pop-up's items carry no keys: they show none and take none; the keys are the window's and
  // its menus show them.
  auto* Menu = new QMenu(XmlTree);
  Menu->setObjectName("XmlTreePopupMenu");
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* A : XmlTree->actions()) {
    if (!A->isVisible()) continue;
    QAction* Item = Menu->addAction(A->text());
    Item->setObjectName(A->objectName());
    Item->setStatusTip(A->statusTip());
    Item->setEnabled(A->isEnabled());
    Item->setCheckable(A->isCheckable());
    Item->setChecked(A->isChecked());
    connect(Item, &QAction::triggered, A, &QAction::trigger);
  }
  Menu->popup(XmlTree->viewport()->mapToGlobal(Pos));
}

bool TModelformWindow::ClipboardHoldsCopy() const { return bool(FModel.CopyOfXmlNode.Root()); }

void TModelformWindow::CopyNode() {
  FModel.CopyNodeActionExecute();
  InitializeControlStates();
}

void TModelformWindow::PasteNode() {
  if (FModel.PasteNodeActionExecute()) RegenerateXmlTree();
}

void TModelformWindow::OpenDetailDialog_from_XmlCfgPath(const std::string& Path) {
  const TDetailDialogTarget T = DetailDialogTarget(Path);
  TModelform& M = FModel;
  // Each window marks the model changed when OK changed a value it stores, as it does when opened
  // from the panel or the menus.
  switch (T.Kind) {
    case TDetailDialogTarget::dkComponent:
      if (TVyncompform* F = M.FindVyncompform(T.ComponentID))
        if (TVyncomp* P = F->Owner()) M.EditComp(*P, T.FieldID);
      break;
    case TDetailDialogTarget::dkFlightConditions:
      M.EditFlightConditions(T.FieldID);
      break;
    case TDetailDialogTarget::dkOptions: {
      TFieldForm* Form = nullptr;
      if (T.OptionSet == "GenOptions") Form = M.GenOptions.get();
      if (T.OptionSet == "IterOptions") Form = M.IterOptions.get();
      if (T.OptionSet == "ThermoDynOptions") Form = M.ThermoDynOptions.get();
      if (T.OptionSet == "TransOptions") Form = M.TransOptions.get();
      if (T.OptionSet == "OutpOptions") Form = M.OutpOptions.get();
      if (T.OptionSet == "StStGraphSets") Form = M.StStGraphSets.get();
      if (T.OptionSet == "TransGraphSets") Form = M.TransGraphSets.get();
      if (Form) M.EditOptionsForm(*Form, T.FieldID);
      break;
    }
    case TDetailDialogTarget::dkModelNotes:
      FDocks[mdModelNotes]->show();
      FDocks[mdModelNotes]->raise();
      break;
    case TDetailDialogTarget::dkNone:
      break;
  }
  RefreshFromModel();
}

// ---- showing the core ----------------------------------------------------------------------------

void TModelformWindow::RefreshFromModel() {
  RefreshStatus();
  RefreshLogs();
  RefreshTables();
  RefreshDeletedComps();
  if (FDocks[mdDetails]->isVisible()) RegenerateDetailXmlTree();
  InitializeControlStates();
}

void TModelformWindow::RefreshStatus() {
  const std::string S = FModel.StatusText();
  StatusPanel1->setText(S.empty() ? QString("Not initialized") : Q(S));
  const std::size_t E = std::size_t(FModel.SimError());
  StatusPanel2->setText(E < SimErrorStr.size() ? Q(std::string(SimErrorStr[E])) : QString());
}

void TModelformWindow::RefreshLogs() {
  QString Log;
  for (const std::string& L : FModel.LogMemo) Log += Q(L) + "\n";
  // A last line the user typed without a line break is the same log.
  if (const QString Shown = LogMemo->toPlainText(); Shown != Log && Shown + "\n" != Log) LogMemo->setPlainText(Log);
  const QString Notes = Q(FModel.ConfCaseNotesMemo);
  if (ConfCaseNotesMemo->toPlainText() != Notes) {
    const QSignalBlocker Block(ConfCaseNotesMemo);
    ConfCaseNotesMemo->setPlainText(Notes);
  }
  if (!ModelDescriptionEdit->hasFocus()) ModelDescriptionEdit->setText(Q(FModel.ModelDescriptionEdit));
  RefreshReport();
}

void TModelformWindow::RefreshTables() {
  // A table a run or the options defined opens for its frame; what a command or run changed shows
  // now (during a run the frames show new rows a few times a second).
  for (TOutpTableFrameWidget* W : {StStTableFrame, TransTableFrame}) {
    if (!W) continue;
    TVynTable& T = W->Frame().Table();
    std::string Error;
    if (!T.Active() && !T.FileName().empty()) T.Open(Error);
    W->Model()->ReloadIfChanged();
    W->RefreshStatus();
  }
}

void TModelformWindow::RefreshReport() {
  if (!ReportFrame1) return;
  if (FModel.ReportLines != FReportShown) {
    FReportShown = FModel.ReportLines;
    FShowingReport = true;
    ReportFrame1->ShowLines();
    FShowingReport = false;
    // A report that started empty is read from its top, one added to others from its end.
    if (FModel.GotoTopWhenReady)
      ReportFrame1->GoBackToTop();
    else
      ReportFrame1->GoToEnd();
  }
  if (FModel.ReportEditorVisible) {
    // The core asked for the report editor once: it shows and comes to the front.
    FModel.ReportEditorVisible = false;
    FDocks[mdReportEditor]->show();
    FDocks[mdReportEditor]->raise();
  }
}

void TModelformWindow::RefreshInvisible() {
  const auto Fill = [](QTreeWidget* W, const TXmlDocument& D, bool Bleeds) {
    W->clear();
    const TXmlNode R = D.Root();
    if (!R) return;
    for (const TXmlNode& G : R.Elements()) {
      auto* Top = new QTreeWidgetItem(W, {Bleeds ? Q(G.AttributeValueDef("ID", "<unknown>")) : QString("Shaft"),
                                          Bleeds ? QString() : Q(G.AttributeByName("ID"))});
      for (const TXmlNode& C : G.Elements()) {
        if (Bleeds) {
          QStringList Cols{Q(C.AttributeValueDef("CompName", "Component"))};
          for (const char* A : {"ID", "BleedType", "BleedFlow", "BleedFraction", "dHFraction"})
            Cols << Q(C.AttributeValueDef(A, "-"));
          new QTreeWidgetItem(Top, Cols);
        } else {
          new QTreeWidgetItem(Top, {Q(C.AttributeValueDef("CompType", "Component")), Q(C.AttributeByName("ID"))});
        }
      }
    }
    W->expandAll();
  };
  Fill(ShaftsXMLTree, FInvisible->ModelShaftsXmlDoc, false);
  Fill(BleedsXmlTree, FInvisible->ModelBleedsXmlDoc, true);
  ShowDeletedComps();
}

void TModelformWindow::RefreshDeletedComps() {
  // Every command of the window ends here: a component deleted or given back, another node's
  // model loaded. The list shows what the panels are, not what they were when it was shown.
  if (!DeletedList || !FDocks[mdInvisible]->isVisible()) return;
  FInvisible->ListDeletedComps();
  ShowDeletedComps();
}

void TModelformWindow::ShowDeletedComps() {
  QStringList Names;
  for (const auto& D : FInvisible->DeletedComponents) Names << Q(D.Name);
  QStringList Shown;
  for (int i = 0; i < DeletedList->count(); ++i) Shown << DeletedList->item(i)->text();
  if (Shown == Names) return;  // (the selection in an unchanged list stays)
  DeletedList->clear();
  DeletedList->addItems(Names);
}

// ---- closing ---------------------------------------------------------------------------------------

bool TModelformWindow::CloseQuery() {
  if (FDetached) return true;
  // A run in progress keeps the window (its close action is disabled too); so does a second close
  // while the first still asks.
  if (FClosing || !FModel.Enabled() || FModel.Simulating) return false;
  bool Agreed = false;
  {
    // Held for the question only, whichever way it ends: a close that failed refuses no later one.
    TFlagSet Closing(FClosing);
    // A failure while asking (or saving) is told and keeps the window with its project.
    if (!RunCommandGuarded("Close", [this, &Agreed] {
          EndTreeEditing();
          // A description typed and not yet left goes into the project before the question.
          CommitDescriptionEdit();
          Agreed = ModelFormCloseQuery(FModel, CloseServices);
        }, this)) {
      Agreed = false;
      FModel.ProjectModified = true;
    }
  }
  if (!Agreed && !FDetached) RunCommandGuarded("Close", [this] { RefreshFromModel(); }, this);
  return Agreed;
}

void TModelformWindow::closeEvent(QCloseEvent* Event) {
  if (FDetached) {
    Event->accept();
    return;
  }
  if (!CloseQuery()) {
    Event->ignore();
    return;
  }
  Event->accept();
  FModel.ModelProgressBox.Hide();
  FMonitor->SetVisible(false);
  // The owner detaches the window and releases the model: nothing here touches it afterwards.
  if (OnClosed) OnClosed();
}

}  // namespace vyn
