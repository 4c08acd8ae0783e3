// The sample turbojet (tests/components/turbojetexample.h): its design point and one off-design
// steady state through the run drivers, the way a run computes them (preparation, the evaluation
// or the solver, the closing phases; no result table), and one model evaluation.
#include <benchmark/benchmark.h>

#include "tests/components/gaspathfixture.h"
#include "tests/components/turbojetexample.h"

namespace vyn {
namespace {

struct TBenchTurbojet : gaspathtest::TGasPathModel {
  modeltest::TProjectTree Tree;
  turbojet::TTurbojet E = turbojet::BuildTurbojet(M);
  TBenchTurbojet() { M.SetFocusedXmlNode(Tree.Case("Steady-State")); }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState(double Wf) {
    E.FuelCtrl->Input1().SetValue(Wf);
    return M.CalcSteadyState(false, false);
  }
};

void BM_TurbojetDesignPoint(benchmark::State& St) {
  TBenchTurbojet J;
  for (auto _ : St) {
    if (!J.Design()) {
      St.SkipWithError("design point failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbojetDesignPoint)->Unit(benchmark::kMicrosecond);

// From the previous converged point: the fuel flow alternates between 95 % and 100 % of design,
// so that every point is solved anew.
void BM_TurbojetOffDesignPoint(benchmark::State& St) {
  TBenchTurbojet J;
  if (!J.Design()) St.SkipWithError("design point failed");
  bool Low = false;
  for (auto _ : St) {
    Low = !Low;
    if (!J.SteadyState((Low ? 0.95 : 1.0) * turbojet::TTurbojetDesign::Wf)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbojetOffDesignPoint)->Unit(benchmark::kMicrosecond);

// One evaluation of the whole engine off design (the solver's unit of work).
void BM_TurbojetEvaluation(benchmark::State& St) {
  TBenchTurbojet J;
  if (!J.Design() || !J.SteadyState(0.95 * turbojet::TTurbojetDesign::Wf))
    St.SkipWithError("no converged point");
  for (auto _ : St) benchmark::DoNotOptimize(J.M.Calc(cmSteadyState));
}
BENCHMARK(BM_TurbojetEvaluation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyn
