// Temporary result tables left behind: each run's tables live in the temporary folder while a
// model holds them open, and are removed when it closes them. A process that ends without closing
// them leaves them there; the next start removes them, but never a table another Vyn (the desktop
// program or a program using the library) holds open at that moment.
#include <filesystem>

#include "model/output/outputpaths.h"
#include "model/output/vyntable.h"
#include "support/strutils.h"

namespace vyn {

std::vector<std::string> RemoveStaleTemporaryTables() {
  namespace fs = std::filesystem;
  std::vector<std::string> Removed;
  std::error_code Ec;
  fs::directory_iterator It(OutputTableTempFolder(), Ec);
  if (Ec) return Removed;  // no folder yet: nothing left behind
  std::vector<fs::path> Tables;
  for (const fs::directory_entry& E : It) {
    std::error_code StEc;
    // Links are not followed: only the program's own files in its own folder are candidates.
    if (E.is_regular_file(StEc) && !E.is_symlink(StEc) &&
        UpperCase(E.path().extension().string()) == ".DB")
      Tables.push_back(E.path());
  }
  for (const fs::path& T : Tables) {
    if (TableFileUse(T.string()) != TTableFileUse::kFree) continue;
    if (!fs::remove(T, Ec) || Ec) continue;
    for (const char* Side : {"-wal", "-shm", "-journal"}) fs::remove(T.string() + Side, Ec);
    Removed.push_back(T.string());
  }
  return Removed;
}

}  // namespace vyn
