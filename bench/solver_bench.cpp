// The solver on a 10-state model whose evaluation costs about ten gas property calls (one
// enthalpy per state), as a gas path model of that size roughly does.
//
// Reported per converged point: model evaluations, time, and the share of the solver's own work
// (Jacobian bookkeeping, LU factorisation, steps, tests) in that time. The share is the point's
// time less the time of the same evaluations replayed alone, over the point's time; an upper bound
// counts everything outside the component's own calculation (timed in place) as the solver's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "support/messages.h"

namespace {

using namespace vyn;

constexpr int NS = 10;

TGasComposition CombustionGas() {
  TGasComposition c{};
  c[gtCO2] = 0.0606;
  c[gtH2Og] = 0.0248;
  c[gtO2] = 0.1505;
  c[gtAr] = 0.0127;
  c[gtN2] = 0.7514;
  return c;
}

// Ten coupled equations: the enthalpy at temperature 800 K x state must reach the enthalpy at a
// target temperature, with a weak coupling to the neighbouring state. Root: state = target / 800.
class TBenchEqForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  std::string ClassName() const override { return "TBenchEqForm"; }

  TModelform* Model() const { return ModelOf(*this); }
  TGasComposition Gas = CombustionGas();
  double Htarget[NS]{}, Hscale[NS]{}, Root[NS]{};
  int First = 0;
  long Evaluations = 0;
  // The states of every evaluation of one point, to replay the evaluations alone.
  bool Recording = false;
  int Recorded = 0;
  double Replay[256][NS]{};

  // Far: the point lies 10 to 38 % from the start (several limited steps); near: 1 to 5.5 %, as
  // the next point of a series does.
  void Setup(bool Far) {
    for (int i = 0; i < NS; ++i) {
      const double T = Far ? 880 + 25 * i : 808 + 4 * i;
      Root[i] = T / 800;
      Htarget[i] = FH(T, Gas);
      Hscale[i] = FCp(T, Gas) * 800;  // makes dError/dState about 1
    }
  }
  bool DefineStatesAndErrors(TCalcMode) override {
    for (int i = 0; i < NS; ++i) {
      int s = 0, e = 0;
      Model()->AddState(s, "Bench", "x");
      Model()->AddError(e, "Bench", "e");
      if (i == 0) First = s;
    }
    return true;
  }
  double InCalcSeconds = 0;  // time spent computing the equations, in situ
  bool Calc(TCalcMode Mode) override {
    const auto t0 = std::chrono::steady_clock::now();
    Compute(Mode);
    InCalcSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
  }
  void Compute(TCalcMode Mode) {
    TVyncompform::Calc(Mode);
    ++Evaluations;
    if (Recording && Recorded < 256) {
      for (int i = 0; i < NS; ++i) Replay[Recorded][i] = Model()->State(First + i);
      ++Recorded;
    }
    for (int i = 0; i < NS; ++i) {
      const double x = Model()->State(First + i);
      const int n = (i + 1) % NS;
      Model()->Error(First + i) = (FH(800 * x, Gas) - Htarget[i]) / Hscale[i] +
                                0.1 * (Model()->State(First + n) - Root[n]);
    }
  }
};

struct TBenchModel {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TBenchEqForm* Eq = nullptr;
  explicit TBenchModel(bool Far) {
    VyncompformRegistry().RegisterClass<TBenchEqForm>("TBenchEqForm");
    auto P = std::make_unique<TVyncomp>(&M);
    P->SetName("Bench");
    P->CompType = ctNoLink;
    P->Formclassname = "TBenchEqForm";
    P->CompformCreate();
    Eq = dynamic_cast<TBenchEqForm*>(P->Compform());
    Eq->Setup(Far);
    M.AddComponent(std::move(P));
    M.Options.WarnIfNotLinked = false;
    M.MakeCalculationCompList(false);
    M.DefineStatesAndErrors(cmSteadyState, stODstates);
  }
  void StartFromOnes() {
    for (int i = 1; i <= NS; ++i) M.ConvState(i) = 1.0;
    M.ConvError = TStateVector{};
  }
};

// Seconds for the evaluations of one converged point alone: the point is converged once while
// the states of its evaluations are recorded, then those evaluations are replayed and timed.
double EvaluationsOfOnePoint(TBenchModel& b) {
  b.StartFromOnes();
  b.M.Jacinvpresent = false;
  b.Eq->Recording = true;
  b.Eq->Recorded = 0;
  b.M.CalcNewState(cmSteadyState, false);
  b.Eq->Recording = false;
  constexpr int N = 2000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < N; ++r)
    for (int k = 0; k < b.Eq->Recorded; ++k) {
      for (int i = 0; i < NS; ++i) b.M.State(b.Eq->First + i) = b.Eq->Replay[k][i];
      b.M.Calc(cmSteadyState);
    }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() / N;
}

// Args: far (1) or near (0) point; Broyden updates allowed (1) or Newton only (0). Every point
// starts from the same state with a new Jacobian.
void BM_SolverConvergedPoint(benchmark::State& state) {
  TBenchModel b(state.range(0) != 0);
  b.M.Options.IterOptions.NBroydenmax = state.range(1) ? 5 : 0;
  const double tEvals = EvaluationsOfOnePoint(b);
  long Points = 0, Evals = 0;
  double Seconds = 0, InComponent = 0;
  for (auto _ : state) {
    b.StartFromOnes();
    b.M.Jacinvpresent = false;
    const long e0 = b.Eq->Evaluations;
    const double c0 = b.Eq->InCalcSeconds;
    const auto t0 = std::chrono::steady_clock::now();
    const bool Ok = b.M.CalcNewState(cmSteadyState, false);
    const auto t1 = std::chrono::steady_clock::now();
    if (!Ok) state.SkipWithError("no convergence");
    Seconds += std::chrono::duration<double>(t1 - t0).count();
    Evals += b.Eq->Evaluations - e0;
    InComponent += b.Eq->InCalcSeconds - c0;
    ++Points;
  }
  const double PerPoint = Seconds / double(Points);
  const double EvalsPerPoint = double(Evals) / double(Points);
  state.counters["evals_per_point"] = EvalsPerPoint;
  state.counters["us_per_point"] = PerPoint * 1e6;
  state.counters["us_evals_per_point"] = tEvals * 1e6;
  state.counters["solver_share_pct"] = 100 * (1 - tEvals / PerPoint);
  // Upper bound: everything outside the component's own calculation, the model's evaluation
  // steps (reset, phases, output) included.
  state.counters["outside_component_pct"] = 100 * (1 - InComponent / Seconds);
}
BENCHMARK(BM_SolverConvergedPoint)
    ->ArgNames({"far", "broyden"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1});

// One evaluation of the 10-state model.
void BM_SolverEvaluation(benchmark::State& state) {
  TBenchModel b(true);
  b.StartFromOnes();
  b.M.ResetConv(true);
  for (auto _ : state) benchmark::DoNotOptimize(b.M.Calc(cmSteadyState));
}
BENCHMARK(BM_SolverEvaluation);

}  // namespace

namespace {

// The solver's own work of one step without the evaluation: back substitution, step limiter,
// convergence and progress tests (the progress box included).
void BM_SolverStepWork(benchmark::State& state) {
  TBenchModel b(true);
  b.StartFromOnes();
  b.M.ResetConv(true);
  b.M.Calc(cmSteadyState);
  b.M.NewJacobianInv(cmSteadyState);
  const int Slice = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TModelform& M = b.M;
    if (Slice == 0 || Slice == 1) {
      for (int i = 1; i <= NS; ++i) M.Dstate(i) = -M.SavedError(i);
      lubksb(M.Jacinv, NS, M.Vind, M.Dstate);
    }
    if (Slice == 0 || Slice == 2) M.LimitDeltaState(M.Dstate, M.LimDstate);
    if (Slice == 0 || Slice == 3) benchmark::DoNotOptimize(M.Converged());
    if (Slice == 0 || Slice == 4) {
      bool Abort = false;
      M.istep = 1;
      benchmark::DoNotOptimize(M.ConversionProgress(Abort));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SolverStepWork)->ArgName("slice")->DenseRange(0, 4);

}  // namespace
