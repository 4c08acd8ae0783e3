// A Monte Carlo series of 1000 steady-state points: the generation of the drawn inputs and the
// series run. On the case controls' small test model (a component whose state follows two drawn
// inputs), and on the sample turbojet. The API interface component's input series file of 10000
// lines read into its series table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "components/controls/apiinterfacecomp.h"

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
  TBenchTurbojet J;
  if (!J.Load(St)) return;
  TModelBuilder& B = J.B;
  B.M.Options.IterOptions.cfShowProgrBox = false;
  TMonteCarloSeriesCaseCtrlForm& C = AddTemperatureMonteCarlo(B);
  for (auto _ : St) {
    C.GenerateSeriesButtonClick();
    B.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false);
  }
}
BENCHMARK(BM_TurbojetMonteCarlo1000)->Unit(benchmark::kMillisecond);

void BM_ApiSeriesFile10000(benchmark::State& St) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("vyn_bench_series_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  {
    std::ofstream Out(Dir / "in.txt", std::ios::binary);
    for (int i = 0; i < 10000; ++i) Out << 0.1 * i << '\t' << 0.5 * i << "\r\n";
  }
  TCaseModel<TAPIInterfaceCompForm> m("TAPIInterfaceCompForm");
  m.M.ProjectFileName = (Dir / "p.xml").string();
  TAPIInterfaceCompForm& C = *m.Ctrl;
  m.FocusCase("SSS");
  C.SetCaseCtrlPar(1, "Driven", "Xin", true);
  C.InputControlGrid().SetRowCount(3);
  C.InputControlGridNewRow(2);
  C.SetCaseCtrlPar(2, "Driven", "Yin", true);
  C.InputFileStringFld().SetText("in.txt");
  for (auto _ : St) {
    if (!C.LoadSeriesFromFile() || C.TransGrid().RowCount() != 10001) St.SkipWithError("not read");
  }
  fs::remove_all(Dir);
}
BENCHMARK(BM_ApiSeriesFile10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyn::modeltest
