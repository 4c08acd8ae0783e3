// The labels of the example turbojet's carpet (flight Mach number over fuel flow), drawn with the
// graph font's real metrics: the Mach and fuel flow names and values all stay readable, none
// written over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/components_ui/turbojetcarpet.h"
#include "tests/graphs/labelboxes.h"
#include "tests/graphs_ui/qtmetricsrecording.h"

namespace vyn::modeltest {
namespace {

using testing::TQtMetricsRecording;

TEST(TurbojetCarpetLabels, NoLabelCoversAnother) {
  TTurbojetCarpet Carpet;
  ASSERT_TRUE(Carpet.Run()) << Carpet.Why;
  TXYGraphFrame& F = Carpet.F;
  TGraphSetsForm& G = *F.GraphSetsForm;
  ASSERT_TRUE(F.ShowGraphForm(&Carpet.Source, "", "Plot", "", "", ttSteadyState, true));
  // The fuel flow values on the first Mach line (where they meet the Mach values) and on the
  // last (the fuel flow name beside a value), in the window's size and a small one.
  for (const int Z2legpos : {1, 4})
    for (const auto& [W, H] : {std::pair{960, 560}, std::pair{480, 300}}) {
      SCOPED_TRACE(std::to_string(Z2legpos) + " " + std::to_string(W));
      G.Z2legposFld->SetValue(Z2legpos);
      TQtMetricsRecording C(W, H);
      F.Graph.SetWidth(W);
      F.Graph.SetHeight(H);
      F.RefreshGraph();
      ASSERT_TRUE(F.Graph.DrawToTheMetaFile(C));
      const auto Texts = testing::TextsInPlot(C, C, F.Graph);
      for (const char* Label : {"Macha", "WF", "0", "0.25", "0.5", "0.75", "0.3", "0.33", "0.42"})
        EXPECT_TRUE(std::any_of(Texts.begin(), Texts.end(), [&](const auto& T) { return T.Text == Label; }))
            << Label;
      for (const std::string& O : testing::Overlaps(Texts)) ADD_FAILURE() << O;
    }
}

}  // namespace
}  // namespace vyn::modeltest
