// The data block a second start hands over: whatever bytes arrive, the parse either refuses them
// or gives non-empty texts without NUL that build the same block again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/singleinstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  const std::string Block(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> Params;
  if (!ParseCopyDataBlock(Block, Params)) {
    if (!Params.empty()) std::abort();
    return 0;
  }
  for (const std::string& P : Params)
    if (P.empty() || P.find('\0') != std::string::npos) std::abort();
  if (CopyDataBlock(Params) != Block) std::abort();
  return 0;
}
