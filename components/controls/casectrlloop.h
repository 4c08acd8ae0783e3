// The loop case control: three parameters, the loops 1, 2 and 3. Each names a component (or
// "Ambient Conditions") and one of its numeric input fields and holds a list of values, made from
// start, end and increment and editable afterwards. "Generate Series" fills the series table with
// every combination of the values of the active loops, loop 1 outermost and loop 3 fastest, so
// that a series sweeps up to three inputs at once.
#pragma once

#include <array>
#include <string>

#include "components/controls/casectrl.h"

namespace vyn {

class TLoopCaseCtrlForm : public TCaseCtrlForm {
 public:
  explicit TLoopCaseCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TLoopCaseCtrlForm"; }

  static constexpr int LoopCount = 3;

  // ---- the controls of loop k (1 .. 3); another k is a programming error (std::out_of_range)
  TGroupBox& LoopGroupBox(int k) const { return *Loop(k).Box; }
  TCheckFld& LoopActiveCheckFld(int k) const { return *Loop(k).Active; }
  TComboBoxFld& ModelCompComboBoxFld(int k) const { return *Loop(k).Comp; }
  TComboBoxFld& InpParComboBoxFld(int k) const { return *Loop(k).Par; }
  TComboBoxFld& CtrlCompNameComboBoxFld(int k) const { return *Loop(k).Comp; }
  TComboBoxFld& CtrlNumFldNameComboBoxFld(int k) const { return *Loop(k).Par; }
  TNumFld& LoopStartNumFld(int k) const { return *Loop(k).Start; }
  TNumFld& LoopEndNumFld(int k) const { return *Loop(k).End; }
  TNumFld& LoopIncrNumFld(int k) const { return *Loop(k).Incr; }
  TNumGrid& LoopNumGrid(int k) const { return *Loop(k).Grid; }
  TButton& LoopSpeedButton(int k) const { return *Loop(k).Refresh; }
  TButton& DeleteLoopInputButton(int k) const { return *Loop(k).Delete; }
  TLabel& LoopRefValStaticText(int k) const { return *Loop(k).RefVal; }
  TStringFld& ParSaveTitleStringFld(int k) const { return *Loop(k).SaveTitle; }
  TButton& GenSeriesButton() const { return *FGenSeriesButton; }
  TLabel& SinglePointWarnLabel() const { return *FSinglePointWarnLabel; }
  // The copy button that moves loop From to loop To.
  TButton& CopyButton(int From, int To) const;

  // ---- overridden
  void InitializeControlStates() override;
  void GeneralDataToLines(TStrings& Lines) override;
  bool RunsInCaseType(TCaseType T) const override { return IsSeriesCaseType(T); }
  std::string CaseCtrlKindName() const override { return "Loop case control"; }
  void InitCaseCtrlPar(int k) override;
  int CaseCtrlParCount() const override { return LoopCount; }
  double GetSinglePointValueForModelNumFld(int k) override;
  TNumFld* ReSetCaseCtrlValuesFromModelNumFld(int k) override;
  bool CaseControlParValidForSimulation(int k, bool WarnDisabled, TNumFld*& NumFld) override;
  void UpdateCtrlInputLinks() override;
  bool CaseCtrlParActive(int k) const override;
  std::string CtrlCompName(int k) const override;
  std::string CtrlNumFldName(int k) const override;
  std::string CaseCtrlParPlace(int k) const override;

  // ---- operations
  // The series of every combination of the active loops' values; false when it was not made.
  bool GenerateSeries();
  // The value list of a loop from start, end and increment (see ResetValueListGrid).
  void ResetLoopPointsNumGrid(TNumGrid& Grid, double Start, double End, double Incr) {
    ResetValueListGrid(Grid, Start, End, Incr);
  }
  // Before a run or OK with changed input: "Input has changed. Re-regenerate series?" Yes
  // generates, No goes on, Abort answers false.
  bool RegenerateSeriesCheck();
  // Moves loop From to loop To (To takes From's definition and values, From is emptied).
  void CopyLoopToLoop(int From, int To);
  void EmptyLoopData(int k);
  void ReSetLoopNumTypesFromModelNumFld(int k);
  void UpdateCombo(int k);
  void UpdateCombos();
  // What the parameter drop-down of loop k shows for an entry (the named field's title on one
  // line), and whether its edit part is drawn red (an invalid choice with a saved title).
  std::string InpParComboBoxItemText(int k, const std::string& FldName);
  bool InpParComboBoxShowsInvalid(int k);

  // ---- handlers
  void FormShow() override;
  void OKbtnClick() override;
  void RunCaseButtonClick() override;
  void GenSeriesButtonClick();
  void LoopSpeedButtonClick(int k);
  void LoopStartChange(int k);
  void ModelCompComboBoxFldChange(int k);
  void InpParComboBoxFldChange(int k);
  void DeleteLoopInputButtonClick(int k) { EmptyLoopData(k); }
  void LoopActiveClick();

 private:
  struct TLoop {
    TGroupBox* Box = nullptr;
    TCheckFld* Active = nullptr;
    TComboBoxFld *Comp = nullptr, *Par = nullptr;
    TNumFld *Start = nullptr, *End = nullptr, *Incr = nullptr;
    TNumGrid* Grid = nullptr;
    TButton *Refresh = nullptr, *Delete = nullptr;
    TLabel* RefVal = nullptr;
    TStringFld* SaveTitle = nullptr;
  };
  const TLoop& Loop(int k) const;
  // The parameter kind (and unit system) of the loop's numeric fields and list column.
  void SetLoopParType(int k, TParType Kind, TUnitSystem Units);

  std::array<TLoop, LoopCount> FLoops;
  std::array<TButton*, 6> FCopyButtons{};
  TButton* FGenSeriesButton;
  TLabel* FSinglePointWarnLabel;
};

}  // namespace vyn
