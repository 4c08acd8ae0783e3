// The model window's layout as a project file keeps it (the "Docking" element): read, written
// again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/windowcore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  TDockingLayout L;
  if (!ReadDockingLayout(std::string(reinterpret_cast<const char*>(Data), Size), L)) return 0;
  TDockingLayout Again;
  if (!ReadDockingLayout(WriteDockingLayout(L), Again) || Again.State != L.State ||
      Again.Panels.size() != L.Panels.size())
    std::abort();
  return 0;
}
