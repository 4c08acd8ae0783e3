// The lift fan driven through its clutch: the torque it hands to the clutch and the refusal without
// a clutch.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(LiftFan, RefusedWithoutAClutch) {
  TLiftFanModel G(false);
  G.M.Options.WarnIfNotLinked = false;  // the open control input is what is tested
  EXPECT_FALSE(G.Design());
  EXPECT_NE(G.Said().find("No clutch linked to the control input of"), std::string::npos)
      << G.Said();
}

}  // namespace
}  // namespace vyn::turbotest
