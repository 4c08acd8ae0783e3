/*
 * Lets a two-way switch decide whether the case control writes values during a calculation; a
 * click on the radio group is copied to Input1 as 0 or 1.
 */
#include "components/controls/casectrlswitch.h"

namespace vyn {

TSwitchCtrlForm::TSwitchCtrlForm(TVyncomp* AOwner) : TCaseCtrlForm(AOwner) {
  SetCaption("Control Switch Properties");
  SetCompNameText("SwitchCtrl");
  ID().SetText("sw");
  ModelOpt().SetVisible(false);
  ModelOpt().SetItemIndex(1);
  Input1().EditLabel().Caption = "Switch option";
  FSwitchOptRGF = &Add<TRadioGrpFld>(&General(), "SwitchOptRGF");
  FSwitchOptRGF->SetCaption("Switch options");
  FSwitchOptRGF->SetItems({"(0)   disabled", "(1)   enabled"});
  FSwitchOptRGF->SetItemIndex(0);
  FSwitchOptRGF->OnClick = [this](TControlBase*) { SwitchOptRGFClick(); };
}

bool TSwitchCtrlForm::DoSetModelNumFldValuesForCalc() const {
  // While active, the radio group decides. Otherwise Input1 does, where 0 is off and 1 is on.
  if (ActiveCheckFld().Checked()) return FSwitchOptRGF->ItemIndex() == 1;
  return Input1().Value() > 1e-15;
}

void TSwitchCtrlForm::SwitchOptRGFClick() {
  if (FSwitchOptRGF->ItemIndex() == 0) Input1().SetValue(0);
  if (FSwitchOptRGF->ItemIndex() == 1) Input1().SetValue(1);
}

void TSwitchCtrlForm::InitializeControlStates() {
  TCaseCtrlForm::InitializeControlStates();
  if (!Showing()) return;
  FSwitchOptRGF->SetEnabled(ActiveCheckFld().Checked());
  // Moves the group to "enabled" but not back: an Input1 of 0 leaves the selection unchanged.
  if (FSwitchOptRGF->Enabled() && Input1().Value() > 1e-15) FSwitchOptRGF->SetItemIndex(1);
}

void TSwitchCtrlForm::ActiveCheckFldClick() {
  TCaseCtrlForm::ActiveCheckFldClick();
  if (Showing()) InitializeControlStates();
}

}  // namespace vyn
