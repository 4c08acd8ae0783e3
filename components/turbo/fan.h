// The fan: one entry, two exits on one rotor; exit 1 the core side, exit 2 the duct (bypass) side.
// Each side has its own compressor map (core map Map, duct map MapDuct), design pressure ratio
// and efficiency, scale factors and deterioration; one rotor speed, gear ratio and variable
// geometry setting serve both. It follows the compressor side by side: speed options, design-point
// scaling of both maps, surge margins, core-side bleeds, heat soakage and volume dynamics.
//
// Flows, with BPR the bypass ratio of the pass (a solver state, BPRdes at the design point):
//   entry shares        Wincore = W / (BPR + 1),  Winduct = W BPR / (BPR + 1)
//   map flows           Wc_side = SFeff[Wc] Wcmap_side (corrected); the exits carry the map gas
//                       flows split by BPR (plus the entry's liquid water in proportion)
//   flows the maps see  the correction factor CF (0..1) sets how much of a change of the split
//                       the maps see: CF 1 the actual split, CF 0 always the design split
//                         Wcorr = (1/(BPRdes + 1) - 1/(BPR + 1)) Wgas,in
//                         Wcoreeff = Wgas,in/(BPRdes + 1) - CF Wcorr
//                         Wducteff = BPRdes Wgas,in/(BPRdes + 1) + CF Wcorr
//                       and where they see another split than the actual one, part of one side's
//                       compressed flow leaves through the other exit (the exit states mix).
//   errors              "W-Wmap core" = (map gas flow core - Wcoreeff) / design entry gas flow,
//                       "W-Wmap duct" likewise
// States: "rotor speed" (first free-state component of the shaft), "Bypass ratio" (BPR/BPRdes,
// or BPR + 1 for a design ratio of 0), "core map beta", "duct map beta" (map option "Map").
// Shaft power: the enthalpy rise of both exit flows over the entry, divided by the gearbox
// efficiency ETAgearbox.
#pragma once

#include <memory>
#include <string>

#include "components/turbo/turbcomp.h"

namespace vyn {

class TCompressorMap;

class TFan : public TTurbcompform {
 public:
  explicit TFan(TVyncomp* AOwner);
  ~TFan() override;
  std::string ClassName() const override { return "TFan"; }

  // ---- own fields
  int istateBetacore = 0, istateBetaduct = 0, istateBPR = 0, ierrorWcore = 0, ierrorWduct = 0;
  double SurgeMarginCore = 0, SurgeMarginDuct = 0;  // %
  double BPR = 0;     // bypass ratio of the pass
  double BPRmap = 0;  // bypass ratio the maps see
  double Wcorr = 0;   // kg/s, flow shifted between the sides by the change of the split
  // Exit-flow-weighted means of the two sides; Tmean the mean of entry Tt and Ttoutmean.
  double Ttoutmean = 0, Ptoutmean = 0, Houtmean = 0, ETAmean = 0, Tmean = 0, Wout = 0,
         Wouttot = 0, Ttoutmeanx = 0, Houtmeanx = 0;
  // Per side, core then duct.
  double Etamapdescore = 0, Etamapdesduct = 0;
  double Ncmapcore = 0, Ncmapduct = 0;
  double Wcmapcore = 0, ETAmapcore = 0, PRmapcore = 0, Wcmapduct = 0, ETAmapduct = 0,
         PRmapduct = 0;
  double Wcmapdescore = 0, PRmapdescore = 0, Wcmapdesduct = 0, PRmapdesduct = 0;
  double Wcdescore = 0, Wcdesduct = 0;
  double ETAcore = 0, ETApolycore = 0, ETAduct = 0, ETApolyduct = 0;
  double PRcore = 0, PRduct = 0;
  double Wcompccore = 0, Wcompcduct = 0;
  double Wincore = 0, Winduct = 0;
  double Betamapcore = 0, Betamapduct = 0;
  double dHWcore = 0, dHWduct = 0;
  double Wcompcore = 0, Wcompduct = 0, Wcompcoregas = 0, Wcompductgas = 0;
  double Wcoreeff = 0, Wducteff = 0;
  std::unique_ptr<TMap> MapDuct;

  // ---- controls
  TNumFld& ETAgearbox() const { return *FETAgearbox; }
  TNumFld& CF() const { return *FCF; }
  TNumFld& BPRdes() const { return *FBPRdes; }
  TNumFld& PRdescore() const { return *FPRdescore; }
  TNumFld& PRdesduct() const { return *FPRdesduct; }
  TNumFld& ETAdesduct() const { return *FETAdesduct; }
  TCheckFld& NoWErrEqDuct() const { return *FNoWErrEqDuct; }
  TTabSheet& DuctMapTSheet() const { return *FDuctMapTSheet; }
  TNumFld& Ncmapdesduct() const { return *FNcmapdesduct; }
  TNumFld& Betamapdesduct() const { return *FBetamapdesduct; }
  TRadioGrpFld& DuctMapOptionsRadioGrpFld() const { return *FDuctMapOptionsRadioGrpFld; }
  TMapControlFrame& DuctMapControlFrame() const { return *FDuctMapControlFrame; }
  TCheckFld& DuctNoNegativeMapEtaCheckFld() const { return *FDuctNoNegativeMapEtaCheckFld; }
  TNumFld& dPRcoreperc() const { return *FdPRcoreperc; }
  TNumFld& dWcductperc() const { return *FdWcductperc; }
  TNumFld& dETAductperc() const { return *FdETAductperc; }
  TNumFld& dPRductperc() const { return *FdPRductperc; }
  TCheckFld& Obpr() const { return *FObpr; }
  TCheckFld& Osm() const { return *FOsm; }
  // Read from older projects only.
  TStringFld& MapFileNameDuctFld() const { return *FMapFileNameDuctFld; }
  TRadioBtnFld& MapLocalDuctRadioBtnFld() const { return *FMapLocalDuctRadioBtnFld; }
  TRadioBtnFld& MapFileDuctRadioBtnFld() const { return *FMapFileDuctRadioBtnFld; }
  TRadioGrpFld& MapInterpolTypeDuct() const { return *FMapInterpolTypeDuct; }
  TCheckFld& ResetMapSFDuctCheckFld() const { return *FResetMapSFDuctCheckFld; }

  int DuctMapOption() const { return FDuctMapOptionsRadioGrpFld->ItemIndex(); }

  // ---- new virtual operation
  // Both maps' outputs at their betas and map speeds (each only when its side uses a map and the
  // model needs off-design maps); negative efficiencies cut to 0 where the sides ask for it.
  // False when an interpolation fails.
  virtual bool ReadMaps(TCalcMode Mode, double Betacore, double Nccore, double Betaduct,
                        double Ncduct, double& Wccore, double& Etacore, double& APRcore,
                        double& Wcduct, double& Etaduct, double& APRduct);

  // ---- overridden
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  // The design point's shaft power passes the gearbox too: its efficiency, an off-design input
  // by where a user types it, is one of the design point's.
  bool DesignPointReads(const TControlBase& Field) const override;
  void SetDeterioration(TCalcMode CalcMode) override;
  void SaveDeterioration() override;
  void AfterLoad() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  void DeteriorationDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void AddMeasurementsAndConditions() override;
  void InitializeMapControls() override;
  bool InitMaps() override;
  // Both maps are read at every design point when each the fan uses has a map to read (see the
  // compressor).
  bool UseDesignMaps() override;
  void SetExitAreaCaptions() override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) override;
  void OutputUnscaledMapParsTo(TOutputTarget OutPutTarget) override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  bool VarGeomActs() const override;
  const TPublishedProperties* PublishedProperties() const override;

  // The deterioration deltas in percent as the model sees them.
  double GetdPRcoreperc() const { return GetMapModPercentage(Map.get(), iSFpr, *FdPRcoreperc); }
  double GetdPRductperc() const { return GetMapModPercentage(MapDuct.get(), iSFpr, *FdPRductperc); }
  double GetdWcductperc() const { return GetMapModPercentage(MapDuct.get(), iSFwc, *FdWcductperc); }
  double GetdETAductperc() const {
    return GetMapModPercentage(MapDuct.get(), iSFeta, *FdETAductperc);
  }

  // ---- handlers
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void DuctMapOptionsRadioGrpFldClick() { InitializeMapControls(); }

 private:
  // The steps of Calc.
  void DesignScaling(bool CoreRead, bool DuctRead);
  bool CompressionStep(TCalcMode Mode);
  void MapSplit(TCalcMode Mode);
  bool HeatSoakStep(TCalcMode Mode);
  bool VolumeDynamicsStep(TCalcMode Mode);
  // Means of the two exits, weighted by their flows.
  void ExitMeans();
  double StateOf(int Index) const;

  TNumFld *FETAgearbox, *FCF, *FBPRdes, *FPRdescore, *FPRdesduct, *FETAdesduct;
  TCheckFld* FNoWErrEqDuct;
  TTabSheet* FDuctMapTSheet;
  TNumFld *FNcmapdesduct, *FBetamapdesduct;
  TRadioGrpFld* FDuctMapOptionsRadioGrpFld;
  TMapControlFrame* FDuctMapControlFrame;
  TCheckFld* FDuctNoNegativeMapEtaCheckFld;
  TNumFld *FdPRcoreperc, *FdWcductperc, *FdETAductperc, *FdPRductperc;
  TCheckFld *FObpr, *FOsm;
  TStringFld* FMapFileNameDuctFld;
  TRadioBtnFld *FMapLocalDuctRadioBtnFld, *FMapFileDuctRadioBtnFld;
  TRadioGrpFld* FMapInterpolTypeDuct;
  TCheckFld* FResetMapSFDuctCheckFld;
  bool FCoreMapRead = false, FDuctMapRead = false;  // the maps were read in this pass
};

}  // namespace vyn
