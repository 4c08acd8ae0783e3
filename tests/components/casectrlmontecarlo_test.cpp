// The Monte Carlo series generator against sampling theory, its seeds, its point counts and the
// case types it runs in; the control switch.
#include <gtest/gtest.h>

#include <cmath>

#include "casectrlfixture.h"
#include "components/controls/casectrlmontecarlo.h"
#include "components/controls/casectrlswitch.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn::modeltest {
namespace {

using TMonteCarloModel = TCaseModel<TMonteCarloSeriesCaseCtrlForm>;

// Parameter row p on Fld of "Driven" with mean and sigma (display units).
void SetDraw(TMonteCarloSeriesCaseCtrlForm& C, int p, const std::string& Fld, double Mean, double Sigma) {
  ASSERT_TRUE(C.SetCaseCtrlPar(p, "Driven", Fld, true));
  C.InputControlGrid().SetCValues(3, p, Mean);
  C.InputControlGrid().SetCValues(7, p, Sigma);
}

std::vector<double> Column(TTimeSeriesGrid& S, int Col) {
  std::vector<double> V;
  for (int r = 1; r < S.RowCount(); ++r) V.push_back(S.DValues(Col, r));
  return V;
}

TEST(MonteCarloCaseCtrl, DrawsFollowTheNormalDistribution) {
  // Published value of the inverse standard normal distribution.
  EXPECT_NEAR(invCumNorm(0.975), 1.959963985, 1e-8);

  TMonteCarloModel m("TMonteCarloSeriesCaseCtrlForm");
  m.FocusCase("SSS");
  TMonteCarloSeriesCaseCtrlForm& C = *m.Ctrl;
  SetDraw(C, 1, "Yin", 10, 2);
  SetDraw(C, 2, "Xin", 0.5, 0);
  C.NrOfSimulations().SetValue(10000);
  C.Seed = 20240611;
  C.GenerateSeriesButtonClick();
  TTimeSeriesGrid& S = C.TransGrid();
  ASSERT_EQ(S.RowCount(), 10001);
  EXPECT_EQ(S.DValues(0, 1), 1);
  EXPECT_EQ(S.DValues(0, 10000), 10000);

  const std::vector<double> Y = Column(S, 2);
  double Sum = 0, Sum2 = 0;
  for (double y : Y) Sum += y;
  const double n = double(Y.size()), Mean = Sum / n;
  for (double y : Y) Sum2 += (y - Mean) * (y - Mean);
  const double Std = std::sqrt(Sum2 / (n - 1));
  // Sampling theory: the mean lies within 3 standard errors, the standard deviation within 5 %.
  EXPECT_NEAR(Mean, 10, 3 * 2 / std::sqrt(n));
  EXPECT_NEAR(Std, 2, 0.05 * 2);
  // A sigma of 0 gives the mean at every point.
  for (double x : Column(S, 3)) ASSERT_NEAR(x, 0.5, 1e-12);

  // The same seed, the same series; another seed, another.
  C.GenerateSeriesButtonClick();
  EXPECT_EQ(Column(S, 2), Y);
  C.Seed = 7;
  C.GenerateSeriesButtonClick();
  EXPECT_NE(Column(S, 2), Y);
}

TEST(MonteCarloCaseCtrl, MeanInTheDisplayUnitOfTheField) {
  TMonteCarloModel m("TMonteCarloSeriesCaseCtrlForm");
  m.FocusCase("SSS");
  TMonteCarloSeriesCaseCtrlForm& C = *m.Ctrl;
  m.FlyCon().UnitsCBoxFld->SetItemIndex(2);  // feet
  m.FlyCon().SetUnits();
  ASSERT_TRUE(C.SetCaseCtrlPar(1, AmbientConditionsName, "Zp", true));
  C.InputControlGrid().SetCValues(3, 1, 16000);  // ft: 4876.8 m
  C.InputControlGrid().SetCValues(7, 1, 0);
  C.NrOfSimulations().SetValue(3);
  C.GenerateSeriesButtonClick();
  for (double Zp : Column(C.TransGrid(), 2)) EXPECT_NEAR(Zp, 4876.8, 1e-9);
}

TEST(MonteCarloCaseCtrl, PointCounts) {
  struct TCase {
    double Wanted;
    int Rows;
    bool Warned;
  };
  for (const TCase& c : {TCase{1000, 1001, false}, TCase{2, 3, true}, TCase{0, 1, true}}) {
    TMonteCarloModel m("TMonteCarloSeriesCaseCtrlForm");
    m.FocusCase("SSS");
    SetDraw(*m.Ctrl, 1, "Yin", 0, 1);
    SetDraw(*m.Ctrl, 2, "Xin", 0.5, 0.1);
    m.Ctrl->NrOfSimulations().SetValue(c.Wanted);
    m.Ctrl->GenerateSeriesButtonClick();
    EXPECT_EQ(m.Ctrl->TransGrid().RowCount(), c.Rows) << c.Wanted;
    EXPECT_EQ(m.Told("Number of series must be larger then 2!") == 1, c.Warned) << c.Wanted;
  }
}

TEST(MonteCarloCaseCtrl, RunsOnlyInSeriesCases) {
  TMonteCarloModel m("TMonteCarloSeriesCaseCtrlForm");
  SetDraw(*m.Ctrl, 1, "Yin", 3, 1);
  m.Ctrl->NrOfSimulations().SetValue(1000);
  m.Ctrl->Seed = 1;
  m.Ctrl->GenerateSeriesButtonClick();
  for (const char* Case : {"SS", "TR"}) {
    m.FocusCase(Case);
    EXPECT_FALSE(m.Ctrl->CalcStart(cmSteadyState)) << Case;
  }
  EXPECT_EQ(m.Told("The Monte Carlo Series component can only be used for series calculation!"), 2);

  // A steady-state series: one converged row per point, each at its drawn value, and none
  // beyond the last.
  m.FocusCase("SSS");
  m.Ctrl->SetTransOrStStOptions();
  m.RunSeries();
  EXPECT_EQ(m.SeriesRowTimes().size(), 1000u);
  ASSERT_EQ(m.Driven->Points.size(), 1000u);
  EXPECT_EQ(m.Driven->Points.back().Time, 1000);
  for (int p = 1; p <= 1000; ++p)
    EXPECT_NEAR(m.Driven->Points[std::size_t(p - 1)].Y, m.Ctrl->TransGrid().DValues(2, p), 1e-12);
}

// ---- the control switch ---------------------------------------------------------------------------

using TSwitchModel = TCaseModel<TSwitchCtrlForm>;

TEST(SwitchCtrl, WhenValuesAreWritten) {
  struct TCase {
    bool Active;
    int Position;
    double Input1;
    bool Writes;
  };
  const TCase Cases[] = {{true, 1, 0, true}, {true, 0, 1, false}, {false, 0, 1, true}, {false, 1, 0, false}};
  TSwitchModel m("TSwitchCtrlForm");
  for (const TCase& c : Cases) {
    m.Ctrl->ActiveCheckFld().SetChecked(c.Active);
    m.Ctrl->SwitchOptRGF().SetItemIndex(c.Position);
    m.Ctrl->Input1().SetValue(c.Input1);
    EXPECT_EQ(m.Ctrl->DoSetModelNumFldValuesForCalc(), c.Writes);
  }
  // The switch positions set Input1.
  m.Ctrl->SwitchOptRGF().SetItemIndex(0);
  m.Ctrl->SwitchOptRGF().SetItemIndex(1);
  EXPECT_EQ(m.Ctrl->Input1().Value(), 1);
  m.Ctrl->SwitchOptRGF().SetItemIndex(0);
  EXPECT_EQ(m.Ctrl->Input1().Value(), 0);
}

TEST(SwitchCtrl, AModelWithASwitchLoadsShowsAndRuns) {
  // A switch stored in a model: read into a new panel of the model, shown and run.
  TSwitchModel m("TSwitchCtrlForm");
  m.Ctrl->SwitchOptRGF().SetItemIndex(1);
  TXmlDocument Doc;
  Doc.LoadFromString("<Comp/>");
  m.Ctrl->WriteToXML(Doc.Root());

  TVyncomp& P = m.B.Add("Switch2", "TSwitchCtrlForm", {}, ctNoLink);
  auto& S = m.B.Form<TSwitchCtrlForm>(P);
  ASSERT_TRUE(S.ReadFromXML(Doc.Root(), true));
  S.AfterLoad();
  S.AfterModelLoad();
  EXPECT_EQ(S.Input1().Value(), 1);
  EXPECT_EQ(S.CaseCtrlParCount(), 0);
  S.SetCompNameText("Switch2");  // names and IDs are unique in a model
  S.ID().SetText("sw2");
  EXPECT_EQ(S.ShowModal(), mrOk);
  EXPECT_EQ(S.SwitchOptRGF().ItemIndex(), 1);

  // Disabled, it writes nothing; the model runs with the inputs as they stand.
  m.FocusCase("SS");
  m.Driven->X->SetValue(0.3);
  for (TSwitchCtrlForm* F : {m.Ctrl, &S}) F->SwitchOptRGF().SetItemIndex(0);
  ASSERT_TRUE(m.M.CalcSteadyState(false, true));
  EXPECT_EQ(m.Driven->Points.back().X, 0.3);
  m.Ctrl->RunCaseButtonClick();
  EXPECT_EQ(m.Told("No active case control inputs"), 1);
}

}  // namespace
}  // namespace vyn::modeltest
