/*
 * Keeps a grid whose first column is time in order, and runs the button bar that works on a grid.
 * New rows get a proposed time from their neighbours, CheckRow and CheckCell report times out of
 * order, and TimeEditDialog asks for a time between the neighbours. CalcTimeRowAtTime leaves its
 * answer in TimeRow and TimeRowStrings, which resizing the table and SetTimeRowtoRow overwrite
 * too, so callers should read them straight after the call. The navigator and its grid hold plain
 * pointers to each other, and SetNumGrid keeps both sides in step.
 */
#include "numfields/timeseriesgrid.h"

#include <algorithm>
#include <cmath>

#include "numfields/numinpdlg.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

}  // namespace

// Returns a reference to one shared function object, so assigning to it replaces the dialog for
// every grid from then on.
TNumInputQueryFunc& GridNumInputQuery() {
  static TNumInputQueryFunc Query = [](const std::string& Caption, const std::string& Prompt, int HelpCtx,
                                       TNumericType NumericType, int Decimals, double Min, double Max, double& Value) {
    return NumInputQuery(Caption, Prompt, HelpCtx, NumericType, Decimals, Min, Max, Value, FormatSettings());
  };
  return Query;
}

// ---- TTimeSeriesGrid --------------------------------------------------------------------------------

TTimeSeriesGrid::TTimeSeriesGrid(std::string AName) : TNumGrid(std::move(AName)) {
  SetLoading(true);
  SetRowCount(2);
  // Labelled as a time in its unit, but read and formatted as a plain number.
  Columns()[0].SetParTypeDirect(ptTime);
  Columns()[0].Title().SetCaption("Time");
  SetTimeRowtoRow(1);
  SetLoading(false);
}

// Compares times in internal units but quotes the text of the cell. A time that is no number
// breaks the chain: with 1, x, 0.5 nothing is reported, because 0.5 has no readable time directly
// before it. ACol and ARow are set only when an error is returned.
std::string TTimeSeriesGrid::OrderError(int& ACol, int& ARow) const {
  if (ColCount() < 1) return {};
  bool HavePrev = false;
  double Prev = 0;
  std::string PrevText;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const std::string& Text = Cells(0, r);
    double d = 0;
    if (!TryEntryToFloat(TrimBlanks(Text), d)) {
      HavePrev = false;
      continue;
    }
    const double t = Columns()[0].DisplayToInternal(d);
    if (HavePrev && Prev > t - 1e-14) {
      ACol = 0;
      ARow = r;
      return "not above " + TrimBlanks(PrevText) + ", the " + TimeCaption() + " of the row before";
    }
    HavePrev = true;
    Prev = t;
    PrevText = Text;
  }
  return {};
}

void TTimeSeriesGrid::SetTimeRowtoRow(int irow) { TimeRowFromRow(irow, true); }

void TTimeSeriesGrid::TimeRowFromRow(int irow, bool Cached) {
  // Both vectors are cleared to the present column count first, so a row outside the table leaves
  // zeros and empty texts rather than values of an earlier row. For each column only one of the
  // two is filled; the other keeps its blank.
  TimeRow.assign(std::size_t(ColCount()), 0.0);
  TimeRowStrings.assign(std::size_t(ColCount()), std::string());
  if (irow < 0 || irow >= RowCount()) return;
  for (int c = 0; c < ColCount(); ++c) {
    if (Columns()[c].IsTextCol())
      TimeRowStrings[std::size_t(c)] = Cells(c, irow);
    else
      TimeRow[std::size_t(c)] = Cached ? DValues(c, irow) : CellValue(c, irow);
  }
}

void TTimeSeriesGrid::SizeChanged() {
  // The row's own cells: a paste grows the table a row at a time, and reading every column whole
  // again for each new row would cost the square of their number.
  if (RowCount() > 1 && ColCount() > 0) TimeRowFromRow(1, false);
}

// Between times 2 and 4 the new row gets 3. At the end, after 2 and 5, it gets 8. If the row below
// has no time yet, or only one data row stands above, it gets the time above plus 1. Row 1 is left
// as the base class fills it.
void TTimeSeriesGrid::InitRow(int ARow) {
  TNumGrid::InitRow(ARow);
  if (ARow <= 1 || ARow >= RowCount() || ColCount() < 1) return;
  // The neighbours' times one cell at a time: every new row changes the column, and reading it
  // whole again for each of many rows added at once would cost the square of their number.
  const double p = CellValue(0, ARow - 1);
  double t = p + 1;
  // With more than three rows the last row is at least row 3, so ARow - 2 is still a data row and
  // never the title row.
  const bool Last = ARow == RowCount() - 1;
  if (!Last && !TrimBlanks(Cells(0, ARow + 1)).empty())
    t = (p + CellValue(0, ARow + 1)) / 2;
  else if (Last && RowCount() > 3)
    t = p + (p - CellValue(0, ARow - 2));  // go on with the last step
  SetDValues(0, ARow, t);
  // The other columns start as a copy of the row above, so the new row holds usable values at
  // once.
  for (int c = 1; c < ColCount(); ++c) SetCells(c, ARow, Cells(c, ARow - 1));
}

// A table that starts at zero or below takes a row asked for at the top after its first row; one
// that starts at 5 lets the row in before it.
void TTimeSeriesGrid::InsertRow(int atrow) {
  if (RowCountFixed()) return;
  // The start time stays first.
  if (atrow == 1 && DataRowCount() > 0 && DValues(0, 1) < 1e-14) atrow = 2;
  TNumGrid::InsertRow(atrow);
  // The base class makes the new row the current one, so its index is read back here instead of
  // trusting the one asked for.
  atrow = Row();
  const bool HasPrev = atrow > 1, HasNext = atrow + 1 < RowCount();
  // The neighbours' cells alone, as in InitRow: a paste inserts thousands of rows one by one.
  const double p = HasPrev ? CellValue(0, atrow - 1) : 0;
  const double n = HasNext ? CellValue(0, atrow + 1) : 0;
  if (HasNext && PointSeries() && IsWhole(n) && (!HasPrev || IsWhole(p))) {
    // A series of numbered points stays numbered 1, 2, 3: the new row takes the number after the
    // row above (or the number of the row it came before), and the points below move on by one
    // as far as they must to stay in order.
    SetDValues(0, atrow, HasPrev ? p + 1 : n);
    // Inserting after point 1 in 1, 2, 3 gives 1, 2, 3, 4. In 1, 2, 5 it gives 1, 2, 3, 5: the
    // loop stops at the first point already above its predecessor, so gaps absorb the shift.
    for (int r = atrow + 1; r < RowCount(); ++r) {
      const double Before = CellValue(0, r - 1), Here = CellValue(0, r);
      if (Here > Before + 0.5) break;
      SetDValues(0, r, Before + 1);
    }
  } else if (HasPrev && HasNext && n > p) {
    // Halfway between the neighbours, and only if they ascend; otherwise the time stays as the
    // base class left it.
    SetDValues(0, atrow, (p + n) / 2);
  } else if (HasPrev && !HasNext) {
    SetDValues(0, atrow, p + 1);
  }
  if (FixedCols() >= 1 && AllowDataDialog()) TimeEditDialog(atrow);
}

bool TTimeSeriesGrid::PointSeries() const { return Columns()[0].ParType() == ptCount; }

// The tolerance forgives rounding from unit conversion or formatting: 2.9999999999 counts as
// whole, 2.5 does not.
bool TTimeSeriesGrid::IsWhole(double V) { return std::isfinite(V) && std::abs(V - std::round(V)) < 1e-9; }

bool TTimeSeriesGrid::CheckRow(int ARow) {
  if (!TNumGrid::CheckRow(ARow)) return false;
  // Quiet checks skip the test of order altogether, since its only outcome is a message to the
  // user.
  if (QuietChecks()) return true;
  if (ARow > 1 && ARow < RowCount() && DValues(0, ARow - 1) > DValues(0, ARow) - 1e-14) {
    MessageDlg(TimeCaption() + " column not ascending in " + OwnerName() + "\r\nplease update grid !",
               TMsgDlgType::mtWarning, mbOK, 0);
    return false;
  }
  return true;
}

// Unlike CheckRow this looks at both neighbours, because a changed time can pass the row below as
// well as fall behind the row above. Row 1 has only the title above it, so it is compared
// downwards only.
bool TTimeSeriesGrid::CheckCell(int ACol, int ARow) {
  if (!TNumGrid::CheckCell(ACol, ARow)) return false;
  if (ACol != 0 || QuietChecks() || ARow < 1 || ARow >= RowCount()) return true;
  const double t = DValues(0, ARow);
  if (ARow > 1 && DValues(0, ARow - 1) > t - 1e-14) {
    MessageDlg(CellPlace(0, ARow) + " is no valid numeric input.\r\n" + TimeCaption() +
                   " value less than prior row time !\r\nin " + OwnerName(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (ARow + 1 < RowCount() && DValues(0, ARow + 1) < t + 1e-14) {
    MessageDlg(CellPlace(0, ARow) + " is no valid numeric input.\r\n" + TimeCaption() + " value exceeds next row time" +
                   "\r\nin " + OwnerName(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

void TTimeSeriesGrid::TimeEditDialog(int ARow) {
  if (ARow < 1 || ARow >= RowCount()) return;
  TNumColumn& C = Columns()[0];
  const std::string Caption = TimeCaption();
  // Wide limits for a side without a neighbour. Only the first data row falls back on the column's
  // own minimum, and only if the column has a real range.
  double L = -1000000, U = 1e15;
  std::string LowerPart, UpperPart;
  if (ARow > 1) {
    L = DValues(0, ARow - 1);
    LowerPart = " larger than " + C.GetValueString(ARow - 1, L, true);
  } else if (C.Max() - C.Min() > 1e-14) {
    L = C.Min();  // a time the column takes
  }
  if (ARow + 1 < RowCount()) {
    U = DValues(0, ARow + 1);
    UpperPart = "   smaller than " + C.GetValueString(ARow + 1, U, true);
  }
  // Neighbours out of order leave no interval to ask for, so the dialog gives up before the cell
  // is touched.
  if (L + 1e-14 > U) {
    MessageDlg(Caption + " column not ascending in " + OwnerName() + "\r\nplease update grid", TMsgDlgType::mtError,
               mbOK, 0);
    return;
  }
  // Kept for Cancel, because each answer is written to the cell before it is checked.
  const double T = DValues(0, ARow);
  std::string Prompt = "Enter " + Caption + " value";
  if (!TrimBlanks(LowerPart + UpperPart).empty()) Prompt += "\r\n" + LowerPart + UpperPart;
  const std::string DialogCaption = Caption + " series table";
  // NaN differs from every number, so the first refused answer is always asked again, even
  // unattended.
  double Refused = std::nan("");
  for (;;) {
    // Read anew on each round, so after a refusal the dialog proposes the refused answer, not the
    // original time.
    double v = DValues(0, ARow);
    if (GridNumInputQuery()(DialogCaption, Prompt, 0, ntGeneral, 0, L, U, v)) {
      SetDValues(0, ARow, v);
      FDialogCancelled = false;
      if (CheckCell(0, ARow)) break;
      // Nobody to ask again: the same refused answer twice ends the dialog as a Cancel would.
      if (!MessageService().Unattended() || v != Refused) {
        Refused = v;
        continue;
      }
    }
    SetDValues(0, ARow, T);
    CheckCell(0, ARow);
    FDialogCancelled = true;
    break;
  }
}

double TTimeSeriesGrid::EndTime() {
  // Two rows are the title and one data row; that single row is taken to hold without end.
  if (RowCount() == 2) return 1e20;
  return DValues(0, RowCount() - 1);
}

bool TTimeSeriesGrid::CalcTimeRowAtTime(double ATime) {
  // Columns may have been added or removed since the last call, and the writes below index by
  // column.
  if (TimeRow.size() != std::size_t(ColCount())) {
    TimeRow.resize(std::size_t(ColCount()));
    TimeRowStrings.resize(std::size_t(ColCount()));
  }
  // A cell that holds no number would count as 0, and times out of order would pick a row of
  // another moment: such a table gives no row. Between rows the look-ups below refuse such a
  // column themselves (a time that is no number is named as such, not as out of order); a single
  // row is taken as it stands, so it is checked here.
  if (DataRowCount() == 1) {
    for (int c = 0; c < ColCount(); ++c)
      if (!ColumnUsable(c)) return false;
    SetTimeRowtoRow(1);
    return true;
  }
  int row2 = 0;
  double f = 0;
  if (!GetAscendingInterpPars(0, ATime, row2, f)) return false;
  TimeRow[0] = ATime;
  for (int c = 1; c < ColCount(); ++c) {
    if (Columns()[c].IsTextCol()) {
      // Text cannot be interpolated, so it comes from the row before row2.
      TimeRowStrings[std::size_t(c)] = Cells(c, row2 - 1);
    } else {
      double v = 0;
      // Columns before this one already hold new values, so TimeRow is a consistent row only when
      // the method returns true.
      if (!GetInterpVal(c, row2, f, v)) return false;
      TimeRow[std::size_t(c)] = v;
    }
  }
  return true;
}

// ---- TNumGridNavigator ------------------------------------------------------------------------------

const std::array<const char*, NumGridBtnCount> NumGridBtnNames = {
    "ngbFirst", "ngbPrior", "ngbNext", "ngbLast", "ngbAdd", "ngbInsert",
    "ngbDelete", "ngbEdit", "ngbPost", "ngbCancel", "ngbRefresh"};

// Indexed by TNumGridBtn, so the order must follow the enumeration, as in NumGridBtnNames.
const std::array<const char*, NumGridBtnCount> NumGridBtnDefaultHints = {
    "First Row",  "Prior Row", "Next Row",  "Last Row",    "Append Row", "Insert Row",
    "Delete Row", "Edit Row",  "Post Row",  "Clear Table", "Refresh Row"};

// The defaults go in first, so a hint that is later emptied returns to its default. Entries beyond
// the last button are ignored.
void TNumGridNavigator::ApplyHints() {
  for (int i = 0; i < NumGridBtnCount; ++i) FButtonHints[std::size_t(i)] = NumGridBtnDefaultHints[std::size_t(i)];
  for (std::size_t i = 0; i < FHints.size() && i < std::size_t(NumGridBtnCount); ++i)
    if (!FHints[i].empty()) FButtonHints[i] = FHints[i];
  ViewChanged();
}

// Takes this bar off the grid's list, which would otherwise keep a pointer to a destroyed object.
TNumGridNavigator::~TNumGridNavigator() { SetNumGrid(nullptr); }

void TNumGridNavigator::SetNumGrid(TNumGrid* Value) {
  // Besides saving work, this keeps the bar from being entered twice in the grid's list.
  if (FNumGrid == Value) return;
  if (FNumGrid) std::erase(FNumGrid->FNavigators, this);
  FNumGrid = Value;
  if (FNumGrid) FNumGrid->FNavigators.push_back(this);
  ViewChanged();
}

void TNumGridNavigator::SetHints(std::vector<std::string> Value) {
  FHints = std::move(Value);
  ApplyHints();
}

void TNumGridNavigator::SetVisibleButtons(TButtonSet Value) {
  // Drops bits that belong to no button.
  FVisibleButtons = Value & AllNumGridButtons;
  Layout();
}

void TNumGridNavigator::SetBounds(int AWidth, int AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
  Layout();
}

void TNumGridNavigator::SetAligned(bool Value) {
  FAligned = Value;
  Layout();
}

void TNumGridNavigator::Layout() {
  // Width and height are passed by reference, so the corrected size becomes the size of the bar.
  FPlaces = LayoutButtons(FVisibleButtons, FWidth, FHeight, FAligned);
  ViewChanged();
}

std::array<TNavButtonPlace, NumGridBtnCount> TNumGridNavigator::LayoutButtons(TButtonSet Visible, int& AWidth,
                                                                              int& AHeight, bool AAligned) {
  int n = 0;
  for (int i = 0; i < NumGridBtnCount; ++i)
    if (Visible & ButtonSetOf(TNumGridBtn(i))) ++n;
  // With no button visible, 1 avoids a division by zero below.
  if (n < 1) n = 1;
  if (AWidth < n * 20) AWidth = n * 20;
  if (AHeight < 18) AHeight = 18;
  // An unaligned bar shrinks to a multiple of its button count: 265 with 11 buttons becomes 264,
  // 24 each. An aligned bar keeps its 265 and has one pixel left to place.
  if (!AAligned) AWidth = (AWidth / n) * n;
  const int W = AWidth / n;
  const int r = AWidth % n;
  int c = n / 2;
  int x = 0;
  std::array<TNavButtonPlace, NumGridBtnCount> P{};
  for (int i = 0; i < NumGridBtnCount; ++i) {
    TNavButtonPlace& B = P[std::size_t(i)];
    B.Top = 0;
    B.Height = AHeight;
    if (!(Visible & ButtonSetOf(TNumGridBtn(i)))) {
      B.Visible = false;
      // Hidden buttons are also placed just past the right edge.
      B.Left = AWidth + 1;
      B.Width = W;
      continue;
    }
    B.Left = x;
    B.Width = W;
    // Spread the pixels left over among the buttons.
    if (r > 0) {
      // The counter drops by r for each visible button and gives out a pixel whenever it falls
      // below zero, then gains n. With n = 11 and r = 1 it starts at 5, so the sixth button gets
      // the pixel and the total is 265 again.
      int d = c - r;
      if (d < 0) {
        ++B.Width;
        c = d + n;
      } else {
        c = d;
      }
    }
    x += B.Width;
  }
  return P;
}

// Delete and the OnCancel event come before CheckGrid, so a row that fails the check can still be
// deleted. If the check fails, the rest is skipped, OnClick included, though Click still raises
// AfterClick.
void TNumGridNavigator::BtnClick(TNumGridBtn Index) {
  if (FNumGrid) {
    TNumGrid& G = *FNumGrid;
    const int R = G.Row();
    if (Index == ngbDelete) G.DeleteARow(R);
    if (Index == ngbCancel && G.OnCancel) G.OnCancel(this, R);
    if (!G.CheckGrid()) return;
    // Taken after a possible deletion, so the limits fit the table as it now stands.
    const int First = G.FixedRows(), Last = G.RowCount() - 1;
    switch (Index) {
      case ngbFirst:
        G.SetRow(First);
        break;
      case ngbPrior:
        if (G.Row() > First) G.SetRow(G.Row() - 1);
        break;
      case ngbNext:
        if (G.Row() < Last) G.SetRow(G.Row() + 1);
        break;
      case ngbLast:
        G.SetRow(Last);
        break;
      case ngbAdd:
        G.InsertRow(G.RowCount());
        break;
      case ngbInsert:
        G.InsertRow(G.Row());
        break;
      case ngbEdit:
        if (G.OnRowEdit) G.OnRowEdit(this, G.Row());
        break;
      case ngbPost:
        if (G.OnPost) G.OnPost(this, G.Row());
        break;
      case ngbRefresh:
        if (G.OnRefresh) G.OnRefresh(this, G.Row());
        break;
      case ngbCancel:
        if (MessageDlg("Clear entire table?", TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes) {
          // Two rows are the title and one data row, the latter filled afresh by InitRow.
          G.SetRowCount(2);
          G.InitRow(1);
          if (G.AfterClear) G.AfterClear(this);
        }
        break;
      case ngbDelete:
        break;
    }
    // R is the row before the action, so the cell left behind is checked when the current row has
    // moved.
    if (G.Row() != R) G.CheckCellChange(G.Col(), R);
  }
  if (OnClick) OnClick(this, Index);
}

void TNumGridNavigator::Click(TNumGridBtn Index) {
  FFocusedButton = Index;
  BtnClick(Index);
  if (AfterClick) AfterClick(this);
}

// The arrows skip hidden buttons and do not wrap: with no visible button on that side the focus
// mark stays. Space does nothing on a disabled bar or when the focused button has been hidden.
void TNumGridNavigator::KeyDown(TNavKey Key) {
  auto IsVisible = [&](int i) { return (FVisibleButtons & ButtonSetOf(TNumGridBtn(i))) != 0; };
  switch (Key) {
    case TNavKey::Space:
      if (FEnabled && IsVisible(FFocusedButton)) Click(FFocusedButton);
      break;
    case TNavKey::Left:
      for (int i = int(FFocusedButton) - 1; i >= 0; --i)
        if (IsVisible(i)) {
          FFocusedButton = TNumGridBtn(i);
          break;
        }
      ViewChanged();
      break;
    case TNavKey::Right:
      for (int i = int(FFocusedButton) + 1; i < NumGridBtnCount; ++i)
        if (IsVisible(i)) {
          FFocusedButton = TNumGridBtn(i);
          break;
        }
      ViewChanged();
      break;
  }
}

void RegisterGridClasses(TFieldClassRegistry& Registry) {
  Registry.RegisterClass<TNumGrid>("TNumGrid");
  Registry.RegisterClass<TTimeSeriesGrid>("TTimeSeriesGrid");
  Registry.RegisterClass<TNumGridNavigator>("TNumGridNavigator");
}

}  // namespace vyn
