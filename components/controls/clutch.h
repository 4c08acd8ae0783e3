// The friction clutch of a lift system: it couples an input shaft (driven by the engine's turbine)
// to an output shaft (driving the lift fan). An input control whose two inputs are the engagement
// (0 to 1) and the maximum static torque capacity, linked to the lift fan's control input.
//
// Locked, both shafts turn together and the input shaft carries the output shaft's inertia;
// slipping, the output shaft is a free shaft accelerated by the dynamic friction torque less the
// torque its load demands:
//   dN_out/dt = (TQdynamic - TQdemand) / (I_out 2 pi / 60)          [rpm/s]
//   TQstatic = engagement x static capacity,  TQdynamic = engagement x dynamic capacity.
// Locked or slipping is a discrete mode, decided at every evaluation by the load's call of
// SetClutchState and carried from one time step to the next by two previous-time-step elements:
//   was locked:   stays locked while TQdemand <= TQstatic (breaks loose above it);
//   was slipping: locks in the step where the slip speed Nin - Nout changes sign, provided
//                 TQdemand <= TQdynamic.
// The clutch adds no solver states or errors. The coupling of the shafts (SetShaftStates) follows
// the decision outside transients at once, in transients after each converged step. At the design
// point the clutch is fully engaged or fully disengaged.
//
// Units: SI (N m, W), shaft speeds in rpm.
#pragma once

#include <string>

#include "components/controls/inpctrl.h"
#include "components/turbo/liftfanintf.h"

namespace vyn {

class TShaft;
class TPrevtimestep;

class TSTOVLClutchForm : public TInpCtrlForm, public ISTOVLClutchForm {
 public:
  explicit TSTOVLClutchForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSTOVLClutchForm"; }

  // ---- run-time fields
  TShaft* Inshaft = nullptr;   // the model's; bound at the first evaluation of a run
  TShaft* Outshaft = nullptr;
  int dNprevFnr = -1, WasLockedFnr = -1;  // previous-time-step elements in TransFunctions
  double TQstatic = 0, TQdynamic = 0;     // N m, present capacities
  double omega_in = 0, omega_out = 0;     // rad/s
  double TQdemand = 0;                    // N m, demanded by the output shaft's load
  double Pload = 0;                       // W, TQdemand x omega_out
  double dN = 0, dNprev = 0;              // rpm, slip speed Nin - Nout, at the previous step
  bool Locked = true;
  double LockedVal = 1;                   // 1 locked, 0 free or slipping
  double WasLocked = 1;                   // LockedVal of the previous time step
  double Pin = 0, Pout = 0, Pfriction = 0;  // W
  double TQout = 0;                         // N m, delivered to the output shaft

  // ---- controls
  TNumFld& TQdynamicmax() const { return *FTQdynamicmax; }
  TNumFld& TQdynamicmaxdes() const { return *FTQdynamicmaxdes; }
  TStringFld& InputShaftID() const { return *FInputShaftID; }
  TStringFld& OutputShaftID() const { return *FOutputShaftID; }
  TCheckFld& TQmaxtransient() const { return *FTQmaxtransient; }
  TCheckFld& OLocked() const { return *FOLocked; }
  TCheckFld& OTQmax() const { return *FOTQmax; }
  TCheckFld& OTQ() const { return *FOTQ; }
  TCheckFld& OTQdemand() const { return *FOTQdemand; }
  TCheckFld& ONin() const { return *FONin; }
  TCheckFld& ONout() const { return *FONout; }
  TCheckFld& OdN() const { return *FOdN; }
  TCheckFld& OPin() const { return *FOPin; }
  TCheckFld& OPout() const { return *FOPout; }
  TCheckFld& OPfriction() const { return *FOPfriction; }

  // ---- the load's side (ISTOVLClutchForm)
  bool SetClutchState(TCalcMode Mode, double aTQload) override;
  // Applies the present locked or slipping state to the two shafts (speed, inertia, free-power
  // flag, accelerating torque) and records the locked value for the next time step.
  void SetShaftStates(TCalcMode Mode);

  // ---- overridden, in slot order
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  // Input 2 (the static capacity) follows the series table only with "TQ max transient enabled".
  void SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                         TNumFld& NumFld) override;
  // After a converged point: the coupling for the next evaluation or time step.
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  // A steady point at which the engaged clutch slips fails: the output shaft has no speed
  // balance outside a transient, so its torques would stand unequal.
  bool CalcNewStateEnd(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  // The dynamic torque capacity shows the table's third column as the inputs its first two.
  bool RunDrives(const TControlBase& Field) const override;
  // The component on the control link (the lift fan) asks the clutch for its torque itself:
  // whether that component reads a control input says nothing of the clutch.
  std::string BindsNothingWhy() const override;

  // ---- handlers
  void FormCreate() override;

 private:
  // The two shafts by their identifiers, once per run (the model makes its shafts anew at every
  // run start); false after the message when one is missing.
  bool BindShafts();
  bool ReadTransientTable();
  TPrevtimestep& Element(int Fnr) const;
  bool Failed(const std::string& Text, int HelpCtx);
  // The torque demand over the static capacity: Format takes the two, then the clutch is named.
  bool TorqueFailed(const char* Format);

  bool FSlipsAtSteadyPoint = false;  // set at a converged steady point, told at its end
  TNumFld *FTQdynamicmax, *FTQdynamicmaxdes;
  TStringFld *FInputShaftID, *FOutputShaftID;
  TCheckFld* FTQmaxtransient;
  TCheckFld *FOLocked, *FOTQmax, *FOTQ, *FOTQdemand, *FONin, *FONout, *FOdN, *FOPin, *FOPout,
      *FOPfriction;
};

// Registers the clutch under the name projects store (called by RegisterAllClasses).
void RegisterClutchClasses();

}  // namespace vyn
