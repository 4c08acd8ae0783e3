// Axis arithmetic of the graphs, free of any drawing: nice axis ranges for a data range, the
// decade exponent of tick labels, guarding an axis against an empty range, and where the ticks go.
#pragma once

#include <string>
#include <vector>

namespace vyn {

enum TAxistype : int { atXaxis, atYaxis, atZaxis };

// A scaled axis: range, major tick interval, minor intervals per major one, decade exponent of
// the labels (labels show value / 10^Expon) and label decimals.
struct TAxisScale {
  double Min = 0;
  double Max = 100;
  double MajTic = 10;
  int MinpMajtics = 2;
  int Expon = 0;
  int Dec = 2;
  // All data at zero: the range is +-1e-12 around the value and no label check follows.
  bool AtZero = false;
  bool operator==(const TAxisScale&) const = default;
};

// The decade exponent for labels of an axis from Min to Max: 0 for ranges within +-10000 that
// reach 0.1; labels below 10 for larger ranges; labels of at least 0.1 for ranges below 0.1.
int AutoExp10(double Min, double Max);

// A nice axis for data from DataMin to DataMax (DataMin not above DataMax): limits on whole tick
// intervals of 1, 2 or 5 times a decade, at most one interval beyond the data, zero kept as a
// limit when it is near. Equal values at zero give +-1e-12; equal values elsewhere a decade-sized
// range. A limit that would lie beyond the largest double is the largest double. Raises
// std::domain_error when a limit or the range is no finite number.
TAxisScale AutoAxis(double DataMin, double DataMax);

// Doubles the major interval (the minor count stays) while one interval would be shorter on the
// device than LabelSize: PlotSpan is the plot size in pixels along the axis (its sign does not
// matter).
void AutoAxisLabelRoom(TAxisScale& Scale, int LabelSize, int PlotSpan);

// The text whose width stands for an X axis label of Value: rounded to two significant digits
// and at most Dec decimals; fixed with Dec decimals when that leaves at most two digits before
// the point ("0.87"), else scientific ("1.4E3").
std::string AxisLabelSizeText(double Value, int Dec);

// Guards one axis before drawing: an empty range is widened, and the major interval is made at
// least a thousandth of the range. Raises std::domain_error when a value is no finite number.
void CheckAxisData(double& Min, double& Max, double& Mtic);

struct TAxisTick {
  double Pos;
  bool Major;
  bool operator==(const TAxisTick&) const = default;
};

// The ticks of an axis from Min to Max (and half a minor interval beyond), on the grid
// Anchor + k * MTic / Minpmajtics; a tick is major when it lies on Anchor + k * MTic. Unzoomed, the
// first tick is the last grid position not below Min reached from Anchor in whole steps; zoomed,
// the first grid position from Min on. At least one tick. Minpmajtics is taken as 1..100.
std::vector<TAxisTick> AxisTicks(double Min, double Max, double MTic, int Minpmajtics, double Anchor,
                                 bool Zooming);

// A tick label: Value / 10^Exp10 with Dec decimals (0..18), '.' as separator, without blanks.
std::string AxisTickLabel(double Value, int Exp10, int Dec);

}  // namespace vyn
