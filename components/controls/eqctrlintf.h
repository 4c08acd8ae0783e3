// What the equation controls ask of the input controls they work with.
//
// The limiter (TLimitSchedEqCtrlForm) turns the input of an input control into a free solver state
// when its limit is exceeded, and the power control (TGenPwrCtrlSchedForm) sets the fuel control it
// names to a free fuel-flow state. The input controls (TInpCtrlForm and every control built on it)
// implement IInputControlForm; the fuel controls (TGenFuelCtrlForm) implement IFuelControlForm as
// well. The equation controls find them among the model's components with dynamic_cast.
#pragma once

namespace vyn {

class TModelform;
class TRadioGrpFld;

class IInputControlForm {
 public:
  virtual ~IInputControlForm() = default;
  // "Control input value" of input 1: item 0 "User specified", item 1 "Free state".
  virtual TRadioGrpFld& InputStateOpt() const = 0;
  // Index of input 1's solver state (istate1), 1 and up while the states are defined, 0 or less
  // when input 1 has no state.
  virtual int Input1StateIndex() const = 0;
};

// A control that needs an input control's input 1 as a solver state although it is user
// specified (an active limiter whose power setting it is). Asked whenever the input control's
// states are defined, so that a control switched on or off between runs is never remembered
// from the run before: the model's states are those a fresh load of the project defines.
class IInputStateTaker {
 public:
  virtual ~IInputStateTaker() = default;
  virtual bool TakesInputState(const IInputControlForm& Control) const = 0;
};

// Some control of the model's calculation list takes Control's input 1 as a state.
bool InputStateTakenByOtherControl(const TModelform& M, const IInputControlForm& Control);

// A fuel control (TGenFuelCtrlForm): an input control whose ModelOpt item 0 is "Fuel flow".
class IFuelControlForm {
 public:
  virtual ~IFuelControlForm() = default;
};

}  // namespace vyn
