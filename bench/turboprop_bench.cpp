// The example turboprops (examples/turboprop.xml, examples/turboprop_map.xml): one off-design
// steady state through the run driver; and the multi-reactor combustor's chain of five zones, one
// high-detail evaluation of the burner model.
#include <benchmark/benchmark.h>

#include "tests/components/mrburnerfixture.h"
#include "tests/components/turbopropexample.h"
#include "tests/model/modelfixture.h"

namespace vyn {
namespace {

// From the previous converged point: the fuel flow alternates between 95 % and 100 % of design,
// so that every point is solved anew. Argument 0: prescribed efficiency; 1: the map with fixed
// pitch (the power turbine's speed one more state).
void BM_TurbopropOffDesign(benchmark::State& St) {
  modeltest::TModelBuilder B;
  turboprop::TTurboprop E;
  std::string Why;
  if (!turboprop::LoadTurbopropExample(B.M, St.range(0) != 0, E, Why)) {
    St.SkipWithError(Why.c_str());
    return;
  }
  if (!B.M.CalcDesign("Design Point", false, false, true)) {
    St.SkipWithError("design point failed");
    return;
  }
  bool Low = false;
  for (auto _ : St) {
    Low = !Low;
    E.FuelCtrl->Input1().SetValue((Low ? 0.95 : 1.0) * turboprop::TTurbopropDesign::Wf);
    if (!B.M.CalcSteadyState(false, false)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_TurbopropOffDesign)->Arg(0)->Arg(1)->ArgName("map")->Unit(benchmark::kMicrosecond);

// Five zones: a rich primary zone, a secondary zone with the rest of the fuel, three dilution
// zones.
void BM_MultiReactorChain5(benchmark::State& St) {
  combustortest::TMRBurnerModel G;
  G.SetZones({{0.6, 0.1}, {0.4, 0.2}, {0, 0.2}, {0, 0.25}, {0, 0.25}});
  if (!G.Evaluate(dlHigh)) {
    St.SkipWithError("evaluation failed");
    return;
  }
  for (auto _ : St) benchmark::DoNotOptimize(G.M.Calc(cmDesign));
}
BENCHMARK(BM_MultiReactorChain5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyn
