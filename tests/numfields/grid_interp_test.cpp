// Table interpolation in grid columns: segment search, linear and quadratic values, edge rules.
#include <cmath>

#include "grid_fixture.h"

namespace vyn::testing {
namespace {

using InterpTest = GridTest;

// Checks a grid column used as an interpolation table. A search in one column yields row2, the
// second row of the segment, and a factor, the share of the way from row2 - 1 to row2; a lookup in
// another column then blends its two rows with that pair. The title row counts as row 0, so the
// first segment has row2 = 2: {0, 10, 20} with input 5 gives row 2 and factor 0.5. The quadratic
// lookup takes the input directly and needs no pair. Calls that cannot answer return false, and
// the tests read the message shown.
struct TSegmentCase {
  std::vector<double> X;
  bool Ascending;
  bool Extrapolate;
  double In;
  int Row2;
  double Factor;
};

// An input on an inner row belongs to the segment that starts there: 10 gives row 3, factor 0. The
// last row starts none, so 20 gives row 3, factor 1. Beyond the ends the factor is held at 0 or 1,
// unless extrapolation is on: 25 then gives (25 - 10) / 10 = 1.5. Descending columns use the same
// formula: 15 gives (15 - 20) / (10 - 20) = 0.5.
TEST_F(InterpTest, SegmentSearchFollowsTheTableRules) {
  const TSegmentCase Cases[] = {
      {{0, 10, 20}, true, false, 5, 2, 0.5},     {{0, 10, 20}, true, false, 25, 3, 1.0},
      {{0, 10, 20}, true, true, 25, 3, 1.5},     {{0, 10, 20}, true, false, -5, 2, 0.0},
      {{0, 10, 20}, true, true, -5, 2, -0.5},    {{0, 10, 20}, true, false, 10, 3, 0.0},
      {{0, 10, 20}, true, false, 0, 2, 0.0},     {{0, 10, 20}, true, false, 20, 3, 1.0},
      {{20, 10, 0}, false, false, 15, 2, 0.5},   {{20, 10, 0}, false, false, 5, 3, 0.5},
      {{20, 10, 0}, false, true, 25, 2, -0.5},   {{0, 10}, true, false, 2.5, 2, 0.25},
  };
  for (const auto& C : Cases) {
    std::vector<std::vector<double>> Rows;
    for (double x : C.X) Rows.push_back({x});
    auto G = MakeGrid(Rows, 1);
    G->SetExtrapolate(C.Extrapolate);
    // No case expects -7, so a call that returns true without setting its results is caught.
    int row2 = -7;
    double f = -7;
    ASSERT_TRUE(G->GetInterpPars(0, C.Ascending, C.In, row2, f)) << C.In;
    EXPECT_EQ(row2, C.Row2) << C.In;
    EXPECT_DOUBLE_EQ(f, C.Factor) << C.In;
    // The order overloads find the same segment.
    int r2 = 0;
    double f2 = 0;
    ASSERT_TRUE(G->GetInterpPars(0, coAutoDetermine, C.In, r2, f2));
    EXPECT_EQ(r2, row2);
    EXPECT_DOUBLE_EQ(f2, f);
  }
  EXPECT_TRUE(Shown().empty());
}

// A column checked to ascend is searched by halves: the same segment and factor as the search row
// by row, at the rows themselves, next to them, between them and beyond both ends.
TEST_F(InterpTest, AscendingSearchFindsTheSegmentsOfTheSearchRowByRow) {
  const std::vector<double> X = {-3, 0, 0.5, 2, 7, 7.25, 40, 41, 1e3};
  std::vector<std::vector<double>> Rows;
  for (double x : X) Rows.push_back({x});
  auto G = MakeGrid(Rows, 1);
  std::vector<double> In = {-1e9, 2e3, std::nextafter(1e3, 2e3)};
  for (std::size_t i = 0; i < X.size(); ++i) {
    // The relative offsets are a few representable steps wide but vanish for the row at 0; the
    // absolute ones give that row its neighbours.
    In.insert(In.end(), {X[i], X[i] * (1 + 1e-15), X[i] * (1 - 1e-15), X[i] + 1e-9, X[i] - 1e-9});
    if (i + 1 < X.size()) In.push_back((X[i] + X[i + 1]) / 2);
  }
  for (const bool Extrapolate : {false, true}) {
    G->SetExtrapolate(Extrapolate);
    for (const double v : In) {
      int Row2 = 0, Halves2 = 0;
      double f = 0, Halvesf = 0;
      ASSERT_TRUE(G->GetInterpPars(0, true, v, Row2, f)) << v;
      ASSERT_TRUE(G->GetAscendingInterpPars(0, v, Halves2, Halvesf)) << v;
      EXPECT_EQ(Halves2, Row2) << v;
      // Compared exactly, without the rounding tolerance of EXPECT_DOUBLE_EQ: both searches must
      // arrive at the identical factor.
      EXPECT_EQ(Halvesf, f) << v;
    }
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(InterpTest, LinearValueOfAnotherColumn) {
  auto G = MakeGrid({{0, 100}, {10, 300}, {20, 200}});
  int row2 = 0;
  double f = 0, v = 0;
  // 15 lies halfway between rows 2 and 3, so the value is 300 + 0.5 * (200 - 300) = 250.
  ASSERT_TRUE(G->GetInterpPars(0, true, 15, row2, f));
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 250);
  ASSERT_TRUE(G->GetInterpPars(0, true, 40, row2, f));
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 200);  // the end row holds
  G->SetExtrapolate(true);
  // The last segment is continued with factor 2: 300 + 2 * (200 - 300) = 100.
  ASSERT_TRUE(G->GetInterpPars(0, true, 30, row2, f));
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 100);
}

// The order is strict: two equal neighbours are enough to lose it, and a single row has no
// direction at all.
TEST_F(InterpTest, ColumnOrder) {
  EXPECT_EQ(MakeGrid({{0}, {10}, {20}}, 1)->ColumnOrder(0), coAscending);
  EXPECT_EQ(MakeGrid({{20}, {10}, {0}}, 1)->ColumnOrder(0), coDescending);
  EXPECT_EQ(MakeGrid({{0}, {10}, {10}, {20}}, 1)->ColumnOrder(0), coNeitherAnorD);
  EXPECT_EQ(MakeGrid({{0}, {10}, {5}}, 1)->ColumnOrder(0), coNeitherAnorD);
  EXPECT_EQ(MakeGrid({{0}}, 1)->ColumnOrder(0), coNeitherAnorD);
}

TEST_F(InterpTest, RepeatedInputValueFails) {
  auto G = MakeGrid({{0}, {10}, {10}, {20}}, 1);
  int row2 = 0;
  double f = 0;
  // The input lies in the sound segment from 0 to 10, yet the call fails, because the repeated 10
  // leaves the whole column without an order.
  EXPECT_FALSE(G->GetInterpPars(0, coAutoDetermine, 5, row2, f));
  EXPECT_EQ(LastMessage(), "Exception error interpolating column nr.0\r\nin Form1");
  EXPECT_FALSE(G->GetInterpPars(0, coNeitherAnorD, 5, row2, f));
  // Told it ascends, the search ends on the two equal values and cannot divide.
  auto H = MakeGrid({{0}, {10}, {10}}, 1);
  EXPECT_FALSE(H->GetInterpPars(0, true, 15, row2, f));
  EXPECT_EQ(LastMessage(), "Exception error interpolating column nr.0\r\nin Form1");
  // One message for each of the three failed calls; both grids report to the same message service.
  EXPECT_EQ(Shown().size(), 3u);
}

// The points lie on y = x^2, so the expected values are the squares of the inputs: 1.5 gives 2.25.
// An input of 3 is held at 2 and gives 4, and gives 9 once extrapolation is on.
TEST_F(InterpTest, QuadraticThroughThreePoints) {
  auto G = MakeGrid({{0, 0}, {1, 1}, {2, 4}});
  double v = 0;
  ASSERT_TRUE(G->GetQuadInterpVal(0, 1, true, 1.5, v));
  EXPECT_NEAR(v, 2.25, 1e-12);
  ASSERT_TRUE(G->GetQuadInterpVal(0, 1, coAutoDetermine, 0.5, v));
  EXPECT_NEAR(v, 0.25, 1e-12);
  ASSERT_TRUE(G->GetQuadInterpVal(0, 1, true, 3, v));
  EXPECT_NEAR(v, 4, 1e-12);  // the input is held at the last row
  ASSERT_TRUE(G->GetQuadInterpVal(0, 1, true, -1, v));
  EXPECT_NEAR(v, 0, 1e-12);
  G->SetExtrapolate(true);
  ASSERT_TRUE(G->GetQuadInterpVal(0, 1, true, 3, v));
  EXPECT_NEAR(v, 9, 1e-12);
  // Four points of y = x^2 + 1 use the three around the input.
  auto H = MakeGrid({{0, 1}, {1, 2}, {2, 5}, {3, 10}});
  ASSERT_TRUE(H->GetQuadInterpVal(0, 1, true, 2.5, v));
  EXPECT_NEAR(v, 7.25, 1e-12);
  // Two rows: the parabola routine falls back to the line.
  auto L = MakeGrid({{0, 0}, {2, 4}});
  // The line through (0, 0) and (2, 4) gives 2 at the middle, where y = x^2 through the same
  // points would give 1.
  ASSERT_TRUE(L->GetQuadInterpVal(0, 1, true, 1, v));
  EXPECT_NEAR(v, 2, 1e-12);
}

// One row makes no segment. The search answers row2 = 0, which cannot be a segment's end, and
// GetInterpVal takes it to mean the only data row. The factor is not written then, so a caller
// must not rely on it.
TEST_F(InterpTest, SingleRowAnswersItsValueForEveryInput) {
  auto G = MakeGrid({{5, 42}});
  for (double In : {-100.0, 5.0, 1e6}) {
    int row2 = -1;
    double f = 0.3, v = 0;
    ASSERT_TRUE(G->GetInterpPars(0, true, In, row2, f));
    EXPECT_EQ(row2, 0);
    EXPECT_DOUBLE_EQ(f, 0.3);  // left alone
    ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
    EXPECT_DOUBLE_EQ(v, 42);
    ASSERT_TRUE(G->GetQuadInterpVal(0, 1, true, In, v));
    EXPECT_DOUBLE_EQ(v, 42);
  }
}

TEST_F(InterpTest, NoDataRowFailsWithTheInterpolationMessage) {
  auto G = MakeGrid({}, 2);
  ASSERT_EQ(G->DataRowCount(), 0);
  int row2 = 5;
  double f = 0, v = 123;
  EXPECT_FALSE(G->GetInterpPars(0, true, 1, row2, f));
  EXPECT_EQ(LastMessage(), "Exception error interpolating column nr.0\r\nin Form1");
  // Row 0 stands for the only data row, so without one it fails too.
  EXPECT_FALSE(G->GetInterpVal(1, 0, 0.5, v));
  EXPECT_EQ(LastMessage(), "Exception error interpolating column nr.1\r\nin Form1");
  EXPECT_FALSE(G->GetQuadInterpVal(0, 1, true, 1, v));
  EXPECT_DOUBLE_EQ(v, 123);
  // A segment that is none of the table's fails the same way.
  auto H = MakeGrid({{0, 0}, {1, 1}});
  // The grid has rows 0 to 2. Row 7 is beyond them, and a segment ending on row 1 would have to
  // start on the title row.
  EXPECT_FALSE(H->GetInterpVal(1, 7, 0.5, v));
  EXPECT_FALSE(H->GetInterpVal(1, 1, 0.5, v));
}

TEST_F(InterpTest, TextColumnsAreRefused) {
  auto G = MakeGrid({{0, 0}, {1, 1}});
  G->Columns()[1].SetStringCol(true);
  int row2 = 0;
  double f = 0, v = 0;
  EXPECT_FALSE(G->GetInterpPars(1, true, 0.5, row2, f));
  EXPECT_EQ(LastMessage(), "Cannot interpolate in non-numerical column nr.1\r\nin Form1");
  EXPECT_FALSE(G->GetInterpVal(1, 2, 0.5, v));
  EXPECT_EQ(LastMessage(), "Cannot interpolate in non-numerical column nr.1\r\nin Form1");
  // The input column is numeric here; the text column that supplies the values is enough for a
  // refusal. This message names no column number.
  EXPECT_FALSE(G->GetQuadInterpVal(0, 1, true, 0.5, v));
  EXPECT_EQ(LastMessage(), "Cannot interpolate in non-numerical column\r\nin Form1");
}

TEST_F(InterpTest, EditsReachTheValuesUsedForInterpolation) {
  auto G = MakeGrid({{0, 0}, {10, 100}});
  int row2 = 0;
  double f = 0, v = 0;
  ASSERT_TRUE(G->GetInterpPars(0, true, 5, row2, f));
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 50);
  G->SetCells(1, 2, "200");
  // The pair found before still holds, as the input column has not changed: half of 200 is 100.
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 100);
  // The scale changes the value used for interpolation while the cell still shows 200: half of 400
  // is 200.
  G->Columns()[1].SetCustomScale(2);  // internal = shown * 2
  ASSERT_TRUE(G->GetInterpVal(1, row2, f, v));
  EXPECT_DOUBLE_EQ(v, 200);
  // The old row 2 moves to row 3 and keeps its scaled 400. A row2 found before the insertion now
  // points to the new row, so the search has to be repeated after rows are inserted.
  G->InsertRow(2);  // a row of defaults (0, 0) between the two
  EXPECT_DOUBLE_EQ(G->DValues(1, 3), 400);
}

}  // namespace
}  // namespace vyn::testing
