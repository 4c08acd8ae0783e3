// A case run again without reopening the project gives the same rows: each run starts from its
// case's inputs at its start time, whatever the run before it left behind (a governor's trim
// among them), and a transient's stabilised start solves from those inputs. Only the solver's
// starting guess may come from the run before, so the rows agree within the solver's tolerance,
// which the tests tighten so that a guess that differs moves them by little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "model/project/cfgwalk.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// The solver's tolerance the runs are made with, and how far rows that agree within it may part:
// relative to the largest value of a column, a few times the tolerance on the errors (a surge
// margin or an enthalpy near 0 moves more than the states do).
constexpr double Acrcy = 1e-6;
constexpr double RowTolerance = 50 * Acrcy;

// The rows of a result table that carry the run's time or point (a design point a run writes
// before them carries none), with the table's column names.
using TTimedRows = TRows;

TTimedRows TimedRows(TVynTable& T, const char* Clock) {
  TRows R = ReadRows(T);
  const int c = R.Column(Clock);
  if (c < 0) return {};
  for (std::size_t r = R.Values.size(); r-- > 0;)
    if (std::isnan(R.Values[r][std::size_t(c)])) R.Values.erase(R.Values.begin() + std::ptrdiff_t(r));
  R.Comments.clear();
  return R;
}

// Runs the case shown as its Run button does, a transient with "Stabilize to steady-state at
// start time= ... ?" answered Yes, and gives the timed rows the run added to its table.
TTimedRows RunShownCase(TScopedHome& Home, TModelform& M) {
  const bool Transient = M.GetCaseType() == ctpTransient;
  TVynTable& T = Transient ? M.OutputDataModule->TransOutputTable
                           : M.OutputDataModule->StStOutputTable;
  const char* Clock = Transient ? "Time" : "Point";
  const std::size_t Before = TimedRows(T, Clock).Values.size();
  M.Options.IterOptions.Acrcy = Acrcy;
  if (Transient) Home.Messages->QueueAnswer(mrYes);
  M.SetSimerror(seNone);
  EXPECT_TRUE(M.RunSimulationExecute(false, Transient, false, false))
      << SimErrorStr[M.SimError()] << " " << M.LastErrorMessage;
  TTimedRows R = TimedRows(T, Clock);
  R.Values.erase(R.Values.begin(), R.Values.begin() + std::ptrdiff_t(std::min(Before, R.Values.size())));
  return R;
}

// Where the rows of B part from those of A beyond RowTolerance (a line a column, its first row
// that parts), empty when nowhere.
std::string Parting(const TTimedRows& A, const TTimedRows& B) {
  std::ostringstream D;
  D.precision(8);
  if (A.Names != B.Names || A.Values.size() != B.Values.size()) {
    D << "\n  " << A.Values.size() << " rows, then " << B.Values.size();
    return D.str();
  }
  for (std::size_t c = 0; c < A.Names.size(); ++c) {
    double Scale = 0;
    for (const auto& Row : A.Values)
      if (std::isfinite(Row[c])) Scale = std::max(Scale, std::abs(Row[c]));
    for (std::size_t r = 0; r < A.Values.size(); ++r) {
      const double a = A.Values[r][c], b = B.Values[r][c];
      if ((std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= RowTolerance * Scale) continue;
      D << "\n  row " << r + 1 << " " << A.Names[c] << ": " << a << " then " << b;
      break;
    }
  }
  return D.str();
}

// Every transient and steady-state series case of every example, run twice in a row from the
// project as opened: the second run's rows are the first's. A transient ends at 2 s at the latest
// (its steps and inputs up to there are the case's).
TEST(RunAgain, EveryExampleTransientAndSeriesRunTwiceGivesTheSameRows) {
  InitKernel();
  RegisterAllClasses();
  int Transients = 0, Series = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    TScopedHome Home;
    fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
    const std::string File = (Examples / E.FileName).string();
    std::vector<std::string> Cases;
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
      ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
        if (TModelform::GetXmlNodeType(N) == ctCfgCase) Cases.push_back(N.AttributeByName("ID"));
        return true;
      });
    }
    for (const std::string& ID : Cases) {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
      const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", ID);
      ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
      const TCaseType Type = M.GetCaseType();
      if (Type != ctpTransient && Type != ctpStStSeries) continue;
      SCOPED_TRACE(std::string(E.FileName) + " case " + ID);
      ++(Type == ctpTransient ? Transients : Series);
      if (Type == ctpTransient) M.Options.Tmax = std::min(M.Options.Tmax, 2.0);
      const TTimedRows First = RunShownCase(Home, M);
      ASSERT_GE(First.Values.size(), 5u);
      EXPECT_EQ(Parting(First, RunShownCase(Home, M)), "");
    }
  }
  EXPECT_GE(Transients, 7);
  EXPECT_GE(Series, 7);
}

// The turboshaft's series with its governors' full trim off (their trim then stays what it was
// when the series starts), run again after the model window's "&Transient" on the same case (over
// its series as a time series, with short steps): the trim the transient reached is not the
// series' start.
TEST(RunAgain, ASeriesRunAgainAfterATransientGivesTheSameRows) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
  std::string Text = ReadFile(Examples / "turboshaft.xml");
  const std::size_t SeriesAt = Text.find("<Case ID=\"Series\"");
  ASSERT_NE(SeriesAt, std::string::npos);
  for (const std::string Box : {"StStFullTrim", "StStFullTrimPT"}) {
    const std::size_t At = Text.find("<INumFld ID=\"" + Box + "\"", SeriesAt);
    const std::size_t Value = Text.find("<Value>True</Value>", At);
    ASSERT_LT(Value, Text.find("</INumFld>", At)) << Box;
    Text.replace(Value, 19, "<Value>False</Value>");
  }
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Home.Write("turboshaft.xml", Text))) << M.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "Series");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  const TTimedRows First = RunShownCase(Home, M);
  ASSERT_GE(First.Values.size(), 10u);

  const double Step = M.Options.dtdef, End = M.Options.Tmax;
  M.Options.dtdef = 0.02;
  M.Options.Tmax = 2;
  Home.Messages->QueueAnswer(mrYes);  // stabilised
  M.SetSimerror(seNone);
  M.RunTransientActionExecute();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  ASSERT_GT(M.TransTime, 1.9);
  M.Options.dtdef = Step;
  M.Options.Tmax = End;

  EXPECT_EQ(Parting(First, RunShownCase(Home, M)), "");
}

}  // namespace
}  // namespace vyn::apptest
