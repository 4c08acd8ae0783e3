// The result tables in the program: a saved table file opened from the main window's "Table"
// button in the stand-alone table window (every row, its menus, its graph panel, closed by the
// user); and the calculated columns of a model window's table on the example turboshaft after a
// series: the table's pop-up (edit the expressions, recalculate, delete a column) and a column
// renamed in the output options; the keys on the rows highlighted in both windows.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/allclasses.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "model/graphframes/xygraphframe.h"
#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "model/output/colcalcdlg.h"
#include "model/output/outpdmod.h"
#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outpoptwidgets.h"
#include "model/ui/outptablewidget.h"
#include "numfields/numgrid.h"
#include "numfields/ui/gridview.h"
#include "support/numtext.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/ui/filefilters.h"
#include "support/ui/flowtoolbar.h"
#include "tests/app/appfixture.h"
#include "tests/app_ui/examplewindow.h"
#include "tests/model_ui/tableedits.h"
#include "tests/model_ui/windowpresenter.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// The titles of a menu's entries (separators left out).
QStringList Entries(const QMenu* Menu) {
  QStringList R;
  for (const QAction* A : Menu->actions())
    if (!A->isSeparator()) R << A->text();
  return R;
}

QMenu* MenuOf(QMainWindow& W, const QString& Title) {
  for (QAction* A : W.menuBar()->actions())
    if (A->text() == Title) return A->menu();
  return nullptr;
}

TEST(TableWindow, ASavedTableOfManyRowsOpensWholeWithItsMenusAndGraph) {
  apptest::TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window(Main, {});
  // A table "Table to file" wrote: 2 500 rows, more than any first look would show.
  constexpr int Rows = 2500;
  const std::string File = (Home.Dir / "series.DB").string();
  {
    TVynTable T;
    T.SetFileName(File);
    std::string Error;
    ASSERT_TRUE(T.CreateTable({{"Point", TVynFieldKind::fkFloat},
                               {"Comment", TVynFieldKind::fkString, 100},
                               {"PWshaft", TVynFieldKind::fkFloat},
                               {"W", TVynFieldKind::fkFloat}},
                              Error))
        << Error;
    ASSERT_TRUE(T.Open(Error)) << Error;
    for (int r = 0; r < Rows; ++r) {
      T.Append();
      T.SetFloat(0, r + 1);
      T.SetFloat(2, 100 + 0.5 * r);
      T.SetFloat(3, 2.25);
      ASSERT_TRUE(T.Post(Error)) << Error;
    }
  }
  Main.OnSelectOpenFile = [&](const TFileDialogProperties&, std::string& Name) {
    Name = File;
    return true;
  };
  // The short-cut toolbar's "Table".
  QAction* TableButton = nullptr;
  for (QAction* A : Window.mfShortcutTBToolbar->actions())
    if (A->text() == "Table") TableButton = A;
  ASSERT_NE(TableButton, nullptr);
  TableButton->trigger();

  ASSERT_EQ(Main.TableWindows().size(), 1u);
  TTableWindow& T = *Main.TableWindows()[0];
  QPointer<TOutpTableForm> View = qobject_cast<TOutpTableForm*>(Window.ViewOf(T));
  ASSERT_TRUE(View) << "the table opens in the table window";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View));
  EXPECT_EQ(View->windowTitle(), "Vyn Output Table   series");

  // Every row, in the generic format; the frame's status bar counts them.
  TOutpTableFrameWidget& Frame = *View->TableFrame();
  ASSERT_EQ(Frame.Model()->rowCount(), Rows);
  Frame.Grid()->scrollToBottom();
  EXPECT_EQ(Frame.Model()->CellText(Rows - 1, 2), FormatFloat("0.00##", 100 + 0.5 * (Rows - 1)));
  EXPECT_EQ(Frame.Model()->CellText(Rows - 1, 0), "2500.00");
  EXPECT_EQ(Frame.StatusPanel(0)->text(), "2500 records");
  EXPECT_TRUE(Frame.ToolBar()->isVisible());

  // The menus.
  QMenu* FileMenu = MenuOf(*View, "&File");
  QMenu* ViewMenu = MenuOf(*View, "&View");
  ASSERT_TRUE(FileMenu && ViewMenu);
  EXPECT_EQ(Entries(FileMenu), QStringList{"E&xit"});
  EXPECT_EQ(Entries(ViewMenu), (QStringList{"&Window list...", "C&ustomize Windows..", "&Graph", "&Table"}));
  EXPECT_EQ(View->MenuAction("ExitAction")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(View->MenuAction("GenericTableGraphAction")->shortcut(), QKeySequence("Ctrl+G"));
  EXPECT_EQ(View->MenuAction("TBItem2")->shortcut(), QKeySequence("Ctrl+T"));
  EXPECT_TRUE(View->MenuAction("ppWindowListAction")->isVisible());

  // The graph panel: hidden at first; "&Graph" brings it up drawing the table.
  EXPECT_TRUE(View->TableDock()->isVisible());
  EXPECT_FALSE(View->GraphDock()->isVisible());
  ASSERT_NE(View->GraphDock()->widget(), nullptr);
  View->MenuAction("GenericTableGraphAction")->trigger();
  EXPECT_TRUE(View->GraphDock()->isVisible());
  EXPECT_EQ(T.GraphFrame->TableType, ttGeneric);
  EXPECT_EQ(T.GraphFrame->Graph.DataSource(), &Frame.Source());
  EXPECT_EQ(T.GraphFrame->Xname->Text(), "Point");
  View->MenuAction("TBItem2")->trigger();
  EXPECT_TRUE(View->TableDock()->isVisible());
  EXPECT_TRUE(View->menuBar()->actions().contains(Frame.BrowseMenu()->menuAction()));

  // Help answers as the program's other Help commands.
  InstallQtFormPresenter();
  Frame.ActionOf("otHelpAction")->trigger();
  SetFormPresenter(&Home.Presenter);
  ASSERT_FALSE(Home.Messages->Messages().empty());
  EXPECT_EQ(Home.Messages->Messages().back().Text, "The help of Vyn is not installed.");

  // "Table to file" proposes another name than the table's own (the tables folder is the folder
  // of the table opened last, this one's); "copy" typed is written as "copy.DB", which the main
  // window's "Table" dialog lists.
  QString Title, Proposed;
  View->ExecFileDialog = [&](QFileDialog& D) {
    Title = D.windowTitle();
    Proposed = QFileInfo(D.selectedFiles().value(0)).fileName();
    D.selectFile(QString::fromStdString((Home.Dir / "copy").string()));
    return int(QDialog::Accepted);
  };
  Frame.ActionOf("otTableToFileAction")->trigger();
  EXPECT_EQ(Title, "Save copy of table to");
  EXPECT_EQ(Proposed, "series_copy0.DB");
  TFileDialogProperties Asked;
  Main.OnSelectOpenFile = [&](const TFileDialogProperties& D, std::string&) {
    Asked = D;
    return false;
  };
  TableButton->trigger();
  const QStringList Listed = QDir(QString::fromStdString(Asked.InitialDir))
                                 .entryList(QtNameFilters(Asked.Filter).value(0).section('(', 1).chopped(1).split(' '),
                                            QDir::Files);
  EXPECT_TRUE(Listed.contains("copy.DB")) << Listed.join(", ").toStdString();

  // The keys on rows highlighted near the end: Ctrl+C, Delete, and "Table to file" on them.
  uitest::CheckKeysOnHighlightedRows(Frame, *Home.Messages, Rows - 5, 0, (Home.Dir / "two.DB").string());

  // Closed by the user ("E&xit"): the main window lets the table go.
  View->MenuAction("ExitAction")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main.TableWindows().empty() && !View; }));
  EXPECT_TRUE(fs::exists(File));
}

// The example turboshaft opened in its model window, the series run: its table holds PWshaft and
// W of every point.
struct TTurboshaftSeries : apptest::TExampleWindow {
  TTurboshaftSeries() : TExampleWindow("turboshaft.xml") {
    RegisterOutputOptionsWidgets();  // as the program has them
    if (!W) return;
    EXPECT_TRUE(W->SelectNode(TModelform::FindXmlTreeNode(M->RefModelNode(), "Case", "ID", "Series")));
    W->Action("RunSimulationAction")->trigger();
    EXPECT_EQ(M->SimError(), seNone) << M->LastErrorMessage;
    W->RefreshFromModel();
  }
  TVynTable& StSt() const { return M->OutputDataModule->StStOutputTable; }
  TOutpTableFrameWidget& Frame() const { return *W->StStTableFrame; }
  // "SpecPow" = PWshaft/W, made from PWshaft's column (a double click there) and filled.
  void AddSpecPow() {
    const int PW = StSt().FindField("PWshaft");
    ASSERT_GE(PW, 2);
    Home.Presenter.OnShow = [](TFieldForm& F) {
      auto& D = dynamic_cast<TColCalcDlgForm&>(F);
      D.NewNameEdit->SetText("SpecPow");
      D.ExpressionEdit->SetText("PWshaft/W");
    };
    Frame().Grid()->setCurrentIndex(Frame().Model()->index(0, PW));
    emit Frame().Grid()->doubleClicked(Frame().Model()->index(0, PW));
    Home.Presenter.OnShow = nullptr;
    ASSERT_GE(StSt().FindField("SpecPow"), 0);
  }
  // The grid's column of a field, brought up in the pop-up as a right click there does.
  void PopupOn(const char* Field) {
    const int F = StSt().FindField(Field);
    ASSERT_GE(F, 0) << Field;
    Frame().Grid()->setCurrentIndex(Frame().Model()->index(0, F));
    emit Frame().PopupMenu()->aboutToShow();
  }
  // Each data row of T: Check(value of Field, PWshaft / W); the number of rows checked.
  int EveryPoint(const char* Field, const std::function<void(double Value, bool Empty, double Expected)>& Check) {
    TVynTable& T = StSt();
    const int F = T.FindField(Field), PW = T.FindField("PWshaft"), Wf = T.FindField("W"), C = T.FindField("Comment");
    int Checked = 0;
    for (int r = 0; r < T.RecordCount(); ++r) {
      T.MoveTo(r);
      if (IsBreakComment(T.AsString(C)) || T.IsNull(PW) || T.IsNull(Wf)) continue;
      Check(F >= 0 ? T.AsFloat(F) : NAN, F < 0 || T.IsNull(F), T.AsFloat(PW) / T.AsFloat(Wf));
      ++Checked;
    }
    return Checked;
  }
};

// The model window's table after the series, rows 11 and 12 highlighted: the Delete key, Ctrl+C,
// Ctrl+X and Ctrl+V are the table's there, not the component commands' of the model panel, which
// keeps them.
TEST(ModelWindowTable, KeysActOnTheHighlightedRowsAndTheModelPanelKeepsItsDelete) {
  TTurboshaftSeries S;
  ASSERT_TRUE(S.W);
  S.W->Dock(mdStStTable)->show();
  S.W->Dock(mdStStTable)->raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return S.Frame().Grid()->isVisible(); }));
  S.Frame().Model()->ReloadIfChanged();
  uitest::CheckKeysOnHighlightedRows(S.Frame(), *S.Home.Messages, 10, S.StSt().FindField("Point"),
                                     (S.Home.Dir / "two.DB").string());

  // Cut and paste keys in the table reach no component command either.
  int Components = 0;
  for (const char* Name : {"ComponentCutAction", "ComponentPasteAction"}) {
    QAction* A = S.W->Action(Name);
    QObject::connect(A, &QAction::triggered, [&] { ++Components; });
    A->setEnabled(true);
  }
  S.Frame().Grid()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return S.Frame().Grid()->hasFocus(); }));
  QTest::keyClick(S.Frame().Grid(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(S.Frame().Grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Components, 0);

  int Deletes = 0;
  QObject::connect(S.W->Action("ComponentDeleteAction"), &QAction::triggered, [&] { ++Deletes; });
  S.W->Dock(mdModel)->raise();
  QTest::mouseClick(S.W->ModelPanel, Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return S.W->ModelPanel->hasFocus(); }));
  ASSERT_TRUE(S.W->Action("ComponentDeleteAction")->isEnabled());
  QTest::keyClick(S.W->ModelPanel, Qt::Key_Delete);
  EXPECT_EQ(Deletes, 1);
}

std::vector<std::string> Names(const std::vector<TCalcColumnDef>& Rows) {
  std::vector<std::string> R;
  for (const TCalcColumnDef& D : Rows)
    if (!D.Name.empty()) R.push_back(D.Name);
  return R;
}

TEST(CalculatedColumns, ThePopupEditsRecalculatesAndDeletesTheModelsColumns) {
  TTurboshaftSeries S;
  ASSERT_TRUE(S.W);
  S.AddSpecPow();
  TOutpTableFrameWidget& F = S.Frame();
  const int Spec = S.StSt().FindField("SpecPow"), PW = S.StSt().FindField("PWshaft");
  EXPECT_GT(S.EveryPoint("SpecPow", [](double V, bool Empty, double E) {
    EXPECT_FALSE(Empty);
    EXPECT_NEAR(V, E, 1e-9 * std::abs(E));
  }), 10);

  // The calculated column on the tooltip colour, in blue, its title too; a model output is not.
  TOutpTableModel& Model = *F.Model();
  EXPECT_EQ(Model.data(Model.index(0, Spec), Qt::BackgroundRole).value<QColor>(),
            QGuiApplication::palette().color(QPalette::ToolTipBase));
  EXPECT_EQ(Model.data(Model.index(0, Spec), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(Model.headerData(Spec, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_FALSE(Model.data(Model.index(0, PW), Qt::BackgroundRole).isValid());

  // The pop-up, in its order; "&Delete Column" only on the calculated column.
  QStringList Popup;
  for (QAction* A : F.PopupMenu()->actions()) Popup << A->objectName();
  EXPECT_EQ(Popup.mid(0, 4), (QStringList{"AddCalcColumn1", "Expressions", "RecalcCalcCols", "DeleteColumn1"}));
  EXPECT_EQ(F.ActionOf("Expressions")->text(), "&Edit Calc Expressions");
  EXPECT_EQ(F.ActionOf("RecalcCalcCols")->text(), "&Recalculate Calc Columns");
  EXPECT_EQ(F.ActionOf("DeleteColumn1")->text(), "&Delete Column");
  S.PopupOn("PWshaft");
  for (const char* Name : {"AddCalcColumn1", "Expressions", "RecalcCalcCols"}) EXPECT_TRUE(F.ActionOf(Name)->isVisible()) << Name;
  EXPECT_FALSE(F.ActionOf("DeleteColumn1")->isVisible());
  S.PopupOn("SpecPow");
  EXPECT_TRUE(F.ActionOf("DeleteColumn1")->isVisible());

  // "&Edit Calc Expressions": the output options on their calculated columns; Cancel changes nothing.
  {
    uitest::TWindowPresenter P([&](TFieldFormWindow& D) {
      EXPECT_EQ(D.Form().ClassName(), "TOutputOptions");
      auto* Grid = D.findChild<TNumGridView*>("CalcColGrid");
      ASSERT_NE(Grid, nullptr);
      EXPECT_TRUE(Grid->isVisible());
      EXPECT_EQ(Grid->model()->index(0, 1).data().toString(), "SpecPow");
      D.findChild<QPushButton*>("Cancelbtn")->click();
    });
    F.ActionOf("Expressions")->trigger();
  }
  EXPECT_EQ(S.StSt().FindField("SpecPow"), Spec);

  // "&Recalculate Calc Columns": a value changed by hand is computed again.
  S.StSt().MoveTo(1);
  S.StSt().Edit();
  S.StSt().SetFloat(Spec, -1);
  ASSERT_TRUE(S.StSt().Post());
  F.ActionOf("RecalcCalcCols")->trigger();
  S.EveryPoint("SpecPow", [](double V, bool, double E) { EXPECT_NEAR(V, E, 1e-9 * std::abs(E)); });

  // "&Delete Column", confirmed: the column leaves both tables, the model's list and the grid.
  const int Columns = Model.columnCount();
  S.PopupOn("SpecPow");
  S.Home.Messages->Clear();
  F.ActionOf("DeleteColumn1")->trigger();
  ASSERT_FALSE(S.Home.Messages->Messages().empty());
  EXPECT_EQ(S.Home.Messages->Messages()[0].Text, "Delete Column \"SpecPow\" ?");
  EXPECT_LT(S.StSt().FindField("SpecPow"), 0);
  EXPECT_LT(S.M->OutputDataModule->TransOutputTable.FindField("SpecPow"), 0);
  EXPECT_TRUE(Names(S.M->Options.CalcColumns).empty());
  EXPECT_EQ(Model.columnCount(), Columns - 1);
}

// Renamed in the output options (Options > Output..., "Calculated Expressions"): OK computes the
// column under its new name in every row, the old column goes, in the window and in a copy.
TEST(CalculatedColumns, RenamedInTheOutputOptionsTheColumnIsFilledAndTheOldOneGoes) {
  TTurboshaftSeries S;
  ASSERT_TRUE(S.W);
  S.AddSpecPow();
  {
    uitest::TWindowPresenter P([&](TFieldFormWindow& D) {
      D.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
      auto* Grid = D.findChild<TNumGridView*>("CalcColGrid");
      ASSERT_NE(Grid, nullptr);
      // The calculated expressions page, as the user clicks its tab.
      for (QWidget* Page = Grid; Page; Page = Page->parentWidget())
        if (auto* Tabs = qobject_cast<QTabWidget*>(Page->parentWidget() ? Page->parentWidget()->parentWidget() : nullptr))
          Tabs->setCurrentWidget(Page);
      ASSERT_TRUE(Grid->isVisible());
      // SpecPowKW typed over SpecPow.
      const QModelIndex Name = Grid->model()->index(0, 1);
      ASSERT_EQ(Name.data().toString(), "SpecPow");
      QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Name).center());
      QTest::keyClick(Grid, Qt::Key_F2);
      auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(Editor, nullptr);
      Editor->selectAll();
      QTest::keyClicks(Editor, "SpecPowKW");
      QTest::keyClick(Editor, Qt::Key_Return);
      D.OKButton()->click();
      EXPECT_FALSE(D.isVisible());
    });
    S.W->Action("OutputOptionsAction")->trigger();
  }
  EXPECT_EQ(Names(S.M->Options.CalcColumns), std::vector<std::string>{"SpecPowKW"});
  EXPECT_LT(S.StSt().FindField("SpecPow"), 0);
  EXPECT_LT(S.M->OutputDataModule->TransOutputTable.FindField("SpecPow"), 0);
  EXPECT_GT(S.EveryPoint("SpecPowKW", [](double V, bool Empty, double E) {
    EXPECT_FALSE(Empty);
    EXPECT_NEAR(V, E, 1e-9 * std::abs(E));
  }), 10);

  // The window shows it, and so does a copy of the grid.
  TOutpTableFrameWidget& F = S.Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !F.Model()->ChangePending(); }));
  const int Kw = S.StSt().FindField("SpecPowKW");
  EXPECT_EQ(F.Model()->columnCount(), S.StSt().FieldCount());
  EXPECT_TRUE(F.Model()->headerData(Kw, Qt::Horizontal).toString().startsWith("SpecPowKW"));
  EXPECT_FALSE(F.Model()->CellText(0, Kw).empty());
  QApplication::clipboard()->clear();
  F.ActionOf("otCopyToClipboardAction")->trigger();
  const QString Copy = QApplication::clipboard()->text();
  EXPECT_TRUE(Copy.contains("SpecPowKW"));
  EXPECT_FALSE(Copy.contains(QRegularExpression("SpecPow(?!KW)")));
}

}  // namespace
}  // namespace vyn
