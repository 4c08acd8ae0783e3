// The fan, splitter and mixer on the solver's hot path allocate nothing: off-design evaluations of
// a bypass system with both fan maps read, the split fraction as a state, the mixer's area
// iteration and momentum balance, and the gathering of their outputs.
#include <gtest/gtest.h>

#include "tests/common/alloccount.h"
#include "twoflowfixture.h"

using vyn::test::TAllocationCount;

namespace vyn::turbotest {
namespace {

TEST(TwoFlowAllocations, OffDesignEvaluationWithOutputsAllocatesNothing) {
  // Source -> fan; core exit -> duct -> mixer core entry; duct exit -> splitter; its exit 1 ->
  // mixer duct entry, exit 2 -> a sink that asks for its flow.
  TTwoFlowModel G;
  TVyncomp& SrcPanel = G.Add("Source", "TStreamSource", {ltOut1, ltOut2});
  TFan& F = G.AddFan("Fan");
  TVyncomp& DuctPanel = G.Add("CoreDuct", "TTestDuct", {ltIn1, ltOut1});
  TVyncomp& SplitPanel = G.Add("Splitter", "TSplitter", {ltIn1, ltOut1, ltOut2});
  TVyncomp& MixPanel = G.Add("Mixer", "TMixer", {ltIn1, ltIn2, ltOut1});
  TVyncomp& BleedPanel = G.Add("Offtake", "TFlowSink", {ltIn1});
  TVyncomp& SinkPanel = G.Add("Sink", "TFlowSink", {ltIn1});
  G.Connect(SrcPanel, ltOut1, *F.Owner(), ltIn1, 2);
  G.Connect(*F.Owner(), ltOut1, DuctPanel, ltIn1, 21);
  G.Connect(*F.Owner(), ltOut2, SplitPanel, ltIn1, 13);
  G.Connect(SplitPanel, ltOut1, MixPanel, ltIn1, 16);
  G.Connect(SplitPanel, ltOut2, BleedPanel, ltIn1, 14);
  G.Connect(DuctPanel, ltOut1, MixPanel, ltIn2, 56);
  G.Connect(MixPanel, ltOut1, SinkPanel, ltIn1, 64);
  G.Form<TStreamSource>(SrcPanel).S1 = {100, 101325, 288.15, Air};
  F.PRdesduct().SetValue(1.6);  // the mixer's entries at near total pressures
  G.Form<gaspathtest::TTestDuct>(DuctPanel).dPfraction = 0.01;
  auto& S = G.Form<TSplitter>(SplitPanel);
  S.SFrdes().SetValue(0.1);
  G.Form<TFlowSink>(BleedPanel).Demand = 100 * 5.0 / 6 * 0.1;
  auto& X = G.Form<TMixer>(MixPanel);
  X.ModelOpt().SetItemIndex(1);
  X.Aintot().SetValue(1.5);
  for (TVyncompform* Form : {static_cast<TVyncompform*>(&F), static_cast<TVyncompform*>(&X),
                             static_cast<TVyncompform*>(&S)})
    for (const char* Box : {"Onrpm", "Odhw", "Oeta", "Oetapoly", "Otq", "Omapscalefact",
                            "Odeterioration", "Obetamap", "Osm", "Ounscaledmappars", "Owcin",
                            "Oa", "Omach", "Ov", "Oprs", "Oprt", "Ofreact", "OPerr", "Ottout",
                            "Optout", "Opsout", "Owout"})
      if (auto* C = dynamic_cast<TCheckFld*>(Form->FindComponent(Box))) C->SetChecked(true);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_EQ(G.M.Nstates, 4);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));  // the first evaluation of the outputs' layout
  long N = 0;
  {
    TAllocationCount Count;
    for (int i = 0; i < 3; ++i) {
      G.M.State(F.istateBPR) = 1 + 0.01 * i;
      G.M.State(S.istateSFr) = 1 - 0.01 * i;
      ASSERT_TRUE(G.M.Calc(cmSteadyState));
    }
    N = Count.Count();
  }
  EXPECT_EQ(N, 0);
  for (const char* Name : {"BPR_f", "SMduct_f", "SFr_split", "Amtot_m", "Fout_m"})
    EXPECT_GE(G.M.OutputDataArrayIndex(Name), 0) << Name;
}

}  // namespace
}  // namespace vyn::turbotest
