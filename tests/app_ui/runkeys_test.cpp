// The model window's keys around runs of the example recuperated turboshaft, offscreen: F9 and
// Ctrl+S still act after two series whose progress box came and went, and Ctrl+S with the report
// editor in front saves the project, not the report.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "model/output/outpdmod.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/reportframewidget.h"
#include "tests/app_ui/examplewindow.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

struct TRecupWindow : apptest::TExampleWindow {
  TRecupWindow() : TExampleWindow("recupturboshaft.xml") {
    if (!W) return;
    W->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(W));
  }
  void ClickNode(const char* ID) {
    const QModelIndex I = W->ProjectTreeModel()->IndexOf(TModelform::FindXmlTreeNode(M->RefModelNode(), "Case", "ID", ID));
    ASSERT_TRUE(I.isValid()) << ID;
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  int StStRows() const {
    TVynTable& T = M->OutputDataModule->StStOutputTable;
    return T.Active() || T.Open() ? T.RecordCount() : 0;
  }
  // The project file dated back, so that a save shows in its time.
  fs::file_time_type DateBack() const {
    const fs::file_time_type Old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(M->ProjectFileName, Old);
    return Old;
  }
  bool SavedSince(fs::file_time_type Old) const { return fs::last_write_time(M->ProjectFileName) > Old; }
};

TEST(ModelWindowKeys, F9AndCtrlSActAfterSeriesWhoseProgressBoxCameAndWent) {
  TRecupWindow S;
  ASSERT_NE(S.W, nullptr);
  // The window's keys act in the active window: after a run the progress box hands the activation
  // back in an event of its own, which a loaded machine delivers late. Each key waits for it, as a
  // person's key press comes after the window is in front again.
  auto WindowActive = [&] {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == S.W; }, 30000);
  };
  S.ClickNode("Series");
  ASSERT_EQ(S.M->GetFocusedXmlNode().AttributeByName("ID"), "Series");
  for (int Run = 1; Run <= 2; ++Run) {
    ASSERT_TRUE(WindowActive()) << "series " << Run;
    const int Before = S.StStRows();
    QTest::keyClick(S.W->XmlTree, Qt::Key_F9);
    ASSERT_EQ(S.M->SimError(), seNone) << "series " << Run << ": " << S.M->LastErrorMessage;
    EXPECT_GT(S.StStRows(), Before) << "series " << Run;
    // The box goes after the run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          auto* Box = dynamic_cast<QWidget*>(S.M->ModelProgressBox.View());
          return Box && !Box->isVisible();
        },
        30000));
  }
  // The steady state picked with the mouse; the keys act there at once.
  S.ClickNode("SS");
  ASSERT_EQ(S.M->GetFocusedXmlNode().AttributeByName("ID"), "SS");
  ASSERT_TRUE(WindowActive());
  const fs::file_time_type Old = S.DateBack();
  QTest::keyClick(S.W->XmlTree, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(S.SavedSince(Old));
  ASSERT_TRUE(WindowActive());
  const int Before = S.StStRows();
  QTest::keyClick(S.W->XmlTree, Qt::Key_F9);
  EXPECT_EQ(S.M->SimError(), seNone) << S.M->LastErrorMessage;
  EXPECT_GT(S.StStRows(), Before);
}

TEST(ModelWindowKeys, CtrlSWithTheReportInFrontSavesTheProject) {
  TRecupWindow S;
  ASSERT_NE(S.W, nullptr);
  S.ClickNode("DP");
  S.W->Action("RunDesignAction")->trigger();
  ASSERT_EQ(S.M->SimError(), seNone) << S.M->LastErrorMessage;
  int ReportSaves = 0;
  S.W->ReportFrame1->Core().OnSaveDialog = [&](std::string&) {
    ++ReportSaves;
    return false;
  };
  S.W->Dock(mdReportEditor)->show();
  S.W->Dock(mdReportEditor)->raise();
  S.W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(S.W));
  QPlainTextEdit* Editor = S.W->ReportFrame1->Editor();
  Editor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor->hasFocus(); }));
  const fs::file_time_type Old = S.DateBack();
  QTest::keyClick(Editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(S.SavedSince(Old));
  EXPECT_EQ(ReportSaves, 0);
  // The report's own save is still offered, as its toolbar item.
  QAction* ReportSave = S.W->ReportFrame1->ActionOf("FileSaveCmd");
  ASSERT_NE(ReportSave, nullptr);
  ReportSave->trigger();
  EXPECT_EQ(ReportSaves, 1);
}

}  // namespace
}  // namespace vyn
