// The graph drawn on a recording canvas (characters 6 x 12 pixels): settings, pipeline, layout,
// autoscaling, axes, pens and the drawing primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphs/recordcanvas.h"
#include "support/messages.h"
#include "tests/graphs/plaingraph.h"
#include "tests/graphs/settingsrow.h"

namespace vyn {
namespace {

using testing::TPlainGraph;

struct GraphTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource PointsSource{&Points};
  TPlainGraph G;
  TRecordingCanvas C{640, 480};

  void SetUp() override {
    Points.Name = "Points";
    Points.AddField("X", TFieldType::ftFloat);
    Points.AddField("Y", TFieldType::ftFloat, "Mass flow\r\ninlet");
    Points.AddField("Z", TFieldType::ftFloat);
    Points.Open();
    G.SetDataSource(&PointsSource);
    G.SetWidth(640);
    G.SetHeight(480);
    G.SetDateTimeTitle(false);
  }
  bool HasText(const std::string& S) const { return C.FindText(S) != nullptr; }
  int TextCount(const std::string& S) const {
    int n = 0;
    for (const TCanvasOp& Op : C.Ops) n += Op.Kind == TCanvasOpKind::Text && Op.Text == S;
    return n;
  }
};

// ---- line names --------------------------------------------------------------------------------

TEST(ParseLineNames, QuotedNamesUnitsAndCounts) {
  struct Case {
    const char* S;
    int Count;
    std::array<const char*, 5> Names;
  };
  const Case Cases[] = {
      {"\"Gas flow\" W2 [kg/s]", 2, {"Gas flow", "W2 [kg/s]", "", "", ""}},
      {"  X   Y  ", 2, {"X", "Y", "", "", ""}},
      {"X [m] Y [s] Z", 3, {"X [m]", "Y [s]", "Z", "", ""}},
      {"A B C D E F", 5, {"A", "B", "C", "D", "E"}},
      {"X", 1, {"X", "", "", "", ""}},
      {"", 0, {"", "", "", "", ""}},
      {"\"open X Y", 0, {"", "", "", "", ""}},
      {"\"TT4%\" \"P 3\"", 2, {"TT4%", "P 3", "", "", ""}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.S);
    const TLineFieldNames N = ParseLineNames(C.S);
    EXPECT_EQ(N.Count, C.Count);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(N.Names[std::size_t(i)], C.Names[std::size_t(i)]);
  }
}

TEST_F(GraphTest, CurvesAreStringsNamingTwoFields) {
  G.SetLinenames(1, "X");
  G.SetLinenames(3, "X Y");
  G.SetLinenames(8, "\"X\" \"Z\"");
  EXPECT_EQ(G.Nr_of_Curves(), 2);
  EXPECT_EQ(G.DeriveFldNames("\"Gas flow\" W2 [kg/s]"), 2);
  EXPECT_EQ(G.Xfldname, "Gas flow");
  EXPECT_EQ(G.Yfldname, "W2 [kg/s]");
}

// ---- pipeline ----------------------------------------------------------------------------------

TEST_F(GraphTest, EventsInOrder) {
  std::vector<std::string> Seen;
  G.BeforePaint = [&](TDBGraph*) { Seen.push_back("BeforePaint"); };
  G.BeforeGraph = [&](TDBGraph*, int i) { Seen.push_back("BeforeGraph " + std::to_string(i)); };
  G.AfterSetDisplayNames = [&](TDBGraph*, int i) { Seen.push_back("AfterSetDisplayNames " + std::to_string(i)); };
  G.AfterGraph = [&](TDBGraph*, int i) { Seen.push_back("AfterGraph " + std::to_string(i)); };
  G.DrawExtra = [&] { Seen.push_back("DrawExtra"); };
  G.BeforeDrawLegend = [&](TDBGraph*) { Seen.push_back("BeforeDrawLegend"); };
  G.AfterPaint = [&](TDBGraph*) { Seen.push_back("AfterPaint"); };
  G.Paint(C);
  EXPECT_EQ(Seen, (std::vector<std::string>{"BeforePaint", "BeforeGraph 1", "AfterSetDisplayNames 1", "AfterGraph 1",
                                            "DrawExtra", "BeforeDrawLegend", "AfterPaint"}));
  EXPECT_EQ(G.TheCanvas, nullptr);  // the canvas belongs to the drawing only
}

TEST_F(GraphTest, MultiGraphDrawsOneGraphPerCurve) {
  G.SetMultiGraph(true);
  G.SetLinenames(1, "X Y");
  G.SetLinenames(3, "X Z");
  std::vector<int> Curves, Graphs;
  G.BeforeGraph = [&](TDBGraph* Sender, int i) {
    Curves.push_back(i);
    Graphs.push_back(Sender->i_graph);
  };
  G.Paint(C);
  EXPECT_EQ(G.Ngraphs, 2);
  EXPECT_EQ(Curves, (std::vector<int>{1, 3}));
  EXPECT_EQ(Graphs, (std::vector<int>{1, 2}));
  EXPECT_EQ(G.CurvesDrawn, (std::vector<int>{1, 3}));
}

TEST_F(GraphTest, StackedGraphsShareTheHeight) {
  for (const bool Multiple : {false, true}) {
    SCOPED_TRACE(Multiple);
    C.Clear();
    G.SetMultiGraph(true);
    G.SetMultipleXaxes(Multiple);
    for (int i = 1; i <= 3; ++i) G.SetLinenames(i, "X Y");
    G.SetXmax(5);
    G.SetXMtic(1);
    G.SetXDec(1);
    G.SetYDec(0);
    struct Box {
      int Top, Bottom;
    };
    std::vector<Box> Boxes;
    G.AfterGraph = [&](TDBGraph* S, int) { Boxes.push_back({S->Ydpix2, S->Ydpix1}); };
    G.Paint(C);
    ASSERT_EQ(Boxes.size(), 3u);
    const int h = C.CharHeight, Gap = Multiple ? 3 * h : 2 * h;
    EXPECT_EQ(G.ymargin2, h);  // no titles: one text height above
    EXPECT_EQ(Boxes[0].Top, G.ymargin2);  // graph 1 on top
    EXPECT_EQ(Boxes[2].Bottom, 480 - G.ymargin1);  // the last one on the bottom margin
    for (int k = 0; k < 2; ++k) EXPECT_EQ(Boxes[std::size_t(k + 1)].Top - Boxes[std::size_t(k)].Bottom, Gap);
    // Only the bottom graph has an X axis unless every graph gets one.
    EXPECT_EQ(TextCount("5.0"), Multiple ? 3 : 1);
    EXPECT_EQ(TextCount("100"), 3);  // every graph has its Y axis
  }
}

TEST_F(GraphTest, PrintedGraphIsCentredOrPlacedOnThePage) {
  TRecordingCanvas Page(2100, 2970, 254);  // A4 portrait, 10 pixels per millimetre
  bool SuppressedWhilePrinting = false;
  G.AfterGraph = [&](TDBGraph* S, int) { SuppressedWhilePrinting = S->NoInvalidate(); };
  G.PrintGraphOnCanvas(Page);
  EXPECT_TRUE(SuppressedWhilePrinting);
  EXPECT_FALSE(G.Printing());
  // Default size: a square 70 % of the page width, centred.
  EXPECT_EQ(G.GraphWidth, 1470);
  EXPECT_EQ(G.GraphHeight, 1470);
  const int Left = G.Xdpix1 - G.xmargin1, Right = 2100 - (G.Xdpix2 + G.xmargin2);
  const int Top = G.Ydpix2 - G.ymargin2, Bottom = 2970 - (G.Ydpix1 + G.ymargin1);
  EXPECT_LE(std::abs(Left - Right), 1);
  EXPECT_LE(std::abs(Top - Bottom), 1);
  // Given margins (from the bottom left) and size, in hundredths of a millimetre.
  G.SetPrintmmXMargin(2000);
  G.SetPrintmmYMargin(3000);
  G.SetPrintmmWidth(10000);
  G.SetPrintmmHeight(8000);
  G.PrintGraphOnCanvas(Page);
  EXPECT_EQ(G.Xdpix1, 200 + G.xmargin1);
  EXPECT_EQ(G.Ydpix1, 2970 - 300 - G.ymargin1);
  EXPECT_EQ(G.GraphWidth, 1000);
  EXPECT_EQ(G.GraphHeight, 800);
}

TEST_F(GraphTest, NoDrawingWhileTheCurveListOrSettingsAreEdited) {
  TMemDataSet Lines;
  Lines.AddField("LegString", TFieldType::ftString);
  Lines.Open();
  Lines.AppendRecord({std::string("curve")});
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  int Painted = 0;
  G.BeforePaint = [&](TDBGraph*) { ++Painted; };
  Lines.Edit();
  G.Paint(C);
  EXPECT_EQ(Painted, 0);
  EXPECT_TRUE(C.Ops.empty());
  Lines.Post();
  G.Paint(C);
  EXPECT_EQ(Painted, 1);
  EXPECT_FALSE(C.Ops.empty());
  G.SetNoInvalidate(true);
  C.Clear();
  G.Paint(C);
  EXPECT_TRUE(C.Ops.empty());
}

TEST_F(GraphTest, PropertyWritersRepaintOnChange) {
  int Repaints = 0;
  G.OnInvalidate = [&] { ++Repaints; };
  G.SetXmin(5);
  G.SetXmin(5);
  EXPECT_EQ(Repaints, 1);
  G.SetXminpmajtics(500);
  EXPECT_EQ(G.Xminpmajtics(), 100);
  EXPECT_THROW(G.SetLinenames(9, "X Y"), std::out_of_range);
  G.XAutoscaled = G.YAutoscaled = true;
  G.SetLinenames(2, "X Z");
  EXPECT_FALSE(G.XAutoscaled);
  EXPECT_FALSE(G.YAutoscaled);
  G.SetXlabel("Speed");
  EXPECT_EQ(G.Xlab, "Speed");
  Repaints = 0;
  G.BWprint = true;
  G.SetNoInvalidate(true);
  G.SetXmax(50);
  EXPECT_EQ(Repaints, 0);
  // New points data ask for a new autoscale.
  G.XAutoscaled = true;
  Points.AppendRecord({1.0, 2.0});
  EXPECT_FALSE(G.XAutoscaled);
}

// ---- labels ------------------------------------------------------------------------------------

TEST_F(GraphTest, AxisLabelsFromDisplayNamesOrLabels) {
  G.Paint(C);
  EXPECT_EQ(G.Xlab, "X");
  EXPECT_EQ(G.Ylab, "Mass flow inlet");  // line breaks of a display name become blanks
  const TCanvasOp* Y = C.FindText("Mass flow inlet");
  ASSERT_NE(Y, nullptr);
  EXPECT_EQ(Y->Font.Escapement, 900);  // written upwards
  // A label set for X only leaves the Y axis without one.
  G.SetXlabel("Time [s]");
  G.Paint(C);
  EXPECT_EQ(G.Xlab, "Time [s]");
  EXPECT_EQ(G.Ylab, "");
  // A curve naming a field the points lack stops the drawing with the dataset's error.
  G.SetXlabel("");
  G.SetLinenames(1, "X Q");
  EXPECT_THROW(G.Paint(C), EDatabaseError);
}

TEST_F(GraphTest, FrameTitlesAndDecadeExponents) {
  G.SetFrame(true);
  G.SetTitle(1, "Left");
  G.SetTitle(3, "Middle");
  G.SetXExp10(3);
  G.SetYExp10(-12);
  G.Paint(C);
  for (const char* S : {"Left", "Middle", "x10", "3", "-12"}) EXPECT_TRUE(HasText(S)) << S;
  EXPECT_TRUE(C.FindText("Left")->Font.Bold);
  EXPECT_EQ(TextCount("x10"), 2);
  // The frame: four lines along the plot's edges.
  int Edges = 0;
  for (const TCanvasOp& L : C.OpsOf(TCanvasOpKind::Line)) {
    const TPoint A = L.Points[0], B = L.Points[1];
    const bool Horizontal = A.Y == B.Y && std::abs(A.X - B.X) == G.GraphWidth && (A.Y == G.Ydpix1 || A.Y == G.Ydpix2);
    const bool Vertical = A.X == B.X && std::abs(A.Y - B.Y) == G.GraphHeight && (A.X == G.Xdpix1 || A.X == G.Xdpix2);
    Edges += Horizontal || Vertical;
  }
  EXPECT_GE(Edges, 4);
}

// ---- autoscaling ---------------------------------------------------------------------------------

TEST_F(GraphTest, AutoscaleSkipsNullsAndKeepsThePosition) {
  Points.AppendRecord({5.0, 12.0});
  Points.AppendRecord({6.0, 20.0});
  Points.AppendRecord({7.0, TFieldValue{}});  // a null last row does not widen to zero
  Points.First();
  Points.Next();
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.Paint(C);
  EXPECT_DOUBLE_EQ(G.Ymin(), 12);
  EXPECT_DOUBLE_EQ(G.Ymax(), 20);
  EXPECT_DOUBLE_EQ(G.Xmin(), 5);
  EXPECT_DOUBLE_EQ(G.Xmax(), 7);
  EXPECT_TRUE(G.XAutoscaled);
  EXPECT_EQ(Points.RecNo(), 1);
  // Rows the owner rejects do not count either.
  G.OnDataRowValidate = [](TDBGraph*, TDataSet& D, bool& Accept) { Accept = D.AsFloat(0) != 6.0; };
  double Min, Max;
  EXPECT_TRUE(G.GetMinMaxofField("Y", Min, Max));
  EXPECT_DOUBLE_EQ(Min, 12);
  EXPECT_DOUBLE_EQ(Max, 12);
}

TEST_F(GraphTest, AutoscaleOfAMissingFieldTellsAndFallsBack) {
  Points.AppendRecord({1.0, 2.0});
  Points.AppendRecord({2.0, std::nan("")});
  Points.AppendRecord({3.0, -std::numeric_limits<double>::infinity()});
  Points.AppendRecord({4.0, 5.0});
  double Min, Max;
  EXPECT_FALSE(G.GetMinMaxofField("Q", Min, Max));
  ASSERT_EQ(Messages->Messages().size(), 1u);
  EXPECT_EQ(Messages->Messages()[0].Text, "Error: Field \"Q\" not found in Autoscale!");
  // Values that are no number are points the drawing leaves out: the range is the others'.
  EXPECT_TRUE(G.GetMinMaxofField("Y", Min, Max));
  EXPECT_DOUBLE_EQ(Min, 2);
  EXPECT_DOUBLE_EQ(Max, 5);
  EXPECT_EQ(Messages->Messages().size(), 1u);
  // Without the field the axis takes 0 .. 100 instead.
  G.SetLinenames(1, "X Q");
  double Tic;
  int Minp, Expon, Dec;
  G.Autoscale(atYaxis, Min, Max, Tic, Minp, Expon, Dec);
  EXPECT_DOUBLE_EQ(Min, 0);
  EXPECT_DOUBLE_EQ(Max, 100);
}

TEST_F(GraphTest, DataNearTheLargestDoubleAreScaledAndDrawn) {
  // A field holding a "no limit" bound: scaling it ran for ever.
  Points.AppendRecord({0.0, 0.0});
  Points.AppendRecord({1.0, 1.7e308});
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  ASSERT_TRUE(G.Paint(C));
  EXPECT_GE(G.Ymax(), 1.7e308);
  EXPECT_TRUE(std::isfinite(G.Ymax()) && std::isfinite(G.YMtic()));
  EXPECT_DOUBLE_EQ(G.Ymin(), 0);
  EXPECT_EQ(G.YExp10(), 308);
  EXPECT_TRUE(HasText("1.6"));  // the last tick label below the end, in units of 1e308
  EXPECT_TRUE(HasText("308"));
}

TEST_F(GraphTest, LabelRoomWidensTheIntervalOnANarrowPlot) {
  Points.AppendRecord({0.0, 0.0});
  Points.AppendRecord({1000.0, 1.0});
  G.SetXautoScale(true);
  G.SetWidth(640);
  G.Paint(C);
  EXPECT_DOUBLE_EQ(G.XMtic(), 100);
  // 100 pixels for 0 .. 1000: labels of 18 pixels ("1E3") need 200 per interval.
  G.SetWidth(6 * 13 + 24 + 100);
  G.SetXautoScale(false);
  G.SetXautoScale(true);
  G.Paint(C);
  EXPECT_EQ(G.GraphWidth, 100);
  EXPECT_DOUBLE_EQ(G.XMtic(), 200);
  EXPECT_EQ(G.Xminpmajtics(), 5);
}

TEST_F(GraphTest, AutoXorYAxisFitsEitherOrder) {
  int Repaints = 0;
  G.OnInvalidate = [&] { ++Repaints; };
  G.AutoXorYAxis(atYaxis, 95, 5);
  EXPECT_DOUBLE_EQ(G.Ymin(), 0);
  EXPECT_DOUBLE_EQ(G.Ymax(), 100);
  EXPECT_GT(Repaints, 0);
  EXPECT_THROW(G.AutoXorYAxis(atXaxis, 0, std::nan("")), EGraphError);
}

// ---- axes --------------------------------------------------------------------------------------

TEST_F(GraphTest, XTicksAnchoredToARepositionedYAxisAlsoZoomed) {
  G.SetXmax(3);
  G.SetXMtic(1);
  G.SetXminpmajtics(2);
  G.SetXDec(1);
  G.SetYDec(0);
  G.SetXGridopt(TDBGraph::goNone);
  G.SetYRepos(true);
  G.SetYAxispos(2.5);
  G.Paint(C);
  for (const char* S : {"0.5", "1.5", "2.5"}) EXPECT_TRUE(HasText(S)) << S;
  for (const char* S : {"0.0", "1.0", "2.0"}) EXPECT_FALSE(HasText(S)) << S;
  C.Clear();
  G.Zooming = true;
  G.Xminzoom = 0.3;
  G.Xmaxzoom = 2.2;
  G.Yminzoom = 0;
  G.Ymaxzoom = 100;
  G.Paint(C);
  EXPECT_TRUE(HasText("0.5"));
  EXPECT_TRUE(HasText("1.5"));
  EXPECT_FALSE(HasText("1.0"));
  EXPECT_DOUBLE_EQ(G.FXmin_nozoom, 0);  // the unzoomed range is kept
}

TEST_F(GraphTest, PolarGridWithEqualRangesHasItsRadialLinesOnce) {
  G.SetXmin(-10);
  G.SetXmax(10);
  G.SetYmin(-10);
  G.SetYmax(10);
  G.SetXRepos(true);  // axes through the origin
  G.SetYRepos(true);
  G.SetXGridopt(TDBGraph::goPolarMaj);
  G.SetYGridopt(TDBGraph::goPolarMaj);
  G.Paint(C);
  int Radial = 0;
  for (const TCanvasOp& L : C.OpsOf(TCanvasOpKind::Line)) {
    const TPoint A = L.Points[0], B = L.Points[1];
    const bool ThroughOrigin = std::abs((A.X + B.X) / 2 - G.FpixX(0)) <= 1 && std::abs((A.Y + B.Y) / 2 - G.FpixY(0)) <= 1;
    // 0.2 mm lines (one pixel) through the origin, not the 0.5 mm axes
    Radial += ThroughOrigin && L.Pen.Width == 1 && std::hypot(A.X - B.X, A.Y - B.Y) > 200;
  }
  EXPECT_EQ(Radial, 6);
  EXPECT_FALSE(C.OpsOf(TCanvasOpKind::Ellipse).empty());
}

TEST_F(GraphTest, NoNumberStopsTheDrawingWithANamedError) {
  G.SetXmax(std::nan(""));
  try {
    G.Paint(C);
    FAIL();
  } catch (const EGraphError& E) {
    EXPECT_NE(std::string(E.what()).find("X axis"), std::string::npos);
  }
}

// ---- settings row ----------------------------------------------------------------------------------

struct SettingsTest : GraphTest {
  TMemDataSet Sets;
  TDataSource SetsSource{&Sets};
  testing::TGraphSettingsRow Settings;

  void Build(const std::string& Without = {}) {
    Settings.Build(Sets, Without);
    G.SetSetsSource(&SetsSource);
  }
  void Set(const std::string& Name, TFieldValue V) { Settings.Set(Name, V); }
};

TEST_F(SettingsTest, TheRowOverridesTheSettingsBeforeEveryDrawing) {
  Build();
  G.Paint(C);
  EXPECT_TRUE(G.Frame());
  EXPECT_EQ(G.Title(2), "T2");
  EXPECT_EQ(G.PrintmmXMargin(), 2000);
  EXPECT_EQ(G.PrintmmWidth(), 15000);
  EXPECT_DOUBLE_EQ(G.Xmax(), 9);
  EXPECT_EQ(G.Xminpmajtics(), 4);
  EXPECT_EQ(G.XGridopt(), TDBGraph::goMajMin);
  EXPECT_DOUBLE_EQ(G.YMtic(), 0.5);
  EXPECT_EQ(G.Ylabel(), "Yl");
  EXPECT_EQ(G.Leganchor(), aoTopRight);
  EXPECT_TRUE(G.LegColors());
}

TEST_F(SettingsTest, AnAutoscaledAxisKeepsItsRange) {
  Set("Xautoscale", true);
  Set("XDec", std::int64_t(3));
  Build();
  Points.AppendRecord({120.0, 0.0});
  Points.AppendRecord({200.0, 1.0});
  G.Paint(C);  // scales X from the data
  EXPECT_DOUBLE_EQ(G.Xmin(), 120);
  const int Dec = G.XDec();
  EXPECT_NE(Dec, 3);
  const std::vector<TCanvasOp> Labels = C.OpsOf(TCanvasOpKind::Text);
  C.Ops.clear();
  G.Paint(C);  // the row's 1 .. 9 and its 3 decimals do not replace it
  EXPECT_DOUBLE_EQ(G.Xmin(), 120);
  EXPECT_DOUBLE_EQ(G.Xmax(), 200);
  EXPECT_EQ(G.XDec(), Dec);
  const std::vector<TCanvasOp> Again = C.OpsOf(TCanvasOpKind::Text);
  ASSERT_EQ(Again.size(), Labels.size());
  for (std::size_t i = 0; i < Labels.size(); ++i) EXPECT_EQ(Again[i].Text, Labels[i].Text);
}

TEST_F(SettingsTest, AMissingFieldOrABadValueIsNamed) {
  Build("Legy%");
  try {
    G.Paint(C);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("'Legy%'"), std::string::npos);
  }
}

TEST_F(SettingsTest, AGridOptionOutOfRangeIsNamed) {
  Set("Xgridopt", std::int64_t(7));
  Build();
  try {
    G.Paint(C);
    FAIL();
  } catch (const EGraphError& E) {
    EXPECT_NE(std::string(E.what()).find("\"Xgridopt\" holds 7"), std::string::npos);
  }
}

TEST_F(SettingsTest, AValueThatIsNoNumberIsNamed) {
  Set("Legx%", std::nan(""));
  Build();
  EXPECT_THROW(G.Paint(C), EGraphError);
}

// ---- pens and colours ------------------------------------------------------------------------------

TEST_F(GraphTest, PensRepeatEveryEightCurves) {
  G.SetPen(1, {RGBColor(255, 0, 0), 2, psSolid});
  G.SetPen(2, {RGBColor(0, 128, 0), 1, psDash});
  G.TheCanvas = &C;
  for (const int n : {1, 9, 17, 0, -3}) {
    G.SetCanvasPen(n);
    EXPECT_EQ(C.Pen, G.Pen(1)) << n;
  }
  G.SetCanvasPen(10);
  EXPECT_EQ(C.Pen, G.Pen(2));
  G.TheCanvas = nullptr;
}

TEST_F(GraphTest, BlackAndWhitePrintingDrawsCurvesBlack) {
  const TColor Red = RGBColor(255, 0, 0);
  G.SetPen(1, {Red, 1, psSolid});
  Points.AppendRecord({10.0, 10.0});
  Points.AppendRecord({90.0, 90.0});
  G.BWprint = true;
  const auto RedLines = [&](const TRecordingCanvas& R) {
    int n = 0;
    for (const TCanvasOp& L : R.OpsOf(TCanvasOpKind::Line)) n += L.Pen.Color == Red;
    return n;
  };
  G.Paint(C);
  EXPECT_EQ(RedLines(C), 1);  // on screen the curve keeps its colour
  TRecordingCanvas Page(2100, 2970, 254);
  G.PrintGraphOnCanvas(Page);
  EXPECT_EQ(RedLines(Page), 0);
}

TEST(GetForegroundColor, PaletteIndexAndOutOfRange) {
  EXPECT_EQ(GetForegroundColor(8), RGBColor(128, 128, 128));
  EXPECT_EQ(GetForegroundColor(9), RGBColor(255, 0, 0));
  EXPECT_EQ(GetForegroundColor(7), RGBColor(192, 192, 192));
  EXPECT_EQ(GetForegroundColor(15), RGBColor(255, 255, 255));
  EXPECT_EQ(GetForegroundColor(16), clBlack);
  EXPECT_EQ(GetForegroundColor(-1), clBlack);
}

// ---- primitives -----------------------------------------------------------------------------------

struct PrimitiveTest : GraphTest {
  void SetUp() override {
    GraphTest::SetUp();
    G.TheCanvas = &C;
    G.Xdpix1 = 100;
    G.Xdpix2 = 500;
    G.Ydpix1 = 400;
    G.Ydpix2 = 100;
  }
  void TearDown() override { G.TheCanvas = nullptr; }
};

TEST_F(PrimitiveTest, TextPlacedAroundAPoint) {
  // "ABCD" is 24 x 12 pixels, "H" 6 wide; (50, 50) is pixel (300, 250).
  struct Case {
    double Offset;
    int X, Y;
  };
  const Case Cases[] = {{-2, 306, 226}, {-1, 300, 238}, {0, 288, 244}, {1, 276, 250}, {1.25, 274, 253}, {2, 270, 262}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Offset);
    C.Clear();
    G.Draw_Text(50, 50, K.Offset, K.Offset, "ABCD");
    ASSERT_EQ(C.Ops.size(), 1u);
    EXPECT_EQ(C.Ops[0].Points[0], (TPoint{K.X, K.Y}));
  }
  EXPECT_THROW(G.Draw_Text(50, 50, std::nan(""), 0, "A"), EGraphError);
}

TEST_F(PrimitiveTest, LaidOutLabelsGoClearOfLinesTheyDoNotLabelOrNowhere) {
  // (50, 50) is pixel (300, 250); "ABCD" is 24 x 12 pixels.
  const auto TextAt = [this](const std::string& S) -> std::optional<TPoint> {
    for (const TCanvasOp& Op : C.Ops)
      if (Op.Kind == TCanvasOpKind::Text && Op.Text == S) return Op.Points[0];
    return std::nullopt;
  };
  G.SetXGridopt(TDBGraph::goNone);  // grid lines are covered where nothing else fits: none here
  G.SetYGridopt(TDBGraph::goNone);
  G.BeginLabelLayout();
  G.User_move_to(0, 50);  // a line across the plot through the first label's place
  G.User_line_to(100, 50);
  G.Draw_Label_pix(300, 245, "ABCD");
  G.Draw_Label_pix(330, 245, "Name", true);  // belongs to the label: moves with it
  // A line of its own may cross a label.
  G.LineTag = G.NewLineTag();
  G.User_move_to(25, 0);
  G.User_line_to(25, 100);
  G.Draw_Label_pix(195, 150, "Own");
  G.LineTag = 0;
  // Lines every 5 pixels: a label among them has no room near its place.
  for (int y = 300; y <= 370; y += 5) {
    C.MoveTo(100, y);
    G.StyledLineto(500, y);
  }
  G.Draw_Label_pix(400, 330, "Lost");
  EXPECT_FALSE(TextAt("ABCD")) << "written before the lines are known";
  G.EndLabelLayout();

  const std::optional<TPoint> A = TextAt("ABCD"), N = TextAt("Name");
  ASSERT_TRUE(A && N);
  EXPECT_TRUE(A->Y + 12 < 250 || A->Y > 250) << A->Y;  // clear of the line, a pixel apart
  EXPECT_LE(std::abs(A->Y - 245), 24);                 // near its place
  EXPECT_EQ(N->X - A->X, 30);
  EXPECT_EQ(N->Y, A->Y);
  EXPECT_EQ(TextAt("Own"), (TPoint{195, 150}));
  EXPECT_FALSE(TextAt("Lost"));
  // Outside a layout a label is written at once.
  G.Draw_Label_pix(120, 120, "Now");
  EXPECT_TRUE(TextAt("Now"));
}

TEST_F(PrimitiveTest, LineWidthInMillimetres) {
  G.Line_Style(0.1, psDot);  // 0.38 pixels at 96 dpi: still one pixel
  EXPECT_EQ(C.Pen.Width, 1);
  EXPECT_EQ(C.Pen.Style, psDot);
  G.Line_Style(0, psSolid);  // the device's thinnest line
  EXPECT_EQ(C.Pen.Width, 0);
  C.Dpi = 600;
  G.Line_Style(0.5, psSolid);
  EXPECT_EQ(C.Pen.Width, 12);
}

TEST_F(PrimitiveTest, ConversionsOnEmptyPlotsAndRanges) {
  EXPECT_EQ(G.FpixX(50), 300);
  EXPECT_EQ(G.FpixY(50), 250);
  EXPECT_DOUBLE_EQ(G.FUX(300), 50);
  EXPECT_DOUBLE_EQ(G.FUY(250), 50);
  EXPECT_DOUBLE_EQ(G.Ypixperyu(), -3);
  // A plot of zero width or height: the axis minimum, no division by zero.
  G.Xdpix2 = G.Xdpix1;
  G.Ydpix2 = G.Ydpix1;
  EXPECT_DOUBLE_EQ(G.FUX(150), 0);
  EXPECT_DOUBLE_EQ(G.FUY(150), 0);
  G.SetXmax(0);
  EXPECT_DOUBLE_EQ(G.Xpixperxu(), 0);
  EXPECT_THROW(G.FpixY(std::nan("")), EGraphError);
  EXPECT_EQ(G.FpixX(1e300), G.Xdpix1);  // an empty range maps everything onto its edge
}

TEST_F(PrimitiveTest, MovesStartAFreshPatternAndLinesContinueIt) {
  C.Pen.Style = psDash;
  G.User_move_to(0, 50);
  G.Pix_Draw_rel(10, 0);  // ends inside the first dash
  EXPECT_TRUE(G.Dash.Lineexceed);
  G.Line_mm_to(1, 0);
  EXPECT_EQ(C.PenPos(), (TPoint{114, 250}));
  G.Move_mm_to(0, 10);
  EXPECT_EQ(G.Dash, TDashState{});
  EXPECT_EQ(C.PenPos(), (TPoint{114, 288}));
  G.Charmove(2, 1);  // two letters right, one line up
  EXPECT_EQ(C.PenPos(), (TPoint{126, 276}));
  G.SetCurveClipping(true);
  EXPECT_EQ(C.ClipRect(), (TRect{100, 100, 501, 401}));
  G.SetCurveClipping(false);
  EXPECT_EQ(C.ClipRect(), (TRect{0, 0, 640, 480}));
}

}  // namespace
}  // namespace vyn
