// The compressor pass, top to bottom: speeds, map read, design-point scaling, deterioration and
// variable geometry, the scaled operating point, surge margin, compression, exit equilibrium,
// bleeds, flow error, heat effects, volume dynamics, shaft power.
#include <cmath>
#include <limits>

#include "components/turbo/compr.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"

namespace vyn {

bool TComprform::ReadMap(TCalcMode /*Mode*/, double Beta, double ANc, double& Wc, double& Eta,
                         double& APR) {
  return CompressorMap().Out3(Beta, ANc, ErrLoc(), Wc, Eta, APR);
}

bool TComprform::Calc(TCalcMode Mode) {
  // 1. Without a map only the design point exists.
  if (MapOption() == 2 && Mode > cmDesign) {
    CompMessageDlg("\"No map\" option selected in " + IDstr() + "\r\n" + "!" +
                       "Running model in Steady State, -Series or Transient" + "\r\n" +
                       "is prohibited!",
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // 2. Entry conditions.
  if (!TTurbcompform::Calc(Mode)) return false;
  const bool Design = Mode == cmDesign;

  // 3.-5. Rotor speed, map speed, corrected speeds.
  SetRotorSpeed(Mode);
  if (Design) {
    Ncmap = Ncmapdes().Value();
    Map->SF[iSFnc] = NeedODmaps() ? DesignSFnc(Ncmap) : 1;
  } else {
    TReadWatch::Reads(&Map->SF[iSFnc]);
    Ncmap = MapSpeed(Map->SF[iSFnc]);
  }
  CalcSpeedParameters(Mode);

  // 6.-8. The map at the pass's beta. Off-design the map is always read (it must then be loaded
  // and scaled); at the design point when the model needs off-design maps or there is a map to
  // read.
  Betamap = Betamapdes().Value();
  if (MapOption() == 0 && istateBeta >= 1) Betamap *= StateValue(istateBeta);
  FMapRead = MapOption() < 2 && (!Design || NeedODmaps() || UseDesignMaps());
  if (FMapRead && !ReadMap(Mode, Betamap, Ncmap, Wcmap, ETAmap, PRmap)) return false;
  if (NoNegativeMapEtaCheckFld().Checked() && ETAmap < 0) ETAmap = 0;

  // 9. Scaling at the design point; off-design the map must be ready.
  if (Design)
    DesignScaling();
  else
    Map->CheckandAbortIfNotLoadedandScaled();

  // 10.-12. The scaled operating point.
  SetDeterioration(Mode);
  if (!SetVariableGeom(Mode)) return false;
  PR = HoldMapPR(Map->SFeff(iSFpr) * (PRmap - 1) + 1, 1e-14);
  Wcompc = Map->SFeff(iSFwc) * Wcmap;
  if (Design) {
    (PolytropicCheckFld().Checked() ? ETApoly : ETA) = ETAdes().Value();
  } else {
    ETA = Map->SFeff(iSFeta) * Map->ReynoldsFactor(In1.RNIrel) * ETAmap;
  }
  // (A scale factor written by a control or the programming interface may be anything.)
  CheckFiniteResult(PR, "Scaled pressure ratio");
  CheckFiniteResult(Wcompc, "Scaled corrected flow");
  CheckFiniteResult(ETA, "Isentropic efficiency");

  // 13.-14. Surge margin, the flow handed to bleeds of type "map".
  if (!CalcSurgeMargin()) return false;
  Wbleedcommand = Map->SFeff(iSFwc) *
                  Divide(Wbleedmap, In1.FlowCorrectionFactor, "Entry flow correction factor");

  // 15.-17. Compression; the efficiency scale factor; flows and work.
  if (!Compression(In1, PR, Acrcy(), Design && PolytropicCheckFld().Checked(), StationLoc(ltOut1), ETA,
                   ETApoly, Out1))
    return false;
  if (Design) Map->SF[iSFeta] = Divide(ETA, Etamapdes, "Map design efficiency");
  Wcompgas = Divide(Wcompc, In1.FlowCorrectionFactor, "Entry flow correction factor");
  Wcomp = Wcompgas + In1.Wliquid;
  dH = Out1.H - In1.H;
  Out1.W = Wcomp;
  dHWadiab = Wcomp * dH;

  // 18.-19. Exit equilibrium, pressure rise.
  if (!ExitEquilibrium(Mode, Out1)) return false;
  dPt = Out1.Pt - In1.Pt;

  // 20. Bleeds.
  if (!BleedStep(Mode)) return false;

  // 21. Flow error.
  if (In1des.Wgas < 1e-14) throw Vynexception("Design mass flow 0 in " + ErrLoc());
  Werror = (In1.Wgas - Wcompgas) / In1des.Wgas;
  if (!NoWErrEq().Checked()) SetError(ierror1, Werror);

  // 22.-23. Heat soakage and heat sinks; the exit volume.
  if (!CalcHeatEffects(Mode, In1)) return false;
  if (Voldyn().Checked() && !VolumeDynamicsStep(Mode)) return false;

  // 24.-25. Changes across the compressor, torque, the shaft.
  dTt = Out1.Tt - In1.Tt;
  dH = Out1.H - In1.H;
  TR = Divide(Out1.Tt, In1.Tt, "Entry total temperature");
  TQshaft = TorqueAt(dHWadiab);
  CheckFiniteResult(dHWadiab, "Compressor power");
  CheckFiniteResult(Werror, "Mass flow error");
  AbsorbShaftPower(dHWadiab);
  return true;
}

bool TComprform::UseDesignMaps() {
  return MapOption() == 0 && MapToRead(Map1ControlFrame(), Map.get());
}

void TComprform::DesignScaling() {
  const double PRd = PRdes().Value();
  TGasiocompform::PRdes = PRd;
  // The map flow is gas flow (liquid water passes beside it): scaled to the corrected gas flow.
  ScaleMapAtDesign(*Map, FMapRead, PRd, In1des.Wgasc, ETAdes().Value(), Wcmap, ETAmap, PRmap,
                   Wcmapdes, Etamapdes, PRmapdes);
}

bool TComprform::CalcSurgeMargin() {
  // Without a map there is no surge line: no margin (NaN), not a margin of 0.
  SurgeMargin = std::numeric_limits<double>::quiet_NaN();
  if (MapOption() == 0 && FMapRead && Map && Map->MapLoaded)
    SurgeMargin = ScaledSurgeMargin(*Map, Wcmap, PRmap);
  return true;
}

bool TComprform::BleedStep(TCalcMode Mode) {
  if (!CalcBleeds(Mode, In1, dH, dPt, ETApoly)) return false;
  dHWadiab -= dWHbleed;
  Out1.W -= Wtotbleed;
  Out1.Wgas -= Wtotbleed;
  return true;
}

bool TComprform::VolumeDynamicsStep(TCalcMode Mode) {
  Winvoldyn = Wcomp - Wtotbleed;
  RHinvoldyn = Divide(RH(In1.Composition, In1.Tt) * Wcomp - WRHbleed, Winvoldyn,
                      "Flow into the exit volume");
  return CalcVdynamics(Mode, VoldynTFnr1, VoldynTFnr2, Volume().Value(), dHWadiab + Qtotal, In1.Tt,
                       RHinvoldyn, In1.Pt, Winvoldyn, In1.FARat, Out1.Pt, Out1.FARat,
                       In1.Composition, Out1.Composition, Out1.Tt, Out1.H, Out1.W, Mdot, false);
}

bool TComprform::CorrectCompression_with_Q(double Q) {
  // Heat entering before the compression is compressed with the gas: its share of the work
  // grows with the ratio of the absolute enthalpies of exit and entry.
  dHWht = (Divide(FH0(Out1.Composition, Out1.Tt), FH0(In1.Composition, In1.Tt),
                  "Entry absolute enthalpy") -
           1) *
          Divide(Q, ETA, "Isentropic efficiency") * HXratioNumFld().Value();
  dHWadiab += dHWht;
  Out1.H = Divide(Q + Wcomp * In1.H - WHbleed + dHWadiab, Out1.W, "Exit flow");
  return GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1));
}

}  // namespace vyn
