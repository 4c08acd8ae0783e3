// The simple component input controls: one control per kind of controlled component, each on the
// component's control input.
//
//   TPropCtrlForm          propeller pitch (beta) angle; the propeller reads Input1val
//   TICCtrlForm            intercooler coolant mass flow and inlet temperature
//   TValveCtrlForm         splitter fraction
//   TPressTempctrlForm     pressure vessel pressure and temperature
//   TBackPressExhCtrlForm  back pressure of a back-pressure exhaust nozzle
//   TVGControlForm         vane/blade angle of a turbomachine with external vane control
//
// Except for the pitch control the controlled component reads the control's fields (Input1,
// Input2), which show the user value, the series/transient table value at the model time or the
// free state's value; the lags act on the control's own outputs only. The pressure/temperature
// and back pressure controls pass their table values unclamped: a field cannot hold a value
// outside its range (pressure 0 .. 1e9 Pa), so the field shows it clamped and the component reads
// the table value through the control's input getters. At the design point the
// controls take their design values from the component (its design fields, through the field
// API, as the component resets to design).
#pragma once

#include <limits>
#include <string>

#include "components/controls/inpctrl.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/intcool.h"
#include "components/gaspath/pvessel.h"
#include "components/gaspath/splitter.h"
#include "components/turbo/turbcomp.h"
#include "components/turbo/propellerintf.h"

namespace vyn {

class TVynmodelcompform;

// What the simple controls share: the partner on the control link and its design fields, and
// the series/transient table step of Calc.
class TSimpleInpCtrlForm : public TInpCtrlForm {
 public:
  using TInpCtrlForm::TInpCtrlForm;

  // Seeds the one-row transient table with the present field values.
  void FormActivate() override;
  bool Calc(TCalcMode Mode) override;

 protected:
  // The component on the control link when its class is PartnerClass; null otherwise.
  TVynmodelcompform* Partner(const char* PartnerClass) const;
  // The partner's numeric field Name (its design value); raises naming it when missing.
  double PartnerValue(TVynmodelcompform& P, const char* Name) const;
  // In series and transients (AlsoABCD: cmGenerateABCD too) with an active table of two rows or
  // more, Inputs fields from the table row at the model time, clamped into the fields' ranges
  // when Clamp. False when the row cannot be computed.
  bool TableStep(TCalcMode Mode, int Inputs, bool Clamp, bool AlsoABCD);
  // The table for the series report (valve, pressure/temperature).
  void SeriesTableToLines(TStrings& Lines, int Width);
  // Sets a field's caption, unit kind and bounds, and makes it visible.
  static void ShowInput(TNumFld& F, const char* Caption, TParType Kind, double Min, double Max,
                        double Value);
  void SetTransColumns(std::initializer_list<std::pair<const char*, TParType>> Cols);
  // Input i (1 or 2) as the controlled component takes it: the unclamped table value of this
  // evaluation when there is one, else the field's value.
  double InputValue(int i) const;

 private:
  // The table values of this evaluation that TableStep passed unclamped; NaN when none.
  double FTableValue[2] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN()};
};

class TPropCtrlForm : public TSimpleInpCtrlForm, public IPropPitchCtrlForm {
 public:
  explicit TPropCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPropCtrlForm"; }
  double PropPitchAngleCommand() const override { return Input1val; }
  bool Calc(TCalcMode Mode) override;
  // Its pitch counts only where the propeller on its link reads it: on pitch control, looking its
  // map up off design.
  std::string PropUnusedWhy(const std::string& PropName) const override;
  void FormCreate() override;
  void InputStateOptClick();
};

class TICCtrlForm : public TSimpleInpCtrlForm, public IIntercoolerControl {
 public:
  explicit TICCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TICCtrlForm"; }
  // What the intercooler reads: coolant mass flow (kg/s) and inlet temperature (K).
  double ICCtrlInput1() const override { return Input1().Value(); }
  double ICCtrlInput2() const override { return Input2().Value(); }
  bool Calc(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void FormCreate() override;
};

class TValveCtrlForm : public TSimpleInpCtrlForm, public IValveControl {
 public:
  explicit TValveCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TValveCtrlForm"; }
  // What the splitter reads: the split fraction in the field.
  double ValveCtrlInput1() const override { return Input1().Value(); }
  bool Calc(TCalcMode Mode) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void TransientDataToLines(TStrings& Lines) override;
  void FormCreate() override;
};

class TPressTempctrlForm : public TSimpleInpCtrlForm, public IPressTempControl {
 public:
  explicit TPressTempctrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TPressTempctrlForm"; }
  TVynmodelcompform* TheVessel = nullptr;
  // What the vessel reads: pressure (Pa) and temperature (K).
  double PressTempCtrlInput1() const override { return InputValue(1); }
  double PressTempCtrlInput2() const override { return InputValue(2); }
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  void TransientDataToLines(TStrings& Lines) override;
  void SetDesignInput() override;
  void FormCreate() override;
};

class TBackPressExhCtrlForm : public TSimpleInpCtrlForm, public IBackPressureControl {
 public:
  explicit TBackPressExhCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TBackPressExhCtrlForm"; }
  double BackPressCtrlInput1() const override { return InputValue(1); }
  bool Calc(TCalcMode Mode) override;
  void SetDesignInput() override;
};

class TVGControlForm : public TSimpleInpCtrlForm, public IVaneAngleControl {
 public:
  explicit TVGControlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TVGControlForm"; }
  // What the turbomachine reads: the vane angle in the field.
  double VGCtrlInput1() const override { return Input1().Value(); }
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void FormCreate() override;
};

}  // namespace vyn
