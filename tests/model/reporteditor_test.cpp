// The report editor without its screen: save questions, files, search, caret text and the page
// layout of a printout.
#include "model/output/reporteditor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/messages.h"
#include "tests/common/fifo.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

class ReportEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vyn_report_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    E.OnSaveDialog = [this](std::string& Name) {
      ++SaveDialogs;
      if (SaveAnswer.empty()) return false;
      Name = SaveAnswer;
      return true;
    };
    E.OnOpenDialog = [this](std::string& Name, bool&) {
      ++OpenDialogs;
      Name = OpenAnswer;
      return !OpenAnswer.empty();
    };
  }
  void TearDown() override {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  void Type(std::vector<std::string> L) {
    Lines = std::move(L);
    E.SetModified(true);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> R;
    for (const auto& M : Msgs->Messages()) R.push_back(M.Text);
    Msgs->Clear();
    return R;
  }

  TScopedHeadlessMessages Msgs;
  fs::path Dir;
  std::vector<std::string> Lines;
  TReportEditor E{Lines};
  std::string SaveAnswer, OpenAnswer;
  int SaveDialogs = 0, OpenDialogs = 0;
};

TEST_F(ReportEditorTest, FirstSaveAsksForAFileLaterSavesDoNot) {
  EXPECT_EQ(E.Caption(), "Untitled - Vyn Global Report Editor");
  Type({"line 1", "line 2"});
  EXPECT_EQ(E.StatusPanel1, "Modified");
  SaveAnswer = (Dir / "r.txt").string();
  ASSERT_TRUE(E.FileSaveCmdExecute());
  EXPECT_EQ(SaveDialogs, 1);
  EXPECT_EQ(ReadAll(Dir / "r.txt"), "line 1\nline 2\n");
  EXPECT_EQ(E.Caption(), "r.txt - Vyn Global Report Editor");
  EXPECT_FALSE(E.Modified());
  EXPECT_EQ(E.StatusPanel1, "");
  Type({"changed"});
  ASSERT_TRUE(E.FileSaveCmdExecute());
  EXPECT_EQ(SaveDialogs, 1);
  EXPECT_EQ(ReadAll(Dir / "r.txt"), "changed\n");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(ReportEditorTest, SaveAsOverAnExistingFileGoesOnOnlyWithYes) {
  std::ofstream(Dir / "old.txt") << "old\n";
  SaveAnswer = (Dir / "old.txt").string();
  for (int Answer : {mrNo, mrCancel, mrYes}) {
    Type({"new"});
    Msgs->QueueAnswer(Answer);
    EXPECT_EQ(E.FileSaveAsCmdExecute(), Answer == mrYes);
    EXPECT_EQ(Texts(), std::vector<std::string>{"OK to overwrite " + SaveAnswer});
    EXPECT_EQ(ReadAll(Dir / "old.txt"), Answer == mrYes ? "new\n" : "old\n");
    EXPECT_EQ(E.FileName(), Answer == mrYes ? SaveAnswer : "Untitled");
    EXPECT_EQ(E.Modified(), Answer != mrYes);
  }
}

// A file size limit makes every write of the new text fail (also for a user whom folder
// permissions do not stop); signals of crossing it are ignored while it holds.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit L = FOld;
    L.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &L);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};

TEST_F(ReportEditorTest, AFailedSaveKeepsTheOldFileAndTheModifiedText) {
  std::ofstream(Dir / "r.txt") << "old\n";
  E.SetFileName((Dir / "r.txt").string());
  Type({"a new text longer than the limit"});
  {
    TFileSizeLimit Limit(8);
    EXPECT_FALSE(E.FileSaveCmdExecute());
    // Asked on leaving, Yes with a failing save is no answer to go on with.
    Msgs->QueueAnswer(mrYes);
    EXPECT_FALSE(E.CheckFileSave());
  }
  EXPECT_EQ(ReadAll(Dir / "r.txt"), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no leftovers
  EXPECT_TRUE(E.Modified());
  const auto M = Texts();
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(M[0].rfind("Cannot save report to " + (Dir / "r.txt").string(), 0), 0u) << M[0];
  EXPECT_EQ(M[1], "Save model report changes to " + (Dir / "r.txt").string() + "?");
}

TEST_F(ReportEditorTest, SaveQuestionAnswersAreCheckedByNewAndOpen) {
  std::ofstream(Dir / "other.txt") << "other 1\r\nother 2\n";
  OpenAnswer = (Dir / "other.txt").string();
  const struct {
    int Answer;
    bool GoesOn;
  } Cases[] = {{mrCancel, false}, {mrNo, true}};
  for (const auto& C : Cases) {
    // New asks before dropping unsaved text.
    Type({"unsaved"});
    Msgs->QueueAnswer(C.Answer);
    EXPECT_EQ(E.FileNewCmdExecute(), C.GoesOn);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Save model report changes to Untitled?"});
    EXPECT_EQ(Lines, C.GoesOn ? std::vector<std::string>{} : std::vector<std::string>{"unsaved"});
    // Open likewise; Cancel opens nothing.
    Type({"unsaved"});
    OpenDialogs = 0;
    Msgs->QueueAnswer(C.Answer);
    EXPECT_EQ(E.FileOpenCmdExecute(), C.GoesOn);
    EXPECT_EQ(OpenDialogs, C.GoesOn ? 1 : 0);
    Texts();
    if (C.GoesOn) {
      EXPECT_EQ(Lines, (std::vector<std::string>{"other 1", "other 2"}));
      EXPECT_EQ(E.FileName(), OpenAnswer);
      EXPECT_FALSE(E.Modified());
      E.SetFileName(TReportEditor::Untitled);
    } else {
      EXPECT_EQ(Lines, std::vector<std::string>{"unsaved"});
    }
  }
  // Nothing unsaved: no question.
  E.SetModified(false);
  EXPECT_TRUE(E.CheckFileSave());
  EXPECT_TRUE(Texts().empty());
  // Yes saves first; a save dialog cancelled there stops the caller too.
  Type({"unsaved"});
  Msgs->QueueAnswer(mrYes);
  EXPECT_FALSE(E.FileNewCmdExecute());
  EXPECT_EQ(SaveDialogs, 1);
  EXPECT_EQ(Lines, std::vector<std::string>{"unsaved"});
  // A file that cannot be read leaves the text as it is.
  EXPECT_FALSE(E.PerformFileOpen((Dir / "missing.txt").string()));
  EXPECT_EQ(Lines, std::vector<std::string>{"unsaved"});
}

// A report name that stands for a FIFO is refused at once, naming it, and the text stays: reading
// one waited for a writer that never came.
TEST_F(ReportEditorTest, FifoIsRefusedAtOnceAndTheTextStays) {
  const test::TUnwrittenFifo Fifo(Dir / "report.txt");
  ASSERT_TRUE(Fifo.Made());
  Type({"unsaved"});
  EXPECT_FALSE(E.PerformFileOpen(Fifo.Path().string()));
  const std::vector<std::string> Shown = Texts();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find(Fifo.Path().string() + "\" is no regular file but a FIFO"), std::string::npos) << Shown[0];
  EXPECT_EQ(Lines, std::vector<std::string>{"unsaved"});
}

// Open, save and open again shows the same lines, and the saved file keeps the byte-order marks
// the file began with: a report beginning with two marks opened with one and saved without it, so
// it reopened with other lines. Every mark in front is kept aside, as the other readers take them.
TEST_F(ReportEditorTest, SaveKeepsTheByteOrderMarkItOpenedWith) {
  const std::string Bom = "\xEF\xBB\xBF";
  const struct {
    std::string File, Saved;
  } Cases[] = {
      {Bom + Bom, Bom + Bom},
      {Bom + Bom + "a" + Bom + "\n", Bom + Bom + "a" + Bom + "\n"},
      {Bom + "a\r\nb", Bom + "a\nb\n"},
      {"a" + Bom + "\n", "a" + Bom + "\n"},
      {"\xEF\xBB", "\xEF\xBB\n"},
      {"plain\n", "plain\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.File));
    std::ofstream(Dir / "in.txt", std::ios::binary | std::ios::trunc) << C.File;
    ASSERT_TRUE(E.PerformFileOpen((Dir / "in.txt").string()));
    const std::vector<std::string> Opened = Lines;
    ASSERT_TRUE(E.SaveToFile((Dir / "out.txt").string()));
    EXPECT_EQ(ReadAll(Dir / "out.txt"), C.Saved);
    ASSERT_TRUE(E.PerformFileOpen((Dir / "out.txt").string()));
    EXPECT_EQ(Lines, Opened);
  }
  // A new report has no mark.
  ASSERT_TRUE(E.FileNewCmdExecute());
  Type({"new"});
  ASSERT_TRUE(E.SaveToFile((Dir / "new.txt").string()));
  EXPECT_EQ(ReadAll(Dir / "new.txt"), "new\n");
}

TEST_F(ReportEditorTest, FindIsCaseSensitiveAndStartsBehindTheSelectionOrAtTheTop) {
  const std::string T = "ABC abc\nxx abc\n";
  EXPECT_EQ(TReportEditor::FindNext(T, 10, 0, "abc"), 4u);  // caret further down, nothing selected
  EXPECT_EQ(TReportEditor::FindNext(T, 4, 3, "abc"), 11u);  // behind the found text
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(TReportEditor::FindNext(T, 11, 3, "abc"), std::nullopt);
  EXPECT_EQ(TReportEditor::FindNext(T, 0, 0, "ABCD"), std::nullopt);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Searchstring abc not found.", "Searchstring ABCD not found."}));
  EXPECT_EQ(TReportEditor::CaretPosText(2, 0), "Line:   3   Col:   1");
}

TEST(ReportPagination, LinesFillPagesBetweenTheMargins) {
  // 600 pixels per inch, 50-pixel lines, 6600-pixel pages: lines at y = 600 ... 5950, 108 a page.
  const struct {
    int Lines, Pages, OnFirst;
  } Cases[] = {{120, 2, 108}, {108, 1, 108}, {109, 2, 108}, {1, 1, 1}, {0, 0, 0}};
  for (const auto& C : Cases) {
    const TReportPageLayout L = PaginateReportLines(C.Lines, 600, 600, 6600, 50);
    EXPECT_EQ(L.LeftMargin, 450);
    EXPECT_EQ(L.PageCount(), C.Pages) << C.Lines;
    int OnFirst = 0;
    for (const auto& P : L.Lines) OnFirst += P.Page == 0;
    EXPECT_EQ(OnFirst, C.OnFirst) << C.Lines;
    if (C.Lines > 0) {
      EXPECT_EQ(L.Lines.front().Y, 600);
    }
  }
  const TReportPageLayout L = PaginateReportLines(120, 600, 600, 6600, 50);
  EXPECT_EQ(L.Lines[107].Y, 5950);
  EXPECT_EQ(L.Lines[108].Page, 1);
  EXPECT_EQ(L.Lines[108].Y, 600);
  EXPECT_EQ(L.Lines[119].Y, 600 + 11 * 50);
  // A page too small for its margins still takes one line each.
  EXPECT_EQ(PaginateReportLines(3, 100, 100, 150, 20).PageCount(), 3);
}

}  // namespace
}  // namespace vyn
