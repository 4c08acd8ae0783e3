// The model window's commands beside those of the project tree, the runs and the files: the
// option forms of the focused node, the reports, the result tables and their graphs, the panels
// and trees, the component commands of the panel editor's keys, the docking panels and help; and
// the menus that offer them.
//
// An option form shows what the loaded model holds for the focused node (its own settings or
// those it inherits); what the user confirms is written into the node with the model, and the
// project tree's inheritance keeps only what differs from the parent. The help, the about box
// and the list of docking panels are the program's (Commands); the window only offers them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeView>

#include <tuple>

#include "model/graphframes/xygraphframe.h"
#include "model/modelform.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"
#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/vynctrl.h"
#include "numfields/fieldform.h"

namespace vyn {

namespace {

// Help contexts of the window's help commands.
constexpr int HelpContentsContext = 1;
constexpr int ModelWindowHelpContext = 19020;

QMenu* MenuTitled(QMenuBar& Bar, const QString& Title) {
  for (QAction* A : Bar.actions())
    if (A->menu() && A->text() == Title) return A->menu();
  return nullptr;
}

QAction* MenuAction(QMenuBar& Bar, const QString& Title) {
  QMenu* M = MenuTitled(Bar, Title);
  return M ? M->menuAction() : nullptr;
}

}  // namespace

int TModelformWindow::EditOptionsForm(TFieldForm* Form, const std::string& FocusFieldID,
                                      bool* Changed) {
  if (Changed) *Changed = false;
  return Form ? FModel.EditOptionsForm(*Form, FocusFieldID, Changed) : mrNone;
}

bool TModelformWindow::RunProgramCommand(const std::string& Name) {
  const auto It = Commands.find(Name);
  if (It == Commands.end() || !It->second) return false;
  It->second();
  return true;
}

void TModelformWindow::ShowPanel(TModelDock D) {
  FDocks[D]->show();
  FDocks[D]->raise();
}

void TModelformWindow::ShowResultTable(TVynOutputTableType Kind) {
  if (TOutpDmod* D = FModel.OutputDataModule.get()) D->ShowTable(Kind, true);
}

void TModelformWindow::ExpandAllTreeItems(bool Expand) {
  // The tree the user works in: the details when they are the active panel, else the project.
  QTreeView* T = FActivePanel == mdDetails ? DetailXmlTree : XmlTree;
  if (Expand)
    T->expandAll();
  else
    T->collapseAll();
}

void TModelformWindow::UpdateComponentActions() {
  const TStretchHandle& H = FModel.StretchHandle1;
  const bool Free = FModel.Enabled();
  TVyncomp* Single = H.ChildCount() == 1 ? H.GetChildControl(0) : nullptr;
  // The clipboard commands have their keys only where they do not clash with the active panel's
  // own; copy needs a selection, paste something to paste (the clipboard is every window's).
  const bool Keys = Free && DisableConflictingShortCuts(FActivePanel).ComponentActions;
  Action("ComponentCutAction")->setEnabled(Keys);
  Action("ComponentDeleteAction")->setEnabled(Keys);
  Action("ComponentCopyAction")->setEnabled(Keys && H.Attached());
  Action("ComponentPasteAction")->setEnabled(Keys && !VynCompClipboardList.empty());
  // The parent commands act on the one component selected of a node that has a parent to revert
  // to or copy into (the reference model has none).
  const TCfgType Node = FModel.GetFocusedXmlNodeType();
  const bool HasParent = Node == ctCfgConfig || Node == ctCfgCase;
  Action("CopyComponentToParentAction")->setEnabled(Free && Single && HasParent);
  Action("RevertComponentToParentAction")->setEnabled(Free && Single && HasParent);
  Action("MoveComponentToChildConfigsCasesAction")->setEnabled(Free && Single);
  Action("ComponentEditAction")->setEnabled(Free && H.Attached() && !(Single && Single->CompType == ctLineLink));
  Action("ComponentRotateAction")->setEnabled(Free && Single);
  const bool NoLink = Single && Single->CompType == ctNoLink;
  Action("ComponentMoveToStartOfCalcOrderAction")->setEnabled(Free && NoLink);
  Action("ComponentMoveToEndOfCalcOrderAction")->setEnabled(Free && NoLink);
  // "&Active" shows the box of the single selected control that has one to show.
  QAction* Active = Action("ActivateCtrlComponentAction");
  TCtrlForm* C = Single ? TModelform::ActivatableCtrlForm(*Single) : nullptr;
  Active->setEnabled(Free && C);
  const QSignalBlocker Block(Active);
  Active->setChecked(C ? C->ActiveCheckFld().Checked() : true);
}

void TModelformWindow::CreateCommandSet() {
  TModelform& M = FModel;
  QMenuBar& Bar = *menuBar();

  // ---- options of the focused node
  QMenu* Opt = MenuTitled(Bar, "&Options");
  Opt->addSeparator();
  MakeAction("ThermodynamicOptionsAction", "Thermo&dynamic...", "", "",
             [this] { EditOptionsForm(FModel.ThermoDynOptions.get(), ""); });
  MakeAction("IterationOptionsAction", "&Iteration...", "", "",
             [this] { EditOptionsForm(FModel.IterOptions.get(), ""); });
  MakeAction("TransientSeriesOptionsAction", "&Transient/Series...", "", "",
             [this] { EditOptionsForm(FModel.TransOptions.get(), ""); });
  MakeAction("OutputOptionsAction", "&Output...", "", "", [this] { EditOptionsForm(FModel.OutpOptions.get(), ""); });
  // The graph settings through their frames: the frame draws with what was confirmed.
  MakeAction("StStGraphOptionsAction", "&St.St.Graph...", "", "", [this] {
    if (FStStGraph) FStStGraph->OptionsExecute();
  });
  MakeAction("TransGraphOptionsAction", "T&rans.Graph...", "", "", [this] {
    if (FTransGraph) FTransGraph->OptionsExecute();
  });
  for (const char* N : {"ThermodynamicOptionsAction", "IterationOptionsAction", "TransientSeriesOptionsAction",
                        "OutputOptionsAction"})
    Opt->addAction(Action(N));
  Opt->addSeparator();
  Opt->addAction(Action("StStGraphOptionsAction"));
  Opt->addAction(Action("TransGraphOptionsAction"));

  // ---- reports and result tables
  MakeAction("ShowReportEditorAction", "&Report Editor", "", "", [this] { ShowPanel(mdReportEditor); });
  MakeAction("ShowStatesAndErrorsReportAction", "&States and Errors Report", "", "",
             [&M] { M.ShowStatesandErrors(); });
  MakeAction("ShowOperatingPointReportAction", "Operating Point &Report", "", "", [&M] { M.GenerateOPreport(); });
  MakeAction("ShowLinearModelReportAction", "&Linear Model Report",
             "Linear state-space model (A, B, C, D) of the converged steady-state point", "",
             [&M] { M.ShowLinearModelReport(); });
  MakeAction("SaveNewTablesAction", "Save/&New tables", "", "", [&M] {
    M.Check_and_Prepare_Model(M.CalcMode, true, false);
    M.RenewOutputTables(false);
  });
  MakeAction("InitializeTablesAction", "&Initialize Tables",
             "Initialize output tables for selected model (define fields)", "", [&M] {
               TOutpDmod* D = M.OutputDataModule.get();
               if (!D) return;
               if (!D->TablesDefined()) {
                 if (!M.Check_and_Prepare_Model(M.CalcMode, true, false)) return;
                 M.RenewOutputTables(false);
               }
               D->UpdateTablesCaptions_and_Formats(false);
             });
  MakeAction("StStResultsAction", "&Steady-State", "", "", nullptr);
  MakeAction("TransResultsAction", "&Transient", "", "", nullptr);
  const auto Graph = [this](TVynOutputTableType Kind) {
    return [this, Kind] {
      if (TOutpDmod* D = FModel.OutputDataModule.get()) D->UpdateTablesCaptions_and_Formats(false);
      ShowGraph(Kind, true);
    };
  };
  MakeAction("ShowStStTableAction", "&Table", "", "", [this] { ShowResultTable(ttSteadyState); });
  MakeAction("ShowStStGraphAction", "&Graph", "", "", Graph(ttSteadyState));
  MakeAction("ShowTransTableAction", "&Table", "", "", [this] { ShowResultTable(ttTransient); });
  MakeAction("ShowTransGraphAction", "&Graph", "", "", Graph(ttTransient));
  // The output module's table pop-up shows the table's panel.
  M.OnShowTable = [this](TVynOutputTableType Kind, bool) {
    if (!FDetached) ShowPanel(Kind == ttTransient ? mdTransTable : mdStStTable);
  };
  auto* Out = new QMenu("Outpu&t", this);
  Out->setObjectName("OutputMenu");
  Bar.insertMenu(MenuAction(Bar, "Co&mponent"), Out);
  Out->addAction(Action("ShowReportEditorAction"));
  Out->addSeparator();
  for (const char* N : {"ShowStatesAndErrorsReportAction", "ShowModelDataReportAction",
                        "ShowOperatingPointReportAction", "ShowLinearModelReportAction"})
    Out->addAction(Action(N));
  Out->addSeparator();
  Out->addAction(Action("SaveNewTablesAction"));
  Out->addAction(Action("InitializeTablesAction"));
  for (const auto& [Header, Table, Graphs] :
       {std::tuple{"StStResultsAction", "ShowStStTableAction", "ShowStStGraphAction"},
        std::tuple{"TransResultsAction", "ShowTransTableAction", "ShowTransGraphAction"}}) {
    QMenu* Sub = Out->addMenu(Action(Header)->text());
    Sub->setObjectName(QString(Header).replace("Action", "Menu"));
    Sub->addAction(Action(Table));
    Sub->addAction(Action(Graphs));
  }

  // ---- the component commands of the panel editor
  MakeAction("ComponentEditAction", "&Edit...", "", "Alt+E", [this] {
    if (ModelPanel) ModelPanel->EditSelection();
  });
  MakeAction("ComponentRotateAction", "&Rotate", "", "Alt+R", [&M] {
    if (M.StretchHandle1.ChildCount() == 1) M.RotateCompIcon(*M.StretchHandle1.GetChildControl(0));
  });
  MakeAction("SelectAllAction", "Select &All", "", "Ctrl+A", [this] {
    if (FActivePanel == mdModel) FModel.SelectAllComps();
  });
  MakeAction("ComponentMoveToStartOfCalcOrderAction", "Move to start of calc order", "", "Alt+U",
             [&M] { M.MoveSelectedInCalcOrder(false); });
  MakeAction("ComponentMoveToEndOfCalcOrderAction", "Move to end of calc order", "", "Alt+D",
             [&M] { M.MoveSelectedInCalcOrder(true); });
  QAction* Active = MakeAction("ActivateCtrlComponentAction", "&Active", "Toggle active control component option",
                               "Alt+A", [&M] { M.ActivateCtrlComponentActionExecute(); });
  Active->setCheckable(true);
  Active->setChecked(true);
  MakeAction("ListInVisCompsAction", "Show Invisible Components",
             "Show lists of invisible components like shafts and bleed flows", "", [this] { ShowPanel(mdInvisible); });
  MakeAction("CopyModelPanelbmpAction", "Copy model panel bmp to clipboard", "", "", [this] {
    if (ModelPanel) QApplication::clipboard()->setPixmap(ModelPanel->PanelBitmap());
  });
  QMenu* Comp = MenuTitled(Bar, "Co&mponent");
  QAction* First = Comp->actions().value(0);
  Comp->insertAction(First, Action("ComponentEditAction"));
  Comp->insertAction(First, Action("ComponentRotateAction"));
  Comp->insertSeparator(First);
  Comp->insertAction(Action("CopyComponentToParentAction"), Action("SelectAllAction"));
  Comp->insertSeparator(Action("CopyComponentToParentAction"));
  for (const char* N : {"ComponentMoveToStartOfCalcOrderAction", "ComponentMoveToEndOfCalcOrderAction",
                        "ActivateCtrlComponentAction"})
    Comp->insertAction(Action("CopyComponentToParentAction"), Action(N));
  Comp->insertSeparator(Action("CopyComponentToParentAction"));
  Comp->addSeparator();
  Comp->addAction(Action("ListInVisCompsAction"));
  Comp->addAction(Action("CopyModelPanelbmpAction"));
  connect(Comp, &QMenu::aboutToShow, this, [this] { UpdateComponentActions(); });

  // ---- panels and trees
  MakeAction("ShowModelPanelAction", "Show &Model panel", "", "", [this] { ShowPanel(mdModel); });
  MakeAction("ShowDetailTreeAction", "Show &Detail Tree", "", "", [this] { ShowPanel(mdDetails); });
  MakeAction("ShowLogDataAction", "&Log data", "", "", [this] { ShowPanel(mdLogData); });
  MakeAction("ShowModelNotesAction", "Model &Notes", "", "", [this] { ShowPanel(mdModelNotes); });
  MakeAction("TreeExpandAll", "TreeExpandAll", "Expand all tree items", "", [this] { ExpandAllTreeItems(true); });
  MakeAction("TreeCollapseAll", "TreeCollapseAll", "Collapse all tree items", "",
             [this] { ExpandAllTreeItems(false); });
  MakeAction("UnhideAllTabsAction", "&Unhide all tabs", "Unhide all docking tabs", "", [this] {
    for (QDockWidget* D : FDocks) D->show();
  });
  MakeAction("WindowListAction", "List &Docking panels", "", "", [this] {
    RunProgramCommand("WindowListAction");
    HideCaseMngmntWindows();
  });
  QMenu* View = menuBar()->findChild<QMenu*>("ViewMenu");
  QAction* Docks = View->actions().value(0);  // the panels' own show/hide switches follow
  for (const char* N : {"ShowModelPanelAction", "ShowDetailTreeAction", "ShowLogDataAction", "ShowModelNotesAction",
                        "ShowReportEditorAction", "ListInVisCompsAction", "ShowConvergenceMonitorAction"})
    View->insertAction(Docks, Action(N));
  View->insertSeparator(Docks);
  View->insertAction(Docks, Action("TreeExpandAll"));
  View->insertAction(Docks, Action("TreeCollapseAll"));
  View->insertSeparator(Docks);
  QMenu* Layout = MenuTitled(Bar, "&Layout");
  Layout->addSeparator();
  Layout->addAction(Action("WindowListAction"));
  Layout->addAction(Action("UnhideAllTabsAction"));

  // ---- help
  MakeAction("HelpContents1", "Contents", "", "", [this] {
    if (!RunProgramCommand("HelpContents1")) FormPresenter().ShowHelp(HelpContentsContext);
  });
  MakeAction("MainHelp", "Help", "", "", [this] {
    if (!RunProgramCommand("MainHelp")) FormPresenter().ShowHelp(ModelWindowHelpContext);
  });
  MakeAction("AboutAction", "About", "", "", [this] { RunProgramCommand("AboutAction"); });
  QMenu* Help = Bar.addMenu("&Help");
  Help->setObjectName("HelpMenu");
  for (const char* N : {"HelpContents1", "MainHelp", "AboutAction"}) Help->addAction(Action(N));

  // The project tree's menu saves its node too.
  XmlTree->addAction(Action("SaveConfCaseAction"));

  // ---- the detail tree and the log memo
  // A click in the details ends what the panel editor held: its selection and the component
  // clipboard (a paste that follows has nothing to paste).
  connect(DetailXmlTree, &QTreeView::clicked, this, [this] { FModel.DetailXmlTreeClick(); });
  connect(LogMemo, &QPlainTextEdit::textChanged, this, [this] {
    if (!FDetached) FModel.LogMemoEdited(LogMemo->toPlainText().toStdString());
  });
}

}  // namespace vyn
