// A model evaluation with equation controls allocates nothing: an expression schedule, a 1-D
// table schedule and a thrust control, each balancing a free state of another component. This
// file's executable counts allocations (tests/common/alloccount).
#include "components/controls/eqctrlsched.h"
#include "components/controls/eqctrlsimple.h"
#include "eqctrlfixture.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::eqtest {
namespace {

TEST(EquationControlAllocations, EvaluationAndNewtonStepsAllocateNothing) {
  TEqCtrlModel m;
  m.AddFuelControlAndEngine(1.0);
  auto& Free1 = m.Add<TFreeStateForm>("Free1", "TFreeStateForm");
  auto& Free2 = m.Add<TFreeStateForm>("Free2", "TFreeStateForm");
  Free2.OutName = "Y2";
  auto& Expr = m.Add<TSchedEqCtrlForm>("Expr", "TEqSchedForm");
  Expr.SchedParSelectComboBoxFld().SetText("Y");
  Expr.ExpressionFld().SetText("T4/200+Y2/10");
  Expr.Oinput1().SetChecked(true);  // "Expression Result" among the outputs
  Expr.Oinput1cmd().SetChecked(true);
  auto& Table = m.Add<TSchedEqCtrlForm>("Table", "TTable1DSchedForm");
  Table.SchedParSelectComboBoxFld().SetText("Y2");
  Table.TableInputComboBox().SetText("T4");
  TNumGrid& T = Table.TableNumGrid();
  T.SetRowCount(3);
  T.SetDValues(0, 1, 1000);
  T.SetDValues(1, 1, 5);
  T.SetDValues(0, 2, 2000);
  T.SetDValues(1, 2, 10);
  ASSERT_TRUE(m.Design());
  ASSERT_TRUE(m.SteadyState());  // warm up: one whole point
  ASSERT_EQ(m.M.Nstates, 2);
  EXPECT_NEAR(m.Output("Y2"), 6.5, 1e-7);       // the table at T4 1300
  EXPECT_NEAR(m.Output("Y"), 6.5 + 0.65, 1e-7);  // the expression
  (void)Free1;

  // The hot path: evaluations and Newton steps with the present factorisation.
  for (int i = 1; i <= 2; ++i) m.M.State(i) *= 1.01;
  ASSERT_TRUE(m.M.Calc(cmSteadyState));
  ASSERT_TRUE(m.M.NewJacobianInv(cmSteadyState));
  long n = 0;
  bool Evaluated = false, Stepped = false, StepsConverged = false;
  {
    TAllocationCount c;
    Evaluated = m.M.Calc(cmSteadyState);
    Stepped = m.M.RepeatSteps(cmSteadyState, StepsConverged);
    n = c.Count();
  }
  EXPECT_TRUE(Evaluated);
  EXPECT_TRUE(Stepped);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace vyn::eqtest
