// Contour lines of a quantity given on a rectangular grid (the CONREC method): each grid cell is
// split into four triangles around its centre, whose value is the mean of the four corners, and
// the level's crossing of every triangle is one straight segment. Pure geometry in the grid's own
// units; the contour graph and the map drawings convert the segments to pixels and draw them.
//
// Where a triangle lies exactly on the level (a flat cell at the level), its edges are the
// segments; where the level passes through a corner, the segment ends in that corner.
#pragma once

#include <array>

namespace vyn {

struct TConrecPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TConrecPoint&) const = default;
};

struct TConrecSegment {
  TConrecPoint A;
  TConrecPoint B;
};

// One grid cell from (X0, Y0) to (X1, Y1); H holds the values at the corners (X0, Y0), (X1, Y0),
// (X1, Y1), (X0, Y1), in this order. Writes the segments of Level into Out, triangle by triangle
// (the triangles at the sides Y0, X1, Y1, X0 in this order), and returns how many (0 to 4). A
// cell whose corner values do not enclose the level gives none at once. Raises std::domain_error
// when a corner value or the level is no finite number.
int ConrecCell(double X0, double X1, double Y0, double Y1, const std::array<double, 4>& H, double Level,
               std::array<TConrecSegment, 4>& Out);

// Every cell of a grid of NX x NY nodes, X index outer: X(i) and Y(j) give the node positions,
// Z(i, j, z) stores the value at node (i, j) in z and returns false for a node without value (a
// cell with such a corner is skipped). Emit(const TConrecSegment&) receives each segment.
template <class XF, class YF, class ZF, class EmitF>
void ConrecGrid(int NX, int NY, XF&& X, YF&& Y, ZF&& Z, double Level, EmitF&& Emit) {
  std::array<TConrecSegment, 4> Segments;
  std::array<double, 4> H;
  for (int i = 0; i + 1 < NX; ++i) {
    const double X0 = X(i), X1 = X(i + 1);
    for (int j = 0; j + 1 < NY; ++j) {
      if (!Z(i, j, H[0]) || !Z(i + 1, j, H[1]) || !Z(i + 1, j + 1, H[2]) || !Z(i, j + 1, H[3])) continue;
      const int n = ConrecCell(X0, X1, Y(j), Y(j + 1), H, Level, Segments);
      for (int s = 0; s < n; ++s) Emit(Segments[std::size_t(s)]);
    }
  }
}

}  // namespace vyn
