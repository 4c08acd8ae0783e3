// A Monte Carlo series of 1000 steady-state points: the generation of the drawn inputs and the
// series run. On the case controls' small test model (a component whose state follows two drawn
// inputs), and on the sample turbojet.
#include <benchmark/benchmark.h>

#include "tests/components/casectrlfixture.h"
#include "tests/components/turbojetexample.h"

namespace vyn::modeltest {
namespace {

void BM_CaseCtrlMonteCarlo1000(benchmark::State& St) {
  for (auto _ : St) {
    TCaseModel<TMonteCarloSeriesCaseCtrlForm> m("TMonteCarloSeriesCaseCtrlForm");
    m.FocusCase("SSS");
    m.M.Options.IterOptions.cfShowProgrBox = false;
    TMonteCarloSeriesCaseCtrlForm& C = *m.Ctrl;
    C.SetCaseCtrlPar(1, "Driven", "Xin", true);
    C.SetCaseCtrlPar(2, "Driven", "Yin", true);
    C.InputControlGrid().SetCValues(3, 1, 0.5);
    C.InputControlGrid().SetCValues(7, 1, 0.1);
    C.InputControlGrid().SetCValues(3, 2, 10);
    C.InputControlGrid().SetCValues(7, 2, 2);
    C.NrOfSimulations().SetValue(1000);
    C.Seed = 1;
    C.GenerateSeriesButtonClick();
    C.SetTransOrStStOptions();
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
