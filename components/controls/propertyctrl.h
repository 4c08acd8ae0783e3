// The component property control: drives one named floating-point property of any component of
// the model, or of the ambient (flight) conditions ("Ambient Conditions"), by the property access
// of the forms (published values whose names begin with "_"). It needs no link. At the design
// point it takes the property's present value as its design value; off design it writes its input
// into the property at the start of every evaluation, after the input's lag, so that a free-state
// perturbation reaches the property in the same evaluation. The target is resolved at every run
// start: an active control whose names reach no number it can drive (no component of that name, a
// property the target does not have or does not use under its present settings, a design value, a
// value the component computes itself) fails the run's start and every point, naming the control,
// the component, the property and why; an inactive one takes its own value as its design value.
// The property list offers only what a control can drive.
#pragma once

#include <string>

#include "components/controls/inpctrl.h"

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
  bool CalcListBegin(TCalcMode Mode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  // While active, the field (or table) behind the property named, as the lists name it now.
  bool DrivesField(const TFieldForm& Form, const TControlBase& Field) const override;

  void FormCreate() override;
  void PropCompSelectComboBoxFldChange();

 private:
  // Looks the component and its property up by name: PropComp and FProp, or FAmbField of the
  // flight conditions; FTargetFault says why neither was found.
  void BindTarget();
  bool TargetIsAmbient() const;
  // Why the bound target is no number this control can drive: a property its component does not
  // use under the present settings, a design value, a value the component computes; empty when
  // it can.
  std::string UndrivableWhy() const;
  // Why the flight conditions' present model makes no use of the bound ambient property.
  std::string AmbientUnusedWhy() const;
  // Throws the fault of an active control's target that is not there or cannot be driven.
  void CheckTarget() const;
  double GetTargetValue() const;
  void SetTargetValue(double Value);

  const TPublishedProperty* FProp = nullptr;  // of PropComp
  TNumFld* FAmbField = nullptr;              // of the flight conditions
  std::string FTargetFault;

  TComboBoxFld *FPropCompSelectComboBoxFld, *FPropCompPropSelectComboBoxFld;
};

}  // namespace vyn
