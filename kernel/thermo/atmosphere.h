// Standard atmosphere, flight conditions and air data.
//
// The atmosphere is the ICAO / US Standard Atmosphere 1976 up to 80 km, by layers of constant lapse
// rate; the altitude is a pressure altitude (the pressure depends on it alone, a temperature offset
// changes the temperature only). The air-data conversions use gamma = 1.4 (3.5 = gamma/(gamma-1),
// 0.2 = (gamma-1)/2, 0.28571 ~ (gamma-1)/gamma), sea-level standard pressure and the speed of sound
// a_slst (InitKernel()). The total state the gas path takes is the real gas's (FreeStreamTotals).
// SI units throughout.
#pragma once

#include <string>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

// Standard temperature (K) and pressure (Pa) at pressure altitude h (m). No limits: below -5000 m
// the lowest layer's formula goes on, above 80 km the highest layer's.
void StandardAtmosphere(double h, double& Tstd, double& P);

// Impact pressure Pt - Ps at Mach and Ps: isentropic up to Mach 1, Rayleigh pitot formula above.
double Qc_at_Mach(double Mach, double Ps);
// Mach number from the impact pressure (subsonic relation up to Qc/Ps = 1, a fit of the Rayleigh
// pitot formula above).
double Mach_at_Qc(double Qc, double Ps);
// Calibrated airspeed (m/s) at Mach and Ps.
double Vc_at_Mach(double Mach, double Ps);
// Mach number at calibrated airspeed Vc (m/s) and Ps.
double Mach_at_Vc(double Vc, double Ps);
// Dynamic pressure 0.5 gamma(Ts) Ps Mach^2 with gamma of Air at Ts; 0 when Ts <= 1e-15.
double q_at_conditions(double Mach, double Ps, double Ts);

// The total state of a free stream of static temperature Ts, static pressure Ps and speed V made
// of the gas Comp, as the gas path takes it: the flight's energy, h(Tt) = h(Ts) + V^2/2, and its
// entropy, s(Tt, Pt) = s(Ts, Ps), with the gas properties every station uses. The composition is
// frozen but for liquid water: brought to rest, it evaporates as the temperature rises, as far as
// the phase equilibrium at the total state allows (FreeStreamTotalComposition), and the energy and
// entropy at rest are those of the water in its phases there.
// True where the gas properties reach: Ts within GasPropertiesTmin..GasPropertiesTmax (to a
// micro-kelvin) and Tt not above GasPropertiesTmax. Beyond, false without a message, and Tt, Pt
// are estimates for the caller to show with its refusal: above the top the enthalpy and the
// isentrope go on at the top's specific heat; for a static temperature outside the range the
// air-data relation (gamma 1.4) stands. An input that is no number gives no numbers.
// The last few states asked are kept (per thread): an evaluation that asks again for the state of
// the same flight finds it at once, with the same result.
bool FreeStreamTotals(double Ts, double Ps, double V, const TGasComposition& Comp, double& Tt,
                      double& Pt);

// The composition of the free stream of composition Comp at rest at Tt, Pt, as FreeStreamTotals
// takes it: the liquid water evaporated as far as the phase equilibrium there allows (all of it
// above the critical temperature); a stream without liquid water keeps its composition exactly.
TGasComposition FreeStreamTotalComposition(double Tt, double Pt, const TGasComposition& Comp);

// The atmosphere and the speeds of the ambient record (CalcFlyCon without its total state).
// AtmosModelType: 0 standard atmosphere, 1 with the offset dTs, 2 custom (Ps and Ts as entered), 3
// standard pressure with Ts given (dTs derived). SpeedType: 0 Mach given, 1 true airspeed Vt, 2
// calibrated airspeed Vc, other values leave the speeds. False, with the message "Cannot
// calculate atmosphere above 80 km / 262467 ft", above 80 km, and with a message naming the value
// when the static temperature or pressure is not above zero; Amb is then left as it was (but for
// dTs, cleared unless the model is 1). With Why given, the reason goes there instead of into a
// message box.
bool CalcFlyConStatics(int AtmosModelType, int SpeedType, TAmbConditions& Amb,
                       std::string* Why = nullptr);
// The record's total state Tt, Pt from its Ts, Ps, Vt and Composition (dry Air when the record has
// none), by FreeStreamTotals, whose result it returns.
bool CalcFlyConTotals(TAmbConditions& Amb);
// Completes the ambient record: CalcFlyConStatics, then (when that succeeded) CalcFlyConTotals.
// The result is that of CalcFlyConStatics: totals beyond the gas properties are the caller's to
// refuse.
bool CalcFlyCon(int AtmosModelType, int SpeedType, TAmbConditions& Amb, std::string* Why = nullptr);

}  // namespace vyn
