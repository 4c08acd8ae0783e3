// The main window on screen: closing with model windows that refuse, new models with enforced
// security markings, the captions by case management, the reopen menu, and the model windows the
// main window shows and drops.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/customlibs.h"
#include "app/mainfrm.h"
#include "app/ui/complibwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelwindows.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::Said;
using apptest::TScopedHome;

const char* Project =
    "<?xml version=\"1.0\"?>\n<Project><Vynversion>11.0.0</Vynversion>"
    "<ReferenceModel ID=\"Engine\"><Config ID=\"Cruise\"><Case ID=\"Take-off\"/></Config></ReferenceModel></Project>";

class MainWindow : public ::testing::Test {
 protected:
  MainWindow() : Window(Main, {}) {}
  TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window;
};

TEST_F(MainWindow, TwoModifiedWindowsTheFirstRefusing) {
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const std::string File = Home.Write("a.mxl", Project);
  TModelWindow* A = Main.OpenModel(File, true, false);
  TModelWindow* B = Main.OpenModel(File, true, false);
  ASSERT_TRUE(A && B);
  QPointer<QWidget> ViewA = Window.ViewOf(*A), ViewB = Window.ViewOf(*B);
  ASSERT_TRUE(ViewA && ViewB);
  EXPECT_TRUE(ViewA->isVisible());
  A->Model().Modified = true;
  B->Model().ProjectModified = true;
  Home.Messages->QueueAnswer(mrNo);   // the first: do not close unsaved
  Home.Messages->QueueAnswer(mrYes);  // the second would agree
  EXPECT_FALSE(Window.close());
  EXPECT_EQ(Home.Messages->Messages().size(), 2u);  // both were asked
  EXPECT_TRUE(Window.isVisible());
  EXPECT_EQ(Main.ModelWindows().size(), 2u);
  EXPECT_TRUE(ViewA && ViewA->isVisible() && ViewB && ViewB->isVisible());
  // Both agree now: the windows go, then the main window.
  EXPECT_TRUE(Window.close());
  EXPECT_TRUE(Main.ModelWindows().empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ViewA && !ViewB; }));
}

// A command that fails says which and why; the program and its window go on.
TEST_F(MainWindow, AFailingCommandSaysWhich) {
  Main.OnSelectOpenFile = [](const TFileDialogProperties&, std::string&) -> bool {
    throw std::runtime_error("No file dialog today");
  };
  Window.mfOpenModelAction->trigger();
  ASSERT_FALSE(Home.Messages->Messages().empty());
  const std::string Caption = Window.mfOpenModelAction->text().remove('&').toStdString();
  EXPECT_EQ(Home.Messages->Messages().back().Text, "\"" + Caption + "\" failed:\r\nNo file dialog today");
  EXPECT_EQ(Home.Messages->Messages().back().Kind, TMsgDlgType::mtError);
  EXPECT_TRUE(Main.ModelWindows().empty());
  Main.OnSelectOpenFile = nullptr;
}

TEST_F(MainWindow, ModelWindowClosedByItself) {
  const std::string File = Home.Write("a.mxl", Project);
  TModelWindow* A = Main.OpenModel(File, true, false);
  ASSERT_NE(A, nullptr);
  auto* View = qobject_cast<TPlainModelWindow*>(Window.ViewOf(*A));
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(View->windowTitle().toStdString(), File);
  EXPECT_EQ(View->ProjectTree->topLevelItemCount(), 1);
  EXPECT_EQ(View->ProjectTree->currentItem()->text(0), "Engine");
  A->Model().Modified = true;
  Home.Messages->QueueAnswer(mrNo);
  EXPECT_FALSE(View->close());
  EXPECT_EQ(Main.ModelWindows().size(), 1u);
  EXPECT_TRUE(View->close());  // Yes
  EXPECT_TRUE(Main.ModelWindows().empty());
  EXPECT_EQ(Main.Reg.ReadString("File_0", ""), File);  // a closed project is a recent one
}

TEST_F(MainWindow, EnforcedMarkingsAndCancelFreeTheNewWindow) {
  Main.EnvOptions().EnfSecMarkSettingCheckBox->SetChecked(true);
  Home.Presenter.QueueAnswer(mrCancel);
  Window.mfNewModelAction->trigger();
  EXPECT_EQ(Home.Presenter.Shown(), std::vector<std::string>{"Project Options"});
  EXPECT_TRUE(Main.ModelWindows().empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.findChildren<TPlainModelWindow*>().isEmpty(); }));
}

TEST_F(MainWindow, CaptionsFollowCaseManagement) {
  const auto ButtonText = [this](QAction* A) {
    auto* B = qobject_cast<QToolButton*>(Window.mfShortcutTBToolbar->widgetForAction(A));
    return B ? B->text() : QString();
  };
  EXPECT_EQ(Window.windowTitle(), "VYN 11");
  EXPECT_EQ(ButtonText(Window.mfNewModelAction), " &New ");
  EXPECT_EQ(Window.mfOpenModelAction->text(), "&Open model/project...");
  Home.Presenter.OnShow = [this](TFieldForm&) { Main.EnvOptions().UseCaseMgmnTCheckFld->SetChecked(false); };
  Window.mfEnvOptionsAction->trigger();
  EXPECT_EQ(ButtonText(Window.mfNewModelAction), "&New mdl");
  EXPECT_EQ(Window.mfOpenModelAction->toolTip(), "Open existing model");
  EXPECT_FALSE(Window.mfVynHomePageAction->isEnabled());  // no address is set
}

TEST_F(MainWindow, ReopenMenuOpensTheFile) {
  const std::string File = Home.Write("R&D project.mxl", Project);
  Main.UpdateClosedModelFilesRegistryList((Home.Dir / "gone.mxl").string());
  Main.UpdateClosedModelFilesRegistryList(File);
  Window.UpdateReopenmenu(Window.mfReOpenModelTBSubmenuItem, ModelFilesListPrefix);
  const QList<QAction*> Items = Window.mfReOpenModelTBSubmenuItem->actions();
  ASSERT_EQ(Items.size(), 2);
  EXPECT_EQ(Items[0]->shortcut(), QKeySequence("Ctrl+0"));
  EXPECT_FALSE(Items[1]->isEnabled());
  Items[0]->trigger();
  ASSERT_EQ(Main.ModelWindows().size(), 1u);
  EXPECT_EQ(Main.ModelWindows()[0]->ProjectFileName, File);
}

// Two custom libraries in the program folder: the first docks as a region of its own below the
// standard palettes (the window grows once), the second as a tab beside it; "Show all libraries"
// brings back every palette.
TEST_F(MainWindow, CustomLibrariesDockBelowTheStandardPalettes) {
  namespace fs = std::filesystem;
  for (const char* Name : {"ABCLIBPk.so", "DEFLIBPk.so"})
    fs::copy_file(fs::path(VYN_TEST_CUSTOM_LIB_DIR) / Name, Home.Dir / "prog" / Name);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const std::vector<TComplibWindow*> All = Window.PaletteWindows();
  ASSERT_EQ(All.size(), Main.Palettes.size());
  ASSERT_GE(All.size(), 13u);
  TComplibWindow* GasPath = All.front();
  TComplibWindow* Controls = All[1];
  TComplibWindow* Abc = All[All.size() - 2];
  TComplibWindow* Def = All.back();
  EXPECT_EQ(Abc->windowTitle(), "ABC library");
  EXPECT_EQ(Def->windowTitle(), "DEF library");
  EXPECT_EQ(Main.CustomLibDockedCount, 2);
  EXPECT_TRUE(Window.tabifiedDockWidgets(Def).contains(Abc));
  EXPECT_FALSE(Window.tabifiedDockWidgets(Abc).contains(GasPath));
  EXPECT_EQ(Window.dockWidgetArea(Abc), Window.dockWidgetArea(GasPath));  // a region of its own there
  EXPECT_GT(Window.height(), TMainWindow::CreateHeight);              // grown once, by 2/3 of the site
  EXPECT_LE(Window.height(), TMainWindow::CreateHeight * 5 / 3 + 1);
  EXPECT_TRUE(Abc->windowIcon().isNull());  // no tab picture: the standard one
  EXPECT_FALSE(Def->windowIcon().isNull());
  EXPECT_EQ(Abc->findChildren<QLabel*>().back()->text(), " version 1.2.3.4");

  const auto Open = [](QDockWidget* W) { return W->toggleViewAction()->isChecked(); };
  Window.mfHideAllLibsAction->trigger();
  for (TComplibWindow* W : All) EXPECT_FALSE(Open(W)) << W->objectName().toStdString();
  Window.mfShowAllLibsAction->trigger();
  EXPECT_TRUE(Open(GasPath) && Open(Abc) && Open(Def) && Open(Controls));
  // The standard layout puts them back where they were docked.
  Window.SetStdWindowLayout();
  EXPECT_TRUE(Window.tabifiedDockWidgets(Def).contains(Abc));
  EXPECT_FALSE(Window.tabifiedDockWidgets(Abc).contains(GasPath));
  EXPECT_GT(Window.height(), TMainWindow::CreateHeight);
}

}  // namespace
}  // namespace vyn
