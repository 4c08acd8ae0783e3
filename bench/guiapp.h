// The one offscreen Qt application of the benchmark executable. It is a widget application so
// that the drawing benchmarks (fonts) and the window benchmarks (widgets) can share it, whichever
// runs first.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace vyn::bench {

inline void EnsureGuiApplication() {
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "vyn_bench";
  static char* argv[] = {name, nullptr};
  // Never destroyed: a static application would be destroyed by the exit handlers after Qt's own
  // globals (the input devices) are gone, and the benchmark would crash on its way out.
  new QApplication(argc, argv);
}

}  // namespace vyn::bench
