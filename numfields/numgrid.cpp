/*
 * Keeps a table as rows of cell texts and derives the numbers from them column by column. A write
 * goes through SetCellRaw, which announces it before the text changes; the numbers read from a
 * column are kept in FValues until something marks them invalid, and DValues, DamagedRow and
 * AscendingBreak share them. Changes of size end in GridStringsChanged, which renews the title row
 * and then checks the cells, or stays quiet during an update, while loading, or while a file's
 * refusals are being collected. Keys, clicks and pastes are built on the same routines, with
 * CheckGrid as the gate before the current cell is left. The copy, restore and merge routines near
 * the end work on whole sets of rows.
 */
#include "numfields/numgrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numfields/loadrefusals.h"
#include "numfields/timeseriesgrid.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Display texts are cut after 120 characters, counted in 16-bit units as everywhere else.
std::size_t DisplayLength(std::string_view S) { return Utf8ToUtf16(S).size(); }

// CR LF becomes one blank rather than two. GetValueText uses this so that cells holding line
// breaks still give a text of one line.
std::string BreaksToBlanks(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\r') {
      if (i + 1 < S.size() && S[i + 1] == '\n') ++i;
      R += ' ';
    } else if (S[i] == '\n') {
      R += ' ';
    } else {
      R += S[i];
    }
  }
  return R;
}

// Cells returns a reference, so a position outside the grid needs a string that outlives the call.
const std::string EmptyCell;

// A blank ends an entry too, so a pasted text with a blank inside it lands in two cells.
bool IsPasteSeparator(char c) { return c == '\t' || c == '\r' || c == '\n' || c == ' ' || c == ';'; }

// Whether a numeric cell holds a number. An empty cell holds none: read as 0 it would hand a
// calculation a value nobody gave (a fuel flow of 0 in the middle of a schedule).
bool NumericCellText(std::string_view Text) {
  double d = 0;
  return TryEntryToFloat(TrimBlanks(Text), d);
}

// A number beside the texts of messages: the shortest text that reads back to it.
std::string ShownNumber(double V) { return FloatToStr(V); }

}  // namespace

// ---- pure text routines --------------------------------------------------------------------------

std::vector<TPasteStep> SplitPasteText(std::string_view Text) {
  // Offsets count from the cell the paste starts at, not from the grid's corner. "1 2\r\n3" gives
  // "1" at row 0, column 0; "2" at row 0, column 1; a line break to row 1 with text remaining; and
  // "3" at row 1, column 0.
  std::vector<TPasteStep> Steps;
  int Row = 0, Col = 0;
  // A line starts as if after a separator, so blanks that indent a line add nothing.
  bool AfterSeparator = true;
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      ++i;
      // CR LF is one line break; a lone CR or LF is one too.
      if (c == '\r' && i < n && Text[i] == '\n') ++i;
      ++Row;
      Col = 0;
      AfterSeparator = true;
      TPasteStep S;
      S.LineBreak = true;
      S.RowOffset = Row;
      // False for a break that ends the text, so that PasteSteps adds no empty row for a closing
      // line break.
      S.TextRemains = i < n;
      Steps.push_back(std::move(S));
    } else if (c == '\t' || c == ';') {
      // Each tab or semicolon moves one column on, so an empty entry keeps its place: in "1\t\t2"
      // the 2 has column offset 2. A run of blanks counts once, so in "1  2" it has offset 1.
      ++Col;
      AfterSeparator = true;
      ++i;
    } else if (c == ' ') {
      if (!AfterSeparator) ++Col;
      AfterSeparator = true;
      ++i;
    } else {
      std::size_t j = i;
      while (j < n && !IsPasteSeparator(Text[j])) ++j;
      TPasteStep S;
      S.RowOffset = Row;
      S.ColOffset = Col;
      S.Text = std::string(Text.substr(i, j - i));
      Steps.push_back(std::move(S));
      i = j;
      AfterSeparator = false;
    }
  }
  return Steps;
}

// Case and surrounding blanks do not matter: "true", "1", "x" and whatever begins with Y count as
// checked. Any other text, the empty one included, is unchecked.
bool StringCheckedStatus(std::string_view AString) {
  std::string S = UpperCase(TrimBlanks(AString));
  if (S.empty()) return false;
  return S == "TRUE" || S == "1" || S == "X" || S[0] == 'Y';
}

// One clipboard shared by the grids of the process. It is returned by reference, so its two
// functions can be replaced; the ones set here keep the text in static variables. HasText tells
// "nothing copied yet" from an empty text that was copied.
TTextClipboard& GridClipboard() {
  static std::string Store;
  static bool HasText = false;
  static TTextClipboard Clipboard{[](std::string& Text) {
                                    if (!HasText) return false;
                                    Text = Store;
                                    return true;
                                  },
                                  [](const std::string& Text) {
                                    Store = Text;
                                    HasText = true;
                                  }};
  return Clipboard;
}

// ---- construction and size -------------------------------------------------------------------------

TNumGrid::TNumGrid(std::string AName) : TFieldBase(std::move(AName)) {
  // With FLoading set, GridStringsChanged stops after the titles, so building the first columns
  // runs no cell checks and shows no messages. The five rows start without cells;
  // ColumnsCountChanged sizes them to the columns.
  FLoading = true;
  FCells.assign(5, {});
  FColumns.SetCount(5);
  for (int c = 0; c < 5; ++c) {
    FColFormats.push_back("###0.000");
    FColHeaders.push_back("X" + std::to_string(c + 1));
  }
  FLoading = false;
}

// The loop walks a copy of the list, so a navigator that takes itself off FNavigators while being
// detached does not upset the iteration.
TNumGrid::~TNumGrid() {
  // A navigator may outlive the grid it drives: it must not keep a dangling pointer.
  for (TNumGridNavigator* N : std::vector<TNumGridNavigator*>(FNavigators)) N->SetNumGrid(nullptr);
}

void TNumGrid::SetHighLightSelect(bool Value) {
  if (FHighLightSelect == Value) return;
  FHighLightSelect = Value;
  ViewChanged();
}

// Overwrites the font of every column, so a column's own font has to be set after this call.
void TNumGrid::SetFont(const TFont& Value) {
  FFont = Value;
  for (int c = 0; c < FColumns.Count(); ++c) FColumns[c].FFont = Value;
  ViewChanged();
}

void TNumGrid::SetTitleFont(const TFont& Value) {
  FTitleFont = Value;
  for (int c = 0; c < FColumns.Count(); ++c) FColumns[c].FTitle.FFont = Value;
  ViewChanged();
}

// Expects FColumns to have its new size already; FColCount is the grid's copy of it. Going from 5
// to 7 columns, columns 5 and 6 are filled with defaults; going from 7 to 5, the range handed to
// ColumnsMoved runs backwards and nothing is filled.
void TNumGrid::ColumnsCountChanged(int OldCount) {
  WillChangeValue();
  FColCount = FColumns.Count();
  for (auto& R : FCells) R.resize(std::size_t(FColCount));
  for (auto& R : FObjects) R.resize(std::size_t(FColCount), nullptr);
  ColumnsMoved(OldCount, FColCount);
}

void TNumGrid::ColumnInsertedOrDeleted(int ACol, bool Inserted) {
  WillChangeValue();
  // The cells go with their columns: those right of ACol move one place.
  const std::size_t At = std::size_t(ACol);
  // The min keeps the insertion point within a row that is shorter than ACol, and the size test
  // makes the erase skip such a row. FObjects must shift in the same way, or the objects would end
  // up on other cells.
  for (auto& R : FCells)
    if (Inserted)
      R.insert(R.begin() + std::ptrdiff_t(std::min(At, R.size())), std::string());
    else if (At < R.size())
      R.erase(R.begin() + std::ptrdiff_t(At));
  for (auto& R : FObjects)
    if (Inserted)
      R.insert(R.begin() + std::ptrdiff_t(std::min(At, R.size())), nullptr);
    else if (At < R.size())
      R.erase(R.begin() + std::ptrdiff_t(At));
  FColCount = FColumns.Count();
  // Only the inserted column gets defaults. After a delete the range is empty, so the cells that
  // moved left keep their texts.
  if (Inserted) ColumnsMoved(ACol, ACol + 1);
  else ColumnsMoved(FColCount, FColCount);
}

// Column indexes may have shifted, so all kept values are dropped rather than moved. FValues must
// have FColCount entries before any cell is written, because SetCells indexes it without a check
// of its own. Columns from FirstNew up to, but not including, EndNew are filled with their
// defaults.
void TNumGrid::ColumnsMoved(int FirstNew, int EndNew) {
  FValues.assign(std::size_t(FColCount), {});
  if (FFixedCols > FColCount) FFixedCols = FColCount;
  bool WasSizing = FSizing;
  FSizing = true;
  for (int c = FirstNew; c < EndNew; ++c) InitCol(c);
  FSizing = WasSizing;
  if (FCol >= FColCount) FCol = FColCount > 0 ? FColCount - 1 : 0;
  ResetTitles();
  SizeChanged();
  GridStringsChanged();
}

void TNumGrid::SetColCount(int Value) { FColumns.SetCount(Value < 0 ? 0 : Value); }

// New rows are made empty and then filled by RowsAdded; when the grid shrinks, that loop has
// nothing to do. Fixed rows and the current row are pulled back into the new size, and a negative
// count is taken as 0. Setting the present count does nothing at all, so no check runs and no
// change is announced.
void TNumGrid::SetRowCount(int Value) {
  if (Value < 0) Value = 0;
  int Old = RowCount();
  if (Value == Old) return;
  WillChangeValue();
  FCells.resize(std::size_t(Value), std::vector<std::string>(std::size_t(FColCount)));
  if (!FObjects.empty()) FObjects.resize(std::size_t(Value), std::vector<void*>(std::size_t(FColCount), nullptr));
  if (FFixedRows > Value) FFixedRows = Value;
  InvalidateValues();
  RowsAdded(Old);
  if (FRow >= Value) FRow = Value > 0 ? Value - 1 : 0;
  ResetTitles();
  SizeChanged();
  GridStringsChanged();
}

// Title rows among the new ones get no defaults, since those belong to data cells.
void TNumGrid::RowsAdded(int From) {
  bool WasSizing = FSizing;
  FSizing = true;
  for (int r = std::max(From, FFixedRows); r < RowCount(); ++r) InitRow(r);
  FSizing = WasSizing;
}

// The current cell is moved out of the fixed columns. Where every column is fixed there is nowhere
// to go, and it stays within the grid: with 3 columns all fixed, FCol 0 becomes min(3, 2) = 2.
void TNumGrid::SetFixedCols(int Value) {
  FFixedCols = std::clamp(Value, 0, FColCount);
  if (FCol < FFixedCols) FCol = std::min(FFixedCols, std::max(FColCount - 1, 0));
  ViewChanged();
}

// The kept values, the damaged row and the order break are all worked out from the first data row
// on, so they are stale once that row moves.
void TNumGrid::SetFixedRows(int Value) {
  FFixedRows = std::clamp(Value, 0, RowCount());
  if (FRow < FFixedRows) FRow = std::min(FFixedRows, std::max(RowCount() - 1, 0));
  InvalidateValues();
  ResetTitles();
  ViewChanged();
}

// Reading outside the grid gives the empty text, while SetCellRaw throws there. The reference
// points into the table: copy the text before writing the cell or changing the size of the grid.
const std::string& TNumGrid::Cells(int ACol, int ARow) const {
  if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= FColCount) return EmptyCell;
  return FCells[std::size_t(ARow)][std::size_t(ACol)];
}

// Leaves the kept values alone, so whoever writes a data cell through this must also call
// ColumnValuesChanged or InvalidateValues, or DValues goes on returning the old number. SetCells
// does both. An unchanged text returns early, without announcing a change.
void TNumGrid::SetCellRaw(int ACol, int ARow, std::string Value) {
  if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= FColCount)
    throw std::out_of_range("Grid cell (" + std::to_string(ACol) + ", " + std::to_string(ARow) +
                            ") lies outside " + FName);
  std::string& Cell = FCells[std::size_t(ARow)][std::size_t(ACol)];
  if (Cell == Value) return;
  // A run's record keeps the data cells, and the form counts their changes; titles follow the
  // form's settings.
  if (ARow >= FFixedRows) WillChangeValue();
  Cell = std::move(Value);
  // A view draws the cell as it now stands, whoever wrote it (a form's handler filling a row from
  // a pick); an update reports once, at its end.
  if (!FUpdating) ViewChanged();
}

// The write comes first because it throws for a position outside the grid; after it, ACol is a
// valid index into FValues. Title rows take no part in the kept values, so writing one does not
// discard them.
void TNumGrid::SetCells(int ACol, int ARow, std::string Value) {
  SetCellRaw(ACol, ARow, std::move(Value));
  if (ARow >= FFixedRows) FValues[std::size_t(ACol)].Valid = false;
}

void* TNumGrid::Objects(int ACol, int ARow) const {
  if (FObjects.empty() || ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= FColCount) return nullptr;
  return FObjects[std::size_t(ARow)][std::size_t(ACol)];
}

// The table of objects is made only when the first non-null object is set; until then an empty
// FObjects stands for null everywhere. The pointers are not owned: the grid overwrites and drops
// them without deleting anything.
void TNumGrid::SetObjects(int ACol, int ARow, void* Value) {
  if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= FColCount) return;
  if (FObjects.empty()) {
    if (!Value) return;
    FObjects.assign(std::size_t(RowCount()), std::vector<void*>(std::size_t(FColCount), nullptr));
  }
  FObjects[std::size_t(ARow)][std::size_t(ACol)] = Value;
}

// An index outside the grid is ignored and the current column stays. This neither checks the cell
// being left nor notifies a view; FocusCell adds the notification.
void TNumGrid::SetCol(int Value) {
  if (Value >= 0 && Value < FColCount) FCol = Value;
}

void TNumGrid::SetRow(int Value) {
  if (Value >= 0 && Value < RowCount()) FRow = Value;
}

void TNumGrid::FocusCell(int ACol, int ARow) {
  SetCol(ACol);
  SetRow(ARow);
  ViewChanged();
}

void TNumGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  ViewChanged();
}

int TNumGrid::ColWidths(int ACol) const {
  if (ACol < 0 || ACol >= FColCount) return FDefaultColWidth;
  return FColumns[ACol].Width();
}

void TNumGrid::SetColWidths(int ACol, int Value) {
  if (ACol < 0 || ACol >= FColCount) return;
  FColumns[ACol].FWidth = Value;
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TNumGrid::SetUnitSystem(TUnitSystem Value) {
  for (int c = 0; c < FColumns.Count(); ++c) FColumns[c].SetUnitSystem(Value);
}

// A name set on the grid itself comes first, then the form it is shown on, then its owner. The
// result ends the "in ..." part of the messages, and is empty when there is none of these.
std::string TNumGrid::OwnerName() const {
  if (!FOwnerName.empty()) return FOwnerName;
  if (const TControlBase* Form = ShownForm()) return Form->ShownName();
  const TControlBase* Owner = OwnerControl();
  return Owner ? Owner->ShownName() : std::string();
}

// Falls back step by step: the custom ID, the grid's own caption, the caption of the nearest
// enclosing control that has one, and last the component name. The search stops at the form, whose
// caption would not tell one table from another.
std::string TNumGrid::ShownName() const {
  if (!CustomIDstring().empty()) return CustomIDstring();
  if (std::string S = ShownText(Caption()); !S.empty()) return S;
  for (const TControlBase* P = Parent(); P && !P->IsForm(); P = P->Parent())
    if (std::string S = ShownText(P->Caption()); !S.empty()) return S;
  return Name();
}

// Rows are counted from 1 at the first data row, as the user counts them: with 2 title rows, grid
// row 3 is named row 2. A column without a caption is named by its index, which starts at 0.
std::string TNumGrid::CellPlaceOf(int ACol, int ARow) const {
  std::string Column;
  if (ACol >= 0 && ACol < FColCount) Column = ShownText(FColumns[ACol].Title().Caption());
  if (Column.empty()) Column = "nr. " + std::to_string(ACol);
  return "Table \"" + ShownName() + "\", row " + std::to_string(ARow - FFixedRows + 1) + ", column \"" + Column + "\"";
}

std::string TNumGrid::CellPlace(int ACol, int ARow) const {
  return CellPlaceOf(ACol, ARow) + ": " +
         QuotedShortText(ARow >= 0 && ARow < RowCount() && ACol >= 0 && ACol < FColCount ? Cells(ACol, ARow)
                                                                                         : std::string());
}

// For example, with a scale offset of 1, a custom scale of 2 and a display factor of 10, a bound
// of 40 is shown as (1 + 40 / 2) / 10 = 2.1.
std::string TNumGrid::RangeText(int ACol) const {
  const TNumColumn& C = FColumns[ACol];
  // The bounds as the cells show them (in display units), as numbers rather than in the column's
  // format: a bound of 1E300 written out in full would fill the message.
  const auto Shown = [&C](double V) { return ShownNumber((C.ScaleOffset() + V / C.CustomScale()) / C.DisplayFactor()); };
  return "must be between " + Shown(C.Min()) + " and " + Shown(C.Max());
}

// Gives the reason a text is refused, or an empty string when it is accepted. It shows no message
// and changes nothing, so painting, pasting and reading a file can all ask it. Text and expression
// columns are never refused here.
std::string TNumGrid::TextError(int ACol, const std::string& Text) const {
  if (ACol < 0 || ACol >= FColCount) return {};
  const TNumColumn& C = FColumns[ACol];
  if (C.IsTextCol() || C.IsExprCol()) return {};
  double d = 0;
  const std::string T = TrimBlanks(Text);
  if (T.empty()) return C.EmptyAllowed() ? std::string() : "empty, where a number belongs";
  if (!TryEntryToFloat(T, d)) return "no number";
  const double v = C.DisplayToInternal(d);
  if (!std::isfinite(v)) return "no number";
  // The comparison is made in internal units, after the conversion. Bounds that coincide mean that
  // the column has none: with Min and Max both 0, any finite number passes.
  if (C.Max() - C.Min() > 1e-14 && (v < C.Min() || v > C.Max())) return RangeText(ACol);
  return {};
}

std::string TNumGrid::CellError(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < FFixedRows || ARow >= RowCount()) return {};
  return TextError(ACol, Cells(ACol, ARow));
}

// Searches row by row, so the topmost fault is found first and its place is put in ACol and ARow.
// The order of the values is asked about last, when each cell has passed on its own.
std::string TNumGrid::FirstCellError(int& ACol, int& ARow) const {
  for (int r = FFixedRows; r < RowCount(); ++r)
    for (int c = 0; c < FColCount; ++c)
      if (std::string Why = CellError(c, r); !Why.empty()) {
        ACol = c;
        ARow = r;
        return Why;
      }
  return OrderError(ACol, ARow);
}

// Works only while a collector is active, that is, during a read that gathers its refusals;
// otherwise it returns at once. It shows no message itself.
void TNumGrid::ReportStoredCellRefusals() {
  TRefusedValueCollector* Refusals = TRefusedValueCollector::Current();
  if (!Refusals) return;
  const TControlBase* Form = ShownForm();
  const std::string FormName = Form ? Form->ShownName() : std::string();
  // Enough to find the damage; a table of thousands of empty cells is one fault, not thousands.
  constexpr int MaxNamed = 20;
  int Named = 0;
  const auto Add = [&](int c, int r, std::string Why) {
    Refusals->Add({FormName, CellPlaceOf(c, r), QuotedShortText(Cells(c, r)), std::move(Why)});
    ++Named;
  };
  for (int r = FFixedRows; r < RowCount() && Named < MaxNamed; ++r)
    for (int c = 0; c < FColCount && Named < MaxNamed; ++c)
      if (std::string Why = CellError(c, r); !Why.empty()) Add(c, r, std::move(Why));
  int c = 0, r = 0;
  // The order is looked at only when no single cell was refused; a comparison with a cell that
  // holds no proper number would say nothing useful.
  if (Named == 0)
    if (std::string Why = OrderError(c, r); !Why.empty()) Add(c, r, std::move(Why));
}

// ---- column notifications and kept values ---------------------------------------------------------

void TNumGrid::ColumnChanged(int ACol) {
  ColumnValuesChanged(ACol);
  ResetTitles();
  GridStringsChanged();
}

// Only marks the values; they are read again when next asked for, so many writes in a row cost one
// new read.
void TNumGrid::ColumnValuesChanged(int ACol) {
  if (ACol >= 0 && ACol < int(FValues.size())) FValues[std::size_t(ACol)].Valid = false;
}

void TNumGrid::InvalidateValues() {
  for (auto& V : FValues) V.Valid = false;
}

// The array is indexed by grid row, with the title rows included as zeros. It is null for a column
// whose values are not kept. Do not hold the pointer across a change to the grid: a later fill or
// a change of the column count replaces the array.
const double* TNumGrid::ColumnValues(int ACol) {
  const TColumnValues* V = KeptValues(ACol);
  return V ? V->Values.data() : nullptr;
}

// ACol must be a valid column, since nothing here checks it. Values are used again only if they
// are marked valid, were read with the present display factor, and cover the present number of
// rows.
TNumGrid::TColumnValues* TNumGrid::KeptValues(int ACol) {
  const TNumColumn& C = FColumns[ACol];
  if (!C.CacheableValues()) return nullptr;
  TColumnValues& V = FValues[std::size_t(ACol)];
  // The unit tables may have been changed since: values kept in other units are read again.
  if (V.Valid && V.Factor == C.DisplayFactor() && V.Values.size() == std::size_t(RowCount())) return &V;
  return &FillKeptValues(ACol);
}

// OrderBreak -2 means "not looked for yet", which differs from -1, "no break found"; DamagedRow -1
// means that no cell is damaged. A cell that cannot be read keeps the 0 it was given at the start,
// and ReadCell reports it.
TNumGrid::TColumnValues& TNumGrid::FillKeptValues(int ACol) {
  const TNumColumn& C = FColumns[ACol];
  TColumnValues& V = FValues[std::size_t(ACol)];
  const double k = C.DisplayFactor();
  V.Values.assign(std::size_t(RowCount()), 0.0);
  V.DamagedRow = -1;
  V.OrderBreak = -2;
  for (int r = FFixedRows; r < RowCount(); ++r) {
    double v = 0;
    if (V.DamagedRow < 0 && !NumericCellText(Cells(ACol, r))) V.DamagedRow = r;
    // Read without reformatting: rewriting a cell here would mark the values invalid while they
    // are being filled.
    if (ReadCell(ACol, r, true, false, v)) V.Values[std::size_t(r)] = v;
  }
  V.Factor = k;
  V.Valid = true;
  return V;
}

// Returns the grid row of the first numeric cell that holds no number, or -1. An empty cell counts
// as damaged. Text and expression columns never do. Where values are not kept, the column is
// searched anew on each call.
int TNumGrid::DamagedRow(int ACol) {
  if (ACol < 0 || ACol >= FColCount) return -1;
  const TNumColumn& C = FColumns[ACol];
  if (C.IsTextCol() || C.IsExprCol()) return -1;
  if (const TColumnValues* V = KeptValues(ACol)) return V->DamagedRow;
  for (int r = FFixedRows; r < RowCount(); ++r)
    if (!NumericCellText(Cells(ACol, r))) return r;
  return -1;
}

// Returns the later row of the first pair that is out of order, or -1. The answer is stored with
// the kept values, so the search runs once per fill; a column without kept values is read cell by
// cell every time.
int TNumGrid::AscendingBreak(int ACol) {
  if (ACol < 0 || ACol >= FColCount) return -1;
  TColumnValues* Kept = KeptValues(ACol);
  if (Kept && Kept->OrderBreak != -2) return Kept->OrderBreak;
  const double* V = Kept ? Kept->Values.data() : nullptr;
  int Break = -1;
  for (int r = FFixedRows + 1; r < RowCount() && Break < 0; ++r) {
    const double a = V ? V[r - 1] : DValues(ACol, r - 1), b = V ? V[r] : DValues(ACol, r);
    if (a > b - 1e-14) Break = r;
  }
  if (Kept) Kept->OrderBreak = Break;
  return Break;
}

// Call this before using a column in a calculation, since DValues hands out 0 for a cell it cannot
// read. One message names the first damaged row, however many there are.
bool TNumGrid::ColumnUsable(int ACol) {
  const int r = DamagedRow(ACol);
  if (r < 0) return true;
  MessageDlg(CellPlace(ACol, r) + " is no number; the table cannot be used until it holds one.\r\nin " + OwnerName(),
             TMsgDlgType::mtError, mbOK, 0);
  return false;
}

// ---- cell values ----------------------------------------------------------------------------------

void TNumGrid::ShowGridError(const std::string& Text, int ACol, int ARow) {
  MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
  FocusCell(ACol, ARow);
}

// Returns false after showing the error and moving to the cell; Value must not be used then. A
// column outside the grid throws, while a row outside it reads as an empty cell and so gives 0 and
// true. The exception thrown here for a number that is not finite is caught below, so it takes the
// same path as unreadable text.
bool TNumGrid::ReadCell(int ACol, int ARow, bool Scale, bool Reformat, double& Value) {
  if (ACol < 0 || ACol >= FColCount) throw std::out_of_range("Grid column " + std::to_string(ACol) + " of " + FName);
  TNumColumn& C = FColumns[ACol];
  if (C.IsTextCol()) {
    ShowGridError(Format("Column nr. %d is String column", {ACol}) + "\r\nin " + OwnerName(), ACol, ARow);
    return false;
  }
  const std::string Text = Cells(ACol, ARow);
  try {
    if (Text.empty())
      Value = 0;
    else
      C.SetValuefromStr(ARow, Text, Scale, Value);
    // "INF", "NAN" or a number beyond the range of doubles (also once scaled to internal units)
    // is no value a table may hand on.
    if (!std::isfinite(Value)) throw EConvertError("'" + Text + "' gives no finite number");
    // Typed numbers take the column's format; title rows are never rewritten. Text that is no
    // number, or a number beyond the column's bounds, stays as it is, for the checks to report
    // rather than to turn silently into 0 or the bound. A stored table is taken as it stands (as
    // a project's read takes it): the check after a stream read rewrites nothing.
    if (Reformat && !FReadingStream && !C.IsExprCol() && Scale && C.AutoReformat() &&
        ARow >= FFixedRows && ARow < RowCount() && NumericCellText(Text) &&
        TextError(ACol, Text).empty()) {
      // The cell is written only when the text differs, so checking a table that is already
      // formatted announces no change. SetCellRaw does not touch the kept values, hence the second
      // call.
      std::string Formatted = C.StoredValueString(ARow, Value);
      if (Formatted != Text) {
        SetCellRaw(ACol, ARow, std::move(Formatted));
        ColumnValuesChanged(ACol);
      }
    }
  } catch (const EConvertError&) {
    ShowGridError(CellPlace(ACol, ARow) + " is no valid numeric input.\r\nin " + OwnerName(), ACol, ARow);
    return false;
  }
  return true;
}

// Data cells come from the kept values where the column has them. Title rows, rows outside the
// grid and columns without kept values go through CellValue, which gives 0 for a cell that cannot
// be read, after its message.
double TNumGrid::DValues(int ACol, int ARow) {
  if (ACol >= 0 && ACol < FColCount && ARow >= FFixedRows && ARow < RowCount())
    if (const double* V = ColumnValues(ACol)) return V[ARow];
  return CellValue(ACol, ARow);
}

double TNumGrid::CellValue(int ACol, int ARow) {
  double v = 0;
  return ReadCell(ACol, ARow, true, false, v) ? v : 0.0;
}

// NaN is stored as 0, so a cell never receives it as a value. ACol must be valid: the column is
// used before SetCells can check it.
void TNumGrid::SetDValues(int ACol, int ARow, double Value) {
  if (std::isnan(Value)) Value = 0;
  SetCells(ACol, ARow, FColumns[ACol].StoredValueString(ARow, Value));
}

// Formats for display only and leaves the cell untouched, so it can be called for painting and for
// reports. Whenever formatting does not apply or fails, the stored text is shown instead; no
// message appears.
std::string TNumGrid::CellShownText(int ACol, int ARow) {
  const std::string& Text = Cells(ACol, ARow);
  if (ACol < 0 || ACol >= FColCount || ARow < FFixedRows || ARow >= RowCount()) return Text;
  TNumColumn& C = FColumns[ACol];
  // A refused number shows as typed, to be corrected, not as the bound the read would give.
  if (C.IsTextCol() || C.IsExprCol() || !C.AutoReformat() || TrimBlanks(Text).empty() || !NumericCellText(Text) ||
      !TextError(ACol, Text).empty())
    return Text;
  double Value = 0;
  try {
    C.SetValuefromStr(ARow, Text, true, Value);
  } catch (const std::exception&) {
    return Text;
  }
  return std::isfinite(Value) ? C.GetValueString(ARow, Value, true) : Text;
}

double TNumGrid::CValues(int ACol, int ARow) {
  double v = 0;
  return GetValueFromCell(ACol, ARow, false, v) ? v : 0.0;
}

void TNumGrid::SetCValues(int ACol, int ARow, double Value) {
  if (std::isnan(Value)) Value = 0;
  SetCells(ACol, ARow, FColumns[ACol].StoredValueString(ARow, Value, false));
}

// Both ends are included; an endrow before startrow gives 0.
double TNumGrid::ColSum(int icol, int startrow, int endrow) {
  double S = 0;
  for (int r = startrow; r <= endrow; ++r) S += DValues(icol, r);
  return S;
}

// Pass ResetColMinMax as false to carry the range on over several columns. With a reset and no
// data rows, or a text column, ColMin stays 1e20 and ColMax -1e20; a minimum above the maximum
// tells the caller that nothing was found.
void TNumGrid::GetColMinMax(int icol, double& ColMin, double& ColMax, bool ResetColMinMax, bool Scale) {
  if (ResetColMinMax) {
    ColMin = 1e20;
    ColMax = -1e20;
  }
  if (FColumns[icol].IsTextCol()) return;
  for (int r = FFixedRows; r < RowCount(); ++r) {
    double v = Scale ? DValues(icol, r) : CValues(icol, r);
    ColMin = std::min(ColMin, v);
    ColMax = std::max(ColMax, v);
  }
}

// ---- checks ---------------------------------------------------------------------------------------

bool TNumGrid::CheckCell(int ACol, int ARow) {
  // A position outside the grid holds nothing to object to, so callers need not test for it.
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= RowCount()) return true;
  TNumColumn& C = FColumns[ACol];
  if (C.IsTextCol() || C.IsExprCol()) return true;
  // The scaled read takes text that is no number (or nothing) as 0, and a number beyond the
  // column's bounds as the bound, so a typing slip or junk from a file would pass unnoticed and
  // the calculation would use another value: numeric cells must hold a number the column takes.
  const std::string Text = Cells(ACol, ARow);
  // A column that allows a blank cell (TextError) holds no value there, and no error: its reader
  // says what a blank means where it is used.
  if (ARow >= FFixedRows && C.EmptyAllowed() && TrimBlanks(Text).empty()) return true;
  if (!NumericCellText(Text)) {
    ShowGridError(CellPlace(ACol, ARow) + " is no valid numeric input.\r\nin " + OwnerName(), ACol, ARow);
    return false;
  }
  if (ARow >= FFixedRows)
    if (const std::string Why = TextError(ACol, Text); !Why.empty()) {
      ShowGridError(CellPlace(ACol, ARow) + " refused (" + Why + ").\r\nin " + OwnerName(), ACol, ARow);
      return false;
    }
  double v = 0;
  return GetValueFromCell(ACol, ARow, true, v);
}

bool TNumGrid::CheckRow(int ARow) {
  for (int c = 0; c < FColCount; ++c)
    if (!CheckCell(c, ARow)) return false;
  return true;
}

// Stops at the first refused cell, so the user gets one message and is taken to that cell, not led
// through every fault of the table.
bool TNumGrid::CheckAllCells() {
  // Title rows hold captions, not numbers.
  for (int r = std::max(1, FFixedRows); r < RowCount(); ++r)
    if (!CheckRow(r)) return false;
  return true;
}

// Looks at the current cell only. KeyDown, ClickCell and ExitGrid ask it first, which keeps the
// user on a cell until its text is accepted.
bool TNumGrid::CheckGrid() {
  if (!CheckCell(FCol, FRow)) {
    FocusCell(FCol, FRow);
    return false;
  }
  return true;
}

// Call this after the current cell has moved, with its former position. The text event comes first
// because it compares the old cell with FOldCelltxt, which is then replaced. The new text is taken
// after OnCellChange, so what that handler writes into the new cell does not count as an edit.
void TNumGrid::CheckCellChange(int OldCol, int OldRow) {
  if (FCol == OldCol && FRow == OldRow) return;
  CheckCellTxtChange(OldCol, OldRow);
  if (OnCellChange && !TQuietHandlers::Active()) OnCellChange(this, FCol, FRow, OldCol, OldRow);
  FOldCelltxt = Cells(FCol, FRow);
}

// FOldCelltxt is left as it is, so while the cell differs from it every further call raises the
// event again, with the same old text.
void TNumGrid::CheckCellTxtChange(int ACol, int ARow) {
  if (Cells(ACol, ARow) != FOldCelltxt && OnCellTxtChange) OnCellTxtChange(this, ACol, ARow, FOldCelltxt);
}

void TNumGrid::SetColumnAttributes() { ViewChanged(); }

// FUpdating is a flag, not a count: the first EndUpdate ends the update even if BeginUpdate was
// called twice. Code that may run inside an update saves and restores the flag instead, as
// SetAllCells does.
void TNumGrid::EndUpdate() {
  FUpdating = false;
  GridStringsChanged();
}

// Does nothing during an update, since EndUpdate calls it again. While loading it only renews the
// titles. After that the cells are checked with messages, or, while refusals are being collected,
// only brought into their column's format.
void TNumGrid::GridStringsChanged() {
  if (FUpdating) return;
  ResetTitles();
  if (FLoading) {
    ViewChanged();
    return;
  }
  if (!TRefusedValueCollector::Current()) {
    CheckAllCells();
  } else {
    // While a file is read, its reader collects the cells it refuses (ReportStoredCellRefusals) and
    // names them once: the table stays quiet meanwhile. The numbers it takes are written in their
    // column's format as the check does, so that a table reads the same from every kind of file.
    for (int r = std::max(1, FFixedRows); r < RowCount(); ++r)
      for (int c = 0; c < FColCount; ++c) {
        TNumColumn& C = FColumns[c];
        if (C.IsTextCol() || C.IsExprCol() || !C.AutoReformat()) continue;
        const std::string Text = Cells(c, r);
        // A refused cell keeps its stored text, so that ReportStoredCellRefusals can still find
        // and quote it.
        if (!NumericCellText(Text) || !CellError(c, r).empty()) continue;
        try {
          double v = 0;
          C.SetValuefromStr(r, Text, true, v);
          if (!std::isfinite(v)) continue;
          if (std::string Formatted = C.StoredValueString(r, v); Formatted != Text) {
            SetCellRaw(c, r, std::move(Formatted));
            ColumnValuesChanged(c);
          }
        } catch (const EConvertError&) {
        }
      }
  }
  ViewChanged();
}

// FLoading is cleared first, so later changes are checked. InitCells then puts the defaults in
// every data cell. FDesignSaveOptions remembers the options as designed; ClickCell turns editing
// off in some columns and takes them back from here.
void TNumGrid::Loaded() {
  FLoading = false;
  InitCells();
  FDesignSaveOptions = FOptions;
  ViewChanged();
}

// ---- rows and columns -----------------------------------------------------------------------------

void TNumGrid::ResetTitles() {
  // Without a title row, row 0 holds data and must not be overwritten. Only row 0 is written;
  // further fixed rows keep their texts.
  if (FFixedRows < 1 || RowCount() < 1) return;
  for (int c = 0; c < FColCount; ++c) SetCellRaw(c, 0, FColumns[c].TitleString());
}

void TNumGrid::InitCells() {
  ResetTitles();
  for (int c = 0; c < FColCount; ++c) InitCol(c);
}

// A numeric default that cannot be read as a number becomes 0. AfterInitRow runs when the whole
// row is filled, so a handler can replace any of the defaults.
void TNumGrid::InitRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  for (int c = 0; c < FColCount; ++c) {
    TNumColumn& C = FColumns[c];
    if (C.IsTextCol() || C.IsExprCol())
      SetCells(c, ARow, C.DefaultStr());
    else
      SetCells(c, ARow, C.GetValueString(ARow, double(Jz_StrToFloatDef(C.DefaultStr(), 0.0L)), true));
  }
  if (AfterInitRow) AfterInitRow(this, ARow);
}

void TNumGrid::InitCol(int ACol) {
  if (ACol < 0 || ACol >= FColCount) return;
  TNumColumn& C = FColumns[ACol];
  for (int r = FFixedRows; r < RowCount(); ++r) {
    if (C.IsTextCol())
      SetCellRaw(ACol, r, C.DefaultStr());
    else
      SetCellRaw(ACol, r, C.GetValueString(r, double(Jz_StrToFloatDef(C.DefaultStr(), 0.0L)), true));
    // A column filled afresh has new content, so objects attached to its old cells are let go.
    if (!FObjects.empty()) FObjects[std::size_t(r)][std::size_t(ACol)] = nullptr;
  }
  ColumnValuesChanged(ACol);
}

void TNumGrid::InsCopyRow(int atrow) {
  if (atrow < 1 || atrow >= RowCount()) return;
  for (int c = 0; c < FColCount; ++c) SetCells(c, atrow, Cells(c, atrow - 1));
}

void TNumGrid::InsertRow(int atrow) {
  if (FRowCountFixed) return;
  // Title rows stay on top.
  atrow = std::clamp(atrow, FFixedRows, RowCount());
  // The grid grows by a row (which gets its defaults as every new row does) that then moves to
  // its place.
  SetRowCount(RowCount() + 1);
  // Inserting at row 2 of a grid with 5 rows makes a row 5, then moves it to 2; the old rows 2 to
  // 4 become 3 to 5, and their objects go with them.
  MoveRow(RowCount() - 1, atrow);
  FRow = atrow;
  // The row was filled once when it was added at the end. Filling it again here lets AfterInitRow
  // see the row number it finally has.
  if (!FUpdating) InitRow(atrow);
  // Above the first data row there are only titles, which must not be copied into a data row.
  if (FInsertCopyRow && atrow > FFixedRows) InsCopyRow(atrow);
  if (OnNewRow) OnNewRow(this, atrow);
  ViewChanged();
}

// Fixed columns keep their texts. The other cells become empty, not 0, so a numeric column that
// does not allow blanks will refuse them at the next check.
void TNumGrid::ClearRow(int ARow) {
  for (int c = FFixedCols; c < FColCount; ++c) SetCells(c, ARow, {});
}

// The last data row is never removed, only emptied when FClearLastDelRow is set. BeforeDeleteRow
// runs once the deletion is confirmed, even if no row then goes; AfterDeleteRow runs only when one
// was removed.
void TNumGrid::DeleteARow(int ARow) {
  if (FRowCountFixed || DataRowCount() <= 0) return;
  if (FConfirmDelete && MessageDlg("Delete Row ?", TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk) return;
  if (BeforeDeleteRow) BeforeDeleteRow(this, ARow);
  // Checking the remaining cells can move the current row to a faulty one. The noted row is put
  // back at the end, limited to the rows that are left.
  int Noted = FRow;
  if (DataRowCount() > 1) {
    if (ARow >= FFixedRows && ARow < RowCount()) {
      WillChangeValue();
      FCells.erase(FCells.begin() + ARow);
      if (!FObjects.empty()) FObjects.erase(FObjects.begin() + ARow);
      InvalidateValues();
      SizeChanged();
      GridStringsChanged();
      if (AfterDeleteRow) AfterDeleteRow(this, ARow);
    }
  } else if (FClearLastDelRow) {
    ClearRow(ARow);
  }
  FRow = Noted < RowCount() ? Noted : std::max(RowCount() - 1, 0);
  if (FOptions & goAlwaysShowEditor) FEditorMode = true;
  ViewChanged();
}

void TNumGrid::InsertCol(int ACol) { FColumns.Insert(ACol); }

void TNumGrid::DeleteCol(int ACol) { FColumns.Delete(ACol); }

void TNumGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
    return;
  WillChangeValue();
  // The rows between the two places shift by one and keep their order: moving row 0 to 2 in A B C
  // D gives B C A D. FObjects may be empty, and then there is nothing to rotate.
  auto Move = [&](auto& V) {
    if (V.empty()) return;
    if (FromIndex < ToIndex)
      std::rotate(V.begin() + FromIndex, V.begin() + FromIndex + 1, V.begin() + ToIndex + 1);
    else
      std::rotate(V.begin() + ToIndex, V.begin() + FromIndex, V.begin() + FromIndex + 1);
  };
  Move(FCells);
  Move(FObjects);
  InvalidateValues();
}

void TNumGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
    return;
  WillChangeValue();
  auto Move = [&](auto& V) {
    if (FromIndex < ToIndex)
      std::rotate(V.begin() + FromIndex, V.begin() + FromIndex + 1, V.begin() + ToIndex + 1);
    else
      std::rotate(V.begin() + ToIndex, V.begin() + FromIndex, V.begin() + FromIndex + 1);
  };
  for (auto& R : FCells) Move(R);
  for (auto& R : FObjects) Move(R);
  InvalidateValues();
  ViewChanged();
}

// ---- check boxes ----------------------------------------------------------------------------------

void TNumGrid::SetCheckedStatus(int ACol, int ARow, bool Checked) {
  // Calls for a column without check boxes are ignored, so a number or text cannot be overwritten
  // this way. The two texts written are ones that StringCheckedStatus tells apart.
  if (ACol < 0 || ACol >= FColCount || !FColumns[ACol].CheckBoxCol()) return;
  SetCells(ACol, ARow, Checked ? "TRUE" : "FALSE");
  ViewChanged();
}

void TNumGrid::ToggleCheckedStatus(int ACol, int ARow) {
  if (ACol < 0 || ACol >= FColCount || !FColumns[ACol].CheckBoxCol()) return;
  SetCheckedStatus(ACol, ARow, !CheckedStatus(ACol, ARow));
}

// ---- what the user does ---------------------------------------------------------------------------

bool TNumGrid::KeyDown(TGridKey Key) {
  const int OldCol = FCol, OldRow = FRow;
  // Handled before CheckGrid, so that a row whose current cell is refused can still be deleted.
  if (Key == TGridKey::Delete) {
    DeleteARow(FRow);
    CheckCellChange(OldCol, OldRow);
    return true;
  }
  if (!CheckGrid()) return false;
  bool Moved = false;
  if (Key == TGridKey::Insert) {
    InsertRow(FRow);
    Moved = true;
  } else if (Key == TGridKey::Down && FRow == RowCount() - 1 && FAutoAddRow && (FOptions & goEditing)) {
    InsertRow(RowCount());
    FEditorMode = true;
    Moved = true;
  }
  if (!Moved) {
    // One step in the key's direction, over the cells that cannot be selected; where no cell
    // can be, the current cell stays.
    int C = FCol, R = FRow;
    // Moves the trial position C, R by one cell and returns false at the edge. FCol and FRow are
    // set only when a selectable cell is found, so running into the edge leaves the current cell
    // as it was.
    const auto Step = [&] {
      switch (Key) {
        case TGridKey::Left:
          if (C <= FFixedCols) return false;
          --C;
          return true;
        case TGridKey::Right:
          if (C >= FColCount - 1) return false;
          ++C;
          return true;
        case TGridKey::Up:
          if (R <= FFixedRows) return false;
          --R;
          return true;
        case TGridKey::Down:
          if (R >= RowCount() - 1) return false;
          ++R;
          return true;
        // At the end of a row Tab goes on to the first column of the next row that is not fixed;
        // at the last cell of the grid it stays.
        case TGridKey::Tab:
          if (C < FColCount - 1) {
            ++C;
            return true;
          }
          if (R >= RowCount() - 1) return false;
          C = FFixedCols;
          ++R;
          return true;
        default:
          return false;
      }
    };
    while (Step())
      if (CanSelectCell(C, R)) {
        FCol = C;
        FRow = R;
        break;
      }
  }
  CheckCellChange(OldCol, OldRow);
  ViewChanged();
  return true;
}

// Returns true when the character should go on to the cell editor, and false when the grid has
// dealt with it or refuses it.
bool TNumGrid::KeyPress(char32_t Key) {
  if (FCol < 0 || FCol >= FColCount) return false;
  TNumColumn& C = FColumns[FCol];
  if (C.ReadOnly() || !CanSelectCell(FCol, FRow)) return false;
  bool Pass = false;
  if (C.CheckBoxCol()) {
    if (Key == U' ' && FRow >= FFixedRows) ToggleCheckedStatus(FCol, FRow);
  } else if (C.IsTextCol() || C.IsExprCol()) {
    // A semicolon separates cells in pasted text, so one inside a cell would split it when the
    // text is pasted again.
    Pass = Key != U';';
  } else if (Key == 22) {  // Ctrl+V
    if (FAllowPaste)
      PasteFromClipboard();
    else
      Pass = true;
  } else if (Key == 3) {  // Ctrl+C
    // With the cell editor open the grid copies nothing, and the key is passed on to the editor.
    Pass = !CopyToClipboard();
  } else if (Key == 13) {
    Pass = CheckGrid();
  } else {
    // Backspace, Ctrl+X and the characters a number can be made of. The decimal separator is taken
    // from the format settings in force.
    Pass = Key == 8 || Key == 24 || Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') || Key == U'E' ||
           Key == U'e' || Key == char32_t(FormatSettings().DecimalSeparator);
  }
  CheckCellTxtChange(FCol, FRow);
  return Pass;
}

// True also for a position outside the data cells, where the handler is not asked. It is therefore
// no test of range; callers have to check or limit the position themselves.
bool TNumGrid::CanSelectCell(int ACol, int ARow) const {
  if (!OnSelectCell || ACol < FFixedCols || ACol >= FColCount || ARow < FFixedRows || ARow >= RowCount())
    return true;
  return OnSelectCell(ACol, ARow);
}

bool TNumGrid::ClickCell(int ACol, int ARow) {
  // PasteSteps looks at this flag at every step, so a click stops a paste that is under way.
  FPasting_or_Copying = false;
  if (!CanSelectCell(ACol, ARow)) return false;
  const int OldCol = FCol, OldRow = FRow;
  bool Ok = CheckGrid();
  if (Ok)
    FocusCell(std::clamp(ACol, FFixedCols, std::max(FColCount - 1, 0)),
              std::clamp(ARow, FFixedRows, std::max(RowCount() - 1, 0)));
  // Check boxes and read-only columns are not edited as text, so editing is switched off while one
  // of them is current. A later click in another column brings the designed options back.
  if (FCol < FColCount && (FColumns[FCol].CheckBoxCol() || FColumns[FCol].ReadOnly())) {
    FOptions &= ~TGridOptions(goEditing);
    FEditorMode = false;
  } else {
    FOptions = FDesignSaveOptions;
  }
  // Tests the designed options, because goEditing was removed from FOptions just above for this
  // very kind of column.
  if (ARow >= FFixedRows && ACol >= FFixedCols && ACol < FColCount && ARow < RowCount() &&
      FColumns[ACol].CheckBoxCol() && !FColumns[ACol].ReadOnly() && (FDesignSaveOptions & goEditing))
    ToggleCheckedStatus(ACol, ARow);
  CheckCellChange(OldCol, OldRow);
  return Ok;
}

// Leaving the grid does not change the current cell, so the text event that CheckCellChange would
// raise has to be raised here.
bool TNumGrid::ExitGrid() {
  if (!CheckGrid()) return false;
  CheckCellTxtChange(FCol, FRow);
  return true;
}

bool TNumGrid::EditorTextAccepted(int ACol, std::string_view EditedText) const {
  if (ACol < 0 || ACol >= FColCount || FColumns[ACol].IsTextCol()) return true;
  double d = 0;
  return TryEntryToFloat(TrimBlanks(EditedText.substr(0, 40)), d);
}

bool TNumGrid::CanEditShow() const {
  // Besides the usual conditions, a "!" in the column's format keeps the editor closed.
  if (!(FOptions & goEditing) || FCol < 0 || FCol >= FColCount || !CanSelectCell(FCol, FRow)) return false;
  if (FColumns[FCol].CheckBoxCol()) return false;
  if (FCol < int(FColFormats.size()) && FColFormats[std::size_t(FCol)].find('!') != std::string::npos) return false;
  return true;
}

// ---- paste, copy, report --------------------------------------------------------------------------

bool TNumGrid::PasteSteps(const std::vector<TPasteStep>& Steps, int StartCol, int StartRow, int& RightCol,
                          int& RowCounter) {
  // One pass over the pasted cells as they land: checking every value (nothing changes) or
  // writing them. Every value is checked before the first is written, so that a paste with a bad
  // value writes nothing and leaves no half-pasted table to clean up.
  const auto Walk = [&](bool Writing, int& Right, int& Row) {
    Row = StartRow;
    // Set once an entry falls to the right of the grid, and cleared at the next line break, where
    // the columns start again.
    bool LineDropped = false;
    for (const TPasteStep& S : Steps) {
      if (!FPasting_or_Copying || FDialogCancelled) break;
      if (S.LineBreak) {
        Row = StartRow + S.RowOffset;
        LineDropped = false;
        if (Row > 10000) {
          if (Writing) MessageDlg("Maximum of 10000 rows in numgrid encountered", TMsgDlgType::mtWarning, mbOK, 0);
          break;
        }
        // A row is added only if text follows the break, so text ending in a line break does not
        // leave an extra row.
        if (Writing && S.TextRemains && Row >= RowCount()) {
          InsertRow(Row);
          if (Row < RowCount() && StartCol < FColCount) {
            TNumColumn& C = FColumns[StartCol];
            // InsertRow gave the row its defaults, or a copy of the row above. Its first pasted
            // column starts empty or at 0 instead, so a line that has no entry there does not show
            // a value that was never pasted.
            SetCells(StartCol, Row, C.IsTextCol() || C.IsExprCol() ? std::string() : C.GetValueString(Row, 0, true));
          }
        }
        continue;
      }
      if (LineDropped) continue;
      // Starting at column 1, row 2, the text "1\t2\n3" puts 1 in column 1 and 2 in column 2 of
      // row 2, and 3 in column 1 of row 3.
      const int c = StartCol + S.ColOffset;
      if (c >= FColCount) {
        LineDropped = true;  // the rest of the line falls outside the grid too
        continue;
      }
      // Rows beyond the table are inserted as the paste reaches them, unless its size is fixed.
      const bool RowTaken = Row >= FFixedRows && (Row < RowCount() || (!Writing && !FRowCountFixed));
      // Entries that fall on title rows or in read-only columns are passed over without a message,
      // and the entries after them keep their places.
      if (RowTaken && !FColumns[c].ReadOnly()) {
        TNumColumn& C = FColumns[c];
        if (C.IsTextCol() || C.IsExprCol()) {
          if (Writing) SetCells(c, Row, S.Text);
        } else if (!TrimBlanks(S.Text).empty()) {
          if (!Writing) {
            // Named as the grid shows the cell, row numbers counted from the first data row.
            if (const std::string Why = TextError(c, S.Text); !Why.empty()) {
              MessageDlg(CellPlaceOf(c, Row) + ": " + QuotedShortText(S.Text) + " cannot be pasted (" + Why + ")",
                         TMsgDlgType::mtError, mbOK, 0);
              return false;
            }
          } else if (double d = 0; TryEntryToFloat(TrimBlanks(S.Text), d)) {
            SetDValues(c, Row, C.DisplayToInternal(d));
          }
        }
      }
      Right = std::max(Right, c);
      if (Writing && OnPasteProgress) OnPasteProgress(this);
    }
    return true;
  };
  // The checking pass counts in copies, so the writing pass starts from the caller's values and
  // reports only what it reached itself.
  int CheckedCol = RightCol, CheckedRow = RowCounter;
  if (!Walk(false, CheckedCol, CheckedRow)) return false;
  // The time of a row the paste adds is asked as the paste reaches it (TTimeSeriesGrid): Cancel
  // there cancels the paste, and the table is as it was before it.
  const std::vector<std::vector<std::string>> Before = FCells;
  const int BeforeCol = FCol, BeforeRow = FRow;
  Walk(true, RightCol, RowCounter);
  // SetAllCells brings back the texts and the size, but drops the objects on the cells. The
  // function still returns true; PasteText turns a cancelled paste into false.
  if (FDialogCancelled) {
    SetAllCells(Before);
    FCol = BeforeCol;
    FRow = BeforeRow;
  }
  return true;
}

// Called when a paste from the upper left cell reached fixed columns only, so it looked successful
// but set no value. If the grid has no visible, writable number column there is nothing to warn
// about.
void TNumGrid::NoteNoValuesPasted(int RowsBefore) {
  std::string Names;
  for (int c = FFixedCols; c < FColCount; ++c) {
    const TNumColumn& C = FColumns[c];
    if (C.IsTextCol() || C.IsExprCol() || C.CheckBoxCol() || C.ReadOnly() || !C.Visible()) continue;
    Names += std::string(Names.empty() ? "" : ", ") + "\"" + ShownText(C.Title().Caption()) + "\"";
  }
  if (Names.empty()) return;
  const int Added = std::max(RowCount() - RowsBefore, 0);
  const std::string First = FColCount > 0 ? ShownText(FColumns[0].Title().Caption()) : std::string();
  MessageDlg("Table \"" + ShownName() + "\": the pasted lines hold no more than column \"" + First +
                 "\" takes (pasted from the upper left cell); column " + Names + " took no value" +
                 (Added > 0 ? ": the " + std::to_string(Added) + (Added == 1 ? " row" : " rows") +
                                  " the paste added hold the new row's defaults there"
                            : std::string()) +
                 ".\r\nTo paste values alone, select their first cell and paste from the selected cell.",
             TMsgDlgType::mtWarning, mbOK, 0);
}

bool TNumGrid::PasteText(std::string_view Text) {
  // The hint, FAllowDataDialog, the update and both paste flags are put back on two paths: in the
  // catch block and after it. State added here needs a reset in both.
  FSavedHint = FHint;
  SetHint("Click mouse to stop");
  FPasting_or_Copying = true;
  const bool SavedAllowDataDialog = FAllowDataDialog;
  const int OrigCol = FCol, OrigRow = FRow;
  // Holds back the checks and redrawing until EndUpdate, so the table is checked once as a whole
  // and not after each inserted row.
  BeginUpdate();
  bool Result = true;
  try {
    // An open cell editor takes the text itself (EditorTextAccepted); the grid pastes nothing.
    if (!Text.empty() && !FEditorMode) {
      // The selected cell may lie in a title row or outside the grid, so it is first moved to a
      // place where a paste can begin.
      FCol = std::clamp(FCol, std::min(PasteFirstCol(), FFixedCols), std::max(FColCount - 1, 0));
      FRow = std::clamp(FRow, FFixedRows, std::max(RowCount() - 1, 0));
      std::string Question = FAlwaysPasteFromLeftCol
                                 ? "Paste from upper row? (Yes)\r\n(No = from selected row)"
                                 : "Paste from upper left cell? (Yes)\r\n(No = from selected cell)";
      int Answer = MessageDlg(Question, TMsgDlgType::mtConfirmation, mbYesNoCancel, 0);
      const std::vector<TPasteStep> Steps = SplitPasteText(Text);
      int StartCol = FCol, StartRow = FRow;
      if (Answer == mrYes) {
        StartCol = FAlwaysPasteFromLeftCol ? 0 : PasteFirstCol();
        // A first line of titles falls on the title row; a first line of numbers is data, and
        // pastes from the first data row on like every line after it.
        const bool Titles = std::none_of(Steps.begin(), Steps.end(), [](const TPasteStep& S) {
          double d = 0;
          return !S.LineBreak && S.RowOffset == 0 && TryEntryToFloat(TrimBlanks(S.Text), d);
        });
        // With one title row, a first line "Time\tFlow" falls on row 0, where nothing is written,
        // and the next line goes to row 1. A first line "0\t5" starts at row 1 itself. One number
        // in the first line is enough to make it data.
        StartRow = Titles ? 0 : FFixedRows;
        FAllowDataDialog = false;
      } else if (Answer == mrNo) {
        if (FAlwaysPasteFromLeftCol) {
          StartCol = 0;
          FAllowDataDialog = false;
        }
      } else {
        Result = false;
      }
      if (Result) {
        int RightCol = StartCol, RowCounter = StartRow;
        const int RowsBefore = RowCount();
        Result = PasteSteps(Steps, StartCol, StartRow, RightCol, RowCounter);
        if (Result && FDialogCancelled) Result = false;
        if (Result && Answer == mrYes && StartCol < FFixedCols && RightCol < FFixedCols)
          NoteNoValuesPasted(RowsBefore);
        if (Result && AfterPaste) AfterPaste(this, RightCol, RowCounter - 1, OrigCol, OrigRow);
      }
    }
  } catch (...) {
    EndUpdate();
    FAllowDataDialog = SavedAllowDataDialog;
    SetHint(FSavedHint);
    FPasting_or_Copying = false;
    FDialogCancelled = false;
    throw;
  }
  EndUpdate();
  FAllowDataDialog = SavedAllowDataDialog;
  SetHint(FSavedHint);
  FPasting_or_Copying = false;
  FDialogCancelled = false;
  return Result;
}

// Without text on the clipboard an empty string is pasted: no question is asked, nothing changes,
// and the result is true.
bool TNumGrid::PasteFromClipboard() {
  std::string Text;
  if (!GridClipboard().GetText || !GridClipboard().GetText(Text)) Text.clear();
  return PasteText(Text);
}

// Copies the whole grid, titles included, not just the selected cell. False means that nothing was
// copied: the editor is open, the copy was cancelled, or it failed with a message.
bool TNumGrid::CopyToClipboard() {
  if (FEditorMode) return false;
  FSavedHint = FHint;
  SetHint("Click mouse or type \"e\" to stop");
  bool Result = true;
  try {
    const std::optional<std::string> Text =
        GridClipboardText(FColCount, RowCount(), [this](int c, int r) { return Cells(c, r); });
    if (!Text)
      Result = false;  // cancelled: the clipboard stays as it was
    else if (GridClipboard().SetText)
      GridClipboard().SetText(*Text);
  } catch (const std::exception&) {
    MessageDlg("Error copying NumGrid to Clipboard\r\nin " + OwnerName(), TMsgDlgType::mtError, mbOK, 0);
    Result = false;
  }
  SetHint(FSavedHint);
  return Result;
}

void TNumGrid::AddToLines(std::vector<std::string>& Lines, const std::bitset<256>& ColumnSet,
                          std::string_view Separator, int ColWidth, bool FixedWidth) {
  // ColumnSet has 256 places, so columns beyond them are left out.
  const int N = std::min(FColCount, 256);
  auto Entry = [&](int c, const std::string& Text, std::string& Line) {
    const TNumColumn& C = FColumns[c];
    // Without FixedWidth a column is as wide as its caption, up to ColWidth: for the caption
    // "Flow" and a ColWidth of 10 it is 4.
    int W = FixedWidth ? ColWidth : std::min(int(DisplayLength(C.Title().Caption())), ColWidth);
    if (c != 0) Line += Separator;
    Line += Format(C.Alignment() == taRightJustify ? "%*s" : "%-*s", {W, Text});
  };
  std::string Line;
  for (int c = 0; c < N; ++c) {
    if (!ColumnSet.test(std::size_t(c))) continue;
    std::string T = FColumns[c].Title().Caption();
    // Captions may run over several lines; the bars keep the heading on one line of the report.
    std::replace(T.begin(), T.end(), '\r', '|');
    std::replace(T.begin(), T.end(), '\n', '|');
    Entry(c, T, Line);
  }
  Lines.push_back(Line);
  for (int r = FFixedRows; r < RowCount(); ++r) {
    Line.clear();
    for (int c = 0; c < N; ++c)
      if (ColumnSet.test(std::size_t(c))) Entry(c, CellShownText(c, r), Line);
    Lines.push_back(Line);
  }
}

// ---- field interface ------------------------------------------------------------------------------

bool TNumGrid::HasChanged() {
  // Compares all the texts, titles included. Before any copy was taken FCopyRows is empty, so a
  // grid with rows counts as changed.
  if (FCopyRows.size() != FCells.size()) return true;
  for (std::size_t r = 0; r < FCells.size(); ++r)
    if (FCells[r] != FCopyRows[r]) return true;
  return false;
}

void TNumGrid::SetCopyValue() {
  FCopyRows = FCells;
  // Kept separately because the copy of a grid without rows is as empty as no copy at all.
  FHasCopy = true;
}

void TNumGrid::RestoreCopyValue() {
  // A table that holds what it held keeps the objects on its cells (a schedule's maps).
  if (!FHasCopy || FCells == FCopyRows) return;
  SetAllCells(FCopyRows);
  // The title row as it was too, not as the columns' titles give it now: a read may have stored
  // titles the columns take only when the window derives them.
  for (int r = 0; r < FFixedRows && r < int(FCopyRows.size()); ++r) {
    FCells[std::size_t(r)] = FCopyRows[std::size_t(r)];
    FCells[std::size_t(r)].resize(std::size_t(FColCount));
  }
  ViewChanged();
}

// The number of columns is taken from the first row; with no rows at all it stays as it is.
// FUpdating keeps the size changes from checking a half-filled table, and its former value is
// restored because a paste calls this within its own update. Objects are dropped, as the cells
// they belonged to are gone. The new texts are not checked here.
void TNumGrid::SetAllCells(const std::vector<std::vector<std::string>>& Rows) {
  WillChangeValue();
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  SetRowCount(int(Rows.size()));
  if (!Rows.empty()) SetColCount(int(Rows[0].size()));
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    FCells[r] = Rows[r];
    FCells[r].resize(std::size_t(FColCount));
  }
  FObjects.clear();
  InvalidateValues();
  FUpdating = WasUpdating;
  ResetTitles();
  ViewChanged();
}

// Differences in the title rows do not count. The last line compares the number of columns for
// tables that have title rows only, where the loop has nothing to compare.
bool TNumGrid::HoldsCells(const TRows& Rows) const {
  if (Rows.size() != FCells.size()) return false;
  for (std::size_t r = std::size_t(FFixedRows); r < Rows.size(); ++r)
    if (Rows[r] != FCells[r]) return false;
  return Rows.empty() || Rows[0].size() == std::size_t(FColCount);
}

// With the size unchanged only data rows are replaced, so titles and the objects on the cells
// remain. A different size goes through SetAllCells, which drops the objects.
void TNumGrid::TakeCells(const TRows& Rows) {
  if (Rows.size() != FCells.size() || (!Rows.empty() && Rows[0].size() != std::size_t(FColCount))) {
    SetAllCells(Rows);
    return;
  }
  if (HoldsCells(Rows)) return;
  WillChangeValue();
  for (std::size_t r = std::size_t(FFixedRows); r < Rows.size(); ++r) FCells[r] = Rows[r];
  InvalidateValues();
  ViewChanged();
}

// Merges a change from Was to From without overwriting what was changed here meanwhile. If Was
// holds 5 and From 7, a cell still at 5 becomes 7, while one already set to 6 stays 6. Rows and
// columns that one of the three tables lacks are left alone.
void TNumGrid::TakeCellsWhere(const TRows& From, const TRows& Was,
                              const std::function<bool(int Col)>& Col) {
  const std::size_t Rows = std::min({FCells.size(), From.size(), Was.size()});
  bool Taken = false;
  for (std::size_t r = std::size_t(FFixedRows); r < Rows; ++r) {
    const std::size_t Cols = std::min({FCells[r].size(), From[r].size(), Was[r].size()});
    for (std::size_t c = 0; c < Cols; ++c)
      if (FCells[r][c] == Was[r][c] && From[r][c] != Was[r][c] && Col(int(c))) {
        // Announced once, before the first cell is written, and not at all when nothing is taken.
        if (!Taken) WillChangeValue();
        FCells[r][c] = From[r][c];
        Taken = true;
      }
  }
  if (!Taken) return;
  InvalidateValues();
  ViewChanged();
}

// The check comes first, so a refused table is not marked as changed. The mark is only ever set
// here, never cleared.
bool TNumGrid::OkChanges() {
  if (!CheckAllCells()) return false;
  if (HasChanged()) FChangedAfterOK = true;
  return true;
}

// Two rows of two cells give "Row0:X1;X2; Row1:1;2". The length is tested before each cell, so the
// text may pass 120 by one entry, but an entry is never cut in the middle.
std::string TNumGrid::GetValueText() {
  std::string R;
  bool Full = false;
  for (int r = 0; r < RowCount() && !Full; ++r) {
    if (r > 0) R += "; ";
    R += "Row" + std::to_string(r) + ":";
    for (int c = 0; c < FColCount; ++c) {
      if (DisplayLength(R) > 120) {
        R += "...";
        break;
      }
      if (c > 0) R += ";";
      R += Cells(c, r);
    }
    Full = DisplayLength(R) > 120;
  }
  return BreaksToBlanks(R);
}

void TNumGrid::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TNumGrid*>(&Source);
  // S is used right after this, so AssignError must not return.
  if (!S) AssignError(Source);
  if (S == this) return;
  // The size is set first, because SetCells throws for a cell outside the grid. Texts are copied,
  // titles included; the settings of the columns are not, and the final check judges the texts by
  // this grid's own columns.
  SetRowCount(S->RowCount());
  SetColCount(S->ColCount());
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < FColCount; ++c) SetCells(c, r, S->Cells(c, r));
  CheckAllCells();
}

}  // namespace vyn
