// The lift fan of a lift system: a fan stage with a compressor map on a shaft of its own, driven
// through a friction clutch (TSTOVLClutchForm, linked to the fan's control input) from an engine
// shaft. On its gas path it is the compressor (map read by corrected speed and map beta, scaling
// at the design point, compression, exit equilibrium, heat soakage, volume dynamics); it differs
// in three things:
//   speed     its shaft is a free-power shaft without a speed state: the clutch sets the speed
//             when locked, and when slipping the shaft accelerates by the clutch torque less the
//             fan's torque (the model integrates it over the time step);
//   friction  a static friction or braking torque TQfriction (a series table may schedule it);
//   torque    the shaft torque it demands, friction and mechanical loss included, goes to the
//             clutch at the end of every evaluation, which decides locked or slipping:
//               Pshaft = TQfriction Omega + dHWadiab / ETAm,  TQshaft = Pshaft / Omega
//             (TQfriction alone at standstill).
// Off design it has the solver state "map beta value" and the error "W-Wmap", always (the
// "Disable massflow error equation" box is not shown: without the error the beta state would have
// no equation). A lift fan without a clutch on its control input is refused at the run start.
//
// Units: SI (rpm, W, N m, kg m2).
#pragma once

#include <string>

#include "components/turbo/compr.h"
#include "components/turbo/liftfanintf.h"

namespace vyn {

class TSTOVLLiftFanform : public TComprform {
 public:
  explicit TSTOVLLiftFanform(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLLiftFanform"; }

  // ---- run-time fields
  double dhad = 0;         // W, power accelerating the fan's rotor (transients)
  double Pshaft_stst = 0;  // W, shaft power with friction and mechanical loss
  ISTOVLClutchForm* Clutch = nullptr;  // on the control input; bound at the run start

  // ---- controls
  TNumFld& Ispinert() const { return *FIspinert; }
  TNumFld& ETAm() const { return *FETAm; }
  TNumFld& TQfriction() const { return *FTQfriction; }
  TNumFld& TQfrictiondes() const { return *FTQfrictiondes; }
  TCheckFld& Opaccel() const { return *FOpaccel; }
  TTabSheet& TransTabSheet() const { return *FTransTabSheet; }
  TTimeSeriesGrid& TransGrid() const { return *FTransGrid; }
  TCheckFld& TransEnable() const { return *FTransEnable; }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FormActivate();
  void TransTabSheetEnter();

  // The friction torque shows the transient table's at every point of a series or transient.
  bool RunDrives(const TControlBase& Field) const override;
  // Its control input is the clutch that drives it, always read.
  std::string ControlInputUnusedWhy() const override { return {}; }
  TControlInputKinds ControlInputKinds() const override { return {&ClutchKind}; }

 private:
  // The friction torque of the series table at the model time (with "Transient input activated"
  // and two rows or more); false when the table cannot be read.
  bool ReadTransientTable(TCalcMode Mode);

  TNumFld *FIspinert, *FETAm, *FTQfriction, *FTQfrictiondes;
  TCheckFld* FOpaccel;
  TTabSheet* FTransTabSheet;
  TTimeSeriesGrid* FTransGrid;
  TCheckFld* FTransEnable;
};

}  // namespace vyn
