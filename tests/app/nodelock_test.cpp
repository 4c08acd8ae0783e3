// What a field's node lets the user edit is asked whenever the field is read, never remembered: a
// window switched into a state by its own options shows the same fields open as the window opened
// afresh in that state, and never opens a field the selected node locks. Over every window of
// every palette class (the engines of the sweep): each switch in the reference model and in every
// case, pairs of switches in the reference model and one case of each case type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "numfields/storedvalues.h"
#include "runfixture.h"
#include "sweepengines.h"
#include "windowsweep.h"

namespace vyn::apptest {
namespace {

// The stored fields the window lets the user change as it shows; each one is checked against the
// node's rule.
class TOpenFields : public TWindowSweep {
 public:
  using TWindowSweep::TWindowSweep;

 protected:
  TShownFields Read(TVynmodelcompform& F, const std::string& Where) override {
    TShownFields Open;
    ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
      if (!UserCanChange(C)) return;
      Open[ID] = "open";
      EXPECT_TRUE(F.ControlActiveForCfgAndCase(C, true)) << Where << ": " << ID << " opens, which the node locks";
    });
    return Open;
  }
};

class NodeLock : public TRunFixture, public ::testing::WithParamInterface<std::string> {};

// Each switch in the reference model and in every case; pairs of switches in the reference model
// and in the first case of each case type.
TEST_P(NodeLock, AWindowSwitchedShowsWhatItShowsOpenedAfresh) {
  const std::vector<TEngine> All = Engines();
  const auto E = std::find_if(All.begin(), All.end(), [&](const TEngine& X) { return X.Name == GetParam(); });
  ASSERT_NE(E, All.end());
  TOpenFields Sweep(Own.Presenter);
  const int Checked = Sweep.SweepEngine(*E, Own.Dir / "engine.xml", [](const std::vector<TSweepCase>& Cases) {
    TSweepNodes Nodes = {{"", TSwitchRuns::AndPairs}};
    for (const TSweepCase& C : Cases)
      Nodes.push_back({C.ID, C.FirstOfType ? TSwitchRuns::AndPairs : TSwitchRuns::Single});
    return Nodes;
  });
  EXPECT_GT(Checked, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, NodeLock, ::testing::ValuesIn(EngineNames()),
                         [](const auto& Info) { return EngineTestName(Info.param); });

}  // namespace
}  // namespace vyn::apptest
