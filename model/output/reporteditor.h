// The report editor of a model window, without its screen: the plain-text report (the model's
// report lines), its file, the save questions, the search and the page layout of a printout.
//
// The Qt report frame shows Lines in a fixed-pitch editor; it calls SyncFromView (set by the
// frame) before the core reads the text and is told by OnLinesReplaced when the core replaced it
// (new, open). File choices come from OnOpenDialog / OnSaveDialog, questions go through the
// message service.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vyn {

class TReportEditor {
 public:
  // Lines: the report the editor shows (the model's report lines); not owned.
  explicit TReportEditor(std::vector<std::string>& ALines);

  static constexpr const char* Untitled = "Untitled";
  static constexpr const char* EditorTitle = "Vyn Global Report Editor";

  std::vector<std::string>& Lines() { return FLines; }
  const std::string& FileName() const { return FFileName; }
  // The caption follows: "<file name without folder> - Vyn Global Report Editor".
  void SetFileName(const std::string& AFileName);
  const std::string& Caption() const { return FCaption; }
  // The text differs from the file it came from (or was never saved).
  bool Modified() const { return FModified; }
  // Marks the text; status panel 1 shows "Modified" or nothing.
  void SetModified(bool Value);
  // Status panel 0 (caret position) and 1 (modified mark).
  std::string StatusPanel0, StatusPanel1;

  // Asks "Save model report changes to <file>?" when the text is modified. Answers whether the
  // operation that asked may go on: false for Cancel, and for Yes when the save did not happen
  // (its dialog cancelled or the file not written). Callers stop on false.
  bool CheckFileSave();
  // Empties the editor after CheckFileSave; false (text kept) when that said stop.
  bool FileNewCmdExecute();
  // CheckFileSave, then the open dialog, then PerformFileOpen; false when nothing was opened.
  bool FileOpenCmdExecute();
  // Loads the file as plain text; false with a message naming the file when it cannot be read
  // (the editor keeps its text). A byte-order mark in front is no part of the lines: it is kept
  // aside and written back in front by every save, so the file keeps the bytes it was read from.
  bool PerformFileOpen(const std::string& AFileName);
  // Saves to the current file, or asks for one (Save As) while there is none.
  bool FileSaveCmdExecute();
  // Asks for a file (and before overwriting an existing one, only Yes goes on), then saves.
  bool FileSaveAsCmdExecute();
  // Writes the lines; the previous file stays whole when writing fails (message, false).
  bool SaveToFile(const std::string& AFileName);

  // The file to open / save as, proposed in Name; false when the user cancelled. ReadOnly is the
  // open dialog's read-only choice.
  std::function<bool(std::string& Name, bool& ReadOnly)> OnOpenDialog;
  std::function<bool(std::string& Name)> OnSaveDialog;
  // The view's text into Lines (before the core reads them).
  std::function<void()> SyncFromView;
  // Lines were replaced (new, open): the view shows them again.
  std::function<void()> OnLinesReplaced;
  // The editor's read-only state after opening a file.
  bool ReadOnly = false;

  // "Line: %3d   Col: %3d" for a 0-based caret line and column.
  static std::string CaretPosText(int Line, int Column);
  void UpdateCursorPos(int Line, int Column) { StatusPanel0 = CaretPosText(Line, Column); }

  // The next occurrence of What in Text, case-sensitive, from the end of the selection, or from the
  // beginning when nothing is selected (not from the caret). Positions are byte offsets. Not found:
  // the information "Searchstring <What> not found." and no value.
  static std::optional<std::size_t> FindNext(const std::string& Text, std::size_t SelStart, std::size_t SelLength,
                                             const std::string& What);

  // The text as one string, lines ended by "\n".
  std::string Text();

 private:
  void Sync() {
    if (SyncFromView) SyncFromView();
  }
  void Replaced() {
    if (OnLinesReplaced) OnLinesReplaced();
  }
  std::vector<std::string>& FLines;
  std::string FFileName = Untitled;
  std::string FCaption;
  bool FModified = false;
  // The UTF-8 byte-order marks the file opened began with, written back in front when it is saved.
  std::string FByteOrderMarks;
};

// Where each report line lands when printed: pages start at the top margin (one inch, DpiY); a
// new page begins when the next line would start at or below the bottom limit (page height less
// one inch). The left margin is three quarters of an inch (DpiX * 3 / 4).
struct TReportPrintLine {
  int Page;  // from 0
  int Y;     // pixels from the top of the page
};
struct TReportPageLayout {
  int LeftMargin = 0;
  std::vector<TReportPrintLine> Lines;
  int PageCount() const { return Lines.empty() ? 0 : Lines.back().Page + 1; }
};
TReportPageLayout PaginateReportLines(int LineCount, int DpiX, int DpiY, int PageHeight, int LineHeight);

}  // namespace vyn
