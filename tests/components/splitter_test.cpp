// The splitter: flows divided and the state passed on unchanged, the split fraction as a free
// state that the flow downstream decides, as a fixed input and as a valve control's command, and
// the exit statics by Mach number at the design point and by the design areas off design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/vynctrl.h"
#include "twoflowfixture.h"

namespace vyn::turbotest {
namespace {

// A valve control as the splitter finds it on its control input (the kind it reads).
class TTestValveCtrl : public TCtrlForm, public IValveControl {
 public:
  using TCtrlForm::TCtrlForm;
  std::string ClassName() const override { return "TValveCtrlForm"; }
  double ValveCtrlInput1() const override { return Input1().Value(); }
};

// Source (10 kg/s, 2 bar, 400 K) -> splitter at station 2; exit 1 to sink 1 at station 13,
// exit 2 to sink 2 at station 23 (which asks for its flow when Demand is set).
struct TSplitModel : TTwoFlowModel {
  TVyncomp& SrcPanel = Add("Source", "TStreamSource", {ltOut1, ltOut2});
  TVyncomp& SplitPanel = Add("Splitter", "TSplitter", {ltIn1, ltOut1, ltOut2, ltCtrlin});
  TVyncomp& Sink1Panel = Add("Sink1", "TFlowSink", {ltIn1});
  TVyncomp& Sink2Panel = Add("Sink2", "TFlowSink", {ltIn1});
  TStreamSource& Src = Form<TStreamSource>(SrcPanel);
  TSplitter& S = Form<TSplitter>(SplitPanel);
  TFlowSink& Sink2 = Form<TFlowSink>(Sink2Panel);
  TSplitModel() {
    Connect(SrcPanel, ltOut1, SplitPanel, ltIn1, 2);
    Connect(SplitPanel, ltOut1, Sink1Panel, ltIn1, 13);
    Connect(SplitPanel, ltOut2, Sink2Panel, ltIn1, 23);
    Src.S1 = {10, 2e5, 400, Air};
    // Moist air: the liquid water is divided with the gas.
    Src.S1.Comp[gtH2Og] = 0.01;
    Src.S1.Comp[gtN2] -= 0.01;
    S.SFrdes().SetValue(0.25);
  }
};

// Both exits carry the entry's state; the flows add up to the entry's, divided by the fraction.
void ExpectDivided(const TSplitter& S, double f) {
  const TGasconditions* Exits[2] = {&S.Out1, &S.Out2};
  const double Share[2] = {1 - f, f};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const TGasconditions& E = *Exits[i];
    EXPECT_EQ(E.Pt, S.In1.Pt);
    EXPECT_EQ(E.Tt, S.In1.Tt);
    EXPECT_EQ(E.H, S.In1.H);
    EXPECT_EQ(E.Composition, S.In1.Composition);
    EXPECT_NEAR(E.W, Share[i] * S.In1.W, 1e-12);
    EXPECT_NEAR(E.Wc, Share[i] * S.In1.Wc, 1e-12);
  }
  EXPECT_NEAR(S.Out1.W + S.Out2.W, S.In1.W, 1e-12);
  EXPECT_NEAR(S.Out1.Wgas + S.Out2.Wgas, S.In1.Wgas, 1e-12);
}

TEST(Splitter, DesignPointDividesTheFlowsAndKeepsTheState) {
  for (double f : {0.25, 0.0, 1.0}) {
    SCOPED_TRACE(f);
    TSplitModel G;
    G.S.ModelOpt().SetItemIndex(1);  // (a free fraction would need an error downstream)
    G.S.SFrdes().SetValue(f);
    G.S.SFr().SetValue(0.6);  // off-design input: reset to the design value by the design point
    G.M.EnforceResetODtoDP = true;
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    EXPECT_EQ(G.S.SFrcalc, f);
    EXPECT_EQ(G.S.SFr().Value(), f);
    ExpectDivided(G.S, f);
    EXPECT_EQ(G.Form<TFlowSink>(G.Sink1Panel).In1.W, G.S.Out1.W);
    EXPECT_EQ(G.Sink2.In1.W, G.S.Out2.W);
  }
}

// Free state: the solver moves the fraction until exit 2 passes what its sink asks for. The
// state is normalised to 1 at the design fraction.
TEST(Splitter, FreeStateFractionSetByTheFlowDownstream) {
  TSplitModel G;
  G.Sink2.Demand = 3;
  G.M.Options.IterOptions.Acrcy = 1e-8;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  ASSERT_EQ(G.M.Nstates, 1);
  EXPECT_EQ(G.M.StateDescription(G.S.istateSFr), "Split fraction");
  EXPECT_NEAR(G.S.SFrcalc, 0.3, 1e-8);
  EXPECT_NEAR(G.M.State(G.S.istateSFr), 1.3 / 1.25, 1e-8);
  ExpectDivided(G.S, G.S.SFrcalc);
  TStrings Lines;
  G.S.StateErrorInfoToLines(Lines);
  EXPECT_NE(std::find(Lines.begin(), Lines.end(),
                      "State 1  " + std::string(4, ' ') + std::to_string(G.S.istateSFr) +
                          "    Split fraction"),
            Lines.end());

  // A fraction beyond 1 is not cut: the secondary exit takes more than the entry brings and the
  // primary exit's flow turns negative, as the state says.
  G.Sink2.Demand = 12;
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_NEAR(G.S.SFrcalc, 1.2, 1e-8);
  EXPECT_NEAR(G.S.Out1.W, -2, 1e-7);
}

// The user options: no state; the fixed fraction, or the valve control's command (the user's
// fraction again once the valve control is gone).
TEST(Splitter, UserFractionFixedOrFromTheValveControl) {
  TSplitModel G;
  VyncompformRegistry().RegisterClass<TTestValveCtrl>("TTestValveCtrl");
  TVyncomp& ValvePanel = G.Add("Valve", "TTestValveCtrl", {ltCtrlout}, ctNoGpLink);
  TTestValveCtrl& V = G.Form<TTestValveCtrl>(ValvePanel);
  G.Connect(ValvePanel, ltCtrlout, G.SplitPanel, ltCtrlin, 50);
  G.S.ModelOpt().SetItemIndex(1);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  G.S.SFr().SetValue(0.4);
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.M.Nstates, 0);
  EXPECT_EQ(G.S.istateSFr, -1);
  ExpectDivided(G.S, 0.4);
  // The fixed option ignores the valve control.
  V.Input1().SetValue(0.7);
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.S.SFrcalc, 0.4);

  G.S.ModelOpt().SetItemIndex(2);
  G.S.InitializeControlStates();  // shows the control input
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.S.SFr().Value(), 0.7);
  ExpectDivided(G.S, 0.7);
  // Without a valve control on the link the fraction the user gave is the one used: a command
  // outlives no driver.
  const auto Removed = G.M.RemoveComponent(&ValvePanel);
  V.Input1().SetValue(0.9);
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.S.SFr().Value(), 0.4);
  ExpectDivided(G.S, 0.4);
}

// Exit statics by Mach number at the design point give the exit areas; off design the exits keep
// those areas (the fields still hold Mach numbers) and the Mach numbers follow the flows.
TEST(Splitter, ExitStaticsByMachNumberThenByTheDesignAreas) {
  TSplitModel G;
  G.S.ModelOpt().SetItemIndex(1);
  G.S.ExitStaticOptionCBoxFld().SetItemIndex(ssoMach);
  G.S.InitializeControlStates();
  EXPECT_EQ(G.S.Aexit1().EditLabel().Caption, "Mach 1");
  EXPECT_EQ(G.S.Aexit2().EditLabel().Caption, "Mach 2");
  EXPECT_EQ(G.S.Aexit2().ParType(), ptRatio);
  G.S.Aexit1().SetValue(0.3);
  G.S.Aexit2().SetValue(0.4);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_NEAR(G.S.Out1.Mach, 0.3, 1e-6);
  EXPECT_NEAR(G.S.Out2.Mach, 0.4, 1e-6);
  const double A1 = G.S.Out1.A, A2 = G.S.Out2.A;
  EXPECT_GT(A1, 0.005);
  EXPECT_GT(A2, 0.005);

  G.S.SFr().SetValue(0.25);
  G.Src.S1.W = 8;  // less flow through the same areas: lower Mach numbers
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.S.Out1.A, A1);
  EXPECT_EQ(G.S.Out2.A, A2);
  // Continuity through the design area: W = rho V A.
  for (const TGasconditions* E : {&G.S.Out1, &G.S.Out2}) {
    const double Rho = E->Ps / (FR(E->Composition) * E->Ts);
    EXPECT_NEAR(Rho * E->V * E->A, E->W, 1e-6 * E->W);
  }
  EXPECT_LT(G.S.Out1.Mach, 0.3 * 0.85);
  EXPECT_LT(G.S.Out2.Mach, 0.4 * 0.85);
}

TEST(Splitter, OutputsReportAndPublishedDesignFraction) {
  TSplitModel G;
  G.S.ID().SetText("s");
  G.S.ModelOpt().SetItemIndex(1);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const int i = G.M.OutputDataArrayIndex("SFr_s");  // "_" + ID: the parameter suffix
  ASSERT_GE(i, 0);
  EXPECT_DOUBLE_EQ(G.M.OutputDataValue(i), 0.25);
  TStrings Lines;
  G.S.DesignDataToLines(Lines);
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[1], "Design Point Data:");
  EXPECT_NE(Lines[3].find("SFrdes"), std::string::npos);
  G.S.SetPropertyValue("SFrdes", 1.5);  // kept inside the field's limits
  EXPECT_EQ(G.S.SFrdes().Value(), 1.0);
  EXPECT_DOUBLE_EQ(G.S.GetPropertyValue("SFrdes"), 1.0);
}

}  // namespace
}  // namespace vyn::turbotest
