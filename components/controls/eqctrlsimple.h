// Three small equation controls that make one fixed kind of model value equal Input1: a shaft
// speed, the model's net thrust and the ratio of two output parameters. The error, its
// normalisation by the design-point value, the dummy equation, the series table of the desired
// value and the outputs are those of the equation control base. All three are kept for older
// models; new models use the generic equation schedules.
#pragma once

#include <string>

#include "components/controls/eqctrl.h"

namespace vyn {

class TShaft;

class TRotorSpeedCtrlForm : public TEqCtrlForm {
 public:
  explicit TRotorSpeedCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TRotorSpeedCtrlForm"; }

  TShaft* Shaft = nullptr;  // the shaft found by ShaftID (looked up again at every point)
  TStringFld& ShaftID() const { return *FShaftID; }

  void InitializeControlStates() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcInit() override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  // 0 when inactive or before any run; else the shaft's speed by "Unit": rpm, % of design, or %
  // corrected. A shaft that is not there: a message (once per run) and 0.
  double GetModelValue() override;
  void FormCreate() override;

 private:
  TStringFld* FShaftID;
  bool FShaftLookedUp = false;
};

class TThrustCtrlForm : public TEqCtrlForm {
 public:
  explicit TThrustCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TThrustCtrlForm"; }
  // The model's net thrust FNtotal, N.
  double GetModelValue() override;
  void FormCreate() override;
};

class TEPRCtrlForm : public TEqCtrlForm {
 public:
  explicit TEPRCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TEPRCtrlForm"; }

  TComboBoxFld& PinletComboBox() const { return *FPinletComboBox; }
  TComboBoxFld& PexhaustComboBox() const { return *FPexhaustComboBox; }

  void InitializeControlStates() override;
  // Exhaust parameter / inlet parameter; 1 without a model or for an inlet value of 1e-15 or
  // less. A name that is no output parameter: 1 while inactive, and an active control raises
  // naming it.
  double GetModelValue() override;
  void FormCreate() override;

 private:
  // The output named in Box (Found: it is one); Slot where it was found.
  double PressureValue(const TComboBoxFld& Box, int& Slot, bool& Found) const;

  TComboBoxFld* FPinletComboBox;
  TComboBoxFld* FPexhaustComboBox;
  TLabel* FFractionLabel;
  int FInIndex = -1, FExIndex = -1;  // where the outputs were found (TModelform::NamedOutputValue)
};

}  // namespace vyn
