// The case controls in the generic form window: the manual grid's component and field cells
// chosen from drop-downs, a loop series made through the window, and pictures of the manual, loop
// and envelope forms for a reviewer (Screens.*, written into $VYN_SCREENS_DIR).
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "components/controls/casectrlloop.h"
#include "components/controls/casectrlmanual.h"
#include "components/controls/operenvsched.h"
#include "model/vynctrl.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/numedit.h"
#include "tests/common/screens.h"
#include "tests/components/casectrlfixture.h"
#include "tests/components_ui/windowpresenter.h"

namespace vyn::modeltest {
namespace {

using screens::ScreensDir;

// Clicks a data cell of a grid view; answers the drop-down a choice cell opens.
QComboBox* ClickCell(TNumGridView& View, int Row, int Col) {
  // Row counts the grid's header row while the view's model holds data rows only, so grid row 1 is
  // model row 0; the column passes through unchanged.
  const QRect R = View.visualRect(View.model()->index(Row - 1, Col));
  QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, R.center());
  QComboBox* Shown = nullptr;
  // A cell without choices opens none: the caller then meets a null box.
  if (!QTest::qWaitFor([&] {
        // Several boxes can carry this name in the view, so only a visible one counts. The search
        // repeats until one shows or the wait times out.
        for (QComboBox* B : View.findChildren<QComboBox*>("CellChoices"))
          if (B->isVisible()) Shown = B;
        return Shown != nullptr;
      }))
    return nullptr;
  return Shown;
}

QStringList Items(const QComboBox& Box) {
  QStringList L;
  for (int i = 0; i < Box.count(); ++i) L << Box.itemText(i);
  return L;
}

// The lambda given to the presenter holds the checks and runs while ShowModal has the window open,
// so the presenter must exist before that call. A failing ASSERT inside it leaves only the lambda,
// not the test.
TEST(CaseCtrlWindow, ManualGridCellsChosenFromLists) {
  TCaseModel<TManualCaseCtrlForm> m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  TManualCaseCtrlForm& C = *m.Ctrl;
  TNumGrid& G = C.InputControlGrid();
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* View = W.WidgetAs<TNumGridView>(&G);
    ASSERT_TRUE(View);
    QComboBox* Box = ClickCell(*View, 1, 1);
    ASSERT_TRUE(Box);
    const QStringList Components = Items(*Box);
    // value(0) yields an empty string for an empty list, so a list without entries fails here
    // instead of reading out of range.
    EXPECT_EQ(Components.value(0), AmbientConditionsName);
    EXPECT_TRUE(Components.contains("Driven"));
    EXPECT_FALSE(Components.contains("Case"));  // not the case control itself
    Pick(*Box, "Driven");
    EXPECT_EQ(G.Cells(1, 1), "Driven");

    // The row's component has to be chosen first, because the fields listed here belong to it. The
    // pointer is fetched anew, since this click opens another drop-down.
    Box = ClickCell(*View, 1, 2);
    ASSERT_TRUE(Box);
    EXPECT_TRUE(Items(*Box).contains("X input"));
    Pick(*Box, "X input");
    // Cells takes the column first and then the row, the reverse of ClickCell: (2, 1) is the cell
    // just opened with row 1, column 2. Picking the caption "X input" also puts the field name
    // "Xin" in column 4.
    EXPECT_EQ(G.Cells(2, 1), "X input");
    EXPECT_EQ(G.Cells(4, 1), "Xin");
    EXPECT_EQ(C.CtrlNumFldName(1), "Xin");
  });
  C.ShowModal();
}

TEST(CaseCtrlWindow, LoopSeriesGeneratedInTheWindow) {
  TCaseModel<TLoopCaseCtrlForm> m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* Active = W.WidgetAs<QWidget>(&C.LoopActiveCheckFld(1));
    ASSERT_TRUE(Active);
    C.LoopActiveCheckFld(1).SetChecked(true);
    auto* Comp = W.WidgetAs<QComboBox>(&C.ModelCompComboBoxFld(1));
    ASSERT_TRUE(Comp);
    Pick(*Comp, "Driven");
    auto* Par = W.WidgetAs<QComboBox>(&C.InpParComboBoxFld(1));
    ASSERT_TRUE(Par);
    Pick(*Par, "Yin");
    EXPECT_EQ(C.CtrlNumFldName(1), "Yin");
    W.activateWindow();  // back from the drop-downs
    // setFocus takes effect only in the active window, and the typing below relies on focus moving
    // from field to field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    for (auto [Field, Text] : {std::pair{&C.LoopStartNumFld(1), "1"}, std::pair{&C.LoopEndNumFld(1), "2"},
                               std::pair{&C.LoopIncrNumFld(1), "0.25"}}) {
      auto* Edit = W.WidgetAs<QLineEdit>(Field);
      ASSERT_TRUE(Edit);
      Edit->setFocus();
      // With the old text selected, the typed number replaces it instead of being added to it; Tab
      // then leaves the field, which ends the edit.
      Edit->selectAll();
      QTest::keyClicks(Edit, Text);
      QTest::keyClick(Edit, Qt::Key_Tab);
    }
    // From 1 to 2 in steps of 0.25 gives 1, 1.25, 1.5, 1.75 and 2: five values, the end included.
    EXPECT_EQ(C.LoopNumGrid(1).RowCount(), 5);  // the list follows start, end and increment
    auto* Generate = W.WidgetAs<QPushButton>(&C.GenSeriesButton());
    ASSERT_TRUE(Generate);
    QTest::mouseClick(Generate, Qt::LeftButton);
    // Five points plus the header row make six, so row 5 is the last point and column 2 holds the
    // end value 2 there.
    EXPECT_EQ(C.TransGrid().RowCount(), 6);
    EXPECT_NEAR(C.TransGrid().DValues(2, 5), 2, 1e-12);
    EXPECT_TRUE(C.TransTabSheet().IsActive());
  });
  C.ShowModal();
}

// ---- pictures ---------------------------------------------------------------------------------

TEST(Screens, ManualCaseControl) {
  // The skip returns from the test before a model is built, so an ordinary run writes no pictures.
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TCaseModel<TManualCaseCtrlForm> m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", true);
  m.Ctrl->SetCaseCtrlPar(2, AmbientConditionsName, "Zp", true);
  m.Ctrl->SetCaseCtrlPar(3, "Driven", "Yin", false);
  // Column 3 of row 2, the row that was given "Zp" above.
  m.Ctrl->InputControlGrid().SetCells(3, 2, "5000");
  TWindowPresenter P([&](TFieldFormWindow& W) { SavePages(W, *m.Ctrl, "manual-case-control"); });
  m.Ctrl->ShowModal();
}

TEST(Screens, LoopCaseControl) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TCaseModel<TLoopCaseCtrlForm> m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  TWindowPresenter P([&](TFieldFormWindow& W) {
    // Loops 1 and 3 are filled and loop 2 is left as it was. The ranges describe 0, 0.5, 1 for
    // "Xin" and 10, 20, 30, 40 for "Yin".
    for (auto [k, Fld, Start, End, Incr] : {std::tuple{1, "Xin", 0.0, 1.0, 0.5}, std::tuple{3, "Yin", 10.0, 40.0, 10.0}}) {
      C.LoopActiveCheckFld(k).SetChecked(true);
      C.ModelCompComboBoxFld(k).SetText("Driven");
      // Setting the text is followed by an explicit Change, in place of a pick by hand. The
      // component comes first, and UpdateCombo runs before the parameter that depends on it is
      // set.
      C.ModelCompComboBoxFld(k).Change();
      C.UpdateCombo(k);
      C.InpParComboBoxFld(k).SetText(Fld);
      C.InpParComboBoxFld(k).Change();
      C.LoopStartNumFld(k).SetValue(Start);
      C.LoopEndNumFld(k).SetValue(End);
      C.LoopIncrNumFld(k).SetValue(Incr);
    }
    // The series is generated before the pages are saved, so that the pictures show it.
    C.GenerateSeries();
    SavePages(W, C, "loop-case-control");
  });
  C.ShowModal();
}

TEST(Screens, OperatingEnvelopeScheduler) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TCaseModel<TOperEnvSchedForm> m("TOperEnvSchedForm");
  RegisterModelClasses();
  // The classes must be registered before a component can be added by class name, and "Power" must
  // exist before the scheduler is pointed at it below.
  m.B.Add("Power", "TCtrlForm", {}, ctNoLink);
  m.FocusCase("SSS");
  TOperEnvSchedForm& S = *m.Ctrl;
  TWindowPresenter P([&](TFieldFormWindow& W) {
    S.OperEncSchedCtrlCompCBoxFld().SetText("Power");
    S.InitializeControlStates();
    auto Set = [&](TOperEnvSchedForm::TListKind Kind, double Start, double End, double Incr) {
      S.List(Kind).Start->SetValue(Start);
      S.List(Kind).End->SetValue(End);
      S.List(Kind).Incr->SetValue(Incr);
      // The button handler is called directly, after the three numbers it works from have been
      // set.
      S.EnvSpeedButtonClick(Kind);
    };
    Set(TOperEnvSchedForm::lkP, 0, 10000, 5000);
    // With both ends counted this describes eight values, 0.2 to 0.9; the lists before and after
    // it describe three each.
    Set(TOperEnvSchedForm::lkV, 0.2, 0.9, 0.1);
    Set(TOperEnvSchedForm::lkCtrl, 0.6, 1.0, 0.2);
    S.VcLimitsRBtnFld().SetChecked(true);
    S.q_or_VcminFld().SetValue(50);
    S.q_or_VcmaxFld().SetValue(200);
    // Applied last, once the lists and limits are in place, and still inside the lambda because
    // SavePages needs the open window.
    S.ApplyEnvelope();
    SavePages(W, S, "operating-envelope-scheduler");
  });
  S.ShowModal();
}

}  // namespace
}  // namespace vyn::modeltest
