// The heat exchanger base and the recuperator: the NTU of the counter-flow relation, the design
// heat flux by each of its four given design quantities, a converged recuperator against energy
// conservation, the effectiveness definition and the log-mean temperature difference, the wall
// between the streams as a heat sink in a transient, the default effectiveness relation, and the
// dynamic recuperator class by name.
#include <gtest/gtest.h>

#include <cmath>

#include "hxfixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

TEST(HeatExchanger, NtuOfTheCounterFlowRelation) {
  TRecupModel G;
  THXForm& R = G.Recup;
  // Flow 1 of W Cp 10 kW/K at 450 K, flow 2 of C x 10 kW/K at 850 K: flow 2 the smaller rate.
  auto Set = [&](double Eff, double C) {
    R.EffNumFld().SetValue(Eff);
    R.In1.Composition = R.In2.Composition = Air;
    R.In1.Tt = 450;
    R.In2.Tt = 850;
    R.In1.W = 10;
    R.In1.Cp = R.In2.Cp = 1000;
    R.In2.W = 10 * C;
    R.Out1 = R.In1;
    R.Out2 = R.In2;
    ASSERT_TRUE(R.CalcHeatFluxes(cmSteadyState, false, 1, 1, 1, 470, 4e-4, 50, 1));
  };
  struct TCase {
    double Eff, C, NTU;
  };
  const TCase Cases[] = {{0.8, 1, 4.0}, {0.8, 0.5, 2.1972}, {0.9, 0.75, 4.7146},
                         // C -> 0: -ln(1 - eps), the limit shared with cross-flow
                         {0.5, 1e-9, 0.6931}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Eff);
    Set(c.Eff, c.C);
    EXPECT_NEAR(R.Rc, c.C, 1e-12);
    EXPECT_NEAR(R.NTUhxsink, c.NTU, 1e-4);
    EXPECT_NEAR(CounterFlowEffectiveness(R.NTUhxsink, R.Rc), c.Eff, 1e-12);
    // Flow 2 is the smaller rate: the largest heat flux takes it to flow 1's entry temperature.
    const double Qmax = R.In2.W * (FH(450, Air) - FH(850, Air));
    EXPECT_TRUE(Near(R.Qhxmaxstst, Qmax, 1e-12));
    EXPECT_TRUE(Near(R.Qstst, c.Eff * Qmax, 1e-12));
    EXPECT_TRUE(Near(R.Q2, R.Qstst, 1e-12));
    EXPECT_TRUE(Near(R.Q1, -R.Qstst, 1e-12));
  }
  // No effectiveness: nothing transferred; full effectiveness: the largest float as NTU and the
  // largest heat flux.
  Set(0, 0.5);
  EXPECT_EQ(R.NTUhxsink, 0);
  EXPECT_EQ(R.Qstst, 0);
  Set(1, 0.5);
  EXPECT_EQ(R.NTUhxsink, 3.4028234663852886e38);
  EXPECT_EQ(R.Qstst, R.Qhxmaxstst);
}

TEST(HeatExchanger, DesignQuantitiesGiveOneDesignPoint) {
  // The effectiveness iterated to 0.8 fixes the design point; each other design quantity, given
  // the value it found, gives the same heat flux and effectiveness.
  double Q = 0, dT = 0, Texit = 0;
  {
    TRecupModel G;
    G.Recup.QdesspecRGrpFld().SetItemIndex(3);
    G.Recup.EffdesNumFld().SetValue(0.8);
    G.Recup.Qdes().SetValue(-1e6);  // where the iteration starts
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    EXPECT_NEAR(G.Recup.EffDes, 0.8, 1e-6);
    Q = G.Recup.Qdescalc;
    dT = G.Recup.dTflow1des().Value();
    Texit = G.Recup.Texit1des().Value();
    // Flow 1, the colder one met first, takes the heat: its exit by the enthalpy it gains.
    EXPECT_LT(Q, 0);
    EXPECT_TRUE(Near(FH(Texit, Air) - FH(450, Air), -Q / 8, 1e-9));
    EXPECT_TRUE(Near(Texit - 450, dT, 1e-12));
    EXPECT_TRUE(Near(Q, -0.8 * G.Qmax(), 1e-6));
  }
  struct TCase {
    int Spec;
    const char* What;
  };
  for (const TCase c : {TCase{0, "heat flux"}, TCase{1, "temperature change"},
                        TCase{2, "exit temperature"}}) {
    SCOPED_TRACE(c.What);
    TRecupModel G;
    G.Recup.QdesspecRGrpFld().SetItemIndex(c.Spec);
    G.Recup.Qdes().SetValue(Q);
    G.Recup.dTflow1des().SetValue(dT);
    G.Recup.Texit1des().SetValue(Texit);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    EXPECT_TRUE(Near(G.Recup.Qdescalc, Q, 1e-6));
    EXPECT_NEAR(G.Recup.EffDes, 0.8, 1e-6);
    EXPECT_NEAR(G.Recup.EffdesNumFld().Value(), 0.8, 1e-6);
  }
}

TEST(Recuperator, ColdStreamOnFlow1ConvergesAtItsDesignEffectiveness) {
  // Flow 1 the colder stream, the effectiveness given: heat flows from flow 2 to flow 1 (a
  // negative heat flux), whatever the heat flux field the iteration is sized by holds.
  for (const double Start : {0.0, 2e6}) {
    SCOPED_TRACE(Start);
    TRecupModel G;
    G.Recup.QdesspecRGrpFld().SetItemIndex(3);
    G.Recup.EffdesNumFld().SetValue(0.8);
    G.Recup.Qdes().SetValue(Start);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    // What the hot stream gives the cold one takes, 0.8 of the largest heat flux.
    EXPECT_GT(G.Q1Stream(), 0);
    EXPECT_NEAR(G.Q1Stream() + G.Q2Stream(), 0, 1e-6 * G.Q1Stream());
    EXPECT_TRUE(Near(G.Q1Stream(), 0.8 * G.Qmax(), 1e-6));
  }
  // In a loop, where flow 2 comes back from the burner: its entry is not known when flow 1 is
  // first calculated.
  TRecupLoop L;
  L.Recup.Qdes().SetValue(0);
  ASSERT_TRUE(L.Design()) << L.LastMessage();
  const double Taken = L.Recup.In1.W * (L.Recup.Out1.H - L.Recup.In1.H);
  EXPECT_GT(Taken, 0);
  EXPECT_NEAR(Taken + L.Recup.In2.W * (L.Recup.Out2.H - L.Recup.In2.H), 0, 1e-6 * Taken);
  EXPECT_TRUE(Near(Taken, 0.5 * MaxHeatFlux(L.Recup.In1, L.Recup.In2), 1e-6));
  EXPECT_NEAR(L.Imbalance(), 0, 1e-6 * 0.2 * FuelDataArray[ftAvtur].LHV);
}

TEST(HeatExchanger, IteratedDesignHeatFluxIsWrittenBackWithItsScaleKept) {
  // With the effectiveness given and the reset box checked the design heat flux field receives
  // the iterated value; the iteration converges to the effectiveness asked for.
  TRecupModel G;
  G.Recup.QdesspecRGrpFld().SetItemIndex(3);
  G.Recup.EffdesNumFld().SetValue(0.6);
  G.Recup.DPresetQdesCheckFld().SetChecked(true);
  G.Recup.Qdes().SetValue(-1.5e6);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_NEAR(G.Recup.EffDes, 0.6, 1e-6);
  EXPECT_TRUE(Near(G.Recup.Qdes().Value(), G.Recup.Qdescalc, 1e-12));
  EXPECT_TRUE(Near(G.Recup.Qdescalc, -0.6 * G.Qmax(), 1e-5));
}

TEST(Recuperator, ConvergedPointKeepsEnergyAndFollowsItsEffectiveness) {
  TRecupModel G;
  G.Recup.QdesspecRGrpFld().SetItemIndex(3);
  G.Recup.EffdesNumFld().SetValue(0.85);
  G.Recup.Qdes().SetValue(-2e6);
  G.Recup.dprel1des().SetValue(0.02);
  G.Recup.dprel2des().SetValue(0.04);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_EQ(G.M.Nstates, 2);  // Q1 and Q2
  G.Recup.EffNumFld().SetValue(0.85);

  // Off design: less cold flow, a cooler hot stream.
  G.Cold.W = 7;
  G.Hot.Tt = 780;
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  const double Q1 = G.Q1Stream(), Q2 = G.Q2Stream();
  // What one stream gives the other receives (no wall sink), and that is eps x Qmax.
  EXPECT_NEAR(Q1 + Q2, 0, 1e-6 * Q1);
  EXPECT_TRUE(Near(Q1, 0.85 * G.Qmax(), 1e-6));
  // The two heat flux states are consistent with the streams.
  EXPECT_TRUE(Near(G.Recup.Qstate1, Q1, 1e-6));
  EXPECT_TRUE(Near(G.Recup.Qstate2, Q2, 1e-6));
}

TEST(Recuperator, LogMeanTemperatureDifferenceOverASmallSpan) {
  // 400 K against 410 K: nearly constant Cp, so Q / UA is the log-mean difference of the
  // terminal temperatures of counter flow.
  TRecupModel G;
  G.Cold.Tt = 400;
  G.Hot.Tt = 410;
  G.Recup.QdesspecRGrpFld().SetItemIndex(3);
  G.Recup.EffdesNumFld().SetValue(0.7);
  G.Recup.Qdes().SetValue(-5e4);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const THXForm& R = G.Recup;
  const double dTa = R.In2.Tt - R.Out1.Tt;  // hot entry against cold exit
  const double dTb = R.Out2.Tt - R.In1.Tt;  // hot exit against cold entry
  const double LMTD = (dTa - dTb) / std::log(dTa / dTb);
  EXPECT_TRUE(Near(std::abs(R.Qstst) / R.UA, LMTD, 0.005));
  // The two mean gas temperatures lie the log-mean difference apart, the colder flow being
  // flow 1 (signed: flow 1 is below flow 2).
  EXPECT_NEAR(R.Tgaslnavg1 - R.Tgaslnavg2, R.Qstst / R.UA, 1e-9);
  EXPECT_LT(R.Tgaslnavg1, R.Tgaslnavg2);
}

TEST(Recuperator, WallHeatSinkTakesHeatInATransientAndNoneAtSteadyState) {
  TRecupModel G;
  THXForm& R = G.Recup;
  R.QdesspecRGrpFld().SetItemIndex(3);
  R.EffdesNumFld().SetValue(0.8);
  R.Qdes().SetValue(-2e6);
  R.HeatX_internal().SetChecked(true);
  R.AeffhxFld().SetValue(20);
  R.MhxwallFld().SetValue(2000);
  R.DwallhxFld().SetValue(0.001);
  R.KhxwallFld().SetValue(20);
  R.TauFactorFld().SetValue(1.5);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(R.DQwall, 0);
  EXPECT_EQ(R.Q1 + R.Q2, 0);
  // The wall's time constant: Ftau Cp M / (4 A K / (D / 2)).
  EXPECT_TRUE(Near(R.Tauhxsink, 1.5 * 470 * 2000 / (4 * 20 * 20 / (0.001 / 2)), 1e-12));

  // A step of the hot entry: the wall lags and takes up heat from both streams.
  G.Hot.Tt = 900;
  ASSERT_TRUE(G.Step(0.2)) << G.LastMessage();
  const double D = R.DQwall;
  EXPECT_GT(D, 1000);
  EXPECT_TRUE(Near(-(R.Q1 + R.Q2), D, 1e-12));
  // The gas streams lose exactly what the wall takes up (once).
  EXPECT_NEAR(G.Q1Stream() + G.Q2Stream(), -D, 1e-6 * std::abs(G.Q1Stream()));
  ASSERT_TRUE(G.Step(0.2)) << G.LastMessage();
  EXPECT_LT(R.DQwall, D);  // settling
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(R.DQwall, 0);
}

TEST(Recuperator, DefaultRelationFollowsTheTechnologyLines) {
  TRecupModel G;
  THXForm& R = G.Recup;
  R.ModelOpt().SetItemIndex(2);
  R.HXVolumeNumFld().SetValue(0.8);  // G = 8 kg/s / 0.8 m3 = 10 kg/(m3 s)
  R.QdesspecRGrpFld().SetItemIndex(3);
  R.EffdesNumFld().SetValue(0.8);
  R.Qdes().SetValue(-2e6);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  struct TCase {
    int Type;
    double TechFact, Eff;
  };
  // The lines at G = 10: primary 0.93074 - 0.0456 and 0.958462 - 0.046154.
  const TCase Cases[] = {{0, 0, 0.88514}, {0, 1, 0.912308}, {1, 0.5, (0.793333 + 0.864706) / 2}};
  for (const TCase& c : Cases) {
    R.HXTypeRG().SetItemIndex(c.Type);
    R.TechFactNumFld().SetValue(c.TechFact);
    ASSERT_TRUE(R.Calc_Effectiveness(cmSteadyState));
    EXPECT_NEAR(R.EffMap, c.Eff, 1e-6);
    EXPECT_NEAR(R.Eff, R.EffectivenessMap().SF[R.iSFeffness] * c.Eff, 1e-12);
  }
  // The relation without a volume: refused, naming the volume.
  R.HXVolumeNumFld().SetValue(0);
  EXPECT_FALSE(R.Calc_Effectiveness(cmSteadyState));
  EXPECT_TRUE(Said(*G.Msgs, "Heat exchanger volume\r\ncannot be"));
}

TEST(Recuperator, DesignHeatFluxWhenBothStreamsArriveTogether) {
  // One source feeds both streams (its second exit: half the flow, 50 K hotter), so both are
  // there at the recuperator's first place in the calculation order.
  THXModel G;
  TVyncomp& SrcPanel = G.Add("Source", "TTestSource", {ltOut1, ltOut2});
  TVyncomp& RecupPanel = G.Add("Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2});
  G.Join(SrcPanel, ltOut1, RecupPanel, ltIn1, 3);
  G.Join(SrcPanel, ltOut2, RecupPanel, ltIn2, 6);
  RecupPanel.GetLink(ltOut1)->SetStation(31);
  RecupPanel.GetLink(ltOut2)->SetStation(7);
  auto& R = G.Form<THXForm>(RecupPanel);
  R.Qdes().SetValue(-1e5);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  EXPECT_EQ(R.Qdescalc, -1e5);
  const double Qmax = 5 * (FH(350, Air) - FH(300, Air));  // flow 2 is the smaller rate
  EXPECT_TRUE(Near(R.EffDes, 1e5 / Qmax, 1e-9));
  EXPECT_TRUE(Near(G.Form<TTestSource>(SrcPanel).W * (R.Out1.H - R.In1.H), 1e5, 1e-9));
}

TEST(Recuperator, DynamicRecuperatorClassLoadsByName) {
  TRecupModel G;  // the gas path registration, as the library makes it
  EXPECT_TRUE(VyncompformRegistry().IsRegistered("THXrecupDynForm"));
  TVyncomp& P = G.Add("Dyn", "THXrecupDynForm", {ltIn1, ltIn2, ltOut1, ltOut2});
  EXPECT_NE(dynamic_cast<THXForm*>(P.Compform()), nullptr);
  EXPECT_NE(dynamic_cast<ITwoStreamHXForm*>(P.Compform()), nullptr);
}

}  // namespace
}  // namespace vyn::gaspathtest
