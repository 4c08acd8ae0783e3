// The options the solver, the time loop and the gas path components read during a run: iteration
// control (TIteroptions, "IterOptions"), series and transients (TTransoptions, "TransOptions") and
// the gas model (TThermoDynOptionsForm, "ThermoDynOptions"). Each field is saved under its name;
// the values a form is created with are the defaults "Revert To Default" brings back.
#pragma once

#include "model/options/optionform.h"

namespace vyn {

class TIteroptions : public TModelOptionForm {
 public:
  explicit TIteroptions(TModelform* AModel = nullptr);
  std::string ClassName() const override { return "TIteroptions"; }
  std::string IDstr() const override { return Caption(); }

  TNumFld *Acrcy, *JACdev, *Fconvtest, *PVRco, *StateCorrLimit, *ijac_pvrdecrease;
  TGroupBox* OscilCtrlGroup;
  TCheckFld *OscilCtrl, *OscilCtrlMS;
  TNumFld *Njacmax, *Fnstepmax, *NBroydenmax, *Halvedtjacobians, *HalvedTimestepmaintaintime;
  TCheckFld* cfShowProgrBox;

  void FormShow() override;
  // The field form's OK, then the convergence monitor shows the accuracy anew.
  void OKbtnClick() override;
  // "Multiple states" only with automatic oscillation control.
  void OscilCtrlClick();

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;
};

class TTransoptions : public TModelOptionForm {
 public:
  explicit TTransoptions(TModelform* AModel = nullptr);
  std::string ClassName() const override { return "TTransoptions"; }
  std::string IDstr() const override { return Caption(); }

  TNumFld *dtdef, *Tmax, *dtoutput, *tstartdef;
  TCheckFld *ShowDecreasedTimeSteps, *AlwaysDefStartTimeCheckFld, *ShowStartTimeDlgCheckFld;
  TCheckFld *ContinueOnError, *ResetDesignOnerror;
  TGroupBox* ResetStateGroup;
  TCheckFld* DPstateResetCheckFld;

  void FormShow() override;
  // Without "Always start at default start point/time" the start dialog is always shown.
  void InitializeControlStates();

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;
};

class TThermoDynOptionsForm : public TModelOptionForm {
 public:
  explicit TThermoDynOptionsForm(TModelform* AModel = nullptr);
  std::string ClassName() const override { return "TThermoDynOptionsForm"; }
  std::string IDstr() const override { return Caption(); }

  TCheckFld* RealGas;

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;
};

}  // namespace vyn
