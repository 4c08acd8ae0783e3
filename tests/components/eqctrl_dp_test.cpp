// The design-point equation control: it frees Prop's design value Kxdes (a design field) so that
// the design output Zdes = 2 Kxdes + 1 meets the desired value, then gives the field back its
// reference unless the design input is to be reset to the iteration's result.
#include "components/controls/eqctrldp.h"
#include "eqctrlfixture.h"
#include "model/options/genoptions.h"
#include "support/numtext.h"
#include "turbojetexample.h"

namespace vyn::eqtest {
namespace {

struct TDPModel : TEqCtrlModel {
  TPropForm* Prop;
  TDPEqCtrlForm* Dp;
  TDPModel() {
    Prop = &Add<TPropForm>("Prop", "TPropForm");
    Dp = &Add<TDPEqCtrlForm>("DPeq", "TDPEqCtrlForm");
    Dp->StateCompSelectComboBoxFld().SetText("Prop");
    Dp->StateCompPropSelectComboBoxFld().SetText("Kxdes : Double");
    Dp->SchedParSelectComboBoxFld().SetText("Zdes");
    Dp->ExpressionFld().SetText("5");
    Focus("Design");
  }
};

TEST(DesignPointEquation, FreesTheDesignPropertyAndGivesItBackUnlessReset) {
  struct TRow {
    const char* What;
    bool Reset, Confirm;
    int Answer;  // to "Accept new DP as Reference Point (RP)?"
    double After;
  } Rows[] = {
      {"no reset", false, false, mrNone, 1.5},
      {"reset", true, false, mrNone, 2},
      {"reset, confirmed", true, true, mrOk, 2},
      {"reset, declined", true, true, mrCancel, 1.5},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TDPModel m;
    m.M.Options.DPreset = R.Reset;
    m.M.Options.DPresetConfirm = R.Confirm;
    if (R.Answer != mrNone) m.B.Msgs->QueueAnswer(R.Answer);
    m.Dp->Oinput1().SetChecked(true);
    ASSERT_TRUE(m.Design());
    EXPECT_NEAR(m.Dp->Input1val, 2, 1e-7);  // 2 Kxdes + 1 = 5
    EXPECT_EQ(m.Dp->StateParDesValue, 1.5);  // the property's value before the iteration
    EXPECT_EQ(m.Dp->ErrorParDesValue, 5);    // the desired value of the first evaluation
    EXPECT_NEAR(m.Prop->Kxdes->Value(), R.After, 1e-7);
    EXPECT_EQ(m.Told("Accept new DP as Reference Point (RP)?"), R.Confirm);
  }
}

TEST(DesignPointEquation, StatesErrorsAndTheirAbsence) {
  {
    TDPModel m;  // active: one state and one error at the design point only
    ASSERT_TRUE(m.M.Check_and_Prepare_Model(cmDesign, false, false));
    ASSERT_TRUE(m.M.CalcStart(cmDesign));
    ASSERT_TRUE(m.M.CalcInit());
    ASSERT_TRUE(m.M.DefineStatesAndErrors(cmInit, stDPstates));
    EXPECT_EQ(m.Dp->istate, 1);
    EXPECT_EQ(m.Dp->ierror, 1);
    EXPECT_EQ(m.M.StateDescription(1), m.Prop->IDstr() + " Kxdes : Double");
    EXPECT_EQ(m.M.ErrorDescription(1), "Zdes");
    // The off-design set has none (indices of the design set would name others' errors).
    ASSERT_TRUE(m.M.DefineStatesAndErrors(cmDesign, stODstates));
    EXPECT_EQ(m.Dp->istate, -1);
    EXPECT_EQ(m.Dp->ierror, -1);
  }
  {
    TDPModel m;  // inactive: nothing, and the property stays
    m.Dp->ActiveCheckFld().SetChecked(false);
    ASSERT_TRUE(m.Design());
    EXPECT_EQ(m.M.NstatesDP, 0);
    EXPECT_EQ(m.Prop->Kxdes->Value(), 1.5);
  }
  // Names that reach nothing are refused at initialisation: a state without effect, or an
  // equation of a constant, would leave the iteration failing without saying why.
  const struct {
    const char* StateComp;
    const char* StateProp;
    const char* SchedComp;  // property mode when given
    const char* SchedProp;
    const char* Said;
  } Refused[] = {
      {"Nobody", "Kxdes : Double", nullptr, nullptr, "Free state component Nobody not found in"},
      {"Prop", "NoSuch : Double", nullptr, nullptr,
       "Property NoSuch : Double of Nr. 1 Component: Prop not found (or not a number that can be set) in"},
      {"Prop", "Kxdes : Double", "Nobody", "Kxdes : Double",
       "Property or Property component not specified in"},
      {"Prop", "Kxdes : Double", "Prop", "NoSuch : Double",
       "Property NoSuch : Double of Nr. 1 Component: Prop not found (or not a number that can be set) in"},
  };
  for (const auto& R : Refused) {
    SCOPED_TRACE(R.Said);
    TDPModel m;
    m.Dp->StateCompSelectComboBoxFld().SetText(R.StateComp);
    m.Dp->StateCompPropSelectComboBoxFld().SetText(R.StateProp);
    if (R.SchedComp) {
      m.Dp->SchedCompPropRadioBtnFld().SetChecked(true);
      m.Dp->SchedCompSelectComboBoxFld().SetText(R.SchedComp);
      m.Dp->SchedCompPropSelectComboBoxFld().SetText(R.SchedProp);
    }
    EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
    EXPECT_TRUE(m.Told(R.Said));
    EXPECT_EQ(m.Prop->Kxdes->Value(), 1.5);
  }
}

TEST(DesignPointEquation, DesiredValueBoundsAndChecks) {
  TDPModel m;
  // A case control's Input1des replaces the expression; a desired value of 0 normalises by 1.
  m.Dp->Input1des().SetValue(0);
  double E = 0;
  m.Dp->CalcEquationError(m.Dp, E);
  EXPECT_EQ(m.Dp->ExprResult, 0);
  EXPECT_EQ(m.Dp->ErrorParDesValue, 1);
  EXPECT_EQ(E, m.Dp->GetModelValue());

  // A converged free state below "Min" marks the point; "Max" is then not tested.
  m.Dp->PropMinNumFld().SetValue(2.5);
  m.Dp->PropMaxNumFld().SetValue(1);
  ASSERT_TRUE(m.Design());
  EXPECT_NE(m.M.OPointComment.find("DPeq: Free state value 2 IDstr exceeds min boundary 2.5"),
            std::string::npos)
      << m.M.OPointComment;

  struct TRow {
    double Init, Min, Max;
    const char* Told;
  } Rows[] = {
      {std::nan(""), 3, 1, "Min free state value cannot be larger than maximum"},
      {1, 2, std::nan(""), "Free state initial value cannot be smaller than minimum."},
      {3, std::nan(""), 2, "Free state initial value cannot be larger than maximum."},
  };
  for (const TRow& R : Rows) {
    TNumFld* F[] = {&m.Dp->PropInitNumFld(), &m.Dp->PropMinNumFld(), &m.Dp->PropMaxNumFld()};
    const double V[] = {R.Init, R.Min, R.Max};
    for (int i = 0; i < 3; ++i) {
      if (std::isnan(V[i]))
        F[i]->Clear();
      else
        F[i]->SetValue(V[i]);
    }
    EXPECT_FALSE(m.Dp->ValidateInputData());
    EXPECT_TRUE(m.Told(R.Told));
  }
  m.Dp->StateCompPropSelectComboBoxFld().SetText("");
  EXPECT_FALSE(m.Dp->CheckComponent(cmDesign));
  EXPECT_TRUE(m.Told("No Free State component property\r\nselected in"));
}

// The example turbojet (examples/turbojet.xml) on a given combustor exit temperature: the control
// frees the design exit temperature so that the design point gives 10 % more net thrust. With the
// compressor's design unchanged the extra thrust must come from a hotter, fuel-richer combustor;
// the fuel flow is checked against an energy balance over the combustor, and the design exit
// temperature returns to the value the user gave unless the design input is to be reset.
TEST(DesignPointEquation, CombustorExitTemperatureMeetsDesignThrust) {
  struct TRow {
    const char* What;
    bool Reset, Confirm;
    int Answer;  // to "Accept new DP as Reference Point (RP)?"
    bool Kept;   // the design exit temperature stays at the iteration's result
  } Rows[] = {
      {"no reset", false, false, mrNone, false},
      {"reset", true, false, mrNone, true},
      {"reset, declined", true, true, mrCancel, false},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TModelBuilder B;
    modeltest::TTurbojetExample Example;
    std::string Why;
    ASSERT_TRUE(LoadTurbojetForControls(B, Example, "DP", Why)) << Why;
    const turbojet::TTurbojet& E = Example.Engine;
    B.M.Options.Output.Ofn = true;  // "FN", the scheduled output
    const auto Run = [&] {
      const bool Ok = B.M.CalcDesign("Design Point", false, false, true);
      EXPECT_TRUE(Ok) << B.M.LastErrorMessage;
      return Ok;
    };
    // The example's design point (fuel flow given) sets the reference.
    ASSERT_TRUE(Run());
    const double FN0 = B.M.FNtotal, T40 = E.Combustor->Out1.Tt, Wf0 = E.Combustor->Wf;
    ASSERT_GT(FN0, 0);
    // The same point with the exit temperature given instead.
    E.Combustor->SetDesSpecOptionIndex(cpstTIT);
    E.Combustor->Texitdes().SetValue(T40);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(B.M.FNtotal, FN0, 1e-6 * FN0);
    EXPECT_NEAR(E.Combustor->Wf, Wf0, 1e-6 * Wf0);

    auto& Dp = B.Form<TDPEqCtrlForm>(B.Add("DPeq", "TDPEqCtrlForm", {}, ctNoLink));
    Dp.StateCompSelectComboBoxFld().SetText("Combustor");
    Dp.StateCompPropSelectComboBoxFld().SetText("Texitdes : Double");
    Dp.SchedParSelectComboBoxFld().SetText("FN");
    // The desired value is in the output's unit, as the output table shows "FN".
    const int iFN = B.M.OutputDataArrayIndex("FN");
    ASSERT_GE(iFN, 0);
    const double Scale = B.M.OutputDataScales[iFN];
    EXPECT_NEAR(B.M.OutputDataValue(iFN) * Scale, FN0, 1e-9 * FN0);
    const double Target = 1.1 * FN0;
    Dp.ExpressionFld().SetText(FloatToStr(Target / Scale));
    B.M.Options.DPreset = R.Reset;
    B.M.Options.DPresetConfirm = R.Confirm;
    if (R.Answer != mrNone) B.Msgs->QueueAnswer(R.Answer);
    ASSERT_TRUE(Run());
    const TCombustor& C = *E.Combustor;
    EXPECT_NEAR(B.M.FNtotal, Target, 10 * B.M.Options.IterOptions.Acrcy * Target);
    const double T4 = C.Out1.Tt, T3 = C.In1.Tt, W = C.In1.W;
    EXPECT_GT(T4, T40 + 10);  // more thrust from the same compressor: a hotter cycle
    EXPECT_GT(C.Wf, Wf0);
    EXPECT_NEAR(Dp.Input1val, T4, 1e-6 * T4);
    // Energy balance over the combustor: the heat released, Wf LHV eta, heats W + Wf from T3 to T4
    // at a mean specific heat that is at least air's over that range (ideal-gas air table:
    // h(1440 K) - h(565 K) = 1563.5 - 570.4 kJ/kg over 875 K, 1.135 kJ/(kg K)) and, for a lean
    // kerosene flame, not more than 10 % above it.
    const double CpMean = C.Wf * C.Hv29815 * C.ETA / ((W + C.Wf) * (T4 - T3));
    EXPECT_GT(CpMean, 1135 * 0.99);
    EXPECT_LT(CpMean, 1135 * 1.10);
    EXPECT_NEAR(C.Texitdes().Value(), R.Kept ? T4 : T40, 1e-6 * T4);
    // Without the control the design point is the one the kept design input gives.
    Dp.ActiveCheckFld().SetChecked(false);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(B.M.FNtotal, R.Kept ? Target : FN0, 1e-6 * FN0);
  }
}

// The net thrust the design equation meets need not be an output the options select: with "FN"
// unticked the model still computes it, and the control meets 10 % more than the example's design
// thrust as with "FN" ticked. An output the model does not have at all stops the run at its first
// evaluation, naming the output and the control, instead of iterating on an error that no free
// state moves until the Jacobian cannot be inverted.
TEST(DesignPointEquation, MeetsANetThrustLeftOutOfTheOutputs) {
  TModelBuilder B;
  modeltest::TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetForControls(B, Example, "DP", Why)) << Why;
  const turbojet::TTurbojet& E = Example.Engine;
  B.M.Options.Output.Ofn = false;
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true)) << B.M.LastErrorMessage;
  ASSERT_LT(B.M.OutputDataArrayIndex("FN"), 0);
  const double FN0 = B.M.FNtotal, T40 = E.Combustor->Out1.Tt;
  ASSERT_GT(FN0, 0);
  E.Combustor->SetDesSpecOptionIndex(cpstTIT);
  E.Combustor->Texitdes().SetValue(T40);
  auto& Dp = B.Form<TDPEqCtrlForm>(B.Add("DPeq", "TDPEqCtrlForm", {}, ctNoLink));
  Dp.StateCompSelectComboBoxFld().SetText("Combustor");
  Dp.StateCompPropSelectComboBoxFld().SetText("Texitdes : Double");
  Dp.SchedParSelectComboBoxFld().SetText("FN");
  const double Target = 1.1 * FN0;
  Dp.ExpressionFld().SetText(FloatToStr(Target / ParScale(ptForce, B.M.ModelUnitSystem())));
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true))
      << B.M.LastErrorMessage << (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
  EXPECT_NEAR(B.M.FNtotal, Target, 10 * B.M.Options.IterOptions.Acrcy * Target);
  EXPECT_GT(E.Combustor->Out1.Tt, T40 + 10);
  EXPECT_LT(B.M.OutputDataArrayIndex("FN"), 0);  // the output set is as the user left it

  Dp.SchedParSelectComboBoxFld().SetText("NoSuchOutput");
  B.Msgs->Clear();
  EXPECT_FALSE(B.M.CalcDesign("Design Point", false, false, true));
  const std::string All = B.M.LastErrorMessage + "\n" +
                          (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
  EXPECT_NE(All.find("Scheduled output parameter NoSuchOutput not found in " + Dp.IDstr()),
            std::string::npos)
      << All;
  EXPECT_EQ(All.find("inverse Jacobian"), std::string::npos) << All;
}

}  // namespace
}  // namespace vyn::eqtest
