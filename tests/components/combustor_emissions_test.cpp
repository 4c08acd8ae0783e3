// The combustor's emission indices at spot values worked out by hand: the certification table
// (log-linear between the power settings, the NOx index corrected for the pressure, extrapolation
// inhibited, an invalid table), the semi-empirical correlations (the direct NOx correlation at two
// points, the ratio method at and off the design point); and the fuel mixing duct.
#include <gtest/gtest.h>

#include <cmath>

#include "combustorfixture.h"
#include "components/turbo/fuelmixduct.h"
#include "nearref.h"

namespace vyn::combustortest {
namespace {

using gaspathtest::Near;
using gaspathtest::Said;

// The table: take-off, climb out, approach, idle (Tt3 and Pt3 descending).
struct TICAORow {
  double Tt3, Pt3, HC, CO, NOx, SN;
};
constexpr TICAORow Table[4] = {{800, 30e5, 0.5, 1.0, 40, 8},
                               {750, 25e5, 0.0, 4.0, 30, 6},
                               {600, 10e5, 2.0, 20, 10, 2},
                               {450, 4e5, 8.0, 50, 4, 1}};

void FillTable(TCombustor& C) {
  C.EmissionModelTypeRGrp().SetItemIndex(emICAOtable);
  TNumGrid& G = C.ICAOgrid();
  for (int r = 0; r < 4; ++r) {
    const TICAORow& R = Table[r];
    int c = 2;
    for (double V : {R.Tt3, R.Pt3, R.HC, R.CO, R.NOx, R.SN}) G.SetDValues(c++, r + 1, V);
  }
}

// The burner at the entry pressure P and temperature T, its design point evaluated and the
// emission indices computed.
bool DesignEmissions(TBurnerModel& G, double P, double T) {
  G.Src.Pt = P;
  G.Src.Tt = T;
  return G.Design() && G.Comb.CalcAdditionalOutput(cmDesign, true);
}

TEST(CombustorEmissions, CertificationTableInterpolatesAtTheEntryTemperature) {
  TBurnerModel G;
  FillTable(G.Comb);
  // Halfway between take-off and climb out, at the design pressure of 20 bar: CO log-linear, HC
  // (0.5 and 0, which has no logarithm) linear, NOx the geometric mean of the two indices at
  // 20 bar (an index scales with the root of the pressure), smoke linear.
  ASSERT_TRUE(DesignEmissions(G, 20e5, 775));
  const TCombustor& C = G.Comb;
  EXPECT_TRUE(Near(C.EIuhc, 0.25, 1e-12));
  EXPECT_TRUE(Near(C.EIco, 2.0, 1e-12));  // sqrt(1 x 4)
  const double NOxTO = 40 * std::sqrt(20.0 / 30), NOxCL = 30 * std::sqrt(20.0 / 25);
  EXPECT_TRUE(Near(C.EInox, std::sqrt(NOxTO * NOxCL), 1e-12));
  EXPECT_TRUE(Near(C.SN, 7, 1e-12));

  // At a row: that row's values, the NOx index scaled from the row's pressure to the actual one
  // by its root (off design at 25 bar; the design pressure stays 20 bar).
  struct TCase {
    double T;
    bool NoUpper, NoLower;
    int Row;
  };
  for (const TCase& K : {TCase{600, false, false, 2}, TCase{850, true, false, 0},
                         TCase{400, false, true, 3}}) {
    SCOPED_TRACE(K.T);
    G.Comb.NoUpperExtrapolCheckFld().SetChecked(K.NoUpper);
    G.Comb.NoLowerExtrapolCheckFld().SetChecked(K.NoLower);
    G.Src.Pt = 25e5;
    G.Src.Tt = K.T;
    ASSERT_TRUE(G.M.Calc(cmSteadyState) && G.Comb.CalcAdditionalOutput(cmSteadyState, true));
    const TICAORow& R = Table[K.Row];
    EXPECT_TRUE(Near(C.EIco, R.CO, 1e-12)) << C.EIco;
    EXPECT_TRUE(Near(C.EInox, R.NOx * std::sqrt(25e5 / R.Pt3), 1e-12)) << C.EInox;
    EXPECT_TRUE(Near(C.SN, R.SN, 1e-12));
  }
  // Above take-off without the inhibition: extrapolated log-linearly (CO falls on below 1).
  G.Comb.NoUpperExtrapolCheckFld().SetChecked(false);
  G.Src.Tt = 850;
  ASSERT_TRUE(G.M.Calc(cmSteadyState) && G.Comb.CalcAdditionalOutput(cmSteadyState, true));
  EXPECT_TRUE(Near(C.EIco, std::exp(std::log(1.0) - (std::log(4.0) - std::log(1.0))), 1e-12));
  EXPECT_TRUE(G.Msgs->Messages().empty());

  // No hydrocarbons anywhere in the table: none at any temperature, on the table or beyond it.
  for (int r = 1; r <= 4; ++r) G.Comb.ICAOgrid().SetDValues(4, r, 0);
  for (double T : {850.0, 775.0, 700.0, 400.0}) {
    SCOPED_TRACE(T);
    G.Src.Tt = T;
    ASSERT_TRUE(G.M.Calc(cmSteadyState) && G.Comb.CalcAdditionalOutput(cmSteadyState, true));
    EXPECT_EQ(C.EIuhc, 0);
  }
}

TEST(CombustorEmissions, InvalidCertificationTableWarnsAndGivesMinusOne) {
  for (int Fault = 0; Fault < 2; ++Fault) {
    TBurnerModel G;
    FillTable(G.Comb);
    if (Fault == 0)
      G.Comb.ICAOgrid().SetDValues(2, 3, 750);  // approach as hot as climb out
    else
      G.Comb.ICAOgrid().SetDValues(3, 4, 0);  // no idle pressure
    ASSERT_TRUE(DesignEmissions(G, 20e5, 775));
    EXPECT_FALSE(G.Comb.ICAOtableValid);
    EXPECT_TRUE(Said(*G.Msgs, "ICAO emissions table Pt and Tt values zero or not descending in"));
    for (double V : {G.Comb.EIuhc, G.Comb.EIco, G.Comb.EInox, G.Comb.SN}) EXPECT_EQ(V, -1);
  }
}

TEST(CombustorEmissions, SemiEmpiricalCorrelations) {
  TBurnerModel G;
  TCombustor& C = G.Comb;
  C.EmissionModelTypeRGrp().SetItemIndex(emSemiEmpirical);
  // Direct NOx: 26 (P / 29.83 bar)^0.4 exp((1.8 T - 1487.27) / 349.9) + 3.7, at the reference
  // point (26 + 3.7) and where the pressure term is 1/2 and the temperature term e.
  C.NOxmethod().SetItemIndex(0);
  ASSERT_TRUE(DesignEmissions(G, 2983000, 1487.27 / 1.8));
  EXPECT_TRUE(Near(C.EInox, 29.7, 1e-12));
  ASSERT_TRUE(DesignEmissions(G, 2983000 * std::pow(0.5, 2.5), (1487.27 + 349.9) / 1.8));
  EXPECT_TRUE(Near(C.EInox, 13 * std::exp(1.0) + 3.7, 1e-12));

  // Ratio method: the design indices at the design point; off design at twice the pressure (same
  // temperature, flow and fuel-air ratio) CO goes with P^-2.56 and smoke with P^5.9.
  C.NOxmethod().SetItemIndex(1);
  C.EInoxdes().SetValue(25);
  C.EIcodes().SetValue(3);
  C.SNdes().SetValue(5);
  ASSERT_TRUE(DesignEmissions(G, 10e5, 700));
  EXPECT_TRUE(Near(C.EInox, 25, 1e-12));
  EXPECT_TRUE(Near(C.EIco, 3, 1e-12));
  EXPECT_TRUE(Near(C.SN, 5, 1e-12));
  G.Src.Pt = 20e5;
  ASSERT_TRUE(G.M.Calc(cmSteadyState) && C.CalcAdditionalOutput(cmSteadyState, true));
  EXPECT_TRUE(Near(C.EIco, 3 * std::pow(2.0, -2.56), 1e-9));
  EXPECT_TRUE(Near(C.SN, 5 * std::pow(2.0, 5.9), 1e-9));
  EXPECT_GT(C.EInox, 25);  // more pressure, more NOx
  EXPECT_TRUE(G.Msgs->Messages().empty());
  // Without fuel no index per kg of it (the correlations have no value at a fuel-air ratio of 0).
  C.Wfdes().SetValue(0);
  ASSERT_TRUE(DesignEmissions(G, 10e5, 700));
  for (double V : {C.EIuhc, C.EIco, C.EInox, C.SN}) EXPECT_EQ(V, 0);
}

// No model estimates unburnt hydrocarbons from correlations: the index is 0 for every fuel, also
// after the certification table gave one.
TEST(CombustorEmissions, UnburntHydrocarbonIndexSetForEveryFuel) {
  for (TFuelType Fuel : {ftAvtur, ftNatGas, ftHydrogen}) {
    SCOPED_TRACE(EnumName(Fuel));
    TBurnerModel G;
    G.SelectFuel(Fuel);
    G.Comb.Wfdes().SetValue(0.15);
    FillTable(G.Comb);
    ASSERT_TRUE(DesignEmissions(G, 20e5, 775));
    EXPECT_GT(G.Comb.EIuhc, 0);
    G.Comb.EmissionModelTypeRGrp().SetItemIndex(emSemiEmpirical);
    ASSERT_TRUE(DesignEmissions(G, 20e5, 775));
    EXPECT_EQ(G.Comb.EIuhc, 0);
    G.Comb.EmissionModelTypeRGrp().SetItemIndex(emNone);
    ASSERT_TRUE(G.Comb.CalcAdditionalOutput(cmDesign, true));
    for (double V : {G.Comb.EIuhc, G.Comb.EIco, G.Comb.EInox, G.Comb.SN}) EXPECT_EQ(V, 0);
  }
}

TEST(CombustorEmissions, NO2EquivalentOfTheReactorsNO) {
  TBurnerModel G;
  G.Comb.EmissionModelTypeRGrp().SetItemIndex(emSemiEmpirical);
  ASSERT_TRUE(DesignEmissions(G, 20e5, 800));
  const TCombustor& C = G.Comb;
  // The NO leaving per kg of fuel, weighed as NO2 (46.0055 kg/kmol against NO's 30.0061).
  const double NO = C.Out1.Composition[gtNO] * C.Out1.W;
  ASSERT_GT(NO, 0);
  EXPECT_TRUE(Near(C.EINOxeq, NO / C.Wf * 1000 * 46.0055 / 30.0061, 1e-5));
  G.Comb.Wfdes().SetValue(0);
  ASSERT_TRUE(DesignEmissions(G, 20e5, 800));
  EXPECT_EQ(C.EINOxeq, 0);
}

// The fuel mixing duct mixes the fuel in without burning it: the exit is the entry and fuel by
// mass and enthalpy, and at zero fuel flow the entry itself (less the pressure loss).
TEST(FuelMixDuct, MixesTheFuelWithoutBurningIt) {
  TBurnerClasses Classes;
  TGasPathModel G;
  TVyncomp& SrcPanel = G.Add("Source", "TTestSource", {ltOut1});
  TVyncomp& MixPanel = G.Add("Mixer", "TFuelMixDuctForm", {ltIn1, ltOut1});
  TVyncomp& SinkPanel = G.Add("Sink", "TTestTurbine", {ltIn1, ltOut1});
  G.Link(SrcPanel, ltOut1, MixPanel, ltIn1, 3);
  G.Link(MixPanel, ltOut1, SinkPanel, ltIn1, 31);
  auto& Src = G.Form<TTestSource>(SrcPanel);
  auto& F = G.Form<TFuelMixDuctForm>(MixPanel);
  EXPECT_EQ(F.ID().Text(), "fm");
  EXPECT_FALSE(F.EmissionsTSheet().TabVisible());
  Src.W = 20;
  Src.Tt = 700;
  Src.Pt = 15e5;
  // Natural gas (methane) at 400 K, by the fuel-air ratio option (item 1).
  F.DesFuelCBox().SetItemIndex(ftNatGas);
  F.DesFuelCBoxChange();
  F.FuelCBox().SetItemIndex(ftNatGas);
  F.FuelCBoxChange();
  F.Tfuel().SetValue(400);
  F.Tfueldes().SetValue(400);
  F.DesSpecOpt().SetItemIndex(1);
  EXPECT_EQ(F.GetDesSpecOptionIndex(), cpstFAR);
  F.FARdes().SetValue(0.02);
  ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign)) << G.M.LastErrorMessage;
  EXPECT_TRUE(Near(F.Wf, 0.4, 1e-9));
  EXPECT_TRUE(Near(F.Out1.W, 20.4, 1e-12));
  EXPECT_NEAR(F.Out1.Composition[gtCH4], 0.4 / 20.4, 1e-12);
  EXPECT_NEAR(F.Out1.Composition[gtCO2], Air[gtCO2] * 20 / 20.4, 1e-12);
  // Enthalpy: air at 700 K and methane at 400 K (the species' own enthalpies, formation included).
  const double Hin = 20 * FH(700, Air) + 0.4 * EnthalpyPerSpecie(400, GasProperties[gtCH4]);
  EXPECT_NEAR(20.4 * FH(F.Out1.Tt, F.Out1.Composition), Hin, 1e-6 * std::abs(Hin));
  EXPECT_LT(F.Out1.Tt, 700);  // the cooler fuel cools the air; nothing burns
  EXPECT_GT(F.Out1.Tt, 680);
  // No fuel: the entry passes.
  F.SetDesSpecOptionIndex(cpstWf);
  F.Wfdes().SetValue(0);
  ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign));
  EXPECT_EQ(F.Out1.W, 20);
  EXPECT_TRUE(Near(F.Out1.Tt, 700, 1e-6));
  EXPECT_TRUE(Near(F.Out1.Pt, 15e5 * (1 - F.dpreldes().Value()), 1e-12));
}

// A user composition weighs what its molecules weigh: the fuel's molar mass is the mixture's,
// 1 / sum(w / M), and a stream carrying the fuel premixed (the mixing duct's exit) weighs the
// composition's CxHyOz as the formula's molecule (C3H8 here), whatever fuel another combustor
// burnt before (Jet A's average molecule here): the flow through the duct's exit area has the gas
// constant worked out by hand. The premixing combustor behind the duct burns the mixture.
TEST(FuelMixDuct, PremixedUserFuelWeighsItsOwnMolecules) {
  constexpr double Ru = 8314.4621;
  const double MCH4 = GasProperties[gtCH4].Molemass, MH2g = GasProperties[gtH2].Molemass;
  const double MC3H8 = 3 * MC + 8 * MH;
  struct TFuel {
    double CH4, H2, C3H8;  // mass %
  };
  for (const TFuel& Fuel : {TFuel{50, 50, 0}, TFuel{40, 30, 30}}) {
    SCOPED_TRACE(std::to_string(Fuel.C3H8));
    SetCxHyOzMolemass(167.31462);
    TBurnerClasses Classes;
    TGasPathModel G;
    TVyncomp& SrcPanel = G.Add("Source", "TTestSource", {ltOut1});
    TVyncomp& MixPanel = G.Add("Mixer", "TFuelMixDuctForm", {ltIn1, ltOut1});
    TVyncomp& CombPanel = G.Add("Burner", "TCombustor", {ltIn1, ltOut1});
    TVyncomp& TurbPanel = G.Add("Turbine", "TTestTurbine", {ltIn1, ltOut1});
    G.Link(SrcPanel, ltOut1, MixPanel, ltIn1, 3);
    G.Link(MixPanel, ltOut1, CombPanel, ltIn1, 31);
    G.Link(CombPanel, ltOut1, TurbPanel, ltIn1, 4);
    auto& Src = G.Form<TTestSource>(SrcPanel);
    auto& Mix = G.Form<TFuelMixDuctForm>(MixPanel);
    auto& Comb = G.Form<TCombustor>(CombPanel);
    Src.W = 20;
    Src.Tt = 700;
    Src.Pt = 15e5;
    SetDesignUserFuel(Mix, {{gtCH4, Fuel.CH4}, {gtH2, Fuel.H2}, {gtCxHyOz, Fuel.C3H8}}, 3, 8, 0,
                      -104680, 1700);
    Mix.Wfdes().SetValue(0.4);
    Comb.ETAdes().SetValue(1);
    Comb.ZeroWfPremixCombusCheckFld().SetChecked(true);
    Comb.InitializeControlStates();
    ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign)) << G.M.LastErrorMessage;
    const double Mfuel = 100 / (Fuel.CH4 / MCH4 + Fuel.H2 / MH2g + Fuel.C3H8 / MC3H8);
    EXPECT_TRUE(Near(Mix.FuelGasProps.Molemass, Mfuel, 1e-12)) << "fuel molar mass";
    double AirMoles = 0;  // kmol per kg of air
    for (int i = 0; i < GasCount; ++i) AirMoles += Air[std::size_t(i)] / GasProperties[std::size_t(i)].Molemass;
    const double R = Ru * (20 * AirMoles + 0.4 / Mfuel) / 20.4;
    const TGasconditions& X = Mix.Out1;
    ASSERT_GT(X.A, 0);
    EXPECT_TRUE(Near(X.W, X.Ps / (R * X.Ts) * X.V * X.A, 1e-9)) << "flow through the exit area";
    EXPECT_GT(Comb.Out1.Tt, X.Tt + 500) << "the premixed fuel burns";
  }
}

// A combustor burning premixed reactants at zero fuel flow needs the mixing duct upstream.
TEST(FuelMixDuct, PremixedCombustionWithoutAMixerStops) {
  TBurnerModel G;
  G.Comb.ZeroWfPremixCombusCheckFld().SetChecked(true);
  G.Comb.InitializeControlStates();
  EXPECT_FALSE(G.Design());
  EXPECT_TRUE(Said(*G.Msgs, "Premixer not found for premix combustor"));
}

// Air -> fuel mixing duct -> combustor -> turbine, both burning Jet A (the fuels' sensible heat
// counted from 298.15 K, their heating values given there).
struct TMixerBurner {
  TBurnerClasses Classes;
  TGasPathModel G;
  TTestSource& Src;
  TFuelMixDuctForm& Mix;
  TCombustor& Comb;
  TMixerBurner()
      : Src(G.Form<TTestSource>(G.Add("Source", "TTestSource", {ltOut1}))),
        Mix(G.Form<TFuelMixDuctForm>(G.Add("Mixer", "TFuelMixDuctForm", {ltIn1, ltOut1}))),
        Comb(G.Form<TCombustor>(G.Add("Burner", "TCombustor", {ltIn1, ltOut1}))) {
    TVyncomp& Turb = G.Add("Turbine", "TTestTurbine", {ltIn1, ltOut1});
    G.Link(*Src.Owner(), ltOut1, *Mix.Owner(), ltIn1, 3);
    G.Link(*Mix.Owner(), ltOut1, *Comb.Owner(), ltIn1, 31);
    G.Link(*Comb.Owner(), ltOut1, Turb, ltIn1, 4);
    Src.W = 20;
    Src.Tt = 700;
    Src.Pt = 15e5;
    for (TCombustor* C : {static_cast<TCombustor*>(&Mix), &Comb}) {
      C->DesFuelCBox().SetItemIndex(ftAvtur);
      C->DesFuelCBoxChange();
      C->Trefhvcpdes().SetValue(298.15);
      C->Tfueldes().SetValue(298.15);
      C->SetDesSpecOptionIndex(cpstWf);
    }
    Mix.Wfdes().SetValue(0.1);
    Comb.Wfdes().SetValue(0.2);
    Comb.ETAdes().SetValue(1);
  }
};

// A plain combustor behind a fuel mixing duct burns the premixed fuel with its own: over mixer and
// combustor together the sensible heat gained is each fuel flow times its own heating value
// (complete combustion, lean, little dissociation at 1300 K), so the exit follows the combustor's
// LHV and fuel temperature as well as the mixer's LHV.
TEST(FuelMixDuct, CombustorBehindItBurnsBothFuelsByTheirHeatingValues) {
  struct TCase {
    double LHVcomb, LHVmix, Tfuelcomb;
  };
  for (const TCase& Case : {TCase{43.031e6, 43.031e6, 298.15}, TCase{40e6, 43.031e6, 298.15},
                            TCase{43.031e6, 46e6, 298.15}, TCase{43.031e6, 43.031e6, 400}}) {
    SCOPED_TRACE(std::to_string(Case.LHVcomb) + " " + std::to_string(Case.LHVmix) + " " +
                 std::to_string(Case.Tfuelcomb));
    TMixerBurner B;
    B.Comb.LHVdes().SetValue(Case.LHVcomb);
    B.Mix.LHVdes().SetValue(Case.LHVmix);
    B.Comb.Tfueldes().SetValue(Case.Tfuelcomb);
    ASSERT_TRUE(B.G.Prepare(cmDesign) && B.G.M.Calc(cmDesign)) << B.G.M.LastErrorMessage;
    const TGasconditions& X = B.Comb.Out1;
    ASSERT_TRUE(Near(X.W, 20.3, 1e-12));
    // The liquid fuel's sensible heat from 298.15 K at its specific heat.
    const double Hfuel = 0.2 * B.Comb.Cpfuelrefdes().Value() * (Case.Tfuelcomb - 298.15);
    const double Gained = X.W * RH(X.Composition, X.Tt) - 20 * RH(Air, 700) - Hfuel;
    EXPECT_NEAR(Gained / (0.2 * Case.LHVcomb + 0.1 * Case.LHVmix), 1, 2e-3) << X.Tt;
  }
}

// The reactor burns one fuel molecule: fuel premixed unlike the combustor's own stops the point,
// naming the combustor.
TEST(FuelMixDuct, CombustorBehindItWithAnotherFuelStopsByName) {
  TMixerBurner B;
  B.Comb.DesFuelCBox().SetItemIndex(ftAvcat);
  B.Comb.DesFuelCBoxChange();
  EXPECT_FALSE(B.G.Prepare(cmDesign) && B.G.M.Calc(cmDesign));
  EXPECT_TRUE(Said(*B.G.Msgs, "The fuel premixed by " + B.Mix.IDstr() +
                                 " (H/C 1.9167, O/C 0) is not the fuel (H/C 1.9185, O/C 0) of " +
                                 B.Comb.IDstr()));
}

}  // namespace
}  // namespace vyn::combustortest
