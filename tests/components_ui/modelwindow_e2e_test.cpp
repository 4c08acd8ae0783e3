// From the example project to paper, offscreen, through the model window: open
// examples/turbojet.xml, click its case in the project tree, F9: the steady-state table panel shows
// the core's rows; a double click on a column makes the calculated column the dialog proposes
// ("F_" + name + "_1") and fills it; "Create report" adds the core's report text to the window's
// report editor, which prints it to a PDF file. The compressor's map window over that table. The
// calculated-column dialog's refusals run on the core frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <memory>

#include "components/gaspath/giocomp.h"
#include "graphs/ui/graphview.h"
#include "maps/mapcontrol.h"
#include "maps/mapgraph.h"
#include "maps/ui/mapgraphwidget.h"
#include "model/graphframes/graphwindows.h"
#include "model/output/outptableframe.h"
#include "model/ui/graphframeui.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/reportframewidget.h"
#include "support/numtext.h"
#include "tests/common/screens.h"
#include "tests/components_ui/turbojetseries.h"
#include "tests/components_ui/windowpresenter.h"
#include "tests/model_ui/modelwindowfixture.h"

namespace vyn::modeltest {
namespace {

// The example project in a shown model window.
struct TExampleWindow {
  TTableFolders Folders;
  TModelBuilder B;
  std::unique_ptr<TModelformWindow> W;
  std::string Why;

  bool Open() {
    engineexample::RegisterEngineClasses();
    if (!B.M.OpenProjectFile(std::string(VYN_SOURCE_DIR) + "/examples/turbojet.xml")) {
      Why = "examples/turbojet.xml not read: " + B.M.LastLoadError;
      return false;
    }
    W = ShowModelWindow(B.M, {1280, 860});
    return true;
  }
  ~TExampleWindow() {
    B.M.Modified = B.M.ProjectModified = false;
    W.reset();
  }
  // A click on the case's row of the project tree.
  void ClickCase(const char* ID) {
    const QModelIndex I =
        W->ProjectTreeModel()->IndexOf(TModelform::FindXmlTreeNode(B.M.RefModelNode(), "Case", "ID", ID));
    ASSERT_TRUE(I.isValid()) << ID;
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  void F9() {
    W->activateWindow();
    QTest::keyClick(W.get(), Qt::Key_F9);
  }
};

TEST(ModelWindowEndToEnd, CaseRunIntoTheTablePanelCalculatedColumnReportAndPrint) {
  TExampleWindow X;
  ASSERT_TRUE(X.Open()) << X.Why;
  TModelform& M = X.B.M;
  X.ClickCase("DP");
  ASSERT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "DP");
  X.F9();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;

  // The table panel shows the core's rows, cell by cell as the table formats them.
  TVynTable& T = M.OutputDataModule->StStOutputTable;
  TOutpTableFrameWidget& W = *X.W->StStTableFrame;
  TOutpTableModel& Grid = *W.Model();
  ASSERT_TRUE(T.Active());
  ASSERT_GT(T.RecordCount(), 0);
  ASSERT_EQ(Grid.rowCount(), T.RecordCount());
  ASSERT_EQ(Grid.columnCount(), T.FieldCount());
  const int FN = T.FindField("FN");
  ASSERT_GE(FN, 0);
  for (int r = 0; r < T.RecordCount(); ++r) {
    T.MoveTo(r);
    for (int f = 0; f < T.FieldCount(); ++f) {
      const TVynField& Fld = T.Field(f);
      std::string Text = T.IsNull(f) ? "" : T.AsString(f);
      if (!T.IsNull(f) && Fld.Kind == TVynFieldKind::fkFloat)
        Text = Fld.DisplayFormat.empty() ? FloatToStr(T.AsFloat(f)) : FormatFloat(Fld.DisplayFormat, T.AsFloat(f));
      EXPECT_EQ(Grid.CellText(r, f), Text) << T.FieldName(f) << " row " << r;
    }
  }

  // A double click on FN: the dialog proposes F_FN_1 computing FN; "*2" typed, OK fills the new
  // column in every row.
  QString Proposed, Expression;
  TWindowPresenter P([&](TFieldFormWindow& Dlg) {
    TColCalcDlgForm& C = W.Frame().ColCalcDlgForm();
    Proposed = Dlg.WidgetAs<QLineEdit>(C.NewNameEdit)->text();
    auto* E = Dlg.WidgetAs<QLineEdit>(C.ExpressionEdit);
    E->setCursorPosition(E->text().size());
    Dlg.findChild<QPushButton*>("MultiplyBtn")->click();
    QTest::keyClicks(E, "2");
    Expression = E->text();
  });
  P.Answer = mrOk;
  X.W->Dock(mdStStTable)->raise();
  const QModelIndex Cell = Grid.index(0, FN);
  W.Grid()->scrollTo(Cell);
  ASSERT_TRUE(QTest::qWaitFor([&] { return W.Grid()->isVisible(); }));
  // As a user does it: a click on the cell, then the double click.
  QTest::mouseClick(W.Grid()->viewport(), Qt::LeftButton, {}, W.Grid()->visualRect(Cell).center());
  QTest::mouseDClick(W.Grid()->viewport(), Qt::LeftButton, {}, W.Grid()->visualRect(Cell).center());
  EXPECT_EQ(Proposed, "F_FN_1");
  EXPECT_EQ(Expression, "FN*2");
  const int Calc = T.FindField("F_FN_1");
  ASSERT_GE(Calc, 0) << (X.B.Msgs->Messages().empty() ? "" : X.B.Msgs->Messages().back().Text);
  EXPECT_EQ(Grid.columnCount(), T.FieldCount());
  int Filled = 0;
  for (T.First(); !T.Eof(); T.Next())
    if (!T.IsNull(FN)) {  // every row of a run holds its thrust
      EXPECT_NEAR(T.AsFloat(Calc), 2 * T.AsFloat(FN), 1e-9 * std::abs(T.AsFloat(FN)));
      EXPECT_FALSE(Grid.CellText(T.RecNo(), Calc).empty());
      ++Filled;
    }
  EXPECT_EQ(Filled, T.RecordCount());
  ASSERT_FALSE(M.Options.CalcColumns.empty());
  EXPECT_EQ(M.Options.CalcColumns.back().Name, "F_FN_1");

  // "Create report": the core's report of the whole table added to the report editor's lines.
  const std::vector<std::string> Before = M.ReportLines;
  W.ActionOf("otCreateReportAction")->trigger();
  std::vector<std::string> Expected = Before;
  TOutpTableFrame Core(*M.OutputDataModule, ttSteadyState);
  ASSERT_TRUE(Core.GenerateTextReport(Expected, false, false, true, false, false));
  ASSERT_EQ(M.ReportLines.size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    if (Expected[i].find(" OUTPUT TABLE  ") != std::string::npos) continue;  // the title holds the time
    EXPECT_EQ(M.ReportLines[i], Expected[i]) << "line " << i;
  }
  EXPECT_TRUE(X.W->Dock(mdReportEditor)->isVisible());
  TReportFrameWidget& Editor = *X.W->ReportFrame1;
  QStringList Shown;
  for (const std::string& L : M.ReportLines) Shown << QString::fromStdString(L);
  EXPECT_EQ(Editor.Editor()->toPlainText(), Shown.join('\n'));
  EXPECT_NE(Editor.Editor()->toPlainText().indexOf("F_FN_1"), -1);

  // Printed to a PDF file.
  QTemporaryDir Dir;
  const QString File = Dir.filePath("report.pdf");
  Editor.OnPrintDialog = [&](QPrinter& Printer) {
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(File);
    return true;
  };
  Editor.ActionOf("FilePrintCmd")->trigger();
  QFile Pdf(File);
  ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Pdf.read(4) == "%PDF");
}

// The compressor's map window after an off-design point, whose table holds no map operating-curve
// outputs (off in every new model): "Draw St.St. Points" answers, the map is drawn without points,
// and the missing field is told once the drawing is done (a box opened inside the painting ran
// its event loop there, painted again and ended the program), once, not after each painting.
TEST(ModelWindowEndToEnd, MapWindowTellsAMissingOperatingCurveFieldAfterTheDrawing) {
  TExampleWindow X;
  ASSERT_TRUE(X.Open()) << X.Why;
  TModelform& M = X.B.M;
  X.ClickCase("SS");
  // The compressor's corrected inflow and pressure ratio, the map's X and Y, not in the table.
  auto* Compressor = dynamic_cast<TGasiocompform*>(M.FindVyncompform("Compressor"));
  ASSERT_NE(Compressor, nullptr);
  Compressor->Owcin().SetChecked(false);
  Compressor->Opr().SetChecked(false);
  ASSERT_TRUE(M.RenewOutputTables(false));
  X.F9();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  TVynTable& T = M.OutputDataModule->StStOutputTable;
  ASSERT_GT(T.RecordCount(), 0);
  ASSERT_LT(T.FindField("WC2"), 0);

  InstallGraphFrameUi();
  InstallMapGraphUi();
  SetGraphHostPresenter(&QtGraphHostPresenter());
  THeadlessMessageService& Msgs = *X.B.Msgs;
  Msgs.Clear();
  bool ToldWhileDrawing = false, Shown = false;
  std::string Error = "not shown";
  QtGraphHostPresenter().OnShown = [&](QDialog& D, TGraphFrameWidget& W) {
    Shown = true;
    auto& Map = dynamic_cast<TMapGraphFrameWidget&>(W);
    TDBGraph& Graph = Map.MapFrame().Graph;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
    // Between drawings the graph measures on the view's own canvas; a drawing draws on another.
    const TCanvas* Idle = Graph.TheCanvas;
    Msgs.OnMessage = [&](const TMessageRecord&) { ToldWhileDrawing = ToldWhileDrawing || Graph.TheCanvas != Idle; };
    emit Map.MapMenu()->aboutToShow();  // the menu opened: the points may be drawn after a run
    QAction* Points = Map.ActionOf("DrawStStpoints");
    ASSERT_TRUE(Points && Points->isEnabled());
    Points->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Msgs.Messages().empty(); }));
    Map.View()->repaint();
    QTest::qWait(20);
    Error = Map.View()->LastError();
    EXPECT_TRUE(D.isVisible());
    D.reject();
  };
  Compressor->Map1ControlFrame().ShowMapGraphTBItemClick();
  QtGraphHostPresenter().OnShown = nullptr;
  SetGraphHostPresenter(nullptr);
  Msgs.OnMessage = nullptr;
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Error, "");
  EXPECT_FALSE(ToldWhileDrawing);
  ASSERT_EQ(Msgs.Messages().size(), 1u);
  EXPECT_NE(Msgs.Messages()[0].Text.find("\" for curve in map not found in table!\r"
                                         "Check \"Map operating curve par.s\" Component Output"),
            std::string::npos)
      << Msgs.Messages()[0].Text;
  EXPECT_TRUE(X.W->isVisible());
}

// The model window with the example's results in its steady-state table panel.
TEST(Screens, ModelWindowResultTable) {
  if (screens::ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TExampleWindow X;
  ASSERT_TRUE(X.Open()) << X.Why;
  X.ClickCase("DP");
  X.F9();
  X.ClickCase("SS");
  X.F9();
  X.W->Dock(mdStStTable)->raise();
  QTest::qWait(50);
  screens::Save(*X.W, "ModelWindowResultTable");
}

// The dialog's refusals: a blank name ends the command; a name longer than 23 characters asks
// again; an output of the model cannot be redefined; a text column makes no column.
TEST(ResultTableEndToEnd, CalculatedColumnRefusals) {
  TTurbojetSeries S;
  ASSERT_TRUE(S.Run()) << S.Why;
  TOutpDmod& D = *S.B.M.OutputDataModule;
  TVynTable& T = D.StStOutputTable;
  TOutpTableFrame Frame(D, ttSteadyState);
  const int FN = T.FindField("FN");
  ASSERT_GE(FN, 0);
  THeadlessMessageService& Msgs = *S.B.Msgs;
  THeadlessFormPresenter Forms;
  SetFormPresenter(&Forms);
  std::vector<std::string> Names;
  Forms.OnShow = [&](TFieldForm&) {
    Frame.ColCalcDlgForm().NewNameEdit->SetText(Names.front());
    Names.erase(Names.begin());
  };

  Names = {"  "};
  Msgs.Clear();
  EXPECT_FALSE(Frame.AddCalcColumn(FN));
  ASSERT_EQ(Msgs.Messages().size(), 1u);
  EXPECT_EQ(Msgs.Messages()[0].Text, "Must specify new field name");

  // Too long: asked again, then a good name is taken.
  Names = {"ABCDEFGHIJKLMNOPQRSTUVWX", "FNtwice"};
  Msgs.Clear();
  EXPECT_TRUE(Frame.AddCalcColumn(FN));
  ASSERT_EQ(Msgs.Messages().size(), 1u);
  EXPECT_EQ(Msgs.Messages()[0].Text,
            "Field name \"ABCDEFGHIJKLMNOPQRSTUVWX\" exceeds maximum of\rof 23 chars; try again and use \"New name\" field!");
  EXPECT_EQ(Forms.Shown().size(), 3u);
  EXPECT_GE(T.FindField("FNtwice"), 0);

  // A column named as the field it computes refers to itself.
  Names = {"FN"};
  Msgs.Clear();
  EXPECT_FALSE(Frame.AddCalcColumn(FN));
  ASSERT_EQ(Msgs.Messages().size(), 1u);
  EXPECT_NE(Msgs.Messages()[0].Text.find("(circular reference)"), std::string::npos) << Msgs.Messages()[0].Text;

  // The model's own output: recalculation is refused after the warning.
  Names = {"WF"};
  Msgs.Clear();
  Msgs.QueueAnswer(mrOk);
  EXPECT_FALSE(Frame.AddCalcColumn(FN));
  ASSERT_EQ(Msgs.Messages().size(), 2u);
  EXPECT_EQ(Msgs.Messages()[0].Text, "Field name WF already exists!\rPress Ok to recalculate column.");
  EXPECT_EQ(Msgs.Messages()[1].Text, "Field name WF not valid !\r\nIs already a Vyn output DATA field");

  // The comment column is text.
  Msgs.Clear();
  EXPECT_FALSE(Frame.AddCalcColumn(T.FindField("Comment")));
  ASSERT_EQ(Msgs.Messages().size(), 1u);
  EXPECT_EQ(Msgs.Messages()[0].Text, "Cannot build calc expression with field type String\r\nRight click on other column");
  SetFormPresenter(nullptr);
}

}  // namespace
}  // namespace vyn::modeltest
