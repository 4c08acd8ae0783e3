// Gas property routines of the innermost loop: combustion gas enthalpy and specific heat, and the
// temperature from enthalpy.
#include <benchmark/benchmark.h>

#include "kernel/thermo/gasprops.h"

namespace {

// The five fractions add up to 1 (0.0606 + 0.0248 + 0.1505 + 0.0127 + 0.7514), so a change to one
// has to be balanced in another.
vyn::TGasComposition CombustionGas() {
  vyn::TGasComposition c{};
  c[vyn::gtCO2] = 0.0606;
  c[vyn::gtH2Og] = 0.0248;
  c[vyn::gtO2] = 0.1505;
  c[vyn::gtAr] = 0.0127;
  c[vyn::gtN2] = 0.7514;
  return c;
}

void BM_FH_CombustionGas(benchmark::State& state) {
  const auto c = CombustionGas();
  double T = 1400;
  for (auto _ : state) {
    // Makes the compiler assume T may have changed; otherwise it could compute the result once and
    // move it out of the loop.
    benchmark::DoNotOptimize(T);
    benchmark::DoNotOptimize(vyn::FH(T, c));
  }
}
BENCHMARK(BM_FH_CombustionGas);

void BM_FCp_CombustionGas(benchmark::State& state) {
  const auto c = CombustionGas();
  double T = 1400;
  for (auto _ : state) {
    benchmark::DoNotOptimize(T);
    benchmark::DoNotOptimize(vyn::FCp(T, c));
  }
}
BENCHMARK(BM_FCp_CombustionGas);

void BM_FS_CombustionGas(benchmark::State& state) {
  const auto c = CombustionGas();
  double T = 1400, P = 1.5e6;
  for (auto _ : state) {
    benchmark::DoNotOptimize(T);
    benchmark::DoNotOptimize(vyn::FS(T, P, c));
  }
}
BENCHMARK(BM_FS_CombustionGas);

void BM_GetT_CombustionGas(benchmark::State& state) {
  vyn::InitKernel();
  const auto c = CombustionGas();
  // The enthalpy is taken at 1400 K with the same composition, so the temperature sought from it
  // is known to be 1400 K.
  const double H = vyn::FH(1400, c);
  for (auto _ : state) {
    // Reset in each iteration, so that no call finds the previous result in T.
    double T = 0;
    benchmark::DoNotOptimize(vyn::GetT(H, c, 1e-6, T, "bench"));
    benchmark::DoNotOptimize(T);
  }
}
BENCHMARK(BM_GetT_CombustionGas);

}  // namespace

#include "kernel/thermo/equilibrium.h"

namespace {

// A combustor exit station: products of Jet-A at the given temperature, statics by a small Mach.
vyn::TGasconditions ExitStation(double Tt) {
  vyn::InitKernel();
  // Fields not assigned below keep their standard air values.
  vyn::TGasconditions gc = vyn::StandardAir;
  gc.Composition = CombustionGas();
  gc.Tt = Tt;
  gc.Pt = 2e6;
  gc.W = 50;
  // Computed last because it depends on both Tt and the composition set above.
  gc.H = vyn::FH(Tt, gc.Composition);
  return gc;
}

void RunEquilibrium(benchmark::State& state, double Tt) {
  const vyn::TGasconditions start = ExitStation(Tt);
  std::string err;
  int code = 0;
  for (auto _ : state) {
    // A fresh copy each time, so that nothing a call leaves in gc reaches the next one; the copy
    // is part of the measured time.
    vyn::TGasconditions gc = start;
    benchmark::DoNotOptimize(vyn::SetEquilibriumConditions("bench", vyn::cmDesign, 1e-6,
                                                           vyn::ssoMach, 0.1, gc, false, err, code));
    benchmark::DoNotOptimize(gc);
  }
}

// Differs from the 2200 K case only in Tt and the enthalpy derived from it.
void BM_SetEquilibriumConditions_1500K(benchmark::State& state) { RunEquilibrium(state, 1500); }
BENCHMARK(BM_SetEquilibriumConditions_1500K);

// Above 1800 K the dissociation stage runs.
void BM_SetEquilibriumConditions_2200K(benchmark::State& state) { RunEquilibrium(state, 2200); }
BENCHMARK(BM_SetEquilibriumConditions_2200K);

}  // namespace
