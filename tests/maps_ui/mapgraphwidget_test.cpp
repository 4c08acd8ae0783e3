// The map graph window on the offscreen platform: the marker dragged with the mouse moves the map
// design point, the hint over the graph, the "Map" menu's enabling; and pictures of map graphs for
// a reviewer (Screens.*, written into $VYN_SCREENS_DIR).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "graphs/ui/graphview.h"
#include "maps/mapgraph.h"
#include "maps/ui/mapgraphwidget.h"
#include "model/ui/graphframeui.h"
#include "numfields/ui/viewhook.h"
#include "support/messages.h"
#include "tests/common/screens.h"
#include "tests/maps/map_fixture.h"

namespace vyn {
namespace {

using screens::Save;
using screens::ScreensDir;

using test::FillGrid;
using test::SynPR;
using test::SynWc;
using test::TSynCompressorMap;

// The frame of a map graph window and its widget, shown and drawn.
struct TShownMapGraph {
  TMapGraphFrame Frame;
  std::unique_ptr<TMapGraphFrameWidget> W;
  TShownMapGraph(TMap& Map, QSize Size = {900, 640}) {
    InstallMapGraphUi();
    Frame.InitializeGraphFrame(nullptr);
    Frame.TheMap = &Map;
    W.reset(dynamic_cast<TMapGraphFrameWidget*>(CreateGraphFrameWidget(Frame)));
    EXPECT_NE(W, nullptr);
    W->setWindowTitle(QStr(Frame.MapCaption()));
    W->resize(Size);
    W->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    Redraw();
  }
  void Redraw() {
    Frame.RefreshGraph();
    W->View()->repaint();  // drawn now
    EXPECT_EQ(W->View()->LastError(), "");
    EXPECT_TRUE(QTest::qWaitFor([this] { return MarkerSynced(); }));  // the marker follows after the drawing
  }
  // The marker widget where and as the frame's design point shape is.
  bool MarkerSynced() const {
    const auto& S = Frame.DesignpointShape;
    return W->Marker()->isVisible() == S.Visible && W->Marker()->geometry().topLeft() == QPoint(S.Left, S.Top);
  }
  // The marker's centre pixel, where the frame takes the design point from.
  void BetaLines() {
    Frame.DrawBetalines.SetChecked(true);
    Frame.DrawBetaValues.SetChecked(true);
  }
  QPoint MarkerCentre() const {
    const auto& S = Frame.DesignpointShape;
    return {S.Left + S.Width / 2, S.Top + S.Height / 2};
  }
  // Drags the marker with the mouse to pixel To of the graph.
  void DragMarkerTo(QPoint To) {
    QWidget* V = W->View();
    const QPoint From = MarkerCentre();
    QTest::mousePress(V, Qt::LeftButton, {}, From);
    QTest::mouseMove(V, (From + To) / 2);
    QTest::mouseMove(V, To);
    QTest::mouseRelease(V, Qt::LeftButton, {}, To);
    // The marker follows the design point where the drop left it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return MarkerSynced(); }));
  }
};

TEST(MapGraphWindow, DraggedMarkerMovesTheDesignPointToThePixel) {
  TScopedHeadlessMessages Msgs;
  TSynCompressorMap M;
  TShownMapGraph G(M);
  ASSERT_TRUE(G.W->Marker()->isVisible());
  EXPECT_NE(G.W->StatusLabel()->text().indexOf("Map Design point: Beta=0.5"), -1);

  // Between speed lines 0.8 and 1.0: Out3 at the new design point gives that pixel's Wc and PR.
  const QPoint To(G.Frame.Graph.FpixX(SynWc(0.4, 0.9)), G.Frame.Graph.FpixY(SynPR(0.4, 0.9)));
  G.DragMarkerTo(To);
  double Wc, Eta, PR;
  ASSERT_TRUE(M.Out3(M.Xindesign, M.Yindesign, "test", Wc, Eta, PR));
  EXPECT_LE(std::abs(G.Frame.Graph.FpixX(Wc) - To.x()), 1);
  EXPECT_LE(std::abs(G.Frame.Graph.FpixY(PR) - To.y()), 1);
  EXPECT_LE((G.MarkerCentre() - To).manhattanLength(), 2);
  EXPECT_EQ(G.W->Marker()->geometry().topLeft(), QPoint(G.Frame.DesignpointShape.Left, G.Frame.DesignpointShape.Top));

  // Dropped outside the map, nothing moves.
  const double Bx = M.Xindesign, By = M.Yindesign;
  G.DragMarkerTo(QPoint(G.Frame.Graph.Xdpix1 + 3, G.Frame.Graph.Ydpix2 + 3));
  EXPECT_EQ(M.Xindesign, Bx);
  EXPECT_EQ(M.Yindesign, By);

  // Fixed (an off-design case): the press starts no drag.
  G.Frame.EnableDisableDesignPointShapeMove(false);
  G.Redraw();
  G.DragMarkerTo(To + QPoint(30, -30));
  EXPECT_EQ(M.Xindesign, Bx);
  EXPECT_EQ(M.Yindesign, By);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(MapGraphWindow, HintAndMenuEnabling) {
  TScopedHeadlessMessages Msgs;
  TSynCompressorMap M;
  TShownMapGraph G(M);
  QWidget* V = G.W->View();
  const QPoint Corner = G.W->Marker()->geometry().topLeft();
  const int R = 10 * G.Frame.DesignpointShape.Width;
  QTest::mouseMove(V, Corner + QPoint(R - 2, 0));
  EXPECT_EQ(V->toolTip(), TMapGraphFrame::MarkerHint);
  QTest::mouseMove(V, Corner + QPoint(R + 2, 0));
  EXPECT_NE(V->toolTip(), TMapGraphFrame::MarkerHint);

  // Steady-state points force the standard map and take the swap away.
  QAction* Swap = G.W->ActionOf("SwapXY");
  QAction* Std = G.W->ActionOf("StdMap");
  ASSERT_TRUE(Swap && Std);
  EXPECT_FALSE(Swap->isEnabled());
  Std->trigger();
  EXPECT_TRUE(Swap->isEnabled());
  G.Frame.DrawStStpoints.SetEnabled(true);
  G.W->ActionOf("DrawStStpoints")->trigger();
  EXPECT_TRUE(Std->isChecked());
  EXPECT_FALSE(Std->isEnabled());
  EXPECT_FALSE(Swap->isEnabled());
}

// ---- pictures ----------------------------------------------------------------------------------------

std::string ExampleMap(const char* Name) { return std::string(VYN_EXAMPLES_DIR) + "/maps/" + Name; }

TEST(Screens, CompressorMap) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  TCompressorMap M(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "",
                   "Compressor map");
  M.MapFilename = ExampleMap("compressor.map");
  ASSERT_TRUE(M.ReadFromTextFile("Screens"));
  M.Xindesign = 0.5;
  M.Yindesign = 1.0;
  TShownMapGraph G(M, {980, 700});
  G.BetaLines();
  G.Frame.Sets()->Contours().autosc->SetChecked(false);
  G.Redraw();
  Save(*G.W, "map_compressor");
  G.Frame.DrawOutsideLimits.SetChecked(true);
  G.Redraw();
  Save(*G.W, "map_compressor_outside_limits");
  // The efficiency curves over beta, one per speed line.
  G.Frame.StdMap.Execute();
  G.Frame.P2plot.Execute();
  G.Redraw();
  Save(*G.W, "map_compressor_eta_curves");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(Screens, TurbineMap) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  TTurbineMap M(TMaptype::mtTurbine, nullptr, {"Mass Flow", "Efficiency", ""}, "", "Turbine map");
  M.MapFilename = ExampleMap("turbine.map");
  ASSERT_TRUE(M.ReadFromTextFile("Screens"));
  M.Xindesign = 0.5;
  M.Yindesign = 1.0;
  TShownMapGraph G(M, {980, 700});
  G.BetaLines();
  G.Redraw();
  Save(*G.W, "map_turbine");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(Screens, PropellerMap) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  TPropellerMap M(TMaptype::mtPropeller, nullptr, {"Advance Ratio", "Efficiency", "Power Coefficient"}, "",
                  "Propeller map");
  // Pitch-angle lines of a synthetic propeller: the advance ratio falls along each line with the
  // map beta, the power coefficient rises, the efficiency peaks in the middle.
  std::vector<double> Beta, Pitch;
  for (int c = 0; c <= 10; ++c) Beta.push_back(0.1 * c);
  for (int r = 0; r <= 6; ++r) Pitch.push_back(15.0 + 5.0 * r);
  FillGrid(M, Beta, Pitch, [](double b, double p) { return p / 20 * (1.5 - b); });
  for (int r = 1; r <= M.Nrows; ++r)
    for (int c = 1; c <= M.Ncols; ++c) {
      const double b = M.Xin[c], p = M.Yin[r];
      M.Ctable2[r][c] = 0.86 - 0.8 * (b - 0.55) * (b - 0.55) - 0.0002 * (p - 30) * (p - 30);
      M.Ctable3[r][c] = 0.005 * p * (1 + b);
    }
  M.Description = "Synthetic propeller";
  M.Xindesign = 0.5;
  M.Yindesign = 30;
  TShownMapGraph G(M, {980, 700});
  G.BetaLines();
  auto& Levels = G.Frame.Sets()->Contours();
  Levels.autosc->SetChecked(false);
  Levels.min->SetValue(0.5);
  Levels.max->SetValue(0.85);
  G.Redraw();
  Save(*G.W, "map_propeller");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(Screens, TwoInputContourMap) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  TMap2in_1out M(TMaptype::mtCombustor, nullptr, {"Z"}, "", "Combustor efficiency map");
  // A combustion efficiency falling at small temperature rise and low loading.
  FillGrid(M, {100, 300, 500, 700, 900, 1100}, {0.2, 0.4, 0.6, 0.8, 1.0},
           [](double dT, double Delta) { return 1 - 0.25 * std::exp(-dT / 300) * (1.2 - Delta); });
  M.Description = "Combustion efficiency";
  M.Parnames = {"dT", "Delta", "ETA combustion", "", ""};
  M.Xindesign = 700;
  M.Yindesign = 0.8;
  TShownMapGraph G(M, {980, 700});
  G.Frame.StdMap.Execute();
  ASSERT_TRUE(G.Frame.StdMap.Checked());
  G.Frame.Sets()->Contours().autosc->SetChecked(true);
  G.Redraw();
  Save(*G.W, "map_two_input_contours");
  G.Frame.StdMap.Execute();
  G.Redraw();
  Save(*G.W, "map_two_input_curves");
  EXPECT_TRUE(Msgs->Messages().empty());
}

}  // namespace
}  // namespace vyn
