// Fuzz harness of the map XML readers: a "TMap" element read by every map class (and a "TMapGrid"
// element read into a grid), then the loaded maps looked up, described and written again. A map
// that loads gives finite values or refuses the look-up with its error, and what it writes reads
// back into a map of its class that writes the same again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "maps/mapgrid.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzmaps.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using vyn::fuzz::TQuietMessages;

struct TQuietOwner : vyn::IMapOwner {
  std::string MapOwnerIDstr() const override { return "Fuzz"; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return true; }
};

// The element M writes of itself.
std::string Written(vyn::TMap& M) {
  vyn::TXmlDocument Out("TMap");
  M.WriteToXML(Out.Root());
  return Out.SaveToString();
}

void Exercise(vyn::TMap& M) {
  M.DesignPointShapeVisible = true;
  M.SFmg = vyn::SFunity;
  if (!M.MapLoaded) return;
  (void)M.ExtraStatusString();
  vyn::fuzz::CheckLookups(M);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TQuietMessages Quiet;
  vyn::SetMessageService(&Quiet);
  vyn::TXmlDocument Doc;
  if (!vyn::fuzz::LoadXmlInput(Data, Size, Doc)) return 0;
  const vyn::TXmlNode Root = Doc.Root();
  TQuietOwner Owner;
  const std::vector<std::string> Keys{"Mass Flow", "Efficiency", "Pressure Ratio"};
  for (vyn::TMapClass Class :
       {&vyn::TMap1in_1outClass, &vyn::TMap2in_1outClass, &vyn::TMap2in_2outClass,
        &vyn::TCompressorMapClass, &vyn::TTurbineMapClass, &vyn::TPropellerMapClass}) {
    std::unique_ptr<vyn::TMap> M = Class->Create(vyn::TMaptype::mtGen2in1out, &Owner, Keys, "", "Fuzz");
    M->ReadFromXML(Root);
    Exercise(*M);
    if (M->MapLoaded) {
      const std::string Once = Written(*M);
      vyn::TXmlDocument Back;
      Back.LoadFromString(Once);
      std::unique_ptr<vyn::TMap> Again = Class->Create(vyn::TMaptype::mtGen2in1out, &Owner, Keys, "", "Fuzz");
      VYN_FUZZ_CHECK(Again->ReadFromXML(Back.Root()) && Again->MapLoaded);
      VYN_FUZZ_CHECK(Written(*Again) == Once);
    } else {
      (void)Written(*M);
    }
    // The same element as a local map of a component, saved again.
    M->ReadMapFromXml(Root, "Map");
    M->WriteMapToXml(Root, "Map", true);
  }
  // A map grid.
  vyn::TNumGrid Grid("SchedMapsNumGrid");
  std::unique_ptr<vyn::TXmlDocument> GridDoc;
  vyn::ReadMapGridFromXml(Root, GridDoc, Grid, &Owner, {"Mass Flow"}, vyn::TMaptype::mtGen2in1out,
                          &vyn::TMap2in_1outClass, "Fuzz");
  vyn::TMap *A = nullptr, *B = nullptr;
  vyn::Free2DMapGridMaps(Grid, -1, A, B);
  return 0;
}
