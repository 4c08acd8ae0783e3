// The compressor: one gas path entry and exit on a shaft, with a compressor map (beta lines over
// corrected speed), bleeds, heat soakage and heat sink effects on the compression work, volume
// dynamics of the exit volume, variable geometry and deterioration.
//
// Design point: the map is read at its design point (Betamapdes, Ncmapdes) and scaled so that it
// gives the design pressure ratio, the entry corrected gas flow and the design efficiency:
//   SF[Nc]  = Ndes / (Ncmapdes x entry RotorspeedCorrectionFactor)
//   SF[PR]  = (PRdes - 1) / (PRmapdes - 1)
//   SF[Wc]  = entry corrected gas flow / Wcmapdes
//   SF[Eta] = ETA / Etamapdes
// Off-design: solver states "map beta value" (Betamap / Betamapdes) and, for the first
// free-state component of its shaft, "rotor speed" (N / Ndes); error "W-Wmap": (entry gas flow -
// map gas flow) / design entry gas flow.
// Per pass (Calc): speeds, map read, scaling with deterioration and variable geometry, surge
// margin, compression (CompressionStep), exit equilibrium, bleeds, flow error, heat effects,
// volume dynamics, shaft power.
#pragma once

#include <string>

#include "components/turbo/turbcomp.h"

namespace vyn {

class TCompressorMap;

class TComprform : public TTurbcompform {
 public:
  explicit TComprform(TVyncomp* AOwner);
  std::string ClassName() const override { return "TComprform"; }

  // ---- own fields
  double SurgeMargin = 0;  // %, of the scaled map
  double PRmapdes = 0;     // map pressure ratio at the design point
  double Winvoldyn = 0;    // kg/s, flow into the exit volume
  int istateBeta = 0, ierror1 = 0;

  // ---- controls
  TNumFld& PRdes() const { return *FPRdesFld; }
  TNumFld& HXratioNumFld() const { return *FHXratioNumFld; }
  TLabel& WerrorNoteLabel() const { return *FWerrorNoteLabel; }
  TNumFld& dPRperc() const { return *FdPRperc; }
  TCheckFld& Osm() const { return *FOsm; }
  // The map as the compressor map it is.
  TCompressorMap& CompressorMap() const;

  // ---- new virtual operation
  // SurgeMargin of the pass: with map option "Map" the scaled map's margin at the operating
  // point, else NaN (no surge line, no margin). Always true.
  virtual bool CalcSurgeMargin();

  // ---- overridden
  void SetDeterioration(TCalcMode CalcMode) override;
  void SaveDeterioration() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool Calc(TCalcMode Mode) override;
  // With map option "Map" and a map to read, the map is read at every design point, not only in
  // runs that need off-design maps: the design point's surge margin is the same whichever run
  // computes that point.
  bool UseDesignMaps() override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void DesignDataToLines(TStrings& Lines) override;
  void DeteriorationDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void AddMeasurementsAndConditions() override;
  void InitializeMapControls() override;
  bool ReadMap(TCalcMode Mode, double Beta, double ANc, double& Wc, double& Eta,
               double& APR) override;
  bool CorrectWorkForHeat(double Q) override { return CorrectCompression_with_Q(Q); }
  const TPublishedProperties* PublishedProperties() const override;

  // The exit state and work with the heat flux Q (W) into the gas: the fraction HXratio of it
  // enters before the compression and raises its work.
  bool CorrectCompression_with_Q(double Q);
  double GetdPRperc() const { return GetMapModPercentage(Map.get(), iSFpr, *FdPRperc); }

  // ---- handlers
  void FormShow() override;
  void FormActivate();

 private:
  // The steps of Calc.
  void DesignScaling();
  bool CompressionStep(TCalcMode Mode);
  bool BleedStep(TCalcMode Mode);
  bool VolumeDynamicsStep(TCalcMode Mode);

  TNumFld* FPRdesFld;
  TNumFld* FHXratioNumFld;
  TLabel* FWerrorNoteLabel;
  TNumFld* FdPRperc;
  TCheckFld* FOsm;
  bool FMapRead = false;  // the map was read in this pass
};

}  // namespace vyn
