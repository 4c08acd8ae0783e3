// A steady-state series of 20 points run headless and with the model window's progress box and
// convergence monitor shown (offscreen): what watching the solver costs. On the sample turbojet
// (20 drawn ambient temperatures), and on the case controls' small test model, where the solver's
// own work is so small that the watching dominates. And the detail tree of a node rebuilt.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <memory>

#include "model/ui/modelwindow.h"
#include "bench/guiapp.h"
#include "bench/montecarlomodel.h"
#include "tests/components/turbojetexample.h"

namespace vyn::modeltest {
namespace {

void EnsureApplication() { vyn::bench::EnsureGuiApplication(); }

// Shows the window with its monitor for the run (Shown), or nothing.
struct TWatch {
  std::unique_ptr<TModelformWindow> W;
  TWatch(TModelform& M, bool Shown) {
    M.Options.IterOptions.cfShowProgrBox = Shown;
    if (!Shown) return;
    EnsureApplication();
    W = std::make_unique<TModelformWindow>(M);
    W->show();
    W->ConvergenceMonitor().SetVisible(true);
    QApplication::processEvents();
  }
};

// Arg 0: headless; 1: progress box and convergence monitor shown.
void BM_SmallSeriesRunWithProgressBox(benchmark::State& St) {
  const bool Shown = St.range(0) != 0;
  TCaseModel<TMonteCarloSeriesCaseCtrlForm> m("TMonteCarloSeriesCaseCtrlForm");
  SetUpDrawnSeries(m, 20);
  TWatch Watch(m.M, Shown);
  for (auto _ : St) {
    m.Driven->Points.clear();
    m.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, Shown);
    if (m.Driven->Points.size() != 20) St.SkipWithError("not 20 converged points");
  }
}
BENCHMARK(BM_SmallSeriesRunWithProgressBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SeriesRunWithProgressBox(benchmark::State& St) {
  TBenchTurbojet J;
  if (!J.Load(St)) return;
  TModelBuilder& B = J.B;
  TMonteCarloSeriesCaseCtrlForm& C = AddTemperatureMonteCarlo(B);
  C.NrOfSimulations().SetValue(20);
  C.GenerateSeriesButtonClick();
  const bool Shown = St.range(0) != 0;
  TWatch Watch(B.M, Shown);
  for (auto _ : St) {
    C.GenerateSeriesButtonClick();
    B.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, Shown);
  }
}
BENCHMARK(BM_SeriesRunWithProgressBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The detail tree of the sample turbojet's focused node built and expanded, as after every save of
// a node: each stored field's form is looked up once per regeneration.
void BM_DetailTreeRegenerated(benchmark::State& St) {
  TBenchTurbojet J;
  if (!J.Load(St)) return;
  TModelBuilder& B = J.B;
  EnsureApplication();
  TModelformWindow W(B.M);
  W.show();
  for (auto _ : St) {
    W.RegenerateDetailXmlTree();
    if (W.DetailXmlTree->model()->rowCount() != 1) St.SkipWithError("no detail tree");
  }
}
BENCHMARK(BM_DetailTreeRegenerated)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyn::modeltest
