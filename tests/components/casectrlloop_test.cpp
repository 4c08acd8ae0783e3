// The loop case control: value lists, the series of every combination, regeneration before a
// run, copying loops, and the case types it may be placed in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "casectrlfixture.h"
#include "components/controls/casectrlloop.h"

namespace vyn::modeltest {
namespace {

using TLoopModel = TCaseModel<TLoopCaseCtrlForm>;

std::vector<std::string> ListTexts(const TNumGrid& G) {
  std::vector<std::string> R;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) R.push_back(G.Cells(0, r));
  return R;
}

// Loop k on field Fld of "Driven" with the list Start .. End by Incr.
void SetLoop(TLoopCaseCtrlForm& C, int k, const std::string& Fld, double Start, double End, double Incr) {
  C.LoopActiveCheckFld(k).SetChecked(true);
  C.ModelCompComboBoxFld(k).SetText("Driven");
  C.ModelCompComboBoxFld(k).Change();
  C.InpParComboBoxFld(k).SetText(Fld);
  C.InpParComboBoxFld(k).Change();
  C.LoopStartNumFld(k).SetValue(Start);
  C.LoopEndNumFld(k).SetValue(End);
  C.LoopIncrNumFld(k).SetValue(Incr);
  C.LoopSpeedButtonClick(k);
}

TEST(LoopCaseCtrl, ValueLists) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double Start, End, Incr;
    std::vector<std::string> List;
  };
  const TCase Cases[] = {
      {0, 1, 0.3, {"0", "0.3", "0.6", "0.9", "1"}},
      {0, 1, 0.25, {"0", "0.25", "0.5", "0.75", "1"}},
      {10, 0, 1, {"0"}},         // increment of the wrong sign: the end alone
      {10, 0, -2.5, {"10", "7.5", "5", "2.5", "0"}},
      {3, 7, 0, {"3"}},          // no increment: the start alone
      {NaN, 7, 1, {""}},         // no start: one empty row
      {0, 1, 1e-5, {"a", "b"}},  // more than 10000 values: the list stays
  };
  for (const TCase& c : Cases) {
    TNumGrid G("List");
    G.SetColCount(1);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.SetRowCount(2);
    G.SetCells(0, 0, "a");
    G.SetCells(0, 1, "b");
    ResetValueListGrid(G, c.Start, c.End, c.Incr);
    std::vector<std::string> Got;
    for (int r = 0; r < G.RowCount(); ++r) {
      const std::string& T = G.Cells(0, r);
      double V = 0;
      Got.push_back(T.empty() || !TryStrToFloat(T, V) ? T : FloatToStr(V));
    }
    EXPECT_EQ(Got, c.List) << c.Start << " " << c.End << " " << c.Incr;
  }
}

TEST(LoopCaseCtrl, SeriesOfEveryCombination) {
  for (bool AutoBreak : {true, false}) {
    TLoopModel m("TLoopCaseCtrlForm");
    m.FocusCase("SSS");
    TLoopCaseCtrlForm& C = *m.Ctrl;
    SetLoop(C, 1, "Xin", 0, 1, 0.5);  // 3 values
    SetLoop(C, 3, "Yin", 10, 40, 10);  // 4 values
    C.AutoBreakCheckFld().SetChecked(AutoBreak);
    ASSERT_TRUE(C.GenerateSeries());
    EXPECT_EQ(m.Told("12 series points generated"), 1);

    const TTimeSeriesGrid& S = C.TransGrid();
    ASSERT_EQ(S.RowCount(), 13);
    EXPECT_FALSE(S.Columns()[3].Visible());  // loop 2 takes no part
    std::vector<int> Breaks;
    for (int p = 1; p <= 12; ++p) {
      EXPECT_EQ(const_cast<TTimeSeriesGrid&>(S).DValues(0, p), p);
      // Loop 3 fastest.
      EXPECT_NEAR(const_cast<TTimeSeriesGrid&>(S).DValues(2, p), 0.5 * ((p - 1) / 4), 1e-12) << p;
      EXPECT_NEAR(const_cast<TTimeSeriesGrid&>(S).DValues(4, p), 10 * ((p - 1) % 4 + 1), 1e-12) << p;
      if (S.CheckedStatus(1, p)) Breaks.push_back(p);
    }
    EXPECT_EQ(Breaks, AutoBreak ? (std::vector<int>{1, 5, 9}) : (std::vector<int>{}));

    // The series runs point by point (with the breaks before points 5 and 9).
    m.RunSeries();
    ASSERT_EQ(m.SeriesRowTimes().size(), AutoBreak ? 14u : 12u);
    const TDrivenPoint& Last = m.Driven->Points.back();
    EXPECT_EQ(Last.Time, 12);
    EXPECT_NEAR(Last.X, 1, 1e-12);
    EXPECT_NEAR(Last.Y, 40, 1e-12);
  }
}

TEST(LoopCaseCtrl, ChangedInputIsRegeneratedBeforeARun) {
  TLoopModel m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  SetLoop(C, 1, "Xin", 0, 1, 0.5);
  ASSERT_TRUE(C.GenerateSeries());
  // Edited afterwards: Abort runs nothing.
  C.LoopEndNumFld(1).SetValue(0.5);
  C.LoopSpeedButtonClick(1);
  m.B.Msgs->QueueAnswer(mrAbort);
  C.RunCaseButtonClick();
  EXPECT_EQ(m.Told("Input has changed. Re-regenerate series?"), 1);
  EXPECT_TRUE(m.Rows(false).empty());
  EXPECT_EQ(C.TransGrid().RowCount(), 4);
  // Yes makes the series anew and runs it.
  m.B.Msgs->QueueAnswer(mrYes);
  C.RunCaseButtonClick();
  EXPECT_EQ(C.TransGrid().RowCount(), 3);
  EXPECT_EQ(m.RowComments(false), (std::vector<std::string>{"Design Point", "<auto-break>", "", ""}));
  // OK with changed input: Abort keeps the form open.
  C.InputChanged = true;
  m.B.Msgs->QueueAnswer(mrAbort);
  EXPECT_FALSE(C.CloseWith(mrOk));
}

// A list cell left blank is no value, as a blank anywhere else in a case control: the series is
// not made (the table keeps the one it held), the refusal names the list's row, and a run makes
// no point at 0.
TEST(LoopCaseCtrl, ABlankListCellIsNoValue) {
  TLoopModel m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  SetLoop(C, 1, "Xin", 0.5, 1, 0.25);
  ASSERT_TRUE(C.GenerateSeries());
  C.LoopNumGrid(1).SetCells(0, 1, "");  // 0.5, blank, 1
  C.InputChanged = true;
  m.B.Msgs->Clear();
  EXPECT_FALSE(C.GenerateSeries());
  EXPECT_EQ(m.Told("Table \"Loop 1\", row 2"), 1);
  EXPECT_EQ(m.Told("3 series points generated"), 0);
  ASSERT_EQ(C.TransGrid().RowCount(), 4);
  EXPECT_EQ(C.TransGrid().DValues(2, 2), 0.75);
  // Run with the regeneration it asks for: nothing runs.
  m.B.Msgs->QueueAnswer(mrYes);
  C.RunCaseButtonClick();
  EXPECT_EQ(m.Told("Input has changed. Re-regenerate series?"), 1);
  EXPECT_TRUE(m.Rows(false).empty());
  EXPECT_TRUE(m.Driven->Points.empty());
}

TEST(LoopCaseCtrl, LoopWhoseFieldIsGoneIsCleared) {
  TLoopModel m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  SetLoop(C, 1, "Xin", 0, 1, 0.5);
  SetLoop(C, 2, "Yin", 1, 2, 1);
  C.InpParComboBoxFld(2).SetText("");
  C.InpParComboBoxFld(2).SetSavedText("Gone");
  ASSERT_TRUE(C.GenerateSeries());
  EXPECT_EQ(C.TransGrid().RowCount(), 4);
  EXPECT_FALSE(C.TransGrid().Columns()[3].Visible());
  EXPECT_TRUE(std::isnan(C.LoopStartNumFld(2).Value()));  // the loop's choice is cleared
}

TEST(LoopCaseCtrl, CopyingALoopMovesIt) {
  TLoopModel m("TLoopCaseCtrlForm");
  m.FocusCase("SSS");
  TLoopCaseCtrlForm& C = *m.Ctrl;
  SetLoop(C, 1, "Yin", 2, 6, 2);
  C.CopyButton(1, 2).Click();
  EXPECT_FALSE(C.LoopActiveCheckFld(1).Checked());
  EXPECT_EQ(C.CtrlCompName(1), "");
  EXPECT_EQ(ListTexts(C.LoopNumGrid(1)), std::vector<std::string>{"0"});
  EXPECT_TRUE(C.LoopActiveCheckFld(2).Checked());
  EXPECT_EQ(C.CtrlCompName(2), "Driven");
  EXPECT_EQ(C.CtrlNumFldName(2), "Yin");
  EXPECT_EQ(C.LoopStartNumFld(2).Value(), 2);
  EXPECT_EQ(C.LoopEndNumFld(2).Value(), 6);
  EXPECT_EQ(C.LoopNumGrid(2).RowCount(), 3);
  EXPECT_EQ(C.ParSaveTitleStringFld(2).Text(), "Y input");
  EXPECT_THROW(C.LoopActiveCheckFld(4), std::out_of_range);
}

TEST(LoopCaseCtrl, OnlySeriesCasesTakeIt) {
  TLoopModel m("TLoopCaseCtrlForm");
  m.FocusCase("SS");
  EXPECT_FALSE(m.Ctrl->CheckAllowCompInCfg(true));
  EXPECT_EQ(m.Told("Cannot add Loop case control to a single point case cfg."), 1);
  for (const char* Case : {"DPS", "SSS", "TR"}) {
    m.FocusCase(Case);
    EXPECT_TRUE(m.Ctrl->CheckAllowCompInCfg(true)) << Case;
  }
}

}  // namespace
}  // namespace vyn::modeltest
