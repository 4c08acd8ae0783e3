// One application object for all tests of this executable, offscreen unless a display is asked
// for (the screenshot run sets QT_QPA_PLATFORM itself).
#pragma once

#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vyn::testing {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char arg0[] = "test_numfields_ui";
    static char* argv[] = {arg0, nullptr};
    FApp = new QApplication(argc, argv);
  }
  void TearDown() override { delete FApp; }

 private:
  QApplication* FApp = nullptr;
};

}  // namespace vyn::testing
