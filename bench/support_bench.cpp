// Number text sits on the paths that fill result tables, reports and project files.
#include <benchmark/benchmark.h>

#include "support/jzutil.h"
#include "support/numtext.h"

namespace {

// The benchmarks below pick entries with i++ % 8, so the modulus must match the number of entries.
// 0.1 + 0.2 is stored as 0.30000000000000004, which needs all 17 significant digits to read back
// unchanged.
const double Values[] = {1234.5678, -0.000123456, 101325.0, 288.15, 1.5e20, 0.1 + 0.2, 42.0, -7.25e-9};

void BM_FormatFloatFixed(benchmark::State& State) {
  std::size_t i = 0;
  for (auto _ : State) benchmark::DoNotOptimize(vyn::FormatFloat("#,##0.000##", Values[i++ % 8]));
}
BENCHMARK(BM_FormatFloatFixed);

void BM_FormatFloatScientific(benchmark::State& State) {
  std::size_t i = 0;
  for (auto _ : State) benchmark::DoNotOptimize(vyn::FormatFloat("0.0000E+00", Values[i++ % 8]));
}
BENCHMARK(BM_FormatFloatScientific);

void BM_FloatToStr(benchmark::State& State) {
  std::size_t i = 0;
  for (auto _ : State) benchmark::DoNotOptimize(vyn::FloatToStr(Values[i++ % 8]));
}
BENCHMARK(BM_FloatToStr);

void BM_FloatToRoundTripStr(benchmark::State& State) {
  std::size_t i = 0;
  for (auto _ : State) benchmark::DoNotOptimize(vyn::FloatToRoundTripStr(Values[i++ % 8]));
}
BENCHMARK(BM_FloatToRoundTripStr);

// The braced argument list is built inside the loop, so its construction counts in the time. Its
// four entries must match the four conversions in order: text, two floating-point numbers, an
// integer.
void BM_FormatReportLine(benchmark::State& State) {
  for (auto _ : State)
    benchmark::DoNotOptimize(vyn::Format("%-10s %12.5f %8.6g %5d", {"Wc", 123.456789, 0.000123456, 42}));
}
BENCHMARK(BM_FormatReportLine);

void BM_JzStrToFloat(benchmark::State& State) {
  const char* Texts[] = {"1234.5678", "1,5", "-2.5E-3", "101325"};
  std::size_t i = 0;
  double V = 0;
  // One call per iteration, so the reported time averages the four texts.
  for (auto _ : State) benchmark::DoNotOptimize(vyn::TryJz_StrToFloat(Texts[i++ % 4], V));
}
BENCHMARK(BM_JzStrToFloat);

}  // namespace
