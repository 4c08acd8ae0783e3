// The program's model windows closed in every way it offers: the window's "&Close", its title-bar
// button, the main window dropping a project, quitting with windows open, and a window a second
// start handed over. Each window stops listening before its model is released, the model goes
// once, and a save answered Yes is in the file the question named before anything is torn down
// (the sanitized suite catches any use of a released model).
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "model/modelform.h"
#include "model/ui/modelwindow.h"
#include "model/ui/projecttreemodel.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

const char* Project =
    "<?xml version=\"1.0\"?>\n<Project><Vynversion>11.0.0</Vynversion>"
    "<ReferenceModel ID=\"Engine\"><Config ID=\"Cruise\"><Case ID=\"Take-off\"/></Config></ReferenceModel></Project>";

// How many cases a project file holds.
int CasesIn(const std::string& File) {
  TXmlDocument D;
  D.LoadFromFile(File);
  int N = 0;
  std::function<void(const TXmlNode&)> Count = [&](const TXmlNode& Node) {
    for (const TXmlNode& C : Node.Elements()) {
      if (C.Name() == "Case") ++N;
      Count(C);
    }
  };
  Count(D.Root());
  return N;
}

class ModelWindowClose : public ::testing::Test {
 protected:
  ModelWindowClose() : Window(Main, {}) {
    Window.ModelWindowFactory = CreateModelformWindow;
    File = Home.Write("engine.xml", Project);  // an .xml project; the default extension is "mxl"
  }
  TModelformWindow* ViewOf(const TModelWindow* W) { return qobject_cast<TModelformWindow*>(W ? Window.ViewOf(*W) : nullptr); }
  // The project's window with a case added by its command, as a user adds one: the project is
  // changed and not saved.
  TModelformWindow* AddCase(TModelWindow* W) {
    TModelformWindow* View = ViewOf(W);
    EXPECT_TRUE(View && View->isVisible());
    if (!View) return nullptr;
    View->Action("AddCaseAction")->trigger();
    EXPECT_TRUE(View->Model().ProjectModified);
    Home.Messages->Clear();
    return View;
  }
  // The window went: its model is released, the window let go of it first and is freed by the
  // event loop.
  void ExpectReleased(const QPointer<TModelformWindow>& View) {
    EXPECT_TRUE(Main.ModelWindows().empty());
    EXPECT_TRUE(!View || (View->Detached() && !View->isVisible()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(View);
  }
  // The question was asked once, naming the file that was then written with the new case.
  void ExpectSaved() {
    ASSERT_EQ(Home.Messages->Messages().size(), 1u);
    EXPECT_EQ(Home.Messages->Messages()[0].Text, "Save changes to " + File + "?");
    EXPECT_EQ(CasesIn(File), 2);
    EXPECT_FALSE(fs::exists(Home.Dir / "engine.mxl"));
    EXPECT_EQ(Main.Reg.ReadString("File_0", ""), File);  // reopened, it is the saved file
  }

  apptest::TScopedHome Home;
  TMainFrm Main;
  TMainWindow Window;
  std::string File;
};

TEST_F(ModelWindowClose, TheWindowsOwnCommandAndTitleBarButton) {
  struct TPath {
    const char* Name;
    std::function<void(TModelformWindow&)> Close;
  };
  const TPath Paths[] = {{"File > Close", [](TModelformWindow& V) { V.Action("CloseAction")->trigger(); }},
                         {"title-bar button", [](TModelformWindow& V) { V.close(); }}};
  for (const TPath& P : Paths) {
    SCOPED_TRACE(P.Name);
    Home.Write("engine.xml", Project);
    QPointer<TModelformWindow> View = AddCase(Main.OpenModel(File, true, false));
    ASSERT_TRUE(View);
    // Cancel keeps the window and its change; Yes saves, then the window and its model go.
    Home.Messages->QueueAnswer(mrCancel);
    P.Close(*View);
    ASSERT_TRUE(View && View->isVisible());
    EXPECT_EQ(Main.ModelWindows().size(), 1u);
    EXPECT_EQ(CasesIn(File), 1);
    Home.Messages->Clear();
    Home.Messages->QueueAnswer(mrYes);
    P.Close(*View);
    ExpectSaved();
    ExpectReleased(View);
  }
}

TEST_F(ModelWindowClose, QuittingWithWindowsOpen) {
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  QPointer<TModelformWindow> View = AddCase(Main.OpenModel(File, true, false));
  ASSERT_TRUE(View);
  // A window whose model is running refuses, and so the main window stays.
  View->Model().Simulating = true;
  EXPECT_FALSE(Window.close());
  EXPECT_TRUE(Home.Messages->Messages().empty());
  EXPECT_EQ(Main.ModelWindows().size(), 1u);
  View->Model().Simulating = false;
  Home.Messages->QueueAnswer(mrYes);
  EXPECT_TRUE(Window.close());
  ExpectSaved();
  ExpectReleased(View);
}

TEST_F(ModelWindowClose, AWindowASecondStartHandedOver) {
  TInstanceMessage Message;
  Message.Identifier = CopyDataIdentifier;
  Message.Params = {File};
  Main.WMCopyData(Message);
  ASSERT_EQ(Main.ModelWindows().size(), 1u);
  QPointer<TModelformWindow> View = AddCase(Main.ModelWindows()[0].get());
  ASSERT_TRUE(View);
  Home.Messages->QueueAnswer(mrYes);
  View->Action("CloseAction")->trigger();
  ExpectSaved();
  ExpectReleased(View);
}

// The main window drops a project itself (a new project whose enforced project options were
// cancelled): its window is let go and freed, nothing is asked.
TEST_F(ModelWindowClose, TheMainWindowDropsAProject) {
  Main.EnvOptions().EnfSecMarkSettingCheckBox->SetChecked(true);
  QPointer<TModelformWindow> View;
  Home.Presenter.OnShow = [&](TFieldForm&) {
    ASSERT_EQ(Main.ModelWindows().size(), 1u);
    View = ViewOf(Main.ModelWindows()[0].get());
  };
  Home.Presenter.QueueAnswer(mrCancel);
  Window.mfNewModelAction->trigger();
  EXPECT_TRUE(Home.Messages->Messages().empty());
  ExpectReleased(View);
}

// A command that fails half-way leaves the project counted as changed, so that closing asks; a
// close whose save fails keeps the window and refuses no later close.
TEST_F(ModelWindowClose, FailuresHalfWayAreNeverLost) {
  QPointer<TModelformWindow> View = ViewOf(Main.OpenModel(File, true, false));
  ASSERT_TRUE(View);
  TModelform& M = View->Model();
  ASSERT_FALSE(M.ProjectModified);
  // The case is in the project when the case type question fails.
  M.OnEditCaseType = [](TVynXmlNode) { throw std::runtime_error("made to fail"); };
  View->Action("AddCaseAction")->trigger();
  EXPECT_TRUE(apptest::Said(*Home.Messages, "\"Add Case\" failed:\r\nmade to fail"));
  EXPECT_TRUE(M.ProjectModified);
  // The title-bar button: the save answered Yes fails; the window stays and says why.
  View->CloseServices.SaveProject = []() -> bool { throw std::runtime_error("disk gone"); };
  Home.Messages->Clear();
  Home.Messages->QueueAnswer(mrYes);
  View->close();
  ASSERT_TRUE(View && View->isVisible());
  EXPECT_TRUE(apptest::Said(*Home.Messages, "disk gone"));
  EXPECT_TRUE(M.ProjectModified);
  // The next close is asked again and may go.
  Home.Messages->Clear();
  Home.Messages->QueueAnswer(mrNo);
  View->close();
  ASSERT_FALSE(Home.Messages->Messages().empty());
  EXPECT_EQ(Home.Messages->Messages()[0].Text, "Save changes to " + File + "?");
  ExpectReleased(View);
  EXPECT_EQ(CasesIn(File), 1);
}

// Showing another node is a command too: one that fails after it saved the node before into the
// project counts as a change of the project, and the tree shows the node the model holds.
TEST_F(ModelWindowClose, ASelectNodeThatFailsHalfWayCountsAsAChange) {
  QPointer<TModelformWindow> View = ViewOf(Main.OpenModel(File, true, false));
  ASSERT_TRUE(View);
  TModelform& M = View->Model();
  const TVynXmlNode Engine = M.GetFocusedXmlNode();
  ASSERT_EQ(Engine.AttributeByName("ID"), "Engine");
  const TVynXmlNode Cruise = TModelform::FindXmlTreeNode(M.RefModelNode(), "Config", "ID", "Cruise");
  // The node's model changed (as its notes typed in change it), the project not yet.
  M.Modified = true;
  ASSERT_FALSE(M.ProjectModified);
  const auto Hook = M.OnRegenerateDetailXmlTree;
  M.OnRegenerateDetailXmlTree = [] { throw std::runtime_error("made to fail"); };
  Home.Messages->QueueAnswer(mrYes);  // save the reference model's changes
  View->XmlTree->setCurrentIndex(View->ProjectTreeModel()->IndexOf(Cruise));  // as the arrow keys do
  M.OnRegenerateDetailXmlTree = Hook;
  EXPECT_TRUE(apptest::Said(*Home.Messages, "\"Select node\" failed:\r\nmade to fail"));
  EXPECT_TRUE(M.ProjectModified);
  EXPECT_EQ(M.GetFocusedXmlNode(), Engine);
  EXPECT_EQ(TProjectTreeModel::NodeOf(View->XmlTree->currentIndex()), Engine);
  Home.Messages->Clear();
  Home.Messages->QueueAnswer(mrNo);
  View->close();
  ExpectReleased(View);
}

}  // namespace
}  // namespace vyn
