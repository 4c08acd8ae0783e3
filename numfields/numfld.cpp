#include "numfields/numfld.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {
bool TryNumber(const std::string& S, double& V) { return TryJz_StrToFloat(S, V); }

}  // namespace

void TNumFld::SetValueToRefValue() {
  if (!FRefValue) return;
  SetValue(*FRefValue);  // a NaN reference makes the value NaN
}

bool TNumFld::SetValue_inside_MinMax(double NewValue) {
  if (NewValue < FMin) {
    SetValue(FMin);
    return false;
  }
  if (NewValue <= FMax) {
    SetValue(NewValue);
    return true;
  }
  SetValue(FMax);
  return false;
}

bool TNumFld::HasChanged() {
  double A, B;
  if (TryNumber(FText, A) && TryNumber(FCopyValue, B)) return std::fabs(A - B) > 1e-14;
  return FText != FCopyValue;
}

std::optional<double> TNumFld::ShownValue() {
  // Thousands separators or a currency sign make the text no plain number; it shows the value all
  // the same.
  if (std::isnan(FValue) || FText.empty() || GetValueString(FValue) != FText) return std::nullopt;
  return FValue;
}

void TNumFld::RestoreCopyValue() {
  PutTextBack(FCopyValue, FCopyNumber);
  // Taking the text reads an empty or blank one as 0 (and shows "0"), as for a user who left it
  // empty.
  if (TrimView(FCopyValue).empty() &&
      (!FText.empty() || std::bit_cast<std::uint64_t>(FValue) != std::bit_cast<std::uint64_t>(FCopyHeld))) {
    WillChangeValue();
    FText = FCopyValue;
    FTextIsPlainNumber = -1;
    FValue = FCopyHeld;
    ViewChanged();
  }
}

void TNumFld::PutTextBack(const std::string& Text, const std::optional<double>& Number) {
  SetText(Text);
  double V;
  // An expression stays as text, to be evaluated when the value is next needed.
  if (OnExprCheckVariable && !Number && !TryNumber(Text, V)) {
    CheckStoredText();
    return;
  }
  TakeText(Text, Number);
  CheckStoredText();
  // The value as remembered shows as it showed then, not in the places the field shows now.
  if (Number && FText != Text && std::bit_cast<std::uint64_t>(FValue) == std::bit_cast<std::uint64_t>(*Number)) {
    FText = Text;
    FTextIsPlainNumber = -1;
    ViewChanged();
  }
}

void TNumFld::TakeText(const std::string& Text, const std::optional<double>& Number) {
  WillChangeValue();
  // The text alone holds only the places shown: a Cancel, a reset or a copy must not round the
  // value to them.
  if (Number && !TextIsPlainNumber() && GetValueString(*Number) == Text) {
    // Shown with thousands separators or a currency sign: the number, not a text to read.
    FValue = *Number;
    FormatText();
    return;
  }
  if (UpdateValue(false) && Number && FText == Text) {
    FValue = *Number;
    FormatText();
  }
}

std::string TNumFld::GetIDstring() const {
  if (!FCustomIDstring.empty()) return FCustomIDstring;
  if (!FEditLabel.Caption.empty()) return FEditLabel.Caption;
  return FName;
}

void TNumFld::Assign(const TControlBase& Source) {
  auto* S = dynamic_cast<const TNumFld*>(&Source);
  if (!S) AssignError(Source);
  const std::optional<double> Number = const_cast<TNumFld*>(S)->ShownValue();
  SetText(S->FText);
  TakeText(S->FText, Number);
  CheckStoredText();
}

// ---- XML ----------------------------------------------------------------------------------------

void TNumFld::WriteValueToXML(TXmlNode Node) {
  double Dummy;
  std::string Stored;
  // A number shown with thousands separators or a currency sign is a number all the same.
  const bool ShowsValue = !std::isnan(FValue) && !FText.empty() && GetValueString(FValue) == FText;
  if (!ShowsValue && !TryNumber(FText, Dummy)) {
    Stored = FText;  // an expression, or the empty text
  } else {
    const double V = GetFValue();
    // The SI value itself, never cut to the display format.
    Stored = std::isnan(V) ? std::string() : XmlFloatText(V);
  }
  Node.WriteString("Value", Stored);
}

void TNumFld::ReadValueFromXML(TXmlNode Node) {
  TXmlNode V = Node.NodeByName("Value");
  if (!V) return;
  const std::string Stored = V.Value();
  double Number;
  if (TryXmlTextToFloat(Stored, Number)) {
    // "NaN" reads as a number but is none: only a field that may stand empty holds it. (Read
    // with nobody collecting refusals, the field takes it, and the calculation stops at it.)
    if (std::isnan(Number) && !(FAllowEmpty && FClearIsNaN) &&
        ReportRefusedStoredValue(Stored, "no number; the field keeps " + FText))
      return;
    SetStoredValue(Number, Stored);
    // An expression the field held before is replaced even when it evaluated to this very number.
    if (FValue == Number && !TextIsPlainNumber()) FormatText();
    return;
  }
  SetText(Stored);
  if (TrimView(FText).empty() && FAllowEmpty && FClearIsNaN) SetValue(std::numeric_limits<double>::quiet_NaN());
  // A stored expression that cannot compile (or a text that is no number) is kept for the person
  // to mend, and marked: the value held before it is never taken for it.
  CheckStoredText();
  // Outside expression mode such a text was not taken: the field keeps its value.
  if (!ExpressionMode() && !FValueError.empty())
    ReportRefusedStoredValue(Stored, "no number; the field keeps " + FText);
}

bool TNumFld::XmlValueChanged(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  if (!V) return false;
  const std::string Stored = V.Value();
  if (Stored == FText) return FChangedAfterOK;
  double StoredNumber;
  if (TryXmlTextToFloat(Stored, StoredNumber)) {
    double Present;
    try {
      Present = Value();
    } catch (const std::exception&) {
      return true;  // a text that gives no value now differs from any number
    }
    if (!std::isnan(Present)) return !(std::fabs(StoredNumber - Present) <= 1e-14);
  }
  return true;
}

std::string TNumFld::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode V = ParentXmlNode.NodeByName("Value");
  if (!V) return NoXmlValueText;
  double Number;
  if (!TryXmlTextToFloat(V.Value(), Number)) return {};
  return std::isnan(Number) ? std::string() : GetValueString(Number);
}

// ---- legacy stream ------------------------------------------------------------------------------

void TNumFld::WriteValueToStream(TWriter& Writer) { Writer.WriteFloat(Value()); }
void TNumFld::ReadValueFromStream(TReader& Reader) {
  const double V = Reader.ReadFloat();
  SetStoredValue(V, FloatToStr(V));
}
void TNumFld::SkipValueFromStream(TReader& Reader) { Reader.ReadFloat(); }

}  // namespace vyn
