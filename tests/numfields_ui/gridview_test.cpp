#include "numfields/ui/gridview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "tests/numfields_ui/sampleforms.h"
#include "tests/numfields_ui/userinput.h"

namespace vyn {

namespace {

// A table of speed, flow and a note: one title row, no fixed column, one data row.
void MakeTable(TNumGrid& G) {
  G.SetLoading(true);
  G.Columns().SetCount(3);
  G.SetRowCount(2);
  G.SetFixedCols(0);
  G.Columns()[0].Title().SetCaption("Speed");
  G.Columns()[0].SetParType(ptNrpm);
  G.Columns()[1].Title().SetCaption("Flow");
  G.Columns()[1].SetParType(ptMassflow);
  G.Columns()[2].Title().SetCaption("Note");
  G.Columns()[2].SetStringCol(true);
  G.SetLoading(false);
  G.Loaded();
}

// The table with three data rows and a navigator driving it.
struct TTableWithNavigator {
  TNumGrid Grid{"Table"};
  TNumGridNavigator Nav{"Nav"};
  TTableWithNavigator() {
    MakeTable(Grid);
    Grid.SetRowCount(4);
    Nav.SetNumGrid(&Grid);
  }
};

}  // namespace

TEST(GridView, TitlesWithUnitsAndColumnFormats) {
  TNumGrid g("Table");
  MakeTable(g);
  g.SetDValues(1, 1, 12.5);
  TNumGridView v(g);
  EXPECT_EQ(v.model()->rowCount(), 1);
  EXPECT_EQ(v.model()->columnCount(), 3);
  EXPECT_EQ(v.model()->headerData(1, Qt::Horizontal).toString(), "Flow\n[kg/s]");
  EXPECT_EQ(v.model()->index(0, 1).data().toString(), "12.500");  // the kind's format "0.000#"
  EXPECT_EQ(v.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  // A value with more digits than the format shows: shown in the format, edited whole.
  g.SetDValues(1, 1, 0.00012);
  EXPECT_EQ(v.model()->index(0, 1).data().toString(), "0.0001");
  EXPECT_EQ(v.model()->index(0, 1).data(Qt::EditRole).toString(), "0.00012");
}

TEST(GridView, PasteABlockThroughTheView) {
  TScopedHeadlessMessages msgs;
  TNumGrid g("Table");
  MakeTable(g);
  TNumGridView v(g);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  v.setFocus();
  g.FocusCell(0, 1);
  QApplication::clipboard()->setText("1000\t2,5\tfirst\r\n2000 3.25 second\r\n");
  msgs->QueueAnswer(mrNo);  // from the selected cell
  QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Paste from upper left cell? (Yes)\r\n(No = from selected cell)");
  ASSERT_EQ(v.model()->rowCount(), 2);  // a row was added for the second line
  EXPECT_DOUBLE_EQ(g.DValues(1, 1), 2.5);
  EXPECT_DOUBLE_EQ(g.DValues(1, 2), 3.25);
  EXPECT_EQ(g.Cells(2, 2), "second");
  EXPECT_EQ(v.model()->index(1, 1).data().toString(), QString::fromStdString(g.Cells(1, 2)));
}

TEST(GridView, KeysGoThroughTheGrid) {
  TScopedHeadlessMessages msgs;
  TNumGrid g("Table");
  MakeTable(g);
  TNumGridView v(g);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  v.setFocus();
  g.FocusCell(1, 1);
  v.FollowCurrentCell();
  QTest::keyClick(&v, Qt::Key_A);  // no letter in a numeric cell: no editor
  EXPECT_EQ(QApplication::focusWidget(), &v);
  EXPECT_NE(g.Cells(1, 1), "a");
  QTest::keyClick(&v, Qt::Key_7);  // a digit opens the editor with it
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, &v);
  QTest::keyClicks(editor, "x5");
  EXPECT_EQ(g.Cells(1, 1), "75");
  QTest::keyClick(editor, Qt::Key_Return);
  // Insert adds a row at the current row, Delete removes it again.
  v.setFocus();
  QTest::keyClick(&v, Qt::Key_Insert);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(v.model()->rowCount(), 2);
  QTest::keyClick(&v, Qt::Key_Delete);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(v.model()->rowCount(), 1);
}

TEST(GridView, CheckBoxCellsToggleOncePerClickAndBlank) {
  TNumGrid g("Table");
  MakeTable(g);
  g.Columns()[2].SetCheckBoxCol(true);
  TNumGridView v(g);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  const QModelIndex cell = v.model()->index(0, 2);
  const QPoint at = v.visualRect(cell).center();
  QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(g.CheckedStatus(2, 1));
  EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(g.CheckedStatus(2, 1));
  v.setFocus();
  QTest::keyClick(&v, Qt::Key_Space);
  EXPECT_TRUE(g.CheckedStatus(2, 1));
}

TEST(GridView, NavigatorButtonsHintsAndRepeat) {
  TScopedHeadlessMessages msgs;
  TTableWithNavigator t;
  TNumGrid& g = t.Grid;
  TNumGridNavigator& nav = t.Nav;
  nav.SetHints({"", "", "Next point"});
  QWidget w;
  TNumGridView v(g, &w);
  TNumGridNavigatorBar bar(nav, &w);
  EXPECT_EQ(bar.Button(ngbFirst)->toolTip(), "First Row");
  EXPECT_EQ(bar.Button(ngbNext)->toolTip(), "Next point");
  EXPECT_TRUE(bar.Button(ngbPrior)->autoRepeat());
  EXPECT_EQ(bar.Button(ngbNext)->autoRepeatDelay(), 400);
  EXPECT_EQ(bar.Button(ngbNext)->autoRepeatInterval(), 100);
  EXPECT_FALSE(bar.Button(ngbLast)->autoRepeat());

  g.FocusCell(0, 1);
  bar.Button(ngbNext)->click();
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(v.currentIndex().row(), 1);
  bar.Button(ngbLast)->click();
  EXPECT_EQ(g.Row(), 3);
  bar.Button(ngbNext)->click();  // stops at the last row
  EXPECT_EQ(g.Row(), 3);
  bar.Button(ngbAdd)->click();
  EXPECT_EQ(v.model()->rowCount(), 4);

  nav.SetVisibleButtons(AllNumGridButtons & ~ButtonSetOf(ngbEdit) & ~ButtonSetOf(ngbPost));
  EXPECT_TRUE(bar.Button(ngbEdit)->isHidden());
  EXPECT_FALSE(bar.Button(ngbDelete)->isHidden());
}

TEST(GridView, TimeSeriesRowTimeAskedInTheNumericDialog) {
  TScopedHeadlessMessages msgs;
  TQtFormPresenter presenter;
  SetFormPresenter(&presenter);
  TTimeSeriesGrid g("Series");
  g.SetLoading(true);
  g.SetRowCount(3);
  g.SetLoading(false);
  g.SetDValues(0, 1, 10);
  g.SetDValues(0, 2, 20);
  TNumGridView v(g);
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  v.setFocus();
  g.FocusCell(1, 2);
  std::string caption, prompt;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TFieldFormWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    caption = w->windowTitle().toStdString();
    auto* e = w->findChild<TNumEdit*>();
    ASSERT_NE(e, nullptr);
    e->setFocus();
    prompt = e->CaptionLabel()->text().toStdString();
    EXPECT_EQ(e->text(), "15");  // the midpoint proposed
    e->selectAll();
    QTest::keyClicks(e, "12");
    QTest::keyClick(e, Qt::Key_Return);
  });
  QTest::keyClick(&v, Qt::Key_Insert);
  SetFormPresenter(nullptr);
  EXPECT_EQ(caption, "Time series table");
  EXPECT_EQ(prompt.substr(0, 16), "Enter Time value");
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_DOUBLE_EQ(g.DValues(0, 2), 12);
  EXPECT_EQ(v.model()->rowCount(), 3);
}

}  // namespace vyn

namespace vyn {

TEST(GridView, FormWindowShowsGridAndNavigator) {
  TScopedHeadlessMessages msgs;
  auto form = NewForm<TScheduleForm>();
  TFieldFormWindow w(*form);
  auto* view = w.WidgetAs<TNumGridView>(form->Series);
  ASSERT_NE(view, nullptr);
  auto* bar = w.WidgetAs<TNumGridNavigatorBar>(form->Nav);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Time\n[s]");
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Fuel flow\n[kg/s]");
  bar->Button(ngbLast)->click();
  EXPECT_EQ(form->Series->Row(), 3);
  EXPECT_EQ(view->currentIndex().row(), 2);

  // Times that do not ascend: OK is refused and the dialog stays.
  form->SetCopyValues();
  form->Series->SetCells(0, 2, "-5");
  w.PressButton(*form->OKbtn);
  EXPECT_EQ(form->ModalResult(), mrNone);
  EXPECT_EQ(w.result(), 0);
  EXPECT_FALSE(msgs->Messages().empty());
  form->Series->SetCells(0, 2, "10");
  w.PressButton(*form->OKbtn);
  EXPECT_EQ(form->ModalResult(), mrOk);
}

// Enter in a series table takes the cell and goes on to the next one, in the cell's editor and
// out of it; the form stays open (its OK is for Enter outside the table).
TEST(GridView, EnterGoesToTheNextCellAndKeepsTheFormOpen) {
  TScopedHeadlessMessages msgs;
  auto form = NewForm<TScheduleForm>();
  TFieldFormWindow w(*form);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* view = w.WidgetAs<TNumGridView>(form->Series);
  ASSERT_NE(view, nullptr);
  TTimeSeriesGrid& g = *form->Series;
  view->setFocus();
  g.FocusCell(1, 1);
  view->FollowCurrentCell();
  QTest::keyClick(view, Qt::Key_2);  // a digit opens the cell's editor
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, view);
  QTest::keyClicks(editor, ".5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(g.DValues(1, 1), 2.5);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(view->currentIndex().column(), 2);
  // Out of the editor: from the last column on to the next row.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Enter);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), g.FixedCols());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(form->ModalResult(), mrNone);
  EXPECT_EQ(w.result(), 0);
  EXPECT_TRUE(msgs->Messages().empty());
}

// The bar as a tab stop: the arrows move the focus mark over the visible buttons, Space clicks the
// marked one, and the mark is a dotted rectangle 3 pixels inside the button's edge.
TEST(GridView, NavigatorKeysMoveTheFocusMarkAndSpaceClicks) {
  TScopedHeadlessMessages msgs;
  TTableWithNavigator t;
  TNumGrid& g = t.Grid;
  TNumGridNavigator& nav = t.Nav;
  nav.SetTabStop(true);
  nav.SetVisibleButtons(AllNumGridButtons & ~ButtonSetOf(ngbPrior));
  QWidget w;
  TNumGridNavigatorBar bar(nav, &w);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  bar.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(bar.hasFocus());
  EXPECT_EQ(nav.FocusedButton(), ngbFirst);
  QTest::keyClick(&bar, Qt::Key_Left);  // stops at the first
  EXPECT_EQ(nav.FocusedButton(), ngbFirst);
  QTest::keyClick(&bar, Qt::Key_Right);  // over the hidden prior button
  EXPECT_EQ(nav.FocusedButton(), ngbNext);
  EXPECT_TRUE(bar.ShowsFocusMark(ngbNext));
  EXPECT_FALSE(bar.ShowsFocusMark(ngbFirst));

  g.FocusCell(0, 1);
  QTest::keyClick(&bar, Qt::Key_Space);
  EXPECT_EQ(g.Row(), 2);
  for (int i = 0; i < 12; ++i) QTest::keyClick(&bar, Qt::Key_Right);  // stops at the last
  EXPECT_EQ(nav.FocusedButton(), ngbRefresh);

  // The mark: the only pixels that differ from the unfocused button lie on the rectangle.
  QToolButton* marked = bar.Button(ngbRefresh);
  const QImage with = marked->grab().toImage();
  bar.clearFocus();
  EXPECT_FALSE(bar.ShowsFocusMark(ngbRefresh));
  const QImage without = marked->grab().toImage();
  ASSERT_EQ(with.size(), without.size());
  const int right = with.width() - 4, bottom = with.height() - 4;
  int differing = 0, off = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++differing;
      const bool onFrame = ((x == 3 || x == right) && y >= 3 && y <= bottom) ||
                           ((y == 3 || y == bottom) && x >= 3 && x <= right);
      if (!onFrame) ++off;
    }
  EXPECT_GT(differing, 8);
  EXPECT_EQ(off, 0);

  // Pressing a button of a tab stop takes the focus and marks that button.
  bar.Button(ngbFirst)->click();
  EXPECT_TRUE(bar.hasFocus());
  EXPECT_EQ(nav.FocusedButton(), ngbFirst);
  EXPECT_EQ(g.Row(), 1);
}

// The buttons stand where the navigator's layout puts them: hiding four of a bar 265 pixels wide
// leaves seven of 37 pixels and a bar of 259; an aligned bar spreads the pixels left over.
TEST(GridView, NavigatorButtonsInTheNavigatorsLayout) {
  TNumGridNavigator nav("Nav");
  nav.SetBounds(265, 25);
  TNumGridNavigatorBar bar(nav);
  nav.SetVisibleButtons(AllNumGridButtons & ~ButtonSetOf(ngbEdit) & ~ButtonSetOf(ngbPost) &
                        ~ButtonSetOf(ngbCancel) & ~ButtonSetOf(ngbRefresh));
  EXPECT_EQ(bar.size(), QSize(259, 25));
  int x = 0;
  for (int i = 0; i < NumGridBtnCount; ++i) {
    QToolButton* b = bar.Button(TNumGridBtn(i));
    if (i >= ngbEdit) {
      EXPECT_TRUE(b->isHidden()) << i;
      continue;
    }
    EXPECT_FALSE(b->isHidden()) << i;
    EXPECT_EQ(b->geometry(), QRect(x, 0, 37, 25)) << i;
    x += 37;
  }

  nav.SetVisibleButtons(AllNumGridButtons);
  nav.SetAligned(true);
  bar.resize(300, 25);
  EXPECT_EQ(nav.Width(), 300);
  int sum = 0;
  for (int i = 0; i < NumGridBtnCount; ++i) {
    const QRect r = bar.Button(TNumGridBtn(i))->geometry();
    EXPECT_EQ(r.x(), sum) << i;
    EXPECT_TRUE(r.width() == 27 || r.width() == 28) << i;  // 300 = 11 * 27 + 3
    sum += r.width();
  }
  EXPECT_EQ(sum, 300);
}

// A navigator whose grid has gone forgets it: its buttons still answer, and nothing reaches the
// grid that is no more.
TEST(GridView, NavigatorOutlivesItsGrid) {
  TScopedHeadlessMessages msgs;
  TNumGridNavigator nav("Nav");
  std::vector<TNumGridBtn> clicks;
  nav.OnClick = [&](TControlBase*, TNumGridBtn B) { clicks.push_back(B); };
  TNumGridNavigatorBar bar(nav);
  {
    auto g = std::make_unique<TNumGrid>("Table");
    MakeTable(*g);
    nav.SetNumGrid(g.get());
    TNumGridView v(*g);
    bar.Button(ngbAdd)->click();
    EXPECT_EQ(g->RowCount(), 3);
  }
  EXPECT_EQ(nav.NumGrid(), nullptr);
  bar.Button(ngbNext)->click();
  bar.Button(ngbDelete)->click();
  EXPECT_EQ(clicks, (std::vector<TNumGridBtn>{ngbAdd, ngbNext, ngbDelete}));
  // And a navigator that goes first leaves the grid free of it.
  TNumGrid g2("Table2");
  {
    TNumGridNavigator short_lived("Short");
    short_lived.SetNumGrid(&g2);
  }
  nav.SetNumGrid(&g2);
  EXPECT_EQ(nav.NumGrid(), &g2);
}

// Selected cells in highlight colours only with HighLightSelect; the current cell only when the
// options draw it selected. Title and data cells in the fonts of the grid and its columns.
TEST(GridView, HighlightAndFonts) {
  TNumGrid g("Table");
  MakeTable(g);
  g.SetRowCount(3);
  TNumGridView v(g);
  v.resize(400, 200);
  v.show();
  v.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
  v.setFocus();
  g.FocusCell(0, 1);
  v.FollowCurrentCell();
  v.selectionModel()->select(QItemSelection(v.model()->index(0, 0), v.model()->index(1, 0)),
                             QItemSelectionModel::Select);
  auto colourAt = [&](int Row) {
    const QImage shot = v.viewport()->grab().toImage();
    const QRect r = v.visualRect(v.model()->index(Row, 0));
    return QColor(shot.pixel(r.left() + 3, r.center().y()));
  };
  // The style may shade a focused cell a little: highlighted means within a few steps of it.
  const QColor highlight = v.palette().color(QPalette::Active, QPalette::Highlight);
  auto highlighted = [&](int Row) {
    const QColor c = colourAt(Row);
    return std::abs(c.red() - highlight.red()) <= 4 && std::abs(c.green() - highlight.green()) <= 4 &&
           std::abs(c.blue() - highlight.blue()) <= 4;
  };
  EXPECT_TRUE(highlighted(1));   // selected
  EXPECT_FALSE(highlighted(0));  // current and focused
  g.SetOptions(g.Options() | goDrawFocusSelected);
  EXPECT_TRUE(highlighted(0));
  g.SetHighLightSelect(false);
  EXPECT_FALSE(highlighted(0));
  EXPECT_FALSE(highlighted(1));

  // Fonts: the title font is bold; a grid font reaches every column, a column may have its own.
  EXPECT_TRUE(v.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(v.model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
  TFont big = g.Font();
  big.Size = 14;
  g.SetFont(big);
  EXPECT_EQ(v.model()->index(0, 2).data(Qt::FontRole).value<QFont>().pointSize(), 14);
  TFont italic = big;
  italic.Style = FontStyleSet(fsItalic);
  italic.Color = clRed;
  g.Columns()[1].SetFont(italic);
  EXPECT_TRUE(v.model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(v.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_FALSE(v.model()->index(0, 2).data(Qt::FontRole).value<QFont>().italic());
  TFont plainTitle = g.TitleFont();
  plainTitle.Style = 0;
  g.SetTitleFont(plainTitle);
  EXPECT_FALSE(v.model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  g.Columns()[0].Title().SetFont(big);
  EXPECT_EQ(v.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSize(), 14);
}

// Text put into an open cell editor by its context menu or by a drop is judged as Ctrl+V is: a
// numeric cell takes only a number. A comma typed into a numeric cell is the decimal separator.
TEST(GridView, CellEditorPasteRoutesAndDecimalKey) {
  TScopedHeadlessMessages msgs;
  TNumGrid g("Table");
  MakeTable(g);
  TNumGridView v(g);
  v.show();
  v.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
  v.setFocus();
  g.FocusCell(1, 1);
  v.FollowCurrentCell();
  QTest::keyClick(&v, Qt::Key_1);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, ",5");
  EXPECT_EQ(g.Cells(1, 1), "1.5");

  // The offscreen screen closes the editor when the popup goes (it leaves no window active): each
  // menu paste opens the editor anew.
  auto openEditor = [&] {
    v.setFocus();
    static_cast<QAbstractItemView&>(v).edit(v.currentIndex());
    return v.findChild<QLineEdit*>();
  };
  testing::PasteByMenu(*editor, "abc");
  EXPECT_EQ(g.Cells(1, 1), "1.5");
  editor = openEditor();
  ASSERT_NE(editor, nullptr);
  testing::PasteByMenu(*editor, "2,5");
  EXPECT_DOUBLE_EQ(g.DValues(1, 1), 2.5);
  editor = openEditor();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  testing::DropText(*editor, "12.5 kg");
  EXPECT_EQ(editor->text(), "");
  testing::DropText(*editor, "3.25");
  EXPECT_EQ(g.Cells(1, 1), "3.25");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g.DValues(1, 1), 3.25);
}

// A flow the column refuses (-5 where flows run from 0 to 10 kg/s), typed into a cell: the cell
// shows it as typed, to be corrected, not the bound a read of it gives. Cancel then closes the form
// with the table as it was, as Escape does, without refusing the cell again.
TEST(GridView, ARefusedCellShowsItsTextAndCancelThrowsItAway) {
  TScopedHeadlessMessages msgs;
  TShownSchedule S;
  TScheduleForm& form = *S.Form;
  TTimeSeriesGrid& g = *form.Series;
  g.Columns()[1].SetMax(10);
  g.Columns()[1].SetMin(0);
  form.SetCopyValues();
  const std::string Before = g.Cells(1, 1);
  ASSERT_TRUE(S.Show());
  TNumGridView* view = S.View;
  view->setFocus();
  g.FocusCell(1, 1);
  view->FollowCurrentCell();
  QTest::keyClick(view, Qt::Key_Minus);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, view);
  QTest::keyClick(editor, Qt::Key_5);
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_NE(msgs->Messages()[0].Text.find("must be between 0 and 10"), std::string::npos)
      << msgs->Messages()[0].Text;
  // The message box took the focus and closed the editor.
  view->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(g.Cells(1, 1), "-5");
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "-5");

  QTest::mouseClick(S.Window.CancelButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(form.ModalResult(), mrCancel);
  EXPECT_EQ(g.Cells(1, 1), Before);
}

// Escape in a cell's editor ends that edit and puts back what the cell held; so it does after the
// grid refused what was typed (the message closed the editor, the refused text stands). Only
// Escape with no edit in progress is the form's Cancel.
TEST(GridView, EscapeEndsTheEditOfACellBeforeItCancelsTheForm) {
  TScopedHeadlessMessages msgs;
  TShownSchedule S;
  TScheduleForm& form = *S.Form;
  TTimeSeriesGrid& g = *form.Series;
  form.SetCopyValues();
  const std::string Before = g.Cells(1, 1);
  ASSERT_TRUE(S.Show());
  TNumGridView* view = S.View;
  const auto Type = [&](const char* Text) {
    view->setFocus();
    g.FocusCell(1, 1);
    view->FollowCurrentCell();
    QTest::keyClick(view, Text[0]);  // opens the editor
    QWidget* editor = QApplication::focusWidget();
    EXPECT_NE(editor, view);
    QTest::keyClicks(editor, Text + 1);
    return editor;
  };

  // A valid value being typed.
  QWidget* editor = Type("0.066");
  EXPECT_EQ(g.Cells(1, 1), "0.066");
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(g.Cells(1, 1), Before);
  EXPECT_EQ(view->model()->index(0, 1).data().toString().toStdString(), Before);

  // A value the grid refuses.
  editor = Type("1e999");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  view->setFocus();  // as the message box's focus did: the editor closed
  QApplication::processEvents();
  ASSERT_EQ(g.Cells(1, 1), "1e999");
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(g.Cells(1, 1), Before);
  EXPECT_TRUE(S.Window.isVisible());
  EXPECT_EQ(form.ModalResult(), mrNone);

  // No edit in progress: the form's Cancel.
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(form.ModalResult(), mrCancel);
  EXPECT_EQ(msgs->Messages().size(), 1u);
}

// A row appended with the navigator (its time asked first) takes the keyboard at its first value
// cell: what is typed next, with Return, lands there, and the form stays open.
TEST(GridView, AnAppendedRowTakesTheKeyboard) {
  TScopedHeadlessMessages msgs;
  TQtFormPresenter presenter;
  SetFormPresenter(&presenter);
  TShownSchedule S;
  ASSERT_TRUE(S.Show());
  TFieldFormWindow& w = S.Window;
  TTimeSeriesGrid& g = *S.Form->Series;
  TNumGridView* view = S.View;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TFieldFormWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    auto* e = d->findChild<TNumEdit*>();
    ASSERT_NE(e, nullptr);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);  // the time proposed
  });
  QTest::mouseClick(S.Bar->Button(ngbAdd), Qt::LeftButton);
  SetFormPresenter(nullptr);
  ASSERT_EQ(g.RowCount(), 5);
  w.activateWindow();  // the offscreen screen gives the window back no activation of its own
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(QApplication::focusWidget(), view);
  EXPECT_EQ(g.Row(), 4);
  EXPECT_EQ(g.Col(), 1);
  QTest::keyClick(view, Qt::Key_3);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g.DValues(1, 4), 3);
  EXPECT_EQ(S.Form->ModalResult(), mrNone);
  EXPECT_TRUE(w.isVisible());
}

// A number too long for its cell shows as the same number with as many digits as the cell holds;
// one that fits, and a text that is no number, show as they are.
TEST(GridView, ANumberTooLongForItsCellShowsInAFormThatFits) {
  const QFontMetrics M(QApplication::font());
  const struct {
    const char* Text;
    const char* Room;  // the cell is as wide as this text
    const char* Shown;
  } Cases[] = {
      {"1.0000E-02", "0.01", "0.01"},
      {"1.6000E-02", "0.016", "0.016"},
      {"123456.789", "123457", "123457"},
      {"-1.2345678E-05", "-1.23E-05", "-1.23E-05"},
      {"1.5", "1.5", "1.5"},
      {"2*X", "2", "2*X"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(FittedNumberText(C.Text, M, M.horizontalAdvance(C.Room)).toStdString(), C.Shown) << C.Text;
  }
}

}  // namespace vyn
