// The model window's result panels on a small project: the table frames over the model's result
// tables (rows a run adds show, "Create report" adds to the report editor, which keeps what the
// user typed), the graph panels, and the file dialog of the project options' table names.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMenu>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "model/graphframes/xygraphframe.h"
#include "model/options/projectoptions.h"
#include "model/output/outpdmod.h"
#include "model/ui/graphframewidget.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/reportframewidget.h"
#include "numfields/numfld.h"
#include "tests/model/outputfixture.h"
#include "tests/model/projectfixture.h"
#include "tests/model_ui/modelwindowfixture.h"
#include "tests/model_ui/tableedits.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

// The fixture project in a shown model window, its steady-state case focused.
struct TResultsWindow {
  TTableFolders Folders;
  TProjectModel P;
  std::unique_ptr<TModelformWindow> W;

  TResultsWindow() {
    P.BuildProject();
    W = ShowModelWindow(P.M);
    EXPECT_TRUE(W->SelectNode(P.Find("Case", "SS")));
  }
  ~TResultsWindow() {
    P.M.Modified = P.M.ProjectModified = false;
    W.reset();
  }
  TVynTable& StSt() const { return P.M.OutputDataModule->StStOutputTable; }
};

TEST(ModelWindowResults, RunsFillTheTableFrameAndReportsAddToTheEditor) {
  TResultsWindow F;
  TModelform& M = F.P.M;
  ASSERT_NE(F.W->StStTableFrame, nullptr);
  EXPECT_EQ(F.W->Dock(mdStStTable)->widget(), F.W->StStTableFrame);
  EXPECT_EQ(F.W->Dock(mdTransTable)->widget(), F.W->TransTableFrame);
  EXPECT_EQ(F.W->Dock(mdReportEditor)->widget(), F.W->ReportFrame1);
  // Selecting the case hands its graph settings to the graphs without changing anything.
  EXPECT_FALSE(M.Modified);
  // In the model window the frame offers calculated columns and reports.
  EXPECT_TRUE(F.W->StStTableFrame->ActionOf("AddCalcColumn1")->isVisible());
  EXPECT_TRUE(F.W->StStTableFrame->ActionOf("otCreateReportAction")->isVisible());

  // Two runs: the frame follows every row the runs add.
  for (int Run = 1; Run <= 2; ++Run) {
    F.W->Action("RunSimulationAction")->trigger();
    ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
    ASSERT_TRUE(F.StSt().Active());
    EXPECT_GT(F.StSt().RecordCount(), 0);
    EXPECT_EQ(F.W->StStTableFrame->Model()->rowCount(), F.StSt().RecordCount());
    EXPECT_EQ(F.W->StStTableFrame->Model()->columnCount(), F.StSt().FieldCount());
  }
  EXPECT_EQ(F.W->StStTableFrame->StatusPanel(0)->text().toStdString(),
            std::to_string(F.StSt().RecordCount()) + " records");
  EXPECT_EQ(F.W->StStTableFrame->Grid()->verticalHeader()->count(), F.StSt().RecordCount());
  // A run the window did not start (a driver, the programming interface): the grid shows its rows
  // once the program handles its events again (a few times a second during a run).
  M.RunSimulationActionExecute();
  const int Rows = F.StSt().RecordCount();
  EXPECT_LT(F.W->StStTableFrame->Grid()->verticalHeader()->count(), Rows);
  EXPECT_TRUE(QTest::qWaitFor([&] { return F.W->StStTableFrame->Grid()->verticalHeader()->count() == Rows; }, 5000));
  EXPECT_EQ(F.W->StStTableFrame->StatusPanel(0)->text().toStdString(), std::to_string(Rows) + " records");

  // What the user types into the report editor is the model's: a report comes after it, set off
  // by two lines of "#", and the report panel comes to the front.
  F.W->Dock(mdReportEditor)->hide();
  QPlainTextEdit* E = F.W->ReportFrame1->Editor();
  E->setPlainText("My notes\nsecond line");
  ASSERT_EQ(M.ReportLines, (std::vector<std::string>{"My notes", "second line"}));
  F.W->StStTableFrame->ActionOf("otCreateReportAction")->trigger();
  ASSERT_GT(M.ReportLines.size(), 8u);
  EXPECT_EQ(M.ReportLines[0], "My notes");
  EXPECT_EQ(M.ReportLines[3], std::string(80, '#'));
  EXPECT_EQ(E->toPlainText().split('\n').size(), qsizetype(M.ReportLines.size()));
  EXPECT_TRUE(F.W->Dock(mdReportEditor)->isVisible());
  EXPECT_FALSE(M.ReportEditorVisible);  // the request was taken

  // "Table to file" asks for the copy's name, proposing the table's own in the project's folder,
  // and writes it with every row; a name typed without extension gets ".DB".
  const fs::path Copy = F.Folders.Root / "copy.DB";
  QString Title, Proposed;
  F.W->ExecFileDialog = [&](QFileDialog& D) {
    Title = D.windowTitle();
    Proposed = D.selectedFiles().value(0);
    D.selectFile(QString::fromStdString((F.Folders.Root / "copy").string()));
    return int(QDialog::Accepted);
  };
  F.W->StStTableFrame->ActionOf("otTableToFileAction")->trigger();
  EXPECT_EQ(Title, "Save copy of table to");
  EXPECT_EQ(QFileInfo(Proposed).fileName().toStdString(), fs::path(F.StSt().FileName()).filename().string());
  ASSERT_TRUE(fs::exists(Copy));
  TVynTable C;
  C.SetFileName(Copy.string());
  std::string Error;
  ASSERT_TRUE(C.Open(Error)) << Error;
  EXPECT_EQ(C.RecordCount(), Rows);
}

// The model window's table takes typed cells into its file as a table opened by itself does, and
// its pop-up carries the browse menu.
TEST(ModelWindowResults, CellEditsAndBrowseMenuOfTheModelsTable) {
  TResultsWindow F;
  F.W->Action("RunSimulationAction")->trigger();
  ASSERT_GE(F.StSt().RecordCount(), 2);
  TOutpTableFrameWidget& W = *F.W->StStTableFrame;
  W.Model()->ReloadIfChanged();
  uitest::CheckCellEdits(W, *F.P.Msgs, 1, F.StSt().FindField("Point"));

  EXPECT_TRUE(W.PopupMenu()->actions().contains(W.BrowseMenu()->menuAction()));
  const int Rows = F.StSt().RecordCount();
  W.ActionOf("Last1")->trigger();
  EXPECT_EQ(F.StSt().RecNo(), Rows - 1);
  W.ActionOf("First1")->trigger();
  EXPECT_EQ(W.Grid()->currentIndex().row(), 0);
  W.ActionOf("Deletecurrentrecord1")->trigger();
  EXPECT_EQ(uitest::ReadColumnWithSqlite(F.StSt().FileName(), "Comment").size(), std::size_t(Rows - 1));
  EXPECT_EQ(W.Model()->rowCount(), Rows - 1);
}

// A cancelled report takes back only its own lines: what the editor held stays.
TEST(ModelWindowResults, CancelledReportKeepsTheEditorsText) {
  TResultsWindow F;
  TModelform& M = F.P.M;
  F.W->Action("RunSimulationAction")->trigger();
  ASSERT_GT(F.StSt().RecordCount(), 0);
  for (const std::vector<std::string>& Held :
       {std::vector<std::string>{}, std::vector<std::string>{"one line"}, std::vector<std::string>{"a", "b", "c"}}) {
    M.ReportLines = Held;
    F.W->RefreshFromModel();
    TOutpTableFrame& Frame = F.W->StStTableFrame->Frame();
    Frame.ProgressBox.OnProcessMessages = [&Frame] { Frame.ProgressBox.CancelBtnClick(); };
    F.W->StStTableFrame->ActionOf("otCreateReportAction")->trigger();
    Frame.ProgressBox.OnProcessMessages = nullptr;
    EXPECT_EQ(M.ReportLines, Held);
    EXPECT_EQ(F.W->ReportFrame1->Editor()->toPlainText().toStdString(),
              Held.empty() ? "" : Held.size() == 1 ? "one line" : "a\nb\nc");
  }
}

// "Graph" in a table frame draws the table in its graph panel, which comes to the front.
TEST(ModelWindowResults, GraphOfTheTableInItsPanel) {
  TResultsWindow F;
  F.W->Action("RunSimulationAction")->trigger();
  ASSERT_GT(F.StSt().RecordCount(), 0);
  ASSERT_NE(F.W->StStGraphFrame, nullptr);
  EXPECT_EQ(F.W->Dock(mdStStGraph)->widget(), F.W->StStGraphFrame);
  EXPECT_FALSE(F.W->Dock(mdStStGraph)->isVisible());
  F.W->StStTableFrame->ActionOf("otGraphAction")->trigger();
  EXPECT_TRUE(F.W->Dock(mdStStGraph)->isVisible());
  TXYGraphFrame& G = *F.W->StStXYGraphFrame();
  EXPECT_EQ(G.TableType, ttSteadyState);
  EXPECT_EQ(G.Graph.DataSource(), &F.W->StStTableFrame->Source());
  // The selectors hold the table's numeric columns.
  EXPECT_FALSE(G.Xname->Items().empty());
}

// The project options' "..." of a table: the window's save dialog titled as the options ask,
// starting at the table's file in the tables folder; the choice goes into the name field relative
// to the tables folder. Cancel and a folder that does not exist leave the field.
TEST(ModelWindowResults, ProjectOptionsTableFileDialog) {
  TResultsWindow F;
  TModelform& M = F.P.M;
  const fs::path Tables = MyVynDocTablesPath;
  fs::create_directories(Tables / "sub");
  TProjectOptions& O = *M.ProjectOptions;
  O.CoreOptionsChanged();  // the window's (temporary) tables taken first: they show no name
  EXPECT_EQ(O.SaveStStOutpTableNameStringFld->Text(), "");
  O.SaveStStOutpTableNameStringFld->SetText("old.DB");
  struct TCase {
    const char* Chosen;  // relative to the tables folder; null: cancelled
    const char* Field;   // the steady-state name field afterwards
    std::size_t Messages;
  } Cases[] = {
      {"sub/new.DB", "sub/new.DB", 0},
      {nullptr, "sub/new.DB", 0},
      {"missing/x.DB", "sub/new.DB", 1},
  };
  for (const TCase& C : Cases) {
    QString Title, Dir, Selected;
    QStringList Filters;
    F.W->ExecFileDialog = [&](QFileDialog& D) {
      Title = D.windowTitle();
      Dir = D.directory().absolutePath();
      Filters = D.nameFilters();
      Selected = D.selectedFiles().value(0);
      if (!C.Chosen) return int(QDialog::Rejected);
      D.selectFile(QString::fromStdString((Tables / C.Chosen).string()));
      return int(QDialog::Accepted);
    };
    const std::string Before = O.SaveStStOutpTableNameStringFld->Text();
    F.P.Msgs->Clear();
    O.BrowseTableButtonClick(ttSteadyState);
    EXPECT_EQ(Title, "Open path and enter table file name");
    EXPECT_EQ(QFileInfo(Selected).fileName().toStdString(), fs::path(Before).filename().string());
    EXPECT_EQ(Dir.toStdString(), fs::canonical(Tables / fs::path(Before).parent_path()).string());
    EXPECT_TRUE(Filters.size() == 2 && Filters[0].contains("*.DB")) << Filters.join(";;").toStdString();
    EXPECT_EQ(O.SaveStStOutpTableNameStringFld->Text(), C.Field) << (C.Chosen ? C.Chosen : "cancelled");
    EXPECT_EQ(F.P.Msgs->Messages().size(), C.Messages);
  }
  // The window gone, nothing asks it any more.
  F.W.reset();
  EXPECT_FALSE(M.OnSelectTableFile);
}

}  // namespace
}  // namespace vyn::modeltest
