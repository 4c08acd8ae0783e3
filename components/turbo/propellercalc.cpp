// The propeller in a run, top to bottom: shaft binding, free-stream entry, speed and advance ratio,
// the map point (design scaling, inverse look-up at pitch angle and J), power, Mach number loss,
// thrust with the static blend below the threshold J, and, for "Prescribed efficiency", the
// actuator disk after all components have booked their shaft power.
#include <cmath>
#include <numbers>

#include "components/turbo/propeller.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Pi = std::numbers::pi;
// Below this speed (rpm) the propeller stands still: J and CPW would divide by the speed.
constexpr double StandstillSpeed = 1e-14;

}  // namespace

void TPropellerForm::SetIfChanged(TNumFld& F, double V) {
  if (F.Value() != V) F.SetValue(V);
}

bool TPropellerForm::RunComputes(const TControlBase& Field) const {
  // The gear ratios follow from the design speeds, the design advance ratio from the design
  // flight speed, and the pitch angle from the pitch control while one sets it.
  if (&Field == &DesGearRatioNumFld() || &Field == &GearRatioNumFld() || &Field == &Jdes() ||
      (&Field == &PropPitchAngle() && PropType() == ptyMapPitchControl))
    return true;
  return TTurbcompform::RunComputes(Field);
}

// ---- shaft and entry ------------------------------------------------------------------------------

bool TPropellerForm::InitShaft() {
  const TModelform* M = Model();
  const bool Existed = M && M->GetShaftbyID(Trim(ShaftIDstr())) != nullptr;
  // The driving turbine sets the design speed of a shaft the propeller made, from its own design
  // speed; the propeller's design speed enters through the gear ratio only, which the design
  // point computes from the shaft's. A shaft made by another component keeps the design speed
  // that component gave it: the propeller never disagrees with it.
  if (!BindShaft(ShaftIDstr(), ShaftDesignSpeed(), Shaft)) return false;
  if (Shaft && !Existed) Shaft->Ntdes = -1;
  return true;
}

IPropPitchCtrlForm* TPropellerForm::PitchControl() const {
  const TVyncomp* P = Owner();
  TVyncompform* Linked = P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
  return PitchControlKind.Of(Linked);
}

void TPropellerForm::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TTurbcompform::GetInputConditionsFromLinkedComponents(Mode);
  PitchAngle = PropPitchAngle().Value();
  if (PropType() == ptyMapPitchControl)
    if (const IPropPitchCtrlForm* C = PitchControl()) PitchAngle = C->PropPitchAngleCommand();

  // The free stream is the entry; the propeller leaves the gas state as it is.
  const TModelform* M = Model();
  if (!M || !M->FlightConditions) return;
  const TAmbConditions& A = Mode == cmDesign ? M->FlightConditions->DesignAmbConditions()
                                             : M->FlightConditions->AmbConditions();
  In1.Ps = A.Ps;
  In1.Pt = A.Pt;
  In1.Ts = A.Ts;
  In1.Tt = A.Tt;
  In1.V = A.Vt;
  In1.Mach = A.Mach;
  In1.Composition = A.Composition;
  In1.H = FH(In1.Tt, In1.Composition);
  In1.W = In1.Wgas = 0;
  CalcCorrectionFactors(In1, M->Options.RealGas);
  In1Rho = Divide(In1.Ps, FR(In1.Composition) * In1.Ts, "Free-stream static temperature");
  Out1 = In1;
}

// ---- the pass -------------------------------------------------------------------------------------

bool TPropellerForm::Calc(TCalcMode Mode) {
  const bool Design = Mode == cmDesign;
  // 1.-2. The propeller always runs at its design gear ratio.
  if (Design) {
    if (!Shaft) throw Vynexception("No shaft bound (run not initialised) in " + ErrLoc());
    if (Shaft->Ntdes < StandstillSpeed)
      throw Vynexception("Shaft " + Shaft->ID +
                         " has no design speed (no turbine or other driving component on it) "
                         "in " +
                         ErrLoc());
    SetRunResult(DesGearRatioNumFld(), Ndes().Value() / Shaft->Ntdes);
    Aprop = Dprop().Value() * Dprop().Value() * Pi / 4;
  }
  SetRunResult(GearRatioNumFld(), DesGearRatioNumFld().Value());
  GearRatio = DesGearRatioNumFld().Value();

  // 3. Entry: the free stream.
  if (!TTurbcompform::Calc(Mode)) return false;

  // 4.-5. Speed.
  if (Design)
    N = Ndes().Value();
  else if (Shaft->istate >= 1)
    N = StateValue(Shaft->istate) * Shaft->Ntdes * GearRatio;
  else
    N = GearRatio * Shaft->Nt;
  // At the design point the driving turbine gives the shaft its design speed: claimed here, the
  // shaft kept the speed of the last off-design point.
  if (!Design) Shaft->Speed_is_Set = true;
  Npersec = N / 60;
  Nperc = Npercdes().Value() * Divide(N, Ndes().Value(), "Design prop speed");
  Ncperc = Divide(Nperc, In1.RotorspeedCorrectionFactor, "Entry rotor speed correction factor");
  if (N < StandstillSpeed) {
    Standstill();
    return true;
  }

  // 6.-7. Advance ratio; the map and the thrust coefficient see at least the threshold.
  const double D = Dprop().Value();
  if (!(D > 0)) throw Vynexception("Propeller diameter must be larger than 0 in " + ErrLoc());
  J = In1.V / (D * Npersec);
  Jcorr = Jthreshold().Visible() && Jthreshold().Value() > J ? Jthreshold().Value() : J;

  // 8. "Prescribed efficiency" follows when every component has booked its shaft power.
  if (PropType() == ptyPrescribedEta) return true;

  // 9.-11. The map point.
  if (!MapPoint(Mode)) return false;

  // 12.-15. Power, Mach number loss, thrust.
  TReadWatch::Reads(&Map->SF[iSFcpw]);
  TReadWatch::Reads(&Map->SF[iSFeta]);
  CPW = Map->SF[iSFcpw] * CPWmap;
  ETA = Map->SF[iSFeta] * ETAmap;
  const double n2D4 = Npersec * Npersec * D * D * D * D;
  dHWadiab = CPW * In1Rho * n2D4 * Npersec * D;
  if (In1.Mach > Etacorr_Machcrit().Value()) {
    const double dM = In1.Mach - Etacorr_Machcrit().Value();
    ETA -= Etacorr_a().Value() * dM * dM;
  }
  CT = ETA * CPW / Jcorr;
  FNprop = CT * In1Rho * n2D4;

  // 16.-17. The static thrust and the blend below the threshold.
  if (!StaticThrust(Mode)) return false;
  CheckFiniteResult(dHWadiab, "Propeller power");
  CheckFiniteResult(FNprop, "Propeller thrust");

  // 18.
  Shaft->Pabsorbed += dHWadiab;
  return true;
}

void TPropellerForm::DesignMapScaling() {
  TScalefactors& SF = Map->SF;
  Jmap = Jmapdes;
  SF[iSFppangle] =
      Divide(PropPitchAngledes().Value(), PropPitchAnglemapdes, "Map design pitch angle");
  SF[iSFj] = Divide(Jdes().Value(), Jmapdes, "Map design advance ratio");
  SF[iSFcpw] = Divide(CPWdes().Value(), CPWmapdes, "Map design power coefficient");
  SF[iSFeta] = Divide(ETAdes().Value(), Etamapdes, "Map design efficiency");
  Map->MapScaled = true;
}

bool TPropellerForm::MapPoint(TCalcMode Mode) {
  const bool Maps = NeedODmaps();
  if (Mode == cmDesign) {
    SetRunResult(Jdes(), Jcorr);
    PropPitchAnglemapdes = Ncmapdes().Value();
    if (Maps) {
      PropPitchAnglemap = PropPitchAnglemapdes;
      Betamap = Betamapdes().Value();
      if (!PropellerMap().Out3(Betamap, PropPitchAnglemap, ErrLoc(), Jmapdes, Etamapdes, CPWmapdes))
        return false;
      DesignMapScaling();
    } else {
      ETAmap = ETAdes().Value();
      CPWmap = CPWdes().Value();
      Etamapdes = ETAmap;
      CPWmapdes = CPWmap;
      Map->SF[iSFcpw] = Map->SF[iSFeta] = 1;
      Map->MapScaled = false;
    }
    if (AutoResetToDesign()) {
      SetIfChanged(PropPitchAngle(), PropPitchAngledes().Value());
      PitchAngle = PropPitchAngledes().Value();
    }
  } else if (Maps) {
    Map->CheckandAbortIfNotLoadedandScaled();
    TReadWatch::Reads(&Map->SF[iSFppangle]);
    TReadWatch::Reads(&Map->SF[iSFj]);
    PropPitchAnglemap = Divide(PitchAngle, Map->SF[iSFppangle], "Pitch angle scale factor");
    Jmap = Divide(Jcorr, Map->SF[iSFj], "Advance ratio scale factor");
  }
  if (Maps && !PropellerMap().Out3for_given_PropPitchAngle_and_J(PropPitchAnglemap, Jmap, ErrLoc(),
                                                                  Betamap, ETAmap, CPWmap))
    return false;
  return true;
}

bool TPropellerForm::StaticThrust(TCalcMode Mode) {
  if (!PropellerMap().GetStaticCondOut(CPWmap, ErrLoc(), CFoverCPWmap)) return false;
  if (Mode == cmDesign) {
    CToverCPWmapdes = CFoverCPWmap;
    SF_CToverCPW = Divide(Divide(CTstdes().Value(), CPWdes().Value(), "Design power coefficient"),
                          CToverCPWmapdes, "Map static thrust-to-power coefficient ratio");
  }
  CToverCPW = CFoverCPWmap * SF_CToverCPW;
  const double Jthr = Jthreshold().Value();
  if (Jthr > J) {
    FNprop_static = CToverCPW * dHWadiab / (Dprop().Value() * Npersec);
    const double w = J / Jthr;
    FNprop = FNprop_static + w * (FNprop - FNprop_static);
    ETA *= w;
  } else {
    FNprop_static = 0;
  }
  return true;
}

void TPropellerForm::Standstill() {
  J = 0;
  Jcorr = Jthreshold().Visible() ? Jthreshold().Value() : 0;
  dHWadiab = 0;
  CPW = CT = ETA = CToverCPW = 0;
  FNprop = FNprop_static = 0;
  Vjet_id = FNprop_id = Eta_id = CPW_id = CT_id = 0;
  Out1.V = In1.V;
}

// ---- after all components: "Prescribed efficiency" ------------------------------------------------

double TPropellerForm::IdealProp_PowerBalance(double Vjet) const {
  const double V0 = In1.V;
  return dHWadiab - (Vjet * Vjet - V0 * V0) * (In1Rho * Aprop * (Vjet + V0)) / 4;
}

bool TPropellerForm::PrescribedEfficiencyPoint() {
  // A propeller that does not turn takes no power: the surplus stays with the shaft.
  if (N < StandstillSpeed) {
    Standstill();
    return true;
  }
  TModelform* M = Model();
  const double V0 = In1.V;
  const double Acc = Acrcy();

  // a.-b. The shaft's net surplus and the ideal jet that carries it away.
  dHWadiab = -Shaft->Pabsorbed;
  Shaft->Pabsorbed = 0;
  if (dHWadiab <= 1e-12) {
    Vjet_id = 0;
  } else {
    double X = 0, FX = 0;
    int Calls = 0, Status = 0;
    const bool Ok = zeroin(Acc * Vjet_id / 2, Acc, 40, ErrLoc(), "", 0, 1000, X, FX, Calls,
                           Status, [this](double v) { return IdealProp_PowerBalance(v); });
    Vjet_id = X;
    if (!Ok && !(M && M->Options.ContinueOnError)) return false;
  }

  // c.-e. The actuator disk.
  FNprop_id = In1Rho * Aprop * (Vjet_id + V0) * (Vjet_id - V0) / 2;
  if (V0 <= 1e-12) {
    CT_id = CPW_id = Eta_id = 0;
  } else {
    const double c = Vjet_id / V0;
    CT_id = FNprop_id / (V0 * V0 * In1Rho * Aprop / 2);
    CPW_id = (c * c - 1) * (c + 1) / 2;
    Eta_id = 2 / (c + 1);
  }
  Out1.V = Vjet_id;

  // f.-j. Coefficients and thrust, the efficiency held at or below the ideal one.
  const double D = Dprop().Value();
  const double n2D4 = Npersec * Npersec * D * D * D * D;
  CPW = dHWadiab / (In1Rho * n2D4 * Npersec * D);
  if (V0 < 1e-12) {
    ETA = 0;
    // Static thrust of the actuator disk at the static efficiency; a propeller that absorbs no
    // power has none (the power 2/3 of a negative number is no real number).
    CT = CPW > 0 ? std::pow(Etades_static().Value() * CPW * std::sqrt(Pi / 2), 2.0 / 3.0) : 0;
  } else {
    ETA = ETAdes().Value() >= Eta_id ? Eta_id : ETAdes().Value();
    CT = ETA * CPW / J;
  }
  FNprop = n2D4 * CT * In1Rho;
  CToverCPW = CPW <= 1e-15 ? 0 : CT / CPW;
  FNprop_static = V0 < 1e-12 ? CToverCPW * dHWadiab / (D * Npersec) : 0;
  CheckFiniteResult(FNprop, "Propeller thrust");
  return true;
}

bool TPropellerForm::CalcModelGlobalParameterSums(TCalcMode Mode) {
  if (!TTurbcompform::CalcModelGlobalParameterSums(Mode)) return false;
  if (PropType() == ptyPrescribedEta && !PrescribedEfficiencyPoint()) return false;
  TQshaft = TorqueAt(dHWadiab);
  // The propeller is the load of the shaft it turns, as a load control is: the power it absorbs
  // is shaft power the engine delivers (the turbine's surplus excludes it).
  if (TModelform* M = Model()) {
    M->FGtotal += FNprop;
    M->ShaftPowerOutTotal += dHWadiab;
  }
  return true;
}

bool TPropellerForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TTurbcompform::CalcAdditionalOutput(Mode, Converged)) return false;
  if (PropType() == ptyMapPitchControl) SetRunResult(PropPitchAngle(), PitchAngle);
  return true;
}

// ---- outputs --------------------------------------------------------------------------------------

void TPropellerForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TTurbcompform::OutputDataTo(OutPutTarget);
  if (!Model()) return;
  const std::string Par = CompParID();
  const TOutputTarget T = OutPutTarget;
  if (Obetamap().Checked()) AddOutput(T, "Betamap", Par, Betamap, ptFraction);
  if (FOJ->Checked()) {
    AddOutput(T, "J", Par, J, ptFraction);
    AddOutput(T, "Jcorr", Par, Jcorr, ptFraction);
  }
  if (FOpropPitchAngle->Checked()) AddOutput(T, "Prop beta", Par, PitchAngle, ptAngle);
  if (FOCPW->Checked()) AddOutput(T, "CPW", Par, CPW, ptFraction);
  if (FOFNprop->Checked()) AddOutput(T, "FNprop", Par, FNprop, ptForce);
  if (FOct->Checked()) AddOutput(T, "CT", Par, CT, ptFraction);
  if (FOstaticct->Checked()) {
    AddOutput(T, "FNstat", Par, FNprop_static, ptForce);
    AddOutput(T, "CToverCPW", Par, CToverCPW, ptRatio);
  }
}

}  // namespace vyn
