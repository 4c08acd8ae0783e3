// The gas generator governor on a stub engine whose turbine power is proportional to the fuel
// flow: the rotor's answer to a load step against the linear analytic solutions (first order with
// droop only, second order with integral gain), the design point, steady states with and without
// full trim, the flat rating and demand limits, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "govfixture.h"

namespace vyn::govtest {
namespace {

// The governor's gains in SI: shown values (per bar) times 1e-5, scaled by the design Wf/Pb over
// the schedule's reference.
struct TGains {
  double SF, Droop, Integr;  // -, kg/s/Pa per %, kg/s/Pa per % s
};
TGains GainsOf(double Wfdes, double Pb, double RefShown, double PropShown, double IntegrShown) {
  const double SF = Wfdes / Pb / (RefShown * 1e-5);
  return {SF, SF * PropShown * 1e-5, SF * IntegrShown * 1e-5};
}

// A load step dP on the governed rotor. Linearised about the design speed (x = N% - 100):
//     Mr x' = Kp Wf - P_load,   Wf = Wfdes + Pb (-Kd x + trim),   trim' = -Ki x
// Droop only: Mr x' + Kp Pb Kd x = -dP, a first-order lag with
//     tau = Mr / (Kp Pb Kd),   x_inf = -dP / (Kp Pb Kd).
// With integral gain: Mr x'' + Kp Pb Kd x' + Kp Pb Ki x = 0, x(0) = 0, x'(0) = -dP / Mr:
//     wn^2 = Kp Pb Ki / Mr,   2 zeta wn = Kp Pb Kd / Mr,
//     x = -(dP / Mr) / wd exp(-zeta wn t) sin(wd t),   wd = wn sqrt(1 - zeta^2).
struct TDynamicsCase {
  const char* Name;
  const char* Integr;   // shown integral gain
  bool FullTrim;        // full-trim steady state before the transient
};

TEST(GasGeneratorGovernor, LoadStepAnswersAsTheLinearAnalyticSolution) {
  const TDynamicsCase Cases[] = {{"droop only", "0", false},
                                 {"droop and integral gain", "0.0003", true}};
  for (const TDynamicsCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGovernedShaft G;
    TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", C.Integr, "0");
    Gov.StStFullTrim().SetChecked(C.FullTrim);
    ASSERT_TRUE(G.Design());
    ASSERT_TRUE(G.SteadyState());
    ASSERT_NEAR(G.Nperc(), 100, 1e-9);

    const double Kp = G.Turb.Kp, Pb = G.Rotor.Pb;
    const TGains K = GainsOf(0.4, Pb, 0.02, 0.0001, std::atof(C.Integr));
    const double Mr = RotorMass(1, 10000);
    const double dP = 1e4;  // W, a quarter per cent of the design power
    G.Load.Input2().SetValue(Kp * 0.4 + dP);

    const double KdTot = Kp * Pb * K.Droop, KiTot = Kp * Pb * K.Integr;
    double Amplitude = 0, MaxDeviation = 0;
    if (KiTot == 0) {
      const double Tau = Mr / KdTot, Xinf = -dP / KdTot;
      Amplitude = std::abs(Xinf);
      const double dt = Tau / 100;
      for (int n = 1; n <= 500; ++n) {
        ASSERT_TRUE(G.Step(dt)) << n;
        const double Ref = Xinf * (1 - std::exp(-n * dt / Tau));
        MaxDeviation = std::max(MaxDeviation, std::abs(G.Nperc() - 100 - Ref));
      }
      EXPECT_NEAR(G.Nperc() - 100, Xinf, 0.01 * Amplitude);
    } else {
      const double Wn = std::sqrt(KiTot / Mr), Zeta = KdTot / Mr / (2 * Wn);
      ASSERT_LT(Zeta, 1);
      const double Wd = Wn * std::sqrt(1 - Zeta * Zeta);
      const double dt = 1 / (Wn * 400);
      const int Steps = int(2 * std::numbers::pi / Wd / dt);  // one period
      for (int n = 1; n <= Steps; ++n) {
        ASSERT_TRUE(G.Step(dt)) << n;
        const double t = n * dt;
        const double Ref = -(dP / Mr) / Wd * std::exp(-Zeta * Wn * t) * std::sin(Wd * t);
        Amplitude = std::max(Amplitude, std::abs(Ref));
        MaxDeviation = std::max(MaxDeviation, std::abs(G.Nperc() - 100 - Ref));
      }
    }
    EXPECT_LT(MaxDeviation, 0.01 * Amplitude);
  }
}

TEST(GasGeneratorGovernor, DesignPointGivesTheDesignFuelFlowExactly) {
  for (bool Corrected : {false, true}) {
    TGovernedShaft G;
    G.Rotor.Tcorr = 310;  // a correction temperature that is not the standard one
    TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0.0003", "0.001");
    Gov.CorrectedWfPb().SetChecked(Corrected);
    Gov.CorrectedN_in_gov_and_acdecsched().SetChecked(Corrected);
    Gov.Owfpb().SetChecked(true);
    ASSERT_TRUE(G.Design()) << Corrected;
    EXPECT_EQ(Gov.Nerror, 0);
    EXPECT_EQ(Gov.WfPbtrim, 0);
    EXPECT_EQ(Gov.Wfcalc, 0.4);
    EXPECT_EQ(Gov.Wf_ctrl, 0.4);
    const double Theta = Corrected ? std::sqrt(310 / 288.15) : 1;
    EXPECT_DOUBLE_EQ(Gov.WfPbdes, 0.4 / 15e5 / Theta);
    EXPECT_DOUBLE_EQ(Gov.SFwfpb, Gov.WfPbdes / 0.02e-5);
    // Wf/Pb is output in kg/s per bar.
    EXPECT_DOUBLE_EQ(G.Output("WfPb_gov"), Gov.WfPbdes * 1e5);
  }
}

TEST(GasGeneratorGovernor, SteadyStateDroopsUnlessFullyTrimmed) {
  for (bool FullTrim : {false, true}) {
    TGovernedShaft G;
    TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0.0003", "0");
    Gov.StStFullTrim().SetChecked(FullTrim);
    ASSERT_TRUE(G.Design());
    const double dP = 1e4;
    G.Load.Input2().SetValue(G.Turb.Kp * 0.4 + dP);
    ASSERT_TRUE(G.SteadyState()) << FullTrim;
    // The fuel flow meets the load exactly either way.
    EXPECT_NEAR(G.Comb.Wf, 0.4 + dP / G.Turb.Kp, 1e-9);
    const TGains K = GainsOf(0.4, G.Rotor.Pb, 0.02, 0.0001, 0);
    const double Droop = -dP / (G.Turb.Kp * G.Rotor.Pb * K.Droop);  // % speed
    EXPECT_NEAR(G.Nperc() - 100, FullTrim ? 0 : Droop, 1e-6) << FullTrim;
    EXPECT_EQ(G.M.Nstates, FullTrim ? 2 : 1);
  }
}

TEST(GasGeneratorGovernor, FlatRatingLimitsTheDemand) {
  // The demand is held to Nschedmax min(1, sqrt(T / FRT)), T the compressor entry temperature.
  for (double T : {300.0, 250.0}) {
    TGovernedShaft G;
    G.Rotor.Tcorr = T;
    TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
    G.SetRows(Gov.Ndemgrid(), {{"0", "0"}, {"120", "110"}});
    Gov.AutoFRlimit().SetChecked(true);
    Gov.FRT().SetValue(288.15);
    Gov.Input1des().SetValue(120);  // the schedule's top, 110 %
    ASSERT_TRUE(G.Design());
    EXPECT_DOUBLE_EQ(Gov.Ndem, T > 288.15 ? 110 : 110 * std::sqrt(T / 288.15)) << T;
  }
}

TEST(GasGeneratorGovernor, ZeroDemandGivesZeroFuelWithinTheAbsoluteLimits) {
  TGovernedShaft G;
  TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
  Gov.WfminNumFld().SetValue(0.05);
  ASSERT_TRUE(G.Design());
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  G.M.ResetDesignState();
  Gov.Input1().SetValue(0);  // PLA 0: no demand
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(Gov.Ndem, 0);
  EXPECT_EQ(Gov.Wfcalc, 0);
  EXPECT_EQ(Gov.Wf_ctrl, 0.05);  // Wf min still applies
  EXPECT_EQ(G.Comb.Wf, 0.05);
}

TEST(GasGeneratorGovernor, RefusesWhatItCannotGovern) {
  struct TRefusal {
    const char* What;
    std::function<void(TGovernedShaft&, TGovctrlForm&)> Spoil;
    const char* Message;
    int HelpCtx;
  };
  const TRefusal Refusals[] = {
      {"no shaft", [](TGovernedShaft&, TGovctrlForm& Gov) { Gov.ShaftID().SetText(""); },
       "No shaft nr. or suffix specified in", 86105},
      {"unknown shaft", [](TGovernedShaft&, TGovctrlForm& Gov) { Gov.ShaftID().SetText("9"); },
       "Shaft 9 in", 86102},
      {"no Pb bleed", [](TGovernedShaft&, TGovctrlForm& Gov) { Gov.Pbbleednr().SetValue(7); },
       "Pb Bleed nr. (=7)", 86103},
      {"no combustor",
       [](TGovernedShaft& G, TGovctrlForm& Gov) {
         // The control link moved to the stub turbine.
         G.CombPanel.GetLink(ltCtrlin)->Unlink();
         G.CombPanel.Cctrl = nullptr;
         G.Link(*Gov.Owner(), ltCtrlout, G.TurbPanel, ltCtrlin);
       },
       "not properly linked to combustor", 86101},
      {"combustor not on fuel flow",
       [](TGovernedShaft& G, TGovctrlForm&) { G.Comb.DesSpecOpt().SetItemIndex(cpstTIT); },
       "must have \"Specify fuel\" option set in design data", 86106},
  };
  for (const TRefusal& R : Refusals) {
    TGovernedShaft G;
    TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
    R.Spoil(G, Gov);
    EXPECT_FALSE(G.Design()) << R.What;
    EXPECT_TRUE(G.Told(R.Message, R.HelpCtx)) << R.What;
  }
}

TEST(GasGeneratorGovernor, MissingPbBleedOffDesignIsToldNotSilent) {
  TGovernedShaft G;
  G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
  ASSERT_TRUE(G.Design());
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  G.M.ResetDesignState();
  G.Rotor.PbBleedNr = 2;  // the burner pressure bleed went elsewhere
  G.M.Bleeds.front()->Nr = 2;
  EXPECT_FALSE(G.M.Calc(cmSteadyState));
  EXPECT_TRUE(G.Told("Pb Bleed nr. (=1)", 86103));
}

TEST(GasGeneratorGovernor, DecelerationAboveAccelerationStopsTheTrim) {
  TGovernedShaft G;
  TGovctrlForm& Gov = G.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
  G.SetRows(Gov.AccelDecelGrid(), {{"0", "0.01", "0.05"}, {"200", "0.01", "0.05"}});
  EXPECT_FALSE(G.Design());
  // The governor, its table and both limits are named.
  EXPECT_TRUE(G.Told(Gov.ShownName() + ": the Accel/Decel Schedules table (AccelDecelGrid) at N "));
  EXPECT_TRUE(G.Told("gives Wf/Pb min 0.05"));
  EXPECT_TRUE(G.Told(" above Wf/Pb max 0.01"));
}

}  // namespace
}  // namespace vyn::govtest
