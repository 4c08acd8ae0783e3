// Every component class the program registers at start-up can be placed from a palette.
#include <gtest/gtest.h>

#include <string>

#include "app/allclasses.h"
#include "kernel/compbase/vyncompform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"

namespace vyn::apptest {
namespace {

// A class registered without its catalogue line is named here (add one line to the table in
// compcatalogue.cpp); the example generator refuses such a class the same way.
TEST(ComponentCatalogue, EveryRegisteredClassHasAPalettePanel) {
  RegisterAllClasses();
  for (const std::string& Name : VyncompformRegistry().Names()) {
    if (IsBaseFormClass(Name)) continue;
    EXPECT_NE(ComponentPalette().FindPanel(Name), nullptr) << Name << " has no palette panel";
  }
}

}  // namespace
}  // namespace vyn::apptest
