// The application object of the Qt tests (tests/numfields_ui/qtenv.h), with the classes of the
// model and of this layer known by name and the Qt faces installed (the note preview draws
// through them); each test's home (tests/app/appfixture.h) puts headless messages and dialogs in
// front of them.
#pragma once

#include "app/stickynote.h"
#include "app/ui/desktopui.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "tests/numfields_ui/qtenv.h"

namespace vyn::testing {

class TAppQtEnvironment : public TQtEnvironment {
 public:
  void SetUp() override {
    TQtEnvironment::SetUp();
    InitKernel();
    RegisterModelClasses();
    RegisterAppClasses();
    InstallDesktopUserInteraction();
  }
};

}  // namespace vyn::testing
