// The API interface component: the model component through which an external program drives a
// model. It is a manual case control whose input rows the programming interface writes (row r is
// element r - 1 of its input arrays; values travel as the value cells' shortest round-trip text),
// with an output grid of model output parameters that the component fills after every converged
// point or time step, an optional tab-separated output file written during a run and an optional
// input series file read at the start of a run.
//
// Both files are the user's choice and may lie anywhere; a file below the project folder is named
// relative to it. A name that leads to anything but a plain file (a device, a folder) is refused by
// name (the run does not start).
#pragma once

#include <string>

#include "components/controls/casectrlmanual.h"
#include "components/controls/textoutfile.h"

namespace vyn {

class TAPIInterfaceCompForm : public TManualCaseCtrlForm, public IApiInterfaceForm {
 public:
  explicit TAPIInterfaceCompForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TAPIInterfaceCompForm"; }

  // The column of the parameter ID ("<field>_<component ID>").
  enum : int { icParameterID = 7 };
  // The output grid's columns.
  enum : int { ocIndex, ocEnabled, ocParameter, ocValue, ocUnit, ocScale };

  // ---- IApiInterfaceForm
  TNumGrid& InputControlGrid() override { return TManualCaseCtrlForm::InputControlGrid(); }
  TNumGrid& OutputControlGrid() override { return *FOutputControlGrid; }
  void SetInputValue(int Row, double Value) override;

  // ---- controls
  TTabSheet& OutputTabSheet() const { return *FOutputTabSheet; }
  TComboBoxFld& OutpParamComboBox() const { return *FOutpParamComboBox; }
  TStringFld& InputFileStringFld() const { return *FInputFileStringFld; }
  TButton& LoadInputSeriesButton() const { return *FLoadInputSeriesButton; }
  TCheckFld& InputFromFileCheckFld() const { return *FInputFromFileCheckFld; }
  TStringFld& OutputFileStringFld() const { return *FOutputFileStringFld; }
  TButton& ExportGridToFileButton() const { return *FExportGridToFileButton; }
  TCheckFld& WriteToFileCheckFld() const { return *FWriteToFileCheckFld; }

  // ---- run-time fields
  std::string Separator = "\t";
  std::string ModelPath;  // folder of the project file
  TTextOutFile OutputFile;
  // The browse dialog: answers the chosen file's full name, or false when cancelled. Without
  // one (the library, tests) the browse buttons do nothing.
  std::function<bool(std::string& FileName)> OnBrowseFile;

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcStart(TCalcMode Mode) override;
  bool CalcNewStateEnd(TCalcMode Mode) override;
  bool CalcFinish(TCalcMode Mode) override;
  bool CalcFinally(TCalcMode Mode) override;
  // The series table holds the input file's rows while every run start reads them.
  bool RunDrives(const TControlBase& Field) const override;
  int NrOfInputControlGridColumns() const override { return 8; }

  // ---- operations
  // Reads the input series file into the series table (see the Load button). False after the
  // message when a line does not fit the parameters or the name is no plain file's;
  // true when the file does not exist (nothing changes).
  bool LoadSeriesFromFile();
  // Unit and scale of output row Row from the model's output lists (unchanged for a name the
  // model does not output). Every run starts with them. False only when the model does not
  // output the row's name.
  bool SetOutputUnitLabel(int Row);
  bool ExportSeriesToFile() { return true; }
  // Writes every output row's value cell from the model's present outputs and, when due and
  // FileLine, a line to the output file.
  bool UpdateOutputs(bool FileLine = true);
  // The output rows from the model's present outputs, without a line to the output file (the
  // programming interface after every calculation it started that succeeded, whatever the case
  // type); nothing while the component is not active.
  void RefreshOutputs();
  // The parameter ID cell of input row Row from its field and component.
  void UpdateParameterID(int Row);

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void CancelbtnClick();
  void InputNumFldComboBoxChange();
  void BrowseInputFileButtonClick();
  void BrowseOutputFileButtonClick();
  void LoadInputSeriesButtonClick() { LoadSeriesFromFile(); }
  void ExportGridToFileButtonClick() {}
  void OutpParamComboBoxChange();
  void OutpParamComboBoxExit();
  void OutputControlGridMouseDown(int ACol, int ARow);
  void OutputControlGridSelectCell(int ACol, int ARow);

 private:
  void SetModelPath();
  // The project file a string field names; false after the refusal message.
  bool ResolveFile(const TStringFld& Fld, std::string& Path);
  void BrowseInto(TStringFld& Fld);
  bool OutputLineDue() const;
  // The error for enabled output row Row, which names none of the model's present outputs
  // (names are matched with their case).
  void RefuseOutputRow(int Row);
  int FOutRow = 1;  // the output row the drop-down was filled for

  TTabSheet* FOutputTabSheet;
  TNumGrid* FOutputControlGrid;
  TComboBoxFld* FOutpParamComboBox;
  TStringFld* FInputFileStringFld;
  TButton* FBrowseInputFileButton;
  TButton* FLoadInputSeriesButton;
  TCheckFld* FInputFromFileCheckFld;
  TStringFld* FOutputFileStringFld;
  TButton* FBrowseOutputFileButton;
  TButton* FExportGridToFileButton;
  TCheckFld* FWriteToFileCheckFld;
};

// Splits an input series line into its fields: tabs read as blanks, a run of blanks separates
// like one, a field in double quotes may hold blanks (the quotes are dropped).
std::vector<std::string> SplitSeriesLine(std::string_view Line);

}  // namespace vyn
