/*
 * Keeps a case control's parameters as grid rows and moves edits, drop-down choices and model
 * values in and out of the cells. Row i, counted from 1 below the titles, is parameter i, and
 * column TransGridValStarCol + i - 1 of the series table belongs to it, so row inserts and deletes
 * are mirrored there. A drop-down choice takes two steps: selecting a cell fills the matching
 * hidden combo box and records the row in FComboRow, then the box's change handler writes the
 * choice to that row. When a value is needed, the field is looked up by component name and hidden
 * field name.
 */
#include "components/controls/casectrlmanual.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

TManualCaseCtrlForm::TManualCaseCtrlForm(TVyncomp* AOwner) : TCaseCtrlForm(AOwner) {
  SetCaption("Manual Case Control");
  SetCompNameText("Manual case control");
  TransTabSheet().SetCaption("Series");

  FInputControlGrid = &Add<TNumGrid>(&General(), "InputControlGrid");
  TNumGrid& G = *FInputControlGrid;
  G.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
               goColSizing | goEditing);
  G.SetColCount(7);
  G.SetMinStoredShape(7, 0);  // the inputs are read from their columns by number
  // One title row plus one blank parameter row, so CaseCtrlParCount() starts at 1.
  G.SetRowCount(2);
  G.SetTitleLineCount(2);
  const char* Titles[] = {"Index",     "Model\r\nComponent", "Input\r\nparameter", "Value",
                          "InputName", "Unit",               "Active"};
  for (int c = 0; c < 7; ++c) G.Columns()[c].Title().SetCaption(Titles[c]);
  // These cells hold text that is not typed in: it comes from the drop-down choices and from
  // SetCells calls.
  for (int c : {int(icComponent), int(icParameter), int(icInputName), int(icUnit)}) {
    G.Columns()[c].SetStringCol(true);
    G.Columns()[c].SetReadOnly(true);
  }
  G.Columns()[icComponent].SetChoiceCol(true);
  G.Columns()[icParameter].SetChoiceCol(true);
  const int Widths[7] = {40, 140, 180, 90, 90, 70, 50};
  for (int c = 0; c < 7; ++c) G.SetColWidths(c, Widths[c]);
  G.Columns()[icInputName].SetVisible(false);
  // A row whose field is not chosen yet has no value: a project stores it so.
  G.Columns()[icValue].SetEmptyAllowed(true);
  // The values are the case's inputs, which each run writes into their fields: a run off design
  // reads them there, on the design point it made before; a design case makes its design point
  // at every run.
  G.Columns()[icValue].SetTag(TagConfigAndODCase);
  G.Columns()[icActive].SetCheckBoxCol(true);
  G.Columns()[icActive].SetDefaultStr("false");
  G.InitCol(icActive);
  G.OnNewRow = [this](TControlBase*, int Row) { InputControlGridNewRow(Row); };
  G.AfterDeleteRow = [this](TControlBase*, int Row) { InputControlGridAfterDeleteRow(Row); };
  G.AfterClear = [this](TControlBase*) { InputControlGridAfterClear(); };
  G.OnCellChange = [this](TControlBase*, int ACol, int ARow, int, int) {
    InputControlGridSelectCell(ACol, ARow);
  };
  // The component and field cells are chosen from the form's drop-downs.
  G.OnGetCellChoices = [this](int ACol, int ARow, TNumGrid::TCellChoices& Choices) {
    // The two boxes serve all rows, so the cell is selected first to fill the box for this row;
    // reading Items before that would give the list of an earlier row. The title row and columns
    // without a box offer no choices.
    TComboBoxFld* Box = CellComboBox(ACol);
    if (!Box || ARow < 1 || ARow >= FInputControlGrid->RowCount()) return false;
    InputControlGridSelectCell(ACol, ARow);
    Choices.Items = Box->Items();
    Choices.Text = Box->Text();
    Choices.Editable = Box->Style() == TComboBoxStyle::csDropDown;
    return true;
  };
  G.OnCellChoice = [this](int ACol, int ARow, const std::string& Text) {
    TComboBoxFld* Box = CellComboBox(ACol);
    if (!Box) return;
    // The change handlers take their target from FComboRow, so it is set to the chosen cell's row
    // before Change() runs. The text must be in the box by then too, as the handlers read it from
    // there.
    FComboRow = ARow;
    Box->SetText(Text);
    Box->Change();
  };

  FModelCompComboBox = &Add<TComboBoxFld>(&General(), "ModelCompComboBox");
  FModelCompComboBox->SetStyle(TComboBoxStyle::csDropDown);
  FModelCompComboBox->OnChange = [this](TControlBase*) { ModelCompComboBoxChange(); };
  FInputNumFldComboBox = &Add<TComboBoxFld>(&General(), "InputNumFldComboBox");
  FInputNumFldComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  FInputNumFldComboBox->OnChange = [this](TControlBase*) { InputNumFldComboBoxChange(); };
  for (TComboBoxFld* Box : {FModelCompComboBox, FInputNumFldComboBox}) {
    Box->SetVisible(false);
    Box->SetNoSaveWrite(true);  // pickers: the grid holds the choice
  }

  FAddSeriesPointButton = &Add<TButton>(&TransTabSheet(), "AddSeriesPointButton");
  FAddSeriesPointButton->SetCaption("&Add point");
  FAddSeriesPointButton->SetHint("Add new point in series list with values specified in table below.");
  FAddSeriesPointButton->OnClick = [this](TControlBase*) { AddSeriesPointButtonClick(); };
}

TComboBoxFld* TManualCaseCtrlForm::CellComboBox(int ACol) const {
  return ACol == icComponent ? FModelCompComboBox
         : ACol == icParameter ? FInputNumFldComboBox
                               : nullptr;
}

// ---- parameters -------------------------------------------------------------------------------------

int TManualCaseCtrlForm::CaseCtrlParCount() const { return FInputControlGrid->RowCount() - 1; }

// The range test comes first, so the title row and rows past the end count as inactive without
// touching the grid.
bool TManualCaseCtrlForm::CaseCtrlParActive(int i) const {
  return i >= 1 && i < FInputControlGrid->RowCount() && FInputControlGrid->CheckedStatus(icActive, i);
}

std::string TManualCaseCtrlForm::CtrlCompName(int i) const {
  if (i < 1 || i >= FInputControlGrid->RowCount()) return {};
  return Trim(FInputControlGrid->Cells(icComponent, i));
}

std::string TManualCaseCtrlForm::CtrlNumFldName(int i) const {
  if (i < 1 || i >= FInputControlGrid->RowCount()) return {};
  return Trim(FInputControlGrid->Cells(icInputName, i));
}

// Blanks the field's part of the row and leaves the component and the active tick, which lets
// ModelCompComboBoxChange call it after writing the new component.
void TManualCaseCtrlForm::InitCaseCtrlPar(int i) {
  TNumGrid& G = *FInputControlGrid;
  if (i < 1 || i >= G.RowCount()) return;
  G.SetObjects(icInputName, i, nullptr);
  for (int c : {int(icInputName), int(icParameter), int(icValue), int(icUnit)}) G.SetCells(c, i, "");
}

// Reads the value cell as a number in the field's display unit and converts it to the unscaled
// value. A row whose field is not found gives 0, while a blank or unreadable cell of a known field
// gives NaN.
double TManualCaseCtrlForm::GetSinglePointValueForModelNumFld(int i) {
  TFieldForm* Form = nullptr;
  const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(i), CtrlNumFldName(i), Form, false);
  if (!F) return 0;
  const std::string Text = Trim(FInputControlGrid->Cells(icValue, i));
  // No value given is no value: writing it fails the point, named, rather than writing 0.
  if (Text.empty()) return std::numeric_limits<double>::quiet_NaN();
  double Shown = 0;
  try {
    FInputControlGrid->Columns()[icValue].SetValuefromStr(i, Text, false, Shown);
  } catch (const std::exception&) {
    // Text that is no number must not pass as a value: writing it fails the point, named.
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The conversion uses the field's own unit settings, not the unit text in the grid, so that
  // column is for display.
  return ScaledToUnScaled(Shown, F->ParType(), F->UnitSystem(), F->CustomScale(), F->ScaleOffset());
}

// Overwrites the value cell with the model's present value, so a number the user typed there is
// lost. The row is left alone when the base finds no field.
TNumFld* TManualCaseCtrlForm::ReSetCaseCtrlValuesFromModelNumFld(int i) {
  TNumFld* F = TCaseCtrlForm::ReSetCaseCtrlValuesFromModelNumFld(i);
  if (F && i >= 1 && i < FInputControlGrid->RowCount()) {
    FInputControlGrid->SetCells(icValue, i, F->GetValueString(F->Value()));
    FInputControlGrid->SetCells(icUnit, i, F->EditUnitLabel().Caption);
  }
  return F;
}

// Adds one test to the base's: the title kept in the row must still equal the field's present
// title. The row stores titles through TitleOnOneLine, so the field's title goes through it here
// as well; a raw title with a line break would not match.
bool TManualCaseCtrlForm::CaseControlParValidForSimulation(int i, bool WarnDisabled, TNumFld*& NumFld) {
  const bool BaseValid = TCaseCtrlForm::CaseControlParValidForSimulation(i, WarnDisabled, NumFld);
  if (!NumFld) return false;
  // The component's fields may have changed since the row was chosen.
  const bool Valid = BaseValid && TitleOnOneLine(NumFld->GetIDstring()) == FInputControlGrid->Cells(icParameter, i);
  // A row the base refused is named there already, with why (a disabled field): a second box
  // inviting a new choice would have the user throw away a row the case type keeps.
  if (WarnDisabled && BaseValid && !Valid)
    MessageDlg(Format("Input '%s' of component '%s' \r\nin case control '%s' is invalid!\r\n"
                      "Re-select input parameter.",
                      {FInputControlGrid->Cells(icParameter, i), CtrlCompName(i), CompNameText()}) +
                   "\r\n(" + CaseCtrlParPlace(i) + ")",
               TMsgDlgType::mtError, mbOK, 0);
  return Valid;
}

std::string TManualCaseCtrlForm::CaseCtrlParPlace(int i) const { return "input row " + std::to_string(i); }

bool TManualCaseCtrlForm::SetCaseCtrlPar(int i, const std::string& ACompName,
                                         const std::string& AFldName, bool Active) {
  TNumGrid& G = *FInputControlGrid;
  // Missing rows are appended one by one: with RowCount() 2 and i = 4, rows 2, 3 and 4 are added
  // and the count ends at 5. Row 0 holds the titles and is refused.
  if (i < 1) return false;
  while (G.RowCount() <= i) G.InsertRow(G.RowCount());
  G.SetCells(icComponent, i, ACompName);
  G.SetCells(icInputName, i, AFldName);
  TFieldForm* Form = nullptr;
  const TNumFld* F = GetNumFldFromModelForm(ACompName, AFldName, Form, false);
  // An unknown field still leaves its names and the active state in the row, with a blank title,
  // and the result is false.
  G.SetCells(icParameter, i, F ? TitleOnOneLine(F->GetIDstring()) : std::string());
  G.SetCheckedStatus(icActive, i, Active);
  InputChanged = true;
  return F && ReSetCaseCtrlValuesFromModelNumFld(i);
}

bool TManualCaseCtrlForm::InputControlGridRowValid(int Row) {
  TNumFld* F = nullptr;
  return CaseControlParValidForSimulation(Row, false, F);
}

// ---- editing ----------------------------------------------------------------------------------------

void TManualCaseCtrlForm::InputControlGridSelectCell(int ACol, int ARow) {
  TNumGrid& G = *FInputControlGrid;
  // A title or outside row leaves FComboRow as it was, so a later choice still goes to the last
  // real row.
  if (ARow < 1 || ARow >= G.RowCount()) return;
  FComboRow = ARow;
  if (ACol == icComponent) {
    UpdateModelCompComboBox(*FModelCompComboBox, true, G.Cells(icComponent, ARow));
  } else if (ACol == icParameter) {
    // The box is visible just while its list is filled and then gets its earlier state back, so
    // selecting a cell does not change what the form displays.
    const bool Shown = FInputNumFldComboBox->Visible();
    FInputNumFldComboBox->SetVisible(true);
    UpdateInputNumFldComboBox(*FInputNumFldComboBox, CtrlCompName(ARow), true,
                              G.Cells(icParameter, ARow), true);
    FInputNumFldComboBox->SetVisible(Shown);
  }
}

void TManualCaseCtrlForm::ModelCompComboBoxChange() {
  InputChanged = true;
  TNumGrid& G = *FInputControlGrid;
  const int Row = FComboRow;
  if (Row < 1 || Row >= G.RowCount()) return;
  const std::string& Chosen = FModelCompComboBox->Text();
  // Another component makes the old field name meaningless, so the field cells are cleared.
  // Choosing the same component again keeps the field and goes on to refresh its value and unit.
  if (Chosen != G.Cells(icComponent, Row)) {
    G.SetCells(icComponent, Row, Chosen);
    G.SetCells(icParameter, Row, "");
    InitCaseCtrlPar(Row);
  }
  ReSetCaseCtrlValuesFromModelNumFld(Row);
}

void TManualCaseCtrlForm::ModelCompComboBoxExit() { FModelCompComboBox->SetVisible(false); }

void TManualCaseCtrlForm::InputNumFldComboBoxChange() {
  InputChanged = true;
  TNumGrid& G = *FInputControlGrid;
  const int Row = FComboRow;
  if (Row < 1 || Row >= G.RowCount()) return;
  G.SetCells(icParameter, Row, FInputNumFldComboBox->Text());
  const int Index = FInputNumFldComboBox->ItemIndex();
  // The box index is used as an index into InputParameterStringList, so it is checked against the
  // list's size and -1 (no item) is passed over. An entry without a field leaves the old name in
  // place under the new title; the title test in CaseControlParValidForSimulation then fails
  // unless the two agree.
  if (Index >= 0 && Index < int(InputParameterStringList.size()) && InputParameterStringList[std::size_t(Index)].Fld) {
    const TInputNumFldItem& Item = InputParameterStringList[std::size_t(Index)];
    G.SetCells(icInputName, Row, Item.Fld->Name());
    G.SetCells(icParameter, Row, Item.Text);
  }
  if (SetCaseControlParState(Row, false)) ReSetCaseCtrlValuesFromModelNumFld(Row);
}

void TManualCaseCtrlForm::InputNumFldComboBoxExit() {
  FInputNumFldComboBox->SetVisible(false);
  InitializeControlStates();
}

void TManualCaseCtrlForm::RenumberInputControlGrid() {
  TNumGrid& G = *FInputControlGrid;
  for (int r = 1; r < G.RowCount(); ++r) G.SetCells(icIndex, r, std::to_string(r));
}

void TManualCaseCtrlForm::InputControlGridNewRow(int ARow) {
  InputChanged = true;
  // The series table's parameter columns stay in the order of the rows.
  TransGrid().InsertCol(TransGridValStarCol + ARow - 1);
  // The new column must exist before it is set up. A row inserted at 3 gets column
  // TransGridValStarCol + 2, and the columns of later rows move right by one.
  UpdateTransGridColumn(ARow);
  // An appended row needs just its own number; an insert higher up shifts the rows below it, so
  // all are renumbered.
  if (ARow == FInputControlGrid->RowCount() - 1)
    FInputControlGrid->SetCells(icIndex, ARow, std::to_string(ARow));
  else
    RenumberInputControlGrid();
}

void TManualCaseCtrlForm::InputControlGridAfterDeleteRow(int ARow) {
  InputChanged = true;
  // The row is already gone here, and ARow tells where it was. Deleting the last of five rows
  // leaves RowCount() at 5, so ARow = 5 fails the test below and no renumbering is needed.
  TransGrid().DeleteCol(TransGridValStarCol + ARow - 1);
  // The index column follows; the series table's points (times in a transient) are the user's.
  if (ARow < FInputControlGrid->RowCount()) RenumberInputControlGrid();
}

void TManualCaseCtrlForm::InputControlGridAfterClear() {
  InputChanged = true;
  FInputControlGrid->SetCells(icIndex, 1, "1");
  // A clear affects all parameters at once, so the series columns are updated as a whole instead
  // of one being removed.
  UpdateTransGridColumns();
}

void TManualCaseCtrlForm::AddSeriesPointButtonClick() {
  TTimeSeriesGrid& G = TransGrid();
  if (CaseType() == ctpTransient) {
    G.InsertRow(G.RowCount());
  } else {
    G.SetRowCount(G.RowCount() + 1);
    TransGridNewRow(G.RowCount() - 1);
  }
  // The columns are brought in line with the parameter rows before the new point is filled in.
  UpdateTransGridColumns();
  const int Last = G.RowCount() - 1;
  for (int i = 1; i <= CaseCtrlParCount(); ++i) {
    const int Col = TransGridValStarCol + i - 1;
    // A parameter without a column in the table is skipped.
    if (Col < G.ColCount()) G.SetCells(Col, Last, GetCaseCtrlNumFldValueText(i));
  }
  InputChanged = false;
}

// ---- control states and the dialog ------------------------------------------------------------------

void TManualCaseCtrlForm::InitializeControlStates() {
  TCaseCtrlForm::InitializeControlStates();
  // The value column and the add button exclude each other: with the series tab visible the values
  // come from its table. The base runs first so that the tab's state is read after it.
  const bool Series = TransTabSheet().TabVisible();
  FAddSeriesPointButton->SetVisible(Series);
  FInputControlGrid->Columns()[icValue].SetVisible(!Series);
}

void TManualCaseCtrlForm::FormCreate() {
  TCaseCtrlForm::FormCreate();
  ModelOpt().SetItemIndex(0);
  // This virtual call lets a derived form set its own width, 9 for the Monte Carlo control. In
  // this class's constructor it would still resolve to the 7 of this class.
  FInputControlGrid->SetColCount(NrOfInputControlGridColumns());
  FInputControlGrid->SetCells(icIndex, 1, "1");
  FModelCompComboBox->SetVisible(false);
  FInputNumFldComboBox->SetVisible(false);
}

void TManualCaseCtrlForm::FormShow() {
  TCaseCtrlForm::FormShow();
  TNumGrid& G = *FInputControlGrid;
  G.SetColCount(NrOfInputControlGridColumns());
  for (int c : {int(icComponent), int(icParameter), int(icInputName), int(icUnit), int(icActive)})
    G.Columns()[c].SetStringCol(true);
  G.Columns()[icActive].SetVisible(true);
}

void TManualCaseCtrlForm::FormActivate() {
  TCtrlForm::FormActivate();
  // The cell that is current on activation has its drop-down filled here, without waiting for the
  // user to move to another cell.
  InputControlGridSelectCell(FInputControlGrid->Col(), FInputControlGrid->Row());
}

void TManualCaseCtrlForm::OKbtnClick() {
  TCaseCtrlForm::OKbtnClick();
  // A dialog the base did not accept stays as it is, blank rows included.
  if (ModalResult() != mrOk) return;
  TNumGrid& G = *FInputControlGrid;
  if (CaseCtrlParCount() > 1) {
    const bool Confirm = G.ConfirmDelete();
    G.SetConfirmDelete(false);
    // Rows without a component are dropped from the bottom up, so a deletion does not shift rows
    // still to be visited: with components A, blank, B, blank, rows 4 and 2 go and A, B remain.
    // The count test keeps one parameter row even when all are blank. Confirmation is off
    // meanwhile and then restored, so the user is not asked for each row.
    for (int r = G.RowCount() - 1; r >= 1 && G.RowCount() > 2; --r)
      if (Trim(G.Cells(icComponent, r)).empty()) G.DeleteARow(r);
    G.SetConfirmDelete(Confirm);
  }
}

bool TManualCaseCtrlForm::FormClose() {
  const bool Closed = TCaseCtrlForm::FormClose();
  if (Closed)
    for (TComboBoxFld* Box : {FModelCompComboBox, FInputNumFldComboBox}) {
      // The lists are refilled when a cell is selected, so they can be dropped once the form has
      // really closed.
      Box->SetItems({});
      Box->SetVisible(false);
    }
  return Closed;
}

void TManualCaseCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TCaseCtrlForm::GeneralDataToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back("Input data:");
  Lines.push_back(std::string(11, '-'));
  std::bitset<256> Columns;
  const TNumGrid& G = *FInputControlGrid;
  // Columns hidden in the grid stay out of the report, so a series case prints no value column
  // here. The 256 limit keeps the index inside the bitset.
  for (int c = 0; c < G.ColCount() && c < 256; ++c) Columns[std::size_t(c)] = G.Columns()[c].Visible();
  FInputControlGrid->AddToLines(Lines, Columns, "   ", 20, true);
}

}  // namespace vyn
