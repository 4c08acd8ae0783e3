// The map files a project names, read as a run of the project starts: a compressor, a turbine and
// a propeller that each name the same text file beside the project, the file holding the fuzzer's
// bytes (tests/fuzz/fuzzprojectmaps.h says what each input must give).
#include "tests/fuzz/fuzzprojectmaps.h"

namespace {

vyn::fuzz::TProjectMapsHarness Harness;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using vyn::fuzz::FileMapFields;
  const std::string Map = FileMapFields("Map1ControlFrame");
  Harness.Initialize("vyn-projectmaps-fuzz", vyn::fuzz::MapProject({{"Compressor", "TComprForm", Map, 2, 3},
                                                                    {"Turbine", "TTurbin", Map, 4, 5},
                                                                    {"Propeller", "TPropellerForm", Map}}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return Harness.Run(Data, Size);
}
