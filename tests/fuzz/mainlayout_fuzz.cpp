// The main window's own layout file ("MainDockingScheme.xml" in the user's application folder),
// restored as the program starts: whatever the file holds, the window keeps every palette and says
// nothing (a layout that cannot be used leaves the one the window had), and the layout the window
// then saves, once restored, it restores again the same. Runs offscreen. With VYN_FUZZ_MAINLAYOUT_SEEDS=<folder>
// set, the harness writes the window's standard layout there as a seed, then fuzzes as usual.
#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/allclasses.h"
#include "app/appfolders.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "kernel/thermo/vyntypes.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzqt.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vyn;

namespace {

TMainFrm* Main = nullptr;
TMainWindow* Window = nullptr;
std::size_t Palettes = 0;

// The layout the window saves, as the file holds it.
std::string Saved() {
  Main->OnSaveDockingLayout();
  std::ifstream In(MainDockingLayoutXmlFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// As the start restores it: a failure leaves the layout there was.
void Restore() {
  try {
    Main->OnRestoreDockingLayout();
  } catch (const std::exception&) {
  }
  QApplication::processEvents();
}

}  // namespace

// The font library keeps caches it fills when a text is first laid out and never frees: no leak
// of the window's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fuzz::QuietPlatformNotices();
  // Settings, application data and documents of a home of the harness's own.
  const std::string Folder = fuzz::ScratchFolder("vyn-mainlayout-fuzz");
  for (const char* Var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    ::setenv(Var, (Folder + "/" + Var).c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (Folder + "/etc").c_str(), 1);
  new QApplication(*Argc, *Argv);
  InitApplicationFolders(Folder + "/prog");
  InitKernel();
  RegisterAllClasses();
  static fuzz::TQuietMessages Quiet;
  SetMessageService(&Quiet);
  // Made once and kept, as in the program.
  Main = new TMainFrm;
  Window = new TMainWindow(*Main, {});
  Window->show();
  QApplication::processEvents();
  Window->SetStdWindowLayout();
  QApplication::processEvents();
  Palettes = Window->PaletteWindows().size();
  if (const char* Seeds = std::getenv("VYN_FUZZ_MAINLAYOUT_SEEDS"))
    std::ofstream(std::string(Seeds) + "/standard.xml", std::ios::binary) << Saved();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  static TScopedHeadlessMessages Messages;
  Messages->Clear();
  std::ofstream(MainDockingLayoutXmlFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  Restore();
  VYN_FUZZ_CHECK(Window->PaletteWindows().size() == Palettes);
  // What the window writes it reads back as it was. A damaged layout the docking library took may
  // leave a panel's size unsettled until the layout is restored once more, so the layout is
  // compared from its first restore on.
  Saved();
  Restore();
  const std::string Once = Saved();
  const QByteArray State = Window->saveState();
  Restore();
  VYN_FUZZ_CHECK(Window->saveState() == State);
  VYN_FUZZ_CHECK(Saved() == Once);
  VYN_FUZZ_CHECK(Messages->Messages().empty());
  return 0;
}
