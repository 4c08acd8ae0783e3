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
// What a step hands on to the next is more than the free speed: the speed the gas generator's
// step starts from, a control's trim and lead, a lag. A deviation of the free speed moves them,
// and they move the free shaft's torque again at the next step (without a governor on the power
// turbine the turboshaft's power turbine swings with its gas generator's fuel control that way).
// So the step is judged over all of it: linear at the point, with the point's equations solved
// with the step itself, the free speeds and the values every other part starts its step from go
// on from one step to the next by a matrix (THistoryColumns, measured with the Jacobian; what
// follows no state is left out). Its eigenvalues of negative real part are the swings of two to
// four steps; each is what the step multiplies a deviation by in that swing, as measured.
//
// The rest of the model has swings of its own, with the free speeds held: a fuel control's trim
// stepped implicitly over a long step alternates by -0.7 to -1 (as the trapezoidal rule does),
// and a value one component reads before another sets it in the same evaluation alternates in
// the measure by -2 without ever swinging a run. They are not the free shaft's: with the free
// speeds stepped they come back within the measure's accuracy, or driven a little further. A
// step is accepted where every swing of the whole beyond -0.5 (LeastAcceptedMultiplier) is one
// of the rest's own, driven no further than Allowed lets the free shafts drive it: within the
// measure's accuracy, or by a quarter of what the rest keeps from a swing that grows. Any other
// swing beyond -0.5 is the free shafts' own, and refused: the measure is linear at one point, so
// an accepted step keeps that margin to -1, where a swing grows.
//
// The steps refused at a point are those above one limit, the longest step accepted there,
// whatever step was refused, and whatever step led there. It is looked for once per point, from
// below (Search): measured afresh from a step the point accepts, at twice as long a step while
// that is accepted, then halfway between the longest accepted and the shortest refused until they
// lie within a hundredth. Every step up to the longest accepted is accepted, every step beyond it
// refused: the measure need not fall with the step beyond that (an integrator that would wind
// far in one long step sits at its limit and follows nothing, and the swing is not seen there).
// The refusal names the limit less a tenth, and what was measured for the step refused. The limit
// (TFreeShaftStepLimit) is kept on the model with all the point it belongs to was made from, and
// checked at use: its time, step, states and histories (PointKey), and every input its equations
// read (TransientInputsSource), whatever set one since; anything else is another point.
//
// A step no longer than the point's own, at a point where the search has not been made, is first
// judged with the solver's own Jacobian of the point's step: accepted there with a twentieth to
// spare, it costs no evaluation. Only a step it does not accept searches.
#include "model/transientswing.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/transfunc.h"
#include "model/transientsource.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// The least an accepted step multiplies a deviation by in a swing of the free shafts' own (a
// step at -1 swings for ever; what the check measures is linear, at one point).
constexpr double LeastAcceptedMultiplier = -0.5;
// The step a refusal names, against the longest step accepted at the point: what a later point
// of the same run takes too, where the slopes have steepened a little.
constexpr double NamedStepMargin = 0.9;
// How far the free shafts may drive a swing the rest of the model has of its own (free speeds
// held), in magnitude: by the measure's own accuracy, or by this part of what the rest keeps
// from a swing that grows (1 less its magnitude), whichever is more.
constexpr double MeasureAccuracy = 0.01;
constexpr double RestShare = 0.25;
// The longest step accepted is found to within this part of it, with at most so many measures.
constexpr double LimitTolerance = 1e-2;
constexpr int LimitMeasures = 60;
// The solver's Jacobian accepts a step that keeps a twentieth to spare.
constexpr double SolverSpare = 1.05;

// The magnitude a swing of magnitude Held the rest of the model has of its own may reach with
// the free shafts stepped; never less than the margin a swing of the free shafts' own keeps.
double Allowed(double Held) {
  return std::max({-LeastAcceptedMultiplier, Held * (1 + MeasureAccuracy),
                   Held + RestShare * (1 - Held)});
}

std::string Num(double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 3, 0); }
// (A multiplier and the least accepted for it may differ in the third digit.)
std::string Factor(double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 4, 0); }

}  // namespace

// What the search found at one point (see above): kept on the model with the point.
struct TFreeShaftStepLimit {
  // What a step does to the swings at the point, as measured.
  struct TVerdict {
    bool Found = true;  // its swings were found
    bool Passes = true;
    // The swing refused (the free shafts' own, or one of the rest's they drive further than
    // allowed), else the one that alternates most (0 when none does): what the step multiplies a
    // deviation by in it.
    double Multiplier = 0;
    double Least = LeastAcceptedMultiplier;  // the least accepted for the swing refused
    double Held = NAN;  // the rest's own swing the one refused is, free speeds held (NaN: none)
  };
  std::vector<double> Point;  // what the point holds (PointKey)
  std::uint64_t Inputs = 0;   // what its equations read besides (TransientInputsSource)
  double First = 0;           // the step the search starts from: the point's own
  double Below = 0;           // the next step measured while no step is known accepted
  double Passes = 0;          // every step up to this is accepted (0: none known yet)
  double Swings = INFINITY;   // the shortest step found that is not
  TVerdict AtSwings;          // what was measured there
  std::vector<double> Slopes; // the free shafts' torque slopes measured at Passes
  std::string Why;            // why a step of the search could not be measured (it ends there)
  int Measures = 0;
  // The limit lies within its tolerance, or the search ended.
  bool Ended() const {
    return !Why.empty() || Measures >= LimitMeasures ||
           (std::isfinite(Swings) && Swings - Passes <= LimitTolerance * Swings);
  }
};

namespace {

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
    return true;
  }
  // Each free shaft's torque slope with its own speed (N m/rpm), the states following it.
  const std::vector<double>& Slopes() const { return FSlopes; }
  // The shortest step at which a free shaft stepped alone (the rest held) alternates: its speed
  // multiplied by 1 + step x rate x slope at every step, below 0 from here on (infinite where no
  // shaft's torque falls with its speed).
  double AloneAlternatesFrom() const {
    double From = INFINITY;
    for (std::size_t k = 0; k < FSlopes.size(); ++k)
      if (FRate[k] * FSlopes[k] < 0) From = std::min(From, -1 / (FRate[k] * FSlopes[k]));
    return From;
  }
  // The free shafts' steps judged at Step: every swing of the whole beyond the margin is one of
  // the rest's own, driven no further than allowed.
  TFreeShaftStepLimit::TVerdict Judge(double Step) const {
    const std::size_t D = FOrder.size(), F = FSlopes.size();
    std::vector<double> A(FMoves);
    // A free shaft's speed goes on by the step times its torque's rate.
    for (std::size_t k = 0; k < F; ++k)
      for (std::size_t l = 0; l < D; ++l)
        A[k * D + l] = (k == l) + Step * FRate[k] * FMoves[k * D + l];
    TFreeShaftStepLimit::TVerdict V;
    using C = std::complex<double>;
    const auto Finite = [](const std::vector<C>& L) {
      return std::all_of(L.begin(), L.end(), [](const C& Each) {
        return std::isfinite(Each.real()) && std::isfinite(Each.imag());
      });
    };
    const std::vector<C> Whole = Eigenvalues(A, int(D));
    if (Whole.empty() || !Finite(Whole)) {
      V.Found = V.Passes = false;
      return V;
    }
    std::vector<C> Beyond;
    for (const C& Each : Whole) {
      if (Each.real() >= 0) continue;
      V.Multiplier = std::min(V.Multiplier, -std::abs(Each));
      if (-std::abs(Each) < LeastAcceptedMultiplier) Beyond.push_back(Each);
    }
    if (Beyond.empty()) return V;
    // The rest's own swings: the free speeds held, the rest of the matrix alone.
    std::vector<double> Rest;
    for (std::size_t i = F; i < D; ++i)
      Rest.insert(Rest.end(), FMoves.begin() + std::ptrdiff_t(i * D + F),
                  FMoves.begin() + std::ptrdiff_t(i * D + D));
    const std::vector<C> Own = D > F ? Eigenvalues(Rest, int(D - F)) : std::vector<C>{};
    if ((D > F && Own.empty()) || !Finite(Own)) {
      V.Found = V.Passes = false;
      return V;
    }
    // From the swing of the largest magnitude on, each takes the nearest of the rest's swings
    // not yet taken that allows it.
    std::sort(Beyond.begin(), Beyond.end(),
              [](const C& a, const C& b) { return std::abs(a) > std::abs(b); });
    std::vector<bool> Taken(Own.size(), false);
    for (const C& Each : Beyond) {
      std::size_t Best = Own.size(), Near = Own.size();
      for (std::size_t j = 0; j < Own.size(); ++j) {
        if (Taken[j] || Own[j].real() >= 0) continue;
        const double Apart = std::abs(Each - Own[j]);
        if (Near == Own.size() || Apart < std::abs(Each - Own[Near])) Near = j;
        if (std::abs(Each) <= Allowed(std::abs(Own[j])) &&
            (Best == Own.size() || Apart < std::abs(Each - Own[Best])))
          Best = j;
      }
      if (Best < Own.size()) {
        Taken[Best] = true;
        continue;
      }
      V.Passes = false;
      V.Multiplier = -std::abs(Each);
      // One of the rest's own driven further than allowed (the nearest, within a quarter of
      // its magnitude), or a swing of the free shafts' own.
      if (Near < Own.size() && std::abs(Each - Own[Near]) <= 0.25 * std::abs(Own[Near])) {
        V.Held = -std::abs(Own[Near]);
        V.Least = -Allowed(std::abs(Own[Near]));
      }
      return V;
    }
    return V;
  }

 private:
  std::vector<double> FSlopes, FRate;  // per free shaft (N m/rpm, rpm/s per N m)
  std::vector<std::size_t> FOrder;     // the items kept, free shafts first
  std::vector<double> FMoves;          // what each item kept hands on per deviation of each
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

namespace {

// What the point M holds was made from: its time and step, the states it converged at, and what
// the steps before handed on to it (each free speed, the speed each other shaft's step starts
// from, each dynamic element's history) with the inertias. The search made at a point is read
// only where all of it is the same. (What an evaluation makes of them is left out: an evaluation
// at the point, the Jacobian's say, may leave a value one component reads before another sets it
// a little otherwise.)
std::vector<double> PointKey(const TModelform& M) {
  std::vector<double> K{M.TransTime, M.dt, double(M.Nstates)};
  for (int s = 1; s <= std::clamp(M.Nstates, 0, MaxStates); ++s) K.push_back(M.State(s));
  for (const auto& S : M.Shafts)
    K.insert(K.end(), {S->FreePwr ? S->Nt : 0.0, S->Ntprev, S->Iinert, S->Iinertvariable,
                       double(S->FreePwr)});
  for (const auto& T : M.TransFunctions) K.insert(K.end(), {T->Fprev, T->Varinprev});
  return K;
}

// Measures the point at the steps of the search, in their order, until Step is accepted, or the
// limit is known, or the search ends. The steps accepted are found from below: the search goes
// upward from a step the point accepts that lies below every step found to swing, so that a step
// above one that swings is never accepted because its own measure passes. The point's own step is
// such a step where it is accepted and no free shaft stepped alone alternates at it (the steps
// of a run are far shorter than those that swing); a longer one, accepted or not, is not, and the
// search first goes down to one: to where each free shaft alone multiplies a deviation by a half,
// or by halves from a step refused.
void Search(TModelform& M, TFreeShaftStepLimit& L, double Step) {
  if (L.Measures == 0) L.Below = L.First;
  while (!(Step <= L.Passes) && !L.Ended()) {
    const double h = L.Passes == 0             ? L.Below
                     : !std::isfinite(L.Swings) ? 2 * L.Passes
                                                : (L.Passes + L.Swings) / 2;
    // (Far below the point's own step still refused, no step would be stepped at all.)
    if (!(h > L.First * 1e-9)) {
      L.Why = "no step was found at which it does not";
      break;
    }
    TSwing W;
    if (!MeasuredSwing(M, h, W, L.Why)) break;
    ++L.Measures;
    const TFreeShaftStepLimit::TVerdict V = W.Judge(h);
    if (!V.Found) {
      L.Why = "the swings of a step of " + Num(h) + " s could not be found";
      break;
    }
    if (V.Passes && (L.Passes > 0 || h <= W.AloneAlternatesFrom())) {
      L.Passes = h;
      L.Slopes = W.Slopes();
    } else if (V.Passes) {
      // Accepted, but not known to lie below every step that swings: on from lower down.
      L.Below = std::min(h, W.AloneAlternatesFrom()) / 2;
    } else {
      L.Swings = h;
      L.AtSwings = V;
      if (L.Passes == 0) L.Below = h / 2;
    }
  }
}

void SetSlopes(TModelform& M, const std::vector<double>& Slopes) {
  std::size_t k = 0;
  for (const auto& S : M.Shafts)
    if (S->FreePwr && k < Slopes.size()) S->TQslope = Slopes[k++];
}

// The refusal of Step, longer than the longest step L found accepted, for shaft S: what was
// measured for the step itself (At, unless it could not be measured: Why), and the step named.
std::string Refusal(const TShaft& S, double Step, const TFreeShaftStepLimit& L, bool Measured,
                    const TFreeShaftStepLimit::TVerdict& At, const std::string& Why) {
  using TVerdict = TFreeShaftStepLimit::TVerdict;
  const auto Least = [](const TVerdict& V) {
    std::string T = ", where " + Factor(V.Least) + " is the least accepted";
    if (!std::isnan(V.Held))
      T += " (the rest of the model swings by " + Factor(V.Held) + " with the free speeds held)";
    return T;
  };
  std::string Swings;
  if (Measured && At.Found && !At.Passes) {
    Swings = std::string(At.Multiplier < -1
                             ? "its speed would swing further at every step"
                             : "its speed would swing at every step, within the margin kept to a "
                               "swing that grows") +
             " (measured at this point, a step of " + Num(Step) + " s multiplies a deviation by " +
             Factor(At.Multiplier) + Least(At) + ")";
  } else {
    // Refused as longer than a step that swings: what the step itself measured is said too.
    const std::string Itself = !Measured   ? "could not be measured: " + Why
                               : !At.Found ? "shows swings that could not be found"
                               : At.Multiplier < 0
                                   ? "multiplies a deviation by " + Factor(At.Multiplier)
                                   : "alternates in no swing";
    Swings = "its speed would swing at every step from a step of " + Num(L.Swings) +
             " s on (measured at this point, a step of " + Num(L.Swings) +
             " s multiplies a deviation by " + Factor(L.AtSwings.Multiplier) + Least(L.AtSwings) +
             "; the step of " + Num(Step) + " s itself " + Itself + ")";
  }
  return "The time step of " + Num(Step) + " s is too large for free power shaft " + S.ID +
         " of inertia " + Num(S.Iinert + S.Iinertvariable) + " kg m2: " + Swings +
         "; a stable time step here is " + Num(NamedStepMargin * L.Passes) + " s";
}

}  // namespace

TFreeShaftStepCheck CheckFreeShaftSteps(TModelform& M, double Step) {
  for (const auto& S : M.Shafts) S->TQslope = 0;
  if (!HasFreePowerShaft(M) || !M.CheckFreeShaftStepsOn) return {};
  // (The evaluations of the measure leave the point as it was.)
  const TQuietEvaluations Quiet(M);
  const double PointStep = M.dt;
  std::shared_ptr<TFreeShaftStepLimit>& Kept = M.FreeShaftStepLimit;
  // The limit kept is this point's where it was found at the point as it stands: at its time and
  // step, from its states and histories, with the same inputs (however any was set since: by the
  // host, a window, a series row). Anything else finds it again.
  // The inputs are walked only where the rest matches, or a search begins, and once.
  const std::vector<double> Point = PointKey(M);
  std::optional<std::uint64_t> Inputs;
  const auto InputsNow = [&] {
    if (!Inputs) Inputs = TransientInputsSource(M);
    return *Inputs;
  };
  const bool Searched = Kept && Kept->Point == Point && Kept->Inputs == InputsNow();

  // A step no longer than the point's own is first judged with the solver's own Jacobian, made
  // with the point's step: the rest of the model follows the speed within a step as long or
  // longer, so that a slope measured there is as steep or steeper. Where the solver holds no
  // Jacobian of these equations (none, a steady state's, another step's), or one made at another
  // point that does not accept the step, it gets one made at this point, which it goes on with
  // and the checks after it read as long as it keeps it (the components are put back to the
  // point after its evaluations; it is the converged point's: a step shortened from here keeps
  // it). That is done whether or not the point was searched, so that the point the next step
  // reaches is the same either way; only a point not searched is decided by it.
  if (Step <= SolverSpare * PointStep) {
    const auto MakeJacobian = [&M] {
      if (!M.NewJacobianInv(cmTransient)) return false;
      M.ConvergedJacobianTime = M.JacobianTime;
      M.Calc(cmTransient);
      return true;
    };
    const auto Accepts = [&](const TSwing& W) {
      const TFreeShaftStepLimit::TVerdict V = W.Judge(SolverSpare * Step);
      return V.Found && V.Passes;
    };
    TSwing Own;
    bool Have = SolverSwing(M, Own);
    if (!Have && MakeJacobian()) Have = SolverSwing(M, Own);
    bool Accepted = Have && Accepts(Own);
    if (Have && !Accepted && M.JacobianTime != M.TransTime && MakeJacobian())
      Accepted = SolverSwing(M, Own) && Accepts(Own);
    if (Accepted && !Searched) {
      SetSlopes(M, Own.Slopes());
      return {};
    }
  }

  if (!Searched) {
    Kept = std::make_shared<TFreeShaftStepLimit>();
    Kept->Point = Point;
    Kept->Inputs = InputsNow();
    Kept->First = PointStep;
  }
  const TFreeShaftStepLimit& L = *Kept;
  Search(M, *Kept, Step);
  SetSlopes(M, L.Slopes);
  if (Step <= L.Passes) return {};

  const auto Free = std::find_if(M.Shafts.begin(), M.Shafts.end(),
                                 [](const auto& S) { return S->FreePwr; });
  const TShaft& S = **Free;
  if (L.Passes > 0 && std::isfinite(L.Swings)) {
    TFreeShaftStepLimit::TVerdict At = L.AtSwings;
    std::string Why;
    bool Measured = Step == L.Swings;
    if (!Measured) {
      TSwing W;
      Measured = MeasuredSwing(M, Step, W, Why);
      if (Measured) At = W.Judge(Step);
    }
    return {Refusal(S, Step, L, Measured, At, Why), NamedStepMargin * L.Passes};
  }
  return {"The time step of " + Num(Step) + " s could not be checked for free power shaft " +
              S.ID + " (whether its speed would swing further at every step): " +
              (!L.Why.empty()   ? L.Why
               : L.Passes > 0 ? "it was measured to hold up to " + Num(L.Passes) + " s only"
                              : "no step was found at which it does not"),
          0};
}

}  // namespace vyn
