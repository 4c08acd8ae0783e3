// The gas generator governor (see govctrl.h). Calc reads top to bottom as the governor works:
// design bindings, sensed speed, temperature and burner pressure, schedule scaling at the design
// point, demanded speed, Wf/Pb with droop, trim and lead within the acceleration and deceleration
// limits, fuel flow and its absolute limits.
#include "components/controls/govctrl.h"

#include <bitset>
#include <cmath>
#include <typeinfo>

#include "components/controls/ctrlfields.h"
#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "model/graphframes/graphwindows.h"
#include "model/shaftbleed.h"
#include "numfields/numcolumn.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int GovCtrlHelpContext = 42600;
constexpr int NotLinkedHelpContext = 86101;
constexpr int NoShaftHelpContext = 86102;
constexpr int NoPbBleedHelpContext = 86103;
constexpr int BlankShaftHelpContext = 86105;
constexpr int DesignSpecHelpContext = 86106;
// Open end for field bounds: a finite number, so bound comparisons work as for any other value.
constexpr double Huge = 1e300;
constexpr double Tstd = 288.15;  // K, the correction temperature of corrected speeds
const char* const WfPbFormat = "0.0000E+00";

// Selects grid columns First to Last, both included, for the report tables. Columns(0, 1) sets
// bits 0 and 1, and First above Last gives an empty set. The index is not checked, so Last has to
// stay below 256.
std::bitset<256> Columns(int First, int Last) {
  std::bitset<256> B;
  for (int c = First; c <= Last; ++c) B[std::size_t(c)] = true;
  return B;
}

}  // namespace

// Internal Wf/Pb per displayed unit, with fuel flow in kg/s and pressure in Pa. A flow of 1 kg/s
// at 20 bar is 1 / 2e6 = 5e-7 internally and 5e-7 / 1e-5 = 0.05 kg/s bar on screen. The imperial
// factor is one lb/s over one psi in the same base units. Speeds in % and seconds need no
// conversion, so the gains use the same factor.
double WfPbScale(TUnitSystem Units) { return Units == usImperial ? 6.578801119940893e-05 : 1e-5; }

// The units follow from what each gain multiplies to give Wf/Pb. The integral gain works on %
// times seconds, which puts a second s under the flow's own s, and the differential gain works on
// % per second, which cancels it. The text has to go with WfPbScale for the same unit system, or
// the numbers and their label disagree.
const char* WfPbUnitText(TWfPbKind Kind, TUnitSystem Units) {
  const bool Imp = Units == usImperial;
  switch (Kind) {
    case TWfPbKind::PropGain:
      return Imp ? "[lb/s psi%]" : "[kg/s bar%]";
    case TWfPbKind::IntegrGain:
      return Imp ? "[lb/psi%s\u00B2]" : "[kg/bar%s\u00B2]";
    case TWfPbKind::DiffGain:
      return Imp ? "[lb/psi%]" : "[kg/bar%]";
    case TWfPbKind::WfPb:
      break;
  }
  // Plain Wf/Pb leaves the switch by its break and gets its text here, so the function returns a
  // text for a value outside the enum as well.
  return Imp ? "[lb/s psi]" : "[kg/s bar]";
}

// ---- the form -------------------------------------------------------------------------------------

TGovctrlForm::TGovctrlForm(TVyncomp* AOwner) : TGenFuelCtrlForm(AOwner) {
  SetCaption("Gas generator governor fuel control");
  SetHelpContext(GovCtrlHelpContext);
  SetCompNameText("Gas generator fuel control");
  ID().SetText("gov");
  ModelOpt().SetItems({});  // the governor always sets the fuel flow
  ModelOpt().SetVisible(false);

  // Both lever fields get the same setup: an angle without unit text, open to negative positions,
  // starting at 100. The scale is free, since the value only has to match the PLA column of the N
  // demand schedule.
  auto PLA = [](TNumFld& F, const char* Caption) {
    F.EditLabel().Caption = Caption;
    F.SetCustomUnitStr("");
    F.SetParType(ptAngle);
    F.SetDecimals(6);
    F.SetBounds(-Huge, Huge);
    F.SetValue(100);
  };
  PLA(Input1(), "PLA");
  PLA(Input1des(), "PLA design");
  Input1des().SetTag(TagDPCaseInput);

  // ---- General
  FShaftID = &NewCtrlShaftIDFld(*this, &General(), "ShaftID", "shaft nr./suffix");
  FShaftID->SetTag(TagNotInCase);
  // The label is looked up by name, so it depends on the name the field helper gives it. The cast
  // yields null if the component found is not a TLabel.
  FShaftIDLabel = dynamic_cast<TLabel*>(FindComponent("ShaftIDLabel"));
  FPbbleednr = &NewCtrlNumFld(*this, &General(), "Pbbleednr", "Pb bleed nr", ptCount, 1, 1, 32767,
                              TagNotInCase);
  FPbbleednr->SetHint(
      "The bleed port defines the burner pressure Pb:\r\nalways add a bleed port to the "
      "compressor in front of the combustor");
  FTauN = &NewCtrlNumFld(*this, &General(), "TauN", "N sensing time const.", ptCount, 0, 0, Huge,
                         TagNotInCase);
  FTauPb = &NewCtrlNumFld(*this, &General(), "TauPb", "Pb sensing time const.", ptCount, 0, 0,
                          Huge, TagNotInCase);
  FTauTcorr = &NewCtrlNumFld(*this, &General(), "TauTcorr", "Temp. sensing time const.", ptCount,
                             0, 0, Huge, TagNotInCase);
  TauWf().SetVisible(true);
  FAutoFRlimit = &NewCtrlCheckFld(*this, &General(), "AutoFRlimit", "Auto Flat Rated Power limiting");
  FAutoFRlimit->OnClick = [this](TControlBase*) { AutoFRlimitClick(); };
  FFlatRatingGroup = &Add<TGroupBox>(&General(), "FlatRatingGroup");
  FFlatRatingGroup->SetCaption("Flat Rating");
  FFlatRatingGroup->SetVisible(false);
  // The item order matters: CalculateNdem_from_PLAactual and GeneralDataToLines both test for
  // index 1, the ambient total temperature.
  FFRToption = &NewCtrlRadio(*this, FFlatRatingGroup, "FRToption", "For correction:",
                             {"Use Ttin compressor", "Use Ttot ambient "});
  FFRT = &NewCtrlNumFld(*this, FFlatRatingGroup, "FRT", "Flat rated temp.", ptTemp, 288.15, 0,
                        Huge, TagNotInCase);

  // ---- Design
  FNschdes = &NewCtrlNumFld(*this, &Design(), "Nschdes", "N design sched", ptPercent, 100, 0,
                            Huge, TagDPCaseInput);
  FNschdes->SetHint(
      "The design position in the governor and accel/decel schedules:\r\nscales the schedules "
      "to the design rotor speed");
  FCorrectedLabel = &Add<TLabel>(&Design(), "CorrectedLabel");
  FCorrectedLabel->SetCaption("corrected !");
  FCorrectedLabel->SetVisible(false);
  TGroupBox& Limits = Add<TGroupBox>(&Design(), "WfLimitsGroup");
  Limits.SetCaption("Absolute fuel flow limits [kg/s]");
  // Both absolute limits act on the fuel flow after the pump lag, in CalcLimitedWf, and not on
  // Wf/Pb.
  FWfmaxNumFld = &NewCtrlNumFld(*this, &Limits, "WfmaxNumFld", "Wf max", ptMassflow, 100, 0, Huge,
                                TagDPCaseInput);
  FWfminNumFld = &NewCtrlNumFld(*this, &Limits, "WfminNumFld", "Wf min", ptMassflow, 0, 0, Huge,
                                TagDPCaseInput);

  // ---- Schedules
  FSchedulesTab = &Add<TTabSheet>(&PageControl1(), "SchedulesTab");
  FSchedulesTab->SetCaption("Schedules");
  FNdemgrid = &NewScheduleGrid(*this, FSchedulesTab, "Ndemgrid", "N demand schedule",
                               {{"PLA", ptAngle}, {"Ndem", ptPercent}});
  FGovGrid = &NewScheduleGrid(*this, FSchedulesTab, "GovGrid", "Governor schedule",
                              {{"Ndem", ptPercent},
                               {"Prop gain", ptNone},
                               {"Wf/Pb ref", ptNone},
                               {"Integr. gain", ptNone},
                               {"Diff. gain", ptNone}});
  FGovGrid->SetHint("Governor schedule for ascending Ndem");
  FAccelDecelGrid = &NewScheduleGrid(*this, FSchedulesTab, "AccelDecelGrid",
                                     "Accel/Decel Schedules",
                                     {{"N", ptPercent}, {"Wf/Pb max", ptNone}, {"Wf/Pb min", ptNone}});
  // The group boxes are found by the grid's name with "Box" appended, so renaming a grid means
  // changing the matching text here.
  FNdemGroup = dynamic_cast<TGroupBox*>(FindComponent("NdemgridBox"));
  FGovGroup = dynamic_cast<TGroupBox*>(FindComponent("GovGridBox"));
  FAccelDecelGroup = dynamic_cast<TGroupBox*>(FindComponent("AccelDecelGridBox"));
  for (TNumGrid* G : {FNdemgrid, FGovGrid, FAccelDecelGrid}) G->SetTag(TagNotInCase);
  // Needs the governor and accel/decel grids to exist already, because it goes straight to their
  // columns.
  SetWfPbColumnUnits();
  // The speeds lie on the axis whose design position is Nschdes, and Wf/Pb is a fuel flow (within
  // the limits Wf min and Wf max) over a pressure: like those fields, the columns take nothing
  // negative. (The gains feed no field and keep any number.)
  for (TNumColumn* C : {&FNdemgrid->Columns()[1], &FGovGrid->Columns()[0], &FGovGrid->Columns()[2],
                        &FAccelDecelGrid->Columns()[0], &FAccelDecelGrid->Columns()[1],
                        &FAccelDecelGrid->Columns()[2]})
    C->SetBounds(0, Huge);

  TGroupBox& Options = Add<TGroupBox>(FSchedulesTab, "OptionsGroup");
  Options.SetCaption("Options");
  // On by default. While checked with an owning model, it adds one state and one error to the
  // model's equations, and steady-state fuel flow comes from that state instead of from the
  // schedules.
  FStStFullTrim = &NewCtrlCheckFld(*this, &Options, "StStFullTrim", "Fully Trimmed Steady-State", true);
  FStStFullTrim->SetHint(
      "Steady-state points are calculated with Wf/Pb trimmed so that no rotor speed droop "
      "error remains,\r\nwhatever the integral gains");
  FStStFullTrim->OnClick = [this](TControlBase*) { StStFullTrimClick(); };
  FCorrectedNdem = &NewCtrlCheckFld(*this, &Options, "CorrectedNdem", "Corr. Ndem in N dem. sched.");
  FCorrectedNdem->OnClick = [this](TControlBase*) { CorrectedNdemClick(); };
  FCorrectedN_in_gov_and_acdecsched = &NewCtrlCheckFld(
      *this, &Options, "CorrectedN_in_gov_and_acdecsched", "Corr. N in Gov. and A/D sched.");
  FCorrectedN_in_gov_and_acdecsched->OnClick = [this](TControlBase*) {
    CorrectedN_in_gov_and_acdecschedClick();
  };
  FCorrectedWfPb = &NewCtrlCheckFld(*this, &Options, "CorrectedWfPb", "Correct Wf/Pb to Ttin compressor");
  FCorrectedWfPb->OnClick = [this](TControlBase*) { CorrectedWfPbClick(); };
  FScheduleGraphBtn = &Add<TButton>(FSchedulesTab, "ScheduleGraphBtn");
  FScheduleGraphBtn->SetCaption("&Graph Schedules");
  FScheduleGraphBtn->SetHint("Show graph of schedules");
  FScheduleGraphBtn->OnClick = [this](TControlBase*) { ScheduleGraphBtnClick(); };

  // ---- Output
  FOutputGroup = &Add<TGroupBox>(&OutpTSheet(), "GasGeneratorOutputGroup");
  FOutputGroup->SetCaption("Gas Generator");
  auto Out = [this](const char* Name, const char* Caption) {
    return &NewCtrlCheckFld(*this, FOutputGroup, Name, Caption);
  };
  FOwf = Out("Owf", "Wf  (fuel flow)");
  FOwfpb = Out("Owfpb", "Wf/Pb ");
  FOPb = Out("OPb", "Pb sensed");
  FOtcorr = Out("Otcorr", "Tcorr sensed");
  FOdroop = Out("Odroop", "Droop dWf/Pb / dN");
  FONdem = Out("ONdem", "N demand");
  FOnsensed = Out("Onsensed", "N sensed");
  FOlead = Out("Olead", "Wf/Pb Lead");
  FOtrim = Out("Otrim", "Wf/Pb Trim");
  FOnerror = Out("Onerror", "N error");
  Oinput1().SetCaption("PLA");
  Oinput1cmd().SetCaption("PLA command (no 1st order lag)");
  Oinput1cmd().SetVisible(true);

  TTimeSeriesGrid& T = TransGrid();
  T.Columns()[0].Title().SetCaption("Time");
  T.Columns()[1].Title().SetCaption("PLA");
  T.Columns()[1].SetParType(ptAngle);
}

// The base handler runs first, so the input name and the hidden model option set here stand over
// whatever it leaves.
void TGovctrlForm::FormCreate() {
  TGenFuelCtrlForm::FormCreate();
  Input1_Name = "PLA";
  ModelOpt().SetVisible(false);
}

// Unit text and scale are set together from the column's own unit system, so a column never shows
// one system's label with the other's numbers.
void TGovctrlForm::SetColScales(TNumColumn& Col, TWfPbKind Kind) {
  Col.SetCustomUnitStr(WfPbUnitText(Kind, Col.UnitSystem()));
  Col.SetCustomScale(WfPbScale(Col.UnitSystem()));
}

void TGovctrlForm::SetWfPbColumnUnits() {
  // Column 0 of both tables is a speed and keeps its ordinary percent unit, so it is left out. The
  // indices follow the column order given when the grids were made in the constructor.
  const std::pair<TNumColumn*, TWfPbKind> Cols[] = {
      {&FGovGrid->Columns()[1], TWfPbKind::PropGain},
      {&FGovGrid->Columns()[2], TWfPbKind::WfPb},
      {&FGovGrid->Columns()[3], TWfPbKind::IntegrGain},
      {&FGovGrid->Columns()[4], TWfPbKind::DiffGain},
      {&FAccelDecelGrid->Columns()[1], TWfPbKind::WfPb},
      {&FAccelDecelGrid->Columns()[2], TWfPbKind::WfPb}};
  for (auto [Col, Kind] : Cols) {
    SetColScales(*Col, Kind);
    Col->SetDecimals(6);
    // Kind is copied into the handler because the handler outlives this loop, and the named copy
    // is needed because a structured binding cannot be captured directly before C++20. The column
    // comes in as Sender.
    Col->OnUnitSystemChange = [Kind = Kind](TNumColumn* Sender) { SetColScales(*Sender, Kind); };
  }
}

bool TGovctrlForm::CorrectedN() const { return FCorrectedN_in_gov_and_acdecsched->Checked(); }

// Brings captions and visibility in line with the check boxes. It changes no schedule values:
// switching a correction option gives the same table numbers a new meaning, as corrected or
// uncorrected.
void TGovctrlForm::InitializeControlStates() {
  TGenFuelCtrlForm::InitializeControlStates();
  FNdemgrid->Columns()[1].Title().SetCaption(FCorrectedNdem->Checked() ? "Nc_dem" : "Ndem");
  FGovGrid->Columns()[0].Title().SetCaption(CorrectedN() ? "Nc_dem" : "Ndem");
  TNumColumn& Ref = FGovGrid->Columns()[2];
  Ref.Title().SetCaption(FCorrectedWfPb->Checked() ? "Wf/Pb/sqrt(theta) ref" : "Wf/Pb ref");
  Ref.SetWidth(FCorrectedWfPb->Checked() ? 145 : 85);
  FAccelDecelGrid->Columns()[0].Title().SetCaption(CorrectedN() ? "Nc" : "N");
  FCorrectedLabel->SetVisible(CorrectedN());
  FFlatRatingGroup->SetVisible(FAutoFRlimit->Checked());
}

void TGovctrlForm::CorrectedNdemClick() {
  // Without a visible form the click changes nothing on screen. The calculation reads the check
  // box itself, so it does not depend on this refresh.
  if (Showing()) InitializeControlStates();
}

void TGovctrlForm::CorrectedN_in_gov_and_acdecschedClick() {
  if (Showing()) InitializeControlStates();
}

void TGovctrlForm::CorrectedWfPbClick() {
  if (Showing()) InitializeControlStates();
}

void TGovctrlForm::AutoFRlimitClick() { FFlatRatingGroup->SetVisible(FAutoFRlimit->Checked()); }

void TGovctrlForm::FormActivate() {
  TGenFuelCtrlForm::FormActivate();
  FCorrectedLabel->SetVisible(CorrectedN());
}

void TGovctrlForm::ScheduleGraphBtnClick() {
  GridGraphWindows().ShowGovSchedulesinGraph(this, *FNdemgrid, *FGovGrid, *FAccelDecelGrid);
}

// ---- run start, states and errors ---------------------------------------------------------------

bool TGovctrlForm::CalcInit() {
  // The base initialisation has to succeed before the governor registers its own transfer
  // functions.
  if (!TGenFuelCtrlForm::CalcInit()) return false;
  Shaft = nullptr;  // the model makes its shafts anew at every run start
  // The numbers returned here are the handles by which Calc finds each function again. Each must
  // be fetched with the type it was added as: first-order lags for speed, pressure, temperature
  // and fuel flow, a limited integrator for the trim and a time derivative for the lead.
  NsensFnr = AddTransFunction<TFirstOrder>();
  PbsensFnr = AddTransFunction<TFirstOrder>();
  TcorrsensFnr = AddTransFunction<TFirstOrder>();
  TrimFnr = AddTransFunction<TLimResetIntegrator>();
  LeadFnr = AddTransFunction<TTimederiv>();
  WfFnr = AddTransFunction<TFirstOrder>();
  return true;
}

// Registers the full-trim unknown and its equation. The solver varies the state, which stands for
// the steady-state fuel flow, until the speed error written in CalculateWfPb_from_Ndem vanishes.
bool TGovctrlForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGenFuelCtrlForm::DefineStatesAndErrors(Mode)) return false;
  // Zero means not registered, and later code tests for numbers above 0. Clearing them first keeps
  // numbers from an earlier run out of use when the option has been switched off.
  istatetrimmer = ierrortrimmer = 0;
  TModelform* M = OwningModelForm();
  if (!M || !FStStFullTrim->Checked()) return true;
  // State and error are added as a pair, so the equation system keeps as many equations as
  // unknowns.
  M->AddState(istatetrimmer, ShortIDstr(), "N trimmed Wf");
  M->AddError(ierrortrimmer, ShortIDstr(), "N trimmer");
  return true;
}

// Gives the full-trim state its starting value. In a transient that is 1, which makes the error
// state - 1 zero from the start. Otherwise it is the last fully trimmed fuel flow expressed as a
// state relative to Wfdes, which InputOfState turns back into a flow during the calculation.
bool TGovctrlForm::SetStateFromData() {
  if (!TGenFuelCtrlForm::SetStateFromData()) return false;
  TModelform* M = OwningModelForm();
  if (!M || istatetrimmer <= 0) return true;
  // A design fuel flow of 0 (an afterburner designed without fuel) gives the state Wf + 1.
  M->State(istatetrimmer) =
      M->CalcMode == cmTransient ? 1.0 : StateOfInput(Wfstst_fulltrim, Wfdes);
  return true;
}

double TGovctrlForm::FullTrimState() const {
  const TModelform* M = OwningModelForm();
  // Returns 1 when no state is registered, the same value the state is held at in transients.
  return M && istatetrimmer > 0 ? M->State(istatetrimmer) : 1.0;
}

// ---- services --------------------------------------------------------------------------------------

double TGovctrlForm::Lag(int Fnr, TCalcMode Mode, double Tau, double X, const char* What) const {
  // Common path for the sensor lags and the fuel pump lag. The function number picks the filter
  // and so its history, and What names it. Without an owning model the time step is 0.
  const TModelform* M = OwningModelForm();
  return TransFunction<TFirstOrder>(Fnr, What).Ffirstorder(Mode, TTimeStep(M ? M->dt : 0),
                                                           TTimeConstant(Tau), X);
}

double TGovctrlForm::Divide(double Num, double Den, const char* What) const {
  // Rejects a zero, nearly zero, infinite or NaN denominator with a message naming the quantity,
  // so that no infinite scale factor spreads through the schedules. The numerator is not tested
  // here.
  if (!std::isfinite(Den) || std::abs(Den) < 1e-14)
    throw Vynexception(std::string(What) + " is zero or not a number in " + IDstr());
  return Num / Den;
}

TBleed* TGovctrlForm::PbBleed() {
  TModelform* M = OwningModelForm();
  // The field holds a double, so the number is rounded to the nearest integer: 1.9999999 finds
  // bleed 2, where truncation would look for bleed 1.
  const int Nr = static_cast<int>(std::lround(FPbbleednr->Value()));
  if (TBleed* B = M ? M->GetBleedbyNr(Nr) : nullptr) return B;
  // Off design too: a governor without its burner pressure cannot give a fuel flow, and the
  // point must not fail without saying why.
  CompMessageDlg("Pb Bleed nr. (=" + std::to_string(Nr) + ") in " + IDstr() + "\r" +
                     " does not exist ",
                 TMsgDlgType::mtError, mbOK | mbHelp, NoPbBleedHelpContext);
  // The message has been shown by now, so callers only have to return false on null.
  return nullptr;
}

// ---- the calculation -----------------------------------------------------------------------------

bool TGovctrlForm::DesignBindings() {
  // Design-point checks, made before any value is used. The shaft pointer found here is kept for
  // the off-design evaluations of the run, until CalcInit clears it.
  Shaft = FindShaftOrTell(FShaftID->Text(), "", NoShaftHelpContext, BlankShaftHelpContext);
  if (!Shaft || !PbBleed()) return false;
  // Off-design lever position goes back to the design one only if the user asked for the reset.
  if (AutoResetToDesign()) Input1().SetValue(Input1des().Value());
  Input1valdes = Input1des().Value();
  // This test has to come before the reads of the combustor's fields below.
  if (!TheCombustor) {
    CompMessageDlg("Cannot get design fuel flow from combustor\rGovernor control " + IDstr() +
                       " not properly linked to combustor",
                   TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
    return false;
  }
  // With the combustor's zero fuel flow option checked, Wfdes keeps the value it already had
  // instead of taking the field's.
  if (!TheCombustor->ZeroWfinDesCalc().Checked()) Wfdes = TheCombustor->Wfdes().Value();
  // The governor scales its schedules to a given design fuel flow, so the combustor must have fuel
  // flow as its design specification.
  if (TheCombustor->DesSpecType() != cpstWf) {
    CompMessageDlg("Combustor component:\r\n\r\n    " + TheCombustor->IDstr() + "\r\n\r\n" +
                       "controlled by governor fuel control component:" + "\r\n\r\n" + "    " +
                       IDstr() + "\r\n\r\n" +
                       "must have \"Specify fuel\" option set in design data",
                   TMsgDlgType::mtError, mbOK | mbHelp, DesignSpecHelpContext);
    return false;
  }
  return true;
}

bool TGovctrlForm::ActsOnShaft(std::string_view AShaftID) const {
  return NamesShaft(*FShaftID, AShaftID);
}

void TGovctrlForm::CalcPLAactual(TCalcMode Mode) {
  // The design point uses its own lever field. Every other mode uses Input1.
  PLAactual = Mode == cmDesign ? Input1des().Value() : Input1().Value();
}

// One evaluation of the governor. The order matters: the sensed values come first, then the scales
// fixed at the design point, then demanded speed, Wf/Pb and fuel flow, each using members set by
// the step before. The scales stay unchanged off design, so a design evaluation has to come before
// the off-design ones.
bool TGovctrlForm::Calc(TCalcMode Mode) {
  if (!TGenFuelCtrlForm::Calc(Mode)) return false;
  if (!OwningModelForm()) return true;
  if (Mode == cmDesign && !DesignBindings()) return false;
  if (!Shaft) {  // an off-design run whose design point was not calculated in it
    Shaft = FindShaftOrTell(FShaftID->Text(), "", NoShaftHelpContext, BlankShaftHelpContext);
    if (!Shaft) return false;
  }
  CalcPLAactual(Mode);

  // Sensed speed and correction temperature (the entry temperature of the shaft's compressor).
  Nperc = Shaft->Nperc;
  // The lagged speed, not the actual one, is what the governor compares with the demand and looks
  // up in the limit schedules.
  Nsens = Lag(NsensFnr, Mode, FTauN->Value(), Nperc, "N sensing");
  Tcorr = Shaft->Tcorr;
  Tcorrsens = Lag(TcorrsensFnr, Mode, FTauTcorr->Value(), Tcorr, "Tcorr sensing");
  // Written as a negated test so that NaN is refused too. The square root below and the divisions
  // by it need a positive temperature.
  if (!(Tcorrsens > 0)) throw Vynexception("Sensed correction temperature not above 0 K in " + IDstr());
  // Square root of the temperature ratio to 288.15 K, for correcting speeds. At 300 K it is about
  // 1.0204, so a sensed speed of 100 % becomes a corrected speed of about 98.0 %.
  SqrtTheta = std::sqrt(Tcorrsens / Tstd);
  Ncsens = Nsens / SqrtTheta;

  // Sensed burner pressure.
  TBleed* B = PbBleed();
  // PbBleed has already told the user, so the evaluation just fails.
  if (!B) return false;
  Pb = B->BleedFlowConditions.Pt;
  Pbsens = Lag(PbsensFnr, Mode, FTauPb->Value(), Pb, "Pb sensing");

  // The schedules scaled to the design point.
  if (Mode == cmDesign) {
    // Design Wf/Pb, the value the governor schedule's reference is later scaled to. With the
    // temperature correction on, it is divided by SqrtTheta here and CalculateWf_from_WfPb
    // multiplies by the same root again.
    WfPbdes = Divide(Wfdes, Pb, "Pb");
    if (FCorrectedWfPb->Checked()) WfPbdes /= SqrtTheta;
    // Maps real speed onto the schedule's speed axis. With a design speed of 95 % and Nschdes 100
    // the scale is 0.95, so the design point is looked up at 100 and a later speed of 90 % at
    // about 94.7.
    SFnsched = Divide(CorrectedN() ? Ncsens : Nsens, FNschdes->Value(), "N design sched");
    Wf_ctrl = Wfdes;
    Wfstst_fulltrim = Wfdes;  // the first off-design point starts from the design fuel flow
    WfPbstst_fulltrim = WfPbdes;
    // Takes the last row of the demand schedule as the maximum speed for flat rating, so that row
    // should hold the highest demand. The value is fixed at the design point, and its conversion
    // between corrected and uncorrected speed uses the design temperature.
    const double Last = FNdemgrid->DValues(1, FNdemgrid->RowCount() - 1);
    if (FCorrectedNdem->Checked()) {
      Ncschedmax = Last;
      Nschedmax = Ncschedmax * SqrtTheta;
    } else {
      Nschedmax = Last;
      Ncschedmax = Nschedmax / SqrtTheta;
    }
  }
  // Position of the sensed speed on the schedule axis, in the same corrected or uncorrected sense
  // that SFnsched was made with.
  Nschactual = Divide(CorrectedN() ? Ncsens : Nsens, SFnsched, "N schedule scale");

  // Demanded speed first, because the Wf/Pb step reads Ndem or Ncdem. A false return from either
  // step ends the evaluation.
  if (!CalculateNdem_from_PLAactual(Mode) || !CalculateWfPb_from_Ndem(Mode)) return false;
  CalculateWf_from_WfPb(Mode);
  CalcLimitedWf();
  CheckFinite(Wf_ctrl, "Fuel flow");
  return true;
}

bool TGovctrlForm::CalculateNdem_from_PLAactual(TCalcMode /*Mode*/) {
  TSchedulePos P;
  double V = 0;
  if (!SchedulePos(*FNdemgrid, PLAactual, P) || !ScheduleValue(*FNdemgrid, P, 1, V)) return false;
  // The table gives either corrected or uncorrected demand. The other is derived at once, so that
  // both are valid for the governor schedule, which has a correction option of its own.
  if (FCorrectedNdem->Checked()) {
    Ncdem = V;
    Ndem = Ncdem * SqrtTheta;
  } else {
    Ndem = V;
    Ncdem = Ndem / SqrtTheta;
  }
  if (!FAutoFRlimit->Checked()) return true;
  // Flat rating uses the sensed compressor entry temperature by default. It is also what remains
  // when the ambient option is chosen but the model has no flight conditions.
  double T = Tcorrsens;
  if (FFRToption->ItemIndex() == 1) {
    const TModelform* M = OwningModelForm();
    if (M && M->FlightConditions) T = M->FlightConditions->AmbConditions().Tt;
  }
  const double FRT = FFRT->Value();
  // Below the flat rated temperature the speed limit falls with the square root of temperature.
  // With FRT 303.15 K, T 288.15 K and a maximum of 100 %, the limit is sqrt(0.9505) * 100, about
  // 97.5 %. At or above FRT the full schedule maximum applies.
  NFRTmax = FRT > T ? std::sqrt(T / FRT) * Nschedmax : Nschedmax;
  // The cap is set on uncorrected speed and the corrected demand is recalculated from it.
  // Otherwise a governor schedule in corrected speed would still see the uncapped demand.
  if (Ndem > NFRTmax) {
    Ndem = NFRTmax;
    Ncdem = Ndem / SqrtTheta;
  }
  return true;
}

// Looks up the Wf/Pb limits at the sensed speed, not at the demand, so they follow the engine as
// it accelerates or decelerates. SFwfpb must already be set, which is why the caller comes here
// after its design-point scaling.
bool TGovctrlForm::CalcAccelDecelWfPbs(TCalcMode /*Mode*/) {
  TSchedulePos P;
  if (!SchedulePos(*FAccelDecelGrid, Nschactual, P) ||
      !ScheduleValue(*FAccelDecelGrid, P, 1, WfPbmaxsch) ||
      !ScheduleValue(*FAccelDecelGrid, P, 2, WfPbminsch))
    return false;
  WfPbmax = SFwfpb * WfPbmaxsch;
  WfPbmin = SFwfpb * WfPbminsch;
  return true;
}

void TGovctrlForm::CheckTrimLimits(const std::string& Source, const std::string& What, double Min,
                                   double Max, const std::string& MinShown,
                                   const std::string& MaxShown) const {
  // Equal limits pass: they leave the trim a single value but no contradiction.
  if (!(Min > Max)) return;
  throw Vynexception(ShownName() + ": " + Source + " gives " + What + " min " + MinShown + " above " +
                     What + " max " + MaxShown + ", which leaves the governor's trim no range between them");
}

// Turns an internal value back into the number the user sees in the column, so a message can be
// compared with the table. With SI units, no offset and a display factor of 1, 5e-7 is shown as
// 5e-7 / 1e-5 = 0.05.
std::string TGovctrlForm::ShownInColumn(const TNumColumn& Col, double Value) {
  const std::string Unit = Col.UnitString();
  return FloatToStr((Value / Col.CustomScale() + Col.ScaleOffset()) / Col.DisplayFactor()) +
         (Unit.empty() ? std::string() : " " + Unit);
}

bool TGovctrlForm::CalculateWfPb_from_Ndem(TCalcMode Mode) {
  const TModelform* M = OwningModelForm();
  const double dt = M ? M->dt : 0;
  const double Demand = CorrectedN() ? Ncdem : Ndem;
  // Scales the demand so that the design point falls on Nschdes whatever the table gives there. A
  // design demand of 98 with Nschdes 100 gives 0.98, and an off-design demand of 88.2 is then
  // looked up at 90. The sensed speed has a scale of its own, so both meet at Nschdes at design
  // and the speed error starts at zero, apart from rounding.
  if (Mode == cmDesign) SFndem = Divide(Demand, FNschdes->Value(), "N design sched");
  Nsch = Divide(Demand, SFndem, "N demand scale");

  TSchedulePos P;
  if (!SchedulePos(*FGovGrid, Nsch, P) || !ScheduleValue(*FGovGrid, P, 2, WfPbrefsch) ||
      !ScheduleValue(*FGovGrid, P, 1, Droopsch) || !ScheduleValue(*FGovGrid, P, 3, Ftrim) ||
      !ScheduleValue(*FGovGrid, P, 4, Flead))
    return false;
  // Ties the schedule's Wf/Pb level to the engine. A table reference of 0.04 at the design
  // position and a design Wf/Pb of 0.05 give a factor of 1.25, which then multiplies the
  // reference, the gains and the accel/decel limits alike.
  if (Mode == cmDesign) {
    WfPbrefschdes = WfPbrefsch;
    SFwfpb = Divide(WfPbdes, WfPbrefschdes, "Wf/Pb ref of the governor schedule");
  }
  // At the design point the reference is the design Wf/Pb itself (not its product with the scale
  // factor, which may differ in the last digit).
  WfPbref = Mode == cmDesign ? WfPbdes : SFwfpb * WfPbrefsch;
  Droop = SFwfpb * Droopsch;
  if (!CalcAccelDecelWfPbs(Mode)) return false;

  // Positive when the engine is slower than demanded, so a positive droop gain adds fuel. It is in
  // schedule percent, after both speeds have been scaled.
  Nerror = Nsch - Nschactual;
  auto& Trimmer = TransFunction<TLimResetIntegrator>(TrimFnr, "Wf/Pb trim");
  // Outside transients the trim is its start value: 0 at the design point, then the fully trimmed
  // one, which follows from the solver's state, or the trim the integrator holds: the one the
  // transient steps of this run reached (the model puts the design point's back when a run
  // starts from a steady state). A steady-state evaluation hands that value on unchanged, so the
  // errors are a function of the states alone.
  WfPbtrimstst = Mode == cmDesign ? 0.0 : Trimmer.Fprev;
  // Depends on the order of the mode values: design has to lie below cmSteadyState, and transient
  // not below it.
  const bool FullTrim = FStStFullTrim->Checked() && Mode >= cmSteadyState;
  TModelform* Model = OwningModelForm();
  // In a transient the integrator does the trimming, but the state and its equation still exist.
  // The error state - 1 gives the solver an equation that simply holds the state at 1.
  if (FullTrim && Mode == cmTransient) {
    if (Model && ierrortrimmer > 0) Model->Error(ierrortrimmer) = FullTrimState() - 1;
  } else if (FullTrim) {
    if (Model && ierrortrimmer > 0)
      Model->Error(ierrortrimmer) = Divide(Nerror, FNschdes->Value(), "N design sched");
    // The solver's state sets the fuel flow, and the trim is worked out backwards as what the
    // schedule lacks. In display units, a solved Wf/Pb of 0.050 against a reference of 0.048 with
    // no speed error left gives a trim of 0.002. This becomes the integrator's start value.
    Wfstst_fulltrim = InputOfState(FullTrimState(), Wfdes);
    WfPbstst_fulltrim = Divide(Wfstst_fulltrim, Pbsens, "Sensed Pb");
    WfPbtrimstst = WfPbstst_fulltrim - WfPbref - Droop * Nerror;
  }
  // Tested before the integrator gets its limits. The table values are compared unscaled, and the
  // message quotes them in the columns' own units.
  CheckTrimLimits("the Accel/Decel Schedules table (AccelDecelGrid) at " +
                      std::string(CorrectedN() ? "Nc " : "N ") + FloatToStr(Nschactual) + " %",
                  "Wf/Pb", WfPbminsch, WfPbmaxsch, ShownInColumn(FAccelDecelGrid->Columns()[2], WfPbminsch),
                  ShownInColumn(FAccelDecelGrid->Columns()[1], WfPbmaxsch));
  // The trim is integrated in Wf/Pb as the fuel flow sees it (the scaled gain), so that its start
  // value, limits and output are in one unit whatever the schedule's scale factor.
  WfPbtrim = Trimmer.Fintegral(Mode, TTimeStep(dt), TStartValue(WfPbtrimstst),
                               SFwfpb * Ftrim * Nerror, TMinValue(WfPbmin - WfPbref),
                               TMaxValue(WfPbmax - WfPbref), TIntegratorReset(0, false));
  if (FullTrim && Mode != cmTransient) WfPbtrim = WfPbtrimstst;  // the full trim is not limited
  // Trim in the schedule's own scale. A zero scale factor gives 0 instead of a division by zero.
  WfPbtrimsch = SFwfpb != 0 ? WfPbtrim / SFwfpb : 0.0;

  // The rate of change of the speed error times the differential gain, still in the schedule's
  // scale. The next statement converts it to engine Wf/Pb.
  WfPbleadsch = TransFunction<TTimederiv>(LeadFnr, "Wf/Pb lead").FTimederiv(Mode, TTimeStep(dt), Nerror) *
                Flead;
  WfPblead = SFwfpb * WfPbleadsch;

  // Sum of reference, integral, differential and proportional parts. The integrator limits keep
  // reference plus trim within the accel/decel band by themselves: with a reference of 0.048 and
  // limits 0.02 and 0.07, the trim may run from -0.028 to 0.022. Droop and lead can still push the
  // sum outside, so it is clipped again below.
  WfPb = WfPbref + WfPbtrim + WfPblead + Droop * Nerror;
  if (WfPb > WfPbmax) WfPb = WfPbmax;
  // The negated comparison also replaces a NaN sum by the lower limit.
  if (!(WfPb >= WfPbmin)) WfPb = WfPbmin;
  CheckFinite(WfPb, "Wf/Pb");
  return true;
}

// Chooses the source of the fuel flow. A fully trimmed steady state takes the solver's flow
// directly, so the clipping of WfPb to the accel/decel limits does not act on it. Otherwise a
// demand of zero or below cuts the fuel, and the remaining cases multiply Wf/Pb by sensed
// pressure.
void TGovctrlForm::CalculateWf_from_WfPb(TCalcMode Mode) {
  if (FStStFullTrim->Checked() && Mode >= cmSteadyState && Mode != cmTransient)
    Wfcalc = Wfstst_fulltrim;
  else if (Ndem < 1e-14)
    Wfcalc = 0;
  else if (Mode == cmDesign && WfPb == WfPbdes)
    Wfcalc = Wfdes;  // the product below gives it back only up to rounding
  else
    Wfcalc = WfPb * Pbsens * (FCorrectedWfPb->Checked() ? std::sqrt(Tcorrsens / Tstd) : 1.0);
  // Wfcalc stays as the commanded flow, and Wf_ctrl is that flow after the pump lag.
  Wf_ctrl = Lag(WfFnr, Mode, TauWf().Value(), Wfcalc, "Fuel flow lag");
}

// The last step before the flow is final, and it applies to the fully trimmed flow as well. A Wf
// min above zero also holds when the demand has cut the fuel: with Wf min 0.05, a calculated flow
// of 0 leaves as 0.05.
void TGovctrlForm::CalcLimitedWf() {
  if (FWfminNumFld->Value() > Wf_ctrl)
    Wf_ctrl = FWfminNumFld->Value();
  else if (FWfmaxNumFld->Value() < Wf_ctrl)
    Wf_ctrl = FWfmaxNumFld->Value();
}

// ---- outputs and report lines --------------------------------------------------------------------

void TGovctrlForm::AddWfPbOutput(TOutputTarget Target, std::string_view Name, double Value,
                                 TWfPbKind Kind) {
  // Converts to the display unit by hand because Wf/Pb has no parameter type of its own. The
  // owning model is used without a test, so callers check it first, as OutputDataTo does.
  const TUnitSystem U = CompUnitSystem();
  OwningModelForm()->AddToOutput(Target, Name, Value / WfPbScale(U), WfPbFormat,
                                 WfPbUnitText(Kind, U));
}

void TGovctrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TGenFuelCtrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  const TUnitSystem U = CompUnitSystem();
  TOutName Name;
  if (FOwf->Checked()) M->AddToOutput(OutPutTarget, Name("Wf", Suffix), Wf_ctrl, ptMassflow, U);
  // One check box gives four columns: the actual Wf/Pb, its two limits and the reference, so a
  // plot shows which of them governs.
  if (FOwfpb->Checked()) {
    AddWfPbOutput(OutPutTarget, Name("WfPb", Suffix), WfPb, TWfPbKind::WfPb);
    AddWfPbOutput(OutPutTarget, Name("WfPbmin", Suffix), WfPbmin, TWfPbKind::WfPb);
    AddWfPbOutput(OutPutTarget, Name("WfPbmax", Suffix), WfPbmax, TWfPbKind::WfPb);
    AddWfPbOutput(OutPutTarget, Name("WfPbref", Suffix), WfPbref, TWfPbKind::WfPb);
  }
  if (FOPb->Checked()) M->AddToOutput(OutPutTarget, Name("Pb", Suffix), Pbsens, ptPress, U);
  if (FOtcorr->Checked()) M->AddToOutput(OutPutTarget, Name("Tcorr", Suffix), Tcorrsens, ptTemp, U);
  if (FOnsensed->Checked()) M->AddToOutput(OutPutTarget, Name("Nsens", Suffix), Nsens, ptPercent, U);
  // Both forms of the demand are written, whichever one the schedule was entered in.
  if (FONdem->Checked()) {
    M->AddToOutput(OutPutTarget, Name("Ndem", Suffix), Ndem, ptPercent, U);
    M->AddToOutput(OutPutTarget, Name("Ncdem", Suffix), Ncdem, ptPercent, U);
  }
  if (FOdroop->Checked()) AddWfPbOutput(OutPutTarget, Name("Droop", Suffix), Droop, TWfPbKind::PropGain);
  // Sensed minus scheduled.
  if (FOnerror->Checked()) M->AddToOutput(OutPutTarget, Name("Nerror", Suffix), -Nerror, ptPercent, U);
  if (FOtrim->Checked()) AddWfPbOutput(OutPutTarget, Name("WfPbtrim", Suffix), WfPbtrim, TWfPbKind::WfPb);
  if (FOlead->Checked()) AddWfPbOutput(OutPutTarget, Name("WfPblead", Suffix), WfPblead, TWfPbKind::WfPb);
}

void TGovctrlForm::GovernorShaftsGeneral(TStrings& Lines) {
  TEditToLines(Lines, "Controlled Shaft nr.\\suffix", "ShaftID", *FShaftID);
}

void TGovctrlForm::GeneralDataToLines(TStrings& Lines) {
  TGenFuelCtrlForm::GeneralDataToLines(Lines);
  GovernorShaftsGeneral(Lines);
  TEditToLines(Lines, "Power lever angle", "PLA", Input1());
  TEditToLines(Lines, "Flat Rated Temperature", "FRT", *FFRT);
  TEditToLines(Lines, "Bleed number for Pb sensing", "Pbbleednr", *FPbbleednr);
  Lines.push_back(FFRToption->ItemIndex() == 1
                      ? "Total free stream temperature Tsa used for FRT"
                      : "Governed Shaft compressor entry total temperature used for FRT");
  if (FAutoFRlimit->Checked()) Lines.push_back("Auto Flat Rated Power (overboost) limiting");
  TEditToLines(Lines, "Rotor speed sensing time constant", "TauN", *FTauN);
  TEditToLines(Lines, "Pb sensing time constant", "Pb", *FTauPb);
  TEditToLines(Lines, "Correction Temp  sensing time const.", "TauTcorr", *FTauTcorr);
  TEditToLines(Lines, "Fuel pump time constant", "TauWfmp", TauWf());
  Lines.push_back(ReportRule('-'));
}

void TGovctrlForm::DesignDataToLines(TStrings& Lines) {
  TGenFuelCtrlForm::DesignDataToLines(Lines);
  // Compares the exact run-time class, so an object of a derived class stops here with only the
  // base lines and has to write its own design data.
  if (typeid(*this) != typeid(TGovctrlForm)) return;
  TEditToLines(Lines, "Design scheduled N", "Nschdes", *FNschdes);
  Lines.push_back(ReportRule('-'));
}

void TGovctrlForm::FormDataToLines(TStrings& Lines) {
  TGenFuelCtrlForm::FormDataToLines(Lines);
  ScheduleDataToLines(Lines);
  Lines.push_back(ReportRule('-'));
}

// Reached from FormDataToLines. It writes the heading and leaves the three tables to GGSchedules.
void TGovctrlForm::ScheduleDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Schedule data:");
  Lines.push_back(ReportRule('-'));
  GGSchedules(Lines);
}

// Each correction option in use is stated ahead of the table it affects, since the numbers cannot
// be read correctly without it. The column ranges have to cover each grid's columns: two, five and
// three.
void TGovctrlForm::GGSchedules(TStrings& Lines) {
  if (FCorrectedNdem->Checked()) Lines.push_back("Ndem corrected to Ttin in PLA vs. Ndem schedule");
  Lines.push_back("PLA vs. Ndem schedule:");
  FNdemgrid->AddToLines(Lines, Columns(0, 1), "   ", 20, true);
  if (CorrectedN()) Lines.push_back("N corrected to compressor Ttin in governor schedule");
  if (FCorrectedWfPb->Checked()) Lines.push_back("WfPB corrected to combustor Ttin");
  Lines.push_back(" ");
  Lines.push_back("Governor schedule:");
  FGovGrid->AddToLines(Lines, Columns(0, 4), "  ", 12, true);
  Lines.push_back(" ");
  if (CorrectedN()) Lines.push_back("N corrected to compressor Ttin in accel/decel schedule");
  Lines.push_back("Accel/Decel schedule:");
  FAccelDecelGrid->AddToLines(Lines, Columns(0, 2), "   ", 16, true);
}

void TGovctrlForm::StateErrorInfoToLines(TStrings& Lines) {
  TGenFuelCtrlForm::StateErrorInfoToLines(Lines);
  // Same option test as in DefineStatesAndErrors. Without full trim no state or error was
  // registered, so there is nothing to list.
  if (!FStStFullTrim->Checked()) return;
  StateBlockToLines(Lines, {{"State 1", istatetrimmer, "full rotor speed trimmed Wf state"},
                            {"Error 1", ierrortrimmer, "rotor speed trimmer error"}});
}

}  // namespace vyn
