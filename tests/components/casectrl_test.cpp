// The case control base and the manual case control on a small model: series options, values
// written per point and evaluation, automatic breaks, the ambient conditions, refusals, and the
// manual grid's rows and series columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "casectrlfixture.h"
#include "components/controls/casectrlmanual.h"
#include "model/options/genoptions.h"
#include "model/options/runoptions.h"
#include "tests/common/alloccount.h"

namespace vyn::modeltest {
namespace {

using TManualModel = TCaseModel<TManualCaseCtrlForm>;

// A steady-state series of three points driving X: 0.1, 0.5, 0.3 at points 1, 2, 3.
void SetUpSeries(TManualModel& m) {
  m.FocusCase("SSS");
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", true));
  TTimeSeriesGrid& G = m.Ctrl->TransGrid();
  G.SetRowCount(4);
  const double X[] = {0.1, 0.5, 0.3};
  for (int r = 1; r <= 3; ++r) {
    G.SetDValues(0, r, r);
    G.SetDValues(2, r, X[r - 1]);
  }
  m.Ctrl->SetTransOrStStOptions();
}

TEST(CaseCtrl, SteadyStateSeriesRunsThePointsOfTheTable) {
  TManualModel m("TManualCaseCtrlForm");
  SetUpSeries(m);
  // 4 intervals a point: the model's series options follow.
  EXPECT_EQ(m.M.Options.tstartdef, 1);
  EXPECT_EQ(m.M.Options.dtdef, 0.25);
  EXPECT_EQ(m.M.Options.Output.dtoutput, 1);
  EXPECT_EQ(m.M.Options.Tmax, 1e20);
  EXPECT_EQ(m.M.TransOptions->dtdef->Value(), 0.25);
  EXPECT_TRUE(m.Ctrl->TransEnable().Checked());
  EXPECT_FALSE(m.FlyCon().TransEnable->Checked());

  m.RunSeries();
  // The run ends with the last point; rows at the points, the values interpolated between them.
  EXPECT_EQ(m.SeriesRowTimes(), (std::vector<double>{1, 2, 3}));
  std::vector<double> Times, X;
  for (const TDrivenPoint& P : m.Driven->Points) {
    Times.push_back(P.Time);
    X.push_back(P.X);
  }
  EXPECT_EQ(Times, (std::vector<double>{1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3}));
  const double Expected[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.45, 0.4, 0.35, 0.3};
  for (std::size_t k = 0; k < X.size(); ++k) EXPECT_NEAR(X[k], Expected[k], 1e-12) << k;
  // The model time beyond the table goes back to the start point.
  EXPECT_EQ(m.M.TransTime, 1);
  EXPECT_TRUE(m.Driven->X->Validate());
}

TEST(CaseCtrl, PointIntervalsFollowTheModelTimeStep) {
  struct TCase {
    double dt, Intervals, Expected;
  };
  for (const TCase& c : {TCase{0.1, 2, 10}, TCase{2, 2, 2}, TCase{0.25, 8, 8}}) {
    TManualModel m("TManualCaseCtrlForm");
    m.M.TransOptions->dtdef->SetValue(c.dt);
    m.M.TransOptions->CoreOptionsChanged();
    m.Ctrl->NpointIntervalsNumFld().SetValue(c.Intervals);
    m.Ctrl->GetTransOrStStOptions();
    EXPECT_EQ(m.Ctrl->NpointIntervalsNumFld().Value(), c.Expected) << c.dt;
  }
}

TEST(CaseCtrl, OneAutoBreakPerCheckedBreakAndRun) {
  // Rows checked "Break": the break line goes before that point's row, once in every run; a
  // break on the last row too. Every run begins after a break of its own (one break serves when
  // the first row is checked).
  struct TCase {
    std::vector<int> BreakRows;
    std::vector<std::string> Comments;
  };
  const TCase Cases[] = {
      {{2}, {"<auto-break>", "", "<auto-break>", "", ""}},
      {{3}, {"<auto-break>", "", "", "<auto-break>", ""}},
      {{1, 3}, {"<auto-break>", "", "", "<auto-break>", ""}},
  };
  for (const TCase& c : Cases) {
    TManualModel m("TManualCaseCtrlForm");
    SetUpSeries(m);
    for (int r : c.BreakRows) m.Ctrl->TransGrid().SetCheckedStatus(1, r, true);
    m.RunSeries();
    std::vector<std::string> Rows = m.RowComments(false);
    Rows.erase(Rows.begin());  // the design point the run computed first
    EXPECT_EQ(Rows, c.Comments);
    // A second run: its own breaks, once each.
    const std::size_t Before = m.RowComments(false).size();
    m.RunSeries();
    EXPECT_EQ(m.RowComments(false).size() - Before, c.Comments.size());
  }
}

TEST(CaseCtrl, AmbientConditionsActInTheSameEvaluation) {
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, AmbientConditionsName, "Zp", true));
  TNumGrid& G = m.Ctrl->InputControlGrid();
  EXPECT_EQ(G.Cells(5, 1), "[m]");
  G.SetCells(3, 1, "5000");
  ASSERT_TRUE(m.M.CalcSteadyState(false, true));
  // Every off-design evaluation saw 5000 m, the first one included.
  const auto& E = m.Driven->Evaluations;
  const auto FirstOD = std::find_if(E.begin(), E.end(), [](const TDrivenPoint& P) { return P.Zp != 0; });
  ASSERT_NE(FirstOD, E.end());
  EXPECT_TRUE(std::all_of(FirstOD, E.end(), [](const TDrivenPoint& P) { return P.Zp == 5000; }));
  EXPECT_EQ(m.Driven->Points.back().Zp, 5000);

  // The same altitude typed in feet (1 ft = 0.3048 m exactly) gives the same SI value.
  m.FlyCon().UnitsCBoxFld->SetItemIndex(2);
  m.FlyCon().SetUnits();
  m.Ctrl->ReSetCaseCtrlValuesFromModelNumFld(1);
  EXPECT_EQ(G.Cells(5, 1), "[ft]");
  G.SetCells(3, 1, FloatToStr(5000 / 0.3048));
  EXPECT_NEAR(m.Ctrl->GetSinglePointValueForModelNumFld(1), 5000, 1e-9);
}

TEST(CaseCtrl, ValueOutsideTheFieldRangeFailsThePoint) {
  TManualModel m("TManualCaseCtrlForm");
  SetUpSeries(m);
  m.Ctrl->TransGrid().SetDValues(2, 2, 1.2);  // point 2, X has Max 1
  m.RunSeries();
  // The points up to 1.75 (X 0.925) converged; point 2 failed, its comment naming the value, the
  // range, the point and the case control.
  EXPECT_EQ(m.Driven->PointTimes(), (std::vector<double>{1, 1.25, 1.5, 1.75}));
  const std::string Quoted =
      "\"X input (=1.2) outside range (0..1) at Point/Time 2 in " + m.Ctrl->IDstr() + "\"";
  EXPECT_NE(m.M.OPointComment.find(Quoted), std::string::npos) << m.M.OPointComment;
  EXPECT_EQ(m.M.SimError(), seCalcListBegin);
  // The field kept its range check and never got the value.
  EXPECT_TRUE(m.Driven->X->Validate());
  EXPECT_NEAR(m.Driven->Evaluations.back().X, 0.925, 1e-12);
}

TEST(CaseCtrl, SeriesTableThatCannotBeReadWritesNothing) {
  TManualModel m("TManualCaseCtrlForm");
  SetUpSeries(m);
  m.Ctrl->TransGrid().SetDValues(0, 3, 2);  // points 1, 2, 2: nothing follows point 2
  m.RunSeries();
  // Rows out of order would give the values of another point: the table gives none, and the
  // row is named.
  EXPECT_TRUE(m.Driven->PointTimes().empty());
  EXPECT_TRUE(std::none_of(m.Driven->Evaluations.begin(), m.Driven->Evaluations.end(),
                           [](const TDrivenPoint& P) { return P.X == 0; }));
  EXPECT_GE(m.Told(m.Ctrl->TransGrid().CellPlace(0, 3) + " is not above the Point of the row before"), 1);
  EXPECT_GE(m.Told("Cannot read the series table of " + m.Ctrl->IDstr()), 1);
}

TEST(CaseCtrl, RunRefusals) {
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", false));
  m.Ctrl->RunCaseButtonClick();
  EXPECT_EQ(m.Told("No active case control inputs"), 1);

  m.Ctrl->ActiveCheckFld().SetChecked(false);
  EXPECT_FALSE(m.Ctrl->RunCaseBitButton().Enabled());
  m.Ctrl->RunCaseButtonClick();
  EXPECT_EQ(m.Told("Case control component " + m.Ctrl->IDstr() + " not active"), 1);
  EXPECT_TRUE(m.Rows(false).empty());

  // Switched off, a run of the model writes nothing into the fields.
  m.Ctrl->InputControlGrid().SetCheckedStatus(6, 1, true);
  m.Ctrl->InputControlGrid().SetCells(3, 1, "0.9");
  m.Driven->X->SetValue(0.2);
  ASSERT_TRUE(m.M.CalcSteadyState(false, true));
  EXPECT_EQ(m.Driven->Points.back().X, 0.2);
  // Switched on, the value is written; the Run button runs the case.
  m.Ctrl->ActiveCheckFld().SetChecked(true);
  m.Ctrl->RunCaseButtonClick();
  EXPECT_EQ(m.Driven->Points.back().X, 0.9);
}

TEST(CaseCtrl, DuplicateParametersFailTheModelCheck) {
  for (bool SecondActive : {true, false}) {
    TManualModel m("TManualCaseCtrlForm");
    m.FocusCase("SS");
    ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", true));
    ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(2, "Driven", "Yin", SecondActive));
    EXPECT_TRUE(m.Ctrl->CheckComponent(cmSteadyState));
    ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(2, "Driven", "Xin", SecondActive));
    EXPECT_EQ(m.Ctrl->DuplicateCaseControlParExists(2), 1);
    EXPECT_FALSE(m.Ctrl->CheckComponent(cmSteadyState));
    EXPECT_EQ(m.Told("Case control parameter\r\n\r\nX input\r\n\r\nhas duplicates in " + m.Ctrl->IDstr()),
              1);
    EXPECT_FALSE(m.M.CalcSteadyState(false, true));
  }
}

TEST(CaseCtrl, ParameterWhoseFieldIsGoneIsRefused) {
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", true));
  m.Ctrl->InputControlGrid().SetCells(4, 1, "Gone");
  EXPECT_FALSE(m.M.CalcSteadyState(false, true));
  EXPECT_GE(m.Told("No input parameter specified for component 'Driven'"), 1);
  // The field's title changed since it was chosen: the row is invalid.
  m.Ctrl->InputControlGrid().SetCells(4, 1, "Xin");
  m.Driven->X->EditLabel().Caption = "X renamed";
  EXPECT_FALSE(m.Ctrl->InputControlGridRowValid(1));
  EXPECT_FALSE(m.M.CalcSteadyState(false, true));
  EXPECT_EQ(m.Told("Input 'X input' of component 'Driven' \r\nin case control 'Case' is invalid!"), 1);
}

// A row whose field the case type cannot take (a design input in a steady-state case) is named
// once, with why; no second box invites the user to choose another input and lose the row.
TEST(CaseCtrl, ARowTheCaseTypeCannotTakeIsNamedOnce) {
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xdes", true);
  ASSERT_EQ(m.Ctrl->InputControlGrid().Cells(TManualCaseCtrlForm::icInputName, 1), "Xdes");
  m.B.Msgs->Clear();
  EXPECT_FALSE(m.M.CalcSteadyState(false, true));
  EXPECT_EQ(
      m.Told("Input 'X design' of component 'Driven' \r\nin case control 'Case' is disabled!"), 1);
  for (const TMessageRecord& R : m.B.Msgs->Messages())
    EXPECT_EQ(R.Text.find("Re-select input parameter"), std::string::npos) << R.Text;
}

TEST(ManualCaseCtrl, SeriesColumnsFollowTheParameterRows) {
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SSS");
  TManualCaseCtrlForm& C = *m.Ctrl;
  ASSERT_TRUE(C.SetCaseCtrlPar(1, "Driven", "Xin", true));
  ASSERT_TRUE(C.SetCaseCtrlPar(2, "Driven", "Yin", true));
  TTimeSeriesGrid& S = C.TransGrid();
  S.SetCells(2, 1, "0.25");
  S.SetCells(3, 1, "7");
  ASSERT_EQ(S.ColCount(), 4);

  // A row inserted between the two: its column comes between theirs, the index is renumbered.
  TNumGrid& G = C.InputControlGrid();
  G.InsertRow(2);
  EXPECT_EQ(S.ColCount(), 5);
  EXPECT_EQ(S.Cells(2, 1), "0.25");
  EXPECT_EQ(S.Cells(4, 1), "7");
  EXPECT_EQ(S.Columns()[4].Title().Caption(), "Driven\r\nY input");
  EXPECT_EQ(G.Cells(0, 1) + G.Cells(0, 2) + G.Cells(0, 3), "123");
  EXPECT_EQ(C.CtrlNumFldName(3), "Yin");

  // Deleted again, the columns close up; the series points stay as they are.
  S.SetCells(0, 1, "5");
  G.DeleteARow(2);
  EXPECT_EQ(S.ColCount(), 4);
  EXPECT_EQ(S.Cells(3, 1), "7");
  EXPECT_EQ(S.DValues(0, 1), 5);
  EXPECT_EQ(G.Cells(0, 2), "2");
}

TEST(ManualCaseCtrl, SeriesAndSinglePointEditing) {
  TManualModel m("TManualCaseCtrlForm");
  TManualCaseCtrlForm& C = *m.Ctrl;
  TNumGrid& G = C.InputControlGrid();
  ASSERT_TRUE(C.SetCaseCtrlPar(1, "Driven", "Xin", true));
  ASSERT_TRUE(C.SetCaseCtrlPar(2, "Driven", "Yin", true));
  m.Driven->X->SetValue(0.4);
  m.Driven->Y->SetValue(-3);

  // A series case: "Value" hidden, "&Add point" shown and appending the fields' present values.
  m.FocusCase("SSS");
  C.InitializeControlStates();
  EXPECT_FALSE(G.Columns()[3].Visible());
  EXPECT_TRUE(C.AddSeriesPointButton().Visible());
  C.AddSeriesPointButtonClick();
  TTimeSeriesGrid& S = C.TransGrid();
  ASSERT_EQ(S.RowCount(), 3);
  EXPECT_EQ(S.DValues(0, 2), 2);
  EXPECT_NEAR(S.DValues(2, 2), 0.4, 1e-12);
  EXPECT_NEAR(S.DValues(3, 2), -3, 1e-12);

  // A single point case: the reverse.
  m.FocusCase("SS");
  C.InitializeControlStates();
  EXPECT_TRUE(G.Columns()[3].Visible());
  EXPECT_FALSE(C.AddSeriesPointButton().Visible());

  // OK drops the rows without a component.
  G.InsertRow(3);
  G.InsertRow(4);
  C.CloseWith(mrOk);
  EXPECT_EQ(C.CaseCtrlParCount(), 2);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(CaseCtrl, EvaluationsAllocateNothing) {
  // Fields and values are taken once per point: an evaluation compares and writes numbers.
  TManualModel m("TManualCaseCtrlForm");
  m.FocusCase("SS");
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(1, "Driven", "Xin", true));
  ASSERT_TRUE(m.Ctrl->SetCaseCtrlPar(2, AmbientConditionsName, "Zp", true));
  m.Ctrl->InputControlGrid().SetCells(3, 1, "0.3");
  m.Ctrl->InputControlGrid().SetCells(3, 2, "2000");
  ASSERT_TRUE(m.M.CalcSteadyState(false, true));
  m.Driven->Evaluations.reserve(1000);
  TModelform& M = m.M;
  ASSERT_TRUE(M.Check_and_Prepare_Model(cmSteadyState, true, false));
  ASSERT_TRUE(M.CalcStart(cmSteadyState));
  ASSERT_TRUE(M.CalcNewStateStart(cmSteadyState));
  ASSERT_TRUE(M.Calc(cmSteadyState));
  test::TAllocationCount c;
  const bool Ok = M.Calc(cmSteadyState);
  const long n = c.Count();
  EXPECT_TRUE(Ok);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(m.Driven->Evaluations.back().X, 0.3);
  EXPECT_EQ(m.Driven->Evaluations.back().Zp, 2000);
  M.CalcFinally(cmSteadyState);
}

}  // namespace
}  // namespace vyn::modeltest
