// The shaft load control: an external load on one shaft of the model, a torque (input 1, N m)
// plus a power (input 2, W). Each input is a fixed value, a series/transient table column with its
// own lag, or (the torque) a free solver state. In every evaluation the load is added to the
// shaft's absorbed power,
//     P_load = Q omega + P,   omega = 2 pi N / 60  (N in rpm),
// and counted in the model's total shaft power output.
#pragma once

#include <string>

#include "components/controls/inpctrl.h"

namespace vyn {

class TLoadCtrlForm : public TInpCtrlForm {
 public:
  explicit TLoadCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TLoadCtrlForm"; }

  // ---- run-time fields
  TShaft* Shaft = nullptr;  // the model's, bound at the first evaluation of a run
  double LoadPower = 0;     // W
  double LoadTorque = 0;    // N m

  // ---- controls
  TStringFld& ShaftID() const { return *FShaftID; }
  TCheckFld& Onettrqout() const { return *FOnettrqout; }
  TCheckFld& Onetpwout() const { return *FOnetpwout; }

  // ---- published design values (the setters keep the fields' ranges)
  double GetInput1des() const { return Input1des().Value(); }
  void SetInput1des(double Value) { Input1des().SetValue_inside_MinMax(Value); }
  double GetInput2des() const { return Input2des().Value(); }
  void SetInput2des(double Value) { Input2des().SetValue_inside_MinMax(Value); }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcModelGlobalParameterSums(TCalcMode Mode) override;
  bool ActsOnShaft(std::string_view AShaftID) const override {
    return NamesShaft(*FShaftID, AShaftID);
  }
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  const TPublishedProperties* PublishedProperties() const override;

  void FormCreate() override;

 private:
  TStringFld* FShaftID;
  TCheckFld *FOnettrqout, *FOnetpwout;
};

}  // namespace vyn
