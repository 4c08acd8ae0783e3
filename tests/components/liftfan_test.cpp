// The lift fan driven through its clutch: the torque it hands to the clutch and the refusal without
// a clutch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <numbers>

#include "liftfixture.h"

namespace vyn::turbotest {
namespace {

TEST(LiftFan, TorqueWithFrictionAndMechanicalLossGoesToTheClutch) {
  TLiftFanModel G;
  G.Fan.TQfrictiondes().SetValue(20);
  G.Fan.TQfriction().SetValue(20);
  ASSERT_TRUE(G.Design()) << G.Said();
  const TSTOVLLiftFanform& F = G.Fan;
  const double Omega = 3000 * std::numbers::pi / 30;
  EXPECT_NEAR(F.TQshaft, 20 + F.dHWadiab / 0.99 / Omega, 1e-9);
  EXPECT_EQ(G.Clutch.TQdemand, F.TQshaft);
  EXPECT_TRUE(G.Clutch.Locked);
  EXPECT_NEAR(F.PR, 1.3, 1e-9);
  ASSERT_TRUE(G.SteadyState()) << G.Said();
  EXPECT_NEAR(F.Shaft->Nt, 3000, 1e-9);  // locked to the engine shaft
  EXPECT_NEAR(F.In1.W, 20, 1e-6);
}

// A transient of the lift system (inlet, lift fan, nozzle): the clutch is let go at 0.125 s and
// engaged again at 0.325 s. Let go, the fan's shaft is slowed by the fan's own torque alone;
// engaged, it is pulled up by the dynamic capacity less the fan's torque,
// dN/dt = (TQdynamic - TQshaft) / (I 2 pi / 60), step by step (explicit Euler) with the fan's
// torque of the point; it locks again in the step where it passes the engine shaft's speed, and
// stays locked. (With the entry flow held fixed instead, the let-go fan was driven off the end of
// its map, and after the engagement the solver fell back to the last slipping point again and
// again: the fan was never evaluated at its new speed and the clutch never locked.)
TEST(LiftFan, TransientLetGoAndEngagedAgainLocks) {
  TLiftSystemModel G;
  ASSERT_TRUE(G.Design()) << G.Said();
  TSTOVLClutchForm& C = G.Clutch;
  TTimeSeriesGrid& T = C.TransGrid();
  const std::vector<std::array<double, 2>> Rows = {
      {0, 1}, {0.125, 1}, {0.1251, 0}, {0.325, 0}, {0.3251, 1}, {5, 1}};
  T.SetRowCount(int(Rows.size()) + 1);
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < 2; ++c) T.SetDValues(c, int(r) + 1, Rows[r][std::size_t(c)]);
  C.TransEnable().SetChecked(true);
  G.FocusCase("TR");
  C.InitializeControlStates();

  constexpr double dt = 0.05, Nin = 3000;  // the model's default time step
  const double I = G.Fan.Ispinert().Value();
  const double TQlocked = G.Fan.TQshaft;
  ASSERT_TRUE(G.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt)) << G.Said();
  int Locks = 0, Unlocks = 0;
  bool WasLocked = true;
  double Nmin = Nin;
  for (int n = 0; n < 30; ++n) {
    const double t = n * dt;
    SCOPED_TRACE(t);
    const double N = C.Outshaft->Nt;  // the speed of the point at t
    ASSERT_TRUE(G.M.TransientStepCalc(cmTransient, false, t, dt)) << G.Said();
    ASSERT_NEAR(G.M.TransTime, t + dt, 1e-12);  // the step was taken, not gone back on
    const bool Engaged = t < 0.1251 || t > 0.3251;
    Locks += C.Locked && !WasLocked;
    Unlocks += !C.Locked && WasLocked;
    if (C.Locked) {
      // Locked (or locking in this step, once past the engine's speed): the fan runs with the
      // engine shaft and demands its locked torque again.
      if (!WasLocked) {
        EXPECT_GT(N, Nin);
      }
      EXPECT_NEAR(G.Fan.N, Nin, 1e-9);
      EXPECT_NEAR(C.Outshaft->Nt, Nin, 1e-9);
      EXPECT_NEAR(G.Fan.TQshaft, TQlocked, 1e-6 * TQlocked);
    } else {
      // Slipping: the fan ran at its shaft's speed; the hand Euler step with its torque.
      EXPECT_NEAR(G.Fan.N, N, 1e-9);
      const double Tacc = (Engaged ? 4000 : 0) - G.Fan.TQshaft;
      EXPECT_NEAR(C.Outshaft->Nt, N + Tacc / (I * RpmToRadPerS) * dt, 1e-6 * Nin);
      Nmin = std::min(Nmin, C.Outshaft->Nt);
    }
    WasLocked = C.Locked;
  }
  EXPECT_EQ(Unlocks, 1);
  EXPECT_EQ(Locks, 1);
  EXPECT_TRUE(C.Locked);
  EXPECT_LT(Nmin, 0.6 * Nin);  // it had slowed down well below the engine's speed
}

TEST(LiftFan, RefusedWithoutAClutch) {
  TLiftFanModel G(false);
  G.M.Options.WarnIfNotLinked = false;  // the open control input is what is tested
  EXPECT_FALSE(G.Design());
  // The clutch left on the panel, its control link open, is named first when the run starts.
  const std::string Said = G.Said();
  EXPECT_TRUE(Said.find("No clutch linked to the control input of") != std::string::npos ||
              Said.find("Clutch controls no component: its control link is linked to none") !=
                  std::string::npos)
      << Said;
}

}  // namespace
}  // namespace vyn::turbotest
