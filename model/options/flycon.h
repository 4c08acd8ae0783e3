// The ambient and flight conditions of a model (TFormFlyCon, the "AmbConditions" element of a
// configuration or case): one set for the design point, one for off-design calculations, and a
// table of conditions over time or series points.
//
// From each set the form computes the standard atmosphere (or takes custom static conditions),
// the two air speeds not given, the total conditions and the humid air composition. Before every
// model evaluation the model asks it for the conditions of the calculation mode and the present
// time (SetAmbConditions); the form then fills AmbConditions(), which every inlet reads as the
// free-stream state. It also hands its ambient outputs to the model, writes its section of the
// model data report, restores its inputs after runs driven by a case control, and offers its
// inputs by name to the property control.
//
// SetAmbConditions runs at the start of every evaluation: when nothing changed since the last
// call it writes nothing into the fields, so the solver's evaluations allocate nothing here.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/compbase/vyncompform.h"
#include "model/options/optionform.h"
#include "numfields/timeseriesgrid.h"

namespace vyn {

// The ten numeric fields of one set of conditions, in the order SetFields and GetFields take
// them; a null field is skipped.
struct TAmbFields {
  TNumFld *Zp = nullptr, *dTs = nullptr, *Ps = nullptr, *Ts = nullptr, *Rho = nullptr, *Pt = nullptr,
          *Tt = nullptr, *Mach = nullptr, *Vt = nullptr, *Vc = nullptr;
};
// Writes Zp, dTs, Ps, Ts, Rho, Pt, Tt, Mach, Vt and Vc of Amb into the fields (a field already
// holding the value is left as it is).
void SetFields(const TAmbConditions& Amb, const TAmbFields& Fields);
// Reads the ten values back from the fields.
void GetFields(TAmbConditions& Amb, const TAmbFields& Fields);

class TFormFlyCon : public TModelOptionForm, public IFlightConditions {
 public:
  explicit TFormFlyCon(TModelform* AModel = nullptr);
  ~TFormFlyCon() override;
  std::string ClassName() const override { return "TFormFlyCon"; }
  std::string IDstr() const override { return "Ambient / Flight conditions"; }

  // The controls of one page of conditions (design: "...des" names, off-design: plain names).
  struct TConditionControls {
    TTabSheet* Page = nullptr;
    TRadioGrpFld* AtmosModelType = nullptr;
    TAmbFields Fields;
    TRadioGrpFld* SpeedType = nullptr;
    TRadioGrpFld* HumiditySpec = nullptr;
    TNumFld *HumMassPerc = nullptr, *HumVolPerc = nullptr, *HumRelPerc = nullptr, *MassPercLiq = nullptr;
  };

  // ---- data
  int LastBreakRow = 0;
  TAmbConditions TempAmbConditions{};
  TAmbConditions OffDesignAmbConditions{};
  double Hummperc = 0, Humvperc = 0, Humrperc = 0;  // humidity of the set handed to the model
  double Hummpercliq = 0;                           // mass % of liquid water in AmbConditions()
  // The conditions of the present calculation (read by the components) and the design set.
  const TAmbConditions& AmbConditions() const override { return FAmbConditions; }
  const TAmbConditions& DesignAmbConditions() const override { return FDesignAmbConditions; }
  TFieldForm* InputForm() override { return this; }
  // The linear state-space model steps the total pressure and temperature of the present
  // conditions (SetAmbConditions is not asked in cmGenerateABCD) and puts them back.
  TAmbConditions* ABCDAmbConditions() override { return &FAmbConditions; }

  // ---- controls
  TPageControl* PageControl1;
  TConditionControls Design, OffDesign;
  TButton* SpeedButton1;  // "Reset to Design conditions"
  TTabSheet* TransTabSheet;
  TTimeSeriesGrid* TransGrid;
  TNumGridNavigator* NumGridNavigator1;
  TCheckFld* TransEnable;
  TButton *EditButton, *EditTimeButton;
  TTabSheet* OutpOptTSheet;
  TCheckFld *Ozp, *Odts, *Ops, *Ots, *Orho, *Omach, *Ovt, *Ovc, *Opdyn, *Opt, *Ott, *OGC;
  TCheckFld *Ohummass, *OHumvol, *OHumrel, *Ompercliquid;
  TButton* ButtonApply;
  TComboBoxFld* UnitsCBoxFld;

  // ---- computing the two sets
  void RefreshDesignCond() { RefreshCond(Design, FDesignAmbConditions); }
  void RefreshOffDesignCond() { RefreshCond(OffDesign, OffDesignAmbConditions); }

  // ---- the table
  // The table gives every point of a series or transient its off-design set.
  bool TableActive() const;
  bool TableDrivesInCase() const;
  // Runs Do with every field of the two sets a run writes into (the ten values, the atmosphere
  // model) and whether it is of the off-design set.
  void ForEachSetField(const std::function<void(TControlBase&, bool)>& Do) const;
  void GetTransRowData(int Row, TAmbConditions& Amb, TRadioGrpFld& AtmosModelType);
  void SetTransRowData(int Row, const TAmbConditions& Amb, const TRadioGrpFld& AtmosModelType);
  void Set_or_ClearBreak(int Row, bool Checked);
  bool BreakActive(int Row) const;
  // Completes every row after a paste that reached column ACol: the atmosphere model and the air
  // speed follow from the values given; stops at the first row that fails (message 85102).
  void TransGridAfterPaste(int ACol);
  void TransGridAfterClear();
  void ToggleAllBreaks(int How);  // 0 enable, 1 disable, 2 invert

  // ---- the table's commands (its pop-up menu and buttons)
  // The row editor for the current row; in the "Brk" column the row's break mark toggles instead.
  void Edit1Click() { RowEdit(TransGrid->Row()); }
  void Edittime1Click();
  void Insert1Click();
  void Add1Click();
  void Delete1Click();
  void Paste1Click();
  void Copytoclipboard1Click();
  void ToggleBrk1Click();
  void EnableAll1Click() { ToggleAllBreaks(0); }
  void DisableAll1Click() { ToggleAllBreaks(1); }
  void InvertAll1Click() { ToggleAllBreaks(2); }
  // One entry of the pop-up menu: an empty caption is a separator, an entry with Items a submenu.
  struct TMenuEntry {
    std::string Caption;
    std::function<void()> OnClick;
    bool Checked = false;
    bool Checkable = false;
    std::vector<TMenuEntry> Items;
  };
  // The pop-up menu as it opens (PopupMenu1Popup): "&Toggle Brk" checked when the current row's
  // break mark is active.
  std::vector<TMenuEntry> PopupMenu1Popup();

  // ---- units and states
  TUnitSystem FlyConUnitSystem() const;
  void SetUnits() override;
  void AfterModelLoad();
  void InitializeControlStates();
  bool ControlActive(const TControlBase& Control) const;
  bool ControlActiveForCfgAndCase(const TControlBase& Control, bool IncludeTag0) const;
  // A control on the pages (the output page aside) that the model's selected node does not let
  // the user edit, as the form and the model stand now.
  bool LocksInput(const TControlBase& Control) const override;
  void EnableDisableControlsbyCaseTypeandCfg();
  // The numeric inputs a case control may vary, sorted by name (display ID with
  // EditLabelsInsteadOfNames); answers their number.
  int GetInputNumFldList(std::vector<std::pair<std::string, TNumFld*>>& AStringList, bool EditLabelsInsteadOfNames);
  bool SeriesTransientInputUsed() const;
  void CaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange);
  void CaseTypeCheck();
  bool BeforeWriteToXmlCheck();
  void TransTabSheetShow();
  // Deletes the table's data when the case does not use them and the environment option says so
  // (the model asks first); false when the user cancelled.
  bool DeleteUnusedTableData(const std::string& LastMsgLine, const std::string& EventDescription,
                             bool AlwaysEnforceXMLchanged, bool& Aborted);
  // The row editor: edits Row and its model type (0 ISA, 1 ISA+, 2 Custom) in the unit system
  // given; true on OK. Without it the program's row editor (EditTransFlyConRow) is shown.
  std::function<bool(TAmbConditions& Row, int& AtmosModelType, const std::string& Caption, TUnitSystem Units)>
      OnEditRow;
  // The model has an operating envelope scheduler (asked of the control components' layer).
  std::function<bool()> HasOperatingEnvelopeScheduler;
  void WarnOperatingEnvelopeCaseControlled(const TControlBase& Sender);

  // ---- dialog handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void AfterRead() override;
  // A reset table holds one row again, the off-design set.
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  void ButtonApplyClick();
  void CancelbtnClick();
  void PageControl1Changing(bool& AllowChange);

  // ---- the calculation side (IFlightConditions)
  bool SetAmbConditions(TCalcMode CalcMode, double AtTime) override;
  void ResetToDesign() override;
  bool CalcInit() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcFinish(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode /*CalcMode*/) override { return true; }
  // The conditions' table, switched on with two rows or more, ends a series or transient at its
  // last row at the latest.
  bool TransientInputEndTime(double& EndTime) const override;
  bool TransientInputStartTime(double& StartTime) const override;
  const TNumGrid* TransientInputSeries() const override;
  // A set's values and atmosphere model show a run's where the table gives the off-design set its
  // points in the present case, or a case control drives one of the set's values (what is computed
  // from it moves with it).
  bool RunDrives(const TControlBase& Field) const override;
  bool RunComputes(const TControlBase& Field) const override;
  bool OffDesignInput(const TControlBase& Field) const override {
    return &Field == TransGrid || &Field == TransEnable;
  }
  const TControlBase* OutputPage() const override { return OutpOptTSheet; }

  // ---- output and report
  // The selected ambient values, through the model's AddToOutput.
  void OutputDataTo(TOutputTarget OutputTarget) override;
  void FormDataToLines(TStrings& Lines) override;

  // ---- published values by name ("__Mach", "__Zp", "__dTs", "__Vt", "__Vc", "_Ps", "_Ts")
  virtual void GetProperties_into_ComboBox(TComboBoxFld& ComboBox, const std::string& PropKeyStr);
  virtual bool PropActive(const std::string& PropName);
  // Why the present settings make no use of the property ("is not used by the off-design model
  // ISA"); empty when PropActive accepts it.
  std::string PropUnusedWhy(const std::string& PropName);
  void GetPropertyList(TStrings& List, const std::string& PropKeyStr);
  // The field behind the property of exactly that name (after trimming), or null.
  TNumFld* GetProperty(const std::string& PropName) const;
  static std::string GetPropNameFromStr(const std::string& APropNameStr) {
    return TVyncompform::GetPropNameFromStr(APropNameStr);
  }
  double GetPropertyValue(const std::string& PropNameText);
  void SetPropertyValue(const std::string& PropNameText, double Value);
  // Writes a value into the field behind a property (GetProperty): a design value held to the
  // field's bounds, an off-design static taken without the range message.
  void SetPropertyField(TNumFld& F, double Value);

 private:
  void BuildConditionPage(TConditionControls& C, bool IsDesign);
  // The table's columns as this form computes with them (13, kinds, the text columns "Type" and
  // "Brk") and at least one data row.
  void SetupTransGridColumns();
  void RefreshCond(TConditionControls& C, TAmbConditions& Amb);
  // After Apply or OK: false, with the reason of each set that could not be computed.
  bool SetsComputed();
  void InitializeConditionStates(TConditionControls& C);
  void SpeedCaptions(TConditionControls& C);
  void RowEdit(int Row);
  // Why a computed set may not be handed to a calculation: the value that is no number; empty
  // when it may.
  std::string ConditionsFault(const TAmbConditions& Amb, const char* SetName) const;
  // With a one-row table and the table page not shown, the off-design set goes into that row
  // (ButtonApplyClick); what was written last is remembered so that an unchanged set written into
  // untouched cells costs nothing.
  void WriteOffDesignIntoFirstRow();
  TAmbConditions FRow1Amb{};
  int FRow1Type = -1;
  std::vector<std::string> FRow1Texts;
  TAmbConditions FAmbConditions{};
  TAmbConditions FDesignAmbConditions{};
  // Why the set was last refused when computed (the atmosphere or the humidity it asks for cannot
  // be); empty when it was computed. The message is shown when the set is handed to a calculation
  // or applied in the dialog, not at every computation of the set the calculation does not use.
  std::string FDesignWhy, FOffDesignWhy;
  int FUnitsAtOpening = 0;
};

}  // namespace vyn
