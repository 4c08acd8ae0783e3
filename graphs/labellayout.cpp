/*
 * Finds free places for labels among lines and labels already drawn. AddLine enters each line in
 * the cells of a coarse raster over the area, so that LineCrosses needs to test only lines near a
 * box. Place tries shifts in order of preference and returns the first one that Free accepts for
 * all boxes together. It does not record the result: the caller must pass the placed boxes to
 * AddLabel for later labels to avoid them.
 */
#include "graphs/labellayout.h"

#include <algorithm>
#include <cstdlib>

#include "graphs/styledline.h"

namespace vyn {

// Right and Bottom are exclusive, so rectangles that only share an edge, such as columns 0 to 10
// and 10 to 20, do not overlap.
bool RectsOverlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool RectWithin(const TRect& A, const TRect& Outer) {
  return A.Left >= Outer.Left && A.Right <= Outer.Right && A.Top >= Outer.Top && A.Bottom <= Outer.Bottom;
}

TRect ShiftedRect(const TRect& R, TPoint d) { return {R.Left + d.X, R.Top + d.Y, R.Right + d.X, R.Bottom + d.Y}; }

TLabelLayout::TLabelLayout(const TRect& Area) : FArea(Area) {
  // Rounded up, so a partly filled last cell still counts. An empty area gives no cells, which
  // AddLine and LineCrosses check before they clamp to a cell index.
  FCols = std::max(0, (Area.Width() + CellSize - 1) / CellSize);
  FRows = std::max(0, (Area.Height() + CellSize - 1) / CellSize);
  FCells.resize(std::size_t(FCols) * std::size_t(FRows));
}

void TLabelLayout::AddLine(TPoint A, TPoint B, int Tag, TLineKind Kind) {
  if (FCols == 0 || FRows == 0) return;
  double Ax = A.X, Ay = A.Y, Bx = B.X, By = B.Y;
  // Only the local copies are cut, for finding the cells; the line itself is stored with its full
  // ends. Lines wholly outside the area are not kept.
  if (!CutSegmentToBox(Ax, Ay, Bx, By, FArea.Left, FArea.Right - 1, FArea.Top, FArea.Bottom - 1)) return;
  const int Index = int(FLines.size());
  FLines.push_back({A, B, Tag, Kind});
  // Every cell the part inside the area passes through knows the line (found by walking it in
  // steps shorter than a cell).
  const double Dx = Bx - Ax, Dy = By - Ay;
  // At least one step, so the division by Steps below is defined even for a line that is a single
  // point.
  const int Steps = 1 + int(std::max(std::abs(Dx), std::abs(Dy)) / (CellSize / 2));
  for (int k = 0; k <= Steps; ++k) {
    const double t = double(k) / Steps;
    const int c = std::clamp(int((Ax + t * Dx - FArea.Left) / CellSize), 0, FCols - 1);
    const int r = std::clamp(int((Ay + t * Dy - FArea.Top) / CellSize), 0, FRows - 1);
    // A step can cut the corner of a cell it does not stop in: its neighbours know the line too.
    for (int rr = std::max(0, r - 1); rr <= std::min(FRows - 1, r + 1); ++rr)
      for (int cc = std::max(0, c - 1); cc <= std::min(FCols - 1, c + 1); ++cc) {
        std::vector<int>& List = FCells[std::size_t(rr * FCols + cc)];
        // The line being added has the highest index so far, so looking at the last entry is
        // enough to keep it from being listed twice.
        if (List.empty() || List.back() != Index) List.push_back(Index);
      }
  }
}

void TLabelLayout::AddLabel(const TRect& Box) { FLabels.push_back(Box); }

bool TLabelLayout::LineCrosses(const TRect& Box, int Tag, TLines Lines) const {
  if (FCols == 0 || FRows == 0 || FLines.empty()) return false;
  // A box beyond the area is clamped to the edge cells; that only selects candidates, and the cut
  // against the real box decides.
  const int c0 = std::clamp((Box.Left - FArea.Left) / CellSize, 0, FCols - 1);
  const int c1 = std::clamp((Box.Right - 1 - FArea.Left) / CellSize, 0, FCols - 1);
  const int r0 = std::clamp((Box.Top - FArea.Top) / CellSize, 0, FRows - 1);
  const int r1 = std::clamp((Box.Bottom - 1 - FArea.Top) / CellSize, 0, FRows - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      for (const int i : FCells[std::size_t(r * FCols + c)]) {
        const TLine& L = FLines[std::size_t(i)];
        // Tag 0 exempts no line; any other tag lets a label cross the lines that carry the same
        // tag.
        if ((Tag != 0 && L.Tag == Tag) || (L.Kind == lkGrid && Lines != lnAll) ||
            (L.Kind == lkUnder && Lines == lnOpaque))
          continue;
        double Ax = L.A.X, Ay = L.A.Y, Bx = L.B.X, By = L.B.Y;
        if (CutSegmentToBox(Ax, Ay, Bx, By, Box.Left, Box.Right - 1, Box.Top, Box.Bottom - 1)) return true;
      }
  return false;
}

bool TLabelLayout::Free(std::span<const TRect> Boxes, TPoint Shift, int Tag, TLines Lines, const TRect* KeepIn) const {
  for (const TRect& B : Boxes) {
    const TRect R = ShiftedRect(B, Shift);
    // An empty box needs no space and cannot block a position.
    if (R.Width() <= 0 || R.Height() <= 0) continue;
    if (KeepIn && !RectWithin(R, *KeepIn)) return false;
    // The gap grows with the text: a box 16 high keeps 2 pixels above and below and 4 at the
    // sides.
    const int GapY = std::max(1, R.Height() / 8), GapX = 2 * GapY;
    const TRect Spaced{R.Left - GapX, R.Top - GapY, R.Right + GapX, R.Bottom + GapY};
    if (std::any_of(FLabels.begin(), FLabels.end(), [&](const TRect& L) { return RectsOverlap(Spaced, L); }))
      return false;
    // A pixel of space from the lines too: a line touching a letter strikes it.
    if (LineCrosses({R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1}, Tag, Lines)) return false;
  }
  return true;
}

// The exact shifts are tried in the order given, before any search around the origin. Without a
// free place the result is empty.
std::optional<TPoint> TLabelLayout::Place(std::span<const TRect> Boxes, std::span<const TPoint> Exact, int Reach,
                                          int Step, int Tag, TLines Lines, const TRect* KeepIn) const {
  for (const TPoint& P : Exact)
    if (Free(Boxes, P, Tag, Lines, KeepIn)) return P;
  Step = std::max(1, Step);
  // Reach 10 with Step 4 gives n = 2: the moves are multiples of 4 up to 8 away, 13 in all within
  // the circle.
  const int n = std::max(0, Reach) / Step;
  std::vector<TPoint>& Moves = FMoves[{n, Step}];
  // The sorted moves are kept per (n, Step) and reused. A filled list is never empty, as it holds
  // at least the zero move.
  if (Moves.empty()) {
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j)
        if (i * i + j * j <= n * n) Moves.push_back({i * Step, j * Step});
    // The shortest move first; among equals the one least sideways, then the one upwards.
    std::sort(Moves.begin(), Moves.end(), [](const TPoint& A, const TPoint& B) {
      // The comparisons go on until two different moves differ, so the order, and with it the
      // chosen place, does not depend on the sort.
      const int a = A.X * A.X + A.Y * A.Y, b = B.X * B.X + B.Y * B.Y;
      if (a != b) return a < b;
      if (std::abs(A.X) != std::abs(B.X)) return std::abs(A.X) < std::abs(B.X);
      if (A.Y != B.Y) return A.Y < B.Y;
      return A.X < B.X;
    });
  }
  for (const TPoint& M : Moves)
    if (Free(Boxes, M, Tag, Lines, KeepIn)) return M;
  return std::nullopt;
}

}  // namespace vyn
