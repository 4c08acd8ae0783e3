// The gas path base's entries: copied from the upstream exit named by the link on the neighbour's
// side, only from neighbours already calculated in the evaluation, with correction parameters, the
// design Reynolds index and the quantities reset outside transients; the station gas properties.
#include <cmath>

#include <gtest/gtest.h>

#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

TEST(GasPathEntry, TakesTheUpstreamExitTheLinkNames) {
  for (TLinktype Upstream : {ltOut1, ltOut2}) {
    TGasPathModel G;
    TVyncomp& S = G.Add("Source", "TTestSource", {ltOut1, ltOut2});
    TVyncomp& D = G.Add("Duct", "TTestDuct", {ltIn1, ltOut1});
    G.Link(S, Upstream, D, ltIn1, 2);
    ASSERT_TRUE(G.Prepare(cmDesign));
    ASSERT_TRUE(G.M.Calc(cmDesign));
    const TTestDuct& Duct = G.Form<TTestDuct>(D);
    const TTestSource& Src = G.Form<TTestSource>(S);
    const TGasconditions& Expected = Upstream == ltOut1 ? Src.Out1 : Src.Out2;
    EXPECT_EQ(Duct.In1.W, Expected.W) << EnumName(Upstream);
    EXPECT_EQ(Duct.In1.Tt, Expected.Tt);
    EXPECT_EQ(Duct.Wcomp, Expected.W);
    EXPECT_EQ(Duct.Wcompc, Duct.In1.Wc);
    EXPECT_EQ(Duct.In1.Wliquid, 0);  // dry air
    // At the design point the entry is its own reference: exactly 1.
    EXPECT_EQ(Duct.In1des.RNIrel, 1);
    EXPECT_EQ(Duct.In1.RNIrel, 1);
  }
}

TEST(GasPathEntry, CorrectedFlowAndReynoldsIndexAgainstTheirDefinitions) {
  TSourceDuct G;
  G.Src.Tt = 400;
  ASSERT_TRUE(G.Prepare(cmDesign));
  ASSERT_TRUE(G.M.Calc(cmDesign));
  const TGasconditions& In = G.Duct.In1;
  // W sqrt(Tt/288.15) / (Pt/101325), with real gas corrected by R and gamma against standard air.
  const double Ideal = 10 * std::sqrt(400 / 288.15) / (2e5 / 101325);
  const double Air400 = std::sqrt(FR(Air) / R_st * gamma_st / FGm(400, Air));
  EXPECT_NEAR(In.Wc, Ideal * Air400, 1e-12 * Ideal);
  G.M.Options.RealGas = false;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_NEAR(In.Wc, Ideal, 1e-12 * Ideal);
  // Off-design at half the pressure and the same temperature: the Reynolds number (density times
  // velocity over viscosity at equal corrected flow) halves.
  G.Src.Pt = 1e5;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_NEAR(In.RNIrel, 0.5, 1e-12);
  EXPECT_EQ(G.Duct.In1des.RNIrel, 1);
  EXPECT_NEAR(G.Duct.In1des.Pt, 2e5, 1e-9);  // the design copy stays
}

TEST(GasPathEntry, AnUncalculatedNeighbourLeavesTheEntryAsItWas) {
  TSourceDuct G;
  ASSERT_TRUE(G.Prepare(cmDesign));
  G.Duct.In1.W = 7;
  G.Duct.In1.RNIrel = 0.25;
  G.Src.Calculated = false;  // a recirculating path: the feeder comes later in the order
  G.Duct.GetInputConditionsFromLinkedComponents(cmSteadyState);
  EXPECT_EQ(G.Duct.In1.W, 7);
  EXPECT_EQ(G.Duct.In1.RNIrel, 0.25);
}

TEST(GasPathEntry, OutsideTransientsNothingIsStoredInGasOrMetal) {
  TSourceDuct G;
  ASSERT_TRUE(G.Prepare(cmDesign));
  G.Duct.Mdot = G.Duct.Mdot_2 = G.Duct.Qhsoak = G.Duct.Thsoak = 5;
  G.Duct.Qhsoak_2 = 5;
  ASSERT_TRUE(G.M.Calc(cmDesign));
  EXPECT_EQ(G.Duct.Mdot, 0);
  EXPECT_EQ(G.Duct.Mdot_2, 0);
  EXPECT_EQ(G.Duct.Qhsoak, 0);
  EXPECT_EQ(G.Duct.Thsoak, 0);
  EXPECT_EQ(G.Duct.Qhsoak_2, 5);  // flow 2 is the subclass's
}

TEST(GasPathEntry, StationGasProperties) {
  TSourceDuct G;
  TGasconditions GC;
  // What cannot be computed is no value (NaN), not 0.
  EXPECT_TRUE(std::isnan(G.Duct.GasioGamma(GC)));  // no composition
  GC.Composition = Air;
  GC.Tt = 300;
  GC.Ps = 1e5;
  // No static temperature: gamma at the total one, no density.
  EXPECT_EQ(G.Duct.GasioGamma(GC), FGm(300, Air));
  EXPECT_TRUE(std::isnan(G.Duct.GasioRho(GC)));
  GC.Ts = 290;
  EXPECT_NEAR(G.Duct.GasioRho(GC), 1e5 / (FR(Air) * 290), 1e-12);
  EXPECT_NEAR(G.Duct.GasioRho(GC), 1.201, 0.002);  // air at 1 bar and 290 K
  // Viscosity and Reynolds number only from the design point on.
  EXPECT_TRUE(std::isnan(G.Duct.GasioMu(GC)));
  G.M.CalcMode = cmDesign;
  EXPECT_NEAR(G.Duct.GasioMu(GC), 1.8e-5, 0.05e-5);  // air near 290 K
}

TEST(GasPathEntry, SecondParametersWithTwoEntriesOrTwoExits) {
  struct TRow {
    bool In2, Out2;
    bool Expected;
  } Rows[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const TRow& R : Rows) {
    TGasPathModel G;
    TVyncomp& S = G.Add("Source", "TTestSource", {ltOut1, ltOut2});
    TVyncomp& D = G.Add("Duct", "TTestDuct", {ltIn1, ltIn2, ltOut1, ltOut2});
    TVyncomp& E1 = G.Add("Exit1", "TTestDuct", {ltIn1, ltOut1});
    TVyncomp& E2 = G.Add("Exit2", "TTestDuct", {ltIn1, ltOut1});
    G.Link(S, ltOut1, D, ltIn1, 2);
    if (R.In2) G.Link(S, ltOut2, D, ltIn2, 12);
    G.Link(D, ltOut1, E1, ltIn1, 3);
    if (R.Out2) G.Link(D, ltOut2, E2, ltIn1, 13);
    ASSERT_TRUE(G.Prepare(cmDesign));
    EXPECT_EQ(G.Form<TTestDuct>(D).UseSecondInOutPars(), R.Expected) << R.In2 << R.Out2;
  }
}

}  // namespace
}  // namespace vyn::gaspathtest
