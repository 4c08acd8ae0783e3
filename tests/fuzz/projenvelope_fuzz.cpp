// The file of an enciphered project, as any file named like a project may hold it: the envelope is
// read, its cipher text deciphered, the result taken as UTF-8 or Windows-1252 and checked to be a
// document. Nothing escapes, and a refused file leaves no project text behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/xml/passphrase.h"
#include "kernel/xml/projenvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  static const std::string Key = ProjectKeyOfPassphrase("fuzz");
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  std::string Project = "stale", Error;
  const TEnvelopeOpen R = OpenProjectEnvelope(Text, Key, Project, Error);
  if (R == TEnvelopeOpen::Refused && (!Project.empty() || Error.empty())) std::abort();
  if (R == TEnvelopeOpen::Opened && !IsProjectXmlText(Project)) std::abort();
  // The input taken as bare cipher text.
  std::string Plain;
  if (TryDecipherProjectTextWithKey(Text, Key, Plain) && !IsProjectXmlText(Plain)) std::abort();
  return 0;
}
