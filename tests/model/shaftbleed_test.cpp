// Shafts and bleeds.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "kernel/thermo/gasprops.h"
#include "model/shaftbleed.h"
#include "support/messages.h"

namespace vyn {
namespace {

TEST(Shaft, CreateTrimsIdAndStartsAtDesign) {
  TShaft S(3, "  HP shaft ", 12000, 1.5);
  EXPECT_EQ(S.ID, "HP shaft");
  EXPECT_EQ(S.istate, 3);
  EXPECT_EQ(S.Nt, 12000);
  EXPECT_EQ(S.Ntprev, 12000);
  EXPECT_EQ(S.Ntprev2, 12000);
  EXPECT_EQ(S.Ncperc, 100);
  EXPECT_EQ(S.Nperc, 100);
  EXPECT_EQ(S.Tcorr, 288.15);
  EXPECT_FALSE(S.FreePwr || S.TurbineDrive || S.Speed_is_Set);
  EXPECT_NEAR(S.Omega(), 12000 * 2 * std::numbers::pi / 60, 1e-9);
}

TEST(Shaft, FreePowerEulerStepByHand) {
  // dN/dt [rpm/s] = TQ / I [rad/s2] * 60 / (2 pi); TQ = 10 N m, I = 1.5 + 0.5 kg m2, dt = 0.1 s:
  // dN = 10 / 2 * 0.1 * 30 / pi = 4.7746482927568605 rpm.
  TShaft S(0, "PT", 1000, 1.5);
  S.Iinertvariable = 0.5;
  S.FreePwr = true;
  S.SetTQaccFP(10);
  S.StepTime(0.1);
  EXPECT_NEAR(S.Nt, 1000 + 4.7746482927568605, 1e-9);
  EXPECT_NEAR(S.Nperc, S.Nt / 1000 * 100, 1e-12);
  EXPECT_EQ(S.Ntprev, 1000);
  // The step changed after it began: redo it from Ntprev with half the step.
  S.ResetTime(0.05);
  EXPECT_NEAR(S.Nt, 1000 + 4.7746482927568605 / 2, 1e-9);
  // A zero torque keeps the speed.
  S.SetTQaccFP(0);
  const double N = S.Nt;
  S.StepTime(0.1);
  EXPECT_EQ(S.Nt, N);
}

// A step redone shorter is the same step: from the converged point, at its torque, whatever torque
// the iteration that failed has left (at a trial speed below zero the turbine sets its own torque
// load, 0: the redone step then held any speed, a shaft loaded by 1e9 kW among them). Stepped
// back, the step before is redone at its own torque.
TEST(Shaft, AStepRedoneShorterKeepsTheTorqueItStartedWith) {
  TShaft S(0, "PT", 1000, 2);
  S.FreePwr = true;
  S.SetTQaccFP(-10);
  S.StepTime(0.1);
  const double dN = -10.0 / 2 * 0.1 * 30 / std::numbers::pi;
  EXPECT_NEAR(S.Nt, 1000 + dN, 1e-9);
  S.SetTQaccFP(20);
  S.StepTime(0.1);
  S.SetTQaccFP(0);  // the failed iteration's
  S.ResetTime(0.05);
  EXPECT_NEAR(S.Nt, 1000 + dN - dN, 1e-9);
  S.StepBackTime();
  S.ResetTime(0.05);
  EXPECT_NEAR(S.Nt, 1000 + dN / 2, 1e-9);
}

// A free power shaft whose step takes it to or through zero, or to no number, has a speed no
// rotor has; one at rest that stays so, and any shaft the components turn, are sound.
TEST(Shaft, IntegratedSpeedFaults) {
  struct TCase {
    bool Free;
    double From, To;
    bool Fault;
  };
  const TCase Cases[] = {{true, 100, 1, false},  {true, 100, 0, true},  {true, 100, -5, true},
                         {true, 0, 0, false},    {true, 0, -1, true},   {true, 100, NAN, true},
                         {false, 100, -5, false}};
  for (const TCase& C : Cases) {
    TShaft S(0, "PT", 1000, 1);
    S.FreePwr = C.Free;
    S.Ntprev = C.From;
    S.Nt = C.To;
    const std::string Fault = S.IntegratedSpeedFault();
    EXPECT_EQ(!Fault.empty(), C.Fault) << C.From << " -> " << C.To << ": " << Fault;
    if (C.Fault) {
      EXPECT_NE(Fault.find("shaft PT"), std::string::npos) << Fault;
    }
  }
}

// A free power shaft of 0.005 kg m2 whose torque falls with its speed by 0.1 N m per rpm (its
// governor and load together): alone, the explicit step multiplies a deviation of the speed by
// 1 - 0.1 dt / (0.005 * 2 pi / 60), -1 at dt = 2 * 0.005 * (2 pi / 60) / 0.1 = 0.0104720 s, its
// stable step. Below it the speed settles by its own steps; beyond it, it swings further at every
// step. Whether a step is taken is the model's check's: the shaft steps as it is told, and its
// speed is a fault only where no rotor can have it.
TEST(Shaft, TheStableStepOfAMeasuredSlope) {
  const double Slope = -0.1, I = 0.005, Stable = 2 * I * (2 * std::numbers::pi / 60) / 0.1;
  const struct {
    double Factor;
    bool Settles;
  } Cases[] = {{0.7, true}, {0.95, true}, {1.1, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Factor);
    TShaft S(0, "PT", 20000, I);
    S.FreePwr = true;
    S.TQslope = Slope;
    EXPECT_NEAR(S.StableStep(), Stable, 1e-15);
    S.Nt = 20100;
    for (int i = 0; i < 20; ++i) {
      S.SetTQaccFP(Slope * (S.Nt - 20000));
      S.StepTime(C.Factor * Stable);
      EXPECT_EQ(S.IntegratedSpeedFault(), "");
    }
    if (C.Settles)
      EXPECT_LT(std::abs(S.Nt - 20000), 30);  // from 100
    else
      EXPECT_GT(std::abs(S.Nt - 20000), 1000);
  }
  // Not measured, or a torque that rises with the speed: no stable step.
  TShaft S(0, "PT", 20000, I);
  S.FreePwr = true;
  for (const double NoSlope : {0.0, 0.1, double(NAN)}) {
    S.TQslope = NoSlope;
    EXPECT_EQ(S.StableStep(), 0);
  }
}

TEST(Shaft, StepBackRestoresAndShaftWithoutFreePowerKeepsSpeed) {
  TShaft S(0, "LP", 5000, 1);
  S.Nt = 5100;
  S.StepTime(0.1);
  EXPECT_EQ(S.Nt, 5100);  // not a free power shaft: the components set its speed
  EXPECT_EQ(S.Ntprev, 5100);
  EXPECT_EQ(S.Ntprev2, 5000);
  S.Nt = 5200;
  S.StepBackTime();
  EXPECT_EQ(S.Nt, 5100);
  EXPECT_EQ(S.Ntprev, 5000);
  EXPECT_DOUBLE_EQ(S.Nperc, 102);
}

TEST(Shaft, AccelerationPower) {
  TShaft S(0, "S", 1000, 3);
  EXPECT_EQ(S.PWaccel(0.1, cmTransient), 0);  // steady: Nt = Ntprev
  S.Nt = 1010;
  // P = I omega omega' = 3 * (2 pi/60)^2 * 1010 * 20 with the rounded factor 0.0109662.
  EXPECT_DOUBLE_EQ(S.PWaccel(0.5, cmTransient), 3 * 0.0109662 * 1010 * 20);
  EXPECT_EQ(S.Ndot, 20);
  // No time step: no acceleration rather than an infinity.
  const double P = S.PWaccel(0, cmSteadyState);
  EXPECT_EQ(P, 0);
  EXPECT_EQ(S.Ndot, 0);
  S.Ndot_ABCD = 7;
  EXPECT_DOUBLE_EQ(S.PWaccel(0, cmGenerateABCD), 3 * 0.0109662 * 1010 * 7);
  S.SetSteadyState();
  EXPECT_EQ(S.Ntprev, 1010);
  EXPECT_EQ(S.PWaccel(0.5, cmTransient), 0);
}

TEST(Shaft, FreePowerShaftWithoutInertiaIsRefused) {
  TShaft S(0, "S", 1000, 0);
  S.FreePwr = true;
  S.SetTQaccFP(5);
  EXPECT_THROW(S.StepTime(0.1), Vynexception);
}

TEST(ShaftList, LookUpByTrimmedCaseSensitiveId) {
  TShaftList L;
  L.push_back(std::make_unique<TShaft>(0, "HP", 1, 1));
  L.push_back(std::make_unique<TShaft>(0, "LP", 1, 1));
  EXPECT_EQ(GetShaftbyID(L, " LP "), L[1].get());
  EXPECT_EQ(GetShaftbyID(L, "lp"), nullptr);
  EXPECT_EQ(GetShaftbyID(L, "IP"), nullptr);
}

TEST(Bleed, TypeByGridText) {
  EXPECT_EQ(GetBleedType("externally controlled"), btControl);
  EXPECT_EQ(GetBleedType("Flow W Constant"), btWconst);
  EXPECT_EQ(GetBleedType("DETERMINED BY MAP"), btMap);
  EXPECT_EQ(GetBleedType(""), btNone);
  EXPECT_EQ(GetBleedType("Controlled"), btNone);
}

TEST(Bleed, CheckBleedflowSumsFractionsPerEvaluation) {
  TScopedHeadlessMessages Msgs;
  TBleedList L;
  L.push_back(std::make_unique<TBleed>(nullptr, 4, btWconst, 1, 0, 0));
  EXPECT_TRUE(CheckBleedflow(L, 4, 0.6, "Turbine HPT"));
  EXPECT_FALSE(CheckBleedflow(L, 4, 0.6, "Duct D1"));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Sum of fractions used of bleed nr. 4\r\nDuct D1 exceeds 1 (=1.2)");
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 86203);
  EXPECT_EQ(Msgs->Messages()[0].Kind, TMsgDlgType::mtError);

  ResetUsedBleedFlows(L);
  EXPECT_TRUE(CheckBleedflow(L, 4, 0.6, "Turbine HPT"));

  // Exactly 1 + 1e-14 still passes.
  ResetUsedBleedFlows(L);
  EXPECT_TRUE(CheckBleedflow(L, 4, 1.0, "A"));
  EXPECT_TRUE(CheckBleedflow(L, 4, 1e-14, "B"));
  EXPECT_EQ(L[0]->Fwused, 1 + 1e-14);
  EXPECT_FALSE(CheckBleedflow(L, 4, 1e-14, "C"));
}

TEST(Bleed, CheckBleedflowMessagesKeepTakerTextVerbatim) {
  TScopedHeadlessMessages Msgs;
  TBleedList L;
  L.push_back(std::make_unique<TBleed>(nullptr, 1, btWconst, 1, 0, 0));
  // A '%' in a component name must not be read as a format directive.
  EXPECT_FALSE(CheckBleedflow(L, 1, 2, "Duct 50%s %d %g%"));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Sum of fractions used of bleed nr. 1\r\nDuct 50%s %d %g% exceeds 1 (=2)");
  EXPECT_FALSE(CheckBleedflow(L, 9, 0.1, "Mixer 100%"));
  EXPECT_EQ(Msgs->Messages()[1].Text, "Bleed nr. 9 does not exist\r\nMixer 100%");
  EXPECT_EQ(Msgs->Messages()[1].HelpCtx, 86202);
}

class FakeBleedControl : public IBleedControl {
 public:
  double Des = 0, Off = 0, Leak = 1;
  bool Absolute = false;
  double BleedCtrlInput(bool Design) const override { return Design ? Des : Off; }
  double BleedCtrlSFleak() const override { return Leak; }
  bool BleedCtrlAbsoluteFlow() const override { return Absolute; }
};

class CalcBleedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    In.W = 20;
    In.Tt = 500;
    In.Pt = 500000;
    In.Composition = Air;
    In.H = FH(In.Tt, Air);
  }
  TGasconditions In;
  TScopedHeadlessMessages Msgs;
};

TEST_F(CalcBleedTest, FlowByKind) {
  FakeBleedControl Ctrl;
  Ctrl.Des = 0.05;
  Ctrl.Off = 0.03;
  Ctrl.Leak = 1.01;  // adds 0.01
  struct Case {
    TBleedtype Type;
    TCalcMode Mode;
    bool WithCtrl, Absolute;
    double ExpectedW;
  };
  const Case Cases[] = {
      {btWconst, cmSteadyState, false, false, 0.8},            // as created
      {btFracconst, cmSteadyState, false, false, 0.1 * 20},    // FracW x entry flow
      {btControl, cmDesign, true, false, (0.05 + 0.01) * 20},  // design input, fraction
      {btControl, cmSteadyState, true, false, (0.03 + 0.01) * 20},
      {btControl, cmSteadyState, true, true, 0.03 + 0.01},  // absolute flow
      {btControl, cmSteadyState, false, false, 0},          // no control: nothing
      {btMap, cmSteadyState, false, false, 1.7},            // Wext
  };
  for (const Case& c : Cases) {
    TBleed B(nullptr, 1, c.Type, 0.8, 0.1, 0);
    Ctrl.Absolute = c.Absolute;
    if (c.WithCtrl) B.CtrlForm = &Ctrl;
    TBleedSums Sums;
    ASSERT_TRUE(B.CalcBleed(c.Mode, In, 1e-6, 1.7, 0, 0, 0, Sums)) << c.Type;
    EXPECT_NEAR(B.BleedFlowConditions.W, c.ExpectedW, 1e-12) << c.Type;
    EXPECT_NEAR(B.FracW, c.ExpectedW / 20, 1e-12) << c.Type;
    EXPECT_NEAR(Sums.Wtot, c.ExpectedW, 1e-12);
    EXPECT_NEAR(Sums.Weff, c.ExpectedW, 1e-12);  // Fracdh 0: no work done on it
    EXPECT_NEAR(B.BleedFlowConditions.Tt, 500, 1e-3);
    EXPECT_EQ(B.BleedFlowConditions.Pt, 500000);
  }
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(CalcBleedTest, UntypedBleedFails) {
  TBleed B(nullptr, 12, btNone, 1, 0, 0);
  TBleedSums Sums;
  EXPECT_FALSE(B.CalcBleed(cmSteadyState, In, 1e-6, 0, 0, 0, 0, Sums));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Bleed nr. 12 in Bleed list with type not set");
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 86201);
  EXPECT_EQ(Sums.Wtot, 0);
}

TEST_F(CalcBleedTest, IntermediateTakeOffStateAndSums) {
  // Half-way bleed of a compressor step of dH = 200 kJ/kg, dP = 800 kPa.
  const double dH = 200e3, dP = 800e3;
  TBleed B(nullptr, 2, btWconst, 1.0, 0, 0.5);
  TBleedSums Sums;
  Sums.Wtot = 0.5;  // sums run over all bleeds of the component
  ASSERT_TRUE(B.CalcBleed(cmSteadyState, In, 1e-8, 0, dH, dP, 0, Sums));
  const TGasconditions& C = B.BleedFlowConditions;
  EXPECT_EQ(C.H, In.H + 0.5 * dH);
  EXPECT_NEAR(FH(C.Tt, Air), C.H, 1e-3);  // energy: the bleed carries the enthalpy at take-off
  EXPECT_GT(C.Tt, 500 + 0.5 * dH / 1100);  // cp of air below 1.1 kJ/(kg K) up to 700 K
  EXPECT_EQ(C.Pt, In.Pt + 0.5 * dP);
  EXPECT_EQ(Sums.Wtot, 1.5);
  EXPECT_DOUBLE_EQ(Sums.Weff, 0.5);
  EXPECT_DOUBLE_EQ(Sums.WH, C.H);
  EXPECT_DOUBLE_EQ(Sums.WRH, RH(Air, C.Tt));
  EXPECT_DOUBLE_EQ(Sums.dWH, dH * 0.5);
}

TEST_F(CalcBleedTest, IsentropicTakeOffKeepsEntropy) {
  // With a polytropic efficiency of 1 the take-off pressure lies on the entry isentrope.
  TBleed B(nullptr, 3, btWconst, 1.0, 0, 0.6);
  TBleedSums Sums;
  ASSERT_TRUE(B.CalcBleed(cmSteadyState, In, 1e-9, 0, 250e3, 0, 1.0, Sums));
  const TGasconditions& C = B.BleedFlowConditions;
  EXPECT_NEAR(FS(C.Tt, C.Pt, Air), FS(In.Tt, In.Pt, Air), 1e-6);
  EXPECT_GT(C.Pt, In.Pt);
  // Less efficient compression reaches a lower pressure for the same enthalpy rise.
  TBleed B2(nullptr, 3, btWconst, 1.0, 0, 0.6);
  ASSERT_TRUE(B2.CalcBleed(cmSteadyState, In, 1e-9, 0, 250e3, 0, 0.85, Sums));
  EXPECT_LT(B2.BleedFlowConditions.Pt, C.Pt);
}

}  // namespace
}  // namespace vyn
