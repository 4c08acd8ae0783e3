// The table frame's Qt face: the model over a result table (two-line titles, formatted cells, rows
// read only as shown), the frame's commands through its toolbar and grid, and the stand-alone
// table window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/output/outpdmod.h"
#include "model/ui/outptablewidget.h"
#include "support/ui/flowtoolbar.h"
#include "model/output/colcalcdlg.h"
#include "numfields/fieldform.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/messages.h"
#include "tests/model_ui/tableedits.h"
#include "tests/model_ui/uifixture.h"

namespace vyn {
namespace {

// A generic data module showing a table file of a fixture table.
struct TFrameFixture {
  explicit TFrameFixture(int Rows) : Tab({"FN", "WF"}) {
    for (int r = 0; r < Rows; ++r) Tab.Row(r + 1, r == 1 ? "second" : "", {1000.0 + r, r == 2 ? NAN : 0.25 * r});
    Module.StStOutputTable.SetFileName(Tab.T.FileName());
    Tab.T.Close();
    EXPECT_TRUE(Module.StStOutputTable.Open());
    Module.StStOutputTable.Field(2).DisplayLabel = "FN\r\nkN";
    Module.StStOutputTable.Field(2).DisplayFormat = "0.0";
  }
  uitest::TTable Tab;
  TOutpDmod Module{nullptr, TableTypeSet(ttGeneric)};
  TOutpTableFrame Frame{Module, ttGeneric};
};

TEST(OutpTableModel, TitlesInTwoLinesCellsAsFormattedAndRowsReadWhenShown) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(3000);
  TOutpTableFrameWidget W(F.Frame);
  TOutpTableModel& M = *W.Model();
  ASSERT_EQ(M.rowCount(), 3000);
  ASSERT_EQ(M.columnCount(), 4);
  EXPECT_EQ(M.headerData(2, Qt::Horizontal).toString(), "FN\nkN");
  EXPECT_EQ(M.headerData(3, Qt::Horizontal).toString(), "WF");
  // The title row holds two lines of text.
  EXPECT_GE(W.Grid()->horizontalHeader()->height(), 2 * W.Grid()->horizontalHeader()->fontMetrics().height());
  W.resize(900, 500);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  // Only the blocks of rows on screen were read.
  EXPECT_GT(M.RecordsRead(), 0);
  EXPECT_LE(M.RecordsRead(), 2 * TOutpTableModel::BlockRows);
  const struct {
    int Row, Col;
    const char* Text;
  } Cells[] = {{0, 2, "1000.0"}, {1, 1, "second"}, {2, 3, ""}, {3, 3, "0.75"}, {2999, 2, "3999.0"}};
  for (const auto& C : Cells) EXPECT_EQ(M.CellText(C.Row, C.Col), C.Text) << C.Row << "," << C.Col;
  EXPECT_EQ(M.data(M.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_FALSE(M.data(M.index(0, 1), Qt::TextAlignmentRole).isValid());
  // The view's reads leave the table's cursor where it was.
  EXPECT_EQ(F.Module.StStOutputTable.RecNo(), 0);
}

TEST(OutpTableFrameWidget, ToolbarCommandsRunTheFramesRoutines) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(4);
  TOutpTableFrameWidget W(F.Frame);
  TVynTable& T = F.Module.StStOutputTable;
  // The toolbar in its order, with the hints.
  QStringList Names;
  for (QAction* A : W.ToolBar()->actions())
    if (!A->isSeparator()) Names << A->objectName();
  EXPECT_EQ(Names, (QStringList{"NavFirst", "NavPrior", "NavNext", "NavLast", "NavDelete", "ClearButton",
                                "otGraphAction", "otBreakInsertAction", "otBreakAppendAction",
                                "otInsertGroupBreakAction", "otAppendGroupBreakAction", "otTableToFileAction",
                                "otAppendTableAction", "otCopyToClipboardAction", "otCreateReportAction",
                                "otTableCurveInfoAction", "otHelpAction"}));
  EXPECT_EQ(W.ActionOf("otInsertGroupBreakAction")->toolTip(),
            "Insert group break for multiple carpets or curve groups");
  EXPECT_EQ(W.StatusPanel(0)->text(), "4 records");

  // Breaks: appended at the end, inserted at the grid's current row; the grid follows.
  W.ActionOf("otBreakAppendAction")->trigger();
  W.Grid()->setCurrentIndex(W.Model()->index(2, 0));
  EXPECT_EQ(T.RecNo(), 2);
  W.ActionOf("otInsertGroupBreakAction")->trigger();
  ASSERT_EQ(W.Model()->rowCount(), 6);
  EXPECT_EQ(W.Model()->CellText(5, 1), "<break>");
  EXPECT_EQ(W.Model()->CellText(2, 1), "<group>");
  EXPECT_EQ(W.StatusPanel(0)->text(), "6 records");
  W.ActionOf("AllBreaks1")->trigger();
  EXPECT_EQ(W.Model()->rowCount(), 4);

  // Deleting the selected rows (the question answered OK), and the Delete key likewise.
  W.Grid()->selectRow(0);
  W.Grid()->selectionModel()->select(W.Model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  W.ActionOf("NavDelete")->trigger();
  ASSERT_EQ(W.Model()->rowCount(), 2);
  EXPECT_EQ(W.Model()->CellText(0, 0), "2");
  EXPECT_EQ(W.Model()->CellText(1, 0), "3");
  EXPECT_EQ(Msgs->Messages().back().Text, "Delete Selected Record(s) ?");
  W.Grid()->setCurrentIndex(W.Model()->index(1, 0));
  QTest::keyClick(W.Grid(), Qt::Key_Delete);
  EXPECT_EQ(W.Model()->rowCount(), 1);
  EXPECT_EQ(W.StatusPanel(0)->text(), "1 records");
}

TEST(OutpTableFrameWidget, CalcColumnAndReportOnlyWhereTheWindowOffersThem) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(3);
  TOutpTableFrameWidget W(F.Frame);
  EXPECT_FALSE(W.ActionOf("AddCalcColumn1")->isVisible());
  EXPECT_FALSE(W.ActionOf("otCreateReportAction")->isVisible());
  std::vector<int> Asked;
  W.OnAddCalcColumn = [&](int Field) { Asked.push_back(Field); };
  std::vector<std::string> Report;
  W.ReportLines = &Report;
  W.UpdateActions();
  EXPECT_TRUE(W.ActionOf("AddCalcColumn1")->isVisible());
  EXPECT_TRUE(W.ActionOf("otCreateReportAction")->isVisible());
  // Double click on a number column asks for a new column from it; a text column is refused.
  W.Grid()->setCurrentIndex(W.Model()->index(0, 2));
  emit W.Grid()->doubleClicked(W.Model()->index(0, 2));
  W.Grid()->setCurrentIndex(W.Model()->index(0, 1));
  emit W.Grid()->doubleClicked(W.Model()->index(0, 1));
  EXPECT_EQ(Asked, std::vector<int>{2});
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Cannot build calc expression with field type String\r\nRight click on other column");
}

// A table opened by itself has no calculated columns of a model, but "&Delete Column" works on any
// column, after the question; Cancel keeps the column.
TEST(OutpTableFrameWidget, AGenericFrameDeletesAnyColumn) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(3);
  TOutpTableFrameWidget W(F.Frame);
  TVynTable& T = F.Module.StStOutputTable;
  W.Model()->ReloadIfChanged();  // as the window has done by the time a user clicks
  W.Grid()->setCurrentIndex(W.Model()->index(0, 3));
  emit W.PopupMenu()->aboutToShow();
  EXPECT_FALSE(W.ActionOf("Expressions")->isVisible());
  EXPECT_FALSE(W.ActionOf("RecalcCalcCols")->isVisible());
  EXPECT_TRUE(W.ActionOf("DeleteColumn1")->isVisible());
  EXPECT_FALSE(W.Model()->data(W.Model()->index(0, 3), Qt::BackgroundRole).isValid());
  Msgs->QueueAnswer(mrCancel);
  W.ActionOf("DeleteColumn1")->trigger();
  EXPECT_EQ(T.FindField("WF"), 3);
  EXPECT_EQ(W.Model()->columnCount(), 4);
  W.ActionOf("DeleteColumn1")->trigger();
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  EXPECT_EQ(Msgs->Messages()[1].Text, "Delete Column \"WF\" ?");
  EXPECT_EQ(W.Model()->columnCount(), 3);
  // Gone from the file, its rows kept.
  TVynTable Again;
  Again.SetFileName(T.FileName());
  T.Close();
  ASSERT_TRUE(Again.Open());
  EXPECT_LT(Again.FindField("WF"), 0);
  EXPECT_EQ(Again.RecordCount(), 3);
}

// Typed cells reach the table file; the editor starts with the whole number.
TEST(OutpTableFrameWidget, CellEditsAreWrittenToTheTableFile) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(4);
  TOutpTableFrameWidget W(F.Frame);
  W.resize(900, 400);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  EXPECT_TRUE(W.Model()->flags(W.Model()->index(0, 1)) & Qt::ItemIsEditable);
  F.Module.StStOutputTable.MoveTo(3);
  uitest::CheckCellEdits(W, *Msgs, 1, 2);
  // The table's cursor stays where the grid has it.
  EXPECT_EQ(F.Module.StStOutputTable.RecNo(), 1);
  // The editor of an empty cell starts empty, of a number with the number in full.
  EXPECT_EQ(W.Model()->data(W.Model()->index(2, 3), Qt::EditRole).toString(), "");
  EXPECT_EQ(W.Model()->data(W.Model()->index(0, 2), Qt::EditRole).toString(), "1000");
}

// A comment longer than its field is refused whole, not cut; a comment too long for the text
// field and a NaN typed in are refused by name.
TEST(OutpTableFrameWidget, CellTextsTheFieldCannotHoldAreRefused) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(2);
  TVynTable& T = F.Module.StStOutputTable;
  const struct {
    int Field;
    std::string Text, Message;
  } Cases[] = {
      {1, std::string(101, 'x'), "The text is longer than the 100 characters field \"Comment\" holds"},
      {2, "NAN", "\"NAN\" is not a number: field \"FN\" takes numbers only"},
      {2, "1e999", "\"1e999\" is not a number: field \"FN\" takes numbers only"},
      {2, "1,5", "\"1,5\" is not a number: field \"FN\" takes numbers only"},
  };
  for (const auto& C : Cases) {
    Msgs->Clear();
    EXPECT_FALSE(F.Frame.SetCellText(0, C.Field, C.Text)) << C.Text;
    ASSERT_EQ(Msgs->Messages().size(), 1u) << C.Text;
    EXPECT_EQ(Msgs->Messages()[0].Text, C.Message + "; the record was not changed");
  }
  EXPECT_EQ(uitest::ReadColumnWithSqlite(T.FileName(), "Comment"), (std::vector<std::string>{"", "second"}));
  EXPECT_EQ(uitest::ReadColumnWithSqlite(T.FileName(), "FN"), (std::vector<std::string>{"1000.0", "1001.0"}));
  EXPECT_EQ(T.State(), TVynTableState::dsBrowse);
  // 100 characters fit.
  EXPECT_TRUE(F.Frame.SetCellText(0, 1, std::string(100, 'x')));
  EXPECT_EQ(uitest::ReadColumnWithSqlite(T.FileName(), "Comment")[0], std::string(100, 'x'));
}

// The browse menu does what the navigator does: it moves the cursor and the grid's row, deletes
// the current record alone or the selected ones (after the question). Help asks for the frame's
// help topic.
TEST(OutpTableFrameWidget, BrowseMenuMovesAndDeletesAsTheNavigator) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(5);
  TOutpTableFrameWidget W(F.Frame);
  TVynTable& T = F.Module.StStOutputTable;
  W.Model()->ReloadIfChanged();  // as the window has done by the time a user clicks
  QStringList Captions;
  for (QAction* A : W.BrowseMenu()->actions())
    if (!A->isSeparator()) Captions << A->text();
  EXPECT_EQ(Captions, (QStringList{"&First", "&Previous", "&Next", "&Last", "&Delete current record",
                                   "Delete &selected records"}));
  EXPECT_TRUE(W.PopupMenu()->actions().contains(W.BrowseMenu()->menuAction()));
  const struct {
    const char* Item;
    int Row;
  } Moves[] = {{"Last1", 4}, {"Previous1", 3}, {"First1", 0}, {"Next1", 1}, {"Next1", 2}};
  for (const auto& M : Moves) {
    W.ActionOf(M.Item)->trigger();
    EXPECT_EQ(T.RecNo(), M.Row) << M.Item;
    EXPECT_EQ(W.Grid()->currentIndex().row(), M.Row) << M.Item;
  }
  // Rows 1 and 4 selected, the cursor on row 2: "Delete current record" deletes row 2 alone.
  W.Grid()->selectionModel()->select(W.Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  W.Grid()->selectionModel()->select(W.Model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  W.ActionOf("Deletecurrentrecord1")->trigger();
  EXPECT_EQ(Msgs->Messages().back().Text, "Delete Selected Record(s) ?");
  EXPECT_EQ(uitest::ReadColumnWithSqlite(T.FileName(), "Point"), (std::vector<std::string>{"1.0", "2.0", "4.0", "5.0"}));
  W.Grid()->selectionModel()->select(W.Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  W.Grid()->selectionModel()->select(W.Model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Msgs->QueueAnswer(mrCancel);
  W.ActionOf("Deleteselectedrecords1")->trigger();
  EXPECT_EQ(T.RecordCount(), 4);
  W.ActionOf("Deleteselectedrecords1")->trigger();
  EXPECT_EQ(uitest::ReadColumnWithSqlite(T.FileName(), "Point"), (std::vector<std::string>{"2.0", "4.0"}));
  EXPECT_EQ(W.Model()->rowCount(), 2);

  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  W.ActionOf("otHelpAction")->trigger();
  SetFormPresenter(nullptr);
  EXPECT_EQ(Presenter.HelpShown(), std::vector<int>{70010});
}

// "Table to file" of a table opened by itself: the dialog titled as the copy asks, in the tables
// folder, which holds the table itself (the folder of the table opened last): proposing another
// name; a name typed without extension is written with ".DB"; the table's own name is refused.
TEST(OutpTableForm, TableToFileProposesAnotherNameAddsTheExtensionAndRefusesTheTable) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(3);
  const std::string Saved = MyVynDocTablesPath;
  MyVynDocTablesPath = F.Tab.Dir.path().toStdString();
  TOutpTableForm Form(F.Frame, nullptr);
  QString Title, Proposed, Dir;
  QStringList Filters;
  Form.ExecFileDialog = [&](QFileDialog& D) {
    Title = D.windowTitle();
    Proposed = D.selectedFiles().value(0);
    Dir = D.directory().absolutePath();
    Filters = D.nameFilters();
    D.selectFile(F.Tab.Dir.filePath("copy"));
    return int(QDialog::Accepted);
  };
  Form.TableFrame()->ActionOf("otTableToFileAction")->trigger();
  MyVynDocTablesPath = Saved;
  EXPECT_EQ(Title, "Save copy of table to");
  EXPECT_EQ(QFileInfo(Proposed).fileName(), "results_copy0.DB");
  EXPECT_EQ(Dir, QFileInfo(F.Tab.Dir.path()).absoluteFilePath());
  EXPECT_TRUE(Filters.size() == 2 && Filters[0].contains("*.DB")) << Filters.join(";;").toStdString();
  EXPECT_TRUE(Msgs->Messages().empty()) << Msgs->Messages()[0].Text;
  EXPECT_FALSE(std::filesystem::exists(F.Tab.Dir.filePath("copy").toStdString()));
  EXPECT_EQ(uitest::ReadColumnWithSqlite(F.Tab.Dir.filePath("copy.DB").toStdString(), "Point"),
            (std::vector<std::string>{"1.0", "2.0", "3.0"}));

  // The table's own file, also spelt another way, is no copy.
  const std::string Table = F.Module.StStOutputTable.FileName();
  for (const QString& Chosen : {QString::fromStdString(Table), F.Tab.Dir.filePath("./sub/../results.DB")}) {
    Msgs->Clear();
    Form.ExecFileDialog = [&](QFileDialog& D) {
      D.selectFile(Chosen);
      return int(QDialog::Accepted);
    };
    Form.TableFrame()->ActionOf("otTableToFileAction")->trigger();
    ASSERT_EQ(Msgs->Messages().size(), 1u) << Chosen.toStdString();
    EXPECT_EQ(Msgs->Messages()[0].Text, "Cannot copy table to itself");
    EXPECT_EQ(uitest::ReadColumnWithSqlite(Table, "Point"), (std::vector<std::string>{"1.0", "2.0", "3.0"}));
  }
}

// Each entry of the pop-up and of its sub-menus is reached by a letter of its own.
TEST(OutpTableFrameWidget, PopupAcceleratorsAreDistinct) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(1);
  TOutpTableFrameWidget W(F.Frame);
  const auto Letter = [](const QString& Caption) {
    for (int i = 0; i + 1 < Caption.size(); ++i)
      if (Caption[i] == '&') {
        if (Caption[i + 1] != '&') return Caption[i + 1].toLower();
        ++i;
      }
    return QChar();
  };
  std::vector<QMenu*> Menus{W.PopupMenu()};
  for (std::size_t m = 0; m < Menus.size(); ++m) {
    QStringList Seen;
    for (QAction* A : Menus[m]->actions()) {
      if (A->isSeparator()) continue;
      if (A->menu()) Menus.push_back(A->menu());
      const QChar L = Letter(A->text());
      EXPECT_FALSE(L.isNull()) << A->text().toStdString();
      EXPECT_FALSE(Seen.contains(L)) << A->text().toStdString();
      Seen << L;
    }
  }
  EXPECT_EQ(W.BrowseMenu()->title(), "Br&owse");
}

// The calculated-column dialog: each edit has its label beside it, on its row; the other texts of
// the dialog show too.
TEST(ColCalcDlgWindow, EveryEditStandsBesideItsLabel) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(1);
  TOutpTableFrameWidget W(F.Frame);  // the dialog's own widgets, as the program has them
  TColCalcDlgForm& D = F.Frame.ColCalcDlgForm();
  D.Prepare({"FN", "WF"}, "FN");
  TFieldFormWindow Win(D);
  Win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Win));
  const struct {
    const TStringFld* Edit;
    const char* Label;
  } Edits[] = {{D.NewNameEdit, "New parameter name:"},
               {D.ExpressionEdit, "Expression"},
               {D.CommentUnitEdit, "Comment / Unit"},
               {D.FormatEdit, "Format"}};
  const QList<QLabel*> Labels = Win.findChildren<QLabel*>();
  for (const auto& E : Edits) {
    QWidget* Edit = Win.WidgetOf(E.Edit);
    ASSERT_NE(Edit, nullptr) << E.Label;
    const auto L = std::find_if(Labels.begin(), Labels.end(), [&](QLabel* L) { return L->buddy() == Edit; });
    ASSERT_NE(L, Labels.end()) << E.Label;
    EXPECT_EQ((*L)->text(), E.Label);
    EXPECT_TRUE((*L)->isVisible()) << E.Label;
    const QRect LabelAt((*L)->mapTo(&Win, QPoint(0, 0)), (*L)->size()), EditAt(Edit->mapTo(&Win, QPoint(0, 0)), Edit->size());
    EXPECT_LE(LabelAt.right(), EditAt.left()) << E.Label;
    EXPECT_TRUE(EditAt.top() <= LabelAt.center().y() && LabelAt.center().y() <= EditAt.bottom()) << E.Label;
  }
  QStringList Shown;
  for (QLabel* L : Labels)
    if (L->isVisible()) Shown << L->text();
  EXPECT_TRUE(Shown.contains("Select to insert column name")) << Shown.join("|").toStdString();
  EXPECT_TRUE(Shown.contains("Note: \"$\"s in expression represent decimal points in station numbers"))
      << Shown.join("|").toStdString();
}

TEST(OutpTableForm, TableDockedGraphHiddenUntilAsked) {
  TScopedHeadlessMessages Msgs;
  TFrameFixture F(3);
  TOutpTableForm Form(F.Frame, nullptr);
  Form.resize(900, 600);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_TRUE(Form.TableDock()->isVisible());
  EXPECT_FALSE(Form.GraphDock()->isVisible());
  EXPECT_EQ(Form.TableDock()->features(), QDockWidget::NoDockWidgetFeatures);
  EXPECT_FALSE(Form.TableFrame()->ActionOf("otCreateReportAction")->isVisible());
  EXPECT_FALSE(Form.TableFrame()->ActionOf("AddCalcColumn1")->isVisible());
  EXPECT_EQ(Form.TableFrame()->ActionOf("otGraphAction")->text(), "&Graph");
  // The frame's browse menu is the window's.
  EXPECT_TRUE(Form.menuBar()->actions().contains(Form.TableFrame()->BrowseMenu()->menuAction()));
  Form.TableFrame()->ActionOf("otGraphAction")->trigger();
  EXPECT_TRUE(Form.GraphDock()->isVisible());
}

}  // namespace
}  // namespace vyn
