// Evaluation speed of a compiled expression: what a calculated column or an expression field pays
// per value once its formula is compiled.
#include <benchmark/benchmark.h>

#include <string>

#include "support/parser/jzparser.h"

namespace {

// Ten operations: *, /, +, SQRT, ^2, +, -, MAX, * and +.
constexpr const char* kExpression = "A*B/C+SQRT(D^2+A)-MAX(B,C)*-2+X";

void BM_ParserEvaluate(benchmark::State& State) {
  vyn::TJzParser P;
  P.SetVar("A", 1.5);
  P.SetVar("B", 2.5);
  P.SetVar("C", 0.75);
  P.SetVar("D", 3.0);
  vyn::PParserFloat x = P.SetVariable("X", 0.0);
  P.SetExpression(kExpression);
  double v = 0;
  for (auto _ : State) {
    *x = v * 1e-9;  // a new value each time, as a caller refreshing its variables would
    v += P.Value();
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ParserEvaluate);

void BM_ParserCompile(benchmark::State& State) {
  vyn::TJzParser P;
  for (const char* n : {"A", "B", "C", "D", "X"}) P.SetVar(n, 1.0);
  for (auto _ : State) {
    P.SetExpression(kExpression);
    benchmark::DoNotOptimize(P.LinkedOperationList());
  }
}
BENCHMARK(BM_ParserCompile);

// A damaged text that splits nowhere ("B" and 400 minus signs): what a field pays before it
// reports the text as too complex.
void BM_ParserRefuseDamagedText(benchmark::State& State) {
  vyn::TJzParser P;
  P.SetVar("B", 1.0);
  const std::string text = "B" + std::string(400, '-');
  for (auto _ : State) {
    try {
      P.SetExpression(text);
    } catch (const vyn::EExpressionTooComplex&) {
    }
  }
}
BENCHMARK(BM_ParserRefuseDamagedText)->Unit(benchmark::kMillisecond);

}  // namespace
