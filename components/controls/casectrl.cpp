#include "components/controls/casectrl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/runoptions.h"
#include "model/project/loadedvalues.h"
#include "support/flagscope.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int BreakCol = 1;
constexpr int MaxListValues = 10000;

// Whether a field of a form may be driven in the focused configuration and case: the form says it
// applies there, it is always editable, enabled or controllable while disabled, and the form
// counts it as active.
bool FieldUsable(TFieldForm& Form, TNumFld& Fld) {
  bool ForCfgAndCase = true, Active = true;
  if (auto* C = dynamic_cast<TVynmodelcompform*>(&Form)) {
    ForCfgAndCase = C->ControlActiveForCfgAndCase(Fld, false);
    Active = C->ControlActive(Fld);
  } else if (auto* F = dynamic_cast<TFormFlyCon*>(&Form)) {
    ForCfgAndCase = F->ControlActiveForCfgAndCase(Fld, false);
    Active = F->ControlActive(Fld);
  }
  return ForCfgAndCase &&
         (Fld.Tag() == TagAlwaysEditable || Fld.Enabled() || Fld.ControllableIfDisabled()) &&
         Active;
}

// The same, with the field judged as its form sets it up for a run of the focused case, whatever
// dialog of the form was shown last: a dialog (also one shown unseen while the project loaded)
// leaves the field as it showed it there, disabled because this very case control drives it, or
// as the case type was when it was shown.
// (Not again from inside that set-up: a case control setting up its states checks its own
// parameters.)
bool FieldUsableInCase(TFieldForm& Form, TNumFld& Fld) {
  static bool SettingUp = false;
  if (auto* C = dynamic_cast<TVyncompform*>(&Form); C && !C->Showing() && !SettingUp) {
    const TFlagSet Guard(SettingUp);
    C->InitializeControlStates();
  }
  return FieldUsable(Form, Fld);
}

}  // namespace

std::string TitleOnOneLine(std::string Title) {
  std::replace(Title.begin(), Title.end(), '\r', ' ');
  std::replace(Title.begin(), Title.end(), '\n', ' ');
  return Title;
}

TNumFld& AddCountField(TOwnerControl& Owner, TControlBase* Parent, const std::string& Name,
                       const std::string& Caption, double Min, double Value) {
  TNumFld& F = Owner.Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetDataType(dtInteger);
  F.SetDecimals(0);
  F.SetBounds(Min, 100000);
  F.SetValue(Value);
  return F;
}

TNumGrid& AddValueListGrid(TOwnerControl& Owner, TControlBase* Parent, const std::string& Name) {
  TNumGrid& G = Owner.Add<TNumGrid>(Parent, Name);
  G.SetColCount(1);
  G.SetFixedCols(0);
  G.SetFixedRows(0);
  G.SetRowCount(1);
  // The list of a loop without a start value is one empty row; a project stores it so.
  G.Columns()[0].SetEmptyAllowed(true);
  G.SetHint("List with datapoints. Click Refresh button to\r\nregenerate from start, end and "
            "increment.\r\nEdit the list afterwards if required.");
  return G;
}

double FieldValueNow(TNumFld& Field) {
  try {
    return Field.GetUpdatedValue();
  } catch (const std::exception&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

void ResetValueListGrid(TNumGrid& Grid, double Start, double End, double Incr) {
  const int First = Grid.FixedRows();
  if (std::isnan(Start) || std::isnan(End) || std::isnan(Incr) || std::abs(Incr) < 1e-14) {
    Grid.SetRowCount(First + 1);
    if (std::isnan(Start))
      Grid.SetCells(0, First, "");
    else
      Grid.SetDValues(0, First, Start);
    return;
  }
  const double Steps = std::ceil((End - Start) / Incr - 1e-14);
  if (!(Steps + 1 <= MaxListValues)) return;  // also an infinite range
  const int n = std::max(int(Steps) + 1, 1);
  Grid.SetRowCount(First + n);
  for (int k = 0; k < n - 1; ++k) Grid.SetDValues(0, First + k, Start + k * Incr);
  Grid.SetDValues(0, First + n - 1, End);
}

TCaseCtrlForm::TCaseCtrlForm(TVyncomp* AOwner) : TCtrlForm(AOwner) {
  SetCaption("CaseCtrlForm");
  SetCompNameText("Case Control");
  ID().SetText("cc");
  Design().SetTabVisible(false);
  OutpTSheet().SetTabVisible(false);
  Input1().SetVisible(false);
  ActiveCheckFld().SetVisible(true);
  ActiveCheckFld().SetChecked(true);
  ActiveCheckFld().OnClick = [this](TControlBase*) { ActiveCheckFldClick(); };

  FRunCaseBitButton = &Add<TButton>(this, "RunCaseBitButton");
  FRunCaseBitButton->SetCaption("Run");
  FRunCaseBitButton->OnClick = [this](TControlBase*) { RunCaseButtonClick(); };

  // ---- the series table: point (or time), break mark, one column per parameter
  TTimeSeriesGrid& G = TransGrid();
  G.SetTitleLineCount(3);
  G.SetColCount(TransGridValStarCol);
  G.SetRowCount(2);
  G.Columns()[0].Title().SetCaption("Point");
  G.Columns()[0].SetParTypeDirect(ptCount);
  G.Columns()[BreakCol].Title().SetCaption("Break");
  G.Columns()[BreakCol].SetCheckBoxCol(true);
  G.OnNewRow = [this](TControlBase*, int Row) { TransGridNewRow(Row); };
  G.AfterDeleteRow = [this](TControlBase*, int Row) { TransGridAfterDeleteRow(Row); };
  G.AfterClear = [this](TControlBase*) { TransGridAfterClear(); };
  FRenumberBitBtn = &Add<TButton>(&TransTabSheet(), "RenumberBitBtn");
  FRenumberBitBtn->SetCaption("&Renumber");
  FRenumberBitBtn->SetHint("Renumber points");
  FRenumberBitBtn->OnClick = [this](TControlBase*) { RenumberBitBtnClick(); };
  TransEnable().SetVisible(false);  // follows "Active"

  // ---- options
  FOptionsTabSheet = &Add<TTabSheet>(&PageControl1(), "OptionsTabSheet");
  FOptionsTabSheet->SetCaption("Options");
  FOWarnOnDisabledCtrlCheckFld = &Add<TCheckFld>(FOptionsTabSheet, "OWarnOnDisabledCtrlCheckFld");
  FOWarnOnDisabledCtrlCheckFld->SetCaption("Warn on disabled input parameter");
  FOWarnOnDisabledCtrlCheckFld->SetChecked(true);
  FOWarnOnDisabledCtrlCheckFld->SetVisible(false);
  FGeneralModelOptionsGroupBox = &Add<TGroupBox>(FOptionsTabSheet, "GeneralModelOptionsGroupBox");
  FGeneralModelOptionsGroupBox->SetCaption("General Model Options");
  FAutoResetToDesignCheckBox = &Add<TCheckFld>(FGeneralModelOptionsGroupBox, "AutoResetToDesignCheckBox");
  FAutoResetToDesignCheckBox->SetCaption("Auto reset off-design input to DP at DP case calculations");
  FInputsBackToOriginalCheckBox =
      &Add<TCheckFld>(FGeneralModelOptionsGroupBox, "InputsBackToOriginalCheckBox");
  FInputsBackToOriginalCheckBox->SetCaption("Set controlled values back to original after simulation run");
  // They show the model's own options, which the general options store.
  FAutoResetToDesignCheckBox->SetNoSaveWrite(true);
  FInputsBackToOriginalCheckBox->SetNoSaveWrite(true);
  FSeriesOptionsGroupBox = &Add<TGroupBox>(FOptionsTabSheet, "SeriesOptionsGroupBox");
  FSeriesOptionsGroupBox->SetCaption("Series Options");
  FAutoBreakCheckFld = &Add<TCheckFld>(FSeriesOptionsGroupBox, "AutoBreakCheckFld");
  FAutoBreakCheckFld->SetCaption("AutoBreak");
  FAutoBreakCheckFld->SetChecked(true);
  FAutoCfgStStSeriesOptionsCheckFld =
      &Add<TCheckFld>(FSeriesOptionsGroupBox, "AutoCfgStStSeriesOptionsCheckFld");
  FAutoCfgStStSeriesOptionsCheckFld->SetCaption("Auto-config model St.St. series step options");
  FAutoCfgStStSeriesOptionsCheckFld->SetHint(
      "Automatically adjust Model transient options,\r\nto obtain output at discrete data points.");
  FAutoCfgStStSeriesOptionsCheckFld->SetChecked(true);
  FAutoCfgStStSeriesOptionsCheckFld->OnClick = [this](TControlBase*) {
    AutoCfgStStSeriesOptionsCheckFldClick();
  };
  auto Count = [this](const char* Name, const char* Caption, double Min, double Value) {
    TNumFld& F = AddCountField(*this, FSeriesOptionsGroupBox, Name, Caption, Min, Value);
    F.OnChange = [this](TControlBase*) { NpointIntervalsNumFldChange(); };
    return &F;
  };
  FNpointIntervalsNumFld = Count("NpointIntervalsNumFld", "Nr. of iteration intervals per point", 1, 4);
  FNpointIntervalsNumFld->SetHint(
      "Number of iteration intervals between data points: more intervals make smaller calculation "
      "steps and increase iteration stability");
  FFirstPointNrNumFld = Count("FirstPointNrNumFld", "First point number", -100000, 1);
  FFirstPointNrNumFld->SetHint("First point number value of series");
}

TCaseCtrlForm::~TCaseCtrlForm() = default;

// ---- the model and the case -------------------------------------------------------------------------

TCaseType TCaseCtrlForm::CaseType() const {
  const TModelform* M = OwningModelForm();
  return M ? M->GetCaseType() : ctpNone;
}

bool TCaseCtrlForm::IsSeriesCaseType(TCaseType T) {
  return T == ctpDesSeries || T == ctpStStSeries || T == ctpTransient;
}

bool TCaseCtrlForm::SeriesCase() const { return IsSeriesCaseType(CaseType()); }

namespace {

// The case types a control runs in, as a list ("Design Series and St.St. Series").
std::string CaseTypesText(const TCaseCtrlForm& C) {
  std::vector<std::string> Types;
  for (int t = ctpDesign; t <= ctpTransient; ++t)
    if (C.RunsInCaseType(TCaseType(t))) Types.emplace_back(CaseSelectStrings[t]);
  std::string List;
  for (std::size_t k = 0; k < Types.size(); ++k)
    List += (k == 0 ? "" : k + 1 == Types.size() ? " and " : ", ") + Types[k];
  return List;
}

std::string CaseTypeText(TCaseType T) { return T == ctpNone ? "none" : std::string(CaseSelectStrings[T]); }

}  // namespace

bool TCaseCtrlForm::CheckAllowCompInCfg(bool DoMessage) {
  if (!TCtrlForm::CheckAllowCompInCfg(DoMessage)) return false;
  const TModelform* M = OwningModelForm();
  if (!M || !M->IsCase()) return true;
  const TCaseType T = CaseType();
  if (RunsInCaseType(T)) return true;
  if (DoMessage) {
    const std::string Name = CaseCtrlKindName();
    const std::string Type = CaseTypeText(T);
    std::string Kind = Type + " case cfg";
    if (T == ctpNone) Kind = "case cfg without case type";
    if (T == ctpDesign || T == ctpSteadyState) Kind = "single point case cfg";
    MessageDlg("Cannot add " + Name + " to a " + Kind + ".\r\nCase type: " + Type + ". " + Name + " runs in " +
                   CaseTypesText(*this) + " cases only.",
               TMsgDlgType::mtError, mbOK, 0);
  }
  return false;
}

std::string TCaseCtrlForm::CaseTypeRefusal() {
  const TModelform* M = OwningModelForm();
  // Switched off, the control runs nowhere: no case type is refused for it.
  if (!M || !M->IsCase() || !ActiveCheckFld().Checked()) return {};
  const TCaseType T = CaseType();
  // A configuration's control serves every case below it, as it can (its window says how).
  if (RunsInCaseType(T) || (Owner() && M->CompHasParentVyncomponent(*Owner()))) return {};
  return CaseCtrlKindName() + " \"" + CompNameText() + "\" runs in " + CaseTypesText(*this) + " cases only; case \"" +
         M->GetFocusedXmlNode().AttributeByName("ID") + "\" has the case type " + CaseTypeText(T) + ".";
}

TFieldForm* TCaseCtrlForm::CaseInputForm(const std::string& ACompName) const {
  return GetInputFormFromModel(ACompName);
}

int TCaseCtrlForm::NpointIntervals() const {
  return std::max(1, int(std::lround(FNpointIntervalsNumFld->Value())));
}

int TCaseCtrlForm::ComponentCaseControlIndex(const std::string& ACompName) const {
  for (int i = 1; i <= CaseCtrlParCount(); ++i)
    if (CtrlCompName(i) == ACompName) return i;
  return 0;
}

// ---- one parameter ----------------------------------------------------------------------------------

TNumFld* TCaseCtrlForm::GetCaseCtrlInputFormAndNumFld(int i, TFieldForm*& InputForm) {
  return GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), InputForm, true);
}

TNumFld* TCaseCtrlForm::GetCaseCtrlNumFld(int i) {
  TFieldForm* Form = nullptr;
  return GetCaseCtrlInputFormAndNumFld(i, Form);
}

std::string TCaseCtrlForm::GetCaseCtrlNumFldValueText(int i) {
  const TNumFld* F = GetCaseCtrlNumFld(i);
  return F ? F->Text() : std::string();
}

std::string TCaseCtrlForm::CtrlNumFldTitle(int i) {
  TFieldForm* Form = nullptr;
  const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), Form, false);
  return F ? F->GetIDstring() : std::string();
}

std::string TCaseCtrlForm::CaseCtrlParPlace(int i) const { return "parameter " + std::to_string(i); }

bool TCaseCtrlForm::ParComponentMissing(int i) const {
  const std::string Comp = CtrlCompName(i);
  return !TrimView(Comp).empty() && !GetInputFormFromModel(Comp);
}

std::string TCaseCtrlForm::ParMissingText(int i) const {
  if (ParComponentMissing(i))
    return Format("Component '%s' named in case control '%s' is not in the model!",
                  {CtrlCompName(i), CompNameText()});
  return Format("No input parameter specified for component '%s'\r\nin case control '%s'!",
                {CtrlCompName(i), CompNameText()});
}

bool TCaseCtrlForm::CaseControlParValidForSimulation(int i, bool WarnDisabled, TNumFld*& NumFld) {
  // Only a run asks with warnings, and a run refused always says why: "Warn on disabled input
  // parameter" (off, and fixed so, in the interface component) silences the warning given when
  // a disabled field is chosen, never the refusal.
  const bool Warn = WarnDisabled;
  TFieldForm* Form = nullptr;
  NumFld = nullptr;
  // A row naming a component the model does not hold (renamed or removed since the row was
  // chosen; the row keeps the name it was given) names the component, not a parameter.
  if (!ParComponentMissing(i)) NumFld = GetCaseCtrlInputFormAndNumFld(i, Form);
  if (!NumFld) {
    if (Warn)
      MessageDlg(ParMissingText(i) + "\r\n(" + CaseCtrlParPlace(i) + ")", TMsgDlgType::mtError,
                 mbOK, 0);
    return false;
  }
  if (FieldUsableInCase(*Form, *NumFld)) return true;
  if (Warn)
    MessageDlg(Format("Input '%s' of component '%s' \r\nin case control '%s' is disabled!",
                      {NumFld->GetIDstring(), CtrlCompName(i), CompNameText()}) +
                   "\r\n(" + CaseCtrlParPlace(i) + ")",
               TMsgDlgType::mtError, mbOK, 0);
  return false;
}

bool TCaseCtrlForm::SetCaseControlParState(int i, bool Warn) {
  TNumFld* F = nullptr;
  const bool Valid = CaseControlParValidForSimulation(i, Warn, F);
  if (!F) InitCaseCtrlPar(i);
  return Valid;
}

void TCaseCtrlForm::CheckEnabled() {
  for (int i = 1; i <= CaseCtrlParCount(); ++i) SetCaseControlParState(i, false);
}

TNumFld* TCaseCtrlForm::ReSetCaseCtrlValuesFromModelNumFld(int i) {
  TNumFld* F = GetCaseCtrlNumFld(i);
  if (!F) {
    InitCaseCtrlPar(i);
    return nullptr;
  }
  UpdateTransGridColumn(i);
  TTimeSeriesGrid& G = TransGrid();
  const int Col = TransGridValStarCol + i - 1;
  if (Col < G.ColCount())
    for (int r = G.FixedRows(); r < G.RowCount(); ++r) G.SetCells(Col, r, F->Text());
  if (!F->Enabled() && F->Tag() != TagAlwaysEditable && !F->ControllableIfDisabled() &&
      FOWarnOnDisabledCtrlCheckFld->Checked())
    MessageDlg(Format("Input '%s' of control '%s' \r\nin component '%s' is disabled!",
                      {F->GetIDstring(), CtrlCompName(i), IDstr()}),
               TMsgDlgType::mtWarning, mbOK, 0);
  return F;
}

void TCaseCtrlForm::UpdateTransGridColumn(int i) {
  TTimeSeriesGrid& G = TransGrid();
  const int Col = TransGridValStarCol + i - 1;
  if (i < 1 || Col >= G.ColCount()) return;
  TNumColumn& C = G.Columns()[Col];
  C.Title().SetCaption(CtrlCompName(i) + "\r\n" + CtrlNumFldTitle(i));
  TFont Bold = C.Title().Font();
  Bold.Style |= FontStyleSet(fsBold);
  C.Title().SetFont(Bold);
  TFieldForm* Form = nullptr;
  if (const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), Form, false)) {
    C.SetParType(F->ParType());
    C.SetUnitSystem(F->UnitSystem());
  }
  C.SetVisible(CaseCtrlParActive(i));
}

void TCaseCtrlForm::UpdateTransGridColumns() {
  TransGrid().SetColCount(CaseCtrlParCount() + TransGridValStarCol);
  for (int i = 1; i <= CaseCtrlParCount(); ++i) UpdateTransGridColumn(i);
}

bool TCaseCtrlForm::GetSeriesValueForModelNumFld(int i, double& Value) {
  Value = 0;
  const TModelform* M = OwningModelForm();
  TTimeSeriesGrid& G = TransGrid();
  const int Col = TransGridValStarCol + i - 1;
  if (!M || Col >= G.ColCount() || G.Columns()[Col].IsTextCol()) return false;
  if (!G.CalcTimeRowAtTime(M->TransTime)) return false;
  Value = G.TimeRow[std::size_t(Col)];
  return true;
}

int TCaseCtrlForm::DuplicateCaseControlParExists(int i) {
  for (int j = 1; j <= CaseCtrlParCount(); ++j)
    if (j != i && SameText(CtrlCompName(j), CtrlCompName(i)) &&
        SameText(CtrlNumFldName(j), CtrlNumFldName(i)))
      return j;
  return 0;
}

bool TCaseCtrlForm::DuplicatesCheck() {
  std::vector<const TNumFld*> Fields;
  for (int i = 1; i <= CaseCtrlParCount(); ++i) {
    TFieldForm* Form = nullptr;
    const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), Form, false);
    if (F && std::find(Fields.begin(), Fields.end(), F) != Fields.end()) {
      MessageDlg(Format("Case control parameter\r\n\r\n%s\r\n\r\nhas duplicates in %s.",
                        {F->GetIDstring(), IDstr()}),
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    Fields.push_back(F);
  }
  return true;
}

bool TCaseCtrlForm::CaseControlActiveCheck() {
  if (!ActiveCheckFld().Checked()) {
    MessageDlg(Format("Case control component %s not active", {IDstr()}), TMsgDlgType::mtWarning,
               mbOK, 0);
    return false;
  }
  for (int i = 1; i <= CaseCtrlParCount(); ++i)
    if (CaseCtrlParActive(i)) return true;
  MessageDlg("No active case control inputs", TMsgDlgType::mtWarning, mbOK, 0);
  return false;
}

// ---- choice lists -----------------------------------------------------------------------------------

void TCaseCtrlForm::UpdateModelCompComboBox(TComboBoxFld& Box, bool SetText, const std::string& Text) {
  const std::string Kept = Box.Text();
  SetComboBoxList_with_CnameList_and_class<TVynmodelcompform>(Box, true, false, false, true);
  std::vector<std::string> Items = Box.Items();
  Items.insert(Items.begin(), AmbientConditionsName);
  Box.SetItems(std::move(Items));
  Box.SetText(SetText ? Text : Kept);
}

void TCaseCtrlForm::UpdateInputNumFldComboBox(TComboBoxFld& Box, const std::string& ACompName,
                                              bool EditLabelsInsteadOfNames, const std::string& Text,
                                              bool Select) {
  InputParameterStringList.clear();
  TFieldForm* Form = CaseInputForm(ACompName);
  if (auto* F = dynamic_cast<TFormFlyCon*>(Form)) {
    std::vector<std::pair<std::string, TNumFld*>> List;
    F->GetInputNumFldList(List, EditLabelsInsteadOfNames);
    for (auto& [S, N] : List) InputParameterStringList.push_back({std::move(S), N});
  } else if (auto* C = dynamic_cast<TVynmodelcompform*>(Form)) {
    C->GetInputNumFldList(InputParameterStringList, EditLabelsInsteadOfNames);
  }
  // A value another component drives takes no second driver.
  if (Form)
    std::erase_if(InputParameterStringList, [&](const TInputNumFldItem& I) {
      return I.Fld && OtherDriverOf(*Form, *I.Fld);
    });
  std::vector<std::string> Items;
  for (const TInputNumFldItem& I : InputParameterStringList) Items.push_back(I.Text);
  Box.SetItems(std::move(Items));
  if (!Form) {
    Box.SetText("");
    return;
  }
  if (Select && Box.Visible()) Box.SetText(Text);
}

// ---- series options ---------------------------------------------------------------------------------

void TCaseCtrlForm::RenumberTransGridPoints() {
  TTimeSeriesGrid& G = TransGrid();
  const double First = FFirstPointNrNumFld->Value();
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) G.SetDValues(0, r, First + r - G.FixedRows());
}

void TCaseCtrlForm::SetFirstRowPoint() {
  TTimeSeriesGrid& G = TransGrid();
  if (G.RowCount() > G.FixedRows()) G.SetDValues(0, G.FixedRows(), CaseType() == ctpTransient ? 0 : 1);
}

namespace {

// The model's transient options the series steps set: start time, time step, output interval and
// end time.
std::array<TNumFld*, 4> StepOptionFields(TTransoptions& O) {
  return {O.tstartdef, O.dtdef, O.dtoutput, O.Tmax};
}

}  // namespace

bool TCaseCtrlForm::StepOptionsApply(TCaseType T) const {
  return (T == ctpDesSeries || T == ctpStStSeries) && FAutoCfgStStSeriesOptionsCheckFld->Checked();
}

std::array<double, 4> TCaseCtrlForm::StepOptionValues() const {
  // The point number is the series' time: every point is reached in NpointIntervals equal steps
  // and written once; the run ends with the last row of the series tables.
  return {1, 1.0 / NpointIntervals(), 1, 1e20};
}

void TCaseCtrlForm::KeepOrPutBackStepOptions(TCaseType T) {
  TModelform* M = OwningModelForm();
  if (!M || !M->TransOptions) return;
  const std::array<TNumFld*, 4> Fields = StepOptionFields(*M->TransOptions);
  std::array<double, 4> Now{};
  for (std::size_t k = 0; k < Fields.size(); ++k) Now[k] = Fields[k]->Value();
  if (StepOptionsApply(T)) {
    if (!FKeptStepOptions) FKeptStepOptions = Now;
    return;
  }
  // Unless changed since the series set them.
  if (FKeptStepOptions && Now == StepOptionValues()) {
    for (std::size_t k = 0; k < Fields.size(); ++k) Fields[k]->SetValue((*FKeptStepOptions)[k]);
    M->TransOptions->CoreOptionsChanged();
  }
  FKeptStepOptions.reset();
}

void TCaseCtrlForm::SetTransOrStStOptions() {
  TModelform* M = OwningModelForm();
  if (!M) return;
  const TCaseType T = CaseType();
  if (StepOptionsApply(T) && M->TransOptions) {
    const std::array<TNumFld*, 4> Fields = StepOptionFields(*M->TransOptions);
    const std::array<double, 4> Values = StepOptionValues();
    for (std::size_t k = 0; k < Fields.size(); ++k) Fields[k]->SetValue(Values[k]);
    M->TransOptions->CoreOptionsChanged();
  }
  // This control's own table is the one that drives the run (of a series type, while the
  // control is active); the node's save questions name the tables this switched.
  M->SwitchTransInputsOff(IsSeriesCaseType(T) && ActiveCheckFld().Checked() ? &TransEnable() : nullptr);
}

void TCaseCtrlForm::GetTransOrStStOptions() {
  const TModelform* M = OwningModelForm();
  if (!M || !(M->Options.dtdef > 0)) return;
  const double n = std::round(std::max(1 / M->Options.dtdef, 1.0));
  if (FNpointIntervalsNumFld->Value() < n) FNpointIntervalsNumFld->SetValue(std::min(n, 100000.0));
}

void TCaseCtrlForm::GetGeneralOptions() {
  const TModelform* M = OwningModelForm();
  if (!M || !M->GenOptions) return;
  FAutoResetToDesignCheckBox->SetChecked(M->GenOptions->AutoDesReset->Checked());
  FInputsBackToOriginalCheckBox->SetChecked(M->GenOptions->PreserveOrgInputDataCheckFld->Checked());
}

void TCaseCtrlForm::SetGeneralOptions() {
  TModelform* M = OwningModelForm();
  if (!M || !M->GenOptions) return;
  M->GenOptions->AutoDesReset->SetChecked(FAutoResetToDesignCheckBox->Checked());
  M->GenOptions->PreserveOrgInputDataCheckFld->SetChecked(FInputsBackToOriginalCheckBox->Checked());
  M->GenOptions->CoreOptionsChanged();
}

// ---- the calculation --------------------------------------------------------------------------------

void TCaseCtrlForm::SetOffDesignInput(TCalcMode /*Mode*/, int /*Col*/, double& Value,
                                      double& /*DesValue*/, TNumFld& NumFld) {
  Value = NumFld.Value();
}

void TCaseCtrlForm::SetDesignInput() {
  Input1valdes = Input1valstst = Input1val = Input1().Value();
}

void TCaseCtrlForm::ResolveRunParams() {
  FRunParams.clear();
  for (int i = 1; i <= CaseCtrlParCount(); ++i) {
    if (!CaseCtrlParActive(i)) continue;
    UpdateTransGridColumn(i);
    TFieldForm* Form = nullptr;
    FRunParams.push_back({i, GetCaseCtrlInputFormAndNumFld(i, Form), 0});
  }
  FRunParamsResolved = true;
  FPointValuesRead = false;
}

int TCaseCtrlForm::SeriesRowAtTime(double Time) {
  TTimeSeriesGrid& G = TransGrid();
  const int First = G.FixedRows(), Last = G.RowCount() - 1;
  if (Last < First) return -1;
  if (Last == First) return First;
  int Row2 = 0;
  double Fraction = 0;
  if (!G.GetInterpPars(0, true, Time, Row2, Fraction)) return -1;
  // At (or beyond) the last row's point that row is the one reached; otherwise the row before
  // the first row whose point lies beyond the time. Without the first rule a break marked on the
  // last row would never show.
  if (Row2 == Last && Time >= G.DValues(0, Last) - std::abs(Time) * 1e-14) return Last;
  return Row2 - 1;
}

void TCaseCtrlForm::CheckAutoBreak(double Time) {
  const int Row = SeriesRowAtTime(Time);
  if (Row < 0) throw Vynexception("Cannot find point/time " + FloatToStr(Time) +
                                  " in the series table of " + IDstr());
  if (Row != LastBreakRow && TransGrid().CheckedStatus(BreakCol, Row)) {
    if (TModelform* M = OwningModelForm()) M->AutoBreakPending = true;
    LastBreakRow = Row;
  }
}

bool TCaseCtrlForm::ReadPointValues(TCalcMode /*Mode*/) {
  TModelform* M = OwningModelForm();
  if (!M) return false;
  FPointSeries = SeriesCase();
  TTimeSeriesGrid& G = TransGrid();
  for (TRunParam& P : FRunParams) {
    if (!P.Fld) continue;
    if (FPointSeries) {
      if (!GetSeriesValueForModelNumFld(P.Index, P.Value))
        throw Vynexception("Cannot read the series table of " + IDstr() + " at point/time " +
                           FloatToStr(M->TransTime) + "\r\nfor " + P.Fld->GetIDstring());
    } else {
      P.Value = GetSinglePointValueForModelNumFld(P.Index);
      // The table's time row shows the values of a single point.
      const std::size_t Col = std::size_t(TransGridValStarCol + P.Index - 1);
      if (G.TimeRow.size() < std::size_t(G.ColCount())) G.TimeRow.resize(std::size_t(G.ColCount()));
      if (Col < G.TimeRow.size()) G.TimeRow[Col] = P.Value;
    }
  }
  if (FPointSeries) CheckAutoBreak(M->TransTime);
  FPointTime = M->TransTime;
  FPointValuesRead = true;
  return true;
}

bool TCaseCtrlForm::WriteRunParam(const TRunParam& P) {
  TModelform* M = OwningModelForm();
  if (!P.Fld)
    throw Vynexception(ParMissingText(P.Index) + "\r\n(" + CaseCtrlParPlace(P.Index) + ")");
  TNumFld& F = *P.Fld;
  const double V = P.Value;
  if (!std::isfinite(V))
    throw Vynexception(Format("%s (=%s) is not a number at Point/Time %g in %s",
                              {F.GetIDstring(), FloatToStr(V), M ? M->TransTime : 0.0, IDstr()}));
  if (V < F.Min() || V > F.Max()) {
    // The value stays out of the field (its range check stays as it was) and the point fails,
    // its comment naming why.
    const std::string Msg =
        "\"" +
        Format("%s (=%g) outside range (%g..%g) at Point/Time %g in %s",
               {F.GetIDstring(), V, F.Min(), F.Max(), M ? M->TransTime : 0.0, IDstr()}) +
        "\"";
    if (M) M->OPointComment += Msg;
    throw Vynexception(Msg);
  }
  if (F.Value() == V) return true;  // nothing to format at every evaluation
  // The range check is the one above; the field's own would ask the user.
  RunWrites(F, [&] {
    const bool Kept = F.Validate();
    F.SetValidate(false);
    F.SetValue(V);
    F.SetValidate(Kept);
  });
  return true;
}

std::string TCaseCtrlForm::PropUnusedWhy(const std::string& PropName) const {
  if (PropName == "_CtrlInput1")
    return "a case control takes no input (it writes the values of its table)";
  return TCtrlForm::PropUnusedWhy(PropName);
}

bool TCaseCtrlForm::DrivesField(const TFieldForm& Form, const TControlBase& Field) const {
  // As CalcListBegin writes them.
  if (!ActiveCheckFld().Checked() || !ActiveCheckFld().Enabled() || !DoSetModelNumFldValuesForCalc())
    return false;
  for (int i = 1; i <= CaseCtrlParCount(); ++i)
    if (CaseCtrlParActive(i) && GetInputFormFromModel(CtrlCompName(i)) == &Form &&
        Form.FindNumFld(CtrlNumFldName(i)) == &Field)
      return true;
  return false;
}

bool TCaseCtrlForm::SetModelNumFldValuesForCalc(TCalcMode Mode) {
  const TModelform* M = OwningModelForm();
  if (!M) return false;
  if (!FRunParamsResolved) ResolveRunParams();
  if (!FPointValuesRead || M->TransTime != FPointTime)
    if (!ReadPointValues(Mode)) return false;
  for (const TRunParam& P : FRunParams)
    if (!WriteRunParam(P)) return false;
  return true;
}

bool TCaseCtrlForm::SetModelNumFldValue(int i) {
  TModelform* M = OwningModelForm();
  TRunParam P{i, GetCaseCtrlNumFld(i), 0};
  if (!M || !P.Fld) return false;
  if (M->SeriesCaseType()) {
    if (!GetSeriesValueForModelNumFld(i, P.Value)) return false;
  } else {
    P.Value = GetSinglePointValueForModelNumFld(i);
  }
  return WriteRunParam(P);
}

bool TCaseCtrlForm::CalcStart(TCalcMode CalcMode) {
  if (!TCtrlForm::CalcStart(CalcMode)) return false;
  FRunParamsResolved = false;
  FPointValuesRead = false;
  TModelform* M = OwningModelForm();
  if (!M || !ActiveCheckFld().Checked() || CalcMode < cmDesign) return true;
  for (int i = 1; i <= CaseCtrlParCount(); ++i) {
    TNumFld* F = nullptr;
    if (CaseCtrlParActive(i) && !CaseControlParValidForSimulation(i, true, F)) return false;
  }
  ResolveRunParams();
  LastBreakRow = -1;
  M->RunTimeCaseControlActive = true;
  return true;
}

bool TCaseCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  if (!TCtrlForm::CalcNewStateStart(CalcMode)) return false;
  FPointValuesRead = false;
  // The model's broadcast of this phase lets nothing through: a failure is told here.
  try {
    if (CalcListBegin(CalcMode)) return true;
  } catch (const std::exception& E) {
    CompMessageDlg(std::string(E.what()) + "\r\nin " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
  }
  if (TModelform* M = OwningModelForm()) M->SetSimerror(seCalcListBegin);
  return false;
}

bool TCaseCtrlForm::CalcListBegin(TCalcMode Mode) {
  // The control base's input and lag belong to controls that feed a component; this one drives
  // fields instead.
  if (!TVynmodelcompform::CalcListBegin(Mode)) return false;
  if (!ActiveCheckFld().Checked()) return true;
  if (ActiveCheckFld().Enabled() && DoSetModelNumFldValuesForCalc() &&
      !SetModelNumFldValuesForCalc(Mode))
    return false;
  // A value written into the flight conditions acts in this very evaluation. The linear model
  // steps the conditions itself and is left alone.
  TModelform* M = OwningModelForm();
  if (M && M->FlightConditions && Mode != cmGenerateABCD)
    return M->FlightConditions->SetAmbConditions(Mode, M->TransTime);
  return true;
}

bool TCaseCtrlForm::CalcFinally(TCalcMode CalcMode) {
  const bool Ok = TCtrlForm::CalcFinally(CalcMode);
  // With the general option "Set controlled values back to original after simulation run" off
  // the inputs keep the last point's values: the user's from now on, which the next run uses and
  // a save stores.
  if (TModelform* M = OwningModelForm();
      M && ActiveCheckFld().Checked() && !M->Options.PreserveOrgInputData && !M->EnforceResetODtoDP)
    for (const TRunParam& P : FRunParams)
      if (P.Fld) M->LoadedValues->RunValueAccepted(*P.Fld);
  // No pointer into another component outlives the run.
  FRunParams.clear();
  FRunParamsResolved = false;
  FPointValuesRead = false;
  if (!Ok) return false;
  TModelform* M = OwningModelForm();
  if (!M || !ActiveCheckFld().Checked() || !M->RunTimeCaseControlActive || !SeriesCase() ||
      !FAutoCfgStStSeriesOptionsCheckFld->Checked())
    return true;
  TTimeSeriesGrid& G = TransGrid();
  if (G.RowCount() <= G.FixedRows()) return true;
  const double LastPoint = G.DValues(0, G.RowCount() - 1);
  if (M->TransTime > LastPoint + 1e-14 * std::max(1.0, std::abs(LastPoint)))
    M->TransTime = M->Options.tstartdef;
  return true;
}

bool TCaseCtrlForm::CheckComponent(TCalcMode Mode) {
  if (!TCtrlForm::CheckComponent(Mode)) return false;
  if (!ActiveCheckFld().Checked()) return true;
  // In a case whose type it does not run in, the control's inputs are not the reason a run fails.
  if (Mode >= cmDesign)
    if (const std::string Why = CaseTypeRefusal(); !Why.empty()) {
      MessageDlg(Why + "\r\nChange the case type, or remove the component from the case.", TMsgDlgType::mtError,
                 mbOK, 0);
      return false;
    }
  if (Mode >= cmDesign)
    for (int i = 1; i <= CaseCtrlParCount(); ++i) {
      TNumFld* F = nullptr;
      if (CaseCtrlParActive(i) && !CaseControlParValidForSimulation(i, true, F)) return false;
    }
  return DuplicatesCheck();
}

// ---- control states and the dialog ------------------------------------------------------------------

bool TCaseCtrlForm::ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) {
  if (&AControl == &TransTabSheet()) return SeriesCase();
  return TCtrlForm::ControlActiveForCfgAndCase(AControl, IncludeTag0);
}

void TCaseCtrlForm::InitializeControlStates() {
  TCtrlForm::InitializeControlStates();
  const TModelform* M = OwningModelForm();
  const TCaseType T = CaseType();
  TransTabSheet().SetTabVisible(IsSeriesCaseType(T));
  TransEnable().SetEnabled(IsSeriesCaseType(T));
  TransEnable().SetVisible(false);
  if (Showing()) {
    CheckEnabled();
    FAutoCfgStStSeriesOptionsCheckFld->SetEnabled(T == ctpDesSeries || T == ctpStStSeries);
    FNpointIntervalsNumFld->SetEnabled(FAutoCfgStStSeriesOptionsCheckFld->Enabled() &&
                                       FAutoCfgStStSeriesOptionsCheckFld->Checked());
  }
  if (M && !M->Loading)
    for (int i = 1; i <= CaseCtrlParCount(); ++i) SetCaseControlParState(i, false);
  FRunCaseBitButton->SetEnabled(ActiveCheckFld().Checked());
}

void TCaseCtrlForm::AfterModelLoad() {
  TCtrlForm::AfterModelLoad();
  FParCaseType = CaseType();
  FParCaseTypeKnown = true;
  // The step options as the node gives them, before its series type sets its own: turned into
  // another type, the case has them back (also after a save, a node switch or a reopen).
  FKeptStepOptions.reset();
  if (TModelform* M = OwningModelForm(); M && M->TransOptions && StepOptionsApply(FParCaseType)) {
    const std::array<TNumFld*, 4> Fields = StepOptionFields(*M->TransOptions);
    FKeptStepOptions.emplace();
    for (std::size_t k = 0; k < Fields.size(); ++k) (*FKeptStepOptions)[k] = Fields[k]->Value();
  }
  GetGeneralOptions();
  GetTransOrStStOptions();
  TTimeSeriesGrid& G = TransGrid();
  if (G.RowCount() == G.FixedRows() + 1) SetFirstRowPoint();
  UpdateCtrlInputLinks();
  UpdateTransGridColumns();
}

std::vector<std::string> TCaseCtrlForm::CaseInputsNotTaken(bool ChangedOnly) {
  std::vector<std::string> Lines;
  const TModelform* M = OwningModelForm();
  if (!M || !M->IsCase() || !ActiveCheckFld().Checked()) return Lines;
  if (ChangedOnly && (!FParCaseTypeKnown || FParCaseType == CaseType())) return Lines;
  for (int i = 1; i <= CaseCtrlParCount(); ++i) {
    if (!CaseCtrlParActive(i)) continue;
    // A field that is gone is no matter of the case type (the run names it).
    TFieldForm* Form = nullptr;
    TNumFld* F = GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), Form, false);
    if (F && Form && !FieldUsableInCase(*Form, *F))
      Lines.push_back("'" + CompNameText() + "' " + CaseCtrlParPlace(i) + ": " + CtrlCompName(i) +
                      " " + TitleOnOneLine(F->GetIDstring()));
  }
  return Lines;
}

void TCaseCtrlForm::CompCaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange) {
  TCtrlForm::CompCaseTypeChanged(AlwaysEnforceXMLchanged, AbortCaseChange);
  if (AbortCaseChange) return;
  // Every parameter keeps its choice and values: a choice the new type cannot take was named
  // before the type changed (CaseInputsNotTaken), stays for the case to be turned back, and a run
  // of this type names it again. Turned back, the case runs as it did.
  const TCaseType T = CaseType();
  if (FParCaseTypeKnown && T == FParCaseType) return;
  // (A control just placed in the case meets its type for the first time: its window is yet to
  // set it up.)
  const bool TypeChanged = FParCaseTypeKnown;
  FParCaseType = T;
  FParCaseTypeKnown = true;
  // What the control derives from the case type holds from the change on, not from the first OK
  // of its window: which series table drives the run, and the series step options. Those steps
  // are the series' own: turned back, the case has its transient options as they were.
  if (!TypeChanged) return;
  KeepOrPutBackStepOptions(T);
  SetTransOrStStOptions();
  // The first point of a one-row table is the new type's, as a load of the case gives it.
  TTimeSeriesGrid& G = TransGrid();
  if (G.RowCount() == G.FixedRows() + 1) SetFirstRowPoint();
}

void TCaseCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TVynmodelcompform::GeneralDataToLines(Lines);
  if (ActiveCheckFld().Visible())
    Lines.push_back(ActiveCheckFld().Caption() +
                    (ActiveCheckFld().Checked() ? ": Checked" : ": Un-checked"));
}

void TCaseCtrlForm::FormCreate() {
  TCtrlForm::FormCreate();
  TransGridValStarCol = 2;
  InputParameterStringList.clear();
  InputChanged = false;
  UpdateTransGridColumns();
  TransGrid().SetDValues(0, 1, 1);
  GetGeneralOptions();  // the model's, so that a Run before the first show keeps them
}

void TCaseCtrlForm::FormShow() {
  TCtrlForm::FormShow();
  GetGeneralOptions();
  GetTransOrStStOptions();
  InitializeControlStates();
  InputChanged = false;
  Input1().SetVisible(false);
}

void TCaseCtrlForm::OKbtnClick() {
  TCtrlForm::OKbtnClick();
  if (ModalResult() != mrOk) return;
  SetGeneralOptions();
  SetTransOrStStOptions();
}

void TCaseCtrlForm::RunCaseButtonClick() {
  SetGeneralOptions();
  SetTransOrStStOptions();
  if (!CaseControlActiveCheck()) return;
  TModelform* M = OwningModelForm();
  if (!M) return;
  const TCaseType T = CaseType();
  if (T == ctpNone) return;
  const bool ProgrBox = M->Options.IterOptions.cfShowProgrBox;
  M->BeforeRunSimulation();
  switch (T) {
    case ctpDesign:
      M->CalcDesign("Design Point", true, false, false);
      break;
    case ctpDesSeries:
      M->DesignSeriesCalc();
      break;
    case ctpSteadyState:
      M->CalcSteadyState(ProgrBox, true);
      break;
    case ctpStStSeries:
      M->Transient_or_StStSeriesCalc(cmStStSeries, true, false, false, ProgrBox);
      break;
    case ctpTransient:
      M->Transient_or_StStSeriesCalc(cmTransient, true, true, false, ProgrBox);
      break;
    default:
      break;
  }
  M->CalcSimulationFinish();
  M->ModelProgressBox.Hide();
}

void TCaseCtrlForm::ActiveCheckFldClick() {
  TCtrlForm::ActiveCheckFldClick();
  if (Showing()) InitializeControlStates();
  TransEnable().SetChecked(ActiveCheckFld().Checked());
  FRunCaseBitButton->SetEnabled(ActiveCheckFld().Checked());
}

void TCaseCtrlForm::NpointIntervalsNumFldChange() {
  InputChanged = true;
  if (Showing() && FNpointIntervalsNumFld->Focused()) InitializeControlStates();
}

void TCaseCtrlForm::AutoCfgStStSeriesOptionsCheckFldClick() {
  if (Showing()) InitializeControlStates();
}

void TCaseCtrlForm::TransGridNewRow(int /*ARow*/) {
  if (CaseType() != ctpTransient && FAutoCfgStStSeriesOptionsCheckFld->Checked())
    RenumberTransGridPoints();
}

void TCaseCtrlForm::TransGridAfterDeleteRow(int ARow) { TransGridNewRow(ARow); }

void TCaseCtrlForm::TransGridAfterClear() { SetFirstRowPoint(); }

void TCaseCtrlForm::TransTabSheetShow() { UpdateTransGridColumns(); }

}  // namespace vyn
