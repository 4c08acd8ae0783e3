// Where labels go once the lines of a drawing are known: clear of other labels and of the lines
// they do not label, as near as may be to where they were wanted, or nowhere.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "graphs/labellayout.h"
#include "graphs/styledline.h"

namespace vyn {
namespace {

// Whether the segment A-B passes through the box (edges included).
bool Crosses(const TRect& Box, TPoint A, TPoint B) {
  double Ax = A.X, Ay = A.Y, Bx = B.X, By = B.Y;
  return CutSegmentToBox(Ax, Ay, Bx, By, Box.Left, Box.Right - 1, Box.Top, Box.Bottom - 1);
}

TEST(LabelLayout, LabelMovesClearOfLinesItDoesNotLabel) {
  // A 30 x 12 label wanted at (100, 100) on a 400 x 300 area.
  const TRect Label{100, 100, 130, 112};
  const TPoint A{90, 106}, B{140, 106};  // a horizontal line through the label's middle
  struct TCase {
    const char* Name;
    TLabelLayout::TLineKind Kind;
    int LineTag, LabelTag;
    TLabelLayout::TLines Lines;
    bool Stays;  // the label may stay where it was wanted
  };
  const std::vector<TCase> Cases = {
      {"another line", TLabelLayout::lkLine, 1, 2, TLabelLayout::lnAll, false},
      {"a line of no label's", TLabelLayout::lkLine, 0, 0, TLabelLayout::lnAll, false},
      {"its own line", TLabelLayout::lkLine, 3, 3, TLabelLayout::lnAll, true},
      {"a grid line, kept clear of", TLabelLayout::lkGrid, 0, 0, TLabelLayout::lnAll, false},
      {"a grid line, covered", TLabelLayout::lkGrid, 0, 0, TLabelLayout::lnDrawn, true},
      {"a beta line, not hidden", TLabelLayout::lkUnder, 0, 0, TLabelLayout::lnDrawn, false},
      {"a beta line, hidden by an opaque label", TLabelLayout::lkUnder, 0, 0, TLabelLayout::lnOpaque, true},
      {"a line of the drawing under an opaque label", TLabelLayout::lkLine, 0, 0, TLabelLayout::lnOpaque, false},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TLabelLayout L({0, 0, 400, 300});
    L.AddLine(A, B, K.LineTag, K.Kind);
    const std::optional<TPoint> At = L.Place(std::span(&Label, 1), {}, 24, 2, K.LabelTag, K.Lines, nullptr);
    ASSERT_TRUE(At.has_value());
    if (K.Stays) {
      EXPECT_EQ(*At, (TPoint{0, 0}));
      continue;
    }
    const TRect Moved = ShiftedRect(Label, *At);
    // Clear of the line by a pixel, by the shortest move: straight up or down.
    EXPECT_FALSE(Crosses({Moved.Left - 1, Moved.Top - 1, Moved.Right + 1, Moved.Bottom + 1}, A, B));
    EXPECT_EQ(At->X, 0);
    EXPECT_LE(std::abs(At->Y), 8);
  }
}

TEST(LabelLayout, ExactPlacesFirstThenNearestElseNone) {
  const TRect Label{100, 100, 130, 112};
  TLabelLayout L({0, 0, 400, 300});
  // Lines every 10 pixels across the whole area: a 12 pixel high label fits nowhere.
  for (int y = 5; y < 300; y += 10) L.AddLine({0, y}, {399, y}, 0);
  EXPECT_FALSE(L.Place(std::span(&Label, 1), {}, 40, 1, 0, TLabelLayout::lnAll, nullptr).has_value());
  // Nor at a place of its own that is crossed too.
  const std::vector<TPoint> Crossed = {{0, 50}};
  EXPECT_FALSE(L.Place(std::span(&Label, 1), Crossed, 40, 1, 0, TLabelLayout::lnAll, nullptr).has_value());

  // Clear area: the first of its places that is free wins over staying put.
  TLabelLayout Free({0, 0, 400, 300});
  Free.AddLabel({95, 105, 140, 125});  // a label already where this one is wanted
  const std::vector<TPoint> Places = {{0, 10}, {0, 60}, {0, 80}};
  EXPECT_EQ(Free.Place(std::span(&Label, 1), Places, 40, 1, 0, TLabelLayout::lnAll, nullptr), (TPoint{0, 60}));
  // Without places: the nearest move that keeps the labels a little apart (an eighth of the
  // height above and below).
  const std::optional<TPoint> Near = Free.Place(std::span(&Label, 1), {}, 40, 1, 0, TLabelLayout::lnAll, nullptr);
  ASSERT_TRUE(Near.has_value());
  EXPECT_EQ(Near->X, 0);
  EXPECT_EQ(Near->Y, 105 - 1 - 112);
  // Kept inside a box when asked: with no room above inside it, the label goes below.
  const TRect Keep{90, 95, 200, 200};
  const std::optional<TPoint> In = Free.Place(std::span(&Label, 1), {}, 40, 1, 0, TLabelLayout::lnAll, &Keep);
  ASSERT_TRUE(In.has_value());
  EXPECT_TRUE(RectWithin(ShiftedRect(Label, *In), Keep));
  EXPECT_EQ(*In, (TPoint{0, 125 + 1 - 100}));
}

TEST(LabelLayout, LinesOutsideTheAreaOrFarAwayDoNotBlock) {
  const TRect Label{10, 10, 40, 22};
  TLabelLayout L({0, 0, 400, 300});
  L.AddLine({-50, 16}, {-5, 16}, 0);         // outside the area
  L.AddLine({300, 0}, {300, 299}, 0);        // far away
  L.AddLine({0, 200}, {399, 16000000}, 0);   // a steep line reaching far outside
  EXPECT_EQ(L.Place(std::span(&Label, 1), {}, 24, 2, 0, TLabelLayout::lnAll, nullptr), (TPoint{0, 0}));
  // A line crossing many cells is found from every one it passes.
  L.AddLine({0, 0}, {399, 299}, 0);
  const TRect OnDiagonal{190, 140, 220, 152};
  EXPECT_FALSE(L.Free(std::span(&OnDiagonal, 1), {0, 0}, 0, TLabelLayout::lnAll, nullptr));
}

}  // namespace
}  // namespace vyn
