// A model file of an older version opened from the main window of the desktop program: the model
// window shows the converted project, closing a changed one asks to convert it, and saving writes
// a project file of the default extension beside the old file, which stays as it was.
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
#include "model/project/complib.h"
#include "model/ui/modelwindow.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using apptest::TScopedHome;

TEST(LegacyOpen, OpenFromTheMainWindowConvertsAndClosingSavesAProject) {
  RegisterAllClasses();
  TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window(Main, {});
  Window.ModelWindowFactory = CreateModelformWindow;
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

  const fs::path Old = Home.Dir / "engine.mdl";
  {
    TModelform M;
    PlacePaletteComponent(M, "TInlet", "Inlet1", 10, 100);
    PlacePaletteComponent(M, "TDuctform", "Duct", 100, 100);
    std::ofstream Out(Old, std::ios::binary);
    WriteLegacyModel(Out, M, "Vyn 11.5.0.0", {20, 30, 700, 500});
  }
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
  QTest::qWait(10);
  EXPECT_TRUE(Main.ModelWindows().empty());
}

}  // namespace
}  // namespace vyn
