// The compressor per model evaluation (map read, scaling, surge margin, compression, exit
// equilibrium, shaft) and one off-design point solved on the example map.
#include <benchmark/benchmark.h>

#include "tests/components/turbofixture.h"

namespace vyn {
namespace {

using turbotest::TComprModel;

void BM_CompressorEvaluation(benchmark::State& St) {
  TComprModel G;
  if (!G.Design()) St.SkipWithError("no design point");
  for (auto _ : St) benchmark::DoNotOptimize(G.M.Calc(cmSteadyState));
}
BENCHMARK(BM_CompressorEvaluation);

// From the design state to 90 % speed and 17.5 kg/s: Jacobian, Newton and Broyden steps.
void BM_CompressorOffDesignPoint(benchmark::State& St) {
  TComprModel G;
  if (!G.Design()) St.SkipWithError("no design point");
  G.C.Nuserspec().SetValue(0.9 * 16540);
  G.Src.W = 17.5;
  for (auto _ : St) {
    G.M.ResetDesignState();
    benchmark::DoNotOptimize(G.M.CalcNewState(cmSteadyState, false));
  }
}
BENCHMARK(BM_CompressorOffDesignPoint);

}  // namespace
}  // namespace vyn
