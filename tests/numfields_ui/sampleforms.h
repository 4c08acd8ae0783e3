// Forms the Qt tests and the pictures share: the sample form with a time series, and a schedule
// form whose time series has its navigator bar beneath it.
#pragma once

#include <QTest>

#include <memory>

#include "numfields/timeseriesgrid.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "tests/numfields/sampleform.h"

namespace vyn {

// The sample form with a time series on its options page, after the notes: OK asks the notes
// before the table, which refuses while its times do not ascend.
class TSampleTableForm : public TSampleForm {
 public:
  TSampleTableForm() {
    Series = &Add<TTimeSeriesGrid>(Options, "SeriesFld");
    Series->SetLoading(true);
    Series->Columns().SetCount(2);
    Series->Columns()[1].Title().SetCaption("Flow");
    Series->Columns()[1].SetParType(ptMassflow);
    Series->SetRowCount(3);
    Series->SetLoading(false);
    Series->Loaded();
    Series->SetDValues(0, 2, 10);
    Series->SetDValues(1, 1, 1.5);
    Series->SetDValues(1, 2, 2.5);
  }
  TTimeSeriesGrid* Series;
};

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
    Series->Columns()[2].SetWidth(120);
    Series->SetRowCount(4);
    Series->SetLoading(false);
    Series->Loaded();
    Series->SetDValues(0, 2, 10);
    Series->SetDValues(0, 3, 25);
    Series->SetDValues(1, 1, 1.2);
    Series->SetDValues(1, 2, 1.5);
    Series->SetDValues(1, 3, 0.8);
    Series->SetCells(2, 1, "idle");
    Series->SetCells(2, 2, "take-off");
    Series->SetCells(2, 3, "cruise");
    Nav = &Add<TNumGridNavigator>(&group, "Navigator");
    Nav->SetNumGrid(Series);
    Nav->SetTabStop(true);
  }
  TTimeSeriesGrid* Series;
  TNumGridNavigator* Nav;
};

// The schedule form in its window, shown and active, with the widgets of its table and bar.
struct TShownSchedule {
  std::unique_ptr<TScheduleForm> Form = NewForm<TScheduleForm>();
  TFieldFormWindow Window{*Form};
  TNumGridView* View = nullptr;
  TNumGridNavigatorBar* Bar = nullptr;
  // False when the window does not become active or lacks one of the two.
  bool Show() {
    Window.show();
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window)) return false;
    View = Window.WidgetAs<TNumGridView>(Form->Series);
    Bar = Window.WidgetAs<TNumGridNavigatorBar>(Form->Nav);
    return View && Bar;
  }
};

}  // namespace vyn
