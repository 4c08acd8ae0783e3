// The afterburner fuel control: the fuel control of a combustor used as afterburner.
//
// Its option group adds a fourth meaning to the fuel control's three (fuel flow, exit temperature,
// exit fuel-air ratio): the fraction of the maximum stoichiometric fuel flow, where the fuel flow
// follows from the oxygen of the gas that enters the afterburner,
//     Wf_ABmax = FAR_stoich(entry gas) * (1 - unused gas fraction) * W_entry.
// The input is either given directly or as an afterburner power code PC mapped linearly onto a
// minimum and maximum value,
//     a = min + (max - min) (PC - PC_min) / (PC_max - PC_min),
// with the afterburner unlit (a = 0) below PC_min. The commanded value passes the fuel flow lag
// (TauWf) before the combustor takes it; the fourth meaning reaches the combustor as a fuel flow.
#pragma once

#include <string>

#include "components/controls/fuelctrl.h"

namespace vyn {

class TABctrlForm : public TGenFuelCtrlForm {
 public:
  explicit TABctrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TABctrlForm"; }

  // The option of the fraction of the maximum stoichiometric fuel flow.
  static constexpr int OptStoichFrac = 3;
  static constexpr int InputDirect = 0, InputPowerCode = 1;

  // ---- run-time fields
  int WfFnr = -1;       // index of the fuel flow lag
  double Wf_ABmax = 0;  // kg/s, maximum stoichiometric fuel flow

  // ---- controls
  TRadioGrpFld& ABctrlInputType() const { return *FABctrlInputType; }
  TNumFld& ABcodemin() const { return *FABcodemin; }
  TNumFld& ABcodemax() const { return *FABcodemax; }
  TNumFld& MaxABValue() const { return *FMaxABValue; }
  TNumFld& MinABvalue() const { return *FMinABvalue; }
  TCheckFld& OMinABCode() const { return *FOMinABCode; }
  TCheckFld& OMaxABCode() const { return *FOMaxABCode; }
  TCheckFld& OMinVal() const { return *FOMinVal; }
  TCheckFld& OMaxVal() const { return *FOMaxVal; }
  TCheckFld& OUnusedGasFrac() const { return *FOUnusedGasFrac; }

  bool PowerCodeInput() const { return FABctrlInputType->ItemIndex() == InputPowerCode; }
  bool StoichOption() const { return ModelOpt().ItemIndex() == OptStoichFrac; }

  // ---- published values (the setters keep the fields' ranges)
  double GetPC_ABmin() const { return FABcodemin->Value(); }
  void SetPC_ABmin(double V) { FABcodemin->SetValue_inside_MinMax(V); }
  double GetPC_ABmax() const { return FABcodemax->Value(); }
  void SetPC_ABmax(double V) { FABcodemax->SetValue_inside_MinMax(V); }
  double GetPC_ABminval() const { return FMinABvalue->Value(); }
  void SetPC_ABminval(double V) { FMinABvalue->SetValue_inside_MinMax(V); }
  double GetPC_ABmaxval() const { return FMaxABValue->Value(); }
  void SetPC_ABmaxval(double V) { FMaxABValue->SetValue_inside_MinMax(V); }

  // ---- what the combustor reads: the stoichiometric option is a fuel flow
  int GetFuelCtrlOption() const override {
    return StoichOption() ? static_cast<int>(cpstWf) : ModelOpt().ItemIndex();
  }

  // ---- new operations
  // Is the afterburner lit.
  virtual bool AB_active();
  // The fuel flow of the stoichiometric option, kg/s (0 unlit); raises when the unused gas
  // fraction is outside 0..1.
  virtual double CalcABfuelFlow_FARstoichFrac();

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;
  // The design point computes the afterburner's command as every point does: "Specify" decides
  // whether it reads the input, the power code's range and values, and the unused gas fraction.
  bool DesignPointReads(const TControlBase& Field) const override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  const TPublishedProperties* PublishedProperties() const override;

 private:
  TRadioGrpFld* FABctrlInputType;
  TNumFld *FABcodemin, *FABcodemax, *FMaxABValue, *FMinABvalue;
  TCheckFld *FOMinABCode, *FOMaxABCode, *FOMinVal, *FOMaxVal, *FOUnusedGasFrac;
};

}  // namespace vyn
