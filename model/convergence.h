// The convergence monitor as a core object: the rows of errors and states with their values, the
// solver's step factors and time, the two bar ranges (program-wide settings) and the geometry of
// the bars. The monitor observes the solver through the model's OnShowConvergence; without a
// monitor (headless) nothing observes it. The Qt window (model/ui/convergencewindow.h) draws it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vyn {

class TModelform;

// ---- bar geometry --------------------------------------------------------------------------------
// Horizontal spans in pixels; From may lie right of To (a bar growing to the left).
struct TBarSpan {
  int From = 0, To = 0;
  bool Empty() const { return From == To; }
};

// An error bar drawn in the "+" cell (left edge L, width W); the "-" column left of it has width
// W2 and the grid lines width G. The bar grows right for a positive error and left into the "-"
// column for a negative one; green within the accuracy, red beyond; the two red lines mark the
// accuracy on both sides of the border (only when they fit in the cell).
struct TErrorBarGeometry {
  TBarSpan Bar;    // red
  TBarSpan Green;  // drawn over the bar
  bool RedLines = false;
  int RedLineRight = 0, RedLineLeft = 0;
};
// Range: the error that fills the "+" column ("Error range +/-"; at most 1e-15 means 0.01).
// An error that is not a number draws no bar.
TErrorBarGeometry ErrorBarGeometry(int L, int W, int W2, int G, double Error, double Range,
                                   double Acrcy);

// A state bar starting at the left edge of the "-" column: a state equal to Range fills both
// columns; the blue line marks the value 1.
struct TStateBarGeometry {
  int BackgroundLineX = 0;  // hides the grid line between the two columns
  int OneLineX = 0;         // blue line of the value 1
  TBarSpan Bar;             // blue
};
// Range: "State range" (at most 1e-15 means 1.4). A state that is not a number draws no bar.
TStateBarGeometry StateBarGeometry(int L, int W, int W2, double State, double Range);

// Rows of the grid including its header: one per error and state, at least one data row.
int ConvergenceGridRowCount(int Nerrors, int Nstates);

// ---- the monitor ---------------------------------------------------------------------------------
class TConvergenceMonitor {
 public:
  // Reads the stored ranges ("CM_ErrorRange", "CM_StateRange", default 1 each).
  explicit TConvergenceMonitor(TModelform& Model);
  ~TConvergenceMonitor();
  TConvergenceMonitor(const TConvergenceMonitor&) = delete;
  TConvergenceMonitor& operator=(const TConvergenceMonitor&) = delete;

  struct TRow {
    std::string Nr, ValueText, CompID, Description;
    double Value = 0;
    bool IsState = false;
  };
  // The data rows (grid rows 1 ..): errors first, then states, each numbered from 1.
  std::vector<TRow> Rows;
  double ErrorRange = 1, StateRange = 1;
  double Acrcy = 0.001;
  // The texts of the last values, made by FormatTexts (the view calls it when it repaints: the
  // solver reports far more often than anybody can read).
  std::string AccuracyText, PvrText, PvrOscilText, TimeText, TimeStepText, DetailText,
      StatusText;

  bool Visible() const { return FVisible; }
  // Shows (ResetGrid and ShowConvergence) or hides the monitor; closing stores the ranges.
  void SetVisible(bool Value);
  // Rebuilds the rows from the model's states and errors (their values stay until the next
  // convergence test).
  void ResetGrid();
  // The values of the last convergence test; nothing while hidden. Only numbers are copied here;
  // FormatTexts makes the texts.
  void ShowConvergence();
  // The texts of the values last shown (column 1, the factors, time, detail and status).
  void FormatTexts();
  // "Apply": new ranges, ResetGrid, ranges stored.
  void Apply(double AErrorRange, double AStateRange);
  void StoreRanges() const;

  // The view repaints; the view shows or hides itself.
  std::function<void()> OnChanged;
  std::function<void(bool Visible)> OnVisibleChanged;
  // The text of the model window's status bar (panel 1).
  std::function<std::string()> OnStatusText;

 private:
  TModelform& FModel;
  bool FVisible = false;
  // The values last shown and whether their texts are still to be made.
  double FPvr = 0, FPvrOscil = 0, FTime = 0, FTimeStep = 0;
  bool FHighDetail = false;
  bool FTextsStale = true;
};

}  // namespace vyn
