// Fuels and complete combustion.
//
// A fuel is the species gtCxHyOz of one carbon atom with HC hydrogen and OC oxygen atoms, of molar
// mass FuelMolemass(HC, OC) = 12.010914 + 1.0079832 HC + 15.9994 OC kg/kmol. An HC above 1e12
// stands for pure hydrogen (no carbon). The fuel table FuelDataArray and the liquid Jet-A record
// JetAliquid are in species.h. Enthalpies J/kg, flows kg/s.
#pragma once

#include <string>

#include "kernel/thermo/species.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn {

constexpr double FuelMolemass(double HC, double OC) {
  return 12.010914 + 1.0079832 * HC + 15.9994 * OC;
}
// HC above this marks pure hydrogen.
inline constexpr double HydrogenHCRatio = 1e12;

// Sum of x Hformation/M * 1000 over the species with x > 1e-15, leaving out O2, Ar, H2, CxHyOz and
// N2 (elements in their reference state, and the fuel whose formation enthalpy the combustor
// handles itself), J/kg.
double FormationEnthalpy(const TGasComposition& Comp);
// Heat released: W1 FormationEnthalpy(Comp1) + W2 FormationEnthalpy(Comp2)
// - (W1 + W2) FormationEnthalpy(ProdComp), W.
double CombustionEnthalpy(double W1, double W2, const TGasComposition& Comp1,
                          const TGasComposition& Comp2, const TGasComposition& ProdComp);
// W1 RH(Comp1, T1) + W2 RH(Comp2, T2), W.
double ReactantEnthalpy(double W1, double T1, double W2, double T2, const TGasComposition& Comp1,
                        const TGasComposition& Comp2);
// Formation enthalpy of a fuel from its lower heating value at 298.15 K, J/kg:
// LHV + (HC/2 Hf(H2O) + Hf(CO2))/Mf * 1000, or for hydrogen LHV + Hf(H2O)/M(H2) * 1000.
double FormEnthFromHeatValue(double HC, double OC, double LHV);
// The fuel's formation enthalpy Hf, the reactant (sensible) enthalpy Hreact at Tfuel and the
// heating value LHV298 at 298.15 K, from a heating value LHV given at TLHV and the user's fuel
// Cp; FuelRecord is JetAliquid for liquid fuels, the CH4 or H2 row for the gaseous ones. True.
bool StdFuelFormationandReactantEnthalpy(double Cpfuel, double HC, double OC, double TLHV,
                                         double Tfuel, double LHV, const TGasProperties& FuelRecord,
                                         TFuelType FuelType, double& Hf, double& Hreact,
                                         double& LHV298);
// Complete-combustion products of Wfuel of FuelComp burnt in Wreact of ReactComp (mass fractions).
// Lean: CO2, H2O, O2 left over, Ar, N2. Rich: the oxygen left after turning all carbon into CO
// oxidises CO and H2 in proportion; with too little even for CO, carbon stays as CH4. True when
// CheckComposition of the products passes. With Wfuel + Wreact = 0 nothing burns and the
// products are the reactants.
bool ProdfromReact(double Wfuel, double Wreact, double HC, double OC,
                   const TGasComposition& FuelComp, const TGasComposition& ReactComp,
                   TGasComposition& ProdComp);
// Stoichiometric fuel/oxidant mass ratio: xO2/M(O2)/D with D the O2 demand (mol per kg) of the
// fuel mixture; 0 when the fuel needs no oxygen.
double StoichFuelOxidGasMassRatio(double HC, double OC, const TGasComposition& FuelComp,
                                  double xO2);
// (C + H/4)/(O/2) in atoms of the mixture; 0 when O/2 is within 1e-15 of 0.
double ChemicalEqRatio(const TGasComposition& Comp, double HC, double OC);
// Hydrogen atoms per carbon atom of the mixture, the atoms counted per kg: each species by its
// own molar mass, gtCxHyOz (HC hydrogen and OC oxygen atoms per carbon atom) by that of its
// formula, FuelMolemass(HC, OC) per carbon atom. Without carbon: 1e15 (the hydrogen mark, above
// 1e12) when there is hydrogen, else 0.
double FHCRatio(const TGasComposition& Comp, double HCofCxHyOz, double OCofCxHyOz);
// Oxygen atoms per carbon atom of the mixture, counted alike; 0 without carbon.
double FOCRatio(const TGasComposition& Comp, double HCofCxHyOz, double OCofCxHyOz);
// Sum of the mole fractions of CH4, C2H6, C2H4, C3H8, C4H10 and CxHyOz.
double MolarHCRatio(double CxHyOz_MoleMass, const TGasComposition& Comp);
// 43227630 + sum c_k T^k, k = 1..8, J/kg.
double FHv(double T);

}  // namespace vyn
