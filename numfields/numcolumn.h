// Columns of a numeric grid: title, number format, parameter kind, unit system, bounds, and the
// conversion between the text a cell shows and the value the program computes with.
//
// A cell holds text in display units. With d the number a cell shows and v the internal (SI) value:
//   v = (d * k - ScaleOffset) * CustomScale,   d = (ScaleOffset + v / CustomScale) / k,
// where k is the parameter kind's scale in the column's unit system for ntParType, else 1.
//
// A column is a text column when StringCol is set, an expression column when OnExprCheckVariable is
// assigned (its cells may hold formulas), and a numeric column otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numfields/controlbase.h"
#include "numfields/units.h"
#include "support/parser/jzparser.h"

namespace vyn {

class TNumGrid;
class TNumColumn;


// May replace the text made for a value (AScaledValue = AValue / CustomScale + ScaleOffset).
using TGetColNumTextEvent =
    std::function<void(TNumColumn* Sender, int ARow, double AValue, double AScaledValue, std::string& NumText)>;
// May replace the value read from a text.
using TSetColNumValueEvent =
    std::function<void(TNumColumn* Sender, int ARow, const std::string& NumText, double& AValue)>;
using TColumnNotifyEvent = std::function<void(TNumColumn* Sender)>;

// The title of a column: what it says and how it shows.
class TNumColTitle {
 public:
  explicit TNumColTitle(TNumColumn* AColumn) : FColumn(AColumn) {}
  TNumColTitle(const TNumColTitle&) = delete;
  TNumColTitle& operator=(const TNumColTitle&) = delete;

  TNumColumn* Column() const { return FColumn; }
  const std::string& Caption() const { return FCaption; }
  // Another text rewrites the grid's title row.
  void SetCaption(std::string Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The grid's TitleFont at first (the column's font for a column without grid).
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  // Copies alignment, colour, caption and font.
  void Assign(const TNumColTitle& Source);

 private:
  friend class TNumColumn;
  friend class TNumColumns;
  friend class TNumGrid;
  TNumColumn* FColumn;
  std::string FCaption;
  TFont FFont;
  TColor FColor = 0xFF00000F;  // the grid's fixed-cell colour (button face)
  TAlignment FAlignment = taCenter;
};

class TNumColumn {
 public:
  // A column that belongs to no grid.
  TNumColumn();
  TNumColumn(const TNumColumn&) = delete;
  TNumColumn& operator=(const TNumColumn&) = delete;
  ~TNumColumn();

  // The owning grid, or null; the column's position in the grid's collection.
  TNumGrid* Grid() const { return FGrid; }
  int Index() const { return FIndex; }

  TNumColTitle& Title() { return FTitle; }
  const TNumColTitle& Title() const { return FTitle; }

  // ---- settings (each setter leaves the column alone when the value equals the present one)
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // -1 while the column is invisible.
  int Width() const { return FVisible ? FWidth : -1; }
  void SetWidth(int Value);  // -1 is ignored
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The font of the data cells: the grid's font at first, and again whenever the grid's changes.
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  // The grid's font again, without telling anyone.
  void RefreshDefaultFont();
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Decimals() const { return FDecimals; }
  void SetDecimals(int Value);  // 0 for a type that is not floating
  int Digits() const { return FDigits; }
  void SetDigits(int Value);
  // Bounds apply only when Max - Min exceeds 1e-14. Max never goes below Min nor Min above Max, so
  // a lower bound above the present upper bound needs the upper bound first.
  double Max() const { return FMax; }
  void SetMax(double Value);
  double Min() const { return FMin; }
  void SetMin(double Value);
  // Both bounds (AMin <= AMax), set in the order that lets neither pass the other on its way.
  void SetBounds(double AMin, double AMax);
  TDataType DataType() const { return FDataType; }
  void SetDataType(TDataType Value);
  TNumericType NumericType() const { return FNumericType; }
  void SetNumericType(TNumericType Value);
  TParType ParType() const { return FParType; }
  void SetParType(TParType Value);
  // The kind without the side effects of SetParType: labels the column in the kind's unit while it
  // keeps its numeric type (the time column of a time series is set this way).
  void SetParTypeDirect(TParType Value);
  TUnitSystem UnitSystem() const { return FUnitSystem; }
  // After the first setting, a change converts the cells so that their internal values stay.
  void SetUnitSystem(TUnitSystem Value);
  // Sets the unit system without converting the cells (reading a stored table).
  void SetUnitSystemDirect(TUnitSystem Value) { FUnitSystem = Value; ValuesChanged(); }
  bool UnitSystemSet() const { return FUnitSystemSet; }
  void SetUnitSystemSet(bool Value) { FUnitSystemSet = Value; }
  double CustomScale() const { return FCustomScale; }
  void SetCustomScale(double Value);  // magnitudes of 1e-14 and below are ignored
  double ScaleOffset() const { return FScaleOffset; }
  void SetScaleOffset(double Value);
  const std::string& CustomFormat() const { return FCustomFormat; }
  void SetCustomFormat(std::string Value);
  const std::string& CustomUnitStr() const { return FCustomUnitStr; }
  void SetCustomUnitStr(std::string Value);
  bool StringCol() const { return FStringCol; }
  void SetStringCol(bool Value);
  // Sets the flag without initialising the cells (reading a stored table).
  void SetStringColDirect(bool Value) { FStringCol = Value; ValuesChanged(); }
  // The cells are chosen from a list the grid's form offers (TNumGrid::OnGetCellChoices), also
  // in a read-only column.
  bool ChoiceCol() const { return FChoiceCol; }
  void SetChoiceCol(bool Value) { FChoiceCol = Value; }
  bool CheckBoxCol() const { return FCheckBoxCol; }
  void SetCheckBoxCol(bool Value);  // also makes the column a text column
  const std::string& DefaultStr() const { return FDefaultStr; }
  // A text column keeps the text; any other stores the number it holds (0 when none) in the
  // column's format, unscaled, as an internal value.
  void SetDefaultStr(std::string Value);
  bool Validate() const { return FValidate; }
  void SetValidate(bool Value) { FValidate = Value; }
  // An empty cell stands for "no value given" (a row whose choice is not made yet), not for a
  // fault: a load, a paste and an edit keep it.
  bool EmptyAllowed() const { return FEmptyAllowed; }
  void SetEmptyAllowed(bool Value) { FEmptyAllowed = Value; }
  bool TrimZeroes() const { return FTrimZeroes; }
  void SetTrimZeroes(bool Value);
  bool AutoReformat() const { return FAutoReformat; }
  void SetAutoReformat(bool Value) { FAutoReformat = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  bool IsTextCol() const { return FStringCol; }
  bool IsExprCol() const { return bool(OnExprCheckVariable); }

  TGetColNumTextEvent OnGetNumtext;
  TSetColNumValueEvent OnSetNumValue;
  TColumnNotifyEvent OnUnitSystemChange;
  // Assigned: the column is an expression column.
  TOnCheckVariableEvent OnExprCheckVariable;

  // ---- texts and conversion
  // Caption + line break + UnitString, without blanks and line breaks around.
  std::string TitleString() const;
  // CustomUnitStr, else the kind's unit text in the column's unit system.
  std::string UnitString() const;
  // CustomScale times the kind's scale in the column's unit system.
  double Scale() const;
  // k of the conversion above: the kind's scale for ntParType, else 1.
  double DisplayFactor() const { return FNumericType == ntParType ? ParScale(FParType, FUnitSystem) : 1.0; }
  double DisplayToInternal(double d) const { return (d * DisplayFactor() - FScaleOffset) * FCustomScale; }
  // The text for an internal value; with Scale converted to display units.
  std::string GetValueString(int ARow, double Value, bool Scale);
  // The text a cell keeps for a value (internal, or with Scale false as displayed): the column's
  // text (GetValueString) when that reads back to the value, else the displayed number in full,
  // so that no digit the display format leaves out is lost (0.00012 kg/s shown as 0.0001). The
  // grid shows such a cell in the column's format (TNumGrid::CellShownText).
  std::string StoredValueString(int ARow, double Value, bool Scale = true);
  // The internal value for a text. A numeric column read with Scale takes text that is no number
  // as 0; without Scale such text raises EConvertError. An expression column evaluates formulas
  // (errors of the parser pass on).
  void SetValuefromStr(int ARow, const std::string& Text, bool Scale, double& Value);

  // The cell of this column through the grid's checked read (0 when invalid or without grid).
  double DValues(int ARow);
  void SetDValues(int ARow, double Value);

  // Copies the settings (not DefaultStr, AutoReformat, Tag, the events nor UnitSystemSet).
  void Assign(const TNumColumn& Source);

  // Whether reading a cell of this column depends on nothing but its text and the settings, so
  // that the grid may keep the values it read.
  bool CacheableValues() const { return !FStringCol && !OnExprCheckVariable && !OnSetNumValue; }

 private:
  friend class TNumColumns;
  friend class TNumColTitle;
  friend class TNumGrid;
  // Every change: the grid rewrites its titles, drops the values it kept and refreshes.
  void Changed();
  // Only the values the grid kept are stale (settings that do not show).
  void ValuesChanged();
  void TitleChanged();
  // Only the look changed: the grid shows itself again.
  void FontChanged();
  // A new column in a grid takes the grid's fonts.
  void TakeGridFonts();

  TNumGrid* FGrid = nullptr;
  int FIndex = -1;
  TNumColTitle FTitle{this};
  TColor FColor = 0;
  int FWidth = 64;
  TAlignment FAlignment = taRightJustify;
  TFont FFont;
  bool FReadOnly = false;
  bool FVisible = true;
  int FDecimals = 2;
  int FDigits = 12;
  double FMax = 0, FMin = 0;
  TDataType FDataType = dtExtended;
  TNumericType FNumericType = ntGeneral;
  TParType FParType = ptNone;
  TUnitSystem FUnitSystem = usSI;
  double FCustomScale = 1.0, FScaleOffset = 0.0;
  std::string FCustomFormat, FCustomUnitStr, FDefaultStr;
  bool FStringCol = false, FCheckBoxCol = false, FValidate = true, FTrimZeroes = false, FAutoReformat = true;
  bool FEmptyAllowed = false;
  bool FChoiceCol = false;
  int FTag = 0;
  bool FUnitSystemSet = false;
};

// The grid's column definitions, owned, in column order.
class TNumColumns {
 public:
  explicit TNumColumns(TNumGrid* AGrid) : FGrid(AGrid) {}
  TNumGrid* Grid() const { return FGrid; }
  int Count() const { return int(FItems.size()); }
  TNumColumn& operator[](int Index) const { return *FItems.at(std::size_t(Index)); }
  TNumColumn& Columns(int Index) const { return (*this)[Index]; }
  // Writing an item assigns the source's settings.
  void SetColumns(int Index, const TNumColumn& Source) { (*this)[Index].Assign(Source); }
  // Appends a column; in a grid its cells are initialised at once.
  TNumColumn& Add();
  TNumColumn& Insert(int Index);
  void Delete(int Index);
  // Adds or removes columns at the end.
  void SetCount(int Count);

 private:
  void Renumber();
  TNumGrid* FGrid;
  std::vector<std::unique_ptr<TNumColumn>> FItems;
};

}  // namespace vyn
