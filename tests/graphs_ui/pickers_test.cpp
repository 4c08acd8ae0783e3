// The style pickers driven as a person drives them, and bitmap rotation.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QTest>

#include <numbers>

#include "graphs/ui/drawcombobox.h"
#include "graphs/ui/rotateutils.h"

namespace vyn {
namespace {

// Opens the drop-down list and clicks item Index.
void PickItem(QComboBox& Box, int Index) {
  Box.show();
  Box.showPopup();
  QAbstractItemView* View = Box.view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View->window()));
  const QPoint At = View->visualRect(Box.model()->index(Index, 0)).center();
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, At);
}

TEST(LineStylePicker, MaximumLimitsItemsAndValues) {
  TLineStyleComboBox Box;
  EXPECT_EQ(Box.count(), 5);
  EXPECT_EQ(Box.LineStyle(), psDot);
  EXPECT_EQ(Box.currentIndex(), 2);
  EXPECT_EQ(Box.itemText(0), "Ancho 1");
  Box.SetMaxLineStyle(psDashDot);
  EXPECT_EQ(Box.count(), 4);
  EXPECT_EQ(Box.currentIndex(), 2);  // the value is selected again
  Box.SetLineStyle(psDashDotDot);    // above the maximum: ignored
  EXPECT_EQ(Box.LineStyle(), psDot);
  Box.SetLineStyle(psDash);
  EXPECT_EQ(Box.currentIndex(), 1);
  int Clicks = 0, Changes = 0;
  Box.OnClick = [&] { ++Clicks; };
  Box.OnChange = [&] {
    ++Changes;
    EXPECT_EQ(Clicks, 1);  // the click comes first
  };
  PickItem(Box, 3);
  EXPECT_EQ(Box.LineStyle(), psDashDot);
  EXPECT_EQ(Changes, 1);
}

TEST(LineWidthPicker, ValueSelectsItemAndAPickSetsTheValue) {
  TLineWidthComboBox Box;
  EXPECT_EQ(Box.count(), 5);
  Box.SetLineWidth(3);
  EXPECT_EQ(Box.currentIndex(), 2);
  PickItem(Box, 0);
  EXPECT_EQ(Box.LineWidth(), 1);
  Box.SetLineWidth(9);  // beyond the list: stored, nothing selected
  EXPECT_EQ(Box.LineWidth(), 9);
  EXPECT_EQ(Box.currentIndex(), -1);
}

TEST(FillStylePicker, AlwaysEightItems) {
  TFillStyleComboBox Box;
  Box.SetMaxFillStyle(bsBDiagonal);
  EXPECT_EQ(Box.count(), 8);
  EXPECT_EQ(Box.itemText(7), "Ashurado 8");
  Box.SetFillStyle(bsCross);  // above the maximum: ignored
  EXPECT_EQ(Box.FillStyle(), bsSolid);
  PickItem(Box, 7);  // a pick can still choose it
  EXPECT_EQ(Box.FillStyle(), bsDiagCross);
}

TEST(ColorPicker, OnlyColoursOfTheList) {
  TColorComboBoxEx Box;
  EXPECT_EQ(Box.count(), 16);
  EXPECT_EQ(Box.itemText(7), "Gray");
  EXPECT_EQ(Box.ColorValue(), clBlack);
  int Changes = 0;
  Box.OnChange = [&] { ++Changes; };
  const TColor Odd = RGBColor(1, 2, 3);
  Box.SetColorValue(Odd);  // not in the list: ignored
  EXPECT_EQ(Box.ColorValue(), clBlack);
  EXPECT_EQ(Changes, 0);
  Box.SetColorValue(RGBColor(255, 0, 0));
  EXPECT_EQ(Box.currentIndex(), 9);
  EXPECT_EQ(Changes, 1);
  Box.SetColorValue(RGBColor(255, 0, 0));  // the same again: no change
  EXPECT_EQ(Changes, 1);
  Box.AddColor(Odd, "Odd");
  Box.AddColor(Odd, "Odd again");
  EXPECT_EQ(Box.count(), 17);
  Box.SetColorValue(Odd);
  EXPECT_EQ(Box.currentIndex(), 16);
  PickItem(Box, 12);
  EXPECT_EQ(Box.ColorValue(), RGBColor(0, 0, 255));
  // Re-creating the window brings back the 16 standard colours only.
  Box.RecreateWnd();
  EXPECT_EQ(Box.count(), 16);
  EXPECT_EQ(Box.IndexOfColor(Odd), -1);
}

TEST(RotateBitmap, QuarterTurnsAndTinyAngles) {
  QImage Src(40, 20, QImage::Format_RGB32);
  Src.fill(Qt::white);
  Src.setPixel(30, 5, qRgb(255, 0, 0));  // a marked point away from the centre
  QImage Out;
  QPoint Origin;
  ASSERT_TRUE(RotateBitmap(Src, Out, std::numbers::pi / 2, {30, 5}, Origin));
  EXPECT_EQ(Out.size(), QSize(20, 40));
  // The origin stays on the pixel it marked.
  bool Found = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint P = Origin + QPoint(dx, dy);
      Found = Found || (Out.rect().contains(P) && Out.pixel(P) == qRgb(255, 0, 0));
    }
  EXPECT_TRUE(Found) << Origin.x() << "," << Origin.y();
  // The centre maps to the centre.
  ASSERT_TRUE(RotateBitmap(Src, Out, std::numbers::pi / 2, {20, 10}, Origin));
  EXPECT_EQ(Origin, QPoint(10, 20));
  // No corner moves a pixel: an unchanged copy.
  ASSERT_TRUE(RotateBitmap(Src, Out, 0.01, {0, 0}, Origin));
  EXPECT_EQ(Out, Src);
  // One bit per pixel works on eight; no number is no angle.
  const QImage Mono = Src.convertToFormat(QImage::Format_Mono);
  ASSERT_TRUE(RotateBitmap(Mono, Out, std::numbers::pi, {0, 0}, Origin));
  EXPECT_EQ(Out.size(), QSize(40, 20));
  EXPECT_FALSE(RotateBitmap(Src, Out, std::nan(""), {0, 0}, Origin));
}

}  // namespace
}  // namespace vyn
