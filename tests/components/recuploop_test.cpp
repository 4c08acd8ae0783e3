// A recuperator in a loop with a combustor: the air is preheated by the recuperator's flow 1, burnt,
// and gives its heat back through flow 2, so the recuperator stands twice in the calculation order
// with the combustor between its two places. The loop converges at the design point and along a
// fuel flow line, and the energy that enters (air and fuel) leaves with the exhaust.
#include <gtest/gtest.h>

#include "combustorfixture.h"
#include "hxfixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;

struct TRecupLoop : combustortest::TBurnerClasses, THXModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& RecupPanel = Add("Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2});
  TVyncomp& CombPanel = Add("Burner", "TCombustor", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& CtrlPanel = Add("FuelCtrl", "TFuelCtrlForm", {ltCtrlout});
  TVyncomp& ExhPanel = Add("Exhaust", "TTestDuct", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  THXForm& Recup = Form<THXForm>(RecupPanel);
  TCombustor& Comb = Form<TCombustor>(CombPanel);
  TFuelCtrlForm& Ctrl = Form<TFuelCtrlForm>(CtrlPanel);
  TRecupLoop() {
    Join(SrcPanel, ltOut1, RecupPanel, ltIn1, 3);
    Join(RecupPanel, ltOut1, CombPanel, ltIn1, 31);
    Join(CombPanel, ltOut1, RecupPanel, ltIn2, 4);
    Join(CtrlPanel, ltCtrlout, CombPanel, ltCtrlin, -1);
    Join(RecupPanel, ltOut2, ExhPanel, ltIn1, 5);
    ExhPanel.GetLink(ltOut1)->SetStation(6);
    M.Options.IterOptions.Acrcy = 1e-9;
    Src.W = 20;
    Src.Tt = 700;
    Src.Pt = 15e5;
    Comb.DesFuelCBox().SetItemIndex(ftAvtur);
    Comb.DesFuelCBoxChange();
    Comb.FuelCBox().SetItemIndex(ftAvtur);
    Comb.FuelCBoxChange();
    Comb.ETAdes().SetValue(1);
    Comb.ETAuser().SetValue(1);
    Comb.Wfdes().SetValue(0.2);
    Comb.Tfueldes().SetValue(298.15);
    Comb.Tfuel().SetValue(298.15);
    Recup.QdesspecRGrpFld().SetItemIndex(3);
    Recup.EffdesNumFld().SetValue(0.5);
    Recup.Qdes().SetValue(-5e6);
    Recup.dprel1des().SetValue(0.02);
    Recup.dprel2des().SetValue(0.03);
  }
  // What the air and the fuel bring, less what leaves with the exhaust (W).
  double Imbalance() const {
    const double Hfuel = FuelFormationEnthalpy(1.9167, FuelDataArray[ftAvtur].LHV);
    return EnthalpyFlux(Src.W, Src.Tt, Air) + Comb.Wf * Hfuel -
           EnthalpyFlux(Recup.Out2.W, Recup.Out2.Tt, Recup.Out2.Composition);
  }
};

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
