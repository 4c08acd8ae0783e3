/*
 * Solves one matching condition by pairing one scaled state with one normalised error in the
 * model's design-point iteration. CalcStart clears the bindings, CalcInit binds the chosen names
 * to components and properties and keeps reference values, and DefineStatesAndErrorsDP registers
 * the pair. In each design evaluation SetDesignInput first writes state times scale into the free
 * property, and CalcListEnd later stores the remaining error. CalcFinally then either returns the
 * component to its reference or records the result as accepted input. The indices istate and
 * ierror link these steps: while they are not positive, no state is read and no error is written.
 * The rest of the code keeps the form's lists, captions and enabled controls in step with the
 * choices made.
 */
#include "components/controls/eqctrldp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/controls/eqctrl.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {
// A scale smaller than this in magnitude is replaced by 1, so that neither the state nor the error
// is scaled by practically zero.
constexpr double Tiny = 1e-14;
// Just below the largest double (about 1.797e308), so the field bounds exclude no practical value.
constexpr double Huge = 1.7e308;

// Makes an optional number field. Blank means "not given", which the users of the field recognise
// by its empty text, so a typed 0 stays a real value.
TNumFld& EmptyNumFld(TOwnerControl& Owner, TControlBase* Parent, const char* Name,
                     const char* Caption) {
  TNumFld& F = Owner.Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetDecimals(7);
  F.SetBounds(-Huge, Huge);
  F.SetAllowEmpty(true);
  F.SetClearIsNaN(true);
  F.Clear();
  return F;
}
}  // namespace

// Builds the form and adapts the inherited controls. The change and click handlers are attached
// last, because they read several of the fields created here; setting the default radio button
// earlier therefore cannot call one of them on a half-built form.
TDPEqCtrlForm::TDPEqCtrlForm(TVyncomp* AOwner) : TCtrlForm(AOwner) {
  SetCaption("Design Point Equation control form");
  SetCompNameText("DP Equation Control");
  ID().SetText("dpeq");
  SetHelpContext(241000);
  ActiveCheckFld().SetVisible(true);

  FFreeStateGroupBox = &Add<TGroupBox>(&General(), "FreeStateGroupBox");
  FFreeStateGroupBox->SetCaption("Free state property");
  FStateCompSelectComboBoxFld = &Add<TComboBoxFld>(FFreeStateGroupBox, "StateCompSelectComboBoxFld");
  FStateCompSelectComboBoxFld->SetCaption("Component");
  FStateCompPropSelectComboBoxFld =
      &Add<TComboBoxFld>(FFreeStateGroupBox, "StateCompPropSelectComboBoxFld");
  FStateCompPropSelectComboBoxFld->SetCaption("Property");
  FPropInitNumFld = &EmptyNumFld(*this, FFreeStateGroupBox, "PropInitNumFld", "Initial value");
  FPropInitNumFld->SetCustomUnitStr("(SI units)");
  FPropMinNumFld = &EmptyNumFld(*this, FFreeStateGroupBox, "PropMinNumFld", "Min");
  FPropMaxNumFld = &EmptyNumFld(*this, FFreeStateGroupBox, "PropMaxNumFld", "Max");

  FSchedGroupBox = &Add<TGroupBox>(&General(), "SchedParGroupBox");
  FSchedGroupBox->SetCaption("Scheduled parameter");
  FSchedOutParRadioBtnFld = &Add<TRadioBtnFld>(FSchedGroupBox, "SchedOutParRadioBtnFld");
  FSchedOutParRadioBtnFld->SetCaption("Output parameter");
  FSchedOutParRadioBtnFld->SetChecked(true);
  FSchedCompPropRadioBtnFld = &Add<TRadioBtnFld>(FSchedGroupBox, "SchedCompPropRadioBtnFld");
  FSchedCompPropRadioBtnFld->SetCaption("Component property");
  FSchedParSelectComboBoxFld = &Add<TComboBoxFld>(FSchedGroupBox, "SchedParSelectComboBoxFld");
  FSchedCompSelectComboBoxFld = &Add<TComboBoxFld>(FSchedGroupBox, "SchedCompSelectComboBoxFld");
  FSchedCompPropSelectComboBoxFld =
      &Add<TComboBoxFld>(FSchedGroupBox, "SchedCompPropSelectComboBoxFld");
  FSchedParSelectComboBoxFld->SetCustomIDstring("Output parameter");
  FSchedCompSelectComboBoxFld->SetCustomIDstring("Component");
  FSchedCompPropSelectComboBoxFld->SetCustomIDstring("Property");
  FMakePropStateCheckFld = &Add<TCheckFld>(FSchedGroupBox, "MakePropStateCheckFld");
  FMakePropStateCheckFld->SetCaption("Property is State");
  FMakePropStateCheckFld->SetVisible(false);

  ExpressionGroupBox().SetVisible(true);
  ExpressionGroupBox().SetTag(11);
  ExpressionFld().SetTag(11);
  OutputParNameComboBox().SetCustomIDstring("Select to insert into expression");
  TableTabSheet().SetTabVisible(true);
  MapTabSheet().SetTabVisible(true);
  TransTabSheet().SetTag(-2);
  TransTabSheet().SetTabVisible(false);
  Design().SetTabVisible(false);
  Input1().SetVisible(false);
  // Blank must read as NaN here: CalcEquationError takes NaN as "no value set from outside" and
  // then uses the expression. With 0 for blank, the equation would aim at 0.
  Input1des().SetTag(9);
  Input1des().EditLabel().Caption = "Design input 1";
  Input1des().SetAllowEmpty(true);
  Input1des().SetClearIsNaN(true);
  Input1des().Clear();

  // The inherited output check box is reused; OutputDataTo reads it to decide on the "StateVal"
  // output.
  Oinput1().SetCaption("Free state value");
  FOschedval = &Add<TCheckFld>(&OutpTSheet(), "Oschedval");
  FOschedval->SetCaption("Scheduled value");

  // Both component boxes share one handler, since it refreshes the property lists of both sides
  // anyway.
  for (TComboBoxFld* B : {FSchedCompSelectComboBoxFld, FStateCompSelectComboBoxFld})
    B->OnChange = [this](TControlBase*) { SchedCompSelectComboBoxFldChange(); };
  FStateCompPropSelectComboBoxFld->OnChange = [this](TControlBase*) {
    StateCompPropSelectComboBoxFldChange();
  };
  FSchedParSelectComboBoxFld->OnChange = [this](TControlBase*) { SchedParSelectComboBoxFldChange(); };
  FSchedCompPropSelectComboBoxFld->OnChange = [this](TControlBase*) {
    SchedCompPropSelectComboBoxFldChange();
  };
  for (TRadioBtnFld* B : {FSchedOutParRadioBtnFld, FSchedCompPropRadioBtnFld})
    B->OnClick = [this](TControlBase*) { SchedCompPropRadioBtnFldClick(); };
}

void TDPEqCtrlForm::FormCreate() {
  TCtrlForm::FormCreate();
  // The three values start as not given: the scale then comes from the property itself, and no
  // limit is checked.
  for (TNumFld* F : {FPropInitNumFld, FPropMinNumFld, FPropMaxNumFld}) F->Clear();
}

// ---- names -------------------------------------------------------------------------------------------

std::string TDPEqCtrlForm::FieldNameOf(const std::string& PropText) {
  // Without a separator, find returns npos and substr keeps the whole text, so a bare property
  // name also passes, trimmed.
  return Trim(PropText.substr(0, PropText.find(" : ")));
}

// Binds the four pointers afresh from the texts in the boxes. A property pointer is set only when
// its component was found, and a blank or unknown name leaves null. Nothing is reported here:
// editing calls this with half-made choices, and CalcInit turns the nulls that matter into
// messages.
void TDPEqCtrlForm::ResolveComponents() {
  const TModelform* M = OwningModelForm();
  SchedPropComp = M ? M->FindVyncompform(FSchedCompSelectComboBoxFld->Text()) : nullptr;
  StatePropComp = M ? M->FindVyncompform(FStateCompSelectComboBoxFld->Text()) : nullptr;
  const auto Resolve = [](TVyncompform* C, const TComboBoxFld& Box) -> const TPublishedProperty* {
    return !C || TrimView(Box.Text()).empty() ? nullptr : C->SettableFloatProperty(Box.Text());
  };
  FStateProp = Resolve(StatePropComp, *FStateCompPropSelectComboBoxFld);
  FSchedProp = Resolve(SchedPropComp, *FSchedCompPropSelectComboBoxFld);
}

// ---- the calculation ---------------------------------------------------------------------------------

bool TDPEqCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TCtrlForm::CalcStart(CalcMode)) return false;
  Input1des().Clear();  // a case control sets it point by point
  // Lets GetModelValue report an unknown output once more in this run, instead of at every
  // evaluation.
  FSchedParReported = false;
  FReferenceKept = false;
  // While these are null, SetDesignInput writes to no component and GetModelValue gives 0 in
  // property mode, so a pointer from an earlier run is not used.
  StatePropComp = SchedPropComp = nullptr;  // bound again in CalcInit
  FStateProp = FSchedProp = nullptr;
  return true;
}

// Checks the choices in the order they depend on each other: component name, component, then
// property. Each failure shows its own message and returns false. An inactive control passes
// without any check or binding.
bool TDPEqCtrlForm::CalcInit() {
  if (!TCtrlForm::CalcInit()) return false;
  // Set before the test for an inactive control, so that it too is left without indices from an
  // earlier run.
  ierror = istate = -1;
  if (!Active()) return true;
  const std::string& StateName = FStateCompSelectComboBoxFld->Text();
  if (TrimView(StateName).empty()) {
    CompMessageDlg("No free state component specified in\r\n'" + IDstr() + "'.",
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  ResolveComponents();
  // The design-point definition and every evaluation need it: a name that names nothing stops
  // the run here.
  if (!StatePropComp) {
    CompMessageDlg("Free state component " + StateName + " not found in\r\n'" + IDstr() + "'.",
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const std::string PropText = FStateCompPropSelectComboBoxFld->Text();
  const TModelform* M = OwningModelForm();
  // This lookup needs the bare field name, whereas SettableFloatProperty is given the complete
  // list text.
  if (M && M->ComponentNumFldCaseControlled(StateName, FieldNameOf(PropText))) {
    CompMessageDlg("Property " + PropText + " is state controlled and cannot be free state in" +
                       "\r\n" + "'" + IDstr() + "'.",
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // A free property that is no settable number would make a state without effect, a scheduled one
  // an equation of a constant 0: the iteration could not say why it fails.
  const auto NotFound = [this](const std::string& Prop, const TVyncompform& C) {
    CompMessageDlg("Property " + Prop + " of " + C.IDstr() +
                       " not found (or not a number that can be set) in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  if (!FStateProp) return NotFound(PropText, *StatePropComp);
  // Only property mode is checked here. The name of a scheduled output parameter is tested in
  // CalcListEnd, at the first design evaluation.
  if (PropertyMode() && !SchedPropComp) {
    CompMessageDlg(Format("Property or Property component not specified in %s", {IDstr()}),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (PropertyMode() && !FSchedProp)
    return NotFound(FSchedCompPropSelectComboBoxFld->Text(), *SchedPropComp);
  // The free property's value before the iteration is the reference it returns to.
  if (auto* C = dynamic_cast<TVynmodelcompform*>(StatePropComp)) {
    // Must come before SetDesignInput first overwrites the property. It is also the last step, so
    // a failed check leaves FReferenceKept false and CalcFinally has nothing to return to.
    C->CopyDesignValuesToRefValues();
    FReferenceKept = true;
  }
  return true;
}

bool TDPEqCtrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  // Off design there is no state and no error: indices of the design-point set would name other
  // components' errors now.
  ierror = istate = -1;
  return TCtrlForm::DefineStatesAndErrors(Mode);
}

bool TDPEqCtrlForm::DefineStatesAndErrorsDP(TCalcMode Mode) {
  // The scales are released only in the early modes. In later modes they stay fixed, because a
  // scale that moved during the iteration would change the meaning of the state and of the error.
  if (Mode <= cmInit) StateParDesValueAssigned = ErrorParDesValueAssigned = false;
  ierror = istate = -1;
  if (!TCtrlForm::DefineStatesAndErrorsDP(Mode)) return false;
  TModelform* M = OwningModelForm();
  // An error and a state are added together or not at all, so this control keeps the numbers of
  // equations and unknowns equal.
  if (!M || !Active() || !StatePropComp) return true;
  M->AddError(ierror, ShortIDstr(),
              SchedPropComp ? SchedPropComp->IDstr() + " " + FSchedCompPropSelectComboBoxFld->Text()
                            : FSchedParSelectComboBoxFld->Text());
  M->AddState(istate, ShortIDstr(),
              StatePropComp->IDstr() + " " + FStateCompPropSelectComboBoxFld->Text());
  return true;
}

void TDPEqCtrlForm::SetDesignInput() {
  TModelform* M = OwningModelForm();
  if (!M || (M->DPiterState != dpFirstIterCalc && M->DPiterState != dpIterating)) return;
  // The scale is chosen once: the given initial value if there is one, else the property's present
  // value. It must be read before the first write below, which changes that property.
  if (!StateParDesValueAssigned) {
    if (!TrimView(FPropInitNumFld->Text()).empty())
      StateParDesValue = FPropInitNumFld->Value();
    else
      StateParDesValue = StatePropComp && FStateProp ? FStateProp->Get(*StatePropComp) : 0.0;
    // The negated comparison is what catches NaN, for which every ordered comparison is false.
    // With a scale of 0 the product would stay 0 whatever the state does; a negative scale such as
    // -50 is kept.
    if (!(std::abs(StateParDesValue) >= Tiny)) StateParDesValue = 1;  // NaN included
    StateParDesValueAssigned = true;
  }
  if (istate > 0) {
    Input1val = M->State(istate) * StateParDesValue;
    Input1valstst = Input1val;
  }
  if (Active() && StatePropComp && FStateProp)
    SetDrivenProperty(*StatePropComp, *FStateProp, Input1val);
}

// Finds the component by name instead of using StatePropComp, which is null between CalcStart and
// the next binding. The answer therefore does not depend on a run being prepared.
bool TDPEqCtrlForm::DrivesValue(const TValueAt& V) const {
  const TModelform* M = OwningModelForm();
  const TVyncompform* C = M ? M->FindVyncompform(FStateCompSelectComboBoxFld->Text()) : nullptr;
  return C && C == V.Form && Active() &&
         DrivenPropertyValue(*C, *FStateCompPropSelectComboBoxFld).Meets(V);
}

// An empty result means no fault to report. That includes an inactive control, an unknown
// component and a choice that leads to no driven value.
std::string TDPEqCtrlForm::SharedDriveFault() const {
  const TModelform* M = OwningModelForm();
  const TVyncompform* C = M ? M->FindVyncompform(FStateCompSelectComboBoxFld->Text()) : nullptr;
  if (!C || !Active()) return {};
  const TValueAt V = DrivenPropertyValue(*C, *FStateCompPropSelectComboBoxFld);
  if (!V.Form) return {};
  const std::string Named =
      "Property " + FStateCompPropSelectComboBoxFld->Text() + " of " + C->IDstr();
  return SecondDriverFault(Named, OtherDriverOf(V));
}

double TDPEqCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  if (!M) return 0;
  if (PropertyMode()) return SchedPropComp && FSchedProp ? FSchedProp->Get(*SchedPropComp) : 0.0;
  // On the way through CalcListEnd the same lookup has already succeeded, so the message below
  // serves callers that ask for the value directly.
  if (double V = 0; M->NamedOutputValue(FSchedParSelectComboBoxFld->Text(), FSchedParIndex, V))
    return V;
  if (!FSchedParReported) {
    FSchedParReported = true;
    CompMessageDlg(
        Format("Scheduled output parameter %s not found", {FSchedParSelectComboBoxFld->Text()}),
        TMsgDlgType::mtError, mbOK, 0);
  }
  return 0;
}

// The divisor is fixed at the first evaluation, while the target may move. With a first target of
// 50 and a model value of 48 the error is (48 - 50) / 50 = -0.04; if the target later becomes 60
// and the model gives 63, it is 3 / 50 = 0.06.
void TDPEqCtrlForm::CalcEquationError(TCtrlForm* /*Sender*/, double& E) {
  const double Driven = Input1des().Value();
  ExprResult = std::isnan(Driven) ? GetExpressionResultValue() : Driven;
  if (!ErrorParDesValueAssigned) {
    ErrorParDesValue = ExprResult;
    // A target of 0 gives a divisor of 1, so the error is then the plain difference. A NaN target
    // also gives 1, but the error itself stays NaN and CalcListEnd stops on it.
    if (!(std::abs(ErrorParDesValue) >= Tiny)) ErrorParDesValue = 1;
    ErrorParDesValueAssigned = true;
  }
  E = (GetModelValue() - ExprResult) / ErrorParDesValue;
}

// Stores this control's error in the model after the base class has done its part. It acts only in
// design mode and only with a registered error, since ierror is used directly as an index.
bool TDPEqCtrlForm::CalcListEnd(TCalcMode Mode) {
  if (!TCtrlForm::CalcListEnd(Mode)) return false;
  TModelform* M = OwningModelForm();
  if (!M || Mode != cmDesign || !Active() || ierror <= 0) return true;
  // An output the model does not have gives the equation nothing to meet: its error would stay
  // where it is whatever the free state does, and the iteration end on a singular Jacobian. The
  // run stops at its first evaluation instead, naming the output.
  if (double V = 0; !PropertyMode() &&
                    !M->NamedOutputValue(FSchedParSelectComboBoxFld->Text(), FSchedParIndex, V))
    throw Vynexception(
        Format("Scheduled output parameter %s not found", {FSchedParSelectComboBoxFld->Text()}) +
        " in " + IDstr());
  double E = 0;
  CalcEquationError(this, E);
  // Tested before the error is stored, so that NaN or infinity does not enter the iteration's
  // error vector, where its origin could no longer be told.
  if (!std::isfinite(E))
    throw Vynexception("Design point equation error is not a number (" + FloatToStr(E) + ") in " +
                       IDstr());
  M->Error(ierror) = E;
  return true;
}

// The limits only produce a remark on the operating point: the state is not clamped and the
// calculation does not fail. With a minimum of 300 and a value of 290, the result stays 290 and
// the comment names the "min" boundary.
bool TDPEqCtrlForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TCtrlForm::CalcAdditionalOutput(Mode, Converged)) return false;
  TModelform* M = OwningModelForm();
  if (!M || !Active() || Mode >= cmSteadyState) return true;
  const auto Mark = [&](const char* Side, double Bound) {
    M->OPointComment =
        CompNameText() + ": " +
        Format("Free state value %g IDstr exceeds %s boundary %g", {Input1val, Side, Bound});
  };
  // The text is tested first because a blank limit means no limit. The maximum is looked at only
  // if the minimum is not violated.
  if (!TrimView(FPropMinNumFld->Text()).empty() && FPropMinNumFld->Value() > Input1val)
    Mark("min", FPropMinNumFld->Value());
  else if (!TrimView(FPropMaxNumFld->Text()).empty() && Input1val > FPropMaxNumFld->Value())
    Mark("max", FPropMaxNumFld->Value());
  return true;
}

// Ends the run for the free property. The base class's result is returned on every path, so
// neither restoring nor accepting changes the success reported.
bool TDPEqCtrlForm::CalcFinally(TCalcMode CalcMode) {
  const bool Ok = TCtrlForm::CalcFinally(CalcMode);
  if (!FReferenceKept) return Ok;
  // Cleared at once, so a second call without a new CalcInit does not copy the reference back
  // again.
  FReferenceKept = false;
  TModelform* M = OwningModelForm();
  if (!M) return Ok;
  // Without the reset option the reference comes back unasked. With it the new values stay, unless
  // confirmation is also on and the user cancels; under ContinueOnError no question is asked and
  // the new values stay.
  bool Restore = !M->Options.DPreset;
  if (M->Options.DPreset && M->Options.DPresetConfirm && !M->Options.ContinueOnError)
    Restore = MessageDlg("Accept new DP as Reference Point (RP)?", TMsgDlgType::mtConfirmation,
                         mbOK | mbCancel, 0) == mrCancel;
  const std::string& Name = FStateCompSelectComboBoxFld->Text();
  if (!Restore) {
    // The user accepted the new design point: the design values found are the user's input now.
    if (const TVyncompform* C = M->FindVyncompform(Name))
      if (const TControlBase* F = DrivenPropertyValue(*C, *FStateCompPropSelectComboBoxFld).Holder)
        M->LoadedValues->RunValueAccepted(const_cast<TControlBase&>(*F));
    return Ok;
  }
  // Matches by trimmed name, ignoring case, and goes on after a match, so every component of that
  // name in the calculation list is restored.
  for (TVyncomp* C : M->CalcList)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(C->Compform());
        F && SameText(TrimView(F->CompNameText()), TrimView(Name)))
      F->CopyDesignRefValuesToValues();
  return Ok;
}

// ---- outputs, checks and reports ---------------------------------------------------------------------

void TDPEqCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);  // not the control base's outputs
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  if (Oinput1().Checked())
    AddOutputNamed(*M, OutPutTarget, FStateValName, "StateVal", Suffix, Input1val, ptNone,
                   CompUnitSystem());
  // ExprResult is the target from the latest CalcEquationError, not the value the model reached;
  // the two agree only as far as the iteration converged.
  if (FOschedval->Checked())
    AddOutputNamed(*M, OutPutTarget, FSchedValName, "SchedVal", Suffix, ExprResult, ptNone,
                   CompUnitSystem());
}

bool TDPEqCtrlForm::CheckComponent(TCalcMode Mode) {
  // Must come first: the test below reads which selection box is enabled, and that is set here
  // from the radio buttons.
  InitializeControlStates();
  if (!TCtrlForm::CheckComponent(Mode)) return false;
  if (Mode < cmDesign || !Active()) return true;
  // Only the box in use has to be filled. When design input cannot be edited both boxes are
  // disabled, and a blank schedule is let through.
  const bool NoSchedule =
      FSchedParSelectComboBoxFld->Enabled()
          ? TrimView(FSchedParSelectComboBoxFld->Text()).empty()
          : FSchedCompPropSelectComboBoxFld->Enabled() &&
                TrimView(FSchedCompPropSelectComboBoxFld->Text()).empty();
  if (NoSchedule) {
    CompMessageDlg("No scheduled output parameter or component property\r\nselected in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (TrimView(FStateCompPropSelectComboBoxFld->Text()).empty()) {
    CompMessageDlg("No Free State component property\r\nselected in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

// Compares only values that were given, and shows the first conflict found. A minimum of 300 with
// an initial value of 290 is refused; equal values pass.
bool TDPEqCtrlForm::ValidateInputData() {
  if (!TCtrlForm::ValidateInputData()) return false;
  const auto Given = [](const TNumFld& F) { return !TrimView(F.Text()).empty(); };
  const bool HasMin = Given(*FPropMinNumFld), HasMax = Given(*FPropMaxNumFld),
             HasInit = Given(*FPropInitNumFld);
  const double Min = FPropMinNumFld->Value(), Max = FPropMaxNumFld->Value(),
               Init = FPropInitNumFld->Value();
  const char* Msg = nullptr;
  // The margin matters only for small numbers: at 300, subtracting 1e-14 is lost in rounding and
  // the comparison is exact.
  if (HasMin && HasMax && Max < Min - 1e-14)
    Msg = "Min free state value cannot be larger than maximum,\r\nplease correct free state min "
          "and/or max values.";
  else if (HasMin && HasInit && Min > Init + 1e-14)
    Msg = "Free state initial value cannot be smaller than minimum.";
  else if (HasMax && HasInit && Max < Init - 1e-14)
    Msg = "Free state initial value cannot be larger than maximum.";
  if (!Msg) return true;
  MessageDlg(Msg, TMsgDlgType::mtError, mbOK, 0);
  return false;
}

void TDPEqCtrlForm::StateErrorDPInfoToLines(TStrings& Lines) {
  TCtrlForm::StateErrorDPInfoToLines(Lines);
  // Without a registered error there is no pair to list, as after an off-design definition.
  if (ierror <= 0) return;
  StateErrorHeaderToLines(Lines, IDstr());
  if (StatePropComp)
    Lines.push_back(Format("StateDP  %5d    %-s",
                           {istate, StatePropComp->IDstr() + " " +
                                        FStateCompPropSelectComboBoxFld->Text()}));
  Lines.push_back(Format(
      "ErrorDP  %5d    %-s",
      {ierror, SchedPropComp ? SchedPropComp->IDstr() + " " + FSchedCompPropSelectComboBoxFld->Text()
                             : FSchedParSelectComboBoxFld->Text()}));
  Lines.push_back(ReportRule('-'));
}

// ---- form --------------------------------------------------------------------------------------------

bool TDPEqCtrlForm::ControlActive(const TControlBase& AControl) {
  // The Active box itself stays usable when unchecked, or the control could not be switched on
  // again. The other controls follow it, unless the box is hidden, in which case they count as
  // active.
  return &AControl == &ActiveCheckFld() || ActiveCheckFld().Checked() ||
         !ActiveCheckFld().Visible();
}

// Offers Input1des as the one possible input, so the result is 0 or 1. The form is refreshed first
// because the field's caption, which may serve as the listed name, depends on the current
// selection.
int TDPEqCtrlForm::GetInputNumFldList(TInputNumFldList& AStringList,
                                      bool EditLabelsInsteadOfNames) {
  InitializeControlStates();
  AStringList.clear();
  const TModelform* M = OwningModelForm();
  TNumFld& F = Input1des();
  if (InputControlActiveForCfgAndCase(F, false, ControlActive(F), M && M->IsCase(),
                                      M && M->Options.CaseInputInConfigs,
                                      M && M->Options.ODInputInDPCases,
                                      M ? M->SimulationType() : stDP))
    AStringList.push_back({EditLabelsInsteadOfNames ? F.EditLabel().Caption : F.Name(), &F});
  return static_cast<int>(AStringList.size());
}

// Names the input after the quantity it sets. Component "Burner" with the list text "Texitdes :
// Double" gives "->Burner_Texitdes : Double"; an incomplete selection keeps the general caption.
void TDPEqCtrlForm::SetInput1desCaption() {
  std::string Caption = "Design input 1";
  if (!PropertyMode() && !FSchedParSelectComboBoxFld->Text().empty())
    Caption = "->" + FSchedParSelectComboBoxFld->Text();
  else if (PropertyMode() && !FSchedCompSelectComboBoxFld->Text().empty() &&
           !FSchedCompPropSelectComboBoxFld->Text().empty())
    Caption = "->" + FSchedCompSelectComboBoxFld->Text() + "_" +
              FSchedCompPropSelectComboBoxFld->Text();
  Input1des().EditLabel().Caption = Caption;
}

// Refreshes the property lists from the components now selected. If a name is not found, that
// side's list is left as it was.
void TDPEqCtrlForm::FillSchedCompPropComboBoxes() {
  ResolveComponents();
  // The free state drives its property: a value another component drives is not offered.
  if (StatePropComp)
    FillPropertyComboBox(*this, *StatePropComp, *FStateCompPropSelectComboBoxFld, "__", false,
                         true);
  if (SchedPropComp) FillPropertyComboBox(*this, *SchedPropComp, *FSchedCompPropSelectComboBoxFld, "__");
  if (const TModelform* M = OwningModelForm()) {
    // Works on a copy, so that the two function names can be inserted into the expression but are
    // not offered as scheduled outputs.
    std::vector<std::string> Insert = FSchedParSelectComboBoxFld->Items();
    Insert.push_back("TABLEOUT");
    Insert.push_back("MAPOUT");
    OutputParNameComboBox().SetItems(std::move(Insert));
    (void)M;
  }
}

void TDPEqCtrlForm::InitializeControlStates() {
  TCtrlForm::InitializeControlStates();
  TModelform* M = OwningModelForm();
  const bool DesignEditable = DesignEnabled();
  if (M) {
    // With case management on, activation can be changed only where design input is editable; the
    // free state controls follow the same rule.
    ActiveCheckFld().SetEnabled(!M->Options.UseCaseMgmnT || DesignEditable);
    for (TControlBase* C : FFreeStateGroupBox->Children()) C->SetEnabled(ActiveCheckFld().Enabled());
    // The current choice is saved and put back around the refill, so that renewing the list does
    // not cost the user the selection. The component boxes below are treated the same way.
    const std::string KeptPar = FSchedParSelectComboBoxFld->Text();
    M->FillOutpParComboBoxFld(*FSchedParSelectComboBoxFld);
    FSchedParSelectComboBoxFld->SetText(KeptPar);
    TCompNameList Names;
    M->GetComponentNames(Names);
    std::vector<std::string> Items;
    for (const TCompNameItem& I : Names) Items.push_back(I.Name);
    // By name: the list (and the place of the stored choice in it) is the same whichever node
    // was shown before, whatever order the components were read in.
    std::sort(Items.begin(), Items.end());
    for (TComboBoxFld* B : {FSchedCompSelectComboBoxFld, FStateCompSelectComboBoxFld}) {
      const std::string Kept = B->Text();
      B->SetItems(Items);
      B->SetText(Kept);
    }
    // Comes after the component texts are restored, because it looks the components up by those
    // texts.
    FillSchedCompPropComboBoxes();
  }
  const bool Prop = PropertyMode();
  FSchedParSelectComboBoxFld->SetEnabled(!Prop && DesignEditable);
  FSchedCompSelectComboBoxFld->SetEnabled(Prop && DesignEditable);
  FSchedCompPropSelectComboBoxFld->SetEnabled(Prop && DesignEditable);
  // Combined with the state the base class left, so a group it disabled is not enabled again here.
  // That also selects the caption: disabled although design input is editable is shown as a case
  // control override.
  const bool ExprEnabled = ExpressionGroupBox().Enabled() && DesignEditable;
  ExpressionGroupBox().SetEnabled(ExprEnabled);
  ExpressionGroupBox().SetCaption(ExprEnabled    ? "Expression"
                                  : DesignEditable ? "Expression (disabled by Case control override)"
                                                   : "Expression (disabled, not in Design mode)");
  SetInput1desCaption();
}

// Replaces whatever stood in "Initial value", so a newly chosen property starts from its own
// present value. If the choice cannot be resolved, the field is left unchanged.
void TDPEqCtrlForm::ShowFreeStateValue() {
  ResolveComponents();
  if (StatePropComp && FStateProp) FPropInitNumFld->SetValue(FStateProp->Get(*StatePropComp));
}

void TDPEqCtrlForm::SchedCompSelectComboBoxFldChange() {
  FillSchedCompPropComboBoxes();
  ShowFreeStateValue();
  SetInput1desCaption();
}

void TDPEqCtrlForm::StateCompPropSelectComboBoxFldChange() { ShowFreeStateValue(); }

void TDPEqCtrlForm::SchedCompPropRadioBtnFldClick() {
  // A change of the radio buttons while the form is not displayed skips the refresh;
  // CheckComponent and GetInputNumFldList do their own before they rely on the controls.
  if (Showing()) InitializeControlStates();
}

void TDPEqCtrlForm::FormActivate() {
  TCtrlForm::FormActivate();
  if (TransGrid().RowCount() == 2) TransGrid().SetDValues(1, 1, Input1().Value());
}

bool TDPEqCtrlForm::FormClose() {
  DesignPointInputChanged = false;  // closing this form never asks about the design point input
  return TCtrlForm::FormClose();
}

}  // namespace vyn
