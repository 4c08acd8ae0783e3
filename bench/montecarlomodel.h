// The case controls' small test model set up for a Monte Carlo steady-state series of Points
// drawn points (two inputs of the driven component, from a fixed seed), shared by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "components/controls/casectrlmontecarlo.h"
#include "tests/components/casectrlfixture.h"
#include "tests/components/turbojetexample.h"

namespace vyn::modeltest {

inline void SetUpDrawnSeries(TCaseModel<TMonteCarloSeriesCaseCtrlForm>& m, int Points) {
  m.FocusCase("SSS");
  m.M.Options.IterOptions.cfShowProgrBox = false;
  TMonteCarloSeriesCaseCtrlForm& C = *m.Ctrl;
  C.SetCaseCtrlPar(1, "Driven", "Xin", true);
  C.SetCaseCtrlPar(2, "Driven", "Yin", true);
  C.InputControlGrid().SetCValues(3, 1, 0.5);
  C.InputControlGrid().SetCValues(7, 1, 0.1);
  C.InputControlGrid().SetCValues(3, 2, 10);
  C.InputControlGrid().SetCValues(7, 2, 2);
  C.NrOfSimulations().SetValue(Points);
  C.Seed = 1;
  C.GenerateSeriesButtonClick();
  C.SetTransOrStStOptions();
}

// The sample turbojet loaded into a model of its own, with its tables in a private folder; a
// benchmark that cannot load it is skipped with the reason.
struct TBenchTurbojet {
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  bool Load(benchmark::State& St) {
    std::string Why;
    if (LoadTurbojetExample(B.M, Example, Why)) return true;
    St.SkipWithError(Why.c_str());
    return false;
  }
};

}  // namespace vyn::modeltest
