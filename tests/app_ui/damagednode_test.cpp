// A case of the sample turbojet stored with a damaged table, met in the program as a user meets
// it: a table of no shape loads refused and named; a table that cannot be read at all leaves the
// case unloaded, and the project tree, the model, "Save node" and the saved project's last node
// stay with the case shown before.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/allclasses.h"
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

std::string ReadText(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// The sample turbojet, its case DPseries holding Count of the manual case control's input table
// as Stored, opened by the program at start (on its case SS).
struct TDamagedSample {
  apptest::TScopedHome Home;
  std::unique_ptr<TMainFrm> Main;
  std::unique_ptr<TMainWindow> Window;
  TModelformWindow* W = nullptr;
  TModelform* M = nullptr;
  std::string File;

  TDamagedSample(const char* Count, const char* Stored) {
    RegisterAllClasses();
    TXmlDocument Doc;
    Doc.LoadFromString(ReadText(VYN_EXAMPLES_DIR "/turbojet.xml"));
    const TVynXmlNode Case =
        TModelform::FindXmlTreeNode(Doc.Root(), "Case", "ID", "DPseries");
    TXmlNode Grid;
    for (const TXmlNode& El : Case.NodeByName("Components").Elements())
      if (El.AttributeByName("FormClassName") == "TManualCaseCtrlForm")
        Grid = TVynXmlNode(El.NodeByName("CompForm")).NodeByName_and_AttributeValue("INumFld", "ID", "InputControlGrid");
    EXPECT_TRUE(Grid);
    if (Grid) Grid.NodeByName(Count).SetValue(Stored);
    std::ofstream(DefaultMdlPath + "turbojet.xml", std::ios::binary) << Doc.SaveToString();
    fs::copy(VYN_EXAMPLES_DIR "/maps", DefaultMdlPath + "maps", fs::copy_options::recursive);
    // The program opens the user's copy of the sample.
    File = UserSampleFolder(SampleProjectsFolder) + "turbojet.xml";
    Main = std::make_unique<TMainFrm>();
    Window = std::make_unique<TMainWindow>(*Main, StartupFiles({}));
    Window->ModelWindowFactory = CreateModelformWindow;
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    const auto Views = Window->findChildren<TModelformWindow*>();
    if (Views.size() != 1) return;
    W = Views[0];
    M = &W->Model();
    W->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(W));
  }
  ~TDamagedSample() {
    if (M) M->Modified = M->ProjectModified = false;
    Window.reset();
    Main.reset();
  }
  TVynXmlNode Case(const char* ID) const { return TModelform::FindXmlTreeNode(M->RefModelNode(), "Case", "ID", ID); }
  void Click(const char* ID) {
    const QModelIndex I = W->ProjectTreeModel()->IndexOf(Case(ID));
    ASSERT_TRUE(I.isValid()) << ID;
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  std::string TreeSelection() const {
    return TProjectTreeModel::NodeOf(W->XmlTree->currentIndex()).AttributeByName("ID");
  }
  bool Told(const std::string& A, const std::string& B) {
    for (const TMessageRecord& R : Home.Messages->Messages())
      if (R.Text.find(A) != std::string::npos && R.Text.find(B) != std::string::npos) return true;
    return false;
  }
};

TEST(DamagedNode, ATableOfNoColumnsIsRefusedNamedAndTheCaseLoads) {
  TDamagedSample S("Colcount", "0");
  ASSERT_NE(S.M, nullptr);
  ASSERT_EQ(S.M->GetFocusedXmlNode().AttributeByName("ID"), "SS");
  S.Click("DPseries");
  EXPECT_EQ(S.M->GetFocusedXmlNode().AttributeByName("ID"), "DPseries");
  EXPECT_EQ(S.TreeSelection(), "DPseries");
  EXPECT_TRUE(S.Told(S.File, "InputControlGrid")) << (S.Home.Messages->Messages().empty() ? "" : S.Home.Messages->Messages().back().Text);
  EXPECT_TRUE(S.Told("TITsweep", "InputControlGrid"));
  ASSERT_EQ(S.M->LoadRefusals.size(), 1u);
  EXPECT_EQ(S.M->LoadRefusals[0].Field, "InputControlGrid");
}

TEST(DamagedNode, ACaseThatDoesNotLoadIsNeverSelectedSavedIntoOrRemembered) {
  // (a count of more cells than a table may hold: a damaged file, not a value to refuse)
  TDamagedSample S("Rowcount", "1000000");
  ASSERT_NE(S.M, nullptr);
  const TVynXmlNode SS = S.M->GetFocusedXmlNode();
  ASSERT_EQ(SS.AttributeByName("ID"), "SS");
  const std::size_t Components = S.M->ModelBox().size();
  const std::string Stored = S.Case("DPseries").WriteToString(false);

  S.Click("DPseries");
  EXPECT_TRUE(S.Told("TITsweep", "InputControlGrid"));
  EXPECT_TRUE(S.Told("DPseries", "cannot be read"));
  // The case before stays: in the tree, in the core and as the loaded model.
  EXPECT_EQ(S.TreeSelection(), "SS");
  EXPECT_EQ(S.M->GetFocusedXmlNode(), SS);
  EXPECT_EQ(S.M->LastLoadedXmlNode, SS);
  EXPECT_EQ(S.M->ModelBox().size(), Components);

  // "Save node" and the project's save store nothing of the damaged case, and the project opens
  // on SS again.
  S.W->Action("SaveNodeChanges")->trigger();
  EXPECT_EQ(S.Case("DPseries").WriteToString(false), Stored);
  S.W->activateWindow();
  QTest::keyClick(S.W, Qt::Key_S, Qt::ControlModifier);
  TXmlDocument Saved;
  Saved.LoadFromString(ReadText(S.File));
  const TVynXmlNode Root(Saved.Root());
  EXPECT_EQ(Root.NodeByName("ProjectTreeView").ReadString("LastNodeIndexPath"), SS.GetIndexPath());
  EXPECT_EQ(TModelform::FindXmlTreeNode(Root, "Case", "ID", "DPseries").WriteToString(false), Stored);
}

// The case shown before is damaged the same way in the project (after it was shown): when the
// damaged case fails to load, the case before cannot be shown again either. The model is then
// empty, which counts as a change, nothing of it is saved into either case, and the reason names
// both failures.
TEST(DamagedNode, WhenTheCaseBeforeCannotBeShownAgainBothFailuresAreNamed) {
  TDamagedSample S("Rowcount", "1000000");
  ASSERT_NE(S.M, nullptr);
  TVynXmlNode SS = S.M->GetFocusedXmlNode();
  ASSERT_EQ(SS.AttributeByName("ID"), "SS");
  for (const TXmlNode& El : S.Case("DPseries").NodeByName("Components").Elements())
    if (El.AttributeByName("FormClassName") == "TManualCaseCtrlForm")
      SS.NodeFindOrCreate("Components").NodeAppendCopy(El);
  const std::string Stored = SS.WriteToString(false);
  ASSERT_FALSE(S.M->ProjectModified);

  S.Click("DPseries");
  const std::string& Why = S.M->LastLoadError;
  EXPECT_NE(Why.find("Case:DPseries"), std::string::npos) << Why;
  EXPECT_NE(Why.find("Case \"SS\", shown before, could not be shown again"), std::string::npos) << Why;
  EXPECT_NE(Why.find("Case:SS"), std::string::npos) << Why;
  EXPECT_TRUE(S.Told("SS", "cannot be read"));
  EXPECT_EQ(S.TreeSelection(), "SS");
  EXPECT_EQ(S.M->GetFocusedXmlNode(), SS);
  EXPECT_FALSE(S.M->LastLoadedXmlNode);
  EXPECT_TRUE(S.M->ModelBox().empty());
  EXPECT_TRUE(S.M->ProjectModified);
  S.W->Action("SaveNodeChanges")->trigger();
  EXPECT_EQ(SS.WriteToString(false), Stored);
}

}  // namespace
}  // namespace vyn
