// One application object for all tests of this executable, offscreen unless a platform is asked
// for; the classes of the model and of this layer known by name; messages and dialogs answered
// headlessly by each test's home (tests/app/appfixture.h).
#pragma once

#include <QApplication>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/stickynote.h"
#include "app/ui/desktopui.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"

namespace vyn::testing {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char arg0[] = "test_app_ui";
    static char* argv[] = {arg0, nullptr};
    FApp = new QApplication(argc, argv);
    InitKernel();
    RegisterModelClasses();
    RegisterAppClasses();
    // The Qt faces are installed for the drawings (note preview); each test's home puts headless
    // messages and dialogs in front of them.
    InstallDesktopUserInteraction();
  }
  void TearDown() override { delete FApp; }

 private:
  QApplication* FApp = nullptr;
};

}  // namespace vyn::testing
