// The lift-system main fuel control (see govctrl.h): the gas generator governor on the fan shaft
// N1, with the demanded corrected fan speed from the power lever angle, fan entry temperature and
// pressure and flight Mach number,
//     N1c_MIL  = 100 - 0.1 (Tt2 - 288.15)
//     N1c_IDLE = 43 (Pt2 >= 101325 Pa), rising linearly to 100 at Pt2 = 20000 Pa, and
//                raised towards N1c_MIL between Mach 0.98 and 1.4
//     N1c_dem  = N1c_IDLE + (N1c_MIL - N1c_IDLE) min(sqrt((PLA - 20) / 66), 1)   (PLA > 10,
//                PLA below 20 taken as 20), the physical demand kept within 43 .. 103.2 %,
// the deceleration limit scheduled on the fan speed, the acceleration limit on the corrected gas
// generator speed N2, and an N2 overspeed governor that lowers the acceleration limit in
// proportion to the speed above N2 max.
#include <algorithm>
#include <cmath>

#include "components/controls/ctrlfields.h"
#include "components/controls/govctrl.h"
#include "components/gaspath/inlet.h"
#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"

namespace vyn {

namespace {

constexpr int FADECHelpContext = 146000;
constexpr int InletNotFoundHelpContext = 0;
// Sea-level standard temperature in K, used both as the reference for correcting N2 and as the
// point where the military fan speed is exactly 100 %.
constexpr double Tstd = 288.15;
constexpr double Pstd = 101325;
// Upper bound for the deceleration table's columns, so large that in practice only the lower bound
// of 0 restricts an entry.
constexpr double Huge = 1e300;

}  // namespace

// The base constructor has already built the gas generator governor's controls, so this one
// renames those that mean something else here and adds the N2, Pt2 and deceleration inputs.
// Calculation code reads the schedule columns by index, so a changed title is harmless but a
// changed column order is not.
TSTOVLFADECMainFuelCtrlForm::TSTOVLFADECMainFuelCtrlForm(TVyncomp* AOwner) : TGovctrlForm(AOwner) {
  SetCaption("DEEC Main fuel control");
  SetHelpContext(FADECHelpContext);
  SetCompNameText("FADEC main fuel control");
  ShaftIDLabel().SetCaption("Fan (N1) shaft nr.\\suffix");
  ShaftID().SetCustomIDstring("Fan (N1) shaft nr.\\suffix");
  FN2ShaftID = &NewCtrlShaftIDFld(*this, &General(), "N2ShaftID", "Gas generator (N2) shaft nr.\\suffix");
  FN2ShaftID->SetTag(TagNotInCase);
  FTauN2 = &NewCtrlNumFld(*this, &General(), "TauN2", "N2 sensing time const.", ptCount, 0, 0, 1e300,
                          TagNotInCase);
  FTauTt25corr = &NewCtrlNumFld(*this, &General(), "TauTt25corr", "Tt2.5 sensing time const.",
                                ptCount, 0, 0, 1e300, TagNotInCase);
  FTauPt2sens = &NewCtrlNumFld(*this, &General(), "TauPt2sens", "Pt2 sensing time const.", ptCount,
                               0, 0, 1e300, TagNotInCase);
  TauTcorr().EditLabel().Caption = "Tt2 sensing time const.";
  FRToption().SetItems({"Use Tt2 (Ttin fan)", "Use Ttot ambient "});
  // At standard fan entry conditions below Mach 0.98, a PLA of 83 demands 43 + 57 sqrt(63 / 66) =
  // 98.7 % corrected fan speed.
  Input1des().SetValue(83);
  FN2schdes = &NewCtrlNumFld(*this, &Design(), "N2schdes", "N2 design sched", ptNrpm, 92, 0, 1e300,
                             TagDPCaseInput, "[rpm]");
  FN2schdes->SetDecimals(0);
  FN2CorrectedLabel = &Add<TLabel>(&Design(), "N2CorrectedLabel");
  FN2CorrectedLabel->SetCaption("corrected !");
  FN2CorrectedLabel->SetVisible(false);

  // The demand comes from the formula: the demand table and its option are not used.
  NdemGroup().SetVisible(false);
  // The formula yields a corrected speed, so this option is fixed at checked instead of being left
  // to the user.
  CorrectedNdem().SetChecked(true);
  CorrectedNdem().SetEnabled(false);
  CorrectedNdem().SetVisible(false);
  CorrectedNdem().SetCaption("Corrected N1 dem");
  GovGroup().SetCaption("N1 Governor schedule");
  AccelDecelGroup().SetCaption("Accel Schedule");
  AccelDecelGroup().SetHint("Max accel schedule = F(N2c2.5)");
  TNumGrid& A = AccelDecelGrid();
  A.Columns()[0].Title().SetCaption("N2c2.5");
  A.Columns()[1].Title().SetCaption("(Wf/Pb)max");
  A.Columns()[2].Title().SetCaption("(Wf/Pb)min");
  FDecelGrid = &NewScheduleGrid(*this, &SchedulesTab(), "DecelGrid", "Decel Schedule",
                                {{"N1c2", ptPercent}, {"(Wf/Pb)min", ptNone}});
  FDecelGrid->SetHint("Max decel schedule = F(N1c2)");
  FDecelGrid->SetTag(TagNotInCase);
  TNumColumn& Min = FDecelGrid->Columns()[1];
  SetColScales(Min, TWfPbKind::WfPb);
  Min.SetDecimals(6);
  // The scale belongs to the unit system on display, so it must be set again at each change;
  // otherwise numbers shown per psi would be converted with the per bar factor.
  Min.OnUnitSystemChange = [](TNumColumn* Sender) { SetColScales(*Sender, TWfPbKind::WfPb); };
  for (int c = 0; c < 2; ++c) FDecelGrid->Columns()[c].SetBounds(0, Huge);  // as the governor's schedules

  TGroupBox& Overspeed = Add<TGroupBox>(&SchedulesTab(), "N2OverspeedGroup");
  Overspeed.SetCaption("N2 Overspeed Gov.");
  FPgainN2overspeed = &NewCtrlNumFld(*this, &Overspeed, "PgainN2overspeed", "Wf/Pb Pgain", ptCount,
                                     0, -1e16, 1e16, TagNotInCase);
  FN2max = &NewCtrlNumFld(*this, &Overspeed, "N2max", "N2 max", ptPercent, 100, -1e16, 1e16,
                          TagNotInCase);

  OutputGroup().SetCaption("N1 (Fan speed) control");
  Otcorr().SetCaption("Tt2 sensed");
  Odroop().SetCaption("Droop dWf/Pb / dN1");
  ONdem().SetCaption("N1 demand");
  Onsensed().SetCaption("N1 sensed");
  Onerror().SetCaption("N1 error");
  TGroupBox& N2Out = Add<TGroupBox>(&OutpTSheet(), "N2OutputGroup");
  N2Out.SetCaption("N2 shaft");
  FOn2sens = &NewCtrlCheckFld(*this, &N2Out, "On2sens", "N2 sensed");
  FOtt25sens = &NewCtrlCheckFld(*this, &N2Out, "Ott25sens", "Tt25 sensed");

  // The click method is not virtual, so a handler bound to the base class would run only the base
  // version and leave the N2 label unchanged. This handler calls the version declared here, which
  // runs the base one first.
  CorrectedN_in_gov_and_acdecsched().OnClick = [this](TControlBase*) {
    CorrectedN_in_gov_and_acdecschedClick();
  };
}

void TSTOVLFADECMainFuelCtrlForm::InitializeControlStates() {
  TGovctrlForm::InitializeControlStates();
  FDecelGrid->SetUnitSystem(CompUnitSystem());
}

void TSTOVLFADECMainFuelCtrlForm::CorrectedN_in_gov_and_acdecschedClick() {
  TGovctrlForm::CorrectedN_in_gov_and_acdecschedClick();
  FN2CorrectedLabel->SetVisible(CorrectedN_in_gov_and_acdecsched().Checked());
}

void TSTOVLFADECMainFuelCtrlForm::FormActivate() {
  TGovctrlForm::FormActivate();
  FN2CorrectedLabel->SetVisible(CorrectedN_in_gov_and_acdecsched().Checked());
}

void TSTOVLFADECMainFuelCtrlForm::MenuItem9Click() { Insert1Click(*FDecelGrid); }
void TSTOVLFADECMainFuelCtrlForm::MenuItem10Click() { Add1Click(*FDecelGrid); }
void TSTOVLFADECMainFuelCtrlForm::MenuItem11Click() { Delete1Click(*FDecelGrid); }

// Clears the shaft binding so that the first Calc of a run looks the shaft up again, and registers
// the three sensor lags whose numbers Calc passes to Lag. Failing without an inlet matters because
// Calc uses TheInlet without testing it.
bool TSTOVLFADECMainFuelCtrlForm::CalcInit() {
  if (!TGovctrlForm::CalcInit()) return false;
  N2shaft = nullptr;
  N2sensFnr = AddTransFunction<TFirstOrder>();
  Tt25sensFnr = AddTransFunction<TFirstOrder>();
  Pt2sensFnr = AddTransFunction<TFirstOrder>();
  TheInlet = nullptr;
  // The loop has no early exit, so with several inlets the last one in the list supplies Pt2.
  if (const TModelform* M = OwningModelForm())
    for (TVyncomp* C : M->InletList)
      if (auto* I = dynamic_cast<TInlet*>(C->Compform())) TheInlet = I;
  if (TheInlet) return true;
  CompMessageDlg("Inlet not found in " + IDstr(), TMsgDlgType::mtError, mbOK,
                 InletNotFoundHelpContext);
  return false;
}

// Prepares the N2 and Pt2 signals before handing over to the base Calc, whose demand and limit
// steps are replaced below and read Pt2sens, N2sens and N2schactual. Calling the base first would
// give those steps values from the previous evaluation.
bool TSTOVLFADECMainFuelCtrlForm::Calc(TCalcMode Mode) {
  const TModelform* M = OwningModelForm();
  if (!M) return TGovctrlForm::Calc(Mode);
  // Binds at the design point, and also at the first evaluation of a run that does not start
  // there, since CalcInit cleared the pointer.
  if (Mode == cmDesign || !N2shaft) {
    N2shaft = FindShaftOrTell(FN2ShaftID->Text(), "N2 ", 0, 0, false);
    if (!N2shaft) return false;
    istateN2 = N2shaft->istate;
  }
  TcorrN2 = N2shaft->Tcorr;
  N2perc = N2shaft->Nperc;
  N2sens = Lag(N2sensFnr, Mode, FTauN2->Value(), N2perc, "N2 sensing");
  Tt25sens = Lag(Tt25sensFnr, Mode, FTauTt25corr->Value(), TcorrN2, "Tt2.5 sensing");
  Pt2sens = Lag(Pt2sensFnr, Mode, FTauPt2sens->Value(), TheInlet->Out1.Pt, "Pt2 sensing");
  // Written as a negated comparison so that a NaN is caught as well as zero and negative values,
  // before the square root and division that follow.
  if (!(Tt25sens > 0)) throw Vynexception("Sensed Tt2.5 not above 0 K in " + IDstr());
  N2csens = N2sens / std::sqrt(Tt25sens / Tstd);
  if (Mode == cmDesign) {
    // Both factors are set only at the design point and kept for later points. With N2sens 100 and
    // a design schedule position of 92, SFn2 is 1.087 and N2schactual comes out as 92.
    SFn2c = Divide(N2csens, FN2schdes->Value(), "N2 design sched");
    SFn2 = Divide(N2sens, FN2schdes->Value(), "N2 design sched");
  }
  N2schactual = CorrectedN() ? N2csens / SFn2c : N2sens / SFn2;
  return TGovctrlForm::Calc(Mode);
}

// Works in corrected speed, converts to physical speed with SqrtTheta, then limits the result.
// Tcorrsens, SqrtTheta and PLAactual must be current on entry, and Pt2sens comes from Calc above.
bool TSTOVLFADECMainFuelCtrlForm::CalculateNdem_from_PLAactual(TCalcMode /*Mode*/) {
  // Military and idle corrected fan speeds; the sensed correction temperature is Tt2.
  N1cMIL = 100 - (Tcorrsens - Tstd) * 0.1;
  // Both branches give 43 at standard pressure, so there is no step. At 60662.5 Pa the fraction is
  // 0.5 and idle is 71.5 %.
  N1cIDLE = Pt2sens > Pstd ? 43 : 43 + 57 * (Pstd - Pt2sens) / (Pstd - 20000);
  const TModelform* M = OwningModelForm();
  FLightMach = M && M->FlightConditions ? M->FlightConditions->AmbConditions().Mach : 0;
  // The divisor 0.42 is 1.4 - 0.98, which keeps idle continuous at both ends. At Mach 1.19, an
  // idle of 43 and a military speed of 100 blend to 71.5. From Mach 1.4 up the two are equal, so a
  // PLA above 10 no longer changes the demand.
  if (FLightMach > 1.4)
    N1cIDLE = N1cMIL;
  else if (FLightMach > 0.98)
    N1cIDLE += (N1cMIL - N1cIDLE) * (FLightMach - 0.98) / 0.42;
  if (PLAactual > 10) {
    // Overwrites the field itself and keeps the square root's argument from going negative. A PLA
    // of 36.5 gives sqrt(0.25), halfway from idle to military; 86 and above gives the full
    // military speed.
    if (PLAactual < 20) PLAactual = 20;
    Ncdem = N1cIDLE + (N1cMIL - N1cIDLE) * std::min(std::sqrt((PLAactual - 20) / 66), 1.0);
  } else {
    // Not a zero demand in the end: the lower limit below raises Ndem to 43.
    Ncdem = 0;
  }
  Ndem = Ncdem * SqrtTheta;
  // The limits apply to physical speed, and Ncdem is recomputed so that the pair stays consistent.
  // With Ncdem 100 and SqrtTheta 1.05, Ndem is cut from 105 to 103.2 and Ncdem becomes 98.3.
  if (Ndem > 103.2) {
    Ndem = 103.2;
    Ncdem = 103.2 / SqrtTheta;
  } else if (Ndem < 43) {
    Ndem = 43;
    Ncdem = 43 / SqrtTheta;
  }
  return true;
}

// Looks up the two limits at different speeds, the minimum at the fan's schedule position and the
// maximum at N2's. A failed lookup returns false at once, leaving the limits not yet reached at
// their earlier values.
bool TSTOVLFADECMainFuelCtrlForm::CalcAccelDecelWfPbs(TCalcMode /*Mode*/) {
  TSchedulePos P;
  if (!SchedulePos(*FDecelGrid, Nschactual, P) || !ScheduleValue(*FDecelGrid, P, 1, WfPbminsch))
    return false;
  WfPbmin = SFwfpb * WfPbminsch;
  TNumGrid& A = AccelDecelGrid();
  if (!SchedulePos(A, N2schactual, P) || !ScheduleValue(A, P, 1, WfPbmaxsch)) return false;
  WfPbmax = SFwfpb * WfPbmaxsch;
  // Compares the sensed physical N2, not the corrected one. The gain is in internal Wf/Pb units
  // per percent and is not multiplied by SFwfpb: with N2 max 100, N2sens 101.5 and a gain of 2e-8,
  // the maximum drops by 3e-8.
  dWfPboverspeedgovernor =
      FN2max->Value() >= N2sens ? 0.0 : (N2sens - FN2max->Value()) * FPgainN2overspeed->Value();
  WfPbmax -= dWfPboverspeedgovernor;
  return true;
}

void TSTOVLFADECMainFuelCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TGovctrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  TOutName Name;
  if (FOtt25sens->Checked())
    M->AddToOutput(OutPutTarget, Name("Tt25sens", Suffix), Tt25sens, ptTemp, CompUnitSystem());
  if (FOn2sens->Checked())
    M->AddToOutput(OutPutTarget, Name("N2sens", Suffix), N2sens, ptPercent, CompUnitSystem());
}

}  // namespace vyn
