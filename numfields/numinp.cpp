#include "numfields/numinp.h"

#include "numfields/readwatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numfields/containers.h"
#include "numfields/loadrefusals.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Whether the user can reach a field: it and every container up to its form visible and enabled,
// on a page whose tab shows.
bool Reachable(const TControlBase& Field) {
  for (const TControlBase* C = &Field; C && !C->IsForm(); C = C->Parent()) {
    if (!C->Visible() || !C->Enabled()) return false;
    if (const auto* Sheet = dynamic_cast<const TTabSheet*>(C); Sheet && !Sheet->TabVisible()) return false;
  }
  return true;
}

// The refusal of a field the user emptied, where a number is needed; empty when there is none.
// The field holds no number then: taking it as 0 (or as what it held) would put a value into the
// model that nobody typed.
std::string EmptyTextRefusal(const TCustomNumInp& F) {
  // A read-only field shows what it is given (an output not yet computed shows nothing).
  if (!TrimView(F.Text()).empty() || F.AllowEmpty() || F.Changing() || F.ReadOnly()) return {};
  // Leaving for Cancel checks nothing.
  if (const TControlBase* Owner = F.OwnerControl(); Owner && Owner->IsCancelling()) return {};
  return "Field " + F.ShownPlace() + " is empty: enter a number.";
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Thousands separators in their places (groups of three digits in front of the decimal separator)
// come off; anywhere else they stay, and the text is then no number.
std::string WithoutGrouping(std::string_view S, char TS, char DS) {
  if (TS == DS || S.find(TS) == std::string_view::npos) return std::string(S);
  std::size_t Begin = !S.empty() && (S[0] == '+' || S[0] == '-') ? 1 : 0;
  const std::size_t End = std::min(S.find(DS), S.size());
  if (S.substr(End).find(TS) != std::string_view::npos) return std::string(S);
  std::string R(S.substr(0, Begin));
  int Digits = 0;  // since the last separator
  bool First = true;
  for (std::size_t i = Begin; i < End; ++i) {
    const char C = S[i];
    if (C == TS) {
      if (Digits == 0 || Digits > 3 || (!First && Digits != 3)) return std::string(S);
      First = false;
      Digits = 0;
    } else if (C >= '0' && C <= '9') {
      ++Digits;
      R += C;
    } else {
      return std::string(S);
    }
  }
  if (Digits != 3) return std::string(S);
  R += S.substr(End);
  return R;
}

struct TChangingGuard {
  bool& Flag;
  explicit TChangingGuard(bool& F) : Flag(F) { Flag = true; }
  ~TChangingGuard() { Flag = false; }
};

}  // namespace

namespace {

// What the expression parser's messages name a field by: its identity for the parser, else its
// place as the user sees it.
std::string ParserIDstring(const TCustomNumInp& F) {
  const std::string ID = F.GetIDstr();
  return ID.empty() ? F.ShownPlace() : ID;
}

}  // namespace

TLabelText& TLabelText::Set(const std::string& S) {
  if (S == *this) return *this;
  std::string::operator=(S);
  if (FOwner) FOwner->LabelTextChanged();
  return *this;
}

TCustomNumInp::TCustomNumInp(std::string AName) : TFieldBase(std::move(AName)) {
  FEditLabel.Caption.FOwner = this;
  FEditUnitLabel.Caption.FOwner = this;
  FEditLabel.Caption = FName;
  // The unit label shows the unit of the field's kind: a field of no kind (a count, a number of
  // its own) shows none rather than the word "Unit".
  UpdateUnitLabel();
  FText = "0";
  FormatText();
}

// ---- value --------------------------------------------------------------------------------------

bool TCustomNumInp::TextIsPlainNumber() const {
  if (FTextIsPlainNumber >= 0) return FTextIsPlainNumber == 1;
  double V;
  const bool Plain = TryEntryToFloat(FText, V);
  // Digits, signs, a point and an exponent read alike whatever the separators of the settings
  // are; only such a text keeps its answer (a comma's meaning follows the settings).
  if (FText.find_first_not_of("0123456789+-.eE") == std::string::npos)
    FTextIsPlainNumber = Plain ? 1 : 0;
  return Plain;
}

bool TCustomNumInp::TextShowsValue() {
  return !std::isnan(FValue) && !FText.empty() && GetValueString(FValue) == FText;
}

double TCustomNumInp::Value() {
  // A value shown with thousands separators is no plain number, yet nothing to evaluate either.
  if (ExpressionMode() && !TextIsPlainNumber() && !TextShowsValue() && !CheckValue()) return NoValue();
  return GetFValue();
}

bool TCustomNumInp::CheckValue() {
  if (!ExpressionMode() || TextIsPlainNumber() || TextShowsValue()) return true;
  try {
    UpdateValue(false);
  } catch (const EMathParserError& E) {
    SetValueError(E.what());
    return false;
  }
  FValueError.clear();
  return true;
}

void TCustomNumInp::SetValueError(const std::string& Reason) {
  FValueError = ValueErrorName() + ": the expression \"" + Trim(FText) + "\" gives no value:\r" + Reason;
  FValueErrorReason = Reason;
}

double TCustomNumInp::NoValue() const {
  // Never the value the field held before the text: a calculation stops here.
  if (FShownInForm) return NaN;
  const TControlBase* Form = ShownForm();
  throw ENoValue(FValueError, {Form ? Form->ShownName() : std::string(), ShownCaption(), Trim(FText),
                               "no number: " + OneLine(FValueErrorReason)});
}

void TCustomNumInp::CheckStoredText() {
  FValueError.clear();
  const std::string T = Trim(FText);
  if (T.empty()) return;
  if (!ExpressionMode()) {
    // Nobody can type such a text into a field without expressions: it is refused, and the field
    // shows the value it keeps (the one every calculation then uses), with the notice.
    double V;
    if (ReadPlainText(T, V)) return;
    FormatText();
    FValueError = ValueErrorName() + ": the stored text \"" + T + "\" is no number; the field keeps " + FText;
    return;
  }
  if (TextIsPlainNumber()) return;
  // Only the grammar is checked: the names an expression uses (the model's constants) may not be
  // known yet while a project is read, so every name counts as a variable here.
  TJzParser Parser;
  Parser.SetIDstring(ParserIDstring(*this));
  Parser.OnCheckVariable = [](TCustomParser* Sender, const std::string& Name, bool& CheckOK, bool&) {
    try {
      Sender->SetVar(Name, 1);
      CheckOK = true;
    } catch (const EBadName&) {
      CheckOK = false;
    }
  };
  try {
    Parser.ParseExpression(T);
  } catch (const EMathParserError& E) {
    SetValueError(E.what());
  }
}

bool TCustomNumInp::OkAllowed() {
  // A field the person cannot reach does not hold the dialog: it was named when the form was shown
  // and a calculation that reads it stops with its error.
  if (!Reachable(*this)) return true;
  std::string Refusal = EmptyTextRefusal(*this);
  if (Refusal.empty()) {
    if (CheckValue()) return true;
    Refusal = FValueError;
  }
  MessageDlg(Refusal, TMsgDlgType::mtError, mbOK, 0);
  IsValid = false;
  RequestFocus();
  return false;
}

double TCustomNumInp::GetFValue() {
  TReadWatch::Reads(this);
  if (OnGetNumValue) OnGetNumValue(this, FValue);
  return FValue;
}

double TCustomNumInp::GetUpdatedValue() {
  UpdateValue(false);
  return GetFValue();
}

void TCustomNumInp::SetValue(double X) {
  WillChangeValue();
  // A text that gives no value gives way to the value set, even one equal to the value it hid.
  if (std::isnan(X) || std::isnan(FValue) || ((X != FValue || !FValueError.empty()) && Valid(X))) {
    FValue = X;
    FormatText();
  }
  // A typed expression stays in place when the value was not taken.
  if (TextIsPlainNumber() || !ExpressionMode()) FormatText();
}

double TCustomNumInp::GetScaledValue() const {
  return UnScaledToScaled(FValue, FParType, FUnitSystem, FCustomScale, FScaleOffset);
}

void TCustomNumInp::SetScaledValue(double X) {
  WillChangeValue();
  FValue = ScaledToUnScaled(X, FParType, FUnitSystem, FCustomScale, FScaleOffset);
}

double TCustomNumInp::Scale() const { return FCustomScale * ParScale(FParType, FUnitSystem); }

std::string TCustomNumInp::GetValueString(double AValue) {
  std::string S = ValueString(AValue, FDataType, FNumericType, FDigits, FDecimals, FParType, FUnitSystem,
                              FCustomFormat, FCustomScale, FScaleOffset, true, FTrimZeroes, NumInpFormatSettings());
  if (OnGetNumText) OnGetNumText(this, AValue, AValue / FCustomScale + FScaleOffset, S);
  return S;
}

void TCustomNumInp::FormatText() {
  if (FChanging) return;
  const bool Wide = FDataType == dtDouble || FDataType == dtExtended;
  bool Exponent = FNumericType == ntGeneral || FNumericType == ntExponent;
  if (FNumericType == ntParType) {
    const std::string& Fmt = FCustomFormat.empty() ? ParFormat(FParType, FUnitSystem) : FCustomFormat;
    Exponent = Fmt.find_first_of("Ee") != std::string::npos;
  }
  FMaxLength = Wide && Exponent ? FDigits + FDecimals + 3 : FDigits;
  if (std::isnan(FValue)) {
    SetText("");
    return;
  }
  std::string S = GetValueString(FValue);
  if (S != FText) SetText(std::move(S));
  TControlBase::SetFontColor(FValue < 0 ? FNegColor : FOldColor);
}

double TCustomNumInp::ConvertDisplayed(double V) const {
  if (FNumericType == ntParType) V *= ParScale(FParType, FUnitSystem);
  return (V - FScaleOffset) * FCustomScale;
}

bool TCustomNumInp::UpdateValue(bool Exiting) {
  try {
    return ExpressionMode() ? UpdateValueExpression(Exiting) : UpdateValuePlain(Exiting);
  } catch (const EConvertError&) {
    MessageDlg("'" + FText + "' is no valid numeric input.\r\nField " + ShownPlace(), TMsgDlgType::mtError, mbOK, 0);
    IsValid = false;  // a page change or OK must not pass over text that is no number
    RequestFocus();
    return false;
  }
}

bool TCustomNumInp::ReadPlainText(std::string_view Text, double& V) const {
  const TFormatSettings& Shown = FormatSettings();  // what the number and currency styles write
  std::string T = Trim(Text);
  bool Negative = false;
  if (FNumericType == ntCurrency) {
    // "$1,234.50", "($12.50)" and "-$12.50": the sign and the brackets make the amount negative.
    if (!Shown.CurrencyString.empty())
      for (std::size_t p; (p = T.find(Shown.CurrencyString)) != std::string::npos;)
        T.erase(p, Shown.CurrencyString.size());
    std::string Kept;
    for (char c : T) {
      if (c == '(' || c == '-')
        Negative = true;
      else if (c != ')')
        Kept += c;
    }
    T = Trim(Kept);
  }
  bool Grouped = FNumericType == ntNumber || FNumericType == ntCurrency;
  if (FNumericType == ntParType) {
    const std::string& Fmt = FCustomFormat.empty() ? ParFormat(FParType, FUnitSystem) : FCustomFormat;
    Grouped = Fmt.find(',') != std::string::npos;
  }
  if (Grouped) T = WithoutGrouping(T, Shown.ThousandSeparator, NumInpFormatSettings().DecimalSeparator);
  double D;
  if (!TryEntryToFloat(T, D)) return false;
  if (FNumericType == ntParType) D *= ParScale(FParType, FUnitSystem);
  V = (D - FScaleOffset) * ((Negative ? -1.0 : 1.0) * FCustomScale);
  return std::isfinite(V);
}

bool TCustomNumInp::UpdateValuePlain(bool Exiting) {
  const std::string T = Trim(FText);
  double V;
  if (!T.empty()) {
    // Text that is no number ("1-2", "E5", "12.5 kg") is refused rather than read as 0, and the
    // text stays for the user to mend.
    if (!ReadPlainText(T, V)) throw EConvertError("'" + T + "' is not a valid floating point value");
  } else if (FAllowEmpty && FClearIsNaN) {
    V = NaN;
  } else {
    V = 0;
    if (!FChanging && !FAllowEmpty) SetText("0");
  }
  if (OnSetNumValue) OnSetNumValue(this, FText, V);
  if (!std::isnan(V) && !Valid(V)) {  // Valid has asked the view to select the text
    IsValid = false;
    return false;
  }
  IsValid = true;
  WillChangeValue();
  FValue = V;
  if (!FChanging) {
    if (!FText.empty()) FormatText();
    if (Exiting) FFocused = false;
    ViewChanged();
  }
  return true;
}

bool TCustomNumInp::UpdateValueExpression(bool Exiting) {
  IsValid = true;
  const std::string T = Trim(FText);
  double V;
  bool Reformat = false;
  double Number;
  if (TryEntryToFloat(T, Number)) {
    V = ConvertDisplayed(Number);
    // The value is taken all the same; IsValid tells the form.
    if (!Valid(V)) IsValid = false;
    Reformat = true;
  } else if (!T.empty()) {
    V = 0;
    if (!FChanging) {
      TJzParser Parser;
      Parser.SetIDstring(ParserIDstring(*this));
      Parser.OnCheckVariable = OnExprCheckVariable;
      Parser.SetExpression(T);
      V = Parser.Value();
      if (!std::isfinite(V)) throw EMathEvaluationError("Expression " + T + " gives no finite value");
    }
    V = ConvertDisplayed(V);
    // A formula's value meets the bounds as a typed number does, with the same message, when the
    // user leaves the field or presses OK; reads during a calculation stay quiet.
    if (Exiting && !FChanging && !Valid(V)) IsValid = false;
  } else if (FAllowEmpty && FClearIsNaN) {
    V = NaN;
  } else {
    V = ConvertDisplayed(0);
    Reformat = true;
  }
  if (OnSetNumValue) OnSetNumValue(this, FText, V);
  WillChangeValue();
  FValue = V;
  if (Reformat && (!FText.empty() || !FAllowEmpty) && !FChanging) {
    FormatText();
    FFocused = false;
    ViewChanged();
  }
  return true;
}

bool TCustomNumInp::Valid(double AValue) {
  if (TControlBase* Owner = OwnerControl(); Owner && Owner->IsCancelling()) return true;
  if (!FValidate) return true;
  std::string Msg;
  if (OnRangeValidate) OnRangeValidate(this, AValue, FMin, FMax, Msg);
  if (Msg.empty() && (AValue < FMin || AValue > FMax)) {
    const TControlBase* Form = ShownForm();
    const std::string FormName = Form ? Form->ShownName() : std::string("(no name)");
    // Each value as displayed, unless the display format rounds it to another value (an accuracy
    // of 1e-8 shown with one decimal reads "0.0"): then the displayed number with its significant
    // digits.
    const auto Shown = [this](double V) {
      std::string S = GetValueString(V);
      double Read = 0;
      if (!std::isfinite(V) || (ReadPlainText(S, Read) && std::abs(Read - V) <= 1e-9 * std::abs(V))) return S;
      const double Unit = FNumericType == ntParType ? ParScale(FParType, FUnitSystem) : 1.0;
      if (FCustomScale == 0 || Unit == 0) return S;
      return FloatToStr((V / FCustomScale + FScaleOffset) / Unit);
    };
    const std::string Range = "must be between " + Shown(FMin) + " and " + Shown(FMax);
    if (FStoredText && ReportRefusedStoredValue(*FStoredText, Range)) return false;
    Msg = "Value of " + ShownCaption() + " (=" + Shown(AValue) + "), form " + FormName + " " + Range;
  } else if (!Msg.empty() && FStoredText && ReportRefusedStoredValue(*FStoredText, Msg)) {
    return false;
  }
  if (Msg.empty()) return true;
  MessageDlg(Msg, TMsgDlgType::mtError, mbOK, 0);
  RequestFocus();
  return false;
}

void TCustomNumInp::SetStoredValue(double X, const std::string& Stored) {
  FStoredText = &Stored;
  struct TForget {
    const std::string*& P;
    ~TForget() { P = nullptr; }
  } Forget{FStoredText};
  SetValue(X);
}

bool TCustomNumInp::ReportRefusedStoredValue(const std::string& Stored,
                                             const std::string& Reason) const {
  TRefusedValueCollector* C = TRefusedValueCollector::Current();
  if (!C) return false;
  const TControlBase* Form = ShownForm();
  C->Add({Form ? Form->ShownName() : std::string(), ShownCaption(), Stored, Reason});
  return true;
}

std::string TCustomNumInp::ShownCaption() const {
  const std::string C = ShownText(FEditLabel.Caption);
  return C.empty() ? FName : C;
}

std::string TCustomNumInp::ShownPlace() const {
  std::string R = "\"" + ShownCaption() + "\"";
  if (const TControlBase* Form = ShownForm()) R += " in " + Form->ShownName();
  return R;
}

void TCustomNumInp::Clear() {
  WillChangeValue();
  FValue = FClearIsNaN ? NaN : 0;
  if (FAllowEmpty)
    SetText("");
  else
    FormatText();
}

void TCustomNumInp::DoExit() {
  // Leaving for Cancel checks nothing, a text the field refused before included: Cancel puts back
  // every field of the form.
  if (const TControlBase* Owner = OwnerControl(); Owner && Owner->IsCancelling()) return;
  std::string Refusal = EmptyTextRefusal(*this);
  if (Refusal.empty()) {
    try {
      UpdateValue(true);
      return;
    } catch (const EMathParserError& E) {
      Refusal = E.what();
    }
  }
  MessageDlg(Refusal, TMsgDlgType::mtError, mbOK, 0);
  IsValid = false;
  RequestFocus();
}

bool TCustomNumInp::PasteText(std::string_view Pasted, int SelStart, int SelLength) {
  if (Pasted.empty()) return false;
  const int Size = int(FText.size());
  const int Start = std::clamp(SelStart, 0, Size);
  const int Len = std::clamp(SelLength, 0, Size - Start);
  std::string T = FText;
  T.replace(std::size_t(Start), std::size_t(Len), Pasted);
  if (ExpressionMode()) {
    SetText(std::move(T));
    return true;
  }
  double V;
  if (!ReadPlainText(T, V)) {
    MessageDlg("'" + Trim(T) + "' is no valid numeric input.\r\nField " + ShownPlace(), TMsgDlgType::mtError, mbOK,
               0);
    return false;
  }
  if (!Valid(V)) return false;  // with its message; the old value stays
  const std::string OldText = FText;
  const double OldValue = FValue;
  WillChangeValue();
  FValue = V;
  FormatText();
  if (FMaxLength > 0 && int(FText.size()) > FMaxLength) {
    FValue = OldValue;
    SetText(OldText);
    TControlBase::SetFontColor(!std::isnan(FValue) && FValue < 0 ? FNegColor : FOldColor);
    return false;
  }
  IsValid = true;
  ViewChanged();
  return true;
}

void TCustomNumInp::SetSize(int AWidth, int AHeight) {
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  ViewChanged();
}

void TCustomNumInp::RequestFocus() {
  if (FVisible && FEnabled && OnFocusRequest) OnFocusRequest(this);
}

namespace {
template <class T>
T InRange(bool Ok, double V, TDataType Range) {
  const TDataTypeRange R = DataTypeRange(Range);
  if (!Ok || !(V >= R.Lowest && V <= R.Highest)) return T(0);
  return T(Round(V));
}
}  // namespace

std::uint8_t TCustomNumInp::AsByte() {
  bool Ok = UpdateValue(false);
  return InRange<std::uint8_t>(Ok, GetFValue(), dtByte);
}
std::int32_t TCustomNumInp::AsInteger() {
  bool Ok = UpdateValue(false);
  return InRange<std::int32_t>(Ok, GetFValue(), dtInteger);
}
std::int32_t TCustomNumInp::AsLongint() { return AsInteger(); }
std::int8_t TCustomNumInp::AsShortInt() {
  bool Ok = UpdateValue(false);
  return InRange<std::int8_t>(Ok, GetFValue(), dtShortint);
}
std::uint16_t TCustomNumInp::AsWord() {
  bool Ok = UpdateValue(false);
  return InRange<std::uint16_t>(Ok, GetFValue(), dtWord);
}
double TCustomNumInp::AsDouble() {
  bool Ok = UpdateValue(false);
  double V = GetFValue();
  const TDataTypeRange R = DataTypeRange(dtDouble);
  return Ok && V >= R.Lowest && V <= R.Highest ? V : 0;
}
float TCustomNumInp::AsSingle() {
  bool Ok = UpdateValue(false);
  double V = GetFValue();
  const TDataTypeRange R = DataTypeRange(dtSingle);
  return Ok && V >= R.Lowest && V <= R.Highest ? float(V) : 0.0f;
}

std::string TCustomNumInp::AsMoneyStr() {
  std::string S = FText;
  try {
    return MoneyStr(S);
  } catch (const std::exception&) {
    return "ERROR";
  }
}

// ---- text ---------------------------------------------------------------------------------------

void TCustomNumInp::SetText(std::string Value) {
  if (FText == Value) return;
  WillChangeValue();
  FText = std::move(Value);
  FTextIsPlainNumber = -1;
  FValueError.clear();
  ViewChanged();
  Change();
}

void TCustomNumInp::Change() {
  // Handlers that read Value now neither rewrite the text nor evaluate an expression.
  TChangingGuard Guard(FChanging);
  DoChange();
}

// ---- properties ---------------------------------------------------------------------------------

void TCustomNumInp::CheckRange() { CheckNumRange(FDataType, FMin, FMax, FValue); }

void TCustomNumInp::SetMin(double X) {
  if (X == FMin) return;
  FMin = X;
  CheckRange();
  if (FMin > FMax) FMin = FMax;
  if (FValue < FMin) {
    WillChangeValue();
    FValue = FMin;
  }
  FormatText();
}

void TCustomNumInp::SetMax(double X) {
  if (X == FMax) return;
  FMax = X;
  CheckRange();
  if (FMax < FMin) FMax = FMin;
  if (FValue > FMax) {
    WillChangeValue();
    FValue = FMax;
  }
  FormatText();
}

void TCustomNumInp::SetBounds(double AMin, double AMax) {
  FMin = AMin;
  FMax = AMax;
  CheckRange();
  if (FMin > FMax) FMin = FMax;
  if (FValue < FMin || FValue > FMax) WillChangeValue();
  if (FValue < FMin) FValue = FMin;
  if (FValue > FMax) FValue = FMax;
  FormatText();
}

void TCustomNumInp::SetValidate(bool B) {
  if (B == FValidate) return;
  FValidate = B;
  if (B) {
    if (FValue < FMin || FValue > FMax) WillChangeValue();
    if (FValue < FMin) FValue = FMin;
    if (FValue > FMax) FValue = FMax;
    FormatText();
  }
}

void TCustomNumInp::SetDigits(int N) {
  if (N == FDigits) return;
  FDigits = N;
  FMaxLength = N;
  FormatText();
}

int TCustomNumInp::Decimals() const {
  if (FNumericType != ntParType) return FDecimals;
  const std::string& Fmt = ParFormat(FParType, FUnitSystem);
  auto P = Fmt.find(NumInpFormatSettings().DecimalSeparator);
  if (P == std::string::npos) return 0;
  int N = 0;
  for (std::size_t i = P + 1; i < Fmt.size() && (Fmt[i] == '0' || Fmt[i] == '#'); ++i) ++N;
  return N;
}

void TCustomNumInp::SetDecimals(int N) {
  int V = IsFloatDataType(FDataType) ? N : 0;
  if (V == FDecimals) return;
  FDecimals = V;
  FormatText();
}

void TCustomNumInp::SetDataType(TDataType T) {
  if (T == FDataType) return;
  FDataType = T;
  if (T != dtExtended) SetParType(ptNone);
  if (!IsFloatDataType(T)) {
    FNumericType = ntGeneral;
    FDecimals = 0;
  }
  CheckRange();
  FormatText();
}

void TCustomNumInp::SetNumericType(TNumericType T) {
  if (T == FNumericType) return;
  FNumericType = IsFloatDataType(FDataType) ? T : ntGeneral;
  if (FNumericType != ntParType) SetParType(ptNone);
  FormatText();
}

void TCustomNumInp::SetParType(TParType K) {
  if (K == FParType) return;
  FParType = K;
  if (K != ptNone) {
    FNumericType = ntParType;
    FDataType = dtExtended;
  }
  UpdateUnitLabel();
  FormatText();
  if (OnParTypeChange) OnParTypeChange(this);
}

void TCustomNumInp::SetUnitSystem(TUnitSystem U) {
  FUnitSystem = U;
  // A typed expression (or an empty text) stays as it is.
  if (!(ExpressionMode() && !TextIsPlainNumber())) FormatText();
  UpdateUnitLabel();
  if (OnUnitSystemChange) OnUnitSystemChange(this);
}

void TCustomNumInp::UpdateUnitLabel() {
  FEditUnitLabel.Caption =
      Trim(FCustomUnitStr).empty() ? Trim(ParUnitStr(FParType, FUnitSystem)) : FCustomUnitStr;
  ViewChanged();
}

void TCustomNumInp::SetCustomFormat(std::string S) {
  if (S == FCustomFormat) return;
  FCustomFormat = std::move(S);
  FormatText();
}

void TCustomNumInp::SetEditLabelCaption(std::string Caption) { FEditLabel.Caption = Caption; }

void TCustomNumInp::SetReadOnly(bool Value) { SetDrawn(FReadOnly, Value); }

void TCustomNumInp::SetCopyEnabled(bool B) { SetDrawn(FCopyEnabled, B); }

void TCustomNumInp::SetCopyVisible(bool B) { SetDrawn(FCopyVisible, B); }

void TCustomNumInp::SetCustomUnitStr(std::string S) {
  if (S == FCustomUnitStr) return;
  FCustomUnitStr = std::move(S);
  UpdateUnitLabel();
}

void TCustomNumInp::SetCustomScale(double X) {
  if (X == FCustomScale || std::fabs(X) <= 1e-14) return;
  FCustomScale = X;
  FormatText();
}

void TCustomNumInp::SetScaleOffset(double X) {
  if (X == FScaleOffset) return;
  FScaleOffset = X;
  FormatText();
}

void TCustomNumInp::SetTrimZeroes(bool B) {
  if (B == FTrimZeroes) return;
  FTrimZeroes = B;
  FormatText();
}

void TCustomNumInp::SetAllowEmpty(bool B) {
  if (B == FAllowEmpty) return;
  FAllowEmpty = B;
  FormatText();
}

void TCustomNumInp::SetNegativeColor(TColor C) {
  FNegColor = C;
  FormatText();
}

void TCustomNumInp::SetUnitVisible(bool B) {
  if (B == FUnitVisible) return;
  FUnitVisible = B;
  ViewChanged();
}

void TCustomNumInp::SetFontColor(TColor AColor) {
  FOldColor = AColor;
  TControlBase::SetFontColor(!std::isnan(FValue) && FValue < 0 ? FNegColor : AColor);
}

// ---- cheque words -------------------------------------------------------------------------------

std::string MoneyStr(std::string& S) {
  static const char* const numstr[20] = {"",        "One",     "Two",       "Three",    "Four",
                                         "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                         "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                         "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
  static const char* const numstr2[10] = {"",      "",      "Twenty",  "Thirty", "Fourty",
                                          "Fifty", "Sixty", "Seventy", "Eighty", "Ninty"};
  const char DS = FormatSettings().DecimalSeparator;
  std::string Kept;
  for (char c : S)
    if (c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == DS) Kept += c;
  double V;
  if (!TryStrToFloat(Kept, V)) throw EConvertError("'" + Kept + "' is not a valid floating point value");
  S = FloatToStrF(V, TFloatFormat::ffFixed, 15, 2);
  if (std::fabs(V) > 99999999.99) {
    MessageDlg("Exceeded max value of 99,999,999.99", TMsgDlgType::mtError, mbOK, 0);
    return "ERROR";
  }
  // A negative amount is worded by its size after "Minus": words without a sign would state the
  // opposite amount. An amount that rounds to nothing has no sign.
  const std::string Abs = FloatToStrF(std::fabs(V), TFloatFormat::ffFixed, 15, 2);
  const bool Negative = V < 0 && Abs.find_first_of("123456789") != std::string::npos;
  const auto P = Abs.find(DS);
  const std::string C = P == std::string::npos ? "00" : Abs.substr(P + 1, 2);
  const long long W = std::stoll(P == std::string::npos ? Abs : Abs.substr(0, P));
  auto Digit = [W](long long Div) { return int(W / Div % 10); };
  const int u = Digit(1), t = Digit(10), h = Digit(100), th = Digit(1000), tt = Digit(10000), ht = Digit(100000),
            m = Digit(1000000), tm = Digit(10000000);
  const std::string B = " ";
  std::string Words;
  auto Prepend = [&Words](const std::string& Group) { Words = Group + Words; };
  if (W > 0) {
    if (W <= 9)
      Prepend(numstr[u] + B);
    else if (t >= 2)
      Prepend(numstr2[t] + B + numstr[u] + B);
    else
      Prepend(numstr[10 * t + u] + B);
  }
  if (h != 0) Prepend(numstr[h] + B + "Hundred" + B);
  if (W >= 1000 && W <= 9999)
    Prepend(numstr[th] + B + "Thousand" + B);
  else if (W >= 10000 && tt == 1)
    Prepend(numstr[10 + th] + B + "Thousand" + B);
  else if (W >= 10000 && tt >= 2)
    Prepend(numstr2[tt] + B + numstr[th] + B + "Thousand" + B);
  else if (W >= 100000 && tt == 0 && th != 0)
    Prepend(numstr[th] + B + "Thousand" + B);
  if (ht != 0) Prepend(numstr[ht] + B + "Hundred" + B + (tt == 0 && th == 0 ? "Thousand" + B : std::string()));
  if (W >= 1000000 && W <= 9999999)
    Prepend(numstr[m] + B + "Million" + B);
  else if (tm == 1)
    Prepend(numstr[10 + m] + B + "Million" + B);
  else if (tm >= 2)
    Prepend(numstr2[tm] + B + numstr[m] + B + "Million" + B);
  if (Words.empty()) Words = "********";
  return (Negative ? "Minus" + B : std::string()) + Words + "And" + B + C + "/100 " + "Dollars";
}

}  // namespace vyn
