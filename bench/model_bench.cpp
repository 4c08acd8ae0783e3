// Model preparation and the per-evaluation cost of the dynamic elements, shafts and bleeds.
#include <benchmark/benchmark.h>

#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/messages.h"

namespace vyn {
namespace {

// Head of the chain in BM_CalculationOrder, selected there by its registered class name; it adds
// the inlet interface to a plain component form.
class TBenchInlet : public TVyncompform, public IInletForm {
 public:
  using TVyncompform::TVyncompform;
  std::string ClassName() const override { return "TBenchInlet"; }
  int InletNumber() const override { return 1; }
};

// One evaluation's worth of element calls of a mid-size engine model.
void BM_DynamicElementsStep(benchmark::State& St) {
  TFirstOrder Lags[8];
  TIntegrator Int;
  TRateLimiter Rate;
  TBacklash Back;
  for (auto& L : Lags) L.SetSteadyState();
  double x = 0;
  for (auto _ : St) {
    // The input climbs 0.001 per time step of 0.02, a slope of 0.05, well inside the rate limits
    // of -1 and 1.
    x += 1e-3;
    double s = 0;
    for (auto& L : Lags) s += L.Ffirstorder(cmTransient, TTimeStep(0.02), TTimeConstant(0.5), x);
    s += Int.Fintegral(cmTransient, TTimeStep(0.02), TStartValue(0), x);
    s += Rate.Fratelimiter(cmTransient, TTimeStep(0.02), x, TMaxRate(1), TMinRate(-1));
    s += Back.FBacklash(cmTransient, TTimeStep(0.02), TStartValue(0), TDeadBandWidth(0.1), x);
    // The sum takes in all eleven element results, so none of the calls can be dropped as unused.
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_DynamicElementsStep);

void BM_CalcBleed(benchmark::State& St) {
  InitKernel();
  TGasconditions In;
  In.W = 20;
  In.Tt = 500;
  In.Pt = 5e5;
  In.Composition = Air;
  // H is derived from Tt and the composition, so it must be set after both and again if either
  // changes.
  In.H = FH(In.Tt, Air);
  TBleed B(nullptr, 1, btFracconst, 0, 0.05, 0.5);
  for (auto _ : St) {
    // New sums for each pass keep one call's result from carrying into the next.
    TBleedSums Sums;
    benchmark::DoNotOptimize(B.CalcBleed(cmSteadyState, In, 1e-6, 0, 2e5, 8e5, 0.9, Sums));
  }
}
BENCHMARK(BM_CalcBleed);

// Links, checks and orders a chain of N components behind one inlet.
void BM_CalculationOrder(benchmark::State& St) {
  TScopedHeadlessMessages Msgs;
  VyncompformRegistry().RegisterClass<TBenchInlet>("TBenchInlet");
  TModelform M;
  M.Options.WarnIfNotLinked = false;
  TVyncomp* Prev = nullptr;
  for (int i = 0; i < St.range(0); ++i) {
    auto P = std::make_unique<TVyncomp>();
    P->SetName("C" + std::to_string(i));
    P->Formclassname = i == 0 ? "TBenchInlet" : "TVyncompform";
    if (i > 0) P->AddLink(ltIn1, 0, 30);
    P->AddLink(ltOut1, 70, 30);
    P->CompformCreate();
    // The model takes ownership and P is left empty, so the linking below uses the returned
    // reference.
    TVyncomp& C = M.AddComponent(std::move(P));
    // The first component has no predecessor, so 10 components give 9 links.
    if (Prev) {
      bool Changed = false;
      Prev->GetLink(ltOut1)->SetLinked(*C.GetLink(ltIn1), Changed);
    }
    Prev = &C;
  }
  for (auto _ : St) benchmark::DoNotOptimize(M.MakeCalculationCompList(true));
}
BENCHMARK(BM_CalculationOrder)->Arg(10)->Arg(50);

}  // namespace
}  // namespace vyn
