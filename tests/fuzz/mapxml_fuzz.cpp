// Fuzz harness of the map XML readers: a "TMap" element read by every map class (and a "TMapGrid"
// element read into a grid), then the loaded maps looked up, described and written again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "maps/mapgrid.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using vyn::fuzz::TQuietMessages;

struct TQuietOwner : vyn::IMapOwner {
  std::string MapOwnerIDstr() const override { return "Fuzz"; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return true; }
};

void Exercise(vyn::TMap& M) {
  M.DesignPointShapeVisible = true;
  M.SFmg = vyn::SFunity;
  if (!M.MapLoaded) return;
  (void)M.ExtraStatusString();
  double O1 = 0, O2 = 0, O3 = 0;
  try {
    if (auto* P = dynamic_cast<vyn::TPropellerMap*>(&M)) {
      double Beta = 0;
      P->Out3for_given_PropPitchAngle_and_J(P->Yin[1], 0.5, "Fuzz", Beta, O2, O3);
      P->GetStaticCondOut(0.1, "Fuzz", O1);
    } else if (auto* C = dynamic_cast<vyn::TCompressorMap*>(&M)) {
      (void)C->SurgeMargin(C->Wc_stall[1], 1.5);
    } else if (auto* M3 = dynamic_cast<vyn::TMap2in_3out*>(&M)) {
      M3->Out3(0.5, 0.5, "Fuzz", O1, O2, O3);
    } else if (auto* M2 = dynamic_cast<vyn::TMap2in_1out*>(&M)) {
      M2->Out1(0.5, 0.5, "Fuzz", O1);
    } else if (auto* M1 = dynamic_cast<vyn::TMap1in_1out*>(&M)) {
      M1->Out1(0.5, "Fuzz", O1);
    }
  } catch (const std::exception&) {
    // Look-ups of a degenerate table raise; that is their way of refusing it.
  }
  vyn::TXmlDocument Out("TMap");
  M.WriteToXML(Out.Root());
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
