/*
 * Holds a quantity to the value of a schedule given by an expression, a table or a map. An output
 * parameter gets an error equation that a state elsewhere balances; a component property is
 * written directly, or through a state of this control. A run first binds the chosen names
 * (ResolveSchedComp), then defines states and errors, then writes the property from the state and
 * compares the quantity with the schedule in CalcEquationError. Input1valdes links these steps: it
 * scales both the property state and the error, so the design point must set it before off-design
 * points use it. The last constructors narrow the form to one kind of schedule.
 */
#include "components/controls/eqctrlsched.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {
// Below this size a design value counts as zero and cannot serve as the scale of a state.
constexpr double Tiny = 1e-15;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TSchedEqCtrlForm::TSchedEqCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Schedule equation control");
  SetCompNameText("Generic Schedule");
  SetHelpContext(136000);

  FSchedParGroupBox = &Add<TGroupBox>(&General(), "SchedParGroupBox");
  FSchedParGroupBox->SetCaption("Scheduled parameter");
  FSchedParGroupBox->SetTag(4);
  FSchedOutParRadioBtnFld = &Add<TRadioBtnFld>(FSchedParGroupBox, "SchedOutParRadioBtnFld");
  FSchedOutParRadioBtnFld->SetCaption("Output parameter");
  FSchedOutParRadioBtnFld->SetHint(
      "This adds an error equation and requires a state variable specified elsewhere");
  FSchedOutParRadioBtnFld->SetChecked(true);
  FSchedCompPropRadioBtnFld = &Add<TRadioBtnFld>(FSchedParGroupBox, "SchedCompPropRadioBtnFld");
  FSchedCompPropRadioBtnFld->SetCaption("Component property");
  FSchedParSelectComboBoxFld = &Add<TComboBoxFld>(FSchedParGroupBox, "SchedParSelectComboBoxFld");
  FSchedCompSelectComboBoxFld =
      &Add<TComboBoxFld>(FSchedParGroupBox, "SchedCompSelectComboBoxFld");
  FODLabel = &Add<TLabel>(FSchedParGroupBox, "ODLabel");
  FODLabel->SetCaption("OD");
  FSchedCompPropSelectComboBoxFld =
      &Add<TComboBoxFld>(FSchedParGroupBox, "SchedCompPropSelectComboBoxFld");
  FDPLabel = &Add<TLabel>(FSchedParGroupBox, "DPLabel");
  FDPLabel->SetCaption("DP");
  FSchedCompDesPropSelectComboBoxFld =
      &Add<TComboBoxFld>(FSchedParGroupBox, "SchedCompDesPropSelectComboBoxFld");
  // The lists say what they choose (the labels name the two properties).
  FSchedParSelectComboBoxFld->SetCustomIDstring("Output parameter");
  FSchedCompSelectComboBoxFld->SetCustomIDstring("Component");
  FODLabel->FocusControl = FSchedCompPropSelectComboBoxFld;
  FDPLabel->FocusControl = FSchedCompDesPropSelectComboBoxFld;
  FMakePropStateCheckFld = &Add<TCheckFld>(FSchedParGroupBox, "MakePropStateCheckFld");
  FMakePropStateCheckFld->SetCaption("Property is State");
  FMakePropStateCheckFld->SetChecked(true);
  FUnitLabel = &Add<TLabel>(&ExpressionGroupBox(), "UnitLabel");
  FUnitLabel->SetCaption("[unit]");

  for (TRadioBtnFld* B : {FSchedOutParRadioBtnFld, FSchedCompPropRadioBtnFld})
    B->OnClick = [this](TControlBase*) { SchedOutParRadioBtnFldClick(); };
  FSchedParSelectComboBoxFld->OnChange = [this](TControlBase*) { SchedParSelectComboBoxFldChange(); };
  FSchedCompSelectComboBoxFld->OnChange = [this](TControlBase*) {
    SchedCompSelectComboBoxFldChange();
  };
  FSchedCompPropSelectComboBoxFld->OnChange = [this](TControlBase*) {
    SchedCompPropSelectComboBoxFldChange();
  };
  FSchedCompDesPropSelectComboBoxFld->OnChange = [this](TControlBase*) {
    SchedCompDesPropSelectComboBoxFldChange();
  };
  FMakePropStateCheckFld->OnClick = [this](TControlBase*) { MakePropStateCheckFldClick(); };
  // The user checking "Determinate relation" on the shown form unchecks "Property is State";
  // refreshing the control states does not, since it also follows loading a node and reading
  // values: the value the project stores stays (a reference model that keeps both boxes lost its
  // state on loading, while a case of it, whose box is disabled, kept it).
  NoErrorCheckFld().OnClick = [this](TControlBase*) {
    if (!Showing()) return;
    if (NoErrorCheckFld().Checked()) FMakePropStateCheckFld->SetChecked(false);
    InitializeControlStates();
  };

  Input1().EditLabel().Caption = "Expression result";  // the actual value, shown after each error
  NoErrorCheckFld().SetCaption("Determinate relation (no equation)");
  NoErrorCheckFld().SetVisible(true);
  // Disabled at first because an output parameter is the default choice; InitializeControlStates
  // enables the box in property mode, since only a property can be set without an equation.
  NoErrorCheckFld().SetEnabled(false);
  Design().SetTabVisible(false);
  TransTabSheet().SetTag(-2);
  TransTabSheet().SetTabVisible(false);
  ExpressionGroupBox().SetVisible(true);
  TableTabSheet().SetTabVisible(true);
  MapTabSheet().SetTabVisible(true);
  Input1_Name = "Expression Result";
}

void TSchedEqCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "Expression Result";
}

// ---- names resolved once ---------------------------------------------------------------------------

void TSchedEqCtrlForm::ResolveSchedComp() {
  // Everything is cleared before the early returns, so a changed name or mode leaves no binding to
  // an earlier component. Afterwards a null SchedComp means that there is no model, that an output
  // parameter is scheduled, or that no component has the chosen name.
  SchedComp = nullptr;
  FOD.Clear();
  FDP.Clear();
  FODFault.clear();
  FDPFault.clear();
  const TModelform* M = OwningModelForm();
  if (!M || !PropertyMode()) return;
  SchedComp = M->FindVyncompform(FSchedCompSelectComboBoxFld->Text());
  if (!SchedComp) return;
  // An empty name is no fault, it only leaves the property unbound. A message from Bind goes
  // before the general one here. Faults are kept rather than raised, because this also runs while
  // the form is merely being filled: DefineStatesAndErrorsDP reports the design fault and
  // SetOffDesignInput throws the off-design one.
  const auto Resolve = [this](TDrivenProperty& P, const TComboBoxFld& Box, bool Design) {
    const std::string& Name = Box.Text();
    if (TrimView(Name).empty()) return std::string();
    std::string Fault = P.Bind(SchedComp, Name, Name, Design);
    if (Fault.empty() && !P.Bound())
      Fault = "Property " + Name + " of " + SchedComp->IDstr() +
              " not found (or not a number that can be set) in " + IDstr();
    return Fault;
  };
  FODFault = Resolve(FOD, *FSchedCompPropSelectComboBoxFld, false);
  FDPFault = Resolve(FDP, *FSchedCompDesPropSelectComboBoxFld, true);
}

// ---- values ----------------------------------------------------------------------------------------

double TSchedEqCtrlForm::GetModelValue() {
  // A value that ScheduleValueSet supplies goes before the expression, so the error equation, the
  // directly written property and the design reference all follow it alike.
  double Driven = 0;
  return ScheduleValueSet(Driven) ? Driven : GetExpressionResultValue();
}

// In output parameter mode the result is false when the name is not found or its value is NaN, and
// the caller must then not use Value. In property mode it is true without a further test.
// FSchedParIndex carries the place of the parameter from one look-up to the next.
bool TSchedEqCtrlForm::GetScheduleParValue(double& Value) {
  const TModelform* M = OwningModelForm();
  if (!PropertyMode()) {
    Value = NaN;
    if (!M || !M->NamedOutputValue(FSchedParSelectComboBoxFld->Text(), FSchedParIndex, Value))
      return false;
    return !std::isnan(Value);
  }
  // This relies on the order of TCalcMode: modes up to cmDesSeries read the design property, later
  // ones the off-design property. Without a model the design property is read.
  const bool OffDesign = M && M->CalcMode > cmDesSeries;
  Value = (OffDesign ? FOD : FDP).Get();
  return true;
}

void TSchedEqCtrlForm::CalcEquationError(TEqCtrlForm* /*Sender*/, double& E) {
  double Actual = NaN;
  if (!GetScheduleParValue(Actual))
    throw Vynexception(Format("Invalid scheduled value (%g)", {Actual}) + " of " +
                       FSchedParSelectComboBoxFld->Text() + " in " + IDstr());
  // The input field shows what the quantity is, not what it should be; the target enters only in
  // the next line. Input1valdes is the reference of the normalised error, so a stale design value
  // would distort the error even with a right target.
  ShowInInput1(Actual);
  E = NormalisedError(GetModelValue(), Actual, Input1valdes);
}

void TSchedEqCtrlForm::SetScheduledProperty(double Value) { FOD.Set(Value); }

std::string TSchedEqCtrlForm::PropUnusedWhy(const std::string& PropName) const {
  if (PropName == "_CtrlInput1")
    return "its schedule gives the value the control holds the quantity to; its input shows the "
           "quantity's actual value";
  return TEqCtrlForm::PropUnusedWhy(PropName);
}

// The first text found wins: the base class's, then that of the off-design property, then that of
// the design property.
std::string TSchedEqCtrlForm::LimitDecidedPoint() {
  std::string Text = TEqCtrlForm::LimitDecidedPoint();
  if (Text.empty() && Active() && PropertyMode()) Text = FOD.UnreadWhy();
  if (Text.empty() && Active() && PropertyMode()) Text = FDP.UnreadWhy();
  return Text;
}

bool TSchedEqCtrlForm::DrivesValue(const TValueAt& V) const {
  const TModelform* M = OwningModelForm();
  // The component is looked up by name instead of through SchedComp, so the answer follows the
  // present selection even when no run has bound it yet.
  const TVyncompform* C = M ? M->FindVyncompform(FSchedCompSelectComboBoxFld->Text()) : nullptr;
  if (!C || C != V.Form || !Active() || !PropertyMode()) return false;
  return DrivenPropertyValue(*C, *FSchedCompPropSelectComboBoxFld).Meets(V) ||
         DrivenPropertyValue(*C, *FSchedCompDesPropSelectComboBoxFld).Meets(V);
}

std::string TSchedEqCtrlForm::SharedDriveFault() const {
  if (!Active() || !PropertyMode()) return {};
  return FOD.SharedFault().empty() ? FDP.SharedFault() : FOD.SharedFault();
}

// ---- the calculation -------------------------------------------------------------------------------

bool TSchedEqCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TEqCtrlForm::CalcStart(CalcMode)) return false;
  // Bound anew at every run: a component taken off the model leaves no pointer behind.
  ResolveSchedComp();
  return true;
}

bool TSchedEqCtrlForm::CalcInit() {
  if (!TEqCtrlForm::CalcInit()) return false;
  ResolveSchedComp();
  return true;
}

bool TSchedEqCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  // The remembered place of the output parameter is dropped at each new state calculation, so the
  // first look-up searches by name again. Both properties are told of the new point before the
  // base class starts it.
  FSchedParIndex = -1;
  FOD.PointStarts();
  FDP.PointStarts();
  return TEqCtrlForm::CalcNewStateStart(CalcMode);
}

bool TSchedEqCtrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TEqCtrlForm::DefineStatesAndErrors(Mode)) return false;
  // Reset after the base call, so that only the property state added below can give an index. It
  // stays -1 for an output parameter, an inactive control or a directly written property, and the
  // later tests on istate take that as having no state.
  istate = -1;
  TModelform* M = OwningModelForm();
  if (M && Active() && PropertyMode() && FMakePropStateCheckFld->Checked())
    M->AddState(istate, ShortIDstr(), "Property");
  return true;
}

bool TSchedEqCtrlForm::DefineStatesAndErrorsDP(TCalcMode Mode) {
  // Indices of an earlier definition name other components' states and errors now.
  ierror = istate = -1;
  // Without a design property the design point needs neither state nor error. Both indices stay
  // -1, and CalcListEnd then takes the schedule value as the design reference.
  if (TrimView(FSchedCompDesPropSelectComboBoxFld->Text()).empty()) return true;
  // A design property given that names nothing the design point reads would make a state
  // without effect (the solver would meet a singular Jacobian and could not say why): refused
  // here, as off design.
  if (Active() && PropertyMode() && (!SchedComp || !FDPFault.empty())) {
    CompMessageDlg(!SchedComp ? Format("Property or Property component not specified in %s", {IDstr()})
                              : FDPFault,
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Only an inactive control or one scheduling an output parameter gets here without a component;
  // the test above has refused the rest.
  if (!SchedComp) return true;
  // Cleared for each definition, so that the first SetDesignInput after it reads the reference
  // value from the property again.
  ErrorParDesValueAssigned = false;
  StateParDesValueAssigned = false;
  if (!TEqCtrlForm::DefineStatesAndErrorsDP(Mode)) return false;
  TModelform* M = OwningModelForm();
  if (M && Active()) {
    const std::string Description =
        SchedComp->IDstr() + " " + FSchedCompPropSelectComboBoxFld->Text();
    // Error and state are added as a pair, which keeps the number of equations equal to the number
    // of unknowns.
    M->AddError(ierror, ShortIDstr(), Description);
    M->AddState(istate, ShortIDstr(), Description);
  }
  return true;
}

void TSchedEqCtrlForm::SetDesignInput() {
  TModelform* M = OwningModelForm();
  if (!M) return;
  switch (M->DPiterState) {
    case dpFirstIterCalc:
    case dpIterating:
      // The reference is read once, because from then on the property holds the value written
      // below. With a property of 0.8 and a state of 1.05 the result is 0.84; reading the property
      // again would give 0.84 x 1.05 = 0.882 in the next iteration, and the scaling would pile up.
      if (!StateParDesValueAssigned) {
        StateParDesValue = FDP.Get();
        // A product with zero would stay zero whatever the state, so the solver could not move the
        // property; with 1 the property equals the state.
        if (std::abs(StateParDesValue) < Tiny) StateParDesValue = 1;
        StateParDesValueAssigned = true;
      }
      // Without a scheduled property the reference is the schedule value CalcListEnd took.
      if (!SchedComp) return;
      // Without a state the property keeps its reference value. An inactive control still works
      // out Input1valdes but leaves the property untouched.
      Input1valdes = istate > 0 ? M->State(istate) * StateParDesValue : StateParDesValue;
      if (Active()) FDP.Set(Input1valdes);
      break;
    case dpDPfound:
      if (!SchedComp) {
        StateParDesValue = 1;
        return;
      }
      // With the design point found, the reference for off design is fixed: the schedule value
      // when the property is a state, else the value the off-design property has now. Nothing is
      // written to the property here.
      if (FMakePropStateCheckFld->Checked())
        StateParDesValue = GetModelValue();
      else
        StateParDesValue = FOD.Get();
      if (std::abs(StateParDesValue) < Tiny) StateParDesValue = 1;
      Input1valdes = StateParDesValue;
      break;
    default:
      break;
  }
}

bool TSchedEqCtrlForm::CalcListEnd(TCalcMode Mode) {
  // No design error exists here, so the schedule value itself becomes the reference, and the
  // present and starting input values are set equal to it. This comes before the base call, so
  // that the base class works with the new values.
  if (Mode == cmDesign && Active() && ierror < 1) {
    Input1valdes = GetModelValue();
    if (AutoResetToDesign()) Input1().SetValue(Input1valdes);
    Input1val = Input1valstst = Input1valdes;
  }
  if (!TEqCtrlForm::CalcListEnd(Mode)) return false;
  if (Mode == cmDesign && ierror > 0 && Active()) {
    // The schedule may depend on results of the whole component list, so the target is read at its
    // end. Input1valdes must be renewed before the error is computed, as it is the reference of
    // that error.
    Input1valdes = GetModelValue();
    double E = 0;
    CalcEquationError(this, E);
    SetModelError(ierror, E);
  }
  return true;
}

bool TSchedEqCtrlForm::DesignPointReads(const TControlBase& Field) const {
  // Once a design property is named, the design equation compares it with the schedule, so the
  // expression counts as an input of the design point.
  if (&Field == &ExpressionFld() && !TrimView(FSchedCompDesPropSelectComboBoxFld->Text()).empty())
    return true;
  return TEqCtrlForm::DesignPointReads(Field);
}

void TSchedEqCtrlForm::SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                                         TNumFld& NumFld) {
  TEqCtrlForm::SetOffDesignInput(Mode, Col, Value, DesValue, NumFld);
  // An output parameter needs nothing more than the base class does, since the state that balances
  // it lies elsewhere.
  if (!Active() || !PropertyMode()) return;
  // An incomplete choice stops the calculation with an exception here, whereas the design
  // definition shows a message and returns false.
  if (TrimView(FSchedCompSelectComboBoxFld->Text()).empty() ||
      TrimView(FSchedCompPropSelectComboBoxFld->Text()).empty() || !SchedComp)
    throw Vynexception(Format("Property or Property component not specified in %s", {IDstr()}));
  // A name that reaches no number an off-design run reads would leave the property (and a state
  // made of it) without effect: the solver would meet a singular Jacobian instead of this. A
  // design value written here would change the next design point.
  if (!FODFault.empty()) throw Vynexception(FODFault);
  // A property that is no state takes the schedule value straight away, so no equation is needed
  // to reach it.
  if (!FMakePropStateCheckFld->Checked()) {
    SetScheduledProperty(GetModelValue());
    return;
  }
  TModelform* M = OwningModelForm();
  if (!M || istate <= 0) return;
  const double s = M->State(istate);
  // State 1 stands for the design value: with a design value of 0.8, a state of 1.1 writes 0.88.
  // Around a design value of zero the product could not move, so the distance from 1 is used
  // instead: 1 writes 0 and 1.1 writes 0.1.
  SetScheduledProperty(std::abs(Input1valdes) < Tiny ? s - 1 : Input1valdes * s);
}

void TSchedEqCtrlForm::CalcDummyError() {
  TModelform* M = OwningModelForm();
  if (M && FMakePropStateCheckFld->Checked() && ierror > 0 && istate > 0) {
    // This equation is met at state 1, and a state of 1.05 gives an error of 0.05. The error
    // changes one to one with the state, so the state keeps an effect and the Jacobian does not
    // become singular through it.
    SetModelError(ierror, M->State(istate) - 1);
    return;
  }
  // An error kept without a state of its own: the base equation, by "Corresponding state nr.".
  TEqCtrlForm::CalcDummyError();
}

// ---- reports ---------------------------------------------------------------------------------------

void TSchedEqCtrlForm::InsertStateInfoToLines(TStrings& Lines) {
  if (Active() && PropertyMode() && FMakePropStateCheckFld->Checked())
    Lines.push_back(Format("State 1  %5d    %-s",
                           {istate, (SchedComp ? SchedComp->IDstr() : std::string()) + " " +
                                        FSchedCompPropSelectComboBoxFld->Text()}));
}

void TSchedEqCtrlForm::StateErrorDPInfoToLines(TStrings& Lines) {
  TEqCtrlForm::StateErrorDPInfoToLines(Lines);
  // An index of zero or less means that no error is defined; the header and the rule are then left
  // out too, while the lines of the base class stay.
  if (ierror <= 0) return;
  StateErrorHeaderToLines(Lines, IDstr());
  if (SchedComp) {
    const std::string What = SchedComp->IDstr() + " " + FSchedCompDesPropSelectComboBoxFld->Text();
    Lines.push_back(Format("StateDP  %5d    %-s", {istate, What}));
    Lines.push_back(Format("ErrorDP  %5d    %-s", {ierror, What}));
  }
  Lines.push_back(ReportRule('-'));
}

void TSchedEqCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TEqCtrlForm::GeneralDataToLines(Lines);
  // A hidden General page ends the report here, so the table and map data at the end are left out
  // as well.
  if (!General().TabVisible()) return;
  for (const TCheckFld* C : {&ActiveCheckFld(), &AlwaysCreateErrorVar()})
    if (C->Visible()) Lines.push_back(C->Caption() + (C->Checked() ? ": Checked" : ": Un-checked"));
  if (DeactivateState().Visible())
    Lines.push_back(DeactivateState().EditLabel().Caption + ": " +
                    Format("%d", {DeactivateState().AsInteger()}));
  if (FSchedParGroupBox->Visible()) {
    if (PropertyMode()) {
      Lines.push_back("Scheduled component property: " + FSchedCompSelectComboBoxFld->Text());
      if (FMakePropStateCheckFld->Checked()) {
        Lines.push_back("OD property: " + FSchedCompPropSelectComboBoxFld->Text());
        if (!FSchedCompDesPropSelectComboBoxFld->Text().empty())
          Lines.push_back("DP property: " + FSchedCompDesPropSelectComboBoxFld->Text());
      }
    } else {
      Lines.push_back("Scheduled output parameter: " + FSchedParSelectComboBoxFld->Text());
    }
  }
  if (ExpressionGroupBox().Visible()) Lines.push_back("Expression: " + ExpressionFld().Text());
  TableAndMapDataToLines(Lines);
}

// ---- form ------------------------------------------------------------------------------------------

void TSchedEqCtrlForm::SetScheduleValueCaption() {
  std::string Caption = "Scheduled value";
  std::string Unit;
  const TModelform* M = OwningModelForm();
  if (!PropertyMode()) {
    const std::string& Par = FSchedParSelectComboBoxFld->Text();
    if (!Par.empty()) Caption += "->" + Par;
    // The index is tested before use, since an empty or unknown parameter has no place in the unit
    // list.
    if (const int i = M ? M->OutputDataArrayIndex(Par) : -1; i >= 0)
      Unit = M->OutputDataUnits[std::size_t(i)];
  } else if (!FSchedCompSelectComboBoxFld->Text().empty() &&
             !FSchedCompPropSelectComboBoxFld->Text().empty()) {
    Caption += "->" + FSchedCompSelectComboBoxFld->Text() + "_" +
               FSchedCompPropSelectComboBoxFld->Text();
  }
  ScheduleValue().EditLabel().Caption = Caption;
  if (!PropertyMode() && Unit.empty()) return;  // an unknown parameter keeps the labels
  // Property mode arrives here with an empty unit, which clears the unit left by an output
  // parameter chosen before.
  ScheduleValue().EditUnitLabel().Caption = Unit;
  FUnitLabel->SetCaption(Unit);
}

void TSchedEqCtrlForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  TModelform* M = OwningModelForm();
  if (M) {
    {
      // The text is taken before the list is filled and put back after it, so the stored choice
      // does not depend on what filling does to it. The component list below is treated alike.
      const std::string Kept = FSchedParSelectComboBoxFld->Text();
      M->FillOutpParComboBoxFld(*FSchedParSelectComboBoxFld);
      FSchedParSelectComboBoxFld->SetText(Kept);
    }
    TCompNameList Names;
    M->GetComponentNames(Names);
    std::vector<std::string> Items;
    for (const TCompNameItem& I : Names) Items.push_back(I.Name);
    // By name: the list (and the place of the stored choice in it) is the same whichever node
    // was shown before, whatever order the components were read in.
    std::sort(Items.begin(), Items.end());
    const std::string Kept = FSchedCompSelectComboBoxFld->Text();
    FSchedCompSelectComboBoxFld->SetItems(std::move(Items));
    FSchedCompSelectComboBoxFld->SetText(Kept);
    // Filled whenever the states are set, also on a load: the stored choice then reads with its
    // place in the list, as the window shows it.
    {
      // This must follow the SetText above, because the component is found by the text of that
      // box, and its property lists can be filled only once it is known.
      ResolveSchedComp();
      if (SchedComp) {
        // Only what the control can drive: what each run reads and does not compute itself.
        FillPropertyComboBox(*this, *SchedComp, *FSchedCompPropSelectComboBoxFld, "_", true);
        FillPropertyComboBox(*this, *SchedComp, *FSchedCompDesPropSelectComboBoxFld, "__", true);
      }
    }
  }
  if (FSchedParGroupBox->Enabled()) {
    const bool Prop = PropertyMode();
    const bool Determinate = NoErrorCheckFld().Checked();
    FSchedParSelectComboBoxFld->SetEnabled(!Prop);
    FSchedCompSelectComboBoxFld->SetEnabled(Prop);
    FSchedCompPropSelectComboBoxFld->SetEnabled(Prop);
    FODLabel->SetEnabled(Prop);
    FMakePropStateCheckFld->SetEnabled(Prop && !Determinate);
    // A design property makes sense for a property that is a state or is set without an equation.
    // In other cases its text is emptied below, not just greyed, because DefineStatesAndErrorsDP
    // goes by the text and would still act on a name left there.
    const bool DP = Prop && (FMakePropStateCheckFld->Checked() || Determinate);
    FSchedCompDesPropSelectComboBoxFld->SetEnabled(DP);
    FDPLabel->SetEnabled(DP);
    if (!DP) FSchedCompDesPropSelectComboBoxFld->SetText("");
    NoErrorCheckFld().SetEnabled(Prop);
  }
  SetScheduleValueCaption();
  // In a case the control can be switched only when its property is set directly or brings its own
  // state. The equation of an output parameter leans on a state elsewhere, so switching it alone
  // would upset the balance of states and errors.
  if (M && M->IsCase())
    ActiveCheckFld().SetEnabled(PropertyMode() && (NoErrorCheckFld().Checked() ||
                                                   FMakePropStateCheckFld->Checked()));
  else
    ActiveCheckFld().SetEnabled(true);
}

void TSchedEqCtrlForm::SchedOutParRadioBtnFldClick() {
  // Both radio buttons call this. Changes made while the form is not shown, as on loading, cause
  // no refresh here; the same holds for the two handlers below.
  if (Showing()) InitializeControlStates();
}

void TSchedEqCtrlForm::MakePropStateCheckFldClick() {
  if (Showing()) InitializeControlStates();
}

void TSchedEqCtrlForm::SchedCompSelectComboBoxFldChange() {
  if (Showing()) InitializeControlStates();
}

// ---- the three form variants -------------------------------------------------------------------------

TEqSchedForm::TEqSchedForm(TVyncomp* AOwner) : TSchedEqCtrlForm(AOwner) {
  SetCaption("Equation Schedule");
  SetCompNameText("Equation control");
  ID().SetText("eqc");
  SetHelpContext(122000);
  // With the table and map pages hidden, the expression is the only schedule source the user can
  // edit.
  TableTabSheet().SetTabVisible(false);
  MapTabSheet().SetTabVisible(false);
}

void TSchedEqCtrlForm::ScheduleBySingleSource(const char* Expression, TTabSheet& Source,
                                              TTabSheet& Unused, const char* PageCaption) {
  ExpressionGroupBox().SetCaption("Scheduled parameter");
  ExpressionGroupBox().SetVisible(false);
  // The fixed expression just names the output of the table or map, so these variants get their
  // value along the same path as a typed expression. Its box is hidden, which keeps the user from
  // changing that text.
  ExpressionFld().SetText(Expression);
  Unused.SetTabVisible(false);
  Source.SetCaption(PageCaption);
}

TMapSchedForm::TMapSchedForm(TVyncomp* AOwner) : TSchedEqCtrlForm(AOwner) {
  SetCaption("Map schedule");
  SetCompNameText("Map Schedule");
  SetHelpContext(124000);
  ScheduleBySingleSource("MAPOUT", MapTabSheet(), TableTabSheet(), "Map");
}

TTable1DSchedForm::TTable1DSchedForm(TVyncomp* AOwner) : TSchedEqCtrlForm(AOwner) {
  SetCaption("1-D Lookup table schedule");
  SetCompNameText("TableSchedule");
  SetHelpContext(123000);
  ScheduleBySingleSource("TABLEOUT", TableTabSheet(), MapTabSheet(), "Table");
  OutputParNameComboBox().SetCustomIDstring("Select parameter");
}

}  // namespace vyn
