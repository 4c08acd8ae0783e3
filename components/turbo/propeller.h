// The propeller: a load on a shaft driven through a gearbox by a turbine, taking its air from the
// free stream (the flight conditions, not a gas path link), absorbing shaft power and giving
// thrust. It adds no solver states or errors: its speed is the shaft's, its power goes into the
// shaft's power balance that the driving turbine closes, and its thrust into the model's gross
// thrust.
//
// Three propeller types:
//   "Prescribed efficiency"  the propeller takes the whole net surplus power of its shaft (after
//                            every component of the evaluation, CalcModelGlobalParameterSums);
//                            thrust from the prescribed efficiency, held at or below the ideal
//                            (actuator disk) efficiency, and at zero flight speed from the static
//                            efficiency:
//                              P = (Vj^2 - V0^2) rho A (Vj + V0) / 4     ideal jet velocity Vj
//                              eta_id = 2 / (c + 1),  c = Vj / V0
//                              static: CT = (eta_static CPW sqrt(pi/2))^(2/3)
//   "Map / fixed pitch"      the propeller map gives CPW and efficiency at the advance ratio and
//                            the pitch angle field:
//                              J = V0 / (n D),  P = CPW rho n^3 D^5,  CT = eta CPW / J,
//                              F = CT rho n^2 D^4
//                            below the threshold J the thrust blends linearly from the static
//                            thrust (the map's static CT/CPW table) to the map thrust;
//   "Map / pitch control"    as the previous, the pitch angle from the pitch control linked to
//                            the control input (IPropPitchCtrlForm).
// The map is scaled at the design point: pitch angle, J, CPW and efficiency to the design fields.
//
// At a shaft speed below 1e-14 rpm there is neither power nor thrust and no map look-up (J and CPW
// would divide by the speed).
//
// Units: SI (m, rpm, W, N); angles in degrees.
#pragma once

#include <string>

#include "components/turbo/propellerintf.h"
#include "components/turbo/turbcomp.h"

namespace vyn {

class TPropellerMap;

// The items of the propeller type group.
enum TPropellerType : int { ptyPrescribedEta = 0, ptyMapFixedPitch = 1, ptyMapPitchControl = 2 };

class TPropellerForm : public TTurbcompform {
 public:
  explicit TPropellerForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPropellerForm"; }

  // ---- run-time fields
  int iSFppangle = 2, iSFj = 3, iSFcpw = 5;  // the map's scale factors (efficiency: iSFeta 4)
  double In1Rho = 0;     // kg/m3, free-stream static density
  double Aprop = 0;      // m2, disk area (design point)
  double Npersec = 0;    // 1/s
  double J = 0;          // advance ratio
  double Jcorr = 0;      // J for the map and the thrust coefficient: at least the threshold
  double Jmap = 0, Jmapdes = 0, PropPitchAnglemap = 0, PropPitchAnglemapdes = 0;
  double CPWmap = 0, CPWmapdes = 0;  // unscaled (ETAmap is the base's)
  double CPW = 0, CT = 0;
  double CToverCPW = 0;  // static thrust-to-power coefficient ratio
  double CFoverCPWmap = 0, CToverCPWmapdes = 0, SF_CToverCPW = 1;
  double PitchAngle = 0;     // degrees, pitch angle of the pass (the field or the pitch control)
  double FNprop = 0;         // N
  double FNprop_static = 0;  // N, static thrust part
  // The actuator disk of "Prescribed efficiency": jet velocity (m/s), thrust (N), efficiency,
  // power and thrust coefficients.
  double Vjet_id = 0, FNprop_id = 0, Eta_id = 0, CPW_id = 0, CT_id = 0;

  // ---- controls
  // General
  TRadioGrpFld& PropTypeRGFld() const { return *FPropTypeRGFld; }
  TNumFld& Dprop() const { return *FDprop; }
  TNumFld& PropPitchAngle() const { return *FPropPitchAngle; }
  TLabel& UsePBctrllabel() const { return *FUsePBctrllabel; }
  // Design
  TNumFld& Jdes() const { return *FJdes; }
  TLabel& JhintLabel() const { return *FJhintLabel; }
  TNumFld& CPWdes() const { return *FCPWdes; }
  TNumFld& PropPitchAngledes() const { return *FPropPitchAngledes; }
  TNumFld& CTstdes() const { return *FCTstdes; }
  TNumFld& Jthreshold() const { return *FJthreshold; }
  TNumFld& Etades_static() const { return *FEtades_static; }
  TRadioGrpFld& DesPropOptionRadioGrpFld() const { return *FDesPropOptionRadioGrpFld; }
  // Map
  TLabel& SetAmbCondDPLabel() const { return *FSetAmbCondDPLabel; }
  TGroupBox& MachEffectGroupBox() const { return *FMachEffectGroupBox; }
  TNumFld& Etacorr_Machcrit() const { return *FEtacorr_Machcrit; }
  TNumFld& Etacorr_a() const { return *FEtacorr_a; }
  // Output
  TCheckFld& OJ() const { return *FOJ; }
  TCheckFld& OpropPitchAngle() const { return *FOpropPitchAngle; }
  TCheckFld& OCPW() const { return *FOCPW; }
  TCheckFld& OFNprop() const { return *FOFNprop; }
  TCheckFld& Oct() const { return *FOct; }
  TCheckFld& Ostaticct() const { return *FOstaticct; }

  TPropellerType PropType() const { return static_cast<TPropellerType>(FPropTypeRGFld->ItemIndex()); }
  TPropellerMap& PropellerMap() const;

  // The residual of the ideal (actuator disk) power balance at jet velocity Vjet:
  //   dHWadiab - (Vjet^2 - V0^2) In1Rho Aprop (Vjet + V0) / 4,  V0 = In1.V
  // Its root is the ideal jet velocity of the absorbed power.
  double IdealProp_PowerBalance(double Vjet) const;

  // ---- overridden, in slot order
  void InitializeControlStates() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcModelGlobalParameterSums(TCalcMode Mode) override;
  // The pitch angle field shows the pitch control's angle of the converged point.
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  bool UseStdMap() override { return PropType() != ptyPrescribedEta; }
  // The map types read the map's static thrust table at the design point as well, also in a run
  // that needs no off-design maps.
  bool UseDesignMaps() override { return UseStdMap(); }
  bool InitShaft() override;
  // The exit is the free stream (the ideal jet velocity aside): no exit statics to find.
  bool CalcStaticExitProps(TCalcMode /*AMode*/) override { return true; }
  std::string PropUnusedWhy(const std::string& PropName) const override;
  std::string ControlInputUnusedWhy() const override {
    return PropType() == ptyMapPitchControl ? std::string()
                                            : "its pitch angle is not under pitch control";
  }
  TControlInputKinds ControlInputKinds() const override { return {&PitchControlKind}; }
  // Its map's factors scale also under "No scaling".
  bool MapFactorsAct() const override { return Map != nullptr; }
  const TPublishedProperties* PublishedProperties() const override;
  bool RunComputes(const TControlBase& Field) const override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void PropTypeRGFldClick();
  void DesPropOptionRadioGrpFldClick();

 private:
  // The steps of Calc.
  void DesignMapScaling();
  bool MapPoint(TCalcMode Mode);
  bool StaticThrust(TCalcMode Mode);
  // "Prescribed efficiency" in CalcModelGlobalParameterSums.
  bool PrescribedEfficiencyPoint();
  // Power, thrust and coefficients of a propeller that does not turn.
  void Standstill();
  // The pitch control on the control input; null when none is linked there.
  IPropPitchCtrlForm* PitchControl() const;
  // Writes V into the field unless it holds it already (a write formats the field's text).
  static void SetIfChanged(TNumFld& F, double V);

  TRadioGrpFld* FPropTypeRGFld;
  TNumFld *FDprop, *FPropPitchAngle;
  TLabel* FUsePBctrllabel;
  TNumFld* FJdes;
  TLabel* FJhintLabel;
  TNumFld *FCPWdes, *FPropPitchAngledes, *FCTstdes, *FJthreshold, *FEtades_static;
  TRadioGrpFld* FDesPropOptionRadioGrpFld;
  TLabel* FSetAmbCondDPLabel;
  TGroupBox* FMachEffectGroupBox;
  TNumFld *FEtacorr_Machcrit, *FEtacorr_a;
  TCheckFld *FOJ, *FOpropPitchAngle, *FOCPW, *FOFNprop, *FOct, *FOstaticct;
};

}  // namespace vyn
