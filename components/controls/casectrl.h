// The case control base: a model component that drives numeric input fields of other components
// (or of the ambient and flight conditions, under the name "Ambient Conditions") from a list of
// case control parameters.
//
// A parameter names a component and one of its numeric fields, is switched on or off, and has a
// value for single-point cases. In a series or transient case the series table TransGrid drives the
// fields instead: its rows are points (or times), column 0 the point number (or time), column 1 the
// "Break" mark, and parameter i has column TransGridValStarCol + i - 1. Descendants decide where the
// parameter list comes from (a grid of rows, three loops, or none).
//
// A case control takes no part in the solver. It is an unlinked component and so comes before the
// gas path in the calculation order: at the start of every model evaluation (CalcListBegin) it
// writes its values into the fields it drives and then has the flight conditions applied again, so
// that a written altitude or Mach number acts in the same evaluation. The fields are resolved and
// the values read once per operating point; an evaluation only compares and writes numbers.
//
// The Run button starts the calculation of the model's focused case.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/modelintf.h"
#include "model/vynctrl.h"

namespace vyn {

class TFormFlyCon;

// The component name a parameter uses for the model's ambient and flight conditions.
inline constexpr const char* AmbientConditionsName = "Ambient Conditions";

// Fills a one-column list grid with Start, Start + Incr, ... up to End, End itself in the last
// row (so the last step may be shorter). An empty start, end or increment (NaN) or an increment
// below 1e-14 gives one row holding Start (an empty row when Start is empty); an increment of the
// wrong sign gives the single value End. A list of more than 10000 values leaves the grid as it
// is. Values are internal (SI) values; the grid shows them in its column's unit.
void ResetValueListGrid(TNumGrid& Grid, double Start, double End, double Incr);

// A field title as a grid cell or a list shows it: line breaks become blanks.
std::string TitleOnOneLine(std::string Title);

// The pieces the case controls and the envelope scheduler build their forms from: a whole-number
// field (0 decimals, at most 100000), and the one-column list of values below start, end and
// increment (no title row, editable).
TNumFld& AddCountField(TOwnerControl& Owner, TControlBase* Parent, const std::string& Name,
                       const std::string& Caption, double Min, double Value);
TNumGrid& AddValueListGrid(TOwnerControl& Owner, TControlBase* Parent, const std::string& Name);

// The value a numeric field's text stands for now, also while it is being typed (the field takes
// its text over only when it is left); NaN for text that is no number (yet).
double FieldValueNow(TNumFld& Field);

class TCaseCtrlForm : public TCtrlForm, public ICaseControlForm {
 public:
  explicit TCaseCtrlForm(TVyncomp* AOwner);
  ~TCaseCtrlForm() override;
  std::string ClassName() const override { return "TCaseCtrlForm"; }

  // ---- run-time fields
  int TransGridValStarCol = 2;  // column of parameter 1 in TransGrid
  int LastBreakRow = -1;        // the series row whose break was handed to the model last
  // The candidate input fields of the component chosen last, sorted by their text.
  TInputNumFldList InputParameterStringList;
  bool InputChanged = false;  // a parameter choice or series option changed since the last show

  // ---- controls
  TButton& RunCaseBitButton() const { return *FRunCaseBitButton; }
  TButton& RenumberBitBtn() const { return *FRenumberBitBtn; }
  TTabSheet& OptionsTabSheet() const { return *FOptionsTabSheet; }
  TCheckFld& OWarnOnDisabledCtrlCheckFld() const { return *FOWarnOnDisabledCtrlCheckFld; }
  TGroupBox& GeneralModelOptionsGroupBox() const { return *FGeneralModelOptionsGroupBox; }
  // Show and set the model's general options; not stored with the case control.
  TCheckFld& AutoResetToDesignCheckBox() const { return *FAutoResetToDesignCheckBox; }
  TCheckFld& InputsBackToOriginalCheckBox() const { return *FInputsBackToOriginalCheckBox; }
  TGroupBox& SeriesOptionsGroupBox() const { return *FSeriesOptionsGroupBox; }
  TCheckFld& AutoBreakCheckFld() const { return *FAutoBreakCheckFld; }
  TCheckFld& AutoCfgStStSeriesOptionsCheckFld() const { return *FAutoCfgStStSeriesOptionsCheckFld; }
  TNumFld& NpointIntervalsNumFld() const { return *FNpointIntervalsNumFld; }
  TNumFld& FirstPointNrNumFld() const { return *FFirstPointNrNumFld; }

  // ---- new virtual operations, in slot order
  // Title (component name and field title, in bold), unit and visibility of parameter i's column.
  virtual void UpdateTransGridColumn(int i);
  virtual void UpdateTransGridColumns();
  // The model's general options "AutoDesReset" and "PreserveOrgInputData" into / from the two
  // boxes of "General Model Options".
  virtual void GetGeneralOptions();
  virtual void SetGeneralOptions();
  // Whether the values are written at all (the switch says no while it is off).
  virtual bool DoSetModelNumFldValuesForCalc() const { return true; }
  // The silent re-check of every parameter (a parameter whose field is gone loses its choice).
  virtual void CheckEnabled();
  // The per-parameter operations a descendant with parameters provides; the base has none.
  virtual void InitCaseCtrlPar(int /*i*/) {}
  virtual int CaseCtrlParCount() const { return 0; }
  // The value, in SI units, written for a single-point case.
  virtual double GetSinglePointValueForModelNumFld(int /*i*/) { return 0; }
  // Parameter i's column filled from its field; null (and the choice cleared) without a field.
  virtual TNumFld* ReSetCaseCtrlValuesFromModelNumFld(int i);
  // The series table at the model time, parameter i's column. False when the table cannot be
  // interpolated there (Value is then 0 and nothing may be written).
  virtual bool GetSeriesValueForModelNumFld(int i, double& Value);
  virtual TNumFld* GetCaseCtrlNumFld(int i);
  virtual std::string GetCaseCtrlNumFldValueText(int i);
  // Parameter i's field and the form holding it; null when either cannot be found (told, unless
  // the names are empty).
  virtual TNumFld* GetCaseCtrlInputFormAndNumFld(int i, TFieldForm*& InputForm);
  virtual bool CaseControlParValidForSimulation(int i, bool WarnDisabled, TNumFld*& NumFld);
  virtual bool SetCaseControlParState(int i, bool Warn);
  // After the model is loaded (the loop control refreshes its lists).
  virtual void UpdateCtrlInputLinks() {}
  bool CaseCtrlParActive(int /*i*/) const override { return false; }
  virtual std::string CtrlCompName(int /*i*/) const { return {}; }
  std::string CtrlNumFldName(int /*i*/) const override { return {}; }
  // The controlled field's ID string; empty when it cannot be found.
  virtual std::string CtrlNumFldTitle(int i);
  // Where the user finds parameter i in the window ("input row 2", "loop 3"): a run refused
  // for a parameter names it.
  virtual std::string CaseCtrlParPlace(int i) const;
  // Whether parameter i names a component the model does not hold.
  bool ParComponentMissing(int i) const;
  // Why parameter i has no field to set: the component it names is missing, or the field.
  std::string ParMissingText(int i) const;
  bool CaseControlActiveCheck() override;
  // The case types the control can run in (every one here). A case of another type refuses the
  // control when it is dropped there, before anything is placed or asked.
  virtual bool RunsInCaseType(TCaseType /*T*/) const { return true; }
  // The series case types (design series, steady-state series, transient).
  static bool IsSeriesCaseType(TCaseType T);
  // How a refusal names the control (its window's caption).
  virtual std::string CaseCtrlKindName() const { return Caption(); }

  // ---- ICaseControlForm
  int ComponentCaseControlIndex(const std::string& ACompName) const override;
  int NpointIntervals() const override;
  std::vector<std::string> CaseInputsNotTaken(bool ChangedOnly) override;

  // ---- operations
  void RenumberTransGridPoints();
  // The series options the run needs (model transient options, tables switched off, own table on).
  void SetTransOrStStOptions();
  void GetTransOrStStOptions();
  // Writes every active parameter's value into its field for this evaluation, with the automatic
  // break of a series. False, or a raised Vynexception naming the failure, fails the evaluation.
  bool SetModelNumFldValuesForCalc(TCalcMode Mode);
  bool SetModelNumFldValue(int i);
  // False, after the error message, when two parameters (active or not) drive the same field.
  bool DuplicatesCheck();
  // Another parameter on the same component and field, or 0.
  int DuplicateCaseControlParExists(int i);
  // The choice lists of the descendants' editors: every model component (this one aside) with
  // "Ambient Conditions" first; the candidate input fields of one of them.
  void UpdateModelCompComboBox(TComboBoxFld& Box, bool SetText, const std::string& Text);
  void UpdateInputNumFldComboBox(TComboBoxFld& Box, const std::string& ACompName,
                                 bool EditLabelsInsteadOfNames, const std::string& Text,
                                 bool Select);
  // The form a component name stands for: a model component, or the flight conditions under
  // "Ambient Conditions"; null when there is none.
  TFieldForm* CaseInputForm(const std::string& ACompName) const;

  // ---- overridden
  void InitializeControlStates() override;
  void AfterModelLoad() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;
  // The fields of the active parameters, which every point of a run writes (WriteRunParam).
  bool DrivesField(const TFieldForm& Form, const TControlBase& Field) const override;
  // It writes the values of its table and takes no input of its own.
  std::string PropUnusedWhy(const std::string& PropName) const override;
  bool CalcListBegin(TCalcMode Mode) override;
  void GeneralDataToLines(TStrings& Lines) override;
  // False, after an error naming the control and the case type, in a case whose type the
  // control does not run in (RunsInCaseType). A configuration's control serves the cases below it.
  bool CheckAllowCompInCfg(bool DoMessage) override;
  std::string CaseTypeRefusal() override;
  void DesignDataToLines(TStrings& /*Lines*/) override {}
  bool CheckComponent(TCalcMode Mode) override;
  bool ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) override;
  void CompCaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange) override;
  bool BeforeWriteToXmlCheck() override { return true; }
  bool SeriesTransientInputUsed() override { return true; }
  // The hidden Input1 of a case control is no input of the model: the series table holds the
  // parameters, so the field's own value stands.
  void SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                         TNumFld& NumFld) override;
  // Nor is it reset to a design value at design points (the switch keeps its position in it).
  void SetDesignInput() override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  virtual void RunCaseButtonClick();
  void RenumberBitBtnClick() { RenumberTransGridPoints(); }
  void TransGridNewRow(int ARow);
  void TransGridAfterDeleteRow(int ARow);
  void TransGridAfterClear();
  void TransTabSheetShow();
  virtual void ActiveCheckFldClick();
  void NpointIntervalsNumFldChange();
  void AutoCfgStStSeriesOptionsCheckFldClick();

 protected:
  bool SeriesCase() const;
  TCaseType CaseType() const;
  // The first data row of an empty series table gets the first point number (0 in a transient).
  void SetFirstRowPoint();

 private:
  // One active parameter of the present run, resolved once.
  struct TRunParam {
    int Index = 0;
    TNumFld* Fld = nullptr;
    double Value = 0;
  };
  // Resolves the active parameters' fields and sets up their columns (run start).
  void ResolveRunParams();
  // Reads the values of the present point (and the automatic break of a series); false when the
  // series table cannot be interpolated at the model time.
  bool ReadPointValues(TCalcMode Mode);
  bool WriteRunParam(const TRunParam& P);
  // The series row at or before the model time (the row whose break mark counts); -1 when the
  // table cannot be searched.
  int SeriesRowAtTime(double Time);
  void CheckAutoBreak(double Time);

  // The case type the control last met (none until the model was loaded or the case type
  // handled): what it derives from the type (the series options) follows a change of it only. A
  // case control dropped into the case runs the case type handling of every component, and the
  // controls already there meet no new type then.
  bool FParCaseTypeKnown = false;
  TCaseType FParCaseType = ctpNone;
  // Whether the series options set the model's transient options (start time, time step, output
  // interval, end time) in a case of type T, and the values they set.
  bool StepOptionsApply(TCaseType T) const;
  std::array<double, 4> StepOptionValues() const;
  // A change of the case type into T: the transient options are kept as they are before the
  // series steps first replace them, and put back (unless changed since) when the case turns
  // into a type that takes no steps.
  void KeepOrPutBackStepOptions(TCaseType T);
  std::optional<std::array<double, 4>> FKeptStepOptions;

  std::vector<TRunParam> FRunParams;
  bool FRunParamsResolved = false;
  bool FPointValuesRead = false;
  double FPointTime = 0;
  bool FPointSeries = false;

  TButton* FRunCaseBitButton;
  TButton* FRenumberBitBtn;
  TTabSheet* FOptionsTabSheet;
  TCheckFld* FOWarnOnDisabledCtrlCheckFld;
  TGroupBox* FGeneralModelOptionsGroupBox;
  TCheckFld* FAutoResetToDesignCheckBox;
  TCheckFld* FInputsBackToOriginalCheckBox;
  TGroupBox* FSeriesOptionsGroupBox;
  TCheckFld* FAutoBreakCheckFld;
  TCheckFld* FAutoCfgStStSeriesOptionsCheckFld;
  TNumFld* FNpointIntervalsNumFld;
  TNumFld* FFirstPointNrNumFld;
};

// Registers the case controls and the operating envelope scheduler by class name (call once at
// start-up, after RegisterModelClasses).
void RegisterCaseControlClasses();

}  // namespace vyn
