/*
 * Carries one equation through the phases of a model run. DefineStatesAndErrors asks the model for
 * an error index, CalcNewStateStart binds the procedure that computes the error, and CalcListEnd
 * takes the reference at design or writes the error off design. The index ierror links these
 * phases: without a positive one nothing is written to the error vector. Values to be shown in
 * Input1 are held back during the point and flushed at its end, so code that needs the current
 * value reads Input1Value and not the field. The remaining code keeps the form's fields in step
 * with the options and writes the report blocks.
 */
#include "components/controls/eqctrl.h"

#include <cmath>

#include <bitset>

#include "kernel/compbase/kernelutils.h"
#include "kernel/compbase/shownerror.h"
#include "maps/mapcontrol.h"
#include "model/modelform.h"
#include "numfields/runwrites.h"
#include "support/numtext.h"

namespace vyn {

namespace {
constexpr double Huge = 1.7e308;
constexpr double RefTiny = 1e-15;  // a reference at or below it does not normalise
}  // namespace

void LimitTextLength(TStringFld& Fld, std::size_t MaxChars) {
  // The earlier handler is copied into the new one, so limits and handlers can be chained. Code
  // that later assigns OnChange outright drops the limit unless it keeps and calls this handler.
  TNotifyEvent Then = Fld.OnChange;
  Fld.OnChange = [&Fld, MaxChars, Then](TControlBase* Sender) {
    const std::string& T = Fld.Text();
    std::size_t Chars = 0, Cut = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the loop stops
    // on the first byte of the first character too many and never splits one. With MaxChars 3,
    // "aébc" takes five bytes; the loop stops at Cut = 4 and "aéb" remains.
    for (; Cut < T.size(); ++Cut)
      if ((static_cast<unsigned char>(T[Cut]) & 0xC0) != 0x80 && ++Chars > MaxChars) break;
    if (Cut < T.size()) {
      Fld.SetText(T.substr(0, Cut));  // raises OnChange again, now within the limit
      // The nested OnChange has already called Then for the shortened text; going on would call it
      // a second time.
      return;
    }
    if (Then) Then(Sender);
  };
}

void StateErrorHeaderToLines(TStrings& Lines, const std::string& IDstr) {
  Lines.push_back("");
  Lines.push_back(IDstr);
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
}

void AddOutputNamed(TModelform& M, TOutputTarget Target, std::string& Name, std::string_view Stem,
                    std::string_view Suffix, double Value, TParType Kind, TUnitSystem Units) {
  Name.assign(Stem).append(Suffix);
  M.AddToOutput(Target, Name, Value, Kind, Units);
}

void FillPropertyComboBox(const TVynmodelcompform& Driver, TVyncompform& Comp, TComboBoxFld& Box,
                          const std::string& Key, bool DrivableOnly, bool Drives) {
  TStrings Items;
  Comp.GetPropertyList(Items, Key, DrivableOnly);
  if (DrivableOnly || Drives) Driver.DropDrivenElsewhere(Comp, Items);
  // Read before the items are replaced and written back afterwards, so that the shown choice
  // outlasts the refill.
  const std::string Kept = Box.Text();
  Box.SetItems(std::move(Items));
  Box.SetText(Kept);
}

TEqCtrlForm::TEqCtrlForm(TVyncomp* AOwner) : TCtrlForm(AOwner) {
  SetCaption("Error Equation control form");

  FDeactivateState = &Add<TNumFld>(&General(), "DeactivateState");
  FDeactivateState->EditLabel().Caption = "Corresponding state nr. for deactivation";
  FDeactivateState->SetDecimals(0);
  FDeactivateState->SetDigits(12);
  // Zero and negative numbers are accepted and mean that no state is named; CalcDummyError then
  // does nothing.
  FDeactivateState->SetBounds(-Huge, 1000);
  FDeactivateState->SetValidate(true);
  FDeactivateState->SetVisible(false);

  FAlwaysCreateErrorVar = &Add<TCheckFld>(&General(), "AlwaysCreateErrorVar");
  FAlwaysCreateErrorVar->SetCaption("Always create error equation");
  FAlwaysCreateErrorVar->SetHint(
      "Create the error equation during the design point calculation,\r\neven when the control "
      "is not active");
  FAlwaysCreateErrorVar->OnClick = [this](TControlBase*) { ActiveCheckFldClick(); };

  FNoErrorCheckFld = &Add<TCheckFld>(&General(), "NoErrorCheckFld");
  FNoErrorCheckFld->SetCaption("Omit error equation");
  FNoErrorCheckFld->SetHint("Omit the error equation (for a determinate relation property control)");
  FNoErrorCheckFld->SetTag(4);
  FNoErrorCheckFld->SetVisible(false);

  FScheduleValue = &Add<TNumFld>(&General(), "ScheduleValue");
  FScheduleValue->EditLabel().Caption = "Schedule Value";
  FScheduleValue->SetCustomUnitStr("[ unit ]");
  FScheduleValue->SetDecimals(7);
  FScheduleValue->SetDigits(12);
  FScheduleValue->SetBounds(-Huge, Huge);
  FScheduleValue->SetValidate(true);
  FScheduleValue->SetAllowEmpty(true);
  // An empty field has to store NaN, because ScheduleValueSet tells "not driven" from a driven 0
  // by that alone.
  FScheduleValue->SetClearIsNaN(true);
  FScheduleValue->Clear();
  FScheduleValue->SetTag(9);  // an input in every configuration and case
  FScheduleValue->SetVisible(false);

  Input1().SetVisible(false);
  Input1des().SetVisible(false);
  Input1().SetDecimals(7);
  Input1().SetDigits(12);
}

// ---- values ----------------------------------------------------------------------------------------

bool TEqCtrlForm::ScheduleValueSet(double& Value) const {
  // Drivers write values, not text: the stored value is read without looking at the text.
  Value = FScheduleValue->GetFValue();
  // A driven 0 counts as set. Value is overwritten even when the result is false, and then holds
  // NaN, so callers must test the result before they use it.
  return !std::isnan(Value);
}

// While a shown value is pending the field still holds the old one, so reading Input1 directly
// during a point can give a stale number.
double TEqCtrlForm::Input1Value() { return FInput1ShowPending ? FInput1Shown : Input1().Value(); }

void TEqCtrlForm::FlushInput1() {
  if (!FInput1ShowPending) return;
  // Cleared before the field is written, so that a call arriving from within SetValue finds
  // nothing left to do.
  FInput1ShowPending = false;
  Input1().SetValue(FInput1Shown);
}

bool TEqCtrlForm::RunDrives(const TControlBase& Field) const {
  // The model's value shown where the user gives the desired value (or the schedule's result):
  // the run's, never the user's, and no later run reads it as the desired value.
  return (&Field == &Input1() && Active()) || TCtrlForm::RunDrives(Field);
}

bool TEqCtrlForm::CalcNewStateEnd(TCalcMode CalcMode) {
  // Flushed before the base ends the point, so that the base already meets the field with its
  // final value.
  FlushInput1();
  return TCtrlForm::CalcNewStateEnd(CalcMode);
}

bool TEqCtrlForm::CalcFinally(TCalcMode CalcMode) {
  // Catches a value still pending when the run ends; after a flush in CalcNewStateEnd it does
  // nothing.
  FlushInput1();
  return TCtrlForm::CalcFinally(CalcMode);
}

double TEqCtrlForm::NormalisedError(double m, double d, double Ref) {
  // With m = 105, d = 100 and Ref = 50 the error is 0.1; with Ref = 0 it is the plain difference
  // 5. The sign of Ref is kept in the division, so a negative reference turns the sign of the
  // error round.
  return std::abs(Ref) > RefTiny ? (m - d) / Ref : m - d;
}

void TEqCtrlForm::SetModelError(int Index, double E) {
  // Tested before the store, so that no NaN or infinity gets into the model's error vector from
  // here.
  if (!std::isfinite(E))
    throw Vynexception("Equation error of " + Input1_Name + " is not a number (" + FloatToStr(E) +
                       ") in " + IDstr());
  // The model is not tested for null: CalcListEnd comes here only with ierror above 0, and that
  // index is requested only from an existing model.
  OwningModelForm()->Error(Index) = E;
}

void TEqCtrlForm::ReportOncePerRun(unsigned Kind, const std::string& Msg, int HelpCtx,
                                   TMsgDlgButtons Buttons) {
  // Each kind must be a bit of its own. After kinds 1 and 2 the mask is 3, and a further report of
  // either returns here; a kind that shared a bit with another would be silenced by it.
  if (FReportedThisRun & Kind) return;
  FReportedThisRun |= Kind;
  CompMessageDlg(Msg, TMsgDlgType::mtError, Buttons, HelpCtx);
}

void TEqCtrlForm::CalcEquationError(TEqCtrlForm* /*Sender*/, double& E) {
  E = NormalisedError(GetModelValue(), Input1Value(), Input1valdes);
}

void TEqCtrlForm::CalcDummyError() {
  const int k = FDeactivateState->AsInteger();
  // Returns before the display update as well, so Input1 keeps its content when no state is named.
  if (k <= 0) return;
  TModelform* M = OwningModelForm();
  // The error is state k minus 1, so the solver's zero is reached at a state of 1: a state of 1.02
  // gives 0.02. Without an error index only the display below is updated.
  if (ierror > 0 && M) {
    // The state vector holds the states the model defined; a number beyond them names nothing.
    if (k <= M->Nstates)
      M->Error(ierror) = M->State(k) - 1;
    else
      ReportOncePerRun(DeactivateStateReport,
                       Format("Corresponding state nr. for deactivation (%d) exceeds the number of "
                              "states (%d) in %s",
                              {k, M->Nstates, IDstr()}));
  }
  ShowInInput1(GetModelValue());  // the form shows the actual model value
}

void TEqCtrlForm::SetScheduleValueCaption() {
  FScheduleValue->EditLabel().Caption = "Scheduled value";
}

// ---- the calculation -------------------------------------------------------------------------------

bool TEqCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TCtrlForm::CalcStart(CalcMode)) return false;
  // Both resets wait for the base to start successfully. Clearing the mask lets a new run tell its
  // failures again, and clearing the schedule keeps a value driven in an earlier run from acting
  // in this one.
  FReportedThisRun = 0;
  FScheduleValue->Clear();
  return true;
}

bool TEqCtrlForm::CalcInit() {
  if (!TCtrlForm::CalcInit()) return false;
  ierror = -1;
  return true;
}

bool TEqCtrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  // Reset before the base call, so that a failure there cannot leave the index of an earlier
  // definition in use.
  ierror = -1;
  if (!TCtrlForm::DefineStatesAndErrors(Mode)) return false;
  TModelform* M = OwningModelForm();
  // An inactive control with "Always create error equation" checked still gets an index, and
  // CalcListEnd then sends it to CalcDummyError. "Omit error equation" overrules both other
  // conditions and leaves ierror at -1.
  if (M && (Active() || FAlwaysCreateErrorVar->Checked()) && !FNoErrorCheckFld->Checked())
    M->AddError(ierror, ShortIDstr(), Input1_Name + " actual-desired");
  return true;
}

bool TEqCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  // CalcEquationError is virtual, so the call through this member pointer runs a descendant's
  // override.
  EquationErrorProcedure = {this, &TEqCtrlForm::CalcEquationError};
  // The input of the point may already need the schedule (an expression, a property): a failure
  // there fails the point with its reason rather than leaving the run.
  try {
    return TCtrlForm::CalcNewStateStart(CalcMode);
  } catch (const TShownError&) {
    return false;
  } catch (const std::exception& E) {
    CompMessageDlg(std::string(E.what()) + "\r\nat the start of the point in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
}

bool TEqCtrlForm::CalcListEnd(TCalcMode Mode) {
  if (!TCtrlForm::CalcListEnd(Mode)) return false;
  // At design the reference is only being taken, so no error is written in this mode.
  if (Mode == cmDesign) {
    SetDesignInput();
    return true;
  }
  if (Active() && ierror > 0) {
    if (Mode == cmGenerateABCD) {
      SetModelError(ierror, 0);
    } else {
      double E = 0;
      // Serves an evaluation reached without a point start; a procedure that is already bound is
      // kept.
      if (!EquationErrorProcedure) EquationErrorProcedure = {this, &TEqCtrlForm::CalcEquationError};
      EquationErrorProcedure(this, E);
      SetModelError(ierror, E);
    }
  } else {
    // An active control whose equation is omitted also ends up here, since its ierror is -1.
    CalcDummyError();
  }
  return true;
}

void TEqCtrlForm::SetDesignInput() {
  // Must come first, because the field and the two run values below are all set from it. The field
  // itself changes only when AutoResetToDesign allows it.
  Input1valdes = GetModelValue();
  if (AutoResetToDesign()) Input1().SetValue(Input1valdes);
  Input1valstst = Input1valdes;
  Input1val = Input1valdes;
}

void TEqCtrlForm::SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                                    TNumFld& NumFld) {
  TCtrlForm::SetOffDesignInput(Mode, Col, Value, DesValue, NumFld);
  // The comparison relies on the order of TCalcMode: only modes declared after cmDesign take the
  // desired value here.
  if (Active() && Mode > cmDesign) {
    double Driven = 0;
    // A driven value goes before the field: with 0.8 driven and 1.0 in Input1, the run uses 0.8.
    Input1val = ScheduleValueSet(Driven) ? Driven : Input1Value();
    Input1valstst = Input1val;
  } else if (FInput1ShowPending && &NumFld == &Input1()) {
    Value = FInput1Shown;  // what the field shows by now
  }
}

// ---- form ------------------------------------------------------------------------------------------

bool TEqCtrlForm::ControlActive(const TControlBase& AControl) {
  if (&AControl == &Input1() || &AControl == &Input1des() || &AControl == FScheduleValue) {
    const auto& F = static_cast<const TNumFld&>(AControl);
    if (F.GetReadOnly()) return false;
    // A hidden "Active" box cannot be used to switch the control on, so the fields then count as
    // active whatever its state.
    return ActiveCheckFld().Checked() || !ActiveCheckFld().Visible();
  }
  return TCtrlForm::ControlActive(AControl);
}

int TEqCtrlForm::GetInputNumFldList(TInputNumFldList& AStringList, bool EditLabelsInsteadOfNames) {
  // Run first, so that the answers of ControlActive below rest on up-to-date control states.
  InitializeControlStates();
  AStringList.clear();
  const TModelform* M = OwningModelForm();
  // Without a model the options count as off and the simulation type as stDP. ScheduleValue is the
  // only candidate, so the list ends with one entry or none.
  if (InputControlActiveForCfgAndCase(*FScheduleValue, false, ControlActive(*FScheduleValue),
                                      M && M->IsCase(), M && M->Options.CaseInputInConfigs,
                                      M && M->Options.ODInputInDPCases,
                                      M ? M->SimulationType() : stDP))
    AStringList.push_back(
        {EditLabelsInsteadOfNames ? FScheduleValue->EditLabel().Caption : FScheduleValue->Name(),
         FScheduleValue});
  return static_cast<int>(AStringList.size());
}

void TEqCtrlForm::InitializeControlStates() {
  const TModelform* M = OwningModelForm();
  // A tag of -2 marks the box as withdrawn by a descendant: it stays hidden, and the line that
  // unchecks it leaves its state alone.
  const bool Advanced =
      FAlwaysCreateErrorVar->Tag() != -2 && M && M->Options.AdvancedCompOptions;
  FAlwaysCreateErrorVar->SetVisible(Advanced);
  FDeactivateState->SetVisible(Advanced);
  // A box the user can no longer see must not go on creating an equation.
  if (!Advanced && FAlwaysCreateErrorVar->Tag() != -2) FAlwaysCreateErrorVar->SetChecked(false);
  TCtrlForm::InitializeControlStates();
  // Set after the base call, so that the box stays usable whatever the base decided, in particular
  // while "Active" is off.
  FAlwaysCreateErrorVar->SetEnabled(true);
}

void TEqCtrlForm::FormCreate() {
  TCtrlForm::FormCreate();
  FScheduleValue->SetParType(Input1().ParType());
  SetScheduleValueCaption();
}

void TEqCtrlForm::FormShow() {
  TCtrlForm::FormShow();
  // Repeated at each show, so that the schedule follows a kind Input1 was given after creation.
  FScheduleValue->SetParType(Input1().ParType());
}

void TEqCtrlForm::FormActivate() {
  TCtrlForm::FormActivate();
  // Only a grid of exactly two rows is prefilled with the desired value; a longer table is left as
  // entered.
  if (TransGrid().RowCount() == 2) TransGrid().SetDValues(1, 1, Input1().Value());
}

// ---- reports ---------------------------------------------------------------------------------------

void TEqCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TCtrlForm::GeneralDataToLines(Lines);
  Lines.push_back(ReportRule('-'));
}

void TEqCtrlForm::StateErrorInfoToLines(TStrings& Lines) {
  TCtrlForm::StateErrorInfoToLines(Lines);
  if (ierror <= 0) return;
  StateErrorHeaderToLines(Lines, IDstr());
  // Descendants put the lines of their own states here, between the column titles and the error
  // line.
  InsertStateInfoToLines(Lines);
  Lines.push_back(
      Format("Error 1  %5d    %-s", {ierror, Input1_Name + " - desired " + Input1_Name}));
  Lines.push_back(ReportRule('-'));
}

void TEqCtrlForm::TableAndMapDataToLines(TStrings& Lines) {
  TNumGrid& Table = TableNumGrid();
  if (TableTabSheet().TabVisible() && Table.RowCount() > 2) {
    Lines.push_back(TableInputComboBox().CustomIDstring() + ": " + TableInputComboBox().Text());
    Lines.push_back(TableInterpolType().Caption() +
                    (TableInterpolType().ItemIndex() == 1 ? ": Quadratic" : ": Linear"));
    Lines.push_back(TableExtrapolType().Caption() +
                    (TableExtrapolType().ItemIndex() == 1 ? ": Extrapolate" : ": Fix at edge value"));
    Lines.push_back(" ");
    Lines.push_back("1-D Table input data:");
    Lines.push_back(std::string(21, '-'));
    std::bitset<256> Columns;
    // The bound of 256 matches the bitset; a larger index would write outside it.
    for (int c = 0; c < Table.ColCount() && c < 256; ++c)
      Columns[std::size_t(c)] = Table.Columns()[c].Visible();
    Table.AddToLines(Lines, Columns, "   ", 20, true);
  }
  if (MapTabSheet().TabVisible() && !MapXinComboBoxFld().Text().empty() &&
      !MapYinComboBoxFld().Text().empty()) {
    Lines.push_back(MapXinComboBoxFld().CustomIDstring() + ": " + MapXinComboBoxFld().Text());
    Lines.push_back(MapYinComboBoxFld().CustomIDstring() + ": " + MapYinComboBoxFld().Text());
    // The cast gives null when there is no frame or one of another class; the report then stops
    // after the two map inputs.
    if (const auto* Frame = dynamic_cast<const TMapControlFrame*>(CtrlMapControlFrame())) {
      Lines.push_back(Frame->MapLocalRadioBtnFld().Checked()
                          ? std::string("Embedded (Local) Map")
                          : "File Map: " + Frame->MapFileNameFld().Text());
      Lines.push_back(Frame->NoMapScalingCheckFld().Checked() ? "Map is unscaled" : "Map is scaled");
      Lines.push_back("Interpolation type: " + Frame->MapInterPolTypeComboBoxFld().Text());
    }
  }
}

}  // namespace vyn
