// The control switch: a case control with a two-way switch, "disabled" or "enabled", that decides
// whether the case control writes values during a calculation. It is no longer offered for
// placement, but models that hold one still load and run. It drives no parameters of its own.
#pragma once

#include <string>

#include "components/controls/casectrl.h"

namespace vyn {

class TSwitchCtrlForm : public TCaseCtrlForm {
 public:
  explicit TSwitchCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSwitchCtrlForm"; }

  TRadioGrpFld& SwitchOptRGF() const { return *FSwitchOptRGF; }

  // ---- overridden
  void InitializeControlStates() override;
  void AfterLoad() override { TCtrlForm::AfterLoad(); }
  // Active: the switch stands on "enabled"; switched off: Input1 (0 or 1) is above 0.
  bool DoSetModelNumFldValuesForCalc() const override;

  // ---- handlers
  void SwitchOptRGFClick();
  void ActiveCheckFldClick() override;

 private:
  TRadioGrpFld* FSwitchOptRGF;
};

}  // namespace vyn
