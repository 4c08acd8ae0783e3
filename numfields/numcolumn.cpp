/*
 * Converts between cell text and internal values for a grid column, and passes changes of settings
 * on to the grid. Values go out through StoredValueString, which builds on GetValueString and
 * falls back to the full number when the format loses digits; text comes in through
 * SetValuefromStr, which clamps before the value handler runs. SetUnitSystem uses both to rewrite
 * the cells. Setters notify by column index, so the collection renumbers its columns before it
 * tells the grid that columns came or went.
 */
#include "numfields/numcolumn.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numfields/numgrid.h"
#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

bool IsIntegerDataType(TDataType T) {
  return T == dtByte || T == dtInteger || T == dtShortint || T == dtSmallInt || T == dtWord;
}

// Text that reads as a number that is not finite ("nan", "INF", "-inf"). Stored input is finite:
// such a cell reads as an empty one, so no NaN or infinity reaches a calculation from a table.
bool NonFiniteNumberText(const std::string& Text) {
  // A text that does not parse gives false, so formulas and plain words go on to the caller's own
  // handling.
  double d = 0;
  return TryJz_StrToFloat(TrimBlanks(Text), d) && !std::isfinite(d);
}

}  // namespace

// ---- TNumColTitle -------------------------------------------------------------------------------

void TNumColTitle::SetCaption(std::string Value) {
  if (FCaption == Value) return;
  FCaption = std::move(Value);
  FColumn->TitleChanged();
}

void TNumColTitle::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FColumn->Changed();
}

void TNumColTitle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  FColumn->Changed();
}

void TNumColTitle::SetFont(const TFont& Value) {
  if (FFont == Value) return;
  FFont = Value;
  FColumn->FontChanged();
}

void TNumColTitle::Assign(const TNumColTitle& Source) {
  FAlignment = Source.FAlignment;
  FColor = Source.FColor;
  FFont = Source.FFont;
  // Only the caption goes through its setter, so the title row is reset for it just when the text
  // differs; the Changed call below covers the other fields.
  SetCaption(Source.FCaption);
  FColumn->Changed();
}

// ---- TNumColumn ---------------------------------------------------------------------------------

TNumColumn::TNumColumn() = default;
TNumColumn::~TNumColumn() = default;

void TNumColumn::Changed() {
  // The index is -1 until Renumber has run, so a column still being built does not call into the
  // grid.
  if (FGrid && FIndex >= 0) FGrid->ColumnChanged(FIndex);
}

void TNumColumn::ValuesChanged() {
  if (FGrid && FIndex >= 0) FGrid->ColumnValuesChanged(FIndex);
}

void TNumColumn::TitleChanged() {
  if (FGrid && FIndex >= 0) FGrid->ResetTitles();
}

void TNumColumn::FontChanged() {
  if (FGrid && FIndex >= 0) FGrid->ColumnFontChanged();
}

void TNumColumn::TakeGridFonts() {
  // Writes the fonts directly, without notifying, because the grid does not hold the new column
  // yet.
  if (!FGrid) return;
  FFont = FGrid->Font();
  FTitle.FFont = FGrid->TitleFont();
}

void TNumColumn::SetFont(const TFont& Value) {
  if (FFont == Value) return;
  FFont = Value;
  FontChanged();
}

void TNumColumn::RefreshDefaultFont() {
  if (FGrid) FFont = FGrid->Font();
}

void TNumColumn::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TNumColumn::SetWidth(int Value) {
  // Width() reports -1 for an invisible column, so writing a width back that was read from one
  // must not overwrite the real width.
  if (Value == -1 || FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TNumColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

void TNumColumn::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Changed();
}

void TNumColumn::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TNumColumn::SetDecimals(int Value) {
  // The data type has to be set before the decimals, or a column that is still an integer one
  // stores 0.
  if (!IsFloatDataType(FDataType)) Value = 0;
  if (FDecimals == Value) return;
  FDecimals = Value;
  Changed();
}

void TNumColumn::SetDigits(int Value) {
  if (FDigits == Value) return;
  FDigits = Value;
  Changed();
}

void TNumColumn::SetMax(double Value) {
  if (Value < FMin) Value = FMin;
  if (FMax == Value) return;
  FMax = Value;
  Changed();
}

void TNumColumn::SetMin(double Value) {
  // From the initial bounds 0 and 0, SetMin(5) alone is cut to 0 and changes nothing; SetMax(10)
  // has to come first.
  if (Value > FMax) Value = FMax;
  if (FMin == Value) return;
  FMin = Value;
  Changed();
}

void TNumColumn::SetBounds(double AMin, double AMax) {
  // Going from 0..1 to 5..10, the minimum set first would be cut to 1, so the maximum leads. Going
  // from 5..10 to 0..1, the maximum set first would be cut to 5, so the minimum leads.
  if (AMin > FMax) {
    SetMax(AMax);
    SetMin(AMin);
  } else {
    SetMin(AMin);
    SetMax(AMax);
  }
}

void TNumColumn::SetDataType(TDataType Value) {
  if (FDataType == Value) return;
  FDataType = Value;
  if (Value != dtExtended) FParType = ptNone;
  if (IsIntegerDataType(Value)) {
    FNumericType = ntGeneral;
    FDecimals = 0;
  }
  Changed();
}

void TNumColumn::SetNumericType(TNumericType Value) {
  if (!IsFloatDataType(FDataType)) Value = ntGeneral;
  if (FNumericType == Value) return;
  FNumericType = Value;
  // This also drops a kind given by SetParTypeDirect, so that call belongs after any change of
  // numeric type.
  if (Value != ntParType) FParType = ptNone;
  Changed();
}

void TNumColumn::SetParType(TParType Value) {
  if (FParType == Value) return;
  FParType = Value;
  if (Value != ptNone) {
    // Set directly, since SetNumericType would turn ntParType into ntGeneral while the data type
    // is still an integer one. Setting ptNone leaves both types as they are.
    FNumericType = ntParType;
    FDataType = dtExtended;
  }
  Changed();
}

void TNumColumn::SetParTypeDirect(TParType Value) {
  FParType = Value;
  Changed();
}

void TNumColumn::SetUnitSystem(TUnitSystem Value) {
  if (FUnitSystem == Value) {
    // Nothing to convert, but from now on a change is a change of what the cells show.
    FUnitSystemSet = true;
    return;
  }
  // On the first setting the cells are taken to be in the new units already, so only the label and
  // later conversions change. Text and expression columns are not rewritten either.
  if (FStringCol || IsExprCol() || !FUnitSystemSet || !FGrid) {
    FUnitSystem = Value;
    if (OnUnitSystemChange) OnUnitSystemChange(this);
  } else {
    // Read every data cell in the old units and write it again in the new ones, so the internal
    // values stay. Empty cells read as 0 whatever the units and stay empty (as do cells that hold
    // a number that is not finite, which read as empty).
    const int First = FGrid->FixedRows(), Last = FGrid->RowCount() - 1;
    // With no data rows, for example one fixed row and a row count of 1, Last is below First and
    // the size must come out as 0, not negative.
    std::vector<double> V(std::size_t(Last - First + 1 > 0 ? Last - First + 1 : 0));
    std::vector<bool> Empty(V.size());
    for (int r = First; r <= Last; ++r) {
      const std::string& T = FGrid->Cells(FIndex, r);
      Empty[std::size_t(r - First)] = TrimBlanks(T).empty() || NonFiniteNumberText(T);
      if (!Empty[std::size_t(r - First)]) SetValuefromStr(r, T, true, V[std::size_t(r - First)]);
    }
    // The switch must fall between the two loops: the first reads in the old units, the second
    // writes in the new. The handler runs before the writing, so any format it sets already
    // applies to the new texts.
    FUnitSystem = Value;
    if (OnUnitSystemChange) OnUnitSystemChange(this);
    for (int r = First; r <= Last; ++r)
      if (!Empty[std::size_t(r - First)]) FGrid->SetCells(FIndex, r, StoredValueString(r, V[std::size_t(r - First)]));
  }
  FUnitSystemSet = true;
  Changed();
}

void TNumColumn::SetCustomScale(double Value) {
  // The custom scale is a divisor when values become text, so zero and near-zero scales are
  // refused and the old one stays.
  if (std::fabs(Value) <= 1e-14 || FCustomScale == Value) return;
  FCustomScale = Value;
  Changed();
}

void TNumColumn::SetScaleOffset(double Value) {
  if (FScaleOffset == Value) return;
  FScaleOffset = Value;
  Changed();
}

void TNumColumn::SetCustomFormat(std::string Value) {
  if (FCustomFormat == Value) return;
  FCustomFormat = std::move(Value);
  Changed();
}

void TNumColumn::SetCustomUnitStr(std::string Value) {
  if (FCustomUnitStr == Value) return;
  FCustomUnitStr = std::move(Value);
  TitleChanged();
  Changed();
}

void TNumColumn::SetStringCol(bool Value) {
  if (FStringCol == Value) return;
  FStringCol = Value;
  if (FGrid && FIndex >= 0) FGrid->InitCol(FIndex);
  Changed();
}

void TNumColumn::SetCheckBoxCol(bool Value) {
  if (FCheckBoxCol == Value) return;
  FCheckBoxCol = Value;
  // Turning the check boxes off again does not undo this; the column stays a text column.
  if (Value) FStringCol = true;
  if (FGrid && FIndex >= 0) FGrid->InitCol(FIndex);
  Changed();
}

void TNumColumn::SetDefaultStr(std::string Value) {
  if (!FStringCol) {
    double v = double(Jz_StrToFloatDef(Value, 0.0L));
    // Formatted before the comparison below, so two spellings that format alike count as no
    // change. The text is made with the present settings and is not reformatted when they change
    // later.
    Value = ValueString(v, FDataType, FNumericType, FDigits, FDecimals, FParType, FUnitSystem, FCustomFormat,
                        FCustomScale, FScaleOffset, false, FTrimZeroes);
  }
  if (FDefaultStr == Value) return;
  FDefaultStr = std::move(Value);
  Changed();
}

void TNumColumn::SetTrimZeroes(bool Value) {
  if (FTrimZeroes == Value) return;
  FTrimZeroes = Value;
  Changed();
}

std::string TNumColumn::TitleString() const { return Trim(FTitle.Caption() + "\r\n" + UnitString()); }

std::string TNumColumn::UnitString() const {
  return FCustomUnitStr.empty() ? ParUnitStr(FParType, FUnitSystem) : FCustomUnitStr;
}

// Unlike DisplayFactor, this counts the kind's scale whatever the numeric type is.
double TNumColumn::Scale() const { return FCustomScale * ParScale(FParType, FUnitSystem); }

std::string TNumColumn::GetValueString(int ARow, double Value, bool Scale) {
  std::string Text = ValueString(Value, FDataType, FNumericType, FDigits, FDecimals, FParType, FUnitSystem,
                                 FCustomFormat, FCustomScale, FScaleOffset, Scale, FTrimZeroes);
  // The handler's scaled value leaves out the kind's scale: with CustomScale 2 and ScaleOffset 1,
  // a Value of 10 arrives as 6.
  if (OnGetNumtext) OnGetNumtext(this, ARow, Value, Value / FCustomScale + FScaleOffset, Text);
  return Text;
}

std::string TNumColumn::StoredValueString(int ARow, double Value, bool Scale) {
  std::string Text = GetValueString(ARow, Value, Scale);
  if (FStringCol || IsExprCol() || !IsFloatDataType(FDataType) || !std::isfinite(Value)) return Text;
  // A text of the column's own making that is no number (OnGetNumtext) stays as it is.
  double Shown = 0;
  if (!TryJz_StrToFloat(TrimBlanks(Text), Shown)) return Text;
  // Equal but for the last bits that a conversion between unit systems leaves: the format's text
  // (a pressure of 2 bar in psi reads back a bit beside 200000 Pa).
  const double Back = Scale ? DisplayToInternal(Shown) : Shown;
  // The tolerance is relative, about 1.8e-10 at 200000. The comparison includes equality so that a
  // value of 0 matches a text of 0, where the tolerance itself is 0.
  if (std::fabs(Back - Value) <= 4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(Back), std::fabs(Value)))
    return Text;
  // The exact inverse of DisplayToInternal. With k 4, CustomScale 2 and ScaleOffset 1, a Value of
  // 6 gives (1 + 3) / 4 = 1, and 1 reads back as (4 - 1) * 2 = 6.
  return FloatToRoundTripStr(Scale ? (FScaleOffset + Value / FCustomScale) / DisplayFactor() : Value);
}

void TNumColumn::SetValuefromStr(int ARow, const std::string& Text, bool Scale, double& Value) {
  const bool AsEmpty = NonFiniteNumberText(Text);
  if (IsExprCol()) {
    std::string T = TrimBlanks(Text);
    if (T.empty() || AsEmpty) {
      Value = 0;
    } else {
      double d = 0;
      if (!TryJz_StrToFloat(T, d)) {
        d = 0;
        // While the grid is updating, a formula counts as 0 instead of being evaluated; plain
        // numbers are still read. If the parser throws, Value keeps what the caller had in it.
        if (!(FGrid && FGrid->Updating())) {
          TJzParser Parser;
          Parser.SetIDstring(FTitle.Caption() + " expression in " + (FGrid ? FGrid->Name() : std::string()));
          Parser.OnCheckVariable = OnExprCheckVariable;
          Parser.ParseExpression(T);
          d = Parser.CalcValue();
        }
      }
      Value = Scale ? DisplayToInternal(d) : d;
    }
  } else if (Scale) {
    Value = (StrToPar(AsEmpty ? std::string() : Text, FNumericType, FParType, FUnitSystem) -
             FScaleOffset) *
            FCustomScale;
  } else {
    Value = AsEmpty ? 0.0 : double(Jz_StrToFloat(Text));
  }
  // Equal bounds, as in a new column, mean no bounds at all. With Scale false they are compared
  // with the number as read.
  if (FMax - FMin > 1e-14) {
    if (Value < FMin) Value = FMin;
    if (Value > FMax) Value = FMax;
  }
  // Runs after the clamping, so a handler has the last word and may return a value outside the
  // bounds.
  if (OnSetNumValue) OnSetNumValue(this, ARow, Text, Value);
}

double TNumColumn::DValues(int ARow) { return FGrid ? FGrid->DValues(FIndex, ARow) : 0.0; }

void TNumColumn::SetDValues(int ARow, double Value) {
  if (FGrid) FGrid->SetDValues(FIndex, ARow, Value);
}

void TNumColumn::Assign(const TNumColumn& Source) {
  if (&Source == this) return;
  FColor = Source.FColor;
  if (Source.FWidth != -1) FWidth = Source.FWidth;
  FAlignment = Source.FAlignment;
  FFont = Source.FFont;
  FReadOnly = Source.FReadOnly;
  // The title's fields are copied directly rather than through its Assign, so the grid is notified
  // only at the end, when all settings agree.
  FTitle.FAlignment = Source.FTitle.FAlignment;
  FTitle.FColor = Source.FTitle.FColor;
  FTitle.FCaption = Source.FTitle.FCaption;
  FTitle.FFont = Source.FTitle.FFont;
  FVisible = Source.FVisible;
  FDecimals = Source.FDecimals;
  FDigits = Source.FDigits;
  FMax = Source.FMax;
  FMin = Source.FMin;
  FDataType = Source.FDataType;
  // Copied as they stand, because the setters adjust one another and would lose combinations such
  // as a kind set by SetParTypeDirect.
  FNumericType = Source.FNumericType;
  FParType = Source.FParType;
  // Cells are not converted here: existing numbers are read in the new units from now on.
  FUnitSystem = Source.FUnitSystem;
  FCustomScale = Source.FCustomScale;
  FScaleOffset = Source.FScaleOffset;
  FCustomFormat = Source.FCustomFormat;
  FCustomUnitStr = Source.FCustomUnitStr;
  FStringCol = Source.FStringCol;
  FCheckBoxCol = Source.FCheckBoxCol;
  FValidate = Source.FValidate;
  FEmptyAllowed = Source.FEmptyAllowed;
  FTrimZeroes = Source.FTrimZeroes;
  TitleChanged();
  Changed();
}

// ---- TNumColumns --------------------------------------------------------------------------------

void TNumColumns::Renumber() {
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = int(i);
}

TNumColumn& TNumColumns::Add() { return Insert(Count()); }

TNumColumn& TNumColumns::Insert(int Index) {
  if (Index < 0) Index = 0;
  if (Index > Count()) Index = Count();
  auto C = std::make_unique<TNumColumn>();
  C->FGrid = FGrid;
  if (FGrid) C->FWidth = FGrid->DefaultColWidth();
  C->TakeGridFonts();
  // The reference outlives the move and later insertions, since the vector holds pointers and the
  // column itself stays where it is.
  TNumColumn& R = *C;
  FItems.insert(FItems.begin() + Index, std::move(C));
  Renumber();
  if (FGrid) FGrid->ColumnInsertedOrDeleted(Index, true);
  return R;
}

void TNumColumns::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Destroys the column, so references and pointers to it end here; those to the remaining columns
  // stay valid, but their indexes may shift.
  FItems.erase(FItems.begin() + Index);
  Renumber();
  if (FGrid) FGrid->ColumnInsertedOrDeleted(Index, false);
}

void TNumColumns::SetCount(int NewCount) {
  if (NewCount < 0) NewCount = 0;
  int Old = Count();
  if (NewCount == Old) return;
  while (Count() > NewCount) FItems.pop_back();
  while (Count() < NewCount) {
    auto C = std::make_unique<TNumColumn>();
    C->FGrid = FGrid;
    if (FGrid) C->FWidth = FGrid->DefaultColWidth();
    C->TakeGridFonts();
    FItems.push_back(std::move(C));
  }
  Renumber();
  // Told once for the whole change, with the old count, after the new columns have their indexes.
  if (FGrid) FGrid->ColumnsCountChanged(Old);
}

}  // namespace vyn
