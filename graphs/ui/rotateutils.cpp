/*
 * Turns a picture by looking up, for each pixel of the result, the source pixel that lands there,
 * so the result has no holes. The same turn, run forwards, then carries the origin point along.
 */
#include "graphs/ui/rotateutils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyn {

namespace {
int RoundInt(double V) { return int(std::nearbyint(V)); }
}  // namespace

bool RotateBitmap(const QImage& Bitmap, QImage& RotatedBitmap, double Angle, QPoint Origin, QPoint& RotatedOrigin) {
  if (!std::isfinite(Angle)) return false;
  QImage Src = Bitmap;
  int b;  // bytes per pixel
  if (Src.depth() < 8) {
    // Pixels smaller than a byte are widened to one byte, since the loop below copies whole bytes.
    Src = Src.convertToFormat(QImage::Format_Indexed8);
    b = 1;
  } else if (Src.depth() % 8 == 0) {
    b = Src.depth() / 8;
  } else {
    return false;
  }
  const float s = std::sin(float(Angle)), c = std::cos(float(Angle));
  const int W = Src.width(), H = Src.height();
  // A 100 x 50 picture turned by a quarter gives 50 x 100.
  const int W2 = std::abs(RoundInt(H * s)) + std::abs(RoundInt(W * c));
  const int H2 = std::abs(RoundInt(W * s)) + std::abs(RoundInt(H * c));
  RotatedBitmap = Src;
  if (std::fabs(Angle) * std::max(W, H) > 1 && W > 0 && H > 0) {
    QImage Dst(W2, H2, Src.format());
    // The copied bytes are palette indexes and mean nothing without the source's palette.
    if (Src.format() == QImage::Format_Indexed8) Dst.setColorTable(Src.colorTable());
    const uchar* Background = Src.constScanLine(H - 1);
    for (int y = H2 - 1; y >= 0; --y) {
      uchar* Row = Dst.scanLine(y);
      // Doubling keeps pixel centres whole: for a height of 100, v runs from -99 to 99.
      const int v = 2 * y - H2 + 1;
      for (int x = W2 - 1; x >= 0; --x) {
        const int u = 2 * x - W2 + 1;
        // Source pixel in doubled coordinates about the centre; division truncates towards zero.
        const int xs = (RoundInt(u * c - v * s) + W - 1) / 2;
        const int ys = (RoundInt(u * s + v * c) + H - 1) / 2;
        const uchar* From = xs >= 0 && xs < W && ys >= 0 && ys < H ? Src.constScanLine(ys) + xs * b : Background;
        std::memcpy(Row + x * b, From, std::size_t(b));
      }
    }
    RotatedBitmap = Dst;
  }
  // The origin follows the pixels: its offset from the centre turns as they do.
  const double dx = Origin.x() - W / 2, dy = Origin.y() - H / 2;
  // Inverse of the lookup above: in that quarter turn, origin (90, 25) lands at (25, 10).
  RotatedOrigin = QPoint(RoundInt(c * dx + s * dy) + W2 / 2, RoundInt(-s * dx + c * dy) + H2 / 2);
  return true;
}

}  // namespace vyn
