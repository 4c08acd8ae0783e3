// The turbomachinery base in a run: the shaft binding, the speed state, the gear ratio of the
// pass, variable geometry and deterioration factors, and the calculation steps the compressor,
// fan and turbine share.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/turbo/turbcomp.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double RpmToRadPerS = std::numbers::pi / 30;

}  // namespace

// ---- shaft --------------------------------------------------------------------------------------

// The shaft turns at the component's speed over its gear ratio: its design speed is that of the
// design point (the component's design speed over its design gear ratio).
bool TTurbcompform::InitShaft() {
  const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 7, 0); };
  const double Ratio = FDesGearRatioNumFld->Value();
  std::string Given = "design speed " + Num(FNdes->Value()) + " rpm";
  if (Ratio != 1) Given += " over design gear ratio " + Num(Ratio);
  return BindShaft(ShaftIDstr(), ShaftDesignSpeed(), Shaft, Given);
}

double TTurbcompform::ShaftDesignSpeed() const {
  const double Ratio = FDesGearRatioNumFld->Value();
  if (!std::isfinite(Ratio) || std::abs(Ratio) < 1e-14) return FNdes->Value();
  return FNdes->Value() / Ratio;
}

bool TTurbcompform::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  ControlLink = Owner() ? Owner()->GetLink(ltCtrlin) : nullptr;
  return InitShaft();
}

bool TTurbcompform::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
  istateN = Shaft ? Shaft->istate : 0;
  return true;
}

bool TTurbcompform::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design point fixes the speed: an index left from an off-design definition would read
  // another component's design-point state.
  istateN = 0;
  return true;
}

bool TTurbcompform::Calc(TCalcMode Mode) {
  FHeldMapPR = NAN;
  if (!TGasiocompform::Calc(Mode)) return false;
  if (!Shaft) throw Vynexception("No shaft bound (run not initialised) in " + ErrLoc());
  return true;
}

double TTurbcompform::HoldMapPR(double ScaledPR, double Bound, const char* Side) {
  if (!(ScaledPR < Bound)) return ScaledPR;  // (a ratio that is no number is the caller's to refuse)
  if (!(FHeldMapPR < FHeldMapPRBound)) {
    FHeldMapPR = ScaledPR;
    FHeldMapPRBound = Bound;
    FHeldMapPRSide = Side;
  }
  return Bound;
}

std::string TTurbcompform::HeldMapPRText() {
  if (!(FHeldMapPR < FHeldMapPRBound)) return {};
  const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 6, 0); };
  return std::string(FHeldMapPRSide ? FHeldMapPRSide : "") + (FHeldMapPRSide ? " p" : "P") +
         "ressure ratio held at " + Num(FHeldMapPRBound) + " in " + IDstr() + ": its map gives " +
         Num(FHeldMapPR) + " (map beta " + Num(Betamap) + ", map speed " + Num(Ncmap) +
         "), which the calculation cannot take; the point holds only at that limit.";
}

std::string TTurbcompform::LimitDecidedPoint() { return HeldMapPRText(); }

bool TTurbcompform::CalcListBegin(TCalcMode Mode) {
  if (!TGasiocompform::CalcListBegin(Mode)) return false;
  if (Mode == cmDesign) {
    ResetInputToDesign(*FNuserspec, FNdes->Value());
    ResetInputToDesign(*FGearRatioNumFld, FDesGearRatioNumFld->Value());
    GearRatio = FDesGearRatioNumFld->Value();
  } else {
    GearRatio = FGearRatioNumFld->Value();
  }
  // A value past the field (a formula's, a driven one) is refused as the field refuses it; zero
  // is named where the speeds divide by it.
  if (GearRatio != 0 && !(GearRatio >= MinGearRatio && GearRatio <= MaxGearRatio)) {
    const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 6, 0); };
    const TNumFld& Fld = Mode == cmDesign ? *FDesGearRatioNumFld : *FGearRatioNumFld;
    CompMessageDlg(Fld.EditLabel().Caption + " " + Num(GearRatio) + " is outside its range of " +
                       Num(MinGearRatio) + " to " + Num(MaxGearRatio) + " in " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

bool TTurbcompform::ReadMap(TCalcMode /*Mode*/, double /*Beta*/, double /*ANc*/, double& /*Wc*/,
                            double& /*Eta*/, double& /*APR*/) {
  return false;
}

// ---- speeds ---------------------------------------------------------------------------------------

double TTurbcompform::RotorSpeedByOption() {
  switch (SpeedOption()) {
    case 0:
      // The state is the shaft's speed over its design speed; the impeller turns at the shaft's
      // speed times the gear ratio, the design point's at Ndes / the design gear ratio.
      return FNdes->Value() * (istateN > 0 ? StateValue(istateN) : 1.0) *
             Divide(GearRatio, FDesGearRatioNumFld->Value(), "Design gear ratio");
    case 1:
      return FNuserspec->Value();
    default:
      return Shaft->Nt * GearRatio;
  }
}

void TTurbcompform::SetShaftSpeed(double AN) { Shaft->Nt = Divide(AN, GearRatio, "Gear ratio"); }

void TTurbcompform::SetRotorSpeed(TCalcMode Mode) {
  if (Mode == cmDesign) {
    N = FNdes->Value();
    SetShaftSpeed(N);
    return;
  }
  N = RotorSpeedByOption();
  if (SpeedOption() <= 1) SetShaftSpeed(N);
}

void TTurbcompform::SpeedStateFromData() {
  TModelform* M = Model();
  if (M && istateN > 0) M->State(istateN) = SpeedStateOf(N);
}

double TTurbcompform::SpeedStateOf(double AN) {
  return Divide(AN, FNdes->Value(), "Design rotor speed") *
         Divide(FDesGearRatioNumFld->Value(), GearRatio, "Gear ratio");
}

double TTurbcompform::DesignSFnc(double ANcmapdes) {
  return Divide(Divide(FNdes->Value(), ANcmapdes, "Map design rotor speed"),
                In1.RotorspeedCorrectionFactor, "Entry rotor speed correction factor");
}

double TTurbcompform::MapSpeed(double ASFnc) {
  return Divide(Divide(N, ASFnc, "Map rotor speed scale factor"), In1.RotorspeedCorrectionFactor,
                "Entry rotor speed correction factor");
}

void TTurbcompform::CalcSpeedParameters(TCalcMode Mode) {
  Nc = Divide(N, In1.RotorspeedCorrectionFactor, "Entry rotor speed correction factor");
  if (Mode == cmDesign) Ncdes = Nc;
  Ncperc = 100 * Divide(Nc, Ncdes, "Design corrected rotor speed");
  Nperc = FNpercdes->Value() * Divide(N, FNdes->Value(), "Design rotor speed");
}

double TTurbcompform::TorqueAt(double P) const { return N < 1e-14 ? 0 : P / (N * RpmToRadPerS); }

double TTurbcompform::ShaftPercent(double Percent) {
  return Percent * Divide(FDesGearRatioNumFld->Value(), GearRatio, "Gear ratio");
}

void TTurbcompform::AbsorbShaftPower(double P) {
  Shaft->Pabsorbed += P;
  Shaft->Nperc = ShaftPercent(Nperc);
  if (Shaft->Speed_is_Set) return;
  Shaft->Ncperc = ShaftPercent(Ncperc);
  Shaft->Tcorr = In1.Tt;
  Shaft->Speed_is_Set = true;
}

bool TTurbcompform::NeedODmaps() const {
  const TModelform* M = Model();
  return M && M->NeedODmaps();
}

bool TTurbcompform::MapToRead(const TMapControlFrame& Frame, const TMap* AMap) {
  if (Frame.MapFileRadioBtnFld().Checked()) return !TrimView(Frame.MapFileNameFld().Text()).empty();
  return AMap && AMap->MapLoaded;
}

// ---- exit state and heat ----------------------------------------------------------------------------

bool TTurbcompform::CalcHeatEffects(TCalcMode Mode, TGasconditions& Entry) {
  Thsoak = (Entry.Tt + Out1.Tt) / 2;
  Qhsoak = 0;
  Qtotal = 0;
  AvgGCFlowtemp = AvgGasCondition(Entry, Out1);
  const bool Soak = HeatX().Checked();
  if (Soak) {
    if (!CalcHeatSoakageEffect(Mode, HeatSoakTFnr, AvgGCFlowtemp.W, AvgGCFlowtemp.Tt,
                               AGmtl().Value(), FCds().Value(), Mmtl().Value(), CPmtl().Value(),
                               Lmtl().Value(), Kmtl().Value(), Entry, Out1, AvgGCFlowtemp,
                               Wgashtdes, Cpgasavgdes, Thsoak, Qhsoak, Tauhsoak, Uhsoak, FChsoak))
      return false;
    // Outside transients the metal is in equilibrium with the gas.
    if (Mode == cmTransient) Qtotal += Qhsoak;
  }
  const bool Sink = HeatSinkFlow1EnabledCheckFld().Checked();
  if (Sink) {
    CalcQheatsink(Flow1HeatSinkNumGrid(), AvgGCFlowtemp, Entry, Out1, Qheatsinkflow1, true);
    Qtotal += Qheatsinkflow1;
  }
  if ((Soak && Mode == cmTransient) || Sink) return CorrectWorkForHeat(Qtotal);
  return true;
}

// ---- states, bleeds, map scaling ---------------------------------------------------------------------

void TTurbcompform::DefineSpeedState() {
  TModelform* M = Model();
  if (!M || !Shaft || Shaft->istate != 0) return;
  if (SpeedOption() == 0) {
    M->AddState(istateN, ShortIDstr(), "rotor speed");
    Shaft->istate = istateN;
  } else {
    istateN = -1;
    Shaft->istate = -1;
  }
}

void TTurbcompform::ScaleMapAtDesign(TMap& AMap, bool MapRead, double APRdes, double AWcdes,
                                     double AETAdes, double& AWcmap, double& AETAmap,
                                     double& APRmap, double& AWcmapdes, double& AEtamapdes,
                                     double& APRmapdes) {
  if (!MapRead) {
    APRmap = APRdes;
    AWcmap = AWcdes;
    AETAmap = AETAdes;
  }
  APRmapdes = APRmap;
  AWcmapdes = AWcmap;
  AEtamapdes = AETAmap;
  if (!MapRead) {
    AMap.SF[iSFpr] = 1;
    AMap.SF[iSFwc] = 1;
    AMap.MapScaled = false;
    return;
  }
  AMap.SF[iSFpr] = Divide(APRdes - 1, APRmapdes - 1, "Map design pressure ratio - 1");
  AMap.SF[iSFwc] = Divide(AWcdes, AWcmapdes, "Map design corrected flow");
  AMap.MapScaled = true;
}

double TTurbcompform::ScaledSurgeMargin(const TMap& AMap, double AWcmap, double APRmap) {
  const double SMmap = static_cast<const TCompressorMap&>(AMap).SurgeMargin(AWcmap, APRmap);
  return SMmap * APRmap /
         (Divide(1, AMap.SFeff(iSFpr), "Pressure ratio scale factor") + APRmap - 1);
}

// ---- variable geometry and deterioration ----------------------------------------------------------

bool TTurbcompform::GetVaneAngle(double AInputVar, double& Angle) {
  if (FVarGeomExternalControl->Checked()) return true;
  TNumGrid& G = VarGeomGrid();
  int Row2 = 0;
  double Fraction = 0;
  return G.GetInterpPars(0, true, AInputVar, Row2, Fraction) &&
         G.GetInterpVal(1, Row2, Fraction, Angle);
}

bool TTurbcompform::SetVariableGeom(TCalcMode CalcMode) {
  if (!ApplyVarGeomSchedule().Checked() || CalcMode <= cmDesign) {
    VaneAngle = 0;
    if (Map) Map->SFvg = SFunity;
    return true;
  }
  // A pressure ratio schedule reads the ratio of the previous pass: the descendant computes the
  // new one from the factors set here.
  InputVar = FSchedParamRadioGrp->ItemIndex() == 0 ? Ncperc : PR;
  if (!GetVaneAngle(InputVar, VaneAngle)) return false;
  CheckFiniteResult(VaneAngle, "Vane angle");
  if (!Map) return true;
  // The angle is a member a control may drive (under external control with no control linked).
  TReadWatch::Reads(&VaneAngle);
  Map->SFvg[iSFpr] = 1 + FVGpreffect->Value() * VaneAngle / 100;
  Map->SFvg[iSFwc] = 1 + FVGwceffect->Value() * VaneAngle / 100;
  // Either sign of the angle costs efficiency when the effect is negative.
  Map->SFvg[iSFeta] = 1 + FVGetaeffect->Value() * VaneAngle * VaneAngle / 100;
  return true;
}

void TTurbcompform::SetDeterioration(TCalcMode CalcMode) {
  TGasiocompform::SetDeterioration(CalcMode);
  if (!Map) return;
  const TModelform* M = Model();
  if (M && M->AdaptiveModelMode) return;  // the model adapts the factors itself
  Map->SFdeter = SFunity;
  if (!Deteriorated().Checked() || CalcMode <= cmDesign) return;
  Map->SFdeter[iSFwc] = 1 + dWcperc().Value() / 100;
  Map->SFdeter[iSFeta] = 1 + FdETAperc->Value() / 100;
}

void TTurbcompform::SaveDeterioration() {
  TGasiocompform::SaveDeterioration();
  if (!Map) return;
  dWcperc().SetValue((Map->SFdeter[iSFwc] - 1) * 100);
  FdETAperc->SetValue((Map->SFdeter[iSFeta] - 1) * 100);
}

void TTurbcompform::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TGasiocompform::GetInputConditionsFromLinkedComponents(Mode);
  if (!FVarGeomExternalControl->Checked() || !ControlLink || !ControlLink->Visible) return;
  const TVyncomp* P = Owner();
  TVyncompform* Linked = P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
  if (const IVaneAngleControl* Ctrl = VaneAngleControlKind.Of(Linked))
    VaneAngle = Ctrl->VGCtrlInput1();
}

// ---- the model's vectors ----------------------------------------------------------------------------

double TTurbcompform::StateValue(int Index) const {
  const TModelform* M = Model();
  return M && Index >= 1 ? M->State(Index) : 1.0;
}

void TTurbcompform::SetError(int Index, double Value) {
  if (TModelform* M = Model(); M && Index >= 1) M->Error(Index) = Value;
}

}  // namespace vyn
