// Exit statics of a gas path component by area, Mach number or velocity at the design point and by
// the design area off-design, static conditions from an area, and the fundamental pressure loss of
// heat addition, checked against the compressible-flow relations of a perfect gas (air, gamma 1.4
// near room temperature) and against the conservation laws of the Rayleigh line.
#include <cmath>

#include <gtest/gtest.h>

#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

constexpr double Rair = 287.05;

// Isentropic relations of a perfect gas.
double TsOverTt(double M, double g = 1.4) { return 1 / (1 + (g - 1) / 2 * M * M); }
double PsOverPt(double M, double g = 1.4) { return std::pow(TsOverTt(M, g), g / (g - 1)); }
// W sqrt(R Tt) / (A Pt) at Mach M.
double FlowFunction(double M, double g = 1.4) {
  return std::sqrt(g) * M * std::pow(TsOverTt(M, g), (g + 1) / (2 * (g - 1)));
}
double AreaFor(double W, double Tt, double Pt, double M) {
  return W * std::sqrt(Rair * Tt) / (Pt * FlowFunction(M));
}

// Source (10 kg/s, 300 K, 2 bar) -> duct with 5 % loss: the duct's exit is at 1.9 bar.
struct TExitModel : TSourceDuct {
  explicit TExitModel(int Option, double Value) {
    M.Options.IterOptions.Acrcy = 1e-7;
    Duct.ExitStaticOptionCBoxFld().SetItemIndex(Option);
    Duct.Aexit1().SetValue(Value);
  }
};

TEST(GasPathExit, DesignStaticsByAreaMachAndVelocityMatchTheFlowTables) {
  const double Pt = 1.9e5, Tt = 300, W = 10;
  const double A05 = AreaFor(W, Tt, Pt, 0.5);
  const double V05 = 0.5 * std::sqrt(1.4 * Rair * Tt * TsOverTt(0.5));
  struct TRow {
    int Option;
    double Value;
  } Rows[] = {{ssoArea, A05}, {ssoMach, 0.5}, {ssoVelocity, V05}};
  for (const TRow& R : Rows) {
    TExitModel G(R.Option, R.Value);
    ASSERT_TRUE(G.Prepare(cmDesign));
    ASSERT_TRUE(G.M.Calc(cmDesign));
    const TGasconditions& O = G.Duct.Out1;
    EXPECT_NEAR(O.Mach, 0.5, 2e-3) << R.Option;
    EXPECT_NEAR(O.Ts / Tt, 0.95238, 5e-4);   // table: T/T0 at M 0.5
    EXPECT_NEAR(O.Ps / Pt, 0.84302, 1e-3);   // table: p/p0 at M 0.5
    EXPECT_NEAR(O.A / A05, 1, 3e-3);
    EXPECT_NEAR(O.V / (O.Mach * std::sqrt(1.4 * Rair * O.Ts)), 1, 2e-3);
    EXPECT_EQ(G.Duct.Aexit1des, O.A);
  }
}

TEST(GasPathExit, OffDesignKeepsTheDesignAreaAndFollowsTheFlow) {
  TExitModel G(ssoMach, 0.5);
  ASSERT_TRUE(G.Prepare(cmDesign));
  ASSERT_TRUE(G.M.Calc(cmDesign));
  const double A = G.Duct.Aexit1des;
  G.Src.W = 6;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  const TGasconditions& O = G.Duct.Out1;
  EXPECT_EQ(O.A, A);
  const double F = 6 * std::sqrt(Rair * 300) / (A * 1.9e5);
  EXPECT_NEAR(FlowFunction(O.Mach), F, 2e-3 * F);
  EXPECT_NEAR(O.Ps / 1.9e5, PsOverPt(O.Mach), 1e-3);
}

TEST(GasPathExit, ZeroAreaGivesZeroStaticsAtDesignAndOffDesign) {
  TExitModel G(ssoArea, 0);
  ASSERT_TRUE(G.Prepare(cmDesign));
  ASSERT_TRUE(G.M.Calc(cmDesign));
  EXPECT_EQ(G.Duct.Aexit1des, 0);
  EXPECT_EQ(G.Duct.Out1.Ps, 0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.Duct.Out1.Ps, 0);
  EXPECT_EQ(G.Duct.Out1.Ts, 0);
}

TEST(GasPathExit, SupersonicDesignMachIsRefusedAndASecondExitNeedsANeighbour) {
  TExitModel G(ssoMach, 1.2);
  ASSERT_TRUE(G.Prepare(cmDesign));
  EXPECT_FALSE(G.M.Calc(cmDesign));
  ASSERT_FALSE(G.Msgs->Messages().empty());
  EXPECT_EQ(G.Msgs->Messages()[0].Text, "Illegal value for Mach (=1.2)\r\nin Nr. 2 Component: Duct");

  TExitModel H(ssoMach, 0.5);
  H.Duct.Aexit2().SetVisible(true);
  H.Duct.Aexit2().SetValue(0.3);  // ignored: nothing on exit 2
  ASSERT_TRUE(H.Prepare(cmDesign));
  ASSERT_TRUE(H.M.Calc(cmDesign));
  EXPECT_EQ(H.Duct.Out2.Ps, 0);
  EXPECT_EQ(H.Duct.Aexit2des, 0);
}

TEST(GasPathExit, StaticConditionsFromAnAreaRefuseAnAreaOfNothing) {
  TSourceDuct G;
  TGasconditions GC;
  GC.W = 10;
  GC.Pt = 1.9e5;
  GC.Tt = 300;
  GC.Composition = Air;
  const TGasconditions Before = GC;
  EXPECT_FALSE(G.Duct.SetStaticConditions(GC, 1e-13, "Burner duct area zero"));
  ASSERT_EQ(G.Msgs->Messages().size(), 1u);
  EXPECT_EQ(G.Msgs->Messages()[0].Text, "Burner duct area zero\r\nNr. 0 Component: Duct");
  EXPECT_EQ(G.Msgs->Messages()[0].HelpCtx, 80001);
  EXPECT_EQ(GC.Ps, Before.Ps);
  EXPECT_EQ(GC.Mach, Before.Mach);
  ASSERT_TRUE(G.Duct.SetStaticConditions(GC, AreaFor(10, 300, 1.9e5, 0.3), "x"));
  EXPECT_NEAR(GC.Mach, 0.3, 1e-3);
  EXPECT_EQ(GC.A, 0);  // the area is not stored
}

// ---- the fundamental pressure loss ----------------------------------------------------------------

// Perfect-gas Rayleigh line: T0/T0* and p0/p0* at Mach M.
double RayleighT0(double M, double g) {
  return 2 * (g + 1) * M * M * (1 + (g - 1) / 2 * M * M) / std::pow(1 + g * M * M, 2);
}
double RayleighP0(double M, double g) {
  return (1 + g) / (1 + g * M * M) * std::pow((2 + (g - 1) * M * M) / (g + 1), g / (g - 1));
}
// The subsonic Mach number of a T0/T0* (bisection: T0/T0* rises with M up to 1).
double RayleighMach(double T0ratio, double g) {
  double Lo = 1e-6, Hi = 1;
  for (int i = 0; i < 200; ++i) {
    const double Mid = (Lo + Hi) / 2;
    (RayleighT0(Mid, g) < T0ratio ? Lo : Hi) = Mid;
  }
  return (Lo + Hi) / 2;
}

struct THeatedDuct : TSourceDuct {
  TGasconditions In, Out;
  double A = 0;
  // At the model's default accuracy (0.001): the exit static temperature is found by halving
  // steps, at most 25 of them.
  THeatedDuct(double M1, double Tt1, double Tt2) {
    In.W = 10;
    In.Pt = 10e5;
    In.Tt = Tt1;
    In.Composition = Air;
    A = AreaFor(In.W, Tt1, In.Pt, M1);
    Duct.SetStaticConditions(In, A, "");
    Out = In;
    Out.Tt = Tt2;
    Out.H = FH(Tt2, Air);
  }
};

TEST(GasPathFundamentalDp, ConservesMassMomentumAndEnergyOnTheRayleighLine) {
  THeatedDuct D(0.3, 600, 1200);
  ASSERT_TRUE(D.Duct.CalcFundamentalDp(D.In, D.Out, D.A));
  const TGasconditions &I = D.In, &O = D.Out;
  // Independently of the routine's own steps: density and velocity from its statics.
  const double Rho1 = I.Ps / (FR(Air) * I.Ts), V1 = I.W / (Rho1 * D.A);
  const double Rho2 = O.Ps / (FR(Air) * O.Ts), V2 = O.W / (Rho2 * D.A);
  // Momentum, within the flow tolerance of the Mach iteration (5e-5 of the flow).
  EXPECT_NEAR(I.Ps + Rho1 * V1 * V1, O.Ps + Rho2 * V2 * V2, 1e-4 * I.Ps);
  EXPECT_NEAR(FH(O.Ts, Air) + V2 * V2 / 2, O.H, 1e-3 * V2 * V2 / 2);  // energy
  EXPECT_NEAR(O.V, V2, 1e-3 * V2);
  EXPECT_GT(O.Mach, I.Mach);  // heating a subsonic flow accelerates it
  EXPECT_LT(O.Pt, I.Pt);
}

TEST(GasPathFundamentalDp, TotalPressureLossAgreesWithThePerfectGasRayleighRelation) {
  // A small temperature rise keeps gamma of air nearly constant (1.389 at 600 K, 1.383 at 660 K).
  for (double M1 : {0.2, 0.4}) {
    THeatedDuct D(M1, 600, 660);
    ASSERT_TRUE(D.Duct.CalcFundamentalDp(D.In, D.Out, D.A));
    const double g = FGm(630, Air);
    const double Mi = D.In.Mach;
    const double M2 = RayleighMach(RayleighT0(Mi, g) * 660 / 600, g);
    const double Expected = 1 - RayleighP0(M2, g) / RayleighP0(Mi, g);
    const double Loss = 1 - D.Out.Pt / D.In.Pt;
    EXPECT_NEAR(Loss, Expected, 0.02 * Expected) << M1;
    EXPECT_NEAR(D.Out.Mach, M2, 0.01 * M2);
  }
}

TEST(GasPathFundamentalDp, ThermalChokingStopsWithTheMachMessage) {
  THeatedDuct D(0.5, 600, 2000);  // far beyond what a subsonic duct can take
  EXPECT_FALSE(D.Duct.CalcFundamentalDp(D.In, D.Out, D.A));
  ASSERT_FALSE(D.Msgs->Messages().empty());
  EXPECT_EQ(D.Msgs->Messages().back().Text,
            "Mach 1 exceeded in combustor fundamental pressure loss\r\ncalculation. Suggest to "
            "increase combustor duct cross area.");
  // Without flow there is no Rayleigh line: a message instead of a division by zero.
  THeatedDuct Z(0.3, 600, 700);
  Z.Out.W = 0;
  EXPECT_FALSE(Z.Duct.CalcFundamentalDp(Z.In, Z.Out, Z.A));
  EXPECT_NE(Z.Msgs->Messages().back().Text.find("Zero duct cross area or mass flow"),
            std::string::npos);
}

}  // namespace
}  // namespace vyn::gaspathtest
