// The component property control: drives one named floating-point property of any component of
// the model, or of the ambient (flight) conditions ("Ambient Conditions"), by the property access
// of the forms (published values whose names begin with "_"). It needs no link. At the design
// point it takes the property's present value as its design value; off design it writes its input
// into the property at the start of every evaluation, after the input's lag, so that a free-state
// perturbation reaches the property in the same evaluation. The target is resolved at every run
// start by the rule of every control that drives a number by name (TDrivenProperty): an active
// control whose names reach no number it can drive (no component of that name, a property the
// target does not have or does not use under its present settings, a design value, a value the
// component computes itself) fails the run's start and every point, naming the control, the
// component, the property and why; a value past the property's range fails the evaluation, and a
// point that never read the value written fails once converged. An inactive control takes its own
// value as its design value. The property list offers only what a control can drive.
#pragma once

#include <string>

#include "components/controls/inpctrl.h"
#include "model/drivenprop.h"

namespace vyn {

class TPropertyCtrlForm : public TInpCtrlForm {
 public:
  explicit TPropertyCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPropertyCtrlForm"; }

  static constexpr const char* AmbientConditions = "Ambient Conditions";
  TVyncompform* PropComp = nullptr;  // the target; null for the ambient conditions or none

  TComboBoxFld& PropCompSelectComboBoxFld() const { return *FPropCompSelectComboBoxFld; }
  TComboBoxFld& PropCompPropSelectComboBoxFld() const { return *FPropCompPropSelectComboBoxFld; }

  // What the property list offers for the component picked: the numbers a control can drive.
  TStrings PropertyList();
  void FillCompPropComboBox();
  void SetPropertyValueCaption();

  void InitializeControlStates() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcInit() override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  // A point whose evaluations never read the value written.
  std::string LimitDecidedPoint() override;
  bool CalcListEnd(TCalcMode Mode) override;
  // While active, the value the property named writes, as the lists name it now (under any name
  // of it, and the control that holds it).
  bool DrivesValue(const TValueAt& V) const override;
  std::string SharedDriveFault() const override {
    return ActiveCheckFld().Checked() ? FTarget.SharedFault() : std::string();
  }

  void FormCreate() override;
  void PropCompSelectComboBoxFldChange();

 private:
  // Looks the component and its property up by name: PropComp and FTarget (a property of it or a
  // value of the flight conditions); FTargetFault says why nothing could be bound.
  void BindTarget();
  bool TargetIsAmbient() const;
  // Why the flight conditions' present model makes no use of the ambient property picked, or it
  // is a design value; empty when it can be driven.
  std::string AmbientUnusedWhy() const;
  // Throws the fault of an active control's target that is not there or cannot be driven.
  void CheckTarget() const;
  double GetTargetValue() const;
  void SetTargetValue(double Value);

  TDrivenProperty FTarget{*this};
  std::string FTargetFault;

  TComboBoxFld *FPropCompSelectComboBoxFld, *FPropCompPropSelectComboBoxFld;
};

}  // namespace vyn
