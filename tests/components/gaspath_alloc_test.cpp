// The gas path base on the solver's hot path allocates nothing: an evaluation of a source and a
// duct charging a heat sink, with exit statics, the gathering of all their outputs and the heat
// sink's balance, and a transient evaluation with heat soakage.
#include <gtest/gtest.h>

#include "gaspathfixture.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::gaspathtest {
namespace {

TEST(GasPathAllocations, EvaluationWithOutputsAllocatesNothing) {
  TSourceDuct G;
  TVyncomp& HSPanel = G.Add("HS", "THeatSinkform", {}, ctNoLink);
  TNumGrid& Grid = G.Duct.Flow1HeatSinkNumGrid();
  G.Duct.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
  Grid.SetCells(0, 1, "HS");
  Grid.SetCells(7, 1, "0.023*RE^0.8*PR^0.4");
  const std::pair<int, double> Row[] = {{1, 1}, {2, 0.1}, {3, 0.3}, {5, 0.03},
                                        {9, 0.01}, {10, 50}, {13, 0.5}};
  for (const auto& [Col, Value] : Row) Grid.SetDValues(Col, 1, Value);
  G.Duct.HeatX().SetChecked(true);
  G.Duct.ID().SetText("D");
  G.Duct.ExitStaticOptionCBoxFld().SetItemIndex(ssoMach);
  G.Duct.Aexit1().SetValue(0.4);
  for (TGasiocompform* F : {static_cast<TGasiocompform*>(&G.Src), static_cast<TGasiocompform*>(&G.Duct)})
    for (const char* Box : {"Ottin", "Optin", "OHSin", "ORH", "OCpGmRhoRin", "Ottout", "Optout",
                            "Omach", "Opr", "Odhds", "OHeatX", "Oheatsink"})
      dynamic_cast<TCheckFld&>(*F->FindComponent(Box)).SetChecked(true);
  G.Form<THeatSinkform>(HSPanel).Otheatsink().SetChecked(true);

  ASSERT_TRUE(G.Prepare(cmDesign));
  G.M.ResetDesignState();
  ASSERT_TRUE(G.M.Calc(cmDesign));
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  ASSERT_TRUE(G.M.Calc(cmSteadyState));  // the first evaluation of the outputs' layout
  G.M.dt = 0.05;
  ASSERT_TRUE(G.M.Calc(cmTransient));
  long N = 0;
  {
    TAllocationCount C;
    for (TCalcMode Mode : {cmSteadyState, cmTransient}) {
      G.Src.Tt += 1;
      ASSERT_TRUE(G.M.Calc(Mode));
    }
    N = C.Count();
  }
  EXPECT_EQ(N, 0);
  EXPECT_GT(G.M.OutputDataArrayCount(), 20);
}

}  // namespace
}  // namespace vyn::gaspathtest
