// Time series: numeric grids whose first column is time, and the navigator bar that drives a grid.
//
// Transient inputs (flight conditions over time, control inputs over time) are tables whose column 0
// holds strictly ascending times. TTimeSeriesGrid proposes times for new rows, lets the user enter
// a row's time within the neighbouring times, and answers the whole row interpolated at any time
// (TimeRow, TimeRowStrings). Row 0 is the title row, row 1 the first data row.
//
// TNumGridNavigator is the button bar under a grid as data: which buttons show, their hints, their
// layout, and what each button does to the grid. A view draws the buttons and calls Click.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numfields/fieldregistry.h"
#include "numfields/numgrid.h"

namespace vyn {

// The numeric input dialog that asks for a row's time: caption, prompt, help context, numeric
// type, decimals, bounds and the proposal (in) or answer (out); false on Cancel. The numeric input
// dialog of the field layer is installed by default; tests may install their own.
using TNumInputQueryFunc = std::function<bool(const std::string& Caption, const std::string& Prompt, int HelpCtx,
                                              TNumericType NumericType, int Decimals, double Min, double Max,
                                              double& Value)>;
TNumInputQueryFunc& GridNumInputQuery();

class TTimeSeriesGrid : public TNumGrid {
 public:
  explicit TTimeSeriesGrid(std::string AName = {});
  std::string ClassName() const override { return "TTimeSeriesGrid"; }

  // The row last computed: column 0 the time, numeric columns their values; text columns' texts
  // in TimeRowStrings.
  std::vector<double> TimeRow;
  std::vector<std::string> TimeRowStrings;

  void SetTimeRowtoRow(int irow);
  void InitRow(int ARow) override;
  void InsertRow(int atrow) override;
  bool CheckRow(int ARow) override;
  bool CheckCell(int ACol, int ARow) override;
  // Asks for the time of a row between the times of its neighbours.
  void TimeEditDialog(int ARow);
  // 1e20 with a single data row, else the last row's time.
  double EndTime();
  // Fills TimeRow for ATime; without Extrapolate the end rows hold beyond the table, while
  // TimeRow[0] is always ATime.
  // Fails, with a message naming the cell, while a numeric cell holds no number or a time is not
  // above the time of the row before.
  bool CalcTimeRowAtTime(double ATime);
  // The first row whose time is not above the time before it (rows whose time is no number are
  // passed over: their cells are named as such).
  std::string OrderError(int& ACol, int& ARow) const override;

 protected:
  // The time column takes pasted times: a time/value block pastes as it was copied, from the time
  // column on, and from a time cell as from any other.
  int PasteFirstCol() const override { return 0; }
  void SizeChanged() override;
  int MinStoredColCount() const override { return std::max(1, TNumGrid::MinStoredColCount()); }

 private:
  const std::string& TimeCaption() const { return Columns()[0].Title().Caption(); }
  // Column 0 numbers the points of a steady-state series (a count) rather than giving times.
  bool PointSeries() const;
  static bool IsWhole(double V);
  // TimeRow and TimeRowStrings from row irow, through the column values kept (Cached) or from the
  // row's cells alone.
  void TimeRowFromRow(int irow, bool Cached);
};

// ---- navigator ------------------------------------------------------------------------------------

enum TNumGridBtn : int {
  ngbFirst,
  ngbPrior,
  ngbNext,
  ngbLast,
  ngbAdd,
  ngbInsert,
  ngbDelete,
  ngbEdit,
  ngbPost,
  ngbCancel,
  ngbRefresh
};
inline constexpr int NumGridBtnCount = 11;
using TButtonSet = std::uint16_t;  // bit (1 << TNumGridBtn)
inline constexpr TButtonSet AllNumGridButtons = (1u << NumGridBtnCount) - 1;
constexpr TButtonSet ButtonSetOf(TNumGridBtn B) { return TButtonSet(1u << B); }

extern const std::array<const char*, NumGridBtnCount> NumGridBtnNames;      // "ngbFirst" ...
extern const std::array<const char*, NumGridBtnCount> NumGridBtnDefaultHints;  // "First Row" ...

using ENavClick = std::function<void(TControlBase* Sender, TNumGridBtn Button)>;

struct TNavButtonPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
};

class TNumGridNavigator : public TControlBase {
 public:
  explicit TNumGridNavigator(std::string AName = {}) : TControlBase(std::move(AName)) {
    ApplyHints();
    Layout();
  }
  ~TNumGridNavigator() override;
  std::string ClassName() const override { return "TNumGridNavigator"; }

  TNumGrid* NumGrid() const { return FNumGrid; }
  // Not owned. The grid tells its navigators when it goes, and they forget it.
  void SetNumGrid(TNumGrid* Value);
  TButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TButtonSet Value);
  const std::vector<std::string>& Hints() const { return FHints; }
  // Non-empty entries replace the default hints of the buttons at their positions.
  void SetHints(std::vector<std::string> Value);
  const std::string& ButtonHint(TNumGridBtn Button) const { return FButtonHints[std::size_t(Button)]; }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  TNumGridBtn FocusedButton() const { return FFocusedButton; }
  // A tab stop takes the keyboard focus (its keys and focus mark) when a button is pressed; off by
  // default, so that pressing a button leaves the focus with the grid.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) {
    FTabStop = Value;
    ViewChanged();
  }

  // Size and alignment of the bar; the layout corrects the size.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int AWidth, int AHeight);
  bool Aligned() const { return FAligned; }
  void SetAligned(bool Value);
  const std::array<TNavButtonPlace, NumGridBtnCount>& ButtonPlaces() const { return FPlaces; }
  // The buttons' places for a bar of that size; the size is corrected as the bar corrects it.
  static std::array<TNavButtonPlace, NumGridBtnCount> LayoutButtons(TButtonSet Visible, int& AWidth, int& AHeight,
                                                                    bool AAligned);

  // A button's action on the grid, then OnClick.
  void BtnClick(TNumGridBtn Index);
  // A click on a button: it becomes the focused button, BtnClick, then AfterClick.
  void Click(TNumGridBtn Index);
  // Keys of the bar: Space clicks the focused button, left and right move the focus mark.
  enum class TNavKey { Space, Left, Right };
  void KeyDown(TNavKey Key);

  // Called after a button's action; hides the control's plain OnClick, which a bar does not raise.
  ENavClick OnClick;
  TNotifyEvent AfterClick;

 private:
  void ApplyHints();
  void Layout();
  TNumGrid* FNumGrid = nullptr;
  TButtonSet FVisibleButtons = AllNumGridButtons;
  std::vector<std::string> FHints;
  std::array<std::string, NumGridBtnCount> FButtonHints;
  bool FConfirmDelete = true;
  TNumGridBtn FFocusedButton = ngbFirst;
  bool FTabStop = false;
  int FWidth = 265, FHeight = 25;
  bool FAligned = false;
  std::array<TNavButtonPlace, NumGridBtnCount> FPlaces{};
};

// Registers TNumGrid, TTimeSeriesGrid and TNumGridNavigator by class name.
void RegisterGridClasses(TFieldClassRegistry& Registry);

}  // namespace vyn
