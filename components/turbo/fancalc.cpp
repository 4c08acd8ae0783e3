// The fan pass, top to bottom: speeds, both maps read at their betas, design-point scaling of both,
// deterioration and variable geometry, the scaled operating points, surge margins, the bypass
// ratio and flow split, compression to both exits, the split the maps see, exit equilibrium,
// core-side bleeds, side works and means, flow errors, heat soakage, volume dynamics, shaft power.
#include <cmath>
#include <limits>

#include "components/turbo/fan.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"

namespace vyn {

bool TFan::ReadMaps(TCalcMode /*Mode*/, double Betacore, double Nccore, double Betaduct,
                    double Ncduct, double& Wccore, double& Etacore, double& APRcore,
                    double& Wcduct, double& Etaduct, double& APRduct) {
  if (FCoreMapRead) {
    if (!static_cast<TCompressorMap&>(*Map).Out3(Betacore, Nccore, ErrLoc(), Wccore, Etacore,
                                                 APRcore))
      return false;
    if (NoNegativeMapEtaCheckFld().Checked() && Etacore < 0) Etacore = 0;
  }
  if (FDuctMapRead) {
    if (!static_cast<TCompressorMap&>(*MapDuct).Out3(Betaduct, Ncduct, ErrLoc(), Wcduct, Etaduct,
                                                     APRduct))
      return false;
    if (FDuctNoNegativeMapEtaCheckFld->Checked() && Etaduct < 0) Etaduct = 0;
  }
  return true;
}

bool TFan::Calc(TCalcMode Mode) {
  // 1. Without a map on either side only the design point exists.
  if ((MapOption() == 2 || DuctMapOption() == 2) && Mode > cmDesign) {
    CompMessageDlg("\"No map\" option selected! Running model\r\nin Steady State, -Series or "
                   "Transient\r\nis prohibited! in " +
                       IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // 2.-3. Entry conditions, rotor speed, map speeds.
  if (!TTurbcompform::Calc(Mode)) return false;
  const bool Design = Mode == cmDesign;
  SetRotorSpeed(Mode);
  if (Design) {
    Ncmapcore = Ncmapdes().Value();
    Ncmapduct = FNcmapdesduct->Value();
    Map->SF[iSFnc] = NeedODmaps() ? DesignSFnc(Ncmapcore) : 1;
    MapDuct->SF[iSFnc] = NeedODmaps() ? DesignSFnc(Ncmapduct) : 1;
  } else {
    TReadWatch::Reads(&Map->SF[iSFnc]);
    TReadWatch::Reads(&MapDuct->SF[iSFnc]);
    Ncmapcore = MapSpeed(Map->SF[iSFnc]);
    Ncmapduct = MapSpeed(MapDuct->SF[iSFnc]);
  }
  Ncmap = Ncmapcore;

  // 4.-6. Map betas, corrected speeds, the maps. Off design the maps are always read (they must
  // then be loaded and scaled); at the design point when the model needs off-design maps or the
  // maps are there to read.
  Betamapcore = Betamapdes().Value();
  if (MapOption() == 0 && istateBetacore >= 1) Betamapcore *= StateOf(istateBetacore);
  Betamapduct = FBetamapdesduct->Value();
  if (DuctMapOption() == 0 && istateBetaduct >= 1) Betamapduct *= StateOf(istateBetaduct);
  Betamap = Betamapcore;
  CalcSpeedParameters(Mode);
  const bool ReadAtDesign = NeedODmaps() || UseDesignMaps();
  FCoreMapRead = MapOption() < 2 && (!Design || ReadAtDesign);
  FDuctMapRead = DuctMapOption() < 2 && (!Design || ReadAtDesign);
  if (!ReadMaps(Mode, Betamapcore, Ncmapcore, Betamapduct, Ncmapduct, Wcmapcore, ETAmapcore,
                PRmapcore, Wcmapduct, ETAmapduct, PRmapduct))
    return false;

  // 7. Scaling at the design point; off-design the maps must be ready.
  if (Design) {
    DesignScaling(FCoreMapRead, FDuctMapRead);
  } else {
    Map->CheckandAbortIfNotLoadedandScaled();
    MapDuct->CheckandAbortIfNotLoadedandScaled();
  }

  // 8.-9. Deterioration, variable geometry (one setting for both sides), the scaled points.
  SetDeterioration(Mode);
  if (!SetVariableGeom(Mode)) return false;
  MapDuct->SFvg = Map->SFvg;
  PRcore = HoldMapPR(Map->SFeff(iSFpr) * (PRmapcore - 1) + 1, 1e-14, "Core");
  PRduct = HoldMapPR(MapDuct->SFeff(iSFpr) * (PRmapduct - 1) + 1, 1e-14, "Duct");
  Wcompccore = Map->SFeff(iSFwc) * Wcmapcore;
  Wcompcduct = MapDuct->SFeff(iSFwc) * Wcmapduct;
  if (Design) {
    if (PolytropicCheckFld().Checked()) {
      ETApolycore = ETAdes().Value();
      ETApolyduct = FETAdesduct->Value();
    } else {
      ETAcore = ETAdes().Value();
      ETAduct = FETAdesduct->Value();
    }
  } else {
    ETAcore = Map->SFeff(iSFeta) * Map->ReynoldsFactor(In1.RNIrel) * ETAmapcore;
    ETAduct = MapDuct->SFeff(iSFeta) * MapDuct->ReynoldsFactor(In1.RNIrel) * ETAmapduct;
  }
  // (A scale factor written by a control or the programming interface may be anything.)
  CheckFiniteResult(PRcore, "Core side pressure ratio");
  CheckFiniteResult(PRduct, "Duct side pressure ratio");
  CheckFiniteResult(Wcompccore + Wcompcduct, "Scaled corrected flow");
  CheckFiniteResult(ETAcore + ETAduct, "Isentropic efficiency");

  // 10. Surge margins of the scaled maps.
  // A side without a map has no surge line: no margin (NaN), not a margin of 0.
  constexpr double NoMargin = std::numeric_limits<double>::quiet_NaN();
  SurgeMarginCore = MapOption() == 0 && FCoreMapRead && Map->MapLoaded
                        ? ScaledSurgeMargin(*Map, Wcmapcore, PRmapcore)
                        : NoMargin;
  SurgeMarginDuct = DuctMapOption() == 0 && FDuctMapRead && MapDuct->MapLoaded
                        ? ScaledSurgeMargin(*MapDuct, Wcmapduct, PRmapduct)
                        : NoMargin;

  // 11.-13. Bypass ratio, flow split, compression to both exits.
  const double BPRd = FBPRdes->Value();
  if (Design)
    BPR = BPRd;
  else
    BPR = std::abs(BPRd) < 1e-15 ? StateOf(istateBPR) - 1 : BPRd * StateOf(istateBPR);
  CheckFiniteResult(BPR, "Bypass ratio");
  if (!CompressionStep(Mode)) return false;

  // 15.-16. The split the maps see (the exits may mix), the exits at equilibrium.
  MapSplit(Mode);
  if (!ExitEquilibrium(Mode, Out1) || !ExitEquilibrium(Mode, Out2)) return false;

  // 14., 17. The sides' works (after the mixing of 15: the exits' enthalpy is what the shaft
  // gives), core side bleeds.
  dHWcore = Out1.H * Out1.W - In1.H * Wincore;
  dHWduct = Out2.H * Out2.W - In1.H * Winduct;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
  Wbleedcommand = 0;
  if (!CalcBleeds(Mode, In1, dH, dPt, ETApolycore)) return false;
  dHWcore -= dWHbleed;
  Out1.W -= Wtotbleed;
  Out1.Wgas -= Wtotbleed;

  // 18. Sums and means.
  dHWadiab = dHWcore + dHWduct;
  ExitMeans();
  ETA = ETAmean;

  // 19. Flows and flow errors.
  const double FlowCorr = In1.FlowCorrectionFactor;
  Wcompcoregas = Divide(Wcompccore, FlowCorr, "Entry flow correction factor");
  Wcompductgas = Divide(Wcompcduct, FlowCorr, "Entry flow correction factor");
  Wcompcore = Wcompcoregas + Out1.Wliquid;
  Wcompduct = Wcompductgas + Out2.Wliquid;
  const double fcdes = 1 / (BPRd + 1);
  Wcorr = (fcdes - 1 / (BPR + 1)) * In1.Wgas;
  const double CFvalue = FCF->Value();
  Wcoreeff = In1.Wgas * fcdes - CFvalue * Wcorr;
  Wducteff = CFvalue * Wcorr + BPRd * In1.Wgas * fcdes;
  if (In1des.Wgas < 1e-14) throw Vynexception("Design mass flow 0 in " + ErrLoc());
  const double ErrCore = (Wcompcoregas - Wcoreeff) / In1des.Wgas;
  const double ErrDuct = (Wcompductgas - Wducteff) / In1des.Wgas;
  Werror = ErrCore;
  if (!NoWErrEq().Checked()) SetError(ierrorWcore, ErrCore);
  if (!FNoWErrEqDuct->Checked()) SetError(ierrorWduct, ErrDuct);
  Wcompgas = Wcompcoregas + Wcompductgas;
  Wcomp = Wcompcore + Wcompduct;

  // 20.-21. Heat soakage, volume dynamics.
  if (!HeatSoakStep(Mode)) return false;
  if (Voldyn().Checked() && !VolumeDynamicsStep(Mode)) return false;

  // 22. Changes across both sides.
  dTt = Out1.Tt - In1.Tt;
  dPt = Out1.Pt - In1.Pt;
  dH = Out1.H - In1.H;
  dTt2 = Out2.Tt - In1.Tt;
  dPt2 = Out2.Pt - In1.Pt;
  dH2 = Out2.H - In1.H;
  PR = PRcore;
  PR2 = PRduct;
  TR = Divide(Out1.Tt, In1.Tt, "Entry total temperature");

  // 23. The shaft: the gearbox loses what its efficiency does not pass.
  dHWadiab = Divide(dHWadiab, FETAgearbox->Value(), "Fan drive gearbox efficiency");
  TQshaft = TorqueAt(dHWadiab);
  CheckFiniteResult(dHWadiab, "Fan power");
  CheckFiniteResult(ErrCore + ErrDuct, "Mass flow error");
  AbsorbShaftPower(dHWadiab);
  return true;
}

void TFan::DesignScaling(bool CoreRead, bool DuctRead) {
  // The map flows are gas flows (liquid water passes beside them): scaled to the corrected gas
  // flow of each side's design share.
  const double BPRd = FBPRdes->Value();
  Wcdescore = In1des.Wgasc / (BPRd + 1);
  Wcdesduct = BPRd * In1des.Wgasc / (BPRd + 1);
  TGasiocompform::PRdes = FPRdescore->Value();
  ScaleMapAtDesign(*Map, CoreRead, FPRdescore->Value(), Wcdescore, ETAdes().Value(), Wcmapcore,
                   ETAmapcore, PRmapcore, Wcmapdescore, Etamapdescore, PRmapdescore);
  ScaleMapAtDesign(*MapDuct, DuctRead, FPRdesduct->Value(), Wcdesduct, FETAdesduct->Value(),
                   Wcmapduct, ETAmapduct, PRmapduct, Wcmapdesduct, Etamapdesduct, PRmapdesduct);
  Wcmap = Wcmapcore;
  ETAmap = ETAmapcore;
  PRmap = PRmapcore;
  Wcmapdes = Wcmapdescore;
  Etamapdes = Etamapdescore;
}

bool TFan::CompressionStep(TCalcMode Mode) {
  // The entry flow and its liquid water by the bypass ratio; the exits carry the map gas flows.
  const double fc = 1 / (BPR + 1), fd = BPR / (BPR + 1);
  Wincore = In1.W * fc;
  Winduct = In1.W * fd;
  const double Wmapgas =
      Divide(Wcompccore + Wcompcduct, In1.FlowCorrectionFactor, "Entry flow correction factor");
  Out1.Wliquid = In1.Wliquid * fc;
  Out2.Wliquid = In1.Wliquid * fd;
  Out1.Wgas = Wmapgas * fc;
  Out2.Wgas = Wmapgas * fd;
  Out1.W = Out1.Wgas + Out1.Wliquid;
  Out2.W = Out2.Wgas + Out2.Wliquid;

  const bool Polytropic = Mode == cmDesign && PolytropicCheckFld().Checked();
  if (!Compression(In1, PRcore, Acrcy(), Polytropic, StationLoc(ltOut1), ETAcore, ETApolycore, Out1) ||
      !Compression(In1, PRduct, Acrcy(), Polytropic, StationLoc(ltOut2), ETAduct, ETApolyduct, Out2))
    return false;
  if (Mode == cmDesign) {
    Map->SF[iSFeta] = Divide(ETAcore, Etamapdescore, "Core map design efficiency");
    MapDuct->SF[iSFeta] = Divide(ETAduct, Etamapdesduct, "Duct map design efficiency");
  }
  return true;
}

void TFan::MapSplit(TCalcMode Mode) {
  // The duct fraction the maps see moves from the design one by CF of the actual change.
  const double BPRd = FBPRdes->Value();
  const double fd = BPR / (BPR + 1), fddes = BPRd / (BPRd + 1);
  const double xd = fddes + FCF->Value() * (fd - fddes);
  BPRmap = Divide(xd, 1 - xd, "Core flow fraction of the maps");
  if (Mode <= cmDesign) return;
  // Where the maps see a smaller duct share than the actual one, the duct exit carries core side
  // flow as well (and the other way round): the exit states are the flow-weighted mixtures.
  if (BPR > BPRmap) {
    const double k = Divide(BPR + 1, BPR, "Bypass ratio");
    Out2.H = (xd * Out2.H + (fd - xd) * Out1.H) * k;
    Out2.Pt = (xd * Out2.Pt + (fd - xd) * Out1.Pt) * k;
  } else {
    const double xc = 1 / (BPRmap + 1);
    Out1.H = (xc * Out1.H + (1 / (BPR + 1) - xc) * Out2.H) * (BPR + 1);
    Out1.Pt = (xc * Out1.Pt + (1 / (BPR + 1) - xc) * Out2.Pt) * (BPR + 1);
  }
}

void TFan::ExitMeans() {
  Wout = Out1.W + Out2.W;
  auto Mean = [&](double V1, double V2) {
    return Divide(Out1.W * V1 + Out2.W * V2, Wout, "Fan exit flow");
  };
  Ttoutmean = Mean(Out1.Tt, Out2.Tt);
  Ptoutmean = Mean(Out1.Pt, Out2.Pt);
  Houtmean = Mean(Out1.H, Out2.H);
  ETAmean = Mean(ETAcore, ETAduct);
  ETApoly = Mean(ETApolycore, ETApolyduct);
  Tmean = (In1.Tt + Ttoutmean) / 2;
}

bool TFan::HeatSoakStep(TCalcMode Mode) {
  Thsoak = Tmean;
  Qhsoak = 0;
  if (!HeatX().Checked()) return true;
  CalcHeatSoak(Mode, HeatSoakTFnr, In1.W, Tmean, AGmtl().Value(), FCds().Value(), Mmtl().Value(),
               CPmtl().Value(), Lmtl().Value(), Kmtl().Value(), In1.Composition, Wgashtdes,
               Cpgasavgdes, Thsoak, Qhsoak, Tauhsoak, Uhsoak, FChsoak);
  if (Mode != cmTransient) return true;
  // Half the soaked heat enters before the compression and is compressed with the gas: its
  // share of the work grows with the ratio of the absolute enthalpies (formation enthalpy left
  // out) of exit and entry, as in the compressor.
  dHWht = (Divide(FH0(In1.Composition, Ttoutmean), FH0(In1.Composition, In1.Tt),
                  "Entry absolute enthalpy") -
           1) *
          Divide(Qhsoak / 2, ETAmean, "Mean isentropic efficiency");
  const double Scale =
      Divide(dHWadiab + dHWht + Qhsoak, dHWadiab, "Fan work before heat soakage");
  Out1.H = Divide(Wcompcore * In1.H + dHWcore * Scale, Out1.W, "Core exit flow");
  Out2.H = Divide(Wcompduct * In1.H + dHWduct * Scale, Out2.W, "Duct exit flow");
  if (!GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1)) ||
      !GetT(Out2.H, Out2.Composition, Acrcy(), Out2.Tt, StationLoc(ltOut2)))
    return false;
  dHWcore *= Scale;
  dHWduct *= Scale;
  ExitMeans();
  dHWadiab += dHWht;
  return true;
}

bool TFan::VolumeDynamicsStep(TCalcMode Mode) {
  Ttoutmeanx = Ttoutmean;
  Houtmeanx = Houtmean;
  Wouttot = Wcomp;
  if (!CalcVdynamics(Mode, VoldynTFnr1, VoldynTFnr2, Volume().Value(), dHWadiab + Qhsoak, In1.Tt,
                     RH(In1.Composition, In1.Tt), In1.Pt, Wcomp, In1.FARat, Ptoutmean, Out1.FARat,
                     In1.Composition, Out1.Composition, Ttoutmean, Houtmean, Wouttot, Mdot, false))
    return false;
  // The gas stored in the volume changes both exits alike: each exit's enthalpy moves by the
  // mean's change (a ratio of enthalpies that count the formation enthalpy would be meaningless
  // near 298 K), their temperatures follow.
  const double dHmean = Houtmean - Houtmeanx;
  const double Tol = Acrcy();
  Out1.H += dHmean;
  Out2.H += dHmean;
  if (!GetT(Out1.H, Out1.Composition, Tol, Out1.Tt, StationLoc(ltOut1)) ||
      !GetT(Out2.H, Out2.Composition, Tol, Out2.Tt, StationLoc(ltOut2)))
    return false;
  Out1.W = Wouttot / (BPR + 1);
  Out2.W = Wouttot - Out1.W;
  Tmean = (In1.Tt + Ttoutmean) / 2;
  return true;
}

}  // namespace vyn
