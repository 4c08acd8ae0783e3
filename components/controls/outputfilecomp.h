// The output file component: writes a chosen list of the model's output parameters to a delimited
// text file, a header at the start of every run and one row per converged point (optionally only
// at the transient output interval). Lines end in CR LF; the last row stays without a line break.
// The file is the user's choice and may lie anywhere (relative to the project folder when below
// it); a name that leads to anything but a plain file is refused by name.
#pragma once

#include <string>

#include "components/controls/textoutfile.h"
#include "model/vynmodelcompf.h"

namespace vyn {

class TOutputFileForm : public TVynmodelcompform {
 public:
  explicit TOutputFileForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TOutputFileForm"; }

  // Header options (ModelOpt).
  enum : int { hoNone, hoCustom, hoVyn, hoCustomTime, hoVynTime };
  // The table's columns.
  enum : int { gcNr, gcCustomName, gcParameter, gcValue, gcUnit };

  TStringFld& OutputFileStrFld() const { return *FOutputFileStrFld; }
  TStringFld& SepStringFld() const { return *FSepStringFld; }
  TCheckFld& ToggleUnitStrCheckBox() const { return *FToggleUnitStrCheckBox; }
  TRadioGrpFld& UnitStrPlacementRadioGroup() const { return *FUnitStrPlacementRadioGroup; }
  TCheckFld& OnOutputIntervalCheckFld() const { return *FOnOutputIntervalCheckFld; }
  TNumGrid& OutputGrid() const { return *FOutputGrid; }
  TComboBoxFld& ParameterComboBox() const { return *FParameterComboBox; }

  // ---- run-time fields
  TTextOutFile OutputFile;
  std::string ModelPath, OutputFileName, SepString;
  std::function<bool(std::string& FileName)> OnBrowseFile;

  // The separator a field text stands for: empty a tab; "#n" the character of code n (not a
  // number: a tab); any other text itself.
  static std::string SeparatorOf(const std::string& Text);

  // ---- overridden
  void InitializeControlStates() override;
  void AfterLoad() override;
  bool CalcStart(TCalcMode Mode) override;
  bool CalcNewStateStart(TCalcMode Mode) override;
  bool CalcFinish(TCalcMode Mode) override;
  bool CalcFinally(TCalcMode Mode) override;
  bool CalcAdditionalOutputEnd(TCalcMode Mode, bool Converged) override;

  // ---- operations and handlers
  void SetPathName(const std::string& FileName);
  void WriteStringToFile(const std::string& S, bool CRet) { OutputFile.Write(S, CRet); }
  bool SetValueAndUnitString();
  void FormCreate() override;
  void OutputGridNewRow(int ARow);
  void OutputGridAfterDeleteRow(int ARow);
  void ParameterComboBoxChange();
  void ParameterComboBoxExit();
  void OutputGridSelectCell(int ACol, int ARow);
  void OutputFileNameBrowserButtonClick();
  void ToggleUnitStrCheckBoxClick() { InitializeControlStates(); }

 private:
  // Closes the file the run wrote; the run's output error when points found a row naming no
  // output.
  void EndFile();
  void Renumber();
  bool TimeColumn() const;
  // Index of the first output named exactly Name; -1 when the model outputs none of that name.
  int OutputIndex(const std::string& Name) const;
  // The first table row that names no output of the model (an empty name or one it lacks); 0
  // when every row names one.
  int UnknownRow() const;
  // Says what is wrong with table row Row, naming it.
  void RefuseRow(int Row);
  int FComboRow = 1;
  // The row this run found naming no output (0: none): said once, and the run's output error.
  int FRefusedRow = 0;

  TStringFld* FOutputFileStrFld;
  TButton* FOutputFileNameBrowserButton;
  TStringFld* FSepStringFld;
  TCheckFld* FToggleUnitStrCheckBox;
  TRadioGrpFld* FUnitStrPlacementRadioGroup;
  TCheckFld* FOnOutputIntervalCheckFld;
  TNumGrid* FOutputGrid;
  TComboBoxFld* FParameterComboBox;
};


}  // namespace vyn
