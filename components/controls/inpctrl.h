// The base of every input control: a control component that hands one or two input values to
// another component of the model at each model evaluation (a bleed flow, a fuel flow, a shaft load,
// a nozzle area, ...).
//
// Input 1 (Input1, Input1des, its lag and its two outputs) is the control base's; this base adds
// input 2 with its own lag, series table column and outputs, and for each input the choice between
// a user-specified value and a free state of the model's solver ("Free state"): the solver then
// varies the input until the equations of other components (an equation control, a limiter) are
// met. A state stands for the input relative to its design value:
//   s = v / d  (|d| >= 1e-15),   s = v + 1  (|d| < 1e-15, so that a zero design value gives 1)
// The control adds no error: the equation that fixes a free input belongs to another component.
//
// Descendants decide what the inputs mean (captions, parameter kinds) and make input 2 visible when
// they use it; the controlled component reads Input1val/Input1valdes (Input2val/Input2valdes).
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "components/controls/eqctrlintf.h"
#include "model/ctrlinputkind.h"
#include "model/modelform.h"
#include "model/vynctrl.h"

namespace vyn {

class TShaft;

class TInpCtrlForm : public TCtrlForm, public IInputControlForm {
 public:
  explicit TInpCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TInpCtrlForm"; }

  // ---- run-time fields
  double Input2val = 0;      // actual value of input 2 after its lag
  double Input2valstst = 0;  // commanded value of input 2
  double Input2valdes = 0;   // design value of input 2
  int Input2FirstOrderFnr = -1;
  std::string Input2_Name = "Input2";  // stem of input 2's output names
  int istate1 = 0, istate2 = 0;        // the inputs' solver states (1 and up), 0 when none
  // Set by another control that needs input 2 as a solver state; cleared at the start of every
  // run. (Input 1 asks the other controls instead: IInputStateTaker.)
  bool CreateState2ForOtherControl = false;

  // ---- controls
  TRadioGrpFld& InputStateOpt() const override { return *FInputStateOpt; }
  TCheckFld& AlwaysCreateStateVar() const { return *FAlwaysCreateStateVar; }
  TRadioGrpFld& Input2StateOpt() const { return *FInput2StateOpt; }
  TCheckFld& AlwaysCreateStateVar2() const { return *FAlwaysCreateStateVar2; }
  TNumFld& Input2() const { return *FInput2; }
  TNumFld& Input2des() const { return *FInput2des; }
  TNumFld& TimeConst2NumFld() const { return *FTimeConst2NumFld; }
  TCheckFld& Oinput2() const { return *FOinput2; }
  TCheckFld& Oinput2cmd() const { return *FOinput2cmd; }

  // ---- what other controls ask of an input control
  int Input1StateIndex() const override { return istate1; }

  // The state of input value v with design value d, and back.
  static double StateOfInput(double v, double d, double Small = 1e-15) {
    return std::abs(d) < Small ? v + 1 : v / d;
  }
  static double InputOfState(double s, double d, double Small = 1e-15) {
    return std::abs(d) < Small ? s - 1 : s * d;
  }

  // ---- new virtual operations, in slot order
  // The input is a solver state: "Free state", "Always create state", or asked for by another
  // control.
  virtual bool UseState1();
  virtual bool UseState2();

  // Neither state option is shown, or a shown one stands on "User specified".
  bool UserInputActive();

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void SetTransTabSheetVisibleEnabledState() override;
  bool SeriesTransientInputUsed() override;
  void SetDesignInput() override;
  // Index 1 or 2 names the input, NumFld is Input1 or Input2. A free input takes its value from
  // its state (shown in the field within its bounds; the value itself is not clamped); otherwise
  // the control base's rule (field, or the series table in series and transients).
  void SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                         TNumFld& NumFld) override;
  // A free input shows its state's value; Input2 the table's second column as Input1 its first.
  bool RunDrives(const TControlBase& Field) const override;
  // A control with a control link looks for a component on it that reads a control under its
  // present settings (TVynmodelcompform::ControlInputUnusedWhy), and one of its kind
  // (IControlInputReader).
  std::string BindsNothingWhy() const override;

  // ---- handlers
  void InputStateOptClick();
  void FormActivate() override;
  void FormCreate() override;

 protected:
  // The form of the component on the control link; null when there is none.
  TVyncompform* ControlLinkForm() const;
  // The model's shaft with the identifier ID. A missing shaft is told (Kind names the shaft in
  // the message: "" or "PT ") and gives null.
  TShaft* FindShaftOrTell(const std::string& ID, const std::string& Kind, int HelpCtx,
                          int BlankHelpCtx, bool WithHelp = true);
  // The shaft identifier field names the shaft AShaftID (both trimmed; a blank names none).
  static bool NamesShaft(const TStringFld& ShaftIDFld, std::string_view AShaftID);
  // Adds the output Name + the component's parameter suffix when Box is checked.
  void AddCtrlOutput(TOutputTarget Target, const TCheckFld& Box, std::string_view Name,
                     double Value, TParType Kind);
  // Raises, naming What and the component, when Value is NaN or infinite.
  void CheckFinite(double Value, const char* What) const;
  // A block of the state report: an empty line, the component, a rule, the header, one line per
  // entry ("State 1  <index>    <description>"), a rule.
  struct TStateLine {
    const char* Label;  // "State 1", "Error 1", ...
    int Index;
    const char* Description;
  };
  void StateBlockToLines(TStrings& Lines, std::initializer_list<TStateLine> Entries) const;
  // The series/transient table row at the model time: true, with TransGrid().TimeRow filled,
  // when the table applies. A table that gives no row raises (Vynexception) after its message;
  // Failed stays false then.
  bool SeriesRowAtModelTime(bool& Failed);
  // A dynamic element of the model's list by its index (kept at CalcInit); raises naming What
  // when the run was not initialised.
  template <class T>
  T& TransFunction(int Index, const char* What) const {
    T* F = nullptr;
    if (const TModelform* M = OwningModelForm())
      if (Index >= 0 && Index < static_cast<int>(M->TransFunctions.size()))
        F = dynamic_cast<T*>(M->TransFunctions[std::size_t(Index)].get());
    if (!F) ThrowNotInitialised(What);
    return *F;
  }
  // Appends a dynamic element to the model's list and gives its index (-1 without a model).
  template <class T>
  int AddTransFunction() {
    TModelform* M = OwningModelForm();
    if (!M) return -1;
    M->TransFunctions.push_back(std::make_unique<T>());
    return static_cast<int>(M->TransFunctions.size()) - 1;
  }

 private:
  [[noreturn]] void ThrowNotInitialised(const char* What) const;
  TTransferfunction* Input2Lag() const;

  TRadioGrpFld* FInputStateOpt;
  TCheckFld* FAlwaysCreateStateVar;
  TRadioGrpFld* FInput2StateOpt;
  TCheckFld* FAlwaysCreateStateVar2;
  TNumFld* FInput2;
  TNumFld* FInput2des;
  TNumFld* FTimeConst2NumFld;
  TCheckFld* FOinput2;
  TCheckFld* FOinput2cmd;
};

}  // namespace vyn
