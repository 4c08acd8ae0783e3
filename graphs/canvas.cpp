#include "graphs/canvas.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace vyn {

TColor ColorToRGB(TColor Color) {
  if ((Color & 0xFF000000u) != 0xFF000000u) return Color & 0x00FFFFFFu;
  // The system colours by index, with the values of the usual light desktop theme.
  static constexpr std::array<TColor, 31> System = {
      RGBColor(200, 200, 200),  // scroll bar
      RGBColor(0, 0, 0),        // desktop
      RGBColor(153, 180, 209),  // active caption
      RGBColor(191, 205, 219),  // inactive caption
      RGBColor(240, 240, 240),  // menu
      RGBColor(255, 255, 255),  // window
      RGBColor(100, 100, 100),  // window frame
      RGBColor(0, 0, 0),        // menu text
      RGBColor(0, 0, 0),        // window text
      RGBColor(0, 0, 0),        // caption text
      RGBColor(180, 180, 180),  // active border
      RGBColor(244, 247, 252),  // inactive border
      RGBColor(171, 171, 171),  // application workspace
      RGBColor(0, 120, 215),    // highlight
      RGBColor(255, 255, 255),  // highlight text
      RGBColor(240, 240, 240),  // button face
      RGBColor(160, 160, 160),  // button shadow
      RGBColor(109, 109, 109),  // grey text
      RGBColor(0, 0, 0),        // button text
      RGBColor(0, 0, 0),        // inactive caption text
      RGBColor(255, 255, 255),  // button highlight
      RGBColor(105, 105, 105),  // 3-D dark shadow
      RGBColor(227, 227, 227),  // 3-D light
      RGBColor(0, 0, 0),        // tooltip text
      RGBColor(255, 255, 225),  // tooltip background
      RGBColor(0, 0, 0),        // (unused)
      RGBColor(0, 102, 204),    // hot light
      RGBColor(185, 209, 234),  // gradient active caption
      RGBColor(215, 228, 242),  // gradient inactive caption
      RGBColor(0, 120, 215),    // menu highlight
      RGBColor(240, 240, 240),  // menu bar
  };
  const TColor Index = Color & 0xFFu;
  return Index < System.size() ? System[Index] : RGBColor(0, 0, 0);
}

void SetFontAngle(TCanvasFont& Font, double Angle) {
  if (!std::isfinite(Angle)) throw std::invalid_argument("Font angle is not a finite number");
  const double Turns = Angle / 360.0;
  double A = (Turns - std::trunc(Turns)) * 360.0;
  if (A < 0) A += 360.0;
  Font.Escapement = int(std::nearbyint(A * 10.0));
}

void TCanvas::LineTo(int X, int Y) {
  DoLine(FPenPos.X, FPenPos.Y, X, Y);
  FPenPos = {X, Y};
}

void TCanvas::TextOut(int X, int Y, std::string_view S) {
  DoTextOut(X, Y, S);
  FPenPos = {X + TextWidth(S), Y};
}

}  // namespace vyn
