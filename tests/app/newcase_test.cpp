// A new off-design case holds what its parent holds: the sample turbojet's fuel flow typed at the
// reference model or at its configuration, run there, and a case added and made a steady state
// there: the case has the fuel flow typed, not the design point's, and runs to the parent's
// point. The same again for a second case in the same session. Only an input never given starts
// from the design point: a case input, which the parent cannot take, from the parent's design
// point; any other when no off-design point ran since.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/gaspath/exhnozz.h"
#include "components/turbo/combustor.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "numfields/numfld.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

struct TPoint {
  double Wf = 0, Fg = 0;
};

class NewCase : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
    for (const char* Name : {"turbojet.xml", "turbofan.xml"}) fs::copy_file(Examples / Name, Home.Dir / Name);
  }
  // The sample as it is stored.
  void Open(const char* Name = "turbojet.xml") {
    M = std::make_unique<TModelform>();
    ASSERT_TRUE(M->OpenProjectFile((Home.Dir / Name).string())) << M->LastLoadError;
  }
  TNumFld& Field(const char* Comp, const char* ID) {
    return dynamic_cast<TNumFld&>(*M->FindVyncompform(Comp)->FindComponent(ID));
  }
  TCtrlForm& Fuel() { return dynamic_cast<TCtrlForm&>(*M->FindVyncompform("FuelCtrl")); }
  TPoint Point() {
    return {dynamic_cast<TCombustor&>(*M->FindVyncompform("Combustor")).Wf,
            dynamic_cast<TExhNozzleForm&>(*M->FindVyncompform("Nozzle")).Fg};
  }
  // The design point, and with OffDesign a steady state after it, of the node shown.
  void Run(bool OffDesign) {
    M->SetSimerror(seNone);
    M->RunDesignActionExecute();
    ASSERT_EQ(M->SimError(), seNone) << M->LastErrorMessage;
    if (!OffDesign) return;
    M->RunStStActionExecute();
    ASSERT_EQ(M->SimError(), seNone) << M->LastErrorMessage;
  }
  // A case added below the node shown (its changes saved first), made a steady state.
  TVynXmlNode AddSteadyStateCase(const std::string& ID) {
    Home.Messages->QueueAnswer(mrYes);
    Home.Messages->QueueInput(true, ID);
    const TVynXmlNode Parent = M->GetFocusedXmlNode();
    if (!M->AddConfig_or_Case(true, false)) return {};
    const TVynXmlNode Case = M->GetFocusedXmlNode();
    EXPECT_EQ(Case.Parent(), Parent);
    M->EditCaseType(Case, "Steady-State");
    EXPECT_EQ(M->GetCaseType(), ctpSteadyState);
    return Case;
  }

  TScopedHome Home;
  std::unique_ptr<TModelform> M;
};

// The fuel flow typed (0.28 kg/s; the design point needs 0.42) at the reference model or at the
// configuration, run at the design point alone or with a steady state after it: a new case keeps
// it, runs, and stands where the parent's steady state stood. A second case added after the
// parent was shown and run again has the same.
TEST_F(NewCase, KeepsTheInputsItsParentHoldsAndRunsAsTheParentDid) {
  constexpr double Typed = 0.28;
  struct TRow {
    const char *Element, *ID;
    bool OffDesign;
  };
  for (const TRow& R : {TRow{"ReferenceModel", "", true}, TRow{"ReferenceModel", "", false},
                        TRow{"Config", "SeaLevel", true}, TRow{"Config", "SeaLevel", false}}) {
    SCOPED_TRACE(testing::Message() << R.Element << " " << R.ID << (R.OffDesign ? ", steady state run" : ", design point run"));
    ASSERT_NO_FATAL_FAILURE(Open());
    const TVynXmlNode Parent = TModelform::FindXmlTreeNode(M->RefModelNode(), R.Element, *R.ID ? "ID" : "", R.ID);
    ASSERT_TRUE(Parent && M->SelectXmlNode(Parent)) << M->LastLoadError;
    Home.Presenter.OnShow = [&](TFieldForm&) { Fuel().Input1().SetValue(Typed); };
    ASSERT_TRUE(M->EditComp(*Fuel().Owner()));
    Home.Presenter.OnShow = nullptr;
    ASSERT_NO_FATAL_FAILURE(Run(R.OffDesign));
    const TPoint Before = Point();
    if (R.OffDesign) {
      ASSERT_NEAR(Before.Wf, Typed, 1e-9);
    }
    for (const char* ID : {"First", "Second"}) {
      SCOPED_TRACE(ID);
      if (std::string(ID) == "Second") {
        ASSERT_TRUE(M->SelectXmlNode(Parent)) << M->LastLoadError;
        ASSERT_NO_FATAL_FAILURE(Run(R.OffDesign));
      }
      const TVynXmlNode Case = AddSteadyStateCase(ID);
      ASSERT_TRUE(Case);
      EXPECT_DOUBLE_EQ(Fuel().Input1().Value(), Typed);
      // The case stores no fuel flow of its own: it has the parent's.
      EXPECT_FALSE(Case.FindNodebyIDPath("/Components/TVyncomp:FuelCtrl/CompForm/INumFld:Input1", Case));
      M->SetSimerror(seNone);
      M->RunSimulationExecute(false, false, true, false);
      ASSERT_EQ(M->SimError(), seNone) << M->LastErrorMessage;
      EXPECT_NEAR(Point().Wf, Typed, 1e-9);
      if (R.OffDesign) {
        EXPECT_NEAR(Point().Fg, Before.Fg, 1e-6 * Before.Fg);
      }
    }
  }
}

// The turbofan's fan has its off-design rotor speed (Nuserspec) never given: it holds what a new
// fan holds. The reference model cannot take it (it is a case input), so its design point gives
// it the design speed: a new case has that after a design point alone and after a steady state
// that ran with it alike.
TEST_F(NewCase, ACaseInputNeverGivenStartsAtTheDesignPoint) {
  for (const bool OffDesign : {false, true}) {
    SCOPED_TRACE(OffDesign ? "steady state run" : "design point run");
    ASSERT_NO_FATAL_FAILURE(Open("turbofan.xml"));
    ASSERT_TRUE(M->SelectXmlNode(M->RefModelNode())) << M->LastLoadError;
    const double Parents = Field("Fan", "Nuserspec").Value(), Design = Field("Fan", "Ndes").Value();
    ASSERT_NE(Parents, Design);
    ASSERT_NO_FATAL_FAILURE(Run(OffDesign));
    ASSERT_TRUE(AddSteadyStateCase("Kid"));
    EXPECT_DOUBLE_EQ(Field("Fan", "Nuserspec").Value(), Design);
    EXPECT_DOUBLE_EQ(Field("Fan", "Ndes").Value(), Design);
  }
}

}  // namespace
}  // namespace vyn::apptest
