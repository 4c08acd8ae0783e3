// The two-spool turbofan with separate flows (tests/components/turbofanexample.h): one off-design
// steady state through the run drivers, the way a run computes it (preparation, the solver, the
// closing phases; no result table), and one model evaluation.
#include <benchmark/benchmark.h>

#include "tests/components/gaspathfixture.h"
#include "tests/components/turbofanexample.h"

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

}  // namespace
}  // namespace vyn
