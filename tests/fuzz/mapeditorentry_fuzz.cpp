// The map editor launcher finds the desktop's text editor in the XDG "mimeapps.list" and
// "mimeinfo.cache" files, which anything may have written. Whatever such a file holds, the entry
// found is none or an existing regular file in an applications folder, named in a "text/plain"
// line of the file: never a folder, a FIFO, or a path the name leads out of the folder to.
// The first byte chooses the file the rest becomes: the user's mimeapps.list, the applications
// folder's mimeapps.list or its mimeinfo.cache.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "maps/ui/mapcontrolwidget.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string Scratch;

// Whether some line of Text names Id after a "text/plain" key.
bool ListedForText(const std::string& Text, const std::string& Id) {
  std::istringstream Lines(Text);
  for (std::string Line; std::getline(Lines, Line);) {
    const auto Key = Line.find("text/plain");
    if (Key != std::string::npos && Line.find(Id, Key) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = fuzz::ScratchFolder("vyn-mapeditorentry-fuzz");
  namespace fs = std::filesystem;
  for (const char* D : {"/config", "/data/applications", "/data/applications/folder.desktop", "/etc", "/share"})
    fs::create_directories(Scratch + D);
  for (const char* E : {"editor.desktop", "viewer.desktop"})
    std::ofstream(Scratch + "/data/applications/" + E) << "[Desktop Entry]\nType=Application\nExec=true %f\n";
  std::ofstream(Scratch + "/share/outside.desktop") << "[Desktop Entry]\n";
  ::mkfifo((Scratch + "/data/applications/fifo.desktop").c_str(), 0600);
  ::setenv("XDG_CONFIG_HOME", (Scratch + "/config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (Scratch + "/etc").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Scratch + "/data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (Scratch + "/share").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Which = In.Choice() % 3;
  const std::string Text = In.Rest();
  const std::string Apps = Scratch + "/data/applications/";
  const std::string Files[] = {Scratch + "/config/mimeapps.list", Apps + "mimeapps.list", Apps + "mimeinfo.cache"};
  for (const std::string& F : Files) std::filesystem::remove(F);
  std::ofstream(Files[Which], std::ios::binary) << Text;

  const std::string Entry = TProcessMapEditor::TextEditorDesktopFile();
  if (Entry.empty()) return 0;
  VYN_FUZZ_CHECK(Entry == Apps + "editor.desktop" || Entry == Apps + "viewer.desktop");
  VYN_FUZZ_CHECK(ListedForText(Text, Entry.substr(Apps.size())));
  return 0;
}
