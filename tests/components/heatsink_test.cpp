// The heat sink: its temperature state and heat balance error, converged by the model's solver
// with a gas path component charging it; its first-order response in a transient against the
// analytic one; heat to other heat sinks and to outside conditions; the component check; the
// Imperial conductivity unit.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

// Source (300 K) -> Duct, whose flow 1 exchanges heat with the heat sink HS through one row:
// h_conv = Nu k_gas / D_re = 10 x 0.03 / 0.1 = 3 W/m2K, the wall k_mat / d_mat = 5000 W/m2K in
// series, A_ht = 10 m2: h A = 10 / (1/3 + 1/5000) = 29.982 W/K. With M Cp = 300 J/K the heat sink
// has the time constant M Cp / (h A) = 10.006 s.
struct THeatSinkModel : TSourceDuct {
  TVyncomp& HSPanel = Add("HS", "THeatSinkform", {}, ctNoLink);
  THeatSinkform& HS = Form<THeatSinkform>(HSPanel);
  static constexpr double hA = 10 / (1.0 / 3 + 1.0 / 5000);
  static constexpr double MCp = 300;

  explicit THeatSinkModel(bool WithRow = true) {
    M.Options.IterOptions.Acrcy = 1e-9;
    HS.QtotalNormFactorNumFld().SetValue(1);  // the error in W
    HS.HeatSinkCpNumFld().SetValue(300);
    HS.HeatSinkMassNumFld().SetValue(1);
    if (!WithRow) return;
    Duct.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
    TNumGrid& G = Duct.Flow1HeatSinkNumGrid();
    G.SetCells(0, 1, "HS");
    const std::pair<int, double> Row[] = {{1, 10}, {2, 0.1}, {3, 0.1}, {5, 0.03},
                                          {9, 0.01}, {10, 50}, {13, 0}};
    for (const auto& [Col, Value] : Row) G.SetDValues(Col, 1, Value);
    G.SetCells(7, 1, "10");
  }
  // Design point, then the off-design state at the design point (states relative to it).
  void DesignAndSteadyState() {
    ASSERT_TRUE(Prepare(cmDesign));
    M.ResetDesignState();
    ASSERT_TRUE(M.CalcNewState(cmDesign, false));
    ASSERT_TRUE(M.DefineStatesAndErrors(cmSteadyState, stODstates));
    M.ResetDesignState();
    ASSERT_TRUE(M.CalcNewState(cmSteadyState, false));
  }
};

TEST(HeatSink, DesignPointTakesTheGasTemperatureAndOffDesignStartsThere) {
  THeatSinkModel G;
  G.DesignAndSteadyState();
  EXPECT_NEAR(G.HS.Tdes_heatsink, 300, 1e-6);
  EXPECT_NEAR(G.HS.T_heatsink, 300, 1e-6);
  EXPECT_NEAR(G.M.State(G.HS.istateT), 1, 1e-9);
  EXPECT_EQ(G.HS.Heatfluxcount, 1);
  EXPECT_NEAR(G.Duct.Qheatsinkflow1, 0, 1e-6);
}

TEST(HeatSink, WithoutHeatFlowsOrDisabledItStaysAtItsReference) {
  {
    THeatSinkModel G(false);  // nobody exchanges heat with it
    ASSERT_TRUE(G.Prepare(cmDesign));
    G.M.ResetDesignState();
    ASSERT_TRUE(G.M.CalcNewState(cmDesign, false));
    EXPECT_NEAR(G.M.State(G.HS.istateT), 1, 1e-9);
    EXPECT_NEAR(G.HS.T_heatsink, 500, 1e-6);  // "Temperature 1st guess"
  }
  THeatSinkModel G;
  G.HS.EnabledCheckFld().SetChecked(false);
  ASSERT_TRUE(G.Prepare(cmDesign));
  G.M.ResetDesignState();
  ASSERT_TRUE(G.M.CalcNewState(cmDesign, false));
  EXPECT_NEAR(G.M.State(G.HS.istateT), 1, 1e-9);
  EXPECT_EQ(G.HS.T_heatsink, 0);
  EXPECT_EQ(G.HS.Heatfluxcount, 0);  // not charged
  EXPECT_EQ(G.Duct.Qheatsinkflow1, 0);
}

TEST(HeatSink, ErrorIsTheHeatSumOverTheNormalizationFactorOrPlainWithout) {
  for (double Factor : {1000.0, 0.0}) {
    THeatSinkModel G;
    G.HS.QtotalNormFactorNumFld().SetValue(Factor);
    ASSERT_TRUE(G.Prepare(cmSteadyState));
    G.M.ResetDesignState();
    G.HS.Tdes_heatsink = 400;  // 100 K above the gas: it gives h A 100 W
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    const double Q = -THeatSinkModel::hA * 100;
    EXPECT_NEAR(G.HS.Qtotal, Q, 1e-6);
    EXPECT_NEAR(G.M.Error(G.HS.ierrorQ), Factor > 0 ? Q / Factor : Q, 1e-9) << Factor;
    EXPECT_NEAR(G.Duct.Qheatsinkflow1, -Q, 1e-6);  // the gas takes what the heat sink gives
  }
}

TEST(HeatSink, TransientFollowsTheFirstOrderResponseToAGasTemperatureStep) {
  THeatSinkModel G;
  G.DesignAndSteadyState();
  G.Src.Tt = 400;
  const double dt = 0.25, Tau = THeatSinkModel::MCp / THeatSinkModel::hA;
  double Euler = 300;  // the backward-difference balance: MCp (T1 - T0)/dt = hA (Tg - T1)
  for (int n = 1; n <= 40; ++n) {
    ASSERT_TRUE(G.Step(dt)) << n;
    Euler = (Euler + dt / Tau * 400) / (1 + dt / Tau);
    ASSERT_NEAR(G.HS.T_heatsink, Euler, 1e-5) << n;
  }
  // The continuous response 400 - 100 exp(-t/Tau), within the step's first-order error.
  const double Exact = 400 - 100 * std::exp(-10 / Tau);
  EXPECT_NEAR(G.HS.T_heatsink, Exact, 0.6);
  EXPECT_NEAR(G.HS.Qdyn, THeatSinkModel::hA * (400 - G.HS.T_heatsink), 1e-3);
}

TEST(HeatSink, TransientInitialTemperature) {
  for (double Init : {0.0, 1.0, 600.0}) {
    THeatSinkModel G;
    G.HS.TransInitTempNumFld().SetValue(Init);
    G.DesignAndSteadyState();
    ASSERT_TRUE(G.HS.InitTransient());
    const double Start = Init > 1 ? Init : 300;
    EXPECT_NEAR(G.HS.T_heatsink, Start, 1e-6) << Init;
    EXPECT_NEAR(G.M.ConvState(G.HS.istateT), Start / 300, 1e-9);
    ASSERT_TRUE(G.Step(0.25));
    // It starts cooling from there: no derivative was left over from the jump.
    EXPECT_LT(G.HS.T_heatsink, Start + 1e-9);
    if (Init > 1) {
      EXPECT_GT(G.HS.T_heatsink, 590);
    }
  }
}

// ---- other heat sinks ---------------------------------------------------------------------------

struct TTwoSinks : TGasPathModel {
  TVyncomp& P1 = Add("HS1", "THeatSinkform", {}, ctNoLink);
  TVyncomp& P2 = Add("HS2", "THeatSinkform", {}, ctNoLink);
  THeatSinkform& HS1 = Form<THeatSinkform>(P1);
  THeatSinkform& HS2 = Form<THeatSinkform>(P2);
  // HS1 names HS2 with conductance H; with UserQ the row gives Q instead.
  void Row(THeatSinkform& From, const char* To, double H, bool User = false, double Q = 0) {
    From.HXtoOtherHSenabledCheckFld().SetChecked(true);
    TNumGrid& Grid = From.OtherHSHXNumGrid();
    Grid.SetCells(0, 1, To);
    Grid.SetDValues(1, 1, H);
    Grid.SetDValues(2, 1, Q);
    Grid.SetCheckedStatus(3, 1, User);
  }
  void Begin() {
    ASSERT_TRUE(HS1.CalcInit());
    ASSERT_TRUE(HS2.CalcInit());
    for (THeatSinkform* F : {&HS1, &HS2}) ASSERT_TRUE(F->CalcListBegin(cmSteadyState));
    HS1.T_heatsink = 500;
    HS2.T_heatsink = 400;
  }
};

TEST(HeatSink, HeatBetweenHeatSinksIsConserved) {
  for (bool User : {false, true}) {
    TTwoSinks G;
    G.Row(G.HS1, "HS2", 2, User, 50);
    G.Begin();
    ASSERT_TRUE(G.HS1.Calc(cmSteadyState));
    const double Q = User ? 50 : 2 * (400 - 500);  // into HS1
    EXPECT_DOUBLE_EQ(G.HS1.Q_to_otherhs_total, Q);
    // What one takes the other gives, also with a given Q.
    EXPECT_DOUBLE_EQ(G.HS2.Q_from_otherhs_total, -Q);
  }
}

TEST(HeatSink, AnOtherHeatSinkRowThatCannotBeCalculatedFailsTheEvaluation) {
  {
    TTwoSinks G;
    G.Row(G.HS1, "Nobody", 2);
    G.Begin();
    EXPECT_FALSE(G.HS1.Calc(cmSteadyState));
    EXPECT_EQ(G.Msgs->Messages().back().Text,
              "Invalid heat sink component ('Nobody') specified in other heat sink\r\nheat "
              "transfer table, row 1 in Nr. 0 Component: HS1");
  }
  TTwoSinks G;
  G.Row(G.HS1, "HS2", 2);
  G.Begin();
  G.HS2.T_heatsink = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(G.HS1.Calc(cmSteadyState));
  EXPECT_EQ(G.Msgs->Messages().back().Text,
            "Cannot calculate Q to other heat sinks\r\nin Nr. 0 Component: HS1");
}

TEST(HeatSink, CrossLinkedHeatSinksFailTheCheck) {
  TTwoSinks G;
  G.Row(G.HS1, "HS2", 2);
  EXPECT_TRUE(G.HS1.CheckComponent(cmSteadyState));
  G.Row(G.HS2, "HS1", 2);
  EXPECT_FALSE(G.HS1.CheckComponent(cmSteadyState));
  EXPECT_EQ(G.Msgs->Messages().back().Text.rfind("Heat sinks Nr. 0 Component: HS1\r\n       and "
                                                 "Nr. 0 Component: HS2",
                                                 0),
            0u);
  G.HS2.HXtoOtherHSenabledCheckFld().SetChecked(false);
  EXPECT_TRUE(G.HS1.CheckComponent(cmSteadyState));
}

// ---- outside conditions ---------------------------------------------------------------------------

class TStill : public IFlightConditions {
 public:
  TAmbConditions A;
  TStill() {
    A.Ps = 101325;
    A.Ts = 288.15;
    A.Composition = Air;
  }
  bool CalcInit() override { return true; }
  bool SetAmbConditions(TCalcMode, double) override { return true; }
  void ResetToDesign() override {}
  const TAmbConditions& AmbConditions() const override { return A; }
  const TAmbConditions& DesignAmbConditions() const override { return A; }
};

// One external row: custom or ambient conditions at 288.15 K, natural convection Nu = 20 over
// 0.5 m in air of k 0.025 (h_conv 1 W/m2K), a 1 cm wall of k 1 (h_cond 100 W/m2K), 2 m2.
struct TOutside : TGasPathModel {
  TStill Still;
  TVyncomp& P = Add("HS", "THeatSinkform", {}, ctNoLink);
  THeatSinkform& HS = Form<THeatSinkform>(P);
  TOutside(const char* Conditions, double Eps) {
    M.FlightConditions = &Still;
    HS.ExtHXEnabledCheckFld().SetChecked(true);
    TNumGrid& E = HS.ExtHXNumGrid();
    E.SetCells(0, 1, Conditions);
    const std::pair<int, double> Row[] = {{2, 288.15}, {3, 2},  {4, 0.5},  {5, 1.2},
                                          {6, 1.8e-5}, {8, 0.025}, {9, 1005}, {13, 0.01},
                                          {14, 1},     {17, Eps}};
    for (const auto& [Col, Value] : Row) E.SetDValues(Col, 1, Value);
    E.SetCells(11, 1, "20");
    EXPECT_TRUE(HS.CalcInit());
    HS.T_heatsink = 400;
  }
};

TEST(HeatSink, WallBetweenHeatSinkAndOutsideBalancesConductionConvectionAndRadiation) {
  const double hconv = 20 * 0.025 / 0.5, hcond = 1 / 0.01, Ta = 288.15, Ths = 400;
  {
    TOutside G("Custom outside conditions", 0);  // no radiation: the wall directly
    ASSERT_TRUE(G.HS.CalcExternalQ());
    const double Tw = (hcond * Ths + hconv * Ta) / (hcond + hconv);
    EXPECT_NEAR(G.HS.Twall_ext, Tw, 1e-9);
    EXPECT_NEAR(G.HS.Qext_total, 2 * hconv * (Ta - Tw), 1e-9);
    EXPECT_EQ(G.HS.Qext_rad, 0);
  }
  TOutside G("Custom outside conditions", 0.8);
  ASSERT_TRUE(G.HS.CalcExternalQ());
  const double Tw = G.HS.Twall_ext;
  const double Rad = 0.8 * 5.67e-8 * (std::pow(Tw, 4) - std::pow(Ta, 4));
  EXPECT_NEAR(hcond * (Ths - Tw), hconv * (Tw - Ta) + Rad, 0.05);  // W/m2 of the wall
  EXPECT_NEAR(G.HS.Qext_rad, -2 * Rad, 1e-6);
  EXPECT_LT(G.HS.Qext_total, 0);  // it loses heat to the colder outside
}

TEST(HeatSink, AmbientRowsTakeTheFlightConditions) {
  TOutside G("Ambient/Flight conditions", 0);
  G.Still.A.Ts = 250;
  ASSERT_TRUE(G.HS.CalcExternalQ());
  ASSERT_TRUE(G.HS.CalcAdditionalOutput(cmSteadyState, true));
  TNumGrid& E = G.HS.ExtHXNumGrid();
  EXPECT_NEAR(E.DValues(2, 1), 250, 1e-6);
  EXPECT_NEAR(E.DValues(5, 1), 101325 / (287.05 * 250), 2e-3);  // air density at 250 K
  EXPECT_NEAR(E.DValues(6, 1), 1.6e-5, 0.05e-5);                 // air viscosity at 250 K
  EXPECT_NEAR(E.DValues(9, 1), 1003, 3);                         // air Cp at 250 K
  EXPECT_NEAR(E.DValues(18, 1), G.HS.Twall_ext, 0.01);  // shown with two decimals
}

TEST(HeatSink, ExternalRowsWithoutLengthOrWallFailNamingWhatIsMissing) {
  struct TRow {
    int Col;
    const char* Message;
  } Rows[] = {{4, "Characteristic length for Re or Nu (D_re/L_nu column)"},
              {13, "Wall thickness and material conductivity (d_mat and k_mat columns)"}};
  for (const TRow& R : Rows) {
    TOutside G("Custom outside conditions", 0);
    G.HS.ExtHXNumGrid().SetDValues(R.Col, 1, 0);
    ASSERT_TRUE(G.HS.CalcInit());
    EXPECT_FALSE(G.HS.CalcExternalQ());
    EXPECT_EQ(G.Msgs->Messages().back().Text.rfind(R.Message, 0), 0u);
  }
}

TEST(HeatSink, ImperialConductivityIsBtuPerInchRankineSecond) {
  // 1 Btu/(h ft F) = 1.730735 W/(m K) (to 7 digits); an inch-second is 12 x 3600 of those.
  EXPECT_NEAR(ImperialConductivityScale, 1.730735 * 12 * 3600, 0.05);
  // 1 Btu/(s R) = 1055.056 J / (5/9 K) s.
  EXPECT_NEAR(ImperialHeatCapacityRateScale, 1899.10, 0.01);
  TSourceDuct G;
  TNumFld& K = G.Duct.Kmtl();
  G.Duct.CompUnitsCBoxFld().SetItemIndex(2);  // "Imperial" on this component
  G.Duct.InitializeControlStates();
  EXPECT_EQ(K.CustomUnitStr(), "[Btu/in R s]");
  EXPECT_DOUBLE_EQ(K.Value(), 50);  // stored in SI
  EXPECT_NEAR(K.GetScaledValue(), 50 / ImperialConductivityScale, 1e-12);
}

}  // namespace
}  // namespace vyn::gaspathtest
