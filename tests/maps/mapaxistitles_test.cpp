// The axis titles of the turbomachinery maps: the corrected mass flow carries its unit once, in
// the component's unit system, only while the map is scaled to the model.
#include <gtest/gtest.h>

#include <string>

#include "map_fixture.h"
#include "maps/mapgraph.h"

namespace vyn::test {
namespace {

TEST(MapAxisTitles, MassFlowUnitAppearsOnceInBrackets) {
  TScopedHeadlessMessages Msgs;
  struct TCase {
    bool Scaled, Standard;
    const char* Xlabel;
    const char* Ylabel;
  };
  for (const TCase K : {TCase{true, true, "Wc [kg/s]", "PR"}, TCase{false, true, "Wc ", "PR"},
                        TCase{true, false, "Beta", "Wc [kg/s]"}}) {
    SCOPED_TRACE(std::to_string(K.Scaled) + " " + std::to_string(K.Standard));
    TSynCompressorMap M;
    TMapGraphFrame F;
    F.InitializeGraphFrame(nullptr);
    F.TheMap = &M;
    F.StdMap.SetChecked(K.Standard);
    F.P1plot.SetChecked(!K.Standard);
    F.ScaleToModel.SetChecked(K.Scaled);
    M.SetGraphAxisProperties(F);
    EXPECT_EQ(F.Graph.Xlabel(), K.Xlabel);
    EXPECT_EQ(F.Graph.Ylabel(), K.Ylabel);
  }
}

}  // namespace
}  // namespace vyn::test
