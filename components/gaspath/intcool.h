// The intercooler: a heat exchanger between the gas path flow (flow 1, In1 -> Out1, with the duct
// base's pressure loss and bleeds) and a coolant stream (flow 2) that is no gas path link of the
// model: liquid water with the gas model's properties, or a fluid of a given constant Cp (its
// enthalpy counted from 0). The coolant's mass flow and inlet temperature are inputs, or come from
// an intercooler control component on the control-in link.
//
// There are no solver states: the heat flux follows from the effectiveness at the entries,
//     Q = eps x Q_max,
// the gas receives -Q (less half the heat the wall takes up), and the coolant exit temperature is
// iterated inside the component (at most 40 passes) with the coolant at constant pressure.
//
// The coolant stations are output as "w_in" and "w_out" (with the component suffix); they count
// as linked for the outputs without any component behind them.
#pragma once

#include <string>

#include "components/gaspath/hx.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// What an intercooler reads of the intercooler control on its control-in link (TICCtrlForm): the
// commanded coolant mass flow (kg/s) and coolant inlet temperature (K). At the design point the
// control takes the intercooler's design coolant flow and temperature as its inputs.
class IIntercoolerControl {
 public:
  virtual ~IIntercoolerControl() = default;
  virtual double ICCtrlInput1() const = 0;
  virtual double ICCtrlInput2() const = 0;
};

inline const TControlKindOf<IIntercoolerControl> IntercoolerControlKind{"an intercooler control"};

class TIntCoolForm : public THeatExchangerform, public IControlInputReader {
 public:
  explicit TIntCoolForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TIntCoolForm"; }

  // ---- controls
  TCheckFld& IntCoolerExternalControl() const { return *FIntCoolerExternalControl; }
  TLabel& UseIntCoolCtrlLabel() const { return *FUseIntCoolCtrlLabel; }
  TGroupBox& CtrlGroupBox() const { return *FCtrlGroupBox; }
  TNumFld& WCoolantFld() const { return *FWCoolantFld; }
  TNumFld& TinCoolantFld() const { return *FTinCoolantFld; }
  TGroupBox& DesGroupBox() const { return *FDesGroupBox; }
  TNumFld& WdesCoolantFld() const { return *FWdesCoolantFld; }
  TNumFld& TindesCoolantFld() const { return *FTindesCoolantFld; }
  TRadioGrpFld& CoolantTypeRGrpFld() const { return *FCoolantTypeRGrpFld; }
  TNumFld& CpcoolantFld() const { return *FCpcoolantFld; }
  // The coolant is water (Cp from the gas model), else a fluid of constant Cp.
  bool WaterCoolant() const { return FCoolantTypeRGrpFld->ItemIndex() == 0; }

  // ---- overridden
  bool CalcInit() override;
  void GetInputConditionsFromLinkedComponents(TCalcMode Mode) override;
  bool CalcEffdes() override;
  void CalcQdes_for_specified_Eff() override { Qdescalc = 0; }
  bool Calc(TCalcMode Mode) override;
  bool RunDrives(const TControlBase& Field) const override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  std::string ControlInputUnusedWhy() const override {
    return FIntCoolerExternalControl->Checked()
               ? THeatExchangerform::ControlInputUnusedWhy()
               : "\"External control of coolant flow\" is unchecked";
  }
  TControlInputKinds ControlInputKinds() const override { return {&IntercoolerControlKind}; }
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget Target) override;
  void Set_Station_and_Par_NumberStrings(TOutputTarget Target) override;
  bool HasLink(TLinktype LinkType) override;
  bool CheckLinkForOutput(TLinktype LinkType, TGasioLinkPar Par) override;
  bool StationLinked(TLinktype Link) const override;
  bool DefineStatesAndErrors(TCalcMode /*Mode*/) override { return true; }
  bool DefineStatesAndErrorsDP(TCalcMode /*Mode*/) override { return true; }
  bool SetStateFromData() override { return true; }
  void StateErrorInfoToLines(TStrings& /*Lines*/) override {}
  void StateErrorDPInfoToLines(TStrings& /*Lines*/) override {}
  void InitializeControlStates() override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;

  // ---- handlers
  void CoolantTypeRGrpFldClick();
  void IntCoolerExternalControlClick();

 protected:
  void SetWCpMapDesUnits(TNumFld& Fld, TUnitSystem Us) override;

 private:
  // The coolant exit from the heat it receives (Q2) at constant pressure; false when the water's
  // temperature cannot be found.
  bool CoolantExit();
  // The coolant inlet temperature Fld holds (of the group box Group): raises a Vynexception naming
  // the field, the intercooler and the control that set it, when it is no absolute temperature.
  double CoolantInletTemperature(TNumFld& Fld, const TGroupBox& Group) const;

  TCheckFld* FIntCoolerExternalControl;
  TLabel* FUseIntCoolCtrlLabel;
  TGroupBox *FCtrlGroupBox, *FDesGroupBox;
  TNumFld *FWCoolantFld, *FTinCoolantFld, *FWdesCoolantFld, *FTindesCoolantFld, *FCpcoolantFld;
  TRadioGrpFld* FCoolantTypeRGrpFld;
  // The coolant stations count as linked (while outputs are gathered or completed).
  bool FCoolantStationsLinked = false;
};

}  // namespace vyn
