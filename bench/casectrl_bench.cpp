// A Monte Carlo series of 1000 steady-state points: the generation of the drawn inputs and the
// series run. On the case controls' small test model (a component whose state follows two drawn
// inputs), and on the sample turbojet.
#include <benchmark/benchmark.h>

#include "bench/montecarlomodel.h"
#include "tests/components/turbojetexample.h"

namespace vyn::modeltest {
namespace {

void BM_CaseCtrlMonteCarlo1000(benchmark::State& St) {
  for (auto _ : St) {
    TCaseModel<TMonteCarloSeriesCaseCtrlForm> m("TMonteCarloSeriesCaseCtrlForm");
    SetUpDrawnSeries(m, 1000);
    m.RunSeries();
    if (m.Driven->Points.size() != 1000) St.SkipWithError("not 1000 converged points");
  }
}
BENCHMARK(BM_CaseCtrlMonteCarlo1000)->Unit(benchmark::kMillisecond);

void BM_TurbojetMonteCarlo1000(benchmark::State& St) {
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  if (!LoadTurbojetExample(B.M, Example, Why)) {
    St.SkipWithError(Why.c_str());
    return;
  }
  B.M.Options.IterOptions.cfShowProgrBox = false;
  TMonteCarloSeriesCaseCtrlForm& C = AddTemperatureMonteCarlo(B);
  for (auto _ : St) {
    C.GenerateSeriesButtonClick();
    B.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false);
  }
}
BENCHMARK(BM_TurbojetMonteCarlo1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyn::modeltest
