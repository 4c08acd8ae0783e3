// A recuperator in a loop with a combustor: the air is preheated by the recuperator's flow 1, burnt,
// and gives its heat back through flow 2, so the recuperator stands twice in the calculation order
// with the combustor between its two places. The loop converges at the design point and along a
// fuel flow line, and the energy that enters (air and fuel) leaves with the exhaust.
#include <gtest/gtest.h>

#include "hxfixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

TEST(Recuperator, LoopWithACombustorConvergesAndKeepsEnergy) {
  TRecupLoop G;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  // Source, recuperator (flow 1), fuel control, combustor, recuperator (flow 2), exhaust.
  ASSERT_EQ(G.M.CalcList.size(), 6u);
  EXPECT_EQ(G.M.CalcList[1], &G.RecupPanel);
  EXPECT_EQ(G.M.CalcList[4], &G.RecupPanel);
  EXPECT_NEAR(G.Recup.EffDes, 0.5, 1e-6);
  EXPECT_GT(G.Recup.Out1.Tt, 900);  // preheated
  EXPECT_NEAR(G.Imbalance(), 0, 1e-6 * 0.2 * FuelDataArray[ftAvtur].LHV);

  G.Recup.EffNumFld().SetValue(0.5);
  for (double Wf : {0.15, 0.25, 0.3}) {
    SCOPED_TRACE(Wf);
    G.Ctrl.Input1().SetValue(Wf);
    ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
    EXPECT_EQ(G.Comb.Wf, Wf);
    EXPECT_NEAR(G.Imbalance(), 0, 1e-6 * Wf * FuelDataArray[ftAvtur].LHV);
    // The preheat is half of what the exhaust could give.
    EXPECT_TRUE(Near(G.Recup.In1.W * (G.Recup.Out1.H - G.Recup.In1.H), -0.5 * G.Recup.Qhxmaxstst,
                     1e-6));
  }
}

}  // namespace
}  // namespace vyn::gaspathtest
