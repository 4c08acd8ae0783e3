// The shaft clutch with a stub load of constant torque: the output shaft's speed integrated by
// hand against the transient, locking where the slip speed changes sign, breaking loose above the
// static capacity, the output shaft's inertia moved once each way, and the checks of the design
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "liftfixture.h"

namespace vyn::turbotest {
namespace {

TEST(Clutch, DesignEngagementMustBeFullOrNone) {
  struct TCase {
    double Engagement;
    bool Accepted;
  };
  for (TCase c : {TCase{0.3, false}, TCase{1e-15, true}, TCase{0.99999999999999, true}}) {
    SCOPED_TRACE(c.Engagement);
    TClutchModel G;
    G.Clutch.Input1des().SetValue(c.Engagement);
    EXPECT_EQ(G.Design(), c.Accepted) << G.Said();
    if (c.Accepted) continue;
    ASSERT_FALSE(G.Msgs->Messages().empty());
    EXPECT_EQ(G.Msgs->Messages().front().Text,
              "Clutch must either be fully engaged or disengaged in design point");
    EXPECT_EQ(G.Msgs->Messages().front().HelpCtx, 85602);
  }
}

TEST(Clutch, DesignTorqueDemandUpToTheStaticCapacity) {
  for (double TQ : {1000.0, 1000.5}) {
    SCOPED_TRACE(TQ);
    TClutchModel G;
    G.Load.TQ = TQ;
    const bool Ok = G.Design();
    EXPECT_EQ(Ok, TQ <= 1000) << G.Said();
    if (Ok) {
      EXPECT_TRUE(G.Clutch.Locked);
      // Locked: the engine shaft carries the load's power.
      EXPECT_NEAR(G.Clutch.Pin, TQ * 1500 * RpmToRadPerS, 1e-9);
      continue;
    }
    EXPECT_NE(G.Said().find("Design (steady-state) Output shaft torque demand (1000.5 Nm)\r"
                            "exceeds Clutch Design maximum torque (1000.0 Nm) in "),
              std::string::npos)
        << G.Said();
  }
}

TEST(Clutch, BlankOrUnknownShaftsRefused) {
  struct TCase {
    std::string In, Out, Message;
  };
  const TCase Cases[] = {{"", "2", "No input shaft nr. or suffix specified in \r"},
                         {"1", " ", "No output shaft nr. or suffix specified in \r"},
                         {"7", "2", "Input shaft with nr./suffix 7\rnot found in "},
                         {"1", "8", "Output shaft with nr./suffix 8\rnot found in "}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Message);
    TClutchModel G;
    G.Clutch.InputShaftID().SetText(c.In);
    G.Clutch.OutputShaftID().SetText(c.Out);
    EXPECT_FALSE(G.Design());
    EXPECT_NE(G.Said().find(c.Message), std::string::npos) << G.Said();
  }
}

// Disengaged, the output shaft stands and the clutch never locks: no static capacity.
TEST(Clutch, DisengagedOutputShaftStands) {
  TClutchModel G;
  ASSERT_TRUE(G.Design()) << G.Said();
  G.Clutch.Input1().SetValue(0.2);
  ASSERT_TRUE(G.SteadyState()) << G.Said();
  EXPECT_EQ(G.Clutch.Outshaft->Nt, 0);
  EXPECT_FALSE(G.Clutch.Locked);
  EXPECT_EQ(G.Clutch.LockedVal, 0);
  EXPECT_EQ(G.Clutch.Pin, 0);  // no dynamic capacity either
}

// Engaged with a static capacity below the load's torque, the clutch would slip: a steady state
// cannot balance the output shaft (it has no speed of its own there), so the point fails naming
// the torques, and runs again once the capacity carries the load.
TEST(Clutch, ASteadyStateTheClutchCannotCarryFails) {
  TClutchModel G;
  ASSERT_TRUE(G.Design()) << G.Said();
  for (const double Static : {400.0, 1000.0}) {
    SCOPED_TRACE(Static);
    G.Clutch.Input2().SetValue(Static);
    G.Msgs->Clear();
    const bool Ran = G.SteadyState();
    EXPECT_EQ(Ran, Static >= 500) << G.Said();
    if (Ran) {
      EXPECT_TRUE(G.Clutch.Locked);
      continue;
    }
    EXPECT_NE(G.Said().find("Steady-state output shaft torque demand (500.0 Nm)\rexceeds Clutch "
                            "static torque capacity (400.0 Nm): the clutch slips"),
              std::string::npos)
        << G.Said();
  }
}

// The transient, step by step against the clutch worked by hand: explicit Euler of the slipping
// output shaft, dN/dt = (TQdynamic - TQdemand) / (I 2 pi / 60), with the accelerating torque of the
// previous converged point; the state decided at each point from the one before.
//   0    .. 0.1   engaged, locked at 1500 rpm
//   0.15 .. 0.3   disengaged: slips, decelerates by the load alone
//   0.35 ..       engaged again: accelerates by 800 - 500 N m, locks where Nout passes Nin
//   1.2  ..       static capacity 400 N m, dynamic 300 N m: breaks loose, decelerates
// (the table switches between the points of the time step 0.05 s)
TEST(Clutch, TransientSlipsLocksAndBreaksLoose) {
  TClutchModel G;
  ASSERT_TRUE(G.Design()) << G.Said();
  TSTOVLClutchForm& C = G.Clutch;
  C.TQmaxtransient().SetChecked(true);
  TTimeSeriesGrid& T = C.TransGrid();
  const std::vector<std::array<double, 4>> Rows = {
      {0, 1, 1000, 800},       {0.125, 1, 1000, 800},   {0.1251, 0, 1000, 800},
      {0.325, 0, 1000, 800},   {0.3251, 1, 1000, 800},  {1.175, 1, 1000, 800},
      {1.1751, 1, 400, 300},   {2, 1, 400, 300}};
  T.SetRowCount(int(Rows.size()) + 1);
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < 4; ++c) T.SetDValues(c, int(r) + 1, Rows[r][std::size_t(c)]);
  C.TransEnable().SetChecked(true);
  G.FocusCase("TR");
  C.InitializeControlStates();  // (as when the form is shown: the table acts in transients)

  constexpr double dt = 0.05, I = 2, Nin = 1500, TQd = 500;
  auto Capacities = [&](double t, double& Static, double& Dynamic) {
    const bool Engaged = t < 0.125 || t > 0.325;
    const bool Weak = t > 1.175;
    Static = Engaged ? (Weak ? 400 : 1000) : 0;
    Dynamic = Engaged ? (Weak ? 300 : 800) : 0;
  };
  ASSERT_TRUE(G.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt)) << G.Said();
  double N = Nin, Nprev = Nin;  // the hand model: output shaft speed at the point and before
  bool Locked = true;
  int Locks = 0, Unlocks = 0;
  for (int n = 0; n < 30; ++n) {
    // The step computes the point at t, then moves the time (and the free shaft) to t + dt.
    const double t = n * dt;
    SCOPED_TRACE(t);
    ASSERT_TRUE(G.M.TransientStepCalc(cmTransient, false, t, dt)) << G.Said();
    double Static = 0, Dynamic = 0;
    Capacities(t, Static, Dynamic);
    const bool WasLocked = Locked;
    if (WasLocked)
      Locked = TQd <= Static;
    else
      Locked = (Nin - N > 0) != (Nin - Nprev > 0) && TQd <= Dynamic;
    if (Static < 1e-14) Locked = false;
    if (Locked) N = Nin;
    const double Tacc = Locked ? 0 : Dynamic - TQd;
    Locks += Locked && !WasLocked;
    Unlocks += !Locked && WasLocked;

    EXPECT_EQ(C.Locked, Locked);
    EXPECT_EQ(C.Outshaft->FreePwr, !Locked);
    EXPECT_NEAR(C.Outshaft->TQaccFP, Tacc, 1e-12);
    // The inertia is with the engine shaft while locked, back on its own shaft while slipping.
    EXPECT_EQ(C.Inshaft->Iinertvariable, Locked ? I : 0);
    EXPECT_EQ(C.Outshaft->Iinertvariable, Locked ? -I : 0);
    Nprev = N;
    if (!Locked) N += Tacc / (I * RpmToRadPerS) * dt;
    EXPECT_NEAR(C.Outshaft->Nt, N, 1e-9);  // at t + dt
  }
  EXPECT_EQ(Unlocks, 2);  // disengaged, broken loose
  EXPECT_EQ(Locks, 1);    // caught up again
  EXPECT_FALSE(Locked);
  EXPECT_LT(N, Nin - 100);
}

}  // namespace
}  // namespace vyn::turbotest
