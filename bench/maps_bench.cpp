// Map look-up on the solver's hot path: a three-output map (compressor-style) of 20 speed lines by
// 30 beta values, interpolated at points spread over the whole table and a little beyond it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "maps/maphnd.h"

namespace {

std::unique_ptr<vyn::TMap2in_3out> MakeMap(vyn::TInterpolationType Type) {
  auto M = std::make_unique<vyn::TMap2in_3out>(vyn::TMaptype::mtCompressor, nullptr,
                                               std::vector<std::string>{"Wc", "Eta", "PR"}, "",
                                               "Benchmark map");
  M->Ncols = 30;
  M->Nrows = 20;
  for (int c = 1; c <= M->Ncols; ++c) M->Xin[c] = (c - 1) / 29.0;
  for (int r = 1; r <= M->Nrows; ++r) M->Yin[r] = 0.3 + 0.04 * r;
  for (int r = 1; r <= M->Nrows; ++r)
    for (int c = 1; c <= M->Ncols; ++c) {
      const double n = M->Yin[r], b = M->Xin[c];
      M->Ctable1[r][c] = n * n * (100.0 - 8.0 * b);
      M->Ctable2[r][c] = 0.86 - 0.3 * (b - 0.5) * (b - 0.5) - 0.2 * (n - 0.9) * (n - 0.9);
      M->Ctable3[r][c] = 1.0 + 20.0 * n * n * (1.0 - 0.4 * b);
    }
  M->InterpolationType = Type;
  M->MapLoaded = true;
  return M;
}

void Lookup(benchmark::State& State, vyn::TInterpolationType Type) {
  auto M = MakeMap(Type);
  const std::string ID = "Compressor HPC";
  // A fixed set of points over the table (and a little outside it), visited in turn.
  std::vector<std::pair<double, double>> P;
  for (int k = 0; k < 64; ++k) P.push_back({-0.05 + 1.1 * ((k * 37) % 64) / 63.0, 0.3 + 0.85 * ((k * 11) % 64) / 63.0});
  std::size_t k = 0;
  double O1 = 0, O2 = 0, O3 = 0;
  for (auto _ : State) {
    const auto& [x, y] = P[k++ & 63];
    benchmark::DoNotOptimize(M->Out3(x, y, ID, O1, O2, O3));
    benchmark::DoNotOptimize(O1 + O2 + O3);
  }
}

void BM_MapOut3Linear20x30(benchmark::State& State) { Lookup(State, vyn::TInterpolationType::itLinear); }
void BM_MapOut3Quadratic20x30(benchmark::State& State) {
  Lookup(State, vyn::TInterpolationType::itQuadratic);
}

BENCHMARK(BM_MapOut3Linear20x30);
BENCHMARK(BM_MapOut3Quadratic20x30);

}  // namespace
