#include "components/controls/outputfilecomp.h"

#include <algorithm>
#include <cstdlib>

#include "model/modelform.h"
#include "numfields/numgrid.h"
#include "numfields/units.h"
#include "support/numtext.h"
#include "support/projectpaths.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// A value as the file and the table show it: the shortest general form with up to 15 significant
// digits (a double's 16th and 17th digits are noise of the binary form: 0.2, not
// 0.19999999999999998), always with '.', whatever the user's number settings.
std::string ValueText(double Value) {
  if (!std::isfinite(Value)) return FloatToRoundTripStr(Value);
  std::string S = FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0);
  if (const char Sep = FormatSettings().DecimalSeparator; Sep != '.')
    std::replace(S.begin(), S.end(), Sep, '.');
  return S;
}

}  // namespace

TOutputFileForm::TOutputFileForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Generic Output File Component");
  SetCompNameText("Custom Output File");
  ID().SetText("of");
  ModelOpt().SetCaption("Output File Header Options");
  ModelOpt().SetItems({"None", "Custom parameters", "Vyn parameters", "Custom + Timestep",
                       "Vyn + Timestep"});
  ModelOpt().SetItemIndex(hoNone);
  ModelOpt().OnClick = [this](TControlBase*) { InitializeControlStates(); };

  TGroupBox& Name = Add<TGroupBox>(&General(), "OutputFileGroupBox");
  Name.SetCaption("Specify Output File Name");
  FOutputFileStrFld = &Add<TStringFld>(&Name, "OutputFileStrFld");
  FOutputFileStrFld->SetCustomIDstring("File name");
  FOutputFileStrFld->SetText("output.txt");
  FOutputFileNameBrowserButton = &Add<TButton>(&Name, "OutputFileNameBrowserButton");
  FOutputFileNameBrowserButton->SetCaption("Browse");
  FOutputFileNameBrowserButton->OnClick = [this](TControlBase*) {
    OutputFileNameBrowserButtonClick();
  };
  FSepStringFld = &Add<TStringFld>(&General(), "SepStringFld");
  FSepStringFld->SetCaption("Enter Separator Character:");
  FSepStringFld->SetHint("# followed by decimal ASCII number\r\ne.g. #9 = Tab, #32 = Space");
  FSepStringFld->SetText("#9");
  FToggleUnitStrCheckBox = &Add<TCheckFld>(&General(), "ToggleUnitStrCheckBox");
  FToggleUnitStrCheckBox->SetCaption("Include unit string");
  FToggleUnitStrCheckBox->OnClick = [this](TControlBase*) { ToggleUnitStrCheckBoxClick(); };
  FUnitStrPlacementRadioGroup = &Add<TRadioGrpFld>(&General(), "UnitStrPlacementRadioGroup");
  FUnitStrPlacementRadioGroup->SetCaption("Unit string placement");
  FUnitStrPlacementRadioGroup->SetItems({"Append to parameter", "On separate line"});
  FUnitStrPlacementRadioGroup->SetItemIndex(0);
  FUnitStrPlacementRadioGroup->SetEnabled(false);
  FOnOutputIntervalCheckFld = &Add<TCheckFld>(&General(), "OnOutputIntervalCheckFld");
  FOnOutputIntervalCheckFld->SetCaption("Output on output interval");
  FOnOutputIntervalCheckFld->SetChecked(true);

  FOutputGrid = &Add<TNumGrid>(&General(), "OutputGrid");
  TNumGrid& G = *FOutputGrid;
  G.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
               goEditing);
  G.SetColCount(5);
  G.SetRowCount(2);
  G.SetTitleLineCount(2);
  const char* Titles[] = {"", "Custom parameter\r\nname", "Vyn parameter", "Value", "Unit"};
  for (int c = 0; c < 5; ++c) {
    G.Columns()[c].Title().SetCaption(Titles[c]);
    if (c > gcNr) G.Columns()[c].SetStringCol(true);
  }
  G.Columns()[gcParameter].SetChoiceCol(true);
  // What the last point output: written at every point, no input of the user's.
  G.SetResultColumns({gcValue, gcUnit});
  G.OnNewRow = [this](TControlBase*, int Row) { OutputGridNewRow(Row); };
  G.AfterDeleteRow = [this](TControlBase*, int Row) { OutputGridAfterDeleteRow(Row); };
  G.OnGetCellChoices = [this](int ACol, int ARow, TNumGrid::TCellChoices& Choices) {
    if (ACol != gcParameter || ARow < 1 || ARow >= FOutputGrid->RowCount()) return false;
    OutputGridSelectCell(ACol, ARow);
    Choices.Items = FParameterComboBox->Items();
    Choices.Text = FOutputGrid->Cells(ACol, ARow);
    return true;
  };
  G.OnCellChoice = [this](int ACol, int ARow, const std::string& Text) {
    if (ACol != gcParameter) return;
    FComboRow = ARow;
    FParameterComboBox->SetText(Text);
    ParameterComboBoxChange();
  };
  FParameterComboBox = &Add<TComboBoxFld>(&General(), "ParameterComboBox");
  FParameterComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  FParameterComboBox->SetVisible(false);
  FParameterComboBox->SetNoSaveWrite(true);
  FParameterComboBox->OnChange = [this](TControlBase*) { ParameterComboBoxChange(); };
  Design().SetTabVisible(false);
  RemarksTSheet().SetTabVisible(false);
  Onamesgbox().SetVisible(false);
}

std::string TOutputFileForm::SeparatorOf(const std::string& Text) {
  if (Text.empty()) return "\t";
  if (Text[0] != '#') return Text;
  const std::string Digits = Text.substr(1, 10);
  char* End = nullptr;
  const long Code = std::strtol(Digits.c_str(), &End, 10);
  const bool Number = !Digits.empty() && End && *End == '\0' && Code >= 0 && Code <= 255;
  return std::string(1, Number ? static_cast<char>(Code) : '\t');
}

bool TOutputFileForm::TimeColumn() const {
  const int h = ModelOpt().ItemIndex();
  return h == hoCustomTime || h == hoVynTime;
}

void TOutputFileForm::Renumber() {
  for (int r = 1; r < FOutputGrid->RowCount(); ++r)
    FOutputGrid->SetCells(gcNr, r, std::to_string(r));
}

void TOutputFileForm::SetPathName(const std::string& FileName) {
  OutputFileName = FileName;
  const TModelform* M = OwningModelForm();
  ModelPath = ProjectFolder(M ? M->ProjectFileName : std::string());
  std::string Name, Error;
  if (ProjectRelativeName(ModelPath, FileName, Name, Error))
    FOutputFileStrFld->SetText(Name);
  else
    MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
}

void TOutputFileForm::OutputFileNameBrowserButtonClick() {
  std::string FileName;
  if (OnBrowseFile && OnBrowseFile(FileName)) SetPathName(FileName);
}

void TOutputFileForm::AfterLoad() {
  TVynmodelcompform::AfterLoad();
  const TModelform* M = OwningModelForm();
  ModelPath = ProjectFolder(M ? M->ProjectFileName : std::string());
}

bool TOutputFileForm::CalcStart(TCalcMode Mode) {
  SepString = SeparatorOf(FSepStringFld->Text());
  if (Mode <= cmInit) return true;
  FRefusedRow = 0;
  const TModelform* M = OwningModelForm();
  // A row that names no output (an empty one, as in a table nobody filled, or one the model
  // lacks) would leave its column empty in every row of the file: refused before the file is
  // begun, once, with the outputs of this run gathered by now (a model that has gathered none
  // yet is checked at its first point).
  if (M && !M->OutputDataNames.empty())
    if (const int r = UnknownRow()) {
      RefuseRow(r);
      return false;
    }
  ModelPath = ProjectFolder(M ? M->ProjectFileName : std::string());
  std::string Path, Error;
  if (!ResolveProjectFile(ModelPath, FOutputFileStrFld->Text(), Path, Error) ||
      !OutputFile.Open(Path, Error)) {
    MessageDlg(CompNameText() + ": " + Error, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const int h = ModelOpt().ItemIndex();
  const bool Units = FToggleUnitStrCheckBox->Checked() && h != hoNone;
  const bool Append = Units && FUnitStrPlacementRadioGroup->ItemIndex() == 0;
  const bool Separate = Units && !Append;
  const TUnitSystem US = M ? M->ModelUnitSystem() : TUnitSystem{};
  const TParType TimeKind = Mode == cmTransient ? ptTime : ptRatio;
  const TNumGrid& G = *FOutputGrid;
  if (TimeColumn()) {
    std::string T = Mode == cmTransient ? "Time" : "Point";
    if (Append) T += "_" + ParUnitStr(TimeKind, US);
    WriteStringToFile(T, false);
  }
  if (h != hoNone) {
    const bool Custom = h == hoCustom || h == hoCustomTime;
    for (int r = 1; r < G.RowCount(); ++r) {
      if (!OutputFile.BOL()) WriteStringToFile(SepString, false);
      std::string T = G.Cells(Custom ? gcCustomName : gcParameter, r);
      if (Append) T += "_" + G.Cells(gcUnit, r);
      WriteStringToFile(T, false);
    }
  }
  if (Separate) {
    WriteStringToFile("", true);
    if (TimeColumn()) WriteStringToFile(ParUnitStr(TimeKind, US), false);
    for (int r = 1; r < G.RowCount(); ++r) {
      if (!OutputFile.BOL()) WriteStringToFile(SepString, false);
      std::string U = G.Cells(gcUnit, r);
      std::replace(U.begin(), U.end(), ' ', '_');
      WriteStringToFile(U, false);
    }
  }
  if (!OutputFile.BOL()) WriteStringToFile("", true);
  return true;
}

bool TOutputFileForm::CalcNewStateStart(TCalcMode /*Mode*/) {
  if (OutputFile.IsOpen() && !OutputFile.BOL()) WriteStringToFile("", true);
  return true;
}

bool TOutputFileForm::CalcFinish(TCalcMode /*Mode*/) {
  // A design point series finishes each of its points as a design point: the file stays open for
  // the next point and closes when the series ends (CalcFinally).
  if (const TModelform* M = OwningModelForm(); M && M->GetCaseType() == ctpDesSeries) return true;
  EndFile();
  return true;
}

bool TOutputFileForm::CalcFinally(TCalcMode Mode) {
  if (OutputFile.IsOpen()) EndFile();
  return TVynmodelcompform::CalcFinally(Mode);
}

void TOutputFileForm::EndFile() {
  OutputFile.Close();
  // The points that found a row naming no output wrote no row: the run says so at its end too
  // (a point after them cleared the kind of failure).
  if (TModelform* M = OwningModelForm(); M && FRefusedRow > 0 && M->SimError() == seNone)
    M->SetSimerror(seOutput);
}

int TOutputFileForm::OutputIndex(const std::string& Name) const {
  const TModelform* M = OwningModelForm();
  if (!M) return -1;
  const auto& N = M->OutputDataNames;
  const auto It = std::find(N.begin(), N.end(), Name);
  return It == N.end() ? -1 : static_cast<int>(It - N.begin());
}

int TOutputFileForm::UnknownRow() const {
  const TNumGrid& G = *FOutputGrid;
  for (int r = 1; r < G.RowCount(); ++r) {
    const std::string& Name = G.Cells(gcParameter, r);
    if (Name.empty() || OutputIndex(Name) < 0) return r;
  }
  return 0;
}

void TOutputFileForm::RefuseRow(int Row) {
  const std::string& Name = FOutputGrid->Cells(gcParameter, Row);
  const std::string Where = "\r\n(row " + std::to_string(Row) + " of the table in " + IDstr() + ")";
  if (Name.empty()) {
    CompMessageDlg("No output parameter specified in\r\nOutput Component" + Where,
                   TMsgDlgType::mtWarning, mbOK, 0);
    return;
  }
  const std::string Text = "Current output parameter " + Name +
                           " NOT found in\r\nactual parameter array. Remedy: Run Design\r\nPoint "
                           "calculation, and then redefine the\r\noutput parameters, or add the "
                           "missing parameter on\r\nthe output tab sheet of the specific component";
  CompMessageDlg(Text + Where, TMsgDlgType::mtError, mbOK, 0);
}

bool TOutputFileForm::CalcAdditionalOutputEnd(TCalcMode /*Mode*/, bool Converged) {
  if (!Converged || !OutputFile.IsOpen()) return true;
  TModelform* M = OwningModelForm();
  if (FOnOutputIntervalCheckFld->Checked() && M &&
      !AtOutputInterval(M->TransTime, M->Options.Output.dtoutput))
    return true;
  // A row that names no output (empty, or one the model lacks) writes no row with a gap (whose
  // values would stand under the titles of others): the point's output failed, said once in the
  // run, and the run's output error. The other components' outputs of the point go on.
  if (const int r = UnknownRow(); r > 0 || !M) {
    if (FRefusedRow == 0 && r > 0) {
      FRefusedRow = r;
      RefuseRow(r);
    }
    if (M) M->SetSimerror(seOutput);
    return true;
  }
  if (TimeColumn()) WriteStringToFile(ValueText(M->TransTime) + SepString, false);
  TNumGrid& G = *FOutputGrid;
  for (int r = 1; r < G.RowCount(); ++r) {
    const int i = OutputIndex(G.Cells(gcParameter, r));
    const std::string Text = ValueText(M->OutputDataValue(i));
    G.SetCells(gcValue, r, Text);
    G.SetCells(gcUnit, r, M->OutputDataUnits[static_cast<std::size_t>(i)]);
    WriteStringToFile(r < G.RowCount() - 1 ? Text + SepString : Text, false);
  }
  return true;
}

bool TOutputFileForm::SetValueAndUnitString() {
  const TModelform* M = OwningModelForm();
  if (!M || M->OutputDataNames.empty()) return true;
  TNumGrid& G = *FOutputGrid;
  for (int r = 1; r < G.RowCount(); ++r) {
    const int i = OutputIndex(G.Cells(gcParameter, r));
    if (i < 0) {
      RefuseRow(r);
      return false;
    }
    G.SetCells(gcValue, r, ValueText(M->OutputDataValue(i)));
    G.SetCells(gcUnit, r, M->OutputDataUnits[static_cast<std::size_t>(i)]);
  }
  return true;
}

void TOutputFileForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  FToggleUnitStrCheckBox->SetEnabled(ModelOpt().ItemIndex() != hoNone);
  FUnitStrPlacementRadioGroup->SetEnabled(FToggleUnitStrCheckBox->Checked() &&
                                          FToggleUnitStrCheckBox->Enabled());
  if (TModelform* M = OwningModelForm()) M->FillOutpParComboBoxFld(*FParameterComboBox);
}

void TOutputFileForm::FormCreate() {
  TVynmodelcompform::FormCreate();
  if (FOutputGrid->RowCount() == 2) FOutputGrid->SetCells(gcNr, 1, "1");
  Design().SetTabVisible(false);
  RemarksTSheet().SetTabVisible(false);
  Onamesgbox().SetVisible(false);
  FParameterComboBox->SetVisible(false);
}

void TOutputFileForm::OutputGridNewRow(int ARow) {
  if (ARow == FOutputGrid->RowCount() - 1)
    FOutputGrid->SetCells(gcNr, ARow, std::to_string(ARow));
  else
    Renumber();
}

void TOutputFileForm::OutputGridAfterDeleteRow(int ARow) {
  if (ARow < FOutputGrid->RowCount()) Renumber();
}

void TOutputFileForm::ParameterComboBoxExit() {
  TNumGrid& G = *FOutputGrid;
  if (FComboRow < 1 || FComboRow >= G.RowCount()) return;
  G.SetCells(gcParameter, FComboRow, FParameterComboBox->Text());
  if (G.Cells(gcCustomName, FComboRow).empty())
    G.SetCells(gcCustomName, FComboRow, FParameterComboBox->Text());
  FParameterComboBox->SetVisible(false);
}

void TOutputFileForm::ParameterComboBoxChange() {
  ParameterComboBoxExit();
  SetValueAndUnitString();
}

void TOutputFileForm::OutputGridSelectCell(int ACol, int ARow) {
  if (ACol != gcParameter || ARow < 1) return;
  // The list laid over the cell is the cell's own (a choice cell of the table, filled from the
  // form's list): the form's list keeps the names and takes the pick, and shows nowhere else.
  FComboRow = ARow;
}

}  // namespace vyn
