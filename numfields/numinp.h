// The numeric edit as data: an SI value kept apart from the text that shows it.
//
// TCustomNumInp converts between its internal value (SI, may be NaN) and its text with the unit
// tables of its parameter kind plus a linear conversion of its own (CustomScale, ScaleOffset),
// formats the text after every change that affects it, checks values against Min and Max with the
// standard message, and, with an expression handler attached, takes a formula instead of a number
// and evaluates it whenever the value is read. A view (the Qt edit) shows Text, passes typed text
// back through SetText and calls DoEnter/DoExit on focus changes; everything else happens here.
//
// The numeric field TNumFld derives from it; TCustomNumInp itself leaves the field interface to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "numfields/loadrefusals.h"
#include "numfields/simplefields.h"
#include "numfields/units.h"
#include "support/parser/jzparser.h"

namespace vyn {

class TCustomNumInp;

using TGetNumTextEvent =
    std::function<void(TCustomNumInp* Sender, double AValue, double AScaledValue, std::string& NumText)>;
using TSetNumValueEvent = std::function<void(TCustomNumInp* Sender, const std::string& NumText, double& AValue)>;
using TGetNumValueEvent = std::function<void(TCustomNumInp* Sender, double& AValue)>;
using TRangeValidateEvent = std::function<void(TCustomNumInp* Sender, double AValue, double AMin, double AMax,
                                               std::string& ErrorMessage)>;

enum class TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// The text of a label that travels with an edit. Whoever writes it (a form's handler renaming a
// field as an option is picked, the edit following its unit), the edit reports the change to its
// view, so that a window draws the new text at once. Reading it is reading a string; writing it
// goes through the members below, which report (the other writers of a string are closed).
class TLabelText : public std::string {
 public:
  TLabelText() = default;
  TLabelText(const char* S) : std::string(S) {}
  TLabelText(std::string S) : std::string(std::move(S)) {}
  // A copy is text only: it belongs to no edit.
  TLabelText(const TLabelText& Other) : std::string(Other) {}
  TLabelText& operator=(const TLabelText& Other) { return Set(Other); }
  TLabelText& operator=(const std::string& S) { return Set(S); }
  TLabelText& operator=(const char* S) { return Set(S); }
  TLabelText& operator+=(const std::string& S) { return Set(static_cast<const std::string&>(*this) + S); }
  void clear() { Set(std::string()); }

 private:
  friend class TCustomNumInp;
  TLabelText& Set(const std::string& S);
  using std::string::append;
  using std::string::assign;
  using std::string::erase;
  using std::string::insert;
  using std::string::pop_back;
  using std::string::push_back;
  using std::string::replace;
  using std::string::resize;
  using std::string::swap;
  // The edit whose view draws the label; none for a copy.
  TCustomNumInp* FOwner = nullptr;
};

// A label that travels with the edit (its caption label and its unit label).
struct TNumFldBoundLabel {
  TLabelText Caption;
  TLabelPosition Position = TLabelPosition::lpLeft;
  int Spacing = 4;
  // The label's own text alignment: a right-justified caption sits against its edit.
  TAlignment Alignment = taLeftJustify;
};

// What a read of a field whose text gives no value raises: the text names the field and the
// expression; Refusal says the same as a value a file read refuses (form, field, the text, why),
// for a reader of a file that meets the field only once the whole file is read.
class ENoValue : public EMathParserError {
 public:
  ENoValue(const std::string& What, TRefusedValue R) : EMathParserError(What), Refusal(std::move(R)) {}
  TRefusedValue Refusal;
};

class TCustomNumInp : public TFieldBase {
 public:
  explicit TCustomNumInp(std::string AName = {});

  // ---- value
  // In expression mode an expression in the text is evaluated anew at every read. An expression that
  // gives no value (it does not compile or does not evaluate) never yields the value held before:
  // the read raises ENoValue with ValueError, naming the field and the expression. While
  // the form that owns the field is shown (SetShownInForm), the read gives NaN instead: the form
  // has told the person, shows the text as it stands, and refuses OK until it is mended.
  double Value();
  // Why the expression gives no value; empty while it gives one (as far as the last check knows).
  // Outside expression mode, the notice that a stored text was no number and was refused (the
  // field keeps and shows its value).
  const std::string& ValueError() const { return FValueError; }
  // Checks the text now (an expression is evaluated): false, with ValueError, when it gives no
  // value. Raises nothing and shows nothing.
  bool CheckValue();
  // Set by the owning form while it is shown; see Value.
  bool ShownInForm() const { return FShownInForm; }
  void SetShownInForm(bool B) { FShownInForm = B; }
  void SetValue(double X);
  // The stored value after OnGetNumValue (which may change it).
  double GetFValue();
  double GetUpdatedValue();
  double GetScaledValue() const;
  void SetScaledValue(double X);
  // CustomScale * the kind's scale.
  double Scale() const;
  std::string GetValueString(double AValue);
  // The text into the value; false when the text is refused (the value then stays).
  bool UpdateValue(bool Exiting);
  // Checks a value against Min and Max (and OnRangeValidate); shows the message and answers false.
  virtual bool Valid(double AValue);
  // Empties the edit: NaN with ClearIsNaN, else 0.
  void Clear();
  virtual void FormatText();

  // Conversions for callers that want a stored type: 0 when the text is refused or the value lies
  // outside the type's range.
  std::uint8_t AsByte();
  double AsDouble();
  std::int32_t AsInteger();
  std::int32_t AsLongint();
  std::int8_t AsShortInt();
  float AsSingle();
  std::uint16_t AsWord();
  std::string AsMoneyStr();

  // The identity given to the expression parser (empty here; the field supplies it).
  virtual std::string GetIDstr() const { return {}; }
  // The field as messages about its value name it.
  virtual std::string ValueErrorName() const { return FName; }
  // The field as a refusal of what the user typed names it: its caption as the form shows it (its
  // name when it has none) and the form it stands on: "Design mass flow" in Inlet.
  std::string ShownPlace() const;
  // The caption alone (the name when there is none).
  std::string ShownCaption() const;

  // ---- INumFld: OK is refused (with ValueError) while the text gives no value.
  bool OkAllowed() override;

  // What the field holds, whatever its display: the value in SI, and whether its text is an
  // expression (then the text is part of what it holds). A change of unit or format changes
  // neither.
  double HeldValue() const { return FValue; }
  bool HoldsExpression() const { return ExpressionMode() && !TextIsPlainNumber(); }

  // ---- text and focus (for the view)
  const std::string& Text() const { return FText; }
  // Like typing: the change notification runs (with Changing set) when the text differs.
  void SetText(std::string Value);
  int MaxLength() const { return FMaxLength; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Focused() const { return FFocused; }
  void DoEnter() { FFocused = true; }
  // Leaving the edit takes over the text. A formula that cannot be evaluated is told with the
  // parser's message and refused like a number out of range (IsValid false, the text stays and the
  // edit asks for the focus back), so that leaving a field never raises.
  void DoExit();
  // Text pasted or dropped into the edit at SelStart, in place of SelLength characters. In
  // expression mode it goes in as it stands. Otherwise the whole text it makes must be a number
  // (TryEntryToFloat, with what the display adds) within the bounds and the maximum length: then
  // the value takes it and the text shows it; else the message says why and text and value stay.
  // False when the edit is unchanged.
  bool PasteText(std::string_view Pasted, int SelStart, int SelLength);
  bool Changing() const { return FChanging; }
  bool ExpressionMode() const { return OnExprCheckVariable && !FInhibitExprCheckVar; }
  // Outcome of the last check.
  bool IsValid = true;

  // ---- properties
  double Min() const { return FMin; }
  void SetMin(double X);
  double Max() const { return FMax; }
  void SetMax(double X);
  // Both bounds at once, so that the order of the two setters cannot matter.
  void SetBounds(double AMin, double AMax);
  bool Validate() const { return FValidate; }
  void SetValidate(bool B);
  int Digits() const { return FDigits; }
  void SetDigits(int N);
  // For ntParType the places the kind's format shows.
  int Decimals() const;
  void SetDecimals(int N);
  TDataType DataType() const { return FDataType; }
  void SetDataType(TDataType T);
  TNumericType NumericType() const { return FNumericType; }
  void SetNumericType(TNumericType T);
  TParType ParType() const { return FParType; }
  void SetParType(TParType K);
  TUnitSystem UnitSystem() const { return FUnitSystem; }
  void SetUnitSystem(TUnitSystem U);
  const std::string& CustomFormat() const { return FCustomFormat; }
  void SetCustomFormat(std::string S);
  const std::string& CustomUnitStr() const { return FCustomUnitStr; }
  void SetCustomUnitStr(std::string S);
  double CustomScale() const { return FCustomScale; }
  void SetCustomScale(double X);
  double ScaleOffset() const { return FScaleOffset; }
  void SetScaleOffset(double X);
  bool TrimZeroes() const { return FTrimZeroes; }
  void SetTrimZeroes(bool B);
  bool AllowEmpty() const { return FAllowEmpty; }
  void SetAllowEmpty(bool B);
  bool ClearIsNaN() const { return FClearIsNaN; }
  void SetClearIsNaN(bool B) { FClearIsNaN = B; }
  TColor NegativeColor() const { return FNegColor; }
  void SetNegativeColor(TColor C);
  bool TabOnEnterKey() const { return FTabOnEnterKey; }
  void SetTabOnEnterKey(bool B) { FTabOnEnterKey = B; }
  bool InhibitExprCheckVar() const { return FInhibitExprCheckVar; }
  void SetInhibitExprCheckVar(bool B) { FInhibitExprCheckVar = B; }
  bool UnitVisible() const { return FUnitVisible; }
  void SetUnitVisible(bool B);
  bool CopyEnabled() const { return FCopyEnabled; }
  void SetCopyEnabled(bool B);
  bool CopyVisible() const { return FCopyVisible; }
  void SetCopyVisible(bool B);
  // The size a form gives the edit in pixels; 0 leaves it to the view (which keeps every edit at
  // least 85 pixels wide, room for twelve digits).
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetSize(int AWidth, int AHeight);
  // The font colour set from outside (navy marks a design-point input). Negative values are
  // shown in NegativeColor, which only the view sees (DisplayFontColor), so that a negative
  // design input is still known as one.
  void SetFontColor(TColor AColor) override;
  TColor FontColor() const override { return FOldColor; }
  TColor DisplayFontColor() const { return FFontColor; }

  // The labels; the unit label shows only when UnitVisible and the edit are visible.
  TNumFldBoundLabel& EditLabel() { return FEditLabel; }
  const TNumFldBoundLabel& EditLabel() const { return FEditLabel; }
  // A new caption for the edit's label (the same as writing EditLabel().Caption): the view follows.
  void SetEditLabelCaption(std::string Caption);
  TNumFldBoundLabel& EditUnitLabel() { return FEditUnitLabel; }
  const TNumFldBoundLabel& EditUnitLabel() const { return FEditUnitLabel; }
  bool EditLabelVisible() const { return FVisible || !FCopyVisible; }
  bool EditUnitLabelVisible() const { return FUnitVisible && FVisible; }

  TGetNumTextEvent OnGetNumText;
  TSetNumValueEvent OnSetNumValue;
  TGetNumValueEvent OnGetNumValue;
  TRangeValidateEvent OnRangeValidate;
  // The expression handler; its presence turns expression entry on.
  TOnCheckVariableEvent OnExprCheckVariable;
  TNotifyEvent OnParTypeChange;
  TNotifyEvent OnUnitSystemChange;
  // Asks the view to select the whole text and focus the edit (after a refused value).
  TNotifyEvent OnFocusRequest;

 protected:
  void Change();
  void CheckRange();
  void UpdateUnitLabel();
  void RequestFocus();
  bool TextIsPlainNumber() const;
  // The text is the display of the stored value (thousands separators and currency sign
  // included), so it holds no expression.
  bool TextShowsValue();
  double ConvertDisplayed(double V) const;
  // The internal value a plain (non-expression) text gives: the number it shows, read by the
  // entry reader once the display's own additions are off (thousands separators of the number
  // styles in their places, a currency sign, the brackets or minus of a negative amount), then
  // converted. False for text that is no number or gives no finite value.
  bool ReadPlainText(std::string_view Text, double& V) const;
  bool UpdateValuePlain(bool Exiting);
  bool UpdateValueExpression(bool Exiting);
  // Marks the text as giving no value, for Reason.
  void SetValueError(const std::string& Reason);
  // What a read of a text without value gives: NaN while shown in a form, else the error.
  double NoValue() const;
  // Reading a stored text: an expression that does not compile is marked at once; outside
  // expression mode a text that is no number is refused with a notice.
  void CheckStoredText();
  // A value read from a file (Stored: its text there): set as SetValue does; a refusal goes to the
  // thread's refused-value collector when there is one, in place of the message.
  void SetStoredValue(double X, const std::string& Stored);
  // Hands the refusal of the stored text Stored to the thread's collector; false when none lives.
  bool ReportRefusedStoredValue(const std::string& Stored, const std::string& Reason) const;

  std::string FText;
  // Whether FText is a plain number (-1: not known yet). Value() asks at every read, and fields are
  // read in every model evaluation: the answer is kept until the text changes.
  mutable signed char FTextIsPlainNumber = -1;
  int FMaxLength = 12;
  int FWidth = 0, FHeight = 0;
  bool FReadOnly = false;
  bool FFocused = false;
  bool FChanging = false;

  TNumFldBoundLabel FEditLabel;
  TNumFldBoundLabel FEditUnitLabel{"", TLabelPosition::lpRight, 4};
  TParType FParType = ptNone;
  TUnitSystem FUnitSystem = usSI;
  bool FCopyEnabled = true;
  bool FCopyVisible = true;
  double FCustomScale = 1;
  double FScaleOffset = 0;
  std::string FCustomFormat;
  std::string FCustomUnitStr;
  bool FTrimZeroes = false;
  bool FAllowEmpty = false;
  int FDecimals = 2;
  int FDigits = 12;
  double FMax = 0;
  double FMin = 0;
  TColor FNegColor = clBlack;
  TNumericType FNumericType = ntGeneral;
  TColor FOldColor = clWindowText;
  TDataType FDataType = dtExtended;
  bool FTabOnEnterKey = false;
  double FValue = 0;
  bool FValidate = true;
  bool FInhibitExprCheckVar = false;
  bool FUnitVisible = true;
  bool FClearIsNaN = false;
  std::string FValueError;
  std::string FValueErrorReason;  // the evaluation's own words in FValueError
  bool FShownInForm = false;
  // The file's text of the value being set while a stored value is read (SetStoredValue).
  const std::string* FStoredText = nullptr;

 private:
  friend class TLabelText;
  void LabelTextChanged() { ViewChanged(); }
};

// An amount in English cheque words ("One Thousand Two Hundred Thirty Four And 50/100 Dollars").
// S is cleaned and rewritten with two decimals; above 99999999.99 the error is shown and the
// result is "ERROR". Raises EConvertError for text that is no number.
std::string MoneyStr(std::string& S);

}  // namespace vyn
