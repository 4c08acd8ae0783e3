// Chemical equilibrium: water condensation, dissociation of CO2 and H2O, the full equilibrium of
// combustion products (CO2, CO, O2, Ar, H2O, H2, O, H, OH, NO, N2O, N2), and the driver that holds a
// station's total enthalpy while its composition goes to equilibrium.
//
// ErrStr and ErrCode carry a failure's text and help context out to the caller; with ShowMessages
// the routine shows the text itself as a warning (OK and Help). Codes: 85512 negative O2 moles,
// 85513 and 80001 O2 concentration too small, 81401 an iteration that did not converge.
#pragma once

#include <string>
#include <string_view>

#include "kernel/thermo/eqfits.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn {

// K = 10^(c1/T^2 + c2/T + c3 ln(T)/T + c4 ln T + c5 + c6 T + c7 T^2 + c8 T^3 + c9 T^4).
double CalcEqConst(double T, const Carray9& Fit);
// Saturation pressure of water vapour, Pa: 611 * 10^e, e = 7.5 (T - 273.15)/(T - 35.85) (Magnus
// form); the largest finite double for e > 200, the smallest positive one for e < -200.
double PmaxH20vapour(double T);
// Composition with the water split between vapour and liquid at (T, P): below the critical
// temperature 647.29 K vapour above the saturation mole fraction condenses, above it all is vapour.
TGasComposition EquilibriumH2O(double T, double P, const TGasComposition& Comp);
// CO2 = CO + 1/2 O2 and H2O = H2 + 1/2 O2 at GC.Ts and GC.Ps (the fits above 1000 K at every
// temperature); GC.Composition is replaced.
bool Dissociation(TGasconditions& GC, double Tol, bool ShowMessages, std::string& ErrStr,
                  int& ErrCode);
// Equilibrium products at (T, P) of a mixture Comp whose fuel species has the atom ratios HC, OC;
// MoleComp and MassComp receive the products.
bool CombEquilibrium(double T, double P, double HC, double OC, const TGasComposition& Comp,
                     double Tol, TGasComposition& MoleComp, TGasComposition& MassComp,
                     bool ShowMessages, std::string& ErrStr, int& ErrCode);
// Brings GC to equilibrium at constant total enthalpy (condensation below 647.29 K or with liquid
// water present; dissociation above 1800 K or with O, H or OH present), the total temperature
// solved with the shared solver AFQmem; then its statics by the option (none for ssoNone).
bool SetEquilibriumConditions(std::string_view ErrLoc, TCalcMode CalcMode, double Tol,
                              TStaticSpecOption Option, double Value, TGasconditions& GC,
                              bool ShowMessages, std::string& ErrStr, int& ErrCode);

}  // namespace vyn
