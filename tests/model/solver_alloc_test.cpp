// The solver's hot path allocates nothing. This file replaces the global allocation functions of
// the test executable with counting ones; they count only while a measurement is running, so
// every other test is unaffected.
#include <gtest/gtest.h>


#include "eqform.h"
#include "kernel/thermo/gasprops.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::modeltest {
namespace {

constexpr double Root[5] = {1.1, 0.9, 1.2, 0.95, 1.05};
void Coupled5(const double* x, double* e) {
  for (int i = 0; i < 5; ++i) {
    const double d = x[i] - Root[i], dn = x[(i + 1) % 5] - Root[(i + 1) % 5];
    e[i] = d + 0.3 * d * d + 0.2 * dn;
  }
}

TEST(SolverAllocations, CountingWorks) {
  TAllocationCount c;
  double* volatile p = new double(1);  // volatile: the pair must not be optimised away
  delete p;
  EXPECT_EQ(c.Count(), 1);
}

TEST(SolverAllocations, EvaluationStepsAndJacobianAllocateNothing) {
  TEqModel m(5, Coupled5);
  TModelform& M = m.M;
  m.Eq->Perturbations.reserve(1000);  // the test component's own record
  // Warm up: one full point (first use of the status text and the progress box).
  ASSERT_TRUE(M.CalcNewState(cmSteadyState, false));
  M.SetState(TStateVector{});
  for (int i = 1; i <= 5; ++i) M.State(i) = M.ConvState(i) = M.SavedState(i) = 1.0;
  ASSERT_TRUE(M.Calc(cmSteadyState));
  ASSERT_TRUE(M.NewJacobianInv(cmSteadyState));

  {
    // The hot path: one model evaluation and Newton steps with the present factorisation.
    TAllocationCount c;
    const bool Evaluated = M.Calc(cmSteadyState);
    bool StepsConverged = false;
    const bool Stepped = M.RepeatSteps(cmSteadyState, StepsConverged);
    const long n = c.Count();
    EXPECT_TRUE(Evaluated);
    EXPECT_TRUE(Stepped);
    EXPECT_EQ(n, 0);
  }
  {
    // A new Jacobian (Nstates evaluations and the factorisation).
    TAllocationCount c;
    const bool Ok = M.NewJacobianInv(cmSteadyState);
    const long n = c.Count();
    EXPECT_TRUE(Ok);
    EXPECT_EQ(n, 0);
  }
  {
    // A whole point from a changed start, Broyden updates included.
    M.Options.IterOptions.NBroydenmax = 5;
    M.Options.IterOptions.Fconvtest = 0.3;
    for (int i = 1; i <= 5; ++i) M.ConvState(i) = 1.0;
    TAllocationCount c;
    const bool Ok = M.CalcNewState(cmSteadyState, false);
    const long n = c.Count();
    EXPECT_TRUE(Ok);
    EXPECT_GT(M.istep, 1);
    EXPECT_EQ(n, 0);
  }
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(SolverAllocations, BleedCalculationAllocatesNothing) {
  // Gas path components compute their bleeds in every evaluation.
  InitKernel();
  TGasconditions In;
  In.W = 20;
  In.Tt = 500;
  In.Pt = 5e5;
  In.Composition = Air;
  In.H = FH(In.Tt, Air);
  TBleed B(nullptr, 123456, btFracconst, 0, 0.05, 0.5);
  TBleedSums Sums;
  long n = 0;
  {
    TAllocationCount c;
    for (int i = 0; i < 3; ++i) B.CalcBleed(cmSteadyState, In, 1e-6, 0, 2e5, 8e5, 0.9, Sums);
    n = c.Count();
  }
  EXPECT_EQ(n, 0);
  EXPECT_NEAR(Sums.Wtot, 3 * 0.05 * 20, 1e-12);
}

}  // namespace
}  // namespace vyn::modeltest
