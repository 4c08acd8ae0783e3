// A project keeps its model window's layout (the "Docking" element), and opening the project
// restores it into the window: whatever the element holds, the window stays whole and says
// nothing. A layout restored shows the panels it names as it says; one refused leaves the window
// in its standard layout; and the layout the window then writes it restores again, the same.
// The first byte chooses what the rest is: the layout element's text (even), or the docking
// library's own state (odd), which the harness puts into a layout element as Base64.
// Runs offscreen. With VYN_FUZZ_DOCK_SEEDS=<folder> set, the harness writes the window's standard
// layout there in both forms as seeds, then fuzzes as usual.
#include <QApplication>
#include <QByteArray>
#include <QDockWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/ui/modelwindow.h"
#include "model/windowcore.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzqt.h"

using namespace vyn;

namespace {

struct TWindow {
  TScopedHeadlessMessages Msgs;
  TModelform Model;
  std::unique_ptr<TModelformWindow> W;
};

TWindow* Window = nullptr;

std::vector<bool> Shown(const TModelformWindow& W) {
  std::vector<bool> V;
  for (int d = 0; d < mdCount; ++d) V.push_back(W.Dock(TModelDock(d))->isVisibleTo(&W));
  return V;
}

void WriteSeeds(const char* Folder) {
  const std::string Xml = Window->W->DockingLayoutXml();
  TDockingLayout L;
  if (!ReadDockingLayout(Xml, L)) return;
  std::ofstream(std::string(Folder) + "/standard.xml", std::ios::binary) << '\0' << Xml;
  std::ofstream(std::string(Folder) + "/standard.state", std::ios::binary)
      << '\1' << QByteArray::fromBase64(QByteArray::fromStdString(L.State)).toStdString();
}

}  // namespace

// The font library keeps caches it fills when a text is first laid out (a panel's caption shown
// floating, say) and never frees: no leak of the window's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fuzz::QuietPlatformNotices();
  // Made once and kept: the application and its window outlive every input.
  new QApplication(*Argc, *Argv);
  Window = new TWindow;
  Window->W = std::make_unique<TModelformWindow>(Window->Model);
  Window->W->resize(1100, 750);
  Window->W->show();
  QApplication::processEvents();
  // Every panel shown once, docked and floating, before the first input.
  for (int d = 0; d < mdCount; ++d) {
    QDockWidget* D = Window->W->Dock(TModelDock(d));
    D->show();
    D->setFloating(true);
    QApplication::processEvents();
    D->setFloating(false);
  }
  Window->W->RestoreDockingLayout("");
  QApplication::processEvents();
  if (const char* Seeds = std::getenv("VYN_FUZZ_DOCK_SEEDS")) WriteSeeds(Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 65536) return 0;
  fuzz::TFuzzInput In(Data, Size);
  const bool StateOnly = In.Choice() % 2 == 1;
  std::string Xml = In.Rest();
  TModelformWindow& W = *Window->W;
  if (StateOnly) {
    TDockingLayout L;
    L.State = QByteArray::fromStdString(Xml).toBase64().toStdString();
    for (int d = 0; d < mdCount; ++d)
      L.Panels.push_back({ModelDockInfo(TModelDock(d)).ObjectName, d % 2 == 0, false});
    Xml = WriteDockingLayout(L);
  }

  const bool Restored = W.RestoreDockingLayout(Xml);
  QApplication::processEvents();
  const std::vector<bool> After = Shown(W);
  TDockingLayout L;
  if (Restored) {
    VYN_FUZZ_CHECK(ReadDockingLayout(Xml, L));
    // The last word on a panel's visibility is the layout's.
    std::vector<int> Expected(mdCount, -1);
    for (const TDockingLayout::TPanel& P : L.Panels)
      for (int d = 0; d < mdCount; ++d)
        if (P.Name == ModelDockInfo(TModelDock(d)).ObjectName) Expected[std::size_t(d)] = P.Visible;
    for (int d = 0; d < mdCount; ++d)
      if (Expected[std::size_t(d)] >= 0) VYN_FUZZ_CHECK(After[std::size_t(d)] == (Expected[std::size_t(d)] == 1));
  } else {
    for (int d = 0; d < mdCount; ++d) {
      VYN_FUZZ_CHECK(After[std::size_t(d)] == ModelDockInfo(TModelDock(d)).ShownAtCreation);
      VYN_FUZZ_CHECK(!W.Dock(TModelDock(d))->isFloating());
    }
  }
  // What the window writes it reads back as it was.
  const std::string Written = W.DockingLayoutXml();
  VYN_FUZZ_CHECK(W.RestoreDockingLayout(Written));
  QApplication::processEvents();
  VYN_FUZZ_CHECK(Shown(W) == After);
  VYN_FUZZ_CHECK(Window->Msgs->Messages().empty());
  return 0;
}
