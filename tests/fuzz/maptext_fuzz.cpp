// Text map files: any file reads into a one-input, a two-input or a three-output map, or into the
// compressor, turbine or propeller map the components make (with their surge line, pressure ratio
// limits and static table), or is refused with a message, never beyond the map's fixed tables; a
// map that loaded answers look-ups with finite values or a reported failure, and writes a file
// that reads back.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "kernel/thermo/vyntypes.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string Folder;

struct TFuzzOwner : IMapOwner {
  std::string MapOwnerIDstr() const override { return "Compressor HPC"; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return true; }
};

// Reads the file as a map made by MakeMap and, when it loads, looks it up and writes it out and
// back.
template <class Make, class Lookup>
void Exercise(Make&& MakeMap, const std::string& File, Lookup&& L) {
  auto M = MakeMap();
  M->SetPathName(File, "", false);
  bool Ok = false;
  try {
    Ok = M->ReadFromTextFile("Compressor HPC");
  } catch (const Vynexception&) {
    return;
  }
  if (!Ok || !M->MapLoaded) return;
  VYN_FUZZ_CHECK(M->Nrows >= 0 && M->Nrows <= MaxMapRows);
  for (double X : {-1.0, 0.0, 0.5, 1.0, 2.5, 1e6}) {
    try {
      L(*M, X);
    } catch (const Vynexception&) {
    }
  }
  const std::string Out = Folder + "/written.map";
  if (M->WriteToTextFile("Compressor HPC", Out)) {
    auto Back = MakeMap();
    Back->SetPathName(Out, "", false);
    try {
      VYN_FUZZ_CHECK(Back->ReadFromTextFile("Compressor HPC"));
    } catch (const Vynexception&) {
      VYN_FUZZ_CHECK(false);
    }
    VYN_FUZZ_CHECK(Back->Nrows == M->Nrows);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = fuzz::ScratchFolder("vyn-maptext-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string File = Folder + "/input.map";
  std::ofstream(File, std::ios::binary | std::ios::trunc) << In.Rest();
  TFuzzOwner Owner;

  // The keywords the components give their maps.
  const std::vector<std::string> TurboKeywords{"Mass Flow", "Efficiency", "Pressure Ratio"};
  const auto Out3Finite = [](TMap2in_3out& M, double X, double Y, const char* IDstr) {
    double O1 = 0, O2 = 0, O3 = 0;
    if (M.Out3(X, Y, IDstr, O1, O2, O3))
      VYN_FUZZ_CHECK(std::isfinite(O1) && std::isfinite(O2) && std::isfinite(O3));
  };
  switch (Mode % 6) {
    case 0:
      Exercise(
          [&] {
            return std::make_unique<TMap1in_1out>(TMaptype::mtXY, &Owner,
                                                  std::vector<std::string>{"Wc - dPrel"}, "", "Loss map");
          },
          File,
          [](TMap1in_1out& M, double X) {
            double O = 0;
            if (M.Out1(X, "Duct D1", O)) VYN_FUZZ_CHECK(std::isfinite(O));
          });
      break;
    case 1:
      Exercise(
          [&] {
            return std::make_unique<TMap2in_1out>(TMaptype::mtHX, &Owner,
                                                  std::vector<std::string>{"Effectiveness"}, "", "HX map");
          },
          File,
          [](TMap2in_1out& M, double X) {
            double O = 0;
            if (M.Out1(X, X * 10, "Recuperator R1", O)) VYN_FUZZ_CHECK(std::isfinite(O));
          });
      break;
    case 2:
      Exercise(
          [&] {
            return std::make_unique<TMap2in_3out>(TMaptype::mtCompressor, &Owner,
                                                  std::vector<std::string>{"Wc", "Eta", "PR"}, "", "HPC map");
          },
          File, [&](TMap2in_3out& M, double X) { Out3Finite(M, X, 1 - X, "Compressor HPC"); });
      break;
    case 3:
      Exercise(
          [&] {
            return std::make_unique<TCompressorMap>(TMaptype::mtCompressor, &Owner, TurboKeywords, "",
                                                    "Compressor Map");
          },
          File,
          [&](TCompressorMap& M, double X) {
            Out3Finite(M, X, 1 - X, "Compressor HPC");
            // A surge margin is a number or a reported failure.
            VYN_FUZZ_CHECK(std::isfinite(M.SurgeMargin(X, 1 + X)));
          });
      break;
    case 4:
      Exercise(
          [&] {
            return std::make_unique<TTurbineMap>(TMaptype::mtTurbine, &Owner,
                                                 std::vector<std::string>{"Mass Flow", "Efficiency", ""},
                                                 "", "Vyn Turbine Map");
          },
          File, [&](TTurbineMap& M, double X) { Out3Finite(M, X, 1 - X, "Turbine HPT"); });
      break;
    default:
      Exercise(
          [&] {
            return std::make_unique<TPropellerMap>(
                TMaptype::mtPropeller, &Owner,
                std::vector<std::string>{"Advance Ratio", "Efficiency", "Power Coefficient"}, "",
                "Vyn Propeller Map");
          },
          File,
          [&](TPropellerMap& M, double X) {
            Out3Finite(M, X, 10 * X, "Propeller P1");
            double O = 0, Beta = 0, Eta = 0, CPW = 0;
            if (M.GetStaticCondOut(X, "Propeller P1", O)) VYN_FUZZ_CHECK(std::isfinite(O));
            if (M.Out3for_given_PropPitchAngle_and_J(10 * X, X, "Propeller P1", Beta, Eta, CPW))
              VYN_FUZZ_CHECK(std::isfinite(Beta) && std::isfinite(Eta) && std::isfinite(CPW));
          });
      break;
  }
  return 0;
}
