// Drawing a graph: four autoscaled curves of 10,000 rows each (solid, dashed, dotted and
// dash-dot, so the hand-drawn patterns are part of it) painted into a 1600 x 1000 image, with
// the data scanned for the axis ranges every time as after a change of the data.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>

#include "graphs/ui/qtcanvas.h"
#include "tests/graphs/plaingraph.h"

namespace {

void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "vyn_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication App(argc, argv);
}

void BM_GraphPaint4x10000(benchmark::State& State) {
  EnsureGuiApplication();
  vyn::TMemDataSet Points;
  Points.AddField("X", vyn::TFieldType::ftFloat);
  for (const char* F : {"Y1", "Y2", "Y3", "Y4"}) Points.AddField(F, vyn::TFieldType::ftFloat);
  Points.Open();
  for (int i = 0; i < 10000; ++i) {
    const double x = i * 0.01;
    Points.AppendRecord({x, std::sin(x), 0.5 * std::cos(0.7 * x), 0.01 * x - 0.5, 0.8 * std::sin(0.2 * x) * std::cos(3 * x)});
  }
  vyn::TDataSource Source(&Points);
  vyn::testing::TPlainGraph G;
  G.SetDataSource(&Source);
  G.SetDateTimeTitle(false);
  const vyn::TPenStyle Styles[] = {vyn::psSolid, vyn::psDash, vyn::psDot, vyn::psDashDot};
  for (int i = 1; i <= 4; ++i) {
    G.SetLinenames(i, "X Y" + std::to_string(i));
    G.SetPen(i, {vyn::RGBColor(40 * i, 0, 200 - 40 * i), 1, Styles[i - 1]});
  }
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetXGridopt(vyn::TDBGraph::goMajMin);
  G.SetWidth(1600);
  G.SetHeight(1000);
  QImage Image(1600, 1000, QImage::Format_RGB32);
  for (auto _ : State) {
    G.XAutoscaled = G.YAutoscaled = false;
    vyn::TQtCanvas C(Image);
    benchmark::DoNotOptimize(G.Paint(C));
  }
}
BENCHMARK(BM_GraphPaint4x10000)->Unit(benchmark::kMillisecond);

}  // namespace
