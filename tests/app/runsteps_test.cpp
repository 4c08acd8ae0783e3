// A run's default step typed into the transient options window: one the run cannot finish with
// (1e-9 s over the turbojet's 8 s transient) is refused by name before the first point, and the
// project's own step runs again.
#include <gtest/gtest.h>

#include <string>

#include "app/allclasses.h"
#include "appfixture.h"
#include "model/modelform.h"
#include "model/options/runoptions.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

TEST(RunSteps, AStepTypedInTheOptionsWindowThatNoRunCanFinishIsRefusedByName) {
  TScopedHome Own;
  InitKernel();
  RegisterAllClasses();
  fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  fs::copy_file(Examples / "turbojet.xml", Own.Dir / "turbojet.xml");
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Own.Dir / "turbojet.xml").string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "TR")));
  auto* Options = dynamic_cast<TTransoptions*>(M.CfgReadComponentForm(crcTransOptions));
  ASSERT_NE(Options, nullptr);
  const double Step = Options->dtdef->Value();
  // Typed in the window, OK pressed, the case run.
  const auto Run = [&](double Typed) {
    Own.Presenter.OnShow = [&](TFieldForm&) { Options->dtdef->SetValue(Typed); };
    EXPECT_EQ(M.EditOptionsForm(*Options, ""), mrOk);
    Own.Presenter.OnShow = nullptr;
    EXPECT_EQ(M.Options.dtdef, Typed);
    // A run that went on is cancelled once it has asked its progress box whether to go on far
    // more often than the case's whole run does.
    int Checks = 0;
    M.ModelProgressBox.OnProcessMessages = [&] {
      if (++Checks > 20000) M.ModelProgressBox.CancelBtnClick();
    };
    Own.Messages->Clear();
    M.SetSimerror(seNone);
    const bool Ok = M.RunSimulationExecute(false, false, true, false);
    M.ModelProgressBox.OnProcessMessages = nullptr;
    return Ok;
  };
  EXPECT_FALSE(Run(1e-9));
  EXPECT_EQ(M.SimError(), seInit);
  ASSERT_FALSE(Own.Messages->Messages().empty());
  EXPECT_EQ(Own.Messages->Messages().back().Text,
            "The default time step of 1E-9 s takes 8000000000 steps from start time 0.000 to end "
            "time 8.000: more than the 1000000 steps a run may take.\r\nChoose a larger step or "
            "a shorter run.");
  EXPECT_TRUE(Run(Step)) << M.LastErrorMessage;
  EXPECT_GT(M.TransTime, 8);
}

}  // namespace
}  // namespace vyn::apptest
