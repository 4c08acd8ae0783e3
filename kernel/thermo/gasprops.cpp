#include "kernel/thermo/gasprops.h"

#include <cmath>
#include <cstring>

#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double kTiny = 1e-15;
constexpr double kTref = 298.15;

thread_local double tCxHyOzMolemass = 1.0;

// Coefficients multiplied by Ru/M once, at compile time, so that a mixture's polynomial is the
// mass-fraction-weighted sum of these rows and is evaluated once per call instead of once per
// species. Index 8 is Ru/M b1, index 9 Ru/M b2. The placeholder CxHyOz row is all zero whatever its
// run-time molar mass.
using TCoefRow = std::array<double, 10>;
struct TScaledTable {
  std::array<TCoefRow, GasCount> Lo{}, Hi{};
};
constexpr TScaledTable MakeScaledTable() {
  TScaledTable t;
  for (int i = 0; i < GasCount; ++i) {
    const double f = Ru / GasProperties[i].Molemass;
    for (int k = 0; k < 10; ++k) {
      t.Lo[i][k] = f * GasProperties[i].Coefs_below1000[k];
      t.Hi[i][k] = f * GasProperties[i].Coefs_above1000[k];
    }
  }
  return t;
}
constexpr TScaledTable Scaled = MakeScaledTable();

inline const std::array<TCoefRow, GasCount>& RangeRows(double T) {
  return T <= 1000.0 ? Scaled.Lo : Scaled.Hi;
}

void CheckTemperature(double T) {
  if (!(T > 0) || !std::isfinite(T))
    throw TPropertyRoutineError("Invalid temperature (" + FloatToStr(T) + " K) in a gas property routine");
}

// The shared functions of T, computed once per call.
struct TPowers {
  double T, T2, T3, T4, T5, iT, iT2;
  explicit TPowers(double t) : T(t) {
    T2 = t * t;
    T3 = T2 * t;
    T4 = T2 * T2;
    T5 = T4 * t;
    iT = 1.0 / t;
    iT2 = iT * iT;
  }
};

// Cp (per unit of the coefficients' scale): a1 T^-2 + a2 T^-1 + a3 + a4 T + ... + a8 T^5.
inline double CpSum(const TCoefRow& c, const TPowers& p) {
  return c[0] * p.iT2 + c[1] * p.iT + c[2] + c[3] * p.T + c[4] * p.T2 + c[5] * p.T3 +
         c[6] * p.T4 + c[7] * p.T5;
}
// h: -a1 T^-1 + a2 ln T + a3 T + a4 T^2/2 + a5 T^3/3 + a6 T^4/4 + a7 T^5/5 + a8 T^6/6 + b1.
inline double HSum(const TCoefRow& c, const TPowers& p, double lnT) {
  return -c[0] * p.iT + c[1] * lnT + c[2] * p.T + c[3] * p.T2 * 0.5 + c[4] * p.T3 * (1.0 / 3.0) +
         c[5] * p.T4 * 0.25 + c[6] * p.T5 * 0.2 + c[7] * p.T5 * p.T * (1.0 / 6.0) + c[8];
}
// s°: -a1 T^-2/2 - a2 T^-1 + a3 ln T + a4 T + a5 T^2/2 + a6 T^3/3 + a7 T^4/4 + a8 T^5/5 + b2.
inline double SSum(const TCoefRow& c, const TPowers& p, double lnT) {
  return -c[0] * p.iT2 * 0.5 - c[1] * p.iT + c[2] * lnT + c[3] * p.T + c[4] * p.T2 * 0.5 +
         c[5] * p.T3 * (1.0 / 3.0) + c[6] * p.T4 * 0.25 + c[7] * p.T5 * 0.2 + c[9];
}

// Mass-fraction-weighted coefficient row of the mixture; Skip excluded.
inline TCoefRow MixRow(const std::array<TCoefRow, GasCount>& rows, const TGasComposition& Comp,
                       int Skip1, int Skip2) {
  TCoefRow m{};
  for (int i = 0; i < GasCount; ++i) {
    const double x = Comp[i];
    if (x > kTiny && i != Skip1 && i != Skip2) {
      const TCoefRow& r = rows[i];
      for (int k = 0; k < 10; ++k) m[k] += x * r[k];
    }
  }
  return m;
}

inline TCoefRow ToRow(const TGasCoefArray& a) {
  TCoefRow r;
  for (int k = 0; k < 10; ++k) r[k] = a[k];
  return r;
}

// h(298.15) of every species in J/kg (0 for the placeholder CxHyOz row).
const std::array<double, GasCount>& H298() {
  static const std::array<double, GasCount> h = [] {
    std::array<double, GasCount> v{};
    for (int i = 0; i < GasCount; ++i) v[i] = EnthalpyPerSpecie(kTref, GasProperties[i]);
    return v;
  }();
  return h;
}

// ---- the mixtures of the last compositions met ---------------------------------------------------
// The iterations of a pass (temperature from enthalpy, isentropic steps, static conditions of a
// station) evaluate one composition many times in a row. What depends on the composition alone --
// its weighted coefficient rows per temperature range, gas constant, the mole sums and mixing term
// of its entropy, its enthalpy at 298.15 K -- is made once per composition and kept for the last
// few compositions, summed exactly as the routines sum it, so their results do not change.
enum TMixRowKind : int { mrEvery, mrNoFuel, mrGasPhase, mrEntropyRow, mrRowKinds };

struct TMixture {
  TGasComposition Comp{};
  double CxHyOzMolemass = 0;
  bool Valid = false;
  std::array<std::array<TCoefRow, 2>, mrRowKinds> Rows{};
  std::array<std::array<bool, 2>, mrRowKinds> HaveRow{};
  bool HaveR = false, HaveEntropy = false, HaveH0 = false;
  double R = 0;
  double MuT = -1, Mu = 0;  // the last viscosity asked and its temperature
  double N = 0, yg = 0, Mixing = 0;  // entropy: moles per kg, gas mole fraction, mixing sum
  double H0 = 0;                     // sum of x h(298.15) over the species but CxHyOz
  std::array<double, GasCount> n{};  // moles per kg of each species
};

constexpr int MixtureSlots = 4;
thread_local std::array<TMixture, MixtureSlots> tMixtures;
thread_local int tMixtureLast = 0;

TMixture& MixtureOf(const TGasComposition& Comp) {
  for (int k = 0; k < MixtureSlots; ++k) {
    const int i = (tMixtureLast + MixtureSlots - k) % MixtureSlots;
    TMixture& M = tMixtures[std::size_t(i)];
    // Bitwise: a composition equal in value but not in bits (-0 against 0) is made anew, which
    // gives the same results.
    if (M.Valid && M.CxHyOzMolemass == tCxHyOzMolemass &&
        std::memcmp(M.Comp.data(), Comp.data(), sizeof(double) * GasCount) == 0) {
      tMixtureLast = i;
      return M;
    }
  }
  tMixtureLast = (tMixtureLast + 1) % MixtureSlots;
  TMixture& M = tMixtures[std::size_t(tMixtureLast)];
  M.Comp = Comp;
  M.CxHyOzMolemass = tCxHyOzMolemass;
  M.Valid = true;
  M.HaveRow = {};
  M.HaveR = M.HaveEntropy = M.HaveH0 = false;
  M.MuT = -1;
  return M;
}

// The entropy's composition terms: moles per kg, the gas phase's mole fraction and the mixing sum
// n ln(y/yg) over the gas species.
void MakeEntropyTerms(TMixture& M) {
  const TGasComposition& Comp = M.Comp;
  double N = 0;
  for (int i = 0; i < GasCount; ++i) {
    const double x = Comp[i];
    M.n[i] = x > kTiny ? x / (i == gtCxHyOz ? tCxHyOzMolemass : GasProperties[i].Molemass) : 0;
    N += M.n[i];
  }
  M.N = N;
  M.yg = 0;
  M.Mixing = 0;
  M.HaveEntropy = true;
  if (!(N > 0)) return;
  const double iN = 1.0 / N;
  const double yl = M.n[gtH2Ol] * iN;
  const double yg = 1 - yl;
  const double lnyg = yg > 0 ? std::log(yg) : 0;
  double mixing = 0;
  for (int i = 0; i < GasCount; ++i) {
    if (M.n[i] == 0 || i == gtH2Ol) continue;
    const double y = M.n[i] * iN;
    if (y > kTiny) mixing += M.n[i] * (std::log(y) - lnyg);
  }
  M.yg = yg;
  M.Mixing = mixing;
}

// s°/R weighted by moles (= x Ru/M weighted rows), liquid water included without mixing term.
TCoefRow EntropyRow(const TMixture& M, const std::array<TCoefRow, GasCount>& rows) {
  TCoefRow m{};
  const double iN = 1.0 / M.N;
  for (int i = 0; i < GasCount; ++i) {
    if (M.n[i] == 0) continue;
    if (i == gtH2Ol || M.n[i] * iN > kTiny)
      for (int k = 0; k < 10; ++k) m[k] += M.Comp[i] * rows[i][k];
  }
  return m;
}

// The row of a kind for the range of T.
const TCoefRow& MixtureRow(TMixture& M, TMixRowKind Kind, double T) {
  const int Range = T <= 1000.0 ? 0 : 1;
  TCoefRow& Row = M.Rows[std::size_t(Kind)][std::size_t(Range)];
  if (M.HaveRow[std::size_t(Kind)][std::size_t(Range)]) return Row;
  const auto& rows = RangeRows(T);
  switch (Kind) {
    case mrEvery:
      Row = MixRow(rows, M.Comp, -1, -1);
      break;
    case mrNoFuel:
      Row = MixRow(rows, M.Comp, gtCxHyOz, gtCxHyOz);
      break;
    case mrGasPhase:
      Row = MixRow(rows, M.Comp, gtCxHyOz, gtH2Ol);
      break;
    default:
      if (!M.HaveEntropy) MakeEntropyTerms(M);
      Row = EntropyRow(M, rows);
      break;
  }
  M.HaveRow[std::size_t(Kind)][std::size_t(Range)] = true;
  return Row;
}

// The failure message of an iteration; Reason, when given, says on a line of its own what made
// the iteration impossible.
void NoConvergence(const char* Routine, std::string_view ErrLoc, const std::string& Reason = {}) {
  std::string Text =
      std::string("No convergence in ") + Routine + " iteration in\r\n" + std::string(ErrLoc);
  if (!Reason.empty()) Text += "\r\n" + Reason;
  MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, 81401);
}

// The isentropic routines evaluate entropies, which need a positive, finite pressure and
// temperature. An exhaust to vacuum (pressure 0) or a NaN reaching a state fails the routine with
// its own message naming the value, instead of an exception the caller does not expect.
bool UsablePressure(double P, const char* Routine, std::string_view ErrLoc) {
  if (P > 0 && std::isfinite(P)) return true;
  NoConvergence(Routine, ErrLoc, "(pressure " + FloatToStr(P) + " Pa)");
  return false;
}

bool UsableState(double P, double T, const char* Routine, std::string_view ErrLoc) {
  if (!UsablePressure(P, Routine, ErrLoc)) return false;
  if (T > 0 && std::isfinite(T)) return true;
  NoConvergence(Routine, ErrLoc, "(temperature " + FloatToStr(T) + " K)");
  return false;
}

// Runs an isentropic iteration; a gas property error met on the way fails it with the routine's
// message and the error's text.
template <class TIteration>
bool GuardedIteration(const char* Routine, std::string_view ErrLoc, TIteration Iteration) {
  try {
    return Iteration();
  } catch (const Vynexception& E) {
    NoConvergence(Routine, ErrLoc, E.what());
    return false;
  }
}

// Secant iteration of GetT, GetTfromRH and GetTfromS: start points 2070 K and 150 K, stop on a
// relative residual below 0.01 Tol or a step below 10 Tol kelvin, at most 121 steps.
// The relative test is written without dividing by the target, so a target of exactly 0 (a
// mixture's total enthalpy passes through 0 near room temperature) relies on the step test
// instead of producing inf/NaN.
template <typename F>
bool SecantForT(F Residual, double Target, double Tol, double& T, const char* Routine,
                std::string_view ErrLoc) {
  double x0 = 2070, x1 = 150;
  double r0 = Residual(x0), r1 = Residual(x1);
  double step = 1e300;
  const double scale = std::abs(Target);
  for (int i = 1; i <= 121; ++i) {
    if (r1 == r0) break;  // flat secant: no step possible
    double x = x1 - (x1 - x0) * r1 / (r1 - r0);
    // Keeps the polynomials (ln T, 1/T^2) defined and finite should a wild secant step leave the
    // range (or an unreachable target drive it to infinity).
    bool clamped = false;
    if (x < 50) x = 50, clamped = true;
    if (!(x <= 20000)) x = 20000, clamped = true;
    if (clamped && x == x1) break;  // held at a bound: the target lies out of reach
    T = x;
    const double r = Residual(x);
    step = std::abs(x - x1);
    x0 = x1;
    r0 = r1;
    x1 = x;
    r1 = r;
    if (std::abs(r) < 0.01 * Tol * scale || step < 10 * Tol) return true;
  }
  if (x1 > 50 && x1 < 20000 && (std::abs(r1) <= 1e-4 * scale || step <= 1)) return true;
  NoConvergence(Routine, ErrLoc);
  return false;
}

}  // namespace

double CxHyOzMolemass() { return tCxHyOzMolemass; }
void SetCxHyOzMolemass(double Molemass) { tCxHyOzMolemass = Molemass; }
double SpeciesMolemass(TGas Species) {
  return Species == gtCxHyOz ? tCxHyOzMolemass : GasProperties[Species].Molemass;
}

// ---- one species ------------------------------------------------------------------------------

double FCpPerSpecie(double T, const TGasProperties& Row) {
  CheckTemperature(T);
  const TPowers p(T);
  const TCoefRow c = ToRow(T <= 1000.0 ? Row.Coefs_below1000 : Row.Coefs_above1000);
  return Ru / Row.Molemass * CpSum(c, p);
}

double EnthalpyPerSpecie(double T, const TGasProperties& Row) {
  CheckTemperature(T);
  const TPowers p(T);
  const TCoefRow c = ToRow(T <= 1000.0 ? Row.Coefs_below1000 : Row.Coefs_above1000);
  return Ru / Row.Molemass * HSum(c, p, std::log(T));
}

double EnthalpyChange(double T, double Tref, const TGasProperties& Row) {
  return EnthalpyPerSpecie(T, Row) - EnthalpyPerSpecie(Tref, Row);
}

double FSperSpecie(double T, const TGasCoefArray& Coefs) {
  CheckTemperature(T);
  const TPowers p(T);
  return SSum(ToRow(Coefs), p, std::log(T));
}

double ViscosityPerSpecie(double T, const TVisCoefArray& Coefs) {
  CheckTemperature(T);
  const double iT = 1.0 / T;
  return std::exp(Coefs[0] * std::log(T) + Coefs[1] * iT + Coefs[2] * iT * iT + Coefs[3]);
}

// ---- mixtures ---------------------------------------------------------------------------------

double FCp(double T, const TGasComposition& Comp) {
  CheckTemperature(T);
  const TPowers p(T);
  double cp = CpSum(MixtureRow(MixtureOf(Comp), mrNoFuel, T), p);
  if (Comp[gtCxHyOz] > kTiny) cp += Comp[gtCxHyOz] * Cp_CxHyOz;
  return cp;
}

double FCp_gas(double T, const TGasComposition& Comp) {
  const double xl = Comp[gtH2Ol];
  if (xl > 0.999999999999999) return 0;  // no gas phase to speak of
  CheckTemperature(T);
  const TPowers p(T);
  double cp = CpSum(MixtureRow(MixtureOf(Comp), mrGasPhase, T), p);
  if (Comp[gtCxHyOz] > kTiny) cp += Comp[gtCxHyOz] * Cp_CxHyOz;
  return xl > kTiny ? cp / (1 - xl) : cp;
}

double FR(const TGasComposition& Comp) {
  const double xl = Comp[gtH2Ol];
  if (xl > 0.999999999999999) return 0;
  TMixture& M = MixtureOf(Comp);
  if (M.HaveR) return M.R;
  double s = 0;
  for (int i = 0; i < GasCount; ++i)
    if (i != gtH2Ol && Comp[i] > kTiny)
      s += Comp[i] / (i == gtCxHyOz ? tCxHyOzMolemass : GasProperties[i].Molemass);
  s *= Ru;
  M.R = xl > kTiny ? s / (1 - xl) : s;
  M.HaveR = true;
  return M.R;
}

double FGm(double T, const TGasComposition& Comp) {
  const double cp = FCp_gas(T, Comp);
  if (std::abs(cp) < kTiny) return 0;
  return cp / (cp - FR(Comp));
}

double FCs(double T, const TGasComposition& Comp) {
  const double a2 = FGm(T, Comp) * FR(Comp) * T;
  return a2 > 0 ? std::sqrt(a2) : 0;
}

double FH(double T, const TGasComposition& Comp) {
  CheckTemperature(T);
  const TPowers p(T);
  return HSum(MixtureRow(MixtureOf(Comp), mrEvery, T), p, std::log(T));
}

double RH(const TGasComposition& Comp, double T) {
  CheckTemperature(T);
  const TPowers p(T);
  TMixture& M = MixtureOf(Comp);
  const double h = HSum(MixtureRow(M, mrNoFuel, T), p, std::log(T));
  if (!M.HaveH0) {
    const auto& h298 = H298();
    double h0 = 0;
    for (int i = 0; i < GasCount; ++i)
      if (i != gtCxHyOz && Comp[i] > kTiny) h0 += Comp[i] * h298[i];
    M.H0 = h0;
    M.HaveH0 = true;
  }
  return h - M.H0;
}

double FH0(const TGasComposition& Comp, double T) { return FCp(kTref, Comp) * kTref + RH(Comp, T); }

namespace {
// The standard-state pressure of the species' entropies (the NASA polynomials'), Pa.
constexpr double P_stdstate = 1e5;
}  // namespace

double FS(double T, double P, const TGasComposition& Comp) {
  CheckTemperature(T);
  if (!(P > 0) || !std::isfinite(P))
    throw TPropertyRoutineError("Invalid pressure (" + FloatToStr(P) + " Pa) in entropy calculation");
  TMixture& M = MixtureOf(Comp);
  if (!M.HaveEntropy) MakeEntropyTerms(M);
  if (!(M.N > 0)) return 0;  // empty composition: no substance, no entropy
  const TCoefRow& m = MixtureRow(M, mrEntropyRow, T);
  const TPowers p(T);
  // The species' standard entropies are those of the NASA data, at 1 bar: the pressure term is
  // taken from that pressure, so that the absolute entropy is the tables' own.
  return SSum(m, p, std::log(T)) - Ru * M.Mixing - Ru * M.N * M.yg * std::log(P / P_stdstate);
}

double PhiIJ(double Mi, double Mj, double mui, double muj) {
  const double a = 1 + std::sqrt(mui / muj) * std::sqrt(std::sqrt(Mj / Mi));
  return a * a / 4 * std::sqrt(2 * Mj / (Mi + Mj));
}

namespace {

// The molar-mass factors of the mixing rule for each pair of table species, sqrt(sqrt(Mj/Mi))
// and sqrt(2 Mj/(Mi + Mj)), made once as PhiIJ makes them (the CxHyOz row's molar mass is set at
// run time: its pairs go through PhiIJ).
struct TPhiFactors {
  std::array<std::array<double, GasCount>, GasCount> Q{}, S{};
};
const TPhiFactors& PhiFactors() {
  static const TPhiFactors F = [] {
    TPhiFactors f;
    for (int i = 0; i < GasCount; ++i)
      for (int j = 0; j < GasCount; ++j) {
        const double Mi = GasProperties[i].Molemass, Mj = GasProperties[j].Molemass;
        f.Q[i][j] = std::sqrt(std::sqrt(Mj / Mi));
        f.S[i][j] = std::sqrt(2 * Mj / (Mi + Mj));
      }
    return f;
  }();
  return F;
}

}  // namespace

double DynViscosity_Mu(double T, const TGasComposition& Comp) {
  if (Comp[gtH2Ol] > 0.999999999999999) return 0;
  // A station's viscosity is asked more than once per evaluation at one temperature.
  TMixture& Mix = MixtureOf(Comp);
  if (Mix.MuT == T) return Mix.Mu;
  TGasComposition y = MoleComposition(Comp, 1);
  if (y[gtH2Ol] > kTiny) {
    const double f = 1 / (1 - y[gtH2Ol]);
    for (double& v : y) v *= f;
  }
  const bool upper = T >= 1000.0;
  std::array<double, GasCount> mu{}, M{};
  int idx[GasCount];
  int count = 0;
  for (int i = 0; i < GasCount; ++i) {
    if (y[i] >= kTiny) {
      mu[i] = ViscosityPerSpecie(
          T, upper ? GasProperties[i].VisCoefs_above1000 : GasProperties[i].VisCoefs_below1000);
      M[i] = i == gtCxHyOz ? tCxHyOzMolemass : GasProperties[i].Molemass;
      // Liquid water is not part of the gas: it takes no part in the mixing rule (with the
      // 1 micropoise of its empty fit it would pull the mixture's viscosity far down).
      if (y[i] > kTiny && i != gtH2Ol) idx[count++] = i;
    }
  }
  const TPhiFactors& F = PhiFactors();
  double sum = 0;
  for (int a = 0; a < count; ++a) {
    const int i = idx[a];
    double den = y[i];
    for (int b = 0; b < count; ++b)
      if (b != a) {
        const int j = idx[b];
        if (i == gtCxHyOz || j == gtCxHyOz) {
          den += y[j] * PhiIJ(M[i], M[j], mu[i], mu[j]);
        } else {
          // PhiIJ with the pair's factors from the table.
          const double c = 1 + std::sqrt(mu[i] / mu[j]) * F.Q[i][j];
          den += y[j] * (c * c / 4 * F.S[i][j]);
        }
      }
    sum += y[i] * mu[i] * 1e-7 / den;
  }
  Mix.MuT = T;
  Mix.Mu = sum;
  return sum;
}

double ReynoldsNumberIndex(double P, double T, const TGasComposition& Comp) {
  const double mu = DynViscosity_Mu(T, Comp);
  if (mu < kTiny) return 0;
  const double den = FR(Comp) * T * mu * P_slst;
  if (!(den > 0)) return 0;
  return P * R_st * T_slst * MuRef_slst / den;
}

// ---- compositions -----------------------------------------------------------------------------

TGasComposition MoleComposition(const TGasComposition& Comp, double CxHyOz_MoleMass) {
  TGasComposition n{};
  double N = 0;
  for (int i = 0; i < GasCount; ++i)
    if (Comp[i] > kTiny) {
      n[i] = Comp[i] / (i == gtCxHyOz ? CxHyOz_MoleMass : GasProperties[i].Molemass);
      N += n[i];
    }
  if (!(N > 0)) return TGasComposition{};  // empty: nothing to divide
  const double iN = 1 / N;
  for (double& v : n) v *= iN;
  return n;
}

TGasComposition VolumeComposition(const TGasComposition& Comp, double CxHyOz_MoleMass) {
  TGasComposition n{};
  double Ng = 0;
  for (int i = 0; i < GasCount; ++i)
    if (Comp[i] > kTiny) {
      n[i] = Comp[i] / (i == gtCxHyOz ? CxHyOz_MoleMass : GasProperties[i].Molemass);
      if (i != gtH2Ol) Ng += n[i];
    }
  if (std::abs(Ng) < kTiny) return TGasComposition{};
  for (double& v : n) v /= Ng;
  return n;
}

TGasComposition MassComposition(const TGasComposition& MoleComp, double CxHyOz_MoleMass) {
  TGasComposition m{};
  double S = 0;
  for (int i = 0; i < GasCount; ++i)
    if (MoleComp[i] > kTiny) {
      m[i] = MoleComp[i] * (i == gtCxHyOz ? CxHyOz_MoleMass : GasProperties[i].Molemass);
      S += m[i];
    }
  if (!(S > 0)) return TGasComposition{};
  const double iS = 1 / S;
  for (double& v : m) v *= iS;
  return m;
}

TGasComposition MixGasComposition(const TGasComposition& Comp1, const TGasComposition& Comp2,
                                  double W1, double W2) {
  const double W = W1 + W2;
  TGasComposition r;
  if (W == 0) {
    if (Composition_is_Empty(Comp2)) return Comp1;
    if (Composition_is_Empty(Comp1)) return Comp2;
    for (int i = 0; i < GasCount; ++i) r[i] = 0.5 * (Comp1[i] + Comp2[i]);
    return r;
  }
  for (int i = 0; i < GasCount; ++i) r[i] = (W1 * Comp1[i] + W2 * Comp2[i]) / W;
  return r;
}

TGasconditions AvgGasCondition(const TGasconditions& GC1, const TGasconditions& GC2) {
  TGasconditions r = GC1;
  r.Composition = MixGasComposition(GC1.Composition, GC2.Composition, 1, 1);
  r.Tt = 0.5 * (GC1.Tt + GC2.Tt);
  r.Pt = 0.5 * (GC1.Pt + GC2.Pt);
  r.W = 0.5 * (GC1.W + GC2.W);
  r.H = FH(r.Tt, r.Composition);
  return r;
}

bool CheckComposition(const TGasComposition& Comp, std::string_view Location) {
  double sum = 0;
  for (int i = 0; i < GasCount; ++i) {
    // A fraction that is no number would pass both tests below (every comparison with NaN is
    // false) and spread through every property computed from the composition.
    if (std::isnan(Comp[i])) {
      MessageDlg(std::string(GasNames[i]) + " concentration (" + FloatToStr(Comp[i]) +
                     ") is not a number in " + std::string(Location),
                 TMsgDlgType::mtError, mbOK | mbHelp, 85514);
      return false;
    }
    if (Comp[i] < -kTiny) {
      MessageDlg(std::string(GasNames[i]) + " concentration (" + FloatToStr(Comp[i]) + ")<0 in " +
                     std::string(Location),
                 TMsgDlgType::mtError, mbOK | mbHelp, 85514);
      return false;
    }
    sum += Comp[i];
  }
  if (std::abs(sum - 1) > 1e-4) {
    MessageDlg("Composition sum (" + FloatToStr(sum) + ") in " + std::string(Location) + " not 1 !",
               TMsgDlgType::mtError, mbOK | mbHelp, 85515);
    return false;
  }
  return true;
}

bool Composition_is_Empty(const TGasComposition& Comp) {
  double sum = 0;
  for (double x : Comp) sum += x;
  return sum < kTiny;
}

// ---- inverse routines -------------------------------------------------------------------------

namespace {

// The lowest temperature the enthalpy inverses find: the fits extrapolated 50 K below their range,
// where they still hold closely and through which the iterations of an expansion pass on their
// way to a static state.
constexpr double GasPropertiesTfoundMin = 150;

// The temperature of an enthalpy (total or sensible, as Enthalpy gives it) over the range the
// property fits cover (and the little below it that expansions pass through). Beyond there is no
// temperature to give: the iteration fails with a message naming the location and the enthalpy,
// instead of settling on a bound. A margin of a micro-kelvin lets a state made at a bound itself
// pass.
template <typename F>
bool TemperatureOfEnthalpy(F Enthalpy, double Hvalue, double Tol, double& T, const char* Routine,
                           const char* What, std::string_view ErrLoc) {
  constexpr double Margin = 1e-6;  // K
  const double Hlo = Enthalpy(GasPropertiesTfoundMin - Margin);
  const double Hhi = Enthalpy(GasPropertiesTmax + Margin);
  if (!(Hvalue >= Hlo && Hvalue <= Hhi)) {
    const bool Below = Hvalue < Hlo;
    std::string Text = "Gas temperature out of range in\r\n" + std::string(ErrLoc) + ":\r\n" +
                       What + " " + FloatToStr(Hvalue) + " J/kg ";
    if (std::isnan(Hvalue))
      Text += "is not a number";
    else
      Text += std::string(Below ? "lies below" : "lies above") + " that of " +
              FloatToStr(Below ? GasPropertiesTfoundMin : GasPropertiesTmax) + " K (" +
              FloatToStr(Below ? Hlo : Hhi) + " J/kg)";
    Text += ";\r\nthe gas properties cover " + FloatToStr(GasPropertiesTmin) + " to " +
            FloatToStr(GasPropertiesTmax) + " K";
    MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, 81401);
    return false;
  }
  return SecantForT([&](double x) { return Enthalpy(x) - Hvalue; }, Hvalue, Tol, T, Routine,
                    ErrLoc);
}

}  // namespace

bool GetT(double H, const TGasComposition& Comp, double Tol, double& T, std::string_view ErrLoc) {
  return TemperatureOfEnthalpy([&](double x) { return FH(x, Comp); }, H, Tol, T, "GetT",
                               "the enthalpy", ErrLoc);
}

bool GetTfromRH(double RHvalue, const TGasComposition& Comp, double Tol, double& T,
                std::string_view ErrLoc) {
  return TemperatureOfEnthalpy([&](double x) { return RH(Comp, x); }, RHvalue, Tol, T,
                               "GetTfromRH", "the sensible enthalpy", ErrLoc);
}

bool GetTfromS(double S, double P, const TGasComposition& Comp, double Tol, double& T,
               std::string_view ErrLoc) {
  if (!UsablePressure(P, "GetTfromS", ErrLoc)) return false;
  return GuardedIteration("GetTfromS", ErrLoc, [&] {
    return SecantForT([&](double x) { return FS(x, P, Comp) - S; }, S, Tol, T, "GetTfromS",
                      ErrLoc);
  });
}

namespace {

bool GetTisIteration(double P1, double T1, double P2, const TGasComposition& Comp, double Tol,
                     double& T2, std::string_view ErrLoc) {
  const double S1 = FS(T1, P1, Comp);
  double T = T1 * std::pow(P2 / P1, 0.25);
  double dS = 0;
  bool converged = false;
  int i = 0;
  while (i < 26) {
    ++i;
    const double S = FS(T, P2, Comp);
    dS = S1 - S;
    const double cp = FCp(T, Comp);
    if (!(std::abs(cp) > kTiny)) break;  // no substance: no isentrope to follow
    T *= std::exp(dS / cp);
    // |dS/(S1 + S)| < 0.01 Tol, without the division (S1 + S may be 0).
    if (std::abs(dS) < 0.01 * Tol * std::abs(S1 + S)) {
      converged = true;
      break;
    }
  }
  if (converged && i <= 25) {
    T2 = T;
    return true;
  }
  if (std::abs(dS) < 1e-4 * std::abs(S1)) {
    const double Slo = FS(0.99 * T, P2, Comp), Shi = FS(1.01 * T, P2, Comp);
    if (Shi != Slo) {
      T2 = 0.99 * T + 0.02 * T * (S1 - Slo) / (Shi - Slo);
      return true;
    }
  }
  NoConvergence("GetTis", ErrLoc);
  return false;
}

bool GetPisIteration(double P1, double T1, double T2, const TGasComposition& Comp, double Tol,
                     double& P2, std::string_view ErrLoc) {
  const double S1 = FS(T1, P1, Comp);
  const double R = FR(Comp);
  if (!(R > 0)) {  // no gas phase: the pressure does not enter the entropy
    NoConvergence("GetPis", ErrLoc);
    return false;
  }
  P2 = P1 * std::pow(T2 / T1, 4);
  int i = 0;
  while (true) {
    ++i;
    const double S = FS(T2, P2, Comp);
    const double dS = S - S1;
    P2 *= std::exp(dS / R);
    if (std::abs(dS) < 0.01 * Tol * std::abs(S + S1) || i > 25) break;
  }
  if (i > 25) {
    NoConvergence("GetPis", ErrLoc);
    return false;
  }
  return true;
}

}  // namespace

bool GetTis(double P1, double T1, double P2, const TGasComposition& Comp, double Tol, double& T2,
            std::string_view ErrLoc) {
  if (!UsableState(P1, T1, "GetTis", ErrLoc) || !UsablePressure(P2, "GetTis", ErrLoc))
    return false;
  return GuardedIteration("GetTis", ErrLoc,
                          [&] { return GetTisIteration(P1, T1, P2, Comp, Tol, T2, ErrLoc); });
}

bool GetPis(double P1, double T1, double T2, const TGasComposition& Comp, double Tol, double& P2,
            std::string_view ErrLoc) {
  if (!UsableState(P1, T1, "GetPis", ErrLoc) || !UsableState(P1, T2, "GetPis", ErrLoc))
    return false;
  return GuardedIteration("GetPis", ErrLoc,
                          [&] { return GetPisIteration(P1, T1, T2, Comp, Tol, P2, ErrLoc); });
}

}  // namespace vyn
