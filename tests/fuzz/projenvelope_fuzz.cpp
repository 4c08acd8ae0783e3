// The file of an enciphered project, as the program opens whatever file is named like a project:
// read as an XML document, the text of its "EncryptedProject" element deciphered with the
// passphrase typed (the corpus's enciphered projects are enciphered under "fuzz"), and the
// deciphered text read as the project's document. Nothing escapes but the document's own refusal
// of a text, a refused cipher text leaves no project text behind, and a deciphered project is a
// document with a root element.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/xml/passphrase.h"
#include "support/xmlnode.h"
#include "tests/fuzz/fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(Text);
  } catch (const EXmlError&) {
    return 0;
  }
  const TXmlNode Enc = Doc.Root() ? Doc.Root().NodeByName("EncryptedProject") : TXmlNode();
  if (!Enc) return 0;
  std::string Plain = "stale";
  if (!TryDecipherProjectText(Enc.Value(), "fuzz", Plain)) {
    VYN_FUZZ_CHECK(Plain.empty());
    return 0;
  }
  try {
    Doc.LoadFromString(Plain);
  } catch (const EXmlError&) {
    return 0;
  }
  VYN_FUZZ_CHECK(!Doc.Root().IsNull());
  return 0;
}
