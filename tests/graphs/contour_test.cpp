// The contour graph on a recording canvas: levels and pens, sweeps of the points dataset, value
// grids with gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphs/extra/dbcongraph.h"
#include "graphs/recordcanvas.h"
#include "support/messages.h"

namespace vyn {
namespace {

constexpr TColor Red = RGBColor(255, 0, 0), Green = RGBColor(0, 160, 0), Blue = RGBColor(0, 0, 255);

class TConGraph : public TDBCONgraph {
 public:
  using TDBCONgraph::Xfldname;
  using TDBCONgraph::Yfldname;
  using TDBCONgraph::Zfldname;
};

struct ContourTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource PointsSource{&Points};
  TConGraph G;
  TRecordingCanvas C{640, 480};

  void SetUp() override {
    for (const char* F : {"X", "Y", "Z"}) Points.AddField(F, TFieldType::ftFloat);
    Points.Open();
    G.SetWidth(640);
    G.SetHeight(480);
    G.SetDateTimeTitle(false);
    G.SetXmax(4);
    G.SetYmax(4);
    G.SetPen(1, {Red, 1, psSolid});
    G.SetPen(2, {Green, 1, psSolid});
    G.SetPen(3, {Blue, 1, psSolid});
  }
  // z = x + y on nodes 0 .. n - 1, X sweeping fastest (or Y).
  void Grid(int nx, int ny, bool YFirst = false) {
    for (int a = 0; a < (YFirst ? nx : ny); ++a)
      for (int b = 0; b < (YFirst ? ny : nx); ++b) {
        const double x = YFirst ? a : b, y = YFirst ? b : a;
        Points.AppendRecord({x, y, x + y});
      }
    G.SetDataSource(&PointsSource);
    G.SetLinenames(1, "X Y Z");
  }
  std::vector<TCanvasOp> LinesIn(TColor Color) const {
    std::vector<TCanvasOp> R;
    for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line))
      if (Op.Pen.Color == Color) R.push_back(Op);
    return R;
  }
  // Every line in Color lies on x + y = Level, to a pixel.
  void ExpectOnLevel(TColor Color, double Level) {
    const auto L = LinesIn(Color);
    EXPECT_FALSE(L.empty()) << Level;
    const double Pixel = 4.0 / (G.Xdpix2 - G.Xdpix1) + 4.0 / (G.Ydpix1 - G.Ydpix2);
    for (const TCanvasOp& Op : L)
      for (const TPoint& P : Op.Points) EXPECT_NEAR(G.FUX(P.X) + G.FUY(P.Y), Level, Pixel) << Level;
  }
};

TEST_F(ContourTest, OneLevelTakesTheCurvesPenSeveralTakeOnePenEach) {
  Grid(5, 5);
  G.SetContourValues("2.5");
  G.Paint(C);
  ExpectOnLevel(Red, 2.5);
  EXPECT_EQ(G.ix, 4);
  EXPECT_EQ(G.iy, 4);
  EXPECT_EQ(G.ZArray(3, 1), 4.0);
  C.Clear();
  G.SetContourValues("1;3.5;6");
  G.Paint(C);
  ExpectOnLevel(Red, 1);
  ExpectOnLevel(Green, 3.5);
  ExpectOnLevel(Blue, 6);
}

TEST_F(ContourTest, AValueThatIsNoNumberLeavesAHoleTheGraphNames) {
  Grid(5, 5);
  Points.SetValue(12, 2, std::nan(""));  // node (2, 2)
  G.SetContourValues("4");
  ASSERT_TRUE(G.Paint(C));
  EXPECT_FALSE(G.ZArray(2, 2).has_value());
  ExpectOnLevel(Red, 4);  // the cells away from the node keep their contour
  EXPECT_EQ(G.LeftOutNote(), "Left out: \"Z\" is no finite number in row 13");
}

TEST_F(ContourTest, ABadLevelStopsAfterTheLevelsBeforeIt) {
  Grid(5, 5);
  G.SetContourValues("1; x ;3");
  G.Paint(C);
  ExpectOnLevel(Red, 1);
  EXPECT_TRUE(LinesIn(Green).empty());
  EXPECT_TRUE(LinesIn(Blue).empty());
  ASSERT_EQ(Messages->Messages().size(), 1u);
  EXPECT_EQ(Messages->Messages()[0].Text, "Invalid Contourvalues string");
}

TEST_F(ContourTest, LabelsAndLevelsOutsideTheData) {
  Grid(5, 5);
  G.SetLegOption(loAtCurves);
  G.SetLeg(1, "Eta");
  G.SetContourValues("9");  // above every node
  G.Paint(C);
  EXPECT_TRUE(LinesIn(Red).empty());
  EXPECT_EQ(C.FindText("    9 Eta"), nullptr);
  G.SetContourValues("2");
  G.Paint(C);
  EXPECT_NE(C.FindText("    2 Eta"), nullptr);  // one label per level
  // Levels beyond the eighth take the texts of the pens they repeat.
  G.TheCanvas = &C;
  G.SetLeg(2, "Second");
  G.SetCanvasPen(9);
  EXPECT_EQ(G.LegStr, "Eta");
  G.SetCanvasPen(10);
  EXPECT_EQ(G.LegStr, "Second");
  EXPECT_EQ(C.Pen, G.Pen(2));
  G.TheCanvas = nullptr;
}

TEST_F(ContourTest, TheOuterLoopMustNotTurnBack) {
  struct Case {
    bool YFirstData, Ychangesfirst;
    const char* Error;
  };
  for (const Case K : {Case{false, true, "X data not consistently going up or down"},
                       Case{true, false, "Y data not consistently going up or down"}}) {
    SCOPED_TRACE(K.Error);
    Points.ClearRows();
    Grid(4, 3, K.YFirstData);
    G.SetYchangesfirst(K.Ychangesfirst);
    G.SetContourValues("2");
    try {
      G.Paint(C);
      FAIL();
    } catch (const EGraphError& E) {
      EXPECT_EQ(std::string(E.what()), K.Error);
    }
    // The matching loop order fills the grid.
    G.SetYchangesfirst(!K.Ychangesfirst);
    C.Clear();
    G.Paint(C);
    EXPECT_EQ(G.ix, 3);
    EXPECT_EQ(G.iy, 2);
    EXPECT_FALSE(LinesIn(Red).empty());
  }
}

TEST_F(ContourTest, MoreThanAHundredValuesAlongAnAxis) {
  Grid(150, 3);
  G.SetXmax(149);
  G.SetContourValues("70.5");
  G.Paint(C);
  EXPECT_EQ(G.ix, 149);
  ASSERT_EQ(G.XArray.size(), 150u);
  EXPECT_DOUBLE_EQ(G.XArray[149], 149);
  EXPECT_FALSE(LinesIn(Red).empty());
  EXPECT_FALSE(G.ZArray(150, 0).has_value());  // outside the grid: no value, no access beyond it
}

TEST_F(ContourTest, ValueGridsSkipCellsWithoutValuesAndAlternateTheCurveList) {
  // z = x + y with X 0 .. 3 across and Y 3 .. 0 down; no value at (1, 2).
  TValueGrid A(5, 5), B(3, 3);
  for (int i = 1; i <= 4; ++i) {
    A.SetCell(i, 0, i - 1.0);
    A.SetCell(0, i, 4.0 - i);
  }
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) A.SetCell(i, j, *A.Cell(i, 0) + *A.Cell(0, j));
  A.SetCell(2, 2, std::nullopt);
  // A second grid over x, y 0 .. 1 holding x + y + 10, whose header misses one Y value.
  B.SetCell(1, 0, 0.0);
  B.SetCell(2, 0, 1.0);
  B.SetCell(0, 1, 1.0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) B.SetCell(i, j, i - 1.0 + (2 - j) + 10);
  G.Grid1 = &A;
  G.Grid2 = &B;
  TMemDataSet Sets, Lines;
  Sets.Open();  // an empty settings row: nothing to read, but the grid mode needs it
  for (const char* F : {"ContourLevel", "Width", "Style", "Color", "LegString"}) Lines.AddField(F, TFieldType::ftFloat);
  Lines.Open();
  Lines.AppendRecord({3.5, 0.0, std::int64_t(0), std::int64_t(9), std::string("a")});   // grid 1, red
  Lines.AppendRecord({10.5, 0.0, std::int64_t(0), std::int64_t(12), std::string("b")});  // grid 2, blue
  Lines.AppendRecord({1.5, 0.0, std::int64_t(0), std::int64_t(10), std::string("c")});   // grid 1, lime
  TDataSource SetsSource(&Sets), LinesSource(&Lines);
  G.SetSetsSource(&SetsSource);
  G.SetLinesSource(&LinesSource);
  G.SetXautoScale(true);
  G.Paint(C);
  EXPECT_DOUBLE_EQ(G.Xmin(), 0);
  EXPECT_DOUBLE_EQ(G.Xmax(), 3);
  ExpectOnLevel(Red, 3.5);
  ExpectOnLevel(RGBColor(0, 255, 0), 1.5);
  // Level 3.5 crosses the four cells around the missing node only where it leaves them.
  for (const TCanvasOp& Op : LinesIn(Red)) {
    const double x = (G.FUX(Op.Points[0].X) + G.FUX(Op.Points[1].X)) / 2;
    const double y = (G.FUY(Op.Points[0].Y) + G.FUY(Op.Points[1].Y)) / 2;
    EXPECT_FALSE(x > 0.02 && x < 1.98 && y > 1.02 && y < 2.98) << x << ", " << y;
  }
  // Grid 2 has no cell with four header values: nothing in blue.
  EXPECT_TRUE(LinesIn(Blue).empty());
  B.SetCell(0, 2, 0.0);
  C.Clear();
  G.Paint(C);
  EXPECT_FALSE(LinesIn(Blue).empty());
}

}  // namespace
}  // namespace vyn
