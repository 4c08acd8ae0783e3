// The map files a project names for maps other than a compressor's, turbine's or propeller's: a
// combustor's efficiency and pressure loss maps, an inlet's recovery map, a heat exchanger's
// effectiveness map, a duct's pressure loss map and the installation's spillage drag map, every
// one naming the same text file beside the project, the file holding the fuzzer's bytes
// (tests/fuzz/fuzzprojectmaps.h says what each input must give).
#include "tests/fuzz/fuzzprojectmaps.h"

namespace {

vyn::fuzz::TProjectMapsHarness Harness;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace vyn::fuzz;
  const std::string Map = FileMapFields("Map1ControlFrame");
  Harness.Initialize(
      "vyn-projectothermaps-fuzz",
      MapProject({{"Inlet", "TInlet", RadioField("ModelOpt", 3) + Map, 1, 2},
                  {"Combustor", "TCombustor",
                   RadioField("ModelOpt", 1) + Map + RadioField("DpOptions", 2) +
                       FileMapFields("dPlossMapControlFrame"),
                   3, 4},
                  {"Recuperator", "THXform", RadioField("ModelOpt", 1) + Map, 5, 6},
                  {"Duct", "TDuctForm", RadioField("DpOptions1", 2) + FileMapFields("PressLossMapFlow1ControlFrame"), 7, 8},
                  {"Installation", "TInstallEffectsForm",
                   CheckField("SpillDragActiveCheckFld") + FileMapFields("SpillCoeffMapControlFrame")}}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return Harness.Run(Data, Size);
}
