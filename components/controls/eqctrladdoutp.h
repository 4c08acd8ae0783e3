// The additional output value: one output parameter of the user's own, the value of an expression
// of other output parameters (with "TABLEOUT", "MAPOUT", "TIME", "POINT", "RANDOM" and "GAUSS"),
// computed after the outputs of each evaluation are gathered, with an optional second output
// holding its design-point value. It uses the equation control base only for the expression,
// table and map machinery: no error, no state, and nothing handed to other components.
#pragma once

#include <string>

#include "components/controls/eqctrl.h"

namespace vyn {

class TAddOutpValForm : public TEqCtrlForm {
 public:
  explicit TAddOutpValForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TAddOutpValForm"; }

  static constexpr std::size_t MaxNameLength = 23;
  std::string DesInput1_Name;  // the design-value output: the name + "des"

  TStringFld& OutpParamNameStringFld() const { return *FOutpParamNameStringFld; }
  TStringFld& FormatStringFld() const { return *FFormatStringFld; }
  TStringFld& CommentUnitStringFld() const { return *FCommentUnitStringFld; }
  TCheckFld& ODesInput1() const { return *FODesInput1; }
  TCheckFld& FixAtDesignValCheckFld() const { return *FFixAtDesignValCheckFld; }

  // ScheduleValue when a driver set it, else the expression's value.
  double GetExpressionResultValue() override;
  double GetModelValue() override { return Input1val; }

  void InitializeControlStates() override;
  bool Calc(TCalcMode /*Mode*/) override { return true; }
  bool CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& /*Lines*/) override {}
  void SetDesignInput() override {}
  void SetOffDesignInput(TCalcMode, int, double&, double&, TNumFld&) override {}
  void SetScheduleValueCaption() override;
  // Its value is its expression's: it takes no input.
  std::string PropUnusedWhy(const std::string& PropName) const override {
    return PropName == "_CtrlInput1" ? "its value is its expression's (it takes no input)"
                                     : TEqCtrlForm::PropUnusedWhy(PropName);
  }

  void FormCreate() override;
  void OutpParamNameStringFldChange();

 private:
  void RefreshNames();

  TStringFld* FOutpParamNameStringFld;
  TStringFld* FFormatStringFld;
  TStringFld* FCommentUnitStringFld;
  TCheckFld* FODesInput1;
  TCheckFld* FFixAtDesignValCheckFld;
};

}  // namespace vyn
