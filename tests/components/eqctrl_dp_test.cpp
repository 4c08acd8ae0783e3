// The design-point equation control: it frees Prop's design value Kxdes (a design field) so that
// the design output Zdes = 2 Kxdes + 1 meets the desired value, then gives the field back its
// reference unless the design input is to be reset to the iteration's result.
#include "components/controls/eqctrldp.h"
#include "eqctrlfixture.h"
#include "model/options/genoptions.h"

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
  {
    TDPModel m;  // a free-state component that names nothing is refused at initialisation
    m.Dp->StateCompSelectComboBoxFld().SetText("Nobody");
    EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
    EXPECT_TRUE(m.Told("Free state component Nobody not found in"));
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

TEST(DesignPointEquation, CombustorExitTemperatureMeetsDesignThrust) {
  GTEST_SKIP() << "waits for the combustor and examples/turbojet: the control frees the "
                  "combustor's __Texitdes to meet a design net thrust, and the design exit "
                  "temperature returns to its reference unless the design input is reset";
}

}  // namespace
}  // namespace vyn::eqtest
