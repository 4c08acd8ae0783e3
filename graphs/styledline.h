// Dashed and dotted lines drawn piece by piece with a solid pen.
//
// A curve's pattern is measured in millimetres of the device (dash 5 mm, dot 0.6 mm, gap 1.4 mm),
// so it looks the same on screen and paper, and it runs on across the vertices of a polyline: an
// element that does not fit into one segment is finished in the next. The pattern state carries
// that over from one segment to the next; a move or a new style starts a fresh one.
#pragma once

#include <vector>

#include "graphs/canvas.h"

namespace vyn {

// Where the pattern of a styled line stands after a segment.
struct TDashState {
  bool Skip = false;        // in a gap (pen up)
  bool Lineexceed = false;  // the last element did not fit and continues in the next segment
  double Lexceed = 0;       // what is left of that element, in device pixels
  int ndotsrest = 0;        // dots still owed by a dash-dot or dash-dot-dot pattern
  bool operator==(const TDashState&) const = default;
};

// Pattern element lengths in millimetres.
inline constexpr double DashLengthMm = 5.0;
inline constexpr double DotLengthMm = 0.6;
inline constexpr double GapLengthMm = 1.4;

struct TLinePiece {
  TPoint From;
  TPoint To;
  bool operator==(const TLinePiece&) const = default;
};

// One segment of a styled line, worked out without drawing.
struct TStyledLine {
  std::vector<TLinePiece> Pieces;  // the visible pieces, each drawn with a solid pen
  TDashState State;                // the pattern state after the segment
  TPoint PenPos;                   // where the pen is afterwards
};

// The segment From-To in Style, starting with pattern State, on a device of DpiX pixels per inch
// whose drawing area is (0, 0)-(Width, Height). Solid and clear styles give the whole segment as
// one piece. A segment lying wholly beyond one edge of the area gives nothing and leaves pen and
// state where they were; a segment shorter than a pixel gives nothing either. Pieces of zero
// length or wholly outside the area are left out (they would show nothing). Out is overwritten;
// its storage is reused. Raises std::invalid_argument unless DpiX is positive.
void StyledLine(TPoint From, TPoint To, TPenStyle Style, const TDashState& State, double DpiX,
                int Width, int Height, TStyledLine& Out);
TStyledLine StyledLine(TPoint From, TPoint To, TPenStyle Style, const TDashState& State,
                       double DpiX, int Width, int Height);

// Cuts the segment A-B to the box XLo..XHi, YLo..YHi (edges included); false when it misses the
// box.
bool CutSegmentToBox(double& Ax, double& Ay, double& Bx, double& By, double XLo, double XHi, double YLo,
                     double YHi);

// Draws a line from the canvas's pen position to (X, Y) in the canvas pen's style, carrying the
// pattern in State. The area is the page when Printing, else Width x Height (the control's size).
void CanvasStyledLineto(TCanvas& Canvas, bool Printing, TDashState& State, int Width, int Height,
                        int X, int Y);

}  // namespace vyn
