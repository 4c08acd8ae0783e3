// The compressor on the solver's hot path allocates nothing: an off-design evaluation with its map
// read, surge margin, bleed, heat sink and the gathering of its outputs.
#include <gtest/gtest.h>

#include "tests/common/alloccount.h"
#include "turbofixture.h"

using vyn::test::TAllocationCount;

namespace vyn::turbotest {
namespace {

TEST(CompressorAllocations, OffDesignEvaluationWithOutputsAllocatesNothing) {
  TComprModel G;
  TComprform& C = G.C;
  C.BleedsGrid().SetCells(1, 1, "Fraction constant");
  C.BleedsGrid().SetDValues(3, 1, 0.05);
  C.HeatSinkFlow1EnabledCheckFld().SetChecked(true);
  C.Flow1HeatSinkNumGrid().SetCheckedStatus(17, 1, true);
  C.Flow1HeatSinkNumGrid().SetDValues(16, 1, 1e4);
  for (const char* Box : {"Onrpm", "Onperc", "Oncomprpm", "Oncompperc", "Ogearratio", "Oncperc",
                          "Odhw", "Oeta", "Oetapoly", "Otq", "OIGVangleCheckFld", "OWerr",
                          "Omapscalefact", "Odeterioration", "Obetamap", "Osm", "Omappars",
                          "Ounscaledmappars", "Owbleed", "Ottout", "Optout"})
    dynamic_cast<TCheckFld&>(*C.FindComponent(Box)).SetChecked(true);
  G.M.OnGetOutputDataArrays = [&](bool) { G.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));  // the first evaluation of the outputs' layout
  long N = 0;
  {
    TAllocationCount Count;
    for (int i = 0; i < 3; ++i) {
      G.M.State(C.istateBeta) = 1 + 0.01 * i;
      ASSERT_TRUE(G.M.Calc(cmSteadyState));
    }
    N = Count.Count();
  }
  EXPECT_EQ(N, 0);
  EXPECT_GE(G.M.OutputDataArrayIndex("SM_c"), 0);
  EXPECT_GT(C.Wtotbleed, 0);
}

}  // namespace
}  // namespace vyn::turbotest
