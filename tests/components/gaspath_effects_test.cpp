// The effects a gas path component's options switch on: heat soakage of the metal (a first-order
// lag, against its analytic ramp response), volume dynamics of the gas (isentropic storage, and a
// volume drained through a restriction against the analytic first-order response), bleeds and
// the rows of the heat sink tables.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gaspathfixture.h"
#include "model/transfunc.h"

namespace vyn::gaspathtest {
namespace {

// ---- heat soakage -----------------------------------------------------------------------------

struct TSoak : TSourceDuct {
  TSoak() {
    Duct.HeatX().SetChecked(true);
    Duct.Two_separate_flows = true;
    Duct.HeatX_2().SetChecked(true);
    Duct.Mmtl().SetValue(0.02);
    EXPECT_TRUE(Prepare(cmSteadyState));
  }
  // Flow 1 (or 2) at W and Tgas; returns the material temperature.
  double Soak(TCalcMode Mode, double W, double Tgas, bool Flow2 = false) {
    TTestDuct& D = Duct;
    if (Flow2)
      D.CalcHeatSoak(Mode, D.HeatSoakTFnr_2, W, Tgas, 1, D.FCds_2().Value(), 0.02, 470, 0.01, 50,
                     Air, D.Wgashtdes_2, D.Cpgasavgdes_2, D.Thsoak_2, D.Qhsoak_2, D.Tauhsoak2,
                     D.Uhsoak2, D.FChsoak2);
    else
      D.CalcHeatSoak(Mode, D.HeatSoakTFnr, W, Tgas, 1, D.FCds().Value(), 0.02, 470, 0.01, 50, Air,
                     D.Wgashtdes, D.Cpgasavgdes, D.Thsoak, D.Qhsoak, D.Tauhsoak, D.Uhsoak,
                     D.FChsoak);
    return Flow2 ? D.Thsoak_2 : D.Thsoak;
  }
};

TEST(GasPathHeatSoak, MaterialTemperatureFollowsAGasRampAsAFirstOrderLag) {
  TSoak G;
  TTestDuct& D = G.Duct;
  G.Soak(cmDesign, 10, 300);
  EXPECT_EQ(G.Soak(cmSteadyState, 10, 300), 300);  // steady: the metal at the gas temperature
  // U = 1 / (1/FC + L/(2K)), Tau = M Cm / (U AG), with FC = FCds at the design flow.
  const double U = 1 / (1 / 0.78 + 0.01 / 100), Tau = 0.02 * 470 / U;
  EXPECT_NEAR(D.Uhsoak, U, 1e-12);
  EXPECT_NEAR(D.Tauhsoak, Tau, 1e-9);
  // Gas heated at r K/s from t = 0: y(t) = T0 + r (t - Tau) + r Tau exp(-t/Tau).
  G.M.dt = 0.1;
  const double r = 0.5;
  auto& Lag = dynamic_cast<TFirstOrder&>(*G.M.TransFunctions[std::size_t(D.HeatSoakTFnr)]);
  for (int n = 1; n <= 100; ++n) {
    const double t = n * 0.1;
    const double Tmat = G.Soak(cmTransient, 10, 300 + r * t);
    Lag.StepTime();
    // Tau follows cp(Tgas) by a few parts in 10^4 over the ramp.
    ASSERT_NEAR(Tmat, 300 + r * (t - Tau) + r * Tau * std::exp(-t / Tau), 2e-3) << t;
    EXPECT_NEAR(D.Qhsoak, D.Uhsoak * 1 * (Tmat - (300 + r * t)), 1e-9);
  }
  EXPECT_LT(D.Qhsoak, 0);  // the metal takes heat from the warmer gas
}

TEST(GasPathHeatSoak, EachFlowScalesFromItsOwnDesignPoint) {
  TSoak G;
  G.Soak(cmDesign, 10, 300);
  G.Soak(cmDesign, 2, 600, true);
  // Off-design at each flow's own design conditions: the film coefficient is the design one.
  G.Soak(cmSteadyState, 10, 300);
  G.Soak(cmSteadyState, 2, 600, true);
  EXPECT_DOUBLE_EQ(G.Duct.FChsoak, 0.78);
  EXPECT_DOUBLE_EQ(G.Duct.FChsoak2, 0.78);
  EXPECT_EQ(G.Duct.Wgashtdes_2, 2);
  // Half the flow: FC ~ W^0.8.
  G.Soak(cmSteadyState, 1, 600, true);
  EXPECT_NEAR(G.Duct.FChsoak2, 0.78 * std::pow(0.5, 0.8), 1e-12);
}

TEST(GasPathHeatSoak, NoFilmCoefficientNoHeat) {
  TSoak G;
  G.Duct.FCds().SetValue(0);
  G.Soak(cmDesign, 10, 300);
  G.M.dt = 0.1;
  G.Soak(cmTransient, 10, 400);
  EXPECT_EQ(G.Duct.Uhsoak, 0);
  EXPECT_EQ(G.Duct.Tauhsoak, 1e12);
  EXPECT_EQ(G.Duct.Qhsoak, 0);
}

TEST(GasPathHeatSoak, SoakedHeatWarmsTheExitInTransientsOnly) {
  TSoak G;
  G.M.Options.IterOptions.Acrcy = 1e-6;
  G.Soak(cmDesign, 10, 300);
  TTestDuct& D = G.Duct;
  TGasconditions In, Out;
  In.W = Out.W = 10;
  In.Tt = Out.Tt = 300;
  In.Composition = Out.Composition = Air;
  In.H = Out.H = FH(300, Air);
  auto Effect = [&](TCalcMode Mode, double Tgas) {
    return D.CalcHeatSoakageEffect(Mode, D.HeatSoakTFnr, 10, Tgas, 1, 0.78, 0.02, 470, 0.01, 50,
                                   In, Out, In, D.Wgashtdes, D.Cpgasavgdes, D.Thsoak, D.Qhsoak,
                                   D.Tauhsoak, D.Uhsoak, D.FChsoak);
  };
  ASSERT_TRUE(Effect(cmSteadyState, 400));  // the metal takes the gas temperature: no heat
  EXPECT_EQ(Out.Tt, 300);
  EXPECT_EQ(Out.H, FH(300, Air));
  // The gas cools suddenly: the metal, still at 400 K, heats it.
  G.M.dt = 0.1;
  ASSERT_TRUE(Effect(cmTransient, 300));
  EXPECT_GT(D.Qhsoak, 0);
  EXPECT_NEAR(Out.H, FH(300, Air) + D.Qhsoak / 10, 1e-9);
  EXPECT_NEAR(Out.Tt, 300 + D.Qhsoak / (10 * FCp(300, Air)), 1e-3);  // within 1000 Acrcy
}

// ---- volume dynamics ------------------------------------------------------------------------------

// A volume at the pressure P (its state, relative to 2 bar) drained through a restriction that
// passes k P: V/(gamma R T) dP/dt = Win - k P, a first-order lag of P with Tau = V/(gamma R T k).
class TTestVolume : public TGasiocompform {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TTestVolume"; }
  static constexpr double Pdes = 2e5, k = 10 / 2e5;
  int iP = 0, iW = 0;
  double Wout = 0;
  bool DefineStatesAndErrors(TCalcMode) override {
    OwningModelForm()->AddState(iP, CompNameText(), "P/Pdes");
    OwningModelForm()->AddError(iW, CompNameText(), "W - k P");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override { return DefineStatesAndErrors(Mode); }
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    TModelform& M = *OwningModelForm();
    const double P = M.State(iP) * Pdes;
    double Tout = In1.Tt, Hout = In1.H;
    Wout = In1.W;
    if (!CalcVdynamics(Mode, VoldynTFnr1, VoldynTFnr2, Volume().Value(), 0, In1.Tt,
                       RH(In1.Composition, In1.Tt), P, In1.W, 0, P, 0, In1.Composition,
                       In1.Composition, Tout, Hout, Wout, Mdot, false))
      return false;
    M.Error(iW) = (Wout - k * P) / 10;
    CopyTotals(In1, Out1);
    Out1.Pt = P;
    Out1.W = Wout;
    return true;
  }
};

struct TVolumeModel : TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& VolPanel = [this]() -> TVyncomp& {
    VyncompformRegistry().RegisterClass<TTestVolume>("TTestVolume");
    return Add("Volume", "TTestVolume", {ltIn1, ltOut1});
  }();
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TTestVolume& Vol = Form<TTestVolume>(VolPanel);
  explicit TVolumeModel(double V) {
    Link(SrcPanel, ltOut1, VolPanel, ltIn1, 2);
    Vol.Voldyn().SetChecked(true);
    Vol.Volume().SetValue(V);
    M.Options.IterOptions.Acrcy = 1e-9;
  }
  void SteadyState() {
    ASSERT_TRUE(Prepare(cmSteadyState));
    M.ResetDesignState();
    ASSERT_TRUE(M.CalcNewState(cmSteadyState, false));
  }
};

TEST(GasPathVolumeDynamics, VolumeDrainedThroughARestrictionRespondsAsAFirstOrderLag) {
  TVolumeModel G(60);
  G.SteadyState();
  EXPECT_NEAR(G.M.State(G.Vol.iP), 1, 1e-9);
  EXPECT_EQ(G.Vol.Mdot, 0);
  // A 1 % step of the flow in: P goes to 1.01 Pdes with Tau = V / (gamma R T k) (about 10 s).
  G.Src.W = 10.1;
  const double Tau = 60 / (FGm(300, Air) * FR(Air) * 300 * TTestVolume::k);
  const double dt = 0.1;
  double Euler = 1;  // backward difference: (P1 - P0)/dt Tau = Pinf - P1
  for (int n = 1; n <= 100; ++n) {
    ASSERT_TRUE(G.Step(dt)) << n;
    Euler = (Euler + dt / Tau * 1.01) / (1 + dt / Tau);
    // The gas in the volume warms a little as it is compressed: its time constant moves with it.
    ASSERT_NEAR(G.M.State(G.Vol.iP), Euler, 2e-5) << n;
  }
  const double Exact = 1.01 - 0.01 * std::exp(-10 / Tau);
  EXPECT_NEAR(G.M.State(G.Vol.iP), Exact, 1e-4);
  // What stays in the volume is what does not leave it.
  EXPECT_NEAR(G.Vol.Wout, 10.1 - G.Vol.Mdot, 1e-12);
  EXPECT_GT(G.Vol.Mdot, 0);
}

TEST(GasPathVolumeDynamics, StorageIsIsentropicAndOnlyInTransients) {
  TVolumeModel G(1);
  G.SteadyState();
  TTestVolume& V = G.Vol;
  G.M.dt = 0.01;
  const double P0 = 2e5, dP = 100;  // 10^4 Pa/s
  double Tout = 300, Hout = 0, Wout = 10, Mdot = 0;
  // Steady state: nothing stored, the exit as given.
  ASSERT_TRUE(V.CalcVdynamics(cmSteadyState, V.VoldynTFnr1, V.VoldynTFnr2, 1, 0, 300,
                              RH(Air, 300), P0, 10, 0, P0, 0, Air, Air, Tout, Hout, Wout, Mdot,
                              false));
  EXPECT_EQ(Mdot, 0);
  EXPECT_EQ(Tout, 300);
  for (const auto& F : G.M.TransFunctions) F->SetSteadyState();
  ASSERT_TRUE(V.CalcVdynamics(cmTransient, V.VoldynTFnr1, V.VoldynTFnr2, 1, 0, 300,
                              RH(Air, 300), P0 + dP, 10, 0, P0 + dP, 0, Air, Air, Tout, Hout,
                              Wout, Mdot, false));
  // dm/dt = V / (gamma R T) dP/dt for a gas compressed without heat exchange.
  const double Tavg = (300 + Tout) / 2;
  EXPECT_NEAR(Mdot, 1 / (FGm(Tavg, Air) * FR(Air) * Tavg) * dP / 0.01, 1e-9);
  EXPECT_NEAR(Mdot, 1 / (1.4 * 287.05 * 300) * 1e4, 2e-3 * Mdot);
  EXPECT_NEAR(Wout, 10 - Mdot, 1e-12);
  EXPECT_NEAR(Hout, FH(Tout, Air), 1e-9);
}

TEST(GasPathVolumeDynamics, NegativeExitFlowFailsUnlessAllowed) {
  for (bool Allow : {false, true}) {
    TVolumeModel G(1000);
    G.SteadyState();
    TTestVolume& V = G.Vol;
    G.M.dt = 0.01;
    for (const auto& F : G.M.TransFunctions) F->SetSteadyState();
    double Tout = 300, Hout = 0, Wout = 10, Mdot = 0;
    // A fast pressure rise in a large volume stores more than flows in.
    const bool Ok = V.CalcVdynamics(cmTransient, V.VoldynTFnr1, V.VoldynTFnr2, 1000, 0, 300,
                                    RH(Air, 300), 3e5, 10, 0, 3e5, 0, Air, Air, Tout, Hout, Wout,
                                    Mdot, Allow);
    EXPECT_EQ(Ok, Allow);
    EXPECT_LT(Wout, 0);
    if (!Allow) {
      ASSERT_FALSE(G.Msgs->Messages().empty());
      EXPECT_EQ(G.Msgs->Messages().back().HelpCtx, 81408);
      EXPECT_EQ(G.Msgs->Messages().back().Text.rfind("Negative Exit flow (=-", 0), 0u);
    }
  }
}

// ---- bleeds ---------------------------------------------------------------------------------------

// A bleed control as the controls layer will have it: the bleed number in its field "BleedNr".
class TTestBleedCtrl : public TVynmodelcompform, public IBleedControl {
 public:
  explicit TTestBleedCtrl(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    TNumFld& N = Add<TNumFld>(&General(), "BleedNr");
    N.SetBounds(0, 1000);
    N.SetValue(2);
  }
  std::string ClassName() const override { return "TTestBleedCtrl"; }
  double BleedCtrlInput(bool) const override { return 0.1; }
  double BleedCtrlSFleak() const override { return 1; }
  bool BleedCtrlAbsoluteFlow() const override { return true; }
};

struct TBleedModel : TSourceDuct {
  TBleedModel() {
    TNumGrid& G = Duct.BleedsGrid();
    G.SetRowCount(3);
    G.SetCells(0, 1, "1");
    G.SetCells(1, 1, "Flow W Constant");
    G.SetDValues(2, 1, 0.5);
    G.SetCells(0, 2, "2");
    G.SetCells(1, 2, "Externally Controlled");
    Duct.ID().SetText("D");
  }
};

TEST(GasPathBleeds, RowsBecomeTheModelsBleedsAndControlledOnesFindTheirControl) {
  {
    TBleedModel G;  // no bleed control: OK goes on without one
    G.Msgs->QueueAnswer(mrOk);
    ASSERT_TRUE(G.Prepare(cmSteadyState));
    ASSERT_EQ(G.M.Bleeds.size(), 2u);
    EXPECT_EQ(G.M.Bleeds[0]->BleedType, btWconst);
    EXPECT_EQ(G.M.Bleeds[1]->CtrlForm, nullptr);
    EXPECT_EQ(G.Msgs->Messages().back().Text,
              "No control found for nr. 2 control Bleed in \rNr. 2 Component: Duct\r(Cancel to "
              "abort)");
    EXPECT_EQ(G.Msgs->Messages().back().HelpCtx, 85401);
    // Their outputs, by the row's number.
    G.Duct.Owbleed().SetChecked(true);
    G.M.ClearOutputDataArrays();
    G.Duct.OutputDataTo(otOutpArrays);
    EXPECT_EQ(G.M.OutputDataArrayIndex("Wbld1_D"), 0);
    EXPECT_EQ(G.M.OutputDataArrayIndex("Wbld2_D"), 1);
  }
  {
    TBleedModel G;
    G.Msgs->QueueAnswer(mrCancel);
    EXPECT_FALSE(G.Prepare(cmSteadyState));  // Cancel stops the run
  }
  TBleedModel G;
  VyncompformRegistry().RegisterClass<TTestBleedCtrl>("TTestBleedCtrl");
  TVyncomp& C = G.Add("BleedCtrl", "TTestBleedCtrl", {}, ctNoLink);
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  EXPECT_TRUE(G.Msgs->Messages().empty());
  EXPECT_EQ(G.M.Bleeds[1]->CtrlForm, dynamic_cast<IBleedControl*>(C.Compform()));
}

TEST(GasPathBleeds, DuplicateBleedNumbersKeepTheFormOpen) {
  TBleedModel G;
  G.Duct.BleedsGrid().SetCells(0, 2, " 1 ");
  EXPECT_FALSE(G.Duct.CloseWith(mrOk));
  EXPECT_EQ(G.Msgs->Messages().back().Text, "Duplicate Bleed nrs. not allowed");
  EXPECT_EQ(G.Duct.PageControl1().ActivePage(), &G.Duct.BleedsTSheet());
  G.Duct.BleedsGrid().SetCells(0, 2, "3");
  EXPECT_TRUE(G.Duct.CloseWith(mrOk));
}

// ---- heat sink table rows --------------------------------------------------------------------------

struct TSinkRows : TSourceDuct {
  TVyncomp& HSPanel = Add("HS", "THeatSinkform", {}, ctNoLink);
  THeatSinkform& HS = Form<THeatSinkform>(HSPanel);
  TNumGrid& Grid = Duct.Flow1HeatSinkNumGrid();
  TSinkRows() {
    Duct.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
    Grid.SetCells(7, 1, "10");
    const std::pair<int, double> Row[] = {{1, 1}, {2, 0.1}, {3, 0.1}, {5, 0.03}, {9, 0.01},
                                          {10, 50}};
    for (const auto& [Col, Value] : Row) Grid.SetDValues(Col, 1, Value);
  }
};

TEST(GasPathHeatSinkRows, AGivenQWithoutAHeatSinkHeatsTheGasAlone) {
  TSinkRows G;
  G.Grid.SetCheckedStatus(17, 1, true);
  G.Grid.SetDValues(16, 1, 2000);  // W
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  G.M.ResetDesignState();
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Duct.Qheatsinkflow1, 2000);
  EXPECT_EQ(G.HS.Heatfluxcount, 0);
  // 2 kW into 10 kg/s of air: Q / (W cp) = 0.2 K.
  EXPECT_NEAR(G.Duct.Out1.Tt - G.Duct.In1.Tt, 2000 / (10 * FCp(300, Air)), 1e-3);
}

TEST(GasPathHeatSinkRows, RowsThatCannotBeCalculatedStopTheEvaluationNamingTheRow) {
  struct TRow {
    const char* Name;
    int ZeroCol;  // -1: none
    const char* Message;
  } Rows[] = {  // (the heat sink, unlinked, is calculated first: the duct is number 3)
      {"Source", -1, "Component Source is not of type HeatSink\r\nin Nr. 3 Component: Duct"},
      {"Nowhere", -1,
       "Heat sink component Nowhere not found for calculating Q heat sink\r\nin Nr. 3 Component: "
       "Duct"},
      {"HS", 2,
       "Cannot calculate Q heat sink from expression 10\r\nin Nr. 3 Component: Duct\r\n(row 1: "
       "A_flow must not be 0)"},
      {"HS", 5,
       "Cannot calculate Q heat sink from expression 10\r\nin Nr. 3 Component: Duct\r\n(row 1: "
       "k_gas must not be 0)"},
  };
  for (const TRow& R : Rows) {
    TSinkRows G;
    G.Grid.SetCells(0, 1, R.Name);
    if (R.ZeroCol >= 0) G.Grid.SetDValues(R.ZeroCol, 1, 0);
    ASSERT_TRUE(G.Prepare(cmSteadyState));
    G.M.ResetDesignState();
    EXPECT_FALSE(G.M.Calc(cmSteadyState)) << R.Name;
    EXPECT_EQ(G.M.LastErrorMessage, R.Message);
  }
}

TEST(GasPathHeatSinkRows, NusseltExpressionsKnowOnlyPrAndRe) {
  TNusseltExpression N;
  ASSERT_TRUE(N.Compile("0.023*RE^0.8*pr^0.4"));
  EXPECT_NEAR(N.Value(0.7, 1e5), 0.023 * std::pow(1e5, 0.8) * std::pow(0.7, 0.4), 1e-9);
  EXPECT_FALSE(N.Compile("0.023*RE^0.8*W"));
  EXPECT_THROW(N.Value(0.7, 1e5), Vynexception);
  EXPECT_TRUE(N.Compile(""));  // no expression: Nu = 0
  EXPECT_EQ(N.Value(0.7, 1e5), 0);
}

}  // namespace
}  // namespace vyn::gaspathtest
