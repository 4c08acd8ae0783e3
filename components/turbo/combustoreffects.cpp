// What the combustor applies around its heat balance: the combustion efficiency (user value,
// standard map, afterburner maps), water or steam injection ahead of the reactor, and after each
// reactor pass the heat soak, heat sinks, total pressure loss and volume dynamics.
#include <cmath>

#include "components/turbo/combustor.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;

// A / B, or 0 where B is no reference (a design value not reached yet).
double RelativeTo(double A, double B) { return std::abs(B) <= Tiny ? 0 : A / B; }

}  // namespace

// ---- efficiency -----------------------------------------------------------------------------------

bool TCombustor::CalcETAfromMap(TCalcMode Mode, double adT, const TGasconditions& anIncond) {
  auto& EtaMap = static_cast<TMap2in_1out&>(*Map);
  const TModelform* M = Model();
  const bool ODmaps = M && M->NeedODmaps();
  // A map that cannot be read must stop the point: an efficiency left from the last pass would
  // give a plausible but wrong heat release.
  if (ODmaps && !EtaMap.Out1(adT, anIncond.Delta, FMapLocEta, ETAmap)) return false;
  if (Mode == cmDesign) {
    if (ODmaps) {
      if (std::abs(ETAmap) <= Tiny)
        throw Vynexception("Combustion efficiency map gives 0 at the design point in " + ErrLoc());
      EtaMap.SF[iSFeta] = FETAdes->Value() / ETAmap;
      EtaMap.MapScaled = true;
    } else {
      ETAmap = FETAdes->Value();
      EtaMap.SF[iSFeta] = 1;
      EtaMap.MapScaled = false;
    }
  } else {
    EtaMap.CheckandAbortIfNotLoadedandScaled();
  }
  TReadWatch::Reads(&EtaMap.SF[iSFeta]);
  ETA = EtaMap.SF[iSFeta] * EtaMap.ReynoldsFactor(anIncond.RNIrel) * ETAmap;
  return true;
}

bool TCombustor::CalcETAAB(TCalcMode Mode, double FARrel, double Prel, double Mrel,
                           double& ETAab) {
  if (Mode == cmDesign) FARrel = 1.0;
  const TModelform* M = Model();
  const bool ODmaps = M && M->NeedODmaps();
  const double ETAdesign = FETAdes->Value();
  double Value = ETAdesign;
  if (ODmaps) {
    if (!MapETAABfar->Out1(FARrel, FMapLocFar, ETAfarrel) ||
        !MapETAABm->Out1(Mrel, FMapLocM, dETAmrel) || !MapETAABp->Out1(Prel, FMapLocP, dETAprel))
      return false;
    Value = MapETAABfar->ReynoldsFactor(CombustionIn.RNIrel) * ETAfarrel * ETAdesign *
            (1 + dETAmrel) * (1 + dETAprel);
  }
  if (Mode == cmDesign) {
    if (ODmaps) {
      if (std::abs(Value) <= Tiny)
        throw Vynexception("Afterburner efficiency maps give 0 at the design point in " + ErrLoc());
      Map->SF[iSFeta] = ETAdesign / Value;
      Map->MapScaled = true;
    } else {
      Map->SF[iSFeta] = 1;
      Map->MapScaled = false;
      Value = ETAdesign;
    }
  } else {
    Map->CheckandAbortIfNotScaled();
  }
  TReadWatch::Reads(&Map->SF[iSFeta]);
  ETAab = Value * Map->SF[iSFeta];
  return true;
}

// ---- water or steam injection ---------------------------------------------------------------------

bool TCombustor::CalcWaterInjection(TCalcMode Mode) {
  const TWaterInjFields& W = WaterInjOf(Mode);
  Wwaterinj = W.Spectype->ItemIndex() == 0 ? W.Perc->Value() / 100 * Wf : W.Flow->Value();
  WaterInjComposition = W.Phase->ItemIndex() == 0 ? Waterliquid : Watervapour;
  Twaterinj = W.Temp->Value();
  if (Wf > Tiny) ProcWaterInj = Wwaterinj / Wf * 100;
  CombustionIn = In1;
  if (Wwaterinj <= Tiny) return true;
  CombustionIn.Composition =
      MixGasComposition(In1.Composition, WaterInjComposition, In1.W, Wwaterinj);
  CombustionIn.W = In1.W + Wwaterinj;
  const double Hw = FH(Twaterinj, WaterInjComposition);
  CombustionIn.H = (Hw * Wwaterinj + In1.W * In1.H) / CombustionIn.W;
  // Without the temperature of the mixture there is no reactor entry: the point fails.
  if (!GetT(CombustionIn.H, CombustionIn.Composition, Acrcy(), CombustionIn.Tt, FWaterLoc))
    return false;
  const TModelform* M = Model();
  const bool Batch = M && M->Options.ContinueOnError;
  std::string ErrStr;
  int ErrCode = 0;
  if (!SetEquilibriumConditions(FWaterLoc, Mode, Acrcy(),
                                static_cast<TStaticSpecOption>(ExitStaticOptionCBoxFld().ItemIndex()),
                                Aexit1().Value(), CombustionIn, !Batch, ErrStr, ErrCode)) {
    // Condensation or dissociation of the mixture not found: the mixed state goes on.
    if (TModelform* Mw = Model())
      Mw->LogErrorMessage(ErrStr + " (water inj.)", ErrCode, Mw->Options.Report.ChemEqCalc);
  }
  CalcCorrectionParameters(CombustionIn, !M || M->Options.RealGas);
  return true;
}

// ---- after each reactor pass ---------------------------------------------------------------------

bool TCombustor::CalcAllExtraEffects(TCalcMode Mode) {
  const double Tgas = (CombustionIn.Tt + Out1.Tt) / 2;
  Qhsoak = 0;
  AvgGCFlowtemp = AvgGasCondition(In1, Out1);
  if (HeatX().Checked() &&
      !CalcHeatSoakageEffect(Mode, HeatSoakTFnr, CombustionIn.W, Tgas, AGmtl().Value(),
                             FCds().Value(), Mmtl().Value(), CPmtl().Value(), Lmtl().Value(),
                             Kmtl().Value(), CombustionIn, Out1, AvgGCFlowtemp, Wgashtdes,
                             Cpgasavgdes, Thsoak, Qhsoak, Tauhsoak, Uhsoak, FChsoak))
    return false;
  if (HeatSinkFlow1EnabledCheckFld().Checked()) {
    CalcQheatsink(Flow1HeatSinkNumGrid(), AvgGCFlowtemp, In1, Out1, Qheatsinkflow1, false);
    Out1.H += Qheatsinkflow1 / Out1.W;
    if (!GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1))) return false;
  }

  const TModelform* M = Model();
  const bool Design = Mode == cmDesign;
  switch (FDpOptions->ItemIndex()) {
    case 1:
      if (Design) ResetInputToDesign(*FDprel, Fdpreldes->Value());
      dPtrelaerodyn = Design ? Fdpreldes->Value() : FDprel->Value();
      break;
    case 2: {
      const bool WfInput = FDpMapOptions->ItemIndex() == 1;
      const double Input = WfInput ? Wf : CombustionIn.Wc;
      if (Design) {
        // The map's design input scales the map's input; left at 0 it would scale every input
        // to 0 and the loss to whatever the map holds there (or nothing).
        if (!(std::abs(FWcmapdes->Value()) > Tiny)) {
          CompMessageDlg("Pressure loss map: " + FWcmapdes->EditLabel().Caption + " (=" +
                             FloatToStr(FWcmapdes->Value()) + ") must be larger than 0 in " + ErrLoc(),
                         TMsgDlgType::mtError, mbOK, 0);
          return false;
        }
        const double Des = WfInput ? Wf_des : CombustionInDes.Wc;
        Map->SF[iSFwc] = Des / FWcmapdes->Value();
      }
      Wcmap = RelativeTo(Input, Map->SF[iSFwc]);
      const bool ODmaps = M && M->NeedODmaps();
      // The map's input factor counts only where the map is looked up.
      if (ODmaps) TReadWatch::Reads(&Map->SF[iSFwc]);
      if (ODmaps && !MapDp->Out1(Wcmap, FMapLocDp, dPmap)) return false;
      if (Design) {
        if (ODmaps) {
          // A map without loss at its design point cannot be scaled to a design loss.
          if (!(std::abs(dPmap) > Tiny) && std::abs(Fdpreldes->Value()) > Tiny)
            throw Vynexception("Pressure loss map gives 0 at the design point in " + ErrLoc());
          Map->SF[iSFdP] = RelativeTo(Fdpreldes->Value(), dPmap);
        } else {
          Map->SF[iSFdP] = 1;
          dPmap = Fdpreldes->Value();
        }
      }
      TReadWatch::Reads(&Map->SF[iSFdP]);
      dPtrelaerodyn = Map->SF[iSFdP] * dPmap;
      break;
    }
    default: {
      // The design loss grows with the square of the corrected entry flow.
      const double r = CombustionInDes.Wc > Tiny ? CombustionIn.Wc / CombustionInDes.Wc : 1;
      dPtrelaerodyn = Fdpreldes->Value() * r * r;
      break;
    }
  }
  Out1.Pt = (1 - dPtrelaerodyn) * CombustionIn.Pt;
  PR = In1.Pt > Tiny ? Out1.Pt / In1.Pt : 0;
  if (FCalcDpFund->Checked() && !CalcFundamentalDp(CombustionIn, Out1, FA->Value())) return false;
  if (!Voldyn().Checked()) return true;
  return CalcVdynamics(Mode, VoldynTFnr1, VoldynTFnr2, Volume().Value(), 0, Out1.Tt,
                       RH(Out1.Composition, Out1.Tt), Out1.Pt, Out1.W, Out1.FARat, Out1.Pt,
                       Out1.FARat, Out1.Composition, Out1.Composition, Out1.Tt, Out1.H, Out1.W,
                       Mdot, false);
}

}  // namespace vyn
