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
