// The bleed controls: the input of a gas path component's bleed of type "Externally Controlled".
//
// TBldCtrlForm sets the flow of the bleed whose number is its BleedNr: a mass flow (kg/s) or a
// fraction of the component's entry flow (ModelOpt), the lagged input of the control base.
// Leakage deterioration adds Leakperc % of the entry flow (fraction) or Leakperc/100 kg/s (mass
// flow) off design when the control's "Deteriorated" box is checked:
//     W_bleed = (value + SFleak - 1) [x W_entry],   SFleak = 1 + Leakperc / 100.
// The bleed reads the control through IBleedControl.
//
// TBldSchedForm computes that input itself from a schedule of bleed flow against a corrected
// rotor speed (the shaft's Nc, or N corrected for the ambient total temperature), optionally
// corrected for the entry conditions of the compressor owning the bleed or the ambient total
// conditions. It writes the value into Input1 (Input1des at the design point), which becomes the
// control input at the next evaluation.
#pragma once

#include <string>

#include "components/controls/inpctrl.h"
#include "model/shaftbleed.h"

namespace vyn {

class TComprform;

class TBldCtrlForm : public TInpCtrlForm, public IBleedControl {
 public:
  explicit TBldCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TBldCtrlForm"; }

  double SFleak = 1;  // leakage factor

  // ---- controls
  TNumFld& BleedNr() const { return *FBleedNr; }
  TNumFld& Leakperc() const { return *FLeakperc; }

  // ---- what the bleed reads
  double BleedCtrlInput(bool Design) const override { return Design ? Input1valdes : Input1val; }
  double BleedCtrlSFleak() const override { return SFleak; }
  bool BleedCtrlAbsoluteFlow() const override { return ModelOpt().ItemIndex() == 0; }

  // ---- published design value (the setter keeps the field's range)
  double GetInput1des() const { return Input1des().Value(); }
  void SetInput1des(double Value) { Input1des().SetValue_inside_MinMax(Value); }

  // ---- overridden
  // It looks for an "Externally Controlled" bleed of its "Bleed nr" that reads it.
  std::string BindsNothingWhy() const override;
  void InitializeControlStates() override;
  void SetDeterioration(TCalcMode CalcMode) override;
  void SaveDeterioration() override;
  void GeneralDataToLines(TStrings& Lines) override;
  void AddMeasurementsAndConditions() override;
  const TPublishedProperties* PublishedProperties() const override;

  // ---- handlers
  void FormCreate() override;
  virtual void ModelOptClick();

 private:
  TNumFld *FBleedNr, *FLeakperc;
};

class TBldSchedForm : public TBldCtrlForm {
 public:
  explicit TBldSchedForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TBldSchedForm"; }

  TShaft* Shaft = nullptr;             // the shaft named by ShaftID
  TComprform* Compressor = nullptr;    // the compressor owning the bleed, null when none

  // ---- controls
  TStringFld& ShaftID() const { return *FShaftID; }
  TNumGrid& BldSchedgrid() const { return *FBldSchedgrid; }
  TRadioGrpFld& RGFNBleedOptions() const { return *FRGFNBleedOptions; }
  TRadioGrpFld& RGFWBleedOptions() const { return *FRGFWBleedOptions; }

  // W at corrected speed Nc (the schedule descends down the table). False after the table's
  // message.
  bool GetBleed(double& W, double Nc);

  // ---- overridden
  void InitializeControlStates() override;
  bool Calc(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;

 private:
  // The last compressor in the calculation list owning a bleed of our number.
  TComprform* FindCompressor() const;

  TStringFld* FShaftID;
  TNumGrid* FBldSchedgrid;
  TRadioGrpFld *FRGFNBleedOptions, *FRGFWBleedOptions;
};

}  // namespace vyn
