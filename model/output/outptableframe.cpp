/*
 * Carries out what a user does to one result table: reporting it as text, clearing it, adding and
 * deleting break rows, editing a cell, deleting rows and managing calculated columns. The tables
 * belong to the output data module; the frame picks one by its table type and keeps the selection,
 * the status texts and the calculation dialog. Methods that walk or edit rows move the table's
 * current row, so they note its position first and return to it. A new calculated column goes from
 * the dialog to the module, which stores the definition and fills the values, and then captions
 * and field lists are refreshed. Refusals and errors from the table are shown in a message and
 * come back as false.
 */
#include "model/output/outptableframe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Columns line up by characters, not bytes.
constexpr auto Chars = Utf8Length;

// The cut comes before the subtraction because the count is unsigned: a text longer than W would
// wrap round to a huge number of blanks. "12.5" in a width of 12 gets 8 blanks in front.
std::string PadLeft(std::string_view S, std::size_t W) {
  const std::string_view Cut = FirstCharacters(S, W);
  return std::string(W - Chars(Cut), ' ') + std::string(Cut);
}

// A longer text loses its end. The "Comment" column is 12 wide in a report, so a comment of 100
// characters shows its first 12 there.
std::string PadRight(std::string_view S, std::size_t W) {
  const std::string_view Cut = FirstCharacters(S, W);
  return std::string(Cut) + std::string(W - Chars(Cut), ' ');
}

// Line k (0 or 1) of a two-line label ("name" CR LF "unit").
std::string_view LabelLine(std::string_view Label, int K) {
  // The unit starts two characters after the break, past CR and LF: in "T1 CR LF K" the break is
  // at 2 and the unit at 4. A label without a break is all name and leaves its unit line blank.
  // The result points into Label, which must stay alive while it is used.
  const std::size_t Br = Label.find("\r\n");
  if (K == 0) return Br == std::string_view::npos ? Label : Label.substr(0, Br);
  return Br == std::string_view::npos ? std::string_view() : Label.substr(Br + 2);
}

// The choice goes by the length of the first format alone. 123456.789 takes 10 characters and
// stays as it is; 1234567.12345 would take 13 and becomes 1.2346E+06.
std::string ReportNumber(double V) {
  std::string S = FormatFloat("####0.#####", V);
  if (Chars(S) > 11) S = FormatFloat("0.0000E+00", V);
  return S;
}

}  // namespace

// The module is kept by address, not copied, so it must outlive the frame.
TOutpTableFrame::TOutpTableFrame(TOutpDmod& AModule, TVynOutputTableType ATableType)
    : TheOutputDataModule(&AModule), TableType(ATableType) {
  ProgressBox.ShowPlayPauseButtons();
}

TOutpTableFrame::~TOutpTableFrame() = default;

// Steady-state and generic frames share one table object, since a generic module shows its file in
// the steady-state table. Nothing is cached, so callers work on the module's own table.
TVynTable& TOutpTableFrame::Table() const {
  return TableType == ttTransient ? TheOutputDataModule->TransOutputTable
                                  : TheOutputDataModule->StStOutputTable;
}

// Without a model window there is no option to switch the question off, so deleting rows then asks
// first.
bool TOutpTableFrame::ConfirmDeletes() const {
  const TModelform* M = TheOutputDataModule->OwningModelForm;
  return !M || M->Options.Output.ConfirmTableRowDel;
}

// The report of a table: an optional header (security marking, title with the file name and the
// time, a line of "="), two title lines (name, unit) over columns 12 characters wide or as wide
// as their label, a dash line, one line per row (numbers as "####0.#####", in scientific notation
// when that is longer than 11 characters; an empty number prints 0), a closing dash line and the
// security marking. A report added to one that holds text is set off by two lines of "#".
bool TOutpTableFrame::GenerateTextReport(std::vector<std::string>& Report, bool DoShowProgress,
                                         bool ShowEditor, bool WholeTable, bool AskSelection,
                                         bool NoHeader) {
  TVynTable& T = Table();
  if (!T.Active()) {
    MessageDlg("No data in table", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  TModelform* M = TheOutputDataModule->OwningModelForm;
  if (DoShowProgress) {
    ProgressBox.Caption = "Generating text report....";
    ProgressBox.Init();
    ProgressBox.Show();
  }
  bool Result = true;
  // A cancelled report takes back only what it added: the lines it was given stay.
  const std::size_t OldSize = Report.size();
  // A report of fewer than two lines is cleared below, so it has to be copied to be restorable. A
  // longer one only grows, and cutting it back to OldSize restores it without a copy.
  const std::vector<std::string> Before = OldSize < 2 ? Report : std::vector<std::string>();
  // One line does not count as an existing report: it is dropped and a fresh report starts. The
  // header belongs to fresh reports only; an added one gets the separator instead.
  if (Report.size() >= 2) {
    Report.emplace_back(" ");
    Report.emplace_back(80, '#');
    Report.emplace_back(80, '#');
    Report.emplace_back(" ");
  } else {
    Report.clear();
    if (!NoHeader) {
      if (M) M->AddReportSecurityMarkingToLines(Report, false);
      const std::string Time = FormatDateTime("h:nn  mmmm d, yyyy", Clock());
      std::string Title = ApplicTitle_and_Version + " OUTPUT TABLE  " +
                          std::filesystem::path(T.FileName()).filename().string();
      // Blanks push the time to the right edge of 80 columns: a title of 50 and a time of 22
      // characters get 8 between them. The test also keeps the unsigned subtraction from wrapping
      // when the two are longer than 80.
      const std::size_t Used = Chars(Title) + Chars(Time);
      if (Used < 80) Title += std::string(80 - Used, ' ');
      Report.push_back(Title + Time);
      Report.emplace_back(80, '=');
      Report.emplace_back();
    }
  }

  const int NF = T.FieldCount();
  std::vector<std::size_t> W(static_cast<std::size_t>(NF));
  std::vector<std::string> Labels(static_cast<std::size_t>(NF));
  for (int f = 0; f < NF; ++f) {
    const TVynField& F = T.Field(f);
    // The first field and the comment go by their bare names, so their place in the unit line
    // stays blank.
    Labels[static_cast<std::size_t>(f)] = f == 0 || F.Name == "Comment" ? F.Name : F.Label();
    const std::size_t L = Chars(Labels[static_cast<std::size_t>(f)]);
    // L counts both label lines and the CR LF between them, so either line fits. "Pressure CR LF
    // bar" is 8 + 2 + 3 = 13 characters and gives a width of 14.
    W[static_cast<std::size_t>(f)] = L < 12 ? 12 : L + 1;
  }
  std::string TitleLines[2];
  for (int k = 0; k < 2; ++k)
    for (int f = 0; f < NF; ++f) {
      const std::string_view Text = LabelLine(Labels[static_cast<std::size_t>(f)], k);
      const std::size_t Wf = W[static_cast<std::size_t>(f)];
      // Numbers are set to the right and texts to the left. The extra blank keeps a text off the
      // number before it and makes its column Wf + 1 wide; the data rows below must pad in the
      // same way or the columns shift.
      TitleLines[k] += T.Field(f).IsNumeric() ? PadLeft(Text, Wf) : " " + PadRight(Text, Wf);
    }
  Report.push_back(TitleLines[0]);
  Report.push_back(TitleLines[1]);
  // Both title lines are padded in every column, so the length of the second is the full table
  // width even where units are missing.
  const std::string Dashes(Chars(TitleLines[1]), '-');
  Report.push_back(Dashes);

  std::vector<int> Rows;
  // The selection counts only when the caller allows the question and the user answers Yes;
  // otherwise all rows are reported. Selected rows come in the order of the selection, and
  // bookmarks that no longer lead to a row are skipped.
  if (!WholeTable && !SelectedRows.empty() && AskSelection &&
      MessageDlg("Do you want to report the selection only (Yes)\ror the entire table (No) ?",
                 TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes) {
    for (TVynBookmark B : SelectedRows)
      if (const int P = T.PositionOf(B); P >= 0) Rows.push_back(P);
  } else {
    for (int i = 0; i < T.RecordCount(); ++i) Rows.push_back(i);
  }
  const int Pos = T.RecNo();
  for (int i : Rows) {
    T.MoveTo(i);
    std::string Line;
    for (int f = 0; f < NF; ++f) {
      const std::size_t Wf = W[static_cast<std::size_t>(f)];
      if (T.Field(f).IsNumeric())
        Line += PadLeft(ReportNumber(T.AsFloat(f)), Wf);
      else
        Line += " " + PadRight(T.AsString(f), Wf);
    }
    Report.push_back(Line);
    // Each row adds its share of 100 percent, 0.4 for 250 rows. The division is reached only
    // inside the loop, so the row count is not zero.
    if (DoShowProgress && ProgressBox.AddProgress_or_Exit(100.0 / static_cast<double>(Rows.size()))) {
      if (OldSize >= 2)
        Report.resize(OldSize);
      else
        Report = Before;
      Result = false;
      break;
    }
  }
  // A cancelled report leaves the loop with break rather than return, so that the current row is
  // put back and the progress box hidden in that case too.
  T.MoveTo(Pos);
  if (Result) Report.push_back(Dashes);
  if (DoShowProgress) ProgressBox.Hide();
  if (M) {
    M->AddReportSecurityMarkingToLines(Report, true);
    if (ShowEditor) M->ReportEditorVisible = true;
    // A new report is read from its title on, one added to others at its end.
    M->GotoTopWhenReady = OldSize < 2;
  }
  return Result;
}

bool TOutpTableFrame::ClearTable(bool ConfirmDlg, bool SaveAsDlg) {
  TVynTable& T = Table();
  if (T.FileName().empty()) return false;
  if (!OpenTable(T, "") || T.IsEmpty()) return false;
  bool Answered = false;
  if (SaveAsDlg) {
    const int A = MessageDlg("Save table to file before clear?", TMsgDlgType::mtConfirmation,
                             mbYes | mbNo | mbAbort, 0);
    if (A == mrAbort) return false;
    // The rows go only once their copy exists.
    if (A == mrYes && !TheOutputDataModule->SaveTable(T, {})) return false;
    // Yes or No to the save question also stands for the consent to delete, so the user is not
    // asked twice. If that dialog ends in another way, the confirmation below still appears.
    Answered = A == mrYes || A == mrNo;
  }
  if (ConfirmDlg && !Answered &&
      MessageDlg("Delete all Records (cannot be restored)?", TMsgDlgType::mtConfirmation,
                 mbOKCancel, 0) != mrOk)
    return false;
  std::string Error;
  if (!T.EmptyTable(Error)) {
    MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The old curve count no longer holds. It is blanked, and the status bar is updated without a
  // new count.
  StatusPanel1.clear();
  UpdateStatusBar(false);
  return true;
}

// Counting curves can be a long, cancellable pass over the table, so it runs only on request;
// otherwise the second panel keeps its text. A closed table shows 0 records.
void TOutpTableFrame::UpdateStatusBar(bool UpdateCurveInfo) {
  const TVynTable& T = Table();
  StatusPanel0 = Format("%d records", {T.Active() ? T.RecordCount() : 0});
  if (UpdateCurveInfo) StatusPanel1 = GetCurveInfo();
}

std::string TOutpTableFrame::GetCurveInfo() {
  const int N = TheOutputDataModule->GetNCurves(Table());
  if (N < 0) return {};
  return Format("%d  dataseries / curves", {N});
}

// Only the comment is written and the other fields are left unset: the row without values is what
// separates two curves. In a table without a comment field the row is posted with nothing set.
bool TOutpTableFrame::AddBreak(const std::string& CommentStr, bool AtCursor) {
  TVynTable& T = Table();
  if (!T.Active()) return false;
  const int Comment = T.FindField("Comment");
  if (AtCursor)
    T.Insert();
  else
    T.Append();
  if (Comment >= 0) T.SetString(Comment, CommentStr);
  std::string Error;
  if (T.Post(Error)) return true;
  MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
  return false;
}

bool TOutpTableFrame::AppendBreak(const std::string& CommentStr) { return AddBreak(CommentStr, false); }

bool TOutpTableFrame::InsertBreak(const std::string& CommentStr) { return AddBreak(CommentStr, true); }

void TOutpTableFrame::DeleteBreaks(const std::string& BreakStr) {
  TVynTable& T = Table();
  const int Comment = T.FindField("Comment");
  if (!T.Active() || Comment < 0) return;
  const bool All = BreakStr == "All";
  std::vector<TVynBookmark> Gone;
  const int Pos = T.RecNo();
  for (int i = 0; i < T.RecordCount(); ++i) {
    T.MoveTo(i);
    const std::string C = T.AsString(Comment);
    // "All" takes "<break>" and "<auto-break>" through their common ending, and "<group>" by name.
    // Any other argument must equal the whole comment, so "<break>" leaves the automatic breaks in
    // place.
    const bool Match = All ? (C.find("break>") != std::string::npos ||
                              C.find("<group>") != std::string::npos)
                           : C == BreakStr;
    // Matches are only collected here and deleted together after the loop, because deleting at
    // once would shift the row numbers still to be visited.
    if (Match) Gone.push_back(T.Bookmark());
  }
  T.MoveTo(Pos);
  if (!Gone.empty() && !T.DeleteRecords(Gone)) MessageDlg(T.LastError(), TMsgDlgType::mtError, mbOK, 0);
}

// Gives the text a cell is edited as, which SetCellText also uses to tell whether anything was
// changed. NULL becomes an empty text, so it differs from a stored 0.
std::string CellEditText(const TVynField& Field, const TVynValue& Value) {
  if (Value.Null) return {};
  switch (Field.Kind) {
    case TVynFieldKind::fkString: return Value.Text;
    case TVynFieldKind::fkBoolean: return Value.Number != 0 ? "True" : "False";
    case TVynFieldKind::fkFloat: break;
  }
  // The text has enough digits to give back the same number, so opening a cell and leaving it does
  // not round the stored value.
  return FloatToRoundTripStr(Value.Number);
}

// Row and Field count from 0, while messages show the record number from 1. True means the cell
// holds the text, also when nothing had to be written.
bool TOutpTableFrame::SetCellText(int Row, int Field, const std::string& Text) {
  TVynTable& T = Table();
  if (!T.Active() || Row < 0 || Row >= T.RecordCount() || Field < 0 || Field >= T.FieldCount()) return false;
  std::vector<TVynValue> Stored;
  if (!T.ReadRecord(Row, Stored) || std::size_t(Field) >= Stored.size()) {
    MessageDlg("Record " + std::to_string(Row + 1) + " cannot be read: nothing was changed", TMsgDlgType::mtError,
               mbOK, 0);
    return false;
  }
  const TVynField& F = T.Field(Field);
  // Tested before the state and the value checks, so leaving a cell untouched raises no message,
  // even one whose stored value, such as NaN, would be refused if typed in.
  if (Text == CellEditText(F, Stored[std::size_t(Field)])) return true;
  // Edit and Post act on the table's single current record. Starting here while another write is
  // under way would interfere with that unfinished row.
  if (T.State() != TVynTableState::dsBrowse) {
    MessageDlg("The table is being written: field \"" + F.Name + "\" was not changed", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The trimmed text serves numbers and Booleans only; a text field is stored with its outer
  // blanks as typed.
  const std::string Blank = Trim(Text);
  const auto Refuse = [&](const std::string& Why) {
    MessageDlg(Why + "; the record was not changed", TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  const std::string Named = "field \"" + F.Name + "\"";
  double Number = 0;
  switch (F.Kind) {
    case TVynFieldKind::fkFloat:
      // A NaN or infinity typed in would pass for a result: only finite numbers are taken.
      if (!Blank.empty() && (!TryStrToFloat(Blank, Number) || !std::isfinite(Number)))
        return Refuse("\"" + Text + "\" is not a number: " + Named + " takes numbers only");
      break;
    case TVynFieldKind::fkString:
      // The file would cut a longer text: refused whole rather than stored in part.
      if (F.Size > 0 && Utf8Length(Text) > std::size_t(F.Size))
        return Refuse("The text is longer than the " + std::to_string(F.Size) + " characters " + Named + " holds");
      break;
    case TVynFieldKind::fkBoolean:
      if (!Blank.empty() && !SameText(Blank, "True") && !SameText(Blank, "False"))
        return Refuse("\"" + Text + "\" is neither True nor False: " + Named + " takes True or False only");
      break;
  }
  // All checks are done by now, so a refused value has neither moved the current row nor begun an
  // edit.
  const int Keep = T.RecNo();
  T.MoveTo(Row);
  T.Edit();
  // An emptied number or Boolean becomes NULL, not 0 or False. A text field is given the empty
  // text itself.
  if (F.Kind == TVynFieldKind::fkString)
    T.SetString(Field, Text);
  else if (Blank.empty())
    T.SetNull(Field);
  else if (F.Kind == TVynFieldKind::fkFloat)
    T.SetFloat(Field, Number);
  else
    T.SetBoolean(Field, SameText(Blank, "True"));
  std::string Error;
  const bool Ok = T.Post(Error);
  if (!Ok) {
    // The pending edit is given up before the move back below, so that the rejected value is not
    // left waiting in the record.
    T.Cancel();
    MessageDlg("Field \"" + F.Name + "\" of record " + std::to_string(Row + 1) + " was not changed:\r\n" + Error,
               TMsgDlgType::mtError, mbOK, 0);
  }
  if (Keep >= 0 && T.RecNo() != Keep) T.MoveTo(Keep);
  return Ok;
}

bool TOutpTableFrame::DeleteRows() {
  TVynTable& T = Table();
  if (!T.Active() || T.IsEmpty()) return false;
  if (ConfirmDeletes() && MessageDlg("Delete Selected Record(s) ?", TMsgDlgType::mtConfirmation,
                                     mbOKCancel, 0) != mrOk)
    return false;
  // With nothing selected the current row is the one to delete.
  const std::vector<TVynBookmark> Rows =
      SelectedRows.empty() ? std::vector<TVynBookmark>{T.Bookmark()} : SelectedRows;
  if (!T.DeleteRecords(Rows)) {
    MessageDlg(T.LastError(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The selection is dropped only after success, since its bookmarks now stand for deleted rows;
  // after a failure it stays for another try. The curve count goes as well, because the deleted
  // rows may have been breaks or whole curves.
  SelectedRows.clear();
  StatusPanel1.clear();
  return true;
}

// ---- calculated columns -------------------------------------------------------------------------

namespace {
constexpr int MustSpecifyNameHelp = 81310, NameTooLongHelp = 81311, RecalculateHelp = 81312,
              OutputFieldHelp = 81320;

}  // namespace

// An index outside the table or a closed table is refused silently; a text or Boolean column gets
// a message, because the user did point at a column.
bool TOutpTableFrame::CalcColumnFieldUsable(int Field) const {
  TVynTable& T = Table();
  if (!T.Active() || Field < 0 || Field >= T.FieldCount()) return false;
  if (T.Field(Field).IsNumeric()) return true;
  MessageDlg(Format("Cannot build calc expression with field type %s\r\nRight click on other column",
                    {T.Field(Field).Kind == TVynFieldKind::fkString ? "String" : "Boolean"}),
             TMsgDlgType::mtInformation, mbOK, 0);
  return false;
}

// The dialog is made on first use and kept by the frame, so later calls get the same one.
TColCalcDlgForm& TOutpTableFrame::ColCalcDlgForm() {
  if (!FColCalcDlgForm) FColCalcDlgForm = NewForm<TColCalcDlgForm>();
  return *FColCalcDlgForm;
}

bool TOutpTableFrame::IsCalcColumn(int Field) const {
  const std::vector<int> Rows = TheOutputDataModule->CalcColumnRows(Table());
  return Field >= 0 && static_cast<std::size_t>(Field) < Rows.size() && Rows[static_cast<std::size_t>(Field)] > 0;
}

// In a model's tables only calculated columns may go, which protects the model's own outputs; in a
// generic table any column may.
bool TOutpTableFrame::ColumnDeletable(int Field) const {
  const TVynTable& T = Table();
  if (!T.Active() || Field < 0 || Field >= T.FieldCount()) return false;
  return TableType == ttGeneric || IsCalcColumn(Field);
}

// Captions and field lists are refreshed even when the deletion was declined or failed, and the
// result still tells which it was.
bool TOutpTableFrame::DeleteColumn(int Field) {
  if (!ColumnDeletable(Field)) return false;
  TOutpDmod& D = *TheOutputDataModule;
  const bool Deleted = D.DeleteCalcField(Table().FieldName(Field), true);
  D.UpdateTablesCaptions_and_Formats(true);
  if (D.OnResetFieldCombos) D.OnResetFieldCombos();
  return Deleted;
}

// Returns mrNone when there is no model, no options form or a generic table, and otherwise what
// the options form returned.
int TOutpTableFrame::EditCalcExpressions() {
  TModelform* M = TheOutputDataModule->OwningModelForm;
  if (!M || TableType == ttGeneric || !M->OutpOptions) return mrNone;
  return M->EditOptionsForm(*M->OutpOptions, "CalcColGrid");
}

// Row is the definition's place in the calculated-column list, counted from 1. The steady-state
// table is filled whichever table the frame shows, and is then set to its first row.
bool TOutpTableFrame::FillCalcColumn(const std::string& Name, const std::string& Expression, int Row) {
  TOutpDmod& D = *TheOutputDataModule;
  const bool Filled = D.CalculateColumn(D.StStOutputTable, Name, Row, Expression);
  if (D.StStOutputTable.Active()) D.StStOutputTable.First();
  return Filled;
}

bool TOutpTableFrame::AddCalcColumn(int Field) {
  TOutpDmod& D = *TheOutputDataModule;
  TVynTable& T = Table();
  if (!CalcColumnFieldUsable(Field)) return false;
  // The columns an expression may use: the numeric fields of the steady-state table.
  std::vector<std::string> Fields;
  TVynTable& StSt = D.StStOutputTable;
  // "Time" and "Point" are numeric too but are kept out of the list offered.
  for (int f = 0; f < StSt.FieldCount(); ++f) {
    const std::string N = StSt.FieldName(f);
    if (StSt.Field(f).IsNumeric() && !SameText(N, "Time") && !SameText(N, "Point"))
      Fields.push_back(N);
  }
  TColCalcDlgForm& Dlg = ColCalcDlgForm();
  // Prepared once, outside the loop, so asking again after a name that is too long does not set
  // the dialog up anew.
  Dlg.Prepare(Fields, T.FieldName(Field));

  TModelform* M = D.OwningModelForm;
  TOutputOptions* Options = M ? M->OutpOptions.get() : nullptr;
  std::string Name;
  // Covers only the dialog and its checks: an exception there counts as a cancel, while one raised
  // when the column is filled passes on to the caller.
  try {
    // Only a name that is too long brings the dialog back. Cancel, an empty name or an expression
    // the options refuse ends the whole action.
    for (;;) {
      if (Dlg.ShowModal() != mrOk) return false;
      Name = Trim(Dlg.NewNameEdit->Text());
      if (Name.empty()) {
        MessageDlg("Must specify new field name", TMsgDlgType::mtError, mbOK | mbHelp, MustSpecifyNameHelp);
        return false;
      }
      if (Options && !Options->ValidParName_and_Expression(Name, Dlg.ExpressionEdit->Text())) return false;
      if (Utf8Length(Name) <= std::size_t(TColCalcDlgForm::MaxNameLength)) break;
      MessageDlg("Field name \"" + Name + "\" exceeds maximum of\rof " + std::to_string(TColCalcDlgForm::MaxNameLength) +
                     " chars; try again and use \"New name\" field!",
                 TMsgDlgType::mtError, mbOK | mbHelp, NameTooLongHelp);
    }
  } catch (const std::exception&) {
    return false;
  }

  const std::string Expression = Trim(Dlg.ExpressionEdit->Text());
  const std::string FormatStr = Trim(Dlg.FormatEdit->Text());
  const std::string Unit = Trim(Dlg.CommentUnitEdit->Text());
  bool Filled = false;
  // A new name is defined and filled. A name already there is refused in a generic module; with a
  // model the user may recalculate it, which replaces expression, unit and format.
  if (StSt.FindField(Name) < 0) {
    const int Row = D.AddNewCalcField(Name, Expression, FormatStr, Unit);
    Filled = FillCalcColumn(Name, Expression, Row);
  } else if (!M || InTableTypes(D.TableTypes, ttGeneric)) {
    MessageDlg("Field name " + Name + " already exists!\rUse different field name", TMsgDlgType::mtError,
               mbOK | mbHelp, 0);
  } else if (MessageDlg("Field name " + Name + " already exists!\rPress Ok to recalculate column.",
                        TMsgDlgType::mtWarning, mbOK | mbCancel | mbHelp, RecalculateHelp) == mrOk) {
    auto& Rows = M->Options.CalcColumns;
    // The definition is sought by trimmed name without regard to case. A name found in the table
    // but not in this list is one of the model's own outputs and is not overwritten.
    const auto It = std::find_if(Rows.begin(), Rows.end(), [&](const TCalcColumnDef& R) { return SameText(Trim(R.Name), Name); });
    if (It != Rows.end()) {
      It->Expression = Expression;
      It->Unit = Unit;
      It->Format = FormatStr;
      // The changed definition is announced before the values are computed, so it stays even if
      // filling the column fails or is cancelled.
      D.CalcColumnsChanged();
      // List rows count from 1: the third definition has index 2 and is passed as 3.
      Filled = FillCalcColumn(Name, Expression, int(It - Rows.begin()) + 1);
    } else {
      MessageDlg("Field name " + Name + " not valid !\r\nIs already a Vyn output DATA field", TMsgDlgType::mtError,
                 mbOK | mbHelp, OutputFieldHelp);
    }
  }
  // Reached on each way past the dialog, also when recalculating was declined.
  D.UpdateTablesCaptions_and_Formats(true);
  if (D.OnResetFieldCombos) D.OnResetFieldCombos();
  return Filled;
}

}  // namespace vyn
