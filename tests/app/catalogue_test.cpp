// Every component class the program registers at start-up can be placed from a palette.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/allclasses.h"
#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "numfields/containers.h"
#include "numfields/numinp.h"
#include "support/messages.h"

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

// A label or a field's unit that reads "Unit" is a placeholder nobody replaced: a dimensionless
// value shows no unit (or "[-]").
TEST(ComponentCatalogue, NoFormShowsThePlaceholderUnit) {
  RegisterAllClasses();
  TScopedHeadlessMessages Msgs;
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  std::function<void(const TControlBase&, const std::string&)> Walk = [&](const TControlBase& C,
                                                                             const std::string& Form) {
    if (const auto* N = dynamic_cast<const TCustomNumInp*>(&C)) {
      EXPECT_NE(N->EditUnitLabel().Caption, "Unit") << Form << "." << C.Name();
    }
    if (dynamic_cast<const TLabel*>(&C)) {
      EXPECT_NE(C.Caption(), "Unit") << Form << "." << C.Name();
    }
    for (const TControlBase* Child : C.Children()) Walk(*Child, Form);
  };
  int n = 0;
  for (const std::string& Name : VyncompformRegistry().Names()) {
    if (IsBaseFormClass(Name) || !ComponentPalette().FindPanel(Name)) continue;
    Walk(*PlacePaletteComponent(M, Name, "C" + std::to_string(++n), 0, 0).Compform(), Name);
  }
}

}  // namespace
}  // namespace vyn::apptest
