#include "kernel/thermo/equilibrium.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/numerics/afquir.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "support/messages.h"

namespace vyn {

namespace {

constexpr double kTiny = 1e-15;
constexpr double kTcritH2O = 647.29;

void ShowIfSet(bool ShowMessages, const std::string& ErrStr, int ErrCode) {
  if (ShowMessages && !ErrStr.empty())
    MessageDlg(ErrStr, TMsgDlgType::mtWarning, mbOK | mbHelp, ErrCode);
}

// Positive root of A z^2 + B z - C = 0 (A > 0, B >= 0), in the form that keeps its digits when
// B^2 dominates; 0 when there is nothing to distribute (C <= 0).
double PositiveRoot(double A, double B, double C) {
  if (!(C > 0)) return 0;
  return 2 * C / (B + std::sqrt(B * B + 4 * A * C));
}

// The solver's location text (the caller's location and a stage suffix), composed on the stack:
// the stages run in every model evaluation, and the text is read only when the solver fails.
class TStageLocation {
 public:
  TStageLocation(std::string_view Loc, std::string_view Suffix) {
    if (Loc.size() + Suffix.size() <= sizeof FBuf) {
      Loc.copy(FBuf, Loc.size());
      Suffix.copy(FBuf + Loc.size(), Suffix.size());
      FView = std::string_view(FBuf, Loc.size() + Suffix.size());
    } else {
      FLong.assign(Loc).append(Suffix);
      FView = FLong;
    }
  }
  std::string_view View() const { return FView; }

 private:
  char FBuf[512];
  std::string FLong;
  std::string_view FView;
};

}  // namespace

double CalcEqConst(double T, const Carray9& c) {
  const double iT = 1 / T, lnT = std::log(T);
  const double e = c[0] * iT * iT + c[1] * iT + c[2] * lnT * iT + c[3] * lnT + c[4] + c[5] * T +
                   c[6] * T * T + c[7] * T * T * T + c[8] * T * T * T * T;
  return std::pow(10.0, e);
}

double PmaxH20vapour(double T) {
  const double den = T - 35.85;
  // At T = 35.85 K the exponent is -infinite: the pressure is as small as a double gets.
  const double e = den != 0 ? 7.5 * (T - 273.15) / den : -std::numeric_limits<double>::infinity();
  if (std::abs(e) < 200) return 611 * std::pow(10.0, e);
  return e > 100 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::denorm_min();
}

TGasComposition EquilibriumH2O(double T, double P, const TGasComposition& Comp) {
  if (T > kTcritH2O) {
    TGasComposition x = Comp;
    x[gtH2Og] += x[gtH2Ol];
    x[gtH2Ol] = 0;
    return x;
  }
  const double ymax = P > 0 ? PmaxH20vapour(T) / P : std::numeric_limits<double>::max();
  TGasComposition y = MoleComposition(Comp, 1);
  const double w = y[gtH2Og] + y[gtH2Ol];
  if (w > ymax) {
    y[gtH2Ol] = (w - ymax) / (1 - ymax);
    y[gtH2Og] = w - y[gtH2Ol];
  } else {
    y[gtH2Og] = w;
    y[gtH2Ol] = 0;
  }
  return MassComposition(y, 1);
}

bool Dissociation(TGasconditions& GC, double Tol, bool ShowMessages, std::string& ErrStr,
                  int& ErrCode) {
  ErrStr.clear();
  // A station without static conditions (never computed: 0) is taken at its totals; the fits and
  // the pressure term have no meaning at 0.
  const double Ts = GC.Ts > 0 ? GC.Ts : GC.Tt;
  const double P = (GC.Ps > 0 ? GC.Ps : GC.Pt) / 1e5;
  const double K1 = CalcEqConst(Ts, Pol2CO2);
  const double K2 = CalcEqConst(Ts, Pol2H2O);
  TGasComposition y = MoleComposition(GC.Composition, 1);
  y[gtH2Og] += y[gtH2Ol];
  y[gtH2Ol] = 0;
  const double C = y[gtCO2] + y[gtCO];
  const double H = 2 * y[gtH2Og] + 2 * y[gtH2] + y[gtOH] + y[gtH];
  const double O = 2 * y[gtCO2] + y[gtCO] + 2 * y[gtO2] + y[gtH2Og] + y[gtOH] + y[gtO];
  const double I = y[gtAr] + y[gtNO] + y[gtN2] + y[gtN2O];

  double N = 0, nCO = 0, nCO2 = 0, nH2 = 0, nH2O = 0;
  // O2 the oxygen balance leaves for a trial amount x of O2.
  auto f = [&](double x) {
    if (x < 0) x = 0;
    N = x + C + H / 2 + I;
    const double s = N > 0 ? std::sqrt(x * P / N) : 0;
    nCO = C / (1 + s / K1);
    nCO2 = C - nCO;
    nH2 = (H / 2) / (1 + s / K2);
    nH2O = H / 2 - nH2;
    return O / 2 - nCO2 - nCO / 2 - nH2O / 2;
  };
  // Fixed-point secant estimate of x = f(x) through (xa, f(xa)) with slope B.
  auto estimate = [](double fa, double xa, double B) {
    return (1 - B) != 0 ? (fa - B * xa) / (1 - B) : -1.0;
  };

  // The O2 left, g(x) = f(x) - x, falls strictly with x (more O2 holds more CO and H2 burnt), from
  // (O - C)/2 at x -> 0 (all carbon as CO, all hydrogen as H2) to below zero at x = O/2: with
  // more oxygen atoms than carbon atoms there is exactly one root, however rich the gas and
  // however small its O2. The secant steps below find it quickly for lean gases; for gases at or
  // beyond stoichiometric, where the O2 falls by orders of magnitude, they may stall, and the
  // root is then bracketed and found on ln x.
  auto bracketedRoot = [&](double& x) {
    if (!(O > C)) return false;
    double lo = 5e-4 * (O - C), hi = 0.5 * O;
    while (f(lo) - lo <= 0) {
      if (lo < 1e-290) return false;
      lo *= 1e-4;
    }
    if (f(hi) - hi >= 0) {
      x = hi;
      return true;
    }
    double u = 0, gu = 0;
    int Calls = 0, Status = 0;
    if (!zeroin(0.01 * Tol, 0, 400, "", "", std::log(lo), std::log(hi), u, gu, Calls, Status,
                [&](double v) {
                  const double xv = std::exp(v);
                  return f(xv) - xv;
                }))
      return false;
    x = std::exp(u);
    return true;
  };

  double x0 = 1, x1 = 0.1, e = -1;
  bool bracketed = false;
  for (int pass = 1; pass <= 16; ++pass) {
    x1 = 0.1 * x0;
    const double f0 = f(x0), f1 = f(x1);
    const double B = (f1 - f0) / (x1 - x0);
    e = estimate(f0, x0, B);
    if (e > 0) {
      bracketed = true;
      break;
    }
    if (e < 0) x0 = x1;
  }
  double x = e, xprev = x1;
  bool converged = false;
  if (bracketed) {
    for (int pass = 1; pass <= 40; ++pass) {
      const double m = std::max(x, xprev);
      const double xs = m > 0 ? x * std::exp(std::abs(x - xprev) / (10 * m)) : x;
      const double fx = f(x);
      const double B = xs != x ? (f(xs) - fx) / (xs - x) : 0;
      e = estimate(fx, x, B);
      xprev = x;
      x = e;
      if (std::abs(xprev - e) < 0.01 * Tol * std::abs(e)) {
        converged = true;
        break;
      }
    }
  }
  if (!converged && !bracketedRoot(x)) {
    ErrStr = bracketed ? "No convergence in composition-iteration" : "O2 concentration too small";
    ErrCode = bracketed ? 81401 : 85513;
    ShowIfSet(ShowMessages, ErrStr, ErrCode);
    return false;
  }
  f(x);
  const double xo2 = std::max(x, 0.0);
  TGasComposition r{};
  r[gtCO2] = nCO2 / N;
  r[gtCO] = nCO / N;
  r[gtO2] = xo2 / N;
  r[gtAr] = y[gtAr] / N;
  r[gtH2Og] = nH2O / N;
  r[gtH2] = nH2 / N;
  r[gtNO] = y[gtNO] / N;
  r[gtN2O] = y[gtN2O] / N;
  r[gtN2] = y[gtN2] / N;
  GC.Composition = MassComposition(r, 1);
  return true;
}

bool CombEquilibrium(double T, double P, double HC, double OC, const TGasComposition& Comp,
                     double Tol, TGasComposition& MoleComp, TGasComposition& MassComp,
                     bool ShowMessages, std::string& ErrStr, int& ErrCode) {
  ErrStr.clear();
  P /= 1e5;
  TGasComposition y = MoleComposition(Comp, FuelMolemass(HC, OC));
  y[gtH2Og] += y[gtH2Ol];
  y[gtH2Ol] = 0;
  const double C = y[gtCO2] + y[gtCO] + y[gtCH4] + 2 * y[gtC2H6] + 2 * y[gtC2H4] +
                   3 * y[gtC3H8] + 4 * y[gtC4H10] + y[gtCxHyOz];
  const double Hat = 2 * y[gtH2Og] + 2 * y[gtH2] + y[gtH] + y[gtOH] + 4 * y[gtCH4] +
                     6 * y[gtC2H6] + 4 * y[gtC2H4] + 8 * y[gtC3H8] + 10 * y[gtC4H10] +
                     HC * y[gtCxHyOz];
  const double Oat = y[gtH2Og] + y[gtOH] + y[gtCO] + 2 * y[gtCO2] + 2 * y[gtO2] + y[gtO] +
                     y[gtNO] + y[gtN2O] + OC * y[gtCxHyOz];
  const double Nat = y[gtNO] + 2 * y[gtN2] + 2 * y[gtN2O];
  const double Ar = y[gtAr];

  const bool low = T <= 1000;
  const double K_CO2 = CalcEqConst(T, low ? Pol1CO2 : Pol2CO2);
  const double K_H2O = CalcEqConst(T, low ? Pol1H2O : Pol2H2O);
  const double K_O = CalcEqConst(T, low ? Pol1O : Pol2O);
  const double K_H = CalcEqConst(T, low ? Pol1H : Pol2H);
  const double K_OH = CalcEqConst(T, low ? Pol1OH : Pol2OH);
  const double K_NO = CalcEqConst(T, low ? Pol1NO : Pol2NO);
  const double K_N2O = CalcEqConst(T, low ? Pol1N2O : Pol2N2O);

  struct TSpecies {
    double CO2, CO, H2O, H2, O, H, OH, NO, N2O, N2;
  } sp{};
  double N = 1;  // total moles; kept between the inner steps of this call

  auto fail = [&](const std::string& text, int code) {
    ErrStr = text;
    ErrCode = code;
    ShowIfSet(ShowMessages, ErrStr, ErrCode);
    return false;
  };
  // Species at O2 amount x and total moles Ntot; returns the new total.
  auto species = [&](double x, double Ntot) {
    const double a = K_O * std::sqrt(Ntot / P);
    const double sx = std::sqrt(x);
    const double s = std::sqrt(x * P / Ntot);
    sp.CO = C / (1 + s / K_CO2);
    sp.CO2 = C - sp.CO;
    sp.O = a * sx;
    const double B = K_N2O * P / Ntot;
    const double o = K_NO * std::sqrt(P / Ntot);
    const double z = PositiveRoot(2 + 2 * sp.O * B, sp.O * o, Nat);
    sp.N2 = z * z;
    sp.NO = o * sp.O * z;
    sp.N2O = sp.O * B * sp.N2;
    const double b = K_H * std::sqrt(Ntot / P);
    const double d = K_OH * P / Ntot;
    const double u = PositiveRoot(2 + 2 * s / K_H2O, b + d * sp.O * b, Hat);
    sp.H2 = u * u;
    sp.H = b * u;
    sp.OH = d * sp.O * sp.H;
    sp.H2O = (s / K_H2O) * sp.H2;
    return x + Ar + sp.CO2 + sp.CO + sp.H2O + sp.H2 + sp.O + sp.H + sp.OH + sp.NO + sp.N2O + sp.N2;
  };
  auto g = [&]() {
    return (Oat - 2 * sp.CO2 - sp.CO - sp.H2O - sp.OH - sp.O - sp.NO - sp.N2O) / 2;
  };
  // Total moles at x: 0 converged, 1 not converged, 2 negative x.
  auto level = [&](double x) {
    if (x < 0) return 2;
    for (int i = 1; i <= 30; ++i) {
      const double N1 = species(x, N);
      N = species(x, N1);
      if (std::abs(N - N1) < 1e-5 * Tol * N1) return 0;
    }
    return 1;
  };
  auto levelFailure = [&](int code, const char* which) {
    if (code == 2)
      return fail("nO2in<0 in\r\nCombEquilibrium (combustion model)", 85512);
    return fail(std::string("TotalMoles ") + which +
                    " level iteration not converging\r\nin CombEquilibrium",
                81401);
  };

  // Level 1.
  double x = 1;
  if (int c = level(x)) return levelFailure(c, "1st");
  double gx = g();
  // Level 2: bracket the O2 amount from above.
  double xprev = x, e = 0;
  for (int count = 1;; ++count) {
    const double xt = 0.1 * x;
    if (int c = level(xt)) return levelFailure(c, "2nd");
    const double gt = g();
    const double B = (gt - gx) / (xt - x);
    e = (1 - B) != 0 ? (gx - B * x) / (1 - B) : 0;
    if (xt > e) {
      x = xt;
      gx = gt;
    }
    if (e > xt || count > 30) {
      if (x < kTiny || count > 30) return fail("O2 concentration too small", 80001);
      x = e;
      xprev = xt;
      break;
    }
  }
  // Level 3: secant on g.
  bool converged = false;
  for (int count = 1; count <= 40; ++count) {
    if (int c = level(x)) return levelFailure(c, "3rd");
    gx = g();
    const double r = 0.1 * (x - xprev) / std::max(x, xprev);
    const double xs = x * std::exp(std::abs(r));
    if (int c = level(xs)) return levelFailure(c, "4th");
    const double gs = g();
    const double B = xs != x ? (gs - gx) / (xs - x) : 0;
    e = (1 - B) != 0 ? (gx - B * x) / (1 - B) : x;
    xprev = x;
    x = e < kTiny ? 0.85 * x : e;
    if (std::abs(xprev - x) < 0.01 * Tol * std::abs(x)) {
      converged = true;
      break;
    }
  }
  if (!converged)
    return fail("No convergence in composition-iteration\r\nin CombEquilibrium", 81401);

  // The species of the last evaluation with O2 at the last estimate.
  TGasComposition m{};
  m[gtCO2] = sp.CO2 / N;
  m[gtCO] = sp.CO / N;
  m[gtO2] = e / N;
  m[gtAr] = Ar / N;
  m[gtH2Og] = sp.H2O / N;
  m[gtH2] = sp.H2 / N;
  m[gtO] = sp.O / N;
  m[gtH] = sp.H / N;
  m[gtOH] = sp.OH / N;
  if (Nat != 0) {
    m[gtNO] = sp.NO / N;
    m[gtN2O] = sp.N2O / N;
    m[gtN2] = sp.N2 / N;
  }
  MoleComp = m;
  MassComp = MassComposition(m, 1);
  if (!CheckComposition(MassComp, "CombEquilibrium")) return false;
  return true;
}

bool SetEquilibriumConditions(std::string_view ErrLoc, TCalcMode CalcMode, double Tol,
                              TStaticSpecOption Option, double Value, TGasconditions& GC,
                              bool ShowMessages, std::string& ErrStr, int& ErrCode) {
  const TGasComposition X0 = GC.Composition;
  const double T0 = GC.Tt;
  const double rh0 = RH(X0, T0) + FormationEnthalpy(X0);
  // Sensible enthalpy that keeps the total enthalpy of composition X at that of the entry state.
  auto target = [&](const TGasComposition& X) { return rh0 - FormationEnthalpy(X); };
  // Without a static option the statics are not computed here, yet the phase and the dissociation
  // equilibria are those of the static state: the static temperature moves with the total one by
  // the entry's difference (the flow keeps its velocity), so that it follows the heat condensation
  // releases or dissociation takes. A station without statics stands at its totals.
  const bool EntryStatics = GC.Ts > 0 && GC.Ts <= GC.Tt && GC.Ps > 0;
  const double dTkinetic = EntryStatics ? T0 - GC.Ts : 0;
  auto statics = [&]() {
    if (Option != ssoNone) return CalcStaticProps(CalcMode, Option, Value, Tol, ErrLoc, GC);
    if (EntryStatics) GC.Ts = GC.Tt - dTkinetic;
    return true;
  };
  // Restarts of the shared solver step by this factor (the first step does too).
  constexpr double kDir = 0.95;

  // Condensation of water.
  if (X0[gtH2Ol] > kTiny || (X0[gtH2Og] > kTiny && GC.Tt < kTcritH2O)) {
    ResetAFQmem();
    const TStageLocation loc(ErrLoc, " (H2O)");
    double m = 0;
    bool first = true;
    do {
      if (!statics()) return false;
      const double vapour = GC.Composition[gtH2Og];
      GC.Composition = EquilibriumH2O(GC.Ts > 0 ? GC.Ts : GC.Tt, GC.Ps > 0 ? GC.Ps : GC.Pt,
                                      GC.Composition);
      if (first && std::abs(GC.Composition[gtH2Og] - vapour) <= kTiny) {
        AFQcode = 2;
        break;
      }
      const double t = target(GC.Composition);
      const double rh = RH(GC.Composition, GC.Tt);
      if (first) m = std::max(std::abs(rh), std::abs(t));
      // m = 0 only for an entry state without substance: then the residual is absolute.
      const double r = m > 0 ? (t - rh) / m : t - rh;
      double Tnew = GC.Tt;
      AFQcode = AFQUIR(GC.Tt, r, 0, 0.05 * Tol, kDir, 40, loc.View(), Tnew);
      if (Tnew < 200) Tnew = 220;
      GC.Tt = Tnew;
      first = false;
    } while (AFQcode < 2);
    if (AFQcode == 3) return false;
  }
  GC.Wgas = (1 - GC.Composition[gtH2Ol]) * GC.W;
  GC.Wgasc = (1 - GC.Composition[gtH2Ol]) * GC.Wc;

  // Dissociation of CO2 and H2O.
  if (GC.Tt > 1800 || X0[gtO] > kTiny || X0[gtH] > kTiny || X0[gtOH] > kTiny) {
    ResetAFQmem();
    const TStageLocation loc(ErrLoc, " (dissociation)");
    bool first = true;
    do {
      if (!statics()) return false;
      const double o2 = GC.Composition[gtO2];
      if (!Dissociation(GC, Tol, ShowMessages, ErrStr, ErrCode)) {
        ErrStr = "Set Equil.Cond. error in " + std::string(ErrLoc) + "\r\n" + ErrStr;
        return false;
      }
      if (first && std::abs(GC.Composition[gtO2] - o2) <= kTiny) {
        AFQcode = 2;
        break;
      }
      const double t = target(GC.Composition);
      const double rh = RH(GC.Composition, GC.Tt);
      // A zero target would make the relative residual infinite: scale by the enthalpy instead.
      const double scale = std::abs(t) > kTiny ? std::abs(t) : std::max(std::abs(rh), 1.0);
      const double r = (t - rh) / scale;
      double Tnew = GC.Tt;
      AFQcode = AFQUIR(GC.Tt, r, 0, 0.05 * Tol, kDir, 40, loc.View(), Tnew);
      if (Tnew < 200) Tnew = 220;
      GC.Tt = Tnew;
      first = false;
    } while (AFQcode < 2);
    if (AFQcode == 3) return false;
  }
  if (!CheckComposition(GC.Composition, "SetEquilibrium")) return false;
  return statics();
}

}  // namespace vyn
