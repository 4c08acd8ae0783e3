// Chemical equilibrium: constants against the species' Gibbs energies, water saturation against
// steam tables, the adiabatic flame temperature of methane against the published value, and
// conservation of enthalpy and atoms by the equilibrium driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/numerics/afquir.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "support/messages.h"

namespace vyn {
namespace {

class EquilibriumTest : public ::testing::Test {
 protected:
  void SetUp() override { InitKernel(); }
};

// Standard molar Gibbs energy over Ru T from the NASA polynomials (1 bar standard state).
double GoverRT(TGas s, double T) {
  const auto& row = GasProperties[s];
  const double hRT = EnthalpyPerSpecie(T, row) * row.Molemass / (Ru * T);
  const double sR = FSperSpecie(T, T <= 1000 ? row.Coefs_below1000 : row.Coefs_above1000);
  return hRT - sR;
}

TEST_F(EquilibriumTest, ConstantsMatchGibbsEnergies) {
  struct Reaction {
    const char* name;
    const Carray9 *lo, *hi;
    double (*dG)(double T);  // sum of nu g/RT, products minus reactants
  };
  const Reaction reactions[] = {
      {"CO2", &Pol1CO2, &Pol2CO2,
       [](double T) { return GoverRT(gtCO, T) + 0.5 * GoverRT(gtO2, T) - GoverRT(gtCO2, T); }},
      {"H2O", &Pol1H2O, &Pol2H2O,
       [](double T) { return GoverRT(gtH2, T) + 0.5 * GoverRT(gtO2, T) - GoverRT(gtH2Og, T); }},
      {"O", &Pol1O, &Pol2O, [](double T) { return GoverRT(gtO, T) - 0.5 * GoverRT(gtO2, T); }},
      {"H", &Pol1H, &Pol2H, [](double T) { return GoverRT(gtH, T) - 0.5 * GoverRT(gtH2, T); }},
      {"OH", &Pol1OH, &Pol2OH,
       [](double T) { return GoverRT(gtOH, T) - GoverRT(gtO, T) - GoverRT(gtH, T); }},
      {"NO", &Pol1NO, &Pol2NO,
       [](double T) { return GoverRT(gtNO, T) - 0.5 * GoverRT(gtN2, T) - GoverRT(gtO, T); }},
      {"N2O", &Pol1N2O, &Pol2N2O,
       [](double T) { return GoverRT(gtN2O, T) - GoverRT(gtN2, T) - GoverRT(gtO, T); }},
  };
  for (const auto& r : reactions) {
    for (double T : {600.0, 900.0, 1500.0, 2000.0, 3000.0}) {
      const double lnK = std::log(CalcEqConst(T, T <= 1000 ? *r.lo : *r.hi));
      // ln Kp = -dG/(Ru T) (bar); the fits were made from the same species data.
      EXPECT_NEAR(lnK, -r.dG(T), 1e-6) << r.name << " " << T;
    }
    // The two ranges meet at 1000 K.
    EXPECT_NEAR(std::log10(CalcEqConst(1000, *r.lo)), std::log10(CalcEqConst(1000, *r.hi)), 1e-6)
        << r.name;
  }
}

TEST_F(EquilibriumTest, WaterSaturation) {
  EXPECT_NEAR(PmaxH20vapour(273.15), 611, 1e-9);
  EXPECT_NEAR(PmaxH20vapour(373.15), 101325, 0.015 * 101325);  // boiling at 1 atm
  EXPECT_NEAR(PmaxH20vapour(300), 3537, 0.01 * 3537);          // steam tables: 3.537 kPa
  EXPECT_EQ(PmaxH20vapour(36), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(PmaxH20vapour(35.85), std::numeric_limits<double>::denorm_min());
  // Above the critical temperature all water is vapour.
  TGasComposition wet = Air;
  for (double& v : wet) v *= 0.9;
  wet[gtH2Ol] = 0.1;
  TGasComposition x = EquilibriumH2O(700, 1e5, wet);
  EXPECT_EQ(x[gtH2Ol], 0);
  EXPECT_NEAR(x[gtH2Og], 0.1, 1e-15);
  // At 300 K and 1 bar 10 % water by mass condenses down to the saturation mole fraction.
  x = EquilibriumH2O(300, 1e5, wet);
  EXPECT_GT(x[gtH2Ol], 0.05);
  const TGasComposition y = VolumeComposition(x, 1);
  EXPECT_NEAR(y[gtH2Og], PmaxH20vapour(300) / 1e5, 1e-9);
  double sum = 0;  // Air's fractions do not add up to exactly 1
  for (double v : wet) sum += v;
  EXPECT_NEAR(x[gtH2Og] + x[gtH2Ol], 0.1 / sum, 1e-12);
}

TEST_F(EquilibriumTest, MethaneAirAdiabaticFlameTemperature) {
  TScopedHeadlessMessages msgs;
  // Stoichiometric methane in air from 298.15 K at 1 atm; published equilibrium flame
  // temperature 2226 K.
  const double far = StoichFuelOxidGasMassRatio(0, 0, CH4, Air[gtO2]);
  const TGasComposition react = MixGasComposition(CH4, Air, far, 1);
  const double H0 = FH(298.15, react);
  double Tad = 0, fx = 0;
  int n = 0, status = 0;
  TGasComposition mole{}, mass{};
  std::string err;
  int code = 0;
  auto residual = [&](double T) {
    EXPECT_TRUE(CombEquilibrium(T, 101325, 0, 0, react, 1e-6, mole, mass, false, err, code)) << err;
    return FH(T, mass) - H0;
  };
  ASSERT_TRUE(zeroin(0.01, 0, 60, "", "", 1800, 2600, Tad, fx, n, status, residual));
  EXPECT_NEAR(Tad, 2226, 15);
  // Products: mostly CO2, H2O and N2, some CO, OH and NO; atoms conserved.
  EXPECT_GT(mole[gtCO], 0.003);
  EXPECT_GT(mole[gtOH], 0.001);
  EXPECT_GT(mole[gtNO], 0.0005);
  const TGasComposition yin = MoleComposition(react, 1);
  auto ratioCO = [](const TGasComposition& y) {  // O atoms per C atom
    return (2 * y[gtCO2] + y[gtCO] + 2 * y[gtO2] + y[gtH2Og] + y[gtO] + y[gtOH] + y[gtNO] +
            y[gtN2O]) / (y[gtCO2] + y[gtCO] + y[gtCH4]);
  };
  EXPECT_NEAR(ratioCO(mole), ratioCO(yin), 1e-3 * ratioCO(yin));
  EXPECT_TRUE(msgs->Messages().empty());
}

// Atoms per kg of a composition: carbon, hydrogen and oxygen (moles), from the species' formulae.
struct TAtoms {
  double C, H, O;
};
TAtoms AtomsPerKg(const TGasComposition& X) {
  auto n = [&](TGas s) { return X[s] / GasProperties[s].Molemass; };
  return {n(gtCO2) + n(gtCO),
          2 * (n(gtH2Og) + n(gtH2Ol) + n(gtH2)) + n(gtH) + n(gtOH),
          2 * n(gtCO2) + n(gtCO) + 2 * n(gtO2) + n(gtH2Og) + n(gtH2Ol) + n(gtO) + n(gtOH) + n(gtNO) +
              n(gtN2O)};
}

// Jet A products at and beyond stoichiometric, their equilibrium taken at another temperature
// and pressure (as a turbine or nozzle takes its entry gas): the two-reaction dissociation
// converges however little O2 is left, keeps the atoms, and meets both equilibrium constants,
// which come from the species' Gibbs energies (1 bar).
TEST_F(EquilibriumTest, DissociationOfStoichiometricAndRichProducts) {
  TScopedHeadlessMessages msgs;
  const double HC = 1.9167;
  TGasComposition fuel{};
  fuel[gtCxHyOz] = 1;
  SetCxHyOzMolemass(FuelMolemass(HC, 0));
  const double far = StoichFuelOxidGasMassRatio(HC, 0, fuel, Air[gtO2]);
  struct TCase {
    double phi, T1, T, P;  // equivalence ratio; the products' temperature; the new state
  };
  for (const TCase& k : {TCase{1.0, 2555, 2335, 1e5}, TCase{1.0, 2555, 2600, 3e5},
                         TCase{1.01, 2555, 1500, 3e5}, TCase{1.02, 2700, 2000, 1e6},
                         TCase{1.05, 2555, 2000, 3e5}, TCase{1.3, 2300, 1600, 1e5}}) {
    SCOPED_TRACE(testing::Message() << "phi " << k.phi << " at " << k.T << " K");
    TGasComposition mole{}, mass{};
    std::string err;
    int code = 0;
    ASSERT_TRUE(CombEquilibrium(k.T1, 8e5, HC, 0, MixGasComposition(Air, fuel, 1, k.phi * far), 1e-6,
                                mole, mass, false, err, code))
        << err;
    TGasconditions gc = StandardAir;
    gc.Composition = mass;
    gc.Ts = gc.Tt = k.T;
    gc.Ps = gc.Pt = k.P;
    ASSERT_TRUE(Dissociation(gc, 1e-6, false, err, code)) << err;
    // (As ratios: the products' mass fractions add up to 1 only within the equilibrium's accuracy.)
    const TAtoms a = AtomsPerKg(mass), b = AtomsPerKg(gc.Composition);
    EXPECT_NEAR(b.H / b.C, a.H / a.C, 1e-9 * a.H / a.C);
    EXPECT_NEAR(b.O / b.C, a.O / a.C, 1e-9 * a.O / a.C);
    const double NperC = gc.Composition[gtN2] / GasProperties[gtN2].Molemass / b.C;
    EXPECT_NEAR(NperC, mass[gtN2] / GasProperties[gtN2].Molemass / a.C, 1e-9 * NperC);
    const TGasComposition y = MoleComposition(gc.Composition, 1);
    const double p = k.P / 1e5;  // bar
    const double KCO2 = std::exp(-(GoverRT(gtCO, k.T) + 0.5 * GoverRT(gtO2, k.T) - GoverRT(gtCO2, k.T)));
    const double KH2O = std::exp(-(GoverRT(gtH2, k.T) + 0.5 * GoverRT(gtO2, k.T) - GoverRT(gtH2Og, k.T)));
    EXPECT_NEAR(y[gtCO] * std::sqrt(y[gtO2] * p) / y[gtCO2], KCO2, 1e-3 * KCO2);
    EXPECT_NEAR(y[gtH2] * std::sqrt(y[gtO2] * p) / y[gtH2Og], KH2O, 1e-3 * KH2O);
  }
  // Stoichiometric Jet A in air at 2300 to 2600 K: the full equilibrium converges with its atoms.
  for (double T : {2300.0, 2450.0, 2600.0}) {
    SCOPED_TRACE(T);
    const TGasComposition react = MixGasComposition(Air, fuel, 1, far);
    TGasComposition mole{}, mass{};
    std::string err;
    int code = 0;
    ASSERT_TRUE(CombEquilibrium(T, 1e5, HC, 0, react, 1e-6, mole, mass, false, err, code)) << err;
    const TAtoms b = AtomsPerKg(mass);
    const double Mf = FuelMolemass(HC, 0), xf = far / (1 + far);
    EXPECT_NEAR(b.C, xf / Mf + Air[gtCO2] / (1 + far) / GasProperties[gtCO2].Molemass, 1e-6 * b.C);
    EXPECT_NEAR(b.H, HC * xf / Mf, 1e-6 * b.H);
  }
  EXPECT_TRUE(msgs->Messages().empty());
}

// Humid air with 10 % water by mass at 300 K and 1 bar, at rest: part of the water condenses and
// the heat it releases warms the gas, which holds more vapour. Without a static option (as the
// exhaust nozzle calls it) the saturation must follow the temperature as with one: the total
// enthalpy and the water are kept, the static temperature stays that of the gas at rest, and the
// vapour left stands at the saturation pressure of the final temperature.
TEST_F(EquilibriumTest, CondensationFollowsTheTemperatureWithOrWithoutStatics) {
  TScopedHeadlessMessages msgs;
  TGasComposition dry = Air;  // Air's fractions do not add up to exactly 1
  double Sum = 0;
  for (double v : dry) Sum += v;
  for (double& v : dry) v /= Sum;
  const TGasComposition wet = MixGasComposition(dry, Watervapour, 0.9, 0.1);
  for (const TStaticSpecOption Option : {ssoNone, ssoMach}) {
    SCOPED_TRACE(Option);
    TGasconditions gc = StandardAir;
    gc.Composition = wet;
    gc.Tt = gc.Ts = 300;
    gc.Pt = gc.Ps = 1e5;
    gc.W = 1;
    gc.Mach = gc.V = 0;
    const double H0 = FH(gc.Tt, wet);
    std::string err;
    int code = 0;
    ASSERT_TRUE(SetEquilibriumConditions("wet", cmDesign, 1e-8, Option, 1e-6, gc, false, err, code)) << err;
    const TGasComposition& X = gc.Composition;
    EXPECT_NEAR(FH(gc.Tt, X), H0, 1e-6 * std::abs(H0));  // energy
    EXPECT_NEAR(X[gtH2Og] + X[gtH2Ol], 0.1, 1e-12);  // water
    for (TGas g : {gtO2, gtN2, gtAr, gtCO2}) EXPECT_NEAR(X[g], 0.9 * dry[g], 1e-12);  // dry air
    EXPECT_GT(X[gtH2Ol], 0);
    EXPECT_NEAR(gc.Ts, gc.Tt, 1e-4);  // at rest
    const TGasComposition y = VolumeComposition(X, 1);  // gas-phase mole fractions
    EXPECT_NEAR(y[gtH2Og] * gc.Ps, PmaxH20vapour(gc.Tt), 1e-4 * PmaxH20vapour(gc.Tt));
    // Between the saturation temperatures of the vapour at the start and when none condenses.
    EXPECT_GT(gc.Tt, 300);
    EXPECT_LT(gc.Tt, 340);
  }
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST_F(EquilibriumTest, DissociationFailuresAndCodes) {
  TScopedHeadlessMessages msgs;
  TGasconditions gc = StandardAir;
  TGasComposition n2{};
  n2[gtN2] = 1;
  gc.Composition = n2;
  gc.Ts = 2500;
  std::string err;
  int code = 0;
  EXPECT_FALSE(Dissociation(gc, 1e-6, false, err, code));
  EXPECT_EQ(err, "O2 concentration too small");
  EXPECT_EQ(code, 85513);
  EXPECT_TRUE(msgs->Messages().empty());
  EXPECT_FALSE(Dissociation(gc, 1e-6, true, err, code));
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Kind, TMsgDlgType::mtWarning);
  EXPECT_EQ(msgs->Messages()[0].HelpCtx, 85513);
}

TEST_F(EquilibriumTest, DriverHoldsTotalEnthalpy) {
  TScopedHeadlessMessages msgs;
  std::string err;
  int code = 0;
  // Dry air at 1000 K: neither stage runs.
  TGasconditions air = StandardAir;
  air.Tt = 1000;
  air.W = 10;
  air.Wc = 8;
  air.A = 0.2;
  air.H = FH(air.Tt, Air);
  ASSERT_TRUE(SetEquilibriumConditions("air", cmDesign, 1e-6, ssoArea, 0.2, air, false, err, code));
  EXPECT_EQ(air.Tt, 1000);
  EXPECT_EQ(air.Composition, Air);
  EXPECT_EQ(air.Wgas, 10);
  EXPECT_EQ(air.Wgasc, 8);
  EXPECT_LT(air.Ts, air.Tt);

  // Complete-combustion products of stoichiometric methane at 2400 K dissociate and cool.
  const double far = StoichFuelOxidGasMassRatio(0, 0, CH4, Air[gtO2]);
  TGasComposition prod{};
  ASSERT_TRUE(ProdfromReact(far, 1, 0, 0, CH4, Air, prod));
  TGasconditions gc = StandardAir;
  gc.Composition = prod;
  gc.Tt = 2400;
  gc.W = 1;
  gc.H = FH(gc.Tt, prod);
  const double H0 = gc.H;
  // Statics by a small Mach number, so that the equilibrium follows the temperature.
  ASSERT_TRUE(SetEquilibriumConditions("comb", cmDesign, 1e-7, ssoMach, 0.1, gc, false, err, code))
      << err;
  EXPECT_NEAR(gc.Mach, 0.1, 1e-12);
  EXPECT_LT(gc.Tt, 2380);
  EXPECT_GT(gc.Composition[gtCO], 0);
  EXPECT_NEAR(FH(gc.Tt, gc.Composition), H0, 1e-5 * std::abs(H0) + 50);

  // Humid exhaust cooled to 300 K: water condenses and the total enthalpy stays.
  TGasComposition wet = prod;
  TGasconditions cold = StandardAir;
  cold.Composition = wet;
  cold.Tt = 300;
  cold.W = 1;
  cold.H = FH(cold.Tt, wet);
  ASSERT_TRUE(SetEquilibriumConditions("cold", cmSteadyState, 1e-7, ssoNone, 0, cold, false, err, code))
      << err;
  EXPECT_GT(cold.Composition[gtH2Ol], 0);
  EXPECT_GT(cold.Tt, 300);  // condensation releases heat
  EXPECT_NEAR(FH(cold.Tt, cold.Composition), cold.H, 1e-4 * std::abs(cold.H) + 50);
  EXPECT_NEAR(cold.Wgas, 1 - cold.Composition[gtH2Ol], 1e-15);
  EXPECT_TRUE(msgs->Messages().empty());
}

}  // namespace
}  // namespace vyn
