// The fan: its design point against independent compressions of air on both sides; both maps
// scaled there; an off-design point on the example maps through the solver, with the flows, map
// points and energy of both sides; the split the maps see (CF); states and errors by option;
// heat soakage in a transient; the duct map in the project; guards; names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "airref.h"
#include "examples/mapgen/examplemaps.h"
#include "kernel/thermo/flowfunc.h"
#include "maps/maphnd.h"
#include "twoflowfixture.h"

namespace vyn::turbotest {
namespace {

using examples::CompressorMapPoint;
using examples::ExampleFanCoreSpec;
using examples::ExampleFanDuctSpec;

constexpr double T1 = 288.15, P1 = 101325;

// Source (100 kg/s sea-level standard air) -> fan at station 2; core exit to a sink at station 21,
// duct exit to a sink at station 13 that asks for its flow off design.
struct TFanModel : TTwoFlowModel {
  TVyncomp& SrcPanel = Add("Source", "TStreamSource", {ltOut1, ltOut2});
  TFan& F = AddFan("Fan");
  TVyncomp& CoreSinkPanel = Add("CoreSink", "TFlowSink", {ltIn1});
  TVyncomp& DuctSinkPanel = Add("DuctSink", "TFlowSink", {ltIn1});
  TStreamSource& Src = Form<TStreamSource>(SrcPanel);
  TFlowSink& DuctSink = Form<TFlowSink>(DuctSinkPanel);
  TFanModel() {
    Connect(SrcPanel, ltOut1, *F.Owner(), ltIn1, 2);
    Connect(*F.Owner(), ltOut1, CoreSinkPanel, ltIn1, 21);
    Connect(*F.Owner(), ltOut2, DuctSinkPanel, ltIn1, 13);
    Src.S1 = {100, P1, T1, Air};
    DuctSink.Demand = 100 * 5.0 / 6;
    M.Options.IterOptions.Acrcy = 1e-7;
  }
  // The enthalpy the fan adds to the flows (exits less entry), W.
  double EnthalpyRise() const {
    return F.Out1.W * F.Out1.H + F.Out2.W * F.Out2.H - F.In1.W * F.In1.H;
  }
};

// Design point: each side compresses its share of the flow at its pressure ratio and efficiency;
// the shaft takes the sum of the enthalpy rises through the gearbox.
TEST(Fan, DesignPointMatchesIndependentCompressionsOfAir) {
  for (double Gearbox : {1.0, 0.98}) {
    SCOPED_TRACE(Gearbox);
    TFanModel G;
    G.F.ETAgearbox().SetValue(Gearbox);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    const TFan& F = G.F;
    const double T2c = TAirReference::CompressionExitT(T1, 1.55, 0.88);
    const double T2d = TAirReference::CompressionExitT(T1, 1.7, 0.9);
    EXPECT_NEAR(F.Out1.Tt, T2c, 0.1);
    EXPECT_NEAR(F.Out2.Tt, T2d, 0.1);
    EXPECT_NEAR(F.Out1.Pt, 1.55 * P1, 1e-6);
    EXPECT_NEAR(F.Out2.Pt, 1.7 * P1, 1e-6);
    EXPECT_NEAR(F.Out1.W, 100.0 / 6, 1e-9);
    EXPECT_NEAR(F.Out2.W, 500.0 / 6, 1e-9);
    const double P = (100.0 / 6 * (TAirReference::H(T2c) - TAirReference::H(T1)) +
                      500.0 / 6 * (TAirReference::H(T2d) - TAirReference::H(T1))) /
                     Gearbox;
    EXPECT_NEAR(F.dHWadiab, P, 5e-4 * P);
    EXPECT_NEAR(F.Shaft->Pabsorbed, F.dHWadiab, 1e-6);
    EXPECT_NEAR(F.TQshaft, F.dHWadiab / (16540 * M_PI / 30), 1e-6);
    EXPECT_NEAR(G.EnthalpyRise(), F.dHWadiab * Gearbox, 1e-6 * P);
    EXPECT_NEAR(F.BPR, 5, 1e-15);
    EXPECT_EQ(F.PR, 1.55);
    EXPECT_EQ(F.PR2, 1.7);
  }
}

// Both maps are scaled at their design points (beta 0.5 on speed line 1, values from the map
// formulas) to their side's pressure ratio, corrected flow share and efficiency.
TEST(Fan, DesignPointScalesBothMaps) {
  TFanModel G;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  struct TSide {
    const char* Name;
    const TMap& Map;
    examples::TCompressorMapSpec Spec;
    double PR, Wc, Eta;
  };
  const TSide Sides[] = {{"core", *G.F.Map, ExampleFanCoreSpec(), 1.55, 100.0 / 6, 0.88},
                         {"duct", *G.F.MapDuct, ExampleFanDuctSpec(), 1.7, 500.0 / 6, 0.9}};
  for (const TSide& S : Sides) {
    SCOPED_TRACE(S.Name);
    const examples::TMapPoint P = CompressorMapPoint(S.Spec, 1.0, 0.5);
    EXPECT_TRUE(S.Map.MapScaled);
    EXPECT_DOUBLE_EQ(S.Map.SF[2], 16540);
    EXPECT_NEAR(S.Map.SF[5], (S.PR - 1) / (P.PR - 1), 1e-5);
    EXPECT_NEAR(S.Map.SF[3], S.Wc / P.Wc, 1e-5 * S.Map.SF[3]);
    EXPECT_NEAR(S.Map.SF[4], S.Eta / P.Eta, 1e-5);
  }
}

// Along a speed line of the example maps the corrected flow falls linearly with beta.
double BetaForFlow(const examples::TCompressorMapSpec& S, double n, double MapFlow) {
  const double Wsurge = CompressorMapPoint(S, n, 1).Wc, Wchoke = CompressorMapPoint(S, n, 0).Wc;
  return 1 - (MapFlow - Wsurge) / (Wchoke - Wsurge);
}

// Off design at 90 % speed, 89 kg/s and a bypass ratio of 5.2 (what the duct sink asks for): the
// solver finds the bypass ratio and both betas; each side's map point, exit temperature and the
// fan's energy follow from the map formulas and the independent compression of air.
TEST(Fan, OffDesignPointOnTheExampleMaps) {
  TFanModel G;
  G.F.CF().SetValue(1);  // the maps see the actual split
  G.F.Osm().SetChecked(true);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  G.F.Nuserspec().SetValue(0.9 * 16540);
  G.Src.S1.W = 89;
  G.DuctSink.Demand = 89 * 5.2 / 6.2;
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  const TFan& F = G.F;
  ASSERT_EQ(G.M.Nstates, 3);
  EXPECT_EQ(G.M.StateDescription(F.istateBPR), "Bypass ratio");
  EXPECT_NEAR(F.BPR, 5.2, 1e-5);
  EXPECT_NEAR(G.M.State(F.istateBPR), 5.2 / 5, 1e-5);
  EXPECT_NEAR(F.BPRmap, F.BPR, 1e-12);
  EXPECT_NEAR(F.Out1.W + F.Out2.W, 89, 1e-5);
  EXPECT_NEAR(F.Out1.W, 89 / 6.2, 1e-5);
  EXPECT_NEAR(F.Ncmapcore, 0.9, 1e-12);
  EXPECT_NEAR(F.Ncmapduct, 0.9, 1e-12);

  struct TSide {
    const char* Name;
    const TMap& Map;
    examples::TCompressorMapSpec Spec;
    double Flow, Beta, PR, ETA, Tt, SM;
  };
  const TSide Sides[] = {
      {"core", *F.Map, ExampleFanCoreSpec(), 89 / 6.2, F.Betamapcore, F.PRcore, F.ETAcore,
       F.Out1.Tt, F.SurgeMarginCore},
      {"duct", *F.MapDuct, ExampleFanDuctSpec(), 89 * 5.2 / 6.2, F.Betamapduct, F.PRduct,
       F.ETAduct, F.Out2.Tt, F.SurgeMarginDuct}};
  for (const TSide& S : Sides) {
    SCOPED_TRACE(S.Name);
    const double Beta = BetaForFlow(S.Spec, 0.9, S.Flow / S.Map.SF[3]);
    EXPECT_NEAR(S.Beta, Beta, 2e-4);
    const examples::TMapPoint P = CompressorMapPoint(S.Spec, 0.9, Beta);
    EXPECT_NEAR(S.PR, S.Map.SF[5] * (P.PR - 1) + 1, 2e-3);
    EXPECT_NEAR(S.ETA, S.Map.SF[4] * P.Eta, 2e-4);
    EXPECT_NEAR(S.Tt, TAirReference::CompressionExitT(T1, S.PR, S.ETA), 0.1);
    EXPECT_GT(S.SM, 0.5);
  }
  // What the shaft gives is what the flows take.
  EXPECT_NEAR(G.EnthalpyRise(), F.dHWadiab, 1e-5 * F.dHWadiab);
  EXPECT_NEAR(F.ETA, (F.Out1.W * F.ETAcore + F.Out2.W * F.ETAduct) / (F.Out1.W + F.Out2.W), 1e-12);
}

// The split the maps see: with CF 1 the actual one; with CF 0 always the design split, so that a
// duct share above the design one carries core-side flow through the duct exit. The flows' energy
// is the shaft's either way.
TEST(Fan, SplitTheMapsSee) {
  for (double CF : {1.0, 0.0, 0.5}) {
    SCOPED_TRACE(CF);
    TFanModel G;
    G.F.CF().SetValue(CF);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    G.DuctSink.Demand = 100 * 5.15 / 6.15;  // a bypass ratio of 5.15
    ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
    const TFan& F = G.F;
    EXPECT_NEAR(F.BPR, 5.15, 1e-5);
    const double xd = 5.0 / 6 + CF * (5.15 / 6.15 - 5.0 / 6);
    EXPECT_NEAR(F.BPRmap, xd / (1 - xd), 1e-5);
    // The maps pass what they see.
    EXPECT_NEAR(F.Wcompcoregas, 100 * (1 - xd), 1e-5);
    EXPECT_NEAR(F.Wcompductgas, 100 * xd, 1e-5);
    // Each side's compression alone; the duct exit mixes in core side flow where the maps see a
    // smaller duct share than the actual one.
    TGasconditions Entry = F.In1, Core, Duct;
    double EtaIs = F.ETAcore, EtaPol = 0;
    ASSERT_TRUE(Compression(Entry, F.PRcore, 1e-9, false, "test", EtaIs, EtaPol, Core));
    EtaIs = F.ETAduct;
    ASSERT_TRUE(Compression(Entry, F.PRduct, 1e-9, false, "test", EtaIs, EtaPol, Duct));
    EXPECT_NEAR(F.Out1.H, Core.H, 1e-3);
    if (CF < 1) {
      EXPECT_LT(F.Out2.H, Duct.H - 10);
      EXPECT_GT(F.Out2.H, Core.H);
    } else {
      EXPECT_NEAR(F.Out2.H, Duct.H, 1e-3);
    }
    EXPECT_NEAR(G.EnthalpyRise(), F.dHWadiab, 1e-5 * F.dHWadiab);
    EXPECT_NEAR(F.Out1.W + F.Out2.W, 100, 1e-5);
  }
}

TEST(Fan, StatesAndErrorsByOption) {
  struct TCase {
    const char* Name;
    int Speed, CoreMap, DuctMap;
    bool NoCoreError, NoDuctError;
    std::vector<std::string> States, Errors;
  };
  const TCase Cases[] = {
      {"free speed", 0, 0, 0, false, false,
       {"rotor speed", "Bypass ratio", "core map beta", "duct map beta"},
       {"W-Wmap core", "W-Wmap duct"}},
      {"user speed", 1, 0, 0, false, false,
       {"Bypass ratio", "core map beta", "duct map beta"},
       {"W-Wmap core", "W-Wmap duct"}},
      {"duct operating line", 1, 0, 1, false, false, {"Bypass ratio", "core map beta"},
       {"W-Wmap core", "W-Wmap duct"}},
      {"core operating line", 1, 1, 0, false, false, {"Bypass ratio", "duct map beta"},
       {"W-Wmap core", "W-Wmap duct"}},
      {"no core flow equation", 1, 0, 0, true, false,
       {"Bypass ratio", "core map beta", "duct map beta"},
       {"W-Wmap duct"}},
      {"no duct flow equation", 1, 0, 0, false, true,
       {"Bypass ratio", "core map beta", "duct map beta"},
       {"W-Wmap core"}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TFanModel G;
    G.F.ModelOpt().SetItemIndex(T.Speed);
    G.F.MapOptionsRadioGrpFld().SetItemIndex(T.CoreMap);
    G.F.DuctMapOptionsRadioGrpFld().SetItemIndex(T.DuctMap);
    G.F.NoWErrEq().SetChecked(T.NoCoreError);
    G.F.NoWErrEqDuct().SetChecked(T.NoDuctError);
    G.Prepare(cmSteadyState);  // refuses unequal counts, which some of these are on their own
    std::vector<std::string> States, Errors;
    for (int i = 1; i <= G.M.Nstates; ++i) States.push_back(G.M.StateDescription(i));
    for (int i = 1; i < G.M.Nerrors + 1; ++i) Errors.push_back(G.M.ErrorDescription(i));
    Errors.erase(std::remove(Errors.begin(), Errors.end(), "W - Wdemand"), Errors.end());
    EXPECT_EQ(States, T.States);
    EXPECT_EQ(Errors, T.Errors);
    // The operating line sets the design beta of that side to 1.
    EXPECT_EQ(G.F.Betamapdesduct().Value(), T.DuctMap == 1 ? 1 : 0.5);
    EXPECT_EQ(G.F.Betamapdes().Value(), T.CoreMap == 1 ? 1 : 0.5);
    TStrings Lines;
    G.F.StateErrorInfoToLines(Lines);
    int Listed = 0;
    for (const std::string& L : Lines)
      Listed += L.rfind("State", 0) == 0 || L.rfind("Error", 0) == 0;
    EXPECT_EQ(Listed, static_cast<int>(T.States.size() + T.Errors.size()));
  }
}

// A fan without a duct map runs its design point only; a gearbox efficiency of 0 is refused; a
// standing rotor has no torque (not an infinite one).
TEST(Fan, NoMapGearboxAndStandingRotorGuards) {
  {
    TFanModel G;
    G.F.DuctMapOptionsRadioGrpFld().SetItemIndex(2);
    G.F.NoWErrEqDuct().SetChecked(true);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    EXPECT_FALSE(G.SteadyState());
    EXPECT_EQ(G.LastMessage().rfind("\"No map\" option selected! Running model", 0), 0u)
        << G.LastMessage();
  }
  {
    TFanModel G;
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    G.F.N = 0;
    EXPECT_EQ(G.F.TorqueAt(G.F.dHWadiab), 0);
  }
  TFanModel G;
  G.F.ETAgearbox().SetValue(0);
  EXPECT_FALSE(G.Design());
  EXPECT_NE(G.LastMessage().find("Fan drive gearbox efficiency is zero"), std::string::npos)
      << G.LastMessage();
}

// A gear ratio of 1e30 had run with success at a shaft speed of 5e-27 rpm: typed, the field refuses
// it; given by a formula, which the field checks only when it is left, the point fails naming it.
TEST(Fan, GearRatioBeyondItsRangeIsRefused) {
  TFanModel G;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  TNumFld& GR = G.F.GearRatioNumFld();
  GR.SetText("1e30");
  GR.UpdateValue(true);
  EXPECT_FALSE(GR.IsValid);  // the window is not left with it
  GR.SetValue(1);
  GR.SetText("1e15*1e15");
  EXPECT_FALSE(G.SteadyState());
  EXPECT_NE(G.LastMessage().find("Gear ratio 1E30 is outside its range of 0.001 to 1000 in "),
            std::string::npos)
      << G.LastMessage();
  GR.SetValue(1);
  EXPECT_TRUE(G.SteadyState()) << G.LastMessage();
}

// Heat soakage in a transient on a cold day: the metal, still at the steady-state temperature,
// takes heat from the warmer gas. Half that heat counts before the compression, its share of the
// work following the ratio of the absolute enthalpies of exit and entry (a few per cent here):
// the work correction has the heat's sign and a small part of its size. The flows' energy is the
// shaft's and the heat's.
TEST(Fan, HeatSoakageInATransient) {
  TFanModel G;
  G.Src.S1.Tt = 260;
  G.F.HeatX().SetChecked(true);
  G.F.AGmtl().SetValue(500);
  G.F.Mmtl().SetValue(50);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
  EXPECT_EQ(G.F.Qhsoak, 0);
  G.M.dt = 0.05;
  G.Src.S1.Tt = 275;
  ASSERT_TRUE(G.M.Calc(cmTransient)) << G.LastMessage();
  const TFan& F = G.F;
  ASSERT_LT(F.Qhsoak, -1e3);
  EXPECT_LT(F.dHWht, 0);
  EXPECT_LT(std::abs(F.dHWht), 0.2 * std::abs(F.Qhsoak));
  EXPECT_NEAR(F.Out1.W * F.Out1.H + F.Out2.W * F.Out2.H - F.Wcomp * F.In1.H,
              F.dHWadiab + F.Qhsoak, 1e-6 * F.dHWadiab);
}

// In a transient the exit volume stores gas while the pressure rises: what leaves is less than what
// the maps deliver, shared by the bypass ratio, and the energy stored changes both exits'
// enthalpy alike, leaving their difference as the compression made it. On this cold day the
// exits leave near 298 K, where the enthalpy counted with the formation enthalpy of air passes 0:
// changing the exits by ratios of such enthalpies would pull them apart.
TEST(Fan, VolumeDynamicsInATransient) {
  struct TResult {
    double H1, H2, Mdot, W1, W2, Wcomp, BPR, Houtmean, Houtmeanx;
  };
  auto Run = [](bool Voldyn) {
    TFanModel G;
    G.Src.S1.Tt = 256;
    G.F.Voldyn().SetChecked(Voldyn);
    G.F.Volume().SetValue(2);
    EXPECT_TRUE(G.Design() && G.SteadyState()) << G.LastMessage();
    EXPECT_EQ(G.F.Mdot, 0);
    EXPECT_NEAR(G.F.Ttoutmean, 298.15, 5);
    G.M.dt = 0.05;
    G.Src.S1.Pt *= 1.05;
    EXPECT_TRUE(G.M.Calc(cmTransient)) << G.LastMessage();
    const TFan& F = G.F;
    return TResult{F.Out1.H, F.Out2.H, F.Mdot, F.Out1.W, F.Out2.W, F.Wcomp, F.BPR, F.Houtmean,
                   F.Houtmeanx};
  };
  const TResult Plain = Run(false), Stored = Run(true);
  EXPECT_GT(Stored.Mdot, 0);
  EXPECT_NEAR(Stored.W1 + Stored.W2, Stored.Wcomp - Stored.Mdot, 1e-9);
  EXPECT_NEAR(Stored.W2 / Stored.W1, Stored.BPR, 1e-9);
  EXPECT_NEAR(Stored.H1 - Stored.H2, Plain.H1 - Plain.H2, 1e-6);
  EXPECT_NEAR(Stored.H1 - Plain.H1, Stored.Houtmean - Stored.Houtmeanx, 1e-6);
}

TEST(Fan, LocalDuctMapIsKeptInTheProject) {
  TFanModel G;
  ASSERT_TRUE(G.F.InitMaps());
  G.F.MapDuct->SaveMapToLocalModelXml();
  G.F.DuctMapControlFrame().MapLocalRadioBtnFld().SetChecked(true);
  TXmlDocument Doc("CompForm");
  G.F.WriteToXML(Doc.Root());
  TFan& Other = G.AddFan("Fan2");
  Other.DuctMapControlFrame().SetMapFileNameText("");
  ASSERT_TRUE(Other.ReadFromXML(Doc.Root(), false));
  ASSERT_TRUE(Other.DuctMapControlFrame().MapLocal());
  ASSERT_TRUE(Other.InitMaps());
  double W[2], E[2], P[2];
  auto& Mine = static_cast<TCompressorMap&>(*G.F.MapDuct);
  auto& Theirs = static_cast<TCompressorMap&>(*Other.MapDuct);
  ASSERT_TRUE(Mine.Out3(0.37, 0.83, "test", W[0], E[0], P[0]));
  ASSERT_TRUE(Theirs.Out3(0.37, 0.83, "test", W[1], E[1], P[1]));
  EXPECT_DOUBLE_EQ(W[0], W[1]);
  EXPECT_DOUBLE_EQ(E[0], E[1]);
  EXPECT_DOUBLE_EQ(P[0], P[1]);
}

TEST(Fan, PublishedPropertiesAndOutputs) {
  TFanModel G;
  TFan& F = G.F;
  for (const char* N : {"SFncduct", "SFprduct", "SFetaduct", "SFwcduct", "PRdescore", "PRdesduct",
                        "ETAdescore", "ETAdesduct", "BPRdes", "dPRcoreperc", "dPRductperc",
                        "dWcductperc", "dETAductperc"}) {
    SCOPED_TRACE(N);
    EXPECT_NE(F.GetProperty(TVyncompform::GetPropNameFromStr(std::string(N) + " : Double")),
              nullptr);
  }
  F.SetPropertyValue("BPRdes", 4.5);
  EXPECT_EQ(F.BPRdes().Value(), 4.5);
  F.SetPropertyValue("SFwcduct", 2);
  EXPECT_EQ(F.MapDuct->SF[3], 2);
  F.BPRdes().SetValue(5);

  F.Osm().SetChecked(true);
  F.Oeta().SetChecked(true);
  F.Owcin().SetChecked(true);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const std::pair<const char*, double> Expected[] = {
      {"BPR_f", 5}, {"ETAc_f", 0.88}, {"ETAd_f", 0.9}, {"Wcc_f", 100.0 / 6}, {"Wcd_f", 500.0 / 6}};
  for (const auto& [Name, Value] : Expected) {
    const int i = G.M.OutputDataArrayIndex(Name);
    ASSERT_GE(i, 0) << Name;
    EXPECT_NEAR(G.M.OutputDataValue(i), Value, 1e-6) << Name;
  }
  EXPECT_GE(G.M.OutputDataArrayIndex("SMduct_f"), 0);
}

}  // namespace
}  // namespace vyn::turbotest
