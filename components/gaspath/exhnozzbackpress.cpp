// The back-pressure exhaust nozzle: an exhaust nozzle whose back pressure is given (design and
// off design) or commanded by a back-pressure control.
#include "components/gaspath/exhnozz.h"
#include "model/modelform.h"
#include "model/options/flycon.h"

namespace vyn {

// Sets the back pressure Pe that the inherited expansion works against, and adapts the inherited
// panel to it. GetExhInputConditions picks Pe by calculation mode from the design input, the
// off-design input or a control on the control-in link, or leaves it to the parent when back
// pressure is disabled. The two check boxes steer that choice, and InitializeControlStates brings
// the fields and the link in line with them. After a successful design point, Calc passes the
// design pressure on to the off-design input.
TPresExhNozzleForm::TPresExhNozzleForm(TVyncomp* AOwner) : TExhNozzleForm(AOwner) {
  SetCaption("Back Pressure Exhaust Nozzle");
  SetCompNameText("Back Press. Exhaust Nozzle");
  ID().SetText("bpe");
  SetHelpContext(109000);
  FBackPressChkFld = &Add<TCheckFld>(&General(), "BackPressChkFld");
  FBackPressChkFld->SetCaption("Disable back pressure");
  FBackPressChkFld->SetHint("checked = normal exhaust nozzle");
  FExtCtrlCheckFld = &Add<TCheckFld>(&General(), "ExtCtrlCheckFld");
  FExtCtrlCheckFld->SetCaption("Use external pressure controller");
  FExtCtrlCheckFld->SetHint("E.g. for use in transient operation");
  for (TCheckFld* C : {FBackPressChkFld, FExtCtrlCheckFld})
    C->OnClick = [this](TControlBase*) {
      // Changes made while the panel is not showing skip this refresh, so field and link states
      // then depend on another call of InitializeControlStates.
      if (Showing()) InitializeControlStates();
    };
  auto Pressure = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = Caption;
    F.SetBounds(0, 1e300);
    F.SetParType(ptPress);
    F.SetValue(0);
    return &F;
  };
  FPeDesNumFld = Pressure(&Design(), "PeDesNumFld", "Design ambient pressure");
  FPeNumFld = Pressure(&General(), "PeNumFld", "Off-design ambient pressure");
  FPeNumFld->SetTag(22);
  FUpd2AmbBitBtn = &Add<TButton>(&Design(), "Upd2AmbBitBtn");
  FUpd2AmbBitBtn->SetCaption("Set to Amb/Flight. Cond.");
  FUpd2AmbBitBtn->SetHint("Set input to Amb/Flight Cond. Design Point.");
  FUpd2AmbBitBtn->OnClick = [this](TControlBase*) { UpdateDPinputBitBtnClick(); };

  // A fixed convergent nozzle with CX 1 unless the parent's hidden inputs say otherwise.
  TControlBase* const Hidden[] = {&ModelOpt(),
                                  &ConDiNozzle(),
                                  &ExitGbox(),
                                  &IdealCompleteExpansionCheckFld(),
                                  &CXInpFld(),
                                  &CxInpFld_OD(),
                                  &SeparateODCVCXCheckFld()};
  // Hiding leaves the values alone: IsConDi and VariableArea still read these fields, so a stored
  // setting keeps its effect.
  for (TControlBase* C : Hidden) C->SetVisible(false);
  SeparateODCVCXCheckFld().SetChecked(true);
}

void TPresExhNozzleForm::GetExhInputConditions(TCalcMode Mode) {
  if (FBackPressChkFld->Checked()) {
    TExhNozzleForm::GetExhInputConditions(Mode);
    return;
  }
  // With 100000 Pa as design input, 90000 as off-design input and a control commanding 95000,
  // cmDesign gives 100000, cmCheck gives 90000, and a mode in the default branch gives 95000 if
  // the external controller is checked, otherwise 90000.
  switch (Mode) {
    case cmDesign:
    case cmDesSeries:
      Pe = FPeDesNumFld->Value();
      break;
    case cmNone:
    case cmCheck:
    case cmInit:
      Pe = FPeNumFld->Value();
      break;
    default:
      if (!FExtCtrlCheckFld->Checked()) {
        Pe = FPeNumFld->Value();
      } else if (const TVyncomp* P = Owner(); P && P->Cctrl && P->Cctrl->Compform()) {
        // Without a back-pressure control on the link the back pressure stays as it was.
        if (const IBackPressureControl* Ctrl = BackPressureControlKind.Of(P->Cctrl->Compform()))
          Pe = Ctrl->BackPressCtrlInput1();
      }
      break;
  }
}

std::string TPresExhNozzleForm::ControlInputUnusedWhy() const {
  // Its link serves the pressure controller, and an area control where the area is variable.
  if (FExtCtrlCheckFld->Checked()) return {};
  const std::string Area = TExhNozzleForm::ControlInputUnusedWhy();
  // The input counts as unused only when both uses are absent, so the parent's reason is extended,
  // and an empty one stays empty.
  return Area.empty() ? Area : "\"Use external pressure controller\" is unchecked and " + Area;
}

TControlInputKinds TPresExhNozzleForm::ControlInputKinds() const {
  TControlInputKinds Kinds = TExhNozzleForm::ControlInputKinds();
  if (FExtCtrlCheckFld->Checked()) Kinds.insert(Kinds.begin(), &BackPressureControlKind);
  return Kinds;
}

bool TPresExhNozzleForm::Calc(TCalcMode Mode) {
  if (!TExhNozzleForm::Calc(Mode)) return false;
  // Runs for cmDesign only, not cmDesSeries; a failed calculation has already returned and leaves
  // the off-design input untouched.
  if (Mode == cmDesign) ResetInputToDesign(*FPeNumFld, FPeDesNumFld->Value());
  return true;
}

void TPresExhNozzleForm::InitializeControlStates() {
  TExhNozzleForm::InitializeControlStates();
  FExtCtrlCheckFld->SetEnabled(!FBackPressChkFld->Checked());
  if (TVynLink* L = Owner() ? Owner()->GetLink(ltCtrlin) : nullptr) {
    const bool Shown = FExtCtrlCheckFld->Checked();
    // Links are retried only when visibility really changes, not on every refresh.
    if (L->Visible != Shown) {
      L->Visible = Shown;
      if (TModelform* M = Model()) M->TryAlllinks();
    }
  }
  const TModelform* M = Model();
  // Can only take the enabled state away, never restore it, so it must follow the parent's call.
  FPeNumFld->SetEnabled(FPeNumFld->Enabled() && !FExtCtrlCheckFld->Checked() &&
                        !(M && M->ComponentNumFldCaseControlled(CompNameText(), "PeNumFld")));
}

void TPresExhNozzleForm::UpdateDPinputBitBtnClick() {
  TExhNozzleForm::UpdateDPinputBitBtnClick();
  TModelform* M = Model();
  // Refresh first, since the ambient pressure is read from the design conditions just below.
  if (M && M->FlightConditionsForm) M->FlightConditionsForm->RefreshDesignCond();
  if (M && M->FlightConditions)
    FPeDesNumFld->SetValue(M->FlightConditions->DesignAmbConditions().Ps);
}

}  // namespace vyn
