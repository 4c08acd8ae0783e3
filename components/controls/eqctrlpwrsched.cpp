/*
 * Holds one model output at a target taken from a table of power code rows and mode columns, whose
 * cells contain a number or the name of a 2-D map. InitMaps copies the grid into FPowerCodes and
 * FCells, and look-ups during a run use these copies. At the design point CalcListEnd finds the
 * output indices and the scale factor, which CalcEquationError then applies to the interpolated
 * value. The maps hang on the grid cells as objects; FCells, FCurrentMap and FFrame->Map only
 * point to them, so code that frees maps must also drop these pointers. Embedded maps are kept as
 * text in MapGridXmlDoc.
 */
#include "components/controls/eqctrlpwrsched.h"

#include <algorithm>
#include <cmath>

#include "components/controls/eqctrlintf.h"
#include "maps/mapgrid.h"
#include "model/modelform.h"
#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr const char* CellMapName = "Power Schedule Map";
constexpr const char* CellMapKeyword = "Schedule";
constexpr double OrderTolerance = 1e-14;  // neighbouring power codes must differ by more
// An interpolation fraction this close to 0 or 1 becomes exactly that, so a power code on a row
// gives that row's value without rounding residue.
constexpr double FractionSnap = 1e-11;

bool IsDesignCase(TCaseType T) { return T == ctpDesign || T == ctpDesSeries; }

// The mode column the box names: by its text among the column titles (the box's list may not have
// been refilled since the project was read), else by its selection.
int ModeIndexOf(const TComboBoxFld& Box, const TNumGrid& G, int First) {
  // The result counts modes from 0: with First = 1 and "Mode 2" in column 2 it is 1. Of two equal
  // titles the first wins. The fallback may be negative when nothing is selected, which the caller
  // has to reject.
  for (int c = First; c < G.ColCount(); ++c)
    if (G.Columns()[c].Title().Caption() == Box.Text()) return c - First;
  return Box.ItemIndex();
}

}  // namespace

TGenPwrCtrlSchedForm::TGenPwrCtrlSchedForm(TVyncomp* AOwner) : TSchedEqCtrlForm(AOwner) {
  SetCaption("Power control");
  SetCompNameText("Power control");
  ID().SetText("pc");
  SetHelpContext(128000);

  // The schedule table replaces the schedule sources of the scheduled equation control.
  ExpressionGroupBox().SetVisible(false);
  ExpressionFld().SetText("MAPOUT");
  SchedParGroupBox().SetVisible(false);
  TableTabSheet().SetTabVisible(false);
  for (TCheckFld* C : {&AlwaysCreateErrorVar(), &NoErrorCheckFld()}) {
    C->SetTag(-2);
    C->SetChecked(false);
    C->SetVisible(false);
  }
  TransTabSheet().SetTag(0);  // the table gives the power code over time
  Design().SetTabVisible(true);

  Input1().EditLabel().Caption = "Power code value";
  Input1().SetCustomUnitStr("");
  Input1().SetDecimals(5);
  Input1().SetParType(ptCount);
  Input1().SetVisible(true);
  Input1des().EditLabel().Caption = "Power code value";
  Input1des().SetDecimals(5);
  Input1des().SetParType(ptCount);
  Input1des().SetVisible(true);

  FPowerModeComboBoxFld = &Add<TComboBoxFld>(&General(), "PowerModeComboBoxFld");
  FPowerModeComboBoxFld->SetCaption("Power mode");
  FDesPowerModeComboBoxFld = &Add<TComboBoxFld>(&Design(), "DesPowerModeComboBoxFld");
  FDesPowerModeComboBoxFld->SetCaption("Power mode");
  // Both boxes start with the title of the grid's single mode column, so that the search by title
  // finds it.
  for (TComboBoxFld* B : {FPowerModeComboBoxFld, FDesPowerModeComboBoxFld}) {
    B->SetItems({"Mode 1"});
    B->SetText("Mode 1");
  }
  FFuelctrlCompnameComboBoxFld = &Add<TComboBoxFld>(&Design(), "FuelctrlCompnameComboBoxFld");
  FFuelctrlCompnameComboBoxFld->SetCaption("Fuel control component");
  FFuelctrlCompnameComboBoxFld->SetHint(
      "Fuel control set to a free fuel flow state when this control is activated");
  FDesignScalingInfoLabel = &Add<TLabel>(&Design(), "DesignScalingInfoLabel");
  FDesignScalingInfoLabel->SetCaption(
      "Note: Design Power Code Value and Power Mode are used to define the scaling point.\r\nThe "
      "design values for the scheduled parameter need to be filled in the respective component.");

  // ---- the "Schedule" page
  MapTabSheet().SetCaption("Schedule");
  MapTabSheet().SetTabVisible(true);
  FSchedMapsNumGrid = &Add<TNumGrid>(&MapTabSheet(), "SchedMapsNumGrid");
  // The power codes are column 0 of the data and not a fixed heading column, which is why the
  // modes begin at column 1.
  FSchedMapsNumGrid->SetFixedCols(0);
  FSchedMapsNumGrid->SetColCount(2);
  FSchedMapsNumGrid->SetRowCount(2);
  FSchedMapsNumGrid->SetReadColTitlesFromStream(true);  // the mode names are the user's
  FSchedMapsNumGrid->SetHint(
      "Right mouse button for the mode menu (edit, add or delete a mode);\r\nnavigation buttons "
      "add or delete power code rows.\r\nPower code must be either ascending or descending!");
  TNumColumn& PC = FSchedMapsNumGrid->Columns()[0];
  PC.Title().SetCaption("Power code");
  PC.SetParType(ptCount);
  PC.SetDecimals(1);
  TNumColumn& Mode1 = FSchedMapsNumGrid->Columns()[1];
  // Mode columns hold text, because a cell may contain a map name as well as a number.
  Mode1.SetStringCol(true);
  Mode1.Title().SetCaption("Mode 1");
  FSchedMapsNumGrid->OnNewRow = [this](TControlBase*, int ARow) { SchedMapsNumGridNewRow(ARow); };
  FSchedMapsNumGrid->OnCellChange = [this](TControlBase*, int ACol, int ARow, int, int) {
    SchedMapsNumGridCellChange(ACol, ARow);
  };
  FSchedMapsNumGrid->OnClick = [this](TControlBase*) { SchedMapsNumGridClick(); };
  FSchedMapsNumGrid->BeforeDeleteRow = [this](TControlBase*, int ARow) {
    SchedMapsNumGridBeforeDeleteRow(ARow);
  };
  FSchedMapsNumGrid->AfterDeleteRow = [this](TControlBase*, int ARow) {
    SchedMapsNumGridAfterDeleteRow(ARow);
  };
  FNavigator = &Add<TNumGridNavigator>(&MapTabSheet(), "SchedMapsNumGridNavigator");
  FNavigator->SetNumGrid(FSchedMapsNumGrid);

  MapXinComboBoxFld().SetCaption("Map input parameter X");
  MapYinComboBoxFld().SetCaption("Map input parameter Y");
  FMapOutComboBoxFld = &Add<TComboBoxFld>(&MapTabSheet(), "MapOutComboBoxFld");
  FMapOutComboBoxFld->SetCaption("Scheduled parameter");
  FSFsched = &Add<TNumFld>(&MapTabSheet(), "SFsched");
  FSFsched->EditLabel().Caption = "SF sched";
  FSFsched->SetCustomUnitStr("[-]");
  FSFsched->SetParType(ptRatio);
  FSFsched->SetDecimals(6);
  FSFsched->SetBounds(-1e7, 1e6);
  FSFsched->SetHint("Schedule scale factor (fixed to 1 when scaling is not allowed)");
  // Set before the change handler is connected, so this first value does not pass through
  // SFschedChange.
  FSFsched->SetValue(1);
  FSFsched->OnChange = [this](TControlBase*) { SFschedChange(); };

  // The control base's map frame when the map layer made it, else one of our own.
  FFrame = dynamic_cast<TMapControlFrame*>(CtrlMapControlFrame());
  // If a component with the usual name exists but is no TMapControlFrame, the new frame takes the
  // other name and the two stay distinct.
  if (!FFrame)
    FFrame = &Add<TMapControlFrame>(&MapTabSheet(), FindComponent("CtrlMapControlFrame")
                                                         ? "PwrCtrlMapControlFrame"
                                                         : "CtrlMapControlFrame");
  FFrame->OwningModelCompForm = MapOwner();
  FFrame->MapIDstring = "Pwr ctrl map";
  FFrame->MapControlGroupBox().SetCaption(
      "Map control    (open map for selected power code and mode)");
  FFrame->NoMapScalingCheckFld().SetVisible(true);
  // The frame's file name and title show the map of the cell selected; the cells hold the maps'
  // names. Stored they would make a selection look like an input (a case would keep it).
  FFrame->MapFileNameFld().SetNoSaveWrite(true);
  FFrame->MapTitleFld().SetNoSaveWrite(true);
  {
    // The frame's own handler is kept and run first; assigning the new one alone would cut it off.
    TNotifyEvent FrameClick = FFrame->NoMapScalingCheckFld().OnClick;
    FFrame->NoMapScalingCheckFld().OnClick = [this, FrameClick](TControlBase* Sender) {
      if (FrameClick) FrameClick(Sender);
      CtrlMapControlFrameNoMapScalingCheckFldClick();
    };
  }
  FFrame->OpenTBItem().OnClick = [this](TControlBase*) { OpenFileTBItemClick(); };
  FFrame->ClearTBItem().OnClick = [this](TControlBase*) { ClearTBItemClick(); };

  // ---- output
  Oinput1().SetCaption("Power code");
  Oinput1cmd().SetCaption("Commanded power code (no 1st order lag)");
  FOmapsched = &Add<TCheckFld>(&OutpTSheet(), "Omapsched");
  FOmapsched->SetCaption("Scheduled value from map");
  FOscaledSchedValue = &Add<TCheckFld>(&OutpTSheet(), "OscaledSchedValue");
  FOscaledSchedValue->SetCaption("Scaled Scheduled value");

  ActiveCheckFld().OnClick = [this](TControlBase*) { ActiveCheckFldClick(); };
  // Shown empty, ScheduleValue shows the power code it then stands for.
  ScheduleValue().OnGetNumText = [this](TCustomNumInp*, double AValue, double, std::string& Text) {
    // NaN marks the empty field. The text shown follows the same choice as RefreshPowerCodes: the
    // power code field after the design mode, the design field up to it.
    if (std::isnan(AValue)) {
      const TModelform* M = OwningModelForm();
      Text = FloatToStr(M && M->CalcMode > cmDesign ? Input1().Value() : Input1des().Value());
    }
  };
  MapGridXmlDoc = std::make_unique<TXmlDocument>("TMapGrid");
  Input1_Name = "PC";
}

// The maps are freed while the grid that carries them still exists; row -1 stands for all rows.
// The frame's pointer is cleared because the map it shows is among them.
TGenPwrCtrlSchedForm::~TGenPwrCtrlSchedForm() {
  TMap *A = nullptr, *B = nullptr;
  Free2DMapGridMaps(*FSchedMapsNumGrid, -1, A, B);
  FFrame->Map = nullptr;
}

void TGenPwrCtrlSchedForm::FormCreate() {
  TSchedEqCtrlForm::FormCreate();
  // Set again after the base's FormCreate, along with the expression text, so that this class's
  // values hold in the end.
  Input1_Name = "PC";
  // Column 0 holds the power codes; loops over the modes start from this index.
  FirstSchedColIndex = 1;
  ExpressionFld().SetText("MAPOUT");
}

// ---- cell maps ---------------------------------------------------------------------------------------

TMap2in_1out* TGenPwrCtrlSchedForm::CellMap(int ACol, int ARow, bool Load, bool& LoadFailed) {
  // Without Load the map object is only fetched for the cell, not read. A null result leaves
  // LoadFailed false, so a caller that needs a map has to test both, as InitMaps does.
  LoadFailed = false;
  TMap2in_1out* M = Get2DMapFromAGrid(*FSchedMapsNumGrid, *FFrame, MapGridXmlDoc.get(),
                                      CellMapName, CellMapKeyword, ACol, ARow, false, true);
  if (!M || !Load) return M;
  // An embedded map that is not loaded yet must pass LoadMap before InitMap is tried. For a file
  // map the first part of the condition is already true and InitMap follows directly.
  const bool Local = FFrame->MapLocalRadioBtnFld().Checked();
  // A local map reads from the document the grid gave it; a file map is read again.
  LoadFailed = !((!Local || M->MapLoaded || FFrame->LoadMap(false)) && FFrame->InitMap(MapOwner(), M));
  return M;
}

void TGenPwrCtrlSchedForm::SelectCellMap(int ACol, int ARow) {
  TNumGrid& G = *FSchedMapsNumGrid;
  // A position outside the mode cells is ignored, and the map selected before stays current.
  if (ACol < FirstSchedColIndex || ACol >= G.ColCount() || ARow < G.FixedRows() ||
      ARow >= G.RowCount())
    return;
  bool Failed = false;
  FCurrentMap = CellMap(ACol, ARow, false, Failed);
  if (FCurrentMap) {
    FFrame->Map = FCurrentMap;
    TParnames Fn{MapXinComboBoxFld().Text(), MapYinComboBoxFld().Text(), FMapOutComboBoxFld->Text(),
                 "", ""};
    FFrame->InitializeMapControlFrame(MapOwner(), FCurrentMap, Fn, Fn, "Pwr ctrl map",
                                      {ptNone, ptNone, ptNone, ptNone, ptNone}, nullptr, nullptr,
                                      false, !FCurrentMap->MapLoaded);
  }
}

void TGenPwrCtrlSchedForm::ReloadCellMaps() {
  TMap *A = nullptr, *B = nullptr;
  Free2DMapGridMaps(*FSchedMapsNumGrid, -1, A, B);
  FFrame->Map = nullptr;
  FCurrentMap = nullptr;
  // The cells point to the maps just freed and would dangle. The schedule for a run comes back
  // only with the next InitMaps.
  FCells.clear();
  TNumGrid& G = *FSchedMapsNumGrid;
  // Loading goes through the one frame shared by all cells, so the file name it shows is saved
  // here and set again after the last cell.
  const std::string KeptName = FFrame->MapFileNameFld().Text();
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    for (int c = FirstSchedColIndex; c < G.ColCount(); ++c) {
      bool Failed = false;
      if (TMap2in_1out* M = CellMap(c, r, false, Failed); M && !M->MapLoaded) FFrame->LoadMap(false);
    }
  FFrame->MapFileNameFld().SetText(KeptName);
}

void TGenPwrCtrlSchedForm::SaveEmbeddedMaps() {
  // Maps kept in files of their own are not copied into the document.
  if (FFrame->MapLocalRadioBtnFld().Checked())
    SaveMapGridToLocalModelXml(MapGridXmlDoc, *FSchedMapsNumGrid, TMaptype::mtGen2in1out,
                               &TMap2in_1outClass);
}

bool TGenPwrCtrlSchedForm::PowerCodeOrderOK() {
  const std::size_t n = FPowerCodes.size();
  // With fewer than two rows there is no direction, and FAscending keeps its old value; the
  // look-up for a single row does not use it.
  if (n < 2) return true;
  bool Up = true, Down = true;
  // The order must be strict. Codes 10, 20, 20 give differences 10 and 0, which clears both flags,
  // and a NaN clears both as well. The interpolation relies on this, since it divides by the
  // difference of two neighbouring codes.
  for (std::size_t i = 1; i < n; ++i) {
    const double d = FPowerCodes[i] - FPowerCodes[i - 1];
    Up = Up && d > OrderTolerance;
    Down = Down && d < -OrderTolerance;
  }
  FAscending = Up;
  return Up || Down;
}

bool TGenPwrCtrlSchedForm::GridPCOrderOK(std::string& Comment) {
  Comment = "either ascending or descending";
  // This looks at the grid as edited, for the dialog; PowerCodeOrderOK checks the copy that a run
  // uses.
  const TColumnOrder O = FSchedMapsNumGrid->ColumnOrder(0);
  return O == coAscending || O == coDescending;
}

void TGenPwrCtrlSchedForm::PowerCodeScheduleOrderMessage(const std::string& Comment) {
  MessageDlg(Format("The \"Power Code\" column of the PC schedule must be\r\n%s!", {Comment}),
             TMsgDlgType::mtError, mbOK, 0);
}

void TGenPwrCtrlSchedForm::BuildRunTexts() {
  // Prepared ahead of the calculation, because the text goes along with every map look-up.
  FMapIDstr = IDstr() + " Pwr sched map";
}

bool TGenPwrCtrlSchedForm::InitMaps() {
  // Not the control base's: its "MAPOUT" map is not used here.
  if (!TVynmodelcompform::InitMaps()) return false;
  BuildRunTexts();
  // The old schedule goes first. After an error, or with the control inactive, the table is empty
  // and GetSchedValuefromMapGrid reports that instead of using old data.
  FPowerCodes.clear();
  FCells.clear();
  FModes = 0;
  if (!Active()) return true;
  TNumGrid& G = *FSchedMapsNumGrid;
  // CellValue uses this as the row length of the flat cell list, so it must equal the number of
  // columns the inner loop below visits.
  const int Modes = std::max(ModeColumnCount(), 0);
  std::vector<double> Codes;
  std::vector<TCell> Cells;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    Codes.push_back(G.DValues(0, r));
    for (int c = FirstSchedColIndex; c < G.ColCount(); ++c) {
      TCell Cell;
      const std::string& Text = G.Cells(c, r);
      // A number is tried first and any other text is taken as a map name. A blank cell is stored
      // with neither and causes no error here, only when a look-up reaches it.
      if (TryJz_StrToFloat(Text, Cell.Number)) {
        Cell.IsNumber = true;
      } else if (!TrimView(Text).empty()) {
        bool Failed = false;
        Cell.Map = CellMap(c, r, true, Failed);
        if (Failed || !Cell.Map) {
          CompMessageDlg(Format("Cannot read Schedule map %s in ", {Text}) + IDstr(),
                         TMsgDlgType::mtError, mbOK, 0);
          return false;
        }
      }
      Cells.push_back(Cell);
    }
  }
  // The schedule is taken only when it is complete and in order: a look-up never meets half of
  // one.
  FPowerCodes = std::move(Codes);
  // The check works on the member, so the codes are moved in before it and removed again when it
  // fails.
  if (!PowerCodeOrderOK()) {
    FPowerCodes.clear();
    CompMessageDlg("Power code column not ascending or descending\r\nin " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  FCells = std::move(Cells);
  FModes = Modes;
  // Reading the cells led the frame through all the maps, so it is brought back to the grid's
  // cell, or to the first mode cell when the grid stands on the power code column.
  SelectCellMap(std::max(G.Col(), FirstSchedColIndex), std::max(G.Row(), G.FixedRows()));
  return true;
}

// ---- power codes and the schedule ------------------------------------------------------------------

void TGenPwrCtrlSchedForm::RefreshPowerCodes(TCalcMode Mode) {
  // Both codes are read from their fields at each call, so a change made by a driver or by the
  // user between evaluations is taken up.
  Input1valdes = Input1des().Value();
  Input1val = Input1().Value();
  // An empty ScheduleValue stands for the power code field of the present mode.
  double S = 0;
  // The schedule value goes first. With 100 as design code and 95 as power code, an empty schedule
  // value gives S = 95 after the design mode, while an entered 90 replaces it.
  if (!ScheduleValueSet(S)) {
    const TModelform* M = OwningModelForm();
    S = M && M->CalcMode > cmDesign ? Input1val : Input1valdes;
  }
  // With no usable value the two codes stay as read from the fields.
  if (std::isnan(S)) return;
  // The running code falls back to the design code unless a branch below sets it. In a design case
  // S changes only the design code; otherwise the running code becomes S for modes beyond
  // cmDesSeries, 95 or 90 in the example above.
  Input1val = Input1valdes;
  const TModelform* M = OwningModelForm();
  if (M && IsDesignCase(M->GetCaseType()))
    Input1valdes = S;
  else if (Mode > cmDesSeries)
    Input1val = S;
}

bool TGenPwrCtrlSchedForm::CellValue(std::size_t Row, int ModeIndex, double& Value) {
  // The cells lie row after row: with 3 modes, row 2 and mode 1, both counted from 0, are at 2 * 3
  // + 1 = 7. Row and mode are not checked here, so the caller must keep them in range.
  const TCell& C = FCells[Row * std::size_t(FModes) + std::size_t(ModeIndex)];
  if (C.IsNumber) {
    Value = C.Number;
    return true;
  }
  // A failed look-up leaves 0 in Value, so only the returned flag tells it from a real 0.
  Value = 0;
  if (!C.Map) {
    CompMessageDlg(Format("No schedule value in power code row %d, mode %d in ",
                          {int(Row) + 1, ModeIndex + 1}) +
                       IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const TModelform* M = OwningModelForm();
  double X = 0, Y = 0;
  // The indices are found at the design point. A schedule of plain numbers returns above and never
  // needs the two map inputs.
  if (!M || MapXinIndex == -1 || MapYinIndex == -1 ||
      !M->NamedOutputValue(MapXinComboBoxFld().Text(), MapXinIndex, X) ||
      !M->NamedOutputValue(MapYinComboBoxFld().Text(), MapYinIndex, Y)) {
    CompMessageDlg("No valid map input in " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  FCurrentMap = C.Map;
  return C.Map->Out1(X, Y, FMapIDstr, Value);
}

bool TGenPwrCtrlSchedForm::GetSchedValuefromMapGrid(TCalcMode Mode, double& Value) {
  // The codes are renewed first, so that p below belongs to the mode now being calculated.
  RefreshPowerCodes(Mode);
  const std::size_t n = FPowerCodes.size();
  if (n == 0) {
    CompMessageDlg("No schedule data in table in " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The design point has its own power code and its own mode box; all other modes use the running
  // pair.
  const bool Design = Mode == cmDesign;
  const double p = Design ? Input1valdes : Input1val;
  const int m = ModeIndexOf(Design ? *FDesPowerModeComboBoxFld : *FPowerModeComboBoxFld,
                            *FSchedMapsNumGrid, FirstSchedColIndex);
  // Also catches the -1 of a box without a selection, as well as a mode beyond those InitMaps
  // read.
  if (m < 0 || m >= FModes) {
    CompMessageDlg("No valid power mode selected in " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // A single row applies to every power code.
  if (n == 1) return CellValue(0, m, Value);
  // The first row from the second on at or beyond p in the column's order, else the last.
  const double Tol = OrderTolerance * std::abs(p);
  // With codes 10, 20, 30 and p = 25 the search passes 20 and stops at r = 2, and f = (25 - 20) /
  // 10 = 0.5. In the descending column 30, 20, 10 it stays at r = 1, where f = (25 - 30) / (20 -
  // 30) is again 0.5.
  std::size_t r = 1;
  while (r < n - 1 && (FAscending ? FPowerCodes[r] < p - Tol : FPowerCodes[r] > p + Tol)) ++r;
  double f = (p - FPowerCodes[r - 1]) / (FPowerCodes[r] - FPowerCodes[r - 1]);
  // Outside the table the end row is held and nothing is extrapolated: for codes 10, 20, 30, p = 5
  // gives -0.5 and becomes 0, and p = 40 gives 2 and becomes 1.
  f = std::clamp(f, 0.0, 1.0);
  if (std::abs(f) < FractionSnap) f = 0;
  if (std::abs(f - 1) < FractionSnap) f = 1;
  double v0 = 0, v1 = 0;
  // Both rows are evaluated even when f is exactly 0 or 1, so a blank cell or a failing map in the
  // neighbouring row also fails the look-up.
  if (!CellValue(r - 1, m, v0) || !CellValue(r, m, v1)) return false;
  Value = v0 + (v1 - v0) * f;
  return true;
}

double TGenPwrCtrlSchedForm::GetModelValue() {
  const TModelform* M = OwningModelForm();
  if (double V = 0; M && SchedValIndex != -1 &&
                    M->NamedOutputValue(FMapOutComboBoxFld->Text(), SchedValIndex, V))
    return V;
  // Nothing is returned after this call, so it must not come back. A missing parameter therefore
  // ends the evaluation and never counts as a value of 0.
  SettingMissing("No valid schedule parameter selected in " + IDstr() +
                 "\r\nSelect parameter and/or re-run DP calculation",
                 0);
}

void TGenPwrCtrlSchedForm::CalcEquationError(TEqCtrlForm* /*Sender*/, double& E) {
  // A target that could not be found fails the evaluation: an error of 0 would let the solver
  // converge on it.
  const TModelform* M = OwningModelForm();
  // The model's present mode decides between the design and the running power code; without a
  // model, steady state is assumed.
  if (!GetSchedValuefromMapGrid(M ? M->CalcMode : cmSteadyState, SchedMapValue))
    throw Vynexception("Error in CalcEquationError in " + IDstr());
  const double Target = SchedMapValue * SFschedval;
  const double m = GetModelValue();
  // The error is relative to the design value of the scheduled parameter. With a map value of 32,
  // a factor of 1.25 and a design value of 50, the target is 40, and a model value of 41 gives 1 /
  // 50 = 0.02. A design value of practically zero leaves the plain difference.
  E = std::abs(ModelValuedes) > 1e-14 ? (m - Target) / ModelValuedes : m - Target;
}

// ---- the calculation ---------------------------------------------------------------------------------

bool TGenPwrCtrlSchedForm::CalcInit() {
  if (!TSchedEqCtrlForm::CalcInit()) return false;
  BuildRunTexts();
  // Cleared first, so a blank name or a failed search leaves no fuel control from an earlier run.
  FuelctrlComp = nullptr;
  const std::string& Name = FFuelctrlCompnameComboBoxFld->Text();
  // The fuel control is optional: a blank name passes, while a name that leads to no fuel control
  // fails the initialisation.
  if (TrimView(Name).empty()) return true;
  const TModelform* M = OwningModelForm();
  TVyncompform* F = M ? M->FindVyncompform(Name) : nullptr;
  if (!F || !dynamic_cast<IFuelControlForm*>(F) || !dynamic_cast<TCtrlForm*>(F)) {
    CompMessageDlg(Format("Cannot find fuel control component: %s", {Name}), TMsgDlgType::mtError,
                   mbOK, 0);
    return false;
  }
  FuelctrlComp = dynamic_cast<TCtrlForm*>(F);
  return true;
}

void TGenPwrCtrlSchedForm::SetDesignInput() {
  Input1valdes = Input1des().Value();
  double S = 0;
  const TModelform* M = OwningModelForm();
  // Outside a design case the schedule value belongs to the running point and must not move the
  // design code, which selects the scaling point.
  if (ScheduleValueSet(S) && M && IsDesignCase(M->GetCaseType())) Input1valdes = S;
  // The user's power code field is overwritten only with the automatic reset on; the run's own
  // values start from the design code in either case.
  if (AutoResetToDesign()) Input1().SetValue(Input1valdes);
  Input1valstst = Input1valdes;
  Input1val = Input1valdes;
}

bool TGenPwrCtrlSchedForm::CalcListEnd(TCalcMode Mode) {
  TModelform* M = OwningModelForm();
  if (!M) return TSchedEqCtrlForm::CalcListEnd(Mode);
  if (Mode == cmDesign && Active()) {
    double V = 0;
    // All three searches start from unknown, so an index from the previous design point cannot
    // outlive a changed name.
    MapXinIndex = MapYinIndex = SchedValIndex = -1;
    // The results for X and Y are ignored on purpose: only map cells need them, and CellValue
    // reports a missing one when it meets such a cell.
    M->NamedOutputValue(MapXinComboBoxFld().Text(), MapXinIndex, V);
    M->NamedOutputValue(MapYinComboBoxFld().Text(), MapYinIndex, V);
    // Without a known scheduled parameter there is nothing to scale to. The index stays -1, and
    // GetModelValue raises as soon as the equation is evaluated.
    if (!M->NamedOutputValue(FMapOutComboBoxFld->Text(), SchedValIndex, V))
      return TSchedEqCtrlForm::CalcListEnd(Mode);
    if (!GetSchedValuefromMapGrid(cmDesign, SchedMapValuedes)) return false;
    ModelValuedes = GetModelValue();
    SchedMapValue = SchedMapValuedes;
    // The schedule value is the divisor of the scale factor. A value of practically zero is
    // refused even with scaling switched off.
    if (std::abs(SchedMapValuedes) <= 1e-14) {
      CompMessageDlg("No valid map output in design point in " + IDstr(), TMsgDlgType::mtError,
                     mbOK, 0);
      return false;
    }
    // A model value of 1500 against a schedule value of 1200 gives 1.25, which makes the scaled
    // target equal the model's value at the design point. With scaling switched off, the
    // schedule's numbers are targets as they stand.
    SFschedval = FFrame->NoMapScalingCheckFld().Checked() ? 1.0 : ModelValuedes / SchedMapValuedes;
    SetRunResult(*FSFsched, SFschedval);
    return TSchedEqCtrlForm::CalcListEnd(Mode);
  }
  // Off design the codes are renewed before the base ends the list, also for an inactive control,
  // which does no look-up that would renew them.
  RefreshPowerCodes(Mode);
  return TSchedEqCtrlForm::CalcListEnd(Mode);
}

void TGenPwrCtrlSchedForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TSchedEqCtrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  if (FOmapsched->Checked())
    AddOutputNamed(*M, OutPutTarget, FSchedvalmapName, "Schedvalmap", Suffix, SchedMapValue,
                   Input1().ParType(), CompUnitSystem());
  // The scaled value is the target CalcEquationError works with, the unscaled one what the table
  // gave; both come from the last look-up.
  if (FOscaledSchedValue->Checked())
    AddOutputNamed(*M, OutPutTarget, FSchedvalName, "Schedval", Suffix, SFschedval * SchedMapValue,
                   Input1().ParType(), CompUnitSystem());
}

// ---- persistence -------------------------------------------------------------------------------------

void TGenPwrCtrlSchedForm::CustomWriteToXML(TXmlNode ParentXmlNode) {
  // Not the control base's: it would write a map of its own.
  TVynmodelcompform::CustomWriteToXML(ParentXmlNode);
  WriteMapGridToXml(ParentXmlNode, *FSchedMapsNumGrid, TMaptype::mtGen2in1out, &TMap2in_1outClass,
                    MapGridXmlDoc.get(), FFrame->MapLocalRadioBtnFld().Checked());
}

void TGenPwrCtrlSchedForm::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomReadFromXML(ParentXmlNode);
  // Only embedded maps are read from the project here. Maps in files are fetched through the cell
  // names when ReloadCellMaps runs.
  if (FFrame->MapLocalRadioBtnFld().Checked())
    ReadMapGridFromXml(ParentXmlNode, MapGridXmlDoc, *FSchedMapsNumGrid, MapOwner(), {CellMapKeyword},
                       TMaptype::mtGen2in1out, &TMap2in_1outClass, CellMapName);
}

void TGenPwrCtrlSchedForm::Assign(const TControlBase& Source) {
  TSchedEqCtrlForm::Assign(Source);
  if (const auto* S = dynamic_cast<const TGenPwrCtrlSchedForm*>(&Source)) {
    // The document has a single owner, so its contents are copied by way of text and the two
    // controls never share one.
    MapGridXmlDoc = std::make_unique<TXmlDocument>();
    MapGridXmlDoc->LoadFromString(S->MapGridXmlDoc->SaveToString(false));
    // This has to follow the copying of the document, because embedded maps are read from it.
    ReloadCellMaps();
  }
}

void TGenPwrCtrlSchedForm::AfterLoad() {
  TSchedEqCtrlForm::AfterLoad();
  // The maps come first, because selecting a cell shows the map found there. The mode lists are
  // refilled in between, as the column titles may have come with the project.
  ReloadCellMaps();
  RefillModeLists();
  SelectCellMap(FirstSchedColIndex, FSchedMapsNumGrid->FixedRows());
}

// ---- form --------------------------------------------------------------------------------------------

void TGenPwrCtrlSchedForm::SetScheduleValueCaption() {
  ScheduleValue().EditLabel().Caption = "Power code";
}

void TGenPwrCtrlSchedForm::RefillModeLists() {
  std::vector<std::string> Titles;
  for (int c = FirstSchedColIndex; c < FSchedMapsNumGrid->ColCount(); ++c)
    Titles.push_back(FSchedMapsNumGrid->Columns()[c].Title().Caption());
  for (TComboBoxFld* B : {FPowerModeComboBoxFld, FDesPowerModeComboBoxFld}) {
    // The chosen title is put back even if no column carries it any longer, after a rename for
    // instance; ModeIndexOf then goes by the box's selection.
    const std::string Kept = B->Text();
    B->SetItems(Titles);
    B->SetText(Kept);
  }
}

void TGenPwrCtrlSchedForm::InitializeControlStates() {
  TSchedEqCtrlForm::InitializeControlStates();
  TModelform* M = OwningModelForm();
  if (M) {
    const std::string Kept = FMapOutComboBoxFld->Text();
    M->FillOutpParComboBoxFld(*FMapOutComboBoxFld);
    FMapOutComboBoxFld->SetText(Kept);
    TCompNameList Names;
    M->GetComponentNames(Names);
    std::vector<std::string> Fuel;
    for (const TCompNameItem& I : Names)
      if (dynamic_cast<IFuelControlForm*>(I.Form)) Fuel.push_back(I.Name);
    // The sort ignores the case of ASCII letters, so "fuel 2" comes after "Fuel 1" and not behind
    // all the capitalised names.
    std::sort(Fuel.begin(), Fuel.end(), [](const std::string& A, const std::string& B) {
      return std::lexicographical_compare(
          A.begin(), A.end(), B.begin(), B.end(),
          [](char a, char b) { return AsciiUpper(a) < AsciiUpper(b); });
    });
    const std::string KeptFuel = FFuelctrlCompnameComboBoxFld->Text();
    FFuelctrlCompnameComboBoxFld->SetItems(std::move(Fuel));
    FFuelctrlCompnameComboBoxFld->SetText(KeptFuel);
  }
  RefillModeLists();
  FSFsched->SetEnabled(!FFrame->NoMapScalingCheckFld().Checked());
  // In a case the table can be viewed but not changed: cell editing is switched off and the
  // navigator keeps only its four movement buttons.
  const bool InCase = M && M->IsCase();
  TGridOptions O = FSchedMapsNumGrid->Options();
  FSchedMapsNumGrid->SetOptions(InCase ? O & ~TGridOptions(goEditing) : O | goEditing);
  FNavigator->SetVisibleButtons(
      InCase ? TButtonSet(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbPrior) | ButtonSetOf(ngbNext) |
                          ButtonSetOf(ngbLast))
             : TButtonSet(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbPrior) | ButtonSetOf(ngbNext) |
                          ButtonSetOf(ngbLast) | ButtonSetOf(ngbAdd) | ButtonSetOf(ngbInsert) |
                          ButtonSetOf(ngbDelete) | ButtonSetOf(ngbCancel)));
  // While case control is active the power codes do not come from these fields, so both are
  // locked.
  const bool CaseControlled = M && M->CaseControlActive();
  Input1().SetEnabled(ControlActive(Input1()) && !CaseControlled);
  Input1des().SetEnabled(ControlActive(Input1des()) && !CaseControlled);
  // The map buttons make sense only on a mode column, as the power code column holds no maps.
  FFrame->EnableDisableMapControl(FSchedMapsNumGrid->Col() >= FirstSchedColIndex);
}

void TGenPwrCtrlSchedForm::FormShow() {
  TSchedEqCtrlForm::FormShow();
  AfterLoad();
  FFrame->UpdateControlStates();
  // AfterLoad leaves the first mode cell selected in the frame, so the cell the grid really stands
  // on is selected last.
  SelectCellMap(FSchedMapsNumGrid->Col(), FSchedMapsNumGrid->Row());
}

bool TGenPwrCtrlSchedForm::FormClose() {
  // Cancel gives the grid its cells back as they were, without the maps its cells held: they are
  // freed first, then read again (FoundPutBack).
  if (ModalResult() == mrCancel) {
    TMap *A = nullptr, *B = nullptr;
    Free2DMapGridMaps(*FSchedMapsNumGrid, -1, A, B);
    FFrame->Map = nullptr;
    FCurrentMap = nullptr;
  }
  return TSchedEqCtrlForm::FormClose();
}

void TGenPwrCtrlSchedForm::FoundPutBack() {
  TSchedEqCtrlForm::FoundPutBack();
  // FormClose has already freed the edited maps on Cancel; with the old cell texts back in the
  // grid, the maps are built again from them.
  ReloadCellMaps();  // the maps as stored, not as edited
}

void TGenPwrCtrlSchedForm::OKbtnClick() {
  TSchedEqCtrlForm::OKbtnClick();
  // The base may have refused the OK already, and then nothing is saved or checked.
  if (ModalResult() != mrOk) return;
  if (FCurrentMap && FCurrentMap->EditingMap) {
    MessageDlg("A map is still open for editing!\r\n\r\nClose the map editor first...",
               TMsgDlgType::mtWarning, mbOK, 0);
    // Resetting the result keeps the dialog open, so that the map being edited is not lost under
    // its editor.
    SetModalResult(mrNone);
    return;
  }
  SaveEmbeddedMaps();
  std::string Comment;
  // A single row has no order to check. The test comes after the maps are saved, so a refused OK
  // has already updated the document; the next OK writes it again.
  if (FSchedMapsNumGrid->DataRowCount() > 1 && !GridPCOrderOK(Comment)) {
    PowerCodeScheduleOrderMessage(Comment);
    SetModalResult(mrNone);
  }
}

void TGenPwrCtrlSchedForm::ActiveCheckFldClick() {
  TCtrlForm::ActiveCheckFldClick();
  const std::string& Name = FFuelctrlCompnameComboBoxFld->Text();
  const TModelform* M = OwningModelForm();
  TVyncompform* F = M && !TrimView(Name).empty() ? M->FindVyncompform(Name) : nullptr;
  auto* Fuel = dynamic_cast<IInputControlForm*>(F);
  // The component must be both an input control and a fuel control, otherwise its options are left
  // untouched.
  if (!Fuel || !dynamic_cast<IFuelControlForm*>(F)) return;
  if (Active()) {
    // The free state is meant for the fuel flow, so the model option is set along with it.
    // Switching off resets only the input state and leaves the fuel control on "Fuel flow".
    F->ModelOpt().SetItemIndex(0);         // "Fuel flow"
    Fuel->InputStateOpt().SetItemIndex(1);  // "Free state"
  } else {
    Fuel->InputStateOpt().SetItemIndex(0);  // "User specified"
  }
}

void TGenPwrCtrlSchedForm::SchedMapsNumGridNewRow(int ARow) {
  // New mode cells start blank, and a look-up that reaches one fails until it has been filled in.
  for (int c = FirstSchedColIndex; c < FSchedMapsNumGrid->ColCount(); ++c)
    FSchedMapsNumGrid->SetCells(c, ARow, "");
}

void TGenPwrCtrlSchedForm::SchedMapsNumGridCellChange(int ACol, int ARow) {
  SelectCellMap(ACol, ARow);
  FFrame->EnableDisableMapControl(ACol >= FirstSchedColIndex);
}

void TGenPwrCtrlSchedForm::SchedMapsNumGridBeforeDeleteRow(int ARow) {
  TMap *A = nullptr, *B = nullptr;
  // The maps of the row are freed while its index is still valid; once the row is gone, nothing
  // would lead to them any more.
  Free2DMapGridMaps(*FSchedMapsNumGrid, ARow, A, B);
  FFrame->Map = nullptr;
  FCurrentMap = nullptr;
}

void TGenPwrCtrlSchedForm::SchedMapsNumGridAfterDeleteRow(int /*ARow*/) {
  // The rows have moved up, so the frame is given the map of the cell now under the selection.
  SelectCellMap(FSchedMapsNumGrid->Col(), FSchedMapsNumGrid->Row());
}

void TGenPwrCtrlSchedForm::EditModeDescClick() {
  const int c = FSchedMapsNumGrid->Col();
  if (c < FirstSchedColIndex) return;
  TNumColTitle& Title = FSchedMapsNumGrid->Columns()[c].Title();
  std::string Text = Title.Caption();
  // The column number serves as mode number because the modes start at column 1. Cancelling leaves
  // the title as it was.
  if (!InputQuery(Format("Power schedule mode %d", {c}), "Enter mode description: ", Text)) return;
  Title.SetCaption(Text);
  RefillModeLists();
}

void TGenPwrCtrlSchedForm::AddModeClick() {
  TNumGrid& G = *FSchedMapsNumGrid;
  // The old column count is the index of the new column: a grid with the power codes and one mode
  // has 2 columns, so the new one is column 2 and is named "Mode 2".
  const int c = G.ColCount();
  G.SetColCount(c + 1);
  TNumColumn& Col = G.Columns()[c];
  Col.SetStringCol(true);
  Col.Title().SetCaption(Format("Mode %d", {ModeColumnCount()}));
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) G.SetCells(c, r, "");
  RefillModeLists();
}

void TGenPwrCtrlSchedForm::DeleteModeClick() {
  TNumGrid& G = *FSchedMapsNumGrid;
  const int c = G.Col();
  // The first mode cannot be deleted, which keeps at least one mode column in the table.
  if (c <= FirstSchedColIndex || c >= G.ColCount()) return;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    // The cells own their maps, so these are deleted before the column is cut off, and the entries
    // are nulled so that no cell keeps a freed pointer. Deleting a null entry does nothing.
    delete static_cast<TMap*>(G.Objects(c, r));
    G.SetObjects(c, r, nullptr);
  }
  FFrame->Map = nullptr;
  FCurrentMap = nullptr;
  // The titles are moved left by hand. With modes A, B, C in columns 1 to 3 and B deleted, column
  // 2 gets the title C before the emptied column goes to the end and is removed.
  for (int k = c; k + 1 < G.ColCount(); ++k)
    G.Columns()[k].Title().SetCaption(G.Columns()[k + 1].Title().Caption());
  G.MoveColumn(c, G.ColCount() - 1);
  G.SetColCount(G.ColCount() - 1);
  RefillModeLists();
}

void TGenPwrCtrlSchedForm::OpenFileTBItemClick() {
  TNumGrid& G = *FSchedMapsNumGrid;
  const int c = G.Col(), r = G.Row();
  if (c < FirstSchedColIndex || c >= G.ColCount() || r < G.FixedRows() || r >= G.RowCount() ||
      G.GetReadOnly()) {
    MessageDlg("Cannot enter a map name in this cell, select an editable cell in the map/table "
               "column",
               TMsgDlgType::mtError, mbOK | mbHelp, 80001);
    return;
  }
  TMap2in_1out* M = Get2DMapFromAGrid(G, *FFrame, MapGridXmlDoc.get(), CellMapName,
                                      CellMapKeyword, c, r, true, false);
  // When no file is opened the cell keeps its text.
  if (!M || !FFrame->OpenMapFile()) return;
  G.SetCells(c, r, FFrame->MapFileNameFld().Text());
  // A blank name means no map, so the object goes too; otherwise the cell would look empty and
  // still carry one.
  if (TrimView(G.Cells(c, r)).empty()) {
    delete static_cast<TMap*>(G.Objects(c, r));
    G.SetObjects(c, r, nullptr);
    FFrame->Map = nullptr;
    M = nullptr;
  }
  FCurrentMap = M;
}

void TGenPwrCtrlSchedForm::ClearTBItemClick() {
  TNumGrid& G = *FSchedMapsNumGrid;
  const int c = G.Col(), r = G.Row();
  if (c < FirstSchedColIndex || c >= G.ColCount() || r < G.FixedRows() || r >= G.RowCount())
    return;
  // Object, text and frame are cleared together, since the cell's text decides in InitMaps whether
  // a map is expected.
  delete static_cast<TMap*>(G.Objects(c, r));
  G.SetObjects(c, r, nullptr);
  G.SetCells(c, r, "");
  FFrame->Map = nullptr;
  FFrame->MapFileNameFld().SetText("");
  FCurrentMap = nullptr;
}

void TGenPwrCtrlSchedForm::CtrlMapControlFrameNoMapScalingCheckFldClick() {
  if (FFrame->NoMapScalingCheckFld().Checked()) {
    // The factor changes at once and not only at the next design point. Switching scaling on again
    // leaves it at 1 until the design point computes it or the user enters another.
    SFschedval = 1;
    FSFsched->SetValue(1);
  }
  FSFsched->SetEnabled(!FFrame->NoMapScalingCheckFld().Checked());
}

bool TGenPwrCtrlSchedForm::RunComputes(const TControlBase& Field) const {
  // The design point scales the schedule to the model's value.
  return &Field == FSFsched || TSchedEqCtrlForm::RunComputes(Field);
}

// The field and the run's factor are kept equal, so an entered value acts from the next evaluation
// on; an active design point replaces it.
void TGenPwrCtrlSchedForm::SFschedChange() { SFschedval = FSFsched->Value(); }

}  // namespace vyn
