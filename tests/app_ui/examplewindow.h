// An example project of examples/ in the program's project folder beside the example maps, opened
// by the program in its model window (offscreen, 1280 x 860): the end-to-end tests of the windows
// start from it.
#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "model/modelform.h"
#include "model/ui/modelwindow.h"
#include "tests/app/appfixture.h"

namespace vyn::apptest {

struct TExampleWindow {
  TScopedHome Home;
  std::unique_ptr<TMainFrm> Main;
  std::unique_ptr<TMainWindow> Window;
  TModelformWindow* W = nullptr;  // null when the project did not open
  TModelform* M = nullptr;

  // AtStart: the program opens the sample turbojet as it starts without a file (Name must be
  // "turbojet.xml"); otherwise the main window opens Name.
  explicit TExampleWindow(const std::string& Name, bool AtStart = false) {
    RegisterAllClasses();
    std::filesystem::copy(VYN_EXAMPLES_DIR "/" + Name, DefaultMdlPath + Name);
    std::filesystem::copy(VYN_EXAMPLES_DIR "/maps", DefaultMdlPath + "maps",
                          std::filesystem::copy_options::recursive);
    Main = std::make_unique<TMainFrm>();
    Window = std::make_unique<TMainWindow>(*Main, AtStart ? StartupFiles({}) : std::vector<std::string>{});
    Window->ModelWindowFactory = CreateModelformWindow;
    if (AtStart) {
      Window->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    } else if (!Main->OpenModel(DefaultMdlPath + Name, true, false)) {
      return;
    }
    const auto Views = Window->findChildren<TModelformWindow*>();
    if (Views.size() != 1) return;
    W = Views[0];
    M = &W->Model();
    W->resize(1280, 860);
    W->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(W));
  }
  ~TExampleWindow() {
    if (M) M->Modified = M->ProjectModified = false;
    Window.reset();
    Main.reset();
  }
  TExampleWindow(const TExampleWindow&) = delete;
  TExampleWindow& operator=(const TExampleWindow&) = delete;
};

}  // namespace vyn::apptest
