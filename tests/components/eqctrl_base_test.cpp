// The equation control base: its error and normalisation, the dummy equation of a switched-off
// control, the design-point reference, ScheduleValue, and the error procedure of a point.
#include <cmath>
#include <limits>

#include "components/controls/eqctrl.h"
#include "eqctrlfixture.h"

namespace vyn::eqtest {
namespace {

// An equation control whose model value the test sets.
class TTestEqCtrl : public TEqCtrlForm {
 public:
  using TEqCtrlForm::TEqCtrlForm;
  std::string ClassName() const override { return "TTestEqCtrl"; }
  // The tests set this directly, so the expected error can be worked out by hand as m minus the
  // desired value in Input1, divided by the reference Input1valdes where that applies.
  double m = 0;
  double GetModelValue() override { return m; }
};

// Three states of another component and the control.
struct TBaseModel : TEqCtrlModel {
  modeltest::TTestForm* States;
  TTestEqCtrl* Ctrl;
  // The class is registered in the body before Add asks for it by name, which is why the
  // components are pointers filled in here and not members initialised at their declaration.
  TBaseModel() {
    VyncompformRegistry().RegisterClass<TTestEqCtrl>("TTestEqCtrl");
    States = &Add<modeltest::TTestForm>("States", "TTestForm");
    // These three states and two errors come first in the model, so an error variable of the
    // control gets index 3.
    States->StatesToAdd = 3;
    States->ErrorsToAdd = 2;
    Ctrl = &Add<TTestEqCtrl>("EqCtrl", "TTestEqCtrl");
    M.MakeCalculationCompList(false);
  }
  // Defines the off-design set and gives the states and errors known values.
  void Define() {
    M.DefineStatesAndErrors(cmSteadyState, stODstates);
    // The states become 1.1, 1.2 and 1.3; a dummy equation on state 3 therefore shows as 1.3 - 1 =
    // 0.3.
    for (int i = 1; i <= 3; ++i) M.State(i) = 1 + 0.1 * i;
    // The whole array up to MaxStates is marked, not just the defined errors, so that a write to a
    // wrong index shows up as well.
    for (int i = 1; i <= MaxStates; ++i) M.Error(i) = 99;
  }
};

// The limit applies to the magnitude and the sign of the reference is kept: -1e-15 leaves the
// difference 5 - 3 = 2 as it is, while -4 gives 2 / -4 = -0.5.
TEST(EquationControlBase, ErrorIsNormalisedByTheDesignReferenceAbove1em15) {
  struct TRow {
    double Ref, m, d, E;
  } Rows[] = {
      {1e-15, 5, 3, 2},          // at the limit: the plain difference
      {0, 5, 3, 2},
      {-1e-15, 5, 3, 2},
      {2e-15, 5, 3, 2 / 2e-15},  // just above: normalised
      {-4, 5, 3, -0.5},
  };
  TBaseModel b;
  for (const TRow& R : Rows) {
    b.Ctrl->Input1valdes = R.Ref;
    b.Ctrl->m = R.m;
    b.Ctrl->Input1().SetValue(R.d);
    double E = 0;
    b.Ctrl->CalcEquationError(b.Ctrl, E);
    EXPECT_DOUBLE_EQ(E, R.E) << "reference " << R.Ref;
  }
}

TEST(EquationControlBase, ErrorDefinitionAndWhatEachEvaluationWrites) {
  constexpr double Untouched = 99;
  struct TRow {
    const char* What;
    bool Active, AlwaysCreate, OmitError;
    int DeactivateState;
    TCalcMode Mode;
    bool HasError;
    double Error;     // the control's error after the evaluation (Untouched: not written)
    bool ShowsModel;  // Input1 shows the model value
  } Rows[] = {
      {"active", true, false, false, 0, cmSteadyState, true, (5.0 - 3.0) / 4.0, false},
      {"inactive", false, false, false, 3, cmSteadyState, false, Untouched, true},
      {"inactive, always created, state 3", false, true, false, 3, cmSteadyState, true, 0.3, true},
      {"inactive, always created, no state", false, true, false, 0, cmSteadyState, true, Untouched,
       false},
      {"inactive, always created, state 7 of 3", false, true, false, 7, cmSteadyState, true,
       Untouched, true},
      {"omit error", true, false, true, 0, cmSteadyState, false, Untouched, false},
      {"linear model", true, false, false, 0, cmGenerateABCD, true, 0, false},
      {"design point", true, false, false, 0, cmDesign, true, Untouched, false},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    // Each row gets a new model, since the messages told and the error indices of one row would
    // otherwise carry over into the next.
    TBaseModel b;
    b.M.Options.AdvancedCompOptions = true;
    TTestEqCtrl& C = *b.Ctrl;
    C.ActiveCheckFld().SetChecked(R.Active);
    C.AlwaysCreateErrorVar().SetChecked(R.AlwaysCreate);
    C.NoErrorCheckFld().SetChecked(R.OmitError);
    C.DeactivateState().SetValue(R.DeactivateState);
    // Runs after the check boxes are set, because the definition of the states and errors decides
    // whether the control gets an error variable at all.
    b.Define();
    EXPECT_EQ(C.ierror > 0, R.HasError);
    EXPECT_EQ(b.M.Nerrors, R.HasError ? 3 : 2);
    C.Input1valdes = 4;
    C.m = 5;
    C.Input1().SetValue(3);
    ASSERT_TRUE(C.CalcListEnd(R.Mode));
    // Without an error variable ierror is not positive, so the loop then covers every entry and
    // proves that nothing was written.
    for (int i = 1; i <= MaxStates; ++i)
      if (i != C.ierror) {
        EXPECT_EQ(b.M.Error(i), Untouched) << "error " << i;
      }
    if (C.ierror > 0) {
      // A tolerance is needed because 1.3 - 1 is not exactly 0.3 in floating point.
      EXPECT_NEAR(b.M.Error(C.ierror), R.Error, 1e-15);
    }
    ASSERT_TRUE(C.CalcNewStateEnd(R.Mode));  // the form shows what the point ended with
    EXPECT_EQ(C.Input1().Value(), R.ShowsModel ? 5.0 : 3.0);
    EXPECT_EQ(b.Told("exceeds the number of states"), R.DeactivateState > 3);
    if (R.Mode == cmDesign) {
      EXPECT_EQ(C.Input1valdes, 5);  // the design-point value becomes the reference
      EXPECT_EQ(C.Input1val, 5);
    }
  }
}

TEST(EquationControlBase, DeactivationBeyondTheStatesIsToldOncePerRun) {
  TBaseModel b;
  b.M.Options.AdvancedCompOptions = true;
  b.Ctrl->ActiveCheckFld().SetChecked(false);
  b.Ctrl->AlwaysCreateErrorVar().SetChecked(true);
  b.Ctrl->DeactivateState().SetValue(50);
  b.Define();
  // Counted after Define, so that only messages from the evaluations enter the comparison.
  const std::size_t Before = b.B.Msgs->Messages().size();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(b.Ctrl->CalcListEnd(cmSteadyState));
  EXPECT_EQ(b.B.Msgs->Messages().size(), Before + 1);
  // The start of a run makes the control ready to tell the message again, so the next evaluation
  // adds a second one.
  ASSERT_TRUE(b.Ctrl->CalcStart(cmSteadyState));
  ASSERT_TRUE(b.Ctrl->CalcListEnd(cmSteadyState));
  EXPECT_EQ(b.B.Msgs->Messages().size(), Before + 2);
}

TEST(EquationControlBase, AnErrorThatIsNoNumberFailsNamingTheControl) {
  TBaseModel b;
  b.Define();
  b.Ctrl->Input1valdes = 1;
  // The NaN passes through the subtraction and division into the error; CalcListEnd must then
  // throw instead of returning false.
  b.Ctrl->m = std::numeric_limits<double>::quiet_NaN();
  try {
    b.Ctrl->CalcListEnd(cmSteadyState);
    FAIL() << "no failure";
  } catch (const Vynexception& E) {
    EXPECT_NE(std::string(E.what()).find("not a number"), std::string::npos) << E.what();
    EXPECT_NE(std::string(E.what()).find("EqCtrl"), std::string::npos) << E.what();
  }
}

TEST(EquationControlBase, ScheduleValueDrivesTheInputAndIsEmptiedAtEveryRun) {
  TBaseModel b;
  ASSERT_TRUE(b.M.CalcInit());
  b.Define();
  TTestEqCtrl& C = *b.Ctrl;
  C.Input1().SetValue(3);
  C.Input1valdes = 4;
  C.m = 5;
  ASSERT_TRUE(C.CalcListBegin(cmSteadyState));
  EXPECT_EQ(C.Input1val, 3);  // the desired value of the field
  C.ScheduleValue().SetValue(7);
  ASSERT_TRUE(C.CalcListBegin(cmSteadyState));
  EXPECT_EQ(C.Input1val, 7);
  EXPECT_EQ(C.Input1valstst, 7);
  // The error still compares with the field.
  ASSERT_TRUE(C.CalcListEnd(cmSteadyState));
  // With the scheduled 7 as the desired value this would be (5 - 7) / 4 = -0.5 instead of 0.5.
  EXPECT_DOUBLE_EQ(b.M.Error(C.ierror), (5.0 - 3.0) / 4.0);
  ASSERT_TRUE(C.CalcStart(cmSteadyState));
  // An emptied number field reads as NaN.
  EXPECT_TRUE(std::isnan(C.ScheduleValue().Value()));
  // Tag 9: case controls may drive it in a case.
  b.Focus("Steady-State");
  TInputNumFldList List;
  EXPECT_EQ(C.GetInputNumFldList(List, false), 1);
  EXPECT_EQ(List[0].Fld, &C.ScheduleValue());
}

TEST(EquationControlBase, EveryPointStartsWithTheControlsOwnEquation) {
  TBaseModel b;
  ASSERT_TRUE(b.M.CalcInit());
  b.Define();
  TTestEqCtrl& C = *b.Ctrl;
  C.Input1valdes = 1;
  C.m = 5;
  C.Input1().SetValue(3);
  // Another control's procedure (a limiter's, say) for the rest of a point.
  struct TOther : TTestEqCtrl {
    using TTestEqCtrl::TTestEqCtrl;
    // The procedure is bound to Other through the base class's member pointer, and virtual
    // dispatch still reaches this override. The result 42 shows that the sender passed is the
    // control that owns the error, not Other; -1 would mean the opposite.
    void CalcEquationError(TEqCtrlForm* Sender, double& E) override {
      E = Sender == this ? -1 : 42;
    }
  } Other(nullptr);
  C.EquationErrorProcedure = {&Other, &TEqCtrlForm::CalcEquationError};
  ASSERT_TRUE(C.CalcListEnd(cmSteadyState));
  EXPECT_EQ(b.M.Error(C.ierror), 42);
  // Starting a new point puts the control's own procedure back, so the error is (5 - 3) / 1 = 2
  // again.
  ASSERT_TRUE(C.CalcNewStateStart(cmSteadyState));
  ASSERT_TRUE(C.CalcListEnd(cmSteadyState));
  EXPECT_EQ(b.M.Error(C.ierror), 2);
}

TEST(EquationControlBase, StateErrorReport) {
  TBaseModel b;
  b.Define();
  TStrings Lines;
  b.Ctrl->StateErrorInfoToLines(Lines);
  ASSERT_EQ(Lines.size(), 6u);
  EXPECT_EQ(Lines[3], "Name     Index    Description");
  // The 1 counts within the control, while the 3 is the index in the model, after the two errors
  // of States.
  EXPECT_EQ(Lines[4], "Error 1      3    Input1 - desired Input1");
}

}  // namespace
}  // namespace vyn::eqtest
