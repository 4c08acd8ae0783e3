// The exhaust nozzle: entry and back pressure, areas, the expansion through throat and exit,
// thrust and the mass flow error, the model's totals; outputs, report lines and the form.
#include "components/gaspath/exhnozz.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "kernel/numerics/afquir.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Huge = 1e300;
constexpr int IterationHelpContext = 81401;
constexpr int DesignPRHelpContext = 85901;
constexpr int SonicIterationPasses = 26;

}  // namespace

// ---- the form
// -------------------------------------------------------------------------------------

TExhNozzleForm::TExhNozzleForm(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  SetCaption("Exhaust nozzle");
  SetCompNameText("Exhaust nozzle");
  ID().SetText("e");
  SetHelpContext(41500);
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    C.OnClick = [this](TControlBase*) {
      if (Showing()) InitializeControlStates();
    };
    return &C;
  };

  ModelOpt().SetItems({"Fixed area nozzle", "Variable area nozzle"});
  ModelOpt().SetItemIndex(0);
  ModelOpt().OnClick = [this](TControlBase*) {
    ModelOptClick();
    if (Showing()) InitializeControlStates();
  };
  FNozzleCtrlLabel = &Add<TLabel>(&General(), "NozzleCtrlLabel");
  FNozzleCtrlLabel->SetCaption("Use Nozzle control component !");
  FSeparateODCVCXCheckFld = Check(&General(), "SeparateODCVCXCheckFld", "Separate OD CV and CX");
  FCvjet_OD = &AddNumFld(&General(), "Cvjet_OD", "Velocity coefficient CV", ptRatio, 1, 0.01, 10);
  FCxInpFld_OD =
      &AddNumFld(&General(), "CxInpFld_OD", "Thrust coefficient CX", ptRatio, 1, 0.01, 10);
  for (TNumFld* F : {FCvjet_OD, FCxInpFld_OD}) F->SetTag(22);
  FNoWErrEq = Check(&General(), "NoWErrEq", "Disable Massflow \r\nError Equation");
  FNoWErrEq->SetTag(4);
  FExhaustExitStationStringFld = &Add<TStringFld>(&General(), "ExhaustExitStationStringFld");
  FExhaustExitStationStringFld->SetCustomIDstring("Nozzle exit");
  FExhaustExitStationStringFld->SetText("9");
  FExhaustThroatStationStringFld = &Add<TStringFld>(&General(), "ExhaustThroatStationStringFld");
  FExhaustThroatStationStringFld->SetCustomIDstring("Throat");
  FExhaustThroatStationStringFld->SetText("8");
  for (TStringFld* S : {FExhaustExitStationStringFld, FExhaustThroatStationStringFld})
    S->OnChange = [this](TControlBase*) { SetDescrLabelCaption(); };

  FAdespecoption = &Add<TRadioGrpFld>(&Design(), "Adespecoption");
  FAdespecoption->SetCaption("Specify areas as");
  FAdespecoption->SetItems({"Effective", "Geometric"});
  FAdespecoption->SetItemIndex(0);
  FAdespecoption->OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };
  FAthrgeomdesNumFld = &AddNumFld(&Design(), "AthrgeomdesNumFld", "A geom", ptArea, 0, 0, Huge);
  FCDthrdesNumFld = &AddNumFld(&Design(), "CDthrdesNumFld", "CD", ptRatio, 1, 0.01, 10);
  FCDthrdesNumFld->SetCustomIDstring("CD throat");
  FConDiNozzle = Check(&Design(), "ConDiNozzle", "Convergent-Divergent nozzle");
  FExitGbox = &Add<TGroupBox>(&Design(), "ExitGbox");
  FExitGbox->SetCaption("Exit");
  FAratiodes = &AddNumFld(FExitGbox, "Aratiodes", "Con-Di area ratio", ptRatio, 1.2, 0.01, 1000);
  FCDexitdesNumFld = &AddNumFld(FExitGbox, "CDexitdesNumFld", "CD", ptRatio, 1, 0.01, 10);
  FCDexitdesNumFld->SetCustomIDstring("CD exit");
  FIdealCompleteExpansionCheckFld =
      Check(FExitGbox, "IdealCompleteExpansionCheckFld", "Ideal con-di nozzle complete expansion");
  FCvjet = &AddNumFld(&Design(), "Cvjet", "Velocity coefficient CV", ptRatio, 1, 0.01, 10);
  FCXInpFld = &AddNumFld(&Design(), "CXInpFld", "Thrust coefficient CX", ptRatio, 1, 0.01, 10);
  FUpdateDPinputBitBtn = &Add<TButton>(&Design(), "UpdateDPinputBitBtn");
  FUpdateDPinputBitBtn->SetCaption("Update to DP");
  FUpdateDPinputBitBtn->OnClick = [this](TControlBase*) { UpdateDPinputBitBtnClick(); };

  TGroupBox& Prop = Add<TGroupBox>(&OutpTSheet(), "OPropulsiongbox");
  Prop.SetCaption("Propulsion");
  const std::pair<TCheckFld * TExhNozzleForm::*, std::pair<const char*, const char*>> Boxes[] = {
      {&TExhNozzleForm::FOFg, {"OFg", "FG"}},
      {&TExhNozzleForm::FOShock, {"OShock", "Shock data"}},
      {&TExhNozzleForm::FOthroat, {"Othroat", "Throat data"}},
      {&TExhNozzleForm::FOTsfinal, {"OTsfinal", "Ts_final"}},
      {&TExhNozzleForm::FOcv, {"Ocv", "CV"}},
      {&TExhNozzleForm::FOcx, {"Ocx", "CX"}},
      {&TExhNozzleForm::FOcd, {"Ocd", "CD"}},
      {&TExhNozzleForm::FOageom, {"Oageom", "Geom areas"}},
      {&TExhNozzleForm::FOWerr, {"OWerr", "Werror"}}};
  for (const auto& [Field, Text] : Boxes) {
    TCheckFld& C = Add<TCheckFld>(&Prop, Text.first);
    C.SetCaption(Text.second);
    this->*Field = &C;
  }

  // What a nozzle does not use of the gas path base.
  MapTSheet().SetTabVisible(false);
  VoldynTSheet().SetTabVisible(false);
  HeatSoakTSheet().SetTabVisible(false);
  ExitStaticGroupBox().SetVisible(false);
  for (const char* Group : {"OEffectsgbox", "OMapgbox"})
    if (TControlBase* G = FindComponent(Group)) G->SetVisible(false);
  Opr().SetCaption("Nozzle PR");
  for (TCheckFld* C : {&Opsout(), &Otsout(), &Oa()}) C->SetChecked(true);
}

// ---- coefficients and back pressure -------------------------------------------------------------

double TExhNozzleForm::GetCDthr(TCalcMode /*Mode*/) { return FCDthrdesNumFld->Value(); }
double TExhNozzleForm::GetCDexit(TCalcMode /*Mode*/) { return FCDexitdesNumFld->Value(); }

double TExhNozzleForm::GetCV(TCalcMode Mode) {
  return Mode != cmDesign && FSeparateODCVCXCheckFld->Checked() ? FCvjet_OD->Value()
                                                                : FCvjet->Value();
}

double TExhNozzleForm::GetCX(TCalcMode Mode) {
  return Mode != cmDesign && FSeparateODCVCXCheckFld->Checked() ? FCxInpFld_OD->Value()
                                                                : FCXInpFld->Value();
}

void TExhNozzleForm::GetExhInputConditions(TCalcMode /*Mode*/) {
  const TModelform* M = Model();
  if (M && M->FlightConditions) Pe = M->FlightConditions->AmbConditions().Ps;
}

void TExhNozzleForm::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TGasiocompform::GetInputConditionsFromLinkedComponents(Mode);
  const TVyncomp* P = Owner();
  const TVynLink* Link = P ? P->GetLink(ltCtrlin) : nullptr;
  TVyncompform* CtrlForm = P && P->Cctrl ? P->Cctrl->Compform() : nullptr;
  if (VariableArea() && Link && Link->Visible && CtrlForm)
    if (const INozzleControl* Ctrl = NozzleControlKind.Of(CtrlForm)) {
      Athroatrel = Ctrl->NozzleCtrlInput1val();
      const bool RatioControl = Ctrl->NozzleCtrlAreaRatioControl();
      if (RatioControl && !IsConDi())
        throw Vynexception(
            Format("Nozzle con-di ratio control conflict.\r\n%s cannot control non-con-di "
                   "nozzle %s",
                   {CtrlForm->IDstr(), IDstr()}));
      Acondiratio = !IsConDi()     ? 1.0
                    : RatioControl ? Ctrl->NozzleCtrlInput2val()
                                   : FAratiodes->Value();
    }
  GetExhInputConditions(Mode);
}

// ---- areas
// ----------------------------------------------------------------------------------------

void TExhNozzleForm::CalcA_or_CDthroatgeomdes() {
  if (GeometricAreas()) {
    Athroatgeom = FAthrgeomdesNumFld->Value();
    CD_thrdes = Athroat / Athroatgeom;
  } else {
    CD_thrdes = GetCDthr(cmDesign);
    Athroatgeom = Athroat / CD_thrdes;
  }
  CD_thr = CD_thrdes;
  SetRunResult(*FCDthrdesNumFld, CD_thr);
}

bool TExhNozzleForm::RunComputes(const TControlBase& Field) const {
  // Given the geometric throat area, the design point finds the discharge coefficient.
  return (&Field == FCDthrdesNumFld && GeometricAreas()) || TGasiocompform::RunComputes(Field);
}

void TExhNozzleForm::CalcNozzleAreas(TCalcMode Mode) {
  CD_thr = GetCDthr(Mode);
  if (Mode == cmDesign) {
    // The design expansion is computed for 1 m2 of throat and scaled afterwards.
    Athroat = 1;
    Athroatrel = 1;
    Acondiratio = IsConDi() ? FAratiodes->Value() : 1.0;
    Acondiratiodes = Acondiratio;
    CalcA_or_CDthroatgeomdes();
  } else {
    if (!VariableArea()) Athroatrel = 1;
    if (GeometricAreas()) {
      Athroatgeom = Athroatrel * Athrgeomdes;
      Athroat = CD_thr * Athroatgeom;
    } else {
      Athroat = Athroatrel * Athroatdes;
      Athroatgeom = Athroat / CD_thr;
    }
  }
  Throat.A = Athroat;
  CD_exit = GetCDexit(Mode);
  if (Mode == cmDesign) CD_exitdes = CD_exit;
  if (!IsConDi()) {
    Out1.A = Athroat;
    Aexitgeom = Athroatgeom;
  } else if (GeometricAreas()) {
    Aexitgeom = Acondiratio * Athroatgeom;
    Out1.A = CD_exit * Aexitgeom;
  } else {
    Out1.A = Acondiratio * Athroat;
    Aexitgeom = Out1.A / CD_exit;
  }
}

void TExhNozzleForm::CalcDesignAreas_and_Scalefactors() {
  // The throat that passes the entry flow: the flow through 1 m2 scales linearly.
  Athroatdes = In1.Wgas / Out1.Wgas;
  Athroat = Athroatdes;
  Throat.W = Out1.W = In1.W;
  Throat.A = Athroat;
  CalcA_or_CDthroatgeomdes();
  CD_exitdes = GetCDexit(cmDesign);
  if (GeometricAreas()) {
    Aexitgeom = IsConDi() ? Acondiratio * Athroatgeom : Athroatgeom;
    Out1.A = IsConDi() ? Aexitgeom * CD_exitdes : Athroatdes;
  } else {
    Out1.A = IsConDi() ? Acondiratio * Athroatdes : Athroatdes;
    Aexitgeom = IsConDi() ? Out1.A / CD_exitdes : Athroatgeom;
  }
  Athrgeomdes = Athroatgeom;
  Aexitgeomdes = Aexitgeom;
  CD_exit = CD_exitdes;
}

void TExhNozzleForm::CalcFloatingNozzleAreas(TCalcMode Mode) {
  Athroat = In1.Wgas / Out1.Wgas;
  Throat.W = Out1.W = In1.W;
  Throat.A = Athroat;
  CalcNozzleAreas(Mode);
}

// ---- the expansion
// ----------------------------------------------------------------------------------

bool TExhNozzleForm::Failed(const std::string& Text, int HelpCtx) {
  CompMessageDlg(Text, TMsgDlgType::mtError, HelpCtx ? mbOK | mbHelp : mbOK, HelpCtx);
  return false;
}

double TExhNozzleForm::EnthalpyScale() const {
  // The total enthalpy includes the formation enthalpy and passes 0 near 298 K: relative to it
  // alone a cool jet would have no tolerance left. The sensible scale cp Tt always is one.
  return std::max(std::abs(In1.H), FCp(In1.Tt, In1.Composition) * In1.Tt);
}

bool TExhNozzleForm::ExpandConvergent(double /*R*/) {
  const double Tol = Acrcy();
  if (!ConvDuct(In1.H, In1.Pt, In1.Tt, Pe, Out1.A, CV, In1.Composition, Tol, Out1.Ps, Out1.Ts,
                Hsexit, Out1.Mach, Out1.V, Out1.Wgas, Rhoexit, FExitLoc))
    return false;
  Out1.W = Out1.Wgas + In1.Wliquid;
  if (IsConDi() && Acondiratio < 0.99999999999999) {
    // An exit smaller than the throat: the throat passes the exit flow subsonically.
    Throat = Out1;
    Throat.A = Athroat;
    if (!GetStatic(Throat.W, Throat.Pt, Throat.Tt, Throat.A, Throat.Composition, Tol, Throat.Ps,
                   Throat.Ts, Throat.Mach, Throat.V, FThroatLoc))
      return false;
    Hsthroat = FH(Throat.Ts, Throat.Composition);
    return true;
  }
  // The exit is the throat (its static enthalpy too).
  Throat = Out1;
  Hsthroat = Hsexit;
  return true;
}

bool TExhNozzleForm::SonicThroatTemperature(double R, double Tol) {
  const double Scale = EnthalpyScale();
  Tsthroatcrit = 0.8 * In1.Tt;
  bool Converged = false;
  for (int Pass = 1; Pass <= SonicIterationPasses && !Converged; ++Pass) {
    if (!GetPis(In1.Pt, In1.Tt, Tsthroatcrit, In1.Composition, Tol, Throat.Ps, ErrLoc()))
      return false;
    Cthroat = FCs(Tsthroatcrit, In1.Composition);
    Hsthroatcrit = FH(Tsthroatcrit, In1.Composition);
    const double dHs = In1.H - Hsthroatcrit - Cthroat * Cthroat / 2;
    Tsthroatcrit += dHs / FCp(Tsthroatcrit, In1.Composition);
    Converged = std::abs(dHs) < 0.01 * Tol * Scale;
  }
  if (!Converged)
    return Failed("No convergence in Con-Di nozzle choked throat\rTs iteration in " + ErrLoc(),
                  IterationHelpContext);
  Hsthroatcrit = FH(Tsthroatcrit, In1.Composition);
  Cthroat = FCs(Tsthroatcrit, In1.Composition);
  Wthroatcrit = Athroat * Cthroat * Throat.Ps / (R * Tsthroatcrit);
  return true;
}

bool TExhNozzleForm::SupersonicExit(double R, double Tol) {
  // The supersonic state in the exit that passes the throat flow (below the sonic temperature).
  Tsshock = 0.9 * Tsthroatcrit;
  ResetAFQmem();
  const TModelform* M = Model();
  AFQmem.ReportError = !(M && M->Options.ContinueOnError);
  do {
    Tsshock1 = Tsshock;
    if (!Expansion_to_Ts(In1.H, In1.Pt, In1.Tt, R, Out1.A, Tsshock1, In1.Composition, Tol, Psshock,
                         Hsshock, Vshock, Wshock, ErrLoc()))
      return false;
    Err = (Throat.Wgas - Wshock) / Throat.Wgas;
    dir = std::sqrt(Throat.Wgas / Wshock);
    AFQcode = AFQUIR(Tsshock1, Err, 0, 0.01 * Tol, dir, 25, ErrLoc(), Tsshock);
    if (Tsshock >= Tsthroatcrit) Tsshock = 0.999 * Tsthroatcrit;
    if (Tsshock < 100) Tsshock = 100;
  } while (AFQcode < 2);
  if (AFQcode == 3) return false;
  Mshock = Vshock / FCs(Tsshock, In1.Composition);
  Rhoshock = Psshock / (R * Tsshock);
  return true;
}

bool TExhNozzleForm::ShockAtOrInsideExit(double R, double Tol) {
  // A normal shock at the exit plane: the static pressure behind it, then the exit state that
  // keeps momentum, energy and the flow (the shock relation of an ideal gas is the start).
  Gam1 = FGm(Tsshock, In1.Composition);
  Out1.Ps = (2 * Gam1 * Mshock * Mshock - Gam1 + 1) * Psshock / (Gam1 + 1);
  ResetAFQmem();
  const TModelform* M = Model();
  AFQmem.ReportError = !(M && M->Options.ContinueOnError);
  do {
    Psexit1 = Out1.Ps;
    Out1.V = (Vshock * Vshock * Rhoshock + Psshock - Psexit1) / (Vshock * Rhoshock);
    Hsexit = In1.H - Out1.V * Out1.V / 2;
    if (!GetT(Hsexit, In1.Composition, Tol, Out1.Ts, FExitLoc)) return false;
    Out1.Wgas = Out1.A * Out1.V * Psexit1 / (R * Out1.Ts);
    Out1.W = Out1.Wgas + In1.Wliquid;
    Err = (Throat.W - Out1.W) / Throat.W;
    dir = std::sqrt(Throat.W / Out1.W);
    AFQcode = AFQUIR(Psexit1, Err, 0, 0.01 * Tol, dir, 25, ErrLoc(), Out1.Ps);
  } while (AFQcode < 2);
  if (AFQcode == 3) return false;
  Out1.Wgas = Throat.Wgas;
  Out1.W = Throat.W;
  if (Out1.Ps > Pe - 1e-14) {
    // The pressure behind a shock at the exit stays above the back pressure: the exit is the
    // supersonic state (the shock stands outside).
    Out1.Ts = Tsshock;
    Out1.Ps = Psshock;
    Out1.V = Vshock;
    return true;
  }
  // The shock stands inside the divergent part: a subsonic exit at the back pressure.
  Out1.Ps = Pe;
  Out1.Ts = (Throat.Ts + In1.Tt) / 2;
  const double Scale = EnthalpyScale();
  for (int Pass = 1; Pass <= SonicIterationPasses; ++Pass) {
    Hsexit = FH(Out1.Ts, In1.Composition);
    Out1.V = Throat.Wgas * R * Out1.Ts / (Out1.A * Out1.Ps);
    const double dHs = In1.H - Hsexit - Out1.V * Out1.V / 2;
    Out1.Ts += dHs / FCp(Out1.Ts, In1.Composition);
    if (std::abs(dHs) < 0.01 * Tol * Scale) return true;
  }
  return Failed("No convergence in Con-Di nozzle in\rafter shock/exit Ts iteration in " + ErrLoc(),
                IterationHelpContext);
}

bool TExhNozzleForm::UnchokedThroat(double R, double Tol) {
  // The exit is the full expansion; the throat's static temperature is the one whose subsonic
  // flow through the throat equals the exit flow, bracketed between sonic and rest.
  Tsthroatmax = In1.Tt;
  Throat.Ts = (In1.Tt + Tsthroatcrit) / 2;
  ResetAFQmem();
  const TModelform* M = Model();
  AFQmem.ReportError = !(M && M->Options.ContinueOnError);
  dir = 1;
  do {
    Tsthroat1 = Throat.Ts;
    if (!Expansion_to_Ts(In1.H, In1.Pt, In1.Tt, R, Athroat, Tsthroat1, In1.Composition, Tol,
                         Throat.Ps, Hsthroat, Throat.V, Throat.Wgas, ErrLoc()))
      return false;
    Throat.W = Throat.Wgas + In1.Wliquid;
    Err = (Out1.W - Throat.W) / Out1.W;
    if (Throat.Wgas > Out1.Wgas && Throat.Ts > Tsthroatcrit) {
      Tsthroatcrit = Tsthroat1;
      dir = Tsthroatmax / Tsthroat1 / 2 + 0.5;
    }
    if (Throat.Wgas < Out1.Wgas && Throat.Ts < Tsthroatmax) {
      Tsthroatmax = Tsthroat1;
      dir = Tsthroatcrit / Tsthroat1 / 2 + 0.5;
    }
    AFQcode = AFQUIR(Tsthroat1, Err, 0, 0.01 * Tol, dir, 50, ErrLoc(), Throat.Ts);
    if (Throat.Ts < Tsthroatcrit) Throat.Ts = Tsthroatcrit;
  } while (AFQcode < 2);
  if (AFQcode == 3) return false;
  Throat.Mach = Throat.V / FCs(Throat.Ts, In1.Composition);
  Psshock = Tsshock = Mshock = Vshock = 0;
  return true;
}

bool TExhNozzleForm::ExpandConDi(double R, double Tol) {
  // Full expansion to the back pressure through the exit area.
  if (!Expansion(In1.H, In1.Pt, In1.Tt, Pe, In1.Composition, Tol, Out1.Ts, Hsexit, Out1.Mach,
                 Out1.V, ErrLoc()))
    return false;
  Out1.V *= CV;
  Hsexit = In1.H - Out1.V * Out1.V / 2;
  if (!GetT(Hsexit, In1.Composition, Tol, Out1.Ts, FExitLoc)) return false;
  Out1.Mach = Out1.V / FCs(Out1.Ts, In1.Composition);
  Out1.Wgas = Out1.A * Out1.V * Pe / (R * Out1.Ts);
  Out1.W = Out1.Wgas + In1.Wliquid;

  if (!SonicThroatTemperature(R, Tol)) return false;
  if (!(Wthroatcrit < Out1.Wgas || Out1.Mach > 1)) return UnchokedThroat(R, Tol);

  // Choked throat.
  Throat.Wgas = Out1.Wgas = Wthroatcrit;
  Throat.W = Out1.W = Wthroatcrit + In1.Wliquid;
  Throat.Mach = 1;
  Throat.Ts = Tsthroatcrit;
  Hsthroat = Hsthroatcrit;
  Throat.V = Cthroat;
  if (FIdealCompleteExpansionCheckFld->Checked()) {
    // Shocks ignored: the exit keeps the full expansion, its area follows in CalcEnd.
    Psshock = Tsshock = Mshock = Vshock = 0;
    return true;
  }
  if (!SupersonicExit(R, Tol)) return false;
  if (Psshock <= Pe - 1e-14) {
    if (!ShockAtOrInsideExit(R, Tol)) return false;
  } else {
    // Under-expanded: the supersonic exit state.
    Out1.Ts = Tsshock;
    Out1.Ps = Psshock;
    Out1.V = Vshock;
  }
  Out1.V *= CV;
  Hsexit = In1.H - Out1.V * Out1.V / 2;
  if (!GetT(Hsexit, In1.Composition, Tol, Out1.Ts, FExitLoc)) return false;
  Out1.Mach = Out1.V / FCs(Out1.Ts, In1.Composition);
  return true;
}

bool TExhNozzleForm::CalcExpansionInNozzle(TCalcMode Mode) {
  const bool Design = Mode == cmDesign;
  const double Tol = Acrcy();
  if (Design && GeometricAreas() && !(FAthrgeomdesNumFld->Value() > 0))
    return Failed("Geometric throat area (A geom) must be larger than 0 in " + ErrLoc(), 0);
  if (!(Pe > 0) || !std::isfinite(Pe))
    return Failed(
        Format("Exhaust back pressure (=%g Pa) must be larger than 0 in ", {Pe}) + ErrLoc(), 0);
  CalcNozzleAreas(Mode);
  Out1.Ps = Pe;
  PR = In1.Pt / Pe;
  const double R = FR(In1.Composition);
  if (PR < 1) {
    if (Design)
      return Failed(Format("Design point exhaust pressure ratio(=%s)\r\nsmaller than 1.0 in "
                           "%s\r\n(probably due to design power required\r\nby preceding "
                           "turbine(s)=too high)",
                           {ParToStr(ptPR, CompUnitSystem(), "", true, PR), ErrLoc()}),
                    DesignPRHelpContext);
    // Reverse flow off design: the back pressure drives gas in through the throat; the negative
    // throat flow gives the solver its mass flow error.
    Out1.Ts = Out1.Tt;
    Throat.Ts = Throat.Tt;
    Throat.Ps = Out1.Ps;
    if (!Expansion(In1.H, In1.Pt, In1.Tt, Pe, In1.Composition, Tol, Throat.Ts, Hsexit, Throat.Mach,
                   Throat.V, ErrLoc()))
      return false;
    Hsthroat = Hsexit;
    Throat.W = Throat.A * Throat.V * Throat.Ps / (R * Throat.Ts);
    return true;
  }
  const bool Ok = Out1.A < Athroat + 1e-14 ? ExpandConvergent(R) : ExpandConDi(R, Tol);
  if (!Ok) return false;
  if (!Design) return true;
  // A pressure ratio of exactly 1 moves nothing: no area passes the entry flow.
  if (!(Out1.Wgas > 1e-14))
    return Failed(Format("No flow through the nozzle at the design point exhaust pressure "
                         "ratio(=%s) in %s",
                         {ParToStr(ptPR, CompUnitSystem(), "", true, PR), ErrLoc()}),
                  DesignPRHelpContext);
  CalcDesignAreas_and_Scalefactors();
  return true;
}

// ---- the calculation protocol ------------------------------------------------------------------

bool TExhNozzleForm::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  FTsfinalLoc = "Error calculating Tsfinal in" + ErrLoc();
  const auto At = [this](const TStringFld& Station, const char* Part) {
    const std::string Nr = Trim(Station.Text());
    return ErrLoc() + ", " + (Nr.empty() ? std::string(Part) : "station " + Nr);
  };
  FThroatLoc = At(*FExhaustThroatStationStringFld, "throat");
  FExitLoc = At(*FExhaustExitStationStringFld, "exit");
  return true;
}

bool TExhNozzleForm::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
  ierror1 = 0;
  if (!FNoWErrEq->Checked())
    if (TModelform* M = Model()) M->AddError(ierror1, ShortIDstr(), "Win-Wout");
  return true;
}

bool TExhNozzleForm::DefineStatesAndErrorsDP(TCalcMode Mode) {
  // The design point sizes the nozzle: no error of its own (and none left from an earlier run).
  ierror1 = 0;
  return TGasiocompform::DefineStatesAndErrorsDP(Mode);
}

bool TExhNozzleForm::Calc(TCalcMode Mode) {
  try {
    if (!TGasiocompform::Calc(Mode)) return false;
    if (Mode == cmDesign) {
      ResetInputToDesign(*FCxInpFld_OD, FCXInpFld->Value());
      ResetInputToDesign(*FCvjet_OD, FCvjet->Value());
    }
    CV = GetCV(Mode);
    Out1 = In1;
    Throat = In1;
    // A failed expansion fails the point: nothing after it would be a result.
    if (!CalcExpansionInNozzle(Mode)) return false;
    if (!(std::abs(In1des.W) > 1e-14))
      return Failed("No design mass flow at the entry of " + ErrLoc(), 0);
    Werror = (In1.W - Throat.W) / In1des.W;
    if (TModelform* M = Model(); M && ierror1 > 0) M->Error(ierror1) = Werror;

    Out1.H = Out1.V * Out1.V / 2 + Hsexit;
    Out1.Ttis = In1.Tt;
    Out1.His = In1.H;
    Out1.Tt = In1.Tt;
    if (!GetPis(Out1.Ps, Out1.Ts, Out1.Tt, Out1.Composition, Acrcy(), Out1.Pt, CompNameText()))
      return false;
    Out1.Cp = FCp(Out1.Tt, Out1.Composition);
    CX = GetCX(Mode);
    Fg = ((Out1.Ps - Pe) * Out1.A + Out1.W * Out1.V) * CX;
    return true;
  } catch (const std::exception& E) {
    CompMessageDlg(Format("Exception in %s\r\nMessage: %s", {ErrLoc(), std::string(E.what())}),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
}

bool TExhNozzleForm::CalcEnd(TCalcMode Mode) {
  // The nozzle's own expansion replaces the base's exit statics. It expands the entry's gas as it
  // comes (frozen: no dissociation or condensation shifts inside the nozzle), and the exit state
  // (statics, velocity, flow through the area, totals) is that gas's. Bringing the exit to
  // equilibrium afterwards would move its temperatures (a hot jet's recombination heat, some 66 K
  // at 2280 K) while velocity, pressure and area stay: the throat and exit of one plane would
  // differ and the flow would no longer pass the area.
  if (!TVynmodelcompform::CalcEnd(Mode)) return false;
  TModelform* M = Model();
  // The gas flows of the exit's own flow (at the design point the expansion ran per unit throat
  // area before the flow was scaled to the entry's).
  Out1.Wgas = (1 - Out1.Composition[gtH2Ol]) * Out1.W;
  Out1.Wgasc = (1 - Out1.Composition[gtH2Ol]) * Out1.Wc;
  if (IsConDi() && FIdealCompleteExpansionCheckFld->Checked()) {
    // The exit area that passes the flow at the fully expanded state: A = W / (rho V), with
    // rho V^2 = gamma Ps M^2.
    const double Gamma = FGm(Out1.Ts, Out1.Composition);
    const double rhoV2 = Gamma * Out1.Ps * Out1.Mach * Out1.Mach;
    if (!(rhoV2 > 0))
      return Failed("No jet velocity for the ideally expanded exit area in " + ErrLoc(), 0);
    Out1.A = Out1.W * Out1.V / rhoV2;
    Acondiratio = Out1.A / Throat.A;
    Aexitgeom = Out1.A / CD_exit;
    if (Mode == cmDesign) {
      Acondiratiodes = Acondiratio;
      Aexitgeomdes = Aexitgeom;
    }
  }
  // What goes into the model's totals must be a number.
  for (const auto& [Name, Value] : {std::pair<const char*, double>{"FG", Fg},
                                    {"A9", Out1.A},
                                    {"W9", Out1.W},
                                    {"Werror", Werror}})
    if (!std::isfinite(Value))
      return Failed(std::string(Name) + " is not a number in\r\n" + ErrLoc(), 0);
  if (M) {
    M->FGtotal += Fg;
    M->Aexittotal += Out1.A;
  }
  return true;
}

bool TExhNozzleForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TGasiocompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // The jet is a station of its own though nothing is linked to it, so the base leaves it as the
  // pass made it: a copy of the entry (at a design point before the upstream exit was completed,
  // entropy 0) with the jet's own total pressure. Its entropy and specific heat are its own.
  if (Out1.Pt > 0 && Out1.Tt > 0) SetAddStationpars(Out1);
  if (!(Out1.W > 1e-14)) return true;
  const TModelform* M = Model();
  const double V0 = M && M->FlightConditions ? M->FlightConditions->AmbConditions().Vt : 0;
  FNw = Fg - Out1.W * V0;
  Ppropw = FNw * V0;
  // The jet brought to rest after its propulsive work.
  return GetT(V0 * V0 / 2 + (Out1.W * Out1.H - Ppropw) / Out1.W, Out1.Composition, Acrcy(), Tsfinal,
              FTsfinalLoc);
}

// ---- links, names and outputs
// -----------------------------------------------------------------------

bool TExhNozzleForm::HasLink(TLinktype LinkType) {
  // The jet is the nozzle's exit station, though nothing is linked to it.
  return LinkType == ltOut1 || TGasiocompform::HasLink(LinkType);
}

bool TExhNozzleForm::CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) {
  return TGasiocompform::CheckLinkForOutput(LinkType, Par) || LinkType == ltOut1;
}

void TExhNozzleForm::Set_Station_and_Par_NumberStrings(TOutputTarget Target) {
  TGasiocompform::Set_Station_and_Par_NumberStrings(Target);
  OutStatstr1.assign(FExhaustExitStationStringFld->Text());
  Interstatstr1.assign(FExhaustThroatStationStringFld->Text());
}

std::string TExhNozzleForm::GasPathStationNrList() {
  return FExhaustThroatStationStringFld->Text() + "\r\n" + FExhaustExitStationStringFld->Text();
}

std::string TExhNozzleForm::StationSource(const std::string& Station) {
  for (TStringFld* F : {FExhaustExitStationStringFld, FExhaustThroatStationStringFld})
    if (Trim(Station) == Trim(F->Text())) return StationFieldSource(*F, F->CustomIDstring());
  return {};
}

void TExhNozzleForm::SetDescrLabelCaption() {
  if (!Owner()) return;
  for (const auto& Lab : Owner()->Labels())
    if (Lab->Tag == 1) {
      Lab->Caption = Trim(FExhaustExitStationStringFld->Text());
      return;
    }
}

void TExhNozzleForm::OutputDataTo(TOutputTarget Target) {
  // The exit counts as linked while the outputs are gathered (to the nozzle itself).
  TVyncomp* P = Owner();
  struct TExitNeighbour {
    TVyncomp* Panel;
    TVyncomp* Kept;
    ~TExitNeighbour() {
      if (Panel) Panel->Cout1 = Kept;
    }
  } Restore{P, P ? P->Cout1 : nullptr};
  if (P) P->Cout1 = P;
  TGasiocompform::OutputDataTo(Target);
  const std::string Par = CompParID();
  const std::string& Thr = Interstatstr1;
  const std::string& Exit = OutStatstr1;
  TOutName Name;
  auto Add = [&](std::string_view N, double Value, TParType Kind) {
    AddOutput(Target, N, Value, Kind);
  };
  if (FOthroat->Checked()) {
    Add(Name("TT", Thr), Throat.Tt, ptTemp);
    Add(Name("TS", Thr), Throat.Ts, ptTemp);
    Add(Name("HS", Thr), Hsthroat, ptH);
    Add(Name("PT", Thr), Throat.Pt, ptPress);
    Add(Name("PS", Thr), Throat.Ps, ptPress);
    Add(Name("M", Thr), Throat.Mach, ptRatio);
    Add(Name("V", Thr), Throat.V, ptVelocity);
  }
  if (Oa().Checked()) {
    Add(Name("A", Thr), Athroat, ptArea);
    Add(Name("Athr_rel", Par), Athroatrel, ptRatio);
    Add(Name("Aratio", Par), Acondiratio, ptRatio);
  }
  if (FOFg->Checked()) Add(Name("FG", Par), Fg, ptForce);
  if (FOShock->Checked() && IsConDi()) {
    Add(Name("Pshock", Par), Psshock, ptPress);
    Add(Name("Tshock", Par), Tsshock, ptTemp);
    Add(Name("Mshock", Par), Mshock, ptRatio);
    Add(Name("Vshock", Par), Vshock, ptVelocity);
  }
  if (FOTsfinal->Checked()) Add(Name("Tsfinal", Par), Tsfinal, ptTemp);
  if (FOageom->Checked()) {
    Add(Name("Ageom", Thr), Athroatgeom, ptArea);
    Add(Name("Ageom", Exit), Aexitgeom, ptArea);
  }
  if (FOcd->Checked()) {
    Add(Name("CD", Thr), CD_thr, ptRatio);
    Add(Name("CD", Exit), CD_exit, ptRatio);
  }
  if (FOcx->Checked()) Add(Name("CX", Par), CX, ptRatio);
  if (FOcv->Checked()) Add(Name("CV", Par), CV, ptRatio);
  if (FOWerr->Checked()) Add(Name("Werror", Par), Werror, ptRatio);
}

// ---- report lines
// ---------------------------------------------------------------------------------

void TExhNozzleForm::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  TEditToLines(Lines, "Velocity coefficient", "CV", *FCvjet_OD);
  TEditToLines(Lines, "Thrust coefficient", "CX", *FCxInpFld_OD);
  Lines.push_back(VariableArea() ? "Variable throat area nozzle (needs Nozzle Ctrl. Component!)"
                                 : "Fixed throat area nozzle");
  Lines.push_back(IsConDi() ? "Convergent-Divergent(\"Con-Di\") nozzle" : "Convergent nozzle");
}

void TExhNozzleForm::DesignDataToLines(TStrings& Lines) {
  TGasiocompform::DesignDataToLines(Lines);
  TEditToLines(Lines, "Design Velocity coefficient", "CV", *FCvjet);
  TEditToLines(Lines, "Design Thrust coefficient", "CX", *FCXInpFld);
  if (IsConDi()) TEditToLines(Lines, "Design Exit/Throat area ratio", "Aratiodes", *FAratiodes);
  if (GeometricAreas())
    TEditToLines(Lines, "Geometric nozzle area",
                 "Ageom throat " + ParUnitStr(ptArea, CompUnitSystem()), *FAthrgeomdesNumFld);
  else
    TEditToLines(Lines, "Effective nozzle area", "CD throat", *FCDthrdesNumFld);
  if (IsConDi()) {
    TEditToLines(Lines, "Exit discharge coefficient", "CD exit", *FCDexitdesNumFld);
    TEditToLines(Lines, "Convergent-Divergent area ratio", "Con-Di ratio", *FAratiodes);
  }
  if (FNoWErrEq->Checked()) Lines.push_back("Disabled massflow error equation");
}

void TExhNozzleForm::StateErrorInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorInfoToLines(Lines);
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  if (!FNoWErrEq->Checked())
    Lines.push_back(Format("Error 1  %5d    %-s", {ierror1, "mass flow (in - out)"}));
  Lines.push_back(ReportRule('-'));
}

// ---- the form's states, persistence and handlers
// ----------------------------------------------------

void TExhNozzleForm::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  const bool Variable = VariableArea();
  FNozzleCtrlLabel->SetVisible(Variable);
  ControlLink = Owner() ? Owner()->GetLink(ltCtrlin) : nullptr;
  if (ControlLink && ControlLink->Visible != Variable) {
    ControlLink->Visible = Variable;
    if (TModelform* M = Model()) M->TryAlllinks();
  }
  FCDthrdesNumFld->SetEnabled(ControlActiveForCfgAndCase(*FCDthrdesNumFld, true) &&
                              !GeometricAreas());
  FAthrgeomdesNumFld->SetEnabled(ControlActiveForCfgAndCase(*FAthrgeomdesNumFld, true) &&
                                 GeometricAreas());
  const bool ExitOn = ControlActiveForCfgAndCase(*FExitGbox, true) && IsConDi();
  FExitGbox->SetEnabled(ExitOn);
  for (TControlBase* C : FExitGbox->Children()) C->SetEnabled(ExitOn);
  FAratiodes->SetEnabled(FAratiodes->Enabled() && !FIdealCompleteExpansionCheckFld->Checked());
  const TModelform* M = Model();
  const TControlBase* ButtonParent = FUpdateDPinputBitBtn->Parent();
  FUpdateDPinputBitBtn->SetEnabled(FUpdateDPinputBitBtn->Enabled() && M &&
                                   M->CalcMode >= cmDesign && M->IsCase() &&
                                   (!ButtonParent || ButtonParent->Enabled()));
  FCvjet_OD->SetEnabled(ControlActiveForCfgAndCase(*FCvjet_OD, true) &&
                        FSeparateODCVCXCheckFld->Checked());
  FCxInpFld_OD->SetEnabled(FCvjet_OD->Enabled());
}

void TExhNozzleForm::AfterLoad() {
  TGasiocompform::AfterLoad();
  InitializeControlStates();
}

void TExhNozzleForm::UpdateDPinputBitBtnClick() {
  const TModelform* M = Model();
  if (!M || M->CalcMode < cmDesign) return;
  if (!FAthrgeomdesNumFld->Enabled()) FAthrgeomdesNumFld->SetValue(Athrgeomdes);
  if (!FCDthrdesNumFld->Enabled()) FCDthrdesNumFld->SetValue(CD_thrdes);
  if (IsConDi()) {
    if (FIdealCompleteExpansionCheckFld->Checked()) FAratiodes->SetValue(Acondiratiodes);
    if (!FCDexitdesNumFld->Enabled()) FCDexitdesNumFld->SetValue(CD_exitdes);
  }
}

void TExhNozzleForm::WriteToXML(TXmlNode Node) {
  // After a change of the area option the input it makes active is written even where it equals
  // the inherited value, so the choice and its input go together.
  if (FAdespecoption->ChangedAfterOK())
    (GeometricAreas() ? FAthrgeomdesNumFld : FCDthrdesNumFld)->SetEnforceXMLchanged(true);
  TGasiocompform::WriteToXML(Node);
}

void TExhNozzleForm::BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender,
                                                                TVynXmlNode ACfgNode,
                                                                bool& AllowDelete,
                                                                const std::string& ANodeCfgIDPath) {
  TGasiocompform::BeforeCheckDeleteInheritedNodesInChildCfgs(Sender, ACfgNode, AllowDelete,
                                                             ANodeCfgIDPath);
  const TModelform* M = Model();
  if (!AllowDelete || Sender != FAdespecoption ||
      (M && M->LastConfirmDependingParResetAnswer == mrNoToAll))
    return;
  CheckDeleteDependentNumFld(GeometricAreas() ? *FCDthrdesNumFld : *FAthrgeomdesNumFld,
                             *FAdespecoption, ACfgNode, AllowDelete);
}

// ---- published values
// ------------------------------------------------------------------------------

std::string TExhNozzleForm::ControlInputUnusedWhy() const {
  if (!VariableArea()) return "it is a fixed area nozzle (\"Fixed area nozzle\" is chosen)";
  return TGasiocompform::ControlInputUnusedWhy();
}

TControlInputKinds TExhNozzleForm::ControlInputKinds() const {
  if (VariableArea()) return {&NozzleControlKind};
  return {};
}

std::string TExhNozzleForm::PropUnusedWhy(const std::string& PropName) const {
  // Off design the design coefficients hold unless the nozzle keeps its own.
  if (PropName == "_CV" && !FSeparateODCVCXCheckFld->Checked())
    return "its off-design CV and CX are not separate";
  if (PropName == "_CX") {
    // The property writes the design CX, which an off-design run reads only in place of a
    // separate one.
    if (FSeparateODCVCXCheckFld->Checked())
      return "its off-design CX is kept separate from the design CX this property writes";
    // CX scales the thrust alone: with no output of it the run shows nothing of CX.
    const TModelform* M = Model();
    const bool Global = !M || M->Options.Output.Ofg || M->Options.Output.Ofn ||
                        M->Options.Output.Otsfc;
    if (!Global && !FOFg->Checked() && !FOTsfinal->Checked())
      return "it scales only the thrust, and no output shows the thrust (FG, FN, TSFC or "
             "Ts_final)";
  }
  return TGasiocompform::PropUnusedWhy(PropName);
}

const TPublishedProperties* TExhNozzleForm::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P = TPublishedProperties::Inherit(TGasiocompform::PublishedProperties());
    // Taken from the design coefficients at every evaluation (CalcNozzleAreas).
    P.AddFloat("_CDthroat", &TExhNozzleForm::CD_thr).MarkComputed("_CDthroat");
    P.AddFloat("_CDexit", &TExhNozzleForm::CD_exit).MarkComputed("_CDexit");
    // Input fields: writes stay within the field's bounds.
    const std::pair<const char*, TNumFld * TExhNozzleForm::*> Fields[] = {
        {"_CX", &TExhNozzleForm::FCXInpFld},
        {"_CV", &TExhNozzleForm::FCvjet_OD},
        {"__CV", &TExhNozzleForm::FCvjet},
        {"__CX", &TExhNozzleForm::FCXInpFld},
        {"__CDth", &TExhNozzleForm::FCDthrdesNumFld},
        {"__CDexit", &TExhNozzleForm::FCDexitdesNumFld},
        {"__Ath", &TExhNozzleForm::FAthrgeomdesNumFld},
        {"__ConDiRatio", &TExhNozzleForm::FAratiodes}};
    for (const auto& [Name, Field] : Fields) AddNumFldProperty(P, Name, Field, true);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
