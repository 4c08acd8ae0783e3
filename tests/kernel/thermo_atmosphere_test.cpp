// Standard atmosphere and air data against the ICAO / US 1976 tables and compressible-flow tables;
// station flow functions against isentropic-flow tables and their own round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "support/messages.h"

namespace vyn {
namespace {

class AtmosphereTest : public ::testing::Test {
 protected:
  void SetUp() override { InitKernel(); }
};

TEST_F(AtmosphereTest, StandardAtmosphereMatchesTables) {
  // US Standard Atmosphere 1976 (geopotential altitude): h, T, p.
  struct Row { double h, T, p; };
  for (Row r : {Row{0, 288.15, 101325}, Row{5000, 255.65, 54019.9}, Row{11000, 216.65, 22632.0},
                Row{20000, 216.65, 5474.9}, Row{32000, 228.65, 868.0}, Row{47000, 270.65, 110.9},
                Row{51000, 270.65, 66.94}, Row{71000, 214.65, 3.956}}) {
    TAmbConditions a{};
    a.Zp = r.h;
    ASSERT_TRUE(CalcFlyCon(0, 0, a));
    EXPECT_NEAR(a.Ts, r.T, 1e-9) << r.h;
    EXPECT_NEAR(a.Ps, r.p, 2e-4 * r.p) << r.h;
  }
  TAmbConditions sl{};
  ASSERT_TRUE(CalcFlyCon(0, 0, sl));
  EXPECT_NEAR(sl.Rho, 1.225, 1e-3);
  EXPECT_EQ(sl.Pt, sl.Ps);
  EXPECT_EQ(sl.Tt, sl.Ts);
  // The layers join: no jump at the boundaries.
  for (double h : {0.0, 11000.0, 20000.0, 32000.0, 47000.0, 51000.0, 71000.0}) {
    double T1, P1, T2, P2;
    StandardAtmosphere(std::nextafter(h, -1e9), T1, P1);
    StandardAtmosphere(h, T2, P2);
    EXPECT_NEAR(P1, P2, 1e-4 * P2) << h;
    EXPECT_NEAR(T1, T2, 1e-6) << h;
  }
}

TEST_F(AtmosphereTest, OffsetsModelsAndLimits) {
  TScopedHeadlessMessages msgs;
  TAmbConditions a{};
  a.Zp = 20000;
  a.dTs = 15;
  ASSERT_TRUE(CalcFlyCon(1, 0, a));
  EXPECT_NEAR(a.Ps, 5474.87, 0.01);
  EXPECT_NEAR(a.Ts, 216.65 + 15, 1e-9);
  // Model 0 ignores the offset; model 3 derives it from Ts.
  a.dTs = 15;
  ASSERT_TRUE(CalcFlyCon(0, 0, a));
  EXPECT_EQ(a.dTs, 0);
  a.Ts = 230;
  ASSERT_TRUE(CalcFlyCon(3, 0, a));
  EXPECT_NEAR(a.dTs, 230 - 216.65, 1e-9);
  // Custom: pressure and temperature as entered, altitude 0.
  TAmbConditions c{};
  c.Zp = 5000;
  c.Ps = 90000;
  c.Ts = 300;
  ASSERT_TRUE(CalcFlyCon(2, 0, c));
  EXPECT_EQ(c.Zp, 0);
  EXPECT_EQ(c.Ps, 90000);
  EXPECT_NEAR(c.Rho, 90000 / (R_st * 300), 1e-12);
  TAmbConditions high{};
  high.Zp = 80001;
  high.Ps = 7;
  EXPECT_FALSE(CalcFlyCon(0, 0, high));
  EXPECT_EQ(high.Ps, 7);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Cannot calculate atmosphere above 80 km / 262467 ft");
  // No absolute temperature or pressure at or below zero: ISA - 400 K at sea level, a custom 0 K
  // or 0 Pa are refused with the value, and the conditions stay as they were.
  struct TBad {
    int Model;
    double dTs, Ps, Ts;
    const char* Text;
  };
  for (const TBad& b : {TBad{1, -400, 0, 0, "static temperature Ts (=-111.85 K) must be above 0 K"},
                        TBad{2, 0, 90000, 0, "static temperature Ts (=0 K) must be above 0 K"},
                        TBad{2, 0, 90000, -5, "static temperature Ts (=-5 K) must be above 0 K"},
                        TBad{2, 0, 0, 300, "static pressure Ps (=0 Pa) must be above 0 Pa"}}) {
    SCOPED_TRACE(b.Text);
    TAmbConditions x{};
    x.dTs = b.dTs;
    x.Ps = b.Ps;
    x.Ts = b.Ts;
    x.Rho = 7;
    EXPECT_FALSE(CalcFlyCon(b.Model, 0, x));
    EXPECT_EQ(x.Rho, 7);
    EXPECT_EQ(x.Ts, b.Ts);
    EXPECT_EQ(msgs->Messages().back().Text, std::string("Cannot calculate ambient conditions: ") + b.Text);
  }
}

TEST_F(AtmosphereTest, AirDataConversions) {
  // Isentropic Pt/Ps at Mach 0.5 is 1.18621; Rayleigh pitot Pt2/Ps at Mach 2 is 5.6404, at 3 12.061.
  EXPECT_NEAR(Qc_at_Mach(0.5, 1e5) / 1e5 + 1, 1.18621, 1e-5);
  EXPECT_NEAR(Qc_at_Mach(2, 1e5) / 1e5 + 1, 5.6404, 1e-3);
  EXPECT_NEAR(Qc_at_Mach(3, 1e5) / 1e5 + 1, 12.061, 2e-3);
  EXPECT_NEAR(Vc_at_Mach(1, P_slst), a_slst, 0.01);
  EXPECT_NEAR(Mach_at_Vc(a_slst, P_slst), 1, 1e-4);
  double prev = 0;
  for (double M : {0.5, 1.2, 2.0, 3.0}) {
    const double vc = Vc_at_Mach(M, P_slst);
    EXPECT_GT(vc, prev);
    prev = vc;
    EXPECT_NEAR(Mach_at_Vc(vc, P_slst), M, 1e-3) << M;
    EXPECT_NEAR(Mach_at_Qc(Qc_at_Mach(M, 30000), 30000), M, 1e-3) << M;
  }
  // At altitude the calibrated airspeed is below the true one.
  TAmbConditions a{};
  a.Zp = 10000;
  a.Mach = 0.8;
  ASSERT_TRUE(CalcFlyCon(0, 0, a));
  EXPECT_LT(a.Vc, a.Vt);
  TAmbConditions b = a;
  b.Mach = 0;
  ASSERT_TRUE(CalcFlyCon(0, 2, b));
  EXPECT_NEAR(b.Mach, 0.8, 1e-4);
  EXPECT_NEAR(b.Vt, a.Vt, 0.05);
  // The total state is the real gas's, a few hundredths of a kelvin from the air-data relation.
  EXPECT_NEAR(a.Tt, a.Ts * 1.128, 0.06);
  EXPECT_NEAR(FH(a.Tt, Air) - FH(a.Ts, Air), a.Vt * a.Vt / 2, 1e-4);
  EXPECT_NEAR(q_at_conditions(0.5, 1e5, 288.15), 0.5 * gamma_st * 1e5 * 0.25, 1e-9);
  EXPECT_EQ(q_at_conditions(0.5, 1e5, 0), 0);
}

// Where the gas properties do not reach, the total state is an estimate and says so, silently
// (the flight conditions refuse it with the value); at rest it is the static state itself.
TEST_F(AtmosphereTest, FreeStreamTotalsBeyondTheGasProperties) {
  TScopedHeadlessMessages msgs;
  double Tt = 0, Pt = 0;
  EXPECT_TRUE(FreeStreamTotals(250.5, 30000, 0, Air, Tt, Pt));
  EXPECT_EQ(Tt, 250.5);
  EXPECT_EQ(Pt, 30000);
  // 30 km, 3923 m/s (Mach 13): more enthalpy than the fits hold at 6000 K.
  EXPECT_FALSE(FreeStreamTotals(226.65, 1197, 3923, Air, Tt, Pt));
  EXPECT_GT(Tt, GasPropertiesTmax);
  EXPECT_LT(Tt, 226.65 * (1 + 0.2 * 13 * 13));  // the specific heat rises: below gamma 1.4's
  double Pmax = 0;
  ASSERT_TRUE(GetPis(1197, 226.65, GasPropertiesTmax, Air, 1e-9, Pmax, "test"));
  EXPECT_GT(Pt, Pmax);
  // Colder than the fits: the air-data relation of gamma 1.4.
  const double a = std::sqrt(gamma_st * R_st * 150);
  EXPECT_FALSE(FreeStreamTotals(150, 1e5, 0.5 * a, Air, Tt, Pt));
  EXPECT_DOUBLE_EQ(Tt, 150 * 1.05);
  EXPECT_DOUBLE_EQ(Pt, 1e5 * std::pow(1.05, 3.5));
  EXPECT_FALSE(FreeStreamTotals(250, 1e5, std::nan(""), Air, Tt, Pt));
  EXPECT_TRUE(std::isnan(Tt) && std::isnan(Pt));
  EXPECT_TRUE(msgs->Messages().empty());
  // Asked again, the same answer.
  double Tt2 = 0, Pt2 = 0;
  ASSERT_TRUE(FreeStreamTotals(216.65, 22632, 600, Air, Tt, Pt));
  ASSERT_TRUE(FreeStreamTotals(216.65, 22632, 600, Air, Tt2, Pt2));
  EXPECT_EQ(Tt2, Tt);
  EXPECT_EQ(Pt2, Pt);
}

TEST_F(AtmosphereTest, StaticConditionsFollowIsentropicTables) {
  TScopedHeadlessMessages msgs;
  // Isentropic tables, gamma 1.4: M 0.5: T/T0 0.95238, p/p0 0.84302; M 1: 0.83333, 0.52828.
  struct Row { double M, tr, pr; };
  for (Row r : {Row{0.5, 0.95238, 0.84302}, Row{1.0, 0.83333, 0.52828}}) {
    double Ps, Ts, V, A;
    ASSERT_TRUE(GetStaticfromM(r.M, P_slst, T_slst, 1, Air, 1e-6, Ps, Ts, V, A, "t"));
    EXPECT_NEAR(Ts / T_slst, r.tr, 1e-3 * r.tr);
    EXPECT_NEAR(Ps / P_slst, r.pr, 1e-3 * r.pr);
    if (r.M == 1) {
      // Choked mass-flow function of air: W sqrt(Tt)/(Pt A) = 0.0404 (SI).
      EXPECT_NEAR(1 * std::sqrt(T_slst) / (P_slst * A), 0.0404, 0.0404e-3 * 1.5);
    }
    // The area found gives the same statics back.
    double Ps2, Ts2, M2, V2;
    ASSERT_TRUE(GetStatic(1, P_slst, T_slst, A * (r.M < 1 ? 1 : 1.0001), Air, 1e-8, Ps2, Ts2, M2, V2, "t"));
    EXPECT_NEAR(M2, r.M, r.M < 1 ? 1e-4 : 0.02);
    double Ps3, Ts3, M3, A3;
    ASSERT_TRUE(GetStaticfromV(V, P_slst, T_slst, 1, Air, 1e-6, Ps3, Ts3, M3, A3, "t"));
    EXPECT_NEAR(M3, r.M, 1e-4);
    EXPECT_NEAR(A3, A, 1e-4 * A);
  }
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST_F(AtmosphereTest, StationOptions) {
  TScopedHeadlessMessages msgs;
  TGasconditions gc = StandardAir;
  gc.W = 0;
  gc.A = 0.1;
  ASSERT_TRUE(GetStaticfromOption(gc, ssoArea, 1e-6, "s", true));
  EXPECT_EQ(gc.Ps, gc.Pt);
  EXPECT_EQ(gc.Mach, 0);
  gc.W = 10;
  gc.A = 0;
  ASSERT_TRUE(GetStaticfromOption(gc, ssoArea, 1e-6, "s", true));
  EXPECT_EQ(gc.Ps, 0);
  // Straight calls with zero flow or zero area do not divide by them.
  double Ps, Ts, M, V;
  ASSERT_TRUE(GetStatic(0, 2e5, 400, 0.1, Air, 1e-6, Ps, Ts, M, V, "s"));
  EXPECT_EQ(Ps, 2e5);
  EXPECT_EQ(M, 0);
  ASSERT_TRUE(GetStatic(5, 2e5, 400, 0, Air, 1e-6, Ps, Ts, M, V, "s"));
  EXPECT_EQ(V, 0);
  // Design point with a Mach number above 1 is refused.
  EXPECT_FALSE(CalcStaticProps(cmDesign, ssoMach, 1.5, 1e-6, "Nozzle", gc));
  ASSERT_FALSE(msgs->Messages().empty());
  EXPECT_EQ(msgs->Messages().back().Text, "Illegal value for Mach (=1.5)\r\nin Nozzle");
  // Design by Mach, then off-design by the area found.
  ASSERT_TRUE(CalcStaticProps(cmDesign, ssoMach, 0.4, 1e-8, "s", gc));
  const double A = gc.A;
  gc.Mach = 0;
  ASSERT_TRUE(CalcStaticProps(cmSteadyState, ssoMach, 0.9, 1e-8, "s", gc));
  EXPECT_EQ(gc.A, A);
  EXPECT_NEAR(gc.Mach, 0.4, 1e-4);
}

TEST_F(AtmosphereTest, CompressionAndExpansionAreConsistent) {
  TScopedHeadlessMessages msgs;
  TGasconditions in = StandardAir;
  TGasconditions out{};
  double etaIs = 0.85, etaPol = 0;
  ASSERT_TRUE(Compression(in, 10, 1e-8, false, "c", etaIs, etaPol, out));
  EXPECT_NEAR(out.H - in.H, (out.His - in.H) / 0.85, 1e-6);
  EXPECT_GT(etaPol, etaIs);  // polytropic above isentropic for compression
  TGasconditions out2{};
  double etaIs2 = 0;
  ASSERT_TRUE(Compression(in, 10, 1e-8, true, "c", etaIs2, etaPol, out2));
  EXPECT_NEAR(out2.Tt, out.Tt, 0.01);
  EXPECT_NEAR(etaIs2, 0.85, 1e-4);

  TGasconditions hot = StandardAir;
  hot.Tt = 1400;
  hot.Pt = 1.5e6;
  hot.H = FH(hot.Tt, hot.Composition);
  TGasconditions t1{}, t2{};
  double eIs = 0.9, ePol = 0;
  ASSERT_TRUE(TurbineExpansion_PR(hot, 4, 1e-8, false, "t", eIs, ePol, t1));
  EXPECT_LT(ePol, eIs);  // polytropic below isentropic for expansion
  double eIs2 = 0;
  ASSERT_TRUE(TurbineExpansion_PR(hot, 4, 1e-8, true, "t", eIs2, ePol, t2));
  EXPECT_NEAR(t2.Tt, t1.Tt, 0.01);
  EXPECT_NEAR(eIs2, 0.9, 1e-4);
  // Pressure ratio 1: no work, and the efficiency derived is the one given (in the limit of a
  // vanishing pressure ratio the polytropic and the isentropic efficiency coincide), at the
  // default accuracy too.
  for (const double Tol : {1e-3, 1e-8}) {
    SCOPED_TRACE(Tol);
    for (const bool Polytropic : {false, true}) {
      double Given = 0.9, Derived = 0;
      double& EtaIs = Polytropic ? Derived : Given;
      double& EtaPol = Polytropic ? Given : Derived;
      ASSERT_TRUE(TurbineExpansion_PR(hot, 1, Tol, Polytropic, "t", EtaIs, EtaPol, t1));
      EXPECT_EQ(Derived, Given);
      Given = 0.85;
      ASSERT_TRUE(Compression(in, 1, Tol, Polytropic, "c", EtaIs, EtaPol, out));
      EXPECT_EQ(Derived, Given);
      EXPECT_NEAR(out.Tt, in.Tt, 0.05);
    }
  }
  EXPECT_TRUE(msgs->Messages().empty());
  // An unreachable exit entropy (absurd polytropic efficiency) fails the polytropic compression
  // instead of returning success with the last estimate.
  double a = 0.85, tiny = 1e-3;
  EXPECT_FALSE(Compression(in, 10, 1e-8, true, "Comp", a, tiny, out));
  ASSERT_FALSE(msgs->Messages().empty());
  EXPECT_EQ(msgs->Messages().back().Text, "No convergence in GetTfromS iteration in\r\nComp");
}

TEST_F(AtmosphereTest, ConvergentNozzle) {
  TScopedHeadlessMessages msgs;
  const double Tt = 800, Pt = 3e5, A = 0.05;
  const double Ht = FH(Tt, Air);
  double Ps, Ts, Hs, M, V, W, Rho;
  ASSERT_TRUE(ConvDuct(Ht, Pt, Tt, 1e5, A, 1, Air, 1e-8, Ps, Ts, Hs, M, V, W, Rho, "n"));
  EXPECT_EQ(M, 1);
  const double g = FGm(Ts, Air);
  // Critical pressure ratio (2/(g+1))^(g/(g-1)) and the choked flow function at the throat gamma.
  EXPECT_NEAR(Ps / Pt, std::pow(2 / (g + 1), g / (g - 1)), 0.005);
  const double ideal = A * Pt / std::sqrt(Tt) * std::sqrt(g / FR(Air)) *
                       std::pow(2 / (g + 1), (g + 1) / (2 * (g - 1)));
  EXPECT_NEAR(W, ideal, 0.01 * ideal);
  ASSERT_TRUE(ConvDuct(Ht, Pt, Tt, 0.9 * Pt, A, 1, Air, 1e-8, Ps, Ts, Hs, M, V, W, Rho, "n"));
  EXPECT_EQ(Ps, 0.9 * Pt);
  EXPECT_LT(M, 1);
  EXPECT_NEAR(W, Rho * V * A, 1e-12);
  EXPECT_TRUE(msgs->Messages().empty());
}

// Stations hotter than 3000 K take the temperature of their enthalpy: a compression that heats
// the gas, and a choked convergent nozzle whose sonic throat satisfies the energy equation
// Ht = h(Ts) + a(Ts)^2/2 below its total temperature.
TEST_F(AtmosphereTest, HotStationsTakeTheTemperatureOfTheirEnthalpy) {
  TScopedHeadlessMessages msgs;
  TGasconditions in = StandardAir;
  in.Tt = 2900;
  in.Pt = 2e5;
  in.H = FH(in.Tt, in.Composition);
  TGasconditions out{};
  double EtaIs = 0.85, EtaPol = 0;
  ASSERT_TRUE(Compression(in, 3, 1e-8, false, "c", EtaIs, EtaPol, out));
  EXPECT_GT(out.Ttis, 3000);
  EXPECT_GT(out.Tt, out.Ttis);  // the losses heat the gas beyond the isentropic end point
  EXPECT_NEAR(FH(out.Tt, Air), out.H, 1e-6 * out.H);
  EXPECT_NEAR(FS(out.Ttis, out.Pt, Air), FS(in.Tt, in.Pt, Air), 1e-6 * FS(in.Tt, in.Pt, Air));

  for (const double Tt : {2500.0, 3900.0, 5000.0}) {
    SCOPED_TRACE(Tt);
    const double Ht = FH(Tt, Air), Pt = 1e6;
    double Ps, Ts, Hs, M, V, W, Rho;
    ASSERT_TRUE(ConvDuct(Ht, Pt, Tt, 1e5, 0.05, 1, Air, 1e-8, Ps, Ts, Hs, M, V, W, Rho, "n"));
    EXPECT_EQ(M, 1);
    EXPECT_LT(Ts, 0.9 * Tt);
    EXPECT_NEAR(V, FCs(Ts, Air), 1e-6 * V);
    EXPECT_NEAR(FH(Ts, Air) + V * V / 2, Ht, 1e-6 * Ht);
  }
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST_F(AtmosphereTest, VacuumAndZeroStatesFailWithTheRoutinesMessage) {
  // An exhaust to vacuum, a zero end temperature or a NaN: false with the isentropic routine's
  // own message naming the value, never an exception.
  const double Tt = 800, Pt = 3e5, Ht = FH(Tt, Air);
  const double NaN = std::nan("");
  double Ts, Hs, M, V, W, Rho, Ps, T2, P2;
  struct TCase {
    const char* What;
    std::function<bool()> Call;
    const char* Routine;
  };
  const TCase Cases[] = {
      {"Expansion to Ps 0",
       [&] { return Expansion(Ht, Pt, Tt, 0, Air, 1e-8, Ts, Hs, M, V, "Nozzle"); }, "GetTis"},
      {"ConvDuct to Pamb 0",
       [&] {
         return ConvDuct(Ht, Pt, Tt, 0, 0.05, 1, Air, 1e-8, Ps, Ts, Hs, M, V, W, Rho, "Nozzle");
       },
       "GetTis"},
      {"GetTis to P2 0", [&] { return GetTis(Pt, Tt, 0, Air, 1e-8, T2, "Nozzle"); }, "GetTis"},
      {"GetTis to P2 NaN", [&] { return GetTis(Pt, Tt, NaN, Air, 1e-8, T2, "Nozzle"); }, "GetTis"},
      {"GetPis to T2 0", [&] { return GetPis(Pt, Tt, 0, Air, 1e-8, P2, "Nozzle"); }, "GetPis"},
      {"Expansion_to_Ts 0",
       [&] { return Expansion_to_Ts(Ht, Pt, Tt, 287, 0.05, 0, Air, 1e-8, Ps, Hs, V, W, "Nozzle"); },
       "GetPis"},
      {"GetTfromS at P 0", [&] { return GetTfromS(7000, 0, Air, 1e-8, T2, "Nozzle"); },
       "GetTfromS"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TScopedHeadlessMessages msgs;
    bool Ok = true;
    EXPECT_NO_THROW(Ok = c.Call());
    EXPECT_FALSE(Ok);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    const TMessageRecord& m = msgs->Messages()[0];
    const std::string Head =
        std::string("No convergence in ") + c.Routine + " iteration in\r\nNozzle\r\n(";
    EXPECT_EQ(m.Text.rfind(Head, 0), 0u) << m.Text;
    EXPECT_EQ(m.HelpCtx, 81401);
  }
}

TEST_F(AtmosphereTest, CorrectionFactorsOfStandardAir) {
  TGasconditions gc = StandardAir;
  gc.W = 50;
  CalcCorrectionParameters(gc, true);
  EXPECT_NEAR(gc.RTtheta, 1, 1e-15);
  EXPECT_NEAR(gc.Delta, 1, 1e-15);
  EXPECT_NEAR(gc.FlowCorrectionFactor, 1, 1e-12);
  EXPECT_NEAR(gc.RotorspeedCorrectionFactor, 1, 1e-12);
  EXPECT_NEAR(gc.RNI, 1, 1e-3);
  EXPECT_NEAR(gc.Wc, 50, 1e-10);
  EXPECT_EQ(gc.Wgas, 50);
  gc.FARat = 0.02;
  EXPECT_NEAR(FARout(gc, Wf_from_FAR(gc, 0.03)), 0.03, 1e-15);
  gc.W = 0;
  EXPECT_EQ(FARout(gc, 1), 0.02);
}

}  // namespace
}  // namespace vyn
