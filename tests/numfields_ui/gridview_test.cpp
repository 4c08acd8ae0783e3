#include "numfields/ui/gridview.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"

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
  TNumGrid g("Table");
  MakeTable(g);
  g.SetRowCount(4);
  TNumGridNavigator nav("Nav");
  nav.SetNumGrid(&g);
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

namespace {

// A schedule form: a time series with its navigator in a group, as the transient forms have.
class TScheduleForm : public TFieldForm {
 public:
  TScheduleForm() : TFieldForm("ScheduleForm") {
    SetCaption("Fuel flow schedule");
    auto& group = Add<TGroupBox>(this, "GroupSchedule");
    group.SetCaption("Schedule");
    Series = &Add<TTimeSeriesGrid>(&group, "SeriesGrid");
    Series->SetLoading(true);
    Series->Columns().SetCount(3);
    Series->Columns()[1].Title().SetCaption("Fuel flow");
    Series->Columns()[1].SetParType(ptMassflow);
    Series->Columns()[2].Title().SetCaption("Remark");
    Series->Columns()[2].SetStringCol(true);
    Series->SetRowCount(3);
    Series->SetLoading(false);
    Series->Loaded();
    Series->SetDValues(0, 2, 10);
    Series->SetDValues(1, 1, 1.2);
    Series->SetDValues(1, 2, 1.5);
    Nav = &Add<TNumGridNavigator>(&group, "Navigator");
    Nav->SetNumGrid(Series);
  }
  TTimeSeriesGrid* Series;
  TNumGridNavigator* Nav;
};

}  // namespace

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
  EXPECT_EQ(form->Series->Row(), 2);
  EXPECT_EQ(view->currentIndex().row(), 1);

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

  if (const char* path = std::getenv("VYN_SCREENSHOT"); path && *path) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    std::string stem(path);
    if (stem.ends_with(".png")) stem.resize(stem.size() - 4);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(stem + "-Schedule.png")));
  }
}

}  // namespace vyn
