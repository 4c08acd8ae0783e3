// Dense solve of the Newton-Raphson step size used by typical engine models.
#include <benchmark/benchmark.h>

#include <random>

#include "kernel/numerics/matrix.h"

namespace {

void BM_LuSolve20(benchmark::State& state) {
  const int n = 20;
  vyn::Dmatrix a;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> d(-1, 1);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) a(i, j) = d(rng);
    // Moves the diagonal from [-1, 1) to [1, 3), so no diagonal entry starts at zero.
    a(i, i) += 2;
  }
  vyn::Dvector b0;
  for (int i = 1; i <= n; ++i) b0(i) = d(rng);
  for (auto _ : state) {
    // The factorization overwrites its matrix and the substitution its right-hand side, so each
    // pass works on copies, and the copying is timed too.
    vyn::Dmatrix lu = a;
    vyn::Ivector indx;
    double sign;
    vyn::ludcmp(lu, n, indx, sign);
    vyn::Dvector b = b0;
    vyn::lubksb(lu, n, indx, b);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_LuSolve20);

}  // namespace
