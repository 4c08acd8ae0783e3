/*
 * Keeps a report as lines of text with a file name and a modified flag, and runs the commands that
 * start, open and save it. New and Open first go through CheckFileSave, so changes are saved or
 * given up before the lines are replaced. A command that answers false was cancelled or failed,
 * and the report's lines stay. Searching and page layout work on their arguments alone.
 */
#include "model/output/reporteditor.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "support/codepage.h"
#include "support/fileutil.h"
#include "support/inputfile.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {
// Far beyond any report a model writes or a person edits.
constexpr std::uintmax_t MaxReportFileBytes = std::uintmax_t(256) << 20;
}  // namespace

TReportEditor::TReportEditor(std::vector<std::string>& ALines) : FLines(ALines) { SetFileName(Untitled); }

void TReportEditor::SetFileName(const std::string& AFileName) {
  FFileName = AFileName;
  FCaption = Format("%s - %s", {std::filesystem::path(AFileName).filename().string(), EditorTitle});
}

void TReportEditor::SetModified(bool Value) {
  FModified = Value;
  StatusPanel1 = Value ? "Modified" : "";
}

// Answers whether the caller may replace the text: true when nothing changed, when the user says
// No, or when saving succeeds. Cancel, a failed write or a cancelled file dialog all give false.
bool TReportEditor::CheckFileSave() {
  if (Trim(FFileName).empty()) SetFileName(Untitled);
  Sync();
  if (!FModified) return true;
  switch (MessageDlg(Format("Save model report changes to %s?", {FFileName}), TMsgDlgType::mtConfirmation,
                     mbYesNoCancel, 0)) {
    case mrYes: return FileSaveCmdExecute();
    case mrNo: return true;
    default: return false;
  }
}

bool TReportEditor::FileNewCmdExecute() {
  if (!CheckFileSave()) return false;
  SetFileName(Untitled);
  FLines.clear();
  // Otherwise the new report would be saved with the marks of the file open before.
  FByteOrderMarks.clear();
  SetModified(false);
  Replaced();
  return true;
}

bool TReportEditor::FileOpenCmdExecute() {
  if (!CheckFileSave()) return false;
  std::string Name;
  bool AsReadOnly = false;
  if (!OnOpenDialog || !OnOpenDialog(Name, AsReadOnly)) return false;
  if (!PerformFileOpen(Name)) return false;
  // Set only after the file was read, so a refused file leaves the mode of the current report
  // alone.
  ReadOnly = AsReadOnly;
  return true;
}

bool TReportEditor::PerformFileOpen(const std::string& AFileName) {
  // A name that stands for no file to read (a FIFO nobody writes to, a device, a huge file) is
  // refused at once, naming what it is.
  std::string Data, Error;
  if (!ReadRegularFileVerbatim(AFileName, MaxReportFileBytes, Data, Error)) {
    MessageDlg("Cannot open report file: " + Error, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The marks in front are the file's, not text: kept aside, as every reader takes them.
  std::string Marks(LeadingUtf8Boms(Data));
  std::vector<std::string> Read;
  std::istringstream In(Data.substr(Marks.size()));
  std::string Line;
  // "a\r\nb" becomes the lines "a" and "b", and Text() gives them back as "a\nb\n": line ends are
  // saved as plain newlines, and the last line gets one too.
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Read.push_back(std::move(Line));
  }
  // The current report is replaced only from here on, when the whole file has been read and split.
  FLines = std::move(Read);
  FByteOrderMarks = std::move(Marks);
  SetFileName(AFileName);
  SetModified(false);
  Replaced();
  return true;
}

bool TReportEditor::FileSaveCmdExecute() {
  if (FFileName != Untitled && !Trim(FFileName).empty()) return SaveToFile(FFileName);
  return FileSaveAsCmdExecute();
}

bool TReportEditor::FileSaveAsCmdExecute() {
  std::string Name = FFileName;
  if (!OnSaveDialog || !OnSaveDialog(Name) || Trim(Name).empty()) return false;
  std::error_code Ec;
  // No and Cancel both end the command; only Yes overwrites.
  if (std::filesystem::exists(Name, Ec) &&
      MessageDlg(Format("OK to overwrite %s", {Name}), TMsgDlgType::mtConfirmation, mbYesNoCancel, 0) != mrYes)
    return false;
  if (!SaveToFile(Name)) return false;
  // The name changes after the write, so a failed save leaves the report under its old name.
  SetFileName(Name);
  return true;
}

std::string TReportEditor::Text() {
  Sync();
  std::string T;
  for (const std::string& L : FLines) {
    T += L;
    T += '\n';
  }
  return T;
}

bool TReportEditor::SaveToFile(const std::string& AFileName) {
  std::string Error;
  if (!WriteFileAtomically(AFileName, FByteOrderMarks + Text(), Error)) {
    MessageDlg("Cannot save report to " + AFileName + ": " + Error, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Cleared only after a successful write, so that after a failure CheckFileSave still asks.
  SetModified(false);
  return true;
}

std::string TReportEditor::CaretPosText(int Line, int Column) {
  return Format("Line: %3d   Col: %3d", {Line + 1, Column + 1});
}

std::optional<std::size_t> TReportEditor::FindNext(const std::string& Text, std::size_t SelStart,
                                                   std::size_t SelLength, const std::string& What) {
  // Without a selection the search begins at the top, whatever SelStart is; with one it begins
  // just behind it. Looking for "ab" in "abab" finds 0, then 2 if the caller selects the first
  // match, then nothing, as the search does not wrap round.
  const std::size_t Start = SelLength > 0 ? SelStart + SelLength : 0;
  const std::size_t At = What.empty() || Start > Text.size() ? std::string::npos : Text.find(What, Start);
  if (At == std::string::npos) {
    MessageDlg(Format("Searchstring %s not found.", {What}), TMsgDlgType::mtInformation, mbOK, 0);
    return std::nullopt;
  }
  return At;
}

// Margins are one inch at top and bottom and three quarters of an inch at the left. With 100 dots
// per inch, a page height of 1100 and a line height of 300, lines stand at 100, 400 and 700; the
// next would be at 1000, the bottom limit, so it opens a new page at 100.
TReportPageLayout PaginateReportLines(int LineCount, int DpiX, int DpiY, int PageHeight, int LineHeight) {
  TReportPageLayout L;
  L.LeftMargin = DpiX * 3 / 4;
  const int Top = DpiY, Bottom = PageHeight - DpiY;
  int Page = 0, Y = Top;
  L.Lines.reserve(static_cast<std::size_t>(std::max(LineCount, 0)));
  for (int i = 0; i < LineCount; ++i) {
    L.Lines.push_back({Page, Y});
    Y += LineHeight;
    // The second condition keeps an empty page from following the last line.
    if (Y >= Bottom && i + 1 < LineCount) {
      ++Page;
      Y = Top;
    }
  }
  return L;
}

}  // namespace vyn
