// Drawing of maps on a recording canvas: the contour plotter on a plane table, one-row and one-column
// maps, the swap of the inputs, the status texts, the compressor's surge rule, labels of scaled
// maps, failed segments, a refused contour step; and the map graph frame's marker and menus.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/recordcanvas.h"
#include "map_fixture.h"
#include "maps/mapgraph.h"

namespace vyn::test {
namespace {

constexpr TColor Blue = RGBColor(0, 0, 255);
constexpr TColor Red = RGBColor(255, 0, 0);

// A map graph frame without a model, drawing on a recording canvas of 800 x 600 pixels.
struct TMapGraphTest : ::testing::Test {
  TScopedHeadlessMessages Msgs;
  TMapGraphFrame F;
  TRecordingCanvas C{800, 600};

  TMapGraphTest() {
    F.InitializeGraphFrame(nullptr);
    F.Graph.SetWidth(C.Width);
    F.Graph.SetHeight(C.Height);
  }
  void Show(TMap& M) {
    F.TheMap = &M;
    F.FrameActivate();
  }
  void Draw() {
    C.Clear();
    ASSERT_TRUE(F.Graph.Paint(C));
  }
  // The map alone, drawn again on the layout of the last drawing.
  void DrawMapOnly() {
    C.Clear();
    F.Graph.TheCanvas = &C;
    F.TheMap->DrawMap(F);
    F.Graph.TheCanvas = nullptr;
  }
  std::vector<TCanvasOp> LinesIn(TColor Color) const {
    std::vector<TCanvasOp> R;
    for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line))
      if (Op.Pen.Color == Color) R.push_back(Op);
    return R;
  }
  // Manual contour levels.
  void Levels(double Min, double Max, double Step) {
    TGraphSetsForm::TAxisFields& L = F.Sets()->Contours();
    L.autosc->SetChecked(false);
    L.min->SetValue(Min);
    L.max->SetValue(Max);
    L.maj->SetValue(Step);
    L.dec->SetValue(0);
  }
  // Graph units per pixel of each axis (the tolerance of a round trip through pixels).
  double PixX() const { return std::abs(1.0 / F.Graph.Xpixperxu()); }
  double PixY() const { return std::abs(1.0 / F.Graph.Ypixperyu()); }
};

void FillPlane(TMap2in_1out& M, std::vector<double> X, std::vector<double> Y) {
  FillGrid(M, X, Y, [](double x, double y) { return x + y; });
  M.Parnames = {"Xin", "Yin", "Map out", "", ""};
}

TEST_F(TMapGraphTest, PlaneTableGivesStraightParallelContoursThroughCorners) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillPlane(M, {0, 1, 2, 3, 4}, {0, 1, 2, 3});
  Show(M);
  F.StdMap.SetChecked(true);
  Levels(1, 5, 1);
  Draw();
  DrawMapOnly();
  const auto Contours = LinesIn(Blue);
  ASSERT_FALSE(Contours.empty());
  // Every contour point lies on x + y = level (within a pixel), so the lines are straight and
  // parallel; level 1 runs through the grid corners (1, 0) and (0, 1).
  bool AtCorner10 = false, AtCorner01 = false;
  for (const TCanvasOp& L : Contours)
    for (const TPoint& P : L.Points) {
      const double x = F.Graph.FUX(P.X), y = F.Graph.FUY(P.Y), s = x + y;
      EXPECT_NEAR(s, std::round(s), 1.5 * (PixX() + PixY())) << x << " " << y;
      if (std::abs(x - 1) < 2 * PixX() && std::abs(y) < 2 * PixY()) AtCorner10 = true;
      if (std::abs(x) < 2 * PixX() && std::abs(y - 1) < 2 * PixY()) AtCorner01 = true;
    }
  EXPECT_TRUE(AtCorner10);
  EXPECT_TRUE(AtCorner01);
  // Drawn inside the map's boundary, each level labelled once.
  // (The clip is lifted for each label and set again.)
  const auto Clips = C.OpsOf(TCanvasOpKind::ClipPolygon);
  ASSERT_FALSE(Clips.empty());
  for (const TCanvasOp& Clip : Clips) EXPECT_EQ(Clip.Points.size(), 2u * 5 + 2 * 4 - 4);
  for (const char* Level : {"1", "2", "3", "4", "5"}) EXPECT_NE(C.FindText(Level), nullptr) << Level;
  EXPECT_NE(C.FindText("Map out"), nullptr);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TMapGraphTest, OneRowAndOneColumnMapsDrawNoContoursAndTheirCurves) {
  struct TCase {
    std::vector<double> X, Y;
    bool Swap;
    std::size_t CurveSegments;
  } Cases[] = {{{0, 1, 2, 3}, {5}, false, 3}, {{0, 1, 2, 3}, {5}, true, 0}, {{2}, {0, 1, 2}, true, 2}};
  for (const TCase& K : Cases) {
    TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Thin");
    FillPlane(M, K.X, K.Y);
    M.Xindesign = K.X[0];
    M.Yindesign = K.Y[0];
    Show(M);
    F.StdMap.SetChecked(true);
    Levels(0, 10, 1);
    Draw();
    EXPECT_TRUE(LinesIn(Blue).empty());
    F.StdMap.SetChecked(false);
    F.SwapXY.SetChecked(K.Swap);
    Draw();
    DrawMapOnly();
    // One curve per row (per column when swapped).
    EXPECT_EQ(C.OpsOf(TCanvasOpKind::Line).size(), K.CurveSegments);
    EXPECT_TRUE(F.DesignpointShape.Visible);
    F.SwapXY.SetChecked(false);
  }
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TMapGraphTest, SwappedInputsRoundTripThroughTheMarker) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillPlane(M, {0, 1, 2, 3, 4}, {10, 20, 30});
  M.Xindesign = 2.5;
  M.Yindesign = 17;
  for (bool Swap : {false, true}) {
    Show(M);
    F.StdMap.SetChecked(true);
    F.SwapXY.SetChecked(Swap);
    Draw();
    // The marker sits where the design point is drawn; dropping it there keeps the design point.
    const int Cx = F.DesignpointShape.Left + F.DesignpointShape.Width / 2;
    const int Cy = F.DesignpointShape.Top + F.DesignpointShape.Height / 2;
    ASSERT_TRUE(M.ResetDesignPointFromScreen(F, Cx, Cy));
    EXPECT_NEAR(M.Xindesign, 2.5, Swap ? PixY() : PixX());
    EXPECT_NEAR(M.Yindesign, 17, Swap ? PixX() : PixY());
    EXPECT_EQ(F.Graph.Xlabel(), Swap ? "Yin" : "Xin");
  }
}

TEST_F(TMapGraphTest, DesignPointAndOutputStatusTexts) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillGrid(M, {0, 1, 2}, {0, 2, 4}, [](double x, double y) { return x + y + 0.5; });
  M.Parnames = {"Xin", "Yin", "Map out", "", ""};
  M.Xindesign = 1;
  M.Yindesign = 2;
  Show(M);
  F.StdMap.SetChecked(true);
  Draw();
  EXPECT_EQ(M.DesignPointInfo(F), "Map Design point: Xin=1, Yin=2");
  EXPECT_EQ(M.ExtraStatusString(), "Map out=3.5");
  EXPECT_EQ(F.StatusText, "Map Design point: Xin=1, Yin=2 Map out=3.5");
}

TEST_F(TMapGraphTest, ContourStepOfZeroOrLessIsRefused) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillPlane(M, {0, 1, 2}, {0, 1, 2});
  Show(M);
  F.StdMap.SetChecked(true);
  // (The field itself refuses a negative step.)
  for (double Step : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    Msgs->Clear();
    Levels(0, 4, Step);
    Draw();
    EXPECT_TRUE(LinesIn(Blue).empty());
    ASSERT_EQ(Msgs->Messages().size(), 1u) << Step;
    EXPECT_NE(Msgs->Messages()[0].Text.find("contour step"), std::string::npos) << Msgs->Messages()[0].Text;
  }
}

TEST_F(TMapGraphTest, ValuesNearTheLargestDoubleOrInfiniteEndTheDrawing) {
  // The axes and the contour levels are scaled from the map's values: near the largest double
  // that ran for ever.
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillPlane(M, {0, 1, 2}, {0, 1, 2});
  M.Ctable1[3][3] = 1.7e308;
  Show(M);
  F.Sets()->YAxis(1).autosc->SetChecked(true);
  Draw();  // the curve view; the options dialog's range fields say they cannot hold the range
  EXPECT_GE(F.Graph.Ymax(), 1.7e308);
  EXPECT_TRUE(std::isfinite(F.Graph.Ymax()));
  // Contour levels that far out: the same.
  F.StdMap.SetChecked(true);
  F.Sets()->Contours().autosc->SetChecked(true);
  Draw();
  // An infinite value gives no levels, and the message names the map.
  Msgs->Clear();
  M.Ctable1[3][3] = std::numeric_limits<double>::infinity();
  Draw();
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("No contours drawn in map Plane"), std::string::npos)
      << Msgs->Messages()[0].Text;
  EXPECT_TRUE(LinesIn(Blue).empty());
}

// The synthetic compressor map with its surge line on the beta = 0.75 grid column.
void FillCompressorSurgeOnGrid(TCompressorMap& M) {
  FillCompressorMap(M);
  for (int r = 1; r <= M.Nrows; ++r) {
    M.Wc_stall[r] = SynWc(0.75, M.Yin[r]);
    M.PR_stall[r] = SynPR(0.75, M.Yin[r]);
  }
  M.CalcBetaStall();
  M.MapFilename = "syn.map";
}

TEST_F(TMapGraphTest, CompressorSpeedLinesEndOnTheSurgeLine) {
  TCompressorMap M(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Compressor");
  FillCompressorSurgeOnGrid(M);
  for (int r = 1; r <= M.Nrows; ++r) ASSERT_NEAR(M.Beta_stall[r], 0.75, 1e-9);
  Show(M);
  F.DrawLimits.SetChecked(false);
  F.DrawEffyCurves.SetChecked(false);
  Draw();
  DrawMapOnly();
  EXPECT_TRUE(LinesIn(Red).empty());
  // Wc falls with beta: no speed line point lies at a smaller flow than its surge point.
  const auto Inside = LinesIn(clBlack);
  for (int r = 1; r <= M.Nrows; ++r) {
    const int SurgeX = F.Graph.FpixX(M.Wc_stall[r]), SurgeY = F.Graph.FpixY(M.PR_stall[r]);
    bool EndsAtSurge = false;
    for (const TCanvasOp& L : Inside)
      if (std::abs(L.Points[1].X - SurgeX) <= 1 && std::abs(L.Points[1].Y - SurgeY) <= 1) EndsAtSurge = true;
    EXPECT_TRUE(EndsAtSurge) << r;
  }
  for (const TCanvasOp& L : Inside)
    for (const TPoint& P : L.Points) EXPECT_GE(F.Graph.FUX(P.X), SynWc(0.75, 0.6) - PixX());

  // Beyond surge, in red, starting on the surge line.
  F.DrawOutsideLimits.SetChecked(true);
  DrawMapOnly();
  const auto Outside = LinesIn(Red);
  ASSERT_FALSE(Outside.empty());
  for (const TCanvasOp& L : Outside) {
    const double Wc = F.Graph.FUX(L.Points[0].X);
    bool OnSurge = false;
    for (int r = 1; r <= M.Nrows; ++r) OnSurge |= std::abs(Wc - M.Wc_stall[r]) < 2 * PixX();
    EXPECT_TRUE(OnSurge) << Wc;
  }
  // The surge line itself with "Draw Limits".
  F.DrawOutsideLimits.SetChecked(false);
  F.DrawLimits.SetChecked(true);
  DrawMapOnly();
  EXPECT_EQ(LinesIn(Red).size(), std::size_t(M.Nrows - 1));
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TMapGraphTest, ScaledAndUnscaledLabels) {
  TCompressorMap Cm(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Compressor");
  FillCompressorMap(Cm);
  TTurbineMap Tm(TMaptype::mtTurbine, nullptr, {"Mass Flow", "Efficiency", ""}, "", "Turbine");
  FillGrid(Tm, {0.0, 0.5, 1.0}, {0.5, 1.0}, [](double b, double n) { return n * (2 - b); });
  for (int r = 1; r <= 2; ++r) {
    Tm.Ctable2[r][1] = Tm.Ctable2[r][2] = Tm.Ctable2[r][3] = 0.9;
    Tm.PRmin_vals[r] = 1.2;
    Tm.PRmax_vals[r] = 3.0;
  }
  Tm.CalcPRtable();
  struct TCase {
    TMap2in_3out* M;
    const char* SpeedLabel;  // of the speed line 1.0 with the speed factor 2
    const char* BetaLabel;   // of beta 0.5 with the beta factor 3
  } Cases[] = {{&Cm, "1", "0.5"}, {&Tm, "2", "1.5"}};
  for (const TCase& K : Cases) {
    Show(*K.M);
    F.DrawBetalines.SetChecked(true);
    F.DrawBetaValues.SetChecked(true);
    Draw();
    // The map scaled for the graph, drawn again on the graph's layout.
    K.M->SFmg = {{3.0, 2.0, 1.0, 1.0, 1.0}};
    F.DrawEffyCurves.SetChecked(false);
    DrawMapOnly();
    EXPECT_NE(C.FindText(K.SpeedLabel), nullptr) << K.M->NameStr;
    EXPECT_NE(C.FindText(K.BetaLabel), nullptr) << K.M->NameStr;
    EXPECT_NE(C.FindText("Nc"), nullptr);
    EXPECT_NE(C.FindText("Beta"), nullptr);
  }
}

TEST_F(TMapGraphTest, FailedSegmentIsSkippedWithTheMessage) {
  TSynCompressorMap M;
  M.MapFilename = "syn.map";
  Show(M);
  F.DrawLimits.SetChecked(false);
  F.DrawEffyCurves.SetChecked(false);
  Draw();
  DrawMapOnly();
  const std::size_t Full = LinesIn(clBlack).size();
  // A cell that is no number breaks the quadratic interpolation of the segments next to it.
  M.InterpolationType = TInterpolationType::itQuadratic;
  M.Ctable1[3][5] = std::numeric_limits<double>::quiet_NaN();
  Draw();
  DrawMapOnly();
  EXPECT_LT(LinesIn(clBlack).size(), Full);
  EXPECT_GT(LinesIn(clBlack).size(), 0u);
  ASSERT_FALSE(Msgs->Messages().empty());
  EXPECT_NE(Msgs->Messages()[0].Text.find("Compressor map syn.map"), std::string::npos);
  // The next drawing raises the same message: it is not shown again.
  const std::size_t Shown = Msgs->Messages().size();
  Draw();
  EXPECT_EQ(Msgs->Messages().size(), Shown);
}

// ---- the marker and the menus --------------------------------------------------------------------------

TEST_F(TMapGraphTest, DroppedMarkerMovesTheDesignPointToThatPixel) {
  TSynCompressorMap M;
  Show(M);
  Draw();
  const auto Drag = [&](int ToX, int ToY) {
    const int X0 = F.DesignpointShape.Left + 4, Y0 = F.DesignpointShape.Top + 4;
    EXPECT_TRUE(F.MarkerMouseDown(X0, Y0));
    F.MarkerMouseMove((X0 + ToX) / 2, (Y0 + ToY) / 2);
    F.MarkerMouseMove(ToX, ToY);
    F.MarkerMouseUp(ToX, ToY);
  };
  // Inside the map, between speed lines: Out3 at the new design point lands on that pixel.
  const int Px = F.Graph.FpixX(SynWc(0.4, 0.9)), Py = F.Graph.FpixY(SynPR(0.4, 0.9));
  Drag(Px, Py);
  double Wc, Eta, PR;
  ASSERT_TRUE(M.Out3(M.Xindesign, M.Yindesign, "test", Wc, Eta, PR));
  EXPECT_NEAR(F.Graph.FpixX(Wc), Px, 1);
  EXPECT_NEAR(F.Graph.FpixY(PR), Py, 1);
  EXPECT_NEAR(M.Yindesign, 0.9, 0.02);

  // Outside the map nothing moves.
  const double Bx = M.Xindesign, By = M.Yindesign;
  Drag(F.Graph.Xdpix1 + 2, F.Graph.Ydpix2 + 2);
  EXPECT_EQ(M.Xindesign, Bx);
  EXPECT_EQ(M.Yindesign, By);
  // Fixed for an off-design case.
  F.EnableDisableDesignPointShapeMove(false);
  const int X0 = F.DesignpointShape.Left + 4, Y0 = F.DesignpointShape.Top + 4;
  EXPECT_FALSE(F.MarkerMouseDown(X0, Y0));
  EXPECT_FALSE(F.DropDesignPoint(Px + 20, Py));
  EXPECT_EQ(M.Xindesign, Bx);
}

TEST_F(TMapGraphTest, HintSwitchesAtTenMarkerWidths) {
  TSynCompressorMap M;
  Show(M);
  Draw();
  const int R = 10 * F.DesignpointShape.Width;
  F.GraphMouseMove(F.DesignpointShape.Left + R - 1, F.DesignpointShape.Top);
  EXPECT_EQ(F.GraphHint, TMapGraphFrame::MarkerHint);
  F.GraphMouseMove(F.DesignpointShape.Left + R, F.DesignpointShape.Top);
  EXPECT_NE(F.GraphHint, TMapGraphFrame::MarkerHint);
  EXPECT_FALSE(F.GraphHint.empty());
}

TEST_F(TMapGraphTest, MenusByMapType) {
  TCompressorMap Cm(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Compressor");
  FillCompressorMap(Cm);
  Show(Cm);
  EXPECT_TRUE(F.StdMap.Checked());
  EXPECT_FALSE(F.SwapXY.Enabled());
  EXPECT_TRUE(F.DrawOutsideLimits.Visible());
  // Points force the standard map and keep the swap off.
  F.StdMap.Execute();
  EXPECT_FALSE(F.StdMap.Checked());
  EXPECT_TRUE(F.SwapXY.Enabled());
  F.SwapXY.Execute();
  F.DrawStStpoints.SetEnabled(true);
  F.DrawStStpoints.Execute();
  EXPECT_TRUE(F.StdMap.Checked());
  EXPECT_FALSE(F.StdMap.Enabled());
  EXPECT_FALSE(F.SwapXY.Checked());
  EXPECT_FALSE(F.SwapXY.Enabled());
  // Unscaling clears both overlays.
  F.DrawTransient.SetChecked(true);
  F.ScaleToModel.SetEnabled(true);
  F.ScaleToModel.SetChecked(true);
  F.ScaleToModel.Execute();
  EXPECT_FALSE(F.DrawStStpoints.Checked());
  EXPECT_FALSE(F.DrawTransient.Checked());

  TMap2in_1out G(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Plane");
  FillPlane(G, {0, 1}, {0, 1});
  Show(G);
  EXPECT_EQ(F.StdMap.Caption, "C&ontour map");
  EXPECT_FALSE(F.StdMap.Checked());
  EXPECT_FALSE(F.DrawBetalines.Visible());
}

}  // namespace
}  // namespace vyn::test
