// vyn_mapgen: writes the example performance maps (examples/maps) from the formulas of
// examplemaps.h.
//
//   vyn_mapgen <folder>      writes every example map into the folder
//   vyn_mapgen --list        names the maps and what they serve
#include <filesystem>
#include <iostream>
#include <string>

#include "examples/mapgen/examplemaps.h"
#include "kernel/thermo/vyntypes.h"

int main(int argc, char** argv) {
  using namespace vyn::examples;
  const std::string Arg = argc == 2 ? argv[1] : "";
  if (Arg.empty() || Arg == "-h" || Arg == "--help") {
    std::cerr << "usage: vyn_mapgen <folder> | --list\n";
    return 2;
  }
  if (Arg == "--list") {
    for (const TExampleMap& M : ExampleMaps()) std::cout << M.FileName << "  " << M.Purpose << "\n";
    return 0;
  }
  std::error_code Ec;
  if (!std::filesystem::is_directory(Arg, Ec)) {
    std::cerr << "vyn_mapgen: no folder " << Arg << "\n";
    return 1;
  }
  vyn::InitKernel();
  std::string Error;
  if (!WriteExampleMaps(Arg, Error)) {
    std::cerr << "vyn_mapgen: " << Error << "\n";
    return 1;
  }
  for (const TExampleMap& M : ExampleMaps()) std::cout << "wrote " << M.FileName << "\n";
  return 0;
}
