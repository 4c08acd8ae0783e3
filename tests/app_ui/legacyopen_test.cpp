// A model file of an older version opened from the main window of the desktop program: the model
// window shows the converted project, closing a changed one asks to convert it, and saving writes
// a project file of the default extension beside the old file, which stays as it was. Without case
// management the window saves the model as an old model file again.
#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/allclasses.h"
#include "app/legacymodel.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "model/options/envoptions.h"
#include "model/project/complib.h"
#include "model/ui/modelwindow.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::TScopedHome;

// The desktop program's main window, shown, with model windows of the Qt model window.
class LegacyOpenMain : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.ModelWindowFactory = CreateModelformWindow;
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  static bool Registered() {
    RegisterAllClasses();
    return true;
  }
  bool FRegistered = Registered();
  TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window{Main, {}};
};

// An old model file of an inlet and a duct.
fs::path WriteTestEngine(const fs::path& File) {
  TModelform M;
  PlacePaletteComponent(M, "TInlet", "Inlet1", 10, 100);
  PlacePaletteComponent(M, "TDuctform", "Duct", 100, 100);
  std::ofstream Out(File, std::ios::binary);
  WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {20, 30, 700, 500});
  return File;
}

TEST_F(LegacyOpenMain, OpenFromTheMainWindowConvertsAndClosingSavesAProject) {

  const fs::path Old = WriteTestEngine(Home.Dir / "engine.mdl");
  const std::string OldBytes = apptest::ReadFile(Old);
  std::string Filter;
  Main.OnSelectOpenFile = [&](const TFileDialogProperties& D, std::string& FileName) {
    Filter = D.Filter;
    FileName = Old.string();
    return true;
  };
  Window.mfOpenModelAction->trigger();
  EXPECT_NE(Filter.find("*.mdl"), std::string::npos);  // old model files are offered
  ASSERT_EQ(Main.ModelWindows().size(), 1u);
  TModelWindow& W = *Main.ModelWindows()[0];
  EXPECT_TRUE(W.MDLtoXMLConversion);
  auto* View = qobject_cast<TModelformWindow*>(Window.ViewOf(W));
  ASSERT_TRUE(View);
  EXPECT_TRUE(View->isVisible());
  TModelform& M = View->Model();
  EXPECT_EQ(M.Nr_of_TVyncomps(), 2);
  EXPECT_EQ(M.GetFocusedXmlNode(), M.RefModelNode());
  EXPECT_TRUE(View->LogMemo->toPlainText().contains("Converted "));
  EXPECT_TRUE(Home.Messages->Messages().empty()) << Home.Messages->Messages()[0].Text;

  // A change, then closing: the question offers the conversion; Yes saves the project.
  M.ProjectModified = true;
  Home.Messages->Clear();
  Home.Messages->QueueAnswer(mrYes);
  EXPECT_TRUE(View->close());
  ASSERT_EQ(Home.Messages->Messages().size(), 1u);
  const fs::path Project = Home.Dir / "engine.mxl";
  EXPECT_EQ(Home.Messages->Messages()[0].Text,
            "Convert model from " + Old.string() + " to\r\n" + Project.string() + " to save changes?");
  ASSERT_TRUE(fs::exists(Project));
  TModelform Saved;
  ASSERT_TRUE(Saved.OpenProjectFile(Project.string())) << Saved.LastLoadError;
  EXPECT_EQ(Saved.Nr_of_TVyncomps(), 2);
  EXPECT_EQ(apptest::ReadFile(Old), OldBytes);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main.ModelWindows().empty(); }));
}

TEST_F(LegacyOpenMain, WithoutCaseManagementTheWindowSavesAnOldModelFile) {
  // Case management off, saving in the old format kept in the menu.
  TEnvironmentOptions Env = Main.EnvOptions().Environment();
  Env.UseCaseMgmnT = false;
  Env.MdlSaveOffered = true;
  SetEnvironmentOptions(&Env);
  struct TRestore {
    TMainFrm& M;
    ~TRestore() { SetEnvironmentOptions(&M.EnvOptions().Environment()); }
  } Restore{Main};

  const fs::path Old = WriteTestEngine(Home.Dir / "engine.mdl");
  std::vector<std::string> Proposed;
  std::string Chosen;
  Main.OnSelectOpenFile = [&](const TFileDialogProperties&, std::string& FileName) {
    FileName = Old.string();
    return true;
  };
  Main.OnSelectSaveFile = [&](const TFileDialogProperties& D, std::string& FileName) {
    Proposed.push_back(D.Title + "|" + D.Filter + "|" + D.DefaultExt + "|" + FileName);
    FileName = Chosen;
    return !Chosen.empty();
  };
  Window.mfOpenModelAction->trigger();
  ASSERT_EQ(Main.ModelWindows().size(), 1u);
  auto* View = qobject_cast<TModelformWindow*>(Window.ViewOf(*Main.ModelWindows()[0]));
  ASSERT_TRUE(View);
  TModelform& M = View->Model();
  QAction* Save = View->Action("SaveModelAction");
  QAction* SaveAs = View->Action("SaveModelAsAction");
  EXPECT_TRUE(Save->isVisible());
  EXPECT_EQ(Save->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_TRUE(View->Action("SaveProjectAction")->shortcut().isEmpty());
  EXPECT_FALSE(View->Action("SaveProjectAction")->isVisible());
  EXPECT_TRUE(SaveAs->isVisible());
  EXPECT_EQ(SaveAs->text(), "Save &As...");

  // A failed save says so, leaves the old file whole and the model changed.
  const std::string OldBytes = apptest::ReadFile(Old);
  M.RemoveComponent(M.ModelBox().back().get());
  ASSERT_EQ(M.Nr_of_TVyncomps(), 1);
  M.SetChangeStatus(true, ctModel);
  fs::create_directory(Home.Dir / "engine.mdl.saving~");  // the temporary file cannot be made
  Home.Messages->Clear();
  Save->trigger();
  ASSERT_EQ(Home.Messages->Messages().size(), 1u);
  EXPECT_NE(Home.Messages->Messages()[0].Text.find("Cannot save Vyn model to file " + Old.string()),
            std::string::npos);
  EXPECT_EQ(apptest::ReadFile(Old), OldBytes);
  EXPECT_TRUE(M.Modified);

  // Save writes the model over its file; reading it back gives the changed model.
  fs::remove(Home.Dir / "engine.mdl.saving~");
  Home.Messages->Clear();
  Save->trigger();
  EXPECT_TRUE(Home.Messages->Messages().empty()) << Home.Messages->Messages()[0].Text;
  EXPECT_FALSE(M.Modified);
  EXPECT_TRUE(Proposed.empty());
  const auto ComponentsIn = [](const fs::path& F) {
    TModelform Back;
    TLegacyWindowRect Rect;
    EXPECT_EQ(ReadLegacyModelFile(F.string(), Back, Rect, "test", {}), TLegacyReadResult::lrOk);
    return Back.Nr_of_TVyncomps();
  };
  EXPECT_EQ(ComponentsIn(Old), 1);

  // Save As asks for the name and writes the file beside, the caption follows; cancel writes nothing.
  SaveAs->trigger();
  ASSERT_EQ(Proposed.size(), 1u);
  EXPECT_EQ(Proposed[0], "Save Vyn model|Vyn Model files [*.mdl]|*.mdl|mdl|" + (Home.Dir / "engine").string());
  const fs::path Copy = Home.Dir / "copy.mdl";
  Chosen = (Home.Dir / "copy").string();
  SaveAs->trigger();
  EXPECT_EQ(ComponentsIn(Copy), 1);
  EXPECT_EQ(M.ProjectFileName, Chosen);
  EXPECT_TRUE(View->windowTitle().startsWith(QString::fromStdString(Chosen)));
  EXPECT_EQ(ComponentsIn(Old), 1);
  M.SetChangeStatus(false, ctModel);
  M.ProjectModified = false;
  EXPECT_TRUE(View->close());
}

TEST(LegacyOpen, WithCaseManagementCtrlSSavesTheProject) {
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  TModelformWindow View(M);
  EXPECT_EQ(View.Action("SaveProjectAction")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_FALSE(View.Action("SaveModelAction")->isVisible());
  EXPECT_EQ(View.Action("SaveModelAsAction")->text(), "Save Config as &MDL");
  EXPECT_FALSE(View.Action("SaveModelAsAction")->isVisible());  // saving in the old format not kept
}

}  // namespace
}  // namespace vyn
