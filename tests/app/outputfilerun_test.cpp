// The output file component in the runs of the example turbojet: a table row naming an output the
// model does not have, or none, fails the run once, naming the row, and leaves no row with a gap
// in the file; the same table naming outputs the model has writes one complete row per point, in a
// steady-state series and in a design point series.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples/turbojet.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

class OutputFileRun : public TRunFixture {};

// The file's rows, each split at its tabs.
std::vector<std::vector<std::string>> FileRows(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  std::vector<std::vector<std::string>> Rows;
  std::string Text = S.str(), Line;
  std::istringstream Lines(Text);
  while (std::getline(Lines, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<std::string> Fields(1);
    for (char c : Line)
      if (c == '\t')
        Fields.emplace_back();
      else
        Fields.back().push_back(c);
    Rows.push_back(Fields);
  }
  return Rows;
}

// The turbojet's steady-state series with an output file whose table names two outputs of the
// model, then with one of its rows naming an output the model lacks or none at all (left empty
// among filled rows, or the table left as the component was placed), and with no row at all.
// A row naming no output fails every run, saying so once and naming the row: at the first point
// of the first run (no outputs gathered before it), at the start of the next; no row with a gap
// is written. A table without rows has nothing to write.
TEST_F(OutputFileRun, ARowNamingNoOutputFailsTheRunOnce) {
  const fs::path Out = Own.Dir / "out";
  fs::create_directory(Out);
  const std::string Missing = "Current output parameter Gone NOT found in";
  const std::string Empty = "No output parameter specified in\r\nOutput Component";
  const struct {
    const char* What;
    bool Placed;  // the table as the component is placed: one empty row
    std::vector<std::vector<std::string>> Rows;
    std::string Fault;  // empty: the run succeeds
    int Row = 0;        // the row named
    std::size_t Written = 0;
  } Cases[] = {
      {"two outputs", false, {{"1", "WF", "WF"}, {"2", "FN", "FN"}}, "", 0, 12},  // the points
      {"an output the model lacks", false, {{"1", "WF", "WF"}, {"2", "Gone", "Gone"}}, Missing, 2},
      {"an empty row among filled ones", false, {{"1", "WF", "WF"}, {"2", "", ""}}, Empty, 2},
      {"a table nobody filled", true, {}, Empty, 1},
      {"no row", false, {}, ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    TExampleProject P = examples::Turbojet();
    if (!c.Placed) P.Grids.push_back({"OutFile", "OutputGrid", c.Rows});
    TModelform M;
    ASSERT_NO_FATAL_FAILURE(OpenWithOutputFile(M, P, Own.Dir / "outfile.xml", "Series"));
    for (int Run = 0; Run < 2; ++Run) {
      SCOPED_TRACE(Run);
      fs::remove(Out / "out.txt");
      const std::size_t From = Own.Messages->Messages().size();
      M.SetSimerror(seNone);
      const bool Ok = M.RunSimulationExecute(false, false, true, false) && M.SimError() == seNone;
      std::vector<std::string> Said;
      for (std::size_t i = From; i < Own.Messages->Messages().size(); ++i)
        Said.push_back(Own.Messages->Messages()[i].Text);
      const auto Rows = FileRows(Out / "out.txt");
      // Never a gap where a value belongs.
      for (const auto& R : Rows) {
        EXPECT_EQ(R.size(), c.Rows.size());
        for (const std::string& F : R) EXPECT_FALSE(F.empty());
      }
      if (c.Fault.empty()) {
        EXPECT_TRUE(Ok) << M.LastErrorMessage;
        EXPECT_TRUE(Said.empty()) << Said.front();
        EXPECT_EQ(Rows.size(), c.Written);
        continue;
      }
      EXPECT_FALSE(Ok);
      EXPECT_TRUE(Rows.empty());
      ASSERT_EQ(Said.size(), 1u);
      EXPECT_NE(Said[0].find(c.Fault), std::string::npos) << Said[0];
      EXPECT_NE(Said[0].find("(row " + std::to_string(c.Row) + " of the table in"), std::string::npos)
          << Said[0];
    }
  }
}

// The turbojet's design point series writes one row per row of its series table (the points it
// outputs; those between two rows only lead the way), each complete, run after run. (The file
// was closed after the first point: one row.)
TEST_F(OutputFileRun, ADesignPointSeriesWritesARowPerPoint) {
  TExampleProject P = examples::Turbojet();
  P.Grids.push_back({"OutFile", "OutputGrid", {{"1", "WF", "WF"}, {"2", "FN", "FN"}}});
  TModelform M;
  ASSERT_NO_FATAL_FAILURE(OpenWithOutputFile(M, P, Own.Dir / "outfile.xml", "DPseries"));
  fs::create_directory(Own.Dir / "out");
  const auto* Series = dynamic_cast<const TCtrlForm*>(M.FirstCaseControl());
  ASSERT_NE(Series, nullptr);
  const std::size_t Rows = std::size_t(Series->TransGrid().RowCount() - 1);
  ASSERT_GE(Rows, 2u);
  for (int Run = 0; Run < 2; ++Run) {
    M.SetSimerror(seNone);
    EXPECT_TRUE(M.RunSimulationExecute(false, false, true, false) && M.SimError() == seNone)
        << M.LastErrorMessage;
    const auto Written = FileRows(Own.Dir / "out" / "out.txt");
    EXPECT_EQ(Written.size(), Rows);
    for (const auto& R : Written) {
      EXPECT_EQ(R.size(), 2u);
      for (const std::string& F : R) EXPECT_FALSE(F.empty());
    }
    // Each row a point of its own: the series moves the design turbine entry temperature.
    for (std::size_t i = 1; i < Written.size(); ++i) EXPECT_NE(Written[i][1], Written[i - 1][1]);
  }
}

}  // namespace
}  // namespace vyn::apptest
