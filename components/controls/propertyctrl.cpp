#include "components/controls/propertyctrl.h"

#include <algorithm>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "support/strutils.h"

namespace vyn {

TPropertyCtrlForm::TPropertyCtrlForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("Property control");
  SetHelpContext(130000);
  SetCompNameText("PropertyControl");
  ID().SetText("PC");
  TLabel& CompLabel = Add<TLabel>(&General(), "PropertyCompLabel");
  CompLabel.SetCaption("Component");
  FPropCompSelectComboBoxFld = &Add<TComboBoxFld>(&General(), "PropCompSelectComboBoxFld");
  CompLabel.FocusControl = FPropCompSelectComboBoxFld;
  FPropCompSelectComboBoxFld->OnChange = [this](TControlBase*) { PropCompSelectComboBoxFldChange(); };
  TLabel& PropLabel = Add<TLabel>(&General(), "PropertyLabel");
  PropLabel.SetCaption("Property");
  FPropCompPropSelectComboBoxFld = &Add<TComboBoxFld>(&General(), "PropCompPropSelectComboBoxFld");
  PropLabel.FocusControl = FPropCompPropSelectComboBoxFld;
  FPropCompPropSelectComboBoxFld->OnChange = [this](TControlBase*) { SetPropertyValueCaption(); };
  // The value's own row caption already says "Value" (or names the property picked), so this
  // label, kept for the name older layouts know it by, shows nowhere: alone on its row it named
  // no field.
  TLabel& ValueLabel = Add<TLabel>(&General(), "Label1");
  ValueLabel.SetCaption("Value");
  ValueLabel.FocusControl = &Input1();
  ValueLabel.SetVisible(false);
  Input1().EditLabel().Caption = "Value";
  Input1().SetCustomUnitStr("");
  Input1().SetBounds(-1.7e308, 1.7e308);
  Input1des().SetVisible(false);
  ModelOpt().SetVisible(false);
  NoAutoDesResetCheckFld().SetVisible(true);
  TTimeSeriesGrid& G = TransGrid();
  G.SetColCount(2);
  G.Columns()[0].Title().SetCaption("Time/Point");
  G.Columns()[1].Title().SetCaption("Value");
  Oinput1().SetCaption("Property value");
  Oinput1cmd().SetCaption("Property value input (no 1st order lag)");
}

void TPropertyCtrlForm::FormCreate() {
  TInpCtrlForm::FormCreate();
  Input1_Name = "Property value";
}

bool TPropertyCtrlForm::TargetIsAmbient() const {
  return FPropCompSelectComboBoxFld->Text() == AmbientConditions;
}

void TPropertyCtrlForm::BindTarget() {
  TModelform* M = OwningModelForm();
  const std::string& Comp = FPropCompSelectComboBoxFld->Text();
  const std::string& Prop = FPropCompPropSelectComboBoxFld->Text();
  PropComp = M ? M->FindVyncompform(Comp, this) : nullptr;
  if (PropComp) {
    FTargetFault = FTarget.Bind(PropComp, Comp, Prop, false);
  } else if (TargetIsAmbient() && M && M->FlightConditionsForm) {
    // A name the list would not offer (a stored file can hold one) reaches a number that writing
    // does not move: refused by name rather than driven to no effect.
    TNumFld* F = M->FlightConditionsForm->GetProperty(TFormFlyCon::GetPropNameFromStr(Prop));
    FTargetFault = FTarget.BindAmbient(F, AmbientConditions, Prop, F ? AmbientUnusedWhy() : "");
  } else {
    FTarget.Clear();
    FTargetFault.clear();
  }
  if (FTarget.Bound() || !FTargetFault.empty()) return;
  if (TrimView(Comp).empty() || TrimView(Prop).empty())
    FTargetFault = Format("Property or Property component not specified in %s", {IDstr()});
  else if (!PropComp && !TargetIsAmbient())
    FTargetFault = "Component " + Comp + " (of property " + Prop + ") not found in " + IDstr();
  else
    FTargetFault = "Property " + Prop + " of " + (PropComp ? PropComp->IDstr() : Comp) +
                   " not found (or not a number that can be set) in " + IDstr();
}

std::string TPropertyCtrlForm::AmbientUnusedWhy() const {
  const TModelform* M = OwningModelForm();
  if (!TargetIsAmbient() || PropComp || !M || !M->FlightConditionsForm) return {};
  const std::string Name = TFormFlyCon::GetPropNameFromStr(FPropCompPropSelectComboBoxFld->Text());
  if (Name.rfind("__", 0) == 0) return "is a design value, which an off-design run leaves as it is";
  return M->FlightConditionsForm->PropUnusedWhy(Name);
}

void TPropertyCtrlForm::CheckTarget() const {
  if (!ActiveCheckFld().Checked()) return;
  if (!FTargetFault.empty()) throw Vynexception(FTargetFault);
  // The run itself can change the model type (a reset to design, a row of the flight conditions'
  // table): a static the present model does not use would be written to no effect.
  if (!FTarget.Bound()) return;
  if (const std::string Why = AmbientUnusedWhy(); !Why.empty())
    throw Vynexception("Property " + FPropCompPropSelectComboBoxFld->Text() + " of " +
                       AmbientConditions + " " + Why + ": " + IDstr() + " cannot drive it");
}

TStrings TPropertyCtrlForm::PropertyList() {
  BindTarget();
  TStrings Items;
  TModelform* M = OwningModelForm();
  // Only what a write moves: no design value, no value the component computes itself, nor one
  // another component drives.
  if (PropComp) {
    PropComp->GetPropertyList(Items, "_", true);
    DropDrivenElsewhere(*PropComp, Items);
  } else if (TargetIsAmbient() && M && M->FlightConditionsForm) {
    TFormFlyCon& Ambient = *M->FlightConditionsForm;
    Ambient.GetPropertyList(Items, "_");
    std::erase_if(Items, [&](const std::string& Item) {
      const TNumFld* F = Ambient.GetProperty(TFormFlyCon::GetPropNameFromStr(Item));
      return F && OtherDriverOf(Ambient, *F);
    });
  }
  return Items;
}

void TPropertyCtrlForm::FillCompPropComboBox() {
  // The entry kept is the one last picked or read; a name the list does not offer (a stored
  // file's) stays shown, and the run refuses it by name.
  TComboBoxFld& Box = *FPropCompPropSelectComboBoxFld;
  const std::string Kept = Box.SavedText();
  Box.SetItems(PropertyList());
  Box.SetText(Kept);
}

void TPropertyCtrlForm::SetPropertyValueCaption() {
  const std::string& Prop = FPropCompPropSelectComboBoxFld->Text();
  if (FPropCompSelectComboBoxFld->Text().empty() || Prop.empty()) {
    Input1().SetEditLabelCaption("Value");
    Input1().SetCustomUnitStr("");
    return;
  }
  Input1().SetEditLabelCaption("->" + Prop);
  std::string Unit;
  if (const TModelform* M = OwningModelForm())
    for (std::size_t i = 0; i < M->OutputDataNames.size() && i < M->OutputDataUnits.size(); ++i)
      if (M->OutputDataNames[i] == Prop) Unit = M->OutputDataUnits[i];
  Input1().SetCustomUnitStr(Unit);
}

void TPropertyCtrlForm::InitializeControlStates() {
  TInpCtrlForm::InitializeControlStates();
  if (const TModelform* M = OwningModelForm()) {
    // Every component but this one, sorted, after the ambient conditions.
    const std::string Keep = FPropCompSelectComboBoxFld->Text();
    std::vector<std::string> Names;
    for (const auto& P : M->ModelBox())
      if (const TVyncompform* F = P->Compform(); F && F != this && !P->Deleted)
        Names.push_back(F->CompNameText());
    std::sort(Names.begin(), Names.end());
    Names.insert(Names.begin(), AmbientConditions);
    FPropCompSelectComboBoxFld->SetItems(std::move(Names));
    FPropCompSelectComboBoxFld->SetText(Keep);
  }
  if (Showing()) FillCompPropComboBox();
  SetPropertyValueCaption();
}

void TPropertyCtrlForm::PropCompSelectComboBoxFldChange() {
  if (Showing()) {
    FillCompPropComboBox();
    // Another component: the property picked for the last one names nothing of this one.
    TComboBoxFld& Box = *FPropCompPropSelectComboBoxFld;
    if (!Box.Text().empty() && Box.ItemIndex() < 0) {
      Box.SetText("");
      Box.Change();
    }
  }
  SetPropertyValueCaption();
}

bool TPropertyCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TInpCtrlForm::CalcStart(CalcMode)) return false;
  // Bound anew at every run: a component taken off the model leaves no pointer behind.
  BindTarget();
  return true;
}

bool TPropertyCtrlForm::CalcInit() {
  if (!TInpCtrlForm::CalcInit()) return false;
  BindTarget();
  if (ActiveCheckFld().Checked() && !FTargetFault.empty()) {
    CompMessageDlg(FTargetFault, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

double TPropertyCtrlForm::GetTargetValue() const {
  if (FTarget.Bound()) return FTarget.Get();
  CheckTarget();
  // Inactive and reaching nothing: the control's own value is all it has.
  return Input1().Value();
}

void TPropertyCtrlForm::SetTargetValue(double Value) {
  CheckTarget();
  FTarget.Set(Value);
}

bool TPropertyCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  if (!TInpCtrlForm::CalcNewStateStart(CalcMode)) return false;
  FTarget.PointStarts();
  return true;
}

std::string TPropertyCtrlForm::LimitDecidedPoint() {
  std::string Text = TInpCtrlForm::LimitDecidedPoint();
  if (Text.empty() && ActiveCheckFld().Checked()) Text = FTarget.UnreadWhy();
  return Text;
}

bool TPropertyCtrlForm::DrivesValue(const TValueAt& V) const {
  if (!ActiveCheckFld().Checked()) return false;
  const TModelform* M = OwningModelForm();
  if (!M) return false;
  if (const TVyncompform* C = M->FindVyncompform(FPropCompSelectComboBoxFld->Text(), this))
    return DrivenPropertyValue(*C, *FPropCompPropSelectComboBoxFld).Meets(V);
  const TFormFlyCon* Ambient = M->FlightConditionsForm.get();
  if (!TargetIsAmbient() || !Ambient) return false;
  const TNumFld* F =
      Ambient->GetProperty(TFormFlyCon::GetPropNameFromStr(FPropCompPropSelectComboBoxFld->Text()));
  return F && TValueAt::OfField(*Ambient, *F).Meets(V);
}

bool TPropertyCtrlForm::CalcListBegin(TCalcMode Mode) {
  if (!TInpCtrlForm::CalcListBegin(Mode)) return false;
  // Written after the lag of this evaluation: a perturbed free state must reach the property in
  // the evaluation that perturbs it, or the solver's Jacobian column is the previous one's.
  if (Mode != cmDesign && ActiveCheckFld().Checked()) {
    CheckFinite(Input1val, "Property value");
    SetTargetValue(Input1val);
  }
  return true;
}

bool TPropertyCtrlForm::CalcListEnd(TCalcMode Mode) {
  if (Mode == cmDesign) {
    Input1valdes = GetTargetValue();
    if (AutoResetToDesign()) Input1().SetValue(Input1valdes);
    Input1val = Input1valdes;
  }
  return TInpCtrlForm::CalcListEnd(Mode);
}

}  // namespace vyn
