// The combustor's calculation step: the heat input from the design option or the linked fuel
// control, the fuel flow iteration of a given exit temperature, the reactor and its
// extra effects, the fuel pump power on its shaft, the exit station and the design values; the
// stator outlet temperature (SOT) state and error of the SOT design option; the model sums.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "components/turbo/combustor.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/shaftbleed.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
constexpr int PumpShaftHelpContext = 85511;
constexpr int WfIterations = 40;
// Tolerance of the fuel flow iteration of an exit temperature, relative to the model's accuracy.
constexpr double WfTolerance = 0.1;

}  // namespace

// ---- run start ------------------------------------------------------------------------------------

void TCombustor::ResolveLinkedComponents() {
  TVyncomp* P = Owner();
  FFuelCtrl = nullptr;
  FOPRInlet = nullptr;
  FuelPumpShaft = nullptr;
  if (!P) return;
  if (P->Cctrl) FFuelCtrl = FuelControlKind.Of(P->Cctrl->Compform());
  // The inlet upstream: through the entry that leads to the exit the walk arrived from.
  TVyncomp* C = P;
  TLinktype ArrivedAt = ltOut1;
  for (int Step = 0;; ++Step) {
    if (Step >= 1000) {
      CompMessageDlg("Cannot find Inlet component for OPR calculation in\r\n" + ErrLoc(),
                     TMsgDlgType::mtWarning, mbOK, 0);
      return;
    }
    const bool Second = ArrivedAt == ltOut2 && C->Cin2;
    TVyncomp* Up = Second ? C->Cin2 : C->Cin1;
    ArrivedAt = Second ? C->In2othersidelinktype : C->In1othersidelinktype;
    if (!Up) return;
    TVyncompform* F = Up->Compform();
    if (F && dynamic_cast<IInletForm*>(F)) {
      FOPRInlet = dynamic_cast<TGasiocompform*>(F);
      return;
    }
    C = Up;
  }
}

bool TCombustor::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  const std::string& Loc = ErrLoc();
  FWfLoc = "Fuel Wf iteration in " + Loc;
  FWaterLoc = Loc + " (water inj.)";
  FReactorLoc = "Reactor equilibrium iteration in\r" + Loc;
  FMapLocEta = Loc + " ETA comb. map";
  FMapLocDp = Loc + " Pressure loss map";
  FMapLocFar = Loc + " ETArel-FARrel map";
  FMapLocM = Loc + " dETArel-Machrel map";
  FMapLocP = Loc + " dETArel-Prel map";
  ResolveLinkedComponents();
  if (!CheckICAOtable()) return false;
  if (DesSpecType() == cpstSOT) {
    const TVyncomp* P = Owner();
    const TVyncompform* Down = P && P->Cout1 ? P->Cout1->Compform() : nullptr;
    if (!Down || !dynamic_cast<const ITurbinForm*>(Down)) {
      CompMessageDlg("Invalid model configuration in " + Loc + "\r\n" + "\r\n" +
                         "SOT control requires a turbine component" + "\r\n" +
                         "directly downstream of the combustor!",
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  }
  SetDesSpecOptsandInputs();
  return true;
}

namespace {

// The turbine on the first exit link of the panel, or null.
ITurbinForm* TurbineDownstream(const TVyncomp* P) {
  TVyncompform* F = P && P->Cout1 ? P->Cout1->Compform() : nullptr;
  return F ? dynamic_cast<ITurbinForm*>(F) : nullptr;
}

}  // namespace

bool TCombustor::DefineSOTEquations(bool WithState) {
  iSOTerror = -1;
  iSOTstate = -1;
  if (DesSpecType() != cpstSOT) return true;
  SOTturbin = TurbineDownstream(Owner());
  if (!SOTturbin) {
    // Off design too: without the turbine the fuel control's SOT state would have no error to
    // balance, so the run stops here with the reason.
    CompMessageDlg("Cannot use SOT specification option,\r\nno Turbine component next to "
                   "combustor found.\r\nin " + ErrLoc(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  TModelform* M = Model();
  if (!M) return false;
  M->AddError(iSOTerror, ShortIDstr(), "SOT-SOT req");
  // Off design the fuel control carries the fuel flow state.
  if (WithState) M->AddState(iSOTstate, ShortIDstr(), "SOT");
  return true;
}

bool TCombustor::DefineStatesAndErrorsDP(TCalcMode Mode) {
  return TGasiocompform::DefineStatesAndErrorsDP(Mode) && DefineSOTEquations(true);
}

bool TCombustor::DefineStatesAndErrors(TCalcMode Mode) {
  return TGasiocompform::DefineStatesAndErrors(Mode) && DefineSOTEquations(false);
}

// ---- the heat input -------------------------------------------------------------------------------

void TCombustor::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TGasiocompform::GetInputConditionsFromLinkedComponents(Mode);
  Specoption = cpstWf;
  if (Mode == cmDesign) {
    Specoption = DesSpecType();
    return;
  }
  if (!FFuelCtrl) return;  // the fuel flow stays as it was
  const int Option = FFuelCtrl->GetFuelCtrlOption();
  switch (Option) {
    case cpstTIT:
      Ttexit = Ttexitspecified = FFuelCtrl->GetTtexit_ctrl();
      break;
    case cpstFAR:
      FARexit = FFuelCtrl->GetFARexit_ctrl();
      break;
    default:
      Wf = FFuelCtrl->GetWf_ctrl();
      break;
  }
  if (Option >= 0 && Option <= cpstSOT) Specoption = static_cast<TCombustorPerfoSpecType>(Option);
}

void TCombustor::CopyDesignInputsToOffDesign() {
  FETAuser->SetValue(FETAdes->Value());
  FFuel.FuelCBox->SetItemIndex(FDesFuel.FuelCBox->ItemIndex());
  if (FDesFuel.FuelCBox->ItemIndex() == ftUserSpec) {
    CopyComposedDesignFuel();
  } else {
    for (auto [From, To] : {std::pair{FDesFuel.LHV, FFuel.LHV},
                            {FDesFuel.HCrat, FFuel.HCrat},
                            {FDesFuel.OCrat, FFuel.OCrat},
                            {FDesFuel.Tfuel, FFuel.Tfuel},
                            {FDesFuel.Cpfuelref, FFuel.Cpfuelref},
                            {FDesFuel.Trefhvcp, FFuel.Trefhvcp}})
      To->SetValue(From->Value());
  }
  for (auto [From, To] : {std::pair{FDesPump.Ptpumpin, FPump.Ptpumpin},
                          {FDesPump.OverPressure, FPump.OverPressure},
                          {FDesPump.Rhofuel, FPump.Rhofuel},
                          {FDesPump.ETAis, FPump.ETAis}})
    To->SetValue(From->Value());
  FPump.FuelCompressiontype->SetItemIndex(FDesPump.FuelCompressiontype->ItemIndex());
  FPump.Fueltempincrease->SetChecked(FDesPump.Fueltempincrease->Checked());
  FPump.Fuelpumppower->SetChecked(FDesPump.Fuelpumppower->Checked());
  FWaterInj.Spectype->SetItemIndex(FDesWaterInj.Spectype->ItemIndex());
  FWaterInj.Phase->SetItemIndex(FDesWaterInj.Phase->ItemIndex());
  for (auto [From, To] : {std::pair{FDesWaterInj.Perc, FWaterInj.Perc},
                          {FDesWaterInj.Flow, FWaterInj.Flow},
                          {FDesWaterInj.Temp, FWaterInj.Temp}})
    To->SetValue(From->Value());
}

// ---- the calculation ------------------------------------------------------------------------------

void TCombustor::EstimateFuelFlow(double Ttarget) {
  Out1.H = FH(Ttarget, CombustionIn.Composition);
  Out1.Composition = CombustionIn.Composition;
  Wf = CombustionIn.W / 100;
  TGasComposition P{};
  if (!ProdfromReact(Wf, CombustionIn.W, CxHyOzHC, CxHyOzOC, FuelComposition,
                     CombustionIn.Composition, P))
    return;
  Hformation = CombustionEnthalpy(Wf, CombustionIn.W, FuelComposition, CombustionIn.Composition, P);
  if (std::abs(Hformation) > Tiny)
    Wf = (Out1.H - CombustionIn.H) * CombustionIn.W / (Hformation / Wf);
}

bool TCombustor::ReactorPass(TCalcMode Mode, const char* AreaMessage) {
  CombustionIn.A = FA->Value();
  if ((FCalcDpFund->Checked() || ModelOpt().ItemIndex() > 1) &&
      !SetStaticConditions(CombustionIn, FA->Value(), AreaMessage))
    return false;
  if (Mode == cmDesign) CombustionInDes = CombustionIn;
  return ReactorLoopCalc(Mode) && CalcAllExtraEffects(Mode);
}

namespace {
const char* const AreaMessageTIT =
    "Cross Area must be non-zero for Fund. Press. Loss.\rand Afterburner comb. efficiency "
    "calculation!";
const char* const AreaMessage =
    "Cross Area must be non-zero for Fund. Press. Loss.\r\nand Afterburner comb. efficiency "
    "calculation!";
}  // namespace

bool TCombustor::CalcTemperatureSpecified(TCalcMode Mode) {
  dTcombus = Ttexit - In1.Tt;
  CombustionIn = In1;
  if (dTcombus <= 0) {
    // Asked for no more than it is given: nothing burns, the exit is the entry gas.
    const double Asked = Ttexit;
    dTcombus = 0;
    Wf = 0;
    Out1.Tt = CombustionIn.Tt;
    if (!CalcWaterInjection(Mode)) return false;
    FAskedNotAboveEntry = Asked;
    const bool Ok = ReactorPass(Mode, AreaMessageTIT);
    FAskedNotAboveEntry = 0;
    return Ok;
  }
  Out1.Tt = Ttexit;
  if (ModelOpt().ItemIndex() == 1) {
    if (!CalcETAfromMap(Mode, dTcombus, In1)) return false;
  } else {
    ETA = Mode == cmDesign ? FETAdes->Value() : FETAuser->Value();
  }
  Out1.FARat = std::min(CombustionIn.FARat, FARstoich);
  if (Mode == cmDesign) FARoutdes = FARout(In1des, Wf_des);
  EstimateFuelFlow(Ttexit);

  const TModelform* M = Model();
  TAFQUIR Solver;
  Solver.Reset();
  Solver.ReportError = !(M && M->Options.ContinueOnError);
  double Ttmax = 0;
  std::string FailLoc;
  for (;;) {
    // The fuel flow stays between none and the stoichiometric flow of the entry gas: beyond it the
    // oxygen is used up, more fuel does not burn and the temperature rises no further (a secant
    // step across that flat stretch would run off to any size).
    Wf = std::clamp(Wf, 0.0, std::max(Wfstoich, 0.0));
    const bool Richest = Wf >= Wfstoich;
    if (!CalcWaterInjection(Mode) || !ReactorPass(Mode, AreaMessageTIT)) return false;
    // The richest mixture falls short of the temperature asked for: the highest reachable
    // temperature becomes the exit temperature, with only the fuel that burns ("Ttexit limited!").
    if (Richest && Out1.Tt < Ttexit) {
      Ttexit = Out1.Tt;
      Wf = Wfburnt;
      Wf_unburnt = 0;
      Eta_unburnt = 1;
      AFQcode = 2;
      return true;
    }
    Ttmax = std::max(Out1.Tt, Ttmax);
    Err = (Ttexit - Out1.Tt) / Ttexit;
    dir = Err;
    // The location names the limits only when the solver is about to give up.
    if (Solver.iter > WfIterations) {
      char Buf[160];
      std::snprintf(Buf, sizeof Buf, "\r\n(Ttexit specified: %6.1f,\r\n Max Tt calculated: %6.1f)",
                    Ttexit, Ttmax);
      FailLoc = FWfLoc + Buf;
      if (Ttmax - Tiny < Ttexit) FailLoc += "\r\nTtexit too high?";
    }
    double Xnew = Wf;
    // The fuel flow to the precision of the reactor's own temperature iteration, not merely to
    // the model's accuracy: the exit temperature reported is the one this fuel flow gives, and
    // the energy balance over the burner holds with it.
    const int Code = Solver.doAFQUIR(Wf, Err, 0, WfTolerance * Acrcy(), dir, WfIterations,
                                     FailLoc.empty() ? FWfLoc : FailLoc, Xnew);
    AFQcode = Code;
    if (Solver.iter > 10 && Wf < Tiny && Xnew < Tiny && std::abs(Out1.Tt - Ttexit) < 4 &&
        dTcombus < 4)
      AFQcode = 2;  // converged at zero fuel
    else
      Wf = Xnew;
    if (AFQcode < 2) continue;
    if (AFQcode == 3) {
      AFQmem.ErrorStr = Solver.ErrorStr;
      ErrorWarningText = Solver.ErrorStr;
      return false;
    }
    return true;
  }
}

bool TCombustor::BookFuelPumpPower(TCalcMode Mode) {
  FuelCompressionPower = FuelCompressionWorkPerKg * Wf;
  if (!PumpOf(Mode).Fuelpumppower->Checked()) return true;
  TModelform* M = Model();
  if (!FuelPumpShaft && M) FuelPumpShaft = M->GetShaftbyID(FShaftID->Text());
  if (!FuelPumpShaft) {
    const std::string ID = TrimView(FShaftID->Text()).empty() ? "" : FShaftID->Text();
    CompMessageDlg(ID.empty() ? "Fuel pump shaft nr./suffix empty in\r" + ErrLoc()
                              : "Fuel pump shaft " + ID + " does not exist in" + "\r" + ErrLoc(),
                   TMsgDlgType::mtWarning, mbOK, PumpShaftHelpContext);
    return false;
  }
  FuelPumpShaft->Pabsorbed += FuelCompressionPower;
  return true;
}

void TCombustor::CompleteExit(TCalcMode Mode) {
  Out1.H = FH(Out1.Tt, Out1.Composition);
  Out1.FARat = FARout(In1, Wf);
  // The gas the volume stores in a transient does not leave.
  Out1.W = CombustionIn.W + Wf - Mdot;
  if (Mode == cmDesign) {
    Wf_des = Wf;
    Ttexit_des = Out1.Tt;
    FARoutdes = Out1.FARat;
  }
  dTt = Out1.Tt - In1.Tt;
  if (Mode == cmDesign) dTtdes = dTt;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
}

bool TCombustor::Calc(TCalcMode Mode) {
  if (!TGasiocompform::Calc(Mode)) return false;
  Aoutdes = Out1.A;
  Out1 = In1;
  if (Mode > cmDesign) Out1.A = Aoutdes;
  TModelform* M = Model();

  if (Mode == cmDesign) {
    if (FZeroWfinDesCalc->Checked()) {
      Wf = 0;
      Ttexit = In1.Tt;
      FARexit = In1.FARat;
    } else {
      if (DesSpecType() == cpstSOT) {
        if (iSOTstate > 0 && M && M->DPiterState == dpIterating)
          Wf_des = M->State(iSOTstate) * WfdesDPiterRef;
        else if (!M || M->DPiterState != dpDPfound)
          Wf_des = FWfdes->Value();
      } else {
        Wf_des = FWfdes->Value();
      }
      Wf = Wf_des;
      Ttexit = Ttexitspecified = FTexitdes->Value();
      FARexit = FFARdes->Value();
    }
    Wf_des = Wf;
    Ttexit_des = Ttexit;
    FARoutdes = FARexit;
    SOT_des = FSOTdes->Value();
    const double p = In1des.Pt / 100000, T = In1des.Tt;
    TstoichNOXdes = 2281 * (std::pow(p, 0.009375) + std::pow(p, 0.055) * 0.000178 * (T - 298));
    // The off-design inputs copied are all case inputs, the efficiency's among them.
    if (ResetsToDesign(*FETAuser)) CopyDesignInputsToOffDesign();
  }

  if (!CalcFuelProperties(Mode)) return false;

  if (Specoption == cpstTIT) {
    if (!CalcTemperatureSpecified(Mode)) return false;
  } else {
    // The fuel flow of a fuel-air ratio comes first: water given as a share of the fuel flow
    // follows it in the same pass.
    if (Specoption == cpstFAR) Wf = FARexit > In1.FARat ? Wf_from_FAR(In1, FARexit) : 0;
    if (!CalcWaterInjection(Mode)) return false;
    if (Mode == cmDesign && Specoption == cpstSOT && M && M->DPiterState == dpFirstIterCalc) {
      if (Wf_des < 1e-14) {
        EstimateFuelFlow(SOT_des);
        WfdesDPiterRef = Wf_des = Wf;
      } else {
        WfdesDPiterRef = Wf_des;
        Wf_des = (iSOTstate > 0 ? M->State(iSOTstate) : 1) * WfdesDPiterRef;
      }
      Wf = Wf_des;
    }
    Out1.FARat = Specoption == cpstFAR && FARexit > In1.FARat ? FARexit : FARout(In1, Wf);
    if (Mode == cmDesign)
      FARoutdes = Specoption == cpstFAR ? FFARdes->Value() : FARout(In1des, Wf_des);
    Out1.FARat = std::min(Out1.FARat, FARstoich);
    CombustionIn.A = FA->Value();
    if ((FCalcDpFund->Checked() || ModelOpt().ItemIndex() > 1) &&
        !SetStaticConditions(CombustionIn, FA->Value(), AreaMessage))
      return false;
    if (Mode == cmDesign) CombustionInDes = CombustionIn;
    if (ModelOpt().ItemIndex() > 1) {
      auto Rel = [](double A, double B) { return std::abs(B) <= Tiny ? 0 : A / B; };
      if (!CalcETAAB(Mode, Rel(Out1.FARat, FARstoich), Rel(CombustionIn.Pt, CombustionInDes.Pt),
                     Rel(CombustionIn.Mach, CombustionInDes.Mach), ETA))
        return false;
    } else {
      ETA = Mode == cmDesign ? FETAdes->Value() : FETAuser->Value();
    }
    if (!ReactorLoopCalc(Mode) || !CalcAllExtraEffects(Mode)) return false;
  }

  AvgGCFlowtemp = AvgGasCondition(In1, Out1);
  if (HeatSinkFlow1EnabledCheckFld().Checked())
    CalcQheatsink(Flow1HeatSinkNumGrid(), AvgGCFlowtemp, In1, Out1, Qheatsinkflow1, true);
  if (!BookFuelPumpPower(Mode)) return false;
  CompleteExit(Mode);
  return true;
}

// ---- after the calculation -------------------------------------------------------------------------

namespace {

// "Ttexit limited! " before the point comment, once, when the exit temperature asked for could not
// be reached; a design point at another temperature than the one asked for must not pass
// unnoticed either: a warning names both.
void NoteExitTemperatureLimited(TCombustor& C, TCalcMode Mode) {
  TModelform* M = C.OwningModelForm();
  if (!M || C.Specoption != cpstTIT || !(C.Ttexitspecified - 1e-14 > C.Ttexit)) return;
  static constexpr std::string_view Limited = "Ttexit limited! ";
  if (M->OPointComment.find(Limited) != std::string::npos) return;  // said for this point
  M->OPointComment = std::string(Limited) + M->OPointComment;
  if (Mode == cmDesign)
    C.CompMessageDlg(Format("Design exit temperature %.1f K exceeds the highest reachable exit "
                            "temperature %.1f K (stoichiometric fuel flow %.5g kg/s) in\r\n",
                            {C.Ttexitspecified, C.Ttexit, C.Wf}) +
                         C.ErrLoc() + ".\r\nThe design point is calculated at the highest reachable exit temperature.",
                     TMsgDlgType::mtWarning, mbOK, 0);
}

}  // namespace

bool TCombustor::CalcEnd(TCalcMode Mode) {
  if (!TGasiocompform::CalcEnd(Mode)) return false;
  TModelform* M = Model();
  if (!M) return true;
  M->Wftotal += Wf;
  if (!CombustorIsAfterburner() && FOPRInlet) {
    const double Pref = FOPRInlet->Out1.Pt;
    const double OPR = Pref <= Tiny ? 0 : In1.Pt / Pref;
    if (OPR > M->OPRtotal) M->OPRtotal = OPR;
  }
  return true;
}

bool TCombustor::CalcListEnd(TCalcMode Mode) {
  if (!TGasiocompform::CalcListEnd(Mode)) return false;
  if (DesSpecType() != cpstSOT || iSOTerror <= 0 || !SOTturbin) return true;
  TModelform* M = Model();
  if (!M) return true;
  double SOTreq = SOT_des;
  if (Mode != cmDesign && !(FFuelCtrl && FFuelCtrl->GetSOTdemand(SOTreq))) {
    CompMessageDlg("Cannot find FuelCtrlForm for OD Wf input\r\nin " + ErrLoc(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (std::abs(SOT_des) <= Tiny) {
    CompMessageDlg("Design SOT must be above zero for the SOT specification in\r\n" + ErrLoc(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  M->Error(iSOTerror) = (SOTturbin->GetNGVexit().Tt - SOTreq) / SOT_des;
  return true;
}

bool TCombustor::CalcNewStateEnd(TCalcMode Mode) {
  if (!TGasiocompform::CalcNewStateEnd(Mode)) return false;
  TModelform* M = Model();
  if (!M) return true;
  if (Specoption == cpstTIT) {
    NoteExitTemperatureLimited(*this, Mode);
  } else if (Wf_unburnt > 1e-14) {
    M->OPointComment = "Over-fuelling! " + M->OPointComment;
  }
  if (WfTakenAsZero < 0) {
    M->OPointComment = "Negative Wf set to 0! " + M->OPointComment;
    // The point failed: its message did not say that the fuel flow it was given was not burnt.
    if (M->SimError() != seNone)
      CompMessageDlg(Format("Negative fuel flow Wf (=%g kg/s) was taken as 0 in\r\n", {WfTakenAsZero}) +
                         ErrLoc(),
                     TMsgDlgType::mtWarning, mbOK, 0);
  }
  return true;
}

bool TCombustor::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TGasiocompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // A design point that needs no iteration ends without CalcNewStateEnd.
  if (Mode == cmDesign && Converged) NoteExitTemperatureLimited(*this, Mode);
  return CalcEmissionIndices(Mode);
}

}  // namespace vyn
