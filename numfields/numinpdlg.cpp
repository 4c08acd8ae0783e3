#include "numfields/numinpdlg.h"

namespace vyn {

TNumInpDlgForm::TNumInpDlgForm() : TFieldForm("NumInpDlgForm") {
  SetCaption("Enter Numerical Value");
  SetClientSize(410, 96);
  // At the top right, its caption right-aligned to its left.
  NumFld1 = &Add<TNumFld>(this, "NumFld1");
  NumFld1->SetSize(89, 24);
  NumFld1->EditLabel().Alignment = taRightJustify;
  NumFld1->SetDecimals(2);
  NumFld1->SetDigits(16);
  NumFld1->SetValidate(true);
  NumFld1->SetNegativeColor(clBlack);
  NumFld1->SetTabOnEnterKey(false);
  NumFld1->EditLabel().Caption = "Enter value";
  NumFld1->SetUnitVisible(false);
}

bool NumInputQuery(const std::string& Caption, const std::string& Prompt, int HelpCtx, TNumericType NumericType,
                   int Decimals, double Min, double Max, double& Value, const TFormatSettings& /*Settings*/) {
  auto Form = NewForm<TNumInpDlgForm>();
  if (!Caption.empty()) Form->SetCaption(Caption);
  if (!Prompt.empty()) Form->NumFld1->EditLabel().Caption = Prompt;
  Form->SetHelpContext(HelpCtx);
  Form->HelpBtn->SetVisible(HelpCtx != 0);
  TNumFld& F = *Form->NumFld1;
  F.SetNumericType(NumericType);
  F.SetDecimals(Decimals);
  // Both bounds at once: set one after the other, a minimum above the field's initial maximum
  // (0) would be cut to it.
  F.SetBounds(Min, Max);
  if (Value > Max) Value = Max;
  if (!(Value >= Min)) Value = Min;
  F.SetValue(Value);
  Form->SetActiveControl(&F);
  if (Form->ShowModal() != mrOk) return false;
  Value = F.Value();
  return true;
}

}  // namespace vyn
