// Colours and turned fonts of the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "graphs/canvas.h"

namespace vyn {
namespace {

// Checks that angles in degrees become a font escapement in tenths of a degree, and that colours
// resolve to plain RGB.
TEST(SetFontAngle, AnglesIntoTenthsOfADegree) {
  // Angles wrap into one turn before scaling: -90 becomes 270 and gives 2700, while -720.5 becomes
  // 359.5 and gives 3595.
  const std::pair<double, int> Cases[] = {{-90, 2700}, {90, 900}, {0, 0}, {360, 0}, {450, 900}, {-720.5, 3595}, {12.34, 123}};
  for (const auto& [Angle, Escapement] : Cases) {
    TCanvasFont F;
    SetFontAngle(F, Angle);
    EXPECT_EQ(F.Escapement, Escapement) << Angle;
  }
  TCanvasFont F;
  EXPECT_THROW(SetFontAngle(F, std::nan("")), std::invalid_argument);
  EXPECT_FLOAT_EQ(degrad * 180, 3.14159265f);
}

TEST(ColorToRGB, PlainAndSystemColours) {
  EXPECT_EQ(ColorToRGB(RGBColor(1, 2, 3)), RGBColor(1, 2, 3));
  EXPECT_EQ(ColorToRGB(0xFF000005), RGBColor(255, 255, 255));  // window
  EXPECT_EQ(ColorToRGB(clWindowText), RGBColor(0, 0, 0));
  EXPECT_EQ(RedOf(RGBColor(10, 20, 30)), 10);
  EXPECT_EQ(BlueOf(RGBColor(10, 20, 30)), 30);
}

}  // namespace
}  // namespace vyn
