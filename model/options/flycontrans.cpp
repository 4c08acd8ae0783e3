/*
 * Runs the modal dialog that edits one flight condition row. EditTransFlyConRow loads the shared
 * editor with the caller's row, model type, caption and units and shows it; showing copies the
 * record into the fields and enables the inputs that belong to the chosen model type and speed. OK
 * and "Apply" both go through Refresh, which reads the fields into TrAmbConditions, has CalcFlyCon
 * compute the row and writes the result back to the fields. The caller's row changes after an
 * accepted OK only.
 */
#include "model/options/flycontrans.h"

#include "kernel/thermo/atmosphere.h"

namespace vyn {

namespace {

// Serves as "no limit" in SetBounds. It lies just below the largest finite double (about
// 1.797e308), so the bound itself stays finite.
constexpr double MaxDouble = 1.7e308;

}  // namespace

TTransFlyConEditForm::TTransFlyConEditForm() : TFieldForm("TransFlyConEditForm") {
  InitKernel();  // the standard atmosphere needs standard air's constants
  SetCaption("Transient Flight Condition Input");
  SetHelpContext(21000);

  const auto Num = [this](TControlBase* Parent, const char* Name, const char* Caption, TParType Kind, double Min,
                          double Max) {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = Caption;
    F.SetNumericType(ntParType);
    F.SetParType(Kind);
    F.SetBounds(Min, Max);
    return &F;
  };
  const auto Radio = [this](TControlBase* Parent, const char* Name, const char* Caption,
                            std::vector<std::string> Items) {
    TRadioGrpFld& R = Add<TRadioGrpFld>(Parent, Name);
    R.SetCaption(Caption);
    R.SetItems(std::move(Items));
    R.SetColumns(3);
    R.SetItemIndex(0);
    return &R;
  };

  StaticGroup = &Add<TGroupBox>(this, "StaticGroup");
  StaticGroup->SetCaption("Static conditions");
  TrAtmosModelType = Radio(StaticGroup, "TrAtmosModelType", "Model type", {"ISA", "ISA+", "Custom"});
  Zptr = Num(StaticGroup, "Zptr", "Zp", ptZp, -5000, 80000);
  Dtstr = Num(StaticGroup, "Dtstr", "dTs", ptTemp, -MaxDouble, MaxDouble);
  Pstr = Num(StaticGroup, "Pstr", "Ps", ptPress, 0, MaxDouble);
  Pstr->SetCustomFormat("0.00###");
  Tstr = Num(StaticGroup, "Tstr", "Ts", ptTemp, 0, MaxDouble);
  rhotr = Num(StaticGroup, "rhotr", "Rho", ptRho, 0, MaxDouble);

  TotalGroup = &Add<TGroupBox>(this, "TotalGroup");
  TotalGroup->SetCaption("Total conditions");
  Pttr = Num(TotalGroup, "Pttr", "Pt", ptPress, 0, MaxDouble);
  Pttr->SetCustomFormat("0.00###");
  Tttr = Num(TotalGroup, "Tttr", "Tt", ptTemp, 0, MaxDouble);
  TrSpeedType = Radio(this, "TrSpeedType", "Air speed", {"Mach", "Vt  [m/s]", "Vc [m/s]"});
  Machtr = Num(this, "Machtr", "Mach", ptRatio, 0, MaxDouble);
  Vttr = Num(this, "Vttr", "Vt", ptVelocity, 0, MaxDouble);
  Vctr = Num(this, "Vctr", "Vc", ptVelocity, 0, MaxDouble);
  // Zp, dTs and Mach stay enabled, which fits the initial choices ISA and Mach. Rho, Pt and Tt are
  // enabled by neither click handler: they are results.
  for (TNumFld* D : {Pstr, Tstr, rhotr, Pttr, Tttr, Vttr, Vctr}) D->SetEnabled(false);

  ButtonApply = &Add<TButton>(this, "ButtonApply");
  ButtonApply->SetCaption("Apply");
  ButtonApply->OnClick = [this](TControlBase*) { ButtonApplyClick(); };
  TrAtmosModelType->OnClick = [this](TControlBase*) { TrAtmosModelTypeClick(); };
  TrSpeedType->OnClick = [this](TControlBase*) { TrSpeedTypeClick(); };
  // The radio captions contain the unit text, so a change of units has to rebuild them.
  for (TNumFld* V : {Vttr, Vctr}) V->OnUnitSystemChange = [this](TControlBase*) { SpeedCaptions(); };
  SpeedCaptions();
}

TAmbFields TTransFlyConEditForm::Fields() const {
  return {Zptr, Dtstr, Pstr, Tstr, rhotr, Pttr, Tttr, Machtr, Vttr, Vctr};
}

void TTransFlyConEditForm::SetUnitSystem(TUnitSystem Units) {
  for (TNumFld* F : {Zptr, Dtstr, Pstr, Tstr, rhotr, Pttr, Tttr, Machtr, Vttr, Vctr})
    if (F->UnitSystem() != Units) F->SetUnitSystem(Units);
}

void TTransFlyConEditForm::FormActivate() {
  // The record goes into the fields first: with ISA the next call zeroes dTs in its field, and
  // loading afterwards would bring the record's offset back.
  SetFields(TrAmbConditions, Fields());
  TrAtmosModelTypeClick();
  // The row's Mach number is the speed given; the other two follow from it on OK.
  if (TrSpeedType->ItemIndex() != 0)
    TrSpeedType->SetItemIndex(0);  // runs TrSpeedTypeClick
  else
    TrSpeedTypeClick();
  SpeedCaptions();
}

void TTransFlyConEditForm::FormShow() {
  FormActivate();
  TFieldForm::FormShow();
}

void TTransFlyConEditForm::TrAtmosModelTypeClick() {
  const int Model = TrAtmosModelType->ItemIndex();
  // A row with dTs 15 that is opened as ISA shows 0; the record itself follows at the next
  // Refresh.
  if (Model == 0 && Dtstr->Value() != 0) Dtstr->SetValue(0);
  Dtstr->SetEnabled(Model == 1);
  Pstr->SetEnabled(Model == 2);
  Tstr->SetEnabled(Model == 2);
  Zptr->SetEnabled(Model == 0 || Model == 1);
}

void TTransFlyConEditForm::TrSpeedTypeClick() {
  const int Speed = TrSpeedType->ItemIndex();
  Machtr->SetEnabled(Speed == 0);
  Vttr->SetEnabled(Speed == 1);
  Vctr->SetEnabled(Speed == 2);
}

void TTransFlyConEditForm::SpeedCaptions() {
  std::vector<std::string> Items = TrSpeedType->Items();
  // Items 1 and 2 are replaced below and must exist.
  if (Items.size() < 3) return;
  Items[1] = Vttr->EditLabel().Caption + " " + Vttr->EditUnitLabel().Caption;
  Items[2] = Vctr->EditLabel().Caption + " " + Vctr->EditUnitLabel().Caption;
  if (Items != TrSpeedType->Items()) TrSpeedType->SetItems(std::move(Items));
}

// Returns false before the record is touched when the field being edited refuses its text.
// Otherwise the order is read, compute, show, so the computed values replace what stood in the
// fields.
bool TTransFlyConEditForm::Refresh() {
  // The text being typed counts as if the user had left its field.
  if (auto* N = dynamic_cast<TNumFld*>(ActiveControl())) {
    N->DoExit();
    if (!N->IsValid) return false;
  }
  GetFields(TrAmbConditions, Fields());
  // The radio positions are the codes passed on: model 0 ISA, 1 ISA+, 2 Custom, and speed 0 Mach,
  // 1 Vt, 2 Vc. Reordering the items changes the calculation.
  CalcFlyCon(TrAtmosModelType->ItemIndex(), TrSpeedType->ItemIndex(), TrAmbConditions);
  SetFields(TrAmbConditions, Fields());
  return true;
}

void TTransFlyConEditForm::OKbtnClick() {
  TFieldForm::OKbtnClick();
  // The row is computed only when the base form accepted the OK. Setting mrNone takes that
  // acceptance back and keeps the dialog open.
  if (ModalResult() == mrOk && !Refresh()) SetModalResult(mrNone);
}

TTransFlyConEditForm& TransFlyConEditForm() {
  // Kept to the end of the program: forms of every model window use it, and none may outlive it.
  static TTransFlyConEditForm* const Editor = NewForm<TTransFlyConEditForm>().release();
  return *Editor;
}

bool EditTransFlyConRow(TAmbConditions& Row, int& AtmosModelType, const std::string& Caption, TUnitSystem Units) {
  TTransFlyConEditForm& E = TransFlyConEditForm();
  E.SetUnitSystem(Units);
  // Must be set before ShowModal, because FormShow loads the fields from this record.
  E.TrAmbConditions = Row;
  E.TrAtmosModelType->SetItemIndex(AtmosModelType);
  E.SetCaption(Caption);
  // "Apply" may have changed the editor's own record by now, but Row and AtmosModelType are still
  // as the caller gave them.
  if (E.ShowModal() != mrOk) return false;
  Row = E.TrAmbConditions;
  AtmosModelType = E.TrAtmosModelType->ItemIndex();
  return true;
}

}  // namespace vyn
