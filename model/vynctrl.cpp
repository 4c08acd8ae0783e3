/*
 * Turns the input of a control component into the value used at each evaluation of a run, and
 * keeps its form in step with the case type. CalcInit registers a first order lag with the model,
 * CalcNewStateStart prepares maps, input and random draws for an operating point, and
 * CalcListBegin then sets Input1valstst from the field or series table and passes it through the
 * lag into Input1val. ComputedInput1 puts a calculated value in place of that input, and
 * GetExpressionResultValue works out a value from model outputs, a table, a map, time or the
 * draws. The enabled state of the series switch is shared between form and calculation, so
 * SetTransTabSheetVisibleEnabledState must have run before the table is read.
 */
#include "model/vynctrl.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "kernel/compbase/kernelutils.h"
#include "kernel/compbase/shownerror.h"
#include "model/graphframes/exprframe.h"
#include "model/graphframes/graphwindows.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strutils.h"

namespace vyn {

// The maker lives in a function-local static, so it exists from the first call on, even when that
// call comes from another file's static initialiser. It is returned by reference so that a maker
// can be assigned to it; this has to happen before a form is constructed, since the constructor
// asks for it once.
TScheduleMapMaker& ScheduleMapMaker() {
  static TScheduleMapMaker Maker;
  return Maker;
}

namespace {

constexpr double Huge = 1e300;
constexpr int NoSeriesInputTag = -2;  // TransTabSheet.Tag of controls without series input

// Counts occurrences that do not overlap, because the search resumes behind each match:
// "RANDOM+RANDOM" is found at 0 and at 7 and gives 2. Part must not be empty, or the search would
// never move on.
int CountOf(const std::string& S, const std::string& Part) {
  int N = 0;
  for (std::size_t P = S.find(Part); P != std::string::npos; P = S.find(Part, P + Part.size())) ++N;
  return N;
}

// A design series (ctpDesSeries) is deliberately outside this test, so the table of series input
// is not followed in such a case.
bool IsSeriesOrTransient(TCaseType T) { return T == ctpStStSeries || T == ctpTransient; }

TButton& OperatorButton(TOwnerControl& Owner, TControlBase* Parent, const char* Name,
                        const char* Caption) {
  TButton& B = Owner.Add<TButton>(Parent, Name);
  B.SetCaption(Caption);
  return B;
}

}  // namespace

// Parents are added before the controls placed on them, and a field's bounds are set before
// anything copies them. Pages and groups that just some controls need start hidden, and much of
// the code below tests that visibility to decide whether a feature takes part.
TCtrlForm::TCtrlForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Control");
  SetCompNameText("Generic Control");

  // ---- General
  FActiveCheckFld = &Add<TCheckFld>(&General(), "ActiveCheckFld");
  FActiveCheckFld->SetCaption("Active");
  FActiveCheckFld->SetHint("Uncheck to de-activate control");
  FActiveCheckFld->SetChecked(true);
  FActiveCheckFld->SetVisible(false);  // controls that can be switched off show it
  FActiveCheckFld->OnClick = [this](TControlBase*) { ActiveCheckFldClick(); };
  FInput1 = &Add<TNumFld>(&General(), "Input1");
  FInput1->EditLabel().Caption = "Name input1";
  FInput1->SetCustomUnitStr("[ unit ]");
  FInput1->SetBounds(-Huge, Huge);
  // Off-design input, of configurations and off-design cases alike: a field case controls (the
  // interface component too) may drive, and it stays drivable while it is disabled because one
  // drives it.
  FInput1->SetTag(TagConfigAndODCase);
  FInput1->SetControllableIfDisabled(true);
  FExpressionGroupBox = &Add<TGroupBox>(&General(), "ExpressionGroupBox");
  FExpressionGroupBox->SetCaption("Expression");
  FExpressionGroupBox->SetHint(
      "Expression of model output parameters;\r\nwrite a \".\" in a field or parameter name "
      "as \"$\"");
  FExpressionGroupBox->SetVisible(false);  // controls computed from an expression show it
  FExpressionFld = &Add<TStringFld>(FExpressionGroupBox, "ExpressionFld");
  FExpressionFld->SetCustomIDstring("Expression");
  // What Input1 is computed from: off-design input as Input1 is (a control whose expression its
  // design point reads tags it so).
  FExpressionFld->SetTag(TagConfigAndODCase);
  FOutputParNameComboBox = &Add<TComboBoxFld>(FExpressionGroupBox, "OutputParNameComboBox");
  FOutputParNameComboBox->SetCustomIDstring("Select to insert into expression");
  FOutputParNameComboBox->SetNoSaveWrite(true);  // a picker, not data
  FOutputParNameComboBox->OnChange = [this](TControlBase*) { OutputParNameComboBoxChange(); };
  FAddBtn = &OperatorButton(*this, FExpressionGroupBox, "AddBtn", "+");
  FMinBtn = &OperatorButton(*this, FExpressionGroupBox, "MinBtn", "-");
  FMultiplyBtn = &OperatorButton(*this, FExpressionGroupBox, "MultiplyBtn", "*");
  FDividerBtn = &OperatorButton(*this, FExpressionGroupBox, "DividerBtn", "/");
  FPowerBtn = &OperatorButton(*this, FExpressionGroupBox, "PowerBtn", "^");
  FSpeedButton1 = &OperatorButton(*this, FExpressionGroupBox, "SpeedButton1", "(");
  FSpeedButton2 = &OperatorButton(*this, FExpressionGroupBox, "SpeedButton2", ")");
  // The button pointer is captured by value. A reference to the loop variable would be left
  // dangling once the loop ends, long before a click arrives.
  for (TButton* B : {FAddBtn, FMinBtn, FMultiplyBtn, FDividerBtn, FPowerBtn, FSpeedButton1,
                     FSpeedButton2})
    B->OnClick = [this, B](TControlBase*) { AddBtnClick(*B); };

  // ---- Design
  FInput1des = &Add<TNumFld>(&Design(), "Input1des");
  FInput1des->EditLabel().Caption = "Design input1";
  FInput1des->SetBounds(-Huge, Huge);

  // ---- one-input table
  FTableTabSheet = &Add<TTabSheet>(&PageControl1(), "TableTabSheet");
  FTableTabSheet->SetCaption("1D-Table");
  FTableTabSheet->SetTabVisible(false);
  FTableNumGrid = &Add<TNumGrid>(FTableTabSheet, "TableNumGrid");
  FTableNumGrid->SetFixedCols(0);
  FTableNumGrid->SetColCount(2);  // 0 input, 1 output
  FTableNumGrid->SetMinStoredShape(2, 0);
  // One title row and one data row. The series grid is counted in the same way, which is why the
  // code tests for more than 2 rows when it wants at least two data rows.
  FTableNumGrid->SetRowCount(2);
  FTableNumGrid->OnColWidthsChanged = [this](TControlBase*) { SetTableTitle(); };
  FTableInputComboBox = &Add<TComboBoxFld>(FTableTabSheet, "TableInputComboBox");
  FTableInputComboBox->SetCustomIDstring("Select table input parameter");
  FTableInputComboBox->SetCaption("Select table input parameter");
  FTableInputComboBox->OnChange = [this](TControlBase*) { TableInputComboBoxChange(); };
  FTableInterpolType = &Add<TRadioGrpFld>(FTableTabSheet, "TableInterpolType");
  FTableInterpolType->SetCaption("Table interpolation");
  FTableInterpolType->SetItems({"Linear", "Quadratic"});
  FTableInterpolType->SetItemIndex(0);
  FTableExtrapolType = &Add<TRadioGrpFld>(FTableTabSheet, "TableExtrapolType");
  FTableExtrapolType->SetCaption("Table extrapolation");
  FTableExtrapolType->SetItems({"Fix at edge value", "Extrapolate"});
  FTableExtrapolType->SetItemIndex(0);
  FNumGridNavigator2 = &Add<TNumGridNavigator>(FTableTabSheet, "NumGridNavigator2");
  FNumGridNavigator2->SetNumGrid(FTableNumGrid);
  FNumGridNavigator2->AfterClick = [this](TControlBase*) { SetTableTitle(); };
  FCtrl1DScheduleGraphBtn = &Add<TButton>(FTableTabSheet, "Ctrl1DScheduleGraphBtn");
  FCtrl1DScheduleGraphBtn->SetCaption("&Graph");
  FCtrl1DScheduleGraphBtn->OnClick = [this](TControlBase*) { Ctrl1DScheduleGraphBtnClick(); };

  // ---- two-input schedule map
  FMapTabSheet = &Add<TTabSheet>(&PageControl1(), "MapTabSheet");
  FMapTabSheet->SetCaption("2D-Map");
  FMapTabSheet->SetTabVisible(false);
  FMapXinComboBoxFld = &Add<TComboBoxFld>(FMapTabSheet, "MapXinComboBoxFld");
  FMapXinComboBoxFld->SetCustomIDstring("Select map input parameter X");
  FMapXinComboBoxFld->SetCaption("Select map input parameter X");
  FMapYinComboBoxFld = &Add<TComboBoxFld>(FMapTabSheet, "MapYinComboBoxFld");
  FMapYinComboBoxFld->SetCustomIDstring("Select map input parameter Y");
  FMapYinComboBoxFld->SetCaption("Select map input parameter Y");
  // Without a registered maker both the frame and the map stay null, so each later use of them is
  // guarded. The map is moved into this form's ownership, while the frame is a plain pointer to a
  // control that the form already owns.
  if (const TScheduleMapMaker& Maker = ScheduleMapMaker()) {
    TScheduleMapParts Parts = Maker(*this, *FMapTabSheet);
    FCtrlMapControlFrame = Parts.Frame;
    FMap = std::move(Parts.Map);
  }

  // ---- series / transient input
  FTransTabSheet = &Add<TTabSheet>(&PageControl1(), "TransTabSheet");
  FTransTabSheet->SetCaption("Transient");
  FTransGrid = &Add<TTimeSeriesGrid>(FTransTabSheet, "TransGrid");
  FTransGrid->SetColCount(2);  // 0 time or point, 1 Input1
  FTransGrid->SetMinStoredShape(2, 0);  // the input is read from column 1
  FTransGrid->Columns()[1].Title().SetCaption("Input1");
  // Neither a time nor a point number is negative, and none is infinite.
  FTransGrid->Columns()[0].SetMax(Huge);
  FTransGrid->Columns()[0].SetMin(0);
  // Copies the bounds of Input1 to column 1 of the grid, so it has to come after FInput1 has its
  // bounds and the grid has its columns.
  TakeSeriesInput1Bounds();
  FNumGridNavigator1 = &Add<TNumGridNavigator>(FTransTabSheet, "NumGridNavigator1");
  FNumGridNavigator1->SetNumGrid(FTransGrid);
  FTransEnable = &Add<TCheckFld>(FTransTabSheet, "TransEnable");
  FTransEnable->SetCaption("Active");
  FTransEnable->SetHint("Enable transient/steady-state series \r\ninput if more than 1 input row");
  FTransEnable->OnClick = [this](TControlBase*) { TransEnableClick(); };
  FTransGraphBtn = &Add<TButton>(FTransTabSheet, "TransGraphBtn");
  FTransGraphBtn->SetCaption("&Graph");
  FTransGraphBtn->OnClick = [this](TControlBase*) { TransGraphBtnClick(); };
  FTimeConst1NumFld = &Add<TNumFld>(FTransTabSheet, "TimeConst1NumFld");
  FTimeConst1NumFld->EditLabel().Caption = "Time constant";
  FTimeConst1NumFld->SetCustomUnitStr("[s]");
  FTimeConst1NumFld->SetHint("Transient table output first order lag time constant");
  FTimeConst1NumFld->SetBounds(0, Huge);  // a negative time constant makes the lag unstable

  // ---- output
  FOinput1 = &Add<TCheckFld>(&OutpTSheet(), "Oinput1");
  FOinput1->SetCaption("Control Input1");
  FOinput1cmd = &Add<TCheckFld>(&OutpTSheet(), "Oinput1cmd");
  FOinput1cmd->SetCaption("Control Input1 command");

  // ---- read from older projects only
  FMapStorageGroupBox = &Add<TGroupBox>(&BackwCompatibleControlsTabSheet(), "MapStorageGroupBox");
  FMapStorageGroupBox->SetCaption("Map storage");
  FMapFileNameFld = &Add<TStringFld>(FMapStorageGroupBox, "MapFileNameFld");
  FMapFileNameFld->OnAfterRead = [this](TControlBase*) { MapFileNameFldAfterRead(); };
  FMapLocalRadioBtnFld = &Add<TRadioBtnFld>(FMapStorageGroupBox, "MapLocalRadioBtnFld");
  FMapLocalRadioBtnFld->SetCaption("Local");
  FMapFileRadioBtnFld = &Add<TRadioBtnFld>(FMapStorageGroupBox, "MapFileRadioBtnFld");
  FMapFileRadioBtnFld->SetCaption("File");
  FMapInterpolType = &Add<TRadioGrpFld>(&BackwCompatibleControlsTabSheet(), "MapInterpolType");
  FMapInterpolType->SetCaption("Map interpolation");
  FMapInterpolType->SetItems({"Linear", "Quadratic"});
  FMapInterpolType->SetItemIndex(0);
  FMapInterpolType->OnAfterRead = [this](TControlBase*) { MapInterpolTypeAfterRead(); };

  // The parser calls this for a name it does not know. The handler looks the name up among the
  // model's outputs and the built-in names and gives the parser its value, or leaves CheckOK
  // false.
  CtrlEqParser.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                        bool& CheckOK, bool& VarIsNull) {
    CtrlEqParserCheckVariable(Sender, Sname, CheckOK, VarIsNull);
  };
}

TCtrlForm::~TCtrlForm() {
  // The map goes before the form's controls, its frame among them.
  FMap.reset();
}

// Returns the first reason that applies, so the order decides what the user reads: a control that
// is switched off and also computes its input is reported as switched off. An empty text means
// that no reason against the property was found, here or in the base class.
std::string TCtrlForm::PropUnusedWhy(const std::string& PropName) const {
  // A control that hands its input to nothing moves nothing, whatever is written into it.
  if (const std::string Why = BindsNothingWhy(); !Why.empty()) return Why;
  // The schedule's map gives its output for the inputs as they are: its scale factors are kept
  // with it but scale nothing.
  if (PropName == "_SFxin" || PropName == "_SFyin" || PropName == "_SFout")
    return "the control reads its schedule map unscaled";
  // A control switched off takes its input into nothing, unless a run switches it on.
  if (PropName == "_CtrlInput1" && SwitchedOff() && !RunDrives(*FActiveCheckFld))
    return "the control is switched off (\"Active\" is unchecked)";
  // A control that computes its input at every evaluation (from a schedule, from inputs of its
  // own) overwrites whatever was written there.
  if (PropName == "_CtrlInput1" && RunComputes(Input1()))
    return "the control computes its input at every evaluation";
  return TVynmodelcompform::PropUnusedWhy(PropName);
}

// Only a visible switch counts. A control that does not show "Active" cannot be switched off, even
// if the hidden box was read as unchecked.
bool TCtrlForm::SwitchedOff() const {
  return FActiveCheckFld->Visible() && !FActiveCheckFld->Checked();
}

// The table is built once, at the first call, and shared by all instances, so the accessors get
// the form as an argument instead of capturing it. They cast it without a check, which holds as
// long as the table is used just for forms derived from TCtrlForm.
const TPublishedProperties* TCtrlForm::PublishedProperties() const {
  static const TPublishedProperties Props =
      TPublishedProperties::Inherit(TVynmodelcompform::PublishedProperties())
          .AddFloat(
              "_CtrlInput1",
              [](const TVyncompform& F) { return static_cast<const TCtrlForm&>(F).GetCtrlInput1(); },
              [](TVyncompform& F, double V) { static_cast<TCtrlForm&>(F).SetCtrlInput1(V); }, "Double",
              [](const TVyncompform& F) -> TNumFld& { return static_cast<const TCtrlForm&>(F).Input1(); })
          .AddFloat(
              "_SFxin", [](const TVyncompform& F) { return static_cast<const TCtrlForm&>(F).GetSFxin(); },
              [](TVyncompform& F, double V) { static_cast<TCtrlForm&>(F).SetSFxin(V); })
          .AddFloat(
              "_SFyin", [](const TVyncompform& F) { return static_cast<const TCtrlForm&>(F).GetSFyin(); },
              [](TVyncompform& F, double V) { static_cast<TCtrlForm&>(F).SetSFyin(V); })
          .AddFloat(
              "_SFout", [](const TVyncompform& F) { return static_cast<const TCtrlForm&>(F).GetSFout(); },
              [](TVyncompform& F, double V) { static_cast<TCtrlForm&>(F).SetSFout(V); });
  return &Props;
}

// ---- the calculation ------------------------------------------------------------------------------

void TCtrlForm::PrepareRunTexts() {
  // With Input1_Name "Wf" and the suffix "3" the names become "Wf3" for the lagged value and
  // "Wfcmd3" for the value before the lag. They are kept in members because each evaluation needs
  // them.
  const std::string Suffix = CompParID();
  FOutName1 = Input1_Name + Suffix;
  FOutName1cmd = Input1_Name + "cmd" + Suffix;
  FMapIDstr = IDstr() + " Schedule map";
}

// The model owns the lag and this form keeps its index, not its address. With four functions
// already registered, the new one becomes number 4.
bool TCtrlForm::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  // Cleared first, so that an index from an earlier run cannot be taken for a valid one when there
  // is no model to register with.
  Input1FirstOrderFnr = -1;
  if (TModelform* M = OwningModelForm()) {
    M->TransFunctions.push_back(std::make_unique<TFirstOrder>());
    Input1FirstOrderFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  }
  // The enabled state set here decides during the run whether the series table is followed, so it
  // must match the case type before the first point.
  SetTransTabSheetVisibleEnabledState();
  PrepareRunTexts();
  FExpressionCompiled = false;
  return true;
}

// Column 1 of the series table belongs to Input1. The design branch sets the design, steady-state
// and lagged values together, while the other branch sets only Input1valstst and leaves Input1val
// to the lag.
void TCtrlForm::SetInput1(TCalcMode Mode) {
  if (Mode == cmDesign)
    SetDesignInput();
  else
    SetOffDesignInput(Mode, 1, Input1valstst, Input1valdes, *FInput1);
}

// Runs at the start of an operating point, before its evaluations. Maps come first because a
// failure there ends the point before any input is set or a random number is used up.
bool TCtrlForm::CalcNewStateStart(TCalcMode CalcMode) {
  if (!TVynmodelcompform::CalcNewStateStart(CalcMode)) return false;
  // A map that cannot be prepared must stop the point rather than leave the last one in use.
  if (!InitMaps()) return false;
  SetInput1(CalcMode);
  // One draw per operating point from the program's generator, seeded once, so a run repeats.
  // Zero is skipped: its normal value does not exist.
  double R;
  do R = RandomService().Random();
  while (R <= 0.0);
  // Both draws are kept for the whole point. An expression with RANDOM or GAUSS therefore gives
  // the same value at each evaluation of that point, and the iteration does not chase a moving
  // target.
  RandomValueForNewStateCalc = R;
  // The uniform draw is turned into a standard normal one through the inverse cumulative
  // distribution: 0.5 gives 0 and 0.975 gives about 1.96.
  GaussValueForNewStateCalc = invCumNorm(R);
  PrepareRunTexts();
  FExpressionCompiled = false;  // table and map choices may have changed between points
  return true;
}

// Sets the input afresh at each evaluation instead of relying on the one from the start of the
// point, then passes it through the lag.
bool TCtrlForm::CalcListBegin(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcListBegin(Mode)) return false;
  SetInput1(Mode);
  // The shift is added to a value that SetInput1 has just set, so it does not pile up: with a
  // field value of 10 and a shift of 0.1, every such evaluation uses 10.1.
  if (Mode == cmGenerateABCD) Input1valstst += dInput1_ABCD;
  LagInput1(Mode);
  return true;
}

// Puts a calculated value in place of the field's. The field shows Value itself, while the
// calculation gets Value plus the shift in cmGenerateABCD mode. The lag has to run again here,
// because Input1val would otherwise still follow the input set by CalcListBegin.
void TCtrlForm::ComputedInput1(TCalcMode Mode, double Value) {
  SetRunResult(*FInput1, Value);
  Input1valstst = Mode == cmGenerateABCD ? Value + dInput1_ABCD : Value;
  LagInput1(Mode);
}

// Makes Input1val from Input1valstst and hands both to the output array if their boxes are
// checked. The test for a finite number comes first, so that NaN or infinity reaches neither the
// lag nor the outputs.
void TCtrlForm::LagInput1(TCalcMode Mode) {
  // The model's report of this failure names the component.
  if (!std::isfinite(Input1valstst))
    throw Vynexception("Control input " + Input1_Name + " is not a number (" +
                       FloatToStr(Input1valstst) + ")");
  TModelform* M = OwningModelForm();
  if (!M) {
    Input1val = Input1valstst;  // without a model there is no time: the lag passes its input
    return;
  }
  TFirstOrder* Lag = nullptr;
  // The list belongs to the model, so the index is checked against its present size and the entry
  // against the expected type. If either does not hold, the evaluation fails with an exception
  // instead of passing the input on without a lag.
  if (Input1FirstOrderFnr >= 0 &&
      Input1FirstOrderFnr < static_cast<int>(M->TransFunctions.size()))
    Lag = dynamic_cast<TFirstOrder*>(M->TransFunctions[std::size_t(Input1FirstOrderFnr)].get());
  if (!Lag) throw Vynexception("Control input lag not initialised");
  Input1val = Lag->Ffirstorder(Mode, TTimeStep(M->dt), TTimeConstant(FTimeConst1NumFld->Value()),
                               Input1valstst);
  // The names used here must equal those under which OutputDataTo adds the values, since the text
  // is what ties an update to its output.
  if (FOinput1->Checked()) M->UpdateOutputDataArray(FOutName1, Input1val);
  if (FOinput1cmd->Checked()) M->UpdateOutputDataArray(FOutName1cmd, Input1valstst);
}

void TCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  // The names go into the members the evaluation uses as well: the gathering at every evaluation
  // then reuses their storage instead of making new texts.
  const std::string Suffix = CompParID();
  // Input1val goes out under the plain name and Input1valstst under the name with "cmd", so in a
  // transient the two show the response next to the command. Both names are built from the same
  // parts as in PrepareRunTexts and have to stay equal to them.
  if (FOinput1->Checked()) {
    FOutName1.assign(Input1_Name).append(Suffix);
    M->AddToOutput(OutPutTarget, FOutName1, Input1val, FInput1->ParType(), CompUnitSystem());
  }
  if (FOinput1cmd->Checked()) {
    FOutName1cmd.assign(Input1_Name).append("cmd").append(Suffix);
    M->AddToOutput(OutPutTarget, FOutName1cmd, Input1valstst, FInput1->ParType(),
                   CompUnitSystem());
  }
}

// Checks the component before a run and returns false, with a message that names it, at the first
// thing that stands in the way. The comparisons of Mode rely on the order of the values in
// TCalcMode.
bool TCtrlForm::CheckComponent(TCalcMode Mode) {
  if (!TVynmodelcompform::CheckComponent(Mode)) return false;
  const TModelform* M = OwningModelForm();
  const std::string& Expr = FExpressionFld->Text();
  // The switch of a table stands for the expression where the table serves: in a configuration
  // (for the cases below) or a case that runs a series. A case of another type keeps the switch it
  // inherits and takes nothing from the table.
  if (FExpressionGroupBox->Visible() && Mode >= cmDesign &&
      !(M && M->ComponentCaseControlled(CompNameText())) && FActiveCheckFld->Checked() &&
      !(FTransEnable->Checked() && (!M || !M->IsCase() || SeriesTransientInputUsed())) &&
      TrimView(Expr).empty()) {
    // Blanks alone count as an empty expression, because the text is trimmed before the test. A
    // control whose expression group is hidden, that is switched off, or that a case control
    // overrides does not get here.
    MessageDlg("Expression field empty in " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // A series or transient run refuses to start on a table it would follow that holds a cell it
  // cannot use (no number, out of the column's bounds) or rows out of order: named, before any
  // point is calculated.
  if (Mode >= cmSteadyState && Mode != cmGenerateABCD && SeriesTransientInputUsed() && FTransEnable->Checked() &&
      FTransEnable->Enabled() && FTransGrid->RowCount() > 2) {
    // FirstCellError gives the place of the refused cell in c and r as well as the reason, so the
    // message can point to it. An empty reason lets the run start.
    int c = 0, r = 0;
    if (const std::string Why = FTransGrid->FirstCellError(c, r); !Why.empty()) {
      MessageDlg(FTransGrid->CellPlace(c, r) + " refused (" + Why + ")\r\nin " + IDstr(), TMsgDlgType::mtError,
                 mbOK, 0);
      return false;
    }
  }
  // RANDOM and GAUSS are drawn once per point: a second one would only repeat the first.
  const std::string Upper = UpperCase(Expr);
  // The text is compared in upper case, so "random+Random" counts as two and is refused, while one
  // RANDOM together with one GAUSS passes. The count goes by text alone and is made even where the
  // expression group is hidden.
  for (const char* Function : {"RANDOM", "GAUSS"})
    if (CountOf(Upper, Function) >= 2) {
      MessageDlg(std::string("Cannot have more than one ") + Function +
                     " function in Expression field in " + IDstr(),
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  return true;
}

// The map is demanded only if the expression mentions MAPOUT, so a control that does not use it
// can run without one. The extrapolation choice is handed to the table grid each time, because the
// user may have changed it since the last point.
bool TCtrlForm::InitMaps() {
  if (!TVynmodelcompform::InitMaps()) return false;
  if (FExpressionFld->Text().find("MAPOUT") != std::string::npos) {
    if (!FCtrlMapControlFrame || !FMap) {
      CompMessageDlg("No map loaded in " + IDstr() + ".", TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (!FCtrlMapControlFrame->InitMap(*this, FMap.get())) return false;
  }
  // The index is negative while nothing is selected, and the table then keeps its edge value
  // outside its range. The choice is recognised by its text, so the word here has to match the
  // item given in the constructor.
  const int E = FTableExtrapolType->ItemIndex();
  FTableNumGrid->SetExtrapolate(E >= 0 && E < static_cast<int>(FTableExtrapolType->Items().size()) &&
                                FTableExtrapolType->Items()[std::size_t(E)] == "Extrapolate");
  return true;
}

void TCtrlForm::InitializeMapControls() {
  if (FMapTabSheet->TabVisible() && FCtrlMapControlFrame) {
    FCtrlMapControlFrame->SetNoScalingOptionEnabled(true);
    FCtrlMapControlFrame->SetInterpolationOptionEnabled(true);
  }
}

// ---- input ----------------------------------------------------------------------------------------

void TCtrlForm::SetDesignInput() {
  // With the design page or the field hidden, Input1valdes keeps the value it already has.
  if (Design().TabVisible() && FInput1des->Visible()) Input1valdes = FInput1des->Value();
  // Writes the design value back to the off-design field, so later off-design points start from
  // it.
  if (AutoResetToDesign()) FInput1->SetValue(Input1valdes);
  // Command and lagged value both start at the design value, so there is no difference left for
  // the lag to work off.
  Input1valstst = Input1valdes;
  Input1val = Input1valdes;
}

// The value of the field is the fallback, set before any test. It stays in force for modes up to
// cmSteadyState, for cmGenerateABCD, for a table that is not active, and for a column the table
// does not have.
void TCtrlForm::SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& /*DesValue*/,
                                  TNumFld& NumFld) {
  Value = NumFld.Value();
  if (Mode <= cmSteadyState || Mode == cmGenerateABCD) return;
  if (!SeriesTableActive() || Col >= FTransGrid->ColCount()) return;
  const TModelform* M = OwningModelForm();
  // A table that gives no row (its message names the cell) fails the point: the field's value
  // would stand in for the schedule without a word.
  if (!FTransGrid->CalcTimeRowAtTime(M ? M->TransTime : 0))
    throw Vynexception("The series/transient table gives no value at " + FloatToStr(M ? M->TransTime : 0) +
                       " in " + IDstr());
  // TimeRow holds the row for the requested time only after CalcTimeRowAtTime has succeeded, so
  // the two steps cannot be swapped.
  Value = FTransGrid->TimeRow[std::size_t(Col)];
  // The table's value is shown in the field as well, and in the expression field where that is
  // visible, so the window agrees with what the point was calculated with.
  SetRunInput(NumFld, Value);
  if (FExpressionFld->Visible()) SetRunResult(*FExpressionFld, FloatToStr(Value));
}

// A checked box is not enough: the switch must also be enabled, and that state comes from
// SetTransTabSheetVisibleEnabledState. This is how the case type and an active case control reach
// the calculation.
bool TCtrlForm::SeriesTableActive() const {
  // A single data row is no series.
  return FTransEnable->Checked() && FTransEnable->Enabled() && FTransGrid->RowCount() > 2;
}

// Tells whether the table supplies a given column in this kind of case. With two columns, column 1
// can be supplied and column 2 cannot. Without a model the answer is no.
bool TCtrlForm::SeriesTableGives(int Col) const {
  const TModelform* M = OwningModelForm();
  return M && IsSeriesOrTransient(M->GetCaseType()) && SeriesTableActive() &&
         Col < FTransGrid->ColCount();
}

// Never returns: the message is shown first and the exception then ends the calculation, so code
// after a call may take the setting as present.
void TCtrlForm::SettingMissing(const std::string& Msg, int HelpCtx, TMsgDlgButtons Buttons) {
  CompMessageDlg(Msg, TMsgDlgType::mtError, Buttons, HelpCtx);
  throw TShownError(Msg);
}

// Kind is put directly before the word "shaft" and must bring its own trailing space: "HP " gives
// "No HP shaft nr. or suffix specified". An ID of blanks counts as none at all.
std::string TCtrlForm::MissingShaftText(const std::string& ID, const std::string& Kind) const {
  if (Trim(ID).empty()) return "No " + Kind + "shaft nr. or suffix specified in \r" + IDstr();
  return Kind + "Shaft " + ID + " in " + IDstr() + "\r" + " does not exist ";
}

// Fields are told apart by address, not by name. While the table supplies column 1, both Input1
// and the expression field count as driven by the run.
bool TCtrlForm::RunDrives(const TControlBase& Field) const {
  // The expression shows the table's value as well.
  if ((&Field == FInput1 || &Field == FExpressionFld) && SeriesTableGives(1)) return true;
  return TVynmodelcompform::RunDrives(Field);
}

// The design point takes its input from SetDesignInput and never looks at the series table, so
// neither the grid nor its switch can affect it.
bool TCtrlForm::DesignPointReads(const TControlBase& Field) const {
  return &Field != FTransGrid && &Field != FTransEnable &&
         TVynmodelcompform::DesignPointReads(Field);
}

// ---- expression ---------------------------------------------------------------------------------

bool TCtrlForm::ResolveParserVariable(const std::string& Name, TParserVar& Var) const {
  const TModelform* M = OwningModelForm();
  // An expression writes "$" where an output name has a dot, so "T$4" is looked up as "T.4". The
  // original spelling is kept beside it for the names that contain no dot.
  std::string Dotted = Name;
  std::replace(Dotted.begin(), Dotted.end(), '$', '.');
  // Outputs of the model are tried before the built-in names. An output that is itself called TIME
  // would therefore win over the built-in variable.
  if (M && M->OutputDataArrayIndex(Dotted) >= 0) {
    Var = {TVarKind::Output, std::move(Dotted), nullptr};
    return true;
  }
  if (SameText(Dotted, "TABLEOUT"))
    Var.Kind = TVarKind::TableOut;
  else if (SameText(Dotted, "MAPOUT"))
    Var.Kind = TVarKind::MapOut;
  else if (SameText(Name, "TIME") || SameText(Name, "POINT"))
    Var.Kind = TVarKind::Time;
  else if (SameText(Name, "RANDOM"))
    Var.Kind = TVarKind::Random;
  else if (SameText(Name, "GAUSS"))
    Var.Kind = TVarKind::Gauss;
  else
    return false;
  return true;
}

// Finds the table's input and looks up the output for it. The input is an output of the model or,
// failing that, the entry "TIME/POINT". Any other text, an empty one included, is reported and
// makes the expression fail.
bool TCtrlForm::TableOutValue(double& Value) {
  const TModelform* M = OwningModelForm();
  const std::string& InputName = FTableInputComboBox->Text();
  double X = 0;
  if (const int I = M ? M->OutputDataArrayIndex(InputName) : -1; I >= 0) {
    X = M->OutputDataValue(I);
  } else if (InputName == "TIME/POINT") {
    X = M ? M->TransTime : 0;
  } else {
    // Through the model's message path: logged, and no dialog waits in a batch run.
    CompMessageDlg("Table input parameter invalid\r\nin " + IDstr(), TMsgDlgType::mtError, mbOK,
                   0);
    return false;
  }
  // Item 1 of the interpolation choice is "Quadratic". Any other index, such as -1 for no
  // selection, gives linear interpolation.
  return OneDTableLookup(*FTableNumGrid, FTableInterpolType->ItemIndex() == 1, coAutoDetermine, X, Value);
}

bool TCtrlForm::MapOutValue(double& Value) {
  const TModelform* M = OwningModelForm();
  const int IX = M ? M->OutputDataArrayIndex(FMapXinComboBoxFld->Text()) : -1;
  const int IY = M ? M->OutputDataArrayIndex(FMapYinComboBoxFld->Text()) : -1;
  // Both inputs have to be outputs of the model; unlike the table, the map does not accept
  // "TIME/POINT". Without a model both indices are -1, so this test also makes sure that M is set
  // for the look-up below.
  if (IX < 0 || IY < 0) {
    CompMessageDlg("Map input parameter(s) invalid\r\nin " + IDstr(), TMsgDlgType::mtError, mbOK,
                   0);
    return false;
  }
  if (!FMap) {
    CompMessageDlg("No map loaded in " + IDstr() + ".", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return FMap->Out1(M->OutputDataValue(IX), M->OutputDataValue(IY), FMapIDstr, Value);
}

// Fetches the present value of a variable whose kind has been settled earlier. The index of an
// output is looked up again each time, so an output array whose order has changed does not lead to
// the wrong value.
bool TCtrlForm::ParserVariableValue(const TParserVar& Var, double& Value) {
  const TModelform* M = OwningModelForm();
  switch (Var.Kind) {
    case TVarKind::Output: {
      const int I = M ? M->OutputDataArrayIndex(Var.OutputName) : -1;
      if (I < 0) return false;
      Value = M->OutputDataValue(I);
      return true;
    }
    case TVarKind::TableOut:
      return TableOutValue(Value);
    case TVarKind::MapOut:
      return MapOutValue(Value);
    case TVarKind::Time:
      // TIME and POINT share this value: it is the time in a transient and the point number in a
      // series.
      Value = M ? M->TransTime : 0;
      return true;
    case TVarKind::Random:
      Value = RandomValueForNewStateCalc;
      return true;
    case TVarKind::Gauss:
      Value = GaussValueForNewStateCalc;
      return true;
  }
  return false;
}

// Resolves a name and gives the parser its value in one go. An output that exists but has no value
// to give is refused just like an unknown name.
bool TCtrlForm::SetParserVariableValue(const std::string& Name) {
  TParserVar Var{};
  double Value = 0;
  if (!ResolveParserVariable(Name, Var) || !ParserVariableValue(Var, Value)) return false;
  CtrlEqParser.SetVar(UpperCase(Name), Value);
  return true;
}

void TCtrlForm::CtrlEqParserCheckVariable(TCustomParser* /*Sender*/, const std::string& Sname,
                                          bool& CheckOK, bool& /*VarIsNull*/) {
  CheckOK = SetParserVariableValue(Sname);
}

// Sorts out once what each variable of the expression stands for, so an evaluation only has to
// refresh values. The order matters: old variables are cleared, the new text is set, and only then
// is the parser's list of variables read.
void TCtrlForm::CompileExpression() {
  // Dropped before the work starts: if the parser throws on the new text, the next evaluation
  // compiles again instead of using half a list.
  FExpressionCompiled = false;
  FParserVars.clear();
  CtrlEqParser.ClearVariables();  // the parser's variables are then those of this expression
  CtrlEqParser.SetExpression(FExpressionFld->Text());
  for (const auto& [Name, Cell] : CtrlEqParser.Variables()) {
    TParserVar Var{};
    // A name that cannot be resolved is left out of the refresh list, so the parser goes on using
    // whatever value it holds for it.
    if (!ResolveParserVariable(Name, Var)) continue;
    // This points straight at the parser's storage and is valid only until its variables are
    // cleared. That is why FParserVars is emptied together with them.
    Var.Cell = Cell.get();
    FParserVars.push_back(std::move(Var));
  }
  FCompiledExpression = FExpressionFld->Text();
  FExpressionCompiled = true;
}

double TCtrlForm::GetExpressionResultValue() {
  // Compiled once per operating point (or when the text changes); every evaluation refreshes the
  // variables in place, with no look-up by text beyond the output names.
  if (!FExpressionCompiled || FExpressionFld->Text() != FCompiledExpression) CompileExpression();
  // For "T$4*2" with the output T.4 at 800, the loop writes 800 into the parser's cell and the
  // expression returns 1600. A variable without a value throws, so that the value of an earlier
  // evaluation is not reused unnoticed.
  for (const TParserVar& Var : FParserVars) {
    double Value = 0;
    if (!ParserVariableValue(Var, Value))
      throw Vynexception("Expression variable " +
                         (Var.Kind == TVarKind::Output ? Var.OutputName : std::string("value")) +
                         " not available in " + IDstr());
    *Var.Cell = Value;
  }
  return CtrlEqParser.Value();
}

// A negative ExpressionSelStart means that no caret position is known and is passed on as npos.
// Caret is read again after the text has been built and stored, so the next insertion starts from
// there.
void TCtrlForm::InsertIntoExpression(const std::string& S) {
  std::size_t Caret = ExpressionSelStart < 0 ? std::string::npos : std::size_t(ExpressionSelStart);
  const std::string Text = InsertIntoExpressionText(FExpressionFld->Text(), Caret, S);
  FExpressionFld->SetText(Text);
  ExpressionSelStart = static_cast<int>(Caret);
  if (OnExpressionInserted) OnExpressionInserted();
}

// ---- case type, activity and control states --------------------------------------------------------

bool TCtrlForm::SeriesTransientInputUsed() {
  // An active case control rules out series input altogether, even in a case whose type would
  // allow it.
  const TModelform* M = OwningModelForm();
  return M && IsSeriesOrTransient(M->GetCaseType()) && !M->CaseControlActive();
}

// A control that takes no series input opts out through the tag of the page. Visibility and the
// enabled state of the switch are set together, so a page the user cannot see is not followed by
// the calculation either.
void TCtrlForm::SetTransTabSheetVisibleEnabledState() {
  const bool Show = SeriesTransientInputUsed() && FTransTabSheet->Tag() != NoSeriesInputTag;
  FTransTabSheet->SetTabVisible(Show);
  FTransEnable->SetEnabled(Show);
}

// Outside a case the design data stay open, because a configuration serves design cases as well.
// Within a case they are open for the two design types only.
bool TCtrlForm::DesignEnabled() {
  const TModelform* M = OwningModelForm();
  if (!M || !M->IsCase()) return true;
  const TCaseType T = M->GetCaseType();
  return T == ctpDesign || T == ctpDesSeries;
}

// The switch itself is exempt from the test. Otherwise a control that had been switched off could
// not be switched on again.
bool TCtrlForm::ControlActive(const TControlBase& AControl) {
  return TVynmodelcompform::ControlActive(AControl) &&
         (FActiveCheckFld->Checked() || !FActiveCheckFld->Visible() ||
          &AControl == FActiveCheckFld);
}

// The series page is judged by the case type alone, without asking the base class. Its visibility
// is no guide here, since an active case control hides it.
bool TCtrlForm::ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) {
  if (&AControl == FTransTabSheet) {
    const TModelform* M = OwningModelForm();
    return M && IsSeriesOrTransient(M->GetCaseType());
  }
  return TVynmodelcompform::ControlActiveForCfgAndCase(AControl, IncludeTag0);
}

void TCtrlForm::EnableDisableControlsbyCaseTypeandCfg() {
  SetTransTabSheetVisibleEnabledState();
  TVynmodelcompform::EnableDisableControlsbyCaseTypeandCfg();
}

// Takes the stricter of the two lower limits and keeps the upper one from falling below it. With a
// field range of -5 to 10 and SeriesInput1Min at 0 the column allows 0 to 10; with a field range
// of -5 to -1 it becomes 0 to 0.
void TCtrlForm::TakeSeriesInput1Bounds() {
  const double Min = std::max(FInput1->Min(), SeriesInput1Min);
  FTransGrid->Columns()[1].SetBounds(Min, std::max(FInput1->Max(), Min));
}

// The title cell at column 0, row 0 shows the chosen input. It is an ordinary grid cell that edits
// and pastes can overwrite, so the grid's handlers call this afterwards.
void TCtrlForm::SetTableTitle() { FTableNumGrid->SetCells(0, 0, FTableInputComboBox->Text()); }

// Brings the form in line with case type, switch and case control. The steps build on each other:
// the switch sets the General controls first, the lists and the series page follow, and Input1 is
// decided last from what the earlier steps left.
void TCtrlForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  TakeSeriesInput1Bounds();
  TModelform* M = OwningModelForm();
  const TCaseType CaseType = M ? M->GetCaseType() : ctpNone;
  bool Input1Disabled = false;
  if (M) {
    // Switched off, the control's own General controls (not the switch) are disabled. (What the
    // node lets the user edit is asked at every read: a control this sets while hidden opens when
    // its window shows it.)
    for (const auto& C : Components()) {
      // Climbs the chain of parents, so that controls nested in a group on the General page are
      // caught as well as those placed directly on it.
      TControlBase* Ctrl = C.get();
      bool OnGeneral = false;
      for (const TControlBase* P = Ctrl->Parent(); P && !OnGeneral; P = P->Parent())
        OnGeneral = P == &General();
      if (!OnGeneral || Ctrl == FActiveCheckFld) continue;
      Ctrl->SetEnabled(FActiveCheckFld->Checked());
    }
    // Remembers that Input1 has been disabled along with the rest, so that the later step for
    // series and case control does not open it again.
    Input1Disabled = !FInput1->Enabled();
    M->FillOutpParComboBoxFld(*FOutputParNameComboBox);
    // The plain list serves the map inputs. TABLEOUT and MAPOUT are added to the expression's
    // picker alone, and only while their pages are shown, so a table or map is not offered as its
    // own input.
    const std::vector<std::string> OutputNames = FOutputParNameComboBox->Items();
    std::vector<std::string> Picker = OutputNames;
    if (FTableTabSheet->TabVisible()) {
      std::vector<std::string> TableInputs = OutputNames;
      TableInputs.push_back("TIME/POINT");
      // The choice is saved and put back around the new list, so it survives even if the model no
      // longer has an output of that name.
      const std::string Kept = FTableInputComboBox->Text();
      FTableInputComboBox->SetItems(std::move(TableInputs));
      FTableInputComboBox->SetText(Kept);
      SetTableTitle();
      Picker.push_back("TABLEOUT");
    }
    if (FMapTabSheet->TabVisible()) {
      Picker.push_back("MAPOUT");
      for (TComboBoxFld* Box : {FMapXinComboBoxFld, FMapYinComboBoxFld}) {
        const std::string Kept = Box->Text();
        Box->SetItems(OutputNames);
        Box->SetText(Kept);
      }
    }
    FOutputParNameComboBox->SetItems(std::move(Picker));

    // The lag matters in a transient. A configuration keeps the field open too, because transient
    // cases below it may inherit the time constant.
    const bool LagUsed = CaseType == ctpTransient || M->IsConfig();
    FTimeConst1NumFld->SetEnabled(LagUsed);
    FOinput1cmd->SetEnabled(LagUsed);
    FTransTabSheet->SetCaption(CaseType == ctpDesSeries    ? "DP Series"
                               : CaseType == ctpStStSeries ? "St.St. OD Series"
                               : CaseType == ctpTransient  ? "Transient"
                                                           : "Series");
  }
  SetTransTabSheetVisibleEnabledState();
  InitializeMapControls();
  // The caption and enabled state of the expression group are touched only while the window is
  // open and for controls that allow such an override.
  if (ExpressionMayBeCaseControlled && Showing() && M) {
    const bool Overridden = M->ComponentCaseControlled(CompNameText());
    FExpressionGroupBox->SetCaption(Overridden ? "Expression (disabled by Case control override)"
                                               : "Expression");
    FExpressionGroupBox->SetEnabled(!Overridden);
    for (TControlBase* C : FExpressionGroupBox->Children()) C->SetEnabled(!Overridden);
  }
  // Input1 is closed to the user while something else supplies it: the series table of a series
  // case, or a case control that drives this very field.
  if (!Input1Disabled)
    FInput1->SetEnabled(!(M && ((M->SeriesCaseType() && FTransEnable->Checked()) ||
                                M->ComponentNumFldCaseControlled(CompNameText(), "Input1"))));
  TNumColumn& TimeColumn = FTransGrid->Columns()[0];
  // The same first column holds times in a transient and point numbers otherwise, so title,
  // parameter type and menu text change together.
  if (CaseType == ctpTransient) {
    TimeColumn.Title().SetCaption("Time");
    TimeColumn.SetParTypeDirect(ptTime);
    PopupMenu1.Edittime1Caption = "&Edit time";
  } else {
    TimeColumn.Title().SetCaption("Point");
    TimeColumn.SetParTypeDirect(ptCount);
    PopupMenu1.Edittime1Caption = "&Edit point value";
  }
  SetTableTitle();
}

// A control that is switched off gets an "X" in the first label of its icon whose tag is 2.
// Controls without a visible switch leave the label alone.
void TCtrlForm::SetDescrLabelCaption() {
  TVynmodelcompform::SetDescrLabelCaption();
  if (!FActiveCheckFld->Visible() || !Owner()) return;
  for (const auto& L : Owner()->Labels())
    if (L->Tag == 2) {
      L->Caption = FActiveCheckFld->Checked() ? "" : "X";
      return;
    }
}

void TCtrlForm::ActiveCheckFldClick() {
  if (Showing()) InitializeControlStates();
}

void TCtrlForm::TransEnableClick() {
  if (Showing()) InitializeControlStates();
}

void TCtrlForm::WarnIfOperatingEnvelopeCaseControlled() {
  // A cancelled dialog has changed nothing the scheduler could depend on.
  if (ModalResult() == mrCancel) return;
  const TModelform* M = OwningModelForm();
  if (!M) return;
  // The first component that offers the scheduler interface settles the matter: the search ends
  // there, whether or not it controls this component.
  for (const auto& P : M->ModelBox())
    if (const auto* S = dynamic_cast<const IOperEnvSchedForm*>(P->Compform())) {
      if (S->OperEnvSchedCtrlCompName() == CompNameText())
        MessageDlg("Input type/mode changed of " + IDstr() +
                       "\r\nwhile controlled by Operating Envelope Scheduler.\r\n\r\nNote that "
                       "this disables, enables or changes the series parameter(s) in the "
                       "scheduler.\r\nInspect and update Operating Envelope Scheduler.",
                   TMsgDlgType::mtWarning, mbOK, 0);
      return;
    }
}

// ---- series input the case no longer uses -----------------------------------------------------------
// Only a case can leave its series input unused: a configuration's (and the reference model's) serves
// the cases below it, whatever kind they are.

bool TCtrlForm::DeleteUnusedTransientInput(bool AlwaysEnforceXMLchanged,
                                           const std::string& EventDescription,
                                           const std::string& LastMsgLine, bool& DeleteAborted) {
  TModelform* M = OwningModelForm();
  // The model does the asking and deleting, since grid and switch have to be treated together. A
  // refusal comes back in DeleteAborted, and it is up to the caller what that stops.
  return M && M->DeleteUnusedTransGridInput(*FTransGrid, *FTransEnable, AlwaysEnforceXMLchanged,
                                            IDstr(), EventDescription, LastMsgLine,
                                            DeleteAborted);
}

namespace {
const char* const CaseTypeChangeEvent =
    "upon changing to a non-OD series Case type or adding a case control";
}

void TCtrlForm::TransTabSheetShow() {
  // A grid with just its single data row is no series yet, so that row is filled with the present
  // Input1 as a starting point. Once there are more rows, the user's data are left alone.
  if (FTransGrid->RowCount() == 2 && FInput1->Visible()) FTransGrid->SetDValues(1, 1, FInput1->Value());
  const TModelform* M = OwningModelForm();
  if (M && M->Options.DeleteUnusedTransientInputs && M->IsCase() &&
      !SeriesTransientInputUsed()) {
    // Refusing has no consequence here: the data simply stay, and the flag is not looked at.
    bool Aborted = false;
    DeleteUnusedTransientInput(false, "now", "Delete now?", Aborted);
  }
}

void TCtrlForm::CompCaseTypeCheck() {
  TVynmodelcompform::CompCaseTypeCheck();
  const TModelform* M = OwningModelForm();
  if (M && M->Options.DeleteUnusedTransientInputs && M->IsCase() &&
      !SeriesTransientInputUsed()) {
    bool Aborted = false;
    DeleteUnusedTransientInput(false, CaseTypeChangeEvent, "Delete now?", Aborted);
  }
}

// The only one of these checks that can stop a change of case type: a refusal goes out through
// AbortCaseChange. If the base class has already aborted, the user is not asked a second question.
void TCtrlForm::CompCaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange) {
  TVynmodelcompform::CompCaseTypeChanged(AlwaysEnforceXMLchanged, AbortCaseChange);
  if (AbortCaseChange) return;
  const TModelform* M = OwningModelForm();
  if (M && M->Options.DeleteUnusedTransientInputs && M->IsCase() &&
      !SeriesTransientInputUsed())
    DeleteUnusedTransientInput(AlwaysEnforceXMLchanged, CaseTypeChangeEvent, "Delete now?",
                               AbortCaseChange);
}

bool TCtrlForm::BeforeWriteToXmlCheck() {
  if (!TVynmodelcompform::BeforeWriteToXmlCheck()) return false;
  const TModelform* M = OwningModelForm();
  if (M && M->Options.DeleteUnusedTransientInputs && M->IsCase() &&
      !SeriesTransientInputUsed()) {
    bool Aborted = false;
    DeleteUnusedTransientInput(false, "upon saving the Case", "Ok to Delete; Cancel will abort.",
                               Aborted);
    // Here a refusal stops the save, as the text of the question announces.
    if (Aborted) return false;
  }
  return true;
}

void TCtrlForm::BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender,
                                                           TVynXmlNode ACfgNode,
                                                           bool& AllowDelete,
                                                           const std::string& ANodeCfgIDPath) {
  TVynmodelcompform::BeforeCheckDeleteInheritedNodesInChildCfgs(Sender, ACfgNode, AllowDelete,
                                                               ANodeCfgIDPath);
  // The text is set anew at each call because the case type may have changed. The addition tells
  // the user that the table in question is not visible in the present case.
  FTransGrid->SetCustomIDstring(SeriesTransientInputUsed() ? "Transient/Series table"
                                                           : "Transient/Series table (HIDDEN)");
}

// ---- persistence and reports ------------------------------------------------------------------------

void TCtrlForm::AfterLoad() { TVynmodelcompform::AfterLoad(); }

void TCtrlForm::AfterModelLoad() {
  TVynmodelcompform::AfterModelLoad();
  AfterLoad();
}

void TCtrlForm::CustomWriteToXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomWriteToXML(ParentXmlNode);
  // The map is written even without a frame, but then never as local data.
  if (FMap)
    FMap->WriteMapToXml(ParentXmlNode, "CtrlMap",
                        FCtrlMapControlFrame && FCtrlMapControlFrame->MapLocal());
}

void TCtrlForm::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomReadFromXML(ParentXmlNode);
  // Map data are read from the project only if the map is kept there. The base class reads first,
  // so MapLocal is asked after its part of the node has been taken in.
  if (FMap && FCtrlMapControlFrame && FCtrlMapControlFrame->MapLocal())
    FMap->ReadMapFromXml(ParentXmlNode, "CtrlMap");
}

void TCtrlForm::MapFileNameFldAfterRead() {
  // Hands the file name from an older project to the map frame, which holds it from then on. The
  // interpolation choice below is passed on in the same way, with item 1 standing for quadratic.
  if (FCtrlMapControlFrame) FCtrlMapControlFrame->SetMapFileNameText(FMapFileNameFld->Text());
}

void TCtrlForm::MapInterpolTypeAfterRead() {
  if (FCtrlMapControlFrame)
    FCtrlMapControlFrame->SetQuadraticInterpolation(FMapInterpolType->ItemIndex() == 1);
}

void TCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TVynmodelcompform::GeneralDataToLines(Lines);
  TEditToLines(Lines, FInput1->EditLabel().Caption, "", *FInput1);
  // The time constant is listed only where it has an effect; its enabled state already says so.
  if (FTimeConst1NumFld->Visible() && FTimeConst1NumFld->Enabled())
    TEditToLines(Lines, FTimeConst1NumFld->EditLabel().Caption, "", *FTimeConst1NumFld);
}

void TCtrlForm::DesignDataToLines(TStrings& Lines) {
  TVynmodelcompform::DesignDataToLines(Lines);
  TEditToLines(Lines, FInput1des->EditLabel().Caption, "", *FInput1des);
}

void TCtrlForm::TransientDataToLines(TStrings& Lines) {
  if (!FTransGrid->Visible() || FTransGrid->RowCount() <= 2) return;
  Lines.push_back(" ");
  Lines.push_back("Series control input data:");
  // The 26 dashes underline the heading exactly.
  Lines.push_back(std::string(26, '-'));
  std::bitset<256> Columns;
  // The set has room for 256 columns and its index operator does not check, so the loop stops
  // there. Hidden columns stay out of the report.
  for (int c = 0; c < FTransGrid->ColCount() && c < 256; ++c)
    Columns[std::size_t(c)] = FTransGrid->Columns()[c].Visible();
  FTransGrid->AddToLines(Lines, Columns, "   ", 20, true);
}

// ---- the dialog -------------------------------------------------------------------------------------

void TCtrlForm::FormShow() {
  TVynmodelcompform::FormShow();
  if (FMap && FCtrlMapControlFrame) {
    // The binding has five places and a schedule map uses the first two, for its inputs X and Y.
    // The empty names mark the rest as unused.
    TMapFrameBinding B;
    B.FieldNames = {"Xin", "Yin", "", "", ""};
    B.ParNames = {"Xin", "Yin", "", "", ""};
    B.MapIDstring = "Controller map";
    B.ParTypes = {ptNone, ptNone, ptNone, ptNone, ptNone};
    FCtrlMapControlFrame->InitializeMapControlFrame(*this, FMap.get(), B, true);
  }
}

void TCtrlForm::FormActivate() {
  FTransGrid->FocusCell(1, 1);
  const TModelform* M = OwningModelForm();
  FTransGrid->SetConfirmDelete(M && M->Options.ConfirmGridRowDel);
}

void TCtrlForm::OKbtnClick() {
  TVynmodelcompform::OKbtnClick();
  if (ModalResult() != mrOk) return;
  // The map is saved only after the base class has accepted the dialog. If that fails, the result
  // is taken back, so the window stays open and the user can correct the map.
  if (FCtrlMapControlFrame && !FCtrlMapControlFrame->SaveMapDataToModel()) SetModalResult(mrNone);
}

void TCtrlForm::TransGraphBtnClick() {
  GridGraphWindows().ShowGraph(TGridGraphWindow::TransInputGraphForm, this, *FTransGrid);
}

void TCtrlForm::Ctrl1DScheduleGraphBtnClick() {
  GridGraphWindows().ShowGraph(TGridGraphWindow::ScheduleGraphForm, this, *FTableNumGrid);
}

void TCtrlForm::PopupMenu1Popup(const TNumGrid& Grid) {
  // Time editing is offered for the series grid alone. It is recognised by the name given in the
  // constructor, so the two must be changed together.
  PopupMenu1.Edittime1Visible = Grid.Name() == "TransGrid";
}

void TCtrlForm::Edittime1Click(TNumGrid& Grid) {
  // The cast leaves other grids untouched, as they have no time column to edit.
  if (auto* T = dynamic_cast<TTimeSeriesGrid*>(&Grid)) T->TimeEditDialog(T->Row());
  SetTableTitle();
}

void TCtrlForm::Insert1Click(TNumGrid& Grid) {
  Grid.InsertRow(Grid.Row());
  SetTableTitle();
}

void TCtrlForm::Add1Click(TNumGrid& Grid) {
  // Inserting at the row count puts the new row behind the last one, while Insert1Click puts it at
  // the selected row.
  Grid.InsertRow(Grid.RowCount());
  SetTableTitle();
}

void TCtrlForm::Delete1Click(TNumGrid& Grid) {
  Grid.DeleteARow(Grid.Row());
  SetTableTitle();
}

void TCtrlForm::Paste1Click(TNumGrid& Grid) {
  Grid.PasteFromClipboard();
  SetTableTitle();
}

void TCtrlForm::Copytoclipboard1Click(TNumGrid& Grid) {
  Grid.CopyToClipboard();
  SetTableTitle();
}

}  // namespace vyn
