#include "kernel/thermo/atmosphere.h"

#include <array>
#include <cmath>
#include <cstring>

#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/gasprops.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// Qc above which the calibrated airspeed exceeds the sea-level speed of sound:
// P_slst ((1 + 0.2)^3.5 - 1).
constexpr double kQcSonicSL = 90475.4844;

// The supersonic branch of the pitot relation solved for Mach by a fit, as a function of
// r = Qc/P: M = 0.0774005 sqrt((r + 1) (7 - 1/(d + sqrt(d^2 - 0.119)))^2.5),
// d = 0.38833 (r + 1) - 0.1747.
double SupersonicFit(double r) {
  const double d = 0.38833 * (r + 1) - 0.1747;
  const double inner = 7 - 1 / (d + std::sqrt(d * d - 0.119));
  return 0.0774005 * std::sqrt((r + 1) * std::pow(inner, 2.5));
}

double PitotRatioMinusOne(double M2) {
  return std::pow(2.4 / (2.8 * M2 - 0.4), 2.5) * std::pow(1.2 * M2, 3.5) - 1;
}

// ---- the free stream's total state

// Relative accuracy of the total state: far below any model's, so that the energy the engine
// receives is the flight's to the last digits that matter.
constexpr double kTotalsTol = 1e-9;
constexpr char kTotalsLoc[] = "the total state of the flight conditions";

// The total state by the air-data relation, gamma 1.4, the Mach number of the standard air's speed
// of sound: only an estimate where the gas properties do not reach.
void AirDataTotals(double Ts, double Ps, double V, double& Tt, double& Pt) {
  const double M2 = Ts > 0 ? V * V / (gamma_st * R_st * Ts) : 0;
  const double f = 1 + 0.2 * M2;
  Tt = Ts * f;
  Pt = Ps * std::pow(f, 3.5);
}

bool HasLiquidWater(const TGasComposition& Comp) { return Comp[gtH2Ol] > 1e-15; }

// The composition with all its water as vapour.
TGasComposition Evaporated(const TGasComposition& Comp) {
  TGasComposition X = Comp;
  X[gtH2Og] += X[gtH2Ol];
  X[gtH2Ol] = 0;
  return X;
}

// The pressure at which the gas X at T has the entropy S: the entropy falls with ln P at the gas
// phase's share of the gas constant (liquid water has no pressure term).
double PressureOfEntropy(double T, double S, const TGasComposition& X, double Pref) {
  const double Rp = FR(X) * (1 - X[gtH2Ol]);
  return Pref * std::exp((FS(T, Pref, X) - S) / Rp);
}

// The free stream with liquid water, brought to rest: the water evaporates as the temperature
// rises, as far as the phase equilibrium at each state allows (at high speed all of it), so that
// the enthalpy h(Tt, X(Tt, Pt)) = h(Ts) + V^2/2 and the entropy s(Tt, Pt, X) = s(Ts, Ps) are those
// of the water as it is at rest, never of a liquid heated past its critical point. The enthalpy at
// rest rises with Tt (evaporation only adds to it): bracketed between Ts and the top of the fits
// and solved by regula falsi (Illinois). At each trial temperature the pressure of the entropy and
// the water's phases are found together (a contraction: the vapour a pressure holds moves that
// pressure little).
bool WetFreeStreamTotals(double Ts, double Ps, double Ht, const TGasComposition& Comp, double& Tt,
                         double& Pt) {
  const double S0 = FS(Ts, Ps, Comp);
  double P = Ps;
  TGasComposition X{};
  const auto AtRest = [&](double T) -> bool {
    X = Evaporated(Comp);
    for (int k = 0; k < 200; ++k) {
      P = PressureOfEntropy(T, S0, X, Ps);
      if (!std::isfinite(P) || !(P > 0)) return false;
      const TGasComposition Xn = EquilibriumH2O(T, P, Comp);
      const bool Same = std::abs(Xn[gtH2Ol] - X[gtH2Ol]) <= 1e-15;
      X = Xn;
      if (Same) {
        P = PressureOfEntropy(T, S0, X, Ps);
        return std::isfinite(P) && P > 0;
      }
    }
    return false;
  };
  const double Tmax = GasPropertiesTmax;
  const TGasComposition Vapour = Evaporated(Comp);
  const double Htop = FH(Tmax, Vapour);
  if (Ht > Htop) {
    // Hotter than the fits reach: all the water is vapour; continued at the top's specific heat.
    const double cp = FCp(Tmax, Vapour);
    const double Rp = FR(Vapour);
    const double Ptop = PressureOfEntropy(Tmax, S0, Vapour, Ps);
    Tt = Tmax + (Ht - Htop) / cp;
    Pt = Ptop * std::pow(Tt / Tmax, cp / Rp);
    if (!(cp > 0 && Rp > 0 && std::isfinite(Pt))) Tt = std::nan("");  // no estimate of its own
    return false;
  }
  double Lo = Ts, Hi = Tmax;
  double rLo = FH(Ts, Comp) - Ht;  // the static state itself: -V^2/2
  if (!AtRest(Hi)) return false;
  double rHi = FH(Hi, X) - Ht;
  int Side = 0;
  for (int i = 0; i < 300; ++i) {
    const double T = rHi - rLo != 0 ? Hi - rHi * (Hi - Lo) / (rHi - rLo) : (Lo + Hi) / 2;
    const double Tn = T > Lo && T < Hi ? T : (Lo + Hi) / 2;
    if (!AtRest(Tn)) return false;
    const double r = FH(Tn, X) - Ht;
    Tt = Tn;
    Pt = P;
    // (1e-7 J/kg is some 1e-10 K.)
    if (std::abs(r) <= 1e-7 || Hi - Lo <= kTotalsTol * Tn) return true;
    if ((r < 0) == (rLo < 0)) {
      Lo = Tn;
      rLo = r;
      if (Side == -1) rHi /= 2;
      Side = -1;
    } else {
      Hi = Tn;
      rHi = r;
      if (Side == 1) rLo /= 2;
      Side = 1;
    }
  }
  return false;
}

bool ComputeFreeStreamTotals(double Ts, double Ps, double V, const TGasComposition& Comp,
                             double& Tt, double& Pt) {
  if (!std::isfinite(Ts) || !std::isfinite(Ps) || !std::isfinite(V)) {
    Tt = Pt = std::nan("");
    return false;
  }
  // A static temperature a micro-kelvin off a limit lies on it (ISA - 88.15 K is
  // 199.99999999999997 K); further out the fits mean nothing.
  constexpr double Margin = 1e-6;
  if (!(Ts >= GasPropertiesTmin - Margin && Ts <= GasPropertiesTmax + Margin && Ps > 0)) {
    AirDataTotals(Ts, Ps, V, Tt, Pt);
    return false;
  }
  if (V == 0) {  // at rest the totals are the statics, exactly
    Tt = Ts;
    Pt = Ps;
    return true;
  }
  const double Ht = FH(Ts, Comp) + V * V / 2;
  if (!std::isfinite(Ht)) {
    Tt = Pt = std::nan("");
    return false;
  }
  if (HasLiquidWater(Comp)) {
    if (WetFreeStreamTotals(Ts, Ps, Ht, Comp, Tt, Pt)) return true;
    if (!(Tt > GasPropertiesTmax)) AirDataTotals(Ts, Ps, V, Tt, Pt);
    return false;
  }
  const double Htop = FH(GasPropertiesTmax, Comp);
  if (Ht > Htop) {
    // Hotter than the fits reach: continued at the top's specific heat, the pressure on the
    // isentrope of that specific heat (the gas phase's share of the moles in its pressure term).
    const double Tmax = GasPropertiesTmax;
    const double cp = FCp(Tmax, Comp);
    const double Rp = FR(Comp) * (1 - Comp[gtH2Ol]);
    double Ptop = 0;
    if (!(cp > 0 && Rp > 0) || !GetPis(Ps, Ts, Tmax, Comp, kTotalsTol, Ptop, kTotalsLoc)) {
      AirDataTotals(Ts, Ps, V, Tt, Pt);
      return false;
    }
    Tt = Tmax + (Ht - Htop) / cp;
    Pt = Ptop * std::pow(Tt / Tmax, cp / Rp);
    return false;
  }
  if (!GetT(Ht, Comp, kTotalsTol, Tt, kTotalsLoc) ||
      !GetPis(Ps, Ts, Tt, Comp, kTotalsTol, Pt, kTotalsLoc)) {
    AirDataTotals(Ts, Ps, V, Tt, Pt);
    return false;
  }
  return true;
}

// The total states last computed. The flight conditions are computed before every evaluation of
// the model, for the design and the off-design set, and an inlet of a gas of its own computes its
// own: within a point they all ask for what they asked before.
struct TTotalsMemo {
  double V = 0, Ts = 0, Ps = 0, CxHyOz = 0;
  TGasComposition Comp{};
  double Tt = 0, Pt = 0;
  bool Ok = false, Valid = false;
};
constexpr int TotalsSlots = 4;
struct TTotalsMemory {
  std::array<TTotalsMemo, TotalsSlots> Slots{};
  int Last = 0;  // the slot written last
};
thread_local TTotalsMemory tTotals;

}  // namespace

bool FreeStreamTotals(double Ts, double Ps, double V, const TGasComposition& Comp, double& Tt,
                      double& Pt) {
  TTotalsMemory& Memory = tTotals;
  const double CxHyOz = CxHyOzMolemass();
  // Newest first. The composition bitwise: one equal in value but not in bits (-0 against 0) is
  // computed anew, to the same result.
  for (int k = 0, i = Memory.Last; k < TotalsSlots; ++k, i = i == 0 ? TotalsSlots - 1 : i - 1) {
    const TTotalsMemo& M = Memory.Slots[std::size_t(i)];
    if (M.Valid && M.V == V && M.Ts == Ts && M.Ps == Ps && M.CxHyOz == CxHyOz &&
        std::memcmp(M.Comp.data(), Comp.data(), sizeof(double) * GasCount) == 0) {
      Tt = M.Tt;
      Pt = M.Pt;
      return M.Ok;
    }
  }
  const bool Ok = ComputeFreeStreamTotals(Ts, Ps, V, Comp, Tt, Pt);
  Memory.Last = (Memory.Last + 1) % TotalsSlots;
  Memory.Slots[std::size_t(Memory.Last)] = {V, Ts, Ps, CxHyOz, Comp, Tt, Pt, Ok, true};
  return Ok;
}

TGasComposition FreeStreamTotalComposition(double Tt, double Pt, const TGasComposition& Comp) {
  return HasLiquidWater(Comp) ? EquilibriumH2O(Tt, Pt, Comp) : Comp;
}

void StandardAtmosphere(double h, double& Tstd, double& P) {
  // Layer base values of the 1976 standard; exponents g0 M/(R L) of each layer.
  if (h < 0) {
    Tstd = 320.65 - 0.0065 * (h + 5000);
    P = 177687 * std::pow(1 - 2.02713238734e-5 * (h + 5000), 5.2558798);
  } else if (h < 11000) {
    Tstd = T_slst - 0.0065 * h;
    P = P_slst * std::pow(1 - 2.25576956446e-5 * h, 5.2558798);
  } else if (h < 20000) {
    Tstd = 216.65;
    P = 22632 * std::exp(0.034163218783 * (11000 - h) / 216.65);
  } else if (h < 32000) {
    Tstd = 216.65 + 0.001 * (h - 20000);
    P = 5474.87 * std::pow(1 + 4.61573967228e-6 * (h - 20000), -34.1632188);
  } else if (h < 47000) {
    Tstd = 228.65 + 0.0028 * (h - 32000);
    P = 868.014 * std::pow(1 + 1.22457905095e-5 * (h - 32000), -12.2011496);
  } else if (h < 51000) {
    Tstd = 270.65;
    P = 110.906 * std::exp(0.034163218783 * (47000 - h) / 270.65);
  } else if (h < 71000) {
    Tstd = 270.65 - 0.0028 * (h - 51000);
    P = 66.9384 * std::pow(1 - 1.03454646222e-5 * (h - 51000), 12.2011496);
  } else {
    Tstd = 214.65 - 0.002 * (h - 71000);
    P = 3.95639 * std::pow(1 - 9.31749359422e-6 * (h - 71000), 17.0816094);
  }
}

double Qc_at_Mach(double Mach, double Ps) {
  const double M2 = Mach * Mach;
  if (Mach <= 1) return Ps * (std::pow(1 + 0.2 * M2, 3.5) - 1);
  return Ps * PitotRatioMinusOne(M2);
}

double Mach_at_Qc(double Qc, double Ps) {
  if (!(Ps > 0)) return 0;  // no static pressure, no Mach number
  const double r = Qc / Ps;
  if (r <= 1) {
    const double m2 = 5 * (std::pow(r + 1, 0.28571) - 1);
    return m2 > 0 ? std::sqrt(m2) : 0;
  }
  return SupersonicFit(r);
}

double Vc_at_Mach(double Mach, double Ps) {
  const double Qc = Qc_at_Mach(Mach, Ps);
  if (Mach <= 1 || Qc <= kQcSonicSL) {
    const double v2 = 5 * (std::pow(Qc / P_slst + 1, 0.28571) - 1);
    return v2 > 0 ? a_slst * std::sqrt(v2) : 0;
  }
  return a_slst * SupersonicFit(Qc / P_slst);
}

double Mach_at_Vc(double Vc, double Ps) {
  const double v = (Vc / a_slst) * (Vc / a_slst);
  const double Qc = Vc <= a_slst ? P_slst * (std::pow(1 + 0.2 * v, 3.5) - 1)
                                 : P_slst * PitotRatioMinusOne(v);
  return Mach_at_Qc(Qc, Ps);
}

double q_at_conditions(double Mach, double Ps, double Ts) {
  if (Ts <= 1e-15) return 0;
  return 0.5 * FGm(Ts, Air) * Ps * Mach * Mach;
}

bool CalcFlyConStatics(int AtmosModelType, int SpeedType, TAmbConditions& Amb, std::string* Why) {
  const auto Refuse = [Why](std::string Text) {
    if (Why)
      *Why = std::move(Text);
    else
      ShowMessage(Text);
    return false;
  };
  if (AtmosModelType != 1) Amb.dTs = 0;
  double Ts = Amb.Ts, Ps = Amb.Ps, dTs = Amb.dTs;
  if (AtmosModelType != 2) {
    if (Amb.Zp > 80000) return Refuse("Cannot calculate atmosphere above 80 km / 262467 ft");
    double Tstd;
    StandardAtmosphere(Amb.Zp, Tstd, Ps);
    if (AtmosModelType == 3)
      dTs = Ts - Tstd;
    else
      Ts = Tstd + dTs;
  }
  // An absolute temperature or pressure at or below zero (a custom entry, or an offset larger
  // than the standard temperature) is no atmosphere: density, speed of sound and every gas
  // property after them would be meaningless. (A value that is no number goes on, to be named
  // by the caller's check of the inputs.)
  if (Ts <= 0)
    return Refuse("Cannot calculate ambient conditions: static temperature Ts (=" + FloatToStr(Ts) +
                  " K) must be above 0 K");
  if (Ps <= 0)
    return Refuse("Cannot calculate ambient conditions: static pressure Ps (=" + FloatToStr(Ps) +
                  " Pa) must be above 0 Pa");
  if (AtmosModelType == 2) Amb.Zp = 0;
  Amb.Ts = Ts;
  Amb.Ps = Ps;
  Amb.dTs = dTs;
  Amb.Rho = Amb.Ps / (R_st * Amb.Ts);
  const double a = std::sqrt(gamma_st * R_st * Amb.Ts);
  switch (SpeedType) {
    case 0:
      Amb.Vt = a * Amb.Mach;
      Amb.Vc = Vc_at_Mach(Amb.Mach, Amb.Ps);
      break;
    case 1:
      Amb.Mach = a > 0 ? Amb.Vt / a : 0;
      Amb.Vc = Vc_at_Mach(Amb.Mach, Amb.Ps);
      break;
    case 2:
      Amb.Mach = Mach_at_Vc(Amb.Vc, Amb.Ps);
      Amb.Vt = a * Amb.Mach;
      break;
    default:
      break;
  }
  return true;
}

bool CalcFlyConTotals(TAmbConditions& Amb) {
  return FreeStreamTotals(Amb.Ts, Amb.Ps, Amb.Vt,
                          Composition_is_Empty(Amb.Composition) ? Air : Amb.Composition, Amb.Tt,
                          Amb.Pt);
}

bool CalcFlyCon(int AtmosModelType, int SpeedType, TAmbConditions& Amb, std::string* Why) {
  if (!CalcFlyConStatics(AtmosModelType, SpeedType, Amb, Why)) return false;
  CalcFlyConTotals(Amb);
  return true;
}

}  // namespace vyn
