#include "model/shaftbleed.h"

#include <cmath>
#include <numbers>

#include "kernel/thermo/gasprops.h"
#include "support/strutils.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

// ---- shaft ------------------------------------------------------------------------------------

namespace {
// (2 pi / 60)^2 as the power of an accelerating rotor has always been computed (not the exact
// 0.0109662271), and 2 pi / 60 for the speed integration.
constexpr double AccelPowerFactor = 0.0109662;
constexpr double RpmToRadPerS = 0.104719755119659774615;
}  // namespace

TShaft::TShaft(int aistate, std::string_view aID, double aNtdes, double aIinert)
    : Iinert(aIinert), ID(TrimView(aID)), istate(aistate) {
  SetDesignSpeed(aNtdes);
}

void TShaft::SetDesignSpeed(double aNtdes) {
  Ntdes = aNtdes;
  Nt = aNtdes;
  Ntprev = aNtdes;
  Ntprev2 = aNtdes;
}

double TShaft::PWaccel(double adt, TCalcMode Mode) {
  if (Mode == cmGenerateABCD)
    Ndot = Ndot_ABCD;
  else
    Ndot = std::fabs(adt) < 1e-14 ? 0.0 : (Nt - Ntprev) / adt;
  return (Iinert + Iinertvariable) * AccelPowerFactor * Nt * Ndot;
}

void TShaft::SetSteadyState() {
  Ntprev = Nt;
  Ndot = 0;
  TQaccFP = 0;
}

double TShaft::FreePowerSpeedStep(double TQ, double adt) const {
  const double I = Iinert + Iinertvariable;
  if (std::fabs(I) < 1e-14)
    throw Vynexception("Free power shaft \"" + ID + "\" has no moment of inertia");
  return TQ / (I * RpmToRadPerS) * adt;
}

void TShaft::StepTime(double adt) {
  Ntprev2 = Ntprev;
  Ntprev = Nt;
  TQaccStepPrev = TQaccStep;
  TQaccStep = TQaccFP;
  StepTaken = adt;
  if (FreePwr) {
    Nt = Nt + FreePowerSpeedStep(TQaccStep, adt);
    Nperc = Nt / Ntdes * 100;
  }
}

void TShaft::ResetTime(double adt_new) {
  // (The iteration of the step that failed has set TQaccFP at speeds of its own, stopped or
  // reversed ones among them: the step is the converged point's.)
  StepTaken = adt_new;
  if (FreePwr) {
    Nt = Ntprev + FreePowerSpeedStep(TQaccStep, adt_new);
    Nperc = Nt / Ntdes * 100;
  }
}

void TShaft::StepBackTime() {
  Nt = Ntprev;
  Ntprev = Ntprev2;
  TQaccStep = TQaccStepPrev;
  Nperc = Nt / Ntdes * 100;
}

double TShaft::Omega() const { return Nt * std::numbers::pi / 30; }

double TShaft::SpeedRatePerTorque() const {
  const double I = Iinert + Iinertvariable;
  return I > 0 ? 1 / (I * RpmToRadPerS) : 0;
}

std::string TShaft::IntegratedSpeedFault() const {
  if (!FreePwr) return {};
  const auto Rpm = [](double X) { return FloatToStrF(X, TFloatFormat::ffFixed, 15, 1) + " rpm"; };
  const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 3, 0); };
  if (!std::isfinite(Nt))
    return "The speed of free power shaft " + ID + " is no number (from " + Rpm(Ntprev) + ")";
  // The explicit step goes on at the torque of the step before: past zero it would turn the
  // rotor backwards, where no map or load of it holds.
  if (!(Nt < 0 || (Nt == 0 && Ntprev > 0))) return {};
  const std::string Falls =
      "Free power shaft " + ID + " stops: its speed falls from " + Rpm(Ntprev) + " to " + Rpm(Nt);
  // A rotor whose torque swung it up in the step before and now brakes it by no more than some
  // times that torque, through zero in one step, was thrown there by its explicit step, not by
  // its load (a load that takes the rotor down brakes it with a torque of its own, many times
  // what turned it before): the step is too long for its inertia.
  const double Limit = StableStepLimit();
  if (Limit > 0 && StepTaken > Limit && Ntprev > Ntprev2 && TQaccStepPrev > 0 &&
      TQaccStep < 0 && -TQaccStep <= 10 * TQaccStepPrev) {
    return Falls + " in one time step of " + Num(StepTaken) +
           " s: the time step is too large for its inertia of " + Num(Iinert + Iinertvariable) +
           " kg m2 (its speed swings further at every step; a time step below about " +
           Num(Limit) + " s would follow it)";
  }
  return Falls + " (its load takes more power than its turbine delivers)";
}

double TShaft::StableStep() const {
  const double I = Iinert + Iinertvariable;
  // The speed step is dN/dTQ = dt / (I * 2 pi / 60) per N m: with the torque's slope s (N m per
  // rpm) below zero, a deviation is multiplied by 1 + s dt / (I * 2 pi / 60) at every step, which
  // stays above -1 below this step.
  return FreePwr && I > 0 && TQslope < 0 && std::isfinite(TQslope)
             ? 2 * I * RpmToRadPerS / -TQslope
             : 0;
}

double TShaft::StableStepLimit() const {
  if (const double Measured = StableStep(); Measured > 0) return Measured;
  const double dN = Ntprev - Ntprev2, I = Iinert + Iinertvariable;
  if (!FreePwr || !(std::fabs(dN) > 1e-9) || !(I > 0)) return 0;
  // The slope as the last two points show it (they hold the other inputs' changes too).
  const double Slope = (TQaccStep - TQaccStepPrev) / dN;
  return Slope < 0 && std::isfinite(Slope) ? 2 * I * RpmToRadPerS / -Slope : 0;
}

// ---- bleeds -----------------------------------------------------------------------------------

TBleedtype GetBleedType(std::string_view Text) {
  for (std::size_t i = 0; i < Bleedtypename.size(); ++i)
    if (SameText(Bleedtypename[i], Text)) return static_cast<TBleedtype>(i);
  return btNone;
}

TBleed::TBleed(TVyncompform* AComp, int Anr, TBleedtype Atype, double AW, double AFracW,
               double AFracdh)
    : Comp(AComp), Nr(Anr), FracW(AFracW), Fracdh(AFracdh), BleedType(Atype) {
  BleedFlowConditions.W = AW;
  BleedFlowConditions.Pt = 0;
  BleedFlowConditions.Tt = 0;
  BleedFlowConditions.H = 0;
  BleedFlowConditions.Composition = Air;
  TErrorContext();
}

const std::string& TBleed::TErrorContext() {
  if (FTErrorContext.empty() || FTErrorContextNr != Nr) {
    FTErrorContext = "Error in T bleed calculation in Bleed nr. " + std::to_string(Nr);
    FTErrorContextNr = Nr;
  }
  return FTErrorContext;
}

bool TBleed::CalcBleed(TCalcMode Mode, const TGasconditions& FlowIn, double GenAcrcy, double Wext,
                       double dH, double dP, double EtaPolytropic, TBleedSums& Sums) {
  TGasconditions& B = BleedFlowConditions;
  switch (BleedType) {
    case btNone:
      MessageDlg("Bleed nr. " + std::to_string(Nr) + " in Bleed list with type not set",
                 TMsgDlgType::mtError, mbOK | mbHelp, 86201);
      return false;
    case btWconst:
      break;  // as given at creation or set by the owning component
    case btFracconst:
      B.W = FracW * FlowIn.W;
      break;
    case btControl:
      if (CtrlForm) {
        const double v = CtrlForm->BleedCtrlInput(Mode == cmDesign);
        const double w = v + (CtrlForm->BleedCtrlSFleak() - 1);
        B.W = CtrlForm->BleedCtrlAbsoluteFlow() ? w : w * FlowIn.W;
      } else {
        B.W = 0;
      }
      break;
    case btMap:
      B.W = Wext;
      break;
  }
  Sums.Wtot += B.W;
  if (BleedType != btFracconst && FlowIn.W > 1e-14) FracW = B.W / FlowIn.W;
  Sums.Weff += (1 - Fracdh) * B.W;

  B.H = FlowIn.H + Fracdh * dH;
  B.Composition = FlowIn.Composition;
  if (!GetT(B.H, B.Composition, GenAcrcy, B.Tt, TErrorContext())) return false;

  if (EtaPolytropic <= 1e-14) {
    B.Pt = FlowIn.Pt + Fracdh * dP;
  } else {
    const double R = FR(B.Composition);
    if (R <= 1e-14)
      throw Vynexception("Bleed nr. " + std::to_string(Nr) + ": flow without a gas phase");
    B.Pt = FlowIn.Pt * std::exp(EtaPolytropic *
                                (FS(B.Tt, FlowIn.Pt, B.Composition) -
                                 FS(FlowIn.Tt, FlowIn.Pt, B.Composition)) /
                                R);
  }

  Sums.WH += B.W * B.H;
  Sums.WRH += B.W * RH(B.Composition, B.Tt);
  Sums.dWH += dH * (1 - Fracdh) * B.W;
  return true;
}

// ---- model lists ------------------------------------------------------------------------------

TShaft* GetShaftbyID(const TShaftList& Shafts, std::string_view aID) {
  const std::string_view id = TrimView(aID);
  for (const auto& S : Shafts)
    if (S->ID == id) return S.get();
  return nullptr;
}

TBleed* GetBleedbyNr(const TBleedList& Bleeds, int aNr) {
  for (const auto& B : Bleeds)
    if (B->Nr == aNr) return B.get();
  return nullptr;
}

void ResetUsedBleedFlows(const TBleedList& Bleeds) {
  for (const auto& B : Bleeds) B->Fwused = 0;
}

bool CheckBleedflow(const TBleedList& Bleeds, int blnr, double blfraction,
                    const std::string& Errorstr) {
  TBleed* B = GetBleedbyNr(Bleeds, blnr);
  if (!B) {
    MessageDlg("Bleed nr. " + std::to_string(blnr) + " does not exist\r\n" + Errorstr,
               TMsgDlgType::mtError, mbOK | mbHelp, 86202);
    return false;
  }
  B->Fwused += blfraction;
  if (B->Fwused > 1 + 1e-14) {
    // Only the number goes through Format: the taker's name may hold a '%'.
    MessageDlg("Sum of fractions used of bleed nr. " + std::to_string(blnr) + "\r\n" + Errorstr +
                   " exceeds 1 (=" + Format("%g", {B->Fwused}) + ")",
               TMsgDlgType::mtError, mbOK | mbHelp, 86203);
    return false;
  }
  return true;
}

}  // namespace vyn
