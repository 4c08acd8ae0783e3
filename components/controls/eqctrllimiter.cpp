/*
 * Recalculates an off-design point with the limit as an equation when its converged result breaks
 * that limit. CalcStart finds the power setting and sets an input control to user specified for
 * the run, after saving its option and value. DefineStatesAndErrors then lets the first qualifying
 * limiter hold the one error that CalcListEnd fills through EquationErrorProcedure.
 * CalcAdditionalOutputEnd tests the limit and, if it is exceeded, redirects that procedure, or the
 * one of an equation control, and asks the model to repeat the point. CalcNewStateEnd and
 * CalcFinally undo the change, so whatever CalcStart or the test alters on the input control needs
 * its counterpart there.
 */
#include "components/controls/eqctrllimiter.h"

#include <algorithm>
#include <cmath>

#include "components/controls/eqctrlintf.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {
// References of this size or smaller count as zero, and the limit error is then not divided by
// them.
constexpr double RefTiny = 1e-15;
}  // namespace

TLimitSchedEqCtrlForm::TLimitSchedEqCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Limiter control");
  SetCompNameText("Limiter");
  ID().SetText("lim");
  SetHelpContext(126000);

  ActiveCheckFld().SetVisible(true);
  FLimitparComboBoxFld = &Add<TComboBoxFld>(&General(), "LimitparComboBoxFld");
  FLimitparComboBoxFld->SetCaption("Select limit parameter");
  ModelOpt().SetCaption("Limit type");
  ModelOpt().SetItems({"Maximum", "Minimum"});
  // The item order matters: CalcLimitEquationError reads index 1 as a minimum and every other
  // index as a maximum.
  ModelOpt().SetItemIndex(0);
  ExpressionGroupBox().SetVisible(true);
  TableTabSheet().SetTabVisible(true);
  MapTabSheet().SetTabVisible(true);

  Design().SetCaption("Design / Power setting");
  Design().SetTabVisible(true);
  FPowerSetCompCBoxFld = &Add<TComboBoxFld>(&Design(), "PowerSetCompCBoxFld");
  FPowerSetCompCBoxFld->SetCaption("Select power setting component");
  FPowerSetCompCBoxFld->SetHint(
      "The power setting component that needs adaptation in order to comply with the limit if "
      "necessary");
  FPowerSetCompCBoxFld->OnChange = [this](TControlBase*) { PowerSetCompCBoxFldChange(); };
  FPsetTypeNotify = &Add<TLabel>(&Design(), "PsetTypeNotify");
  Input1des().SetVisible(true);
  Input1des().EditLabel().Caption =
      "Value for normalisation of the limit parameter (selected in the General tab sheet)";
  Input1des().EditUnitLabel().Caption =
      "(leave blank for automatic normalisation using design value)";
  Input1des().SetCustomUnitStr("");
  Input1des().SetAllowEmpty(true);  // empty reads 0: normalised by the design value
  Input1des().Clear();
  FLimParDesValLabel = &Add<TLabel>(&Design(), "LimParDesValLabel");
  FLimParDesValLabel->SetTag(9);

  Oinput1().SetCaption("Power setting input value");
  FOlimval = &Add<TCheckFld>(&OutpTSheet(), "Olimval");
  FOlimval->SetCaption("Limit value (only if Pset comp. is input control)");

  AlwaysCreateErrorVar().SetTag(-2);
  AlwaysCreateErrorVar().SetChecked(true);
  AlwaysCreateErrorVar().SetVisible(false);
  DeactivateState().SetTag(-2);
  DeactivateState().SetVisible(false);
  TransTabSheet().SetTag(-2);
  TransTabSheet().SetTabVisible(false);
}

void TLimitSchedEqCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  LimitEquationActive = false;
  ScheduleValue().EditLabel().Caption = "Limit Value";
}

// ---- the power setting -------------------------------------------------------------------------------

TCtrlForm* TLimitSchedEqCtrlForm::FindPowerSetting(TCalcMode Mode) {
  // A blank name, an unknown name and a component that is no control all end in null. Before
  // cmDesign that happens without a message, so the caller has to test the result in every mode.
  const TModelform* M = OwningModelForm();
  const std::string& Name = FPowerSetCompCBoxFld->Text();
  auto* F = M && !TrimView(Name).empty()
                ? dynamic_cast<TCtrlForm*>(M->FindVyncompform(Name, this))
                : nullptr;
  if (!F && Mode >= cmDesign)
    CompMessageDlg("Power setting component not found or specified in " + IDstr(),
                   TMsgDlgType::mtWarning, mbOK, 0);
  return F;
}

// The cast is made at each call from PsetControlComp. A null pointer casts to null, so this also
// works before a control has been found.
IInputControlForm* TLimitSchedEqCtrlForm::InputPset() const {
  return dynamic_cast<IInputControlForm*>(PsetControlComp);
}

TEqCtrlForm* TLimitSchedEqCtrlForm::EquationPset() const {
  return dynamic_cast<TEqCtrlForm*>(PsetControlComp);
}

void TLimitSchedEqCtrlForm::RestoreInputControl(bool AlsoValue) {
  IInputControlForm* I = InputPset();
  if (!I) return;
  // The input state the user chose comes back: the run set "User specified" only while it ran.
  I->InputStateOpt().SetItemIndex(SaveInputStateOptItemIndex);
  // Without AlsoValue the input field keeps its present value and only the option goes back.
  if (AlsoValue) PsetControlComp->Input1().SetValue(SaveInpValue);
}

// ---- run ---------------------------------------------------------------------------------------------

bool TLimitSchedEqCtrlForm::CalcStart(TCalcMode CalcMode) {
  PsetInputValue = 0;
  // Decided anew at every run: an inactive limiter, or one whose power setting is no input
  // control, adds no error.
  TryAddErrorVariable = false;
  FInputControlTaken = false;
  // Cleared before the base call, so that a run refused there does not go on with the control
  // found for the run before.
  PsetControlComp = nullptr;
  if (!TEqCtrlForm::CalcStart(CalcMode)) return false;
  if (!Active()) return true;
  LimitEquationActive = false;
  PsetControlComp = FindPowerSetting(CalcMode);
  // A missing power setting stops the run only from cmDesign on; in an earlier mode the limiter
  // simply goes on without one.
  if (!PsetControlComp) return CalcMode < cmDesign;
  // A control that is also an equation control is left alone here, since its equation is replaced
  // instead and no state is taken from it.
  if (IInputControlForm* I = InputPset(); I && !EquationPset()) {
    TryAddErrorVariable = true;
    // Option and value are saved before the option is forced to 0. With "Free state" chosen, 1 is
    // saved, the run works with 0, and 1 comes back afterwards; saved one step later, the user's
    // choice would be lost.
    SaveInputStateOptItemIndex = I->InputStateOpt().ItemIndex();
    SaveInpValue = PsetControlComp->Input1().Value();
    I->InputStateOpt().SetItemIndex(0);
    // Set once the saved values belong to this run, because CalcFinally writes them back on the
    // strength of this flag.
    FInputControlTaken = true;
  }
  return true;
}

bool TLimitSchedEqCtrlForm::CalcInit() {
  if (!TEqCtrlForm::CalcInit()) return false;
  if (!Active()) return true;
  // Looked up with cmDesign whatever the run is, so a missing power setting is reported and makes
  // the initialisation fail.
  PsetControlComp = FindPowerSetting(cmDesign);
  return PsetControlComp != nullptr;
}

// Identity is tested on the interface address, not on the name. TryAddErrorVariable is true only
// after CalcStart has taken an input control, so a limiter working on a schedule answers false.
bool TLimitSchedEqCtrlForm::TakesInputState(const IInputControlForm& Control) const {
  return Active() && TryAddErrorVariable && InputPset() == &Control;
}

bool InputStateTakenByOtherControl(const TModelform& M, const IInputControlForm& Control) {
  // The first taker settles it: several limiters on one power setting still ask for a single
  // state.
  for (const TVyncomp* C : M.CalcList)
    if (const auto* T = dynamic_cast<const IInputStateTaker*>(C->Compform());
        T && T->TakesInputState(Control))
      return true;
  return false;
}

bool TLimitSchedEqCtrlForm::DefineStatesAndErrors(TCalcMode /*Mode*/) {
  // Each limiter starts as its own holder without an error index, so nothing from an earlier
  // definition of the states is carried on.
  LimitCtrlwithError = this;
  ierror = -1;
  TModelform* M = OwningModelForm();
  // The error goes with the state it takes from the power setting, on the same condition: a
  // limiter switched off since its run started (the states defined again before the next run
  // starts) adds neither.
  const IInputControlForm* Pset = InputPset();
  if (!M || !Pset || !TakesInputState(*Pset)) return true;
  // The first limiter in calculation order holds the error all of them share.
  for (TVyncomp* C : M->CalcList) {
    // With qualifying limiters A, B and C in this order, A reaches itself first and adds the
    // error, while B and C both meet A with ierror above 0 and point to it. This needs A to have
    // been defined before B and C.
    auto* L = dynamic_cast<TLimitSchedEqCtrlForm*>(C->Compform());
    // Stopping here keeps a later limiter out of the search, whose ierror may still be that of the
    // previous definition.
    if (L == this) break;
    if (L && L->ierror > 0) {
      LimitCtrlwithError = L;
      return true;
    }
  }
  M->AddError(ierror, ShortIDstr(), Input1_Name + " actual-desired");
  return true;
}

bool TLimitSchedEqCtrlForm::CalcListEnd(TCalcMode Mode) {
  // The call goes to TCtrlForm, passing over the equation control's own version; the part needed
  // from that class, SetDesignInput, is called below.
  if (!TCtrlForm::CalcListEnd(Mode)) return false;
  TModelform* M = OwningModelForm();
  if (!M) return true;
  if (Mode == cmDesign) {
    TEqCtrlForm::SetDesignInput();
    // The parameter is searched afresh at the design point, and the value found becomes the
    // fallback reference for normalising the error.
    LimParIndex = -1;
    if (double V = 0; FindLimitParameter(V)) {
      LimitValuedes = V;
      FLimParDesValLabel->SetCaption(Format("Design value = %8.6g", {LimitValuedes}));
    }
    return true;
  }
  // The output set may have changed since the design point (an output switched off): the limit
  // is checked against the name at every evaluation, not against where it was.
  if (Active()) {
    double V = 0;
    // The value is not used. The call renews LimParIndex and raises when an active limiter's
    // parameter is gone.
    FindLimitParameter(V);
  }
  // Limiters that share another's error, or that work on an equation control, have none of their
  // own to fill.
  if (ierror < 1) return true;
  if (Mode == cmGenerateABCD) {
    SetModelError(ierror, 0);
    return true;
  }
  double E = 0;
  if (!EquationErrorProcedure) EquationErrorProcedure = {this, &TEqCtrlForm::CalcEquationError};
  // The call goes through the procedure and not straight to CalcEquationError, because a sharing
  // limiter may have put its own equation here.
  EquationErrorProcedure(this, E);
  SetModelError(ierror, E);
  return true;
}

bool TLimitSchedEqCtrlForm::FindLimitParameter(double& Value) {
  const TModelform* M = OwningModelForm();
  const std::string& Name = FLimitparComboBoxFld->Text();
  if (M && !TrimView(Name).empty() && M->NamedOutputValue(Name, LimParIndex, Value)) return true;
  // The index is dropped with the failed search, which makes GetModelValue give 0 and
  // CalcAdditionalOutputEnd skip the test.
  LimParIndex = -1;
  if (!Active()) return false;
  // An active limit that tests nothing would let the engine run past it with success.
  if (TrimView(Name).empty()) throw Vynexception("Limit parameter not specified in " + IDstr());
  throw Vynexception("Limit parameter " + Name +
                     " is no output of the model (a name misspelt, an output switched off or a "
                     "component renamed) in " + IDstr());
}

double TLimitSchedEqCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  double V = 0;
  return M && LimParIndex != -1 && M->NamedOutputValue(FLimitparComboBoxFld->Text(), LimParIndex, V)
             ? V
             : 0.0;
}

void TLimitSchedEqCtrlForm::CalcLimitEquationError(TEqCtrlForm* /*Sender*/, double& E) {
  double Driven = 0;
  // A driven limit value goes before the expression. LimValue is kept as a field because
  // OutputDataTo reports it.
  LimValue = ScheduleValueSet(Driven) ? Driven : GetExpressionResultValue();
  const double v = GetModelValue();
  // For a maximum of 1000, a value of 1020, no entered reference and a design value of 800, E is
  // 20 / 800 = 0.025. The same numbers with a minimum give -0.025, which is within the limit.
  E = ModelOpt().ItemIndex() == 1 ? LimValue - v : v - LimValue;
  const double Norm = Input1des().Value();
  if (std::abs(Norm) > RefTiny)
    E /= Norm;
  else if (std::abs(LimitValuedes) > RefTiny)
    E /= LimitValuedes;
}

void TLimitSchedEqCtrlForm::CalcEquationError(TEqCtrlForm* Sender, double& E) {
  IInputControlForm* I = InputPset();
  if (!I) return;
  if (LimitEquationActive) {
    CalcLimitEquationError(Sender, E);
    return;
  }
  const TModelform* M = OwningModelForm();
  // While no limit is active the error only pins the extra state: it is zero at 1, and a state of
  // 1.03 gives 0.03. The system thus keeps an equation for the state without changing the result.
  // Without a state index, E stays as the caller set it.
  if (const int i = I->Input1StateIndex(); M && i > 0) E = M->State(i) - 1;
}

void TLimitSchedEqCtrlForm::CalcDummyError() {
  IInputControlForm* I = InputPset();
  const TModelform* M = OwningModelForm();
  // Only the limiter holding the error writes it, and it writes the dummy form even while the
  // limit equation is active.
  if (!I || !M || ierror <= 0) return;
  if (const int i = I->Input1StateIndex(); i > 0) SetModelError(ierror, M->State(i) - 1);
}

bool TLimitSchedEqCtrlForm::CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) {
  if (!TEqCtrlForm::CalcAdditionalOutputEnd(Mode, Converged)) return false;
  TModelform* M = OwningModelForm();
  // Only a converged off-design point is tested, since the outputs of a failed one say nothing
  // about the limit.
  if (!M || !Converged || Mode <= cmDesign || !Active() || LimParIndex == -1 || !PsetControlComp)
    return true;
  double E = 0;
  CalcLimitEquationError(this, E);
  // This also ends the repetition: once the point has converged on the limit equation, E is within
  // the accuracy and no further recalculation is asked for.
  if (E <= M->Options.IterOptions.Acrcy) return true;  // a NaN counts as exceeded
  if (TEqCtrlForm* Q = EquationPset()) {
    if (!Q->Active()) return true;
    // CalcLimitEquationError belongs to the derived class while the procedure holds a pointer to a
    // TEqCtrlForm member, hence the cast. The object passed with it is this limiter, so its limit
    // and reference are used.
    Q->EquationErrorProcedure = {
        this, static_cast<TEquationErrorProcedure::TProc>(
                  &TLimitSchedEqCtrlForm::CalcLimitEquationError)};
  } else if (IInputControlForm* I = InputPset()) {
    I->InputStateOpt().SetItemIndex(1);  // "Free state": the shared error now fixes it
    if (LimitCtrlwithError == this || !LimitCtrlwithError) {
      // The procedure is bound to this limiter in both branches. When another limiter holds the
      // error, that one evaluates this limiter's equation and stores the result under its own
      // error index.
      EquationErrorProcedure = {this, &TEqCtrlForm::CalcEquationError};
    } else {
      LimitCtrlwithError->EquationErrorProcedure = {this, &TEqCtrlForm::CalcEquationError};
      LimitCtrlwithError->LimitEquationActive = true;
    }
    LimitEquationActive = true;
  } else {
    return true;
  }
  // The flag makes the model calculate the point again, and the comment names the limiter that
  // caused it.
  M->ReCalcNewState = true;
  M->OPointComment = IDstr();
  return true;
}

bool TLimitSchedEqCtrlForm::CalcNewStateEnd(TCalcMode CalcMode) {
  PsetInputValue = 0;
  if (!TEqCtrlForm::CalcNewStateEnd(CalcMode)) return false;
  if (Active() && InputPset()) {
    InputPset()->InputStateOpt().SetItemIndex(SaveInputStateOptItemIndex);
    // The adapted input is read before the saved one overwrites it. If 1.2 was entered and the
    // limit brought it down to 1.05, the output reports 1.05 and the field returns to 1.2. A point
    // that stayed within the limit reports 0.
    if (LimitEquationActive) PsetInputValue = PsetControlComp->Input1().Value();
    PsetControlComp->Input1().SetValue(SaveInpValue);
  }
  // The next point starts on the dummy equation again and must exceed the limit by itself.
  LimitEquationActive = false;
  return true;
}

bool TLimitSchedEqCtrlForm::CalcFinish(TCalcMode CalcMode) {
  if (!TEqCtrlForm::CalcFinish(CalcMode)) return false;
  // Only the option is put back here; the value is dealt with at the end of each point by
  // CalcNewStateEnd.
  if (Active()) RestoreInputControl(false);
  return true;
}

bool TLimitSchedEqCtrlForm::CalcFinally(TCalcMode CalcMode) {
  // The result is kept and returned last, so the restoring below also runs when the base reports
  // failure.
  const bool Ok = TEqCtrlForm::CalcFinally(CalcMode);
  // Also after a failed or aborted point (which ends neither the point nor the run the usual
  // way), the input control is given back as it was before the run.
  if (FInputControlTaken) RestoreInputControl(true);
  FInputControlTaken = false;
  LimitEquationActive = false;
  return Ok;
}

// ---- outputs and reports -----------------------------------------------------------------------------

void TLimitSchedEqCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);  // not the control base's outputs
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  if (Oinput1().Checked())
    AddOutputNamed(*M, OutPutTarget, FPsetInpValName, "PsetInpVal", Suffix, PsetInputValue, ptNone,
                   CompUnitSystem());
  if (FOlimval->Checked())
    AddOutputNamed(*M, OutPutTarget, FLimValName, "LimVal", Suffix, LimValue, ptNone,
                   CompUnitSystem());
}

void TLimitSchedEqCtrlForm::StateErrorInfoToLines(TStrings& Lines) {
  // Limiters sharing the error print nothing, so it is listed once.
  if (ierror <= 0) return;
  StateErrorHeaderToLines(Lines, IDstr());
  InsertStateInfoToLines(Lines);
  Lines.push_back(
      Format("Error 1  %5d    %-s", {ierror, Input1_Name + " - desired " + Input1_Name}));
  Lines.push_back("Remark: Note that only a single Limiter adds an error and other subsequent");
  Lines.push_back("        Limiters share this error (so do not add additional errors).");
  Lines.push_back(ReportRule('-'));
}

// ---- form --------------------------------------------------------------------------------------------

void TLimitSchedEqCtrlForm::UpdateCnameList() {
  TModelform* M = OwningModelForm();
  if (!M) return;
  TCompNameList Names;
  M->GetComponentNames(Names);
  std::vector<std::string> Items;
  // The limiter leaves itself out, and components that are no controls cannot be chosen.
  for (const TCompNameItem& I : Names)
    if (I.Form != this && dynamic_cast<TCtrlForm*>(I.Form)) Items.push_back(I.Name);
  std::sort(Items.begin(), Items.end());
  const std::string Kept = FPowerSetCompCBoxFld->Text();
  FPowerSetCompCBoxFld->SetItems(std::move(Items));
  FPowerSetCompCBoxFld->SetText(Kept);
}

void TLimitSchedEqCtrlForm::SetPsetTypeNote() {
  FPsetTypeNotify->SetCaption("");
  // By name: the control found at the last run start may have been taken off the model since.
  const TModelform* M = OwningModelForm();
  TVyncompform* F = M ? M->FindVyncompform(FPowerSetCompCBoxFld->Text(), this) : nullptr;
  if (!F || !dynamic_cast<TCtrlForm*>(F)) return;
  // The equation control is tested first, the same precedence as in CalcAdditionalOutputEnd, so
  // the note describes what a run will do.
  FPsetTypeNotify->SetCaption(
      dynamic_cast<TEqCtrlForm*>(F)
          ? "Power setting control is a Schedule component. Limiter will override schedule if "
            "necessary !"
          : "Power setting control is an Input control component. Limiter will adapt input to "
            "meet limit if necessary !");
}

void TLimitSchedEqCtrlForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  if (TModelform* M = OwningModelForm()) {
    // The chosen name is held while the list is refilled and sorted, then set again, so that a
    // refill does not change the selection.
    const std::string Kept = FLimitparComboBoxFld->Text();
    M->FillOutpParComboBoxFld(*FLimitparComboBoxFld);
    std::vector<std::string> Sorted = FLimitparComboBoxFld->Items();
    std::sort(Sorted.begin(), Sorted.end());
    FLimitparComboBoxFld->SetItems(std::move(Sorted));
    FLimitparComboBoxFld->SetText(Kept);
    if (Showing()) UpdateCnameList();
  }
  SetDescrLabelCaption();
  SetPsetTypeNote();
}

void TLimitSchedEqCtrlForm::FormShow() {
  TEqCtrlForm::FormShow();
  const TModelform* M = OwningModelForm();
  // The label stays hidden until the model has got past cmInit, as there is no design value to
  // show before that.
  FLimParDesValLabel->SetVisible(M && M->CalcMode > cmInit);
  FLimParDesValLabel->SetEnabled(true);
}

}  // namespace vyn
