// The compressor's options and edges: its solver states and errors by speed and map option, the
// map options that run without a beta state, heat into the compression, liquid water at the
// entry, and what it reports for divisors and numbers that cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "turbofixture.h"

namespace vyn::turbotest {
namespace {

bool AnyMessageStarts(TTurboModel& G, const std::string& Start) {
  for (const TMessageRecord& R : G.Msgs->Messages())
    if (R.Text.rfind(Start, 0) == 0) return true;
  return G.M.LastErrorMessage.rfind(Start, 0) == 0;
}

TEST(CompressorOptions, StatesAndErrorsBySpeedAndMapOption) {
  struct TCase {
    const char* Name;
    int Speed, MapOption;
    bool NoWErrEq;
    std::vector<std::string> States, Errors;
  };
  const TCase Cases[] = {
      {"free state speed", 0, 0, false, {"rotor speed", "map beta value"}, {"W-Wmap"}},
      {"user specified speed", 1, 0, false, {"map beta value"}, {"W-Wmap"}},
      {"speed from the shaft", 2, 0, false, {"map beta value"}, {"W-Wmap"}},
      {"operating line", 1, 1, false, {}, {"W-Wmap"}},
      {"no mass flow equation", 1, 0, true, {"map beta value"}, {}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TComprModel G;
    G.C.ModelOpt().SetItemIndex(T.Speed);
    G.C.MapOptionsRadioGrpFld().SetItemIndex(T.MapOption);
    G.C.NoWErrEq().SetChecked(T.NoWErrEq);
    G.Prepare(cmSteadyState);  // refuses unequal counts, which some of these are on their own
    std::vector<std::string> States, Errors;
    for (int i = 1; i <= G.M.Nstates; ++i) States.push_back(G.M.StateDescription(i));
    for (int i = 1; i <= G.M.Nerrors; ++i) Errors.push_back(G.M.ErrorDescription(i));
    EXPECT_EQ(States, T.States);
    EXPECT_EQ(Errors, T.Errors);
    // The speed state is the shaft's; the other options leave the shaft without one.
    EXPECT_EQ(G.C.Shaft->istate, T.Speed == 0 ? G.C.istateN : -1);
    TStrings Lines;
    G.C.StateErrorInfoToLines(Lines);
    int Listed = 0;
    for (const std::string& L : Lines) Listed += L.rfind("State", 0) == 0 || L.rfind("Error", 0) == 0;
    EXPECT_EQ(Listed, static_cast<int>(T.States.size() + T.Errors.size()));
  }
}

// On the operating line the map beta is fixed (1): without the flow equation the point needs no
// iteration, and the flow error and no surge margin are what it reports.
TEST(CompressorOptions, OperatingLineWithoutFlowEquation) {
  TComprModel G;
  G.C.Osm().SetChecked(true);
  G.C.MapOptionsRadioGrpFld().SetItemIndex(1);  // the option's click sets the design beta
  EXPECT_EQ(G.C.Betamapdes().Value(), 1);
  G.C.NoWErrEq().SetChecked(true);
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  G.Src.W = 19;
  ASSERT_TRUE(G.SteadyState()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.M.Nstates, 0);
  EXPECT_EQ(G.C.Betamap, 1);
  EXPECT_NEAR(G.C.Werror, (19.0 - 20) / 20, 1e-9);  // the map still passes the design flow
  EXPECT_TRUE(std::isnan(G.C.SurgeMargin));  // no map, no surge line: no margin
}

TEST(CompressorOptions, NoMapRunsTheDesignPointOnly) {
  TComprModel G;
  G.C.MapOptionsRadioGrpFld().SetItemIndex(2);
  G.C.NoWErrEq().SetChecked(true);  // (a turbine would drop its flow equation instead)
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  EXPECT_FALSE(G.C.Map->MapScaled);
  EXPECT_EQ(G.C.Map->SF[5], 1);
  EXPECT_EQ(G.C.PRmap, 6.92);
  EXPECT_FALSE(G.SteadyState());
  EXPECT_TRUE(AnyMessageStarts(G, "\"No map\" option selected in Nr. "));
}

// Heat into the gas: a heat sink acts at every point, heat soakage only while the metal lags in
// a transient. Either way the exit enthalpy flow is the entry's plus work plus heat.
TEST(CompressorOptions, HeatIntoTheCompression) {
  TComprModel G;
  G.C.NoWErrEq().SetChecked(true);  // points at design beta: no iteration needed
  G.C.MapOptionsRadioGrpFld().SetItemIndex(1);
  G.C.Betamapdes().SetValue(0.5);
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  ASSERT_TRUE(G.SteadyState());
  const double P0 = G.C.dHWadiab, T0 = G.C.Out1.Tt;
  auto Balance = [&] {
    const TComprform& C = G.C;
    return C.Out1.W * C.Out1.H - C.Wcomp * C.In1.H - C.dHWadiab - C.Qtotal;
  };

  G.C.HeatX().SetChecked(true);  // soakage alone, steady state: no heat
  ASSERT_TRUE(G.Design() && G.SteadyState());
  EXPECT_EQ(G.C.Qtotal, 0);
  EXPECT_NEAR(G.C.Out1.Tt, T0, 1e-9);

  G.C.HeatX().SetChecked(false);
  G.C.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
  TNumGrid& Grid = G.C.Flow1HeatSinkNumGrid();
  Grid.SetCheckedStatus(17, 1, true);  // a user specified heat flow of 200 kW into the gas
  Grid.SetDValues(16, 1, 2e5);
  ASSERT_TRUE(G.Design() && G.SteadyState()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.C.Qtotal, 2e5);
  EXPECT_NEAR(Balance(), 0, 1e-3);
  // Half the heat enters before the compression and is compressed with the gas.
  EXPECT_GT(G.C.dHWadiab, P0 + 0.5 * 2e5 * (T0 / 288.15 - 1) * 0.9);
  EXPECT_GT(G.C.Out1.Tt, T0 + 5);

  G.C.HeatSinkFlow1EnabledCheckFld().SetChecked(false);
  G.C.HeatX().SetChecked(true);
  ASSERT_TRUE(G.Design() && G.SteadyState());
  G.M.dt = 0.05;
  G.Src.Tt = 320;  // the gas warms at once, the metal lags: it takes heat from the gas
  ASSERT_TRUE(G.M.Calc(cmTransient)) << G.M.LastErrorMessage;
  EXPECT_LT(G.C.Qhsoak, 0);
  EXPECT_EQ(G.C.Qtotal, G.C.Qhsoak);
  EXPECT_NEAR(Balance(), 0, 1e-3);
}

// In a transient the exit volume stores gas while the pressure rises: what leaves is less than
// what the compressor delivers by about V / (gamma R T) dP/dt (isentropic filling).
TEST(CompressorOptions, VolumeDynamicsStoreGasInTransients) {
  TComprModel G;
  G.C.NoWErrEq().SetChecked(true);
  G.C.MapOptionsRadioGrpFld().SetItemIndex(1);
  G.C.Betamapdes().SetValue(0.5);
  G.C.Voldyn().SetChecked(true);
  G.C.Volume().SetValue(0.2);
  ASSERT_TRUE(G.Design() && G.SteadyState()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.C.Mdot, 0);
  EXPECT_NEAR(G.C.Out1.W, G.C.Wcomp, 1e-9);
  const double Pin0 = G.C.In1.Pt, Pout0 = G.C.Out1.Pt;
  G.M.dt = 0.05;
  G.Src.Pt *= 1.05;
  ASSERT_TRUE(G.M.Calc(cmTransient)) << G.M.LastErrorMessage;
  const TComprform& C = G.C;
  const double dPdt = ((C.In1.Pt + C.Out1.Pt) - (Pin0 + Pout0)) / 2 / 0.05;
  const double T = (C.In1.Tt + C.Out1.Tt) / 2;
  const double Expected = 0.2 / (1.4 * 287.05 * T) * dPdt;
  EXPECT_GT(C.Mdot, 0.7 * Expected);
  EXPECT_LT(C.Mdot, 1.3 * Expected);
  EXPECT_NEAR(C.Out1.W, C.Winvoldyn - C.Mdot, 1e-6);
}

// Liquid water in the entry passes beside the gas the map is scaled to: at the design point the
// exit carries the entry flow, and the flow error is zero.
TEST(CompressorOptions, LiquidWaterAtTheEntryKeepsTheMassFlow) {
  TComprModel G;
  for (double& x : G.Src.Comp) x *= 0.98;
  G.Src.Comp[gtH2Ol] = 0.02;
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  EXPECT_NEAR(G.C.In1.Wliquid, 0.4, 1e-12);
  EXPECT_NEAR(G.C.Out1.W, 20, 1e-9);
  EXPECT_NEAR(G.C.Werror, 0, 1e-12);
  EXPECT_NEAR(G.C.Map->SF[3] * G.C.Wcmapdes, G.C.In1des.Wgasc, 1e-9);
}

// A divisor of zero or a number that is none is reported naming it, and the point fails.
TEST(CompressorOptions, UnusableDivisorsAndNumbersAreReported) {
  struct TCase {
    const char* Name;
    std::function<void(TComprform&)> Set;
    const char* Message;
  };
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const TCase Cases[] = {
      // (The field takes no 0; a formula is read past it.)
      {"gear ratio 0", [](TComprform& C) { C.GearRatioNumFld().SetText("0*1"); },
       "Gear ratio is zero in Nr. "},
      {"speed scale factor NaN", [&](TComprform& C) { C.SetPropertyValue("SFnc", NaN); },
       "Map rotor speed scale factor is not a number in Nr. "},
      {"pressure ratio scale factor NaN", [&](TComprform& C) { C.SetPropertyValue("SFpr", NaN); },
       "Scaled pressure ratio is not a number in Nr. "},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TComprModel G;
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    T.Set(G.C);
    EXPECT_FALSE(G.SteadyState());
    EXPECT_TRUE(AnyMessageStarts(G, T.Message)) << G.M.LastErrorMessage;
  }
  // A scaled pressure ratio below 1e-14 is held there.
  TComprModel G;
  ASSERT_TRUE(G.Design());
  G.C.SetPropertyValue("SFpr", -10);
  G.SteadyState();
  EXPECT_EQ(G.C.PR, 1e-14);
  // A design map speed of 0 cannot scale the map.
  TComprModel H;
  H.C.Ncmapdes().SetValue(0);
  EXPECT_FALSE(H.Design());
  EXPECT_TRUE(AnyMessageStarts(H, "Map design rotor speed is zero in Nr. "));
}

}  // namespace
}  // namespace vyn::turbotest
