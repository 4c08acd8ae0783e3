// The base form of every control component.
//
// A control has one control input, "Input1". Its value for each operating point comes from one of
// these sources: the field Input1 itself (a constant), the design value Input1des at the design
// point, a row of the series/transient table TransGrid interpolated at the model time (series and
// transients only, and only with more than one data row), or the expression in ExpressionFld,
// which the control's parser evaluates over the model's output parameters, a one-input table
// ("TABLEOUT"), the two-input schedule map ("MAPOUT"), the model time or series point ("TIME",
// "POINT") and one uniform and one standard-normal random number per operating point ("RANDOM",
// "GAUSS"). The commanded value (Input1valstst) passes a first-order lag (time constant
// TimeConst1NumFld) to give the actual value Input1val, which the controlled component reads.
//
// Subclasses call the inherited operations first and rely on Input1val, Input1valstst and
// Input1valdes being set when CalcNewStateStart and CalcListBegin return.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/transfunc.h"
#include "model/vynmodelcompf.h"
#include "numfields/numfld.h"
#include "numfields/timeseriesgrid.h"
#include "support/parser/jzparser.h"

namespace vyn {

// The pop-up menu of the two tables, as far as the program sets it.
struct TCtrlTableMenu {
  bool Edittime1Visible = true;
  std::string Edittime1Caption = "&Edit time";
};

class TCtrlForm : public TVynmodelcompform {
 public:
  explicit TCtrlForm(TVyncomp* AOwner);
  ~TCtrlForm() override;
  std::string ClassName() const override { return "TCtrlForm"; }

  // ---- fields
  std::string Input1_Name = "Input1";  // stem of the control's output names
  double Input1val = 0;                // actual input: the command after the lag
  double Input1valstst = 0;            // commanded input of the present point
  double Input1valdes = 0;             // design value
  // Added to the commanded input while the linear state-space model is generated (the power
  // setting step of GenerateABCD); 0 otherwise.
  double dInput1_ABCD = 0;
  int Input1FirstOrderFnr = -1;        // index of the lag in the model's TransFunctions
  int iSFxin = 1, iSFyin = 2, iSFout = 3;
  double RandomValueForNewStateCalc = 0;  // uniform in (0, 1), drawn once per operating point
  double GaussValueForNewStateCalc = 0;   // its standard-normal value
  bool ExpressionMayBeCaseControlled = true;
  // The lowest input 1 the series table takes, beside the bounds of the field Input1 (which it
  // takes as well): a table the user fills holds only values an engine can run (a fuel flow is
  // never negative), while the field takes what a solver or a case control hands it.
  double SeriesInput1Min = -1e300;
  // The series table's input column takes the bounds of the field Input1, no lower than
  // SeriesInput1Min, so that a typed, pasted or stored cell is checked as the field checks a value
  // (again whenever either changes).
  void TakeSeriesInput1Bounds();
  TJzParser CtrlEqParser;
  TCtrlTableMenu PopupMenu1;
  // Caret of the expression field (kept by the view); -1: after the last character.
  int ExpressionSelStart = -1;
  // Something was inserted into the expression: the view takes the caret to ExpressionSelStart.
  std::function<void()> OnExpressionInserted;

  // The schedule map and its frame; null when no map maker is installed.
  IScheduleMap* Map() const { return FMap.get(); }
  IMapControlFrame* CtrlMapControlFrame() const { return FCtrlMapControlFrame; }

  // ---- controls
  TCheckFld& ActiveCheckFld() const { return *FActiveCheckFld; }
  TNumFld& Input1() const { return *FInput1; }
  TGroupBox& ExpressionGroupBox() const { return *FExpressionGroupBox; }
  TStringFld& ExpressionFld() const { return *FExpressionFld; }
  TComboBoxFld& OutputParNameComboBox() const { return *FOutputParNameComboBox; }
  TButton& AddBtn() const { return *FAddBtn; }
  TButton& MinBtn() const { return *FMinBtn; }
  TButton& MultiplyBtn() const { return *FMultiplyBtn; }
  TButton& DividerBtn() const { return *FDividerBtn; }
  TButton& PowerBtn() const { return *FPowerBtn; }
  TButton& SpeedButton1() const { return *FSpeedButton1; }
  TButton& SpeedButton2() const { return *FSpeedButton2; }
  TNumFld& Input1des() const { return *FInput1des; }
  TTabSheet& TableTabSheet() const { return *FTableTabSheet; }
  TNumGrid& TableNumGrid() const { return *FTableNumGrid; }
  TComboBoxFld& TableInputComboBox() const { return *FTableInputComboBox; }
  TRadioGrpFld& TableInterpolType() const { return *FTableInterpolType; }
  TRadioGrpFld& TableExtrapolType() const { return *FTableExtrapolType; }
  TNumGridNavigator& NumGridNavigator2() const { return *FNumGridNavigator2; }
  TButton& Ctrl1DScheduleGraphBtn() const { return *FCtrl1DScheduleGraphBtn; }
  TTabSheet& MapTabSheet() const { return *FMapTabSheet; }
  TComboBoxFld& MapXinComboBoxFld() const { return *FMapXinComboBoxFld; }
  TComboBoxFld& MapYinComboBoxFld() const { return *FMapYinComboBoxFld; }
  TTabSheet& TransTabSheet() const { return *FTransTabSheet; }
  TTimeSeriesGrid& TransGrid() const { return *FTransGrid; }
  TNumGridNavigator& NumGridNavigator1() const { return *FNumGridNavigator1; }
  TCheckFld& TransEnable() const { return *FTransEnable; }
  TButton& TransGraphBtn() const { return *FTransGraphBtn; }
  TNumFld& TimeConst1NumFld() const { return *FTimeConst1NumFld; }
  TCheckFld& Oinput1() const { return *FOinput1; }
  TCheckFld& Oinput1cmd() const { return *FOinput1cmd; }
  TStringFld& MapFileNameFld() const { return *FMapFileNameFld; }
  TRadioBtnFld& MapLocalRadioBtnFld() const { return *FMapLocalRadioBtnFld; }
  TRadioBtnFld& MapFileRadioBtnFld() const { return *FMapFileRadioBtnFld; }
  TRadioGrpFld& MapInterpolType() const { return *FMapInterpolType; }

  // ---- new virtual operations, in slot order
  virtual void SetTransTabSheetVisibleEnabledState();
  // The focused case is a steady-state series or a transient and no case control is active.
  virtual bool SeriesTransientInputUsed();
  virtual void SetDesignInput();
  // Value <- NumFld; in series and transients the active table's row at the model time instead
  // (shown in NumFld within its bounds). DesValue is for subclasses.
  virtual void SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                                 TNumFld& NumFld);
  // The series/transient table applies: checked "Active", enabled, two data rows or more.
  bool SeriesTableActive() const;
  // In the present case every point of a run takes column Col of the series/transient table into
  // the field it drives (SetOffDesignInput): the field then shows a run's value.
  bool SeriesTableGives(int Col) const;
  bool RunDrives(const TControlBase& Field) const override;
  // Whether the control's design point reads Field, one of its stored fields: every one but its
  // off-design input (tagged as such: its first and second input, its expression), its series
  // table and the box that switches it on (the inputs of the points of a series or transient)
  // and what its own run computes. A control whose design point solves for its expression, or
  // whose choice decides what its design point reads, says so. The answer follows from the
  // control's own fields alone: the design point's source keeps a form's part until one of the
  // form's fields changes.
  bool DesignPointReads(const TControlBase& Field) const override;
  // The expression's value with every variable it uses refreshed. Raises (EMathParserError) when
  // the expression does not compile or cannot be evaluated.
  virtual double GetExpressionResultValue();
  // The control governs the speed of the shaft with this (trimmed) identifier or loads it. A free
  // power shaft that a control acts on finds its steady-state speed from its power balance.
  virtual bool ActsOnShaft(std::string_view /*AShaftID*/) const { return false; }
  // A setting the control cannot do without is missing or names nothing (no shaft, no parameter
  // chosen): Msg is shown as an error and the evaluation in progress fails (TShownError, no
  // second message), so the run the control cannot serve fails: no stand-in value lets it end
  // with success.
  [[noreturn]] void SettingMissing(const std::string& Msg, int HelpCtx,
                                   TMsgDlgButtons Buttons = mbOK);
  // What is said of a shaft ID the model does not have: none named, or the named one missing.
  // Kind tells which of the control's shafts ("PT ", "N2 "; empty for its only one).
  std::string MissingShaftText(const std::string& ID, const std::string& Kind) const;

  // ---- overridden
  void InitializeControlStates() override;
  void SetDescrLabelCaption() override;
  void AfterLoad() override;
  void AfterModelLoad() override;
  bool CalcInit() override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcListBegin(TCalcMode Mode) override;
  // Passes the commanded input (Input1valstst) through the input lag into Input1val and its
  // outputs. A control whose own evaluation computes its input calls it again with that input,
  // so that what it drives reads this evaluation's value; the lag takes its history from the
  // step before, so a second pass within an evaluation answers as one.
  void LagInput1(TCalcMode Mode);
  // Input 1 computed by the control's own evaluation off design: shown in its field as the run's
  // result and passed on (with a linear model's perturbation) through the lag at once.
  void ComputedInput1(TCalcMode Mode, double Value);
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& Lines) override;
  void TransientDataToLines(TStrings& Lines) override;
  bool CheckComponent(TCalcMode Mode) override;
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender, TVynXmlNode ACfgNode,
                                                  bool& AllowDelete,
                                                  const std::string& ANodeCfgIDPath) override;
  void InitializeMapControls() override;
  bool InitMaps() override;
  bool ControlActive(const TControlBase& AControl) override;
  bool ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) override;
  void EnableDisableControlsbyCaseTypeandCfg() override;
  void CompCaseTypeCheck() override;
  void CompCaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange) override;
  bool BeforeWriteToXmlCheck() override;
  const TPublishedProperties* PublishedProperties() const override;
  std::string PropUnusedWhy(const std::string& PropName) const override;
  // The control is switched off: its "Active" box, shown, is unchecked.
  virtual bool SwitchedOff() const;
  // What the control looks for to hand its input to (a bleed of its number, a component on its
  // control link that reads a control), and why nothing in the model under the present settings
  // takes it, naming the control; empty when something does, or when the control hands its input
  // to no other component. A control that binds nothing would run with success and move nothing:
  // the model refuses the run's start with this text (RunStartFault), and the lists offer none of
  // its values.
  virtual std::string BindsNothingWhy() const { return {}; }
  // Why a value this control drives by name, as its last binding found it, is driven by another
  // component as well (TDrivenProperty::SharedFault), naming both and the value; empty when it is
  // the value's only driver or is switched off.
  virtual std::string SharedDriveFault() const { return {}; }
  // What refuses the run's start of a control that is not switched off: BindsNothingWhy, then
  // SharedDriveFault. Asked by the model after every component's CalcStart.
  std::string RunStartFault() const {
    if (SwitchedOff()) return {};
    const std::string Why = BindsNothingWhy();
    return Why.empty() ? SharedDriveFault() : Why;
  }

  // ---- expression variables
  // Sets the parser variable Name (as written, "$" standing for ".") and answers whether the name
  // is known: an output parameter, TABLEOUT, MAPOUT, TIME, POINT, RANDOM or GAUSS.
  bool SetParserVariableValue(const std::string& Name);
  void CtrlEqParserCheckVariable(TCustomParser* Sender, const std::string& Sname, bool& CheckOK,
                                 bool& VarIsNull);
  // Inserts S at the caret of the expression ("." written "$") and puts the caret after it.
  void InsertIntoExpression(const std::string& S);
  void AddBtnClick(TButton& Sender) { InsertIntoExpression(Sender.Caption()); }
  void OutputParNameComboBoxChange() { InsertIntoExpression(FOutputParNameComboBox->Text()); }

  // ---- published values
  double GetSFxin() const { return GetSF(iSFxin); }
  double GetSFyin() const { return GetSF(iSFyin); }
  double GetSFout() const { return GetSF(iSFout); }
  void SetSFxin(double Value) { SetSF(iSFxin, Value); }
  void SetSFyin(double Value) { SetSF(iSFyin, Value); }
  void SetSFout(double Value) { SetSF(iSFout, Value); }
  double GetCtrlInput1() const { return FInput1->Value(); }
  void SetCtrlInput1(double Value) { FInput1->SetValue(Value); }

  // ---- case type and activity
  // Design input may be edited: design and design series cases, and every node that is no case.
  bool DesignEnabled();
  void ActiveCheckFldClick();
  void TransEnableClick();
  // Warns that the input mode changed while the operating envelope scheduler controls this
  // component (unless the form was cancelled).
  void WarnIfOperatingEnvelopeCaseControlled();
  bool DeleteUnusedTransientInput(bool AlwaysEnforceXMLchanged, const std::string& EventDescription,
                                  const std::string& LastMsgLine, bool& DeleteAborted);
  void TransTabSheetShow();

  // ---- handlers
  void FormShow() override;
  // The form is activated (shown or brought to front); descendants seed their tables here.
  virtual void FormActivate();
  void OKbtnClick() override;
  void MapFileNameFldAfterRead();
  void MapInterpolTypeAfterRead();
  // The pop-up menu of a table (TransGrid or TableNumGrid).
  void PopupMenu1Popup(const TNumGrid& Grid);
  void Edittime1Click(TNumGrid& Grid);
  void Insert1Click(TNumGrid& Grid);
  void Add1Click(TNumGrid& Grid);
  void Delete1Click(TNumGrid& Grid);
  void Paste1Click(TNumGrid& Grid);
  void Copytoclipboard1Click(TNumGrid& Grid);
  void TableInputComboBoxChange() { SetTableTitle(); }
  // "&Graph" of the series table: the program's transient input graph shows it.
  void TransGraphBtnClick();
  // "&Graph" of the one-input table: a schedule graph window of its own.
  void Ctrl1DScheduleGraphBtnClick();

 private:
  double GetSF(int Index) const { return FMap ? FMap->ScaleFactor(Index) : 1.0; }
  void SetSF(int Index, double Value) {
    if (FMap) FMap->SetScaleFactor(Index, Value);
  }
  void SetTableTitle();
  // Design or off-design input of input 1 for the mode.
  void SetInput1(TCalcMode Mode);
  // Output names and message texts used at every evaluation, made once per run and point.
  void PrepareRunTexts();
  // A variable of the compiled expression, resolved once when it compiles.
  enum class TVarKind { Output, TableOut, MapOut, Time, Random, Gauss };
  struct TParserVar {
    TVarKind Kind;
    std::string OutputName;        // Output: the parameter name with "." for "$"
    double* Cell = nullptr;        // the parser's cell of the variable
  };
  // Classifies a variable name; false for a name the control does not know.
  bool ResolveParserVariable(const std::string& Name, TParserVar& Var) const;
  // The value of a resolved variable; false (after a message for TABLEOUT and MAPOUT) when it
  // has none.
  bool ParserVariableValue(const TParserVar& Var, double& Value);
  bool TableOutValue(double& Value);
  bool MapOutValue(double& Value);
  void CompileExpression();

  std::unique_ptr<IScheduleMap> FMap;
  IMapControlFrame* FCtrlMapControlFrame = nullptr;
  TFirstOrder* FInput1Lag = nullptr;
  std::string FOutName1, FOutName1cmd, FMapIDstr;
  // The expression compiled last and its variables.
  std::string FCompiledExpression;
  bool FExpressionCompiled = false;
  std::vector<TParserVar> FParserVars;

  TCheckFld* FActiveCheckFld;
  TNumFld* FInput1;
  TGroupBox* FExpressionGroupBox;
  TStringFld* FExpressionFld;
  TComboBoxFld* FOutputParNameComboBox;
  TButton *FAddBtn, *FMinBtn, *FMultiplyBtn, *FDividerBtn, *FPowerBtn, *FSpeedButton1,
      *FSpeedButton2;
  TNumFld* FInput1des;
  TTabSheet* FTableTabSheet;
  TNumGrid* FTableNumGrid;
  TComboBoxFld* FTableInputComboBox;
  TRadioGrpFld* FTableInterpolType;
  TRadioGrpFld* FTableExtrapolType;
  TNumGridNavigator* FNumGridNavigator2;
  TButton* FCtrl1DScheduleGraphBtn;
  TTabSheet* FMapTabSheet;
  TComboBoxFld* FMapXinComboBoxFld;
  TComboBoxFld* FMapYinComboBoxFld;
  TTabSheet* FTransTabSheet;
  TTimeSeriesGrid* FTransGrid;
  TNumGridNavigator* FNumGridNavigator1;
  TCheckFld* FTransEnable;
  TButton* FTransGraphBtn;
  TNumFld* FTimeConst1NumFld;
  TCheckFld* FOinput1;
  TCheckFld* FOinput1cmd;
  TGroupBox* FMapStorageGroupBox;
  TStringFld* FMapFileNameFld;
  TRadioBtnFld* FMapLocalRadioBtnFld;
  TRadioBtnFld* FMapFileRadioBtnFld;
  TRadioGrpFld* FMapInterpolType;
};

}  // namespace vyn
