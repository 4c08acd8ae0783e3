// Version texts from files and from the update server, and the version description the server
// sends: nothing escapes, a comparison is antisymmetric, and a text is its own version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/updatecheck.h"
#include "support/versioncompare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const std::string Latest = GetVersionFromText(Text);
  const std::size_t Half = Size / 2;
  const std::string A = Text.substr(0, Half), B = Text.substr(Half);
  const auto AB = VersionCompare(A, B), BA = VersionCompare(B, A);
  if (AB.has_value() != BA.has_value()) std::abort();
  if (AB && *AB != -*BA) std::abort();
  TVersionNumbers N;
  if (ParseVersionNumbers(A, N) && VersionCompare(A, A + " ") != 0) std::abort();
  (void)Latest;
  return 0;
}
