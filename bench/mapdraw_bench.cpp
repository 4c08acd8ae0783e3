// Standard drawing of a compressor map of 20 speed lines by 30 beta values with 8 efficiency
// contours, beta lines and the surge line, into an image (the map graph window's drawing).
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/guiapp.h"
#include "graphs/ui/qtcanvas.h"
#include "maps/mapgraph.h"
#include "support/messages.h"

namespace {

void BM_CompressorMapDraw20x30(benchmark::State& State) {
  vyn::bench::EnsureGuiApplication();
  vyn::TScopedHeadlessMessages Quiet;
  vyn::TCompressorMap M(vyn::TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "",
                        "Benchmark map");
  M.Ncols = 30;
  M.Nrows = 20;
  for (int c = 1; c <= M.Ncols; ++c) M.Xin[c] = (c - 1) / 29.0;
  for (int r = 1; r <= M.Nrows; ++r) M.Yin[r] = 0.3 + 0.04 * r;
  for (int r = 1; r <= M.Nrows; ++r)
    for (int c = 1; c <= M.Ncols; ++c) {
      const double n = M.Yin[r], b = M.Xin[c];
      M.Ctable1[r][c] = n * n * (100.0 - 8.0 * b);
      M.Ctable2[r][c] = 0.86 - 0.3 * (b - 0.5) * (b - 0.5) - 0.2 * (n - 0.9) * (n - 0.9);
      M.Ctable3[r][c] = 1.0 + 20.0 * n * n * (1.0 - 0.4 * b);
    }
  // The surge line on a beta of 0.9.
  for (int r = 1; r <= M.Nrows; ++r) {
    const double n = M.Yin[r];
    M.Wc_stall[r] = n * n * (100.0 - 8.0 * 0.9);
    M.PR_stall[r] = 1.0 + 20.0 * n * n * (1.0 - 0.4 * 0.9);
  }
  M.CalcBetaStall();
  M.MapLoaded = true;
  M.Xindesign = 0.5;
  M.Yindesign = 1.0;

  vyn::TMapGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  F.TheMap = &M;
  F.FrameActivate();
  F.DrawBetalines.SetChecked(true);
  F.DrawBetaValues.SetChecked(true);
  auto& Levels = F.Sets()->Contours();
  Levels.autosc->SetChecked(false);
  Levels.min->SetValue(0.5);
  Levels.max->SetValue(0.85);
  Levels.maj->SetValue(0.05);  // 8 levels
  F.Graph.SetWidth(1000);
  F.Graph.SetHeight(700);
  QImage Image(1000, 700, QImage::Format_RGB32);
  for (auto _ : State) {
    vyn::TQtCanvas C(Image);
    benchmark::DoNotOptimize(F.Graph.Paint(C));
  }
}
BENCHMARK(BM_CompressorMapDraw20x30)->Unit(benchmark::kMillisecond);

}  // namespace
