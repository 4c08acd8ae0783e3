// The base of the equation controls: a control component that adds one equation to the model's
// solver, stating that a model value shall equal a desired value.
//
// An equation control frees no state of its own: the solver variable that balances its equation
// belongs to another component (as a rule an input control set to "Free state") or to a descendant
// that adds its own. The error is (model value - desired value) / reference, where the reference is
// the model value at the design point (Input1valdes); a reference of magnitude 1e-15 or less gives
// the plain difference. At the design point the control only takes that reference; in the linear
// model generation its error is 0. Switched off with "Always create error equation", it keeps its
// error and drives the state named by "Corresponding state nr. for deactivation" to 1, so that the
// counts of states and errors do not change.
//
// ScheduleValue (tag 9, never shown) is the one field case controls and the external interface may
// drive point by point; emptied at every run start, a driven value replaces the desired value as
// each descendant says. Descendants give GetModelValue.
#pragma once

#include <string>
#include <string_view>

#include "model/vynctrl.h"

namespace vyn {

class TEqCtrlForm;
class TModelform;

// Keeps the text of Fld within MaxChars characters (UTF-8): a longer text, typed or read, is cut
// back when it changes. A handler the field had runs after the cut.
void LimitTextLength(TStringFld& Fld, std::size_t MaxChars);

// The head of a control's block in the state/error report: an empty line, the component's ID
// string, a rule and the column titles.
void StateErrorHeaderToLines(TStrings& Lines, const std::string& IDstr);

// Adds the output Stem + Suffix with its value. The name is made in Name, which the caller keeps:
// the gathering of every evaluation then reuses its storage.
void AddOutputNamed(TModelform& M, TOutputTarget Target, std::string& Name, std::string_view Stem,
                    std::string_view Suffix, double Value, TParType Kind, TUnitSystem Units);

// Fills Box with the published floating-point properties of Comp whose names begin with Key ("_"
// off design, "__" design) and keeps the text it shows. With DrivableOnly only what Driver can
// drive: no name the component cannot take; a list of what Driver drives (Drives, implied by
// DrivableOnly) offers no value another component drives.
void FillPropertyComboBox(const TVynmodelcompform& Driver, TVyncompform& Comp, TComboBoxFld& Box,
                          const std::string& Key, bool DrivableOnly = false, bool Drives = false);

// The procedure that fills an equation control's error: an object and a member procedure of its
// class (a method reference). Reset to the control's own CalcEquationError at every point start; a
// limiter may point it to its own procedure for the rest of the point. Calling it allocates nothing.
struct TEquationErrorProcedure {
  using TProc = void (TEqCtrlForm::*)(TEqCtrlForm* Sender, double& E);
  TEqCtrlForm* Object = nullptr;
  TProc Proc = nullptr;
  explicit operator bool() const { return Object && Proc; }
  void operator()(TEqCtrlForm* Sender, double& E) const { (Object->*Proc)(Sender, E); }
};

class TEqCtrlForm : public TCtrlForm {
 public:
  explicit TEqCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TEqCtrlForm"; }

  // ---- run-time fields
  int ierror = -1;  // index of the control's error in the model's error vector; -1: none
  TEquationErrorProcedure EquationErrorProcedure;

  // ---- controls
  TNumFld& DeactivateState() const { return *FDeactivateState; }
  TCheckFld& AlwaysCreateErrorVar() const { return *FAlwaysCreateErrorVar; }
  TCheckFld& NoErrorCheckFld() const { return *FNoErrorCheckFld; }
  TNumFld& ScheduleValue() const { return *FScheduleValue; }

  // ---- new virtual operations, in slot order
  // The model value the equation drives.
  virtual double GetModelValue() = 0;
  // The error of the equation into E: (GetModelValue - Input1) normalised by Input1valdes.
  virtual void CalcEquationError(TEqCtrlForm* Sender, double& E);
  // The equation of a switched-off control that keeps its error.
  virtual void CalcDummyError();
  // Lines of the control's own states in the state/error report (none here).
  virtual void InsertStateInfoToLines(TStrings& /*Lines*/) {}
  // The label of ScheduleValue: the name case controls list it under.
  virtual void SetScheduleValueCaption();

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool CalcNewStateEnd(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;
  // Input1 shows the model's value while the control is active.
  bool RunDrives(const TControlBase& Field) const override;
  void GeneralDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  bool ControlActive(const TControlBase& AControl) override;
  int GetInputNumFldList(TInputNumFldList& AStringList, bool EditLabelsInsteadOfNames) override;
  void SetDesignInput() override;
  void SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                         TNumFld& NumFld) override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FormActivate() override;

  // The value a driver gave ScheduleValue; false while it is empty (NaN).
  bool ScheduleValueSet(double& Value) const;
  // "Active" is checked.
  bool Active() const { return ActiveCheckFld().Checked(); }
  // An equation control follows its box whether shown or not.
  bool SwitchedOff() const override { return !Active(); }

 protected:
  // The normalised error (m - d) / Ref, or m - d for |Ref| <= 1e-15.
  static double NormalisedError(double m, double d, double Ref);
  // Input1 shows Value (the actual model value): kept here during the point and written into the
  // field when the point ends, since formatting the field's text at every evaluation would
  // allocate. Input1Value reads it back as the field's value.
  void ShowInInput1(double Value) {
    FInput1Shown = Value;
    FInput1ShowPending = true;
  }
  double Input1Value();
  void FlushInput1();
  // Report lines of the 1-D table (when its page shows and it has more than one data row) and of
  // the 2-D map (when its page shows and both map inputs are chosen).
  void TableAndMapDataToLines(TStrings& Lines);
  // Writes E as the control's error; a value that is no finite number fails the evaluation,
  // naming the control.
  void SetModelError(int Index, double E);
  // Shows Msg through the model's message path unless the message Kind was shown in this run
  // already: a failure met at every evaluation is told once, not at every Newton step.
  void ReportOncePerRun(unsigned Kind, const std::string& Msg, int HelpCtx = 0,
                        TMsgDlgButtons Buttons = mbOK);
  // Message kinds of ReportOncePerRun (bits); descendants number theirs from FirstOwnReport.
  static constexpr unsigned DeactivateStateReport = 1u;
  static constexpr unsigned FirstOwnReport = 2u;

 private:
  TNumFld* FDeactivateState;
  TCheckFld* FAlwaysCreateErrorVar;
  TCheckFld* FNoErrorCheckFld;
  TNumFld* FScheduleValue;
  unsigned FReportedThisRun = 0;
  double FInput1Shown = 0;
  bool FInput1ShowPending = false;
};

}  // namespace vyn
