// The command strings of the ARP4868 interface, as a caller passes them to d4868parseString.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/arp4868cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn::api::arpcmd;
  const TParsedCommand R =
      ParseCommand(std::string_view(reinterpret_cast<const char*>(Data), Size));
  if (R.Status == 0 && R.Operation == TCmdOperation::None) __builtin_trap();
  if (R.Status != 0 && R.Text.empty()) __builtin_trap();
  return 0;
}
