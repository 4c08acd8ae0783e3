// Table look-ups in numeric grids, as components do them on every model evaluation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "numfields/timeseriesgrid.h"
#include "support/messages.h"

namespace {

using namespace vyn;

// 50 data rows of y = x^2 over x = 0, 1, ... 49, in internal units through a parameter kind.
std::unique_ptr<TNumGrid> Table50() {
  auto G = std::make_unique<TNumGrid>("Table");
  G->SetColCount(2);
  G->Columns()[1].SetParType(ptPress);
  G->BeginUpdate();
  G->SetRowCount(51);
  for (int r = 1; r <= 50; ++r) {
    G->SetDValues(0, r, r - 1);
    G->SetDValues(1, r, double(r - 1) * (r - 1) * 1e5);
  }
  G->EndUpdate();
  return G;
}

void BM_GridGetInterpVal(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  auto G = Table50();
  int row2 = 0;
  double f = 0;
  G->GetInterpPars(0, true, 31.4, row2, f);
  double v = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(G->GetInterpVal(1, row2, f, v));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_GridGetInterpVal);

// The segment search over the whole column and the value: a complete linear look-up.
void BM_GridLinearLookup(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  auto G = Table50();
  double x = 0, v = 0;
  for (auto _ : State) {
    x += 0.37;
    if (x > 49) x = 0;
    int row2 = 0;
    double f = 0;
    G->GetInterpPars(0, true, x, row2, f);
    benchmark::DoNotOptimize(G->GetInterpVal(1, row2, f, v));
  }
}
BENCHMARK(BM_GridLinearLookup);

void BM_GridQuadInterpVal(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  auto G = Table50();
  double v = 0;
  for (auto _ : State) benchmark::DoNotOptimize(G->GetQuadInterpVal(0, 1, true, 31.4, v));
}
BENCHMARK(BM_GridQuadInterpVal);

// A transient input series of 50 times and four value columns at one time step.
void BM_TimeSeriesRowAtTime(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  TTimeSeriesGrid G;
  G.SetAllowDataDialog(false);
  G.BeginUpdate();
  G.SetRowCount(51);
  for (int r = 1; r <= 50; ++r)
    for (int c = 0; c < 5; ++c) G.SetDValues(c, r, c == 0 ? r * 0.1 : r * c);
  G.EndUpdate();
  double t = 0;
  for (auto _ : State) {
    t += 0.0137;
    if (t > 5) t = 0;
    benchmark::DoNotOptimize(G.CalcTimeRowAtTime(t));
  }
}
BENCHMARK(BM_TimeSeriesRowAtTime);

// A transient input series read from a file: the table grows to its stored row count and each
// new row is given its proposed time, as a stream or XML read does it.
void BM_TimeSeriesGrowTo(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  for (auto _ : State) {
    TTimeSeriesGrid G;
    G.SetColCount(4);
    G.SetRowCount(int(State.range(0)));
    benchmark::DoNotOptimize(G.EndTime());
  }
}
BENCHMARK(BM_TimeSeriesGrowTo)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A transient input series pasted from a spreadsheet into a table of one row: the table grows a
// row for each pasted line.
void BM_TimeSeriesPaste(benchmark::State& State) {
  TScopedHeadlessMessages Msgs;
  std::string Text;
  for (int r = 0; r < State.range(0); ++r)
    Text += std::to_string(r) + "\t" + std::to_string(r * 2) + "\t1.5\t" + std::to_string(r % 7) + "\r\n";
  for (auto _ : State) {
    TTimeSeriesGrid G;
    G.SetColCount(4);
    Msgs->QueueAnswer(mrYes);  // from the upper left cell
    G.PasteText(Text);
    benchmark::DoNotOptimize(G.EndTime());
  }
}
BENCHMARK(BM_TimeSeriesPaste)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
