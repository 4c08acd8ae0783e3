// The manual case control: its parameters are the rows of a grid (InputControlGrid). In each row
// the user picks a model component (or "Ambient Conditions") and one of its numeric input fields,
// gives a value for single-point cases and ticks the row active. Series case types take the
// values from the series table, one column per row.
//
// Grid columns: 0 index, 1 component, 2 field title, 3 value (in the field's display unit), 4 the
// field's name (hidden: the key the field is found by), 5 the field's unit, 6 "Active". Columns 1
// and 2 are chosen from drop-downs (ModelCompComboBox, InputNumFldComboBox) that the form fills
// when such a cell is selected; a view shows them over the cell (the grid's cell choices).
//
// The Monte Carlo series generator and the external programming interface's component derive from
// it: the interface writes the numbers of its input array into column 3 (element r-1 is row r)
// and switches rows on in column 6; GetSinglePointValueForModelNumFld turns them into SI values
// of the field at every operating point.
#pragma once

#include <string>

#include "components/controls/casectrl.h"

namespace vyn {

class TManualCaseCtrlForm : public TCaseCtrlForm {
 public:
  explicit TManualCaseCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TManualCaseCtrlForm"; }

  // The grid's columns.
  enum : int { icIndex, icComponent, icParameter, icValue, icInputName, icUnit, icActive };

  // ---- controls
  TNumGrid& InputControlGrid() const { return *FInputControlGrid; }
  TComboBoxFld& ModelCompComboBox() const { return *FModelCompComboBox; }
  TComboBoxFld& InputNumFldComboBox() const { return *FInputNumFldComboBox; }
  TButton& AddSeriesPointButton() const { return *FAddSeriesPointButton; }

  // ---- new virtual operation
  virtual int NrOfInputControlGridColumns() const { return 7; }

  // ---- overridden
  void InitializeControlStates() override;
  void GeneralDataToLines(TStrings& Lines) override;
  void InitCaseCtrlPar(int i) override;
  int CaseCtrlParCount() const override;
  double GetSinglePointValueForModelNumFld(int i) override;
  TNumFld* ReSetCaseCtrlValuesFromModelNumFld(int i) override;
  bool CaseControlParValidForSimulation(int i, bool WarnDisabled, TNumFld*& NumFld) override;
  bool CaseCtrlParActive(int i) const override;
  std::string CtrlCompName(int i) const override;
  std::string CtrlNumFldName(int i) const override;
  std::string CaseCtrlParPlace(int i) const override;

  // ---- operations
  // Parameter row i drives the named field of the named component: the component's cell, the
  // field's title, name, value and unit, switched on or off. False when the field is not found.
  bool SetCaseCtrlPar(int i, const std::string& ACompName, const std::string& AFldName, bool Active);
  // A row's text is drawn red when its parameter is not valid (checked without messages).
  bool InputControlGridRowValid(int Row);

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void FormActivate() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void AddSeriesPointButtonClick();
  // The current cell moved to (ACol, ARow): the drop-down of a component or field cell is filled.
  void InputControlGridSelectCell(int ACol, int ARow);
  void InputControlGridNewRow(int ARow);
  void InputControlGridAfterDeleteRow(int ARow);
  void InputControlGridAfterClear();
  void ModelCompComboBoxChange();
  void ModelCompComboBoxExit();
  void InputNumFldComboBoxChange();
  void InputNumFldComboBoxExit();

 protected:
  // The grid row the drop-downs were last filled for (the row a choice goes to).
  int ComboRow() const { return FComboRow; }

 private:
  // Renumbers the index column 1, 2, ...
  void RenumberInputControlGrid();
  // The drop-down shown over a cell of column 1 or 2 (null for other columns).
  TComboBoxFld* CellComboBox(int ACol) const;
  int FComboRow = 1;  // the grid row the drop-downs were last filled for

  TNumGrid* FInputControlGrid;
  TComboBoxFld* FModelCompComboBox;
  TComboBoxFld* FInputNumFldComboBox;
  TButton* FAddSeriesPointButton;
};

}  // namespace vyn
