// The two-spool turbofan with separate flows (tests/components/turbofanexample.h): one off-design
// steady state through the run drivers, the way a run computes it (preparation, the solver, the
// closing phases; no result table), and one model evaluation. The example projects
// (examples/turbofan.xml, examples/mixedturbofan.xml) as a user opens them: their design point and
// one off-design steady state.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/components/gaspathfixture.h"
#include "tests/components/turbofanexample.h"
#include "tests/model/modelfixture.h"

namespace vyn {
namespace {

struct TBenchTurbofan : gaspathtest::TGasPathModel {
  modeltest::TProjectTree Tree;
  turbofan::TTurbofan E = turbofan::BuildTurbofan(M, false);
  TBenchTurbofan() { M.SetFocusedXmlNode(Tree.Case("Steady-State")); }
  bool Ready() {
    return M.CalcDesign("Design Point", false, false, true) && SteadyState(0.95);
  }
  bool SteadyState(double Frac) {
    E.FuelCtrl->Input1().SetValue(Frac * turbofan::TTurbofanDesign::Wf);
    return M.CalcSteadyState(false, false);
  }
};

// From the previous converged point: the fuel flow alternates between 95 % and 100 % of design,
// so that every point is solved anew.
void BM_TurbofanOffDesignPoint(benchmark::State& St) {
  TBenchTurbofan T;
  if (!T.Ready()) St.SkipWithError("no converged point");
  bool Low = true;
  for (auto _ : St) {
    Low = !Low;
    if (!T.SteadyState(Low ? 0.95 : 1.0)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbofanOffDesignPoint)->Unit(benchmark::kMicrosecond);

// One evaluation of the whole engine off design (the solver's unit of work).
void BM_TurbofanEvaluation(benchmark::State& St) {
  TBenchTurbofan T;
  if (!T.Ready()) St.SkipWithError("no converged point");
  for (auto _ : St) benchmark::DoNotOptimize(T.M.Calc(cmSteadyState));
}
BENCHMARK(BM_TurbofanEvaluation)->Unit(benchmark::kMicrosecond);

// The example project's steady-state case. Argument 0: separate flows; 1: mixed flows.
struct TBenchTurbofanExample {
  modeltest::TModelBuilder B;
  turbofan::TTurbofan E;
  std::string Why;
  explicit TBenchTurbofanExample(bool Mixed) {
    if (!turbofan::LoadTurbofanExample(B.M, Mixed, E, Why)) return;
    if (!Design()) Why = "design point failed";
  }
  bool Design() { return B.M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState(double Wf) {
    E.FuelCtrl->Input1().SetValue(Wf);
    return B.M.CalcSteadyState(false, false);
  }
};

void BM_TurbofanExampleDesignPoint(benchmark::State& St) {
  TBenchTurbofanExample T(St.range(0) != 0);
  if (!T.Why.empty()) {
    St.SkipWithError(T.Why.c_str());
    return;
  }
  for (auto _ : St) {
    if (!T.Design()) {
      St.SkipWithError("design point failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbofanExampleDesignPoint)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mixed")
    ->Unit(benchmark::kMicrosecond);

// From the previous converged point: the fuel flow alternates between the part-power case's and
// 95 % of it, so that every point is solved anew.
void BM_TurbofanExampleOffDesignPoint(benchmark::State& St) {
  TBenchTurbofanExample T(St.range(0) != 0);
  if (!T.Why.empty()) {
    St.SkipWithError(T.Why.c_str());
    return;
  }
  bool Low = false;
  for (auto _ : St) {
    Low = !Low;
    if (!T.SteadyState((Low ? 0.95 : 1.0) * turbofan::TTurbofanDesign::WfPart)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbofanExampleOffDesignPoint)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mixed")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyn
