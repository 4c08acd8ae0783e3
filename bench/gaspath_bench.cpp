// The gas path base per model evaluation: entries from the linked components, exit statics, heat
// sink transfer and the gathering of the station outputs; the fundamental pressure loss; and an
// off-design point of the smallest engine (inlet, duct, nozzle) through the run driver.
#include <benchmark/benchmark.h>

#include "tests/components/enginefixture.h"

namespace vyn {
namespace {

using gaspathtest::TGasPathModel;
using gaspathtest::TTestDuct;

// A source and a chain of N ducts with exit statics by Mach number and station outputs; every
// other duct exchanges heat with one heat sink.
void BM_GasPathEvaluation(benchmark::State& St) {
  TGasPathModel G;
  TVyncomp& HS = G.Add("HS", "THeatSinkform", {}, ctNoLink);
  TVyncomp* Prev = &G.Add("Source", "TTestSource", {ltOut1});
  for (int i = 0; i < St.range(0); ++i) {
    TVyncomp& D = G.Add("D" + std::to_string(i), "TTestDuct", {ltIn1, ltOut1});
    G.Link(*Prev, ltOut1, D, ltIn1, 2 + i);
    auto& F = G.Form<TTestDuct>(D);
    F.ExitStaticOptionCBoxFld().SetItemIndex(ssoMach);
    F.Aexit1().SetValue(0.3);
    for (TCheckFld* Box : {&F.Ottin(), &F.Optin(), &F.Ottout(), &F.Optout(), &F.Opr(), &F.Omach()})
      Box->SetChecked(true);
    if (i % 2 == 0) {
      F.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
      TNumGrid& Grid = F.Flow1HeatSinkNumGrid();
      Grid.SetCells(0, 1, "HS");
      Grid.SetCells(7, 1, "0.023*RE^0.8*PR^0.4");
      for (auto [Col, Value] : {std::pair{1, 1.0}, {2, 0.1}, {3, 0.3}, {5, 0.03}, {9, 0.01},
                                {10, 50.0}})
        Grid.SetDValues(Col, 1, Value);
    }
    Prev = &D;
  }
  (void)HS;
  if (!G.Prepare(cmDesign)) St.SkipWithError("model not prepared");
  G.M.ResetDesignState();
  G.M.Calc(cmDesign);
  G.M.DefineStatesAndErrors(cmSteadyState, stODstates);
  for (auto _ : St) benchmark::DoNotOptimize(G.M.Calc(cmSteadyState));
}
BENCHMARK(BM_GasPathEvaluation)->Arg(4)->Arg(16);

// Heat added in a burner duct: 600 K to 1200 K at Mach 0.3.
void BM_CalcFundamentalDp(benchmark::State& St) {
  TGasPathModel G;
  auto& D = G.Form<TTestDuct>(G.Add("Burner", "TTestDuct", {ltIn1, ltOut1}));
  TGasconditions In;
  In.W = 10;
  In.Pt = 10e5;
  In.Tt = 600;
  In.Composition = Air;
  const double A = 0.034;
  D.SetStaticConditions(In, A, "");
  TGasconditions Out = In;
  Out.Tt = 1200;
  Out.H = FH(1200, Air);
  for (auto _ : St) {
    TGasconditions O = Out;
    benchmark::DoNotOptimize(D.CalcFundamentalDp(In, O, A));
  }
}
BENCHMARK(BM_CalcFundamentalDp);

// One off-design steady state of inlet -> duct -> choked nozzle through the run driver
// (preparation, the solver from the last point, the closing phases), the flight Mach number
// alternating between 1.5 and 1.6 at 6 km so that every point is solved anew.
void BM_InletDuctNozzleOffDesignPoint(benchmark::State& St) {
  gaspathtest::TInletDuctNozzle E;
  if (!E.Design()) St.SkipWithError("design point failed");
  bool Faster = false;
  for (auto _ : St) {
    Faster = !Faster;
    if (!E.SteadyState(6000, Faster ? 1.6 : 1.5)) {
      St.SkipWithError("steady state failed");
      break;
    }
  }
}
BENCHMARK(BM_InletDuctNozzleOffDesignPoint);

}  // namespace
}  // namespace vyn
