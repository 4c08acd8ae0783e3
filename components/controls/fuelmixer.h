// The fuel mixer: a manual fuel control that feeds its combustor a mixture of two user-composed
// fuels A and B.
//
// The user gives the total fuel flow Wf and the fraction of fuel A (X = Wa/Wf), or the two fuel
// flows Wa and Wb. The two compositions are mixed by mass with the weights X and 1 - X, and the
// mixed fuel's temperature follows from the enthalpy balance
//     h_mix(T_mix) = X h_A(T_A) + (1 - X) h_B(T_B).
// Weighting by the fraction rather than by the flows keeps the mix defined at zero fuel flow; when
// the fraction itself is undefined (Wa = Wb = 0) the last mix stays.
//
// At the design point the control writes the design fuel flow, fuel temperature and composition
// into the combustor's design fields; off design the fuel flow is published as the manual fuel
// control's (Input1, taken at the start of each evaluation) and the mixed fuel's temperature and
// composition go into the combustor's off-design fuel fields before the combustor evaluates.
#pragma once

#include <string>

#include "components/controls/fuelctrl.h"

namespace vyn {

class TFuelMixerForm : public TFuelCtrlForm {
 public:
  explicit TFuelMixerForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TFuelMixerForm"; }

  // ---- run-time fields
  double Wf = 0;  // kg/s, total fuel flow
  double X = 1;   // fraction of fuel A, Wa/Wf
  int FuelTypeIndex = ftUserSpec;
  TGasComposition DesGCFuelA{}, DesGCFuelB{}, DesGCMixAB{}, GCFuelA{}, GCFuelB{}, GCMixAB{};
  double Tmixdes = 0, Tmix = 0;  // K, temperature of the mixed fuel

  // ---- controls
  TRadioGrpFld& CalcOptionsGrpFld() const { return *FCalcOptionsGrpFld; }
  TNumFld& Input3NumFld() const { return *FInput3NumFld; }
  TRadioGrpFld& DesignCalcOptionsGrpFld() const { return *FDesignCalcOptionsGrpFld; }
  // The four fuel tabs: design A, design B, off-design A, off-design B.
  enum TFuelSlot { fsDesA, fsDesB, fsA, fsB };
  const TCombustor::TFuelTab& FuelTab(TFuelSlot Slot) const { return FTabs[Slot]; }
  TComboBoxFld& DesFuelACBox() const { return *FTabs[fsDesA].FuelCBox; }
  TComboBoxFld& DesFuelBCBox() const { return *FTabs[fsDesB].FuelCBox; }
  TComboBoxFld& FuelACBox() const { return *FTabs[fsA].FuelCBox; }
  TComboBoxFld& FuelBCBox() const { return *FTabs[fsB].FuelCBox; }
  TNumFld& TFuelADes() const { return *FTabs[fsDesA].Tfuel; }
  TNumFld& TFuelBDes() const { return *FTabs[fsDesB].Tfuel; }
  TNumFld& TFuelA() const { return *FTabs[fsA].Tfuel; }
  TNumFld& TFuelB() const { return *FTabs[fsB].Tfuel; }
  TCheckFld& OutputVar1() const { return *FOutputVar[0]; }
  TCheckFld& OutputVar2() const { return *FOutputVar[1]; }
  TCheckFld& OutputVar3() const { return *FOutputVar[2]; }
  TCheckFld& OutputVar4() const { return *FOutputVar[3]; }

  // Wf and X from the two inputs of option Opt (0: Wf and X, 1: Wa and Wb); with Wa + Wb = 0 the
  // fraction keeps its value.
  static void SplitInputs(int Opt, double In1, double In2, double& Wf, double& X);
  // Mixes fuel A and B of a tab pair (design or off design) with fraction X: Mix in the pair's
  // fraction type (mass or volume), Tmix its temperature. False after a message.
  bool MixFuels(TFuelSlot A, TFuelSlot B, double X, TGasComposition& CompA,
                TGasComposition& CompB, TGasComposition& Mix, double& Tmix);

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void FormDataToLines(TStrings& Lines) override;
  void SetDesignInput() override;
  // Input 1 is the total fuel flow of this evaluation, from Input3NumFld and Input2 (or their
  // series table row), written into Input1 before the lag takes it.
  bool RunComputes(const TControlBase& Field) const override;
  bool RunDrives(const TControlBase& Field) const override;
  // The design point mixes the off-design fuels as well (its off-design initialisation reads
  // them): it reads the off-design inputs too, whichever the option decides.
  bool DesignPointReads(const TControlBase& Field) const override;
  // The mix it burns in its combustor: the combustor's design fuel flow and both of its fuels.
  bool DrivesField(const TFieldForm& Form, const TControlBase& Field) const override;
  void SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                         TNumFld& NumFld) override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FuelCBoxChange(TFuelSlot Slot);
  void SpecTypeClick(TFuelSlot Slot);
  void CompGridCellChange(TFuelSlot Slot, int ARow);
  void CalcOptionsGrpFldClick();
  void DesignCalcOptionsGrpFldClick();

 private:
  void CreateFuelTab(TFuelSlot Slot);
  // The mix of a tab pair written into the combustor's fuel fields (design or off design).
  void WriteMixToCombustor(bool Design, const TGasComposition& Mix, double T);
  void CompositionToLines(TStrings& Lines, TFuelSlot Slot, const char* Title);

  TRadioGrpFld* FCalcOptionsGrpFld;
  TNumFld* FInput3NumFld;
  TRadioGrpFld* FDesignCalcOptionsGrpFld;
  TCombustor::TFuelTab FTabs[4];
  TCheckFld* FOutputVar[4];
};

}  // namespace vyn
