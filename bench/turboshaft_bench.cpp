// The turboshaft example projects (tests/components/turboshaftexample.h): an off-design steady
// state of the recuperated engine through the run driver, and one step of the governed engine's
// stepwise transient while its power-turbine governor answers load steps.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/components/turboshaftexample.h"
#include "tests/model/outputfixture.h"

namespace vyn::turboshaft {
namespace {

struct TBenchModel {
  modeltest::TTableFolders Folders;
  modeltest::TModelBuilder B;
  TModelform& M = B.M;
  std::string Why;
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
};

// From the previous converged point: the fuel flow alternates between 90 % and 100 % of design,
// so that every point is solved anew (the recuperator's heat flux states with the rest).
void BM_RecupTurboshaftOffDesign(benchmark::State& St) {
  TBenchModel G;
  TRecupTurboshaft E;
  if (!LoadRecupTurboshaft(G.M, E, G.Why) || !G.Design()) {
    St.SkipWithError(("no design point " + G.Why).c_str());
    return;
  }
  bool Low = false;
  for (auto _ : St) {
    Low = !Low;
    E.FuelCtrl->Input1().SetValue((Low ? 0.9 : 1.0) * TRecupDesign::Wf);
    if (!G.M.CalcSteadyState(false, false)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_RecupTurboshaftOffDesign)->Unit(benchmark::kMicrosecond);

// One time step of 0.02 s; the power load steps between 100 % and 110 % of design every 5 s, so
// that the governor is always at work.
void BM_TurboshaftGovernorStep(benchmark::State& St) {
  TBenchModel G;
  TGovernedTurboshaft E;
  constexpr double dt = 0.02;
  G.M.Options.Tmax = 1e9;
  if (!LoadGovernedTurboshaft(G.M, E, G.Why) || !G.Design() ||
      !G.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt)) {
    St.SkipWithError(("no transient start " + G.Why).c_str());
    return;
  }
  G.M.Options.Output.dtoutput = 1e9;  // one table row, at the start
  double t = 0;
  long Steps = 0;
  for (auto _ : St) {
    if (Steps++ % 250 == 0)
      E.Load->Input2().SetValue((Steps / 250 % 2 ? 1.1 : 1.0) * TGovernedDesign::Load);
    if (!G.M.TransientStepCalc(cmTransient, false, t, dt)) {
      St.SkipWithError("a transient step failed");
      break;
    }
    t += dt;
  }
}
BENCHMARK(BM_TurboshaftGovernorStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vyn::turboshaft
