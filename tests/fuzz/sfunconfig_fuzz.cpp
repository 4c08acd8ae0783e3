// The simulation block's configuration file: whatever its bytes, reading it ends with widths and a
// model file name of at most 510 characters on one line (a quoted name may hold blanks and "#").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sfunction/sfunconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn::sfun;
  std::vector<uint8_t> Copy(Data, Data + Size);
  std::FILE* File = fmemopen(Size ? Copy.data() : nullptr, Size, "r");
  if (!File) return 0;
  const TSfunConfig C = ReadConfigFile(File);
  std::fclose(File);
  const std::string& Name = C.ModelFileName;
  if (Name.size() > CfgModelNameMax) std::abort();
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (c == 0 || c == '\n') std::abort();
  }
  return 0;
}
