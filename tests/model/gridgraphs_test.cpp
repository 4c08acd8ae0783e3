// Graphs of numeric grids (one grid, governor schedules, power-turbine governor schedules), the
// windows the components' graph buttons open, and the operating envelope graph over a scheduler
// made for the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <map>
#include <vector>

#include "graphs/recordcanvas.h"
#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/vyntypes.h"
#include "model/graphframes/graphwindows.h"
#include "model/graphframes/numgridgraphframe.h"
#include "model/graphframes/operenvgraph.h"
#include "numfields/numgrid.h"
#include "support/strutils.h"
#include "tests/model/envelopefake.h"

namespace vyn {
namespace {

using modeltest::Grid;
using modeltest::TFakeSchedule;

// What a drawing of a grid frame did: per graph its labels and axis ranges.
struct TDrawn {
  struct TGraph {
    std::string Xlabel, Ylabel;
    double Xmin, Xmax, Ymin, Ymax;
  };
  std::map<int, TGraph> Graphs;
  TRecordingCanvas Canvas{800, 900};
};

// Draws the frame's graph, recording every graph as it is finished.
void DrawFrame(TGraphFrame& F, TDrawn& D) {
  auto Old = F.Graph.AfterGraph;
  F.Graph.AfterGraph = [&](TDBGraph* G, int igraph) {
    D.Graphs[igraph] = {F.Graph.Xlabel(), F.Graph.Ylabel(), F.Graph.Xmin(), F.Graph.Xmax(), F.Graph.Ymin(),
                        F.Graph.Ymax()};
    Old(G, igraph);
  };
  F.Graph.SetWidth(D.Canvas.Width);
  F.Graph.SetHeight(D.Canvas.Height);
  ASSERT_TRUE(F.Graph.DrawToTheMetaFile(D.Canvas));
  F.Graph.AfterGraph = Old;
}

// Lines and texts in one colour (the frame's first pen is given a colour nothing else uses).
constexpr TColor Marked = RGBColor(1, 2, 3);
int LinesIn(const TRecordingCanvas& C, TColor Color) {
  int n = 0;
  for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line)) n += Op.Pen.Color == Color;
  return n;
}
int TextsIn(const TRecordingCanvas& C, TColor Color, const std::string& S) {
  int n = 0;
  for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Text)) n += Op.Font.Color == Color && Op.Text == S;
  return n;
}

// Shows a grid frame the way the graph buttons do: initialised, settings into the graph.
void Prepare(TNumGridGraphFrame& F, TNumGrid& G) {
  F.NumGrid = &G;
  F.InitializeGraphFrame(nullptr);
  F.GraphSetsForm->LineStylesNumGrid->SetCValues(0, 1, double(Marked));
  F.SetGraph_from_GraphSettings();
}

TEST(NumGridGraph, TextColumnsGetNoGraphAndTitlesBecomeOneLine) {
  TScopedHeadlessMessages Msgs;
  auto G = Grid({"Time\r\n[s]", "Mode", "Note", "Wf\r\n[kg/s]", "N\r\n[%]"},
                {{0, 0, 0, 0.5, 80}, {1, 0, 0, 0.8, 90}, {2, 0, 0, 1.1, 100}}, {1, 2});
  TNumGridGraphFrame F;
  Prepare(F, *G);
  TDrawn D;
  DrawFrame(F, D);
  ASSERT_EQ(D.Graphs.size(), 2u);
  EXPECT_EQ(F.FirstDataColumn, 3);
  EXPECT_EQ(D.Graphs[1].Xlabel, "Time [s]");
  EXPECT_EQ(D.Graphs[1].Ylabel, "Wf [kg/s]");
  EXPECT_EQ(D.Graphs[2].Ylabel, "N [%]");
  // Each graph scaled to its own column.
  EXPECT_LE(D.Graphs[2].Ymin, 80);
  EXPECT_GE(D.Graphs[2].Ymax, 100);
  EXPECT_LT(D.Graphs[1].Ymax, 80);
  EXPECT_EQ(LinesIn(D.Canvas, Marked), 4);    // two segments per graph
  EXPECT_EQ(TextsIn(D.Canvas, Marked, "0"), 6);  // every point marked
  EXPECT_TRUE(F.StatusText.empty());
}

TEST(NumGridGraph, ASingleRowDrawsMarkersOnly) {
  TScopedHeadlessMessages Msgs;
  auto G = Grid({"PLA", "Ndem"}, {{30, 70}});
  TNumGridGraphFrame F;
  Prepare(F, *G);
  TDrawn D;
  DrawFrame(F, D);
  EXPECT_EQ(LinesIn(D.Canvas, Marked), 0);
  EXPECT_EQ(TextsIn(D.Canvas, Marked, "0"), 1);
}

TEST(NumGridGraph, MoreThanEightDataColumnsDrawEightAndSaySo) {
  TScopedHeadlessMessages Msgs;
  std::vector<std::string> Titles = {"X"};
  std::vector<double> Row = {0}, Row2 = {1};
  for (int c = 1; c <= 10; ++c) {
    Titles.push_back("Y" + std::to_string(c));
    Row.push_back(c);
    Row2.push_back(2 * c);
  }
  auto G = Grid(Titles, {Row, Row2});
  TNumGridGraphFrame F;
  Prepare(F, *G);
  TDrawn D;
  DrawFrame(F, D);
  EXPECT_EQ(D.Graphs.size(), 8u);
  EXPECT_EQ(F.StatusText, "Only the first 8 of 10 data columns are drawn");
}

TEST(NumGridGraph, ATypedRangeStaysWhereAutoscaleIsOff) {
  TScopedHeadlessMessages Msgs;
  auto G = Grid({"t", "A", "B", "C"}, {{0, 1, 10, 100}, {1, 2, 20, 200}});
  TNumGridGraphFrame F;
  F.NumGrid = G.get();
  F.InitializeGraphFrame(nullptr);
  F.GraphSetsForm->YAxis(2).autosc->SetChecked(false);
  F.GraphSetsForm->YAxis(2).min->SetValue(-50);
  F.GraphSetsForm->YAxis(2).max->SetValue(50);
  F.SetGraph_from_GraphSettings();
  TDrawn D;
  DrawFrame(F, D);
  EXPECT_EQ(D.Graphs[2].Ymin, -50);
  EXPECT_EQ(D.Graphs[2].Ymax, 50);
  EXPECT_GE(D.Graphs[3].Ymax, 200);
  EXPECT_LE(D.Graphs[3].Ymax, 250);
}

TEST(NumGridGraph, GovernorGraphTwoSpansBothGrids) {
  TScopedHeadlessMessages Msgs;
  auto Ndem = Grid({"PLA", "Ndem"}, {{0, 60}, {100, 100}});
  auto Gov = Grid({"N", "P gain", "Wf/Pb", "I gain", "D gain"}, {{40, 1, 2e-7, 0.1, 0.01}, {100, 2, 4e-7, 0.2, 0.02}});
  auto AD = Grid({"N", "Wf/Pb min", "Wf/Pb max"}, {{20, 1e-7, 5e-7}, {160, 1.5e-7, 9e-7}});
  TGovScheduleGraphFrame F;
  F.NumGrid = Ndem.get();
  F.GovGrid = Gov.get();
  F.AccelDecelGrid = AD.get();
  F.InitializeGraphFrame(nullptr);
  TDrawn D;
  DrawFrame(F, D);
  ASSERT_EQ(D.Graphs.size(), 3u);
  EXPECT_EQ(D.Graphs[1].Xlabel, "PLA");
  EXPECT_LE(D.Graphs[2].Xmin, 20);
  EXPECT_GE(D.Graphs[2].Xmax, 160);
  EXPECT_LE(D.Graphs[3].Xmin, 40);
  EXPECT_LT(D.Graphs[3].Xmax, 160);  // the governor grid alone
  EXPECT_GE(D.Graphs[2].Ymax, 9e-7);  // widened by the acceleration/deceleration limits
  EXPECT_EQ(D.Graphs[3].Ylabel.rfind("P,I&D Gain ", 0), 0u);
}

TEST(NumGridGraph, PowerTurbineGainsShareTheSecondGraph) {
  TScopedHeadlessMessages Msgs;
  auto G = Grid({"Ndem\r\n[%]", "P gain", "Wf/Pb", "I gain", "D gain"},
                {{50, 1, 2e-7, 5, 0.1}, {100, 2, 3e-7, 12, 0.2}});
  TPTGovScheduleGraphFrame F;
  Prepare(F, *G);
  EXPECT_FALSE(F.GraphSetsForm->NumberCurves->Visible());
  EXPECT_FALSE(F.GraphSetsForm->YAxis(3).Group->Visible());
  TDrawn D;
  DrawFrame(F, D);
  ASSERT_EQ(D.Graphs.size(), 2u);
  EXPECT_EQ(D.Graphs[1].Xlabel, "Ndem [%]");
  EXPECT_EQ(D.Graphs[1].Ylabel, "Wf/Pb");
  EXPECT_GE(D.Graphs[2].Ymax, 12);  // the largest gain column sets the range
  EXPECT_LE(D.Graphs[2].Ymin, 0.1);
}

TEST(GridGraphWindows, AScheduleGraphShowsInItsOwnWindowAndForgetsItsSettings) {
  TScopedHeadlessMessages Msgs;
  THeadlessGraphHostPresenter P;
  SetGraphHostPresenter(&P);
  auto G = Grid({"t", "Wf"}, {{0, 1}, {1, 2}});
  int Graphs = 0;
  P.OnShow = [&](TGraphHostForm& Host) {
    EXPECT_EQ(Host.HelpContext, 10320);
    TDrawn D;
    DrawFrame(Host.Frame, D);
    Graphs = int(D.Graphs.size());
    EXPECT_EQ(Host.Frame.Graph.GetSymbol(1), "0");
  };
  GridGraphWindows().ShowGraph(TGridGraphWindow::ScheduleGraphForm, nullptr, *G, "", "Wf schedule");
  GridGraphWindows().ShowGraph(TGridGraphWindow::TransInputGraphForm, nullptr, *G);
  SetGraphHostPresenter(nullptr);
  EXPECT_EQ(P.Shown(), (std::vector<std::string>{"Graph of scheduled parameter", "Transient input graph"}));
  EXPECT_EQ(Graphs, 1);
  EXPECT_EQ(GridGraphWindows().TransInputGraphFrame().GraphSetsForm, nullptr);  // finalised
}

// ---- the operating envelope graph ------------------------------------------------------------------------

struct TEnvelopeFixture : ::testing::Test {
  TScopedHeadlessMessages Msgs;
  TFakeSchedule S;
  std::unique_ptr<TOperEnvGraphForm> Form;
  void SetUp() override {
    InitKernel();  // the air data of the standard atmosphere, which the speed limits read
    // Three power settings at each of two flight conditions, then one more point.
    S.Points({{0, 0, 0.4}, {1, 0, 0.4}, {2, 0, 0.4}, {3, 6000, 0.6}, {4, 6000, 0.6}, {5, 6000, 0.6}, {6, 9000, 0.8}});
    Form = std::make_unique<TOperEnvGraphForm>(S, nullptr);
    TGraphSetsForm& G = *Form->OperEnvGraphFrame.GraphSetsForm;
    G.LineStylesNumGrid->SetCValues(0, 1, double(RGBColor(1, 2, 3)));  // limit lines
    G.LineStylesNumGrid->SetCValues(0, 2, double(RGBColor(4, 5, 6)));  // points
    Form->OperEnvGraphFrame.SetGraph_from_GraphSettings();
  }
  std::unique_ptr<TDrawn> Draw() {
    auto D = std::make_unique<TDrawn>();
    DrawFrame(Form->OperEnvGraphFrame, *D);
    return D;
  }
};

TEST_F(TEnvelopeFixture, GroupsPointsPerPixelWithOneLabelAndOneStar) {
  EXPECT_EQ(Form->Caption, "Operating envelope graph");
  const auto Drawn = Draw();
  const TDrawn& D = *Drawn;
  const TColor Pt = RGBColor(4, 5, 6);
  EXPECT_EQ(TextsIn(D.Canvas, Pt, "[0-2]"), 1);
  EXPECT_EQ(TextsIn(D.Canvas, Pt, "[3-5]"), 1);
  EXPECT_EQ(TextsIn(D.Canvas, Pt, "[6]"), 1);
  // The settings' markers are blank: a star at the first point of each group.
  EXPECT_EQ(TextsIn(D.Canvas, Pt, TOperEnvGraphFrame::StarSymbol), 3);
  EXPECT_EQ(D.Graphs.at(1).Xlabel, "Mach");
  EXPECT_EQ(D.Graphs.at(1).Ylabel, "Zp [m]");
  EXPECT_EQ(Form->OperEnvGraphFrame.Graph.Title(2), "Turbojet.vyn");

  Form->OperEnvGraphFrame.PointNrsAction.Execute();
  Form->OperEnvGraphFrame.PointSymbolsAction.Execute();
  const auto Plain = Draw();
  EXPECT_EQ(TextsIn(Plain->Canvas, Pt, "[0-2]"), 0);
  EXPECT_EQ(TextsIn(Plain->Canvas, Pt, TOperEnvGraphFrame::StarSymbol), 0);
}

TEST_F(TEnvelopeFixture, LimitLinesAreDrawnAtTheAltitudesDrawn) {
  const auto D = Draw();
  EXPECT_GT(LinesIn(D->Canvas, RGBColor(1, 2, 3)), 100);
  // The minimum curve starts at "min=0 below Zp" and its limits are asked for that altitude, not
  // for one the scheduler last generated; the maximum curve ends at the first altitude.
  ASSERT_FALSE(S.Asked.empty());
  EXPECT_DOUBLE_EQ(S.Asked.front(), 2000);
  EXPECT_DOUBLE_EQ(S.Asked.back(), 0);
  EXPECT_NE(std::find(S.Asked.begin(), S.Asked.end(), 10000.0), S.Asked.end());

  S.Limits = IOperEnvSchedule::ltNoLimits;
  S.Asked.clear();
  const auto None = Draw();
  EXPECT_EQ(LinesIn(None->Canvas, RGBColor(1, 2, 3)), 0);
  EXPECT_TRUE(S.Asked.empty());
  EXPECT_EQ(TextsIn(None->Canvas, RGBColor(4, 5, 6), "[3-5]"), 1);
}

TEST_F(TEnvelopeFixture, PointLabelsAtTheAxesStandClearOfTheirTickMarks) {
  // Groups on the bottom edge, in the bottom-left corner and on the left edge of the plot.
  S.Points({{0, 0, 0.2}, {1, 0, 0.2}, {2, 0, 0.5}, {3, 6000, 0.2}, {4, 10000, 0.6}});
  const auto D = Draw();
  const TDBGraph& G = Form->OperEnvGraphFrame.Graph;
  // The tick marks: short black lines standing on the X axis or off the Y axis.
  std::vector<TRect> Ticks;
  for (const TCanvasOp& Op : D->Canvas.OpsOf(TCanvasOpKind::Line)) {
    if (Op.Pen.Color != clBlack) continue;
    const TPoint A = Op.Points[0], B = Op.Points[1];
    const bool OnX = A.X == B.X && std::max(A.Y, B.Y) == G.Ydpix1 && std::abs(A.Y - B.Y) < (G.Ydpix1 - G.Ydpix2) / 2;
    const bool OnY = A.Y == B.Y && std::min(A.X, B.X) == G.Xdpix1 && std::abs(A.X - B.X) < (G.Xdpix2 - G.Xdpix1) / 2;
    if ((OnX || OnY) && A != B)
      Ticks.push_back({std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1});
  }
  ASSERT_GT(Ticks.size(), 10u);
  int Labels = 0;
  for (const TCanvasOp& Op : D->Canvas.OpsOf(TCanvasOpKind::Text)) {
    if (Op.Text.empty() || Op.Text[0] != '[') continue;
    ++Labels;
    const TPoint P = Op.Points[0];
    const TRect Box{P.X, P.Y, P.X + D->Canvas.CharWidth * int(Op.Text.size()), P.Y + D->Canvas.CharHeight};
    for (const TRect& T : Ticks)
      EXPECT_FALSE(Box.Left < T.Right && T.Left < Box.Right && Box.Top < T.Bottom && T.Top < Box.Bottom)
          << Op.Text << " covers the tick mark at " << T.Left << "," << T.Top;
    // Still inside the plot, near its point.
    EXPECT_TRUE(Box.Left >= G.Xdpix1 && Box.Right <= G.Xdpix2 && Box.Top >= G.Ydpix2 && Box.Bottom <= G.Ydpix1)
        << Op.Text;
  }
  EXPECT_EQ(Labels, 4);
}

}  // namespace
}  // namespace vyn
