// The one offscreen Qt application the drawing benchmarks paint with (fonts need one).
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace vyn::bench {

inline void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "vyn_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication App(argc, argv);
}

}  // namespace vyn::bench
