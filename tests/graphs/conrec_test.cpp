// Contour tracing checked against analytic contours: the plane z = x + y and the paraboloid
// z = x^2 + y^2 (circles).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "graphs/conrec.h"

namespace vyn {
namespace {

// The segments of Level over the nodes -1, -1 + h, ..., 1 in both directions.
template <class F>
std::vector<TConrecSegment> Contour(F&& f, double h, double Level) {
  const int n = int(std::lround(2 / h)) + 1;
  const auto Node = [h](int i) { return -1 + i * h; };
  std::vector<TConrecSegment> Out;
  ConrecGrid(
      n, n, Node, Node,
      [&](int i, int j, double& z) {
        z = f(Node(i), Node(j));
        return true;
      },
      Level, [&](const TConrecSegment& S) { Out.push_back(S); });
  return Out;
}

TEST(Conrec, PlaneGivesStraightContoursOnTheLevel) {
  for (const double c : {-0.75, 0.1, 0.5, 1.3}) {
    const auto S = Contour([](double x, double y) { return x + y; }, 0.1, c);
    ASSERT_FALSE(S.empty()) << c;
    for (const TConrecSegment& L : S)
      for (const TConrecPoint& P : {L.A, L.B}) EXPECT_NEAR(P.X + P.Y, c, 1e-12) << c;
  }
}

TEST(Conrec, ParaboloidGivesClosedCirclesWithinTheTriangleError) {
  // Grid nodes on binary fractions, so no node or cell centre lies exactly on a level.
  const double h = 1.0 / 16;
  for (const double c : {0.3, 0.7}) {
    SCOPED_TRACE(c);
    const auto S = Contour([](double x, double y) { return x * x + y * y; }, h, c);
    ASSERT_GT(S.size(), 40u);
    std::map<std::pair<double, double>, int> Ends;
    for (const TConrecSegment& L : S) {
      for (const TConrecPoint& P : {L.A, L.B}) {
        EXPECT_LE(std::fabs(std::hypot(P.X, P.Y) - std::sqrt(c)), h * h / (2 * std::sqrt(c)));
        ++Ends[{P.X, P.Y}];
      }
      EXPECT_FALSE(L.A == L.B);
    }
    // Closed: every end joins exactly two segments.
    for (const auto& [P, Count] : Ends) EXPECT_EQ(Count, 2) << P.first << ", " << P.second;
  }
}

TEST(Conrec, CellCases) {
  std::array<TConrecSegment, 4> Out;
  // A flat cell at the level: the four outer edges of its triangles.
  ASSERT_EQ(ConrecCell(0, 2, 0, 1, {3, 3, 3, 3}, 3, Out), 4);
  const TConrecPoint Corner[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(Out[std::size_t(m)].A, Corner[(m + 1) % 4]) << m;
    EXPECT_EQ(Out[std::size_t(m)].B, Corner[m]) << m;
  }
  // A level outside the corner values: nothing.
  EXPECT_EQ(ConrecCell(0, 1, 0, 1, {1, 2, 3, 4}, 4.5, Out), 0);
  EXPECT_EQ(ConrecCell(0, 1, 0, 1, {1, 2, 3, 4}, 0.5, Out), 0);
  // One corner above (4, the centre 1): the two triangles at that corner are cut, halfway along
  // the outer edges and a third of the way from the centre to the corner.
  ASSERT_EQ(ConrecCell(0, 1, 0, 1, {0, 0, 4, 0}, 2, Out), 2);
  const auto Near = [](TConrecPoint P, TConrecPoint Q) { return std::hypot(P.X - Q.X, P.Y - Q.Y) < 1e-12; };
  const TConrecPoint Mid{2.0 / 3, 2.0 / 3};
  const auto Joins = [&](const TConrecSegment& S, TConrecPoint P, TConrecPoint Q) {
    return (Near(S.A, P) && Near(S.B, Q)) || (Near(S.A, Q) && Near(S.B, P));
  };
  EXPECT_TRUE(Joins(Out[0], {1, 0.5}, Mid));
  EXPECT_TRUE(Joins(Out[1], {0.5, 1}, Mid));
  // A value that is no number is no contour.
  EXPECT_THROW(ConrecCell(0, 1, 0, 1, {0, std::nan(""), 1, 1}, 0.5, Out), std::domain_error);
  EXPECT_THROW(ConrecCell(0, 1, 0, 1, {0, 1, 1, 1}, INFINITY, Out), std::domain_error);
}

}  // namespace
}  // namespace vyn
