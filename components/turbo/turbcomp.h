// The base form of every gas path component on a rotor shaft: compressor, fan, turbine,
// propeller and lift fan.
//
// It adds to the gas path base what they all share, and does no thermodynamics of its own:
//   shaft        the component names a shaft by a short identifier ("ShaftID"); components naming
//                the same identifier share one TShaft of the model (InitShaft, at CalcInit);
//   speed        the rotor speed option (ModelOpt): 0 a solver state of the shaft, 1 user
//                specified (Nuserspec), 2 taken from the shaft, set earlier in the calculation
//                order; the gear ratio is impeller speed / shaft speed;
//   map          the map design point (Betamapdes, Ncmapdes) and the scale factor indices
//                (iSFnc 2, iSFwc 3, iSFeta 4, iSFpr 5); the descendant reads its map through the
//                virtual ReadMap and sets the scale factors at the design point;
//   geometry     a vane/blade angle from a schedule over Nc [%] or PR, or from a variable geometry
//                control, acting on map flow, pressure ratio and efficiency (SetVariableGeom);
//   deterioration  delta corrected flow and efficiency as map deterioration factors;
//   results      speeds, corrected speeds, power, torque, efficiencies, map outputs, flow error,
//                with their output parameters, measurements and report lines.
//
// A descendant's Calc, after this Calc (the gas path base's: entry conditions), typically:
//   N = RotorSpeedByOption(); SetShaftSpeed(N)       the speed option
//   design: N = Ndes; Ncmap = Ncmapdes; SF[iSFnc] = DesignSFnc(Ncmapdes) (or 1 without maps)
//   off-design: Ncmap = MapSpeed(SF[iSFnc])
//   CalcSpeedParameters(Mode)                          Nc, Ncdes, Ncperc, Nperc
//   ReadMap(...)                                       Wcmap, ETAmap, PRmap
//   design: scale factors from the design point; off-design: map loaded and scaled
//   SetDeterioration(Mode); SetVariableGeom(Mode)      before the map outputs are scaled
//   the thermodynamic step, ExitEquilibrium(Out1), bleeds, CalcHeatEffects(Mode, In1), volume
//   dynamics, then the shaft: AbsorbShaftPower(P) (compressor, fan) or its own bookkeeping.
//
// Divisions by a speed, a gear ratio or a correction factor are guarded: a zero divisor is
// reported as a Vynexception naming the quantity and the component (the model shows it as the
// component's calculation error); torque at standstill is 0.
//
// Units: SI (rpm for rotor speeds, W, N m, kg/s).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "components/gaspath/giocomp.h"
#include "model/ctrlinputkind.h"
#include "model/options/outpopt.h"

namespace vyn {

// The range of the gear ratios (impeller speed / shaft speed).
inline constexpr double MinGearRatio = 1e-3, MaxGearRatio = 1e3;

class TVynLink;

// What a turbomachine with external vane angle control reads of the variable geometry control on
// its control input (TVGControlForm): the vane/blade angle in its Input1 field, degrees.
class IVaneAngleControl {
 public:
  virtual ~IVaneAngleControl() = default;
  virtual double VGCtrlInput1() const = 0;
};

inline const TControlKindOf<IVaneAngleControl> VaneAngleControlKind{"a variable geometry control"};

class TTurbcompform : public TGasiocompform,
                      public IComponentOutputOptions,
                      public IControlInputReader {
 public:
  explicit TTurbcompform(TVyncomp* AOwner);
  std::string ClassName() const override { return "TTurbcompform"; }

  // ---- calculation fields (the speed, power and efficiency results serve every descendant)
  int istateN = 0;          // solver state of the rotor speed (the shaft's); <= 0: none
  double Etamapdes = 0;     // map efficiency at the design point
  double N = 0;             // rpm, rotor speed (impeller side of the gear)
  double Nperc = 0;         // %, Npercdes N / Ndes
  double Nc = 0;            // rpm, N / entry RotorspeedCorrectionFactor
  double Ncdes = 0;         // Nc at the design point
  double Ncperc = 0;        // %, Nc / Ncdes
  double Ncmap = 0;         // map corrected speed, N / (SF[iSFnc] x RotorspeedCorrectionFactor)
  double ETAmap = 0, PRmap = 0;  // unscaled map outputs (the flow is the base's Wcmap)
  double ETA = 0;           // isentropic efficiency
  double ETApoly = 0;       // polytropic efficiency
  double Omega = 0;         // rad/s (the lift fan sets it)
  double dHWadiab = 0;      // W, shaft power absorbed (compressor, fan) or delivered (turbine)
  double dHWadiab_des = 0;  // W, at the design point
  double Werror = 0;        // relative mass flow error
  int iSFnc = 2, iSFpr = 5;
  TVynLink* ControlLink = nullptr;  // the control input, shown for external vane angle control
  TShaft* Shaft = nullptr;         // the model's (never freed here); null before CalcInit
  double InputVar = 0;      // input of the variable geometry schedule
  double Betamap = 0;       // map beta of the pass
  double GearRatio = 1;     // impeller speed / shaft speed of the pass
  double TQshaft = 0;       // N m
  double VaneAngle = 0;     // degrees, vane/blade angle deviation

  // ---- controls
  // General
  TStringFld& ShaftID() const { return *FShaftID; }
  TNumFld& Nuserspec() const { return *FNuserspec; }
  TNumFld& GearRatioNumFld() const { return *FGearRatioNumFld; }
  // Design
  TNumFld& Ndes() const { return *FNdes; }
  TNumFld& Npercdes() const { return *FNpercdes; }
  TNumFld& DesGearRatioNumFld() const { return *FDesGearRatioNumFld; }
  TNumFld& ETAdes() const { return *FETAdes; }
  TCheckFld& PolytropicCheckFld() const { return *FPolytropicCheckFld; }
  TCheckFld& NoWErrEq() const { return *FNoWErrEq; }
  TNumFld& Dtip() const { return *FDtip; }
  // Map
  TNumFld& Betamapdes() const { return *FBetamapdes; }
  TNumFld& Ncmapdes() const { return *FNcmapdes; }
  TCheckFld& NoNegativeMapEtaCheckFld() const { return *FNoNegativeMapEtaCheckFld; }
  // Deterioration (dWcperc is the gas path base's)
  TNumFld& dETAperc() const { return *FdETAperc; }
  // Variable Geometry
  TRadioGrpFld& SchedParamRadioGrp() const { return *FSchedParamRadioGrp; }
  TNumFld& VGetaeffect() const { return *FVGetaeffect; }
  TNumFld& VGwceffect() const { return *FVGwceffect; }
  TNumFld& VGpreffect() const { return *FVGpreffect; }
  TCheckFld& VarGeomExternalControl() const { return *FVarGeomExternalControl; }
  TGroupBox& VarGeomExtCtrlGbox() const { return *FVarGeomExtCtrlGbox; }
  TNumFld& VGcontrolnr() const { return *FVGcontrolnr; }
  // Output
  TCheckFld& Oncperc() const { return *FOncperc; }
  TCheckFld& Odhw() const { return *FOdhw; }
  TCheckFld& Oeta() const { return *FOeta; }
  TCheckFld& Otq() const { return *FOtq; }
  TCheckFld& Oetapoly() const { return *FOetapoly; }
  TCheckFld& OWerr() const { return *FOWerr; }
  TCheckFld& Oncomprpm() const { return *FOncomprpm; }
  TCheckFld& Oncompperc() const { return *FOncompperc; }
  TCheckFld& Ogearratio() const { return *FOgearratio; }
  TCheckFld& OIGVangleCheckFld() const { return *FOIGVangleCheckFld; }
  TCheckFld& Obetamap() const { return *FObetamap; }
  TCheckFld& Onrpm() const { return *FOnrpm; }
  TCheckFld& Onperc() const { return *FOnperc; }

  // ---- new virtual operations, in slot order
  virtual std::string ShaftIDstr() { return FShaftID->Text(); }
  // Binds the component to its shaft (created when no component named it yet); false after the
  // message when the identifier is empty.
  virtual bool InitShaft();
  // The map's corrected flow, efficiency and pressure ratio at map beta Beta and map corrected
  // speed ANc; false here (no map at this level).
  virtual bool ReadMap(TCalcMode Mode, double Beta, double ANc, double& Wc, double& Eta,
                       double& APR);

  // ---- overridden
  void InitializeControlStates() override;
  void SetDeterioration(TCalcMode CalcMode) override;
  void SaveDeterioration() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  std::string LimitDecidedPoint() override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void DeteriorationDataToLines(TStrings& Lines) override;
  bool CheckComponent(TCalcMode Mode) override;
  void AddMeasurementsAndConditions() override;
  void InitializeMapControls() override;
  void SetMapCurveOutput() override;
  void ReSetMapCurveOutput() override;
  void SetOutputOptionsFromList(bool DoSetMapParms) override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  void OutputUnscaledMapParsTo(TOutputTarget OutPutTarget) override;
  void VarGeometryDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  bool UseStdMap() override { return MapOption() < 2; }
  std::string PropUnusedWhy(const std::string& PropName) const override;
  // Its control input gives the variable geometry's angle, read only under external control of
  // the applied schedule.
  std::string ControlInputUnusedWhy() const override;
  // Under external vane angle control, a variable geometry control.
  TControlInputKinds ControlInputKinds() const override { return {&VaneAngleControlKind}; }
  // Whether the scale factors of the map, with its deterioration and variable geometry factors,
  // act on what it gives: there is a map, and it is not read unscaled ("No scaling").
  virtual bool MapFactorsAct() const;
  // Whether the variable geometry's effects act on a map read (the fan's reach its duct map too).
  virtual bool VarGeomActs() const { return MapFactorsAct(); }
  const TPublishedProperties* PublishedProperties() const override;
  std::string PropNotDrivable(const TPublishedProperty& P, bool Design = false) const override;
  // The output options of the model (IComponentOutputOptions): the shaft speed boxes are kept
  // only for the first component of each shaft in ShaftIDList, which then lists the shaft.
  void GetOutputOptionsFromLinkedComponents() override;
  void SetINOutputOptionsInLinkedComps() override;
  void SetOutputOptionsFromList(const std::vector<std::string>& List, bool DoSetMapParms,
                                std::vector<std::string>& ShaftIDList) override;
  bool IsTurbomachinery() const override { return true; }
  bool OutputsShaftSpeed(std::string& ShaftID) const override;

  // ---- variable geometry and map scale factors
  // The vane angle for the schedule input AInputVar: from the control with external control on
  // (GetInputConditionsFromLinkedComponents set it), else interpolated in the schedule; false
  // when the interpolation fails.
  bool GetVaneAngle(double AInputVar, double& Angle);
  // The map's variable geometry factors SFvg for the pass (all 1 at the design point or without a
  // schedule); false when the schedule cannot be read.
  bool SetVariableGeom(TCalcMode CalcMode);
  double GetSFnc() const;
  void SetSFnc(double Value);
  double GetSFpr() const;
  void SetSFpr(double Value);
  // The deterioration deltas in percent as the model sees them (GetMapModPercentage).
  double GetdWcperc() const { return GetMapModPercentage(Map.get(), iSFwc, dWcperc()); }
  double GetdETAperc() const { return GetMapModPercentage(Map.get(), iSFeta, *FdETAperc); }

  // ---- steps of the descendants' Calc
  // The item of the speed option and of the map option ("Map", "Operating Line", "No Map").
  int SpeedOption() const { return ModelOpt().ItemIndex(); }
  int MapOption() const { return MapOptionsRadioGrpFld().ItemIndex(); }
  // The model needs off-design maps (false outside a model).
  bool NeedODmaps() const;
  // Whether a map can be read in a run that needs no off-design maps: a file is named for it, or
  // the project keeps it.
  static bool MapToRead(const TMapControlFrame& Frame, const TMap* AMap);
  // N by the speed option: 0 Ndes x state x GearRatio / design gear ratio (the state is the
  // shaft's speed relative to its design speed; 1 without a state), 1 Nuserspec, otherwise the
  // shaft speed x GearRatio.
  double RotorSpeedByOption();
  // Shaft speed := AN / GearRatio.
  void SetShaftSpeed(double AN);
  // N of the pass and the shaft speed from it: Ndes at the design point, else by the speed
  // option (the shaft keeps its speed where the component takes it from there).
  void SetRotorSpeed(TCalcMode Mode);
  // The speed state from N, when the component owns it.
  void SpeedStateFromData();
  // The speed state at the component's speed AN: the shaft's speed (AN / GearRatio) relative to
  // its design speed (Ndes / design gear ratio).
  double SpeedStateOf(double AN);
  // Ndes / (ANcmapdes x entry RotorspeedCorrectionFactor): SF[iSFnc] at the design point.
  double DesignSFnc(double ANcmapdes);
  // N / (ASFnc x entry RotorspeedCorrectionFactor).
  double MapSpeed(double ASFnc);
  // Nc, Ncdes (design point), Ncperc, Nperc from N and the entry.
  void CalcSpeedParameters(TCalcMode Mode);
  // Torque of the shaft power P at N; 0 at standstill.
  double TorqueAt(double P) const;
  // The shaft after an absorbing component: power added, speed percentages, and (first in the
  // pass) the corrected speed percentage and correction temperature.
  void AbsorbShaftPower(double P);
  // A speed percentage of this component (of its design speed) as its shaft's (of the shaft's
  // design speed, Ndes / design gear ratio): Percent x design gear ratio / GearRatio. A geared
  // component at its design speed and gear ratio gives 100, whatever that gear ratio.
  double ShaftPercent(double Percent);
  // The shaft's design speed, rpm: Ndes / design gear ratio (Ndes where that ratio is no
  // number or zero, which the run refuses in its first pass).
  double ShaftDesignSpeed() const;
  // Heat soakage (flow 1) and the flow-1 heat sinks on the pass from Entry to Out1: Thsoak,
  // Qhsoak, Qtotal, AvgGCFlowtemp, Qheatsinkflow1; then, when heat soakage acts (transients) or
  // a heat sink is on, CorrectWorkForHeat(Qtotal). False when a step fails.
  bool CalcHeatEffects(TCalcMode Mode, TGasconditions& Entry);
  // The descendant's correction of its exit state and work for the heat Q (W) into the gas.
  virtual bool CorrectWorkForHeat(double /*Q*/) { return true; }
  // The speed state of the shaft, defined by its first component in the calculation order: a
  // state "rotor speed" with the free-state speed option, none (index -1) with the others.
  void DefineSpeedState();
  // Design-point scaling of one map (or map side) AMap. With MapRead the map's outputs at its
  // design point become the map design values and SF[PR], SF[Wc] scale them to the design
  // pressure ratio APRdes and corrected flow AWcdes (SF[Eta] follows from the compression);
  // without, the design values stand in for the map's (factors 1, map not scaled).
  void ScaleMapAtDesign(TMap& AMap, bool MapRead, double APRdes, double AWcdes, double AETAdes,
                        double& AWcmap, double& AETAmap, double& APRmap, double& AWcmapdes,
                        double& AEtamapdes, double& APRmapdes);
  // The surge margin of the scaled compressor map AMap at the map point (AWcmap, APRmap), %:
  // both pressure rises scale with SFeff[PR].
  double ScaledSurgeMargin(const TMap& AMap, double AWcmap, double APRmap);

  // Shows or hides the control input (the links are redone when it changes outside loading).
  void SetControlLinkVisible(bool Shown);

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void ApplyVarGeomScheduleClick();
  void VarGeomExternalControlClick();
  void SchedParamRadioGrpClick();
  void DeterioratedClick();

 protected:
  // The scaled pressure ratio a map gave, or Bound where the map gave less: a ratio the pass
  // cannot take (a turbine expands, no machine passes gas at a ratio of 0). The pass goes on at
  // the bound (an iteration may cross there on its way); a point that converges with the ratio
  // held is refused by LimitDecidedPoint, which names Side (the fan's "core" or "duct").
  double HoldMapPR(double ScaledPR, double Bound, const char* Side = nullptr);
  // The text of LimitDecidedPoint for a held ratio; empty when none was held in the pass.
  std::string HeldMapPRText();
  // The model's state Index (1 when the model or the index is missing).
  double StateValue(int Index) const;
  // The model's error Index := Value (nothing for an index <= 0).
  void SetError(int Index, double Value);
  // Adds Value under Name + Suffix with the component's unit system.
  void AddOutput(TOutputTarget Target, std::string_view Name, std::string_view Suffix,
                 double Value, TParType Kind);

 private:
  void CreateOutputBoxes();
  void SetupVarGeomGrid();
  // The ratio the map gave where HoldMapPR held it (NaN: none in this pass), its bound and side.
  double FHeldMapPR = NAN, FHeldMapPRBound = NAN;
  const char* FHeldMapPRSide = nullptr;
  void RefreshStatesIfShown();

  TStringFld* FShaftID;
  TLabel* FShaftIDLabel;
  TNumFld *FNuserspec, *FGearRatioNumFld;
  TNumFld *FNdes, *FNpercdes, *FDesGearRatioNumFld, *FETAdes;
  TCheckFld *FPolytropicCheckFld, *FNoWErrEq;
  TNumFld* FDtip;
  TNumFld *FBetamapdes, *FNcmapdes;
  TCheckFld* FNoNegativeMapEtaCheckFld;
  TNumFld* FdETAperc;
  TRadioGrpFld* FSchedParamRadioGrp;
  TNumFld *FVGetaeffect, *FVGwceffect, *FVGpreffect;
  TCheckFld* FVarGeomExternalControl;
  TGroupBox* FVarGeomExtCtrlGbox;
  TNumFld* FVGcontrolnr;
  TCheckFld *FOncperc, *FOdhw, *FOeta, *FOtq, *FOetapoly, *FOWerr, *FOncomprpm, *FOncompperc,
      *FOgearratio, *FOIGVangleCheckFld, *FObetamap, *FOnrpm, *FOnperc;
};

}  // namespace vyn
