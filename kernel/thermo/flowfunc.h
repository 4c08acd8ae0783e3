// Flow functions of a gas path station with real gas properties (gasprops.h): static from total
// conditions for a given area, Mach number or velocity; isentropic and polytropic compression and
// expansion; convergent-nozzle exit; corrected-flow factors.
//
// Tol is the caller's relative accuracy, ErrLoc the text naming the caller in messages. Every
// routine returns true on success; iterative ones report their own failures (error box, help
// context 81401 unless stated) and leave their last estimates in the outputs.
#pragma once

#include <string>
#include <string_view>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

// Static conditions of a flow W through area A (subsonic root; the choked static temperature
// limits it). Zero flow gives statics equal to totals; zero area (with flow) gives zero statics,
// as the station routines treat a station without area.
bool GetStatic(double W, double Pt, double Tt, double A, const TGasComposition& Comp, double Tol,
               double& Ps, double& Ts, double& Mach, double& V, std::string_view ErrLoc);
// Static conditions and the area for a given Mach number (A = 0 for Mach 0).
bool GetStaticfromM(double Mach, double Pt, double Tt, double W, const TGasComposition& Comp,
                    double Tol, double& Ps, double& Ts, double& V, double& A,
                    std::string_view ErrLoc);
// Static conditions, Mach number and area for a given velocity (A = 0 for V 0).
bool GetStaticfromV(double V, double Pt, double Tt, double W, const TGasComposition& Comp,
                    double Tol, double& Ps, double& Ts, double& Mach, double& A,
                    std::string_view ErrLoc);
// Ps, Ts, Mach, V and A of GC by the option; with CheckMach a supersonic result is refused with
// "Illegal value for Mach (=%g)" + line break + "in %s".
bool GetStaticfromOption(TGasconditions& GC, TStaticSpecOption Option, double Tol,
                         std::string_view ErrLoc, bool CheckMach);
// Design point: the option's Value fixes area, Mach number or velocity; off-design: the area.
bool CalcStaticProps(TCalcMode CalcMode, TStaticSpecOption Option, double Value, double Tol,
                     std::string_view ErrLoc, TGasconditions& GC);
// Isentropic expansion from (Pt, Tt) to Ps: Ts, Hs = FH(Ts), V = sqrt(2 |Ht - Hs|) (negative when
// Hs > Ht), Mach = V/FCs(Ts).
bool Expansion(double Ht, double Pt, double Tt, double Ps, const TGasComposition& Comp, double Tol,
               double& Ts, double& Hs, double& Mach, double& V, std::string_view ErrLoc);
// Isentropic expansion to the static temperature Ts; W = A V Ps/(R Ts).
bool Expansion_to_Ts(double Ht, double Pt, double Tt, double R, double A, double Ts,
                     const TGasComposition& Comp, double Tol, double& Ps, double& Hs, double& V,
                     double& W, std::string_view ErrLoc);
// Exit of a convergent nozzle of effective area A to the ambient pressure Pamb with velocity
// coefficient CV; choked above Mach 1.
bool ConvDuct(double Ht, double Pt, double Tt, double Pamb, double A, double CV,
              const TGasComposition& Comp, double Tol, double& Ps, double& Ts, double& Hs,
              double& Mach, double& V, double& W, double& Rho, std::string_view ErrLoc);
// Compressor exit at Pt x PR with the isentropic efficiency given (EtaPol computed) or, with
// UsePolytropic, the polytropic one given (EtaIs computed).
bool Compression(TGasconditions& GCin, double PR, double Tol, bool UsePolytropic,
                 std::string_view ErrLoc, double& EtaIs, double& EtaPol, TGasconditions& GCout);
// Turbine exit at Pt / PR, efficiencies as in Compression.
bool TurbineExpansion_PR(TGasconditions& GCin, double PR, double Tol, bool UsePolytropic,
                         std::string_view ErrLoc, double& EtaIs, double& EtaPol,
                         TGasconditions& GCout);
// RTtheta, Delta, FlowCorrectionFactor, RotorspeedCorrectionFactor (with GasPropCorrection
// corrected by gas constant and gamma against standard air) and RNI.
void CalcCorrectionFactors(TGasconditions& GC, bool GasPropCorrection);
// The factors, then Wgas, Wc and Wgasc.
void CalcCorrectionParameters(TGasconditions& GC, bool GasPropCorrection);
// S = FS(Tt, Pt), Cp = FCp(Tt), RNI = ReynoldsNumberIndex(Pt, Tt).
void SetAddStationpars(TGasconditions& GC);
// Fuel-air ratio after adding Wf: FARat + Wf/W (FARat + 1); FARat unchanged for zero flow.
double FARout(const TGasconditions& GC, double Wf);
// Fuel flow that raises FARat to FARnew: (FARnew - FARat) W/(FARat + 1).
double Wf_from_FAR(const TGasconditions& GC, double FARnew);

}  // namespace vyn
