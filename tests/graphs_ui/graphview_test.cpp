// The QPainter canvas and the widget that shows a graph.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "graphs/dbxygraph.h"
#include "graphs/ui/graphview.h"
#include "graphs/ui/qtcanvas.h"
#include "support/messages.h"
#include "tests/graphs/plaingraph.h"

namespace vyn {
namespace {

using testing::TPlainGraph;

TEST(QtCanvas, StyledLinesClipsAndTurnedText) {
  QImage Image(200, 100, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    TQtCanvas C(Image);
    EXPECT_EQ(C.PageWidth(), 200);
    EXPECT_GT(C.DpiX(), 0);
    C.Pen = {RGBColor(255, 0, 0), 1, psDash};
    TDashState S;
    C.MoveTo(0, 10);
    CanvasStyledLineto(C, false, S, 200, 100, 199, 10);
    // Clipped to the left half, a solid line stops at x = 100.
    C.IntersectClipRect({0, 0, 100, 100});
    C.Pen = {clBlack, 1, psSolid};
    C.MoveTo(0, 50);
    C.LineTo(199, 50);
    C.RemoveClip();
    C.Font.Size = 12;
    SetFontAngle(C.Font, 90);
    C.TextOut(150, 95, "Up");
  }
  // Dashes of 5 mm with gaps between them along y = 10.
  int Red = 0, Gaps = 0;
  bool Last = false;
  for (int x = 0; x < 200; ++x) {
    const bool On = Image.pixel(x, 10) == qRgb(255, 0, 0);
    Red += On;
    Gaps += Last && !On;
    Last = On;
  }
  EXPECT_GT(Red, 100);
  EXPECT_GE(Gaps, 4);
  EXPECT_EQ(Image.pixel(50, 50), qRgb(0, 0, 0));
  EXPECT_EQ(Image.pixel(150, 50), qRgb(255, 255, 255));
  // Text turned upwards reads from its starting point up, its letters right of that point.
  int Ink = 0, InkLeft = 0;
  for (int y = 60; y < 95; ++y) {
    for (int x = 151; x < 170; ++x) Ink += Image.pixel(x, y) != qRgb(255, 255, 255);
    for (int x = 120; x < 149; ++x) InkLeft += Image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(Ink, 10);
  EXPECT_EQ(InkLeft, 0);
}

struct GraphViewTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource Source{&Points};
  TPlainGraph G;
  void SetUp() override {
    Points.AddField("X", TFieldType::ftFloat);
    Points.AddField("Y", TFieldType::ftFloat);
    Points.Open();
    for (int i = 0; i <= 10; ++i) Points.AppendRecord({double(i), double(i * i)});
    G.SetDataSource(&Source);
    G.SetDateTimeTitle(false);
    G.SetXautoScale(true);
    G.SetYautoScale(true);
  }
};

TEST_F(GraphViewTest, ShowsTheGraphAndRepaintsOnChange) {
  TDBGraphView View(G);
  View.resize(400, 300);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  QTRY_VERIFY(!View.Picture().isNull());
  EXPECT_EQ(View.Picture().size(), QSize(400, 300));
  EXPECT_EQ(G.Width(), 400);
  EXPECT_TRUE(View.LastError().empty());
  EXPECT_DOUBLE_EQ(G.Ymax(), 100);
  // A curve naming a missing field: the widget says why instead of drawing.
  G.SetLinenames(1, "X Q");
  QTRY_VERIFY(!View.LastError().empty());
  EXPECT_NE(View.LastError().find("'Q'"), std::string::npos);
  G.SetLinenames(1, "X Y");
  QTRY_VERIFY(View.LastError().empty());
}

TEST_F(GraphViewTest, KeepsItsPictureWhileTheCurveListIsEdited) {
  TMemDataSet Lines;
  Lines.AddField("LegString", TFieldType::ftString);
  Lines.Open();
  Lines.AppendRecord({std::string("a")});
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  TDBGraphView View(G);
  View.resize(300, 200);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  QTRY_VERIFY(!View.Picture().isNull());
  const QImage Before = View.Picture();
  Lines.Edit();
  G.SetFrame(true);
  View.repaint();
  EXPECT_EQ(View.Picture(), Before);
  Lines.Post();
  View.repaint();
  EXPECT_NE(View.Picture(), Before);
}

TEST_F(GraphViewTest, AxesFittedFromCodeMeasureTheirLabels) {
  TDBGraphView View(G);
  View.resize(400, 300);
  ASSERT_NE(G.TheCanvas, nullptr);  // a canvas to measure on between drawings
  G.AutoXorYAxis(atXaxis, 0, 1000);
  EXPECT_TRUE(G.XAutoscaled);
  EXPECT_DOUBLE_EQ(G.Xmax(), 1000);
}

// ---- zoom -----------------------------------------------------------------------------------------

struct ZoomTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource Source{&Points};
  TDBXYGraph G;
  std::unique_ptr<TDBGraphView> View;

  void SetUp() override {
    Points.AddField("X", TFieldType::ftFloat);
    Points.AddField("Y", TFieldType::ftFloat);
    Points.Open();
    for (int i = 0; i <= 10; ++i) Points.AppendRecord({10.0 * i, 10.0 * i});
    G.SetDataSource(&Source);
    G.SetDateTimeTitle(false);
    View = std::make_unique<TDBGraphView>(G);
    View->resize(600, 400);
    View->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    QTRY_VERIFY(G.MarginsSet);
  }
  // A point of the plot, in percent of its width and height from its top-left corner.
  QPoint At(double px, double py) const {
    return {G.Xdpix1 + int(px / 100 * G.GraphWidth), G.Ydpix2 + int(py / 100 * G.GraphHeight)};
  }
  void Drag(QPoint From, QPoint To) {
    QTest::mousePress(View.get(), Qt::LeftButton, {}, From);
    QTest::mouseMove(View.get(), To);
    QTest::mouseRelease(View.get(), Qt::LeftButton, {}, To);
    View->repaint();  // the next drawing takes the zoom box or the ranges before zooming
  }
  void ExpectRanges(double X0, double X1, double Y0, double Y1) {
    EXPECT_DOUBLE_EQ(G.Xmin(), X0);
    EXPECT_DOUBLE_EQ(G.Xmax(), X1);
    EXPECT_DOUBLE_EQ(G.Ymin(), Y0);
    EXPECT_DOUBLE_EQ(G.Ymax(), Y1);
  }
};

TEST_F(ZoomTest, ADragTowardsTheLowerRightZoomsAClickOrAnotherDragUnzooms) {
  // Over 5 % of the plot in both directions: the box's corners become the ranges.
  QPoint From = At(10, 10), To = At(17, 16);
  double X0 = G.FUX(From.x()), X1 = G.FUX(To.x()), Y0 = G.FUY(To.y()), Y1 = G.FUY(From.y());
  QTest::mousePress(View.get(), Qt::LeftButton, {}, From);
  QTest::mouseMove(View.get(), To);
  EXPECT_TRUE(G.ZoomingHasStarted());  // the band, shown by the widget
  EXPECT_EQ(G.SelectMovePt(), (TPoint{To.x(), To.y()}));
  const QImage Band = View->grab().toImage();
  int Grey = 0;
  for (int x = From.x(); x <= To.x(); ++x) Grey += Band.pixelColor(x, From.y()) == QColor(Qt::gray);
  EXPECT_GT(Grey, 2);
  QTest::mouseRelease(View.get(), Qt::LeftButton, {}, To);
  View->repaint();
  EXPECT_TRUE(G.Zooming);
  ExpectRanges(X0, X1, Y0, Y1);
  // A second zoom converts its box with the ranges zoomed into.
  From = At(20, 30);
  To = At(60, 70);
  X0 = G.FUX(From.x()), X1 = G.FUX(To.x()), Y0 = G.FUY(To.y()), Y1 = G.FUY(From.y());
  Drag(From, To);
  ExpectRanges(X0, X1, Y0, Y1);
  EXPECT_LT(G.Xmax() - G.Xmin(), 5);
  // A drag to the upper left, a click, or a box of 4 % give the ranges before zooming back.
  for (const auto& [A, B] : {std::pair{At(60, 60), At(20, 20)}, std::pair{At(50, 50), At(50, 50)},
                             std::pair{At(10, 10), At(14, 14)}}) {
    Drag(At(10, 10), At(30, 30));  // zoomed in again first
    ASSERT_TRUE(G.Zooming);
    Drag(A, B);
    EXPECT_FALSE(G.Zooming);
    ExpectRanges(0, 100, 0, 100);
  }
}

TEST_F(ZoomTest, StackedGraphsNeverZoom) {
  Points.Close();
  Points.AddField("Z", TFieldType::ftFloat);
  Points.Open();
  G.SetLinenames(2, "X Z");
  G.SetMultiGraph(true);
  View->repaint();
  ASSERT_EQ(G.Ngraphs, 2);
  Drag(At(10, 10), At(50, 50));
  EXPECT_FALSE(G.Zooming);
  EXPECT_FALSE(G.ZoomingHasStarted());
  ExpectRanges(0, 100, 0, 100);
}

}  // namespace
}  // namespace vyn
