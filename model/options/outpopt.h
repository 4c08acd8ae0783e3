// The output options of a configuration or case ("OutpOptions"): which parameters the components,
// the flight conditions and the system write, how result tables and operating-point reports are
// written, how output names are made, the display formats of every parameter kind, the gas
// composition output, the calculated columns, and debug output.
//
// The component page shows and sets the components' own output check boxes (same names as the
// boxes on the output page of the gas path component forms), for one component or for all gas path
// or all turbomachinery components at once; the flight-condition page does the same for the flight
// conditions form. Those pages are written to their owners only by "Apply Changes" or by OK's
// question.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "model/options/optionform.h"
#include "model/output/vyntable.h"
#include "numfields/numgrid.h"
#include "numfields/timeseriesgrid.h"

namespace vyn {

class TFormFlyCon;

// Implemented by the gas path component base form (TGasiocompform) and its descendants: how the
// output options reach a component's output check boxes. A component form without it gets the
// common part (SetOutputOptionsFromList below) and no propagation along its links.
class IComponentOutputOptions {
 public:
  virtual ~IComponentOutputOptions() = default;
  // The entry-side boxes take the state of the upstream components' exit-side boxes.
  virtual void GetOutputOptionsFromLinkedComponents() = 0;
  // The upstream components' exit-side boxes take the state of this component's entry-side boxes.
  virtual void SetINOutputOptionsInLinkedComps() = 0;
  // Applies the model's central list (Name=True/False). ShaftIDList gathers the shafts already
  // given speed outputs: a turbomachinery component keeps "Onrpm" and "Onperc" only when its shaft
  // is not yet listed, and then lists it.
  virtual void SetOutputOptionsFromList(const std::vector<std::string>& List, bool DoSetMapParms,
                                        std::vector<std::string>& ShaftIDList) = 0;
  // Compressors, fans, turbines and the like ("All Turbo Components").
  virtual bool IsTurbomachinery() const { return false; }
  // Whether the component outputs its shaft's speed ("Onrpm" or "Onperc"), and that shaft.
  virtual bool OutputsShaftSpeed(std::string& /*ShaftID*/) const { return false; }
};

// The common part of applying the central list: every listed check box that the form shows (its
// parent a visible group box or a tab sheet) is set to the listed value.
void SetOutputOptionsFromList(TVyncompform& Form, const std::vector<std::string>& List);

class TOutputOptions : public TModelOptionForm {
 public:
  explicit TOutputOptions(TModelform* AModel = nullptr);
  ~TOutputOptions() override;
  std::string ClassName() const override { return "TOutputOptions"; }
  std::string IDstr() const override { return Caption(); }

  static constexpr const char* AllGasPathComponents = "All Gas Path Components";
  static constexpr const char* AllTurboComponents = "All Turbo Components";

  TPageControl* PageControl1;
  TTabSheet *OutpParamTSheet, *OutpTablesTSheet, *OPReportTSheet, *OutpIDTSheet, *FormatsTSheet, *GasCompTSheet,
      *CalcExprTSheet, *DebugTSheet;
  // ---- "Output Parameters"
  TPageControl* OutpParamPageControl;
  TTabSheet *CompTSheet, *FlAmbTSheet, *SysPerfTSheet;
  TGroupBox* CompOutputGroup;  // "Set output parameters for (a set of) component models"
  TCheckFld *Ocompnrs, *Ostatnrs;
  TCheckFld *Optin, *Optout, *Opsin, *Opsout, *Opr, *Odp;
  TCheckFld *Ottin, *Ottout, *Otsout, *Otsin, *Odt;
  TCheckFld *Owin, *Owout, *Owcin, *Omach, *Ov, *Oa;
  TCheckFld *OHSin, *OHSout, *Odhds, *Ovoldyn, *Oheatsink, *OHeatX, *OGCin, *OGCout;
  TCheckFld *OCpGmRhoRin, *OCpGmRhoRout, *ORNIRein, *ORNIReout;
  TCheckFld *Owbleed, *Owfrac, *Otbleed, *Ohbleed, *Opbleed;
  TCheckFld *Oncperc, *Odhw, *Oeta, *Otq, *Obetamap, *Oetapoly, *OWerr, *Oncomprpm, *Oncompperc, *Osm;
  TCheckFld *OIGVangleCheckFld, *Omapscalefact, *Omappars, *Onrpm, *Onperc;
  TComboBoxFld* ComponentsComboBoxFld;
  TButton *ApplyParamSettingButton, *EditCompButton;
  TGroupBox* FlAmbOutputGroup;
  TCheckFld *Ozp, *Odts, *Ops, *Ots, *Orho, *Omn, *Ovt, *Ovc, *Opdyn, *OGC;
  TCheckFld *Ohummass, *OHumvol, *OHumrel, *Ompercliquid, *Opt, *Ott;
  TButton *ApplyFlAmbCondButton, *RefreshBitBtn;
  TCheckFld *Owf, *Ow, *Oatot, *Oopr, *Oa0, *Oa1, *Otsfc, *Ofn, *Ofg, *Ord, *Oinstalled, *ODspill, *ODaftbody;
  TCheckFld *Opwshaftsfc, *Opwshaft;
  TGroupBox* ClearGroup;
  TRadioBtnFld *AllMdlCompsRadioButtonFld, *FlAmbCondRadioButtonFld, *GlobalRadioButtonFld;
  TButton* ClearOutpParamButton;
  // ---- "Output Tables"
  TGroupBox *DesignPointGroup, *SeriesGroup, *StStGroup, *CommentGroup;
  TCheckFld *DPTableOutConfirm, *DesignOutput, *DtableAuto, *AddBreakAfterInitDesignBeforeStSt,
      *InitDPTableOutConfirm, *TransTableAuto, *StartSeriesAddCheckFld, *SSTabOutConfirm, *SStableAuto, *StStOutput;
  TCheckFld *StStComment, *StStSeriesComment, *DesignComment, *TransientComment;
  TCheckFld *TableClearSaveAsConfirmCheckFld, *CaseNodeNumberToCommentCheckFld, *UserdefinedTextToCommentCheckFld;
  TRadioGrpFld* UserSpecCommentRadioGrpFld;
  TStringFld* UserSpecCommentStringFld;
  // ---- "Oper.Point report"
  TPanel* ReportModePanel;
  TRadioBtnFld *ReportAutoClear, *ReportAppend;
  TCheckFld *NoEmptyComps, *AutoReport, *ConfirmSaveOnexitCheckFld;
  TGroupBox* ReportDataGroup;
  TCheckFld *StationTableCheckFld, *CompOutputCheckFld, *CalcExprCheckFld, *GlobalPerfCheckFld, *AmbCondCheckFld;
  // ---- "Output Identification"
  TRadioGrpFld* OutpParamIDRadioGrpFld;
  TCheckFld* WarnDuplParNameCheckFld;
  // ---- "Formats"
  TCheckFld* UseCustomFormatsCheckFld;
  TNumGrid* FormatsNumGrid;
  TButton* ResetStdFormatsButton;
  // ---- "Gas Composition"
  TCheckFld* GC_FAR;
  TRadioGrpFld* M_or_V;
  TCheckListBoxFld* GCoutputlist;
  // ---- "Calculated Expressions"
  TNumGrid* CalcColGrid;
  TComboBoxFld* DataFieldComboBox;
  TNumGridNavigator* NumGridNavigator1;
  // "+", "-", "*", "/", "^", "(", ")": each inserts its caption into the expression.
  TPanel* OperatorPanel;
  std::vector<TButton*> OperatorButtons;
  // ---- "Debug"
  TCheckFld *DebugOutputConfirm, *DebugOutput, *StatesDebug, *JacobianDebug, *AutoErrorLogPopup,
      *LogErrorsinTextReport, *ChemEqCalcCheckFld;
  // ---- "Linear Model": the linear state-space model of every steady-state (series) point, and
  // its perturbations and power-setting control (an empty name: the first active control that
  // commands a component, for the model window's linear model command).
  TTabSheet* LinModelTSheet;
  TCheckFld *ABCDGenerateCheckFld, *ABCDCentralCheckFld;
  TNumFld *ABCDfdxdotNumFld, *ABCDfduNumFld;
  TComboBoxFld* ABCDPowerSettingComboBoxFld;
  // ---- "Graph Templates": the templates of the XY graph frames, one table all models share
  // ("GRAPHTEMPLATES.DB" in the application folder), opened when the form is created.
  TTabSheet* GraphTemplTSheet;
  TPanel* GraphTemplGrid;  // the table's rows (the Qt face shows and edits them)
  TButton* GraphTemplAppendButton;
  TVynTable GraphTemplTable{"GraphTemplates"};
  // "A": appends an empty template to be filled in.
  void GraphTemplAppendButtonClick();

  // Private state of a showing (not saved).
  bool DoSetMapParms = false;
  bool ResettingOutputOptions = false;
  bool OutputOptionsChanged = false;
  bool FlAmbOutputOptionsChanged = false;
  bool CalcColGridModified = false;
  std::vector<std::string> ShaftIDList;

  // ---- life cycle
  void FormCreate() override;
  void FormShow() override;
  // Offers the model's control components as the power setting (the name stays as stored); also
  // run when a model is loaded, so that the stored choice reads as the window shows it.
  void FillPowerSettingList();
  void OKbtnClick() override;
  // The formats read with the options are the program's formats from then on.
  void AfterRead() override;
  // A reset grid of formats holds the standard formats again (not empty cells).
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  void InitializeControlStates();
  void DebugOutputClick();

  // ---- component output settings
  void ComponentsComboBoxFldChange();
  void GetCentralizedControlStates(const std::string& CompName, bool DoStore);
  void ApplyParamSettingButtonClick();
  void EditCompButtonClick();
  void ClearOutpParamButtonClick();
  // The flight conditions' output boxes into this page / this page into the flight conditions.
  void RefreshBitBtnClick();
  void ApplyFlAmbCondButtonClick();
  // Sets every check box inside Control (group boxes inside it too).
  static void FindAndSetCheckFields(TControlBase& Control, bool Checked);

  // ---- formats
  void ResetStdFormatsButtonClick();
  void SetParFormatsFromGrid();
  // Custom formats from the grid, or the standard ones: the formats of every numeric field of the
  // program follow the options read or confirmed last.
  void UpdateParFormats();

  // ---- calculated columns
  int AddCalcColToGrid(const std::string& Fldname, const std::string& Exprstring, const std::string& AFormat,
                       const std::string& ACommentUnit);
  void DeleteCalcColFromGrid(const std::string& Fldname);
  bool ValidParName_and_Expression(const std::string& Name, const std::string& AnExpression);
  bool ValidateCalcColGrid();
  void InsertIntoExpressionGridCell(const std::string& Text, int Col);
  // Operator buttons insert their caption into the expression; a chosen column name goes into the
  // current map parameter column or the expression, with "$" for ".".
  void AddBtnClick(const std::string& Caption) { InsertIntoExpressionGridCell(Caption, 2); }
  void DataFieldComboBoxChange();
  void DataFieldComboBoxDropDown();
  void MoveCalcColRow(int Delta);
  // The caret of the open cell editor (bytes into the cell's text): insertions into that cell go
  // there. Another cell, or none reported, inserts at the end of the text.
  void SetCalcColCaret(int ACol, int ARow, std::size_t Caret);
  // After an insertion: the cell and the caret behind the inserted text, for the view to open the
  // cell's editor there again.
  std::function<void(int ACol, int ARow, std::size_t Caret)> OnCalcColCellInserted;
  // The ink of a calculated-column cell: red throughout a row whose status is neither empty nor
  // "OK"; 0 (the grid's own) otherwise.
  TColor CalcColGridCellInk(int ACol, int ARow) const;
  // "Copy to clipboard" of the grid's pop-up menu.
  void CopyCalcColGridToClipboard() { CalcColGrid->CopyToClipboard(); }
  // The grid was entered: OK checks it.
  void CalcColGridEnter() { CalcColGridModified = true; }

  // ---- read by the model
  bool SpecieSelected(TGas Specie) const;
  // Box switched on for the component Panel dropped on the model (off until then): when the
  // panel goes, the box is switched off again unless another panel it was switched on for
  // remains. A box the user had on is never switched on for a panel and stays as it is.
  void SwitchOnFor(const TVyncomp& Panel, TCheckFld& Box);
  void PanelGone(const TVyncomp& Panel);
  // The panels are gone with the model they were on (a node loaded): the boxes stay as they are.
  void ForgetSwitchedOn() { FSwitchedOnFor.clear(); }

 protected:
  void UpdateCoreOptions(TModelCoreOptions& Options) override;

 private:
  TCheckFld& AddOut(TControlBase* AParent, const std::string& AName, const std::string& ACaption,
                    bool AChecked = false);
  std::vector<TCheckFld*> CheckFieldsIn(const TControlBase& Control) const;
  std::vector<TVyncompform*> SelectedComponentForms(const std::string& Selection) const;
  TFormFlyCon* FlightConditionsForm() const;
  void OptinClick();
  void OzpClick();
  void GetOrSetCheckFieldsStateFromFlAmbCond(bool DoSet);
  std::vector<TCalcColumnDef> GridCalcColumns() const;
  void CalcColumnsToGrid(const std::vector<TCalcColumnDef>& Rows);
  // The calculated columns as last taken from the grid into the model, or from the model into
  // the grid.
  std::vector<TCalcColumnDef> FCalcColumnsTaken;
  // The caret of the calculated-column grid's cell editor and its cell, for insertions.
  std::size_t FCaret = std::string::npos;
  int FCaretCol = -1, FCaretRow = -1;
  // The boxes switched on for dropped panels (SwitchOnFor), each with its panel.
  std::vector<std::pair<const TVyncomp*, TCheckFld*>> FSwitchedOnFor;
};

}  // namespace vyn
