// The labels a map writes on its graph, drawn with the graph font's real metrics: speed, beta,
// contour and curve labels and the names beside them stay readable (none written over another) and
// wholly inside the plot, which the map drawing is clipped to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maps/mapgraph.h"
#include "support/messages.h"
#include "tests/graphs/labelboxes.h"
#include "tests/graphs_ui/qtmetricsrecording.h"
#include "tests/maps/map_fixture.h"

namespace vyn {
namespace {

using testing::TQtMetricsRecording;
using testing::TTextBox;

std::string ExampleMap(const char* Name) { return std::string(VYN_EXAMPLES_DIR) + "/maps/" + Name; }

// A map graph frame without a model, drawn on a recording canvas with the screen's font metrics.
struct TMapLabels {
  TMapGraphFrame F;
  explicit TMapLabels(TMap& M) {
    F.InitializeGraphFrame(nullptr);
    F.TheMap = &M;
    F.FrameActivate();
  }
  // The calls the map itself made (the axes, grid and titles come before it draws).
  std::vector<TCanvasOp> MapOps;
  // The texts the map itself wrote.
  std::vector<TTextBox> MapTexts(int W, int H) {
    TQtMetricsRecording C(W, H);
    F.Graph.SetWidth(W);
    F.Graph.SetHeight(H);
    std::size_t First = 0;
    const auto Frames = F.Graph.AfterGraph;
    F.Graph.AfterGraph = [&](TDBGraph* G, int i) {
      First = C.Ops.size();
      Frames(G, i);
    };
    EXPECT_TRUE(F.Graph.Paint(C));
    F.Graph.AfterGraph = Frames;
    MapOps.assign(C.Ops.begin() + std::ptrdiff_t(First), C.Ops.end());
    std::vector<TTextBox> R;
    for (std::size_t k = First; k < C.Ops.size(); ++k) {
      const TCanvasOp& Op = C.Ops[k];
      if (Op.Kind != TCanvasOpKind::Text || Op.Text.empty()) continue;
      C.Font = Op.Font;
      const TPoint P = Op.Points[0];
      R.push_back({Op.Text, {P.X, P.Y, P.X + C.TextWidth(Op.Text), P.Y + C.TextHeight(Op.Text)}});
    }
    return R;
  }
};

bool Has(const std::vector<TTextBox>& Texts, const std::string& S) {
  return std::any_of(Texts.begin(), Texts.end(), [&](const TTextBox& T) { return T.Text == S; });
}

struct TCase {
  const char* Name;
  std::function<std::unique_ptr<TMap>()> Make;
  std::function<void(TMapGraphFrame&)> View;
  std::vector<std::string> Expected;  // labels that must be there
};

// A map of the examples folder, its design point at beta 0.5 on speed line 1.
template <class TMapT>
std::unique_ptr<TMap> Example(TMaptype Type, std::vector<std::string> Keywords, const char* File) {
  auto M = std::make_unique<TMapT>(Type, nullptr, Keywords, "", "Map");
  M->MapFilename = ExampleMap(File);
  EXPECT_TRUE(M->ReadFromTextFile("Labels"));
  M->Xindesign = 0.5;
  M->Yindesign = 1.0;
  return M;
}

std::unique_ptr<TMap> ExampleCompressor() {
  return Example<TCompressorMap>(TMaptype::mtCompressor, {"Mass Flow", "Efficiency", "Pressure Ratio"},
                                 "compressor.map");
}

std::unique_ptr<TMap> ExampleTurbine() {
  return Example<TTurbineMap>(TMaptype::mtTurbine, {"Mass Flow", "Efficiency", ""}, "turbine.map");
}

std::unique_ptr<TMap> Combustor() {
  auto M = std::make_unique<TMap2in_1out>(TMaptype::mtCombustor, nullptr, std::vector<std::string>{"Z"}, "",
                                          "Combustor efficiency map");
  test::FillGrid(*M, {100, 300, 500, 700, 900, 1100}, {0.2, 0.4, 0.6, 0.8, 1.0},
                 [](double dT, double Delta) { return 1 - 0.25 * std::exp(-dT / 300) * (1.2 - Delta); });
  M->Parnames = {"dT", "Delta", "ETA combustion", "", ""};
  M->Xindesign = 700;
  M->Yindesign = 0.8;
  return M;
}

void BetaLinesAndContours(TMapGraphFrame& F) {
  F.DrawBetalines.SetChecked(true);
  F.DrawBetaValues.SetChecked(true);
  F.DrawEffyCurves.SetChecked(true);
  F.Sets()->Contours().autosc->SetChecked(false);
}

TEST(MapLabels, NoLabelCoversAnotherOrLeavesThePlot) {
  TScopedHeadlessMessages Msgs;
  const std::vector<TCase> Cases = {
      // Beta values crowd where the beta lines meet the highest speed line, the efficiency symbol
      // and the lowest level meet at the map's lower left.
      {"compressor", ExampleCompressor, BetaLinesAndContours, {"Beta", "Nc", "0.6", "1.1", "0.70"}},
      // The speed lines' efficiencies lie close together at the labels' beta.
      {"compressor efficiency curves",
       ExampleCompressor,
       [](TMapGraphFrame& F) {
         F.StdMap.Execute();
         F.P2plot.Execute();
       },
       {"Nc", "0.5", "1.05"}},
      // The turbine's speed lines start almost at one point.
      {"turbine", ExampleTurbine, BetaLinesAndContours, {"Beta", "Nc", "0.4", "1"}},
      // The output's name goes left of the lowest level's label, next to the plot's left edge.
      {"two-input contours", Combustor,
       [](TMapGraphFrame& F) {
         F.StdMap.Execute();
         F.Sets()->Contours().autosc->SetChecked(true);
       },
       {"ETA combustion"}},
  };
  for (const TCase& K : Cases) {
    const auto M = K.Make();
    TMapLabels L(*M);
    K.View(L.F);
    for (const auto& [W, H] : {std::pair{980, 700}, std::pair{640, 460}}) {
      SCOPED_TRACE(std::string(K.Name) + " " + std::to_string(W));
      const auto Texts = L.MapTexts(W, H);
      for (const std::string& S : K.Expected) EXPECT_TRUE(Has(Texts, S)) << S;
      const TDBGraph& G = L.F.Graph;
      for (const TTextBox& T : Texts)
        EXPECT_TRUE(T.Box.Left >= G.Xdpix1 && T.Box.Right <= G.Xdpix2 + 1 && T.Box.Top >= G.Ydpix2 &&
                    T.Box.Bottom <= G.Ydpix1 + 1)
            << T.Text << " at " << T.Box.Left << "," << T.Box.Top << " leaves the plot";
      for (const std::string& O : testing::Overlaps(Texts, 1)) ADD_FAILURE() << O;  // touching reads as one
      // Nor is a label struck by a line it does not label, where the line shows.
      for (const std::string& O :
           testing::StruckTexts(Texts, L.MapOps, [&](TPoint P) { return L.F.PixelVisible(P.X, P.Y); }))
        ADD_FAILURE() << O;
    }
  }
  for (const auto& Msg : Msgs->Messages()) ADD_FAILURE() << Msg.Text;
}

}  // namespace
}  // namespace vyn
