// The recuperator: a heat exchanger between two gas path flows of the model, flow 1 (In1 -> Out1)
// and flow 2 (In2 -> Out2), each fed by another gas path component.
//
// The two streams reach the recuperator at different places of the calculation order, so the model
// lists it twice and calls it twice per evaluation: each call computes the stream whose feeding
// component is already calculated (pressure loss, bleeds, volume dynamics of the duct base, with
// the heat flux its state gives), and the call that finds both streams computed does the heat
// transfer, the two error equations and the exit equilibrium. Off design the states are the heat
// fluxes the streams are given, scaled by the design heat flux,
//     Qstate1 = -(Q_des + (state1 - 1) Q_scale),  Qstate2 = Q_des + (state2 - 1) Q_scale,
// and the errors drive them to the fluxes the heat transfer yields (Q1, Q2).
//
// Beyond the base's fixed effectiveness and map, the off-design effectiveness may follow a default
// relation of the design-point effectiveness against the flow 1 mass flow per unit exchanger
// volume G = W1 / V (kg/(m3 s)), between a low and a high technology line per surface type:
//     primary:   low = 0.93074 - 0.00456 G,   high = 0.958462 - 0.0046154 G
//     secondary: low = 0.86 - 0.0066667 G,    high = 0.929412 - 0.0064706 G
//     eps = low + TechFact (high - low)
// or a custom table over G or over the heat capacity rate ratio; either is scaled through the
// design point, so it sets only the shape of the off-design effectiveness.
#pragma once

#include <functional>
#include <string>

#include "components/gaspath/hx.h"
#include "model/modelintf.h"

namespace vyn {

class THXForm : public THeatExchangerform, public ITwoStreamHXForm {
 public:
  explicit THXForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "THXForm"; }

  // ---- fields
  int istate2 = 0, ierror2 = 0;  // "Q2" state and "Q2-Qstate2" error (0: none)
  bool Initialized = false;      // CalcInit ran since the last ResetComp
  bool Out1Defined = false, Out2Defined = false;  // the streams computed in this evaluation
  double Qstate2 = 0;  // W, heat into flow 2 as the state gives it

  // ---- controls
  TGroupBox& HXParameterGB() const { return *FHXParameterGB; }
  TNumFld& TechFactNumFld() const { return *FTechFactNumFld; }
  TNumFld& HXVolumeNumFld() const { return *FHXVolumeNumFld; }
  TRadioGrpFld& HXTypeRG() const { return *FHXTypeRG; }
  TGroupBox& CustomHXEffGB() const { return *FCustomHXEffGB; }
  TNumGrid& CustomEffGrid() const { return *FCustomEffGrid; }
  TButton& CustomGraphButton() const { return *FCustomGraphButton; }
  TRadioGrpFld& VarTypeRGB() const { return *FVarTypeRGB; }
  // The graph window of the custom table ("&Show graph"), installed by the program.
  std::function<void(THXForm& Form)> OnShowCustomGraph;

  // ---- overridden
  void AfterLoad() override;
  void ResetComp() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool SetStateFromData() override;
  void CalculationReset() override;
  bool Calc_Effectiveness(TCalcMode Mode) override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void InitializeControlStates() override;
  void GeneralDataToLines(TStrings& Lines) override;
  void MapDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;

  // ---- handlers
  void VarTypeRGBClick();
  void CustomGraphButtonClick();
  void CustomEffGridColumns0UnitSystemChange();

 private:
  // On the call that computes the first stream of the evaluation: also when both feeding
  // components were calculated before the recuperator's first place in the order.
  bool DesignHeatFluxDue() const override { return !Out1Defined && !Out2Defined; }
  // The effectiveness model uses the exchanger volume (the default relation, or the custom table
  // over W/Vol).
  bool UsesVolume() const;
  // The states of this definition run are already there (the second of the two calls).
  bool StatesDefinedInThisRun() const;

  TGroupBox* FHXParameterGB;
  TNumFld *FTechFactNumFld, *FHXVolumeNumFld;
  TRadioGrpFld* FHXTypeRG;
  TGroupBox* FCustomHXEffGB;
  TNumGrid* FCustomEffGrid;
  TButton* FCustomGraphButton;
  TRadioGrpFld* FVarTypeRGB;
  std::string FVolumeMessage;  // made at CalcInit
};

// The recuperator of the program's dynamic models: the same component, with the heat soakage of
// the external walls offered on its form.
class THXrecupDynForm : public THXForm {
 public:
  explicit THXrecupDynForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "THXrecupDynForm"; }
};

}  // namespace vyn
