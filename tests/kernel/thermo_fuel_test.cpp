// Fuels and complete combustion: conservation of atoms, stoichiometry and heating values against
// textbook values (JANAF formation enthalpies, methane LHV 50.0 MJ/kg).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "support/messages.h"

namespace vyn {
namespace {

struct TAtomsPerKg {
  double C = 0, H = 0, O = 0, N = 0;
};

// Atoms per kg of a composition, from the species' formulas (CxHyOz by HC and OC).
TAtomsPerKg Atoms(const TGasComposition& x, double HC = 0, double OC = 0) {
  struct F { int c, h, o, n; };
  static const F f[GasCount] = {{1, 0, 2, 0}, {1, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 2, 1, 0},
                                {0, 2, 1, 0}, {0, 2, 0, 0}, {1, 4, 0, 0}, {2, 6, 0, 0}, {2, 4, 0, 0},
                                {3, 8, 0, 0}, {4, 10, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 1, 0},
                                {0, 0, 1, 1}, {0, 0, 1, 2}, {0, 0, 0, 0}, {0, 0, 0, 2}};
  TAtomsPerKg a;
  for (int i = 0; i < GasCount; ++i) {
    if (i == gtCxHyOz) {
      const double n = x[i] / FuelMolemass(HC, OC);
      a.C += n;
      a.H += HC * n;
      a.O += OC * n;
      continue;
    }
    const double n = x[i] / GasProperties[i].Molemass;
    a.C += f[i].c * n;
    a.H += f[i].h * n;
    a.O += f[i].o * n;
    a.N += f[i].n * n;
  }
  return a;
}

void ExpectAtomBalance(double Wf, double Wr, double HC, double OC, const TGasComposition& fuel,
                       const TGasComposition& react, const TGasComposition& prod) {
  const TAtomsPerKg af = Atoms(fuel, HC, OC), ar = Atoms(react), ap = Atoms(prod);
  const double W = Wf + Wr;
  EXPECT_NEAR(ap.C * W, af.C * Wf + ar.C * Wr, 1e-12);
  EXPECT_NEAR(ap.H * W, af.H * Wf + ar.H * Wr, 1e-12);
  EXPECT_NEAR(ap.O * W, af.O * Wf + ar.O * Wr, 1e-12);
  EXPECT_NEAR(ap.N * W, af.N * Wf + ar.N * Wr, 1e-12);
}

TEST(Fuel, ProductsConserveAtomsLeanAndRich) {
  TScopedHeadlessMessages msgs;
  const double HC = FuelDataArray[ftAvtur].HC_ratio;
  TGasComposition p{};
  // Lean Jet-A in air: only CO2, H2O, O2, Ar and N2, summing to 1.
  ASSERT_TRUE(ProdfromReact(0.02, 1, HC, 0, CxHyOz, Air, p));
  ExpectAtomBalance(0.02, 1, HC, 0, CxHyOz, Air, p);
  for (TGas s : {gtCO, gtH2, gtCH4, gtCxHyOz, gtH2Ol}) EXPECT_EQ(p[s], 0);
  EXPECT_GT(p[gtO2], 0);
  // Rich (FAR 0.1): CO and H2 appear, no O2.
  ASSERT_TRUE(ProdfromReact(0.1, 1, HC, 0, CxHyOz, Air, p));
  ExpectAtomBalance(0.1, 1, HC, 0, CxHyOz, Air, p);
  EXPECT_EQ(p[gtO2], 0);
  EXPECT_GT(p[gtCO], 0);
  EXPECT_GT(p[gtH2], 0);
  // Reactant with its own hydrocarbons and radicals, burnt lean and rich.
  TGasComposition mix = Air;
  for (double& v : mix) v *= 0.95;
  mix[gtCH4] = 0.02; mix[gtC3H8] = 0.01; mix[gtOH] = 0.005; mix[gtNO] = 0.01; mix[gtH2Og] = 0.005;
  for (double Wf : {0.01, 0.2}) {
    ASSERT_TRUE(ProdfromReact(Wf, 1, HC, 0, CxHyOz, mix, p));
    ExpectAtomBalance(Wf, 1, HC, 0, CxHyOz, mix, p);
  }
  // No oxygen at all: carbon stays as methane.
  TGasComposition methaneN2{};
  methaneN2[gtCH4] = 0.5;
  methaneN2[gtN2] = 0.5;
  ASSERT_TRUE(ProdfromReact(0, 1, 4, 0, CxHyOz, methaneN2, p));
  EXPECT_NEAR(p[gtCH4], 0.5, 1e-12);
  EXPECT_EQ(p[gtCO2], 0);
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST(Fuel, StoichiometryOfMethane) {
  TScopedHeadlessMessages msgs;
  // CH4 + 2 O2: 16.043 / 63.998 kg fuel per kg O2, times 0.2314 kg O2 per kg air = 0.0580.
  const double far = StoichFuelOxidGasMassRatio(4, 0, CxHyOz, Air[gtO2]);
  EXPECT_NEAR(far, 0.05801, 1e-4);
  EXPECT_NEAR(StoichFuelOxidGasMassRatio(0, 0, CH4, Air[gtO2]), far, 1e-4);
  // At exactly that ratio no oxygen is left and CO, H2 vanish.
  TGasComposition p{};
  ASSERT_TRUE(ProdfromReact(far, 1, 4, 0, CxHyOz, Air, p));
  EXPECT_NEAR(p[gtO2], 0, 1e-12);
  EXPECT_NEAR(p[gtCO], 0, 1e-12);
  EXPECT_NEAR(p[gtH2], 0, 1e-12);
  // The equivalence ratio of that mixture is 1, of a mixture without oxygen 0.
  TGasComposition mix = MixGasComposition(CH4, Air, far, 1);
  EXPECT_NEAR(ChemicalEqRatio(mix, 0, 0), 1, 1e-3);
  EXPECT_EQ(ChemicalEqRatio(CH4, 0, 0), 0);
  EXPECT_EQ(StoichFuelOxidGasMassRatio(0, 0, EmptyComposition, Air[gtO2]), 0);
}

TEST(Fuel, HeatingValuesAndFormationEnthalpies) {
  // Methane: LHV 50.03 MJ/kg and the JANAF formation enthalpy -74.6 kJ/mol = -4.650 MJ/kg.
  EXPECT_NEAR(FormEnthFromHeatValue(4, 0, 50.03e6), -74600.0 / 16.043 * 1000, 0.01e6);
  // Liquid Jet-A (CH1.9167, LHV 43.031 MJ/kg): -303.4 kJ/mol over 167.31 kg/kmol = -1.813 MJ/kg, the
  // formation enthalpy of liquid Jet-A in the NASA thermodynamic data.
  EXPECT_NEAR(FormEnthFromHeatValue(1.9167, 0, 43.031e6), -303403.0 / 167.31462 * 1000, 0.01e6);
  // Stoichiometric fuel-air ratio of kerosene, 0.068.
  EXPECT_NEAR(StoichFuelOxidGasMassRatio(1.9167, 0, CxHyOz, Air[gtO2]), 0.068, 0.0005);
  // Hydrogen: the LHV (119.96 MJ/kg) is all the formation enthalpy of water; H2 itself has none.
  EXPECT_NEAR(FormEnthFromHeatValue(2e12, 5, 119.96e6), 0, 0.05e6);
  // The heat released by burning methane completely is its LHV, 50.0 MJ/kg.
  const double far = StoichFuelOxidGasMassRatio(0, 0, CH4, Air[gtO2]);
  TGasComposition p{};
  ASSERT_TRUE(ProdfromReact(0.5 * far, 1, 0, 0, CH4, Air, p));
  EXPECT_NEAR(CombustionEnthalpy(0.5 * far, 1, CH4, Air, p) / (0.5 * far), 50.0e6, 0.1e6);
  // Given at 298.15 K, the heating value needs no correction and the reactant enthalpy is 0.
  double Hf, Hreact, LHV298;
  const double cp = FCpPerSpecie(298.15, GasProperties[gtCH4]);
  ASSERT_TRUE(StdFuelFormationandReactantEnthalpy(cp, 4, 0, 298.15, 298.15, 50.03e6,
                                                  GasProperties[gtCH4], ftNatGas, Hf, Hreact, LHV298));
  EXPECT_DOUBLE_EQ(LHV298, 50.03e6);
  EXPECT_DOUBLE_EQ(Hf, FormEnthFromHeatValue(4, 0, 50.03e6));
  EXPECT_DOUBLE_EQ(Hreact, 0);
  // Heating value fit of kerosene: in the published Jet-A band of 42.8 to 43.2 MJ/kg near room
  // temperature, falling with T.
  EXPECT_NEAR(FHv(288.15), 43.0e6, 0.25e6);
  EXPECT_LT(FHv(800), FHv(300));
}

// The property record the combustor hands over for a standard fuel: liquid Jet-A at the fuel's
// average molar mass, or the CH4 or H2 row of the species table.
TGasProperties FuelRecord(TFuelType F) {
  if (!IsLiquidFuel(F)) return GasProperties[F == ftNatGas ? gtCH4 : gtH2];
  TGasProperties R = JetAliquid;
  R.Molemass = FuelDataArray[F].AvgMoleMass;
  return R;
}

TEST(Fuel, SensibleHeatIsTheFuelsOwnAndCorrectsTheHeatingValueAlike) {
  // The fuel's Cp given at the heating value's reference temperature is the slope of its
  // enthalpy there, liquid or gaseous. And with the heating value given at TLHV, the value at
  // 298.15 K follows from energy conservation: LHV(TLHV) = LHV(298.15) + what the reactants bring
  // above 298.15 K (the fuel its sensible heat at TLHV, the oxygen its own) - what the products
  // take above it (CO2 and H2O vapour, per kg of fuel).
  for (const TFuelType F : {ftAvtur, ftDiesel, ftJP10, ftNatGas, ftHydrogen}) {
    const TFuelProps& P = FuelDataArray[F];
    const double HC = F == ftHydrogen ? 1e30 : P.HC_ratio, OC = P.OC_ratio;
    const TGasProperties Rec = FuelRecord(F);
    for (const double TLHV : {298.15, 350.0}) {
      SCOPED_TRACE(std::string(P.FuelName) + " with its heating value at " + std::to_string(TLHV) + " K");
      auto Fuel = [&](double Tfuel, double& Hreact, double& LHV298) {
        double Hf = 0;
        ASSERT_TRUE(StdFuelFormationandReactantEnthalpy(P.Cp, HC, OC, TLHV, Tfuel, P.LHV, Rec, F,
                                                        Hf, Hreact, LHV298));
      };
      double Hlo = 0, Hhi = 0, Hat = 0, LHV298 = 0;
      Fuel(TLHV - 0.5, Hlo, LHV298);
      Fuel(TLHV + 0.5, Hhi, LHV298);
      EXPECT_NEAR(Hhi - Hlo, P.Cp, 1e-3 * P.Cp);
      Fuel(TLHV, Hat, LHV298);
      // Sensible heats above 298.15 K per mole of the species, J/mol.
      auto dh = [&](TGas s) {
        return EnthalpyChange(TLHV, 298.15, GasProperties[s]) * GasProperties[s].Molemass / 1000;
      };
      double Products = 0, Oxygen = 0;  // J per kg of fuel
      if (F == ftHydrogen) {
        const double n = 1000 / GasProperties[gtH2].Molemass;  // mol H2 per kg
        Products = n * dh(gtH2Og);
        Oxygen = n / 2 * dh(gtO2);
      } else {
        const double n = 1000 / FuelMolemass(HC, OC);  // mol C per kg
        Products = n * (dh(gtCO2) + HC / 2 * dh(gtH2Og));
        Oxygen = n * (HC / 4 + 1 - OC / 2) * dh(gtO2);
      }
      EXPECT_NEAR(P.LHV, LHV298 + Hat + Oxygen - Products, 1e-9 * P.LHV);
    }
  }
}

TEST(Fuel, AtomRatios) {
  EXPECT_NEAR(FHCRatio(CH4, 0, 0), 4, 1e-12);
  EXPECT_NEAR(FHCRatio(CxHyOz, 1.9167, 0), 1.9167, 1e-12);
  EXPECT_GT(FHCRatio(H2, 0, 0), 1e12);  // no carbon: the hydrogen mark
  EXPECT_EQ(FOCRatio(H2, 0, 0), 0);
  EXPECT_EQ(FHCRatio(EmptyComposition, 0, 0), 0);
  TGasComposition co2{};
  co2[gtCO2] = 1;
  EXPECT_NEAR(FOCRatio(co2, 0, 0), 2, 1e-12);
  // Methane and propane by halves, the propane as the CxHyOz C3H8 (8/3 H per C): the atoms per
  // kg, each species by its molar mass, give H/C (4/16.04276 + 8/44.0974) / (1/16.04276 +
  // 3/44.0974) = 3.3042; with ethanol (C2H6O: 3 H and 1/2 O per C) as the CxHyOz, its oxygen
  // counts the same way.
  TGasComposition mix{};
  mix[gtCH4] = 0.5;
  mix[gtCxHyOz] = 0.5;
  const double nCH4 = 0.5 / 16.04276, nC3H8 = 0.5 / (3 * 12.010914 + 8 * 1.0079832);
  EXPECT_NEAR(FHCRatio(mix, 8.0 / 3, 0), (4 * nCH4 + 8 * nC3H8) / (nCH4 + 3 * nC3H8), 1e-12);
  EXPECT_NEAR(FHCRatio(mix, 8.0 / 3, 0), 3.3042, 1e-4);
  const double nC2H6O = 0.5 / (2 * 12.010914 + 6 * 1.0079832 + 15.9994);
  EXPECT_NEAR(FOCRatio(mix, 3, 0.5), nC2H6O / (nCH4 + 2 * nC2H6O), 1e-12);
  TGasComposition fuel{};
  fuel[gtCH4] = 0.5;
  fuel[gtN2] = 0.5;
  EXPECT_NEAR(MolarHCRatio(1, fuel), (0.5 / 16.04276) / (0.5 / 16.04276 + 0.5 / 28.01348), 1e-12);
  // Zero combined flow: products are the reactants, not NaN.
  TScopedHeadlessMessages msgs;
  TGasComposition p{};
  EXPECT_TRUE(ProdfromReact(0, 0, 4, 0, CxHyOz, Air, p));
  EXPECT_EQ(p, Air);
}

}  // namespace
}  // namespace vyn
