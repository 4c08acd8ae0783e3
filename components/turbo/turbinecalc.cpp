// The turbine pass, top to bottom: speeds and the load of the pass, the map (or the nozzle flow of
// the map-less mode), the NGV cooling flow, the design point (design pressure ratio, scaling,
// nozzle area), deterioration and variable geometry, the scaled operating point, the expansion
// with the rotor cooling flows, exit equilibrium, heat effects, volume dynamics, the flow error,
// the power balance and the shaft.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/turbo/combustor.h"
#include "components/turbo/turbine.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "numfields/units.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
constexpr double RpmToRadPerS = std::numbers::pi / 30;
constexpr int DesignPowerHelpContext = 85605;
constexpr int IterationHelpContext = 81401;
constexpr int DesignRounds = 41;     // rounds of the design pressure ratio iteration
constexpr int DesignSolverSteps = 15;  // steps the one-dimensional solver may take
constexpr double DesignPRStart = 2.5;

}  // namespace

bool TTurbin::ReadMap(TCalcMode /*Mode*/, double Beta, double ANc, double& Wc, double& Eta,
                      double& APR) {
  if (!TurbineMap().Out3(Beta, ANc, ErrLoc(), Wc, Eta, APR)) return false;
  if (NoNegativeMapEtaCheckFld().Checked() && Eta < 0) Eta = 0;
  return true;
}

// ---- run start ------------------------------------------------------------------------------------

bool TTurbin::ShaftActedOnByControl() const {
  const TModelform* M = Model();
  if (!M || !Shaft) return false;
  for (const TVyncomp* C : M->CalcList)
    if (const auto* Ctrl = dynamic_cast<const TCtrlForm*>(C->Compform());
        Ctrl && Ctrl->ActsOnShaft(Shaft->ID))
      return true;
  return false;
}

bool TTurbin::BalancedFreeShaft() const {
  return Shaft && Shaft->FreePwrBalanced && FreePower().Checked() && SpeedOption() == 0 &&
         istateN > 0;
}

bool TTurbin::CalcInit() {
  if (!TTurbcompform::CalcInit()) return false;
  // Whether the free power shaft balances its power in steady states is fixed for the run (the
  // shaft is made anew by every run's initialisation).
  if (Shaft && FreePower().Checked() && SpeedOption() == 0 && PdelivOption() == pdAllRequired &&
      ShaftActedOnByControl())
    Shaft->FreePwrBalanced = true;
  // The combustor directly ahead gets this turbine's NGV exit temperature as its design SOT.
  FCombustorAhead = nullptr;
  if (const TVyncomp* P = Owner(); P && P->Cin1 && P->Cin1->Compform())
    FCombustorAhead = dynamic_cast<TCombustor*>(P->Cin1->Compform());
  // Message locations, made once per run.
  FNGVCoolingLoc = ErrLoc() + "\r" + "in calc. of NGV cooling flow";
  TNumGrid& G = CoolingFlowsGrid();
  FCoolingLocs.clear();
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    FCoolingLocs.push_back(ErrLoc() + "\r" + "in calc. of cooling flow nr. " + G.Cells(0, r));
  CoolingFlows.clear();
  CoolingFlows.reserve(FCoolingLocs.size());
  return CheckCoolingFlows();
}

bool TTurbin::CalcListBegin(TCalcMode Mode) {
  if (!TTurbcompform::CalcListBegin(Mode)) return false;
  // A user specified speed sets the shaft at the start of every pass: components on the same
  // shaft that take their speed from it see it. The design point runs at the design speed: the
  // user's speed is an off-design input.
  if (SpeedOption() == 1 && Shaft) {
    N = Mode == cmDesign ? Ndes().Value() : Nuserspec().Value();
    SetShaftSpeed(N);
    Shaft->Nperc = 100 * Divide(Shaft->Nt, Shaft->Ntdes, "Shaft design speed");
  } else if (Mode != cmTransient && BalancedFreeShaft()) {
    // Likewise the speed state of a balanced free power shaft: its governor and loads, calculated
    // before the turbine, see the speed of this evaluation.
    N = RotorSpeedByOption();
    SetShaftSpeed(N);
    Shaft->Nperc =
        ShaftPercent(Npercdes().Value() * Divide(N, Ndes().Value(), "Design rotor speed"));
  }
  return true;
}

bool TTurbin::CalcModelGlobalParameterSums(TCalcMode Mode) {
  if (!TTurbcompform::CalcModelGlobalParameterSums(Mode)) return false;
  if (TModelform* M = Model()) M->ShaftPowerOutTotal += PWexternalload;
  return true;
}

double TTurbin::AmbientPs() const {
  const TModelform* M = Model();
  return M && M->FlightConditions ? M->FlightConditions->AmbConditions().Ps : P_slst;
}

// ---- the pass -------------------------------------------------------------------------------------

bool TTurbin::Calc(TCalcMode Mode) {
  if (!TTurbcompform::Calc(Mode)) return false;
  const bool Design = Mode == cmDesign;
  const bool WithMap = MapOption() == 0;

  // 1.-5. Speeds, load, the design power option; the map or the nozzle flow.
  if (!SpeedAndMapInputs(Mode) || !ReadMapOrNozzle(Mode)) return false;

  // 6. NGV cooling; the exit starts as the NGV exit with the exit area.
  if (!CalcNGVCoolingFlow()) return false;
  Out1 = NGVexit;
  Out1.A = Aexit1des;

  // 7.-8. Off design the map must be ready; the design point finds and scales it.
  if (Design) {
    if (!DesignPoint(Mode)) return false;
  } else if (WithMap) {
    Map->CheckandAbortIfNotLoadedandScaled();
  }

  // 9.-11. Deterioration, variable geometry; the scaled operating point.
  SetDeterioration(Mode);
  if (!SetVariableGeom(Mode)) return false;
  // A turbine expands: below a ratio of 1 it would compress.
  if (!Design && WithMap) {
    TReadWatch::Reads(&Map->SF[iSFpr]);
    PR = HoldMapPR(Map->SF[iSFpr] * (PRmap - 1) + 1, 1);
  }
  Wcompc = Map->SFeff(iSFwc) * Wcmap;
  ETA = Map->SFeff(iSFeta) * Map->ReynoldsFactor(In1.RNIrel) * ETAmap;
  // (A scale factor written by a control or the programming interface may be anything.)
  CheckFiniteResult(PR, "Turbine pressure ratio");
  CheckFiniteResult(Wcompc, "Scaled corrected flow");
  CheckFiniteResult(ETA, "Isentropic efficiency");

  // 12.-14. Expansion, flows, rotor cooling flows and the exit they mix into.
  if (!ExpansionAndCooling(Mode)) return false;

  // 15.-17. Exit equilibrium, heat soakage and heat sinks, the exit volume.
  if (!ExitEquilibrium(Mode, Out1)) return false;
  if (!CalcHeatEffects(Mode, In1)) return false;
  if (Voldyn().Checked() && !VolumeDynamicsStep(Mode)) return false;

  // 18. Changes across the turbine (the temperature ratio is entry over exit), torque.
  dTt = Out1.Tt - In1.Tt;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
  TR = Divide(In1.Tt, Out1.Tt, "Exit total temperature");
  // Torque at the turbine's own speed, which its power and speed outputs give (behind a gear the
  // shaft turns at another); a standing rotor transmits none.
  TQshaft = TorqueAt(dHWadiab);
  if (Design) dHWadiab_des = dHWadiab;
  CheckFiniteResult(dHWadiab, "Turbine power");

  // 19. A shaft nobody set in this pass takes the turbine's speed.
  if (!Shaft->Speed_is_Set) {
    Shaft->Ncperc = ShaftPercent(Ncperc);
    Shaft->Nperc = ShaftPercent(Nperc);
    Shaft->Tcorr = In1.Tt;
    Shaft->Nt = N / GearRatio;
  }

  // 20. Flow error.
  if (In1des.Wgas < Tiny) throw Vynexception("Design mass flow 0 in " + ErrLoc());
  Werror = (In1.Wgas - Wcompgas) / In1des.Wgas;
  CheckFiniteResult(Werror, "Mass flow error");
  if (!NoWErrEq().Checked()) SetError(ierror1, Werror);

  // 21.-22. Power balance and the shaft.
  PowerBalance(Mode);
  if (Design) Shaft->Pdes = dHWadiab;
  Shaft->PWsurplus = SurplusPower;
  Shaft->Pabsorbed -= dhshft;
  return true;
}

bool TTurbin::SpeedAndMapInputs(TCalcMode Mode) {
  const bool Design = Mode == cmDesign;
  const bool WithMap = MapOption() == 0;
  FMapRead = WithMap && (!Design || NeedODmaps());
  if (Design) {
    N = Ndes().Value();
    if (!Shaft->Speed_is_Set) SetShaftSpeed(N);
    if (FMapRead) {
      Ncmap = Ncmapdes().Value();
      Betamap = Betamapdes().Value();
    } else {
      Ncmap = 1;
      Betamap = 0;
    }
    Map->SF[iSFnc] = DesignSFnc(Ncmap);
    ResetInputToDesign(PTO(), PTOdes().Value());
    ResetInputToDesign(TQ(), TQdes().Value());
    FPTOload = PTOdes().Value();
    FTQload = TQdes().Value();
  } else {
    if (WithMap)
      Betamap = Betamapdes().Value() * StateValue(istateBeta);
    else
      PR = StateValue(istateBeta) * PRdes;
    if (SpeedOption() == 0 &&
        (!FreePower().Checked() || (Mode != cmTransient && BalancedFreeShaft())))
      N = RotorSpeedByOption();
    else if (SpeedOption() == 1)
      N = Nuserspec().Value();
    else
      N = Shaft->Nt * GearRatio;
    if (!Shaft->Speed_is_Set) SetShaftSpeed(N);
    TReadWatch::Reads(&Map->SF[iSFnc]);
    Ncmap = MapSpeed(Map->SF[iSFnc]);
    FPTOload = PTO().Value();
    FTQload = TQ().Value();
  }
  CalcSpeedParameters(Mode);

  // 3. The power the shaft asks for: what its compressors and loads booked earlier in the pass,
  // and the external load.
  PWexternalload = FTQload * N * RpmToRadPerS + FPTOload;
  dhshft = Shaft->Pabsorbed + PWexternalload;
  if (!Design) return true;

  // 4. The design power option.
  const double Pdeliv = PdelivNumFld().Value();
  switch (PdelivOption()) {
    case pdPartOfRequired:
      dhshft = Pdeliv * dhshft;
      break;
    case pdPower:
      dhshft = ETAm().Value() * Pdeliv;
      break;
    case pdTorque:
      dhshft = ETAm().Value() * Pdeliv * Shaft->Nt * RpmToRadPerS;
      break;
    case pdPR:
      PRdes = Pdeliv;
      break;
    case pdTR:
      TRdes = Pdeliv;
      break;
    default:
      break;
  }
  if (dhshft < 1e-14 && !CalcDesLoad().Checked()) {
    CompMessageDlg(Format("Design point shaft power absorbed (%g) cannot be <=0 in ", {dhshft}) +
                       IDstr() + "\r\n" +
                       "(you may want to use the \"Calc. Max design load option\")",
                   TMsgDlgType::mtError, mbOK | mbHelp, DesignPowerHelpContext);
    return false;
  }
  return true;
}

bool TTurbin::ReadMapOrNozzle(TCalcMode Mode) {
  if (MapOption() == 0) {
    if (FMapRead) return ReadMap(Mode, Betamap, Ncmap, Wcmap, ETAmap, PRmap);
    ETAmap = ETAdes().Value();
    Wcmap = In1.Wc;
    return true;
  }
  // Without a map the turbine passes what a convergent nozzle of the design effective area
  // passes at the pass's pressure ratio.
  ETAmap = ETAdes().Value();
  if (Mode == cmDesign) return true;
  double Ps = 0, Ts = 0, Hs = 0, Mach = 0, V = 0, W = 0, Rho = 0;
  if (!ConvDuct(In1.H, In1.Pt, In1.Tt, Divide(In1.Pt, PR, "Turbine pressure ratio"), Adeseff, 1,
                In1.Composition, Acrcy(), Ps, Ts, Hs, Mach, V, W, Rho, ErrLoc()))
    return false;
  Wcmap = W * In1.FlowCorrectionFactor;
  return true;
}

// ---- design point ---------------------------------------------------------------------------------

bool TTurbin::DesignPoint(TCalcMode Mode) {
  // a. The design SOT of the combustor ahead (unless it specifies the SOT itself).
  if (FCombustorAhead && FCombustorAhead->DesSpecType() != cpstSOT)
    FCombustorAhead->SOT_des = NGVexit.Tt;
  // b. The map's design values; the design efficiency for the expansions.
  Wcmapdes = Wcmap;
  Etamapdes = ETAmap;
  (PolytropicCheckFld().Checked() ? ETApoly : ETA) = ETAdes().Value();

  // c. The design pressure ratio.
  const double Etam = ETAm().Value();
  if (CalcDesLoad().Checked()) {
    // The exit pressure the exhaust leaves to the ambient; the surplus becomes the design load.
    Out1.Pt = AmbientPs() / (1 - CalDesLoaddprel().Value());
    PRdes = Divide(NGVexit.Pt, Out1.Pt, "Turbine exit pressure");
    if (!DesignExpansion(Mode, PRdes, false)) return false;
    dhshft = Etam * dHWadiab;
    const double Surplus = dhshft - Shaft->Pabsorbed;
    if (CalcDesPWR().Checked()) {
      SetRunResult(TQdes(), 0);
      SetRunResult(PTOdes(), Surplus);
    } else if (CalcDesTQ().Checked()) {
      SetRunResult(PTOdes(), 0);
      SetRunResult(TQdes(), Divide(Surplus, N * RpmToRadPerS, "Design rotor speed"));
    }
    FPTOload = PTOdes().Value();
    FTQload = TQdes().Value();
    PWexternalload = FTQload * N * RpmToRadPerS + FPTOload;
  } else {
    switch (PdelivOption()) {
      case pdPR:
        if (!DesignExpansion(Mode, PRdes, false)) return false;
        dhshft = Etam * dHWadiab;
        break;
      case pdTR:
        if (!DesignPRIteration(Mode, true)) return false;
        break;
      default:
        if (!DesignPRIteration(Mode, false)) return false;
        break;
    }
    // The exit-to-ambient pressure drop of the design point found.
    const double Drop = std::max(1 - AmbientPs() / Out1.Pt, 0.0);
    SetRunResult(CalDesLoaddprel(), Drop);
  }
  // d. Scaling and the nozzle area.
  return DesignScaling();
}

bool TTurbin::DesignExpansion(TCalcMode Mode, double APR, bool WithoutCoolingWork) {
  PR = APR;
  if (!TurbineExpansion_PR(NGVexit, APR, Acrcy(), PolytropicCheckFld().Checked(), ErrLoc(), ETA,
                           ETApoly, Out1))
    return false;
  dHWadiab = (NGVexit.H - Out1.H) * NGVexit.W;
  if (!CalcCoolingFlows(Mode)) return false;
  if (!WithoutCoolingWork) dHWadiab += dHWcltot - dHWkincltot;
  return DesignHeatSinkCorrection();
}

bool TTurbin::DesignHeatSinkCorrection() {
  if (!HeatSinkFlow1EnabledCheckFld().Checked()) return true;
  AvgGCFlowtemp = AvgGasCondition(In1, Out1);
  // The heat sinks are charged only by the final pass.
  CalcQheatsink(Flow1HeatSinkNumGrid(), AvgGCFlowtemp, In1, Out1, Qheatsinkflow1, false);
  return CorrectExpansion_with_Q(Qheatsinkflow1);
}

bool TTurbin::DesignPRIteration(TCalcMode Mode, bool TemperatureRatio) {
  const double Etam = ETAm().Value();
  const double TtTarget = In1.Tt * TRdes;
  if (TemperatureRatio) {
    Out1.Tt = TtTarget;
    Out1.H = FH(Out1.Tt, NGVexit.Composition);
  }
  const TModelform* M = Model();
  FDesignSolver.Reset();
  FDesignSolver.ReportError = !(M && M->Options.ContinueOnError);
  PRdes = DesignPRStart;
  for (int Round = 1;; ++Round) {
    if (!DesignExpansion(Mode, PRdes, TemperatureRatio)) return false;
    if (TemperatureRatio) {
      Err = (TtTarget - Out1.Tt) / In1.Tt;
      dir = Divide(TtTarget, Out1.Tt, "Turbine exit temperature");
    } else {
      Err = (dhshft - Etam * dHWadiab) / dhshft;
      dir = Divide(dhshft, Etam * dHWadiab, "Turbine power");
    }
    CheckFiniteResult(Err, "Design pressure ratio iteration error");
    AFQcode = FDesignSolver.doAFQUIR(PRdes, Err, 0, 0.001 * Acrcy(), dir, DesignSolverSteps,
                                     ErrLoc(), PRh);
    PRdes = PRh < 1 ? 1.00001 : PRh;
    if (AFQcode == 3) return false;
    if (AFQcode == 2) break;
    if (Round >= DesignRounds) {
      CompMessageDlg(std::string(TemperatureRatio ? "Turbine TR iteration not converging\r"
                                                  : "Turbine power iteration not converging\r") +
                         IDstr(),
                     TMsgDlgType::mtError, mbOK | mbHelp, IterationHelpContext);
      return false;
    }
  }
  if (TemperatureRatio) {
    dHWadiab += dHWcltot - dHWkincltot;
    dhshft = Etam * dHWadiab;
  }
  return true;
}

bool TTurbin::DesignScaling() {
  if (FMapRead) {
    Map->SF[iSFpr] = Divide(PRdes - 1, PRmap - 1, "Map design pressure ratio - 1");
  } else {
    Map->SF[iSFpr] = 1;
    PRmap = PRdes;
  }
  PR = PRdes;
  // The map passes the entry flow and the effective cooling flows.
  Wdeseff = In1des.W + Wcl_NGVeff + Wclefftot;
  Wcdeseff = Wdeseff * In1.FlowCorrectionFactor;
  if (FMapRead) {
    Map->SF[iSFwc] = Divide(Wcdeseff, Wcmapdes, "Map design corrected flow");
    Map->SF[iSFeta] = Divide(ETA, Etamapdes, "Map design efficiency");
    Map->MapScaled = true;
  } else {
    Wcmapdes = Wcdeseff;
    Wcmap = Wcmapdes;
    Map->SF[iSFwc] = 1;
    Map->SF[iSFeta] = 1;
    Map->MapScaled = false;
  }
  // The effective area of the map-less mode: the design flow over the flow of a convergent
  // nozzle of unit area at the design pressure ratio. Without it the map-less turbine would have
  // no flow off design, so the design point fails rather than leave it unset.
  double Ps = 0, Ts = 0, Hs = 0, Mach = 0, V = 0, Wunit = 0, Rho = 0;
  const bool Ok = ConvDuct(In1.H, In1.Pt, In1.Tt, In1.Pt / PRdes, 1, 1, In1.Composition, Acrcy(),
                           Ps, Ts, Hs, Mach, V, Wunit, Rho, ErrLoc());
  if (!Ok || !std::isfinite(Wunit) || Wunit < Tiny) {
    CompMessageDlg(Format("Turbine effective nozzle area not found at the design pressure ratio "
                          "(%g) in ",
                          {PRdes}) +
                       IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  Adeseff = Wdeseff / Wunit;
  return true;
}

// ---- expansion and cooling ------------------------------------------------------------------------

bool TTurbin::ExpansionAndCooling(TCalcMode Mode) {
  const bool Polytropic = Mode == cmDesign && PolytropicCheckFld().Checked();
  if (!TurbineExpansion_PR(NGVexit, PR, Acrcy(), Polytropic, StationLoc(ltOut1), ETA, ETApoly, Out1))
    return false;
  // The map flow includes the effective cooling flows; the component's flow does not.
  Wcompgas = Divide(Wcompc, In1.FlowCorrectionFactor, "Entry flow correction factor");
  Wcomp = Wcompgas + In1.Wliquid - Wcl_NGVeff;
  Wcompgas -= Wcl_NGVeff;
  dHWadiab = (NGVexit.H - Out1.H) * NGVexit.W;
  if (!CalcCoolingFlows(Mode)) return false;
  if (Wcltot <= Tiny) {
    Out1.W = Wcomp + Wcl_NGV;
    Out1.FARat = NGVexit.FARat;
    Out1.Composition = NGVexit.Composition;
    return true;
  }
  Out1.Composition = MixGasComposition(NGVexit.Composition, OverallCoolingFlowGasComposition,
                                       NGVexit.W, Wcltot);
  Wcomp -= Wclefftot;
  Wcompgas -= Wclefftot;
  Out1.W = Wcomp + Wcltot + Wcl_NGV;
  dHWadiab += dHWcltot - dHWkincltot;
  Out1.FARat = NGVexit.W * NGVexit.FARat / (NGVexit.W + (NGVexit.FARat + 1) * Wcltot);
  // Energy: the gas and the cooling flows (their enthalpy raised by the rotor's pumping) lose
  // what their expansions deliver. The pumping work itself is already in WHclintot; the shaft
  // power dHWadiab is net of it, so it is added back here rather than counted twice.
  Out1.H = Divide(NGVexit.W * NGVexit.H + WHclintot - (dHWadiab + dHWkincltot), Out1.W,
                  "Turbine exit flow");
  return GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1));
}

bool TTurbin::VolumeDynamicsStep(TCalcMode Mode) {
  RHinvoldyn = Divide(RH(NGVexit.Composition, NGVexit.Tt) * NGVexit.W + Wcltot * RHcloutavg,
                      Out1.W, "Turbine exit flow");
  return CalcVdynamics(Mode, VoldynTFnr1, VoldynTFnr2, Volume().Value(), Qtotal - dHWadiab,
                       NGVexit.Tt, RHinvoldyn, NGVexit.Pt, Out1.W, Out1.FARat, Out1.Pt,
                       Out1.FARat, NGVexit.Composition, Out1.Composition, Out1.Tt, Out1.H, Out1.W,
                       Mdot, false);
}

bool TTurbin::CorrectExpansion_with_Q(double Q) {
  // Heat lost before the expansion is not expanded: its share of the work follows the ratio of
  // the absolute enthalpies of exit and entry.
  try {
    dHWht = HXratioNumFld().Value() *
            (1 - Divide(FH0(Out1.Composition, Out1.Tt), FH0(In1.Composition, In1.Tt),
                        "Entry absolute enthalpy")) *
            Q * ETA;
    dHWadiab += dHWht;
    Out1.H += Divide(Q - dHWht, Out1.W, "Turbine exit flow");
    CheckFiniteResult(Out1.H, "Turbine exit enthalpy");
  } catch (const Vynexception&) {
    const TUnitSystem Us = CompUnitSystem();
    CompMessageDlg("Error correcting Q (" + ParToStr(ptPower, Us, "", true, Q) + " " +
                       ParUnitStr(ptPower, Us) + ") effect\r\non expansion on expansion in " +
                       IDstr() + ".\r\n(Q too high/low?)",
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1));
}

// ---- power balance --------------------------------------------------------------------------------

void TTurbin::PowerBalance(TCalcMode Mode) {
  const double Etam = ETAm().Value();
  const double Delivered = Etam * dHWadiab;
  // The error "Preq-Pdeliv", relative to the design turbine power.
  auto BalanceError = [this](double Residual) {
    if (ierror2 > 0) SetError(ierror2, Divide(Residual, dHWadiab_des, "Design turbine power"));
  };
  if (PdelivOption() != pdAllRequired) {
    dhshft = Delivered;
    SurplusPower = 0;
    dhad = 0;
    return;
  }
  const bool Free = FreePower().Checked();
  // A free power shaft in a transient integrates its speed from the surplus; in a steady state of
  // a balanced one it has none (its acceleration power is that of the speed state's shaft).
  const bool Integrated = Free && (Mode == cmTransient || !BalancedFreeShaft());
  dhad = 0;
  if (Mode == cmTransient || Mode == cmGenerateABCD) {
    const TModelform* M = Model();
    dhad = Integrated ? Delivered - dhshft : Shaft->PWaccel(M ? M->dt : 0, Mode);
  }
  if (SpeedOption() == 0) {
    SurplusPower = 0;
    if (!Integrated) {
      BalanceError(dhshft + dhad - Delivered);
      return;
    }
    Shaft->SetTQaccFP(Shaft->Nt <= Tiny ? FTQload : dhad / (Shaft->Nt * RpmToRadPerS));
    if (BalancedFreeShaft())  // a transient: the state follows the integrated speed
      SetError(ierror2, StateValue(istateN) - SpeedStateOf(N));
    else if (Mode != cmTransient && Mode != cmGenerateABCD)
      SurplusPower = Delivered - dhshft;  // at the held speed
    return;
  }
  dhad = 0;
  SurplusPower = Delivered - dhshft;
  if (AddPowerBalanceErrorCheckFld().Checked()) {
    BalanceError(dhad + dhshft - Delivered);
    SurplusPower = 0;
  } else {
    dhshft = Delivered - dhad;
  }
}

// ---- a point held at a limit ----------------------------------------------------------------------

std::string TTurbin::LimitDecidedPoint() {
  std::string Text = HeldMapPRText();
  if (Text.empty()) return Text;
  // What the shaft was left with (an expansion at a ratio of 1 leaves rounding noise of either
  // sign).
  const TUnitSystem Us = CompUnitSystem();
  const auto Power = [Us](double W) {
    std::string Unit = ParUnitStr(ptPower, Us);
    std::erase(Unit, '[');
    std::erase(Unit, ']');
    return ParToStr(ptPower, Us, "", true, std::abs(W) < 1e-6 ? 0.0 : W) + " " + Unit;
  };
  Text += "\r\nShaft " + (Shaft ? Shaft->ID : ShaftIDstr()) + ": its turbine gives " +
          Power(ETAm().Value() * dHWadiab);
  if (PdelivOption() == pdAllRequired) Text += " against " + Power(dhshft);
  return Text;
}

// ---- additional output ----------------------------------------------------------------------------

bool TTurbin::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  const bool Ok = TTurbcompform::CalcAdditionalOutput(Mode, Converged);
  // The nozzle guide vane exit is a station of its own: its entropy and specific heat are
  // completed with the other stations' (during the pass it took them from the entry, which had
  // not yet been completed).
  if (NGVexit.Pt > 0 && NGVexit.Tt > 0) SetAddStationpars(NGVexit);
  Utip = Dtip().Value() * std::numbers::pi * N / 60;
  const double dHs = 2 * (NGVexit.H - Out1.His);
  Co = dHs > 0 ? std::sqrt(dHs) : 0;
  UCo = Co <= Tiny ? 0 : Utip / Co;
  return Ok;
}

}  // namespace vyn
