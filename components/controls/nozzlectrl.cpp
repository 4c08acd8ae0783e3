/*
 * Computes the throat area and exit/throat ratio that an exhaust nozzle reads, in layers. The base
 * control takes entered values, table values or solver states and finds its nozzle through the
 * control link. The position layer derives the throat area instead: a descendant's CalcDemand sets
 * the reference, the range and the demand, Actuator moves ENP towards that demand at limited
 * rates, and a schedule turns ENP into an area. One descendant demands the scheduled reference
 * itself, the other adds speed and pressure ratio corrections. CalcInit must come before Calc, as
 * it creates the dynamic elements and binds the partner controls.
 */
#include "components/controls/nozzlectrl.h"

#include <algorithm>
#include <cmath>

#include "components/controls/ctrlfields.h"
#include "components/controls/govctrl.h"
#include "components/gaspath/inlet.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/shaftbleed.h"

namespace vyn {

namespace {

constexpr int NozzleCtrlHelpContext = 42200;
constexpr int VENHelpContext = 118000;
constexpr int CENHelpContext = 144000;
constexpr int NotLinkedHelpContext = 86101;
constexpr int PartnerHelpContext = 80001;
constexpr double Huge = 1e300;
constexpr double PLAwithEPRcorrection = 83;  // degrees: the EPR trim acts from here up

// Sets up a dimensionless ratio field that starts at 1.0. The caller gives the lower bound: 0 for
// the throat area, -Huge for the exit/throat ratio.
void RatioField(TNumFld& F, const char* Caption, double Min) {
  F.EditLabel().Caption = Caption;
  F.SetCustomUnitStr("");
  F.SetParType(ptRatio);
  F.SetBounds(Min, Huge);
  F.SetValue(1.0);
  F.SetVisible(true);
}

void SetTransColumns(TTimeSeriesGrid& G, std::initializer_list<TScheduleColumn> Cols) {
  // The column count follows the list and is set first, so that the columns indexed below exist.
  // An entry of kind ptNone leaves its column's parameter kind as it was.
  G.SetColCount(static_cast<int>(Cols.size()));
  int c = 0;
  for (const TScheduleColumn& Col : Cols) {
    G.Columns()[c].Title().SetCaption(Col.Title);
    if (Col.Kind != ptNone) G.Columns()[c].SetParType(Col.Kind);
    ++c;
  }
}

}  // namespace

// ---- exhaust nozzle control --------------------------------------------------------------------

TNozzleCtrlForm::TNozzleCtrlForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("Exhaust nozzle control");
  SetHelpContext(NozzleCtrlHelpContext);
  SetCompNameText("Con/Con-Di Nozzle control");
  ID().SetText("nc");
  ModelOpt().SetItems(
      {"Only throat area control", "Con-Di nozzle: also exit/throat area ratio control"});
  ModelOpt().SetItemIndex(0);
  ModelOpt().SetVisible(true);
  ModelOpt().OnClick = [this](TControlBase*) { ModelOptClick(); };
  InputStateOpt().SetCaption("Athr_rel");
  RatioField(Input1(), "A throat relative to design   Athr_rel", 0);
  RatioField(Input1des(), "A throat relative to design Athr_rel  (always 1)", 0);
  // The throat area is relative to its own design value, so the design value is 1 by definition.
  // The user can't change it, and SetDesignInput writes it again in a run.
  Input1des().SetReadOnly(true);
  Input2StateOpt().SetCaption("Aratio");
  Input2StateOpt().SetVisible(true);
  RatioField(Input2(), "Con-Di (exit/throat) area ratio   Aratio", -Huge);
  RatioField(Input2des(), "Con-Di (exit/throat) area ratio   Aratio", -Huge);
  AlwaysCreateStateVar2().SetVisible(true);
  TimeConst2NumFld().SetVisible(true);
  SetTransColumns(TransGrid(), {{"Time/Point", ptTime}, {"Athr_rel", ptRatio}, {"Aratio", ptRatio}});
  Oinput1().SetCaption("Athr_rel  A throat relative to design");
  Oinput1cmd().SetCaption("Athr_rel command (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  Oinput2().SetCaption("Aratio   Con-Di (exit/throat) area ratio");
  Oinput2().SetVisible(true);
  Oinput2cmd().SetCaption("Aratio command (no 1st order lag)");
  Oinput2cmd().SetVisible(true);
}

void TNozzleCtrlForm::FormCreate() {
  TInpCtrlForm::FormCreate();
  Input1valdes = 1.0;
  Input1_Name = "Arel";
  Input2_Name = "Aratio";
  TheNozzle = nullptr;
}

void TNozzleCtrlForm::InitializeControlStates() {
  TInpCtrlForm::InitializeControlStates();
  const bool Ratio = ModelOpt().ItemIndex() == 1;
  // The ratio controls need both the base's consent and the Con-Di option. These tests can only
  // switch a control off, so switching it on again after the option changes relies on the base
  // call above setting the state afresh.
  Input2().SetEnabled(Input2().Enabled() && Ratio);
  Input2StateOpt().SetEnabled(Input2StateOpt().Enabled() && Ratio);
  TTimeSeriesGrid& G = TransGrid();
  // The third column holds the ratio. The count is tested because the grid may have fewer columns.
  if (G.ColCount() >= 3) G.Columns()[2].SetVisible(G.Columns()[2].Visible() && Ratio);
}

void TNozzleCtrlForm::ModelOptClick() {
  // The states are refreshed first, since the test below reads the enabled state that results. A
  // ratio state option that has just become disabled goes back to its first item, but only while
  // the form is showing; otherwise the stored choice is left alone.
  InitializeControlStates();
  if (Showing() && !Input2StateOpt().Enabled()) Input2StateOpt().SetItemIndex(0);
}

// Binds the nozzle whose design area ratio SetDesignInput reads. Only runs up to design mode look
// at the control link, and a run in which no nozzle is bound then stops with a message.
bool TNozzleCtrlForm::CalcInit() {
  if (!TInpCtrlForm::CalcInit()) return false;
  const TModelform* M = OwningModelForm();
  if (M && M->CalcMode > cmDesign) return true;  // the nozzle of the last design or check run
  if (auto* N = dynamic_cast<TExhNozzleForm*>(ControlLinkForm())) TheNozzle = N;
  if (!TheNozzle) {
    CompMessageDlg("Cannot find Nozzle component\rManual Nozzle control " + ID().Text() +
                       " not properly linked to Exh.Nozzle",
                   TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
    return false;
  }
  return true;
}

void TNozzleCtrlForm::SetDesignInput() {
  // Written as the run's results: a save keeps what the fields held before the run.
  SetRunResult(Input1des(), 1);
  // The nozzle can still be null in an off-design run that no design run preceded, because
  // CalcInit returns early there. Input2des then keeps its own value.
  if (TheNozzle) {
    // The design area ratio is the nozzle's; the base takes it from Input2des.
    SetRunResult(Input2des(), TheNozzle->Aratiodes().Value());
    Input2valdes = TheNozzle->Aratiodes().Value();
  }
  // Called last, so that the base works from the design values written above.
  TInpCtrlForm::SetDesignInput();
}

// Names the fields that SetDesignInput overwrites, so the two have to change together.
bool TNozzleCtrlForm::RunComputes(const TControlBase& Field) const {
  return &Field == &Input1des() || &Field == &Input2des() || TInpCtrlForm::RunComputes(Field);
}

// ---- the nozzle actuator -----------------------------------------------------------------------

TNozzlePositionCtrlForm::TNozzlePositionCtrlForm(TVyncomp* AOwner) : TNozzleCtrlForm(AOwner) {
  SetCompNameText("Conv. Exhaust Nozzle Ctrl");
  FActuationTab = &Add<TTabSheet>(&PageControl1(), "ActuationTab");
  FActuationTab->SetCaption("Nozzle actuation");
  TTabSheet* T = FActuationTab;
  FTauENPrate = &NewCtrlNumFld(*this, T, "TauENPrate", "ENP rate time const.", ptNone, 0, 0, Huge,
                               0, "[s]");
  FAthroatrelGrid = &NewScheduleGrid(*this, T, "AthroatrelGrid", "Nozzle rel. area",
                                     {{"ENP", ptRatio}, {"Athroatrel", ptRatio}});
  FENPfreeplay = &NewCtrlNumFld(*this, T, "ENPfreeplay", "ENP free play ", ptNone, 0.1, 0, Huge, 0,
                                "[%]");
  // Both rates are entered as magnitudes, with a lower bound of 0; Actuator gives the closing rate
  // its minus sign. At the default of 0 the nozzle does not move in that direction.
  FENPrateclose = &NewCtrlNumFld(*this, T, "ENPrateclose", "ENP rate closing", ptNone, 0, 0, Huge,
                                 0, "[%/s]");
  FENPrateopen = &NewCtrlNumFld(*this, T, "ENPrateopen", "ENP rate opening", ptNone, 0, 0, 1e16,
                                0, "[%/s]");
  FENPdemStSt = &NewCtrlCheckFld(*this, T, "ENPdemStSt", "Use ENP demand at Steady-State Calc.");
  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "ENPOutputGroup");
  Out.SetCaption("Convergent Nozzle Control");
  FOENP = &NewCtrlCheckFld(*this, &Out, "OENP", "ENP", true);
  FOENPref = &NewCtrlCheckFld(*this, &Out, "OENPref", "ENP reference");
  FOENPrate = &NewCtrlCheckFld(*this, &Out, "OENPrate", "ENP change rate");
  FOENPdem = &NewCtrlCheckFld(*this, &Out, "OENPdem", "ENP demanded");
}

// Walks the whole calculation list without stopping at a match, so with two candidates the later
// one wins. Gives null when there is no model or no component of type T.
template <class T>
T* TNozzlePositionCtrlForm::LastInCalcList() const {
  const TModelform* M = OwningModelForm();
  T* Found = nullptr;
  if (M)
    for (TVyncomp* C : M->CalcList)
      if (auto* F = dynamic_cast<T*>(C->Compform())) Found = F;
  return Found;
}

bool TNozzlePositionCtrlForm::CalcInit() {
  if (!TNozzleCtrlForm::CalcInit()) return false;
  // The elements are appended to the model's list and known here only by index, so the indices
  // have to be taken anew in each run. Without a model they are -1, on which TransFunction raises.
  ENPFnr = AddTransFunction<TIntegrator>();
  ENPprevFnr = AddTransFunction<TPrevtimestep>();
  ENPrateFnr = AddTransFunction<TFirstOrder>();
  // The descendant's hook comes last, and its failure fails the initialisation.
  return BindPartners();
}

// Looks up ENPref in column 1 of RefGrid at the given power lever angle, and takes the travel
// range from this control's own area schedule. A failed lookup gives false, which ends the
// evaluation.
bool TNozzlePositionCtrlForm::ReferencePosition(TNumGrid& RefGrid, double PLA) {
  if (FAthroatrelGrid->DataRowCount() < 1) {
    CompMessageDlg("No ENP schedule in " + ID().Text(), TMsgDlgType::mtError, mbOK | mbHelp,
                   PartnerHelpContext);
    return false;
  }
  // The range is the ENP of the first and last data rows, not the result of a search: rows at 0,
  // 50 and 100 give 0 and 100. FixedRows skips the header.
  ENPmin = FAthroatrelGrid->DValues(0, FAthroatrelGrid->FixedRows());
  ENPmax = FAthroatrelGrid->DValues(0, FAthroatrelGrid->RowCount() - 1);
  TSchedulePos Pos;
  return SchedulePos(RefGrid, PLA, Pos) && ScheduleValue(RefGrid, Pos, 1, ENPref);
}

// Moves ENP towards ENPdem the way a rate-limited actuator does: pick a target rate, lag it,
// integrate it and limit the position. It needs ENPdem, ENPref, ENPmin and ENPmax from this
// evaluation's CalcDemand.
bool TNozzlePositionCtrlForm::Actuator(TCalcMode Mode) {
  const TModelform* M = OwningModelForm();
  const TTimeStep dt(M ? M->dt : 0);
  // ENP still holds the result of the preceding evaluation here, as it is only assigned further
  // down.
  ENPprev = TransFunction<TPrevtimestep>(ENPprevFnr, "ENP previous").Fprevtimestep(Mode, ENP);
  const double Gap = ENPprev - ENPdem;
  const double Play = FENPfreeplay->Value();
  // The target rate is full speed or nothing, never proportional to the gap. With a free play of
  // 0.1 and a closing rate of 75, a position of 50 against a demand of 45 gives -75; against a
  // demand of 50.05 the gap of -0.05 lies within the play and gives 0. A demand above 50.1 opens
  // at the opening rate. The design point has no motion.
  if (Mode == cmDesign)
    ENPratemax = 0;
  else if (Gap > Play)
    ENPratemax = -FENPrateclose->Value();
  else if (Gap >= -Play)
    ENPratemax = 0;
  else
    ENPratemax = FENPrateopen->Value();
  // At an end stop a rate that pushes further out is cancelled, while one that leads back is kept.
  // The clamp below limits only ENP, not what the integrator holds, so without this test the
  // integrator could run on past the stop and delay the return.
  if ((ENPratemax > 1e-15 && ENP >= ENPmax) || (ENPratemax < -1e-15 && ENP <= ENPmin))
    ENPratemax = 0;
  ENPrate = TransFunction<TFirstOrder>(ENPrateFnr, "ENP rate lag")
                .Ffirstorder(Mode, dt, TTimeConstant(FTauENPrate->Value()), ENPratemax);
  // Outside transients the position is its start value: the design reference at the design
  // point, the demand when asked for, else the position the integrator holds (where this run's
  // last point left it; a run that starts from a steady state finds the design point's).
  auto& Position = TransFunction<TIntegrator>(ENPFnr, "ENP integrator");
  ENPstst = Mode == cmDesign ? ENPref : Position.Fprev;
  // Placed after the choice above, so that when checked the demand also replaces the reference at
  // the design point.
  if (FENPdemStSt->Checked()) ENPstst = ENPdem;
  ENP = Position.Fintegral(Mode, dt, TStartValue(ENPstst), ENPrate);
  // std::clamp needs its lower limit not to exceed its upper one. The min and max provide that
  // even when the schedule's ENP runs downwards.
  ENP = std::clamp(ENP, std::min(ENPmin, ENPmax), std::max(ENPmin, ENPmax));
  CheckFinite(ENP, "ENP");
  return true;
}

// The order matters: the base evaluates the inputs, CalcDemand sets the reference, the range and
// the demand, Actuator turns them into ENP, and only then can the area be looked up. The first
// step that fails ends the evaluation.
bool TNozzlePositionCtrlForm::Calc(TCalcMode Mode) {
  if (!TNozzleCtrlForm::Calc(Mode)) return false;
  if (!CalcDemand(Mode) || !Actuator(Mode)) return false;
  TSchedulePos Pos;
  double A = 0;
  if (!SchedulePos(*FAthroatrelGrid, ENP, Pos) || !ScheduleValue(*FAthroatrelGrid, Pos, 1, A))
    return false;
  // The nozzle, after this control in the list, reads this evaluation's area.
  if (Mode == cmDesign)
    SetRunResult(Input1(), A);
  else
    ComputedInput1(Mode, A);
  return true;
}

bool TNozzlePositionCtrlForm::RunComputes(const TControlBase& Field) const {
  // The throat area follows from the nozzle position's schedule.
  return &Field == &Input1() || TNozzleCtrlForm::RunComputes(Field);
}

void TNozzlePositionCtrlForm::OutputPercent(TOutputTarget Target, TCheckFld& Box,
                                            const char* Name, double Value) {
  AddCtrlOutput(Target, Box, Name, Value, ptPercent);
}

void TNozzlePositionCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TNozzleCtrlForm::OutputDataTo(OutPutTarget);
  OutputPercent(OutPutTarget, *FOENP, "ENP", ENP);
  OutputPercent(OutPutTarget, *FOENPref, "ENPref", ENPref);
  OutputPercent(OutPutTarget, *FOENPrate, "ENPrate", ENPrate);
  OutputPercent(OutPutTarget, *FOENPdem, "ENPdem", ENPdem);
}

// ---- variable exhaust nozzle control --------------------------------------------------------

TVENCtrlForm::TVENCtrlForm(TVyncomp* AOwner) : TNozzlePositionCtrlForm(AOwner) {
  SetCaption("VENCtrlForm");
  SetCompNameText("VEN control");
  SetHelpContext(VENHelpContext);
  FENPrefGrid =
      &NewScheduleGrid(*this, &ActuationTab(), "ENPrefGrid", "ENP Ref.", {{"PLA", ptAngle}, {"ENP", ptRatio}});
  ModelOpt().SetVisible(false);
}

void TVENCtrlForm::FormCreate() {
  TNozzlePositionCtrlForm::FormCreate();
  // Repeated after the base's FormCreate, so that the option ends up hidden however that call
  // leaves it.
  ModelOpt().SetVisible(false);
}

// CalcDemand uses TheController without a test, so a missing governor has to fail the
// initialisation here.
bool TVENCtrlForm::BindPartners() {
  TheController = LastInCalcList<TGovctrlForm>();
  if (TheController) return true;
  CompMessageDlg("No gas generator governor fuel control (whose power lever angle the "
                 "nozzle schedule reads) in the model for " + IDstr(), TMsgDlgType::mtError,
                 mbOK | mbHelp, PartnerHelpContext);
  return false;
}

bool TVENCtrlForm::CalcDemand(TCalcMode /*Mode*/) {
  // Takes the power lever angle from the governor's input field, not from its Input1val. No
  // correction is added, so the demand is the scheduled reference itself.
  if (!ReferencePosition(*FENPrefGrid, TheController->Input1().Value())) return false;
  ENPdem = ENPref;
  return true;
}

// ---- lift-system convergent nozzle control ----------------------------------------------------

TSTOVLCENCtrlForm::TSTOVLCENCtrlForm(TVyncomp* AOwner) : TNozzlePositionCtrlForm(AOwner) {
  SetCaption("STOVLCENCtrlForm");
  SetCompNameText("STOVL CEN control");
  SetHelpContext(CENHelpContext);
  TauENPrate().EditLabel().Caption = "ENP change rate time const.";
  // Replaces the position layer's zero rates. At these values a travel of 100 % takes about 1.3 s
  // to close and 1.9 s to open, the rate lag aside.
  ENPrateclose().SetValue(75);
  ENPrateopen().SetValue(54);
  ModelOpt().SetVisible(false);
  Input2().EditLabel().Caption = "Convergent-divergent area\r\nratio Aexit/Athroat";
  TTabSheet& T = Add<TTabSheet>(&PageControl1(), "SchedulesTab");
  T.SetCaption("Schedules");
  FModelOptGear = &NewCtrlRadio(*this, &T, "ModelOptGear", "Control mode", {"Gear up", "Gear down"});
  // CalcDemand reads the columns of this grid and of the EPR grid below by number, so a column
  // that is moved or inserted has to be changed there too. Here columns 1 to 3 are the three
  // gains; in the EPR grid columns 1 and 2 are target ratios and 3 to 5 the gains.
  FN1CtrlGrid = &NewScheduleGrid(*this, &T, "N1CtrlGrid", "N1 Control schedule",
                                 {{"N1c2", ptPercent}, {"P", ptNone}, {"I", ptNone}, {"D", ptNone}});
  FENPrefGearDownGrid = &NewScheduleGrid(*this, &T, "ENPrefGearDownGrid", "ENP Ref. gear down",
                                         {{"PLA", ptAngle}, {"ENP", ptRatio}});
  FENPrefGearUpGrid = &NewScheduleGrid(*this, &T, "ENPrefGearUpGrid", "ENP Ref. gear up",
                                       {{"PLA", ptAngle}, {"ENP", ptRatio}});
  FEPRCtrlGrid = &NewScheduleGrid(
      *this, &T, "EPRCtrlGrid", "EPR Control schedule (lf=liftfan engaged)",
      {{"N1c2", ptPercent}, {"EPR", ptRatio}, {"EPRlf", ptRatio}, {"P", ptNone}, {"I", ptNone},
       {"D", ptNone}});
  // CalcDemand uses this as a floor for the reference while the lift fan is engaged, not as an
  // amount to add.
  FENPCorrforLiftFan = &NewCtrlNumFld(*this, &T, "ENPCorrforLiftFan",
                                      "ENP baseline correction\r\nfor liftfan", ptNone, 40, -Huge,
                                      Huge, 0, "[%]");
  auto Unused = [&](const char* Name, const char* Caption) {
    TNumFld& F = NewCtrlNumFld(*this, &T, Name, Caption, ptNone, 0, -Huge, Huge, 0, "");
    F.SetVisible(false);
    return &F;
  };
  FFtrimresetlevelN1 = Unused("FtrimresetlevelN1", "F trim reset to 0\r\nNerror dead band");
  FFtrimresetlevelEPR = Unused("FtrimresetlevelEPR", "F trim reset to 0\r\nEPRerror dead band");
  FAtgridSF = Unused("AtgridSF", "At schedule scaling\r\nfactor");

  TGroupBox& Pid = Add<TGroupBox>(&OutpTSheet(), "ENPPIDGroup");
  Pid.SetCaption("ENP PID data");
  FOENPN1Prop = &NewCtrlCheckFld(*this, &Pid, "OENPN1Prop", "ENP N1 gain");
  FOENPN1Trim = &NewCtrlCheckFld(*this, &Pid, "OENPN1Trim", "ENP N1 trim");
  FOENPN1lead = &NewCtrlCheckFld(*this, &Pid, "OENPN1lead", "ENP N1 lead");
  FOENPEPRProp = &NewCtrlCheckFld(*this, &Pid, "OENPEPRProp", "ENP EPR gain");
  FOENPEPRtrim = &NewCtrlCheckFld(*this, &Pid, "OENPEPRtrim", "ENP EPR trim");
  FOENPEPRLead = &NewCtrlCheckFld(*this, &Pid, "OENPEPRLead", "ENP EPR lead");
  FOEPRdem = &NewCtrlCheckFld(*this, &OutpTSheet(), "OEPRdem", "EPR demanded");
  FOEPR = &NewCtrlCheckFld(*this, &OutpTSheet(), "OEPR", "EPR", true);
  FOENPN1corr = &NewCtrlCheckFld(*this, &OutpTSheet(), "OENPN1corr", "ENP corr for N1 error");
  FOENPEPRcorr = &NewCtrlCheckFld(*this, &OutpTSheet(), "OENPEPRcorr", "ENP corr for EPR error");
  FOEPRerror = &NewCtrlCheckFld(*this, &OutpTSheet(), "OEPRerror", "EPR error");
  FOEPRLfOff = &NewCtrlCheckFld(*this, &OutpTSheet(), "OEPRLfOff", "EPR dem for Lf Off");
  FOEPRLfOn = &NewCtrlCheckFld(*this, &OutpTSheet(), "OEPRLfOn", "EPR dem for Lf On");
}

bool TSTOVLCENCtrlForm::CalcInit() {
  // The base call also runs BindPartners, so a missing partner ends the run before these elements
  // are added. Each correction gets its own integrator and differentiator because both carry
  // history from step to step.
  if (!TNozzlePositionCtrlForm::CalcInit()) return false;
  ENPN1TrimFnr = AddTransFunction<TLimResetIntegrator>();
  ENPN1LeadFnr = AddTransFunction<TTimederiv>();
  ENPEPRTrimFnr = AddTransFunction<TLimResetIntegrator>();
  ENPEPRLeadFnr = AddTransFunction<TTimederiv>();
  return true;
}

bool TSTOVLCENCtrlForm::BindPartners() {
  TheFADEC = LastInCalcList<TSTOVLFADECMainFuelCtrlForm>();
  if (!TheFADEC) {
    CompMessageDlg("No FADEC main fuel control (whose power lever angle and shaft speeds the "
                   "nozzle schedules read) in the model for " + IDstr(),
                   TMsgDlgType::mtError, mbOK | mbHelp, PartnerHelpContext);
    return false;
  }
  // The clutch lives in the components layer's partner issue; it is found by class name and read
  // through its control input (the engagement).
  TheClutch = nullptr;
  // The class name is compared, so a type derived from the clutch under another name is not found.
  // The last match wins, as in LastInCalcList. The pointer was cleared first, so a clutch from an
  // earlier run can't pass for one that has since gone.
  if (const TModelform* M = OwningModelForm())
    for (TVyncomp* C : M->CalcList)
      if (auto* F = dynamic_cast<TCtrlForm*>(C->Compform()); F && F->ClassName() == "TSTOVLClutchForm")
        TheClutch = F;
  if (!TheClutch) {
    CompMessageDlg("Clutch not found in the model for " + IDstr(), TMsgDlgType::mtError,
                   mbOK | mbHelp, PartnerHelpContext);
    return false;
  }
  return true;
}

// Forms the pressure ratio from the total pressure leaving the component ahead of this one and
// that leaving the engine inlet, for example 300 kPa over 100 kPa gives 3. The model's order
// matters: the entry directly before this control in the calculation list has to be a gas path
// component, or the evaluation fails with a message.
bool TSTOVLCENCtrlForm::ActualEPR(TCalcMode Mode) {
  const TModelform* M = OwningModelForm();
  TGasiocompform* Prior = nullptr;
  TInlet* Inlet = nullptr;
  if (M) {
    const TVyncomp* Self = Owner();
    // Starts at 1 because the first entry has none before it.
    for (std::size_t i = 1; i < M->CalcList.size(); ++i)
      if (M->CalcList[i] == Self)
        if (auto* G = dynamic_cast<TGasiocompform*>(M->CalcList[i - 1]->Compform())) Prior = G;
    // The lift fan's inlet is passed over, as its pressure is not the reference wanted here. Among
    // several other inlets the last one counts.
    for (TVyncomp* C : M->CalcList)
      if (auto* I = dynamic_cast<TInlet*>(C->Compform());
          I && I->ClassName() != "TSTOVLLiftFanInletForm")
        Inlet = I;
  }
  if (!Prior) {
    CompMessageDlg("No gas path component ahead of " + IDstr(), TMsgDlgType::mtError,
                   mbOK | mbHelp, PartnerHelpContext);
    return false;
  }
  if (!Inlet) {
    CompMessageDlg("Inlet component not found in the model for " + IDstr(), TMsgDlgType::mtError,
                   mbOK | mbHelp, PartnerHelpContext);
    return false;
  }
  Prior->GetInputConditionsFromLinkedComponents(Mode);
  EPRactual = Prior->Out1.Pt / Inlet->Out1.Pt;
  // An inlet total pressure of zero would give an infinite or undefined ratio, which raises here
  // before it can reach the schedules and integrators.
  CheckFinite(EPRactual, "EPR");
  return true;
}

// One PID correction, used for both the speed error and the pressure ratio error. The results are
// written through Pid although it is const, so its result members must refer to the control's own
// fields. With a trim of 3, no lead, a gain P of 0.5 and an error of 4, the correction is 3 + 0 +
// 2 = 5.
void TSTOVLCENCtrlForm::Correction(TCalcMode Mode, const TPid& Pid, double Error) {
  const TModelform* M = OwningModelForm();
  const TTimeStep dt(M ? M->dt : 0);
  // Outside transients the trim is its start value: 0 at the design point, then the trim the
  // integrator holds.
  auto& Trimmer = TransFunction<TLimResetIntegrator>(Pid.TrimFnr, "ENP trim");
  Pid.Trimstst = Mode == cmDesign ? 0.0 : Trimmer.Fprev;
  // The trim is limited so that reference plus trim stays within the travel: a reference of 30 in
  // a range of 0 to 100 allows -30 to 70. ENPref, ENPmin and ENPmax must therefore be final before
  // this call. The lead and proportional parts are not limited here; the position is clamped later
  // in Actuator.
  Pid.Trim = Trimmer.Fintegral(Mode, dt, TStartValue(Pid.Trimstst), Pid.I * Error,
                               TMinValue(ENPmin - ENPref), TMaxValue(ENPmax - ENPref),
                               TIntegratorReset(0, false));
  Pid.Lead = Pid.D * TransFunction<TTimederiv>(Pid.LeadFnr, "ENP lead").FTimederiv(Mode, dt, Error);
  Pid.Corr = Pid.Trim + Pid.Lead + Pid.P * Error;
}

// Builds the demand from the scheduled reference, a speed correction and, at high power lever
// angles, a pressure ratio correction. The reference comes first because Correction derives its
// trim limits from it.
bool TSTOVLCENCtrlForm::CalcDemand(TCalcMode Mode) {
  if (!ActualEPR(Mode)) return false;
  const double PLA = TheFADEC->Input1().Value();
  TNumGrid& Ref = FModelOptGear->ItemIndex() == 1 ? *FENPrefGearDownGrid : *FENPrefGearUpGrid;
  if (!ReferencePosition(Ref, PLA)) return false;
  const double Engagement = TheClutch->Input1().Value();
  // Engagement acts as a switch here, not as a weight: the smallest engagement applies the full
  // floor. With a floor of 40, a reference of 25 becomes 40 while one of 60 stays. The floor
  // itself can't exceed ENPmax.
  if (Engagement > 1e-15) ENPref = std::min(std::max(ENPref, FENPCorrforLiftFan->Value()), ENPmax);

  // Without a shaft both schedules are read at a speed of 0.
  const double Nc = TheFADEC->Shaft ? TheFADEC->Shaft->Ncperc : 0;
  TSchedulePos Pos;
  if (!SchedulePos(*FN1CtrlGrid, Nc, Pos) || !ScheduleValue(*FN1CtrlGrid, Pos, 1, FENPN1Prop) ||
      !ScheduleValue(*FN1CtrlGrid, Pos, 2, FENPN1Trim) ||
      !ScheduleValue(*FN1CtrlGrid, Pos, 3, FENPN1lead))
    return false;
  // The entries are matched by position: three gains, then the trim, lead and correction results,
  // the start value and the two element indices.
  Correction(Mode,
             {FENPN1Prop, FENPN1Trim, FENPN1lead, ENPN1trim, ENPN1lead, ENPN1corr, ENPN1Trimstst,
              ENPN1TrimFnr, ENPN1LeadFnr},
             TheFADEC->Nerror);

  // Pos is overwritten for the second grid, so the reads from the N1 grid have to be finished by
  // now.
  if (!SchedulePos(*FEPRCtrlGrid, Nc, Pos) || !ScheduleValue(*FEPRCtrlGrid, Pos, 1, EPRLfOff) ||
      !ScheduleValue(*FEPRCtrlGrid, Pos, 2, EPRLfOn) ||
      !ScheduleValue(*FEPRCtrlGrid, Pos, 3, FENPEPRProp) ||
      !ScheduleValue(*FEPRCtrlGrid, Pos, 4, FENPEPRTrim) ||
      !ScheduleValue(*FEPRCtrlGrid, Pos, 5, FENPEPRlead))
    return false;
  // Blends linearly between the two targets: 3.0 disengaged and 2.6 engaged give 2.8 at an
  // engagement of 0.5. The error below is positive when the actual ratio is too low.
  EPRdem = EPRLfOff - Engagement * (EPRLfOff - EPRLfOn);
  EPRerror = EPRdem - EPRactual;
  Correction(Mode,
             {FENPEPRProp, FENPEPRTrim, FENPEPRlead, ENPEPRtrim, ENPEPRlead, ENPEPRcorr,
              ENPEPRTrimstst, ENPEPRTrimFnr, ENPEPRLeadFnr},
             EPRerror);

  ENPdem = ENPref + ENPN1corr;
  // The EPR correction is computed above at any lever angle, so its integrator and differentiator
  // keep up, but it only counts from the threshold up: 83 includes it, 82.9 does not.
  if (PLA >= PLAwithEPRcorrection) ENPdem += ENPEPRcorr;
  return true;
}

void TSTOVLCENCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TNozzlePositionCtrlForm::OutputDataTo(OutPutTarget);
  // Output may be asked for before a run has bound the controller, and the speed error then counts
  // as 0.
  const double Nerror = TheFADEC ? TheFADEC->Nerror : 0;
  OutputPercent(OutPutTarget, *FOENPN1corr, "ENPN1corr", ENPN1corr);
  OutputPercent(OutPutTarget, *FOENPEPRcorr, "ENPEPRcorr", ENPEPRcorr);
  AddCtrlOutput(OutPutTarget, *FOEPR, "EPR", EPRactual, ptRatio);
  AddCtrlOutput(OutPutTarget, *FOEPRdem, "EPRdem", EPRdem, ptRatio);
  AddCtrlOutput(OutPutTarget, *FOEPRLfOff, "EPRLfOff", EPRLfOff, ptRatio);
  AddCtrlOutput(OutPutTarget, *FOEPRLfOn, "EPRLfOn", EPRLfOn, ptRatio);
  AddCtrlOutput(OutPutTarget, *FOEPRerror, "EPRerror", EPRerror, ptRatio);
  // Correction does not store the proportional part, so it is formed again here as gain times
  // error: 0.5 times 4 reports 2. The trim and lead parts are reported as stored.
  OutputPercent(OutPutTarget, *FOENPN1Prop, "ENPN1prop", FENPN1Prop * Nerror);
  OutputPercent(OutPutTarget, *FOENPN1Trim, "ENPN1trim", ENPN1trim);
  OutputPercent(OutPutTarget, *FOENPN1lead, "ENPN1lead", ENPN1lead);
  OutputPercent(OutPutTarget, *FOENPEPRProp, "ENPEPRprop", FENPEPRProp * EPRerror);
  OutputPercent(OutPutTarget, *FOENPEPRtrim, "ENPEPRtrim", ENPEPRtrim);
  OutputPercent(OutPutTarget, *FOENPEPRLead, "ENPEPRlead", ENPEPRlead);
}

}  // namespace vyn
