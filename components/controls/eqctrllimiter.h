// The limiter: keeps one output parameter of the model (the limit parameter) below a maximum or
// above a minimum by adapting another control, the power-setting component.
//
// After each converged off-design point the limiter tests its limit (the expression, 1-D table or
// 2-D map value, or a driver's "Limit Value"). When it is exceeded by more than the solver
// accuracy the point is calculated again with the limit as the equation:
//  - an input control (a fuel control, say) as power setting: its input, normally user specified,
//    becomes a free solver state (the limiter has it defined as a state at every run), and the
//    limiters' shared equation, held by the first of them in calculation order and otherwise the
//    dummy equation state - 1, now states the limit;
//  - an equation control (a schedule) as power setting: its equation is replaced by the limit for
//    the rest of the point.
// The input control is given back its input option and value after every point and at the end of
// every run, whichever way the run ends. The limiter does nothing at the design point.
#pragma once

#include <string>

#include "components/controls/eqctrl.h"
#include "components/controls/eqctrlintf.h"

namespace vyn {

class TLimitSchedEqCtrlForm : public TEqCtrlForm, public IInputStateTaker {
 public:
  explicit TLimitSchedEqCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TLimitSchedEqCtrlForm"; }

  // ---- run-time fields
  TCtrlForm* PsetControlComp = nullptr;  // the power-setting control, found at run start
  bool TryAddErrorVariable = false;      // the power setting is an input control
  TLimitSchedEqCtrlForm* LimitCtrlwithError = nullptr;
  bool LimitEquationActive = false;
  int LimParIndex = -1;  // where the limit parameter was found (NamedOutputValue); -1: unknown
  double LimitValuedes = 0;
  double LimValue = 0;
  double SaveInpValue = 0;
  int SaveInputStateOptItemIndex = 0;
  double PsetInputValue = 0;

  // ---- controls
  TComboBoxFld& LimitparComboBoxFld() const { return *FLimitparComboBoxFld; }
  TComboBoxFld& PowerSetCompCBoxFld() const { return *FPowerSetCompCBoxFld; }
  TLabel& PsetTypeNotify() const { return *FPsetTypeNotify; }
  TLabel& LimParDesValLabel() const { return *FLimParDesValLabel; }
  TCheckFld& Olimval() const { return *FOlimval; }

  // The limit equation: (value - limit) for a maximum, (limit - value) for a minimum (positive
  // means exceeded), normalised by Input1des, else by the design value of the limit parameter.
  void CalcLimitEquationError(TEqCtrlForm* Sender, double& E);
  void UpdateCnameList();
  void SetPsetTypeNote();

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcNewStateEnd(TCalcMode CalcMode) override;
  bool CalcFinish(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  // The limit parameter's present output value (0 while it is unknown).
  double GetModelValue() override;
  void CalcEquationError(TEqCtrlForm* Sender, double& E) override;
  void CalcDummyError() override;
  // Active, with Control as its power setting (found at this run's start).
  bool TakesInputState(const IInputControlForm& Control) const override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void DesignShow() { FLimParDesValLabel->SetEnabled(true); }
  void PowerSetCompCBoxFldChange() { SetPsetTypeNote(); }

 private:
  // The limit parameter's present output value; LimParIndex where it was found. A name that is no
  // output of the model: false for an inactive limiter, and an active one raises naming it.
  bool FindLimitParameter(double& Value);
  // The power-setting control named on the form; null with a warning from cmDesign on.
  TCtrlForm* FindPowerSetting(TCalcMode Mode);
  IInputControlForm* InputPset() const;
  TEqCtrlForm* EquationPset() const;
  // The input control's option and value as they were at run start.
  void RestoreInputControl(bool AlsoValue);
  bool FInputControlTaken = false;  // this run changed the input control

  TComboBoxFld* FLimitparComboBoxFld;
  TComboBoxFld* FPowerSetCompCBoxFld;
  TLabel* FPsetTypeNotify;
  TLabel* FLimParDesValLabel;
  TCheckFld* FOlimval;
  std::string FPsetInpValName, FLimValName;
};

}  // namespace vyn
