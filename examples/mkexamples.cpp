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
#include "model/modelform.h"
#include "model/project/exampleproject.h"
#include "support/messages.h"

namespace {

using namespace vyn;

// A single-spool turbojet at sea level static: inlet, compressor, combustor, turbine and
// convergent exhaust nozzle on one gas path (stations 2 to 5), compressor and turbine on one
// shaft. 20 kg/s, pressure ratio 8, turbine entry 1400 K.
TExampleProject Turbojet() {
  TExampleProject P;
  P.ProjectName = "Turbojet";
  P.Description = "Single-spool turbojet";
  P.Notes = "Example project: single-spool turbojet, sea level static design point.";
  P.Components = {
      {"TInlet", "Inlet", 0, 0, "", {{ltOut1, 2}}},
      {"TComprform", "Compressor", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "Turbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "Turbine", {{ltIn1, 5}}},
  };
  P.Values = {
      {"Inlet", "Wdes", 20},          {"Inlet", "RRdes", 1},
      {"Compressor", "PRdes", 8},     {"Compressor", "ETAdes", 0.85},
      {"Combustor", "DesSpecOpt", 1},  // exit temperature given
      {"Combustor", "Texitdes", 1400}, {"Combustor", "ETAdes", 0.995},
      {"Combustor", "dpreldes", 0.04}, {"Turbine", "ETAdes", 0.88},
  };
  P.ConfigID = "SeaLevel";
  P.Cases = {{"DP", ctpDesign, {}}, {"SS", ctpSteadyState, {}}};
  return P;
}

struct TExample {
  const char* FileName;
  TExampleProject (*Describe)();
  const char* DesignCase;
};

const TExample Examples[] = {{"turbojet.xml", Turbojet, "DP"}};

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
      if (Result == 0) Result = 1;
      continue;
    }
    std::printf("%s written; its case %s converges\n", FileName.c_str(), E.DesignCase);
  }
  return Result;
}
