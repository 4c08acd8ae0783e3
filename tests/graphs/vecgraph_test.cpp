// The 3-D graph's plane settings and the vector graph, on a recording canvas (characters 6 x 12
// pixels, 96 dpi).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graphs/extra/dbvecgraph.h"
#include "graphs/recordcanvas.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "tests/graphs/settingsrow.h"

namespace vyn {
namespace {

// Paints a handful of rows onto a recording canvas and reads the arrows back from the operations
// it kept. An arrow shows up there as a line, the shaft, followed by a polygon, the head, whose
// point 0 is the tip; the fixture's helper relies on that order. The first fixture builds the
// points and the graph, and two others extend it with a curve list or a row of plane settings.
// Expected places come from the graph's own scale functions, so they hold whatever margins the
// plot gets. The subclass only makes the legend's arrow length readable.
class TVecGraph : public TDBVECGraph {
 public:
  using TDBVECGraph::Larrowref;
};

// Declaration order matters: the source takes the address of Points, and G, declared after both,
// is destroyed before them.
struct VectorTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource PointsSource{&Points};
  TVecGraph G;
  TRecordingCanvas C{640, 480};

  void SetUp() override {
    // This order fixes the column numbers: records are appended as X, Y, Z, Psi, Gamma, and the
    // direction test overwrites columns 3 and 4.
    for (const char* F : {"X", "Y", "Z", "Psi", "Gamma"}) Points.AddField(F, TFieldType::ftFloat);
    Points.Open();
    G.SetDataSource(&PointsSource);
    G.SetLinenames(1, "X Y Z Psi Gamma");
    G.SetWidth(640);
    G.SetHeight(480);
    G.SetDateTimeTitle(false);
    G.SetXmax(10);
    G.SetYmax(10);
    G.SetPen(1, {RGBColor(255, 0, 0), 1, psSolid});
  }
  // Start and tip of the one arrow drawn; false when none was.
  bool Arrow(TPoint& Start, TPoint& Tip) const {
    const auto Heads = C.OpsOf(TCanvasOpKind::Polygon);
    if (Heads.empty()) return false;
    // A second head fails the test but does not stop it; the first one is still measured.
    EXPECT_EQ(Heads.size(), 1u);
    Tip = Heads[0].Points[0];
    // The shaft is the last line before the head.
    for (const TCanvasOp& Op : C.Ops) {
      if (Op.Kind == TCanvasOpKind::Polygon) break;
      // Axis and grid lines may come first, so each line overwrites the one before until the
      // polygon ends the search.
      if (Op.Kind == TCanvasOpKind::Line) Start = Op.Points[0];
    }
    return true;
  }
};

// Turns one arrow through the planes by its two angles. Psi 90 points up when counted from the
// left horizontal but right when counted from the vertical. Gamma 90 stands upright on the
// horizontal plane, so nothing is left to draw there, while in the XZ plane it points up.
TEST_F(VectorTest, DirectionByOrientPlaneAndAngles) {
  struct Case {
    TOrient Orient;
    TPlaneDef Plane;
    double Psi, Gamma;
    int ux, uy;  // the direction on the screen, up positive; 0, 0: nothing drawn
  };
  const Case Cases[] = {
      {orLeft_from_Hpos, pdHorXY, 0, 0, 1, 0},    {orLeft_from_Hpos, pdHorXY, 90, 0, 0, 1},
      {orLeft_from_Hpos, pdHorXY, 180, 0, -1, 0}, {orRight_from_Vpos, pdHorXY, 0, 0, 0, 1},
      {orRight_from_Vpos, pdHorXY, 90, 0, 1, 0},  {orLeft_from_Hpos, pdHorXY, 0, 90, 0, 0},
      {orLeft_from_Hpos, pdVertXZ, 0, 90, 0, 1},  {orLeft_from_Hpos, pdVertYZ, 0, -90, 0, -1},
      {orLeft_from_Hpos, pdVertSZ, 90, 0, 1, 0},
  };
  // Z is the arrow's length, here 2; the two angles are placeholders that each case overwrites.
  Points.AppendRecord({5.0, 5.0, 2.0, 0.0, 0.0});
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Orient) + " " + std::to_string(K.Plane) + " " + std::to_string(K.Psi) + " " +
                 std::to_string(K.Gamma));
    Points.SetValue(0, 3, K.Psi);
    Points.SetValue(0, 4, K.Gamma);
    G.SetOrient(K.Orient);
    G.SetPlaneDef(K.Plane);
    // Operations pile up over paintings, so without this the previous case's head would be found
    // again.
    C.Clear();
    G.Paint(C);
    TPoint Start, Tip;
    const bool Drawn = Arrow(Start, Tip);
    // A mismatch ends the test here, so below this line an arrow is present exactly when the case
    // expects one.
    ASSERT_EQ(Drawn, K.ux != 0 || K.uy != 0);
    if (!Drawn) continue;
    // Two X units long on the screen in every direction (the plot is not square).
    const double L = 2 * G.Xpixperxu();
    EXPECT_EQ(Start, (TPoint{G.FpixX(5), G.FpixY(5)}));
    EXPECT_NEAR(Tip.X - Start.X, K.ux * L, 1);
    // Pixel rows count downwards, so the difference is taken the other way round to make up
    // positive.
    EXPECT_NEAR(Start.Y - Tip.Y, K.uy * L, 1);
  }
}

TEST_F(VectorTest, TheHeadIsAThirdOfTheArrowWithSides18DegreesOff) {
  // Arrow is called without Paint here, so the test has to supply the canvas itself.
  G.TheCanvas = &C;
  for (const double Angle : {0.0, 30.0, 90.0, 200.0}) {
    SCOPED_TRACE(Angle);
    C.Clear();
    // The arrow starts at the pen position; its arguments are offsets in pixels, with up positive.
    C.MoveTo(300, 200);
    const double a = Angle * std::numbers::pi / 180;
    G.Arrow(90 * std::cos(a), 90 * std::sin(a));
    const auto Heads = C.OpsOf(TCanvasOpKind::Polygon);
    ASSERT_EQ(Heads.size(), 1u);
    const TPoint Tip = Heads[0].Points[0];
    for (int Side = 1; Side <= 2; ++Side) {
      const TPoint Q = Heads[0].Points[std::size_t(Side)];
      // From the tip back to a corner: 30 pixels long, 18 degrees off the way back.
      const double dx = Q.X - Tip.X, dy = Tip.Y - Q.Y;
      // A third of the 90-pixel arrow; the tolerance covers rounding to whole pixels.
      EXPECT_NEAR(std::hypot(dx, dy), 30, 1);
      // The remainder folds the difference into half a turn either way. At angle 0 the way back is
      // -180 degrees and one corner lies at 162: the plain difference of 342 becomes -18.
      const double Back = std::atan2(-std::sin(a), -std::cos(a)), Off = std::remainder(std::atan2(dy, dx) - Back, 2 * std::numbers::pi);
      EXPECT_NEAR(std::fabs(Off) * 180 / std::numbers::pi, 18, 2);
    }
  }
  C.Clear();
  G.Arrow(0, 0);  // no length: nothing
  EXPECT_TRUE(C.Ops.empty());
  // C is declared after G and destroyed first, so the graph must not keep its address.
  G.TheCanvas = nullptr;
}

struct VectorListTest : VectorTest {
  TMemDataSet Lines;
  TDataSource LinesSource{&Lines};
  void SetUp() override {
    // The override replaces the base fixture's SetUp, so the points and the graph exist only if it
    // is called here.
    VectorTest::SetUp();
    for (const char* F : {"Width", "Style", "Color", "ScaleFactor", "Align", "Arrow", "LegString"})
      Lines.AddField(F, TFieldType::ftFloat);
    Lines.Open();
    G.SetLinesSource(&LinesSource);
  }
  // Leaves exactly one curve in the list: width 0, style 0, colour index 12, which the tests
  // expect as blue, and the legend text "v".
  void Curve(double Scale, int Align, bool Head) {
    Lines.ClearRows();
    Lines.AppendRecord({0.0, std::int64_t(0), std::int64_t(12), Scale, std::int64_t(Align), Head, std::string("v")});
  }
};

TEST_F(VectorListTest, AlignMovesTheArrowBackAlongItself) {
  Points.AppendRecord({5.0, 5.0, 1.0, 0.0, 0.0});
  for (const int Align : {0, 1, 2}) {
    SCOPED_TRACE(Align);
    Curve(3, Align, true);
    C.Clear();
    G.Paint(C);
    TPoint Start, Tip;
    ASSERT_TRUE(Arrow(Start, Tip));
    // Three X units long: from the point, centred on it, or ending there.
    EXPECT_NEAR(Start.X, G.FpixX(5 - 1.5 * Align), 1);
    EXPECT_NEAR(Tip.X, G.FpixX(8 - 1.5 * Align), 1);
    EXPECT_EQ(C.OpsOf(TCanvasOpKind::Polygon)[0].Brush.Color, RGBColor(0, 0, 255));
  }
  // Without a head: a plain line in the curve's pen.
  Curve(3, 0, false);
  C.Clear();
  G.Paint(C);
  EXPECT_TRUE(C.OpsOf(TCanvasOpKind::Polygon).empty());
  bool Shaft = false;
  // The axes are lines too, so the shaft is picked out by its colour and both end points.
  for (const TCanvasOp& L : C.OpsOf(TCanvasOpKind::Line))
    Shaft = Shaft || (L.Pen.Color == RGBColor(0, 0, 255) && L.Points[0] == (TPoint{G.FpixX(5), G.FpixY(5)}) &&
                      L.Points[1] == (TPoint{G.FpixX(8), G.FpixY(5)}));
  EXPECT_TRUE(Shaft);
}

TEST_F(VectorListTest, ZeroMagnitudeDrawsNothingAndAMissingFieldIsNamed) {
  Curve(1, 0, true);
  Points.AppendRecord({5.0, 5.0, 0.0, 30.0, 0.0});
  G.Paint(C);
  EXPECT_TRUE(C.OpsOf(TCanvasOpKind::Polygon).empty());
  EXPECT_TRUE(Messages->Messages().empty());
  // Only the fourth name changes, to one the dataset lacks; the single message below therefore
  // belongs to this painting, as none was there before.
  G.SetLinenames(1, "X Y Z Phi Gamma");
  G.Paint(C);
  ASSERT_EQ(Messages->Messages().size(), 1u);
  EXPECT_EQ(Messages->Messages()[0].Text, "Error: Field \"Phi\" not found !");
}

TEST_F(VectorListTest, AnArrowWithAValueThatIsNoNumberIsLeftOutAndNamed) {
  Curve(1, 0, true);
  Points.AppendRecord({5.0, 5.0, 1.0, std::nan(""), 0.0});
  Points.AppendRecord({2.0, 2.0, 1.0, 0.0, 0.0});
  // A row left out does not count as a failed drawing: Paint still returns true and the second row
  // gets its arrow. The note counts rows from 1.
  ASSERT_TRUE(G.Paint(C));
  EXPECT_EQ(C.OpsOf(TCanvasOpKind::Polygon).size(), 1u);
  EXPECT_EQ(G.LeftOutNote(), "Left out: \"Psi\" is no finite number in row 1");
}

TEST_F(VectorListTest, LegendShowsWhatTheReferenceArrowStandsFor) {
  Points.AppendRecord({5.0, 5.0, 1.0, 0.0, 0.0});
  G.SetLegOption(loRight);
  // At 50 pixels per X unit, scale 2 would give 30 / 50 / 2 = 0.3. Scale 0 would divide by zero,
  // so only the curve's own text is expected.
  for (const double Scale : {2.0, 0.0}) {
    SCOPED_TRACE(Scale);
    Curve(Scale, 0, true);
    C.Clear();
    G.Paint(C);
    EXPECT_EQ(G.Larrowref, 30);
    // The reference arrow is 30 pixels: 30 / pixels per X unit / scale units of Z; nothing to
    // show for a scale of 0.
    const std::string Text = Scale != 0 ? Format("=%4.3G", {30 / G.Xpixperxu() / Scale}) + " v" : std::string("v");
    EXPECT_NE(C.FindText(Text), nullptr) << Text;
  }
}

// ---- plane settings ---------------------------------------------------------------------------------

struct PlaneSettingsTest : VectorTest {
  TMemDataSet Sets;
  TDataSource SetsSource{&Sets};
  testing::TGraphSettingsRow Settings;
  // Has to run before Build, which fills the dataset from the collected settings; without it the
  // row has no Z fields.
  void AddZ() {
    const std::pair<const char*, TFieldValue> Z[] = {
        {"Zautoscale", false}, {"Zmin", 100.0}, {"Zmax", 200.0}, {"ZMTic", 25.0}, {"ZMinpMajtics", std::int64_t(5)},
        {"ZLMAjtic%", 4.0}, {"ZFieldw", std::int64_t(9)}, {"ZDec", std::int64_t(0)}, {"ZExp10", std::int64_t(0)},
        {"Zlabel", std::string("Height")}, {"Zgridopt", std::int64_t(0)}, {"ZRePos", false}, {"Zaxispos", 0.0},
        {"Zdraw", true}};
    for (const auto& [Name, V] : Z) Settings.Set(Name, V);
  }
};

TEST_F(PlaneSettingsTest, TheHorizontalPlaneReadsTheRowAsEveryGraph) {
  Settings.Build(Sets);  // no Z fields
  G.SetSetsSource(&SetsSource);
  G.Paint(C);
  // The row wins over the setters: SetUp gave Ymax 10, the row says 1.
  EXPECT_DOUBLE_EQ(G.Xmin(), 1);
  EXPECT_DOUBLE_EQ(G.Ymax(), 1);
}

TEST_F(PlaneSettingsTest, VerticalPlanesShowTheZSettingsUpwards) {
  AddZ();
  Settings.Build(Sets);
  G.SetSetsSource(&SetsSource);
  int Repaints = 0;
  // Hooked up after the settings source is set, so only the plane change can raise the count.
  G.OnInvalidate = [&] { ++Repaints; };
  G.SetPlaneDef(pdVertYZ);
  EXPECT_EQ(Repaints, 0);  // the plane takes effect at the next drawing
  G.Paint(C);
  // Y settings across, Z settings up.
  EXPECT_DOUBLE_EQ(G.Xmin(), -1);
  EXPECT_DOUBLE_EQ(G.Xmax(), 1);
  EXPECT_EQ(G.Xlabel(), "Yl");
  EXPECT_DOUBLE_EQ(G.Ymin(), 100);
  EXPECT_DOUBLE_EQ(G.YMtic(), 25);
  EXPECT_EQ(G.Ylabel(), "Height");
  // Going from one vertical plane to another must bring the X settings back across, not keep the Y
  // ones.
  G.SetPlaneDef(pdVertXZ);
  G.Paint(C);
  EXPECT_DOUBLE_EQ(G.Xmin(), 1);  // X stays X
  EXPECT_DOUBLE_EQ(G.Ymax(), 200);
}

TEST_F(PlaneSettingsTest, AVerticalPlaneNeedsTheZFields) {
  AddZ();
  // The second argument leaves that one field out of the row.
  Settings.Build(Sets, "Zmin");
  G.SetSetsSource(&SetsSource);
  G.SetPlaneDef(pdVertXZ);
  try {
    G.Paint(C);
    // Reached only if nothing was thrown; a plain throw check could not look at the message.
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("'Zmin'"), std::string::npos);
  }
}

}  // namespace
}  // namespace vyn
