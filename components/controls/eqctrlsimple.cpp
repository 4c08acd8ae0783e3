/*
 * Feeds the equation control base with one measured quantity: a shaft's speed, the model's total
 * thrust, or the quotient of two named outputs. Constructors fix the captions, units and number
 * formats through one shared helper, and FormCreate adds the names the base works with. During a
 * run the base start and init calls come first, and GetModelValue then reads the current value
 * from the owning model. The speed control keeps a shaft pointer between evaluations and the ratio
 * control keeps two output slots, so repeated evaluations can reuse what was found.
 */
#include "components/controls/eqctrlsimple.h"

#include <algorithm>

#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

namespace {
constexpr const char* Deprecated = "the generic equation schedule components.";
constexpr int ShaftHelpContext = 86102;

// The form of a control whose desired value is Input1 itself: no design input (the reference is
// the model value at the design point), the series table over time; the speed and thrust
// controls may not be switched by a case ("Active" tag 4) and show the command output.
void SetDesiredValueForm(TEqCtrlForm& F, const char* Caption, const char* Unit, int Decimals,
                         TParType Kind, bool Switchable, const char* Output,
                         const char* CommandOutput) {
  F.Design().SetTabVisible(false);
  F.Input1().SetVisible(true);
  F.Input1().EditLabel().Caption = Caption;
  F.Input1().SetCustomUnitStr(Unit);
  F.Input1().SetDecimals(Decimals);
  F.Input1().SetParType(Kind);
  F.TransGrid().Columns()[0].Title().SetCaption("Time");
  // With Switchable false the set-up ends here: Output and CommandOutput are never read, and the
  // check box and command output stay as the base left them.
  if (!Switchable) return;
  F.ActiveCheckFld().SetTag(4);
  F.ActiveCheckFld().SetVisible(true);
  F.Oinput1().SetCaption(Output);
  F.Oinput1cmd().SetCaption(CommandOutput);
  F.Oinput1cmd().SetVisible(true);
}
}  // namespace

// ---- rotor speed -------------------------------------------------------------------------------------

TRotorSpeedCtrlForm::TRotorSpeedCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Rotor Speed Control");
  SetCompNameText("RotorSpeedCtrl");
  SetHelpContext(119000);
  SetDesiredValueForm(*this, "N", "", 0, ptNrpm, true, "Rotor speed N",
                      "Commanded N (no 1st order lag)");
  Input1().SetBounds(-1e9, 1e9);
  FShaftID = &Add<TStringFld>(&General(), "ShaftID");
  FShaftID->SetCaption("shaft nr./suffix");
  LimitTextLength(*FShaftID, 3);
  ModelOpt().SetCaption("Unit");
  // The item order is a contract: InitializeControlStates and GetModelValue both select by index,
  // 0 for rpm, 1 for percent and 2 for corrected percent.
  ModelOpt().SetItems({"RPM                (N)", "%                     (N%)",
                       "% corrected     (Nc%)"});
  ModelOpt().SetItemIndex(0);
}

void TRotorSpeedCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "N%";
  DeprecatedCompString = Deprecated;
}

void TRotorSpeedCtrlForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  const int Unit = ModelOpt().ItemIndex();
  // Any index other than 1 or 2, including no selection, counts as rpm, which matches the default
  // branch in GetModelValue.
  Input1().SetParType(Unit == 1 || Unit == 2 ? ptPercent : ptNrpm);
  // The unit label is read after the parameter type is set, so the heading follows the unit just
  // chosen. Index 2 gives "Ncorr" plus the unit, index 1 gives "N" plus the unit.
  TransGrid().Columns()[1].Title().SetCaption((Unit == 2 ? "Ncorr  " : "N  ") +
                                              Input1().EditUnitLabel().Caption);
}

bool TRotorSpeedCtrlForm::CalcStart(TCalcMode CalcMode) {
  // Cleared before the base call, so an evaluation made from within it cannot use a pointer from
  // an earlier run.
  Shaft = nullptr;  // the model's shafts are made anew for a run
  FShaftLookedUp = false;
  return TEqCtrlForm::CalcStart(CalcMode);
}

bool TRotorSpeedCtrlForm::CalcInit() {
  Shaft = nullptr;
  FShaftLookedUp = false;
  return TEqCtrlForm::CalcInit();
}

bool TRotorSpeedCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  // Only the flag is reset; the old pointer stays in Shaft until the next GetModelValue replaces
  // it.
  FShaftLookedUp = false;
  return TEqCtrlForm::CalcNewStateStart(CalcMode);
}

double TRotorSpeedCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  if (!Active() || !M || M->CalcMode == cmNone) return 0;
  // The search by ID runs once, and later evaluations reuse the pointer until CalcStart, CalcInit
  // or CalcNewStateStart clears the flag.
  if (!FShaftLookedUp) {
    Shaft = M->GetShaftbyID(FShaftID->Text());
    FShaftLookedUp = true;
  }
  if (!Shaft) {
    FShaftLookedUp = false;
    SettingMissing(MissingShaftText(FShaftID->Text(), ""), ShaftHelpContext, mbOK | mbHelp);
  }
  switch (ModelOpt().ItemIndex()) {
    case 1:
      return Shaft->Nperc;
    case 2:
      return Shaft->Ncperc;
    default:
      return Shaft->Nt;
  }
}

// ---- thrust ------------------------------------------------------------------------------------------

TThrustCtrlForm::TThrustCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Thrust Control");
  SetCompNameText("Thrust Control");
  SetHelpContext(120000);
  SetDesiredValueForm(*this, "FN", "", 3, ptForce, true, "Thrust",
                      "Commanded thrust (no 1st order lag)");
}

void TThrustCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "FN";
  DeprecatedCompString = Deprecated;
}

double TThrustCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  // Unlike the speed control, this reads the model whether or not the control is active.
  return M ? M->FNtotal : 0;
}

// ---- engine pressure ratio ---------------------------------------------------------------------------

TEPRCtrlForm::TEPRCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("EPR control component");
  SetCompNameText("EPR Control");
  ID().SetText("EPRctrl");
  SetHelpContext(318000);
  SetDesiredValueForm(*this, "EPR", "[-]", 4, ptRatio, false, "", "");
  FFractionLabel = &Add<TLabel>(&General(), "FractionLabel");
  FFractionLabel->SetCaption("=");
  FPexhaustComboBox = &Add<TComboBoxFld>(&General(), "PexhaustComboBox");
  FPexhaustComboBox->SetCustomIDstring("Exhaust pressure (numerator)");
  FPinletComboBox = &Add<TComboBoxFld>(&General(), "PinletComboBox");
  FPinletComboBox->SetCustomIDstring("Inlet pressure (denominator)");
}

void TEPRCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "EPR";
  DeprecatedCompString = Deprecated;
}

void TEPRCtrlForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  Input1().SetParType(ptRatio);
  TransGrid().Columns()[1].Title().SetCaption("EPR " + Input1().EditUnitLabel().Caption);
  if (TModelform* M = OwningModelForm())
    for (TComboBoxFld* B : {FPinletComboBox, FPexhaustComboBox}) {
      // The selected name is copied first and put back last, because the list under it is refilled
      // and replaced.
      const std::string Kept = B->Text();
      M->FillOutpParComboBoxFld(*B);
      std::vector<std::string> Sorted = B->Items();
      // Plain string order, so capitals sort ahead of lower case: "Z" comes before "a".
      std::sort(Sorted.begin(), Sorted.end());
      B->SetItems(std::move(Sorted));
      B->SetText(Kept);
    }
}

double TEPRCtrlForm::PressureValue(const TComboBoxFld& Box, int& Slot, bool& Found) const {
  const TModelform* M = OwningModelForm();
  const std::string& Name = Box.Text();
  double V = 0;
  // The tests short-circuit: without a model or with a blank name no search is made and V stays 0.
  Found = M && !TrimView(Name).empty() && M->NamedOutputValue(Name, Slot, V);
  // An inactive control gets V back with Found false, so the caller must test Found before using
  // the number.
  if (Found || !Active()) return V;
  // A ratio of a name that reaches nothing would be a constant 1: its equation no state can meet.
  if (TrimView(Name).empty())
    throw Vynexception(Box.CustomIDstring() + " not specified in " + IDstr());
  throw Vynexception(Box.CustomIDstring() + " " + Name + " is no output of the model in " +
                     IDstr());
}

double TEPRCtrlForm::GetModelValue() {
  if (!OwningModelForm()) return 1;
  bool InFound = false, ExFound = false;
  // The inlet is read first, so when both names are bad the error names the inlet. Each box has
  // its own slot.
  const double Pin = PressureValue(*FPinletComboBox, FInIndex, InFound);
  const double Pex = PressureValue(*FPexhaustComboBox, FExIndex, ExFound);
  // This also catches zero and negative inlet values, not just tiny ones. An inlet of 100000 and
  // an exhaust of 150000 pass and give 1.5.
  if (!InFound || !ExFound || Pin <= 1e-15) return 1;
  return Pex / Pin;
}

}  // namespace vyn
