// The XML document reader behind every project, map and layout file: any text loads or is refused
// with EXmlError; a loaded document is within the nesting limit, answers every query, and saves
// to text that loads and saves again unchanged.
#include "support/xmlnode.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(Text);
  } catch (const EXmlError&) {
    VYN_FUZZ_CHECK(!Doc.Root());
    return 0;
  }
  const TXmlNode Root = Doc.Root();
  VYN_FUZZ_CHECK(bool(Root));
  fuzz::ForElements(Root, 2000, [](TXmlNode N) {
    VYN_FUZZ_CHECK(N.TreeDepth() < MaxXmlDepth);
    (void)N.Kind();
    (void)N.Name();
    (void)N.IndexInParent();
    (void)N.ValueWithLineBreaks();
    (void)N.NodeCount();
    (void)N.Nodes(0);
    (void)N.ElementCount();
    for (int i = 0; i < N.AttributeCount() && i < 8; ++i) {
      (void)N.AttributeName(i);
      (void)N.AttributeValue(i);
    }
    (void)N.AttributeAsFloatDef("ID", 0);
    (void)N.AttributeAsIntegerDef("ID", 0);
    (void)N.AttributeAsBoolDef("ID", false);
    (void)N.NodeByName("Value");
    (void)N.FindNode("Value");
    (void)N.ReadFloat("Value", 0);
    try {
      (void)N.ReadInteger("Value");
      (void)N.ReadBool("Value");
      (void)N.ReadDateTime("Value");
    } catch (const EConvertError&) {
    }
  });
  // Saving and loading again is stable: the second save gives the first one's text.
  for (bool Indent : {false, true}) {
    const std::string Saved = Doc.SaveToString(Indent);
    TXmlDocument Again;
    Again.LoadFromString(Saved);
    VYN_FUZZ_CHECK(Again.SaveToString(Indent) == Saved);
  }
  return 0;
}
