// The model window's command set as the program shows it over the sample turbojet
// (examples/turbojet.xml), offscreen: every command of the window is there with its caption and
// keys and in a menu, and each option form, report, table, panel, tree, component, docking and
// help command opens what it stands for; the linear model of the turbojet's steady state and of
// every point of its series; pictures of the window and of its Options menu.
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/allclasses.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "components/controls/apiinterfacecomp.h"
#include "components/controls/casectrlmanual.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"
#include "model/ui/compformwindow.h"
#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/reportframewidget.h"
#include "model/vynctrl.h"
#include "support/ui/customizelayout.h"
#include "support/ui/progressdialog.h"
#include "support/ui/qtmessages.h"
#include "numfields/numfld.h"
#include "numfields/timeseriesgrid.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "tests/app/appfixture.h"
#include "tests/app_ui/examplewindow.h"
#include "tests/common/screens.h"
#include "tests/components_ui/windowpresenter.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// The class of the modal dialog Open brings up, empty when none shows; Look sees it shown, then it
// is closed.
QString ModalDialogOf(const std::function<void()>& Open, const std::function<void(QDialog&)>& Look = {}) {
  auto Found = std::make_shared<QString>();
  auto Poll = std::make_shared<std::function<void()>>();
  *Poll = [Found, Look, Weak = std::weak_ptr<std::function<void()>>(Poll)] {
    if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      *Found = D->metaObject()->className();
      if (Look) Look(*D);
      if (D->isVisible()) D->reject();  // Look may have answered it
      return;
    }
    if (const auto P = Weak.lock()) QTimer::singleShot(10, *P);
  };
  QTimer::singleShot(0, *Poll);
  Open();
  Poll.reset();  // a dialog that never showed stops the polling
  return *Found;
}

// Answers every file dialog that shows while it lives with File, typed and confirmed.
class TFileDialogAnswer {
 public:
  explicit TFileDialogAnswer(std::string AFile) : File(std::move(AFile)) {
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this] {
      auto* D = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!D) return;
      const QString Wanted = QString::fromStdString(File);
      auto* Name = D->findChild<QLineEdit*>("fileNameEdit");
      if (!D->property("vynAnswered").toBool()) {  // typed into the name box, as a person would
        D->setProperty("vynAnswered", true);
        FSince.start();
        D->selectFile(Wanted);
      }
      // The whole path stays typed while the dialog reads its folder, which may put its own
      // proposal back.
      if (Name && Name->text() != Wanted) Name->setText(Wanted);
      // Confirmed once the dialog names the file, or after a second.
      const QStringList Named = D->selectedFiles();
      if ((Named.size() == 1 && QFileInfo(Named[0]) == QFileInfo(Wanted)) || FSince.elapsed() > 1000)
        static_cast<QDialog*>(D)->done(QDialog::Accepted);
    });
    FPoll.start();
  }
  std::string File;

 private:
  QTimer FPoll;
  QElapsedTimer FSince;
};

// The sample turbojet opened by the program at start (as scripts/run.sh starts it), in its model
// window.
struct TSampleWindow : apptest::TExampleWindow {
  TSampleWindow() : TExampleWindow("turbojet.xml", true) {}
  void ClickNode(const char* Element, const char* ID) {
    const QModelIndex I =
        W->ProjectTreeModel()->IndexOf(TModelform::FindXmlTreeNode(M->RefModelNode(), Element, "ID", ID));
    ASSERT_TRUE(I.isValid()) << ID;
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  void ClickRefModel() {
    const QModelIndex I = W->ProjectTreeModel()->IndexOf(M->RefModelNode());
    ASSERT_TRUE(I.isValid());
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  void Trigger(const char* Name) {
    QAction* A = W->Action(Name);
    ASSERT_NE(A, nullptr) << Name;
    ASSERT_TRUE(A->isEnabled()) << Name;
    A->trigger();
  }
  bool ReportHas(const std::string& Part) const {
    for (const std::string& L : M->ReportLines)
      if (L.find(Part) != std::string::npos) return true;
    return false;
  }
  int ReportCount(const std::string& Part) const {
    int n = 0;
    for (const std::string& L : M->ReportLines) n += L.find(Part) != std::string::npos;
    return n;
  }
  std::string LastMessage() {
    const auto& R = Home.Messages->Messages();
    return R.empty() ? std::string() : R.back().Text;
  }
  // Every action some menu of the window or a panel's context offers.
  std::set<QAction*> Offered() const {
    std::set<QAction*> S;
    std::function<void(QMenu*)> Walk = [&](QMenu* Menu) {
      for (QAction* A : Menu->actions()) {
        S.insert(A);
        if (A->menu()) Walk(A->menu());
      }
    };
    for (QAction* A : W->menuBar()->actions())
      if (A->menu()) Walk(A->menu());
    for (QAction* A : W->XmlTree->actions()) S.insert(A);
    return S;
  }
};

// The window's commands: name, caption, keys ("" for none).
struct TCommand {
  const char *Name, *Caption, *Keys;
};
const TCommand Commands[] = {
    {"AddConfigAction", "Add Con&fig", "Shift+Ctrl+O"},
    {"AddCaseAction", "Add C&ase", "Shift+Ctrl+A"},
    {"InsertChildConfigBeforeChildrenAction", "Insert Child Confi&g", "Shift+Ctrl+G"},
    {"InsertChildCaseBeforeChildrenAction", "Insert Child Cas&e", "Shift+Ctrl+E"},
    {"DeleteNodeAction", "&Delete Node", "Shift+Del"},
    {"CopyNodeAction", "&Copy Node", "Shift+Ctrl+C"},
    {"PasteNodeAction", "&Paste Node", "Shift+Ctrl+V"},
    {"MoveUpAction", "Move &Up", "Shift+Ctrl+U"},
    {"MoveDownAction", "Move D&own", "Shift+Ctrl+D"},
    {"RenameConfCaseAction", "Re&name Node", ""},
    {"Case2ConfigAction", "Case to Configuration", "Shift+Ctrl+T"},
    {"ReadOnlyAction", "Readonly", ""},
    {"SaveNodeChanges", "Save node", "Shift+Ctrl+S"},
    {"SaveConfCaseAction", "&Save Node", ""},
    {"RevertChangesAction", "Revert changes", "Shift+Ctrl+L"},
    {"CopyToParentAction", "Copy to Parent ", "Shift+Ctrl+P"},
    {"RevertToParentAction", "Revert to Parent", "Shift+Ctrl+R"},
    {"CopyComponentToParentAction", "Copy component to Parent", "Alt+C"},
    {"RevertComponentToParentAction", "Revert component to &Parent", "Alt+P"},
    {"MoveComponentToChildConfigsCasesAction", "Move component to child configs/cases", ""},
    {"ResetAllCfgCaseSettingsAction", "Reset All options", ""},
    {"RefreshDetailsAction", "Refresh detail tree", "F5"},
    {"InitAction", "&Init", "F8"},
    {"RunSimulationAction", "&Run", "F9"},
    {"RunDesignAction", "&Design", ""},
    {"RunStStAction", "&Steady State", ""},
    {"RunStStSeriesAction", "St.St. Ser&ies", ""},
    {"RunTransientAction", "&Transient", ""},
    {"ResetODinputtoDPaction", "Reset OD to DP input", ""},
    {"AmbCondAction", "Ambient &Conditions", ""},
    {"SaveProjectAsAction", "Save Project &As...", ""},
    {"PrintAction", "&Print", "Ctrl+P"},
    {"PrintSettingsAction", "P&rint Settings...", ""},
    {"CloseAction", "&Close", ""},
    {"ProjectOptionAction", "&Project options...", ""},
    {"GeneralOptionsAction", "&General...", ""},
    {"ThermodynamicOptionsAction", "Thermo&dynamic...", ""},
    {"IterationOptionsAction", "&Iteration...", ""},
    {"TransientSeriesOptionsAction", "&Transient/Series...", ""},
    {"OutputOptionsAction", "&Output...", ""},
    {"StStGraphOptionsAction", "&St.St.Graph...", ""},
    {"TransGraphOptionsAction", "T&rans.Graph...", ""},
    {"ShowConvergenceMonitorAction", "&Convergence", ""},
    {"ShowReportEditorAction", "&Report Editor", ""},
    {"ShowModelNotesAction", "Model &Notes", ""},
    {"ShowLogDataAction", "&Log data", ""},
    {"ShowDetailTreeAction", "Show &Detail Tree", ""},
    {"ShowModelPanelAction", "Show &Model panel", ""},
    {"ShowStatesAndErrorsReportAction", "&States and Errors Report", ""},
    {"ShowModelDataReportAction", "Model &Data Report", ""},
    {"ShowOperatingPointReportAction", "Operating Point &Report", ""},
    {"ShowLinearModelReportAction", "&Linear Model Report", ""},
    {"SaveNewTablesAction", "Save/&New tables", ""},
    {"InitializeTablesAction", "&Initialize Tables", ""},
    {"ShowStStTableAction", "&Table", ""},
    {"ShowStStGraphAction", "&Graph", ""},
    {"ShowTransTableAction", "&Table", ""},
    {"ShowTransGraphAction", "&Graph", ""},
    {"StStResultsAction", "&Steady-State", ""},
    {"TransResultsAction", "&Transient", ""},
    {"ComponentEditAction", "&Edit...", "Alt+E"},
    {"ComponentRotateAction", "&Rotate", "Alt+R"},
    {"ComponentCutAction", "Cu&t", "Ctrl+X"},
    {"ComponentCopyAction", "&Copy", "Ctrl+C"},
    {"ComponentPasteAction", "&Paste", "Ctrl+V"},
    {"ComponentDeleteAction", "&Delete", "Del"},
    {"SelectAllAction", "Select &All", "Ctrl+A"},
    {"ComponentMoveToStartOfCalcOrderAction", "Move to start of calc order", "Alt+U"},
    {"ComponentMoveToEndOfCalcOrderAction", "Move to end of calc order", "Alt+D"},
    {"ActivateCtrlComponentAction", "&Active", "Alt+A"},
    {"ListInVisCompsAction", "Show Invisible Components", ""},
    {"CopyModelPanelbmpAction", "Copy model panel bmp to clipboard", ""},
    {"LeftTopAlignComponentsAction", "Realign all top-left", ""},
    {"TreeExpandAll", "TreeExpandAll", ""},
    {"TreeCollapseAll", "TreeCollapseAll", ""},
    {"StdLayoutAction", "Std &Window Layout", ""},
    {"CustomizeLayoutAction", "&Customize Layout", ""},
    {"WindowListAction", "List &Docking panels", ""},
    {"SaveCustLayoutAction", "&Save Custom Layout", ""},
    {"LoadCustLayoutAction", "&Load Custom Layout", ""},
    {"UnhideAllTabsAction", "&Unhide all tabs", ""},
    {"HelpContents1", "Contents", ""},
    {"MainHelp", "Help", ""},
    {"AboutAction", "About", ""},
};


// The model panel has the focus and the window's keys: it is the active panel, and the model
// (loaded when its node was clicked) takes commands again.
bool ModelPanelTakesKeys(TModelformWindow& W) {
  return W.ActivePanel() == mdModel && W.ModelPanel->hasFocus() && W.Action("SelectAllAction")->isEnabled();
}

// F9 as a person presses it: to the window once it is the active one (its shortcuts act only
// then; the window system may take a moment to hand the activation back).
void PressF9(TModelformWindow& W) {
  W.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&W));
  QTest::keyClick(&W, Qt::Key_F9);
}

// Brings the keyboard to the model panel as a click would, again until it has it (the window
// system may hand the activation back later); whether it got there.
bool FocusModelPanel(TModelformWindow& W) {
  return QTest::qWaitFor([&] {
    if (ModelPanelTakesKeys(W)) return true;
    W.activateWindow();
    W.Dock(mdModel)->raise();
    W.ModelPanel->setFocus();
    return ModelPanelTakesKeys(W);
  });
}

TEST(ModelWindowCommands, EveryCommandIsThereWithItsCaptionKeysAndMenu) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  const std::set<QAction*> Offered = S.Offered();
  for (const TCommand& C : Commands) {
    SCOPED_TRACE(C.Name);
    QAction* A = S.W->Action(C.Name);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->text().toStdString(), C.Caption);
    EXPECT_EQ(A->shortcut(), QKeySequence(QString(C.Keys)));
    const std::string Name = C.Name;
    // The hidden command and the two submenu headers (their text titles the submenus) stand in
    // no menu themselves.
    if (Name == "Case2ConfigAction" || Name == "StStResultsAction" || Name == "TransResultsAction") continue;
    EXPECT_TRUE(Offered.count(A)) << "in no menu";
  }
  // The submenus of the two kinds of result, each with its table and graph.
  for (const char* Sub : {"StStResultsMenu", "TransResultsMenu"}) {
    auto* Menu = S.W->findChild<QMenu*>(Sub);
    ASSERT_NE(Menu, nullptr) << Sub;
    EXPECT_EQ(Menu->actions().size(), 2);
  }
  // The old model file's save commands follow the environment's case management.
  EXPECT_NE(S.W->Action("SaveModelAction"), nullptr);
  EXPECT_NE(S.W->Action("SaveModelAsAction"), nullptr);
  EXPECT_EQ(S.W->Action("SaveProjectAction")->text(), "&Save Project");
  // No two commands of the window share keys, and no menu title takes an Alt key of the panel
  // editor.
  std::set<QKeySequence> Keys;
  for (QAction* A : S.W->actions())
    if (!A->shortcut().isEmpty()) {
      EXPECT_TRUE(Keys.insert(A->shortcut()).second) << A->objectName().toStdString();
    }
  for (QAction* Menu : S.W->menuBar()->actions()) {
    const QString T = Menu->text();
    const int Amp = T.indexOf('&');
    if (Amp < 0) continue;
    const QKeySequence Mnemonic(QString("Alt+") + T.at(Amp + 1).toUpper());
    EXPECT_FALSE(Keys.count(Mnemonic)) << T.toStdString();
  }
}

// OK on a graph options window the user left as it was changes no node, as for every other
// window; a setting changed there marks the node.
TEST(ModelWindowCommands, OkOnAnUntouchedGraphOptionsWindowChangesNothing) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Case", "SS");
  ASSERT_FALSE(M.Modified);
  for (const char* Action : {"StStGraphOptionsAction", "TransGraphOptionsAction"}) {
    SCOPED_TRACE(Action);
    modeltest::TWindowPresenter Untouched([](TFieldFormWindow&) {});
    Untouched.Answer = mrOk;
    S.Trigger(Action);
    EXPECT_FALSE(M.Modified);
  }
  modeltest::TWindowPresenter Edit([&](TFieldFormWindow&) { M.TransGraphSets->Title3->SetText("Spool-up"); });
  Edit.Answer = mrOk;
  S.Trigger("TransGraphOptionsAction");
  EXPECT_TRUE(M.Modified);
}

// In a transient case OK on a case control switches its own transient table on and the others
// off, as designed; the question when the case is left names them, so that Yes is an informed
// answer, until the case is saved.
TEST(ModelWindowCommands, TheSaveQuestionNamesTheTransientTablesACaseControlSwitchedOff) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Case", "TR");
  auto& Fuel = dynamic_cast<TCtrlForm&>(*M.FindVyncompform("FuelCtrl"));
  ASSERT_TRUE(Fuel.TransEnable().Checked());
  ASSERT_TRUE(M.FlightConditionsForm->TransEnable->Checked());
  // A case control that drives no input yet (an empty row would be refused at OK).
  auto& Sweep = dynamic_cast<TManualCaseCtrlForm&>(
      *PlacePaletteComponent(M, "TManualCaseCtrlForm", "Sweep", 0, 300).Compform());
  Sweep.InputControlGrid().SetRowCount(Sweep.InputControlGrid().FixedRows());
  // Placing it switched the tables off; the case holds them on, as a file may store it.
  Fuel.TransEnable().SetChecked(true);
  M.FlightConditionsForm->TransEnable->SetChecked(true);

  M.SelectComp(*Sweep.Owner(), false);
  {
    modeltest::TWindowPresenter Ok([](TFieldFormWindow&) {});
    Ok.Answer = mrOk;
    S.Trigger("ComponentEditAction");
  }
  EXPECT_FALSE(Fuel.TransEnable().Checked());
  EXPECT_FALSE(M.FlightConditionsForm->TransEnable->Checked());
  EXPECT_TRUE(M.Modified);
  const std::string Question = "Save Case \"TR\" changes?";
  S.Home.Messages->QueueAnswer(mrCancel);
  S.ClickNode("Case", "SS");
  EXPECT_EQ(S.LastMessage(), Question +
                                 "\r\n\r\nTransient input of Sweep: switched on"
                                 "\r\nTransient input of FuelCtrl, of the flight conditions: switched off");

  // Saved, they are the case's: a later change asks plainly.
  S.Trigger("SaveNodeChanges");
  M.SetChangeStatus(true, ctInput);
  S.Home.Messages->QueueAnswer(mrCancel);
  S.ClickNode("Case", "SS");
  EXPECT_EQ(S.LastMessage(), Question);
}

// Every option form opens for the focused node, also for one that stores none of that set yet;
// what is confirmed is stored on that node.
TEST(ModelWindowCommands, OptionFormsOpenForTheFocusedNode) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Case", "SS");
  const TVynXmlNode Case = M.GetFocusedXmlNode();
  ASSERT_EQ(Case.AttributeByName("ID"), "SS");
  ASSERT_FALSE(Case.NodeByName("Options") && Case.NodeByName("Options").NodeByName("IterOptions"));
  std::vector<std::string> Shown;
  {
  modeltest::TWindowPresenter P([&](TFieldFormWindow& Dlg) { Shown.push_back(Dlg.windowTitle().toStdString()); });
  const std::pair<const char*, const char*> Forms[] = {
      {"ProjectOptionAction", "Project"},       {"GeneralOptionsAction", "General"},
      {"ThermodynamicOptionsAction", "Thermo"}, {"IterationOptionsAction", "Iteration"},
      {"TransientSeriesOptionsAction", "Transient"}, {"OutputOptionsAction", "Output"},
      {"StStGraphOptionsAction", "Graph"},      {"TransGraphOptionsAction", "Graph"}};
  for (const auto& [Action, Title] : Forms) {
    SCOPED_TRACE(Action);
    const std::size_t Before = Shown.size();
    S.Trigger(Action);
    ASSERT_EQ(Shown.size(), Before + 1);
    EXPECT_NE(Shown.back().find(Title), std::string::npos) << Shown.back();
  }
  }
  EXPECT_FALSE(M.Modified);  // cancelled, all of them

  // The iteration accuracy typed and confirmed is the case's own from now on.
  {
    modeltest::TWindowPresenter Edit([&](TFieldFormWindow&) { M.IterOptions->Acrcy->SetValue(0.0005); });
    Edit.Answer = mrOk;
    S.Trigger("IterationOptionsAction");
  }
  EXPECT_DOUBLE_EQ(M.Options.IterOptions.Acrcy, 0.0005);
  EXPECT_TRUE(M.Modified);
  S.Trigger("SaveNodeChanges");
  const TXmlNode Iter = Case.NodeByName("Options").NodeByName("IterOptions");
  ASSERT_TRUE(Iter);
  const TXmlNode Acrcy = TVynXmlNode(Iter).NodeByName_and_AttributeValue("INumFld", "ID", "Acrcy");
  ASSERT_TRUE(Acrcy);
  double Stored = 0;
  EXPECT_TRUE(TryXmlTextToFloat(Acrcy.ReadString("Value"), Stored));
  EXPECT_DOUBLE_EQ(Stored, 0.0005);
  // The configuration above keeps its own accuracy.
  S.ClickNode("Config", "SeaLevel");
  EXPECT_NE(M.Options.IterOptions.Acrcy, 0.0005);

  // Project options confirmed are the project document's (a save writes them).
  M.ProjectModified = false;
  {
    modeltest::TWindowPresenter Edit([&](TFieldFormWindow&) { M.ProjectOptions->ProjectNameStringFld->SetText("Sample engine"); });
    Edit.Answer = mrOk;
    S.Trigger("ProjectOptionAction");
  }
  EXPECT_TRUE(M.ProjectModified);
  const TXmlNode Project = TVynXmlNode(M.ProjectXmlDoc.Root().NodeByName("Options"))
                               .NodeByName_and_AttributeValue("INumFld", "ID", "ProjectNameStringFld");
  ASSERT_TRUE(Project);
  EXPECT_EQ(Project.ReadString("Value"), "Sample engine");

  // Another unit system in the general options: the components show their values in it.
  TNumFld* Field = nullptr;
  for (const auto& C : M.FindVyncompform("Inlet")->Components())
    if (auto* N = dynamic_cast<TNumFld*>(C.get()); N && !Field && N->NumericType() == ntParType) Field = N;
  ASSERT_NE(Field, nullptr);
  ASSERT_EQ(Field->UnitSystem(), usSI);
  {
    modeltest::TWindowPresenter Edit([&](TFieldFormWindow&) { M.GenOptions->UnitSystemRGrpFld->SetItemIndex(1); });
    Edit.Answer = mrOk;
    S.Trigger("GeneralOptionsAction");
  }
  EXPECT_EQ(M.ModelUnitSystem(), usImperial);
  EXPECT_EQ(Field->UnitSystem(), usImperial) << Field->Name();
}

TEST(ModelWindowCommands, ReportsTablesPanelsComponentsDockingAndHelp) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  TModelformWindow& W = *S.W;
  S.ClickNode("Case", "SS");

  // ---- reports
  S.Trigger("ShowStatesAndErrorsReportAction");
  EXPECT_EQ(S.LastMessage(), "Must Initialize model for States and Errors Report!");
  S.Trigger("ShowLinearModelReportAction");
  EXPECT_NE(S.LastMessage().find("computed at a converged steady-state point"), std::string::npos);
  S.Trigger("ShowModelDataReportAction");
  EXPECT_TRUE(S.ReportHas("MODEL DATA"));
  EXPECT_TRUE(W.Dock(mdReportEditor)->isVisible());
  PressF9(W);
  ASSERT_EQ(M.SimError(), seNone) << S.LastMessage();
  S.Trigger("ShowStatesAndErrorsReportAction");
  EXPECT_TRUE(S.ReportHas("STATES AND ERRORS INFORMATION"));
  S.Trigger("ShowOperatingPointReportAction");
  EXPECT_TRUE(S.ReportHas("OPERATING POINT OUTPUT"));
  // The linear model, at the example's steady state whose outputs it can take (at most 50).
  S.ClickNode("Case", "Linear");
  PressF9(W);
  ASSERT_EQ(M.SimError(), seNone) << S.LastMessage();
  S.Trigger("ShowLinearModelReportAction");
  EXPECT_TRUE(S.ReportHas("LINEAR STATE-SPACE MODEL (ABCD)")) << S.LastMessage();
  EXPECT_TRUE(W.ReportFrame1->Editor()->toPlainText().contains("D = dy/du"));
  S.ClickNode("Case", "SS");
  // The generation's progress box goes once the program handles its events; the user's window
  // is the active one again.
  EXPECT_TRUE(QTest::qWaitFor([] {
    for (QWidget* Top : QApplication::topLevelWidgets())
      if (qobject_cast<TProgressDialog*>(Top) && Top->isVisible()) return false;
    return true;
  }));
  W.activateWindow();

  // ---- result tables: new tables written to their files, then each table and graph in its panel
  TOutpDmod& D = *M.OutputDataModule;
  const std::string OldFile = D.StStOutputTable.FileName();
  S.Trigger("SaveNewTablesAction");
  EXPECT_TRUE(D.TablesDefined());
  EXPECT_TRUE(fs::exists(D.StStOutputTable.FileName())) << D.StStOutputTable.FileName();
  S.Trigger("InitializeTablesAction");
  EXPECT_TRUE(D.TablesDefined());
  const std::pair<const char*, TModelDock> Shows[] = {{"ShowTransTableAction", mdTransTable},
                                                      {"ShowStStTableAction", mdStStTable},
                                                      {"ShowReportEditorAction", mdReportEditor},
                                                      {"ShowModelNotesAction", mdModelNotes},
                                                      {"ShowLogDataAction", mdLogData},
                                                      {"ShowDetailTreeAction", mdDetails},
                                                      {"ListInVisCompsAction", mdInvisible},
                                                      {"ShowModelPanelAction", mdModel}};
  for (const auto& [Name, Dock] : Shows) {
    SCOPED_TRACE(Name);
    W.Dock(Dock)->hide();
    S.Trigger(Name);
    EXPECT_TRUE(W.Dock(Dock)->isVisible());
  }
  W.activateWindow();
  PressF9(W);  // a row in the table the graph draws
  W.Dock(mdStStGraph)->hide();
  S.Trigger("ShowStStGraphAction");
  EXPECT_TRUE(W.Dock(mdStStGraph)->isVisible());
  for (QDockWidget* Dk : W.findChildren<QDockWidget*>()) Dk->hide();
  S.Trigger("UnhideAllTabsAction");
  for (int d = 0; d < mdCount; ++d) EXPECT_TRUE(W.Dock(TModelDock(d))->isVisible()) << d;

  // ---- trees
  S.Trigger("TreeCollapseAll");
  const QModelIndex Ref = W.ProjectTreeModel()->IndexOf(M.RefModelNode());
  EXPECT_FALSE(W.XmlTree->isExpanded(Ref));
  S.Trigger("TreeExpandAll");
  EXPECT_TRUE(W.XmlTree->isExpanded(Ref));

  // ---- components: Ctrl+A on the model panel, the form of one, the panel picture
  S.ClickNode("Config", "SeaLevel");
  W.Dock(mdModel)->raise();
  ASSERT_TRUE(FocusModelPanel(W));
  QTest::keyClick(W.ModelPanel, Qt::Key_A, Qt::ControlModifier);
  int Shown = 0;
  for (const auto& C : M.ModelBox()) Shown += C->Visible;
  EXPECT_EQ(M.StretchHandle1.ChildCount(), Shown);
  TVyncomp* Inlet = M.FindVyncompform("Inlet")->Owner();
  M.SelectComp(*Inlet, false);
  std::string Edited;
  {
    modeltest::TWindowPresenter P([&](TFieldFormWindow& Dlg) { Edited = Dlg.windowTitle().toStdString(); });
    QTest::keyClick(W.ModelPanel, Qt::Key_E, Qt::AltModifier);
  }
  EXPECT_FALSE(Edited.empty());
  QApplication::clipboard()->clear();
  S.Trigger("CopyModelPanelbmpAction");
  EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());

  // ---- docking panels, about, help
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("WindowListAction"); }), "vyn::TDockWindowListForm");
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("AboutAction"); }), "vyn::TAboutBox");
  for (const char* Help : {"HelpContents1", "MainHelp"}) {
    S.Trigger(Help);
    EXPECT_EQ(S.LastMessage(), "The help of Vyn is not installed.") << Help;
  }
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("SaveCustLayoutAction"); }), "QFileDialog");
}

// The rest of the table: the run menu's flight conditions and convergence monitor, the file
// menu's print, page setup and save-as dialogs, the transient graph, the layouts and the panel
// editor's rotate, calculation order and realign.
TEST(ModelWindowCommands, FileRunLayoutAndPanelEditorCommands) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  TModelformWindow& W = *S.W;
  S.ClickNode("Case", "SS");

  std::string Edited;
  {
    modeltest::TWindowPresenter P([&](TFieldFormWindow& Dlg) { Edited = Dlg.windowTitle().toStdString(); });
    S.Trigger("AmbCondAction");
  }
  EXPECT_NE(Edited.find("Conditions"), std::string::npos) << Edited;
  S.Trigger("ShowConvergenceMonitorAction");
  EXPECT_TRUE(W.ConvergenceMonitor().Visible());
  S.Trigger("ShowConvergenceMonitorAction");
  EXPECT_FALSE(W.ConvergenceMonitor().Visible());

  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("PrintAction"); }), "QPrintDialog");
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("PrintSettingsAction"); }), "QPageSetupDialog");
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("LoadCustLayoutAction"); }), "QFileDialog");
  EXPECT_EQ(ModalDialogOf([&] { S.Trigger("SaveProjectAsAction"); }), "QFileDialog");

  W.Dock(mdTransGraph)->hide();
  S.Trigger("ShowTransGraphAction");
  EXPECT_TRUE(W.Dock(mdTransGraph)->isVisible());
  for (int d = 0; d < mdCount; ++d) W.Dock(TModelDock(d))->show();
  S.Trigger("StdLayoutAction");
  EXPECT_TRUE(W.Dock(mdModel)->isVisible());
  EXPECT_FALSE(W.Dock(mdInvisible)->isVisible());

  // One component selected: rotated a quarter turn; a control of no link (a case control placed
  // from the palette) moved to either end of the order.
  S.ClickNode("Config", "SeaLevel");
  TVyncomp& Inlet = *M.FindVyncompform("Inlet")->Owner();
  M.SelectComp(Inlet, false);
  const int Angle = Inlet.RotAngle();
  S.Trigger("ComponentRotateAction");
  EXPECT_EQ(Inlet.RotAngle(), (Angle + 90) % 360);
  TVyncomp& Api = PlacePaletteComponent(M, "TManualCaseCtrlForm", "Sweep", 0, 300);
  const auto Place = [&] {
    for (std::size_t i = 0; i < M.ModelBox().size(); ++i)
      if (M.ModelBox()[i].get() == &Api) return int(i);
    return -1;
  };
  // A gas path component has no place of its own in the order; the keys follow the selection.
  EXPECT_FALSE(W.Action("ComponentMoveToEndOfCalcOrderAction")->isEnabled());
  M.SelectComp(Api, false);
  W.ModelPanel->setFocus();
  QTest::keyClick(W.ModelPanel, Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(Place(), int(M.ModelBox().size()) - 1);
  S.Trigger("ComponentMoveToStartOfCalcOrderAction");
  EXPECT_EQ(Place(), 0);
  // Realigned: the components' box starts 10 pixels from the panel's top left.
  for (const auto& C : M.ModelBox()) C->Left += 40, C->Top += 30;
  S.Trigger("LeftTopAlignComponentsAction");
  int Left = 1 << 20, Top = 1 << 20;
  for (const auto& C : M.ModelBox())
    if (C->Visible) Left = std::min(Left, C->Left), Top = std::min(Top, C->Top);
  EXPECT_EQ(Left, 10);
  EXPECT_EQ(Top, 10);
}

// The linear model of the sample's steady state: one shaft, so A is a single negative number
// (the rotor settles back by itself); B has the three inputs, C and D every output. A series with
// the option on (set in the output options, kept in the project) writes one model per point.
// The components' own outputs are cleared in the output options first, as a user does to stay
// within the linear model's outputs whatever the example's output set holds.
TEST(ModelWindowCommands, LinearModelOfTheTurbojet) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Case", "SS");
  {
    modeltest::TWindowPresenter P([&](TFieldFormWindow&) {
      TOutputOptions& O = *M.OutpOptions;
      O.AllMdlCompsRadioButtonFld->SetChecked(true);
      O.ClearOutpParamButton->Click();
    });
    P.Answer = mrOk;
    S.Trigger("OutputOptionsAction");
  }
  S.Trigger("RunSimulationAction");
  ASSERT_EQ(M.SimError(), seNone) << S.LastMessage();
  const int Rows = M.OutputDataArrayCount();
  ASSERT_LE(Rows, 50);
  S.Trigger("ShowLinearModelReportAction");
  ASSERT_EQ(M.SimError(), seNone) << S.LastMessage();
  const TABCDModel& L = *M.ABCD;
  ASSERT_EQ(L.N_ABCDstates, 1);
  ASSERT_EQ(L.N_ABCDinputs, 3);
  ASSERT_EQ(L.N_ABCDoutputs, Rows);
  EXPECT_LT(L.A(1, 1), 0);
  EXPECT_GT(L.B(1, 3), 0);  // more fuel accelerates the rotor
  EXPECT_EQ(L.PowerSettingComp, "FuelCtrl");
  // The thrust's response to fuel at steady state, -C A^-1 B + D, is positive.
  int FN = 0;
  for (int k = 1; k <= Rows; ++k)
    if (L.OutputNames[std::size_t(k - 1)] == "FN") FN = k;
  ASSERT_GT(FN, 0);
  EXPECT_GT(-L.C(FN, 1) / L.A(1, 1) * L.B(1, 3) + L.D(FN, 3), 0);
  // The fuel flow is the power setting itself: dWF/du3 is the design fuel flow, and no rotor
  // speed changes it.
  int WF = 0;
  for (int k = 1; k <= Rows; ++k)
    if (L.OutputNames[std::size_t(k - 1)] == "WF") WF = k;
  ASSERT_GT(WF, 0);
  const auto& FuelCtrl = dynamic_cast<const TCtrlForm&>(*M.FindVyncompform("FuelCtrl"));
  EXPECT_NEAR(L.D(WF, 3), FuelCtrl.Input1valdes, 1e-6 * FuelCtrl.Input1valdes);
  EXPECT_NEAR(L.C(WF, 1), 0, 1e-9);
  EXPECT_TRUE(S.ReportHas("u3    Input1/Input1,des   power setting of FuelCtrl"));
  EXPECT_TRUE(S.ReportHas("x1    N/Ndes of shaft"));
  EXPECT_TRUE(S.W->Dock(mdReportEditor)->isVisible());
  // The model is back at its point.
  EXPECT_EQ(M.CalcMode, cmSteadyState);

  // A series of three fuel flows, with the option on, set in the output options as a user does.
  S.ClickNode("Case", "Series");
  auto& Fuel = dynamic_cast<TCtrlForm&>(*M.FindVyncompform("FuelCtrl"));
  TTimeSeriesGrid& Grid = Fuel.TransGrid();
  Grid.SetRowCount(4);
  for (int r = 1; r <= 3; ++r) {
    Grid.SetDValues(0, r, r);
    Grid.SetDValues(1, r, 0.33 + 0.03 * (r - 1));
  }
  Fuel.TransEnable().SetChecked(true);
  {
    modeltest::TWindowPresenter P([&](TFieldFormWindow& Dlg) {
      TOutputOptions& O = *M.OutpOptions;
      O.PageControl1->SetActivePage(O.LinModelTSheet);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Dlg.WidgetOf(O.ABCDGenerateCheckFld) != nullptr; }));
      O.ABCDGenerateCheckFld->SetChecked(true);
      O.AllMdlCompsRadioButtonFld->SetChecked(true);
      O.ClearOutpParamButton->Click();
      O.ABCDPowerSettingComboBoxFld->SetText("FuelCtrl");
    });
    P.Answer = mrOk;
    S.Trigger("OutputOptionsAction");
  }
  EXPECT_TRUE(M.Options.ABCD.Generate);
  EXPECT_EQ(M.Options.ABCD.PowerSettingComp, "FuelCtrl");
  M.ReportLines.clear();
  S.Trigger("RunSimulationAction");
  ASSERT_EQ(M.SimError(), seNone) << S.LastMessage();
  EXPECT_GE(S.ReportCount("Linear state-space model   dx/dt"), 3);
  for (const char* At : {"at: St.St. Series point 1", "at: St.St. Series point 2", "at: St.St. Series point 3"})
    EXPECT_TRUE(S.ReportHas(At)) << At;
  EXPECT_EQ(S.ReportCount("D = dy/du"), S.ReportCount("Linear state-space model   dx/dt"));
  // Kept in the case with the rest of its output options.
  S.Trigger("SaveNodeChanges");
  const TXmlNode Out = M.GetFocusedXmlNode().NodeByName("Options").NodeByName("OutpOptions");
  ASSERT_TRUE(Out);
  EXPECT_TRUE(TVynXmlNode(Out).NodeByName_and_AttributeValue("INumFld", "ID", "ABCDGenerateCheckFld"));
}

// The external interface's window, as the program opens it, is as wide as its input table's
// columns, with names and units read from their start.
TEST(ModelWindowCommands, InterfaceWindowShowsItsColumns) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  InstallComponentWindowUi();
  TQtFormPresenter Program;
  SetFormPresenter(&Program);
  auto& Api = dynamic_cast<TAPIInterfaceCompForm&>(*S.M->FindVyncompform("API"));
  bool Looked = false;
  const QString Shown = ModalDialogOf([&] { Api.ShowModal(); }, [&](QDialog& D) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
    auto& Window = dynamic_cast<TFieldFormWindow&>(D);
    auto* Input = Window.WidgetAs<TNumGridView>(&Api.InputControlGrid());
    ASSERT_NE(Input, nullptr);
    Looked = true;
    EXPECT_GE(Input->viewport()->width(), Input->horizontalHeader()->length());
    const QAbstractItemModel& G = *Input->model();
    for (int c : {int(TAPIInterfaceCompForm::icComponent), int(TAPIInterfaceCompForm::icParameter),
                  int(TAPIInterfaceCompForm::icUnit), int(TAPIInterfaceCompForm::icParameterID)})
      EXPECT_TRUE(G.index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft) << c;
    EXPECT_TRUE(G.index(0, TAPIInterfaceCompForm::icValue).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    if (!screens::ScreensDir().isEmpty()) screens::Save(Window, "ApiInterfaceWindow");
  });
  SetFormPresenter(&S.Home.Presenter);
  EXPECT_EQ(Shown, "vyn::TFieldFormWindow");
  EXPECT_TRUE(Looked);
}

// The number of cases in the project document.
int CaseCount(const TXmlNode& N) {
  int n = N.Name() == "Case";
  for (const TXmlNode& C : N.Elements()) n += CaseCount(C);
  return n;
}

// A command that fails says which and why, and the program goes on with the window and its
// unsaved project: "&Save Custom Layout" into a folder that cannot take the file (the error
// names the file), a command of the program's that raises.
TEST(ModelWindowCommands, AFailingCommandSaysWhichAndKeepsTheWindowAndItsProject) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Config", "SeaLevel");
  const int Cases = CaseCount(M.ProjectXmlDoc.Root());
  S.Trigger("AddCaseAction");  // the unsaved change
  S.W->XmlTree->setFocus();    // the new case's name editor closes
  ASSERT_TRUE(M.ProjectModified);
  ASSERT_EQ(CaseCount(M.ProjectXmlDoc.Root()), Cases + 1);

  // The tests run as root, who may write into any folder: a file stands where the folder would be.
  const std::string Target = S.Home.Write("blocked", "a file, not a folder") + "/lay.xml";
  {
    TFileDialogAnswer Answer(Target);
    S.Trigger("SaveCustLayoutAction");
  }
  const std::string Said = S.LastMessage();
  EXPECT_EQ(Said.rfind("\"Save Custom Layout\" failed:\r\n", 0), 0u) << Said;
  EXPECT_NE(Said.find(Target), std::string::npos) << Said;

  // A command the program provides, raising: named by its caption.
  S.W->Commands["AboutAction"] = [] { throw std::runtime_error("The about box is gone"); };
  S.Trigger("AboutAction");
  EXPECT_EQ(S.LastMessage(), "\"About\" failed:\r\nThe about box is gone");

  // Still there, still unsaved, still working.
  EXPECT_TRUE(S.W->isVisible());
  EXPECT_TRUE(M.ProjectModified);
  EXPECT_EQ(CaseCount(M.ProjectXmlDoc.Root()), Cases + 1);
  EXPECT_EQ(S.Main->ModelWindows().size(), 1u);
  S.Trigger("ShowLogDataAction");
  EXPECT_TRUE(S.W->Dock(mdLogData)->isVisible());
}

// "&Customize Layout" of the Layout menu: the dialog over the window's own panels; what it applies
// shows.
TEST(ModelWindowCommands, CustomizeLayoutOverTheWindowsPanels) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelformWindow& W = *S.W;
  QMenu* Layout = nullptr;
  for (QAction* A : W.menuBar()->actions())
    if (A->text() == "&Layout") Layout = A->menu();
  ASSERT_NE(Layout, nullptr);
  EXPECT_TRUE(Layout->actions().contains(W.Action("CustomizeLayoutAction")));
  W.Dock(mdLogData)->hide();
  QStringList Listed;
  const QString Shown = ModalDialogOf([&] { S.Trigger("CustomizeLayoutAction"); }, [&](QDialog& D) {
    auto& Form = dynamic_cast<TCustomizeLayoutForm&>(D);
    for (int r = 0; r < Form.PanelsGrid->rowCount(); ++r) {
      Listed << Form.PanelsGrid->item(r, 0)->text();
      if (Form.PanelsGrid->item(r, 0)->text() == W.Dock(mdLogData)->windowTitle())
        Form.PanelsGrid->item(r, 1)->setCheckState(Qt::Checked);
    }
    D.accept();
  });
  EXPECT_EQ(Shown, "vyn::TCustomizeLayoutForm");
  ASSERT_EQ(Listed.size(), int(mdCount));
  for (int d = 0; d < mdCount; ++d) EXPECT_EQ(Listed[d], W.Dock(TModelDock(d))->windowTitle());
  EXPECT_TRUE(W.Dock(mdLogData)->isVisible());
}

// "&Load Custom Layout": a layout saved before comes back; a file that holds no layout of this
// window is said so and changes nothing.
TEST(ModelWindowCommands, LoadCustomLayoutTakesOnlyALayoutOfTheWindow) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelformWindow& W = *S.W;
  TFileDialogAnswer Answer((S.Home.Dir / "lay.xml").string());
  W.Dock(mdLogData)->show();
  W.Dock(mdModelNotes)->hide();
  S.Trigger("SaveCustLayoutAction");
  ASSERT_TRUE(fs::exists(Answer.File)) << S.LastMessage();
  W.Dock(mdLogData)->hide();
  S.Trigger("LoadCustLayoutAction");
  EXPECT_TRUE(W.Dock(mdLogData)->isVisible());
  EXPECT_FALSE(W.Dock(mdModelNotes)->isVisible());

  // A project file, a layout of the main window: refused by name; the panels stay (the standard
  // layout would show the invisible components' panel and hide the log).
  W.Dock(mdInvisible)->show();
  for (const std::string& Other :
       {S.Home.Write("project.xml", apptest::ReadFile(VYN_EXAMPLES_DIR "/turbojet.xml")),
        S.Home.Write("main.xml", "<MainDockingScheme><State>AAAA</State></MainDockingScheme>")}) {
    SCOPED_TRACE(Other);
    Answer.File = Other;
    const QByteArray Before = W.saveState();
    S.Trigger("LoadCustLayoutAction");
    EXPECT_EQ(S.LastMessage(), "\"" + Other + "\" holds no layout of this window.\r\nThe present layout is kept.");
    EXPECT_EQ(W.saveState(), Before);
    EXPECT_TRUE(W.Dock(mdLogData)->isVisible());
    EXPECT_TRUE(W.Dock(mdInvisible)->isVisible());
  }
}

// The project tree's pop-up offers its commands without keys; the panel editor's copy needs a
// selection and its paste something to paste; the parent commands of a component need one.
TEST(ModelWindowCommands, TreePopupWithoutKeysAndComponentCommandsByTheSelection) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  TModelformWindow& W = *S.W;
  S.ClickNode("Case", "SS");

  // The pop-up, as a right click opens it; an item does what its command does: "Add C&ase" below
  // the case.
  const int Cases = CaseCount(M.ProjectXmlDoc.Root());
  std::set<std::string> Offered;
  bool Popped = false;
  QTimer Poll;
  Poll.setInterval(10);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!Popup || Popped) return;
    Popped = true;
    QAction* AddCase = nullptr;
    for (QAction* A : Popup->actions()) {
      if (A->isSeparator()) continue;
      SCOPED_TRACE(A->text().toStdString());
      Offered.insert(A->objectName().toStdString());
      EXPECT_TRUE(A->shortcuts().isEmpty());
      EXPECT_FALSE(A->text().contains('\t'));
      const QAction* Command = W.Action(A->objectName().toStdString());
      EXPECT_TRUE(Command && A->isEnabled() == Command->isEnabled());
      if (A->objectName() == "AddCaseAction") AddCase = A;
    }
    Popup->close();
    if (AddCase) AddCase->trigger();
  });
  Poll.start();
  const QRect Item = W.XmlTree->visualRect(W.ProjectTreeModel()->IndexOf(M.GetFocusedXmlNode()));
  QContextMenuEvent Ask(QContextMenuEvent::Mouse, Item.center(), W.XmlTree->viewport()->mapToGlobal(Item.center()));
  QApplication::sendEvent(W.XmlTree->viewport(), &Ask);
  const bool PoppedUp = QTest::qWaitFor([&] { return Popped; });
  Poll.stop();
  ASSERT_TRUE(PoppedUp);
  for (const char* N : {"AddConfigAction", "AddCaseAction", "DeleteNodeAction", "CopyNodeAction", "PasteNodeAction"})
    EXPECT_TRUE(Offered.count(N)) << N;
  EXPECT_EQ(CaseCount(M.ProjectXmlDoc.Root()), Cases + 1);
  // The window's own command keeps its keys.
  EXPECT_EQ(W.Action("AddCaseAction")->shortcut(), QKeySequence("Shift+Ctrl+A"));
  W.XmlTree->setFocus();
  M.ProjectModified = false;

  // The panel editor on the model panel: nothing selected, nothing copied.
  S.ClickNode("Case", "SS");
  W.Dock(mdModel)->raise();
  ASSERT_TRUE(FocusModelPanel(W));
  VynCompClipboardList.clear();
  M.StretchHandle1.Detach();
  W.ModelPanel->Changed();
  const char* ParentCommands[] = {"CopyComponentToParentAction", "RevertComponentToParentAction",
                                  "MoveComponentToChildConfigsCasesAction"};
  EXPECT_FALSE(W.Action("ComponentCopyAction")->isEnabled());
  EXPECT_FALSE(W.Action("ComponentPasteAction")->isEnabled());
  for (const char* N : ParentCommands) EXPECT_FALSE(W.Action(N)->isEnabled()) << N;
  // Ctrl+C with nothing selected leaves the clipboard as it was.
  QTest::keyClick(W.ModelPanel, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(VynCompClipboardList.empty());

  // One component selected: copy and the parent commands; copied: paste.
  M.SelectComp(*M.FindVyncompform("Inlet")->Owner(), false);
  W.ModelPanel->Changed();
  EXPECT_TRUE(W.Action("ComponentCopyAction")->isEnabled());
  for (const char* N : ParentCommands) EXPECT_TRUE(W.Action(N)->isEnabled()) << N;
  EXPECT_FALSE(W.Action("ComponentPasteAction")->isEnabled());
  QTest::keyClick(W.ModelPanel, Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(VynCompClipboardList.empty());
  EXPECT_TRUE(W.Action("ComponentPasteAction")->isEnabled());
  // The component menu as it drops down says the same.
  M.StretchHandle1.Detach();
  W.ModelPanel->Changed();
  EXPECT_FALSE(W.Action("ComponentCopyAction")->isEnabled());
  EXPECT_TRUE(W.Action("ComponentPasteAction")->isEnabled());
  VynCompClipboardList.clear();

  // The reference model has no parent: neither command that needs one is offered there.
  S.ClickRefModel();
  ASSERT_EQ(M.GetFocusedXmlNodeType(), ctCfgRefModel);
  M.SelectComp(*M.FindVyncompform("Inlet")->Owner(), false);
  W.ModelPanel->Changed();
  EXPECT_FALSE(W.Action("CopyComponentToParentAction")->isEnabled());
  EXPECT_FALSE(W.Action("RevertComponentToParentAction")->isEnabled());
  EXPECT_TRUE(W.Action("MoveComponentToChildConfigsCasesAction")->isEnabled());
}

// Every message box of a run stands over the run's progress box and keeps the focus until it is
// answered, whatever the run does meanwhile (its box asks for the focus a few times a second): a
// steady state with a fuel flow of 0 fails while the box shows.
TEST(ModelWindowCommands, MessagesOfARunStandOverItsProgressBox) {
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  TModelform& M = *S.M;
  S.ClickNode("Case", "SS");
  dynamic_cast<TCtrlForm&>(*M.FindVyncompform("FuelCtrl")).Input1().SetValue(0);
  // The program's own message boxes during the run.
  TQtMessageService Boxes;
  IMessageService& Headless = MessageService();
  SetMessageService(&Boxes);
  struct TSeen {
    std::string Text;
    bool OverProgress, Focused;
  };
  std::vector<TSeen> Seen;
  QPointer<QMessageBox> Current;
  QTimer Poll;
  Poll.setInterval(10);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || Box == Current) return;
    Current = Box;
    const auto* Progress = qobject_cast<TProgressDialog*>(Box->parentWidget());
    const bool Over = Progress && Progress->isVisible();
    // The box takes the focus and keeps it while the run's box goes on asking for it.
    const auto BoxActive = [&] { return QApplication::activeWindow() == Box; };
    const bool Gained = QTest::qWaitFor(BoxActive);
    const bool Lost = Gained && QTest::qWaitFor([&] { return !BoxActive(); }, 300);
    Seen.push_back({Box->text().toStdString(), Over, Gained && !Lost});
    QAbstractButton* Answer = Box->defaultButton();
    if (!Answer) Answer = Box->buttons().value(0);
    if (Answer) Answer->click();
  });
  Poll.start();
  S.Trigger("RunSimulationAction");
  Poll.stop();
  SetMessageService(&Headless);
  EXPECT_NE(M.SimError(), seNone);
  ASSERT_FALSE(Seen.empty());
  for (const TSeen& B : Seen) {
    SCOPED_TRACE(B.Text);
    EXPECT_TRUE(B.OverProgress);
    EXPECT_TRUE(B.Focused);
  }
}

TEST(Screens, ModelWindowCommands) {
  if (screens::ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TSampleWindow S;
  ASSERT_NE(S.W, nullptr) << S.LastMessage();
  S.ClickNode("Case", "SS");
  S.Trigger("RunSimulationAction");
  S.Trigger("ShowLinearModelReportAction");
  QTest::qWait(50);
  screens::Save(*S.W, "ModelWindowCommands");
  // The Options menu as it drops down.
  QMenu* Opt = nullptr;
  for (QAction* A : S.W->menuBar()->actions())
    if (A->text() == "&Options") Opt = A->menu();
  ASSERT_NE(Opt, nullptr);
  Opt->popup(S.W->mapToGlobal(S.W->menuBar()->actionGeometry(Opt->menuAction()).bottomLeft()));
  QTest::qWait(50);
  screens::Save(*Opt, "ModelWindowOptionsMenu");
  Opt->hide();
}

}  // namespace
}  // namespace vyn
