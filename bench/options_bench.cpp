// The flight conditions at the start of every evaluation, and a model created with its option forms.
#include <benchmark/benchmark.h>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "support/messages.h"

namespace vyn {
namespace {

// A transient case with a three-row flight table (climb and acceleration) and humid air.
struct TFlightBench {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TXmlDocument Doc;
  TFormFlyCon& F = *M.FlightConditionsForm;
  TFlightBench() {
    Doc.LoadFromString("<Project><Case ID=\"1\" Mode=\"Transient\"/></Project>");
    M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    F.InitializeControlStates();
    TTimeSeriesGrid& G = *F.TransGrid;
    G.SetRowCount(4);
    const double Rows[3][3] = {{0, 0, 0.2}, {30, 6000, 0.6}, {60, 11000, 0.8}};
    for (int r = 1; r <= 3; ++r) {
      G.SetDValues(0, r, Rows[r - 1][0]);
      G.SetDValues(1, r, Rows[r - 1][1]);
      G.SetDValues(8, r, Rows[r - 1][2]);
      G.SetCells(11, r, "ISA");
    }
    F.OffDesign.HumiditySpec->SetItemIndex(2);
    F.OffDesign.HumRelPerc->SetValue(60);
  }
};

// Every evaluation of one time step asks for the same conditions.
void BM_AmbConditionsPerEvaluation(benchmark::State& St) {
  TFlightBench B;
  B.F.SetAmbConditions(cmTransient, 12.5);
  for (auto _ : St) benchmark::DoNotOptimize(B.F.SetAmbConditions(cmTransient, 12.5));
}
BENCHMARK(BM_AmbConditionsPerEvaluation);

// The first evaluation of each new time step: the table row and the fields change.
void BM_AmbConditionsNewTimeStep(benchmark::State& St) {
  TFlightBench B;
  double t = 0;
  for (auto _ : St) {
    t = t > 59 ? 0 : t + 0.02;
    benchmark::DoNotOptimize(B.F.SetAmbConditions(cmTransient, t));
  }
}
BENCHMARK(BM_AmbConditionsNewTimeStep);

// A model with its seven option forms and flight conditions.
void BM_ModelWithOptionForms(benchmark::State& St) {
  TScopedHeadlessMessages Msgs;
  for (auto _ : St) {
    TModelform M;
    benchmark::DoNotOptimize(M.OutpOptions.get());
  }
}
BENCHMARK(BM_ModelWithOptionForms);

}  // namespace
}  // namespace vyn
