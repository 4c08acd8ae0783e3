// A Monte Carlo series on a whole engine: 1000 steady-state points of the sample turbojet with a
// drawn ambient temperature offset all converge.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/outputfixture.h"
#include "turbojetexample.h"

namespace vyn::modeltest {
namespace {

TEST(CaseCtrlTurbojet, MonteCarloSeriesOf1000Points) {
  TTableFolders Folders;
  TModelBuilder B;
  std::string Why;
  if (!LoadTurbojetExample(B.M, Why)) GTEST_SKIP() << Why;
  TMonteCarloSeriesCaseCtrlForm& C = AddTemperatureMonteCarlo(B);
  ASSERT_EQ(C.TransGrid().RowCount(), 1001);
  B.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false);
  // One row per converged point, numbered 1 .. 1000 (the design point's row has no number).
  TVynTable& T = B.M.OutputDataModule->StStOutputTable;
  ASSERT_TRUE(T.Active() || T.Open());
  const int Point = T.FindField("Point"), Comment = T.FindField("Comment");
  int Converged = 0;
  for (T.First(); !T.Eof(); T.Next())
    if (!T.IsNull(Point) && T.AsString(Comment).find(" - ") == std::string::npos) ++Converged;
  EXPECT_EQ(Converged, 1000);
}

}  // namespace
}  // namespace vyn::modeltest
