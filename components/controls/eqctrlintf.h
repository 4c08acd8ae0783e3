// What the equation controls ask of the input controls they work with.
//
// The limiter (TLimitSchedEqCtrlForm) turns the input of an input control into a free solver state
// when its limit is exceeded, and the power control (TGenPwrCtrlSchedForm) sets the fuel control it
// names to a free fuel-flow state. The input controls (TInpCtrlForm and every control built on it)
// implement IInputControlForm; the fuel controls (TGenFuelCtrlForm) implement IFuelControlForm as
// well. The equation controls find them among the model's components with dynamic_cast.
#pragma once

namespace vyn {

class TRadioGrpFld;

class IInputControlForm {
 public:
  virtual ~IInputControlForm() = default;
  // "Control input value" of input 1: item 0 "User specified", item 1 "Free state".
  virtual TRadioGrpFld& InputStateOpt() const = 0;
  // Index of input 1's solver state (istate1), 1 and up while the states are defined, 0 or less
  // when input 1 has no state.
  virtual int Input1StateIndex() const = 0;
  // CreateStateForOtherControl: another control needs input 1 as a solver state, so the state is
  // defined although the input is user specified.
  virtual void SetCreateStateForOtherControl(bool Value) = 0;
};

// A fuel control (TGenFuelCtrlForm): an input control whose ModelOpt item 0 is "Fuel flow".
class IFuelControlForm {
 public:
  virtual ~IFuelControlForm() = default;
};

}  // namespace vyn
