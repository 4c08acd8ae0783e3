// The combustor and its fuel control on the solver's hot path allocate nothing: evaluations with
// the fuel flow and with the exit temperature given, water injection, and every combustor output
// gathered.
#include <gtest/gtest.h>

#include "combustorfixture.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::combustortest {
namespace {

TEST(CombustorAllocations, EvaluationsWithOutputsAllocateNothing) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  G.Comb.ID().SetText("b");
  G.Comb.WaterInjSpectype().SetItemIndex(1);
  G.Comb.WaterInjkgs().SetValue(0.2);
  for (const char* Box : {"Owf", "Ochemeqratio", "Oeta", "Ohv", "Owatersteaminj", "Ounburnt",
                          "Oeinox", "Oeico", "Oeiuhc", "Osn", "Omappars", "Omapscalefact",
                          "Ottout", "Optout"})
    dynamic_cast<TCheckFld&>(*G.Comb.FindComponent(Box)).SetChecked(true);
  F.Oinput1().SetChecked(true);
  F.Oinput1cmd().SetChecked(true);
  ASSERT_TRUE(G.Design());
  ASSERT_TRUE(G.M.Calc(cmSteadyState));  // the first evaluation of the outputs' layout
  for (TCombustorPerfoSpecType Option : {cpstWf, cpstTIT}) {
    F.ModelOpt().SetItemIndex(Option);
    F.Input1().SetValue(Option == cpstWf ? 0.35 : 1400);
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    long N = 0;
    {
      TAllocationCount C;
      G.Src.Tt += 1;
      ASSERT_TRUE(G.M.Calc(cmSteadyState));
      N = C.Count();
    }
    EXPECT_EQ(N, 0) << EnumName(Option);
  }
  EXPECT_GE(G.M.OutputDataArrayIndex("Wf_b"), 0);
  EXPECT_GE(G.M.OutputDataArrayIndex("Wwsi_b"), 0);
}

}  // namespace
}  // namespace vyn::combustortest
