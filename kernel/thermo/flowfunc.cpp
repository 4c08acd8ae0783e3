/*
 * Turns a station's total state into static conditions, expands and compresses gas with losses,
 * and derives corrected flow and fuel-air figures. Gas properties and their inverses (temperature
 * from enthalpy, from entropy or along an isentrope) come from gasprops; the iterations here close
 * the energy and continuity equations around them. CalcStaticProps is the entry for a station: it
 * places the specified value in the record, GetStaticfromOption picks the solver, and the results
 * go back into the same record. The solvers report failure by returning false, and outputs may
 * then hold values of an unfinished iteration.
 */
#include "kernel/thermo/flowfunc.h"

#include <algorithm>
#include <cmath>

#include "kernel/thermo/gasprops.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double kTiny = 1e-15;
// Divisions by a flow, an area or a user value are guarded at this magnitude, as elsewhere.
constexpr double kGuard = 1e-14;

// Shows the message and nothing more; the caller still has to return false for the failure to
// reach its own caller.
void ErrorHelp(const std::string& Text, int HelpCtx) {
  MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
}

void IllegalMach(double Mach, std::string_view ErrLoc) {
  MessageDlg(Format("Illegal value for Mach (=%g)\r\nin %s", {Mach, ErrLoc}), TMsgDlgType::mtError,
             mbOK, 0);
}

// Signed velocity of an enthalpy drop: negative when the static enthalpy exceeds the total.
double DropVelocity(double Ht, double Hs) {
  // The absolute value keeps the root real when the flow would have to run backwards: a drop of
  // 5000 J/kg gives 100 m/s, a rise of 5000 J/kg gives -100 m/s.
  const double v = std::sqrt(2 * std::abs(Ht - Hs));
  return Ht < Hs ? -v : v;
}

// A speed of sound of zero, as for a state without gas, gives Mach 0 instead of a division by
// zero.
double MachOf(double V, double Cs) { return Cs > 0 ? V / Cs : 0; }

// Shared fixed-point iteration of GetStaticfromM and GetStaticfromV: Ts = Tt/(1 + M^2 (g-1)/2)
// with gamma (and, for a given velocity, the Mach number) re-evaluated at Ts.
template <typename MachAt>
bool StaticFromMach(MachAt MachOfTs, double Tt, const TGasComposition& Comp, double Tol,
                    double& Ts, double& M, double& gamma, const char* Routine,
                    std::string_view ErrLoc) {
  Ts = Tt;
  for (int i = 1; i <= 25; ++i) {
    gamma = FGm(Ts, Comp);
    M = MachOfTs(Ts);
    // With Tt = 300 K, M = 0.5 and gamma = 1.4 the divisor is 1 + 0.25 * 0.2 = 1.05, so the next
    // estimate is 285.7 K.
    const double Tn = Tt / (1 + M * M * (gamma - 1) / 2);
    // Tol is an absolute difference in kelvin here. Ts is returned without taking over Tn, so that
    // M and gamma are exactly those evaluated at the returned Ts.
    if (std::abs(Ts - Tn) < Tol) return true;
    Ts = Tn;
  }
  ErrorHelp(std::string("No convergence in ") + Routine + " iteration in\r\n" + std::string(ErrLoc), 81401);
  return false;
}

void StaticPressureAndArea(double M, double gamma, double Pt, double W, double V, double& Ps,
                           double& A) {
  // The isentropic relation with the one gamma found at Ts; M = 0.5 and gamma = 1.4 give Pt /
  // 1.05^3.5, about Pt / 1.186.
  Ps = Pt / std::pow(1 + M * M * (gamma - 1) / 2, gamma / (gamma - 1));
  // Continuity without R or Ts: since V^2 = M^2 gamma R Ts, the density Ps/(R Ts) equals M^2 gamma
  // Ps / V^2, and A = W/(density * V) becomes W V / (M^2 gamma Ps).
  const double den = M * M * gamma * Ps;
  A = std::abs(den) > 0 ? W * V / den : 0;  // Mach 0: no finite area carries the flow
}

}  // namespace

// Finds the static state that passes W through A by a secant search on static temperature, between
// the sonic temperature and Tt. At Tt the residual is negative, since the gas would move without
// any enthalpy drop; at the sonic temperature it is positive as long as the area can pass more
// than W. The root between them is the subsonic solution.
bool GetStatic(double W, double Pt, double Tt, double A, const TGasComposition& Comp, double Tol,
               double& Ps, double& Ts, double& Mach, double& V, std::string_view ErrLoc) {
  if (std::abs(W) < kGuard) {  // no flow: the gas is at rest
    Ps = Pt;
    Ts = Tt;
    Mach = 0;
    V = 0;
    return true;
  }
  const double R = FR(Comp);
  if (std::abs(A) < kGuard || !(R > 0)) {  // no area (or no gas): nothing to compute
    Ps = Ts = Mach = V = 0;
    return true;
  }
  const double Ht = FH(Tt, Comp);
  // Continuity gives V = W R T / (P A), which is T / (P k) with this constant.
  const double k = A / (R * W);

  // Choked static temperature: Ht = h(T*) + a(T*)^2/2.
  double Tstar = 0.8 * Tt;
  bool converged = false;
  for (int i = 1; i <= 36; ++i) {
    const double cs = FCs(Tstar, Comp);
    const double r = Ht - FH(Tstar, Comp) - cs * cs / 2;
    // Dividing by Cp alone ignores the change of a^2/2 with temperature. The step therefore
    // overshoots by about (gamma - 1)/2, some 20 % at gamma 1.4, and the error shrinks by that
    // factor with alternating sign.
    Tstar += r / FCp(Tstar, Comp);
    if (Tstar < 200) Tstar = 200;
    if (std::abs(r) < 0.001 * Tol * std::abs(Ht)) {
      converged = true;
      break;
    }
  }
  // The sonic temperature is only the lower end of the search, so a rough value replaces one that
  // did not settle. A value held at the 200 K floor is kept.
  if (!converged && Tstar > 201) Tstar = 0.9 * Tt;

  // Residual of the energy equation at a trial static temperature, with the pressure from the
  // isentrope and the velocity from continuity.
  bool pisFailed = false;
  // A failed isentrope returns 0, which would pass for a root; pisFailed must therefore be tested
  // after each call.
  auto f = [&](double T, double& P, double& Vel) {
    if (!GetPis(Pt, Tt, T, Comp, Tol, P, ErrLoc)) {
      pisFailed = true;
      return 0.0;
    }
    Vel = T / (P * k);
    return Ht - FH(T, Comp) - Vel * Vel / 2;
  };

  double P = Pt, Vel = 0;
  double Ta = Tstar, Tb = Tt;
  double fa = f(Ta, P, Vel);
  if (pisFailed) return false;
  double fb = f(Tb, P, Vel);
  if (pisFailed) return false;
  for (int pass = 1; pass <= 100; ++pass) {
    Ts = Ta;
    double fTs = fa;
    // Secant step through the last two trial points. With equal residuals Ta stays where it is,
    // and the difference test below then ends the loop.
    if (std::abs(fa - fb) > kTiny) Ta = Ta + fa / (fa - fb) * (Tb - Ta);
    if (Ta < Tstar) {  // the root lies on the supersonic side
      Ta = Tstar;
      Ts = Tstar;
      fTs = f(Tstar, P, Vel);
      if (pisFailed) return false;
      // A positive residual at the sonic temperature means the area could pass more than W, so a
      // subsonic root should exist and the step below it is an iteration failure. Otherwise the
      // flow is at or beyond choking: Ta and Ts are now equal, and the loop ends at the sonic
      // temperature.
      if (fTs > 0) {
        ErrorHelp("Error in GetStatic iteration (choked flow case) in\r\n" + std::string(ErrLoc) +
                      "\r\nContact Ynd",
                  81406);
        return false;
      }
      V = FCs(Tstar, Comp);
    }
    if (Ta > GasPropertiesTmax) Ta = GasPropertiesTmax;
    Tb = Ts;
    fb = fTs;
    if (std::abs(Ta - Tb) < Tol) {
      // P and Vel belong to the last trial, not necessarily to Ts, so both are evaluated again
      // into the outputs. V comes from continuity: with more flow than the area can pass at sonic
      // speed Mach comes out above 1, which GetStaticfromOption refuses when CheckMach is set.
      f(Ts, Ps, V);
      if (pisFailed) return false;
      Mach = MachOf(V, FCs(Ts, Comp));
      return true;
    }
    fa = f(Ta, P, Vel);
    if (pisFailed) return false;
  }
  ErrorHelp("No convergence in GetStatic iteration in\r\n" + std::string(ErrLoc), 81401);
  return false;
}

// Mach is fixed and only gamma changes between passes; the area that carries W follows from the
// result.
bool GetStaticfromM(double Mach, double Pt, double Tt, double W, const TGasComposition& Comp,
                    double Tol, double& Ps, double& Ts, double& V, double& A,
                    std::string_view ErrLoc) {
  double M = Mach, gamma = 0;
  if (!StaticFromMach([&](double) { return Mach; }, Tt, Comp, Tol, Ts, M, gamma, "GetStaticfromM",
                      ErrLoc))
    return false;
  V = Mach * FCs(Ts, Comp);
  StaticPressureAndArea(Mach, gamma, Pt, W, V, Ps, A);
  return true;
}

bool GetStaticfromV(double V, double Pt, double Tt, double W, const TGasComposition& Comp,
                    double Tol, double& Ps, double& Ts, double& Mach, double& A,
                    std::string_view ErrLoc) {
  double M = 0, gamma = 0;
  // The velocity is fixed, so Mach has to be taken again at each trial temperature because the
  // speed of sound falls with it.
  if (!StaticFromMach([&](double T) { return MachOf(V, FCs(T, Comp)); }, Tt, Comp, Tol, Ts, M,
                      gamma, "GetStaticfromV", ErrLoc))
    return false;
  Mach = M;
  StaticPressureAndArea(M, gamma, Pt, W, V, Ps, A);
  return true;
}

bool GetStaticfromOption(TGasconditions& GC, TStaticSpecOption Option, double Tol,
                         std::string_view ErrLoc, bool CheckMach) {
  // Without flow the gas is at rest whatever the option says; the area is left as it was.
  if (std::abs(GC.W) <= kTiny) {
    GC.Ps = GC.Pt;
    GC.Ts = GC.Tt;
    GC.V = 0;
    GC.Mach = 0;
  } else {
    switch (Option) {
      case ssoArea:
        if (GC.A <= kTiny) {
          // Zeros mark statics that could not be computed; CalcStaticProps replaces Ps and Ts by
          // the totals afterwards.
          GC.Ps = GC.Ts = GC.Mach = GC.V = 0;
        } else if (!GetStatic(GC.W, GC.Pt, GC.Tt, GC.A, GC.Composition, Tol, GC.Ps, GC.Ts,
                              GC.Mach, GC.V, ErrLoc)) {
          return false;
        }
        break;
      case ssoMach:
        if (GC.Mach <= kTiny) {
          GC.Ps = GC.Pt;
          GC.Ts = GC.Tt;
          GC.V = 0;
          GC.A = 0;
        } else if (!GetStaticfromM(GC.Mach, GC.Pt, GC.Tt, GC.W, GC.Composition, Tol, GC.Ps, GC.Ts,
                                   GC.V, GC.A, ErrLoc)) {
          return false;
        }
        break;
      case ssoVelocity:
        if (GC.V <= kTiny) {
          GC.Ps = GC.Pt;
          GC.Ts = GC.Tt;
          GC.Mach = 0;
          GC.A = 0;
        } else if (!GetStaticfromV(GC.V, GC.Pt, GC.Tt, GC.W, GC.Composition, Tol, GC.Ps, GC.Ts,
                                   GC.Mach, GC.A, ErrLoc)) {
          return false;
        }
        break;
      // The statics keep their earlier values, and the Mach check below still applies to the Mach
      // number already in the record.
      case ssoNone:
        break;
    }
  }
  if (CheckMach && GC.Mach > 1) {
    IllegalMach(GC.Mach, ErrLoc);
    return false;
  }
  return true;
}

bool CalcStaticProps(TCalcMode CalcMode, TStaticSpecOption Option, double Value, double Tol,
                     std::string_view ErrLoc, TGasconditions& GC) {
  bool ok = true;
  if (CalcMode == cmDesign) {
    switch (Option) {
      case ssoArea: GC.A = Value; break;
      case ssoMach:
        GC.Mach = Value;
        if (Value > 1) {
          IllegalMach(Value, ErrLoc);
          ok = false;
        }
        break;
      case ssoVelocity: GC.V = Value; break;
      case ssoNone: break;
    }
    if (ok) ok = GetStaticfromOption(GC, Option, Tol, ErrLoc, true);
  } else {
    // Outside design mode the area is given and the statics follow from it: Option and Value are
    // ignored, and GC.A must already hold the area.
    ok = GetStaticfromOption(GC, ssoArea, Tol, ErrLoc, true);
  }
  // Runs after a failure too, so that zero statics fall back to the totals before anything divides
  // by them or evaluates properties there.
  if (GC.Ts < kTiny) GC.Ts = GC.Tt;
  if (GC.Ps < kTiny) GC.Ps = GC.Pt;
  return ok;
}

bool Expansion(double Ht, double Pt, double Tt, double Ps, const TGasComposition& Comp, double Tol,
               double& Ts, double& Hs, double& Mach, double& V, std::string_view ErrLoc) {
  if (!GetTis(Pt, Tt, Ps, Comp, Tol, Ts, ErrLoc)) return false;
  Hs = FH(Ts, Comp);
  V = DropVelocity(Ht, Hs);
  Mach = MachOf(V, FCs(Ts, Comp));
  return true;
}

// The counterpart of Expansion with the exit temperature given: the pressure follows from the
// isentrope and the flow from continuity. A Ts above the total temperature gives a negative V and
// so a negative W.
bool Expansion_to_Ts(double Ht, double Pt, double Tt, double R, double A, double Ts,
                     const TGasComposition& Comp, double Tol, double& Ps, double& Hs, double& V,
                     double& W, std::string_view ErrLoc) {
  if (!GetPis(Pt, Tt, Ts, Comp, Tol, Ps, ErrLoc)) return false;
  Hs = FH(Ts, Comp);
  V = DropVelocity(Ht, Hs);
  const double RT = R * Ts;
  W = std::abs(RT) > kGuard ? A * V * Ps / RT : 0;
  return true;
}

// First expands fully to Pamb. If the exit is then not supersonic, that is the answer; otherwise a
// convergent duct cannot reach Pamb, and the exit is set to Mach 1 with its own higher pressure.
bool ConvDuct(double Ht, double Pt, double Tt, double Pamb, double A, double CV,
              const TGasComposition& Comp, double Tol, double& Ps, double& Ts, double& Hs,
              double& Mach, double& V, double& W, double& Rho, std::string_view ErrLoc) {
  if (!Expansion(Ht, Pt, Tt, Pamb, Comp, Tol, Ts, Hs, Mach, V, ErrLoc)) return false;
  V *= CV;
  // The kinetic energy lost through CV stays in the gas as enthalpy: CV = 0.98 keeps 0.9604 of it,
  // and 3.96 % goes into Hs. Ts must be solved again to match.
  Hs = Ht - V * V / 2;
  if (!GetT(Hs, Comp, Tol, Ts, ErrLoc)) return false;
  Mach = MachOf(V, FCs(Ts, Comp));
  if (Mach <= 1) {
    Ps = Pamb;
  } else {
    // Choked: the sonic static temperature, Ht = Hs + a^2/2.
    bool converged = false;
    double step = 0;
    for (int i = 1; i <= 26; ++i) {
      Hs = FH(Ts, Comp);
      const double cs = FCs(Ts, Comp);
      const double r = Ht - cs * cs / 2 - Hs;
      step = r / FCp(Ts, Comp);
      Ts += step;
      if (std::abs(r) < 0.002 * Tol * std::abs(Hs)) {
        converged = true;
        break;
      }
    }
    // An iteration that ran out of passes is still accepted when its last step was no more than
    // 0.1 K.
    if (!converged && std::abs(step) > 0.1) {
      ErrorHelp("No convergence in Convergent Duct Hsout\r\niteration in " + std::string(ErrLoc), 81401);
      return false;
    }
    // The loop moves Ts once more after taking Hs, so Ts is brought back to the temperature of
    // that Hs.
    if (!GetT(Hs, Comp, Tol, Ts, ErrLoc)) return false;
    V = FCs(Ts, Comp);
    // Pressure from the isentropic temperature of the ideal (loss-free) velocity.
    const double Videal = std::abs(CV) > kGuard ? V / CV : V;
    double Ti = Ts;
    // The loss-free expansion needs a larger enthalpy drop for the same exit velocity, so the
    // isentropic temperature lies below Ts when CV is below 1. With V = 500 m/s and CV = 0.98 the
    // ideal velocity is 510.2 m/s and the drop 130.2 instead of 125 kJ/kg.
    if (!GetT(Ht - Videal * Videal / 2, Comp, Tol, Ti, ErrLoc)) return false;
    if (!GetPis(Pt, Tt, Ti, Comp, Tol, Ps, ErrLoc)) return false;
    Mach = 1;
  }
  const double RT = FR(Comp) * Ts;
  Rho = std::abs(RT) > kGuard ? Ps / RT : 0;
  W = Rho * V * A;
  return true;
}

namespace {

// True means the efficiency is zero and the message has been shown; the caller then has to return
// false.
bool ZeroEfficiency(double Eta, std::string_view ErrLoc) {
  if (std::abs(Eta) >= kGuard) return false;
  ErrorHelp("Efficiency is zero in\r\n" + std::string(ErrLoc), 81401);
  return true;
}

// A pressure ratio this close to 1 does no work the temperature iterations resolve: the
// efficiency derived from the exit state would be a ratio of two rounding errors. In the limit of
// a vanishing pressure ratio the polytropic and the isentropic efficiency are one and the same.
bool UnitPressureRatio(double PR) { return std::abs(std::log(PR)) <= 1e-9; }

}  // namespace

// GCin.H must already be the enthalpy at GCin.Tt, since only GCin.S is refreshed here. The two
// records must be different objects: GCout.Pt is written before GCin.Pt is read for the isentrope.
// Flow and statics of GCout are not set.
bool Compression(TGasconditions& GCin, double PR, double Tol, bool UsePolytropic,
                 std::string_view ErrLoc, double& EtaIs, double& EtaPol, TGasconditions& GCout) {
  const TGasComposition& Comp = GCin.Composition;
  GCin.S = FS(GCin.Tt, GCin.Pt, Comp);
  GCout.Pt = PR * GCin.Pt;
  GCout.FARat = GCin.FARat;
  GCout.Composition = Comp;
  if (!GetTis(GCin.Pt, GCin.Tt, GCout.Pt, Comp, Tol, GCout.Ttis, ErrLoc)) return false;
  GCout.His = FH(GCout.Ttis, Comp);
  const double Hin = GCin.H;
  const double lnPR_R = std::log(PR) * FR(Comp);
  if (UsePolytropic) {
    if (ZeroEfficiency(EtaPol, ErrLoc)) return false;
    // The entropy rise of a polytropic compression. With R = 287, PR = 10 and EtaPol = 0.9 it is
    // 287 * 2.303 * 0.111, about 73 J/(kg K).
    GCout.S = GCin.S + lnPR_R * (1 / EtaPol - 1);
    // A failed temperature iteration fails the compression, as in the isentropic branch.
    if (!GetTfromS(GCout.S, GCout.Pt, Comp, Tol, GCout.Tt, ErrLoc)) return false;
    // Taken again at the solved temperature, so that S and H describe the same state and not the
    // target of the iteration.
    GCout.S = FS(GCout.Tt, GCout.Pt, Comp);
    GCout.H = FH(GCout.Tt, Comp);
    const double dH = GCout.H - Hin;
    EtaIs = UnitPressureRatio(PR) || !(std::abs(dH) > kGuard) ? EtaPol : (GCout.His - Hin) / dH;
  } else {
    if (ZeroEfficiency(EtaIs, ErrLoc)) return false;
    GCout.H = Hin + (GCout.His - Hin) / EtaIs;
    if (!GetT(GCout.H, Comp, Tol, GCout.Tt, ErrLoc)) return false;
    GCout.S = FS(GCout.Tt, GCout.Pt, Comp);
    // The polytropic entropy relation of the other branch, solved for the efficiency.
    EtaPol = UnitPressureRatio(PR) || !(std::abs(lnPR_R) > kGuard)
                 ? EtaIs
                 : 1 / ((GCout.S - GCin.S) / lnPR_R + 1);
  }
  return true;
}

bool TurbineExpansion_PR(TGasconditions& GCin, double PR, double Tol, bool UsePolytropic,
                         std::string_view ErrLoc, double& EtaIs, double& EtaPol,
                         TGasconditions& GCout) {
  // Keeps ln PR away from zero; a ratio of exactly 1 takes the lower value.
  if (std::abs(PR - 1) < kTiny) PR = PR > 1 ? 1.000000000000001 : 0.999999999999999;
  const TGasComposition& Comp = GCin.Composition;
  GCin.S = FS(GCin.Tt, GCin.Pt, Comp);
  GCout.Pt = GCin.Pt / PR;
  GCout.FARat = GCin.FARat;
  GCout.Composition = Comp;
  if (!GetTis(GCin.Pt, GCin.Tt, GCout.Pt, Comp, Tol, GCout.Ttis, ErrLoc)) return false;
  GCout.His = FH(GCout.Ttis, Comp);
  const double Hin = GCin.H;
  const double lnPR_R = std::log(PR) * FR(Comp);
  if (UsePolytropic) {
    // Entropy rises by R ln PR (1 - EtaPol): with R = 287, PR = 4 and EtaPol = 0.9 about 40 J/(kg
    // K).
    GCout.S = GCin.S - lnPR_R * (EtaPol - 1);
    if (!GetTfromS(GCout.S, GCout.Pt, Comp, Tol, GCout.Tt, ErrLoc)) return false;
    GCout.S = FS(GCout.Tt, GCout.Pt, Comp);
    GCout.H = FH(GCout.Tt, Comp);
    const double dHis = Hin - GCout.His;
    EtaIs = UnitPressureRatio(PR) || !(std::abs(dHis) > kGuard) ? EtaPol : (Hin - GCout.H) / dHis;
  } else {
    GCout.H = Hin - (Hin - GCout.His) * EtaIs;
    if (!GetT(GCout.H, Comp, Tol, GCout.Tt, ErrLoc)) return false;
    GCout.S = FS(GCout.Tt, GCout.Pt, Comp);
    EtaPol = UnitPressureRatio(PR) || !(std::abs(lnPR_R) > 0) ? EtaIs
                                                                : (GCin.S - GCout.S) / lnPR_R + 1;
  }
  return true;
}

void CalcCorrectionFactors(TGasconditions& GC, bool GasPropCorrection) {
  GC.RTtheta = std::sqrt(std::max(GC.Tt, 0.0) / T_slst);
  GC.Delta = GC.Pt / P_slst;
  // Tt at 1.21 times T_slst and Pt at twice P_slst give 1.1 / 2 = 0.55. A zero pressure gives
  // factor 0, hence zero corrected flows.
  GC.FlowCorrectionFactor = std::abs(GC.Delta) > 0 ? GC.RTtheta / GC.Delta : 0;
  GC.RotorspeedCorrectionFactor = GC.RTtheta;
  if (GasPropCorrection) {
    const double R = FR(GC.Composition), gamma = FGm(GC.Tt, GC.Composition);
    // Without a gas phase (gamma 0) there is nothing to correct for.
    if (gamma > 0 && R > 0) {
      GC.FlowCorrectionFactor *= std::sqrt((R / R_st) * (gamma_st / gamma));
      // With this term the factor is the ratio of the speeds of sound, sqrt(gamma R Tt) over its
      // standard value, instead of the temperature part alone.
      GC.RotorspeedCorrectionFactor *= std::sqrt((R / R_st) * (gamma / gamma_st));
    }
  }
  GC.RNI = ReynoldsNumberIndex(GC.Pt, GC.Tt, GC.Composition);
}

void CalcCorrectionParameters(TGasconditions& GC, bool GasPropCorrection) {
  // Must come first, because the corrected flows below use the factor it stores.
  CalcCorrectionFactors(GC, GasPropCorrection);
  // Liquid water is not part of the gas flow: W = 100 with 2 % liquid gives 98.
  GC.Wgas = (1 - GC.Composition[gtH2Ol]) * GC.W;
  GC.Wc = GC.W * GC.FlowCorrectionFactor;
  GC.Wgasc = GC.Wgas * GC.FlowCorrectionFactor;
}

void SetAddStationpars(TGasconditions& GC) {
  GC.S = FS(GC.Tt, GC.Pt, GC.Composition);
  GC.Cp = FCp(GC.Tt, GC.Composition);
  GC.RNI = ReynoldsNumberIndex(GC.Pt, GC.Tt, GC.Composition);
}

double FARout(const TGasconditions& GC, double Wf) {
  if (std::abs(GC.W) < kGuard) return GC.FARat;  // no air to add fuel to
  // W includes the fuel already burnt, so the air in it is W / (1 + FARat). With W = 102, FARat =
  // 0.02 and Wf = 1 the air is 100 and the result 0.03.
  return GC.FARat + Wf / GC.W * (GC.FARat + 1);
}

double Wf_from_FAR(const TGasconditions& GC, double FARnew) {
  // The inverse of FARout: raising FARat from 0.02 to 0.03 at W = 102 takes 0.01 * 102 / 1.02 = 1.
  // A lower FARnew gives a negative fuel flow.
  return (FARnew - GC.FARat) * GC.W / (GC.FARat + 1);
}

}  // namespace vyn
