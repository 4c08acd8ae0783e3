// The program started without a file, as scripts/run.sh starts it: the main window opens the
// user's copy of the sample turbojet (made from the one beside the program) in a model window, on
// the case it was saved on, and that case runs with the maps beside the project found although the
// working folder is another, and writes all its outputs into the result table defined when the
// project opened. A save goes to the user's copy: the program's sample stays as it came.
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/allclasses.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "model/modelform.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"
#include "tests/app/appfixture.h"
#include "tests/model/outputcolumns.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

TEST(StartSample, WithoutAFileTheUsersCopyOfTheSampleTurbojetOpensRunsAndIsSaved) {
  apptest::TScopedHome Home;
  RegisterAllClasses();
  fs::copy(VYN_EXAMPLES_DIR "/turbojet.xml", DefaultMdlPath + "turbojet.xml");
  fs::copy(VYN_EXAMPLES_DIR "/maps", DefaultMdlPath + "maps", fs::copy_options::recursive);
  ASSERT_NE(fs::current_path(), fs::path(DefaultMdlPath).parent_path());
  const auto FirstMessage = [&] {
    return Home.Messages->Messages().empty() ? std::string() : Home.Messages->Messages()[0].Text;
  };

  TMainFrm Main;
  TMainWindow Window(Main, StartupFiles({}));
  Window.ModelWindowFactory = CreateModelformWindow;
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  ASSERT_EQ(Main.ModelWindows().size(), 1u) << FirstMessage();
  const TModelWindow& W = *Main.ModelWindows()[0];
  const std::string Program = DefaultMdlPath + "turbojet.xml";
  const std::string Copy = MyVynDocProjectsPath + "Sample Projects/turbojet.xml";
  const std::string Shipped = apptest::ReadFile(Program);
  EXPECT_EQ(W.ProjectFileName, Copy);
  TModelform& Model = W.Model();
  EXPECT_NE(Model.FindVyncompform("Inlet"), nullptr);
  EXPECT_EQ(Model.GetCaseType(), ctpSteadyState);

  Model.SetSimerror(seNone);
  Model.RunSimulationExecute(false, false, false, false);
  EXPECT_EQ(Model.SimError(), seNone) << FirstMessage();
  EXPECT_GE(Model.CalcMode, cmSteadyState) << FirstMessage();
  EXPECT_GT(Model.FNtotal, 0);
  // The result table was defined when the project opened, from the loaded engine: the first run
  // finds a column for each of its outputs.
  for (const TMessageRecord& R : Home.Messages->Messages()) {
    EXPECT_EQ(R.Text.find("does not exist"), std::string::npos) << R.Text;
    EXPECT_EQ(R.Text.find("table fields not found"), std::string::npos) << R.Text;
  }
  EXPECT_EQ(modeltest::OutputsMissingInLastRow(Model, Model.OutputDataModule->StStOutputTable), "");

  // An edit saved as Ctrl+S saves it lands in the user's copy.
  Model.IterOptions->Acrcy->SetValue(0.00042);
  Model.SetChangeStatus(true, ctInput);
  EXPECT_TRUE(Model.SaveProject(false)) << FirstMessage();
  EXPECT_NE(apptest::ReadFile(Copy).find("0.00042"), std::string::npos);
  EXPECT_EQ(apptest::ReadFile(Program), Shipped);
}

}  // namespace
}  // namespace vyn
