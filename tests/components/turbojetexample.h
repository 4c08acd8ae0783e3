// The sample turbojet of examples/turbojet for the case controls' test and benchmark on a whole
// engine: a Monte Carlo series of 1000 steady-state points with a drawn ambient temperature
// offset.
#pragma once

#include <filesystem>
#include <string>

#include "components/controls/casectrlmontecarlo.h"
#include "model/options/flycon.h"
#include "tests/model/modelfixture.h"

namespace vyn::modeltest {

// Loads examples/turbojet into M with a steady-state series case focused. False, with Why, while
// the example is not there: its gas path and turbomachinery components and the project reader
// are being built. Switch the test and the benchmark on by filling in the reading here.
inline bool LoadTurbojetExample(TModelform& /*M*/, std::string& Why) {
  const std::filesystem::path Example = std::filesystem::path(VYN_SOURCE_DIR) / "examples" / "turbojet";
  Why = std::filesystem::exists(Example)
            ? "examples/turbojet is there: read its project into the model here"
            : "waits for examples/turbojet (gas path and turbomachinery components, project reader)";
  return false;
}

// Puts a Monte Carlo series case control on the model: the ambient temperature offset drawn
// around 0 K with a standard deviation of 5 K at 1000 points, from a fixed seed.
inline TMonteCarloSeriesCaseCtrlForm& AddTemperatureMonteCarlo(TModelBuilder& B) {
  RegisterCaseControlClasses();
  TVyncomp& P = B.Add("MonteCarlo", "TMonteCarloSeriesCaseCtrlForm", {}, ctNoLink);
  P.ModelConfigType = ctCfgCase;
  auto& C = B.Form<TMonteCarloSeriesCaseCtrlForm>(P);
  B.M.FlightConditionsForm->OffDesign.AtmosModelType->SetItemIndex(1);  // ISA+: dTs applies
  C.SetCaseCtrlPar(1, AmbientConditionsName, "Dts", true);
  C.InputControlGrid().SetCValues(3, 1, 0);
  C.InputControlGrid().SetCValues(7, 1, 5);
  C.NrOfSimulations().SetValue(1000);
  C.Seed = 1000;
  C.GenerateSeriesButtonClick();
  C.SetTransOrStStOptions();
  return C;
}

}  // namespace vyn::modeltest
