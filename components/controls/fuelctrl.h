// The fuel controls: what sets the heat input of a combustor off design.
//
// TGenFuelCtrlForm is the base of every fuel control (the manual fuel control below, the fuel
// mixer, afterburner and governor controls). Its option group (ModelOpt) says what its input 1
// means, in the order of the combustor's heat input options: 0 fuel flow [kg/s], 1 exit total
// temperature [K], 2 exit fuel-air ratio. After its own calculation (CalcEnd) it publishes the
// lagged input Input1val in that meaning (Wf_ctrl, Ttexit_ctrl, FARexit_ctrl); the combustor on its
// control link reads it in every off-design evaluation. After a design point evaluation
// (CalcListEnd) it takes the combustor's design result back as its design value Input1valdes (and
// into Input1 when the model resets input to design).
//
// TFuelCtrlForm, the manual fuel control, adds option 3, the stator outlet temperature (SOT) of the
// turbine behind the combustor: Input1 then holds the SOT demand, and the control's solver state
// "Wf for SOT" carries the fuel flow (Input1val, published as Wf_ctrl) that the combustor's error
// "SOT-SOT req" balances. It requires the combustor's design option to be SOT as well.
#pragma once

#include <string>

#include "components/controls/eqctrlintf.h"
#include "components/controls/inpctrl.h"
#include "components/turbo/combustor.h"
#include "components/turbo/combustorintf.h"

namespace vyn {

class TGenFuelCtrlForm : public TInpCtrlForm, public IGenFuelCtrlForm, public IFuelControlForm {
 public:
  explicit TGenFuelCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TGenFuelCtrlForm"; }

  // ---- run-time fields
  TCombustor* TheCombustor = nullptr;  // the combustor on the control link, null when none
  double Wfdes = 0;                    // kg/s, design fuel flow (the governors)
  double Wf_ctrl = 0;                  // kg/s
  double Ttexit_ctrl = 0;              // K
  double FARexit_ctrl = 0;

  // ---- controls
  TNumFld& TauWf() const { return *FTauWf; }

  // ---- what the combustor reads
  int GetFuelCtrlOption() const override { return ModelOpt().ItemIndex(); }
  double GetWf_ctrl() const override { return Wf_ctrl; }
  double GetTtexit_ctrl() const override { return Ttexit_ctrl; }
  double GetFARexit_ctrl() const override { return FARexit_ctrl; }
  bool GetSOTdemand(double& /*SOT*/) override { return false; }

  // ---- overridden
  void InitializeControlStates() override;
  void ResetComp() override;
  bool CalcInit() override;
  bool Calc(TCalcMode Mode) override;
  bool CalcEnd(TCalcMode Mode) override;
  bool CalcListEnd(TCalcMode Mode) override;

  // ---- handlers
  void FormCreate() override;
  virtual void ModelOptClick();

 protected:
  // TheCombustor from the control link (re-checked at every run start).
  void BindCombustor();

 private:
  TNumFld* FTauWf;
};

class TFuelCtrlForm : public TGenFuelCtrlForm {
 public:
  explicit TFuelCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TFuelCtrlForm"; }

  double SOTdes = 0;  // K, design SOT

  // The SOT option: input 1 is the SOT demand, the fuel flow a solver state.
  bool SOTOption() const { return ModelOpt().ItemIndex() == cpstSOT; }
  bool GetSOTdemand(double& SOT) override {
    SOT = Input1().Value();
    return true;
  }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool SetStateFromData() override;
  bool CalcListEnd(TCalcMode Mode) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void StateErrorInfoToLines(TStrings& Lines) override;
  void SetDesignInput() override;
  void SetOffDesignInput(TCalcMode Mode, int Index, double& Value, double& DesValue,
                         TNumFld& NumFld) override;

  // ---- handlers
  void ModelOptClick() override;
};

}  // namespace vyn
