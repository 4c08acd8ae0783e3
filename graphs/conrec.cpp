#include "graphs/conrec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vyn {

namespace {

// What a triangle (vertex m, the centre, vertex m + 1) draws, by the class of each vertex: below
// the level 0, on it 1, above it 2; index class(m) * 9 + class(centre) * 3 + class(m + 1).
//   0 nothing
//   1 edge m - centre          2 edge centre - (m + 1)        3 edge (m + 1) - m
//   4 vertex m to the crossing of side centre - (m + 1)
//   5 the centre to the crossing of side (m + 1) - m
//   6 vertex m + 1 to the crossing of side m - centre
//   7 crossing of m - centre to crossing of centre - (m + 1)
//   8 crossing of centre - (m + 1) to crossing of (m + 1) - m
//   9 crossing of (m + 1) - m to crossing of m - centre
constexpr int CaseTable[27] = {0, 0, 8, 0, 2, 5, 7, 6, 9, 0, 3, 4, 1, 3, 1, 4, 3, 0, 9, 6, 7, 5, 2, 0, 8, 0, 0};

}  // namespace

int ConrecCell(double X0, double X1, double Y0, double Y1, const std::array<double, 4>& H, double Level,
               std::array<TConrecSegment, 4>& Out) {
  if (!std::isfinite(H[0]) || !std::isfinite(H[1]) || !std::isfinite(H[2]) || !std::isfinite(H[3]) ||
      !std::isfinite(Level))
    throw std::domain_error("Contour: a value or level is no finite number");
  const double Lo = std::min({H[0], H[1], H[2], H[3]}), Hi = std::max({H[0], H[1], H[2], H[3]});
  if (Level < Lo || Level > Hi) return 0;
  // Vertex 0 is the centre, 1 .. 4 the corners; values relative to the level.
  double h[5], x[5], y[5];
  int cls[5];
  x[1] = X0, y[1] = Y0;
  x[2] = X1, y[2] = Y0;
  x[3] = X1, y[3] = Y1;
  x[4] = X0, y[4] = Y1;
  for (int v = 1; v <= 4; ++v) h[v] = H[std::size_t(v - 1)] - Level;
  h[0] = 0.25 * (h[1] + h[2] + h[3] + h[4]);
  x[0] = 0.5 * (X0 + X1);
  y[0] = 0.5 * (Y0 + Y1);
  for (int v = 0; v <= 4; ++v) cls[v] = h[v] > 0 ? 2 : h[v] < 0 ? 0 : 1;
  const auto Vertex = [&](int v) { return TConrecPoint{x[v], y[v]}; };
  // Where the level crosses side p - q (whose ends lie on both sides of it).
  const auto Crossing = [&](int p, int q) {
    const double d = h[q] - h[p];
    return TConrecPoint{(h[q] * x[p] - h[p] * x[q]) / d, (h[q] * y[p] - h[p] * y[q]) / d};
  };
  int n = 0;
  for (int m = 1; m <= 4; ++m) {
    const int m1 = m, m2 = 0, m3 = m == 4 ? 1 : m + 1;
    TConrecSegment& S = Out[std::size_t(n)];
    switch (CaseTable[cls[m1] * 9 + cls[m2] * 3 + cls[m3]]) {
      case 0: continue;
      case 1: S = {Vertex(m1), Vertex(m2)}; break;
      case 2: S = {Vertex(m2), Vertex(m3)}; break;
      case 3: S = {Vertex(m3), Vertex(m1)}; break;
      case 4: S = {Vertex(m1), Crossing(m2, m3)}; break;
      case 5: S = {Vertex(m2), Crossing(m3, m1)}; break;
      case 6: S = {Vertex(m3), Crossing(m1, m2)}; break;
      case 7: S = {Crossing(m1, m2), Crossing(m2, m3)}; break;
      case 8: S = {Crossing(m2, m3), Crossing(m3, m1)}; break;
      case 9: S = {Crossing(m3, m1), Crossing(m1, m2)}; break;
    }
    ++n;
  }
  return n;
}

}  // namespace vyn
