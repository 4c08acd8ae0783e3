/*
 * Provides a control with up to two input values, each taken from user input or from a solver
 * state, and passes the second through a first-order lag. CalcInit must register the lag before
 * CalcListBegin uses it, and DefineStatesAndErrors must assign the state indices before
 * SetStateFromData and SetOffDesignInput read them; index 0 means no state. Input2valstst holds
 * the unlagged command and Input2val the lagged value, and calculation, states and outputs share
 * both. The control-state methods keep fields, series columns and lag settings in step with the
 * chosen source. The rest serves derived controls: shaft lookup, series rows, output lines and
 * checks.
 */
#include "components/controls/inpctrl.h"

#include <cmath>
#include <cstdio>

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Close to the top of the double range, so the bounds exclude hardly more than infinities.
constexpr double Largest = 1.7e308;
// These values are item positions in the radio groups built by StateOpt and must follow the order
// of its item list.
constexpr int ItemUserSpecified = 0;
constexpr int ItemFreeState = 1;

}  // namespace

// The controls of input 2 are created hidden; a derived form that has a second input makes visible
// those it needs.
TInpCtrlForm::TInpCtrlForm(TVyncomp* AOwner) : TCtrlForm(AOwner) {
  auto StateOpt = [this](const char* Name, const char* Caption, bool Visible) {
    TRadioGrpFld& R = Add<TRadioGrpFld>(&General(), Name);
    R.SetCaption(Caption);
    R.SetItems({"User specified", "Free state"});
    R.SetItemIndex(ItemUserSpecified);
    R.SetVisible(Visible);
    // Both radio groups share one handler, which returns at once while the form is not showing, so
    // setting an item from code has no side effects then.
    R.OnClick = [this](TControlBase*) { InputStateOptClick(); };
    return &R;
  };
  auto AlwaysState = [this](const char* Name, bool Visible) {
    TCheckFld& C = Add<TCheckFld>(&General(), Name);
    C.SetCaption("Always create state");
    C.SetHint(
        "Always create the state variable during the design point calculation, even if the "
        "control input is user specified");
    C.SetVisible(Visible);
    return &C;
  };
  FInputStateOpt = StateOpt("InputStateOpt", "Control input value", true);
  FAlwaysCreateStateVar = AlwaysState("AlwaysCreateStateVar", true);
  FInput2StateOpt = StateOpt("Input2StateOpt", "Control input2 value", false);
  FAlwaysCreateStateVar2 = AlwaysState("AlwaysCreateStateVar2", false);

  auto Input = [this](TControlBase* Parent, const char* Name) {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = "Name input2";
    F.SetCustomUnitStr("[ unit ]");
    F.SetDigits(12);
    F.SetDecimals(7);
    F.SetBounds(-Largest, Largest);
    F.SetControllableIfDisabled(true);
    F.SetVisible(false);
    return &F;
  };
  FInput2 = Input(&General(), "Input2");
  // Off-design input as Input1 is, of configurations and off-design cases alike.
  FInput2->SetTag(TagConfigAndODCase);
  FInput2des = Input(&Design(), "Input2des");

  FTimeConst2NumFld = &Add<TNumFld>(&TransTabSheet(), "TimeConst2NumFld");
  FTimeConst2NumFld->EditLabel().Caption = "Time constant 2";
  FTimeConst2NumFld->SetParType(ptTime);
  FTimeConst2NumFld->SetCustomUnitStr("[s]");
  FTimeConst2NumFld->SetHint("Transient table #2 output first order lag time constant");
  FTimeConst2NumFld->SetDecimals(5);
  FTimeConst2NumFld->SetBounds(0, Largest);  // a negative time constant makes the lag unstable
  FTimeConst2NumFld->SetVisible(false);

  FOinput2 = &Add<TCheckFld>(&OutpTSheet(), "Oinput2");
  FOinput2->SetCaption("Control Input2");
  FOinput2->SetHint("Actual parameter value (including 1st order lag if any)");
  FOinput2->SetVisible(false);
  FOinput2cmd = &Add<TCheckFld>(&OutpTSheet(), "Oinput2cmd");
  FOinput2cmd->SetCaption("Control Input2 command");
  FOinput2cmd->SetVisible(false);
}

void TInpCtrlForm::FormCreate() {
  TCtrlForm::FormCreate();
  // Used as the column name of the input 2 outputs and in the error text of CalcListBegin.
  Input2_Name = "Input2";
}

// ---- states ---------------------------------------------------------------------------------------

bool TInpCtrlForm::UseState1() {
  const TModelform* M = OwningModelForm();
  // A state is created for any of three reasons: the input is free, the user asks for it, or
  // another control takes this input as its state. Only the first makes this control read its
  // value back, see SetOffDesignInput.
  return FInputStateOpt->ItemIndex() == ItemFreeState || FAlwaysCreateStateVar->Checked() ||
         (M && InputStateTakenByOtherControl(*M, *this));
}

bool TInpCtrlForm::UseState2() {
  // The last term is a flag that CalcStart clears in cmInit mode, so it has to be set after that
  // and before DefineStatesAndErrors to have an effect.
  return FInput2StateOpt->ItemIndex() == ItemFreeState || FAlwaysCreateStateVar2->Checked() ||
         CreateState2ForOtherControl;
}

// Tells whether some visible input still takes user values. Hidden options are ignored: with input
// 1 free and the input 2 option hidden the answer is false, although the hidden group still stands
// at "User specified". With both hidden there is nothing to set free, hence true.
bool TInpCtrlForm::UserInputActive() {
  const bool Shown1 = FInputStateOpt->Visible(), Shown2 = FInput2StateOpt->Visible();
  if (!Shown1 && !Shown2) return true;
  return (Shown1 && FInputStateOpt->ItemIndex() == ItemUserSpecified) ||
         (Shown2 && FInput2StateOpt->ItemIndex() == ItemUserSpecified);
}

bool TInpCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TCtrlForm::CalcStart(CalcMode)) return false;
  if (CalcMode == cmInit) CreateState2ForOtherControl = false;
  return true;
}

bool TInpCtrlForm::CalcInit() {
  if (!TCtrlForm::CalcInit()) return false;
  // Stays at -1 without a model, and Input2Lag then returns null.
  Input2FirstOrderFnr = -1;
  if (TModelform* M = OwningModelForm()) {
    // The model owns the function and this class keeps only its position, which stays valid while
    // further functions are appended.
    M->TransFunctions.push_back(std::make_unique<TFirstOrder>());
    Input2FirstOrderFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  }
  return true;
}

bool TInpCtrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TCtrlForm::DefineStatesAndErrors(Mode)) return false;
  istate1 = istate2 = 0;
  TModelform* M = OwningModelForm();
  // No input states are added when the ABCD matrices are generated. SetStateFromData skips that
  // mode too.
  if (!M || Mode == cmGenerateABCD) return true;
  if (UseState1()) M->AddState(istate1, ShortIDstr(), "Input1");
  if (UseState2()) M->AddState(istate2, ShortIDstr(), "Input2");
  return true;
}

bool TInpCtrlForm::SetStateFromData() {
  if (!TCtrlForm::SetStateFromData()) return false;
  TModelform* M = OwningModelForm();
  if (!M || M->CalcMode == cmGenerateABCD) return true;
  // The design value is the reference of the conversion. SetOffDesignInput must use the same one
  // to get the input back from the state.
  if (istate1 > 0) M->State(istate1) = StateOfInput(Input1val, Input1valdes);
  if (istate2 > 0) M->State(istate2) = StateOfInput(Input2val, Input2valdes);
  return true;
}

// ---- input values ---------------------------------------------------------------------------------

void TInpCtrlForm::SetDesignInput() {
  TCtrlForm::SetDesignInput();
  // Without a visible design field, Input2valdes keeps the value it already had.
  if (Design().TabVisible() && FInput2des->Visible()) Input2valdes = FInput2des->Value();
  if (AutoResetToDesign()) FInput2->SetValue(Input2valdes);
  // Command and actual value start equal, so the design point carries no lag.
  Input2valstst = Input2valdes;
  Input2val = Input2valdes;
}

void TInpCtrlForm::SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                                     TNumFld& NumFld) {
  const bool Free = Index == 1 ? FInputStateOpt->ItemIndex() == ItemFreeState
                               : FInput2StateOpt->ItemIndex() == ItemFreeState;
  const int iState = Index == 1 ? istate1 : istate2;
  const TModelform* M = OwningModelForm();
  // A state created for another reason than a free input is ignored here, and the value comes from
  // the base class. The same happens if the input is free but has no state, as in ABCD generation.
  if (Free && M && iState > 0) {
    Value = InputOfState(M->State(iState), DesValue);
    SetRunInput(NumFld, Value);
    return;
  }
  TCtrlForm::SetOffDesignInput(Mode, Index, Value, DesValue, NumFld);
}

// Tells which fields the run itself writes. For input 2 that is also the case when the series
// table supplies it.
bool TInpCtrlForm::RunDrives(const TControlBase& Field) const {
  // A free input shows the solver's state.
  if (&Field == &Input1() && FInputStateOpt->ItemIndex() == ItemFreeState) return true;
  if (&Field == FInput2 && (FInput2StateOpt->ItemIndex() == ItemFreeState || SeriesTableGives(2)))
    return true;
  return TCtrlForm::RunDrives(Field);
}

// Returns null without a model, before CalcInit, or when the stored index no longer fits the
// model's list, so callers must test the result.
TTransferfunction* TInpCtrlForm::Input2Lag() const {
  const TModelform* M = OwningModelForm();
  if (!M || Input2FirstOrderFnr < 0 ||
      Input2FirstOrderFnr >= static_cast<int>(M->TransFunctions.size()))
    return nullptr;
  return M->TransFunctions[std::size_t(Input2FirstOrderFnr)].get();
}

bool TInpCtrlForm::CalcListBegin(TCalcMode Mode) {
  if (!TCtrlForm::CalcListBegin(Mode)) return false;
  // At the design point the value set by SetDesignInput stands.
  if (Mode != cmDesign) SetOffDesignInput(Mode, 2, Input2valstst, Input2valdes, *FInput2);
  // Tested before the lag is called, because a NaN or infinity taken into its history would spoil
  // later time steps too.
  if (!std::isfinite(Input2valstst))
    throw Vynexception("Control input " + Input2_Name + " is not a number (" +
                       FloatToStr(Input2valstst) + ")");
  // The lag needs the model's time step, so without a model the command passes through unchanged.
  const TModelform* M = OwningModelForm();
  if (!M) {
    Input2val = Input2valstst;
    return true;
  }
  // The cast gives null both for a missing function and for one of another type, so one test
  // covers the two.
  auto* Lag = dynamic_cast<TFirstOrder*>(Input2Lag());
  if (!Lag) throw Vynexception("Control input 2 lag not initialised");
  Input2val = Lag->Ffirstorder(Mode, TTimeStep(M->dt),
                               TTimeConstant(FTimeConst2NumFld->Value()), Input2valstst);
  return true;
}

bool TInpCtrlForm::Calc(TCalcMode Mode) { return TCtrlForm::Calc(Mode); }

// ---- outputs and report lines ---------------------------------------------------------------------

void TInpCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TCtrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  TOutName Name;
  if (FOinput2->Checked())
    M->AddToOutput(OutPutTarget, Name(Input2_Name, Suffix), Input2val, FInput2->ParType(),
                   CompUnitSystem());
  if (FOinput2cmd->Checked())
    M->AddToOutput(OutPutTarget, Name(Input2_Name, "cmd", Suffix), Input2valstst,
                   FInput2->ParType(), CompUnitSystem());
}

void TInpCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TCtrlForm::GeneralDataToLines(Lines);
  // Hidden and disabled fields are left out, so a control without a second input prints nothing
  // about it.
  for (TNumFld* F : {FInput2, FTimeConst2NumFld})
    if (F->Visible() && F->Enabled()) TEditToLines(Lines, F->EditLabel().Caption, "", *F);
}

void TInpCtrlForm::DesignDataToLines(TStrings& Lines) {
  TCtrlForm::DesignDataToLines(Lines);
  if (FInput2des->Visible() && FInput2des->Enabled())
    TEditToLines(Lines, FInput2des->EditLabel().Caption, "", *FInput2des);
}

void TInpCtrlForm::StateErrorInfoToLines(TStrings& Lines) {
  TCtrlForm::StateErrorInfoToLines(Lines);
  if (istate1 > 0 && istate2 > 0)
    StateBlockToLines(Lines, {{"State 1", istate1, "input1"}, {"State 2", istate2, "input2"}});
  else if (istate1 > 0)
    StateBlockToLines(Lines, {{"State 1", istate1, "input1"}});
  else if (istate2 > 0)
    StateBlockToLines(Lines, {{"State 2", istate2, "input2"}});
}

void TInpCtrlForm::StateBlockToLines(TStrings& Lines,
                                     std::initializer_list<TStateLine> Entries) const {
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  for (const TStateLine& E : Entries) {
    char Buf[160];
    // Longer lines are cut at 159 characters and do not overrun the buffer. Example: label "State
    // 1" with index 3 prints the 3 right-aligned in five places, followed by the description.
    std::snprintf(Buf, sizeof Buf, "%s  %5d    %-s", E.Label, E.Index, E.Description);
    Lines.push_back(Buf);
  }
  Lines.push_back(ReportRule('-'));
}

// ---- control states -------------------------------------------------------------------------------

bool TInpCtrlForm::SeriesTransientInputUsed() {
  return TCtrlForm::SeriesTransientInputUsed() && UserInputActive();
}

void TInpCtrlForm::SetTransTabSheetVisibleEnabledState() {
  TCtrlForm::SetTransTabSheetVisibleEnabledState();
  TTabSheet& Tab = TransTabSheet();
  // The base class decides first and this condition can only hide the tab further: with every
  // visible input free, no series value would be used.
  const bool Visible = Tab.TabVisible() && UserInputActive();
  Tab.SetTabVisible(Visible);
  if (Visible) {
    TTimeSeriesGrid& G = TransGrid();
    // Column 1 belongs to input 1 and column 2 to input 2. A free input hides its own column and
    // leaves the other one open.
    if (G.ColCount() > 1) G.Columns()[1].SetVisible(FInputStateOpt->ItemIndex() == ItemUserSpecified);
    if (G.ColCount() > 2)
      G.Columns()[2].SetVisible(FInput2StateOpt->ItemIndex() == ItemUserSpecified);
  }
  Tab.SetEnabled(Visible);
}

void TInpCtrlForm::InitializeControlStates() {
  TModelform* M = OwningModelForm();
  const bool Advanced = M && M->Options.AdvancedCompOptions;
  for (auto [Opt, Always] : {std::pair{FInputStateOpt, FAlwaysCreateStateVar},
                             {FInput2StateOpt, FAlwaysCreateStateVar2}}) {
    Always->SetVisible(Opt->Visible() && Advanced);
    // A box that cannot be seen is also cleared; otherwise an old tick would go on creating a
    // state the user could not switch off.
    if (!Always->Visible()) Always->SetChecked(false);
  }
  TCtrlForm::InitializeControlStates();
  if (M && M->Options.UseCaseMgmnT) {
    // With case management, the field can be edited only if the earlier rules allow it and the
    // input is not free.
    Input1().SetEnabled(Input1().Enabled() &&
                        FInputStateOpt->ItemIndex() == ItemUserSpecified);
    // Input 2 is also closed while an enabled series table supplies it or while the case controls
    // it.
    const bool Blocked = !FInput2->Enabled() ||
                         (M->SeriesCaseType() && TransEnable().Checked()) ||
                         M->ComponentNumFldCaseControlled(CompNameText(), "Input2");
    FInput2->SetEnabled(!Blocked && FInput2StateOpt->ItemIndex() == ItemUserSpecified);
  }
  // Follows Input2, so a derived form that uses the lag without that field has to show it again
  // after this call.
  FTimeConst2NumFld->SetVisible(FInput2->Visible());
  FOinput2cmd->SetVisible(FOinput2->Visible());
  if (M) {
    const bool LagUsed = M->GetCaseType() == ctpTransient || M->IsConfig();
    FTimeConst2NumFld->SetEnabled(LagUsed);
    FOinput2cmd->SetEnabled(LagUsed);
  }
  TransEnable().SetEnabled(TransTabSheet().TabVisible());
}

// ---- services of the descendants -----------------------------------------------------------------

std::string TInpCtrlForm::BindsNothingWhy() const {
  const TVyncomp* P = Owner();
  // The checks run from the link outwards: no control link at all, a link without a target, a
  // target that gives a reason for reading no control, and a target that reads another kind of
  // control. The first that applies gives the text, and otherwise the base class answers.
  if (!P || !P->GetLink(ltCtrlout)) return TCtrlForm::BindsNothingWhy();
  const TVyncompform* Target = ControlLinkForm();
  if (!Target)
    return IDstr() + " controls no component: its control link is linked to none";
  // A target of another class leaves the reason empty, and the search goes on.
  const auto* Reader = dynamic_cast<const TVynmodelcompform*>(Target);
  if (const std::string Why = Reader ? Reader->ControlInputUnusedWhy() : std::string(); !Why.empty())
    return IDstr() + " controls no component: " + Target->IDstr() +
           ", on its control link, reads no control because " + Why;
  // A component reads the kind of control it casts to and ignores any other.
  std::string Reads;
  if (const auto* R = dynamic_cast<const IControlInputReader*>(Target);
      R && !ReadsControl(*R, *this, Reads))
    return IDstr() + " controls no component: " + Target->IDstr() +
           ", on its control link, reads " + Reads + " only";
  return TCtrlForm::BindsNothingWhy();
}

TVyncompform* TInpCtrlForm::ControlLinkForm() const {
  const TVyncomp* P = Owner();
  return P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
}

// Returns null only after the user has been told, so a caller just has to fail its own step. A
// blank ID gets its own help page, since the remedy differs from that of a wrong one.
TShaft* TInpCtrlForm::FindShaftOrTell(const std::string& ID, const std::string& Kind, int HelpCtx,
                                      int BlankHelpCtx, bool WithHelp) {
  const TModelform* M = OwningModelForm();
  if (TShaft* S = M ? M->GetShaftbyID(ID) : nullptr) return S;
  const bool Blank = Trim(ID).empty();
  CompMessageDlg(MissingShaftText(ID, Kind), TMsgDlgType::mtError, WithHelp ? mbOK | mbHelp : mbOK,
                 WithHelp ? (Blank ? BlankHelpCtx : HelpCtx) : 0);
  return nullptr;
}

bool TInpCtrlForm::NamesShaft(const TStringFld& ShaftIDFld, std::string_view AShaftID) {
  const std::string_view ID = TrimView(ShaftIDFld.Text());
  // Spaces around either ID are ignored, so " 2 " names shaft "2" while "02" does not. A blank
  // field names no shaft, which keeps two blanks from matching.
  return !ID.empty() && ID == TrimView(AShaftID);
}

// Returns true after filling the grid's TimeRow for the model time, false when the table is not
// active. A row that cannot be found is thrown as an exception; Failed is only cleared here.
bool TInpCtrlForm::SeriesRowAtModelTime(bool& Failed) {
  Failed = false;
  if (!SeriesTableActive()) return false;
  const TModelform* M = OwningModelForm();
  // A table that gives no row (its message names the cell) fails the point, also for callers
  // that would keep the field's value instead.
  if (!TransGrid().CalcTimeRowAtTime(M ? M->TransTime : 0))
    throw Vynexception("The series/transient table gives no value at " + FloatToStr(M ? M->TransTime : 0) +
                       " in " + IDstr());
  return true;
}

void TInpCtrlForm::AddCtrlOutput(TOutputTarget Target, const TCheckFld& Box,
                                 std::string_view Name, double Value, TParType Kind) {
  TModelform* M = OwningModelForm();
  if (!M || !Box.Checked()) return;
  TOutName OutName;
  M->AddToOutput(Target, OutName(Name, CompParID()), Value, Kind, CompUnitSystem());
}

void TInpCtrlForm::CheckFinite(double Value, const char* What) const {
  // Infinities are refused along with NaN, under the same message.
  if (!std::isfinite(Value))
    throw Vynexception(std::string(What) + " is not a number in " + IDstr());
}

void TInpCtrlForm::ThrowNotInitialised(const char* What) const {
  throw Vynexception(std::string(What) + " not initialised (run not started) in " + IDstr());
}

void TInpCtrlForm::InputStateOptClick() {
  if (!Showing()) return;
  // The series input is switched off before the control states are rebuilt, because they depend on
  // TransEnable.
  TransEnable().SetChecked(false);
  InitializeControlStates();
  WarnIfOperatingEnvelopeCaseControlled();
  const TModelform* M = OwningModelForm();
  // Stored series data is removed only for a case, with the deletion option on, and once no input
  // uses the table any more. If the user aborts, the grid is not marked as changed.
  if (M && M->Options.DeleteUnusedTransientInputs && M->IsCase() &&
      !SeriesTransientInputUsed()) {
    bool Aborted = false;
    DeleteUnusedTransientInput(false, "upon changing Control input value to Free state",
                               "Delete now?", Aborted);
    if (!Aborted) TransGrid().SetEnforceXMLchanged(true);
  }
}

void TInpCtrlForm::FormActivate() {
  TCtrlForm::FormActivate();
  TTimeSeriesGrid& G = TransGrid();
  // Two rows mean the header and a single data row. That row is filled from the field, so the
  // table starts at the current input 2 value; longer tables are left as entered.
  if (G.RowCount() == 2 && G.ColCount() > 2) G.SetDValues(2, 1, FInput2->Value());
}

}  // namespace vyn
