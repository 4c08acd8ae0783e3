// Gas properties against independent references: JANAF / NASA Glenn tables for the species,
// standard-atmosphere values for sea-level air, and consistency laws for the inverse routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/thermo/gasprops.h"
#include "support/messages.h"

namespace vyn {
namespace {

class GasPropsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitKernel(); }
};

// Per mole values from the per-mass routines.
double CpMolar(TGas s, double T) { return FCpPerSpecie(T, GasProperties[s]) * GasProperties[s].Molemass / 1000; }
double SMolar(TGas s, double T) { return FSperSpecie(T, GasProperties[s].Coefs_below1000) * Ru / 1000; }
double HMolar(TGas s, double T) { return EnthalpyPerSpecie(T, GasProperties[s]) * GasProperties[s].Molemass / 1000; }

TEST_F(GasPropsTest, SpeciesMatchJanafAt298) {
  struct Ref {
    TGas s;
    double cp, s0;  // J/(mol K), JANAF at 298.15 K
  };
  for (Ref r : {Ref{gtN2, 29.124, 191.609}, Ref{gtO2, 29.378, 205.148}, Ref{gtCO2, 37.135, 213.786},
                Ref{gtH2Og, 33.590, 188.834}, Ref{gtAr, 20.786, 154.845}}) {
    SCOPED_TRACE(std::string(GasNames[r.s]));
    EXPECT_NEAR(CpMolar(r.s, 298.15), r.cp, 1e-3 * r.cp);
    EXPECT_NEAR(SMolar(r.s, 298.15), r.s0, 1e-3 * r.s0);
  }
  EXPECT_NEAR(HMolar(gtCO2, 298.15), -393510, 393.51);
  EXPECT_NEAR(HMolar(gtH2Og, 298.15), -241826, 241.8);
  // JANAF at 1500 K: CO2 Cp 58.379 J/(mol K) (upper polynomial set).
  EXPECT_NEAR(CpMolar(gtCO2, 1500), 58.379, 0.06);
}

TEST_F(GasPropsTest, StandardAirAtSeaLevel) {
  EXPECT_NEAR(FR(Air), 287.05, 0.287);
  EXPECT_NEAR(FGm(288.15, Air), 1.4002, 1.4e-3);
  EXPECT_NEAR(FCs(288.15, Air), 340.3, 0.34);
  EXPECT_NEAR(DynViscosity_Mu(288.15, Air), 1.7977e-5, 1.8e-8);
  EXPECT_NEAR(ReynoldsNumberIndex(101325, 288.15, Air), 1.0, 1e-3);
  EXPECT_DOUBLE_EQ(R_st, FR(Air));
  EXPECT_DOUBLE_EQ(a_slst, std::sqrt(gamma_st * R_st * T_slst));
  EXPECT_DOUBLE_EQ(StandardAir.H, FH(288.15, Air));
  EXPECT_NEAR(Rho_slst, 1.225, 1.3e-3);
}

TEST_F(GasPropsTest, EnthalpyAndEntropyContinuousAt1000K) {
  const TGasComposition gas = [] {
    TGasComposition c{};
    c[gtCO2] = 0.06; c[gtH2Og] = 0.03; c[gtO2] = 0.14; c[gtAr] = 0.0125; c[gtN2] = 0.7575;
    return c;
  }();
  const double above = std::nextafter(1000.0, 2000.0);
  for (const auto& c : {Air, gas}) {
    EXPECT_NEAR(FH(1000, c), FH(above, c), 0.01);
    EXPECT_NEAR(FCp(1000, c), FCp(above, c), 0.5);
    EXPECT_NEAR(FS(1000, 1e5, c), FS(above, 1e5, c), 0.01);
  }
}

TEST_F(GasPropsTest, DerivedQuantitiesAreConsistent) {
  // Cp is the temperature derivative of h; RH is h relative to 298.15 K.
  for (double T : {300.0, 800.0, 1500.0, 2500.0}) {
    const double dh = (FH(T + 0.01, Air) - FH(T - 0.01, Air)) / 0.02;
    EXPECT_NEAR(dh, FCp(T, Air), 1e-4 * FCp(T, Air));
    // ds/dT at constant P = Cp/T.
    const double ds = (FS(T + 0.01, 2e5, Air) - FS(T - 0.01, 2e5, Air)) / 0.02;
    EXPECT_NEAR(ds, FCp(T, Air) / T, 1e-4 * FCp(T, Air) / T);
  }
  EXPECT_NEAR(RH(Air, 298.15), 0, 1e-9);
  EXPECT_NEAR(RH(Air, 1200) - RH(Air, 500), FH(1200, Air) - FH(500, Air), 1e-6);
  // Isothermal entropy change of an ideal gas: -R ln(P2/P1).
  EXPECT_NEAR(FS(500, 4e5, Air) - FS(500, 1e5, Air), -FR(Air) * std::log(4.0), 1e-9);
}

TEST_F(GasPropsTest, LiquidWaterAndEmptyCompositions) {
  EXPECT_EQ(FR(Waterliquid), 0);
  EXPECT_EQ(FGm(300, EmptyComposition), 0);
  EXPECT_EQ(DynViscosity_Mu(300, Waterliquid), 0);
  EXPECT_EQ(FS(300, 1e5, EmptyComposition), 0);
  EXPECT_EQ(FCs(300, Waterliquid), 0);
  const TGasComposition y = MoleComposition(EmptyComposition, 1);
  for (double v : y) EXPECT_EQ(v, 0);
  EXPECT_TRUE(Composition_is_Empty(EmptyComposition));
  EXPECT_FALSE(Composition_is_Empty(Air));
  // Liquid water adds mass and heat capacity but no gas constant.
  TGasComposition wet = Air;
  for (double& v : wet) v *= 0.9;
  wet[gtH2Ol] = 0.1;
  EXPECT_NEAR(FR(wet), FR(Air), 1e-9);
  EXPECT_GT(FCp(300, wet), FCp(300, Air));
  EXPECT_THROW(FH(0, Air), Vynexception);
  EXPECT_THROW(FS(300, 0, Air), Vynexception);
}

TEST_F(GasPropsTest, LiquidWaterTakesNoPartInTheViscosity) {
  // Air carrying 10 % liquid water by mass: the gas phase is dry air, so its viscosity is that of
  // air (1.846e-5 Pa s at 300 K, Incropera's air table) and the Reynolds index that of dry air.
  TGasComposition wet = Air;
  for (double& v : wet) v *= 0.9;
  wet[gtH2Ol] = 0.1;
  EXPECT_NEAR(DynViscosity_Mu(300, wet), 1.846e-5, 0.02 * 1.846e-5);
  for (double T : {300.0, 900.0, 1500.0})
    EXPECT_NEAR(DynViscosity_Mu(T, wet), DynViscosity_Mu(T, Air), 1e-12 * DynViscosity_Mu(T, Air))
        << T;
  EXPECT_NEAR(ReynoldsNumberIndex(101325, 288.15, wet), ReynoldsNumberIndex(101325, 288.15, Air),
              1e-9);
}

TEST_F(GasPropsTest, CompositionConversionsRoundTrip) {
  const TGasComposition y = MoleComposition(Air, 1);
  double s = 0;
  for (double v : y) s += v;
  EXPECT_NEAR(s, 1, 1e-14);
  EXPECT_NEAR(y[gtO2], 0.2095, 1e-3);  // dry air: 20.95 % oxygen by volume
  const TGasComposition x = MassComposition(y, 1);
  double sx = 0;
  for (double v : Air) sx += v;
  for (int i = 0; i < GasCount; ++i) EXPECT_NEAR(x[i], Air[i] / sx, 1e-14);
  const TGasComposition m = MixGasComposition(Air, Watervapour, 3, 1);
  EXPECT_NEAR(m[gtH2Og], 0.25, 1e-15);
  EXPECT_NEAR(m[gtN2], 0.75 * Air[gtN2], 1e-15);
  // Volume fractions count the gas moles only; the short form takes the run-time fuel molar mass.
  TGasComposition wetFuel = Air;
  wetFuel[gtH2Ol] = 0.05;
  wetFuel[gtCxHyOz] = 0.01;
  SetCxHyOzMolemass(167.31102);
  const TGasComposition v = VolumeComposition(wetFuel);
  double gasSum = 0;
  for (int i = 0; i < GasCount; ++i)
    if (i != gtH2Ol) gasSum += v[i];
  EXPECT_NEAR(gasSum, 1, 1e-14);
  EXPECT_NEAR(v[gtCxHyOz] / v[gtO2], (0.01 / 167.31102) / (Air[gtO2] / 31.9988), 1e-12);
  EXPECT_NEAR(v[gtH2Ol] / v[gtO2], (0.05 / 18.01528) / (Air[gtO2] / 31.9988), 1e-12);
  SetCxHyOzMolemass(1);
  EXPECT_NEAR(VolumeComposition(Air)[gtO2], 0.2095, 1e-3);  // 20.95 % oxygen by volume
  // Zero combined flow: no NaN, the non-empty side wins.
  const TGasComposition z = MixGasComposition(Air, EmptyComposition, 0, 0);
  EXPECT_EQ(z, Air);
}

TEST_F(GasPropsTest, CheckCompositionReportsNegativeAndSum) {
  TScopedHeadlessMessages msgs;
  EXPECT_TRUE(CheckComposition(Air, "here"));
  TGasComposition bad = Air;
  bad[gtCO2] = -0.001;
  EXPECT_FALSE(CheckComposition(bad, "here"));
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].HelpCtx, 85514);
  EXPECT_EQ(msgs->Messages()[0].Text, "CO2 concentration (-0.001)<0 in here");
  TGasComposition half = Air;
  for (double& v : half) v *= 0.5;
  EXPECT_FALSE(CheckComposition(half, "there"));
  EXPECT_EQ(msgs->Messages().back().HelpCtx, 85515);
  EXPECT_NE(msgs->Messages().back().Text.find(") in there not 1 !"), std::string::npos);
  // A fraction that is no number passes neither test by comparison: refused by name.
  TGasComposition nan = Air;
  nan[gtAr] = std::nan("");
  EXPECT_FALSE(CheckComposition(nan, "where"));
  EXPECT_EQ(msgs->Messages().back().HelpCtx, 85514);
  EXPECT_EQ(msgs->Messages().back().Text.rfind("Ar concentration (", 0), 0u);
  EXPECT_NE(msgs->Messages().back().Text.find("is not a number in where"), std::string::npos);
}

TEST_F(GasPropsTest, AbsoluteEntropyOnTheTablesStandardState) {
  // JANAF (standard state 1 bar): N2 191.609 J/(mol K) at 298.15 K; at 1 atm an ideal gas has
  // R ln(101325/100000) less.
  TGasComposition n2{};
  n2[gtN2] = 1;
  const double PerMol = GasProperties[gtN2].Molemass / 1000;
  EXPECT_NEAR(FS(298.15, 1e5, n2) * PerMol, 191.609, 0.02);
  EXPECT_NEAR(FS(298.15, 101325, n2) * PerMol, 191.609 - Ru / 1000 * std::log(1.01325), 0.02);
}

TEST_F(GasPropsTest, InverseRoutinesRoundTrip) {
  TScopedHeadlessMessages msgs;
  TGasComposition gas{};
  gas[gtCO2] = 0.06; gas[gtH2Og] = 0.03; gas[gtO2] = 0.14; gas[gtAr] = 0.0125; gas[gtN2] = 0.7575;
  for (double T0 : {200.0, 800.0, 1000.0, 1600.0, 2400.0}) {
    for (const auto& c : {Air, gas}) {
      double T = 0;
      ASSERT_TRUE(GetT(FH(T0, c), c, 1e-6, T, "test"));
      EXPECT_NEAR(T, T0, 0.01);
      ASSERT_TRUE(GetTfromRH(RH(c, T0), c, 1e-6, T, "test"));
      EXPECT_NEAR(T, T0, 0.01);
      ASSERT_TRUE(GetTfromS(FS(T0, 3e5, c), 3e5, c, 1e-6, T, "test"));
      EXPECT_NEAR(T, T0, 0.01);
    }
  }
  // The total enthalpy of air passes through 0 near 302 K (formation enthalpy of its CO2): a
  // zero target must still converge, on the step test.
  double T = 0;
  ASSERT_TRUE(GetT(0.0, Air, 1e-6, T, "zero"));
  EXPECT_NEAR(FH(T, Air), 0, 0.1);
  EXPECT_NEAR(T, 298.15 - FH(298.15, Air) / FCp(300, Air), 0.1);
  EXPECT_TRUE(msgs->Messages().empty());
}

// The temperature of an enthalpy is found over the whole range the property fits cover, 200 to
// 6000 K, hot gas included (and down to 150 K, where expansions pass); beyond (or for no number)
// there is none: the routine fails naming the location and the enthalpy, and leaves T alone.
TEST_F(GasPropsTest, TemperatureOfEnthalpyOverTheFitsRange) {
  TScopedHeadlessMessages msgs;
  TGasComposition gas{};
  gas[gtCO2] = 0.06; gas[gtH2Og] = 0.03; gas[gtO2] = 0.14; gas[gtAr] = 0.0125; gas[gtN2] = 0.7575;
  for (const auto& c : {Air, gas})
    for (double T0 : {150.0, 200.0, 2999.0, 3001.0, 3500.0, 4500.0, 6000.0}) {
      SCOPED_TRACE(T0);
      double T = 0;
      ASSERT_TRUE(GetT(FH(T0, c), c, 1e-6, T, "test"));
      EXPECT_NEAR(T, T0, 0.01);
      ASSERT_TRUE(GetTfromRH(RH(c, T0), c, 1e-6, T, "test"));
      EXPECT_NEAR(T, T0, 0.01);
    }
  EXPECT_TRUE(msgs->Messages().empty());

  struct TCase {
    bool Sensible;
    double T;  // the temperature of the enthalpy asked (NaN: no number)
    const char* Says;
  };
  const TCase Cases[] = {
      {false, 6100, "the enthalpy 7"},  // about 7.3 MJ/kg
      {false, 140, "lies below that of 150 K"},
      {false, std::nan(""), "the enthalpy NAN J/kg is not a number"},
      {true, 6100, "the sensible enthalpy 7"},
      {true, 140, "lies below that of 150 K"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Says);
    const double H = std::isnan(c.T) ? c.T : c.Sensible ? RH(Air, c.T) : FH(c.T, Air);
    double T = 1234;
    msgs->Clear();
    EXPECT_FALSE(c.Sensible ? GetTfromRH(H, Air, 1e-6, T, "Duct, station 3")
                            : GetT(H, Air, 1e-6, T, "Duct, station 3"));
    EXPECT_EQ(T, 1234);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    const std::string& Text = msgs->Messages()[0].Text;
    EXPECT_EQ(Text.rfind("Gas temperature out of range in\r\nDuct, station 3:\r\n", 0), 0u) << Text;
    EXPECT_NE(Text.find(c.Says), std::string::npos) << Text;
    EXPECT_NE(Text.find("the gas properties cover 200 to 6000 K"), std::string::npos) << Text;
  }
}

TEST_F(GasPropsTest, IsentropicEndPoints) {
  TScopedHeadlessMessages msgs;
  // Compression 1 -> 10 bar of air from 288.15 K: same entropy at both ends, and below the
  // constant-gamma value 288.15 * 10^(0.4/1.4) = 556.3 K since Cp rises with T (a mean gamma of
  // 1.395 over the range gives 552.9 K).
  double T2 = 0;
  ASSERT_TRUE(GetTis(1e5, 288.15, 1e6, Air, 1e-6, T2, "c"));
  EXPECT_NEAR(FS(T2, 1e6, Air), FS(288.15, 1e5, Air), 1e-3);
  EXPECT_LT(T2, 556.3);
  EXPECT_GT(T2, 549.0);
  double P2 = 0;
  ASSERT_TRUE(GetPis(1e5, 288.15, T2, Air, 1e-6, P2, "c"));
  EXPECT_NEAR(P2, 1e6, 1e6 * 1e-5);
  EXPECT_TRUE(msgs->Messages().empty());
}

// The mixture terms kept per composition change no result: a property first computed for a
// composition (its terms made then) equals the same property computed again from the kept terms,
// bit for bit, in both temperature ranges, after other compositions pushed it out and with the
// CxHyOz molar mass changed; and the kept rows are those of the range asked (per-species sum).
TEST_F(GasPropsTest, KeptMixtureTermsChangeNoResult) {
  auto WithFuel = [](double Fuel, double Water) {
    TGasComposition C = Air;
    C[gtCxHyOz] = Fuel;
    C[gtH2Ol] = Water;
    for (double& x : C) x /= 1 + Fuel + Water;
    return C;
  };
  const std::vector<TGasComposition> Comps = {Air, WithFuel(0.02, 0), WithFuel(0, 0.05),
                                              WithFuel(0.01, 0.01), WithFuel(0.03, 0.02),
                                              WithFuel(0.005, 0)};
  auto Props = [](const TGasComposition& C, double T) {
    return std::vector<double>{FCp(T, C), FCp_gas(T, C), FR(C),        FH(T, C),
                               RH(C, T),  FH0(C, T),     FS(T, 3e5, C), FGm(T, C),
                               DynViscosity_Mu(T, C)};
  };
  // Every composition but the one asked, so that it is no longer kept.
  auto PushOut = [&](std::size_t Keep) {
    for (std::size_t j = 0; j < Comps.size(); ++j)
      if (j != Keep) Props(Comps[j], 700);
  };
  for (double Molemass : {1.0, 167.3}) {
    SetCxHyOzMolemass(Molemass);
    for (std::size_t i = 0; i < Comps.size(); ++i)
      for (double T : {500.0, 1000.0, 1500.0}) {
        SCOPED_TRACE(testing::Message() << "composition " << i << ", " << T << " K");
        PushOut(i);
        const std::vector<double> First = Props(Comps[i], T);
        EXPECT_EQ(Props(Comps[i], T), First);
        Props(Comps[i], T < 1000 ? 1500 : 500);  // the other range's rows
        EXPECT_EQ(Props(Comps[i], T), First);
      }
  }
  // A kept composition answers for the CxHyOz molar mass in force.
  const TGasComposition& Fuelled = Comps[1];
  SetCxHyOzMolemass(1.0);
  const double R1 = FR(Fuelled);
  SetCxHyOzMolemass(100.0);
  EXPECT_LT(FR(Fuelled), R1);
  SetCxHyOzMolemass(1.0);
  EXPECT_EQ(FR(Fuelled), R1);
  // The viscosity's mixing rule (its pair factors made once) gives what PhiIJ gives pair by pair,
  // bit for bit.
  SetCxHyOzMolemass(167.3);
  for (const TGasComposition& C : Comps)
    for (double T : {500.0, 1500.0}) {
      TGasComposition y = MoleComposition(C, 1);
      if (y[gtH2Ol] > 1e-15) {
        const double f = 1 / (1 - y[gtH2Ol]);
        for (double& v : y) v *= f;
      }
      std::vector<int> Gas;
      double mu[GasCount], Mm[GasCount];
      for (int k = 0; k < GasCount; ++k) {
        const TGasProperties& P = GasProperties[k];
        mu[k] = ViscosityPerSpecie(T, T >= 1000 ? P.VisCoefs_above1000 : P.VisCoefs_below1000);
        Mm[k] = SpeciesMolemass(TGas(k));
        if (y[k] > 1e-15 && k != gtH2Ol) Gas.push_back(k);
      }
      double Mu = 0;
      for (int i : Gas) {
        double den = y[i];
        for (int j : Gas)
          if (j != i) den += y[j] * PhiIJ(Mm[i], Mm[j], mu[i], mu[j]);
        Mu += y[i] * mu[i] * 1e-7 / den;
      }
      EXPECT_EQ(DynViscosity_Mu(T, C), Mu) << T;
    }
  SetCxHyOzMolemass(1.0);
  // The enthalpy is the mass-weighted sum of the species' own, in either range.
  for (double T : {600.0, 1600.0, 600.0}) {
    double h = 0;
    for (int k = 0; k < GasCount; ++k)
      if (Air[k] > 0) h += Air[k] * EnthalpyPerSpecie(T, GasProperties[k]);
    EXPECT_NEAR(FH(T, Air), h, 1e-9 * std::abs(h) + 1e-6) << T;
  }
}

}  // namespace
}  // namespace vyn
