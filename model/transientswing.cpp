// The check of a free power shaft's explicit speed step, made at the transient point each step
// starts from.
//
// A free power shaft's speed is stepped explicitly (Euler, TShaft::StepTime) with the torque of
// the point the step starts from, while the rest of the model (the gas generator, the governor's
// dynamics, the load) is solved implicitly at the point the step reaches. A step too long for the
// shaft's inertia overshoots: the speed swings about where the engine goes, further at every
// step, and the run answers success with speeds of its own making. The swing that grows is the
// one that alternates from step to step (a deviation multiplied by -1 or less at every step).
//
// In that swing the rest of the model follows the speed as it does within a step, but from a
// history that swings too: for a part solved by a backward (implicit Euler) step, x1 = x0 + dt f,
// a deviation that alternates, x0 = -x1, answers x1 = dt/2 f: as the same part stepped by half
// the step from a history held fixed. So a step dt swings exactly when
//   1 + dt S(dt/2) / (I 2 pi / 60) < -1,
// S(h) being the slope of the shaft's accelerating torque with its speed at the point, the rest of
// the model following through the point's equations solved with a step h (MeasureHistoryColumnsAt).
// (Parts that integrate by the trapezoidal rule or exactly follow an alternating deviation less
// than that, so the check errs on the side of the shorter step there.) The longer the step, the
// further the rest of the model follows the speed, and the more steeply the torque falls with it:
// dt S(dt/2) falls with dt, and the steps that swing at a point are all those above one limit.
// The slope is an estimate (linear, at one point), so a step is accepted only where it keeps a
// margin to that limit: each step multiplies a deviation by LeastAcceptedMultiplier or more. The
// steps refused are those above the longest such step, and a refusal names that step with a
// margin, whatever step was refused.
//
// That slope sees the free shaft alone, the rest of the model following within the step. But the
// rest hands values on from step to step too (the speed the gas generator's step starts from, a
// control's trim and lead, a lag): a deviation of the free speed moves them, and they move the
// free shaft's torque again at the next step. Without a governor on the power turbine the speed
// of the turboshaft's power turbine swings with its gas generator's fuel control that way, by
// about -0.83 a step where its own slope says -0.33. So the step is also checked over everything
// a step hands on: linear at the point, with the point's equations solved with the step itself,
// the free shafts' speeds and the values every other part starts its step from go on from one
// step to the next by a matrix (THistoryColumns, measured with the Jacobian; what follows no
// state is left out). A step is accepted only where each of its modes that alternates (an
// eigenvalue of negative real part: a swing of two to four steps) keeps the margin, a magnitude
// of -LeastAcceptedMultiplier or less, or, where the rest of the model swings further than that
// at this step on its own (the free speeds held), no further than it does.
#include "model/transientswing.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// The limit is found to within this part of it.
constexpr double LimitTolerance = 1e-3;
constexpr int LimitEvaluations = 40;

// The longest step each free power shaft is accepted at were its slope the same at every step
// (its AcceptedStep), with the slopes given in the order of the free shafts (the shafts' TQslope
// set to them); the shortest of them, 0 when none limits the step.
double Allowed(TModelform& M, const std::vector<double>& Slopes) {
  double Limit = 0;
  std::size_t k = 0;
  for (const auto& S : M.Shafts) {
    if (!S->FreePwr || k >= Slopes.size()) continue;
    S->TQslope = Slopes[k++];
    if (const double L = S->AcceptedStep(); L > 0) Limit = Limit > 0 ? std::min(Limit, L) : L;
  }
  return Limit;
}

// Where an item's values live: the value it was handed (a step starts from it) and the value it
// hands on (a free shaft: its torque, by which the speed it hands on steps).
struct TItemValues {
  double& Handed;
  const double& HandsOn;
};
TItemValues ValuesOf(TModelform& M, const THistoryItem& I) {
  if (I.Kind == THistoryKind::FreeSpeed || I.Kind == THistoryKind::ShaftSpeed) {
    TShaft& S = *M.Shafts[I.Index];
    return I.Kind == THistoryKind::FreeSpeed ? TItemValues{S.Nt, S.TQaccFP}
                                             : TItemValues{S.Ntprev, S.Nt};
  }
  TTransferfunction& T = *M.TransFunctions[I.Index];
  return I.Kind == THistoryKind::ElementOutput ? TItemValues{T.Fprev, T.F}
                                               : TItemValues{T.Varinprev, T.Varin};
}
double HandsOn(TModelform& M, const THistoryItem& I) { return ValuesOf(M, I).HandsOn; }

bool HasFreePowerShaft(const TModelform& M) {
  return std::any_of(M.Shafts.begin(), M.Shafts.end(), [](const auto& S) { return S->FreePwr; });
}

// While one lives, the model's evaluations for a measure run as in batch mode (one that fails
// says why in the log only: the measure names it), and what they touch besides the point (the
// error kind and message, and the outputs) is put back when it ends.
class TQuietEvaluations {
 public:
  explicit TQuietEvaluations(TModelform& M)
      : FModel(M), FValues(M.OutputDataValues), FKind(M.SimError()),
        FLastError(M.LastErrorMessage), FWasBatch(M.Options.ContinueOnError) {
    M.Options.ContinueOnError = true;
  }
  ~TQuietEvaluations() {
    FModel.Options.ContinueOnError = FWasBatch;
    FModel.OutputDataValues = FValues;
    FModel.SetSimerror(FKind);
    FModel.LastErrorMessage = FLastError;
  }
  TQuietEvaluations(const TQuietEvaluations&) = delete;
  TQuietEvaluations& operator=(const TQuietEvaluations&) = delete;

 private:
  TModelform& FModel;
  const TOutputDoubleArray FValues;
  const TSimulationError FKind;
  const std::string FLastError;
  const bool FWasBatch;
};

// Solves J x = b with what is held of a Jacobian: its LU factors, or its inverse (transposed).
struct TFactors {
  int n = 0;
  const TStateMatrix* LU = nullptr;
  const Ivector* Index = nullptr;
  const TStateMatrix* InverseT = nullptr;
  void Solve(Dvector& B) const {
    if (n <= 0) return;
    if (!InverseT) {
      lubksb(*LU, n, *Index, B);
      return;
    }
    Dvector X;
    for (int i = 1; i <= n; ++i) {
      double Sum = 0;
      for (int j = 1; j <= n; ++j) Sum += (*InverseT)(j, i) * B(j);
      X(i) = Sum;
    }
    B = X;
  }
};

// The eigenvalues of the d x d matrix A (row by row): reduced to Hessenberg form by elimination,
// then shifted QR steps (complex, Wilkinson's shift) until each subdiagonal entry vanishes.
// Empty when they do not.
std::vector<std::complex<double>> Eigenvalues(std::vector<double> A, int d) {
  const auto a = [&](int i, int j) -> double& { return A[std::size_t(i * d + j)]; };
  for (int m = 1; m < d - 1; ++m) {
    double x = 0;
    int i = m;
    for (int j = m; j < d; ++j)
      if (std::abs(a(j, m - 1)) > std::abs(x)) {
        x = a(j, m - 1);
        i = j;
      }
    if (i != m) {
      for (int j = m - 1; j < d; ++j) std::swap(a(i, j), a(m, j));
      for (int j = 0; j < d; ++j) std::swap(a(j, i), a(j, m));
    }
    if (x == 0) continue;
    for (i = m + 1; i < d; ++i) {
      const double y = a(i, m - 1) / x;
      if (y == 0) continue;
      a(i, m - 1) = 0;
      for (int j = m; j < d; ++j) a(i, j) -= y * a(m, j);
      for (int j = 0; j < d; ++j) a(j, m) += y * a(j, i);
    }
  }
  using C = std::complex<double>;
  if (d <= 2) {
    if (d < 2) return std::vector<C>(A.begin(), A.end());
    const C Half = (A[0] + A[3]) / 2;
    const C Root = std::sqrt(Half * Half - (A[0] * A[3] - A[1] * A[2]));
    return {Half + Root, Half - Root};
  }
  std::vector<C> H(A.begin(), A.end());
  const auto h = [&](int i, int j) -> C& { return H[std::size_t(i * d + j)]; };
  for (int i = 2; i < d; ++i)
    for (int j = 0; j < i - 1; ++j) h(i, j) = 0;
  std::vector<C> L(d);
  std::vector<C> Cs(d), Sn(d);
  int Hi = d - 1, Iterations = 0;
  while (Hi >= 0) {
    int Lo = Hi;
    while (Lo > 0 && std::abs(h(Lo, Lo - 1)) >
                         1e-15 * (std::abs(h(Lo - 1, Lo - 1)) + std::abs(h(Lo, Lo))))
      --Lo;
    if (Lo == Hi) {
      L[Hi] = h(Hi, Hi);
      --Hi;
      Iterations = 0;
      continue;
    }
    if (++Iterations > 60 * d) return {};
    // The eigenvalue of the trailing 2 x 2 block nearer its last entry (now and then another,
    // should the steps cycle).
    const C p = h(Hi - 1, Hi - 1), q = h(Hi - 1, Hi), r = h(Hi, Hi - 1), s = h(Hi, Hi);
    const C Half = (p + s) / 2.0, Root = std::sqrt(Half * Half - (p * s - q * r));
    C Shift = std::abs(Half + Root - s) < std::abs(Half - Root - s) ? Half + Root : Half - Root;
    if (Iterations % 11 == 0) Shift += std::abs(r);
    for (int k = Lo; k <= Hi; ++k) h(k, k) -= Shift;
    for (int k = Lo; k < Hi; ++k) {
      const C x = h(k, k), y = h(k + 1, k);
      const double n = std::sqrt(std::norm(x) + std::norm(y));
      Cs[k] = n > 0 ? x / n : 1.0;
      Sn[k] = n > 0 ? y / n : 0.0;
      for (int j = k; j <= Hi; ++j) {
        const C u = h(k, j), v = h(k + 1, j);
        h(k, j) = std::conj(Cs[k]) * u + std::conj(Sn[k]) * v;
        h(k + 1, j) = -Sn[k] * u + Cs[k] * v;
      }
    }
    for (int k = Lo; k < Hi; ++k)
      for (int i = Lo; i <= std::min(k + 2, Hi); ++i) {
        const C u = h(i, k), v = h(i, k + 1);
        h(i, k) = u * Cs[k] + v * Sn[k];
        h(i, k + 1) = -u * std::conj(Sn[k]) + v * std::conj(Cs[k]);
      }
    for (int k = Lo; k <= Hi; ++k) h(k, k) += Shift;
  }
  return L;
}

// How deviations of what the steps hand on go on from one step to the next, linear at a point
// whose Jacobian was made with one time step, the states following them through the point's
// equations: the free shafts' speeds, stepped explicitly, and the values the implicit parts start
// their steps from.
class TSwing {
 public:
  // From the Jacobian J and the columns measured with it. False when a free shaft has no
  // columns or a value is no number.
  bool Build(const TModelform& M, const TFactors& J, const THistoryColumns& H) {
    const std::size_t K = H.Items.size();
    std::vector<std::size_t> Free, Other;
    for (std::size_t k = 0; k < K; ++k)
      (H.Items[k].Kind == THistoryKind::FreeSpeed ? Free : Other).push_back(k);
    if (Free.empty()) return false;
    // -J^-1 dE/dz: how the states follow a deviation of item l, and what every item hands on
    // with it (per unit of l).
    std::vector<double> Moves(K * K, 0.0);
    for (std::size_t l = 0; l < K; ++l) {
      Dvector Follow;
      bool Any = false;
      for (int e = 1; e <= J.n; ++e) {
        Follow(e) = -H.dEdIn[l](e);
        Any = Any || Follow(e) != 0;
      }
      if (Any) J.Solve(Follow);
      for (std::size_t k = 0; k < K; ++k) {
        double Sum = H.dOutdIn[k * K + l];
        if (Any)
          for (int s = 1; s <= J.n; ++s) Sum += H.dOutdState[k](s) * Follow(s);
        if (!std::isfinite(Sum)) return false;
        Moves[k * K + l] = Sum;
      }
    }
    FSlopes.clear();
    FRate.clear();
    for (const std::size_t k : Free) {
      FSlopes.push_back(Moves[k * K + k]);
      FRate.push_back(M.Shafts[H.Items[k].Index]->SpeedRatePerTorque());
    }
    // An item that moves nothing (a value no part reads, or one held) is a mode of its own that
    // dies at once: left out. The free shafts first.
    FOrder = Free;
    for (const std::size_t l : Other) {
      bool MovesAny = false;
      for (std::size_t k = 0; k < K && !MovesAny; ++k) MovesAny = Moves[k * K + l] != 0;
      if (MovesAny) FOrder.push_back(l);
    }
    const std::size_t D = FOrder.size();
    FMoves.assign(D * D, 0.0);
    for (std::size_t i = 0; i < D; ++i)
      for (std::size_t j = 0; j < D; ++j) FMoves[i * D + j] = Moves[FOrder[i] * K + FOrder[j]];
    FHeld = NAN;
    return true;
  }
  // Each free shaft's torque slope with its own speed (N m/rpm), the states following it.
  const std::vector<double>& Slopes() const { return FSlopes; }
  // What a step of Step multiplies a deviation by in the mode that alternates most (the
  // eigenvalue of negative real part of the largest magnitude, as minus that magnitude); 0 when
  // no mode alternates, minus infinity when the modes cannot be found.
  double Multiplier(double Step) const {
    const std::size_t D = FOrder.size(), F = FSlopes.size();
    std::vector<double> A(FMoves);
    // A free shaft's speed goes on by the step times its torque's rate.
    for (std::size_t k = 0; k < F; ++k)
      for (std::size_t l = 0; l < D; ++l)
        A[k * D + l] = (k == l) + Step * FRate[k] * FMoves[k * D + l];
    double Least = 0;
    const auto L = Eigenvalues(A, int(D));
    if (L.empty()) return -INFINITY;
    for (const std::complex<double>& Each : L) {
      if (!std::isfinite(Each.real()) || !std::isfinite(Each.imag())) return -INFINITY;
      if (Each.real() < 0) Least = std::min(Least, -std::abs(Each));
    }
    return Least;
  }
  // The free shafts' steps keep the margin, or (where the rest of the model swings at this step
  // with the free speeds held, a swing of its own) swing no further than that.
  bool Accepts(double Step) const {
    const double At = Multiplier(Step);
    if (At >= LeastAcceptedMultiplier) return true;
    if (std::isnan(FHeld)) FHeld = Multiplier(0);
    return At >= FHeld;
  }
  // The longest step it accepts, searched from From: infinite when none is found that it
  // refuses, 0 when it accepts none.
  double Limit(double From) const {
    double Lo = 0, Hi = INFINITY;
    if (Accepts(From)) {
      Lo = From;
      for (int i = 0; i < 40 && !std::isfinite(Hi); ++i)
        if (Accepts(2 * Lo))
          Lo *= 2;
        else
          Hi = 2 * Lo;
      if (!std::isfinite(Hi)) return INFINITY;
    } else {
      Hi = From;
      for (int i = 0; i < 60 && Lo == 0; ++i)
        if (Accepts(Hi / 2))
          Lo = Hi / 2;
        else
          Hi /= 2;
      if (Lo == 0) return 0;
    }
    while (Hi - Lo > LimitTolerance / 10 * Hi) {
      const double Mid = (Lo + Hi) / 2;
      (Accepts(Mid) ? Lo : Hi) = Mid;
    }
    return Lo;
  }

 private:
  std::vector<double> FSlopes, FRate;  // per free shaft (N m/rpm, rpm/s per N m)
  std::vector<std::size_t> FOrder;     // the items kept, free shafts first
  std::vector<double> FMoves;          // what each item kept hands on per deviation of each
  mutable double FHeld = NAN;          // the Multiplier with the free speeds held (once needed)
};

// From the solver's own Jacobian and the columns measured with it, when that Jacobian is the
// point's: made in this transient at the step the point was solved with (the factors the solver
// holds, Broyden's updates of them included). False when it is not.
bool SolverSwing(TModelform& M, TSwing& W) {
  const int n = M.Nstates;
  if (!M.Jacinvpresent || M.CalcMode != cmTransient || n < 0 || n > MaxStates) return false;
  if (!M.HistoryColumns || !(M.dt > 0) || M.HistoryColumns->Step != M.dt) return false;
  const TFactors J{n, &M.Jacinv, &M.Vind, M.JacinvExplicit ? &M.JacinvT : nullptr};
  return W.Build(M, J, *M.HistoryColumns);
}

// The swing measured afresh at the point with its equations solved with a step h.
bool MeasuredSwing(TModelform& M, double h, TSwing& W, std::string& Why) {
  TMeasuredColumns C;
  if (!MeasureHistoryColumnsAt(M, h, C, Why)) return false;
  const TFactors J{M.Nstates, C.LU.get(), &C.Index, nullptr};
  if (W.Build(M, J, *C.Columns)) return true;
  Why = "what the step hands on with a step of " + FloatToStr(h) + " s gives a slope that is no "
        "number";
  return false;
}

// The judgement of a step from the swing with the rest of the model following within half of
// it (Half: each free shaft's own slope) and from the swing of all that steps hand on, with the
// point's equations solved with the step itself (Whole): whether it passes, and where the two
// put the longest step that does (infinite: nowhere found; 0: at no step).
struct TJudged {
  bool Passes;
  double Limit;
};
TJudged Judge(TModelform& M, const TSwing& Half, const TSwing& Whole, double Step) {
  const double Own = Allowed(M, Half.Slopes());
  double Limit = Whole.Limit(Step);
  if (Own > 0) Limit = std::min(Limit, Own);
  return {(Own == 0 || Step <= Own) && Whole.Accepts(Step), Limit};
}

bool MeasuredJudgement(TModelform& M, double Step, TJudged& J, std::string& Why) {
  TSwing Half, Whole;
  if (!MeasuredSwing(M, Step / 2, Half, Why) || !MeasuredSwing(M, Step, Whole, Why)) return false;
  J = Judge(M, Half, Whole, Step);
  return true;
}

}  // namespace

void THistoryMeasure::Begin(TModelform& M, TCalcMode Mode) {
  FModel = nullptr;
  FColumns.reset();
  FAt.clear();
  // (Without a free power shaft nothing is checked: nothing is measured either.)
  if (Mode != cmTransient || !HasFreePowerShaft(M)) return;
  FModel = &M;
  FColumns = std::make_shared<THistoryColumns>();
  auto& Items = FColumns->Items;
  for (std::size_t i = 0; i < M.Shafts.size(); ++i)
    if (M.Shafts[i]->FreePwr) Items.push_back({THistoryKind::FreeSpeed, i});
  for (std::size_t i = 0; i < M.Shafts.size(); ++i)
    if (!M.Shafts[i]->FreePwr) Items.push_back({THistoryKind::ShaftSpeed, i});
  for (std::size_t i = 0; i < M.TransFunctions.size(); ++i) {
    Items.push_back({THistoryKind::ElementOutput, i});
    Items.push_back({THistoryKind::ElementInput, i});
  }
  FColumns->dOutdState.assign(Items.size(), Dvector{});
  FColumns->dEdIn.assign(Items.size(), Dvector{});
  FColumns->dOutdIn.assign(Items.size() * Items.size(), 0.0);
  for (const THistoryItem& I : Items) FAt.push_back(HandsOn(M, I));
}

void THistoryMeasure::Column(int s, double h) {
  if (!FModel) return;
  for (std::size_t k = 0; k < FAt.size(); ++k)
    FColumns->dOutdState[k](s) = (FAt[k] - HandsOn(*FModel, FColumns->Items[k])) / h;
}

std::shared_ptr<THistoryColumns> THistoryMeasure::End(TModelform& M,
                                                      const TStateVector& PointErrors,
                                                      std::string& Failed) {
  Failed.clear();
  if (!FModel) return nullptr;
  const double h = M.Options.IterOptions.JACdev;
  if (!(h > 0) || !std::isfinite(h)) {
    Failed = "no deviation to measure it with";
    return nullptr;
  }
  const int n = M.Nstates;
  THistoryColumns& C = *FColumns;
  const std::size_t K = C.Items.size();
  const TQuietEvaluations Quiet(M);
  for (std::size_t l = 0; l < K && Failed.empty(); ++l) {
    const THistoryItem& I = C.Items[l];
    const bool Free = I.Kind == THistoryKind::FreeSpeed;
    double Scale = std::abs(FAt[l]);
    bool Follows = Free;
    for (int s = 1; s <= n; ++s) {
      Follows = Follows || C.dOutdState[l](s) != 0;
      Scale = std::max(Scale, std::abs(C.dOutdState[l](s)));
    }
    if (!Follows) continue;  // (held: it swings with nothing)
    double& Value = ValuesOf(M, I).Handed;
    const double V0 = Value;
    if (I.Kind == THistoryKind::FreeSpeed || I.Kind == THistoryKind::ShaftSpeed)
      Scale = std::abs(M.Shafts[I.Index]->Ntdes);
    const double dV = h * std::max(std::abs(V0), Scale);
    TShaft* S = Free ? M.Shafts[I.Index].get() : nullptr;
    const double P0 = S ? S->Nperc : 0;
    const auto What = [&]() -> std::string {
      if (Free) return "the speed of shaft " + S->ID;
      if (I.Kind == THistoryKind::ShaftSpeed)
        return "the speed shaft " + M.Shafts[I.Index]->ID + "'s step starts from";
      return "the history of dynamic element " + std::to_string(I.Index + 1);
    };
    if (!(dV > 0) || !std::isfinite(dV)) {
      Failed = What() + " has no size to move it by";
      break;
    }
    Value = V0 + dV;
    if (S && std::abs(S->Ntdes) > 1e-14) S->Nperc = S->Nt / S->Ntdes * 100;
    M.LastErrorMessage.clear();
    const bool Evaluated = M.Calc(cmTransient);
    Value = V0;
    if (S) S->Nperc = P0;
    if (!Evaluated) {
      Failed = What() + " moved" + (M.LastErrorMessage.empty() ? "" : ": " + M.LastErrorMessage);
      break;
    }
    bool Finite = true;
    for (int e = 1; e <= n; ++e) {
      C.dEdIn[l](e) = (M.Error(e) - PointErrors(e)) / dV;
      Finite = Finite && std::isfinite(C.dEdIn[l](e));
    }
    for (std::size_t k = 0; k < K; ++k) {
      C.dOutdIn[k * K + l] = (HandsOn(M, C.Items[k]) - FAt[k]) / dV;
      Finite = Finite && std::isfinite(C.dOutdIn[k * K + l]);
    }
    for (int s = 1; s <= n; ++s) Finite = Finite && std::isfinite(C.dOutdState[l](s));
    if (!Finite) Failed = What() + " moved gives a change that is no number";
  }
  if (!Failed.empty()) return nullptr;
  C.Step = M.dt;
  return FColumns;
}

TStepLimit FreeShaftStepLimit(TModelform& M, double Lo, double Hi, double Next, double Enough) {
  TStepLimit L{Lo, Hi, {}};
  for (int i = 0; i < LimitEvaluations; ++i) {
    if (std::isfinite(L.Swings) ? L.Swings - L.Passes <= LimitTolerance * L.Swings
                                : L.Passes >= Enough)
      break;
    const double Step = Next;
    TJudged J{};
    if (!MeasuredJudgement(M, Step, J, L.Why)) break;
    if (J.Passes)
      L.Passes = Step;
    else
      L.Swings = Step;
    // Next where the swings just measured put the limit, when that lies within what is known
    // (measured at a step that passes, they put it above; at one that swings, below: the tries
    // close in from both sides); else halfway, or twice as far without a step that swings.
    const double Between =
        std::isfinite(L.Swings) ? (L.Passes + L.Swings) / 2 : 2 * std::max(L.Passes, Step);
    Next = J.Limit > L.Passes && J.Limit < L.Swings ? J.Limit : Between;
    // Close to the limit from one side only, the tries would creep: halve what is left instead.
    if (std::abs(Next - Step) < LimitTolerance * Step / 4) Next = Between;
  }
  return L;
}

std::string CheckFreeShaftSteps(TModelform& M, double Step) {
  for (const auto& S : M.Shafts) {
    S->TQslope = 0;
    S->NamedStep = 0;
  }
  if (!HasFreePowerShaft(M)) return {};
  // (The evaluations of the measure leave the point as it was.)
  const TQuietEvaluations Quiet(M);

  // A step up to twice the point's own is first checked by the slopes of the solver's own
  // Jacobian, made with the point's step: the swing of a step follows the speed as the point's
  // equations do within half of it, so within the point's own step the rest of the model follows
  // at least as far, the slope is as steep or steeper, and a step it accepts the measure accepts
  // too. The swing of all a step hands on is checked with that Jacobian for the point's own step
  // only (the Jacobian is that step's there). Only a step they do not accept is measured.
  //
  // A step no longer than the one the point was solved with is measured at its own length. A
  // longer one is checked against the limit found from the point's own step on: stepped far
  // beyond the step it was solved with, the point's equations leave what they represent (an
  // integrator that would wind far in one step sits at its limit and follows nothing), and the
  // slopes measured there would let any step through.
  const double PointStep = M.dt;
  TStepLimit L{0, INFINITY, {}};
  bool Accepted = false;
  if (Step <= 2 * PointStep * (1 + LimitTolerance)) {
    TSwing Own;
    bool Have = SolverSwing(M, Own);
    // The solver holds no Jacobian of these equations (none, a steady state's, another step's):
    // it gets one made at this point, which it goes on with and the checks after it read as
    // long as it keeps it. (The components are put back to the point after its evaluations.)
    // (It is the converged point's: a step shortened from here keeps it.)
    if (!Have && M.NewJacobianInv(cmTransient)) {
      M.ConvergedJacobianTime = M.JacobianTime;
      M.Calc(cmTransient);
      Have = SolverSwing(M, Own);
    }
    if (Have) {
      const double Limit = Allowed(M, Own.Slopes());
      Accepted = (Limit == 0 || Step <= Limit) &&
                 std::abs(Step - PointStep) <= LimitTolerance * PointStep && Own.Accepts(Step);
    }
  }
  TJudged J{};
  if (Accepted) {
    L.Passes = Step;
  } else if (Step > PointStep * (1 + LimitTolerance)) {
    L = FreeShaftStepLimit(M, 0, INFINITY, PointStep, Step);
  } else if (!MeasuredJudgement(M, Step, J, L.Why)) {
    // (said below)
  } else if (!J.Passes) {
    L = FreeShaftStepLimit(M, 0, Step, J.Limit > 0 && J.Limit < Step ? J.Limit : Step / 2, Step);
  } else {
    L.Passes = Step;
  }

  std::string Unchecked;
  if (Step > L.Passes && (!L.Why.empty() || !(L.Passes > 0))) {
    for (const auto& S : M.Shafts)
      if (S->FreePwr) {
        Unchecked = "The time step of " + FloatToStrF(Step, TFloatFormat::ffGeneral, 3, 0) +
                    " s could not be checked for free power shaft " + S->ID +
                    " (whether its speed would swing further at every step): " +
                    (L.Why.empty() ? "no step was found at which it does not" : L.Why);
        break;
      }
  } else if (Step > L.Passes) {
    // Too long: every free shaft gets the slope that puts its longest accepted step at the
    // limit (its refusal estimates from it what the step multiplies a deviation by) and names
    // the limit with its margin.
    for (const auto& S : M.Shafts) {
      if (!S->FreePwr) continue;
      S->TQslope = -1;
      const double PerSlope = S->AcceptedStep();  // that of a slope of -1 N m/rpm
      S->TQslope = -PerSlope / L.Passes;
      S->NamedStep = NamedStepMargin * L.Passes;
    }
  } else {
    // Accepted: the slope a later try left on a shaft (one the step does not pass) is not the
    // step's, whose speed the shaft checks once it is taken.
    for (const auto& S : M.Shafts)
      if (S->FreePwr && S->AcceptedStep() > 0 && S->AcceptedStep() < Step)
        S->TQslope *= S->AcceptedStep() / Step * (1 - 1e-9);
  }
  return Unchecked;
}

}  // namespace vyn
