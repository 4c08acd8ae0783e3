// The design-point equation control: one design-point matching condition. It frees a design
// property of one component (the free state, for instance a design temperature) and adds one
// design-point equation that makes a scheduled quantity (an output parameter, or a design property
// of another component) equal a desired value: the control's expression (with "TABLEOUT",
// "MAPOUT" and the other expression names), or Input1des when a case control sets it. Off design
// it has no state and no error.
//
// The free property's value at run start is kept as the component's design reference; after the
// calculation the property returns to it unless the general option "Reset (change) DP input to DP
// iteration end result" is on (and, with "Confirm DP input reset", the user accepts the new
// design point as reference point).
#pragma once

#include <string>

#include "model/vynctrl.h"

namespace vyn {

class TDPEqCtrlForm : public TCtrlForm {
 public:
  explicit TDPEqCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TDPEqCtrlForm"; }

  // ---- run-time fields
  TVyncompform* StatePropComp = nullptr;  // the free-state component
  TVyncompform* SchedPropComp = nullptr;  // the scheduled property's component
  int ierror = -1, istate = -1;
  double ExprResult = 0;        // the present desired value
  double StateParDesValue = 1;  // scale of the free state
  double ErrorParDesValue = 1;  // normaliser of the error
  bool StateParDesValueAssigned = false, ErrorParDesValueAssigned = false;

  // ---- controls
  TComboBoxFld& StateCompSelectComboBoxFld() const { return *FStateCompSelectComboBoxFld; }
  TComboBoxFld& StateCompPropSelectComboBoxFld() const { return *FStateCompPropSelectComboBoxFld; }
  TNumFld& PropInitNumFld() const { return *FPropInitNumFld; }
  TNumFld& PropMinNumFld() const { return *FPropMinNumFld; }
  TNumFld& PropMaxNumFld() const { return *FPropMaxNumFld; }
  TRadioBtnFld& SchedOutParRadioBtnFld() const { return *FSchedOutParRadioBtnFld; }
  TRadioBtnFld& SchedCompPropRadioBtnFld() const { return *FSchedCompPropRadioBtnFld; }
  TComboBoxFld& SchedParSelectComboBoxFld() const { return *FSchedParSelectComboBoxFld; }
  TComboBoxFld& SchedCompSelectComboBoxFld() const { return *FSchedCompSelectComboBoxFld; }
  TComboBoxFld& SchedCompPropSelectComboBoxFld() const { return *FSchedCompPropSelectComboBoxFld; }
  TCheckFld& MakePropStateCheckFld() const { return *FMakePropStateCheckFld; }
  TCheckFld& Oschedval() const { return *FOschedval; }

  // ---- new virtual operations
  // The scheduled quantity: the scheduled design property in property mode (0 without its
  // component), else the output parameter (a message once per run and 0 when it is unknown).
  virtual double GetModelValue();
  // (GetModelValue - desired value) / the desired value of the run's first evaluation.
  virtual void CalcEquationError(TCtrlForm* Sender, double& E);
  virtual void InsertStateInfoToLines(TStrings& /*Lines*/) {}

  bool PropertyMode() const { return FSchedCompPropRadioBtnFld->Checked(); }
  bool Active() const { return ActiveCheckFld().Checked(); }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  bool CheckComponent(TCalcMode Mode) override;
  void StateErrorDPInfoToLines(TStrings& Lines) override;
  // It acts at the design point alone: off design it has no input to take.
  std::string PropUnusedWhy(const std::string& PropName) const override {
    return PropName == "_CtrlInput1" ? "a design point equation takes no part in an off-design run"
                                     : TCtrlForm::PropUnusedWhy(PropName);
  }
  bool ValidateInputData() override;
  bool ControlActive(const TControlBase& AControl) override;
  bool ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) override {
    return TCtrlForm::ControlActiveForCfgAndCase(AControl, IncludeTag0);
  }
  int GetInputNumFldList(TInputNumFldList& AStringList, bool EditLabelsInsteadOfNames) override;
  void SetDesignInput() override;
  // The value the free-state property writes, while the control is active.
  bool DrivesValue(const TValueAt& V) const override;
  // The free-state property driven by another component as well.
  std::string SharedDriveFault() const override;

  // ---- handlers
  void FormCreate() override;
  void FormActivate() override;
  bool FormClose() override;
  void SchedCompSelectComboBoxFldChange();
  void StateCompPropSelectComboBoxFldChange();
  void SchedParSelectComboBoxFldChange() { SetInput1desCaption(); }
  void SchedCompPropSelectComboBoxFldChange() { SetInput1desCaption(); }
  void SchedCompPropRadioBtnFldClick();

 private:
  void ResolveComponents();
  void FillSchedCompPropComboBoxes();
  void SetInput1desCaption();
  // The free property's present value into "Initial value".
  void ShowFreeStateValue();
  // The property name of a list text ("Texitdes : Double" -> "Texitdes").
  static std::string FieldNameOf(const std::string& PropText);

  TGroupBox* FFreeStateGroupBox;
  TComboBoxFld* FStateCompSelectComboBoxFld;
  TComboBoxFld* FStateCompPropSelectComboBoxFld;
  TNumFld* FPropInitNumFld;
  TNumFld* FPropMinNumFld;
  TNumFld* FPropMaxNumFld;
  TGroupBox* FSchedGroupBox;
  TRadioBtnFld* FSchedOutParRadioBtnFld;
  TRadioBtnFld* FSchedCompPropRadioBtnFld;
  TComboBoxFld* FSchedParSelectComboBoxFld;
  TComboBoxFld* FSchedCompSelectComboBoxFld;
  TComboBoxFld* FSchedCompPropSelectComboBoxFld;
  TCheckFld* FMakePropStateCheckFld;
  TCheckFld* FOschedval;

  const TPublishedProperty* FStateProp = nullptr;  // of StatePropComp
  const TPublishedProperty* FSchedProp = nullptr;  // of SchedPropComp
  int FSchedParIndex = -1;  // where the scheduled output was found (TModelform::NamedOutputValue)
  bool FSchedParReported = false;
  bool FReferenceKept = false;  // this run kept the free-state component's design reference
  std::string FStateValName, FSchedValName;
};

}  // namespace vyn
