// Rotor shafts and bleeds: the model objects that are not drawn on the model panel.
//
// A shaft couples the turbomachinery components that name it: it carries the rotor speed, the power
// balance of one evaluation and, in transients, the speed history and the explicit Euler step of a
// free power shaft. A bleed is a flow taken from a gas path component and delivered elsewhere; the
// owning component computes it (CalcBleed), the takers register their share (CheckBleedflow).
// The model owns both lists (TShaftList, TBleedList); components find their objects by ID or
// number. The list routines below are what the model's operations of the same names run.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/numerics/matrix.h"
#include "kernel/thermo/vyntypes.h"

namespace vyn {

class TVyncompform;

// ---- shaft ------------------------------------------------------------------------------------
class TShaft {
 public:
  // Speeds in rpm, inertia in kg m2. The ID is kept trimmed.
  TShaft(int aistate, std::string_view aID, double aNtdes, double aIinert);

  double Pabsorbed = 0;       // W, summed by the components in one evaluation
  double Nt = 0;              // rpm
  double Ntdes = 0;           // rpm
  double Ncperc = 100;        // % of design, corrected
  double Nperc = 100;         // % of design
  double Ntprev = 0;          // rpm, previous time level
  double Ndot = 0;            // rpm/s
  double Tcorr = T_slst;      // K, temperature for speed correction
  double TQaccFP = 0;         // N m, accelerating torque of a free power shaft
  double Ntprev2 = 0;         // rpm, two time levels back
  double Ndot_ABCD = 0;       // rpm/s imposed while the state-space model is generated
  double Iinert = 0;          // kg m2
  double Iinertvariable = 0;  // kg m2, additional variable inertia
  double PWsurplus = 0;       // W
  double Pdes = 0;            // W
  std::string ID;
  // The turbomachine that gave the shaft its design speed, and how, as a message names it; empty
  // while none did (a rotating duct that made the shaft gave it its own only as a stand-in).
  std::string DesignSpeedFrom;
  int istate = 0;             // solver state of the shaft, 0 for none
  bool Speed_is_Set = false;
  bool FreePwr = false;
  bool TurbineDrive = false;
  // A free power shaft that a control governs or loads: off design its speed is a solver state
  // closed by its power balance in every mode but the transient, where it is integrated. Set by
  // its free power turbine when the run starts (the shaft is made anew for every run).
  bool FreePwrBalanced = false;
  // N m, the accelerating torque the last time step was taken with: that of the converged point
  // it started from. A step redone shorter (ResetTime) takes it again, not the torque the
  // iteration of the failed step last left in TQaccFP.
  double TQaccStep = 0;
  double TQaccStepPrev = 0;  // of the step before it (StepBackTime goes back to it)
  double StepTaken = 0;      // s, the last time step a free power shaft's speed was stepped by
  // N m/rpm, how a free power shaft's accelerating torque changes with its speed at the point
  // its next step starts from, the rest of the model following the speed within the step (set
  // by the model's check of the step, transientswing.h, which also decides whether the step is
  // taken): alone, the step would multiply a deviation of the speed by
  // 1 + TQslope dt / (I 2 pi / 60). 0 until measured.
  double TQslope = 0;

  void SetDesignSpeed(double aNtdes);
  // A turbomachine gave the design speed: it, not a component that turns along, sets the speed.
  bool DesignSpeedGiven() const { return !DesignSpeedFrom.empty(); }
  // Power that accelerates the rotor, W. A zero time step gives no acceleration (Ndot = 0) instead
  // of a division by zero.
  double PWaccel(double adt, TCalcMode Mode);
  void SetTQaccFP(double aTQ) { TQaccFP = aTQ; }
  void SetSteadyState();
  // Accepted time step; a free power shaft integrates its speed (explicit Euler) with the
  // accelerating torque of the converged point (TQaccFP, kept as TQaccStep).
  void StepTime(double adt);
  // The step was changed after it began: redo a free power shaft's Euler step with the new step,
  // from the same point and at the same torque (TQaccStep).
  void ResetTime(double adt_new);
  void StepBackTime();
  double Omega() const;  // rad/s
  // rpm/s per N m: how fast a torque turns the rotor up; 0 without inertia.
  double SpeedRatePerTorque() const;
  // Empty while the speed integrated by StepTime or ResetTime is one a rotor can have; otherwise
  // what is wrong with it: a speed that is no number, or one that reached zero or turned
  // backwards (a shaft at rest that stays at rest is sound). (A step that would swing the speed
  // is refused before it is taken, by the model's check at the point it starts from.)
  std::string IntegratedSpeedFault() const;
  // s, the longest time step at which the explicit speed step of a free power shaft, alone,
  // damps a deviation of its speed instead of swinging further at every step, from the measured
  // torque slope (TQslope): 2 I (2 pi / 60) / -TQslope. 0 when the torque does not fall as the
  // speed rises, or was not measured.
  double StableStep() const;

 private:
  double FreePowerSpeedStep(double TQ, double adt) const;
  // The measured StableStep, else estimated from the last two points' swing (0 when they show
  // none): a longer step overshoots by more than it corrects.
  double StableStepLimit() const;
};

// ---- bleeds -----------------------------------------------------------------------------------
enum TBleedtype : int { btNone, btWconst, btFracconst, btControl, btMap };
inline constexpr std::array<std::string_view, 5> TBleedtypeNames = {
    "btNone", "btWconst", "btFracconst", "btControl", "btMap"};
constexpr const auto& EnumNames(TBleedtype) { return TBleedtypeNames; }
// The texts shown in the bleeds grids.
inline constexpr std::array<std::string_view, 5> Bleedtypename = {
    "None", "Flow W Constant", "Fraction constant", "Externally Controlled", "Determined by Map"};

// The kind whose Bleedtypename equals Text ignoring case; btNone when none does.
TBleedtype GetBleedType(std::string_view Text);

// What a bleed reads of the control component of a btControl bleed (a bleed control, which lives
// above the model and implements this).
class IBleedControl {
 public:
  virtual ~IBleedControl() = default;
  // The control's input value: its design value (Input1valdes) when Design, else Input1val.
  virtual double BleedCtrlInput(bool Design) const = 0;
  // The control's leak scale factor SFleak.
  virtual double BleedCtrlSFleak() const = 0;
  // The first item of the control's model option group is chosen: the input is the bleed flow in
  // kg/s; otherwise it is a fraction of the component's entry flow.
  virtual bool BleedCtrlAbsoluteFlow() const = 0;
};

// The running sums a gas path component keeps over its bleeds.
struct TBleedSums {
  double Wtot = 0;  // bleed flow
  double Weff = 0;  // flow that did the whole compression work
  double WH = 0;    // flow x enthalpy
  double WRH = 0;   // flow x sensible enthalpy
  double dWH = 0;   // flow x enthalpy rise not done on the bleed
};

class TBleed {
 public:
  TBleed(TVyncompform* AComp, int Anr, TBleedtype Atype, double AW, double AFracW, double AFracdh);

  TVyncompform* Comp = nullptr;  // owning gas path component
  int Nr = 0;
  double FracW = 0;   // bleed flow / the component's entry flow
  double Fracdh = 0;  // fraction of the component's enthalpy (pressure) rise at the take-off
  double Fwused = 0;  // share taken in by other components in this evaluation
  TBleedtype BleedType = btNone;
  IBleedControl* CtrlForm = nullptr;
  TGasconditions BleedFlowConditions;  // W, Pt, Tt, H and Composition are set

  // Computes the bleed from the component's entry state FlowIn and its step (specific enthalpy rise
  // dH, pressure rise dP, polytropic efficiency; EtaPolytropic <= 1e-14 means none) and adds it to
  // the component's sums. Wext is the flow of a btMap bleed; GenAcrcy the accuracy of the
  // temperature iteration. False, with the message shown, for an untyped bleed or a failed
  // temperature iteration.
  bool CalcBleed(TCalcMode Mode, const TGasconditions& FlowIn, double GenAcrcy, double Wext,
                 double dH, double dP, double EtaPolytropic, TBleedSums& Sums);

 private:
  // The temperature iteration's error context, made when the number changes rather than in every
  // evaluation.
  const std::string& TErrorContext();
  std::string FTErrorContext;
  int FTErrorContextNr = 0;
};

using TShaftList = std::vector<std::unique_ptr<TShaft>>;
using TBleedList = std::vector<std::unique_ptr<TBleed>>;

// First shaft whose ID equals aID trimmed (case counts); null when none.
TShaft* GetShaftbyID(const TShaftList& Shafts, std::string_view aID);
// First bleed with that number; null when none.
TBleed* GetBleedbyNr(const TBleedList& Bleeds, int aNr);
void ResetUsedBleedFlows(const TBleedList& Bleeds);
// Registers that a component takes the fraction blfraction of bleed blnr. Errorstr names the taker
// in the messages. False, with the message shown, for an unknown bleed or when the fractions taken
// add up to more than 1 (+1e-14).
bool CheckBleedflow(const TBleedList& Bleeds, int blnr, double blfraction,
                    const std::string& Errorstr);

}  // namespace vyn
