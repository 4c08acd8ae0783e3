/*
 * Builds two frames for component forms, one that evaluates a typed formula and one that looks a
 * value up in a two-column table, both fed with the current outputs of the owning model. In the
 * formula frame, buttons and the name list insert text at a remembered caret, and the parser gets
 * its variables by name from the model or, failing that, from an event handler. The table frame
 * needs Initialize before a look-up, since without a model it returns false. Each look-up then
 * checks the order of the input column, sets the extrapolation and reads the current input before
 * it interpolates.
 */
#include "model/graphframes/exprframe.h"

#include <algorithm>

#include "model/graphframes/graphwindows.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"
#include "support/strutils.h"

namespace vyn {

std::string InsertIntoExpressionText(std::string_view Text, std::size_t& Caret, std::string_view S) {
  std::string Part(S);
  // Only the inserted part is rewritten; dots already in Text may be decimal points.
  std::replace(Part.begin(), Part.end(), '.', '$');
  std::string R(Text);
  // A caret past the end is pulled back to it, which is how the initial npos appends. With Text
  // "2*", Caret npos and S "N1.rel" the result is "2*N1$rel" and Caret becomes 2 + 6 = 8.
  const std::size_t At = std::min(Caret, R.size());
  R.insert(At, Part);
  Caret = At + Part.size();
  return R;
}

// Quadratic interpolation takes both columns in one call. The linear way first finds the row and
// fraction for Input in column 0, then applies them to column 1; if the first step fails, the
// second is not run.
bool OneDTableLookup(TNumGrid& Grid, bool Quadratic, TColumnOrder Order, double Input, double& Value) {
  if (Quadratic) return Grid.GetQuadInterpVal(0, 1, Order, Input, Value);
  int Row2 = 0;
  double Fraction = 0;
  return Grid.GetInterpPars(0, Order, Input, Row2, Fraction) && Grid.GetInterpVal(1, Row2, Fraction, Value);
}

// ---- expression frame --------------------------------------------------------------------------------

TExpressionFrame::TExpressionFrame(std::string AName) : TFrame(std::move(AName)) {
  ExpressionGroupBox = &Add<TGroupBox>(this, "ExpressionGroupBox");
  ExpressionGroupBox->SetCaption("Expression");
  ExpressionGroupBox->SetHint(
      "Enter expression using valid numeric constants, operators from the buttons and \r\n"
      "field names from selection list. Note that any dots (decimal points) in field \r\n"
      "or parameter names must be replaced by the $ character to distinguish from actual\r\n"
      "decimal points in numeric constants.");
  const auto Operator = [this](const char* Name, const char* Caption) {
    TButton& B = Add<TButton>(ExpressionGroupBox, Name);
    B.SetCaption(Caption);
    // B refers to the button itself, so the handler stays valid after this lambda returns, for as
    // long as the button lives.
    B.OnClick = [this, &B](TControlBase*) { AddBtnClick(B); };
    return &B;
  };
  AddBtn = Operator("AddBtn", "+");
  MinBtn = Operator("MinBtn", "-");
  MultiplyBtn = Operator("MultiplyBtn", "*");
  DividerBtn = Operator("DividerBtn", "/");
  PowerBtn = Operator("PowerBtn", "^");
  OpenBrBtn = Operator("OpenBrBtn", "(");
  CloseBrBtn = Operator("CloseBrBtn", ")");
  OutputParNameLabel = &Add<TLabel>(ExpressionGroupBox, "OutputParNameLabel");
  OutputParNameLabel->SetCaption("Select to insert column name");
  OutputParNameComboBox = &Add<TComboBoxFld>(ExpressionGroupBox, "OutputParNameComboBox");
  OutputParNameComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  OutputParNameComboBox->SetNoSaveWrite(true);  // a picker, no setting
  OutputParNameComboBox->OnChange = [this](TControlBase*) { OutputParNameComboBoxChange(); };
  OutputParNameLabel->FocusControl = OutputParNameComboBox;
  ExpressionFld = &Add<TStringFld>(ExpressionGroupBox, "ExpressionFld");
  EqParser.SetIDstring("CtrlEqParser");
  EqParser.OnCheckVariable = [this](TCustomParser*, const std::string& Sname, bool& CheckOK, bool&) {
    EqParserCheckVariable(Sname, CheckOK);
  };
}

// Looks for the name among the model's outputs first and asks the event only when it is not there.
// A false result tells the parser, through EqParserCheckVariable, that the name is unknown.
bool TExpressionFrame::SetParserVariableValue(const std::string& Name) {
  std::string Dotted = Name;
  std::replace(Dotted.begin(), Dotted.end(), '$', '.');
  const int i = OwningModelForm ? OwningModelForm->OutputDataArrayIndex(Dotted) : -1;
  if (i >= 0) {
    // The look-up uses the dotted name, the parser the upper-case one with its $: N1$rel is read
    // as output N1.rel and stored as N1$REL.
    EqParser.SetVar(UpperCase(Name), OwningModelForm->OutputDataValue(i));
    return true;
  }
  if (!OnSetParserVariableValueEvent) return false;
  bool VarIsNull = false, CheckOK = false;
  // Only CheckOK is taken from the handler; no value is stored in the parser here, so that is left
  // to the handler.
  OnSetParserVariableValueEvent(this, Dotted, VarIsNull, CheckOK);
  return CheckOK;
}

void TExpressionFrame::EqParserCheckVariable(const std::string& Sname, bool& CheckOK) {
  CheckOK = SetParserVariableValue(Sname);
}

double TExpressionFrame::GetExpressionResultValue() {
  EqParser.SetExpression(ExpressionFld->Text());
  std::vector<std::string> Names;
  // The names are copied out first, because setting values writes to the parser whose variables
  // would otherwise be walked at the same time.
  for (const auto& [Name, Cell] : EqParser.Variables()) Names.push_back(Name);
  for (const std::string& Name : Names) SetParserVariableValue(Name);
  return EqParser.Value();
}

void TExpressionFrame::InsertIntoExpression(const std::string& S) {
  std::size_t Caret = ExpressionCaret;
  const std::string Text = InsertIntoExpressionText(ExpressionFld->Text(), Caret, S);
  ExpressionFld->SetText(Text);
  // Storing the moved caret lets clicks follow on: "(" and then N1.rel into an empty field give
  // (N1$rel.
  ExpressionCaret = Caret;
}

// ---- one-dimensional table frame ---------------------------------------------------------------------------

TOneDDataTableFrame::TOneDDataTableFrame(std::string AName) : TFrame(std::move(AName)) {
  TabInpParamLabel = &Add<TLabel>(this, "TabInpParamLabel");
  TabInpParamLabel->SetCaption("Table input parameter");
  TableInputComboBox = &Add<TComboBoxFld>(this, "TableInputComboBox");
  TabInpParamLabel->FocusControl = TableInputComboBox;
  TableInputComboBox->OnChange = [this](TControlBase*) {
    ConfigureInputCol();
    CheckValidParam();
  };
  TableNumGrid = &Add<TNumGrid>(this, "TableNumGrid");
  TableNumGrid->SetLoading(true);
  TableNumGrid->SetFixedCols(0);
  TableNumGrid->SetColCount(2);
  TableNumGrid->SetRowCount(2);
  const char* const Titles[2] = {"Input", "Result"};
  for (int c = 0; c < 2; ++c) {
    TNumColumn& Col = TableNumGrid->Columns()[c];
    Col.SetNumericType(ntGeneral);
    Col.SetCustomFormat("0.00");
    Col.Title().SetCaption(Titles[c]);
  }
  TableNumGrid->SetLoading(false);
  TableNumGrid->Loaded();
  // The grid's handlers are attached after Loaded(), so the set-up above does not run them.
  TableNumGrid->OnCellTxtChange = [this](TControlBase*, int, int, const std::string&) { SetAscendingWarningLabel(); };
  TableNumGrid->OnColWidthsChanged = [this](TControlBase*) { ConfigureInputCol(); };
  NumGridNavigator = &Add<TNumGridNavigator>(this, "NumGridNavigator");
  NumGridNavigator->SetVisibleButtons(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbPrior) | ButtonSetOf(ngbNext) |
                                      ButtonSetOf(ngbLast) | ButtonSetOf(ngbAdd) | ButtonSetOf(ngbInsert) |
                                      ButtonSetOf(ngbDelete) | ButtonSetOf(ngbCancel));
  NumGridNavigator->SetNumGrid(TableNumGrid);
  NumGridNavigator->OnClick = [this](TControlBase*, TNumGridBtn) {
    ConfigureInputCol();
    SetAscendingWarningLabel();
  };
  lblWarning = &Add<TLabel>(this, "lblWarning");
  lblWarning->SetCaption("WARNING! Input parameter data MUST be ascending!");
  lblWarning->SetFontColor(clRed);
  lblWarning->SetVisible(false);
  TableInterpolType = &Add<TRadioGrpFld>(this, "TableInterpolType");
  TableInterpolType->SetCaption("Table interpolation");
  // The order matters: index 1 means quadratic to TryLookupTableOut, and index 1 of the next group
  // means extrapolate.
  TableInterpolType->SetItems({"Linear", "Quadratic"});
  TableInterpolType->SetItemIndex(0);
  TableExtrapolType = &Add<TRadioGrpFld>(this, "TableExtrapolType");
  TableExtrapolType->SetCaption("Table extrapolation");
  TableExtrapolType->SetItems({"Fix at edge value", "Extrapolate"});
  TableExtrapolType->SetItemIndex(0);
  Ctrl1DScheduleGraphBtn = &Add<TButton>(this, "Ctrl1DScheduleGraphBtn");
  Ctrl1DScheduleGraphBtn->SetCaption("&Graph");
  Ctrl1DScheduleGraphBtn->SetHint("Show graph of table schedule");
  Ctrl1DScheduleGraphBtn->OnClick = [this](TControlBase*) { Ctrl1DScheduleGraphBtnClick(); };
  btnSort = &Add<TButton>(this, "btnSort");
  btnSort->SetCaption("Sort");
  btnSort->OnClick = [this](TControlBase*) { btnSortClick(); };
}

// This runs before the base class is destroyed, so the navigator lets go of the grid while both
// still exist.
TOneDDataTableFrame::~TOneDDataTableFrame() { NumGridNavigator->SetNumGrid(nullptr); }

std::string TOneDDataTableFrame::OwnerIDstr() const { return OwningCompForm ? OwningCompForm->IDstr() : Name(); }

void TOneDDataTableFrame::Initialize(TVynmodelcompform* aOwningCompForm, TVyncomp* aOwningComponent) {
  if (!aOwningCompForm || !aOwningComponent) return;
  OwningCompForm = aOwningCompForm;
  OwningComponent = aOwningComponent;
  OwningModelForm = aOwningCompForm->OwningModelForm();
  Configure();
}

void TOneDDataTableFrame::Configure() {
  if (!OwningModelForm) return;
  // The text is saved because the list is rebuilt below, and put back even if the model no longer
  // has that output, so that CheckValidParam can mark it red.
  const std::string Kept = TableInputComboBox->Text();
  OwningModelForm->FillOutpParComboBoxFld(*TableInputComboBox);
  std::vector<std::string> Items = TableInputComboBox->Items();
  Items.push_back(TimePointInput);
  // Comparing in upper case makes the order independent of case, and puts the time entry in its
  // alphabetical place among the outputs.
  std::stable_sort(Items.begin(), Items.end(),
                   [](const std::string& A, const std::string& B) { return UpperCase(A) < UpperCase(B); });
  TableInputComboBox->SetItems(std::move(Items));
  TableInputComboBox->SetText(Kept);
  ConfigureInputCol();
  CheckValidParam();
}

void TOneDDataTableFrame::ConfigureInputCol() {
  TNumColumn& Col = TableNumGrid->Columns()[0];
  const int i = OwningModelForm ? OwningModelForm->OutputDataArrayIndex(TableInputComboBox->Text()) : -1;
  if (i < 0) {
    Col.Title().SetCaption("Input");
    Col.SetCustomUnitStr("");
    Col.SetCustomFormat("0.0");
    return;
  }
  const TModelform& M = *OwningModelForm;
  const std::size_t k = std::size_t(i);
  Col.Title().SetCaption(M.OutputDataNames[k]);
  // Units and formats may be shorter lists than the names, so the index is tested against each
  // before use.
  Col.SetCustomUnitStr(k < M.OutputDataUnits.size() ? std::string(M.OutputDataUnits[k]) : std::string());
  Col.SetCustomFormat(k < M.OutputDataFormats.size() ? std::string(M.OutputDataFormats[k]) : std::string("0.0"));
}

void TOneDDataTableFrame::CheckValidParam() {
  const std::string& T = TableInputComboBox->Text();
  const bool Known = T.empty() || T == TimePointInput ||
                     (OwningModelForm && OwningModelForm->OutputDataArrayIndex(T) >= 0);
  TableInputComboBox->SetFontColor(Known ? clWindowText : clRed);
}

void TOneDDataTableFrame::TableInputComboBoxDropDown() { TableInputComboBox->SetFontColor(clWindowText); }

bool TOneDDataTableFrame::InputAscending() {
  // Starts at the second data row, so a table with one row or none passes. Equal neighbours pass
  // too: 0, 10, 10, 20 ascends, while 0, 10, 5 fails at the 5.
  for (int r = TableNumGrid->FixedRows() + 1; r < TableNumGrid->RowCount(); ++r)
    if (TableNumGrid->DValues(0, r) < TableNumGrid->DValues(0, r - 1)) return false;
  return true;
}

void TOneDDataTableFrame::SetAscendingWarningLabel() {
  // Shown first and hidden only after the check has passed, so the warning stays up if the check
  // throws.
  lblWarning->SetVisible(true);
  if (InputAscending()) lblWarning->SetVisible(false);
}

bool TOneDDataTableFrame::TryLookupTableOut(double& TableOutValue) {
  if (!OwningModelForm) return false;
  TModelform& M = *OwningModelForm;
  // The inputs are checked here, not taken from the warning label (which only follows edits).
  if (!InputAscending()) {
    lblWarning->SetVisible(true);
    M.ModelMessageDlg("1D Table input parameter values are not ascending\r\nin " + OwnerIDstr(),
                      TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Extrapolation is a state of the grid, so the user's choice is set again before each look-up.
  TableNumGrid->SetExtrapolate(TableExtrapolType->ItemIndex() == 1);
  const std::string& Name = TableInputComboBox->Text();
  double Input = 0;
  if (const int i = M.OutputDataArrayIndex(Name); i >= 0) {
    Input = M.OutputDataValue(i);
  } else if (Name == TimePointInput) {
    Input = M.TransTime;
  } else {
    M.ModelMessageDlg("1D Table input parameter invalid\r\nin " + OwnerIDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Checked ascending above (an input may repeat: a step in the schedule).
  return OneDTableLookup(*TableNumGrid, TableInterpolType->ItemIndex() == 1, coAscending, Input, TableOutValue);
}

void TOneDDataTableFrame::Ctrl1DScheduleGraphBtnClick() {
  GridGraphWindows().ShowGraph(TGridGraphWindow::ScheduleGraphForm, OwningCompForm, *TableNumGrid);
}

void TOneDDataTableFrame::btnSortClick() {
  MessageDlg("Feature not yet implemented", TMsgDlgType::mtInformation, mbOK, 0);
  SetAscendingWarningLabel();
}

}  // namespace vyn
