// Maps stored in a project: a component element from any project document gives its map element
// to the map's own document and takes it back on saving, without failing and without growing: a
// second save leaves the element as the first one wrote it.
#include "maps/maphnd.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

struct TFuzzOwner : IMapOwner {
  std::string MapOwnerIDstr() const override { return "Compressor HPC"; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return true; }
};

// A map whose stored content is its description and code string.
class TNoteMap : public TMap2in_1out {
 public:
  explicit TNoteMap(IMapOwner* Owner) : TMap2in_1out(TMaptype::mtGen2in1out, Owner, {"Z"}, "", "Note map") {}
  bool ReadFromXML(TXmlNode N) override {
    Description = N.ReadString("Description");
    MapCodeStr = N.AttributeByName("MapCodeStr");
    MapLoaded = true;
    return true;
  }
  bool WriteToXML(TXmlNode N) override {
    N.SetAttribute("MapCodeStr", MapCodeStr);
    N.WriteString("Description", Description);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 32768) return 0;
  TScopedHeadlessMessages Msgs;
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const EXmlError&) {
    return 0;
  }
  TFuzzOwner Owner;
  TNoteMap M(&Owner);
  const TXmlNode Comp = Doc.Root();
  M.ReadMapFromXml(Comp, "Map");
  if (!M.MapXmlDoc) {
    M.Description = "new map";
    M.MapLoaded = true;
    M.SaveMapToLocalModelXml();
  }
  M.WriteMapToXml(Comp, "Map", true);
  const std::string Once = Doc.SaveToString(false);
  M.WriteMapToXml(Comp, "Map", true);
  VYN_FUZZ_CHECK(Doc.SaveToString(false) == Once);

  TNoteMap Copy(&Owner);
  Copy.Assign(M);
  Copy.ReadMapFromXml(Comp, "map");
  M.WriteMapToXml(Comp, "Map", false);  // a file map leaves no element
  return 0;
}
