// The fuel mixer and the afterburner fuel control on a combustor: the mixer's fuel flow from either
// pair of inputs, one fuel at two temperatures mixed by enthalpy balance, zero fuel flow, design
// fields written into the combustor and the refused design options; the afterburner's power code
// schedule, the fraction of the maximum stoichiometric fuel flow against the stoichiometric
// fuel-air ratio worked out from the fuel's formula, and its refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "combustorfixture.h"
#include "components/controls/abctrl.h"
#include "components/controls/fuelmixer.h"
#include "components/controls/inpctrlregistration.h"

namespace vyn::combustortest {
namespace {

bool Told(const THeadlessMessageService& Msgs, const std::string& Part) {
  for (const TMessageRecord& R : Msgs.Messages())
    if (R.Text.find(Part) != std::string::npos) return true;
  return false;
}

// A composition table holding one species.
void SetPureSpecies(TNumGrid& G, TGas Species) {
  for (int i = 0; i < GasCount; ++i) G.SetDValues(1, i + 1, i == Species ? 100 : 0);
}

template <class TCtrl>
struct TCtrlBurner : TBurnerModel {
  TVyncomp& CtrlPanel;
  TCtrl& Ctrl;
  explicit TCtrlBurner(const char* Class) : CtrlPanel(AddCtrl(Class)), Ctrl(Form<TCtrl>(CtrlPanel)) {
    Link(CtrlPanel, ltCtrlout, CombPanel, ltCtrlin);
  }
  TVyncomp& AddCtrl(const char* Class) {
    RegisterInputControlClasses();
    return Add("Ctrl", Class, {ltCtrlout});
  }
  bool Told(const std::string& Part) { return combustortest::Told(*Msgs, Part); }
};
// The mixer with methane as every fuel (the tables start as standard air, which does not burn).
struct TMixerBurner : TCtrlBurner<TFuelMixerForm> {
  explicit TMixerBurner(const char* Class) : TCtrlBurner(Class) {
    for (auto S : {TFuelMixerForm::fsDesA, TFuelMixerForm::fsDesB, TFuelMixerForm::fsA,
                   TFuelMixerForm::fsB})
      SetPureSpecies(*Ctrl.FuelTab(S).CompGrid, gtCH4);
  }
};
using TABBurner = TCtrlBurner<TABctrlForm>;

// ---- fuel mixer ---------------------------------------------------------------------------------

TEST(FuelMixer, FuelFlowFromEitherPairOfInputsReachesTheCombustorInTheSameEvaluation) {
  TMixerBurner G("TFuelMixerForm");
  TFuelMixerForm& F = G.Ctrl;
  F.DesignCalcOptionsGrpFld().SetItemIndex(1);
  F.DesignCalcOptionsGrpFldClick();
  F.Input1des().SetValue(0.25);
  F.Input2des().SetValue(0.05);
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  // The design fuel flow overrides the combustor's.
  EXPECT_DOUBLE_EQ(G.Comb.Wfdes().Value(), 0.3);
  EXPECT_DOUBLE_EQ(G.Comb.Wf, 0.3);
  EXPECT_DOUBLE_EQ(F.X, 0.25 / 0.3);
  EXPECT_EQ(G.Comb.DesFuelCBox().ItemIndex(), ftUserSpec);

  F.CalcOptionsGrpFld().SetItemIndex(1);
  F.CalcOptionsGrpFldClick();
  F.Input3NumFld().SetValue(0.3);
  F.Input2().SetValue(0.1);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(F.Wf, 0.4);
  EXPECT_DOUBLE_EQ(F.X, 0.75);
  EXPECT_DOUBLE_EQ(F.Wf * F.X, 0.3);
  EXPECT_NEAR((1 - F.X) * F.Wf, 0.1, 1e-15);
  EXPECT_DOUBLE_EQ(G.Comb.Wf, 0.4);  // not one evaluation late

  F.CalcOptionsGrpFld().SetItemIndex(0);
  F.CalcOptionsGrpFldClick();
  F.Input3NumFld().SetValue(0.35);
  F.Input2().SetValue(0.2);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Comb.Wf, 0.35);
  EXPECT_DOUBLE_EQ(F.X, 0.2);
}

TEST(FuelMixer, OneFuelAtTwoTemperaturesMixesByEnthalpyBalance) {
  TMixerBurner G("TFuelMixerForm");
  TFuelMixerForm& F = G.Ctrl;
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  const double TA = 300, TB = 600, X = 0.25;
  F.TFuelA().SetValue(TA);
  F.TFuelB().SetValue(TB);
  F.Input2().SetValue(X);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  // The composition stays that of the one fuel.
  for (int i = 0; i < GasCount; ++i)
    EXPECT_NEAR(G.Comb.FuelCompGrid().DValues(1, i + 1), i == gtCH4 ? 100 : 0, 1e-12) << i;
  const double T = G.Comb.Tfuel().Value();
  EXPECT_EQ(T, F.Tmix);
  // The heat the cold part takes equals what the hot part gives, both from the specific heat
  // integrated by the trapezoid rule (a second formula beside the enthalpy fit and its inverse).
  auto HeatOf = [](double T1, double T2) {
    const int n = 20000;
    double Q = 0;
    for (int k = 0; k < n; ++k) {
      const double a = T1 + (T2 - T1) * k / n, b = T1 + (T2 - T1) * (k + 1) / n;
      Q += (FCpPerSpecie(a, GasProperties[gtCH4]) + FCpPerSpecie(b, GasProperties[gtCH4])) / 2 *
           (b - a);
    }
    return Q;
  };
  ASSERT_GT(T, TA);
  ASSERT_LT(T, TB);
  EXPECT_NEAR(X * HeatOf(TA, T), (1 - X) * HeatOf(T, TB), 1e-5 * HeatOf(TA, TB));
  // Methane's specific heat rises with temperature: the mix lies above the linear mean.
  EXPECT_GT(T, X * TA + (1 - X) * TB);
}

TEST(FuelMixer, ZeroFuelFlowKeepsADefinedMix) {
  TMixerBurner G("TFuelMixerForm");
  TFuelMixerForm& F = G.Ctrl;
  SetPureSpecies(*F.FuelTab(TFuelMixerForm::fsA).CompGrid, gtN2);  // A does not burn
  ASSERT_TRUE(G.Design());
  F.Input3NumFld().SetValue(0);
  F.Input2().SetValue(0.2);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(F.Wf, 0);
  EXPECT_NEAR(G.Comb.FuelCompGrid().DValues(1, gtCH4 + 1), 80, 1e-12);
  EXPECT_TRUE(std::isfinite(G.Comb.Tfuel().Value()));

  // Wa = Wb = 0: no fraction; the last mix stays.
  F.CalcOptionsGrpFld().SetItemIndex(1);
  F.CalcOptionsGrpFldClick();
  F.Input3NumFld().SetValue(0.3);
  F.Input2().SetValue(0.1);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  F.Input3NumFld().SetValue(0);
  F.Input2().SetValue(0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(F.Wf, 0);
  EXPECT_DOUBLE_EQ(F.X, 0.75);
  EXPECT_NEAR(G.Comb.FuelCompGrid().DValues(1, gtCH4 + 1), 25, 1e-12);
  EXPECT_TRUE(std::isfinite(G.Comb.Tfuel().Value()));
  EXPECT_EQ(G.Comb.Wf, 0);
}

TEST(FuelMixer, SeriesTableGivesFlowAndFraction) {
  TMixerBurner G("TFuelMixerForm");
  TFuelMixerForm& F = G.Ctrl;
  ASSERT_TRUE(G.Design());
  TTimeSeriesGrid& T = F.TransGrid();
  T.SetRowCount(3);
  const double Rows[2][3] = {{0, 0.2, 0.4}, {10, 0.4, 0.8}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) T.SetDValues(c, r + 1, Rows[r][c]);
  F.TransEnable().SetChecked(true);
  F.TransEnable().SetEnabled(true);
  G.M.TransTime = 5;
  ASSERT_TRUE(G.M.Calc(cmStStSeries));
  EXPECT_DOUBLE_EQ(F.Wf, 0.3);
  EXPECT_DOUBLE_EQ(F.X, 0.6);
  EXPECT_DOUBLE_EQ(G.Comb.Wf, 0.3);
}

TEST(FuelMixer, RefusesExitTemperatureOrFuelAirDesignAndStandardFuels) {
  for (auto [Spec, Text] : {std::pair{cpstTIT, "Specifing TIT is not allowed for the combustor in"},
                            {cpstFAR, "Specifing the F/A is not allowed for the combustor"}}) {
    TMixerBurner G("TFuelMixerForm");
    G.Comb.DesSpecOpt().SetItemIndex(Spec);
    EXPECT_FALSE(G.Design());
    EXPECT_TRUE(G.Told(Text)) << Text;
  }
  TMixerBurner G("TFuelMixerForm");
  G.Ctrl.FuelBCBox().SetItemIndex(ftAvtur);
  G.Ctrl.FuelCBoxChange(TFuelMixerForm::fsB);
  EXPECT_EQ(G.Ctrl.FuelBCBox().ItemIndex(), ftUserSpec);
  EXPECT_TRUE(G.Told("For mixing purpose only"));
}

// ---- afterburner fuel control -------------------------------------------------------------------

TEST(ABControl, PowerCodeScheduleMapsLinearlyAndIsUnlitBelowItsMinimum) {
  TABBurner G("TABctrlForm");
  TABctrlForm& A = G.Ctrl;
  A.ABctrlInputType().SetItemIndex(TABctrlForm::InputPowerCode);
  A.InitializeControlStates();
  A.MinABvalue().SetValue(0.1);
  A.MaxABValue().SetValue(0.5);
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  struct TCase {
    double Code, Wf;
  };
  // Min 60, max 100: Wf = 0.1 + 0.4 (PC - 60) / 40, nothing below 60.
  const TCase Cases[] = {{50, 0}, {60 - 1e-12, 0.1}, {60, 0.1}, {80, 0.3}, {100, 0.5}};
  for (const TCase& C : Cases) {
    A.Input1().SetValue(C.Code);
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    EXPECT_NEAR(A.Wf_ctrl, C.Wf, 1e-12) << C.Code;
    EXPECT_NEAR(G.Comb.Wf, C.Wf, 1e-12) << C.Code;
  }
  // The published limits are the fields', clamped into their ranges.
  const TPublishedProperty* P = A.PublishedProperties()->Find("_PC_ABmax");
  ASSERT_TRUE(P);
  P->Set(A, 5000);
  EXPECT_EQ(A.ABcodemax().Value(), 1000);
  EXPECT_TRUE(A.PropActive("_PC_ABmax"));
  A.ABctrlInputType().SetItemIndex(TABctrlForm::InputDirect);
  EXPECT_FALSE(A.PropActive("_PC_ABmax"));
}

TEST(ABControl, FractionOfTheMaximumStoichiometricFuelFlow) {
  TABBurner G("TABctrlForm");
  TABctrlForm& A = G.Ctrl;
  A.ModelOpt().SetItemIndex(TABctrlForm::OptStoichFrac);
  A.InitializeControlStates();
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  const double HC = FuelDataArray[ftAvtur].HC_ratio;
  struct TCase {
    double Frac, Unused;
  };
  for (const TCase& C : {TCase{0.5, 0.2}, TCase{1, 0}, TCase{0.7, 1}}) {
    A.Input1().SetValue(C.Frac);
    A.MaxABValue().SetValue(C.Unused);
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    const double Expected = C.Frac * (1 - C.Unused) * G.Src.W * StoichFARofCH(HC);
    EXPECT_NEAR(A.Wf_ABmax * C.Frac, Expected, 1e-9 * G.Src.W) << C.Frac;
    EXPECT_NEAR(G.Comb.Wf, Expected, 1e-9 * G.Src.W) << C.Frac;
    EXPECT_EQ(G.Comb.Specoption, cpstWf);  // a fuel flow, not the stator outlet option
  }
  // An unused fraction outside 0..1 (left from another option: the field's range follows the
  // option) stops the evaluation with the message in the point comment.
  A.ModelOpt().SetItemIndex(cpstWf);
  A.InitializeControlStates();
  A.MaxABValue().SetValue(1.5);
  A.ModelOpt().SetItemIndex(TABctrlForm::OptStoichFrac);
  G.M.Options.ContinueOnError = true;
  EXPECT_FALSE(G.M.Calc(cmSteadyState));
  EXPECT_NE(G.M.OPointComment.find("must be 0..1 in"), std::string::npos) << G.M.OPointComment;
}

TEST(ABControl, RefusedWithEqualPowerCodeLimitsOrWithoutCombustor) {
  {
    TABBurner G("TABctrlForm");
    G.Ctrl.ABctrlInputType().SetItemIndex(TABctrlForm::InputPowerCode);
    G.Ctrl.ABcodemax().SetValue(60);
    EXPECT_FALSE(G.Design());
    EXPECT_TRUE(G.Told("must differ from Min AB power code"));
  }
  // Linked to a component that is no combustor.
  TABBurner G("TABctrlForm");
  G.CombPanel.GetLink(ltCtrlin)->Unlink();
  TVyncomp& Other = G.Add("Other", "TTestDuct", {ltIn1, ltOut1, ltCtrlin});
  G.Link(G.TurbPanel, ltOut1, Other, ltIn1, 5);
  G.Link(G.CtrlPanel, ltCtrlout, Other, ltCtrlin);
  EXPECT_FALSE(G.Design());
  EXPECT_TRUE(G.Told("No combustor (afterburner) on the control link of"));
}

}  // namespace
}  // namespace vyn::combustortest
