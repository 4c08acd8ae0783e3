// Drawing graphs:
//  - four autoscaled XY curves of 10,000 rows each (solid, dashed, dotted and dash-dot, so the
//    hand-drawn patterns are part of it) painted into a 1600 x 1000 image, the data scanned for
//    the axis ranges every time as after a change of the data;
//  - contour tracing of 10 levels over a grid of 100 x 100 cells (target 2 ms);
//  - a carpet of 20 lines of 30 points with its cross lines and labels into an 1200 x 800 image
//    (target 10 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>

#include "bench/guiapp.h"
#include "graphs/conrec.h"
#include "graphs/dbxygraph.h"
#include "graphs/ui/qtcanvas.h"

namespace {

using vyn::bench::EnsureGuiApplication;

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
  vyn::TDBXYGraph G;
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

void BM_Conrec100x100x10(benchmark::State& State) {
  // z = x^2 + y^2 on 101 x 101 nodes over [-1, 1]^2; levels 0.1 .. 1.9.
  constexpr int N = 101;
  std::vector<double> Z(N * N);
  const auto Node = [](int i) { return -1 + 0.02 * i; };
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) Z[std::size_t(i * N + j)] = Node(i) * Node(i) + Node(j) * Node(j);
  std::size_t Segments = 0;
  for (auto _ : State) {
    double Length = 0;
    for (int k = 0; k < 10; ++k)
      vyn::ConrecGrid(
          N, N, Node, Node,
          [&](int i, int j, double& z) {
            z = Z[std::size_t(i * N + j)];
            return true;
          },
          0.1 + 0.2 * k,
          [&](const vyn::TConrecSegment& S) {
            Length += std::hypot(S.B.X - S.A.X, S.B.Y - S.A.Y);
            ++Segments;
          });
    benchmark::DoNotOptimize(Length);
  }
  State.counters["segments"] = benchmark::Counter(double(Segments), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Conrec100x100x10)->Unit(benchmark::kMillisecond);

void BM_CarpetImage20x30(benchmark::State& State) {
  EnsureGuiApplication();
  vyn::TMemDataSet Points;
  for (const char* F : {"X", "Y", "Z", "Z2"}) Points.AddField(F, vyn::TFieldType::ftFloat);
  Points.Open();
  for (int z = 0; z < 20; ++z) {
    if (z > 0) Points.AppendRecord({vyn::TFieldValue{}, vyn::TFieldValue{}, vyn::TFieldValue{}, vyn::TFieldValue{}});
    for (int k = 0; k < 30; ++k) Points.AppendRecord({k + 0.8 * z, 0.5 * z + 0.02 * k * k, double(z), 10.0 * k});
  }
  vyn::TDataSource Source(&Points);
  vyn::TDBXYGraph G;
  G.SetDataSource(&Source);
  G.SetDateTimeTitle(false);
  G.SetLinenames(1, "X Y Z Z2");
  G.SetCarpet(true);
  G.SetSymbol(1, "o");
  G.SetZformat("0.0");
  G.SetZ2format("0");
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetWidth(1200);
  G.SetHeight(800);
  QImage Image(1200, 800, QImage::Format_RGB32);
  for (auto _ : State) {
    vyn::TQtCanvas C(Image);
    benchmark::DoNotOptimize(G.Paint(C));
  }
}
BENCHMARK(BM_CarpetImage20x30)->Unit(benchmark::kMillisecond);

}  // namespace
