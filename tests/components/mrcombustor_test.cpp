// The multi-reactor combustor's kinetics against independent references: the thermal NO rate at
// zero NO against the Zeldovich initial rate 2 k1 [O][N2], its zero at equilibrium NO, and the
// zone integration of a rate that does not depend on the estimate. And the chain of zones on a
// small burner model: one zone against the single reactor, the mass and fuel balances of five
// zones (a rich first zone leaves fuel unburnt for want of oxygen).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "mrburnerfixture.h"
#include "components/turbo/mrcombustor.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "nearref.h"
#include "support/numtext.h"

namespace vyn {
namespace {

// Concentrations (kmol/m3) of a hot lean zone: equilibrium NO, O and N2, no N2O.
TGasComposition HotZone() {
  TGasComposition c{};
  c[gtN2] = 7.5e-3;
  c[gtO2] = 5e-4;
  c[gtO] = 2e-7;
  c[gtH] = 1e-8;
  c[gtOH] = 1e-6;
  c[gtNO] = 1e-5;
  c[gtCO] = 1e-6;
  c[gtCO2] = 6e-4;
  return c;
}

TEST(MRCombustorKinetics, ThermalNOAtZeroIsTheZeldovichInitialRate) {
  const TGasComposition c = HotZone();
  for (double T : {1800.0, 2100.0, 2400.0}) {
    SCOPED_TRACE(T);
    // The initial NO formation rate: d[NO]/dt = 2 k1 [O][N2], k1 = 1.8e11 exp(-38370/T)
    // m3/(kmol s), the rate-limiting step N2 + O -> NO + N with N consumed at once.
    const double Reference = 2 * 1.8e11 * std::exp(-38370 / T) * c[gtO] * c[gtN2];
    const double r = mrkinetics::NORate(c, 2e6, T, 0);
    ASSERT_TRUE(std::isfinite(r));  // no N2O: its route gives 0, not 0/0
    EXPECT_NEAR(r / Reference, 1, 0.005);
    EXPECT_EQ(mrkinetics::NORate(c, 2e6, T, c[gtNO]), 0);  // at equilibrium NO
    EXPECT_LT(mrkinetics::NORate(c, 2e6, T, 2 * c[gtNO]), 0);  // above it NO decays
  }
  TGasComposition NoNO = c;
  NoNO[gtNO] = 0;
  EXPECT_EQ(mrkinetics::NORate(NoNO, 2e6, 2000, 0), 0);
}

TEST(MRCombustorKinetics, CODrivesTowardsEquilibrium) {
  const TGasComposition c = HotZone();
  EXPECT_EQ(mrkinetics::CORate(c, 2000, c[gtCO]), 0);
  EXPECT_LT(mrkinetics::CORate(c, 2000, 10 * c[gtCO]), 0);
  EXPECT_GT(mrkinetics::CORate(c, 2000, 0), 0);
}

// A rate that does not depend on the estimate (the soot radius oxidation) integrates over a zone to
// in + t r; a radius burnt away stays at 0.
TEST(MRCombustorKinetics, ConstantRateIntegratesToInPlusTimeRate) {
  TMRCombustor C(nullptr);
  TGasComposition x{};
  x[gtO2] = 0.1;
  x[gtN2] = 0.9;
  const double r = mrkinetics::SootRadiusRate(x, 2e6, 1800);
  ASSERT_LT(r, 0);
  TGasconditions In{}, Out{};
  In.W = Out.W = 10;
  In.Tt = Out.Tt = 1800;
  double dRdt = 0, R = 0;
  const double Rin = 4e-8, tau = 1e-3;
  ASSERT_TRUE(C.FindExitEmissions(etSmoke, x, In, Out, Rin, r, 0, tau, 2e6, 1800, 1e-10, dRdt, R));
  EXPECT_DOUBLE_EQ(dRdt, r);
  EXPECT_NEAR(R, Rin + tau * r, 1e-20);
  ASSERT_TRUE(C.FindExitEmissions(etSmoke, x, In, Out, Rin, r, 0, 1e9, 2e6, 1800, 1e-10, dRdt, R));
  EXPECT_EQ(R, 0);
}

// The implicit zone integration of NO meets its own equation: r(e) = 2 (e - e_in) / t - r_in.
TEST(MRCombustorKinetics, ZoneIntegrationOfNOMeetsTheTrapezoid) {
  TMRCombustor C(nullptr);
  const TGasComposition c = HotZone();
  TGasconditions In{}, Out{};
  In.W = Out.W = 10;
  In.Tt = Out.Tt = 2200;
  const double rin = mrkinetics::NORate(c, 2e6, 2200, 0), tau = 2e-3;
  double r = 0, e = 0;
  ASSERT_TRUE(C.FindExitEmissions(etNOx, c, In, Out, 0, rin, 0, tau, 2e6, 2200, 1e-10, r, e));
  EXPECT_GT(e, 0);
  EXPECT_LT(e, c[gtNO]);
  EXPECT_NEAR(r, 2 * e / tau - rin, 1e-6 * std::abs(rin));
}

// ---- the chain on a burner model ----------------------------------------------------------------

using combustortest::TMRBurnerModel;

// With one zone taking all fuel and air the chain is the combustor's single reactor (its
// equilibrium at the static pressure of the zone's flow area instead of the exit's: 0.1 K), but
// for its NO: the exit gas carries the zone's kinetic NO (that of its air, none) instead of the
// equilibrium NO, whose formation heat then stays in the gas: the same enthalpy flux, formation
// enthalpies included, at a higher temperature. Hot gas without fuel too (a burner behind a
// turbine, switched off): the entry gas's own equilibrium leaves it below its entry temperature
// (its dissociation moves more with that pressure: 0.3 K at 2000 K).
TEST(MRCombustorChain, OneZoneIsTheSingleReactor) {
  struct TCase {
    double Tin, Wf, RelTol;
  };
  for (const TCase& c : {TCase{700, 0.4, 1e-4}, TCase{2000, 0, 2.5e-4}}) {
    SCOPED_TRACE(c.Tin);
    TMRBurnerModel G;
    G.Src.Tt = c.Tin;
    G.Comb.Wfdes().SetValue(c.Wf);
    G.SetZones({{1, 1}});
    ASSERT_TRUE(G.Evaluate(dlLow)) << G.M.LastErrorMessage;
    const TGasconditions Single = G.MR.Out1;
    ASSERT_TRUE(G.Evaluate(dlHigh)) << G.M.LastErrorMessage;
    const TGasconditions& Chain = G.MR.Out1;
    EXPECT_NEAR(Chain.W, Single.W, 1e-12 * Single.W);
    EXPECT_GT(Single.Composition[gtNO], 1e-4);
    EXPECT_EQ(Chain.Composition[gtNO], 0);
    const double Sensible = Single.W * FCp(Single.Tt, Single.Composition) * Single.Tt;
    EXPECT_NEAR(combustortest::EnthalpyFlux(Chain.W, Chain.Tt, Chain.Composition),
                combustortest::EnthalpyFlux(Single.W, Single.Tt, Single.Composition),
                c.RelTol * Sensible);
    EXPECT_GT(Chain.Tt, Single.Tt + 1);
    EXPECT_EQ(G.MR.Wf_unburnt, 0);
    EXPECT_NEAR(G.MR.Wfburnt, c.Wf, 1e-12);
  }
}

// Energy is conserved through the chain: the exit's enthalpy flux (formation enthalpies included)
// is the entry air's plus the fuel's, less the heat the combustion inefficiency keeps back, the
// efficiency's share of the fuel's heating value; with no fuel, the entry's alone. The exit gas
// carries the chain's kinetic NO, not the equilibrium's: that NO takes its formation enthalpy
// from the gas's sensible heat. Lean zones, so that all the fuel burns.
TEST(MRCombustorChain, ExitCarriesTheEntryEnthalpyPlusTheFuelsHeat) {
  struct TCase {
    double Tin, Wf, Eta;
    int Zones;
  };
  const TCase Cases[] = {{700, 0.4, 1, 1},    {700, 0.4, 1, 3},   {700, 0, 1, 3},
                         {1100, 0.4, 1, 3},   {1500, 0.2, 1, 3},  {1500, 0, 1, 1},
                         {2000, 0, 1, 1},     {2000, 0, 1, 3},    {700, 0.4, 0.9, 3},
                         {2000, 0, 0.9, 3}};
  const double LHV = FuelDataArray[ftAvtur].LHV;
  const double Hfuel = combustortest::FuelFormationEnthalpy(1.9167, LHV);  // entering at 298.15 K
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Tin << " K, Wf " << c.Wf << ", eta " << c.Eta << ", "
                                    << c.Zones << " zones");
    TMRBurnerModel G;
    G.Src.Tt = c.Tin;
    G.Comb.Wfdes().SetValue(c.Wf);
    G.Comb.ETAdes().SetValue(c.Eta);
    if (c.Zones == 1)
      G.SetZones({{1, 1}});
    else
      G.SetZones({{0.5, 0.3}, {0.5, 0.3}, {0, 0.4}});
    ASSERT_TRUE(G.Evaluate(dlHigh)) << G.M.LastErrorMessage;
    const TMRCombustor& C = G.MR;
    ASSERT_EQ(C.Wf_unburnt, 0);
    const double In = combustortest::EnthalpyIn(C, Hfuel) - (1 - c.Eta) * c.Wf * LHV;
    const double Out = combustortest::EnthalpyOut(C);
    // Each zone's reactor balances to a tenth of the accuracy of its sensible enthalpy flux.
    const double Tol = c.Zones * G.M.Options.IterOptions.Acrcy * C.Out1.W * RH(C.Out1.Composition, C.Out1.Tt);
    EXPECT_NEAR(Out, In, std::max(Tol, 2e-6 * c.Wf * LHV)) << "exit " << C.Out1.Tt << " K";
  }
}

// The CO a zone's fuel brings counts the fuel's carbon: kmol of carbon per kg of fuel, times the
// fuel's share of the zone's flow and the zone's density. Jet A is units CH(1.9167), one carbon in
// 13.94 kg/kmol whatever its average molecule; a user composition of methane and hydrogen by
// halves holds 1/2 / 16.04 kmol of carbon per kg, one of propane as its CxHyOz 3 / 44.10.
TEST(MRCombustorChain, COFromTheFuelCountsItsCarbon) {
  struct TCase {
    const char* What;
    std::vector<combustortest::TUserFuelPart> User;  // empty: Jet A
    double CarbonPerKg;
  };
  const TCase Cases[] = {
      {"Jet A", {}, 1 / combustortest::FuelMolemassPerC(1.9167)},
      {"methane and hydrogen", {{gtCH4, 50}, {gtH2, 50}}, 0.5 / GasProperties[gtCH4].Molemass},
      {"propane", {{gtCxHyOz, 100}}, 3 / (3 * combustortest::MC + 8 * combustortest::MH)}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TMRBurnerModel G;
    G.SetZones({{1, 1}});
    if (!c.User.empty()) combustortest::SetDesignUserFuel(G.MR, c.User, 3, 8, 0, -104680, 1700);
    ASSERT_TRUE(G.Evaluate(dlLow));
    const double Rho = 5, Wf = 0.4, W = 20.4;
    EXPECT_NEAR(G.MR.FCORise(Rho, Wf, W), c.CarbonPerKg * Wf / W * Rho, 1e-9 * c.CarbonPerKg);
  }
}

// Five zones: mass is conserved through the chain (the exit carries the air and all the fuel),
// and burnt plus unburnt fuel is the fuel injected. A first zone with 60 % of the fuel in 10 % of
// the air is rich: it burns what its oxygen allows (the stoichiometric fuel-air ratio of CH(1.9167)
// in standard air) and the rest stays unburnt; spread leaner, all of it burns.
TEST(MRCombustorChain, FiveZonesConserveMassAndFuel) {
  struct TCase {
    const char* What;
    std::vector<std::array<double, 2>> Zones;  // fuel, air fractions
    bool Rich;
  } Cases[] = {
      {"rich first zone",
       {{0.6, 0.1}, {0.4, 0.2}, {0, 0.2}, {0, 0.25}, {0, 0.25}}, true},
      {"lean zones", {{0.3, 0.3}, {0.3, 0.2}, {0.4, 0.2}, {0, 0.15}, {0, 0.15}}, false},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TMRBurnerModel G;
    G.SetZones(c.Zones);
    ASSERT_TRUE(G.Evaluate(dlHigh));
    const TMRCombustor& C = G.MR;
    const double Wf = 0.4, Wair = 20;
    EXPECT_NEAR(C.Wfburnt + C.Wf_unburnt, Wf, 1e-12);
    EXPECT_NEAR(C.Out1.W, Wair + Wf, 1e-9);
    double Burnt = 0;  // zone by zone: the cumulative fuel, at most stoichiometric in its air
    const double FARst = combustortest::StoichFARofCH(1.9167);
    for (const auto& z : c.Zones) Burnt += std::min(z[0] * Wf, FARst * z[1] * Wair);
    EXPECT_NEAR(C.Wfburnt, Burnt, 1e-3 * Wf);
    EXPECT_NEAR(C.Eta_unburnt, C.Wfburnt / Wf, 1e-12);
    if (c.Rich)
      EXPECT_GT(C.Wf_unburnt, 0.05);
    else
      EXPECT_EQ(C.Wf_unburnt, 0);
    for (int i = 1; i < 5; ++i)  // (the first zone takes its production terms alone)
      EXPECT_GT(C.ReactorGrid().DValues(TMRCombustor::colResTime, i + 1), 0) << i;
  }
}

// More fuel than the whole entry air can burn fails the chain as it fails the single reactor,
// naming the combustor and both flows, though lean zones downstream would take what each rich
// zone leaves: the air of all zones together cannot burn it. (The chain once booked the rest as
// unburnt fuel and went on: an exit carrying fuel mass without the energy to heat it.)
TEST(MRCombustorChain, FuelBeyondWhatTheAirCanBurnFailsAsTheSingleReactorDoes) {
  const double Wstoich = 20 * combustortest::StoichFARofCH(1.9167);
  for (const TDetailLevel Level : {dlLow, dlHigh}) {
    SCOPED_TRACE(Level == dlHigh ? "chain" : "single reactor");
    TMRBurnerModel G;
    G.Comb.Wfdes().SetValue(1.3 * Wstoich);
    G.SetZones({{0.5, 0.3}, {0.5, 0.3}, {0, 0.4}});
    EXPECT_FALSE(G.Evaluate(Level));
    EXPECT_TRUE(gaspathtest::Said(*G.Msgs, Format("Fuel flow Wf %.5g kg/s exceeds the stoichiometric fuel flow %.5g kg/s of "
                                                  "the entry gas in\r\n",
                                                  {1.3 * Wstoich, G.Comb.Wfstoich}) +
                                               G.Comb.ErrLoc() + "."));
  }
}

// An exit temperature asked far beyond what the air can reach (4000 K) from a cold entry: the
// stoichiometric NO equilibrium of the chain's rich zone finds no solution, and the failure names
// the combustor and the exit temperature it was asked for, not the iteration alone.
TEST(MRCombustorChain, AFailureAtAnExitTemperatureAskedNamesTheCombustorAndIt) {
  TMRBurnerModel G;
  G.Src.Tt = 300;
  G.Comb.DesSpecOpt().SetItemIndex(1);
  G.Comb.Texitdes().SetValue(4000);
  G.SetZones({{0.8, 0.2}, {0.2, 0.8}});
  EXPECT_FALSE(G.Evaluate(dlHigh));
  EXPECT_TRUE(gaspathtest::Said(*G.Msgs, "No convergence in stoichiometric equilibrium NO in\r\n" +
                                             G.Comb.ErrLoc() +
                                             "\r\nat the exit temperature asked, Texit 4000.0 K"));
}

}  // namespace
}  // namespace vyn
