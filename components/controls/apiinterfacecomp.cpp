/*
 * Couples a model to an outside caller through a grid of inputs and a grid of outputs chosen by
 * name, with optional files for an input series and an output log. CalcStart refreshes units,
 * refuses unknown output names, opens the log and loads the series before the base class starts
 * the run. CalcNewStateEnd, or CalcFinish for the design cases, then copies model values into the
 * output grid and offers a line to the log, which CalcFinally closes. Header and data lines are
 * built from the enabled rows in grid order, so their columns match only while that selection
 * stays the same.
 */
#include "components/controls/apiinterfacecomp.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

#include "model/modelform.h"
#include "support/inputfile.h"
#include "support/numtext.h"
#include "support/projectpaths.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Value cells hold the shortest text that reads back to the same number.
void RoundTripColumn(TNumColumn& C) {
  C.OnGetNumtext = [](TNumColumn*, int, double AValue, double, std::string& Text) {
    Text = FloatToRoundTripStr(AValue);
  };
}

TStringFld& AddFileField(TOwnerControl& Owner, TControlBase* Parent, const std::string& Name,
                         const std::string& Text) {
  TStringFld& F = Owner.Add<TStringFld>(Parent, Name);
  F.SetText(Text);
  return F;
}

}  // namespace

std::vector<std::string> SplitSeriesLine(std::string_view Line) {
  std::vector<std::string> Fields;
  std::size_t i = 0;
  const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
  while (i < Line.size()) {
    while (i < Line.size() && Blank(Line[i])) ++i;
    if (i >= Line.size()) break;
    std::string F;
    if (Line[i] == '"') {
      // Without a closing quote the field runs to the end of the line. An empty pair of quotes
      // gives an empty field, which still counts as one.
      const std::size_t End = Line.find('"', i + 1);
      F = std::string(Line.substr(i + 1, (End == std::string_view::npos ? Line.size() : End) - i - 1));
      i = End == std::string_view::npos ? Line.size() : End + 1;
      // Unquoted fields end at a tab, so with this replacement no returned field contains one.
      std::replace(F.begin(), F.end(), '\t', ' ');
    } else {
      while (i < Line.size() && !Blank(Line[i])) F += Line[i++];
    }
    Fields.push_back(std::move(F));
  }
  return Fields;
}

TAPIInterfaceCompForm::TAPIInterfaceCompForm(TVyncomp* AOwner) : TManualCaseCtrlForm(AOwner) {
  SetCaption("API interface window");
  SetCompNameText("API case control");
  ID().SetText("api");
  General().SetCaption("Input");
  ActiveCheckFld().SetChecked(true);

  TNumGrid& G = TManualCaseCtrlForm::InputControlGrid();
  G.SetColCount(8);
  G.SetMinStoredShape(8, 0);
  G.Columns()[icParameterID].Title().SetCaption("Parameter\r\nID");
  G.Columns()[icParameterID].SetStringCol(true);
  G.SetColWidths(icParameterID, 140);
  RoundTripColumn(G.Columns()[icValue]);
  // Names and units read from their start.
  for (int c : {int(icComponent), int(icParameter), int(icUnit), int(icParameterID)})
    G.Columns()[c].SetAlignment(taLeftJustify);
  InputNumFldComboBox().OnChange = [this](TControlBase*) { InputNumFldComboBoxChange(); };

  FOutputTabSheet = &Add<TTabSheet>(&PageControl1(), "OutputTabSheet");
  FOutputTabSheet->SetCaption("Output");
  FOutputControlGrid = &Add<TNumGrid>(FOutputTabSheet, "OutputControlGrid");
  // These columns are filled from the model, the value by UpdateOutputs and the unit and scale by
  // SetOutputUnitLabel.
  FOutputControlGrid->SetResultColumns({ocValue, ocUnit, ocScale});
  TNumGrid& O = *FOutputControlGrid;
  O.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
               goEditing);
  O.SetColCount(6);
  O.SetMinStoredShape(6, 0);
  // Row 0 carries the titles, so output rows start at 1 and the loops over this grid do too.
  O.SetRowCount(2);
  O.SetTitleLineCount(3);
  const char* Titles[] = {"Index", "Enabled", "Parameter", "Value", "Unit", "Scale"};
  for (int c = 0; c < 6; ++c) O.Columns()[c].Title().SetCaption(Titles[c]);
  for (int c : {int(ocEnabled), int(ocParameter), int(ocUnit)}) O.Columns()[c].SetStringCol(true);
  for (int c : {int(ocParameter), int(ocValue), int(ocUnit), int(ocScale)})
    O.Columns()[c].SetReadOnly(true);
  for (int c : {int(ocParameter), int(ocUnit)}) O.Columns()[c].SetAlignment(taLeftJustify);
  O.Columns()[ocIndex].SetVisible(false);
  O.Columns()[ocEnabled].SetCheckBoxCol(true);
  O.Columns()[ocEnabled].SetDefaultStr("false");
  O.InitCol(ocEnabled);
  O.Columns()[ocParameter].SetChoiceCol(true);
  RoundTripColumn(O.Columns()[ocValue]);
  // A scale is a conversion constant (1/3600 for kg/N h): kept in full through every store.
  RoundTripColumn(O.Columns()[ocScale]);
  // The parameter cells are chosen from the model's output names (the case controls' choice-list
  // editor in a view).
  O.OnGetCellChoices = [this](int ACol, int ARow, TNumGrid::TCellChoices& Choices) {
    if (ACol != ocParameter || ARow < 1 || ARow >= FOutputControlGrid->RowCount()) return false;
    // Has to come before the items are copied, because it refills the combo box from the model's
    // present output names.
    OutputControlGridSelectCell(ACol, ARow);
    Choices.Items = FOutpParamComboBox->Items();
    Choices.Text = FOutputControlGrid->Cells(ACol, ARow);
    Choices.Editable = false;
    return true;
  };
  O.OnCellChoice = [this](int ACol, int ARow, const std::string& Text) {
    if (ACol != ocParameter) return;
    // The row is noted first, since OutpParamComboBoxChange writes the text of the combo box into
    // row FOutRow. A choice made in the cell and one made in the combo box thus end in the same
    // method.
    FOutRow = ARow;
    FOutpParamComboBox->SetText(Text);
    OutpParamComboBoxChange();
  };
  FOutpParamComboBox = &Add<TComboBoxFld>(FOutputTabSheet, "OutpParamComboBox");
  FOutpParamComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  FOutpParamComboBox->SetVisible(false);
  // The combo box only helps with choosing; the chosen name is kept in the grid cell.
  FOutpParamComboBox->SetNoSaveWrite(true);
  FOutpParamComboBox->OnChange = [this](TControlBase*) { OutpParamComboBoxChange(); };

  TGroupBox& In = Add<TGroupBox>(&TransTabSheet(), "InputFileGroupBox");
  In.SetCaption("Input from File");
  FInputFileStringFld = &AddFileField(*this, &In, "InputFileStringFld", "Vyninput.txt");
  FBrowseInputFileButton = &Add<TButton>(&In, "BrowseInputFileButton");
  FBrowseInputFileButton->SetCaption("...");
  FBrowseInputFileButton->OnClick = [this](TControlBase*) { BrowseInputFileButtonClick(); };
  FLoadInputSeriesButton = &Add<TButton>(&In, "LoadInputSeriesButton");
  FLoadInputSeriesButton->SetCaption("Load");
  FLoadInputSeriesButton->SetHint("Manually load the input data from file");
  FLoadInputSeriesButton->OnClick = [this](TControlBase*) { LoadInputSeriesButtonClick(); };
  FInputFromFileCheckFld = &Add<TCheckFld>(&In, "InputFromFileCheckFld");
  FInputFromFileCheckFld->SetCaption("Get input data from file during simulation");
  FInputFromFileCheckFld->SetHint(
      "Input can be read from file, alternatively, use API functions to directly set the input "
      "data");

  TGroupBox& Out = Add<TGroupBox>(&OptionsTabSheet(), "FileLoggingGroupBox");
  Out.SetCaption("File logging");
  FOutputFileStringFld = &AddFileField(*this, &Out, "OutputFileStringFld", "Vynoutput.txt");
  FOutputFileStringFld->SetCustomIDstring("Output file");
  FBrowseOutputFileButton = &Add<TButton>(&Out, "BrowseOutputFileButton");
  FBrowseOutputFileButton->SetCaption("...");
  FBrowseOutputFileButton->OnClick = [this](TControlBase*) { BrowseOutputFileButtonClick(); };
  FExportGridToFileButton = &Add<TButton>(&Out, "ExportGridToFileButton");
  FExportGridToFileButton->SetCaption("Export");
  FExportGridToFileButton->SetHint("Manually export the output data to file");
  FExportGridToFileButton->SetVisible(false);
  FWriteToFileCheckFld = &Add<TCheckFld>(&Out, "WriteToFileCheckFld");
  FWriteToFileCheckFld->SetCaption("Write output to file during simulation");
  FWriteToFileCheckFld->SetHint("Store the output data in an external file");
}

// ---- files ------------------------------------------------------------------------------------------

void TAPIInterfaceCompForm::SetModelPath() {
  // Worked out again before each use by ResolveFile and BrowseInto, so that ModelPath follows a
  // change of the project's file name.
  const TModelform* M = OwningModelForm();
  ModelPath = ProjectFolder(M ? M->ProjectFileName : std::string());
}

// Shows the error itself, so a caller only has to stop when it gets false.
bool TAPIInterfaceCompForm::ResolveFile(const TStringFld& Fld, std::string& Path) {
  SetModelPath();
  std::string Error;
  if (ResolveProjectFile(ModelPath, Fld.Text(), Path, Error)) return true;
  MessageDlg(CompNameText() + ": " + Error, TMsgDlgType::mtError, mbOK, 0);
  return false;
}

void TAPIInterfaceCompForm::BrowseInto(TStringFld& Fld) {
  SetModelPath();
  std::string FileName;
  // Without a browse handler, or when the handler returns false, the field keeps its present name.
  if (!OnBrowseFile || !OnBrowseFile(FileName)) return;
  std::string Name, Error;
  // Only a name that can be given relative to the project folder is stored, as ResolveFile later
  // starts from that same folder.
  if (!ProjectRelativeName(ModelPath, FileName, Name, Error)) {
    MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  Fld.SetText(Name);
}

void TAPIInterfaceCompForm::BrowseInputFileButtonClick() { BrowseInto(*FInputFileStringFld); }
void TAPIInterfaceCompForm::BrowseOutputFileButtonClick() { BrowseInto(*FOutputFileStringFld); }

// Gives false for a name that cannot be resolved, a file that cannot be read and a line with the
// wrong number of fields. A missing file and a field that is no number still give true, the latter
// after a message.
bool TAPIInterfaceCompForm::LoadSeriesFromFile() {
  std::string Path;
  if (!ResolveFile(*FInputFileStringFld, Path)) return false;
  std::string Text, Problem;
  int Code = 0;
  if (!ReadRegularFile(Path, MaxSeriesFileBytes, Text, Problem, &Code)) {
    if (Code == ENOENT) return true;  // no file: the series table stays as it is
    // A device, a FIFO or a huge file would never end: refused at once.
    MessageDlg(CompNameText() + ": " + Problem, TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  std::istringstream In(std::move(Text));
  TTimeSeriesGrid& S = TransGrid();
  // The first two columns of the series table are not in the file, so field k goes to column k +
  // 2. A table of five columns expects three fields on each line.
  const int Params = S.ColCount() - 2;
  // The values of every line first, then the table in one go: a table grown, numbered and
  // checked line by line made a long series take minutes.
  std::vector<std::vector<double>> Rows;
  bool Fits = true;
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::string T = Trim(Line);
    // Blank lines and lines starting with // take no row, so table rows count data lines only.
    if (T.empty() || T.rfind("//", 0) == 0) continue;
    const std::vector<std::string> Fields = SplitSeriesLine(T);
    // Checked before the row is added, so every entry of Rows has exactly Params values. The copy
    // loop below indexes them without a further check.
    if (static_cast<int>(Fields.size()) != Params) {
      MessageDlg("Input file parameters (" + std::to_string(Fields.size()) +
                     " parameters) do not\r\ncorrespond to case setup (" + std::to_string(Params) +
                     " parameters)!\r\n\r\nPlease configure the interface component/input file "
                     "accordingly!",
                 TMsgDlgType::mtError, mbOK, 0);
      Fits = false;  // the lines read before it stay
      break;
    }
    // The reference stays valid through the inner loop because the next row is added only in the
    // next pass.
    std::vector<double>& Values = Rows.emplace_back(Fields.size(), 0.0);
    for (std::size_t k = 0; k < Fields.size(); ++k)
      if (!TryStrToFloat(Fields[k], Values[k]) || !std::isfinite(Values[k])) {
        Values[k] = 0;
        MessageDlg("Cannot convert " + VisibleText(Fields[k]) + " to a value, please check the input file!",
                   TMsgDlgType::mtError, mbOK, 0);
      }
  }
  // Cutting the table to one data row and resetting that row first keeps values of an earlier,
  // longer series from remaining beside the new ones.
  S.SetRowCount(2);
  S.InitRow(1);
  S.BeginUpdate();
  try {
    // One row for the titles plus at least one data row: three lines give four rows, and a file
    // without data lines still gives two.
    S.SetRowCount(1 + std::max<int>(1, static_cast<int>(Rows.size())));
    for (std::size_t r = 0; r < Rows.size(); ++r)
      for (int k = 0; k < Params; ++k)
        S.SetCValues(k + 2, static_cast<int>(r) + 1, Rows[r][static_cast<std::size_t>(k)]);
    RenumberTransGridPoints();
  } catch (...) {
    // BeginUpdate needs its EndUpdate on this path as well, or the grid would be left in the
    // middle of an update.
    S.EndUpdate();
    throw;
  }
  S.EndUpdate();
  return Fits;
}

// ---- outputs ------------------------------------------------------------------------------------------

bool TAPIInterfaceCompForm::SetOutputUnitLabel(int Row) {
  const TModelform* M = OwningModelForm();
  TNumGrid& O = *FOutputControlGrid;
  // A false result means that the row names no output of the model. Without a model, or for a row
  // outside the grid, nothing can be judged and the answer is true.
  if (!M || Row < 1 || Row >= O.RowCount()) return true;
  const auto& N = M->OutputDataNames;
  const auto It = std::find(N.begin(), N.end(), O.Cells(ocParameter, Row));
  if (It == N.end()) return false;
  const auto i = static_cast<std::size_t>(It - N.begin());
  // Names, units and scales are parallel lists with one index. The size checks allow for lists of
  // units or scales shorter than the names.
  if (i < M->OutputDataUnits.size()) O.SetCells(ocUnit, Row, M->OutputDataUnits[i]);
  if (i < M->OutputDataScales.size())
    O.SetCells(ocScale, Row, FloatToRoundTripStr(M->OutputDataScales[i]));
  return true;
}

bool TAPIInterfaceCompForm::OutputLineDue() const {
  const TModelform* M = OwningModelForm();
  // Limits the log to the output interval dtoutput, measured on the transient time; without a
  // model every line is due.
  return !M || AtOutputInterval(M->TransTime, M->Options.Output.dtoutput);
}

bool TAPIInterfaceCompForm::UpdateOutputs(bool FileLine) {
  const TModelform* M = OwningModelForm();
  TNumGrid& O = *FOutputControlGrid;
  std::string Line;
  bool FirstField = true;
  for (int r = 1; r < O.RowCount(); ++r) {
    if (!O.CheckedStatus(ocEnabled, r)) {
      // A disabled row loses its old value and adds no field to the line, just as it adds none to
      // the header in CalcStart.
      O.SetCells(ocValue, r, "");
      continue;
    }
    std::string Text;
    if (M) {
      const auto& N = M->OutputDataNames;
      const auto It = std::find(N.begin(), N.end(), O.Cells(ocParameter, r));
      // A name the model no longer outputs has no value: its old one must not pass as current.
      if (It != N.end())
        Text = FloatToRoundTripStr(M->OutputDataValue(static_cast<int>(It - N.begin())));
    }
    // Text is still empty when there is no model or the name is not found. The empty field is
    // written to the line all the same, so that later values stay under their own headings.
    O.SetCells(ocValue, r, Text);
    if (!FirstField) Line += Separator;
    Line += Text;
    FirstField = false;
  }
  // RefreshOutputs passes false for FileLine, so bringing the grid up to date adds no line to the
  // log.
  if (FileLine && FWriteToFileCheckFld->Checked() && OutputFile.IsOpen() && OutputLineDue())
    OutputFile.Write(Line, true);
  return true;
}

void TAPIInterfaceCompForm::RefreshOutputs() {
  if (ActiveCheckFld().Checked()) UpdateOutputs(false);
}

// ---- the run ----------------------------------------------------------------------------------------

void TAPIInterfaceCompForm::RefuseOutputRow(int Row) {
  const TModelform* M = OwningModelForm();
  const std::string& Name = FOutputControlGrid->Cells(ocParameter, Row);
  // Names are matched with their case: one that differs only in it is pointed out.
  const int Like = M ? M->OutputDataArrayIndex(Name) : -1;
  MessageDlg("Output row " + std::to_string(Row) + " names \"" + VisibleText(Name) +
                 "\", which the model does not output" +
                 (Like >= 0 ? " (it outputs \"" + M->OutputDataNames[std::size_t(Like)] + "\")" : std::string()) +
                 ": choose an output parameter or disable the row\r\nin " + IDstr(),
             TMsgDlgType::mtError, mbOK, 0);
}

bool TAPIInterfaceCompForm::CalcStart(TCalcMode Mode) {
  // Unit and scale of every output row as the model outputs its parameter in this run (a project
  // stored without them, a unit system changed since): a caller reads them before the first
  // point. The same search finds the first enabled row that names no output.
  const TNumGrid& O = *FOutputControlGrid;
  int Unknown = -1;
  for (int r = 1; r < O.RowCount(); ++r)
    if (!SetOutputUnitLabel(r) && Unknown < 0 && O.CheckedStatus(ocEnabled, r)) Unknown = r;
  // When inactive, the component opens no file, loads no series and does not start its base class.
  // The units above have been refreshed by then.
  if (!ActiveCheckFld().Checked()) return true;
  // An enabled row that names no output would have no value after any point: refused before the
  // first one, with the outputs of this run gathered by now.
  if (Mode >= cmDesign && Unknown >= 0) {
    RefuseOutputRow(Unknown);
    return false;
  }
  // UpdateOutputs joins its data lines with this same separator, so it has to be set before the
  // header is written.
  Separator = "\t";
  if (Mode >= cmDesign && FWriteToFileCheckFld->Checked()) {
    std::string Path, Error;
    if (!ResolveFile(*FOutputFileStringFld, Path)) return false;
    if (!OutputFile.Open(Path, Error)) {
      MessageDlg(Error, TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    // Two header lines, names and then units, cover the rows enabled at this moment. The selection
    // must not change during the run, because each data line is built from the rows enabled when
    // it is written.
    std::string Names, Units;
    bool First = true;
    for (int r = 1; r < O.RowCount(); ++r) {
      if (!O.CheckedStatus(ocEnabled, r)) continue;
      if (!First) {
        Names += Separator;
        Units += Separator;
      }
      Names += O.Cells(ocParameter, r);
      Units += O.Cells(ocUnit, r);
      First = false;
    }
    OutputFile.Write(Names, true);
    OutputFile.Write(Units, true);
  }
  if (Mode >= cmDesign && FInputFromFileCheckFld->Checked()) {
    // A name that is no plain file's stops the run; other input file errors do not.
    std::string Path;
    if (!ResolveFile(*FInputFileStringFld, Path)) return false;
    // Loaded before the base class starts, so that the run begins with the table taken from the
    // file.
    LoadSeriesFromFile();
  }
  return TManualCaseCtrlForm::CalcStart(Mode);
}

bool TAPIInterfaceCompForm::RunDrives(const TControlBase& Field) const {
  // In this state CalcStart can overwrite the series table from the file, which is why the table
  // counts as driven by the run.
  return (&Field == &TransGrid() && ActiveCheckFld().Checked() && FInputFromFileCheckFld->Checked()) ||
         TManualCaseCtrlForm::RunDrives(Field);
}

bool TAPIInterfaceCompForm::CalcNewStateEnd(TCalcMode Mode) {
  if (!ActiveCheckFld().Checked()) return true;
  // The outputs are copied only after the base class has ended the step successfully; on its
  // failure the grid keeps the earlier values.
  if (!TManualCaseCtrlForm::CalcNewStateEnd(Mode)) return false;
  // A transient its caller steps (the programming interface) ends every step as a run, which
  // closes the file: the steps after the first append their lines to it.
  if (Mode == cmTransient && FWriteToFileCheckFld->Checked()) OutputFile.Reopen();
  return UpdateOutputs();
}

bool TAPIInterfaceCompForm::CalcFinish(TCalcMode Mode) {
  const TCaseType T = CaseType();
  // Outputs are taken here only for an active component at the end of a design calculation of case
  // type ctpDesign or ctpDesSeries. All other combinations return true at once, without the call
  // to TVynmodelcompform.
  if (Mode != cmDesign || (T != ctpDesign && T != ctpDesSeries) || !ActiveCheckFld().Checked())
    return true;
  if (!TVynmodelcompform::CalcFinish(Mode)) return false;
  return UpdateOutputs();
}

bool TAPIInterfaceCompForm::CalcFinally(TCalcMode Mode) {
  // The base class call below is made in either case, also for an inactive component, unlike in
  // CalcStart.
  if (ActiveCheckFld().Checked() && FWriteToFileCheckFld->Checked()) OutputFile.Close();
  return TManualCaseCtrlForm::CalcFinally(Mode);
}

// ---- form -------------------------------------------------------------------------------------------

void TAPIInterfaceCompForm::InitializeControlStates() {
  TManualCaseCtrlForm::InitializeControlStates();
  if (TModelform* M = OwningModelForm()) M->FillOutpParComboBoxFld(*FOutpParamComboBox);
  for (int r = 1; r < FOutputControlGrid->RowCount(); ++r) SetOutputUnitLabel(r);
  // These settings follow the base class call so that they override whatever states it has set for
  // the same controls.
  CompUnitsCBoxFld().SetEnabled(false);
  RunCaseBitButton().SetVisible(false);
  // The box is hidden but still decides whether the component takes part in a run; the constructor
  // checks it.
  ActiveCheckFld().SetVisible(false);
  OWarnOnDisabledCtrlCheckFld().SetChecked(false);
  OWarnOnDisabledCtrlCheckFld().SetEnabled(false);
  GeneralModelOptionsGroupBox().SetEnabled(false);
  SeriesOptionsGroupBox().SetEnabled(false);
}

void TAPIInterfaceCompForm::FormCreate() {
  TManualCaseCtrlForm::FormCreate();
  FOutpParamComboBox->SetVisible(false);
}

void TAPIInterfaceCompForm::FormShow() {
  TManualCaseCtrlForm::FormShow();
  TNumGrid& G = TManualCaseCtrlForm::InputControlGrid();
  // Editing is switched on for the whole grid, and the read-only flags below then confine it to
  // the value, the active mark and the parameter ID.
  G.SetOptions(G.Options() | goEditing);
  for (int c = 0; c < G.ColCount(); ++c)
    G.Columns()[c].SetReadOnly(c != icValue && c != icActive && c != icParameterID);
  G.Columns()[icParameterID].SetStringCol(true);
}

// OutputControlGridSelectCell fills the list again when a parameter cell is next selected.
void TAPIInterfaceCompForm::CancelbtnClick() { FOutpParamComboBox->SetItems({}); }

void TAPIInterfaceCompForm::InputNumFldComboBoxChange() {
  TManualCaseCtrlForm::InputNumFldComboBoxChange();
  // Has to follow the base class handler, because the ID is built from the cells of the row whose
  // input was chosen.
  UpdateParameterID(ComboRow());
}

void TAPIInterfaceCompForm::SetInputValue(int Row, double Value) {
  TNumGrid& G = InputControlGrid();
  // The cell's text is compared before and after, so setting a value that reads the same does not
  // mark the model as changed.
  const std::string Before = G.Cells(InValueCol, Row);
  G.SetDValues(InValueCol, Row, Value);
  // The caller's value is the case's input from now on, as if typed into the window and OK'd.
  // Marked once until the next save: a host sets its inputs at every step, and a value changes
  // no driver, which the marking would look for in every field each time.
  if (G.Cells(InValueCol, Row) != Before)
    if (TModelform* M = OwningModelForm(); M && !(M->Modified && M->ProjectModified))
      M->SetChangeStatus(true, ctInput);
}

void TAPIInterfaceCompForm::UpdateParameterID(int Row) {
  TNumGrid& G = TManualCaseCtrlForm::InputControlGrid();
  if (Row < 1 || Row >= G.RowCount()) return;
  // The ID is the input name, extended by an underscore and the component's own ID when the model
  // has that component. Wf on a component with the ID abc becomes Wf_abc; without a match it stays
  // Wf. An ID typed earlier into the cell is replaced.
  std::string Id = G.Cells(icInputName, Row);
  const TModelform* M = OwningModelForm();
  if (const TVyncompform* C = M ? M->FindVyncompform(G.Cells(icComponent, Row)) : nullptr)
    Id += "_" + C->ID().Text();
  G.SetCells(icParameterID, Row, Id);
}

void TAPIInterfaceCompForm::OutpParamComboBoxChange() {
  TNumGrid& O = *FOutputControlGrid;
  // FOutRow dates from an earlier selection, so it is checked against the present number of rows.
  if (FOutRow < 1 || FOutRow >= O.RowCount()) return;
  O.SetCells(ocParameter, FOutRow, FOutpParamComboBox->Text());
  SetOutputUnitLabel(FOutRow);
}

void TAPIInterfaceCompForm::OutpParamComboBoxExit() { FOutpParamComboBox->SetVisible(false); }

void TAPIInterfaceCompForm::OutputControlGridMouseDown(int ACol, int ARow) {
  FOutpParamComboBox->SetVisible(ACol == ocParameter);
  if (ACol == ocEnabled && ARow >= 1 && ARow < FOutputControlGrid->RowCount())
    FOutputControlGrid->ToggleCheckedStatus(ocEnabled, ARow);
}

void TAPIInterfaceCompForm::OutputControlGridSelectCell(int ACol, int ARow) {
  if (ACol != ocParameter || ARow < 1) return;
  // Remembered for OutpParamComboBoxChange, which is given no row of its own. Selecting another
  // column or the title row leaves the earlier row in place.
  FOutRow = ARow;
  if (TModelform* M = OwningModelForm()) M->FillOutpParComboBoxFld(*FOutpParamComboBox);
}

}  // namespace vyn
