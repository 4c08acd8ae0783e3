/*
 * Checks copying grids to the clipboard as tab-separated text, along with helpers for column
 * widths, child controls and combo lists. The copy is driven from an item model, a cell callback,
 * a numeric grid's Ctrl+C and a table view with a banner. The tests share the application's
 * clipboard and the progress view factory, so a test that installs a cancelling factory sets it
 * back to null before it ends.
 */
#include "support/ui/gridclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <QTest>

#include "numfields/ui/gridview.h"
#include "support/messages.h"
#include "support/progress.h"

namespace vyn {

namespace {

std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

// A 2 x 2 table titled "A" and "B" (the second over two lines) with a selection of its last row.
struct TTable {
  // Declared before the view, so it is destroyed after the view that points to it.
  QStandardItemModel Model{2, 2};
  QTableView View;
  TTable() {
    Model.setHorizontalHeaderLabels({"A", "B\r\n[kg]"});
    Model.setItem(0, 0, new QStandardItem("1"));
    Model.setItem(0, 1, new QStandardItem("x\r\ny"));
    Model.setItem(1, 0, new QStandardItem("3\n"));
    Model.setItem(1, 1, new QStandardItem("4"));
    View.setModel(&Model);
    View.setSelectionBehavior(QAbstractItemView::SelectRows);
  }
};

}  // namespace

TEST(GridClipboard, GridCopyJoinsCellsWithTabsAndRowsWithCrLf) {
  TTable t;
  ASSERT_TRUE(CopyGridToClipboard(t.Model));
  // A line break inside a title or cell, "\r\n" or a lone "\n", becomes one blank, so "3\n"
  // arrives as "3 ". The last row ends with CR LF too.
  EXPECT_EQ(ClipboardText(), "A\tB [kg]\r\n1\tx y\r\n3 \t4\r\n");
}

// A progress window whose user presses Cancel at once.
class TCancellingView : public IProgressView {
 public:
  explicit TCancellingView(TProgressBox& Box) : FBox(Box) {}
  void ShowView() override {}
  void HideView() override {}
  void Changed() override {}
  void FocusBox() override {}
  // Cancel arrives when the copy first processes messages, not when the box is created.
  void ProcessMessages(bool) override { FBox.CancelBtnClick(); }

 private:
  // Not owned; the box must outlive this view.
  TProgressBox& FBox;
};

TEST(GridClipboard, CancelLeavesTheClipboardAlone) {
  QGuiApplication::clipboard()->setText("before");
  SetProgressViewFactory([](TProgressBox& B) { return std::make_unique<TCancellingView>(B); });
  int cells = 0;
  const bool copied = CopyGridToClipboard(3, 100, [&](int, int) {
    ++cells;
    return std::string("1");
  });
  SetProgressViewFactory(nullptr);
  EXPECT_FALSE(copied);
  // Zero calls means the cancel was noticed before the first cell was asked for.
  EXPECT_EQ(cells, 0);
  EXPECT_EQ(ClipboardText(), "before");
}

// Ctrl+C in a numeric grid copies under the progress box; a cancel there leaves the clipboard.
TEST(GridClipboard, NumericGridCopyCanBeCancelled) {
  TNumGrid g("Table");
  g.SetLoading(true);
  g.Columns().SetCount(2);
  g.SetRowCount(3);
  g.SetFixedCols(0);
  g.Columns()[0].Title().SetCaption("A");
  g.Columns()[1].Title().SetCaption("B");
  g.SetLoading(false);
  g.Loaded();
  g.SetDValues(0, 1, 1.5);
  TNumGridView v(g);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  v.setFocus();

  QGuiApplication::clipboard()->setText("before");
  SetProgressViewFactory([](TProgressBox& B) { return std::make_unique<TCancellingView>(B); });
  QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
  // The key press returns no result, so the direct call shows that a cancelled copy reports false.
  EXPECT_FALSE(g.CopyToClipboard());
  SetProgressViewFactory(nullptr);
  EXPECT_EQ(ClipboardText(), "before");

  // The same key without the cancelling view does copy, which proves that the unchanged text above
  // came from the cancel and not from an unhandled key.
  QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), g.Cells(0, 0) + "\t" + g.Cells(1, 0) + "\r\n" + g.Cells(0, 1) + "\t" + g.Cells(1, 1) +
                                 "\r\n" + g.Cells(0, 2) + "\t" + g.Cells(1, 2) + "\r\n");
}

TEST(GridClipboard, DataGridCopyWithBannerTitlesAndSelection) {
  TScopedHeadlessMessages msgs;
  TTable t;
  t.View.selectRow(1);
  // Queued beforehand because the question is asked inside the copy call.
  msgs->QueueAnswer(mrYes);
  ASSERT_TRUE(CopyDBGridToClipboard(&t.View, true, false, 2, "Run"));
  const std::string rule(80, '-');
  const std::string banner = "|" + std::string(37, ' ') + "Run" + std::string(39, ' ') + "|";  // d = 38, 80 - d - 3 blanks
  // Here the title's line break is kept: "B\r\n[kg]" fills two title lines, with an empty first
  // cell in the second.
  EXPECT_EQ(ClipboardText(), rule + "\r\n" + banner + "\r\n" + rule + "\r\nA\tB\r\n\t[kg]\r\n3 \t4\r\n" + rule + "\r\n");
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Do you want to copy the selection only (Yes)\r\nor the entire table (No) ?");

  // Row 1 is still selected, yet No copies both rows.
  msgs->QueueAnswer(mrNo);
  ASSERT_TRUE(CopyDBGridToClipboard(&t.View, false, false, 0, ""));
  EXPECT_EQ(ClipboardText(), "1\tx y\r\n3 \t4\r\n");
}

TEST(GridClipboard, StretchColumnWidths) {
  std::vector<int> w{10, 20, 30};
  // The free width is 70 - (10 + 20 + 30) - 4 = 6.
  StretchColumnWidths(w, 70, 4, false, false);  // free 6: 2 each
  EXPECT_EQ(w, (std::vector<int>{12, 22, 32}));
  w = {10, 20, 30};
  StretchColumnWidths(w, 62, 0, false, false);  // free 2: share 0, nothing
  EXPECT_EQ(w, (std::vector<int>{10, 20, 30}));
  // With the first flag the last column takes all 10 free pixels.
  StretchColumnWidths(w, 70, 0, true, false);
  EXPECT_EQ(w, (std::vector<int>{10, 20, 40}));
  w = {10, 20, 30};
  StretchColumnWidths(w, 50, 0, false, false);  // wider than the client: unchanged
  EXPECT_EQ(w, (std::vector<int>{10, 20, 30}));
  // The second flag lets columns shrink: 51 - 60 = -9 over three columns.
  StretchColumnWidths(w, 51, 0, false, true);  // -9 shared: -3 each
  EXPECT_EQ(w, (std::vector<int>{7, 17, 27}));
}

TEST(GridClipboard, ChildControlsAndComboList) {
  QWidget panel;
  auto* inner = new QWidget(&panel);
  auto* edit = new QLineEdit(inner);
  Enable_or_DisableChildControls(&panel, false, false);
  EXPECT_FALSE(inner->isEnabled());
  // A child of a disabled parent reads as disabled anyway; this attribute tells whether the edit
  // was disabled itself.
  EXPECT_TRUE(edit->testAttribute(Qt::WA_ForceDisabled) == false);
  Enable_or_DisableChildControls(&panel, false, true);
  EXPECT_TRUE(edit->testAttribute(Qt::WA_ForceDisabled));
  Enable_or_DisableChildControls(nullptr, true, true);

  QComboBox combo;
  combo.addItems({"a", "b", "c"});
  combo.setCurrentIndex(2);
  SetComboBoxList_from_StringList(&combo, {"x", "y", "z", "w"});
  // The selection is kept by position, not by text: index 2 was "c" and is now "z".
  EXPECT_EQ(combo.currentIndex(), 2);
  SetComboBoxList_from_StringList(&combo, {"x"});
  EXPECT_EQ(combo.currentIndex(), -1);
}

}  // namespace vyn
