/*
 * Runs the compressor's pass for a fan driven through a clutch, and adds friction and mechanical
 * loss to get the torque the clutch has to carry. CalcInit must bind the clutch first, because
 * Calc ends by handing it that torque and throws without it. The friction torque comes from the
 * design field at the design point, and otherwise from the input field, which a time table may
 * overwrite before the pass. DefineStatesAndErrors gives the shaft its inertia and takes away its
 * speed state. Acceleration power is worked out after the pass, for the output only.
 */
#include "components/turbo/liftfan.h"

#include <algorithm>
#include <numbers>

#include "components/turbo/liftfanintf.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "numfields/timeseriesgrid.h"

namespace vyn {

namespace {

constexpr int LiftFanHelpContext = 141000;
constexpr int NoClutchHelpContext = 86101;
constexpr int SpeedFromShaft = 2;  // the speed option: taken from the shaft
constexpr double Huge = 1e300;

}  // namespace

TSTOVLLiftFanform::TSTOVLLiftFanform(TVyncomp* AOwner) : TComprform(AOwner) {
  SetCaption("Lift Fan");
  SetHelpContext(LiftFanHelpContext);
  SetCompNameText("Lift fan");
  ID().SetText("lf");

  NoWErrEq().SetChecked(false);
  NoWErrEq().SetVisible(false);
  VarGeomExternalControl().SetChecked(false);
  VarGeomExternalControl().SetVisible(false);
  // Half of the heat soaked into the rotor counts before the compression.
  HXratioNumFld().SetValue(0.5);
  HXratioNumFld().SetVisible(false);
  PRdes().EditLabel().Caption = "design pressure ratio";

  FIspinert = &AddNumFld(&General(), "Ispinert", "spool inertial moment", ptMomInertia, 0.7578,
                         0, Huge);
  // The lower limit of 1e-6 keeps Calc's division by this efficiency away from zero.
  FETAm = &AddNumFld(&General(), "ETAm", "spool mech. efficiency", ptFraction, 0.99, 1e-6, 1);
  FETAm->SetCustomUnitStr("[-]");
  FTQfriction = &AddNumFld(&General(), "TQfriction", "Static friction/braking torque", ptTorque,
                           0, 0, Huge);
  FTQfriction->SetTag(TagODCaseInput);
  // Calc resets TQfriction to this value at the design point; the torque balance itself reads only
  // TQfriction.
  FTQfrictiondes = &AddNumFld(&Design(), "TQfrictiondes", "Static friction/braking torque",
                              ptTorque, 0, 0, Huge);

  FOpaccel = &Add<TCheckFld>(&OutpTSheet(), "Opaccel");
  FOpaccel->SetCaption("Accel power");

  FTransTabSheet = &Add<TTabSheet>(&PageControl1(), "TransTabSheet");
  FTransTabSheet->SetCaption("Transient");
  FTransGrid = &Add<TTimeSeriesGrid>(FTransTabSheet, "TransGrid");
  // Column 0 is time and column 1 the friction torque, the index ReadTransientTable uses in
  // TimeRow. The column title copies the caption of FTQfriction, so that field must be created
  // before the grid.
  FTransGrid->SetColCount(2);
  FTransGrid->Columns()[0].Title().SetCaption("Time");
  FTransGrid->Columns()[0].SetParTypeDirect(ptTime);
  FTransGrid->Columns()[1].Title().SetCaption(FTQfriction->EditLabel().Caption);
  FTransGrid->Columns()[1].SetParType(ptTorque);
  FTransEnable = &Add<TCheckFld>(FTransTabSheet, "TransEnable");
  FTransEnable->SetCaption("Transient input activated");
  FTransEnable->SetHint("Enable transient input if more than 1 input row");
  FTransEnable->SetChecked(true);
}

// ---- form -----------------------------------------------------------------------------------------

void TSTOVLLiftFanform::FormCreate() {
  TComprform::FormCreate();
  // The clutch fixes the speed (locked) or the shaft integrates it (slipping); always a map.
  ModelOpt().SetItemIndex(SpeedFromShaft);
  ModelOpt().SetVisible(false);
  MapOptionsRadioGrpFld().SetItemIndex(0);
  MapOptionsRadioGrpFld().SetVisible(false);
}

void TSTOVLLiftFanform::InitializeControlStates() {
  TComprform::InitializeControlStates();
  SetControlLinkVisible(true);  // the clutch
}

void TSTOVLLiftFanform::FormShow() {
  TComprform::FormShow();
  TransTabSheetEnter();
}

void TSTOVLLiftFanform::FormActivate() {
  TComprform::FormActivate();
  TransTabSheetEnter();
}

// A table of two or more rows is left alone, since those rows are run input.
void TSTOVLLiftFanform::TransTabSheetEnter() {
  // A table of one row shows the present friction torque.
  if (FTransGrid->DataRowCount() == 1) FTransGrid->SetDValues(1, 1, FTQfriction->Value());
}

// ---- run ------------------------------------------------------------------------------------------

bool TSTOVLLiftFanform::CalcInit() {
  if (!TComprform::CalcInit()) return false;
  const TVyncomp* P = Owner();
  TVyncompform* Linked = P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
  Clutch = ClutchKind.Of(Linked);
  // Without a model a missing clutch passes here without a message; Calc still refuses to go on
  // without one.
  if (Clutch || !Model()) return true;
  CompMessageDlg("No clutch linked to the control input of\r" + IDstr() +
                     "\r(a lift fan is driven through a clutch)",
                 TMsgDlgType::mtError, mbOK | mbHelp, NoClutchHelpContext);
  return false;
}

bool TSTOVLLiftFanform::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TComprform::DefineStatesAndErrors(Mode)) return false;
  // The base class goes first so that the settings below are the ones that stand. Without a shaft
  // there is nothing to set.
  if (!Shaft) return true;
  // A lift fan shaft: no speed state, its own inertia, a free-power shaft while the clutch slips.
  istateN = -1;
  Shaft->istate = -1;
  Shaft->Iinert = FIspinert->Value();
  Shaft->FreePwr = true;
  return true;
}

bool TSTOVLLiftFanform::ReadTransientTable(TCalcMode Mode) {
  const TModelform* M = Model();
  // In these cases the friction torque field keeps its present value. One row is no time series,
  // so the table counts from two rows on.
  if (Mode < cmStStSeries || Mode == cmGenerateABCD || !M || !FTransEnable->Checked() ||
      !FTransEnable->Enabled() || FTransGrid->DataRowCount() < 2)
    return true;
  if (!FTransGrid->CalcTimeRowAtTime(M->TransTime)) return false;
  // Friction can only brake, so a negative table value such as -5 is taken as 0.
  SetRunInput(*FTQfriction, std::max(FTransGrid->TimeRow[1], 0.0));
  return true;
}

// Reports the friction torque as driven by the run under the same switch and row count tests that
// ReadTransientTable uses. The two must change together, or the field would be reported as fixed
// while the table overwrites it.
bool TSTOVLLiftFanform::RunDrives(const TControlBase& Field) const {
  if (&Field == FTQfriction) {
    const TModelform* M = Model();
    const TCaseType T = M ? M->GetCaseType() : ctpDesign;
    if ((T == ctpStStSeries || T == ctpTransient) && FTransEnable->Checked() && FTransEnable->Enabled() &&
        FTransGrid->DataRowCount() >= 2)
      return true;
  }
  return TComprform::RunDrives(Field);
}

bool TSTOVLLiftFanform::Calc(TCalcMode Mode) {
  if (Mode == cmDesign) {
    ResetInputToDesign(*FTQfriction, FTQfrictiondes->Value());
  } else {
    if (!ReadTransientTable(Mode)) return false;
    // Clears a negative speed as well as a tiny one, before the compressor's pass runs at the
    // shaft's speed.
    if (Shaft && Shaft->Nt < 1e-14) Shaft->Nt = 0;
  }
  // The compressor's pass at the shaft's speed (the design speed at the design point).
  if (!TComprform::Calc(Mode)) return false;
  if (!Clutch) throw Vynexception("No clutch bound (run not initialised) in " + ErrLoc());
  // Revolutions per minute to radians per second: 3000 gives 314.16.
  Omega = N * std::numbers::pi / 30;
  // Only the compression work is divided by the mechanical efficiency; friction is added in full.
  // With friction 10 at Omega 300 and work 99000 at ETAm 0.99, this is 3000 + 100000 = 103000, and
  // the torque below is 343.3.
  Pshaft_stst = FTQfriction->Value() * Omega + dHWadiab / FETAm->Value();
  // At standstill power over speed has no value, so the friction torque alone is passed on.
  TQshaft = Omega > 1e-14 ? Pshaft_stst / Omega : FTQfriction->Value();
  CheckFiniteResult(TQshaft, "Lift fan shaft torque");
  // The clutch has the last word: if it returns false, the whole pass fails. It must come after
  // the torque is known and checked to be finite.
  return Clutch->SetClutchState(Mode, TQshaft);
}

bool TSTOVLLiftFanform::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TComprform::CalcAdditionalOutput(Mode, Converged)) return false;
  const TModelform* M = Model();
  // Acceleration power exists only in a transient, where it depends on the time step; in other
  // modes it is set to 0 so that no earlier value is left for OutputDataTo.
  dhad = Mode == cmTransient && Shaft && M ? Shaft->PWaccel(M->dt, Mode) : 0;
  return true;
}

// ---- outputs and report lines ---------------------------------------------------------------------

void TSTOVLLiftFanform::OutputDataTo(TOutputTarget OutPutTarget) {
  TComprform::OutputDataTo(OutPutTarget);
  const std::string Par = CompParID();
  if (FOpaccel->Checked()) AddOutput(OutPutTarget, "Pacc", Par, dhad, ptPower);
  // Friction has no output box of its own and goes out with the torque output.
  if (Otq().Checked()) AddOutput(OutPutTarget, "TQfriction", Par, FTQfriction->Value(), ptTorque);
}

void TSTOVLLiftFanform::GeneralDataToLines(TStrings& Lines) {
  TComprform::GeneralDataToLines(Lines);
  for (TNumFld* F : {FIspinert, FETAm, FTQfriction})
    TEditToLines(Lines, F->EditLabel().Caption, "", *F);
}

void TSTOVLLiftFanform::DesignDataToLines(TStrings& Lines) {
  TComprform::DesignDataToLines(Lines);
  // This line has the same caption as the TQfriction line among the general data, so only its
  // place in the report tells the two apart.
  TEditToLines(Lines, FTQfrictiondes->EditLabel().Caption, "", *FTQfrictiondes);
}

}  // namespace vyn
