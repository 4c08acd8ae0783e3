// Dashed and dotted lines drawn piece by piece, with the pattern running across vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphs/recordcanvas.h"
#include "graphs/styledline.h"

namespace vyn {
namespace {

double Length(const TLinePiece& P) { return std::hypot(double(P.To.X - P.From.X), double(P.To.Y - P.From.Y)); }

// Draws the polyline through Points and returns the lengths (pixels) of what shows: pieces that
// join end to start are one element.
std::vector<double> ElementLengths(const std::vector<TPoint>& Points, TPenStyle Style, double Dpi) {
  TDashState State;
  std::vector<double> Elements;
  TPoint Last{-99999, -99999};
  for (std::size_t i = 1; i < Points.size(); ++i) {
    const TStyledLine L = StyledLine(Points[i - 1], Points[i], Style, State, Dpi, 100000, 100000);
    for (const TLinePiece& P : L.Pieces) {
      if (P.From == Last)
        Elements.back() += Length(P);
      else
        Elements.push_back(Length(P));
      Last = P.To;
    }
    State = L.State;
  }
  return Elements;
}

TEST(StyledLine, DashesRunAcrossVertices) {
  for (const double Dpi : {96.0, 600.0}) {
    SCOPED_TRACE(Dpi);
    const double PxPerMm = Dpi / 25.4;
    const int Seg = int(std::lround(3 * PxPerMm));  // 3 mm
    // A staircase of 3 mm steps, right and down in turn.
    std::vector<TPoint> Stairs{{10, 10}};
    for (int i = 0; i < 24; ++i) {
      const TPoint P = Stairs.back();
      Stairs.push_back(i % 2 == 0 ? TPoint{P.X + Seg, P.Y} : TPoint{P.X, P.Y + Seg});
    }
    const std::vector<double> Dashes = ElementLengths(Stairs, psDash, Dpi);
    ASSERT_GE(Dashes.size(), 8u);
    // Every whole dash is 5 mm long, whichever vertices it turns round (the last may be cut).
    for (std::size_t i = 0; i + 1 < Dashes.size(); ++i) EXPECT_NEAR(Dashes[i], 5 * PxPerMm, 2.0) << "dash " << i;
    // The first segment ends inside the first dash: its first 3 mm, then 2 mm of the next one.
    TDashState S;
    const TStyledLine First = StyledLine(Stairs[0], Stairs[1], psDash, S, Dpi, 100000, 100000);
    ASSERT_EQ(First.Pieces.size(), 1u);
    EXPECT_EQ(First.Pieces[0], (TLinePiece{Stairs[0], Stairs[1]}));
    EXPECT_TRUE(First.State.Lineexceed);
    EXPECT_NEAR(First.State.Lexceed, 2 * PxPerMm, 1.0);
    const TStyledLine Second = StyledLine(Stairs[1], Stairs[2], psDash, First.State, Dpi, 100000, 100000);
    ASSERT_FALSE(Second.Pieces.empty());
    EXPECT_EQ(Second.Pieces[0].From, Stairs[1]);
    EXPECT_NEAR(Length(Second.Pieces[0]), 2 * PxPerMm, 1.0);
  }
}

TEST(StyledLine, DashDotAndDashDotDotPatterns) {
  const double Dpi = 254;  // 10 pixels per millimetre
  const std::vector<TPoint> Line{{0, 5}, {2000, 5}};
  const std::vector<double> DashDot = ElementLengths(Line, psDashDot, Dpi);
  ASSERT_GE(DashDot.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(DashDot[i], i % 2 == 0 ? 50 : 6, 1.0) << i;
  const std::vector<double> DashDotDot = ElementLengths(Line, psDashDotDot, Dpi);
  ASSERT_GE(DashDotDot.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(DashDotDot[i], i % 3 == 0 ? 50 : 6, 1.0) << i;
  const std::vector<double> Dots = ElementLengths(Line, psDot, Dpi);
  ASSERT_GE(Dots.size(), 2u);
  EXPECT_NEAR(Dots[0], 6, 1.0);
  // A style without a pattern of its own shows nothing; solid is one piece.
  EXPECT_TRUE(ElementLengths(Line, psInsideFrame, Dpi).empty());
  EXPECT_EQ(StyledLine({0, 0}, {30, 40}, psSolid, {}, Dpi, 100, 100).Pieces.size(), 1u);
}

TEST(StyledLine, NothingDrawnKeepsPenAndPattern) {
  const TDashState Mid{true, true, 3.5, 1};
  // Shorter than a pixel.
  const TStyledLine Dot = StyledLine({40, 40}, {40, 40}, psDash, Mid, 96, 200, 200);
  EXPECT_TRUE(Dot.Pieces.empty());
  EXPECT_EQ(Dot.PenPos, (TPoint{40, 40}));
  EXPECT_EQ(Dot.State, Mid);
  // Wholly left of the area: the pen does not move either.
  const TStyledLine Left = StyledLine({-50, 10}, {-5, 90}, psDash, Mid, 96, 200, 200);
  EXPECT_TRUE(Left.Pieces.empty());
  EXPECT_EQ(Left.PenPos, (TPoint{-50, 10}));
  EXPECT_EQ(Left.State, Mid);
  EXPECT_THROW(StyledLine({0, 0}, {10, 0}, psDash, {}, 0, 200, 200), std::invalid_argument);
}

TEST(StyledLine, OnCanvasTheNextSegmentStartsAtTheOldPenPosition) {
  TRecordingCanvas C(200, 200);
  C.Pen = {clBlack, 2, psDash};
  TDashState S;
  C.MoveTo(-50, 10);
  CanvasStyledLineto(C, false, S, 200, 200, -50, 10);  // sub-pixel: nothing
  CanvasStyledLineto(C, false, S, 200, 200, -5, 90);   // wholly left of the area: nothing
  EXPECT_TRUE(C.Ops.empty());
  EXPECT_EQ(C.PenPos(), (TPoint{-50, 10}));
  CanvasStyledLineto(C, false, S, 200, 200, 100, 10);
  const auto Lines = C.OpsOf(TCanvasOpKind::Line);
  // The pattern starts at the old pen position (pieces left of the area are not drawn).
  const TStyledLine Expected = StyledLine({-50, 10}, {100, 10}, psDash, {}, 96, 200, 200);
  ASSERT_EQ(Lines.size(), Expected.Pieces.size());
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines[0].Points[0], Expected.Pieces[0].From);
  for (const TCanvasOp& L : Lines) {
    EXPECT_EQ(L.Pen.Style, psSolid);  // the pattern is drawn with a solid pen
    EXPECT_EQ(L.Pen.Width, 2);
  }
  EXPECT_EQ(C.Pen.Style, psDash);  // and the canvas keeps its style
  EXPECT_EQ(C.PenPos(), (TPoint{100, 10}));
}

TEST(StyledLine, ASegmentFromFarAwayDrawsOnlyNearTheArea) {
  // A curve zoomed far in: the segment crosses the area from a million pixels away.
  const TStyledLine L = StyledLine({-100000000, 50}, {100000000, 50}, psDot, {}, 96, 400, 300);
  EXPECT_EQ(L.PenPos, (TPoint{100000000, 50}));
  ASSERT_FALSE(L.Pieces.empty());
  EXPECT_LT(L.Pieces.size(), 1000u);
  bool Visible = false;
  for (const TLinePiece& P : L.Pieces) Visible = Visible || (P.From.X >= 0 && P.From.X <= 400);
  EXPECT_TRUE(Visible);
}

}  // namespace
}  // namespace vyn
