// The table frame's Qt face: the model over a result table (two-line titles, formatted cells, rows
// read only as shown), the frame's commands through its toolbar and grid, and the stand-alone
// table window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <cmath>

#include "model/output/outpdmod.h"
#include "model/ui/outptablewidget.h"
#include "support/ui/flowtoolbar.h"
#include "support/messages.h"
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
  Form.TableFrame()->ActionOf("otGraphAction")->trigger();
  EXPECT_TRUE(Form.GraphDock()->isVisible());
}

}  // namespace
}  // namespace vyn
