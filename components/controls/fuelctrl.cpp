/*
 * Turns one input field into the heat input demand of a linked combustor: a fuel flow, an exit
 * temperature, a fuel-air ratio or, in the manual control, a stator outlet temperature. CalcInit
 * finds the combustor through the control link, CalcEnd publishes Input1val under the chosen
 * option, and CalcListEnd brings the combustor's design result back. With SOT the roles split:
 * Input1 keeps the demand while Input1val carries a fuel flow taken from solver state istate1.
 * That state has to be defined before SetStateFromData and SetOffDesignInput can use it.
 */
#include "components/controls/fuelctrl.h"

#include <cstdio>

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "numfields/units.h"

namespace vyn {

namespace {

constexpr int ManualFuelCtrlHelpContext = 42100;
// Item of InputStateOpt that makes the input a solver state; Calc and the enabling of ModelOpt
// compare against it.
constexpr int ItemFreeState = 1;

// Indexed directly by ModelOpt's item index, so a new option needs its row at the same position.
// Index 1, for example, turns input 1 into a temperature captioned "Ttexit".
struct TOptionMeaning {
  const char* Caption;
  TParType Kind;
};
// Input 1 by the option, in the order of the combustor's heat input options.
constexpr TOptionMeaning OptionMeanings[4] = {
    {"Wf", ptMassflow}, {"Ttexit", ptTemp}, {"FARexit", ptRatio}, {"SOT", ptTemp}};

}  // namespace

// ---- the generic fuel control ----------------------------------------------------------------------

TGenFuelCtrlForm::TGenFuelCtrlForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("Generic Fuel Control");
  ModelOpt().SetItems({"Fuel flow", "Texit (usually T4)", "Fuel-Air ratio"});
  ModelOpt().SetItemIndex(cpstWf);
  ModelOpt().SetVisible(false);
  // Attached after the initial selection, so setting the index above cannot run the handler.
  ModelOpt().OnClick = [this](TControlBase*) { ModelOptClick(); };
  // The series table is time and the fuel input: a stored column count does not change that.
  TransGrid().SetIgnoreColCountRead(true);
  FTauWf = &Add<TNumFld>(&General(), "TauWf");
  FTauWf->EditLabel().Caption = "Fuel flow time const.";
  FTauWf->SetParType(ptTime);
  FTauWf->SetCustomUnitStr("[s]");
  FTauWf->SetDecimals(5);
  FTauWf->SetBounds(0, 1e300);
  FTauWf->SetValue(0);
  FTauWf->SetVisible(false);  // the governors show it
}

void TGenFuelCtrlForm::FormCreate() {
  TInpCtrlForm::FormCreate();
  TheCombustor = nullptr;
}

// Follows owner, control link and linked form in turn. A null at any step, or a linked form that
// is not a combustor, leaves TheCombustor null, and the callers treat that as having nothing to
// exchange design data with.
void TGenFuelCtrlForm::BindCombustor() {
  const TVyncomp* P = Owner();
  TVyncompform* F = P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
  TheCombustor = F ? dynamic_cast<TCombustor*>(F) : nullptr;
}

void TGenFuelCtrlForm::ResetComp() {
  TInpCtrlForm::ResetComp();
  BindCombustor();
}

bool TGenFuelCtrlForm::CalcInit() {
  BindCombustor();  // the control link may have changed since the model was reset
  return TInpCtrlForm::CalcInit();
}

// Gives input 1, its design field and column 1 of the series table the same caption and kind, so
// that the three cannot disagree on units. Forms that hide ModelOpt skip this and keep their own
// labels.
void TGenFuelCtrlForm::InitializeControlStates() {
  TInpCtrlForm::InitializeControlStates();
  if (ModelOpt().Visible()) {
    const int k = ModelOpt().ItemIndex();
    // Guards the table lookup; with nothing selected the index is negative and the labels stay as
    // they are.
    if (k >= 0 && k < 4) {
      Input1().EditLabel().Caption = OptionMeanings[k].Caption;
      Input1().SetCustomUnitStr("");  // the unit of the kind
      Input1().SetParType(OptionMeanings[k].Kind);
      TNumColumn& Col = TransGrid().Columns()[1];
      Col.SetParType(OptionMeanings[k].Kind);
      Col.Title().SetCaption(OptionMeanings[k].Caption);
      Input1des().EditLabel().Caption = Input1().EditLabel().Caption;
      Input1des().SetCustomUnitStr("");
      Input1des().SetParType(Input1().ParType());
    }
  }
  const TModelform* M = OwningModelForm();
  // The lag matters in time-dependent runs, so the field is open for a transient case, for a
  // configuration model, or when there is no owning model to ask.
  FTauWf->SetEnabled(FTauWf->Visible() &&
                     (!M || M->IsConfig() || M->GetCaseType() == ctpTransient));
}

// Does nothing while the form is hidden, so a selection made then raises no envelope warning.
void TGenFuelCtrlForm::ModelOptClick() {
  if (!Showing()) return;
  InitializeControlStates();
  WarnIfOperatingEnvelopeCaseControlled();
}

// The clamp relies on the order of TCalcMode, where off-design modes follow cmDesign. Its test is
// written as "not >= 0", which is also true for a NaN.
bool TGenFuelCtrlForm::Calc(TCalcMode Mode) {
  if (!TInpCtrlForm::Calc(Mode)) return false;
  // A free fuel flow driven negative by the solver shows 0; the state keeps its value.
  if (Mode > cmDesign && Mode != cmGenerateABCD &&
      InputStateOpt().ItemIndex() == ItemFreeState && !(Input1().Value() >= 0))
    Input1().SetValue(0);
  return true;
}

// Runs after the inherited CalcEnd because Input1val is final only then. SOT falls into the
// default branch on purpose: its Input1val is a fuel flow, so it goes out as Wf_ctrl.
bool TGenFuelCtrlForm::CalcEnd(TCalcMode Mode) {
  if (!TInpCtrlForm::CalcEnd(Mode)) return false;
  switch (ModelOpt().ItemIndex()) {
    case cpstTIT:
      Ttexit_ctrl = Input1val;
      break;
    case cpstFAR:
      FARexit_ctrl = Input1val;
      break;
    default:
      Wf_ctrl = Input1val;
      break;
  }
  return true;
}

// Leaves the design value alone outside design mode, without a combustor, or when the combustor's
// ZeroWfinDesCalc box is checked. An option outside the three cases, such as SOT, returns before
// Input1 is touched, which lets the derived class handle it.
bool TGenFuelCtrlForm::CalcListEnd(TCalcMode Mode) {
  if (!TInpCtrlForm::CalcListEnd(Mode)) return false;
  if (Mode != cmDesign || !TheCombustor || TheCombustor->ZeroWfinDesCalc().Checked()) return true;
  switch (ModelOpt().ItemIndex()) {
    case cpstWf:
      Input1valdes = TheCombustor->Wf_des;
      break;
    case cpstTIT:
      Input1valdes = TheCombustor->Ttexit_des;
      break;
    case cpstFAR:
      Input1valdes = TheCombustor->FARoutdes;
      break;
    default:
      return true;
  }
  if (AutoResetToDesign()) Input1().SetValue(Input1valdes);
  return true;
}

// ---- the manual fuel control -----------------------------------------------------------------------

TFuelCtrlForm::TFuelCtrlForm(TVyncomp* AOwner) : TGenFuelCtrlForm(AOwner) {
  SetCaption("Manual fuel control");
  SetHelpContext(ManualFuelCtrlHelpContext);
  SetCompNameText("Manual Fuel Control");
  ID().SetText("fc");
  ModelOpt().SetCaption("Specify");
  ModelOpt().SetItems({"Fuel flow", "Texit (usually T4)", "Fuel-Air ratio", "Stator Outlet Temp SOT"});
  ModelOpt().SetItemIndex(cpstWf);
  ModelOpt().SetVisible(true);
  ModelOpt().SetHint("Only with \"Fuel flow\" the input can be set as a free state");
  Input1().SetDecimals(4);
  Input1().SetCustomUnitStr("");  // the unit of the option's kind, "[kg/s]" at first
  Input1().SetParType(ptMassflow);

  Design().SetTabVisible(false);
  Input1des().SetVisible(false);
  TNumColumn& Time = TransGrid().Columns()[0];
  Time.Title().SetCaption("Time");
  Time.SetCustomFormat("###0.000##");
  TNumColumn& Wf = TransGrid().Columns()[1];
  Wf.Title().SetCaption("Wf [kg/s]");
  Wf.SetCustomFormat("###0.0000##");
  // A fuel flow, an exit temperature, a fuel-air ratio and an SOT are none of them negative (as
  // the combustor's design values are not): the series table takes none.
  SeriesInput1Min = 0;
  Wf.SetMin(0);
  Oinput1().SetCaption("Input Value (\"Inp_x\", either Wf, FARexit or Ttexit)");
  Oinput1cmd().SetCaption("Commanded input value (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
}

// Runs after the inherited version and narrows what that decided: the enabled flag is combined
// with the old one, so a control disabled there stays disabled.
void TFuelCtrlForm::InitializeControlStates() {
  TGenFuelCtrlForm::InitializeControlStates();
  const bool WfOption = ModelOpt().ItemIndex() == cpstWf;
  InputStateOpt().SetEnabled(InputStateOpt().Enabled() && WfOption);
  // The two groups lock each other: a free state needs the fuel flow option, and while it is
  // selected the option cannot be changed away from fuel flow.
  ModelOpt().SetEnabled(InputStateOpt().ItemIndex() != ItemFreeState);
  TNumColumn& Col = TransGrid().Columns()[1];
  if (SOTOption()) {
    Input1().EditLabel().Caption = "SOT";
    Input1().SetParType(ptTemp);
    Col.SetParType(ptTemp);
  }
  Col.Title().SetCaption(Input1().EditLabel().Caption);
}

// Binds the combustor before the inherited CalcInit does, because the check below needs it. A
// combustor designed on SOT has an SOT error to balance off design, which needs the fuel flow
// state that this control adds only under its SOT option; a mismatch stops the run here.
bool TFuelCtrlForm::CalcInit() {
  BindCombustor();
  if (TheCombustor) {
    const TModelform* M = OwningModelForm();
    if (M && M->SimulationType() == stOD && TheCombustor->DesSpecType() == cpstSOT &&
        !SOTOption()) {
      CompMessageDlg("Off-design input must be SOT if Combustor DP is SOT controlled\r\nin " +
                         TheCombustor->IDstr(),
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    InitializeControlStates();
  }
  return TGenFuelCtrlForm::CalcInit();
}

// With SOT the generic version is bypassed and TCtrlForm is called directly, so the input does not
// also become a state of its own.
bool TFuelCtrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!SOTOption() || Mode == cmGenerateABCD) return TGenFuelCtrlForm::DefineStatesAndErrors(Mode);
  // Only the fuel flow that meets the SOT demand: the combustor adds its error.
  if (!TCtrlForm::DefineStatesAndErrors(Mode)) return false;
  // Index 0 means "no state": later steps test istate1 > 0, so without an owning model they fall
  // back to the design value.
  istate1 = istate2 = 0;
  if (TModelform* M = OwningModelForm()) M->AddState(istate1, ShortIDstr(), "Wf for SOT");
  return true;
}

// Must mirror SetOffDesignInput: both conversions take Input1valdes and the same 1e-14, so a flow
// turned into a state comes back as the same flow.
bool TFuelCtrlForm::SetStateFromData() {
  if (!TGenFuelCtrlForm::SetStateFromData()) return false;
  TModelform* M = OwningModelForm();
  if (SOTOption() && M && M->CalcMode != cmGenerateABCD && istate1 > 0)
    M->State(istate1) = StateOfInput(Input1val, Input1valdes, 1e-14);
  return true;
}

void TFuelCtrlForm::SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                                      TNumFld& NumFld) {
  if (Index != 1 || !SOTOption()) {
    TGenFuelCtrlForm::SetOffDesignInput(Mode, Index, Value, DesValue, NumFld);
    return;
  }
  const TModelform* M = OwningModelForm();
  // The commanded value is the fuel flow of the state; the field keeps the SOT demand.
  Value = M && istate1 > 0 ? InputOfState(M->State(istate1), Input1valdes, 1e-14) : Input1valdes;
  // Only the demand is read from the series table, and only in time-dependent modes. A table with
  // two rows or fewer counts as empty, and the field then keeps its entered demand.
  if (Mode <= cmSteadyState || Mode == cmGenerateABCD) return;
  if (!TransEnable().Checked() || !TransEnable().Enabled()) return;
  TTimeSeriesGrid& G = TransGrid();
  if (G.ColCount() <= 1 || G.RowCount() <= 2) return;
  if (!G.CalcTimeRowAtTime(M ? M->TransTime : 0))
    throw Vynexception("The series/transient table gives no SOT demand at " + FloatToStr(M ? M->TransTime : 0) +
                       " in " + IDstr());
  NumFld.SetValue_inside_MinMax(G.TimeRow[1]);
}

// With SOT the field receives a temperature, SOTdes, while the three run values receive the fuel
// flow from Input1des. Reading Input1 back as a flow would mix the two units.
void TFuelCtrlForm::SetDesignInput() {
  if (AutoResetToDesign()) Input1().SetValue(SOTOption() ? SOTdes : Input1des().Value());
  Input1valdes = Input1des().Value();
  Input1valstst = Input1val = Input1valdes;
}

// Completes what the inherited version skips for SOT: the flow becomes the reference that scales
// the state, and the temperature becomes the demand shown in Input1.
bool TFuelCtrlForm::CalcListEnd(TCalcMode Mode) {
  if (!TGenFuelCtrlForm::CalcListEnd(Mode)) return false;
  if (Mode != cmDesign || !SOTOption()) return true;
  if (TheCombustor && !TheCombustor->ZeroWfinDesCalc().Checked()) {
    Input1valdes = TheCombustor->Wfdes().Value();
    SOTdes = TheCombustor->SOTdes().Value();
  }
  if (AutoResetToDesign()) Input1().SetValue(SOTdes);
  return true;
}

// With SOT the inherited output is skipped and the demand is written from the field as a
// temperature, since Input1val holds a fuel flow.
void TFuelCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  if (!SOTOption()) {
    TGenFuelCtrlForm::OutputDataTo(OutPutTarget);
    return;
  }
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M || !Oinput1().Checked()) return;
  TOutName Name;
  M->AddToOutput(OutPutTarget, Name(Input1_Name, CompParID()), Input1().Value(), ptTemp,
                 CompUnitSystem());
}

// Captions and Names run parallel to OptionMeanings; all three need the same order.
void TFuelCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TGenFuelCtrlForm::GeneralDataToLines(Lines);
  static const char* const Captions[4] = {"Fuel flow", "Exit temp.", "Exit FAR", "SOT"};
  static const char* const Names[4] = {"Wf ", "Ttexit ", "FARexit ", "Turbine SOT "};
  const int k = ModelOpt().ItemIndex();
  if (k < 0 || k > 3) return;
  TEditToLines(Lines, Captions[k],
               Names[k] + ParUnitStr(OptionMeanings[k].Kind, CompUnitSystem()), Input1());
}

void TFuelCtrlForm::StateErrorInfoToLines(TStrings& Lines) {
  TGenFuelCtrlForm::StateErrorInfoToLines(Lines);
  if (SOTOption()) StateBlockToLines(Lines, {{"State 1", istate1, "Wf for Turbine SOT"}});
}

void TFuelCtrlForm::ModelOptClick() {
  TGenFuelCtrlForm::ModelOptClick();
  // Tested again because the inherited handler returns quietly for a hidden form without telling
  // this one.
  if (!Showing() || !SOTOption() || !TheCombustor) return;
  char Buf[512];
  std::snprintf(Buf, sizeof Buf,
                "Selecting the SOT option in %s causes\r\nthe SOT design option in %s to be "
                "set,\r\nrequiring a DP calculation to initialize the equation states and errors.",
                IDstr().c_str(), TheCombustor->IDstr().c_str());
  MessageDlg(Buf, TMsgDlgType::mtWarning, mbOK, 0);
  TheCombustor->DesSpecOpt().SetItemIndex(cpstSOT);
  // Marks the design point as outdated, since the combustor's design option was just changed from
  // here.
  DesignPointInputChanged = true;
}

}  // namespace vyn
