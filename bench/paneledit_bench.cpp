// Re-linking a model panel of 200 components, as every drop, move and paste does.
#include <benchmark/benchmark.h>

#include "components/gaspath/registration.h"
#include "model/modelform.h"
#include "model/project/complib.h"

namespace vyn {
namespace {

void BM_TryAlllinks(benchmark::State& St) {
  RegisterModelClasses();
  RegisterGasPathClasses();
  TModelform M;
  // Ten rows of twenty ducts, each duct's inlet on the outlet of the one before it.
  for (int i = 0; i < 200; ++i)
    PlacePaletteComponent(M, "TDuctForm", "D" + std::to_string(i), (i % 20) * 70, (i / 20) * 100);
  M.TryAlllinks();
  int Linked = 0;
  for (const auto& P : M.ModelBox()) Linked += P->Cin1 != nullptr;
  if (Linked != 190) St.SkipWithError("the ducts are not linked in rows");
  for (auto _ : St) M.TryAlllinks();
}
BENCHMARK(BM_TryAlllinks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vyn
