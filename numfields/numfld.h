// The numeric field: the numeric edit with the field interface, the input of every design value,
// off-design input, limit and option number of the program.
//
// Copy and form-create values are the field's text, so an expression typed into the field is
// remembered and restored as an expression. The value is stored in XML as the SI value in its
// shortest round-trip text, so a save and reload never changes a model.
#pragma once

#include <optional>
#include <string>

#include "numfields/numinp.h"

namespace vyn {

class TNumFld : public TCustomNumInp {
 public:
  using TCustomNumInp::TCustomNumInp;
  std::string ClassName() const override { return "TNumFld"; }

  int Tag2() const { return FTag2; }
  void SetTag2(int Value) { FTag2 = Value; }
  // The field may still be driven by control components while it is disabled.
  bool ControllableIfDisabled() const { return FControllableIfDisabled; }
  void SetControllableIfDisabled(bool Value) { FControllableIfDisabled = Value; }
  // Names the field in error messages ("<ID> in <component>"), set by the component base.
  std::string ErrorIDstring;

  // The value the model keeps before a run to put it back afterwards; none on a new field.
  const std::optional<double>& RefValue() const { return FRefValue; }
  std::optional<double> GetRefValue() const { return FRefValue; }
  void SetRefValue(double Value) { FRefValue = Value; }
  void ClearRefValue() { FRefValue.reset(); }
  // NaN reference: the value becomes NaN; no reference: nothing happens; else SetValue.
  void SetValueToRefValue();

  // Below Min: Min and false; up to Max: the value and true; else (NaN too) Max and false.
  bool SetValue_inside_MinMax(double NewValue);

  std::string GetIDstr() const override { return FCustomIDstring; }
  std::string ValueErrorName() const override { return ErrorIDstring.empty() ? GetIDstring() : ErrorIDstring; }

  // ---- INumFld
  bool HasChanged() override;
  void SetCopyValue() override {
    FCopyValue = FText;
    FCopyNumber = ShownValue();
    FCopyHeld = FValue;
  }
  // The text and the value as they were: an empty or blank text that held no value (NaN) comes
  // back without one, not read as 0 as a text left empty by the user is.
  void RestoreCopyValue() override;
  bool GetReadOnly() const override { return FReadOnly; }
  std::string GetIDstring() const override;
  bool XmlValueChanged(TXmlNode ParentXmlNode) override;
  TVariant GetVariantValue() override { return Value(); }
  std::string GetValueText() override { return FText; }
  std::string GetXMLValueText(TXmlNode ParentXmlNode) override;
  void SetFormCreateVal() override {
    FFormCreateValue = FText;
    FFormCreateNumber = ShownValue();
  }
  void ResetToFormCreateVal() override { PutTextBack(FFormCreateValue, FFormCreateNumber); }
  void Assign(const TControlBase& Source) override;

  const std::string& CopyValue() const { return FCopyValue; }
  const std::string& FormCreateValue() const { return FFormCreateValue; }

 protected:
  void WriteValueToXML(TXmlNode Node) override;
  void ReadValueFromXML(TXmlNode Node) override;
  void WriteValueToStream(TWriter& Writer) override;
  void ReadValueFromStream(TReader& Reader) override;
  void SkipValueFromStream(TReader& Reader) override;

 private:
  // The stored value when the text is the display of it; a remembered number text alone would
  // give back only the places the display shows.
  std::optional<double> ShownValue();
  void PutTextBack(const std::string& Text, const std::optional<double>& Number);
  // Lets the value follow the text, or takes Number when the text still shows it.
  void TakeText(const std::string& Text, const std::optional<double>& Number);
  int FTag2 = 0;
  bool FControllableIfDisabled = false;
  std::optional<double> FRefValue;
  std::string FCopyValue, FFormCreateValue;
  std::optional<double> FCopyNumber, FFormCreateNumber;
  double FCopyHeld = 0;
};

}  // namespace vyn
