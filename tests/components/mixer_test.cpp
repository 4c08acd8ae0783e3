// The mixer: mass, energy and momentum of a constant-area mixer against a mixing calculation
// done by hand with the kernel's gas properties; the entry areas each option finds at the design
// point; joining two flows; a bypass system of splitter, ducts and mixer whose split the mixer's
// pressure error decides off design; entry pressure conflicts; outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mixref.h"
#include "twoflowfixture.h"

namespace vyn::turbotest {
namespace {

// Combustion products of a lean kerosene flame (mass fractions).
TGasComposition CoreGas() {
  TGasComposition C{};
  C[gtN2] = 0.735;
  C[gtO2] = 0.150;
  C[gtCO2] = 0.060;
  C[gtH2Og] = 0.043;
  C[gtAr] = 0.012;
  return C;
}

const TStream Duct{60, 1.6e5, 330, Air}, Core{30, 1.55e5, 800, CoreGas()};

// Source exit 1 (duct stream) -> mixer entry 1 at station 16; exit 2 (core stream) -> entry 2 at
// station 56; the mixer's exit to a sink at station 64.
struct TMixModel : TTwoFlowModel {
  TVyncomp& SrcPanel = Add("Source", "TStreamSource", {ltOut1, ltOut2});
  TVyncomp& MixPanel = Add("Mixer", "TMixer", {ltIn1, ltIn2, ltOut1});
  TVyncomp& SinkPanel = Add("Sink", "TFlowSink", {ltIn1});
  TStreamSource& Src = Form<TStreamSource>(SrcPanel);
  TMixer& X = Form<TMixer>(MixPanel);
  TMixModel() {
    Connect(SrcPanel, ltOut1, MixPanel, ltIn1, 16);
    Connect(SrcPanel, ltOut2, MixPanel, ltIn2, 56);
    Connect(MixPanel, ltOut1, SinkPanel, ltIn1, 64);
    Src.S1 = Duct;
    Src.S2 = Core;
    X.Ain1().SetValue(0.5);
    X.Ain2().SetValue(0.25);
    M.Options.IterOptions.Acrcy = 1e-7;
  }
};

double Entropy(const TGasconditions& GC) { return FS(GC.Tt, GC.Pt, GC.Composition); }

TEST(Mixer, ConservesMassEnergyAndMomentum) {
  TMixModel G;
  G.X.NoPErrEq().SetChecked(true);  // nothing upstream to close the error
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TMixer& X = G.X;

  // Mass, species and energy.
  EXPECT_NEAR(X.Out1.W, 90, 1e-12);
  const double H1 = FH(Duct.Tt, Duct.Comp), H2 = FH(Core.Tt, Core.Comp);
  EXPECT_NEAR(X.Out1.W * X.Out1.H, 60 * H1 + 30 * H2, 1e-9 * 60 * std::abs(H1));
  TGasComposition Mixed{};
  for (std::size_t i = 0; i < Mixed.size(); ++i) {
    Mixed[i] = (60 * Duct.Comp[i] + 30 * Core.Comp[i]) / 90;
    // (Within the accuracy of the exit's equilibrium step.)
    EXPECT_NEAR(X.Out1.Composition[i], Mixed[i], 1e-7 * std::max(Mixed[i], 0.01)) << i;
  }
  EXPECT_NEAR(X.Out1.Tt, TMixReference::TtOfH((60 * H1 + 30 * H2) / 90, Mixed), 1e-3);

  // Momentum: the entry stream forces by hand, and the exit that carries their sum.
  const TMixRefState E1 = TMixReference::Statics(60, Duct.Pt, Duct.Tt, 0.5, Duct.Comp);
  const TMixRefState E2 = TMixReference::Statics(30, Core.Pt, Core.Tt, 0.25, Core.Comp);
  EXPECT_NEAR(X.In1.Ps, E1.Ps, 1e-5 * E1.Ps);
  EXPECT_NEAR(X.In2.Ps, E2.Ps, 1e-5 * E2.Ps);
  EXPECT_NEAR(X.Fin1, E1.F, 1e-5 * E1.F);
  EXPECT_NEAR(X.Fin2, E2.F, 1e-5 * E2.F);
  const TMixRefState Ex =
      TMixReference::Exit(90, (60 * H1 + 30 * H2) / 90, E1.F + E2.F, 0.75, Mixed);
  EXPECT_NEAR(X.Atot, 0.75, 1e-15);
  EXPECT_NEAR(X.Out1.Ts, Ex.Ts, 0.01);
  EXPECT_NEAR(X.Out1.Ps, Ex.Ps, 1e-5 * Ex.Ps);
  EXPECT_NEAR(X.Out1.V, Ex.V, 1e-3 * Ex.V);
  EXPECT_NEAR(X.Out1.Pt, Ex.Pt, 1e-5 * Ex.Pt);
  EXPECT_LT(X.Out1.Mach, 1);
  // Mixing is irreversible: the entropy flux grows.
  EXPECT_GT(90 * Entropy(X.Out1), 60 * Entropy(X.In1) + 30 * Entropy(X.In2));
  // The design static pressure ratio is what the given areas give.
  EXPECT_NEAR(X.Psratiodes, E1.Ps / E2.Ps, 1e-5);
  EXPECT_NEAR(X.Perror, 0, 1e-12);
}

// Two like streams (same totals) with a static pressure ratio of 1 share the total area in the
// ratio of their flows, and mix without loss.
TEST(Mixer, TotalAreaSplitForEqualStaticPressures) {
  TMixModel G;
  G.X.ModelOpt().SetItemIndex(1);
  G.X.NoPErrEq().SetChecked(true);
  G.X.Aintot().SetValue(0.3);
  G.Src.S1 = {20, 1.5e5, 300, Air};
  G.Src.S2 = {10, 1.5e5, 300, Air};
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TMixer& X = G.X;
  EXPECT_NEAR(X.In1.A / X.Atot, 2.0 / 3, 1e-5);
  EXPECT_NEAR(X.In1.Ps / X.In2.Ps, 1, 1e-6);
  EXPECT_NEAR(X.Out1.Pt, 1.5e5, 1e-6 * 1.5e5);
  EXPECT_NEAR(X.Out1.Tt, 300, 1e-4);
  EXPECT_NEAR(X.Out1.Mach, X.In1.Mach, 1e-5);
  EXPECT_LT(X.Out1.Mach, 1);
}

// Options 2 and 3 iterate the other entry's area to the static pressure ratio; "Update to DP"
// turns the design point found into both entry parameters of option 0, which gives it again.
TEST(Mixer, OneEntryParameterAndPressureRatio) {
  struct TCase {
    const char* Name;
    int Option;
    int Kind;  // 0 area, 1 Mach number
    double Given;
  };
  const TCase Cases[] = {{"core area", 2, 0, 0.25},
                         {"duct area", 3, 0, 0.5},
                         {"core Mach number", 2, 1, 0.3},
                         {"duct Mach number", 3, 1, 0.12}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TMixModel G;
    TMixer& X = G.X;
    X.ModelOpt().SetItemIndex(T.Option);
    X.EntryStaticOptionCBoxFld().SetItemIndex(T.Kind);
    X.NoPErrEq().SetChecked(true);
    X.Psratio().SetValue(1.03);
    (T.Option == 2 ? X.Ain2() : X.Ain1()).SetValue(T.Given);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    const TGasconditions& GivenEntry = T.Option == 2 ? X.In2 : X.In1;
    EXPECT_NEAR(T.Kind == 0 ? GivenEntry.A : GivenEntry.Mach, T.Given, 2e-5 * T.Given);
    EXPECT_NEAR(X.In1.Ps / X.In2.Ps, 1.03, 1e-5);
    EXPECT_NEAR(X.Psratiodes, 1.03, 1e-15);
    EXPECT_NEAR(X.Atot, X.In1.A + X.In2.A, 1e-15);
    EXPECT_NEAR(X.Aintotvaluedes, T.Kind == 0 ? X.Out1.A : X.Out1.Mach, 1e-5 * X.Aintotvaluedes);
    const double A1 = X.In1.A, A2 = X.In2.A;

    // The design point as both entry parameters.
    G.M.Options.ModelAutoResetToDesign = false;
    X.UpdateDPinputBitBtnClick();
    EXPECT_EQ(X.Aintot().Value(), X.Aintotvaluedes);
    X.ModelOpt().SetItemIndex(0);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    EXPECT_NEAR(X.In1.A, A1, 1e-5 * A1);
    EXPECT_NEAR(X.In2.A, A2, 1e-5 * A2);
    EXPECT_NEAR(X.Psratiodes, 1.03, 1e-5);
  }
}

// Entries close to Mach 1 at very different temperatures: mixing at constant area drives the
// flow towards Mach 1, and no subsonic exit carries the streams' momentum. The iteration holds
// the exit Mach number below 1 and gives up with a message; nothing leaves as a number it is not.
TEST(Mixer, NoSubsonicExitFailsWithAMessage) {
  TMixModel G;
  G.X.NoPErrEq().SetChecked(true);
  G.X.EntryStaticOptionCBoxFld().SetItemIndex(1);
  G.X.Ain1().SetValue(0.97);
  G.X.Ain2().SetValue(0.97);
  EXPECT_FALSE(G.Design());
  EXPECT_LT(G.X.Out1.Mach, 1);
  EXPECT_NE(G.LastMessage().find("No convergence"), std::string::npos) << G.LastMessage();
}

TEST(Mixer, JoiningTwoFlows) {
  TMixModel G;
  G.X.ModelOpt().SetItemIndex(4);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_EQ(G.M.Nerrors, 0);
  EXPECT_EQ(G.X.ierror1, 0);
  const TMixer& X = G.X;
  EXPECT_NEAR(X.Out1.Pt, (60 * Duct.Pt + 30 * Core.Pt) / 90, 1e-9);
  EXPECT_NEAR(X.Out1.W * X.Out1.H, 60 * FH(Duct.Tt, Duct.Comp) + 30 * FH(Core.Tt, Core.Comp), 1e-6);
  TStrings Lines;
  G.X.GeneralDataToLines(Lines);
  EXPECT_EQ(Lines.back(), "Join 2 flows, no state, mass average Pt exit");
}

// A bypass system: source -> splitter; exit 1 -> core duct -> mixer entry 2, exit 2 -> bypass
// duct -> mixer entry 1; the mixer to a sink. The splitter's free fraction and the mixer's
// pressure ratio error make one state and one error: off design the solver moves the split until
// the entry static pressures stand in their design ratio.
TEST(Mixer, PressureErrorSetsTheBypassSplitOffDesign) {
  TTwoFlowModel G;
  TVyncomp& SrcPanel = G.Add("Source", "TStreamSource", {ltOut1, ltOut2});
  TVyncomp& SplitPanel = G.Add("Splitter", "TSplitter", {ltIn1, ltOut1, ltOut2});
  TVyncomp& CorePanel = G.Add("CoreDuct", "TTestDuct", {ltIn1, ltOut1});
  TVyncomp& BypassPanel = G.Add("BypassDuct", "TTestDuct", {ltIn1, ltOut1});
  TVyncomp& MixPanel = G.Add("Mixer", "TMixer", {ltIn1, ltIn2, ltOut1});
  TVyncomp& SinkPanel = G.Add("Sink", "TFlowSink", {ltIn1});
  G.Connect(SrcPanel, ltOut1, SplitPanel, ltIn1, 2);
  G.Connect(SplitPanel, ltOut1, CorePanel, ltIn1, 21);
  G.Connect(SplitPanel, ltOut2, BypassPanel, ltIn1, 13);
  G.Connect(CorePanel, ltOut1, MixPanel, ltIn2, 56);
  G.Connect(BypassPanel, ltOut1, MixPanel, ltIn1, 16);
  G.Connect(MixPanel, ltOut1, SinkPanel, ltIn1, 64);
  auto& Src = G.Form<TStreamSource>(SrcPanel);
  auto& S = G.Form<TSplitter>(SplitPanel);
  auto& CoreDuct = G.Form<gaspathtest::TTestDuct>(CorePanel);
  auto& X = G.Form<TMixer>(MixPanel);
  Src.S1 = {50, 1.8e5, 320, Air};
  S.SFrdes().SetValue(0.6);
  CoreDuct.dPfraction = 0.02;
  G.Form<gaspathtest::TTestDuct>(BypassPanel).dPfraction = 0.05;
  X.ModelOpt().SetItemIndex(1);
  X.Aintot().SetValue(0.4);
  G.M.Options.IterOptions.Acrcy = 1e-8;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_NEAR(X.In1.Ps / X.In2.Ps, 1, 1e-7);

  // Less flow, more loss in the core duct: the bypass takes a larger share.
  Src.S1.W = 42;
  CoreDuct.dPfraction = 0.06;
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  ASSERT_EQ(G.M.Nstates, 1);
  ASSERT_EQ(G.M.Nerrors, 1);
  EXPECT_EQ(G.M.ErrorDescription(X.ierror1), "Ps ratio");
  EXPECT_LT(std::abs(X.Perror), 1e-7);
  EXPECT_NEAR(X.In1.Ps / X.In2.Ps, X.Psratiodes, 1e-6);
  EXPECT_GT(S.SFrcalc, 0.6);
  // What went in comes out: mass, and energy (one total temperature throughout).
  EXPECT_NEAR(X.Out1.W, 42, 1e-12);
  EXPECT_NEAR(X.In1.W, S.SFrcalc * 42, 1e-12);
  EXPECT_NEAR(X.Out1.Tt, 320, 1e-4);
  EXPECT_LT(X.Out1.Pt, std::max(X.In1.Pt, X.In2.Pt));
}

TEST(Mixer, EntryPressureConflicts) {
  TMixModel G;
  G.X.NoPErrEq().SetChecked(true);
  G.Src.S1.Pt = G.Src.S2.Pt = 1.6e5;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  // The core's total pressure falls below the duct's static pressure.
  G.Src.S2.Pt = 1.3e5;
  G.Msgs->QueueAnswer(mrIgnore);
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  ASSERT_FALSE(G.Msgs->Messages().empty());
  const TMessageRecord& R = G.Msgs->Messages().back();
  EXPECT_EQ(R.HelpCtx, 85801);
  EXPECT_EQ(R.Text.rfind("Entry pressure conflict: Ps duct entry (", 0), 0u) << R.Text;
  EXPECT_NE(R.Text.find("(would cause reverse core flow !)"), std::string::npos);
  // "Ignore" turns the check off for the points that follow.
  EXPECT_FALSE(G.X.ReportPconflict().Checked());
  const std::size_t Said = G.Msgs->Messages().size();
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.Msgs->Messages().size(), Said);

  // The other way round, in a run that continues on errors: only the point's comment tells.
  G.X.ReportPconflict().SetChecked(true);
  G.M.Options.ContinueOnError = true;
  G.Src.S2.Pt = 1.6e5;
  G.Src.S1.Pt = 1.3e5;
  G.Src.S1.W = 30;
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.Msgs->Messages().size(), Said);
  EXPECT_EQ(G.M.OPointComment, "Ps core entry > Pt duct entry in component Mixer!");
}

TEST(Mixer, OutputsAndStateList) {
  TMixModel G;
  G.X.NoPErrEq().SetChecked(true);
  for (TCheckFld* C :
       {&G.X.Oa(), &G.X.Omach(), &G.X.Ov(), &G.X.Oprs(), &G.X.Oprt(), &G.X.Ofreact(), &G.X.OPerr()})
    C->SetChecked(true);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TMixer& X = G.X;
  // (Values as shown: forces in kN.)
  const std::pair<const char*, double> Expected[] = {{"Amtot_m", 0.75},
                                                     {"Amduct_m", 0.5},
                                                     {"Amcore_m", 0.25},
                                                     {"Mach_mduct_m", X.In1.Mach},
                                                     {"V_mcore_m", X.In2.V},
                                                     {"PRs_d/c_m", X.In1.Ps / X.In2.Ps},
                                                     {"PRt_c/d_m", Core.Pt / Duct.Pt},
                                                     {"Fout_m", (X.Fin1 + X.Fin2) / 1000},
                                                     {"Perror_m", 0}};
  for (const auto& [Name, Value] : Expected) {
    const int i = G.M.OutputDataArrayIndex(Name);
    ASSERT_GE(i, 0) << Name;
    EXPECT_NEAR(G.M.OutputDataValue(i), Value, 1e-9 * std::max(1.0, std::abs(Value))) << Name;
  }
  // The state list names the pressure ratio error only when it exists.
  TStrings Lines;
  G.X.StateErrorInfoToLines(Lines);
  for (const std::string& L : Lines) EXPECT_EQ(L.rfind("Error", 0), std::string::npos) << L;
  G.X.NoPErrEq().SetChecked(false);
  Lines.clear();
  G.X.StateErrorInfoToLines(Lines);
  EXPECT_NE(std::find_if(Lines.begin(), Lines.end(),
                         [](const std::string& L) {
                           return L.find("static pressure ratio") != std::string::npos;
                         }),
            Lines.end());
}

}  // namespace
}  // namespace vyn::turbotest
