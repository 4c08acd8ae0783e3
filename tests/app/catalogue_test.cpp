// Every component class the program registers at start-up can be placed from a palette.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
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

// A component placed from the palette names itself after its own class: the messages of its runs
// name it so. No two classes place a component under one name (the Monte Carlo case control took
// the manual case control's, and its refusals spoke of "Manual case control").
TEST(ComponentCatalogue, EachClassPlacesAComponentOfItsOwnName) {
  RegisterAllClasses();
  TScopedHeadlessMessages Msgs;
  std::map<std::string, std::string> ClassOfName;
  for (const std::string& Name : VyncompformRegistry().Names()) {
    const TVyncomp* Panel = ComponentPalette().FindPanel(Name);
    if (IsBaseFormClass(Name) || !Panel) continue;
    TModelform M;
    std::unique_ptr<TVyncomp> P = CloneComponent(*Panel, true);
    P->SetOwner(&M);
    ASSERT_TRUE(P->CompformCreate()) << Name;
    const std::string Placed = P->Compform()->CompNameText();
    const auto [It, New] = ClassOfName.emplace(Placed, Name);
    EXPECT_TRUE(New) << Name << " and " << It->second << " both place \"" << Placed << "\"";
  }
}

}  // namespace
}  // namespace vyn::apptest
