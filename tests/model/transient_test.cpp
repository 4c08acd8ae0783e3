// Series and transient runs on the one-shaft test model: where a run ends and the point its status
// and progress box name there, the time history of the lag and the free shaft against independent
// solutions, step halving and the return to the default step, output times, the stepwise form of
// the programming interface, and the failures that end a run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "eqform.h"
#include "model/vynctrl.h"
#include "numfields/numinpdlg.h"
#include "runfixture.h"
#include "tests/common/captionrecording.h"

namespace vyn::modeltest {
namespace {

// The samples of the transient itself (the stabilised start included).
std::vector<TSample> TransientSamples(const std::vector<TSample>& All) {
  std::vector<TSample> s;
  for (const TSample& x : All)
    if (x.Mode == cmTransient || x.Mode == cmTransInitStSt) s.push_back(x);
  return s;
}

void ExpectTimes(const std::vector<double>& Times, const std::vector<double>& Expected) {
  std::string Got;
  for (double t : Times) Got += std::to_string(t) + " ";
  ASSERT_EQ(Times.size(), Expected.size()) << Got;
  for (std::size_t i = 0; i < Times.size(); ++i) EXPECT_NEAR(Times[i], Expected[i], 1e-9) << i;
}

std::vector<double> Grid(double From, double Step, int Count) {
  std::vector<double> t;
  for (int i = 0; i < Count; ++i) t.push_back(From + i * Step);
  return t;
}

void RunTransient(TRunModel& m) {
  m.M.Transient_or_StStSeriesCalc(cmTransient, false, false, true, false);
}

TEST(Transient, RunEndsAtTheFirstPointAtOrBeyondTheEnd) {
  struct TCase {
    double Tmax, SeriesEnd;  // SeriesEnd 0: no input series
    double Step = 0.05;
    int Points = 21;
  };
  // The end at 0.98 with a step of 0.05: the last point is 1.0; an end at 1.0 computes no point
  // one step beyond it, nor does an end of 20 s after 500 steps of 0.04 s (the steps add up to
  // a little less than 20).
  for (TCase c : {TCase{0.98, 0}, TCase{1.0, 0}, TCase{1e20, 0.98}, TCase{20, 0, 0.04, 501}}) {
    SCOPED_TRACE(c.Tmax);
    TRunModel m;
    m.FocusCase("TR");
    m.M.Options.dtdef = m.M.Options.Output.dtoutput = c.Step;
    m.M.Options.Tmax = c.Tmax;
    if (c.SeriesEnd > 0) {
      // A control component's active time table, its last row at SeriesEnd.
      TCtrlForm& Ctrl = m.B.Form<TCtrlForm>(m.B.Add("Ctrl", "TCtrlForm", {}, ctNoLink));
      Ctrl.TransGrid().SetRowCount(3);
      Ctrl.TransGrid().SetDValues(0, 1, 0);
      Ctrl.TransGrid().SetDValues(0, 2, c.SeriesEnd);
      Ctrl.TransEnable().SetChecked(true);
    }
    RunTransient(m);
    ExpectTimes(m.RowTimes(true), Grid(0, c.Step, c.Points));
    EXPECT_EQ(m.Rotor->InitTransientCalls, 1);
    EXPECT_EQ(m.M.StatusText().rfind("Transient completed in: ", 0), 0u) << m.M.StatusText();
    EXPECT_EQ(m.M.SimError(), seNone);
    EXPECT_TRUE(m.M.Enabled());
  }
}

TEST(Transient, RunsRefusedBeforeTheFirstStep) {
  struct TCase {
    double Tmax, Start, dtdef;
    std::string Message;
    int HelpCtx;
  };
  const TCase Cases[] = {
      {1e20, 0, 0.05, "No activated input time series with 2 or more time steps specified",
       81315},
      {1.0, 2, 0.05, "Start time (=2.000) exceeds end time 1.000", 81316},
      {1.0, 0, 0, "Default time step must be a positive number (0)", 0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Message);
    TRunModel m;
    m.FocusCase("TR");
    m.M.Options.Tmax = c.Tmax;
    m.M.Options.tstartdef = c.Start;
    m.M.Options.AlwaysDefStartTime = true;
    m.M.Options.dtdef = c.dtdef;
    RunTransient(m);
    EXPECT_TRUE(m.RowTimes(true).empty());
    const TMessageRecord& Last = m.B.Msgs->Messages().back();
    EXPECT_EQ(Last.Text, c.Message);
    EXPECT_EQ(Last.HelpCtx, c.HelpCtx);
    // Not a run that went well.
    EXPECT_EQ(m.M.SimError(), seInit);
    EXPECT_TRUE(m.M.Enabled());
  }
}

// The lag's time levels see a step of its input at t = 0 as an input rising linearly over the
// first step (all they hold of it is 0 at t = 0 and 1 at t = dt). The exact response of
// tau y' + y = u to that input is, for t >= dt, y = 1 - (tau/dt) (exp(dt/tau) - 1) exp(-t/tau),
// which becomes the step response 1 - exp(-t/tau) as dt goes to 0.
double LagReference(double t, double tau, double dt) {
  return t < dt / 2 ? 0.0 : 1 - tau / dt * std::expm1(dt / tau) * std::exp(-t / tau);
}

void ExpectLagStepResponse(const std::vector<TSample>& Samples, double tau, double dt) {
  for (const TSample& s : Samples)
    EXPECT_NEAR(s.Value, LagReference(s.Time, tau, dt), 1e-12) << s.Time;
}

TEST(Transient, LagAndFreeShaftFollowTheirStepResponses) {
  constexpr double tau = 0.5, dt = 0.05, N0 = 10000, N1 = 12000;
  TRunModel m;
  m.FocusCase("TR");
  m.M.Options.Tmax = 1.0;
  m.Lag->Tau = tau;
  m.Lag->Input = [](double t) { return t > 1e-9 ? 1.0 : 0.0; };
  m.Rotor->Ncmd = [](double t) { return t > 1e-9 ? N1 : N0; };
  RunTransient(m);

  const std::vector<TSample> Lag = TransientSamples(m.Lag->Samples);
  ASSERT_EQ(Lag.size(), 21u);
  ExpectLagStepResponse(Lag, tau, dt);

  // The free shaft: explicit Euler on N' = K (Ncmd - N) / (I 2 pi / 60), each step with the
  // torque of the point it starts from; the stabilised start accelerates nothing. By hand:
  // N(t_n) = N1 - (N1 - N0) (1 - K dt / (I 2 pi / 60))^(n - 1) for n >= 1, N(0) = N0.
  const double r = 1 - m.Rotor->K * dt / (m.Rotor->Inertia * 2 * std::numbers::pi / 60);
  const std::vector<TSample> Speed = TransientSamples(m.Rotor->Samples);
  ASSERT_EQ(Speed.size(), 21u);
  for (const TSample& s : Speed) {
    const int n = int(std::lround(s.Time / dt));
    const double Expected = n == 0 ? N0 : N1 - (N1 - N0) * std::pow(r, n - 1);
    EXPECT_NEAR(s.Value, Expected, 1e-9 * N1) << s.Time;
  }
}

TEST(Transient, HardPointHalvesThenQuartersTheStepThatLaterReturnsToTheDefault) {
  // From t = 0.5 to 0.55 a point has no reachable root unless the step is at most a quarter of
  // the default. The points before it converge with the Jacobian the rotor's step check had made
  // at the step's start, none of their own: by the halving rule (10 Jacobians per halving) the
  // point at 0.5 goes back a step, solving 0.45 again, and is redone as 0.475 with half the step,
  // then from 0.475 (solved again) as 0.4875 with a quarter; the default step is back at the
  // first time on its grid after 0.475 + 0.1.
  TRunModel m;
  m.FocusCase("TR");
  m.M.Options.Tmax = 0.7;
  m.M.Options.IterOptions.Fnstepmax = 100;
  VyncompformRegistry().RegisterClass<TEqForm>("TEqForm");
  TEqForm& Eq = m.B.Form<TEqForm>(m.B.Add("Eq", "TEqForm", {}, ctNoLink));
  TModelform& M = m.M;
  Eq.F = [&M](const double* x, double* e) {
    const double t = M.TransTime;
    if (t > 0.5 - 1e-9 && t < 0.55 - 1e-9 && M.dt > M.Options.dtdef / 4 + 1e-12)
      e[0] = 1 + 0.001 * x[0];
    else if (t > 0.45 - 1e-9 && t < 0.5 - 1e-9)
      e[0] = x[0] - 1.01;
    else
      e[0] = x[0] - 1;
  };
  RunTransient(m);

  std::vector<double> Expected = Grid(0, 0.05, 10);  // up to 0.45
  for (double t : {0.45, 0.475, 0.475, 0.4875}) Expected.push_back(t);
  for (double t : Grid(0.5, 0.0125, 9)) Expected.push_back(t);  // up to 0.6
  for (double t : {0.65, 0.7}) Expected.push_back(t);
  std::vector<double> Times;
  for (const TSample& s : TransientSamples(m.Lag->Samples)) Times.push_back(s.Time);
  ExpectTimes(Times, Expected);
  EXPECT_EQ(m.M.SimError(), seNone);
}

TEST(Transient, TimeHistoryOfShaftsLagsAndComponents) {
  TRunModel m;
  ASSERT_TRUE(m.M.InitModel(true));
  TModelform& M = m.M;
  TShaft& S = *m.Rotor->Shaft;
  TTransferfunction& L = *M.TransFunctions.at(0);
  M.TransStartTime = 0;
  M.Options.dtdef = 0.05;

  // After a decrease at 1.0, kept for 0.1 s: the default step returns at the first time on the
  // 0.05 grid after 1.1.
  M.TransTime = M.t_newtimestepstart = 1.0;
  M.dt = 0.0125;
  S.SetTQaccFP(100);
  std::vector<double> Times;
  while (M.TransTime < 1.25 - 1e-9) {
    L.F += 1;  // the lag's value of the point
    const double N = S.Nt, F = L.F;
    ASSERT_TRUE(M.IncreaseTime());
    Times.push_back(M.TransTime);
    // The shaft integrates its accelerating torque over the new step; the lag's history moves.
    EXPECT_NEAR(S.Nt - N, 100 / (S.Iinert * 2 * std::numbers::pi / 60) * M.dt, 1e-9);
    EXPECT_EQ(L.Fprev, F);
  }
  std::vector<double> Expected = Grid(1.0125, 0.0125, 12);  // up to 1.15
  for (double t : {1.2, 1.25}) Expected.push_back(t);
  ExpectTimes(Times, Expected);
  EXPECT_EQ(m.Rotor->Steps, 14);

  // Back one step: the history with it, never before the start of the transient.
  const double N = S.Ntprev, F = L.Fprev;
  ASSERT_TRUE(M.StepBackTime(false, 0));
  EXPECT_NEAR(M.TransTime, 1.2, 1e-12);
  EXPECT_EQ(S.Nt, N);
  EXPECT_EQ(L.F, F);
  M.TransStartTime = 1.19;
  ASSERT_TRUE(M.StepBackTime(true, 0.025));
  EXPECT_EQ(M.TransTime, 1.19);
  EXPECT_EQ(M.dt, 0.025);
  EXPECT_EQ(M.t_newtimestepstart, 1.19);
}

// A host's step solves its point with the step the host passes, not the one that led to it: a
// step the solver shortens there counts back from the point the histories were stepped from,
// and goes no further than the point the step answers for. (It counted back by the host's step:
// a point at 1.05 s solved with a host's step of 60 s went back to -28.95 s.)
TEST(Transient, AShortenedHostStepCountsBackFromThePointBefore) {
  TRunModel m;
  ASSERT_TRUE(m.M.InitModel(true));
  TModelform& M = m.M;
  TShaft& S = *m.Rotor->Shaft;
  M.TransStartTime = 0;
  M.TransTime = 1.0;
  M.dt = M.Options.dtdef = 0.05;
  S.SetTQaccFP(100);
  ASSERT_TRUE(M.IncreaseTime());
  ASSERT_NEAR(M.TransTime, 1.05, 1e-12);
  const double Before = S.Ntprev;
  M.dt = 60;  // the host's next step
  M.StepwiseAiming = true;
  M.StepwiseTarget = 1.05;
  ASSERT_TRUE(M.ResetTimeStep(30));
  M.StepwiseAiming = false;
  EXPECT_NEAR(M.t_newtimestepstart, 1.0, 1e-12);
  EXPECT_NEAR(M.TransTime, 1.05, 1e-12);
  EXPECT_NEAR(M.dt, 0.05, 1e-12);
  EXPECT_EQ(S.Ntprev, Before);
}

TEST(Transient, SteadyStateSeries) {
  TRunModel m;
  m.FocusCase("SSS");
  m.M.Options.Tmax = 3;
  m.M.Options.dtdef = 1;
  m.M.Options.Output.dtoutput = 1;
  m.Lag->Input = [](double Point) { return 0.1 * Point; };
  m.M.Transient_or_StStSeriesCalc(cmStStSeries, false, true, false, false);
  // The series' rows go to the steady-state table, after the design point's and a break.
  const std::vector<double> Rows = m.RowTimes(false);
  ASSERT_EQ(Rows.size(), 6u);
  ExpectTimes({Rows.begin() + 2, Rows.end()}, {0, 1, 2, 3});
  // Every point a steady state: the lag passes its input.
  int Points = 0;
  for (const TSample& s : m.Lag->Samples)
    if (s.Mode == cmStStSeries) {
      EXPECT_NEAR(s.Value, 0.1 * s.Time, 1e-12);
      ++Points;
    }
  EXPECT_EQ(Points, 4);
  EXPECT_EQ(m.M.StatusText().rfind("St.St. Series completed in: ", 0), 0u);
  for (const TMessageRecord& R : m.B.Msgs->Messages())
    EXPECT_EQ(R.Text.find("Stabilize"), std::string::npos);
}

// The start a series offers: its first point before any run, the start of the run before after a
// run that went through the series (the time then stands one step past its end), and a start the
// user typed in later offers.
TEST(Transient, SeriesOffersItsFirstPointOrTheStartTheUserChose) {
  TRunModel m;
  m.FocusCase("SSS");
  m.M.Options.Tmax = 1e20;
  m.M.Options.dtdef = 1;
  m.M.Options.Output.dtoutput = 1;
  m.M.Options.AlwaysDefStartTime = false;
  // A control component's active series of points 1 to 3.
  TCtrlForm& Ctrl = m.B.Form<TCtrlForm>(m.B.Add("Ctrl", "TCtrlForm", {}, ctNoLink));
  Ctrl.TransGrid().SetRowCount(4);
  for (int r = 1; r <= 3; ++r) Ctrl.TransGrid().SetDValues(0, r, r);
  Ctrl.TransEnable().SetChecked(true);
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  std::vector<double> Offered;
  double Typed = std::nan("");
  Presenter.OnShow = [&](TFieldForm& F) {
    auto* Query = dynamic_cast<TNumInpDlgForm*>(&F);
    if (!Query) return;
    Offered.push_back(Query->NumFld1->Value());
    if (!std::isnan(Typed)) Query->NumFld1->SetValue(Typed);
  };
  const auto Run = [&] {
    m.M.Transient_or_StStSeriesCalc(cmStStSeries, true, false, false, false);
    EXPECT_EQ(m.M.StatusText().rfind("St.St. Series completed in: ", 0), 0u) << m.M.StatusText();
  };
  Run();
  Run();
  Typed = 2;
  Run();
  Typed = std::nan("");
  Run();
  SetFormPresenter(nullptr);
  EXPECT_EQ(Offered, (std::vector<double>{1, 1, 1, 2}));
}

// A transient run after rows already in the table is a curve of its own: its rows go after a
// break, so that a graph draws no line from the last run's end back to its start. The start
// offered is the schedule's first time after a run through it with a changed schedule, and after
// a run that failed; only a transient that goes on from where the last one stopped (its end
// raised) is offered that time and keeps the curve.
TEST(Transient, ARunAfterRowsInTheTableIsACurveOfItsOwn) {
  TRunModel m;
  m.FocusCase("TR");
  TModelform& M = m.M;
  M.Options.Tmax = 1e20;
  M.Options.Output.dtoutput = 0.05;
  M.Options.AlwaysDefStartTime = false;
  VyncompformRegistry().RegisterClass<TCtrlForm>("TCtrlForm");
  VyncompformRegistry().RegisterClass<TEqForm>("TEqForm");
  // A control's schedule from 0 to 0.2 s; an equation without a root at 0.1 s while Fail is set.
  TCtrlForm& Ctrl = m.B.Form<TCtrlForm>(m.B.Add("Ctrl", "TCtrlForm", {}, ctNoLink));
  Ctrl.TransEnable().SetChecked(true);
  TTimeSeriesGrid& Schedule = Ctrl.TransGrid();
  Schedule.SetRowCount(3);
  Schedule.SetDValues(0, 1, 0);
  Schedule.SetDValues(0, 2, 0.2);
  bool Fail = false;
  TEqForm& Eq = m.B.Form<TEqForm>(m.B.Add("Eq", "TEqForm", {}, ctNoLink));
  Eq.F = [&](const double* x, double* e) {
    e[0] = Fail && std::abs(M.TransTime - 0.1) < 1e-9 ? 1 + 0.001 * x[0] : x[0] - 1;
  };
  M.Options.IterOptions.Njacmax = 4;

  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  std::vector<double> Offered;
  Presenter.OnShow = [&](TFieldForm& F) {
    if (auto* Query = dynamic_cast<TNumInpDlgForm*>(&F)) Offered.push_back(Query->NumFld1->Value());
  };
  const auto Run = [&](bool Stabilize) {
    M.Transient_or_StStSeriesCalc(cmTransient, true, false, Stabilize, false);
  };
  const auto Times = [&](const std::vector<double>& t) {
    std::vector<std::string> Rows;
    for (double x : t) Rows.push_back(std::isnan(x) ? "break" : FloatToStr(x));
    return Rows;
  };
  const double Brk = std::nan("");

  Run(true);  // through the schedule: one curve
  // The schedule's last row changed: the next run goes from its start, after a break.
  Schedule.SetDValues(0, 2, 0.15);
  Run(true);
  EXPECT_EQ(Times(m.RowTimes(true)), Times({0, 0.05, 0.1, 0.15, 0.2, Brk, 0, 0.05, 0.1, 0.15}));
  EXPECT_EQ(m.RowComments(true).at(5), "<auto-break>");

  // A run that fails at 0.1 s, then one that goes through: from the start again, after a break.
  Fail = true;
  Run(true);
  EXPECT_EQ(M.SimError(), seIter);
  Fail = false;
  M.SetSimerror(seNone);
  Run(true);
  EXPECT_EQ(Times(m.RowTimes(true)),
            Times({0, 0.05, 0.1, 0.15, 0.2, Brk, 0, 0.05, 0.1, 0.15, Brk, 0, 0.05, Brk, 0, 0.05,
                   0.1, 0.15}));

  // A run the end stops within the schedule goes on from where it stopped, on its own curve.
  M.Options.Tmax = 0.04;
  Run(true);
  M.Options.Tmax = 1e20;
  Run(false);
  SetFormPresenter(nullptr);
  const std::vector<double> All = m.RowTimes(true);
  EXPECT_EQ(Times({All.end() - 5, All.end()}), Times({Brk, 0, 0.05, 0.1, 0.15}));
  EXPECT_DOUBLE_EQ(M.TransStartTime, 0);
  EXPECT_EQ(Offered, (std::vector<double>{0, 0, 0, 0, 0, 0.1}));
}

// The question whether to start stabilised comes while the run's progress box is up: the box
// steps aside for it (it covered the question in the window) and comes back for the run.
TEST(Transient, TheProgressBoxStepsAsideForTheStartQuestion) {
  TRunModel m;
  m.FocusCase("TR");
  m.M.Options.Tmax = 0.1;
  bool BoxUpAtQuestion = true, Asked = false;
  m.B.Msgs->OnMessage = [&](const TMessageRecord& R) {
    if (R.Text.rfind("Stabilize to steady-state", 0) != 0) return;
    Asked = true;
    BoxUpAtQuestion = m.M.ModelProgressBox.Visible();
  };
  m.B.Msgs->QueueAnswer(mrYes);
  bool BoxUpInRun = false;
  m.M.ModelProgressBox.OnProcessMessages = [&] { BoxUpInRun |= m.M.ModelProgressBox.Visible(); };
  m.M.Transient_or_StStSeriesCalc(cmTransient, false, true, false, true);
  m.B.Msgs->OnMessage = nullptr;
  m.M.ModelProgressBox.OnProcessMessages = nullptr;
  ASSERT_TRUE(Asked);
  EXPECT_FALSE(BoxUpAtQuestion);
  EXPECT_TRUE(BoxUpInRun);
  EXPECT_EQ(m.M.SimError(), seNone);
}

TEST(Transient, StepwiseTransientOfTheProgrammingInterface) {
  constexpr double tau = 0.5, dt = 0.05;
  TRunModel m;
  m.FocusCase("TR");
  m.Lag->Tau = tau;
  m.Lag->Input = [](double t) { return t > 1e-9 ? 1.0 : 0.0; };
  // A fresh model: the design point and the steady state first, then the transient starts.
  ASSERT_TRUE(m.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt));
  EXPECT_EQ(m.M.CalcMode, cmTransInitStSt);
  EXPECT_FALSE(m.M.Enabled());
  for (int n = 0; n <= 10; ++n) {
    ASSERT_TRUE(m.M.TransientStepCalc(cmTransient, false, n * dt, dt)) << n;
    EXPECT_TRUE(m.M.Enabled());
  }
  EXPECT_EQ(m.M.CalcMode, cmTransient);
  EXPECT_EQ(m.Rotor->InitTransientCalls, 0);  // left to the caller
  ExpectTimes(m.RowTimes(true), Grid(0, dt, 11));
  const std::vector<TSample> Lag = TransientSamples(m.Lag->Samples);
  ASSERT_EQ(Lag.size(), 11u);
  ExpectLagStepResponse(Lag, tau, dt);
  EXPECT_EQ(m.M.StatusText().rfind("Transient completed in: ", 0), 0u);
}

// The slope of the free shaft's torque is measured with the speed moved a little: where that
// evaluation fails (the rotor refuses any speed above the one it turns at), the step is refused,
// naming the rotor's error, instead of answering success beside it.
TEST(Transient, AFailedEvaluationOfTheShaftSlopeFailsTheStep) {
  constexpr double dt = 0.05;
  TRunModel m;
  m.FocusCase("TR");
  m.Lag->Input = [](double t) { return t > 1e-9 ? 1.0 : 0.0; };  // a point to iterate
  ASSERT_TRUE(m.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt));
  ASSERT_TRUE(m.M.TransientStepCalc(cmTransient, false, 0, dt));
  m.Rotor->FailAbove = m.Rotor->Ndes * (1 + 1e-9);
  const std::size_t Shown = m.B.Msgs->Messages().size();
  EXPECT_FALSE(m.M.TransientStepCalc(cmTransient, false, dt, dt));
  EXPECT_EQ(m.M.SimError(), seCompCalc);
  ASSERT_GT(m.B.Msgs->Messages().size(), Shown);
  EXPECT_NE(m.B.Msgs->Messages()[Shown].Text.find("The rotor cannot turn above its speed"),
            std::string::npos);
}

// At its end a run names its last point, in the status and in the progress box, not the time it
// stepped on to: a series of points 1 to 12, a transient of 20 s at steps of 0.04 s, and the
// stepwise transient of the programming interface.
TEST(Transient, StatusAndProgressNameTheLastPointSolved) {
  struct TCase {
    const char* Case;
    bool Stepwise;
    double Start, End, Step;
    const char* Status;   // how the status ends
    const char* Caption;  // the last caption naming a point
  };
  const TCase Cases[] = {
      {"SSS", false, 1, 12, 1, "Point:12.000", "Calculating St.St.Series, Point:12.000"},
      {"TR", false, 0, 20, 0.04, "Time:20.000 sec", "Calculating transient, Time:20.000"},
      {"TR", true, 0, 0.5, 0.05, "Time:0.500 sec", "Calculating transient, Time:0.500"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Case) + (c.Stepwise ? " stepwise" : ""));
    const bool Transient = std::string(c.Case) == "TR";
    TRunModel m;
    m.FocusCase(c.Case);
    m.M.Options.AlwaysDefStartTime = true;
    m.M.Options.tstartdef = c.Start;
    m.M.Options.Tmax = c.End;
    m.M.Options.dtdef = m.M.Options.Output.dtoutput = c.Step;
    auto View = std::make_unique<test::TCaptionRecording>(m.M.ModelProgressBox);
    test::TCaptionRecording& Seen = *View;
    m.M.ModelProgressBox.SetView(std::move(View));
    if (c.Stepwise) {
      ASSERT_TRUE(m.M.TransientStepCalcInit(cmTransient, false, true, false, c.Start, c.Step));
      for (int n = 0; c.Start + n * c.Step < c.End + c.Step / 2; ++n)
        ASSERT_TRUE(m.M.TransientStepCalc(cmTransient, false, c.Start + n * c.Step, c.Step)) << n;
    } else {
      m.M.Transient_or_StStSeriesCalc(Transient ? cmTransient : cmStStSeries, false, false, true,
                                      false);
      EXPECT_EQ(m.M.SimError(), seNone);
    }
    EXPECT_NEAR(m.RowTimes(Transient).back(), c.End, 1e-9);
    const std::string Status = m.M.StatusText();
    EXPECT_TRUE(Status.ends_with(c.Status)) << Status;
    std::string Last;
    for (const std::string& Caption : Seen.Captions)
      if (Caption.find(':') != std::string::npos) Last = Caption;
    EXPECT_EQ(Last, c.Caption);
  }
}

TEST(Transient, AStepTheModelCannotTakeEndsTheRun) {
  struct TCase {
    bool RefuseStep;
    TSimulationError Kind;
  };
  for (TCase c : {TCase{true, seCompCalc}, TCase{false, seInit}}) {
    SCOPED_TRACE(c.RefuseStep ? "StepTime" : "InitTransient");
    TRunModel m;
    m.FocusCase("TR");
    m.M.Options.Tmax = 1;
    m.Rotor->RefuseStep = c.RefuseStep;
    m.Rotor->RefuseInitTransient = !c.RefuseStep;
    RunTransient(m);
    ExpectTimes(m.RowTimes(true), {0});
    EXPECT_EQ(m.M.SimError(), c.Kind);
    EXPECT_EQ(m.M.StatusText().rfind("Transient stopped after: ", 0), 0u) << m.M.StatusText();
    if (c.RefuseStep) {
      EXPECT_EQ(m.B.Msgs->Messages().back().Text, "Could not step to time 0.050 in\r\n" +
                                                        m.Rotor->IDstr());
    }
  }
}

TEST(Transient, FailedPointEndsAnUnattendedRun) {
  // Nobody is asked whether to go on (the same point would fail again); the failed point's row
  // is written with debug output, never after a cancel.
  for (bool Cancel : {false, true}) {
    SCOPED_TRACE(Cancel ? "cancelled" : "failed");
    TRunModel m;
    m.FocusCase("TR");
    m.M.Options.Tmax = 1;
    m.M.Options.Output.dtoutput = 0.05;
    m.M.Options.DebugOutput = true;
    m.M.Options.IterOptions.Njacmax = 4;
    VyncompformRegistry().RegisterClass<TEqForm>("TEqForm");
    TEqForm& Eq = m.B.Form<TEqForm>(m.B.Add("Eq", "TEqForm", {}, ctNoLink));
    TModelform& M = m.M;
    Eq.F = [&M](const double* x, double* e) {
      e[0] = M.TransTime > 0.1 - 1e-9 ? 1 + 0.001 * x[0] : x[0] - 1;
    };
    if (Cancel)
      M.ModelProgressBox.OnProcessMessages = [&M] {
        if (M.TransTime > 0.1 - 1e-9 && M.ijacobian >= 2) M.ModelProgressBox.CancelBtnClick();
      };
    M.Transient_or_StStSeriesCalc(cmTransient, false, false, true, true);
    if (Cancel) {
      ExpectTimes(m.RowTimes(true), {0, 0.05});
    } else {
      ExpectTimes(m.RowTimes(true), {0, 0.05, 0.1});
      EXPECT_EQ(m.RowComments(true).back(), "Transient  - Iter.Error");
    }
    EXPECT_EQ(M.SimError(), Cancel ? seAbort : seIter);
    for (const TMessageRecord& R : m.B.Msgs->Messages())
      EXPECT_EQ(R.Text.find("Attempt continued calculation"), std::string::npos);
  }
}

// A batch run goes on after points that fail, and they move nothing: the free shaft's speed and
// every history stay where the last converged step left them, and the next point starts there.
// The rotor is commanded to its own speed times the state of an equation that has no root from
// 0.15 to 0.25 s: at the converged points it is in equilibrium (no torque, the speed stays), at the
// failed ones the iteration drags the command anywhere.
TEST(Transient, FailedStepsOfABatchRunMoveNothing) {
  TRunModel m;
  m.FocusCase("TR");
  TModelform& M = m.M;
  M.Options.Tmax = 0.5;
  M.Options.Output.dtoutput = 0.05;
  M.Options.ContinueOnError = true;
  M.Options.IterOptions.Njacmax = 4;
  VyncompformRegistry().RegisterClass<TEqForm>("TEqForm");
  TEqForm& Eq = m.B.Form<TEqForm>(m.B.Add("Eq", "TEqForm", {}, ctNoLink));
  Eq.F = [&M](const double* x, double* e) {
    const bool NoRoot = M.TransTime > 0.15 - 1e-9 && M.TransTime < 0.25 - 1e-9;
    e[0] = NoRoot ? 1 + 0.001 * x[0] : x[0] - 1;
  };
  TRotorForm& R = *m.Rotor;
  R.Ncmd = [&M, &Eq, &R](double) { return R.Ndes * M.State(Eq.FirstState); };
  M.Transient_or_StStSeriesCalc(cmTransient, false, false, true, false);

  ExpectTimes(m.RowTimes(true), Grid(0, 0.05, 11));  // the failed points have their rows
  const std::vector<std::string> Comments = m.RowComments(true);
  EXPECT_NE(Comments.at(3).find("Iter.Error"), std::string::npos) << Comments.at(3);
  EXPECT_NE(Comments.at(4).find("Iter.Error"), std::string::npos) << Comments.at(4);
  EXPECT_EQ(M.SimError(), seIter);  // the run's failure
  const std::vector<TSample> Speed = TransientSamples(R.Samples);
  ASSERT_EQ(Speed.size(), 9u);  // the converged points
  for (const TSample& s : Speed) EXPECT_NEAR(s.Value, R.Ndes, 1e-6 * R.Ndes) << s.Time;
}

}  // namespace
}  // namespace vyn::modeltest
