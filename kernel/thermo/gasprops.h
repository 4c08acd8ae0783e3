// Gas properties of a mixture of the 19 species: specific heat, enthalpy, entropy, gas constant,
// ratio of specific heats, speed of sound and viscosity; composition conversions, mixing and
// checks; and the inverse routines (temperature from enthalpy or entropy, isentropic end points).
//
// All values SI: J/kg, J/(kg K), Pa, K, m/s, Pa s. Ru = 8314.4621 J/(kmol K). Data: species.h.
// Conventions:
// - a species whose mass fraction is at most 1e-15 contributes nothing;
// - liquid water (gtH2Ol) is part of the flow's mass (FH, FCp, FS) but not of the gas phase (FR,
//   FCp_gas, FGm, viscosity);
// - T <= 1000 K uses the lower polynomial set, T > 1000 K the upper one; the viscosity fit switches
//   at 1000 K inclusive.
// None of these routines allocates. A non-positive (or NaN) temperature or pressure where a
// logarithm or reciprocal of it is taken raises Vynexception instead of producing NaN.
#pragma once

#include <string>
#include <string_view>

#include "kernel/thermo/species.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn {

// The temperatures the species' property fits cover, K (the NASA polynomials' 200 to 6000 K):
// outside, the polynomials are extrapolated and their values mean nothing (at 10 K the T^-2 terms
// rule them).
inline constexpr double GasPropertiesTmin = 200, GasPropertiesTmax = 6000;

// Molar mass of the user fuel species gtCxHyOz, kg/kmol (the run-time value of the placeholder row
// of GasProperties). Per thread; 1 until a combustion component sets it.
double CxHyOzMolemass();
void SetCxHyOzMolemass(double Molemass);
// Molar mass of a species: the table's, or the run-time value for gtCxHyOz.
double SpeciesMolemass(TGas Species);

// ---- one species ------------------------------------------------------------------------------

// Cp = Ru/M (a1 T^-2 + a2 T^-1 + a3 + a4 T + a5 T^2 + a6 T^3 + a7 T^4 + a8 T^5), J/(kg K), with
// the row's own molar mass.
double FCpPerSpecie(double T, const TGasProperties& Row);
// h = Ru/M (-a1 T^-1 + a2 ln T + a3 T + a4 T^2/2 + ... + a8 T^6/6 + b1), J/kg, formation included.
double EnthalpyPerSpecie(double T, const TGasProperties& Row);
// h(T) - h(Tref), J/kg.
double EnthalpyChange(double T, double Tref, const TGasProperties& Row);
// s°/R = -a1 T^-2/2 - a2 T^-1 + a3 ln T + a4 T + ... + a8 T^5/5 + b2 (at 1 bar, as the NASA data).
double FSperSpecie(double T, const TGasCoefArray& Coefs);
// mu = exp(A ln T + B/T + C/T^2 + D), micropoise (all-zero coefficients give 1 micropoise).
double ViscosityPerSpecie(double T, const TVisCoefArray& Coefs);

// ---- mixtures (mass fractions) ----------------------------------------------------------------

// Sum of x Cp; gtCxHyOz contributes x * Cp_CxHyOz.
double FCp(double T, const TGasComposition& Comp);
// The same without liquid water, per kg of gas; 0 for (nearly) all liquid water.
double FCp_gas(double T, const TGasComposition& Comp);
// Ru * sum(x/M) over the gas species / (1 - x(H2Ol)); 0 when x(H2Ol) > 0.999999999999999.
double FR(const TGasComposition& Comp);
// FCp_gas / (FCp_gas - FR); 0 when FCp_gas is within 1e-15 of 0.
double FGm(double T, const TGasComposition& Comp);
// sqrt(FGm FR T); 0 when that product is not positive.
double FCs(double T, const TGasComposition& Comp);
// Sum of x h over all species, formation enthalpy included.
double FH(double T, const TGasComposition& Comp);
// Sensible enthalpy: sum of x (h(T) - h(298.15)) over all species but gtCxHyOz.
double RH(const TGasComposition& Comp, double T);
// FCp(298.15) * 298.15 + RH(T).
double FH0(const TGasComposition& Comp, double T);
// Specific entropy: N Ru (sum over gas species of y (s°/R - ln(y/yg)) - yg ln(P/1 bar)
// + y(H2Ol) s°/R(H2Ol)), y mole fractions, yg the gas-phase mole share, N = sum x/M. 0 for an empty
// composition.
double FS(double T, double P, const TGasComposition& Comp);
// Wilke's mixing rule over the gas species, Pa s; 0 for (nearly) all liquid water.
double DynViscosity_Mu(double T, const TGasComposition& Comp);
// Wilke's interaction factor (1 + sqrt(mui/muj) (Mj/Mi)^(1/4))^2 / 4 * sqrt(2 Mj/(Mi + Mj)).
double PhiIJ(double Mi, double Mj, double mui, double muj);
// Viscosity of standard air at sea level, the reference of the Reynolds number index.
inline constexpr double MuRef_slst = 1.7977237926e-5;
// (P/(R T mu)) / (P_slst/(R_st T_slst MuRef_slst)); 0 when mu < 1e-15 or R T is not positive.
double ReynoldsNumberIndex(double P, double T, const TGasComposition& Comp);

// ---- compositions -----------------------------------------------------------------------------

// Mole fractions (liquid water included); all 0 for an empty composition.
TGasComposition MoleComposition(const TGasComposition& Comp, double CxHyOz_MoleMass);
// Moles relative to the gas-phase moles (gas species sum to 1); all 0 without gas.
TGasComposition VolumeComposition(const TGasComposition& Comp, double CxHyOz_MoleMass);
// The same with the run-time molar mass of the user fuel species (CxHyOzMolemass()).
inline TGasComposition VolumeComposition(const TGasComposition& Comp) {
  return VolumeComposition(Comp, CxHyOzMolemass());
}
// Mass fractions from mole fractions; all 0 for an empty composition.
TGasComposition MassComposition(const TGasComposition& MoleComp, double CxHyOz_MoleMass);
// (W1 Comp1 + W2 Comp2)/(W1 + W2). With W1 + W2 = 0 the flows carry no weight: the non-empty
// composition is returned, or the 1:1 mean when both have content.
TGasComposition MixGasComposition(const TGasComposition& Comp1, const TGasComposition& Comp2,
                                  double W1, double W2);
// Copy of GC1 with the 1:1 mixed composition, mean Tt, Pt and W, and H = FH(mean Tt).
TGasconditions AvgGasCondition(const TGasconditions& GC1, const TGasconditions& GC2);
// True when every fraction is >= -1e-15 and the sum is within 1e-4 of 1; otherwise an error box
// (help 85514 for a negative fraction, 85515 for the sum) and false.
bool CheckComposition(const TGasComposition& Comp, std::string_view Location);
bool Composition_is_Empty(const TGasComposition& Comp);

// ---- inverse routines (true on success; failures shown with help context 81401) --------------

// T with FH(T) = H, up to the top of the range the property fits cover, GasPropertiesTmax, and
// down to 150 K (the fits extrapolated 50 K, where expansions pass on their way). An enthalpy
// beyond (or not a number) has no temperature: false, with the message "Gas temperature out of
// range in" ErrLoc naming the enthalpy and the range.
bool GetT(double H, const TGasComposition& Comp, double Tol, double& T, std::string_view ErrLoc);
// T with RH(T) = RH, over the same range and with the same failure.
bool GetTfromRH(double RHvalue, const TGasComposition& Comp, double Tol, double& T,
                std::string_view ErrLoc);
// The isentropic routines below fail (false, with their "No convergence" message and the value on
// a line of its own) for a pressure or temperature that is not positive and finite: an exhaust to
// vacuum or a NaN never raises.
// T with FS(T, P) = S.
bool GetTfromS(double S, double P, const TGasComposition& Comp, double Tol, double& T,
               std::string_view ErrLoc);
// Isentropic end temperature at P2 from (P1, T1).
bool GetTis(double P1, double T1, double P2, const TGasComposition& Comp, double Tol, double& T2,
            std::string_view ErrLoc);
// Isentropic end pressure at T2 from (P1, T1).
bool GetPis(double P1, double T1, double T2, const TGasComposition& Comp, double Tol, double& P2,
            std::string_view ErrLoc);

}  // namespace vyn
