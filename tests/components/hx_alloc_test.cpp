// The heat exchangers on the solver's hot path allocate nothing: off-design and transient
// evaluations of a recuperator (default effectiveness relation, wall heat sink) and of an
// intercooler, with the gathering of their outputs.
#include <gtest/gtest.h>

#include "hxfixture.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::gaspathtest {
namespace {

void CheckAllOutputs(TGasiocompform& F) {
  for (const char* Box : {"Ottin", "Optin", "Ottout", "Opr", "Odhds", "Oeff", "Oq", "Odq",
                          "OTmatavg", "Otgaslnavg", "Ontu", "Otau", "OTwall", "Ofc", "Oqstst",
                          "Otmatstst", "Owcp"})
    dynamic_cast<TCheckFld&>(*F.FindComponent(Box)).SetChecked(true);
}

TEST(HXAllocations, EvaluationsAllocateNothing) {
  TRecupModel R;
  R.Recup.ModelOpt().SetItemIndex(2);
  R.Recup.HXVolumeNumFld().SetValue(0.8);
  R.Recup.HeatX_internal().SetChecked(true);
  R.Recup.AeffhxFld().SetValue(20);
  R.Recup.Qdes().SetValue(-2e6);
  CheckAllOutputs(R.Recup);
  R.M.OnGetOutputDataArrays = [&](bool) { R.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(R.Design()) << R.LastMessage();
  ASSERT_TRUE(R.SteadyState()) << R.LastMessage();
  R.M.dt = 0.05;
  ASSERT_TRUE(R.M.Calc(cmTransient));

  TIntCoolModel I;
  I.IC.Qdes().SetValue(80e3);
  I.IC.EffNumFld().SetValue(0.1);
  I.IC.WCoolantFld().SetValue(2);
  I.IC.TinCoolantFld().SetValue(300);
  CheckAllOutputs(I.IC);
  I.M.OnGetOutputDataArrays = [&](bool) { I.M.GetOutputDataArrays(false); };
  ASSERT_TRUE(I.DesignPoint()) << I.LastMessage();
  ASSERT_TRUE(I.M.Calc(cmSteadyState));

  long N = 0;
  {
    TAllocationCount C;
    for (TCalcMode Mode : {cmSteadyState, cmTransient}) {
      R.Hot.Tt += 1;
      ASSERT_TRUE(R.M.Calc(Mode));
    }
    I.Src.Tt += 1;
    ASSERT_TRUE(I.M.Calc(cmSteadyState));
    N = C.Count();
  }
  EXPECT_EQ(N, 0);
}

}  // namespace
}  // namespace vyn::gaspathtest
