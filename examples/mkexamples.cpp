// Writes the example projects of this folder through the project code, then opens each again
// and runs its design case:
//
//   vyn_mkexamples [folder]      (default: the current folder)
//
// An example whose component classes are not available (not registered, or without a palette
// panel) is reported and not written; the exit code is then 2. A written example whose design
// case does not converge gives exit code 1.
#include <cstdio>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "examples/turboprop.h"
#include "model/modelform.h"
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
  };
  P.Texts = {
      {"Compressor", "ShaftID", "1"},
      {"Compressor", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"Turbine", "ShaftID", "1"},
      {"Turbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
  };
  P.ConfigID = "SeaLevel";
  P.Cases = {{"DP", ctpDesign, {}}, {"SS", ctpSteadyState, {}}, {"Series", ctpStStSeries, {}}};
  return P;
}

struct TExample {
  const char* FileName;
  TExampleProject (*Describe)();
  const char* DesignCase;
};

const TExample Examples[] = {
    {"turbojet.xml", Turbojet, "DP"},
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
