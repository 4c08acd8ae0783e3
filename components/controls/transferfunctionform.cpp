/*
 * Passes one output parameter of the model through a dynamic element (lag, derivative, integral,
 * previous value, rate limiter or backlash) and adds the result to the output under a name of its
 * own. CalcInit creates the element in the model's TransFunctions list and keeps its index.
 * CalcAdditionalOutputEnd then finds the input by name, feeds its value to the element and stores
 * the result in Outvalue, which OutputDataTo writes out. The form's fields supply the element
 * type, the input name and up to two parameters whose meaning depends on the type.
 */
#include "components/controls/transferfunctionform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "components/controls/eqctrl.h"
#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"

namespace vyn {

TTransferFunctionForm::TTransferFunctionForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Transfer function");
  SetCompNameText("TransferFunction");
  ID().SetText("tf");
  Design().SetTabVisible(false);

  TGroupBox& InGroup = Add<TGroupBox>(&General(), "InputParGroupBox");
  InGroup.SetCaption("Input parameter");
  FInputParSelectComboBoxFld = &Add<TComboBoxFld>(&InGroup, "InputParSelectComboBoxFld");
  FInputParSelectComboBoxFld->SetCaption("Select from output parameter list");
  FInputParSelectComboBoxFld->OnChange = [this](TControlBase*) { InputParSelectComboBoxFldChange(); };
  TGroupBox& OutGroup = Add<TGroupBox>(&General(), "OutputParGroupBox");
  OutGroup.SetCaption("Output parameter");
  FOutputParNameStringFld = &Add<TStringFld>(&OutGroup, "OutputParNameStringFld");
  FOutputParNameStringFld->SetCaption("Name");
  FOutputParNameStringFld->SetText("TFoutputpar");
  TGroupBox& DataGroup = Add<TGroupBox>(&General(), "TFDataGroupBox");
  DataGroup.SetCaption("Transfer function data");
  FTFunctionRadioGrpFld = &Add<TRadioGrpFld>(&DataGroup, "TFunctionRadioGrpFld");
  FTFunctionRadioGrpFld->SetCaption("Transfer function type");
  FTFunctionRadioGrpFld->SetItems({"First order lag", "Time derivative", "Time integral",
                                   "Previous time step value", "Rate limiter", "Back lash"});
  FTFunctionRadioGrpFld->SetItemIndex(tfFirstOrder);
  FTFunctionRadioGrpFld->OnClick = [this](TControlBase*) { TFunctionRadioGrpFldClick(); };
  // Both parameter fields start out the same, with wide bounds; InitializeControlStates gives them
  // their captions and visibility for the chosen type.
  for (TNumFld** F : {&FTFpar1NumFld, &FTFpar2NumFld}) {
    *F = &Add<TNumFld>(&DataGroup, F == &FTFpar1NumFld ? "TFpar1NumFld" : "TFpar2NumFld");
    (*F)->SetDecimals(2);
    (*F)->SetBounds(-1e12, 1e12);
  }
  FOtfout = &Add<TCheckFld>(&OutpTSheet(), "Otfout");
  FOtfout->SetCaption("Output parameter value");
  FOtfout->SetChecked(true);
  // Has to come last: it dereferences the combo box, name, radio group and number fields created
  // above.
  InitializeControlStates();
}

void TTransferFunctionForm::FormCreate() {
  TVynmodelcompform::FormCreate();
  ModelOpt().SetVisible(false);
  FOutputParNameStringFld->SetHint(Format("Limited to %d characters", {int(MaxNameLength)}));
  LimitTextLength(*FOutputParNameStringFld, MaxNameLength);
}

void TTransferFunctionForm::FormShow() {
  TVynmodelcompform::FormShow();
  FInputParSelectComboBoxFld->RevertToSavedText();
}

// Proposes an output name made of the input's name followed by CompParID(), replacing whatever
// name was in the field.
void TTransferFunctionForm::InputParSelectComboBoxFldChange() {
  FOutputParNameStringFld->SetText(FInputParSelectComboBoxFld->Text() + CompParID());
}

void TTransferFunctionForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  if (TModelform* M = OwningModelForm()) {
    // The selection is saved before the list is refilled and put back once the final items are
    // set, so rebuilding the list does not lose it.
    const std::string Kept = FInputParSelectComboBoxFld->Text();
    M->FillOutpParComboBoxFld(*FInputParSelectComboBoxFld);
    std::vector<std::string> Items = FInputParSelectComboBoxFld->Items();
    const std::string& Own = FOutputParNameStringFld->Text();
    // Takes this component's own output off the list, so that it is not offered as its own input.
    std::erase_if(Items, [&](const std::string& S) { return SameText(S, Own); });
    FInputParSelectComboBoxFld->SetItems(std::move(Items));
    FInputParSelectComboBoxFld->SetText(Kept);
  }
  // Both fields are reset before the chosen type shows its own. Otherwise a change from rate
  // limiter to first order lag would leave the second field visible, and a change away from the
  // lag would leave the time unit kind on the first.
  for (TNumFld* F : {FTFpar1NumFld, FTFpar2NumFld}) {
    F->SetVisible(false);
    F->SetParType(ptNone);
    F->SetCustomUnitStr("");
    F->EditUnitLabel().Caption.clear();
  }
  const auto Show = [](TNumFld& F, const char* Caption) {
    F.SetVisible(true);
    F.EditLabel().Caption = Caption;
  };
  // The first field serves as time constant, initial value, minimum rate or dead band. Time
  // derivative and previous time step take no parameter, so both fields stay hidden.
  switch (FTFunctionRadioGrpFld->ItemIndex()) {
    case tfFirstOrder:
      Show(*FTFpar1NumFld, "Time constant");
      FTFpar1NumFld->SetParType(ptTime);
      break;
    case tfIntegral:
      Show(*FTFpar1NumFld, "Initial value");
      break;
    case tfRateLimiter:
      Show(*FTFpar1NumFld, "Min rate");
      Show(*FTFpar2NumFld, "Max rate");
      break;
    case tfBacklash:
      Show(*FTFpar1NumFld, "Dead band");
      break;
    default:
      break;
  }
}

bool TTransferFunctionForm::CalcStart(TCalcMode CalcMode) {
  FMissingInputReported = false;
  return TVynmodelcompform::CalcStart(CalcMode);
}

bool TTransferFunctionForm::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  // -1 means no element. It is set before the early returns below, so an index from an earlier run
  // cannot point at some other element in the list.
  TFnr = -1;
  // The type is fixed here together with the element created for it; the casts in
  // CalcAdditionalOutputEnd rely on the two matching.
  FType = FTFunctionRadioGrpFld->ItemIndex();
  TModelform* M = OwningModelForm();
  if (!M) return true;
  std::unique_ptr<TTransferfunction> E;
  switch (FType) {
    case tfFirstOrder: E = std::make_unique<TFirstOrder>(); break;
    case tfTimeDeriv: E = std::make_unique<TTimederiv>(); break;
    case tfIntegral: E = std::make_unique<TIntegrator>(); break;
    case tfPrevTimeStep: E = std::make_unique<TPrevtimestep>(); break;
    case tfRateLimiter: E = std::make_unique<TRateLimiter>(); break;
    case tfBacklash: E = std::make_unique<TBacklash>(); break;
    default: return true;  // no type chosen: no element, and no output value computed
  }
  // The list takes ownership and this form keeps only the position: if the list held 3 elements,
  // the new one gets index 3.
  M->TransFunctions.push_back(std::move(E));
  TFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  return true;
}

bool TTransferFunctionForm::CalcNewStateStart(TCalcMode CalcMode) {
  Oparindex = -1;  // found again at the first evaluation of the point
  return TVynmodelcompform::CalcNewStateStart(CalcMode);
}

bool TTransferFunctionForm::CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) {
  if (!TVynmodelcompform::CalcAdditionalOutputEnd(Mode, Converged)) return false;
  TModelform* M = OwningModelForm();
  if (!M) return true;
  // The name is looked up only when there is no usable index; the range check also catches an
  // index beyond the end of the present output list.
  if (Oparindex < 0 || Oparindex >= M->OutputDataArrayCount())
    Oparindex = M->OutputDataArrayIndex(FInputParSelectComboBoxFld->Text());
  // A name that is not found gives NaN as output and leaves the element untouched, but still
  // returns true, so a missing input does not fail the calculation.
  if (Oparindex < 0) {
    Outvalue = std::numeric_limits<double>::quiet_NaN();
    if (!FMissingInputReported) {
      // Set once per CalcStart, so the warning appears once and not again at each evaluation.
      FMissingInputReported = true;
      CompMessageDlg("Input parameter " + FInputParSelectComboBoxFld->Text() +
                         " is no output parameter (output " + FOutputParNameStringFld->Text() +
                         " is not a number) in " + IDstr(),
                     TMsgDlgType::mtWarning, mbOK, 0);
    }
    return true;
  }
  // Also the way out when no type was chosen, since TFnr is then still -1.
  if (TFnr < 0 || TFnr >= static_cast<int>(M->TransFunctions.size())) return true;
  TTransferfunction* E = M->TransFunctions[std::size_t(TFnr)].get();
  const double x = M->OutputDataValue(Oparindex);
  const TTimeStep dt(M->dt);
  // The casts are unchecked, so a new type needs a matching case both here and in CalcInit. Unlike
  // the type, the parameter values are read from the fields at each evaluation.
  switch (FType) {
    case tfFirstOrder:
      Outvalue = static_cast<TFirstOrder*>(E)->Ffirstorder(Mode, dt,
                                                          TTimeConstant(FTFpar1NumFld->Value()), x);
      break;
    case tfTimeDeriv:
      Outvalue = static_cast<TTimederiv*>(E)->FTimederiv(Mode, dt, x);
      break;
    case tfIntegral:
      Outvalue = static_cast<TIntegrator*>(E)->Fintegral(Mode, dt,
                                                        TStartValue(FTFpar1NumFld->Value()), x);
      break;
    case tfPrevTimeStep:
      Outvalue = static_cast<TPrevtimestep*>(E)->Fprevtimestep(Mode, x);
      break;
    case tfRateLimiter:
      // The maximum rate comes from the second field and the minimum from the first, the reverse
      // of their order on the form.
      Outvalue = static_cast<TRateLimiter*>(E)->Fratelimiter(
          Mode, dt, x, TMaxRate(FTFpar2NumFld->Value()), TMinRate(FTFpar1NumFld->Value()));
      break;
    case tfBacklash:
      // The present input doubles as the start value, so backlash has no start field, unlike the
      // integral.
      Outvalue = static_cast<TBacklash*>(E)->FBacklash(Mode, dt, TStartValue(x),
                                                       TDeadBandWidth(FTFpar1NumFld->Value()), x);
      break;
    default:
      break;
  }
  return true;
}

void TTransferFunctionForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (M && FOtfout->Checked())
    M->AddToOutput(OutPutTarget, FOutputParNameStringFld->Text(), Outvalue, ptNone,
                   CompUnitSystem());
}

void TTransferFunctionForm::GeneralDataToLines(TStrings& Lines) {
  TVynmodelcompform::GeneralDataToLines(Lines);
  const int t = FTFunctionRadioGrpFld->ItemIndex();
  // Guards against an index of -1, when no type is selected; with the six items set in the
  // constructor, 0 to 5 pass.
  if (t >= 0 && t < static_cast<int>(FTFunctionRadioGrpFld->Items().size()))
    Lines.push_back(FTFunctionRadioGrpFld->Items()[std::size_t(t)]);
  Lines.push_back("Input parameter: " + FInputParSelectComboBoxFld->Text());
  Lines.push_back("Output parameter name: " + FOutputParNameStringFld->Text());
  // Visibility tells which parameters the chosen type uses, so a time derivative reports none and
  // a rate limiter reports two.
  for (TNumFld* F : {FTFpar1NumFld, FTFpar2NumFld})
    if (F->Visible())
      Lines.push_back(F->EditLabel().Caption + ": " + F->Text() + " " +
                      F->EditUnitLabel().Caption);
}

}  // namespace vyn
