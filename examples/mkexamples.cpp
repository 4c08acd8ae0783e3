// Writes the example projects of this folder through the project code, then opens each again
// and runs its design case:
//
//   vyn_mkexamples [folder]      (default: the current folder)
//
// An example whose component classes are not available (not registered, or without a palette
// panel) is reported and not written; the exit code is then 2. A written example whose design
// case does not converge gives exit code 1.
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "components/controls/apiinterfacecomp.h"
#include "examples/turboprop.h"
#include "examples/turboshaftexamples.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "model/project/exampleproject.h"
#include "support/messages.h"

namespace {

using namespace vyn;

// A single-spool turbojet at sea level static: inlet, compressor, combustor, turbine and
// convergent exhaust nozzle on one gas path (stations 2 to 5), compressor and turbine on shaft 1,
// a fuel control on the combustor. 20 kg/s, compressor pressure ratio 8 at efficiency 0.83 on the
// example compressor map, 0.42 kg/s of Jet A with 5 % burner pressure loss, turbine efficiency
// 0.88 on the example turbine map driving the compressor through a spool of mechanical efficiency
// 0.99. Off design the fuel control's input is the fuel flow. (The engine tests build the same
// engine in code: tests/components/turbojetexample.h.)
//
// An API interface component lets another program drive the engine through the library: its
// outputs are the thrust (gross, ram drag and net), fuel and air flow, overall pressure ratio and
// specific fuel consumption, and in the off-design cases its input is the flight Mach number (a
// case type of its own chooses its case control rows anew).
const char* const TurbojetApiOutputs[] = {"FN", "FG", "RD", "WF", "W", "OPR", "TSFC"};

TAPIInterfaceCompForm& TurbojetApi(TModelform& Model) {
  auto* Api = dynamic_cast<TAPIInterfaceCompForm*>(Model.FindVyncompform("API"));
  if (!Api) throw std::invalid_argument("No API interface component");
  return *Api;
}

void AddTurbojetApi(TModelform& Model) {
  PlacePaletteComponent(Model, "TAPIInterfaceCompForm", "API", 0, 220);
  TNumGrid& Out = TurbojetApi(Model).OutputControlGrid();
  Out.SetRowCount(1 + int(std::size(TurbojetApiOutputs)));
  for (int r = 1; r < Out.RowCount(); ++r) {
    Out.SetCells(TAPIInterfaceCompForm::ocParameter, r, TurbojetApiOutputs[r - 1]);
    Out.SetCheckedStatus(TAPIInterfaceCompForm::ocEnabled, r, true);
  }
}

void TurbojetApiMachInput(TModelform& Model, const TExampleCase& Case) {
  TAPIInterfaceCompForm& Api = TurbojetApi(Model);
  if (Case.Type == ctpDesign) {
    // The flight speed is off-design input; the design case's empty row holds the value a stored
    // model reads back for it.
    Api.InputControlGrid().SetCells(TAPIInterfaceCompForm::icValue, 1, "0");
    return;
  }
  if (!Api.SetCaseCtrlPar(1, AmbientConditionsName, "Mach", true))
    throw std::invalid_argument("The flight Mach number is not an API input");
  Api.UpdateParameterID(1);
}

TExampleProject Turbojet() {
  TExampleProject P;
  P.ProjectName = "Turbojet";
  P.Description = "Single-spool turbojet";
  P.Notes = "Example project: single-spool turbojet, sea level static design point; off design "
            "the fuel flow is the fuel control's input.";
  P.Components = {
      {"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}},
      {"TComprform", "Compressor", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "Turbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "Turbine", {{ltIn1, 5}}},
  };
  P.Controls = {{"TFuelCtrlForm", "FuelCtrl", "Combustor"}};
  P.Values = {
      // Inlet: user specified ram recovery, no loss at static conditions.
      {"Inlet", "ModelOpt", 1},
      {"Inlet", "Wdes", 20},
      {"Inlet", "RRdes", 1},
      {"Inlet", "RRuser", 1},
      // Compressor: the shaft's speed state and its map beta.
      {"Compressor", "ModelOpt", 0},
      {"Compressor", "Ndes", 16540},
      {"Compressor", "PRdes", 8},
      {"Compressor", "ETAdes", 0.83},
      {"Compressor", "Betamapdes", 0.5},
      {"Compressor", "Ncmapdes", 1},
      // Combustor: design fuel flow, complete combustion, 5 % pressure loss.
      {"Combustor", "DesSpecOpt", 0},
      {"Combustor", "Wfdes", 0.42},
      {"Combustor", "ETAdes", 1},
      {"Combustor", "ETAuser", 1},
      {"Combustor", "dpreldes", 0.05},
      // Turbine: drives the compressor ("All required").
      {"Turbine", "ModelOpt", 0},
      {"Turbine", "Ndes", 16540},
      {"Turbine", "ETAdes", 0.88},
      {"Turbine", "ETAm", 0.99},
      {"Turbine", "PdelivRadioGrpFld", 0},
      {"Turbine", "Betamapdes", 0.5},
      {"Turbine", "Ncmapdes", 1},
      // Fuel control: fuel flow.
      {"FuelCtrl", "ModelOpt", 0},
      {"FuelCtrl", "Input1", 0.42},
      // The engine's performance among the outputs.
      {"Output Options", "Ofn", 1},
      {"Output Options", "Ofg", 1},
      {"Output Options", "Ord", 1},
      {"Output Options", "Owf", 1},
      {"Output Options", "Ow", 1},
      {"Output Options", "Oopr", 1},
      {"Output Options", "Otsfc", 1},
  };
  P.Texts = {
      {"Compressor", "ShaftID", "1"},
      {"Compressor", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"Turbine", "ShaftID", "1"},
      {"Turbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
  };
  P.Complete = AddTurbojetApi;
  P.ConfigID = "SeaLevel";
  // The design case leaves the interface off; the project opens on the steady-state case, where
  // a program drives the engine.
  P.Cases = {{"DP", ctpDesign, {{"API", "ActiveCheckFld", 0}}},
             {"SS", ctpSteadyState, {}},
             {"Series", ctpStStSeries, {}}};
  P.CompleteCase = TurbojetApiMachInput;
  P.OpenCase = "SS";
  return P;
}

struct TExample {
  const char* FileName;
  TExampleProject (*Describe)();
  const char* DesignCase;
};

const TExample Examples[] = {
    {"turbojet.xml", Turbojet, "DP"},
    {"recupturboshaft.xml", turboshaft::RecupTurboshaft, "DP"},
    {"turboshaft.xml", turboshaft::GovernedTurboshaft, "DP"},
    {"turboprop.xml", examples::TurbopropPrescribedEfficiency, "DP"},
    {"turboprop_map.xml", examples::TurbopropFixedPitch, "DP"},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string Folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  InitKernel();
  // Every class a project may name, as the program and the library register them.
  RegisterAllClasses();
  TScopedHeadlessMessages Quiet;
  int Result = 0;
  for (const TExample& E : Examples) {
    const std::string FileName = Folder + E.FileName;
    std::string Error;
    {
      TModelform Model;
      Error = WriteExampleProject(Model, E.Describe(), FileName);
    }
    if (!Error.empty()) {
      std::fprintf(stderr, "%s not written: %s\n", FileName.c_str(), Error.c_str());
      Result = 2;
      continue;
    }
    TModelform Model;
    Error = RunExampleCase(Model, FileName, E.DesignCase);
    if (!Error.empty()) {
      std::fprintf(stderr, "%s written, but: %s\n", FileName.c_str(), Error.c_str());
      // What the run said on its way.
      for (const TMessageRecord& R : Quiet->Messages())
        std::fprintf(stderr, "  %s\n", R.Text.c_str());
      if (Result == 0) Result = 1;
      continue;
    }
    std::printf("%s written; its case %s converges\n", FileName.c_str(), E.DesignCase);
  }
  return Result;
}
