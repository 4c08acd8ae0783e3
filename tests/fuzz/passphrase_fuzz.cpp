// Protected projects: any stored text deciphers to a project or is recognised as a wrong
// passphrase (never a failure), and any project text that enciphers reads back as it was written.
#include "kernel/xml/passphrase.h"
#include "support/codepage.h"
#include "support/xmlnode.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 16384) return 0;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Text = In.Rest();

  // The text as stored cipher text, under a passphrase and as the passphrase hand-over.
  std::string Project;
  if (TryDecipherProjectText(Text, "open sesame", Project)) VYN_FUZZ_CHECK(IsProjectXmlText(Project));
  VYN_FUZZ_CHECK(TryDecipherProjectText(Text, "open sesame", Project) || Project.empty());
  (void)DecipherPassphrase(Text);

  // The text as a project to protect: refused with a reason, or it reads back.
  if (Mode & 1) {
    const std::string Passphrase = Text.substr(0, Mode % 16);
    try {
      const std::string Cipher = EncipherProjectText(Text, Passphrase);
      std::string Back;
      VYN_FUZZ_CHECK(TryDecipherProjectText(Cipher, Passphrase, Back));
      // As written; bytes that are no UTF-8 read as the code page of older files.
      VYN_FUZZ_CHECK(Back == Text || Back == Windows1252ToUtf8(Text));
    } catch (const EXmlError&) {
    }
    VYN_FUZZ_CHECK(DecipherPassphrase(EncipherPassphrase(Passphrase)).size() <= 4 * Passphrase.size());
  }
  return 0;
}
