#include "components/controls/eqctrlsimple.h"

#include <algorithm>

#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

namespace {
constexpr const char* Deprecated = "the generic equation schedule components.";
constexpr int ShaftHelpContext = 86102;
}  // namespace

// ---- rotor speed -------------------------------------------------------------------------------------

TRotorSpeedCtrlForm::TRotorSpeedCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Rotor Speed Control");
  SetCompNameText("RotorSpeedCtrl");
  SetHelpContext(119000);
  Design().SetTabVisible(false);
  Input1().SetVisible(true);
  Input1().EditLabel().Caption = "N";
  Input1().SetCustomUnitStr("");
  Input1().SetDecimals(0);
  Input1().SetBounds(-1e9, 1e9);
  Input1().SetParType(ptNrpm);
  FShaftID = &Add<TStringFld>(&General(), "ShaftID");
  FShaftID->SetCaption("shaft nr./suffix");
  LimitTextLength(*FShaftID, 3);
  ModelOpt().SetCaption("Unit");
  ModelOpt().SetItems({"RPM                (N)", "%                     (N%)",
                       "% corrected     (Nc%)"});
  ModelOpt().SetItemIndex(0);
  ActiveCheckFld().SetTag(4);
  ActiveCheckFld().SetVisible(true);
  Oinput1().SetCaption("Rotor speed N");
  Oinput1cmd().SetCaption("Commanded N (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  TransGrid().Columns()[0].Title().SetCaption("Time");
}

void TRotorSpeedCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "N%";
  DeprecatedCompString = Deprecated;
}

void TRotorSpeedCtrlForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  const int Unit = ModelOpt().ItemIndex();
  Input1().SetParType(Unit == 1 || Unit == 2 ? ptPercent : ptNrpm);
  TransGrid().Columns()[1].Title().SetCaption((Unit == 2 ? "Ncorr  " : "N  ") +
                                              Input1().EditUnitLabel().Caption);
}

bool TRotorSpeedCtrlForm::CalcStart(TCalcMode CalcMode) {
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
  FShaftLookedUp = false;
  return TEqCtrlForm::CalcNewStateStart(CalcMode);
}

double TRotorSpeedCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  if (!Active() || !M || M->CalcMode == cmNone) return 0;
  if (!FShaftLookedUp) {
    Shaft = M->GetShaftbyID(FShaftID->Text());
    FShaftLookedUp = true;
  }
  if (!Shaft) {
    if (!TrimView(FShaftID->Text()).empty())
      ReportOncePerRun(FirstOwnReport,
                       "Shaft " + FShaftID->Text() + " in " + IDstr() + "\r" + " does not exist ",
                       ShaftHelpContext, mbOK | mbHelp);
    else
      ReportOncePerRun(FirstOwnReport, "No shaft nr. or suffix specified in \r" + IDstr(),
                       ShaftHelpContext, mbOK | mbHelp);
    FShaftLookedUp = false;  // it may be there at the next evaluation
    return 0;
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
  Design().SetTabVisible(false);
  Input1().SetVisible(true);
  Input1().EditLabel().Caption = "FN";
  Input1().SetCustomUnitStr("");
  Input1().SetDecimals(3);
  Input1().SetParType(ptForce);
  ActiveCheckFld().SetTag(4);
  ActiveCheckFld().SetVisible(true);
  Oinput1().SetCaption("Thrust");
  Oinput1cmd().SetCaption("Commanded thrust (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  TransGrid().Columns()[0].Title().SetCaption("Time");
}

void TThrustCtrlForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  Input1_Name = "FN";
  DeprecatedCompString = Deprecated;
}

double TThrustCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  return M ? M->FNtotal : 0;
}

// ---- engine pressure ratio ---------------------------------------------------------------------------

TEPRCtrlForm::TEPRCtrlForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("EPR control component");
  SetCompNameText("EPR Control");
  ID().SetText("EPRctrl");
  SetHelpContext(318000);
  Design().SetTabVisible(false);
  Input1().SetVisible(true);
  Input1().EditLabel().Caption = "EPR";
  Input1().SetCustomUnitStr("[-]");
  Input1().SetDecimals(4);
  Input1().SetParType(ptRatio);
  FFractionLabel = &Add<TLabel>(&General(), "FractionLabel");
  FFractionLabel->SetCaption("=");
  FPexhaustComboBox = &Add<TComboBoxFld>(&General(), "PexhaustComboBox");
  FPinletComboBox = &Add<TComboBoxFld>(&General(), "PinletComboBox");
  TransGrid().Columns()[0].Title().SetCaption("Time");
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
      const std::string Kept = B->Text();
      M->FillOutpParComboBoxFld(*B);
      std::vector<std::string> Sorted = B->Items();
      std::sort(Sorted.begin(), Sorted.end());
      B->SetItems(std::move(Sorted));
      B->SetText(Kept);
    }
}

bool TEPRCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  FInIndex = FExIndex = -1;
  return TEqCtrlForm::CalcNewStateStart(CalcMode);
}

double TEPRCtrlForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  if (!M) return 1;
  const int Count = M->OutputDataArrayCount();
  if (FInIndex < 0 || FInIndex >= Count) FInIndex = M->OutputDataArrayIndex(FPinletComboBox->Text());
  if (FExIndex < 0 || FExIndex >= Count) FExIndex = M->OutputDataArrayIndex(FPexhaustComboBox->Text());
  if (FInIndex < 0 || FExIndex < 0) return 1;
  const double Pin = M->OutputDataValue(FInIndex);
  if (Pin <= 1e-15) return 1;
  return M->OutputDataValue(FExIndex) / Pin;
}

}  // namespace vyn
