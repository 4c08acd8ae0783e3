// The power-turbine governor (see govctrl.h): the gas generator governor, then a governor of the
// power-turbine speed whose output FBPT drives one quantity of the gas generator governor,
//     FBPT = FBPT_ref + trim + lead + droop NerrorPT,   NerrorPT = NdemPT - NPT   [%],
// with the reference, gains and limits of the PT governor schedule scaled at the design point to
// the driven quantity's design value.
#include <bitset>
#include <cmath>

#include "components/controls/ctrlfields.h"
#include "components/controls/govctrl.h"
#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "model/graphframes/graphwindows.h"

namespace vyn {

namespace {

constexpr int PTCtrlHelpContext = 42500;
constexpr int NoShaftHelpContext = 86102;
constexpr int TransientRefusedHelpContext = 86104;
constexpr int BlankShaftHelpContext = 86105;
// Stands in for "no limit" on numeric fields. The speed demand may run from -Huge to Huge, while
// the time constants and the design speed start at 0.
constexpr double Huge = 1e300;
// Reference temperature in K of the corrected speed: at a sensed temperature of 288.15 the
// corrected and the sensed speed are equal.
constexpr double Tstd = 288.15;

// The kind of the PT governor schedule's columns 1 to 4 by the governor output option.
constexpr TParType OutputKind[5] = {ptNone, ptAngle, ptPercent, ptMassflow, ptNone};

// Unit texts of the gain columns (1 prop, 3 integral, 4 differential) by option, SI / imperial.
struct TGainUnits {
  // Index 0 holds the SI text and index 1 the imperial one, as u picks them in
  // PTGovGridColumnsUnitSystemChange.
  const char* Prop[2];
  const char* Integr[2];
  const char* Diff[2];
};
// The rows follow the items of the "PT Gov. outp." radio group, from None at 0 to Wf/Pb at 4. A
// new option needs an entry here, in OutputKind and in the report texts of ScheduleDataToLines,
// and the k <= 4 range checks have to grow with them.
constexpr TGainUnits GainUnits[5] = {
    {{"", ""}, {"", ""}, {"", ""}},
    {{"[\u00B0/%]", "[\u00B0/%]"}, {"[\u00B0/%s]", "[\u00B0/%s]"}, {"[\u00B0s/%]", "[\u00B0s/%]"}},
    {{"[%/%]", "[%/%]"}, {"[%/%s]", "[%/%s]"}, {"[%s/%]", "[%s/%]"}},
    {{"[kg/%s]", "[lb/%s]"}, {"[kg/%s\u00B2]", "[lb/%s\u00B2]"}, {"[kg/%]", "[lb/%]"}},
    {{"[kg/bar%s]", "[lb/psi%s]"}, {"[kg/bar%s\u00B2]", "[lb/psi%s\u00B2]"}, {"[kg/bar%]", "[lb/psi%]"}}};

}  // namespace

// The base constructor has already built the gas generator governor's controls; they are
// relabelled here and the PT controls are added beside them. UpdatePTGovGrid comes last because it
// reads the output option and the correction box and writes to the schedule grid and the third
// series column, all of which must exist by then.
TPTctrlForm::TPTctrlForm(TVyncomp* AOwner) : TGovctrlForm(AOwner) {
  SetCaption("Power Turbine Control");
  SetHelpContext(PTCtrlHelpContext);
  SetCompNameText("Turboshaft fuel control");
  ID().SetText("ptgov");
  ShaftIDLabel().SetCaption("GG shaft nr./suffix");
  ShaftID().SetCustomIDstring("GG shaft nr./suffix");
  FPTshaftID = &NewCtrlShaftIDFld(*this, &General(), "PTshaftID", "PT shaft nr./suffix");
  FPTshaftID->SetHint("Power turbine shaft suffix/nr.");
  FPTshaftID->SetTag(TagNotInCase);
  FNschdesPT = &NewCtrlNumFld(*this, &Design(), "NschdesPT", "N design sched PT", ptPercent, 100,
                              0, Huge, TagDPCaseInput);

  TTabSheet& Tab = Add<TTabSheet>(&PageControl1(), "PTControlTab");
  Tab.SetCaption("PT control");
  FNdemPT = &NewCtrlNumFld(*this, &Tab, "NdemPT", "Ndem", ptPercent, 100, -Huge, Huge,
                           TagODCaseInput);
  FTauNpt = &NewCtrlNumFld(*this, &Tab, "TauNpt", "N sensing\r\ntime const.", ptCount, 0, 0, Huge,
                           TagNotInCase);
  FTauTcorrPT = &NewCtrlNumFld(*this, &Tab, "TauTcorrPT", "Tcorr sensing\r\ntime const.", ptCount,
                               0, 0, Huge, TagNotInCase);
  FCorrectedNptdem = &NewCtrlCheckFld(*this, &Tab, "CorrectedNptdem", "Corrected Ndem");
  FCorrectedNptdem->OnClick = [this](TControlBase*) { CorrectedNptdemClick(); };
  FPTCorrectedLabel = &Add<TLabel>(&Tab, "PTCorrectedLabel");
  FPTCorrectedLabel->SetCaption("corrected !");
  FPTCorrectedLabel->SetVisible(false);
  FPTGovOpt = &NewCtrlRadio(*this, &Tab, "PTGovOpt", "PT Gov. outp.",
                            {"None", "PLA", "Ndem_gg", "Wf", "Wf/Pb"}, ptgoWfPb);
  FPTGovOpt->SetTag(TagNotInCase);
  FPTGovOpt->OnClick = [this](TControlBase*) { PTGovOptClick(); };
  FStStFullTrimPT =
      &NewCtrlCheckFld(*this, &Tab, "StStFullTrimPT", "Fully Trimmed Steady-State (no droop)");
  FStStFullTrimPT->SetHint(
      "Calculate fully trimmed steady-state points (no transient allowed if checked)");
  FStStFullTrimPT->OnClick = [this](TControlBase*) { StStFullTrimPTClick(); };
  // Calc reads these columns by position: 0 is the demand that locates the row, 1 the droop gain,
  // 2 the reference output, 3 the integral gain and 4 the derivative gain. The kinds and the
  // "Wf/Pb" title of columns 1 to 4 are provisional, since UpdatePTGovGrid sets them from the
  // output option.
  FPTGovGrid = &NewScheduleGrid(*this, &Tab, "PTGovGrid", "PT Governor schedule",
                                {{"Ndem", ptPercent},
                                 {"Prop gain", ptNone},
                                 {"Wf/Pb", ptNone},
                                 {"Integr. gain", ptNone},
                                 {"Diff. gain", ptNone}});
  FPTGovGrid->SetTag(TagNotInCase);
  FPTGovGrid->Columns()[0].SetBounds(0, Huge);  // a speed, as NschdesPT marks on its axis
  for (int c = 1; c <= 4; ++c) {
    FPTGovGrid->Columns()[c].SetDecimals(6);
    // The gain units are custom texts and not parameter kinds, so each change of unit system has
    // to rewrite them.
    FPTGovGrid->Columns()[c].OnUnitSystemChange = [this](TNumColumn* Sender) {
      PTGovGridColumnsUnitSystemChange(*Sender);
    };
  }
  FPTscheduleGraphBtn = &Add<TButton>(&Tab, "PTscheduleGraphBtn");
  FPTscheduleGraphBtn->SetCaption("&Graph");
  FPTscheduleGraphBtn->SetHint("Draw graph of schedules");
  FPTscheduleGraphBtn->OnClick = [this](TControlBase*) { PTscheduleGraphBtnClick(); };

  // The demanded PT speed is the series table's third column; input 2 stands for it there (its
  // outputs and lag), the governor itself reads NdemPT.
  TTimeSeriesGrid& T = TransGrid();
  // The third column must exist before its title and kind are set. Calc takes the demand from the
  // same position, TimeRow[2].
  T.SetColCount(3);
  T.Columns()[2].Title().SetCaption("Ndem_PT");
  T.Columns()[2].SetParType(ptPercent);
  // TInpCtrlForm::OutputDataTo writes the input 2 value and its command in this field's kind, so
  // percent here sets the unit of both Ndem_PT outputs.
  Input2().SetParType(ptPercent);
  Input2().SetCustomUnitStr("");
  Oinput2().SetCaption("Ndem_PT");
  Oinput2().SetVisible(true);
  Oinput2cmd().SetCaption("Ndem_PT command (no 1st order lag)");
  Oinput2cmd().SetVisible(true);
  TimeConst2NumFld().SetVisible(true);

  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "PowerTurbineOutputGroup");
  Out.SetCaption("Power Turbine");
  auto Box = [this, &Out](const char* Name, const char* Caption) {
    return &NewCtrlCheckFld(*this, &Out, Name, Caption);
  };
  FOdroopPT = Box("OdroopPT", "PT Droop");
  FOnptsensed = Box("Onptsensed", "N sensed");
  FOnptdem = Box("Onptdem", "N demand");
  FOtcorrPT = Box("OtcorrPT", "Tcorr sensed");
  FOnerrorPT = Box("OnerrorPT", "N error");
  FOtrimPT = Box("OtrimPT", "PT Trim");
  FOleadPT = Box("OleadPT", "PT Lead");
  UpdatePTGovGrid();
}

// Picks the unit text of one schedule column from the output option and the column's unit system.
// With Wf selected (k = 3) and imperial units (u = 1), column 1 shows "[lb/%s]" and column 3
// "[lb/%s²]". Column 0 is a speed in percent under every option and is left alone.
void TPTctrlForm::PTGovGridColumnsUnitSystemChange(TNumColumn& Col) {
  const int k = FPTGovOpt->ItemIndex();
  if (k < 0 || k > 4) return;
  const int u = Col.UnitSystem() == usImperial ? 1 : 0;
  const TGainUnits& G = GainUnits[k];
  const char* Text = "";
  switch (Col.Index()) {
    case 1:
      Text = G.Prop[u];
      break;
    case 2:
      Text = k == ptgoWfPb ? WfPbUnitText(TWfPbKind::WfPb, Col.UnitSystem()) : "";
      break;
    case 3:
      Text = G.Integr[u];
      break;
    case 4:
      Text = G.Diff[u];
      break;
    default:
      return;
  }
  Col.SetCustomUnitStr(Text);
  // Wf/Pb has no parameter kind of its own (OutputKind gives ptNone), so its conversion has to
  // come from a custom scale. The other options set 1.0, which also clears a scale left from an
  // earlier choice of Wf/Pb.
  Col.SetCustomScale(k == ptgoWfPb ? WfPbScale(Col.UnitSystem()) : 1.0);
}

// Brings captions, kinds and units in line with the correction box and the output option. The
// numbers already entered stay as they are: ticking the box makes the same NdemPT value count as a
// corrected speed.
void TPTctrlForm::UpdatePTGovGrid() {
  const bool Corr = FCorrectedNptdem->Checked();
  FPTGovGrid->Columns()[0].Title().SetCaption(Corr ? "Nc_dem" : "Ndem");
  FNdemPT->EditLabel().Caption = Corr ? "Nc_dem" : "Ndem";
  TransGrid().Columns()[2].Title().SetCaption(Corr ? "Nc_dem_PT" : "Ndem_PT");
  FPTCorrectedLabel->SetVisible(Corr);
  const int k = FPTGovOpt->ItemIndex();
  if (k >= 0 && k <= 4) {
    FPTGovGrid->Columns()[2].Title().SetCaption(FPTGovOpt->Items()[std::size_t(k)]);
    for (int c = 1; c <= 4; ++c) {
      TNumColumn& Col = FPTGovGrid->Columns()[c];
      // The old text goes first, then the kind changes, and the text and scale of the new option
      // are set last, so nothing of the previous option remains on the column.
      Col.SetCustomUnitStr("");
      Col.SetParType(OutputKind[k]);
      PTGovGridColumnsUnitSystemChange(Col);
    }
  }
}

// The visibility calls must follow the base call: TInpCtrlForm::InitializeControlStates shows the
// lag field only when Input2 itself is visible and would undo them.
void TPTctrlForm::InitializeControlStates() {
  UpdatePTGovGrid();
  TGovctrlForm::InitializeControlStates();
  // The series table's third column stands for input 2: its lag and outputs are offered although
  // the field itself is the governor's NdemPT.
  TimeConst2NumFld().SetVisible(true);
  Oinput2cmd().SetVisible(true);
}

void TPTctrlForm::PTGovOptClick() {
  // Clicks while the form is not showing change no controls. A run is still right, because
  // CalcInit calls UpdatePTGovGrid itself.
  if (Showing()) InitializeControlStates();
}

void TPTctrlForm::CorrectedNptdemClick() {
  if (Showing()) InitializeControlStates();
}

void TPTctrlForm::PTscheduleGraphBtnClick() {
  GridGraphWindows().ShowPTGovSchedulesinGraph(this, *FPTGovGrid);
}

// ---- run start, states and errors ---------------------------------------------------------------

bool TPTctrlForm::CalcInit() {
  if (!TGovctrlForm::CalcInit()) return false;
  UpdatePTGovGrid();  // the schedule's units follow the output option it is read in
  // Dropping the pointer makes the first Calc of the run look the shaft up again, so one kept from
  // an earlier run is not used.
  PTshaft = nullptr;
  // The functions are registered anew for each run and their numbers kept for Calc, which
  // therefore needs CalcInit to have succeeded first.
  NptsensFnr = AddTransFunction<TFirstOrder>();
  TcorrptsensFnr = AddTransFunction<TFirstOrder>();
  TrimPTFnr = AddTransFunction<TLimResetIntegrator>();
  LeadPTFnr = AddTransFunction<TTimederiv>();
  return true;
}

bool TPTctrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGovctrlForm::DefineStatesAndErrors(Mode)) return false;
  // Zero means "no state" and "no error": SetStateFromData, Calc and the report all test for > 0.
  // Resetting both keeps indices of an earlier run from pointing into the new solver vectors.
  istatePTtrimmer = ierrorPTtrimmer = 0;
  TModelform* M = OwningModelForm();
  if (!M || !FStStFullTrimPT->Checked()) return true;
  M->AddState(istatePTtrimmer, ShortIDstr(), "PT rotor speed trim");
  // When the power turbine's speed is a solver state (a free power turbine balanced by its power
  // in steady states) the trim's equation is the speed error. Otherwise the matching equation
  // comes from elsewhere in the model, e.g. the power balance of a turbine at a given speed (the
  // states-equal-errors check tells when there is none).
  const TShaft* S = M->GetShaftbyID(FPTshaftID->Text());
  // S is null when no shaft has the entered name. No error is added then, and Calc reports the
  // missing shaft.
  if (S && S->FreePwrBalanced && GovOutput() > ptgoNone && GovOutput() <= ptgoWfPb)
    M->AddError(ierrorPTtrimmer, ShortIDstr(), "PT N trimmer");
  return true;
}

bool TPTctrlForm::SetStateFromData() {
  if (!TGovctrlForm::SetStateFromData()) return false;
  TModelform* M = OwningModelForm();
  // The scale FBPTrefschdes * SF_FBPT is the reference output at the design point and must be the
  // one Calc passes to InputOfState, or the state would not convert back to the same output. Both
  // factors are set by the design calculation.
  if (M && istatePTtrimmer > 0)
    M->State(istatePTtrimmer) = StateOfInput(FBPTstst_fulltrim, FBPTrefschdes * SF_FBPT);
  return true;
}

// The PT shaft counts only while an output option is selected; with None the PT governor drives
// nothing and the base class alone answers.
bool TPTctrlForm::ActsOnShaft(std::string_view AShaftID) const {
  return TGovctrlForm::ActsOnShaft(AShaftID) ||
         (GovOutput() > ptgoNone && GovOutput() <= ptgoWfPb && NamesShaft(*FPTshaftID, AShaftID));
}

bool TPTctrlForm::CheckComponent(TCalcMode Mode) {
  if (!TGovctrlForm::CheckComponent(Mode)) return false;
  // The test relies on the order of the calculation modes: those below cmTransient pass,
  // cmTransient and whatever ranks above it are refused.
  if (!FStStFullTrimPT->Checked() || Mode < cmTransient) return true;
  CompMessageDlg(
      "A transient calculation is not allowed if the\rPower Turbine Control Fully Trimmed "
      "Steady-State option\ris checked in " +
          IDstr(),
      TMsgDlgType::mtError, mbOK | mbHelp, TransientRefusedHelpContext);
  return false;
}

// ---- the calculation -----------------------------------------------------------------------------

bool TPTctrlForm::RunDrives(const TControlBase& Field) const {
  // This condition mirrors Calc, which overwrites NdemPT from the third column of the series
  // table.
  return (&Field == FNdemPT && SeriesTableGives(2)) || TGovctrlForm::RunDrives(Field);
}

// The gas generator governor runs first, because its Ndem, WfPb and Wf_ctrl are the design values
// the PT schedule is scaled to. The PT output then replaces one of them, and ApplyPTGovOutput
// repeats the steps that depend on it.
bool TPTctrlForm::Calc(TCalcMode Mode) {
  if (!TGovctrlForm::Calc(Mode)) return false;
  TModelform* M = OwningModelForm();
  if (!M) return true;
  // The shaft is looked up at the design point and whenever none is held; other points reuse the
  // pointer. A failed lookup has already told the user, so returning false is enough.
  if (Mode == cmDesign || !PTshaft) {
    PTshaft = FindShaftOrTell(FPTshaftID->Text(), "PT ", NoShaftHelpContext, BlankShaftHelpContext);
    if (!PTshaft) return false;
  }
  if (Mode == cmDesign && AutoResetToDesign()) FNdemPT->SetValue(FNschdesPT->Value());
  if (Mode > cmSteadyState && Mode != cmGenerateABCD && TransGrid().ColCount() > 2) {
    bool Failed = false;
    // An inactive table returns false without setting Failed, and the demand field keeps its
    // value. On true, TimeRow has been filled for the current model time.
    if (SeriesRowAtModelTime(Failed)) SetRunResult(*FNdemPT, TransGrid().TimeRow[2]);
    if (Failed) return false;
  }

  // Sensed PT speed and correction temperature.
  TcorrPT = PTshaft->Tcorr;
  NpercPT = PTshaft->Nperc;
  NsensPT = Lag(NptsensFnr, Mode, FTauNpt->Value(), NpercPT, "PT speed sensing");
  TsensPT = Lag(TcorrptsensFnr, Mode, FTauTcorrPT->Value(), TcorrPT, "PT Tcorr sensing");
  // Written as a negation so that NaN is refused as well as zero and negative values. It has to
  // precede the square root and the division below.
  if (!(TsensPT > 0)) throw Vynexception("Sensed PT correction temperature not above 0 K in " + IDstr());
  // Example: 100 % sensed at 300 K gives 100 / sqrt(300 / 288.15), about 98.0 % corrected.
  NcsensPT = NsensPT / std::sqrt(TsensPT / Tstd);
  // These factors make the governed speed equal the scheduled design speed at the design point,
  // whatever percentage the shaft itself reports. With a sensed 100 % and NschdesPT = 95, SFnPT is
  // 1.0526. Both are formed, so the correction box finds a factor for either choice.
  if (Mode == cmDesign) {
    SFncPT = Divide(NcsensPT, FNschdesPT->Value(), "N design sched PT");
    SFnPT = Divide(NsensPT, FNschdesPT->Value(), "N design sched PT");
  }
  // Continuing that example, a sensed 98 % counts as 98 / 1.0526 = 93.1 %. A demand of 95 % then
  // leaves an error of 1.9 %, positive because the turbine is too slow.
  NPTgovactual = FCorrectedNptdem->Checked() ? NcsensPT / SFncPT : NsensPT / SFnPT;
  NerrorPT = FNdemPT->Value() - NPTgovactual;

  // "None": the gas generator governor's fuel flow stands; the PT governor's output is not
  // formed (its scale and limits would be undefined).
  if (GovOutput() == ptgoNone || GovOutput() > ptgoWfPb) {
    // The zeros keep the droop, trim and lead outputs defined, as OutputDataTo may still write
    // them.
    SF_FBPT = 1;
    FBPTref = FBPTtrim = FBPTlead = DroopPT = FBPT = 0;
    PT_ctrlout_min = PT_ctrlout_max = 0;
    return true;
  }

  TSchedulePos P;
  TNumGrid& G = *FPTGovGrid;
  // The position is found once, from the demanded and not the sensed speed, and all four columns
  // are read there. Reference and gains therefore stay put while the turbine speed moves towards
  // its demand.
  if (!SchedulePos(G, FNdemPT->Value(), P) || !ScheduleValue(G, P, 2, FBPTrefsch) ||
      !ScheduleValue(G, P, 1, DroopPTsch) || !ScheduleValue(G, P, 3, FtrimPT) ||
      !ScheduleValue(G, P, 4, FleadPT))
    return false;
  // The scale factor turns schedule units into those of the driven quantity, so that the reference
  // reproduces the gas generator governor's own design value. If the schedule gives 50 where
  // Wf_ctrl is 0.5, SF_FBPT is 0.01, and a proportional gain of 2 acts as 0.02 per percent of
  // speed error.
  if (Mode == cmDesign) {
    FBPTrefschdes = FBPTrefsch;
    TNumGrid& N = Ndemgrid();
    // Data rows run from 1 to Last, row 0 being the header. Taking the first row as minimum and
    // the last as maximum presumes a schedule that rises down the table.
    const int Last = N.RowCount() - 1;
    switch (GovOutput()) {
      case ptgoPLA:
        SF_FBPT = Divide(Input1des().Value(), FBPTrefschdes, "PT governor schedule output");
        PT_ctrlout_min = N.DValues(0, 1);
        PT_ctrlout_max = N.DValues(0, Last);
        break;
      case ptgoNdem_gg:
        SF_FBPT = Divide(Ndem, FBPTrefschdes, "PT governor schedule output");
        PT_ctrlout_min = N.DValues(1, 1);
        PT_ctrlout_max = N.DValues(1, Last);
        break;
      case ptgoWf:
        SF_FBPT = Divide(Wf_ctrl, FBPTrefschdes, "PT governor schedule output");
        PT_ctrlout_min = WfminNumFld().Value();
        PT_ctrlout_max = WfmaxNumFld().Value();
        break;
      // Here this can only be Wf/Pb, since None and values beyond it have returned above. Its
      // limits are not taken at the design point but set for each point below.
      default:
        SF_FBPT = Divide(WfPb, FBPTrefschdes, "PT governor schedule output");
        break;
    }
  }
  FBPTref = SF_FBPT * FBPTrefsch;
  DroopPT = SF_FBPT * DroopPTsch;
  if (Mode == cmDesign) FBPTstst_fulltrim = FBPTref;  // the full-trim state starts at 1
  // These limits are refreshed at every point from the gas generator governor's current ones,
  // whereas the other options keep the limits stored at the design point.
  if (GovOutput() == ptgoWfPb) {
    PT_ctrlout_min = WfPbmin;
    PT_ctrlout_max = WfPbmax;
  }

  // Outside transients the trim is its start value: 0 at the design point, then the fully trimmed
  // one, which follows from the solver's state, or the trim the integrator holds (as the gas
  // generator governor's).
  auto& Trimmer = TransFunction<TLimResetIntegrator>(TrimPTFnr, "PT trim");
  FBPTtrimstst = Mode == cmDesign ? 0.0 : Trimmer.Fprev;
  // A state index above 0 is required as well as the tick, because M->State may only be read for a
  // state that DefineStatesAndErrors added.
  const bool FullTrim = FStStFullTrimPT->Checked() && Mode >= cmSteadyState && istatePTtrimmer > 0;
  if (FullTrim) {
    FBPTstst_fulltrim = InputOfState(M->State(istatePTtrimmer), FBPTrefschdes * SF_FBPT);
    if (Mode != cmTransient) {
      // Solving the output equation for the trim makes reference, trim and droop add up to the
      // solver's output. Example: output 0.52, reference 0.50, droop gain 0.02 and error 0.5 give
      // a trim of 0.52 - 0.50 - 0.01 = 0.01.
      FBPTtrimstst = FBPTstst_fulltrim - FBPTref - DroopPT * NerrorPT;
      // The power turbine speed is a solver state: the trim holds it at its demand.
      if (ierrorPTtrimmer > 0)
        M->Error(ierrorPTtrimmer) = Divide(NerrorPT, FNschdesPT->Value(), "N design sched PT");
    }
  }
  // Each case passes the limits together with the name of the table or fields they come from and
  // their text as shown there.
  switch (GovOutput()) {
    case ptgoPLA:
    case ptgoNdem_gg: {
      const int Col = GovOutput() == ptgoPLA ? 0 : 1;
      const TNumColumn& C = Ndemgrid().Columns()[Col];
      CheckTrimLimits("the N demand schedule (Ndemgrid) from its first to its last row",
                      GovOutput() == ptgoPLA ? "PLA" : "Ndem", PT_ctrlout_min, PT_ctrlout_max,
                      ShownInColumn(C, PT_ctrlout_min), ShownInColumn(C, PT_ctrlout_max));
      break;
    }
    case ptgoWf:
      CheckTrimLimits("its Wf limit fields", "Wf", PT_ctrlout_min, PT_ctrlout_max,
                      WfminNumFld().Text(), WfmaxNumFld().Text());
      break;
    // For Wf/Pb the values looked up in the schedules are passed, not the PT_ctrlout_min and
    // PT_ctrlout_max the integrator uses.
    default:
      CheckTrimLimits("the Accel/Decel Schedules table (AccelDecelGrid) at " +
                          std::string(CorrectedN() ? "Nc " : "N ") + FloatToStr(Nschactual) + " %",
                      "Wf/Pb", WfPbminsch, WfPbmaxsch,
                      ShownInColumn(AccelDecelGrid().Columns()[2], WfPbminsch),
                      ShownInColumn(AccelDecelGrid().Columns()[1], WfPbmaxsch));
      break;
  }
  // The trim integrates the scaled gain, so that start value, limits and output share one unit.
  const double dt = M->dt;
  // Subtracting the reference from the limits keeps reference plus trim within them: limits 0.1
  // and 1.2 with a reference of 0.5 allow a trim from -0.4 to 0.7. Droop and lead are added
  // afterwards and are not covered by this range.
  FBPTtrim = Trimmer.Fintegral(Mode, TTimeStep(dt), TStartValue(FBPTtrimstst),
                               SF_FBPT * FtrimPT * NerrorPT, TMinValue(PT_ctrlout_min - FBPTref),
                               TMaxValue(PT_ctrlout_max - FBPTref), TIntegratorReset(0, false));
  if (FullTrim && Mode != cmTransient) FBPTtrim = FBPTtrimstst;  // the full trim is not limited
  // The trim in schedule units; a zero scale gives 0 instead of a division by zero.
  FBPTtrimsch = SF_FBPT != 0 ? FBPTtrim / SF_FBPT : 0.0;
  // The lead follows the rate of change of the speed error. Unlike the trim it is formed with the
  // unscaled gain and scaled on the next line.
  FBPTleadsch =
      TransFunction<TTimederiv>(LeadPTFnr, "PT lead").FTimederiv(Mode, TTimeStep(dt), NerrorPT) *
      FleadPT;
  FBPTlead = SF_FBPT * FBPTleadsch;
  FBPT = FBPTref + FBPTtrim + FBPTlead + DroopPT * NerrorPT;
  // Checked before the output is applied, so that NaN or infinity does not reach the fields and
  // values of the gas generator governor.
  CheckFinite(FBPT, "PT governor output");

  if (!ApplyPTGovOutput(Mode)) return false;
  // Has to follow ApplyPTGovOutput, because the limited flow found by the base calculation
  // belonged to the values just replaced.
  CalcLimitedWf();
  CheckFinite(Wf_ctrl, "Fuel flow");
  return true;
}

std::string TPTctrlForm::PropUnusedWhy(const std::string& PropName) const {
  // The gas generator governor turns the lever angle into its fuel flow; the power turbine
  // governor's output then replaces the angle itself, the speed demand, the fuel flow or Wf/Pb
  // formed from it.
  if (PropName == "_CtrlInput1" && GovOutput() > ptgoNone && GovOutput() <= ptgoWfPb) {
    const int i = FPTGovOpt->ItemIndex();
    return "the power turbine governor's output (\"" + FPTGovOpt->Items()[std::size_t(i)] +
           "\") replaces what the gas generator governor makes of its power lever angle";
  }
  return TGovctrlForm::PropUnusedWhy(PropName);
}

// Enters the gas generator governor's chain, lever angle to speed demand to Wf/Pb to fuel flow, at
// the quantity the PT output replaces, and runs the steps after it. The further up the chain the
// output acts, the more steps are repeated.
bool TPTctrlForm::ApplyPTGovOutput(TCalcMode Mode) {
  switch (GovOutput()) {
    case ptgoPLA:
      // The field and PLAactual take the same value, so the angle shown is the one the calculation
      // uses.
      Input1().SetValue(FBPT);
      PLAactual = FBPT;
      if (!CalculateNdem_from_PLAactual(Mode) || !CalculateWfPb_from_Ndem(Mode)) return false;
      CalculateWf_from_WfPb(Mode);
      return true;
    case ptgoNdem_gg:
      // The governor step reads the corrected demand when it works in corrected speed: both follow.
      Ndem = FBPT;
      Ncdem = FBPT / SqrtTheta;
      if (!CalculateWfPb_from_Ndem(Mode)) return false;
      CalculateWf_from_WfPb(Mode);
      return true;
    case ptgoWf:
      // The fuel flow ends the chain, so no step is repeated here; Calc still calls CalcLimitedWf
      // on it.
      Wf_ctrl = FBPT;
      return true;
    case ptgoWfPb:
      WfPb = FBPT;
      CalculateWf_from_WfPb(Mode);
      return true;
    default:
      return true;
  }
}

// ---- outputs and report lines --------------------------------------------------------------------

void TPTctrlForm::AddPTOutput(TOutputTarget Target, std::string_view Name, double Value) {
  const int k = FPTGovOpt->ItemIndex();
  // Wf/Pb goes through its own writer because OutputKind has no parameter kind to convert it by.
  if (k == ptgoWfPb) {
    AddWfPbOutput(Target, Name, Value, TWfPbKind::WfPb);
    return;
  }
  OwningModelForm()->AddToOutput(Target, Name, Value, k >= 0 && k <= 4 ? OutputKind[k] : ptNone,
                                 CompUnitSystem());
}

void TPTctrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TGovctrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  const TUnitSystem U = CompUnitSystem();
  TOutName Name;
  if (FOtcorrPT->Checked()) M->AddToOutput(OutPutTarget, Name("TcorrPT", Suffix), TsensPT, ptTemp, U);
  // This is the sensed speed before correction and before the design factor, so NdemPT minus
  // NsensPT need not equal the NerrorPT written below.
  if (FOnptsensed->Checked())
    M->AddToOutput(OutPutTarget, Name("NsensPT", Suffix), NsensPT, ptPercent, U);
  if (FOnptdem->Checked())
    M->AddToOutput(OutPutTarget, Name("NdemPT", Suffix), FNdemPT->Value(), ptPercent, U);
  if (FOnerrorPT->Checked())
    M->AddToOutput(OutPutTarget, Name("NerrorPT", Suffix), NerrorPT, ptPercent, U);
  // The droop output is the contribution to FBPT, gain times speed error, and so compares directly
  // with the trim and lead outputs.
  if (FOdroopPT->Checked()) AddPTOutput(OutPutTarget, Name("DroopPT", Suffix), DroopPT * NerrorPT);
  if (FOtrimPT->Checked()) AddPTOutput(OutPutTarget, Name("TrimPT", Suffix), FBPTtrim);
  if (FOleadPT->Checked()) AddPTOutput(OutPutTarget, Name("LeadPT", Suffix), FBPTlead);
}

void TPTctrlForm::GovernorShaftsGeneral(TStrings& Lines) {
  TEditToLines(Lines, "Power Turbine (PT) Shaft nr./suffix", "PTShaftID", *FPTshaftID);
  TEditToLines(Lines, "Gas Generator (GG) Shaft nr./suffix", "GGShaftID", ShaftID());
}

void TPTctrlForm::DesignDataToLines(TStrings& Lines) {
  TGovctrlForm::DesignDataToLines(Lines);
  TEditToLines(Lines, "Design scheduled N gas generator", "NschdesGG", Nschdes());
  TEditToLines(Lines, "Design scheduled N power turbine", "NschdesPT", *FNschdesPT);
  Lines.push_back(ReportRule('-'));
}

// The base version is not called: the gas generator schedules come from GGSchedules, so that each
// governor gets its own heading.
void TPTctrlForm::ScheduleDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Gas Generator Governor Schedule data:");
  Lines.push_back(ReportRule('-'));
  GGSchedules(Lines);
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  Lines.push_back("Power Turbine Governor Schedule data:");
  Lines.push_back(ReportRule('-'));
  TEditToLines(Lines, "Power Turbine demanded rotor speed", "NdemPT", *FNdemPT);
  TEditToLines(Lines, "PT rotor speed sensing time const.", "TauNPT", *FTauNpt);
  if (FCorrectedNptdem->Checked()) Lines.push_back("NdemPT corrected to Ttin in NdemPT schedule");
  TEditToLines(Lines, "Corr. Temp sensing time const.", "TauTcorrPT", *FTauTcorrPT);
  // Indexed by the output option, in the order of the radio group's items.
  static const char* const Outputs[5] = {"Governor Output: None",
                                         "Governor Output: Power Lever Angle PLA",
                                         "Governor Output: Demanded Gas Generator speed NdemGG",
                                         "Governor Output: Fuel Flow Wf", "Governor Output: Wf/Pb"};
  const int k = FPTGovOpt->ItemIndex();
  if (k >= 0 && k <= 4) Lines.push_back(Outputs[k]);
  Lines.push_back(" ");
  Lines.push_back("PT Governor schedule:");
  // Marks the schedule columns to print, here all five.
  std::bitset<256> Cols;
  for (int c = 0; c <= 4; ++c) Cols[std::size_t(c)] = true;
  FPTGovGrid->AddToLines(Lines, Cols, "  ", 12, true);
}

void TPTctrlForm::StateErrorInfoToLines(TStrings& Lines) {
  TGovctrlForm::StateErrorInfoToLines(Lines);
  if (!FStStFullTrimPT->Checked()) return;
  // The error line appears only if this governor added its own equation; otherwise the state is
  // matched by one from elsewhere in the model.
  if (ierrorPTtrimmer > 0)
    StateBlockToLines(Lines, {{"State 1", istatePTtrimmer, "integrator state PT rotor speed trimmer"},
                              {"Error 1", ierrorPTtrimmer, "PT rotor speed trimmer error"}});
  else
    StateBlockToLines(Lines, {{"State 1", istatePTtrimmer, "integrator state PT rotor speed trimmer"}});
}

}  // namespace vyn
