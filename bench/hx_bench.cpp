// The recuperator in a loop with a combustor (the recuperator twice in the calculation order, its
// two heat flux states converged with the rest): an off-design point through the run driver along
// a fuel flow line, and one evaluation of the loop.
#include <benchmark/benchmark.h>

#include "tests/components/hxfixture.h"

namespace vyn {
namespace {

using gaspathtest::TRecupLoop;

void BM_RecuperatorLoopOffDesign(benchmark::State& St) {
  TRecupLoop G;
  G.M.Options.IterOptions.Acrcy = 1e-5;
  if (!G.Design()) St.SkipWithError("no design point");
  G.Recup.EffNumFld().SetValue(0.5);
  int i = 0;
  for (auto _ : St) {
    // Alternating fuel flows: each point starts away from the converged one.
    G.Ctrl.Input1().SetValue(i++ % 2 ? 0.18 : 0.22);
    if (!G.SteadyState()) St.SkipWithError("point not converged");
  }
}
BENCHMARK(BM_RecuperatorLoopOffDesign)->Unit(benchmark::kMicrosecond);

void BM_RecuperatorLoopEvaluation(benchmark::State& St) {
  TRecupLoop G;
  if (!G.Design()) St.SkipWithError(("no design " + G.LastMessage()).c_str());
  G.Recup.EffNumFld().SetValue(0.5);
  G.Ctrl.Input1().SetValue(0.2);
  if (!G.SteadyState()) St.SkipWithError(("no operating point " + G.LastMessage()).c_str());
  for (auto _ : St) benchmark::DoNotOptimize(G.M.Calc(cmSteadyState));
}
BENCHMARK(BM_RecuperatorLoopEvaluation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyn
