// From the example project to paper, offscreen: the example turbojet's steady-state series in the
// table frame shows the core's rows; a double click on a column makes the calculated column the
// dialog proposes ("F_" + name + "_1") and fills it; "Create report" puts the core's report text
// into the report editor, which prints it to a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>

#include "model/output/outptableframe.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/reportframewidget.h"
#include "support/numtext.h"
#include "tests/components_ui/turbojetseries.h"
#include "tests/components_ui/windowpresenter.h"

namespace vyn::modeltest {
namespace {

TEST(ResultTableEndToEnd, SeriesRowsCalculatedColumnReportAndPrint) {
  TTurbojetSeries S;
  ASSERT_TRUE(S.Run()) << S.Why;
  TOutpDmod& D = *S.B.M.OutputDataModule;
  TVynTable& T = D.StStOutputTable;
  TOutpTableFrame Frame(D, ttSteadyState);
  TOutpTableFrameWidget W(Frame);
  W.resize(1000, 600);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));

  // The grid shows the core's rows, cell by cell as the table formats them.
  TOutpTableModel& M = *W.Model();
  ASSERT_EQ(M.rowCount(), T.RecordCount());
  const int FN = T.FindField("FN");
  std::string All;
  for (int f = 0; f < T.FieldCount(); ++f) All += T.FieldName(f) + " ";
  ASSERT_GE(FN, 0) << All;
  T.Last();
  const TVynField& FNfield = T.Field(FN);
  EXPECT_EQ(M.CellText(M.rowCount() - 1, FN),
            FNfield.DisplayFormat.empty() ? FloatToStr(T.AsFloat(FN)) : FormatFloat(FNfield.DisplayFormat, T.AsFloat(FN)));
  EXPECT_TRUE(W.ActionOf("AddCalcColumn1")->isVisible());

  // Double click on FN: the dialog proposes F_FN_1 computing FN; OK fills the new column.
  QString Proposed, Expression;
  TWindowPresenter P([&](TFieldFormWindow& Dlg) {
    Proposed = Dlg.WidgetAs<QLineEdit>(Frame.ColCalcDlgForm().NewNameEdit)->text();
    auto* E = Dlg.WidgetAs<QLineEdit>(Frame.ColCalcDlgForm().ExpressionEdit);
    // "*" at the end of the expression, then "2".
    E->setCursorPosition(E->text().size());
    Dlg.findChild<QPushButton*>("MultiplyBtn")->click();
    QTest::keyClicks(E, "2");
    Expression = E->text();
  });
  P.Answer = mrOk;
  const QModelIndex Cell = M.index(0, FN);
  W.Grid()->setCurrentIndex(Cell);
  emit W.Grid()->doubleClicked(Cell);
  EXPECT_EQ(Proposed, "F_FN_1");
  EXPECT_EQ(Expression, "FN*2");
  const int Calc = T.FindField("F_FN_1");
  ASSERT_GE(Calc, 0) << (S.B.Msgs->Messages().empty() ? "" : S.B.Msgs->Messages().back().Text);
  EXPECT_EQ(M.columnCount(), T.FieldCount());
  int Filled = 0;
  for (T.First(); !T.Eof(); T.Next())
    if (!T.IsNull(FN)) {
      EXPECT_NEAR(T.AsFloat(Calc), 2 * T.AsFloat(FN), 1e-9 * std::abs(T.AsFloat(FN)));
      ++Filled;
    }
  EXPECT_GE(Filled, TTurbojetSeries::Points);
  ASSERT_FALSE(S.B.M.Options.CalcColumns.empty());
  EXPECT_EQ(S.B.M.Options.CalcColumns.back().Name, "F_FN_1");

  // "Create report": the core's report of the whole table in the editor.
  std::vector<std::string> Lines;
  TReportFrameWidget Editor(Lines);
  W.OnReport = [&](const std::vector<std::string>& Report) {
    Lines = Report;
    Editor.ShowLines();
  };
  W.UpdateActions();
  W.ActionOf("otCreateReportAction")->trigger();
  std::vector<std::string> Expected;
  ASSERT_TRUE(Frame.GenerateTextReport(Expected, false, false, true, false, false));
  ASSERT_GT(Lines.size(), 10u);
  // The title carries the time of the report: everything below it is the same.
  EXPECT_EQ(std::vector<std::string>(Lines.begin() + 1, Lines.end()),
            std::vector<std::string>(Expected.begin() + 1, Expected.end()));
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
