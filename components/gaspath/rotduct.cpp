#include "components/gaspath/rotduct.h"

#include <cmath>
#include <numbers>

#include "components/gaspath/outname.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/shaftbleed.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double RpmToRadPerS = std::numbers::pi / 30;

}  // namespace

TRotatingDuctForm::TRotatingDuctForm(TVyncomp* AOwner) : TDuctForm(AOwner) {
  SetCaption("Rotating Duct");
  SetCompNameText("Rotating Duct");
  ID().SetText("rd");
  FShaftID = &Add<TStringFld>(&General(), "ShaftID");
  FShaftID->SetCustomIDstring("shaft nr./suffix");
  FShaftID->SetHint(
      "The shaft to/from which the power associated with increase/decrease in angular momentum "
      "is delivered/taken");
  TGroupBox& Rotation = Add<TGroupBox>(&General(), "RotationGbox");
  Rotation.SetCaption("Rotation data");
  FRadiusInNumFld = &AddNumFld(&Rotation, "RadiusInNumFld", "Radius in", ptLength, 0, 0, 1e300);
  FRadiusOutNumFld = &AddNumFld(&Rotation, "RadiusOutNumFld", "Radius out", ptLength, 0, 0, 1e300);
  FNdes = &AddNumFld(&Rotation, "Ndes", "Design rotor speed", ptNrpm, 16540, -1, 1e300);
  FNdes->SetHint(
      "Design rotor speed is required to obtain realistic rpm output.\r\nHowever, it is an "
      "arbitrary value for the thermodynamics. In case\r\nrpm is unknown or not relevant, enter "
      "a positive value such as 1.");

  auto Group = [this](const char* Name, const char* Caption) {
    TGroupBox& G = Add<TGroupBox>(&OutpTSheet(), Name);
    G.SetCaption(Caption);
    return &G;
  };
  auto Box = [this](TGroupBox* G, const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(G, Name);
    C.SetCaption(Caption);
    return &C;
  };
  TGroupBox* Velocities = Group("OVelocitiesgbox", "Velocities");
  FOURin = Box(Velocities, "OURin", "U Rin");
  FOURout = Box(Velocities, "OURout", "U Rout");
  TGroupBox* ShaftBox = Group("OShaftgbox", "Shaft");
  FOpw = Box(ShaftBox, "Opw", "Power");
  FOtrq = Box(ShaftBox, "Otrq", "Torque");
  FOnrpm = Box(ShaftBox, "Onrpm", "N [rpm]");
  FOnperc = Box(ShaftBox, "Onperc", "N [%]");
}

// The duct only turns with its shaft: its design speed stands in for the shaft's only where no
// turbomachine gives one, and never disagrees with theirs (its thermodynamics do not scale with
// it).
bool TRotatingDuctForm::InitShaft() { return BindShaft(FShaftID->Text(), FNdes->Value(), Shaft); }

bool TRotatingDuctForm::CalcInit() {
  Shaft = nullptr;
  return TDuctForm::CalcInit() && InitShaft();
}

double TRotatingDuctForm::ShaftSpeed(TCalcMode Mode) {
  if (!Shaft) return FNdes->Value();  // a form outside a model
  if (Shaft->Speed_is_Set) return Shaft->Nt;
  // A shaft that only rotating ducts turn runs at its design speed, the first duct's.
  if (!Shaft->DesignSpeedGiven()) {
    Shaft->Nt = Shaft->Ntdes;
    return Shaft->Nt;
  }
  // A turbomachine sets the speed, maybe later in this evaluation: the speed it sets, as it
  // sets it. The design point runs at the design speed; off design a speed state is the shaft's
  // speed over its design speed (a free power shaft's in a transient is integrated instead);
  // otherwise the speed was set before the evaluation (a user's speed, an integrated one).
  if (Mode == cmDesign) return Shaft->Ntdes;
  const TModelform* M = Model();
  if (M && Shaft->istate >= 1 && !(Mode == cmTransient && Shaft->FreePwr))
    return Shaft->Ntdes * M->State(Shaft->istate);
  return Shaft->Nt;
}

bool TRotatingDuctForm::Calc(TCalcMode Mode) {
  if (!TDuctForm::Calc(Mode)) return false;
  const double N = ShaftSpeed(Mode);
  const double Omega = N * RpmToRadPerS;
  URin = FRadiusInNumFld->Value() * Omega;
  URout = FRadiusOutNumFld->Value() * Omega;
  const double D = URout * URout - URin * URin;

  // Euler's work equation: the duct turns the gas with it, so a kilogram enters with the swirl
  // c_theta = U_in and leaves with c_theta = U_out, and the shaft does the work
  //   w = U_out c_theta,out - U_in c_theta,in = U_out^2 - U_in^2 = D
  // on it. Of that, (U_out^2 - U_in^2)/2 is the centrifugal rise of the rothalpy's static part
  // (h + w^2/2 in the rotating frame) and the other half the swirl's kinetic energy; both are in
  // the total enthalpy, which therefore rises by D, all the work the shaft gives (no heat
  // crosses the walls). The total pressure follows the temperature isentropically (the duct's
  // own loss is already taken).
  const double Gamma = FGm(Out1.Tt, Out1.Composition);
  Out1.H += D;
  double T2 = Out1.Tt;
  if (!GetT(Out1.H, Out1.Composition, Acrcy(), T2, StationLoc(ltOut1))) return false;
  Out1.Pt *= std::pow(T2 / Out1.Tt, Gamma / (Gamma - 1));
  Out1.Tt = T2;

  PWshaft_dr = Out1.W * D;
  TRQshaft_dr = std::abs(Omega) < 1e-14 ? 0 : PWshaft_dr / Omega;
  if (Shaft) Shaft->Pabsorbed += PWshaft_dr;
  dPt = Out1.Pt - In1.Pt;
  dTt = Out1.Tt - In1.Tt;
  dH = Out1.H - In1.H;
  PR = Out1.Pt / In1.Pt;
  TR = Out1.Tt / In1.Tt;
  return true;
}

void TRotatingDuctForm::OutputDataTo(TOutputTarget Target) {
  TDuctForm::OutputDataTo(Target);
  const std::string Par = CompParID();
  TOutName Name;
  if (FOnrpm->Checked()) AddOutput(Target, Name("N", FShaftID->Text()), Shaft ? Shaft->Nt : 0, ptNrpm);
  if (FOnperc->Checked())
    AddOutput(Target, Name("N%", FShaftID->Text()), Shaft ? Shaft->Nperc : 0, ptPercent);
  if (FOtrq->Checked()) AddOutput(Target, Name("TRQabsd", Par), TRQshaft_dr, ptTorque);
  if (FOpw->Checked()) AddOutput(Target, Name("PWabsd", Par), PWshaft_dr, ptPower);
  if (FOURin->Checked()) AddOutput(Target, Name("Urin", Par), URin, ptVelocity);
  if (FOURout->Checked()) AddOutput(Target, Name("Urout", Par), URout, ptVelocity);
}

}  // namespace vyn
