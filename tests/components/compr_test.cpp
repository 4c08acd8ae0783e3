// The compressor: its design point against an independent compression of air, the map scale
// factors it sets there, and off-design points on the example map through the model's solver.
#include <gtest/gtest.h>

#include <cmath>

#include "airref.h"
#include "examples/mapgen/examplemaps.h"
#include "maps/maphnd.h"
#include "turbofixture.h"

namespace vyn::turbotest {
namespace {

constexpr double T1 = 288.15, PRdesign = 6.92;

// Design point at sea-level standard entry, PR 6.92, isentropic efficiency 0.825 (the form's
// defaults), as isentropic input and as the equivalent polytropic input. The independent
// compression of air (7-coefficient polynomials, see airref.h): T2s = 498.41 K from
// s0(T2s) = s0(T1) + R ln PR, h2 - h1 = 258.56 kJ/kg, T2 = 542.18 K. The 7-coefficient fits hold
// the specific heat to about 0.1 %, which is some 0.15 K at the exit.
TEST(Compressor, DesignPointMatchesAnIndependentCompressionOfAir) {
  const double T2 = TAirReference::CompressionExitT(T1, PRdesign, 0.825);
  const double EtaPol = TAirReference::PolytropicEfficiency(T1, PRdesign, T2);
  ASSERT_NEAR(T2, 542.2, 0.05);  // the reference itself, against the figure worked by hand
  for (bool Polytropic : {false, true}) {
    SCOPED_TRACE(Polytropic ? "polytropic input" : "isentropic input");
    TComprModel G;
    G.C.PolytropicCheckFld().SetChecked(Polytropic);
    if (Polytropic) G.C.ETAdes().SetValue(EtaPol);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TComprform& C = G.C;
    EXPECT_NEAR(C.Out1.Tt, T2, 0.3);
    EXPECT_NEAR(C.Out1.Pt, PRdesign * 101325, 1e-6);
    EXPECT_NEAR(C.ETA, 0.825, 2e-4);
    EXPECT_NEAR(C.ETApoly, EtaPol, 2e-4);
    const double dh = TAirReference::H(T2) - TAirReference::H(T1);
    EXPECT_NEAR(C.dHWadiab, 20 * dh, 20 * dh * 5e-4);
    EXPECT_NEAR(C.Shaft->Pabsorbed, C.dHWadiab, 1e-6);
    EXPECT_NEAR(C.TQshaft, C.dHWadiab / (16540 * M_PI / 30), 1e-6);
    EXPECT_NEAR(C.Out1.W, 20, 1e-12);
    EXPECT_NEAR(C.Werror, 0, 1e-12);
  }
}

// The scale factors map the example map's design point (beta 0.5 on speed line 1, values from
// the map's formulas) onto the design point.
TEST(Compressor, DesignPointScalesTheMap) {
  TComprModel G;
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  const examples::TMapPoint P =
      examples::CompressorMapPoint(examples::ExampleCompressorSpec(), 1.0, 0.5);
  const TMap& Map = *G.C.Map;
  EXPECT_TRUE(Map.MapScaled);
  EXPECT_DOUBLE_EQ(Map.SF[2], 16540 / 1.0);  // Ndes / (Ncmapdes x sqrt(288.15/288.15))
  EXPECT_NEAR(Map.SF[5], (PRdesign - 1) / (P.PR - 1), 1e-5);
  // Corrected flow at sea-level standard entry is the flow itself.
  EXPECT_NEAR(Map.SF[3], 20 / P.Wc, 1e-5);
  EXPECT_NEAR(Map.SF[4], 0.825 / P.Eta, 1e-5);
  EXPECT_DOUBLE_EQ(G.C.PRmapdes, G.C.PRmap);
  EXPECT_NEAR(G.C.Ncperc, 100, 1e-12);
  EXPECT_NEAR(G.C.Nperc, 100, 1e-12);
}

}  // namespace
}  // namespace vyn::turbotest

namespace vyn::turbotest {
namespace {

using examples::CompressorMapPoint;
using examples::ExampleCompressorSpec;

// The example map's corrected flow falls linearly with beta along a speed line, so the beta at
// which the scaled map passes a flow follows from the map's formulas.
double BetaForFlow(double n, double ScaledFlow, double SFwc) {
  const auto S = ExampleCompressorSpec();
  const double Wsurge = CompressorMapPoint(S, n, 1).Wc, Wchoke = CompressorMapPoint(S, n, 0).Wc;
  return 1 - (ScaledFlow / SFwc - Wsurge) / (Wchoke - Wsurge);
}

// At 90 % of design speed (user specified) and 17.5 kg/s the solver finds the map beta at which
// the scaled map passes the entry flow; pressure ratio, efficiency, exit temperature and surge
// margin follow from the map's formulas and the independent compression of air.
TEST(Compressor, OffDesignPointOnTheExampleMapThroughTheSolver) {
  TComprModel G;
  G.M.Options.IterOptions.Acrcy = 1e-6;
  G.C.Osm().SetChecked(true);
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  const double SFwc = G.C.Map->SF[3], SFpr = G.C.Map->SF[5], SFeta = G.C.Map->SF[4];
  G.C.Nuserspec().SetValue(0.9 * 16540);
  G.Src.W = 17.5;
  ASSERT_TRUE(G.SteadyState()) << G.M.LastErrorMessage;

  const TComprform& C = G.C;
  ASSERT_EQ(G.M.Nstates, 1);
  EXPECT_EQ(G.M.StateDescription(C.istateBeta), "map beta value");
  EXPECT_EQ(G.M.ErrorDescription(C.ierror1), "W-Wmap");
  EXPECT_NEAR(G.M.State(C.istateBeta), C.Betamap / 0.5, 1e-12);
  EXPECT_LT(std::abs(C.Werror), 1e-6);
  EXPECT_NEAR(C.Ncmap, 0.9, 1e-12);
  EXPECT_NEAR(C.Ncperc, 90, 1e-9);
  EXPECT_NEAR(C.Shaft->Nt, 0.9 * 16540, 1e-9);

  const double Beta = BetaForFlow(0.9, 17.5, SFwc);
  EXPECT_NEAR(C.Betamap, Beta, 1e-4);
  const examples::TMapPoint P = CompressorMapPoint(ExampleCompressorSpec(), 0.9, Beta);
  // Between the map's beta lines the parabola is interpolated linearly.
  EXPECT_NEAR(C.PR, SFpr * (P.PR - 1) + 1, 3e-3);
  EXPECT_NEAR(C.ETA, SFeta * P.Eta, 2e-4);
  EXPECT_NEAR(C.Out1.Tt, TAirReference::CompressionExitT(T1, C.PR, C.ETA), 0.3);
  EXPECT_NEAR(C.Out1.W, 17.5, 1e-4);

  // Surge margin of the scaled map: the surge line (through the speed-line peaks) at the map
  // flow, scaled like the operating point.
  const auto S = ExampleCompressorSpec();
  const double nSurge = std::pow(C.Wcmap / S.Ws1, 1 / S.FlowExponent);
  const double PRsurge = SFpr * (examples::CompressorSurgePR(S, nSurge) - 1) + 1;
  EXPECT_NEAR(C.SurgeMargin, (PRsurge - C.PR) / C.PR * 100, 0.3);
  EXPECT_GT(C.SurgeMargin, 5);
}

}  // namespace
}  // namespace vyn::turbotest

namespace vyn::turbotest {
namespace {

// A load on shaft "1" taking the power P (W): its equation is the shaft's power balance. At the
// design point it takes what the shaft absorbs.
class TTestShaftLoad : public TVynmodelcompform {
 public:
  using TVynmodelcompform::TVynmodelcompform;
  std::string ClassName() const override { return "TTestShaftLoad"; }
  double P = 0, Pdes = 1;
  int E = 0;
  bool DefineStatesAndErrors(TCalcMode) override {
    OwningModelForm()->AddError(E, CompNameText(), "Pabsorbed - Pload");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    E = 0;
    return true;
  }
  bool CalcListEnd(TCalcMode Mode) override {
    const TShaft& S = *OwningModelForm()->GetShaftbyID("1");
    if (Mode == cmDesign) Pdes = P = S.Pabsorbed;
    if (E > 0) OwningModelForm()->Error(E) = (S.Pabsorbed - P) / Pdes;
    return true;
  }
};

// With the free-state speed option the compressor owns the speed state of its shaft: the solver
// finds the speed and beta at which it absorbs 76 % of the design power at 17.5 kg/s (near 90 %
// speed, beta 0.5 on the example map).
TEST(Compressor, FreeStateSpeedBalancesTheShaftPower) {
  TComprModel G;
  VyncompformRegistry().RegisterClass<TTestShaftLoad>("TTestShaftLoad");
  auto& Load = G.Form<TTestShaftLoad>(G.Add("Load", "TTestShaftLoad", {}, ctNoLink));
  G.C.ModelOpt().SetItemIndex(0);
  G.M.Options.IterOptions.Acrcy = 1e-7;
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  Load.P = 0.76 * Load.Pdes;
  G.Src.W = 17.5;
  ASSERT_TRUE(G.SteadyState()) << G.M.LastErrorMessage;

  const TComprform& C = G.C;
  ASSERT_EQ(G.M.Nstates, 2);
  EXPECT_EQ(G.M.StateDescription(C.istateN), "rotor speed");
  EXPECT_EQ(C.Shaft->istate, C.istateN);
  EXPECT_NEAR(C.N, 16540 * G.M.State(C.istateN), 1e-6);
  EXPECT_LT(C.N, 16540);
  EXPECT_NEAR(C.Shaft->Nt, C.N, 1e-9);
  EXPECT_NEAR(C.Shaft->Pabsorbed, Load.P, Load.P * 1e-6);
  EXPECT_NEAR(C.dHWadiab, Load.P, Load.P * 1e-6);
  EXPECT_NEAR(C.TQshaft, Load.P / (C.N * M_PI / 30), 1e-3);
  // The power is the flow's enthalpy rise: h(T2) - h(T1) of the reference air.
  EXPECT_NEAR(C.dHWadiab / 17.5, TAirReference::H(C.Out1.Tt) - TAirReference::H(T1), 150);
}

// Two compressors in series on one shaft: the first sets the shaft speed (user specified), the
// second takes it through a gear ratio of 2. They share the shaft, whose design speed the first
// one gave.
TEST(Compressor, SpeedFromTheShaftThroughAGear) {
  TComprModel G;
  TComprform& C2 = G.AddCompressor("HPC2");
  G.C.Owner()->GetLink(ltOut1)->SetStation(-1);
  G.Join(*G.C.Owner(), ltOut1, *C2.Owner(), ltIn1, 25);
  C2.Owner()->GetLink(ltOut1)->SetStation(3);
  C2.ModelOpt().SetItemIndex(2);
  C2.Ndes().SetValue(2 * 16540);
  C2.DesGearRatioNumFld().SetValue(2);
  C2.GearRatioNumFld().SetValue(2);
  C2.PRdes().SetValue(2);
  G.M.Options.IterOptions.Acrcy = 1e-6;
  G.M.Options.RealGas = false;  // speeds corrected by sqrt(Tt / 288.15) alone
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  ASSERT_EQ(G.M.Shafts.size(), 1u);
  EXPECT_EQ(C2.Shaft, G.C.Shaft);
  EXPECT_DOUBLE_EQ(G.C.Shaft->Ntdes, 16540);
  EXPECT_NEAR(C2.Out1.Pt, 6.92 * 2 * 101325, 1e-6);

  G.C.Nuserspec().SetValue(0.95 * 16540);
  G.Src.W = 18.75;  // mid-way along the first compressor's speed line
  ASSERT_TRUE(G.SteadyState()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.M.Nstates, 2);  // two map betas, no speed state
  EXPECT_EQ(C2.istateN, -1);
  EXPECT_NEAR(C2.N, 2 * 0.95 * 16540, 1e-9);
  EXPECT_NEAR(C2.Nperc, 95, 1e-9);
  // Corrected by its own entry, which the first compressor heats less at lower speed. (The exit
  // flow of the first is its map flow, equal to the entry flow within the solver's accuracy.)
  EXPECT_NEAR(C2.Ncmap, C2.N / (C2.Map->SF[2] * std::sqrt(C2.In1.Tt / T_slst)), 1e-9);
  EXPECT_NEAR(C2.In1.W, 18.75, 1e-6);
  EXPECT_LT(std::abs(C2.Werror), 1e-6);
}

}  // namespace
}  // namespace vyn::turbotest
