// The report editor frame on screen: the editor's text is the report the core saves and asks
// about, the status panels, the search, and printing to a PDF file.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "model/ui/reportframewidget.h"
#include "support/messages.h"

namespace vyn {
namespace {

std::string ReadAll(const QString& P) {
  std::ifstream In(P.toStdString(), std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(ReportFrameWidget, TheEditorsTextIsWhatIsSavedAndAskedAbout) {
  TScopedHeadlessMessages Msgs;
  QTemporaryDir Dir;
  std::vector<std::string> Lines = {"first", "second"};
  TReportFrameWidget W(Lines);
  EXPECT_EQ(W.Editor()->toPlainText(), "first\nsecond");
  EXPECT_EQ(W.windowTitle(), "Untitled - Vyn Global Report Editor");
  EXPECT_EQ(W.StatusPanel(1)->text(), "");
  QTest::keyClicks(W.Editor(), "typed ");
  EXPECT_EQ(W.StatusPanel(1)->text(), "Modified");
  const QString File = Dir.filePath("report.txt");
  W.Core().OnSaveDialog = [&](std::string& Name) {
    Name = File.toStdString();
    return true;
  };
  W.ActionOf("FileSaveCmd")->trigger();
  EXPECT_EQ(ReadAll(File), "typed first\nsecond\n");
  EXPECT_EQ(Lines, (std::vector<std::string>{"typed first", "second"}));
  EXPECT_EQ(W.StatusPanel(1)->text(), "");
  EXPECT_EQ(W.windowTitle(), "report.txt - Vyn Global Report Editor");

  // New asks first; Cancel keeps the text.
  QTest::keyClicks(W.Editor(), "more ");
  Msgs->QueueAnswer(mrCancel);
  W.ActionOf("FileNewCmd")->trigger();
  EXPECT_EQ(Msgs->Messages().back().Text, "Save model report changes to " + File.toStdString() + "?");
  EXPECT_EQ(W.Editor()->toPlainText(), "typed more first\nsecond");
  Msgs->QueueAnswer(mrNo);
  W.ActionOf("FileNewCmd")->trigger();
  EXPECT_EQ(W.Editor()->toPlainText(), "");
  EXPECT_TRUE(Lines.empty());
  EXPECT_EQ(W.windowTitle(), "Untitled - Vyn Global Report Editor");
  EXPECT_EQ(ReadAll(File), "typed first\nsecond\n");

  // A report the model wrote shows at once; the caret panel follows the caret.
  Lines = {"a", "b", "c"};
  W.ShowLines();
  QTextCursor C(W.Editor()->document()->findBlockByNumber(2));
  W.Editor()->setTextCursor(C);
  EXPECT_EQ(W.StatusPanel(0)->text(), "Line:   3   Col:   1");
}

TEST(ReportFrameWidget, FindSelectsTheNextOccurrenceCaseSensitively) {
  TScopedHeadlessMessages Msgs;
  std::vector<std::string> Lines = {"ABC", "xx abc", "abc"};
  TReportFrameWidget W(Lines);
  W.GoToEnd();  // the caret far down; no selection: the search starts at the top
  ASSERT_TRUE(W.FindNext("abc"));
  EXPECT_EQ(W.Editor()->textCursor().selectionStart(), 7);
  ASSERT_TRUE(W.FindNext("abc"));
  EXPECT_EQ(W.Editor()->textCursor().selectionStart(), 11);
  EXPECT_FALSE(W.FindNext("abc"));
  EXPECT_EQ(Msgs->Messages().back().Text, "Searchstring abc not found.");
}

// Pages of a PDF file: its page objects.
int PdfPages(const QString& File) {
  const std::string S = ReadAll(File);
  int N = 0;
  for (std::size_t At = 0; (At = S.find("/Type /Page", At)) != std::string::npos; At += 5)
    if (S.compare(At, 12, "/Type /Pages") != 0) ++N;
  return N;
}

TEST(ReportFrameWidget, PrintsThePagesToAPdfFile) {
  TScopedHeadlessMessages Msgs;
  QTemporaryDir Dir;
  const struct {
    int Lines;
    bool MoreThanOnePage;
  } Cases[] = {{10, false}, {300, true}};
  for (const auto& C : Cases) {
    std::vector<std::string> Lines;
    for (int i = 0; i < C.Lines; ++i) Lines.push_back("line " + std::to_string(i + 1));
    TReportFrameWidget W(Lines);
    const QString File = Dir.filePath(QString("report%1.pdf").arg(C.Lines));
    W.OnPrintDialog = [&](QPrinter& P) {
      P.setOutputFormat(QPrinter::PdfFormat);
      P.setOutputFileName(File);
      return true;
    };
    W.ActionOf("FilePrintCmd")->trigger();
    ASSERT_TRUE(QFile::exists(File));
    EXPECT_EQ(ReadAll(File).rfind("%PDF", 0), 0u);
    const int Pages = PdfPages(File);
    EXPECT_EQ(Pages > 1, C.MoreThanOnePage) << Pages;
    // A 10-inch column (11 inches less two margins) holds no more than ~80 lines of 13/96 inch.
    if (C.MoreThanOnePage) {
      EXPECT_GE(Pages, 300 / 80);
    }
  }
}

// The frame sits in a window whose commands use the same keys: in the editor the report's own
// command runs, elsewhere the window's. Before, the two cancelled each other out and the key in the
// editor did nothing. (The model window takes Ctrl+S from the frame: there it saves the project.)
TEST(ReportFrameWidget, ItsKeysWinInTheEditorAndTheWindowsElsewhere) {
  TScopedHeadlessMessages Msgs;
  QTemporaryDir Dir;
  std::vector<std::string> Lines = {"report"};
  QWidget Window;
  auto* Layout = new QVBoxLayout(&Window);
  auto* Other = new QLineEdit(&Window);
  Layout->addWidget(Other);
  auto* Frame = new TReportFrameWidget(Lines, &Window);
  Layout->addWidget(Frame);
  int WindowSaves = 0;
  auto* Save = new QAction(&Window);
  Save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  Save->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(Save, &QAction::triggered, [&] { ++WindowSaves; });
  Window.addAction(Save);
  const QString File = Dir.filePath("report.txt");
  Frame->Core().OnSaveDialog = [&](std::string& Name) {
    Name = File.toStdString();
    return true;
  };
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

  Frame->Editor()->setFocus();
  QTest::keyClick(Frame->Editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(File), "report\n");
  EXPECT_EQ(WindowSaves, 0);

  Other->setFocus();
  QTest::keyClick(Other, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(WindowSaves, 1);
}

}  // namespace
}  // namespace vyn
