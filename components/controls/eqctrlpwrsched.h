// The power control: the power-lever control of an engine model.
//
// A power code (the lever setting, Input1 off design and Input1des at the design point) and a
// power mode select, through the schedule table SchedMapsNumGrid, the target of one scheduled
// output parameter: each table row is a power code (strictly ascending or descending), each column
// from FirstSchedColIndex on a power mode, and each cell either a constant target or the file name
// of a two-input map (mtGen2in1out) of two other output parameters (for instance flight Mach number
// and altitude). Between rows the target is linear in the power code; beyond the table the edge
// rows hold. The target is scaled so that the design power code and mode give the design-point
// value of the scheduled parameter ("No scaling" keeps it as it is). The control's equation drives
// the scheduled parameter to the target; the state it balances is as a rule the fuel flow of the
// fuel control it names, which it switches to "Free state" when activated.
//
// Cell maps hang on the grid's cells; maps stored in the project ("Local") live in MapGridXmlDoc
// and are written as the component's "TMapGrid" element. Before every point the cells are read
// into a table of numbers and maps, so an evaluation parses no text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/controls/eqctrlsched.h"
#include "maps/mapcontrol.h"
#include "maps/maphnd.h"

namespace vyn {

class TXmlDocument;

class TGenPwrCtrlSchedForm : public TSchedEqCtrlForm {
 public:
  explicit TGenPwrCtrlSchedForm(TVyncomp* AOwner);
  ~TGenPwrCtrlSchedForm() override;
  std::string ClassName() const override { return "TGenPwrCtrlSchedForm"; }
  // Its input is the power code its schedule maps are looked up at.
  std::string PropUnusedWhy(const std::string& PropName) const override {
    return PropName == "_CtrlInput1" ? TEqCtrlForm::PropUnusedWhy(PropName)
                                     : TSchedEqCtrlForm::PropUnusedWhy(PropName);
  }

  // ---- fields
  int FirstSchedColIndex = 1;  // the first power mode column
  // Where the map inputs and the scheduled output were found at the design point
  // (TModelform::NamedOutputValue); -1: not found.
  int MapXinIndex = -1, MapYinIndex = -1, SchedValIndex = -1;
  double SchedMapValue = 0;     // the present target, unscaled
  double SchedMapValuedes = 0;  // the target at the design power code and mode
  double ModelValuedes = 0;     // the design-point value of the scheduled parameter
  double SFschedval = 1;        // scale factor of the targets
  TCtrlForm* FuelctrlComp = nullptr;
  std::unique_ptr<TXmlDocument> MapGridXmlDoc;  // root "TMapGrid": the embedded cell maps

  // ---- controls
  TNumGrid& SchedMapsNumGrid() const { return *FSchedMapsNumGrid; }
  TNumGridNavigator& SchedMapsNumGridNavigator() const { return *FNavigator; }
  TComboBoxFld& PowerModeComboBoxFld() const { return *FPowerModeComboBoxFld; }
  TComboBoxFld& DesPowerModeComboBoxFld() const { return *FDesPowerModeComboBoxFld; }
  TComboBoxFld& FuelctrlCompnameComboBoxFld() const { return *FFuelctrlCompnameComboBoxFld; }
  TLabel& DesignScalingInfoLabel() const { return *FDesignScalingInfoLabel; }
  TComboBoxFld& MapOutComboBoxFld() const { return *FMapOutComboBoxFld; }
  TNumFld& SFsched() const { return *FSFsched; }
  TMapControlFrame& ScheduleMapFrame() const { return *FFrame; }
  TCheckFld& Omapsched() const { return *FOmapsched; }
  TCheckFld& OscaledSchedValue() const { return *FOscaledSchedValue; }
  // The map shown in the frame: that of the current cell, or of the last cell a look-up used.
  TMap2in_1out* CurrentMap() const { return FCurrentMap; }

  // ---- new virtual operations
  virtual void PowerCodeScheduleOrderMessage(const std::string& Comment);
  // Comment := "either ascending or descending"; true when the power code column is either.
  virtual bool GridPCOrderOK(std::string& Comment);

  // The target at the power code and mode of Mode (the design ones at cmDesign); false after a
  // reported failure.
  bool GetSchedValuefromMapGrid(TCalcMode Mode, double& Value);
  // Embedded cell maps into MapGridXmlDoc (what OK does).
  void SaveEmbeddedMaps();
  // Every cell map freed and read again from MapGridXmlDoc or its file.
  void ReloadCellMaps();

  // ---- overridden
  void Assign(const TControlBase& Source) override;
  void CustomReadFromXML(TXmlNode ParentXmlNode) override;
  void CustomWriteToXML(TXmlNode ParentXmlNode) override;
  void InitializeControlStates() override;
  void AfterLoad() override;
  bool CalcInit() override;
  bool CalcListEnd(TCalcMode Mode) override;
  bool RunComputes(const TControlBase& Field) const override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  bool InitMaps() override;
  TMapList GetMapList() override { return TSchedEqCtrlForm::GetMapList(); }
  void SetDesignInput() override;
  double GetModelValue() override;
  void CalcEquationError(TEqCtrlForm* Sender, double& E) override;
  void SetScheduleValueCaption() override;

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  bool FormClose() override;
  void FoundPutBack() override;
  void OKbtnClick() override;
  void ActiveCheckFldClick();
  void SchedMapsNumGridNewRow(int ARow);
  void SchedMapsNumGridCellChange(int ACol, int ARow);
  void SchedMapsNumGridClick() { SelectCellMap(FSchedMapsNumGrid->Col(), FSchedMapsNumGrid->Row()); }
  void SchedMapsNumGridBeforeDeleteRow(int ARow);
  void SchedMapsNumGridAfterDeleteRow(int ARow);
  void EditModeDescClick();
  void AddModeClick();
  void DeleteModeClick();
  void OpenFileTBItemClick();
  void ClearTBItemClick();
  void CtrlMapControlFrameNoMapScalingCheckFldClick();
  void SFschedChange();

 private:
  // A cell of the schedule as an evaluation reads it.
  struct TCell {
    bool IsNumber = false;
    double Number = 0;
    TMap2in_1out* Map = nullptr;
  };
  int ModeColumnCount() const { return FSchedMapsNumGrid->ColCount() - FirstSchedColIndex; }
  // The power codes of the present mode: Input1valdes (design) and Input1val (off design).
  void RefreshPowerCodes(TCalcMode Mode);
  // The cell's map, created when needed and loaded; null for an empty or numeric cell.
  TMap2in_1out* CellMap(int ACol, int ARow, bool Load, bool& LoadFailed);
  // Shows the cell's map in the frame.
  void SelectCellMap(int ACol, int ARow);
  bool CellValue(std::size_t Row, int ModeIndex, double& Value);
  // Number of mode columns and the strict order of the power code column (two rows or more).
  bool PowerCodeOrderOK();
  void RefillModeLists();
  void BuildRunTexts();
  // The owner the cell maps and the frame ask (the frame keeps it on this form's behalf).
  IMapOwner* MapOwner() { return FFrame->MapOwnerFor(*this); }

  TNumGrid* FSchedMapsNumGrid;
  TNumGridNavigator* FNavigator;
  TComboBoxFld* FPowerModeComboBoxFld;
  TComboBoxFld* FDesPowerModeComboBoxFld;
  TComboBoxFld* FFuelctrlCompnameComboBoxFld;
  TLabel* FDesignScalingInfoLabel;
  TComboBoxFld* FMapOutComboBoxFld;
  TNumFld* FSFsched;
  TMapControlFrame* FFrame;
  TCheckFld* FOmapsched;
  TCheckFld* FOscaledSchedValue;
  TMap2in_1out* FCurrentMap = nullptr;

  // The schedule of the present run: power codes and cells, row by row.
  std::vector<double> FPowerCodes;
  std::vector<TCell> FCells;  // row r, mode m at r * FModes + m
  int FModes = 0;
  bool FAscending = true;
  std::string FMapIDstr, FSchedvalmapName, FSchedvalName;
};

}  // namespace vyn
