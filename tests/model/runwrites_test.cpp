// The record of a run reaches into tables and check lists as into fields: a cell or a check's
// first change in a run is kept with what it held, a save sets it aside, a start that fails puts
// it back, and the next run starts from what the user has.
#include <gtest/gtest.h>

#include <string>

#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "model/project/loadedvalues.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "support/messages.h"

namespace vyn {
namespace {

// The output options' check list of gas components and table of calculated columns, whose first
// column (the status a check gave each column) is a result; written outside any component's
// calculation, as the run driver's own steps would.
struct TOptionTables {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TCheckListBoxFld& List = *M.OutpOptions->GCoutputlist;
  TNumGrid& Grid = *M.OutpOptions->CalcColGrid;
  TOptionTables() {
    Grid.SetRowCount(2);
    Grid.SetCells(0, 1, "OK");
    Grid.SetCells(1, 1, "FN2");
    List.SetChecked(0, false);
  }
  // A run that checks the list's first entry and writes both cells of the table's row.
  void Run(const std::string& Status, const std::string& Name) {
    const TRunWriteRecord::TScope Scope(*M.LoadedValues);
    List.SetChecked(0, true);
    Grid.SetCells(0, 1, Status);
    Grid.SetCells(1, 1, Name);
  }
};

TEST(RunWrites, ASaveSetsACheckAndACellARunWroteAside) {
  TOptionTables T;
  T.Run("invalid", "FN3");
  bool Saved = false;
  T.M.LoadedValues->WithValuesBeforeRuns([&] {
    Saved = true;
    EXPECT_FALSE(T.List.Checked(0));
    EXPECT_EQ(T.Grid.Cells(0, 1), "OK");
    EXPECT_EQ(T.Grid.Cells(1, 1), "FN2");
  });
  ASSERT_TRUE(Saved);
  // Nothing drives the check or the cell's input any more: they stay the user's; the result
  // column shows the run's again.
  EXPECT_FALSE(T.List.Checked(0));
  EXPECT_EQ(T.Grid.Cells(1, 1), "FN2");
  EXPECT_EQ(T.Grid.Cells(0, 1), "invalid");
}

TEST(RunWrites, ACellTheUserChangedAfterTheRunIsTheUsers) {
  TOptionTables T;
  T.Run("invalid", "FN3");
  T.Grid.SetCells(1, 1, "FN4");  // typed after the run: the user's
  T.M.LoadedValues->WithValuesBeforeRuns([&] {
    EXPECT_EQ(T.Grid.Cells(1, 1), "FN4");
    EXPECT_EQ(T.Grid.Cells(0, 1), "OK");  // the result, as before the run
  });
}

TEST(RunWrites, ANewRunStartsFromTheUsersCheckAndCell) {
  TOptionTables T;
  T.Run("invalid", "FN3");
  const TRunWriteRecord::TScope Scope(*T.M.LoadedValues);
  EXPECT_FALSE(T.List.Checked(0));
  EXPECT_EQ(T.Grid.Cells(1, 1), "FN2");
  EXPECT_EQ(T.Grid.Cells(0, 1), "invalid");  // a result stays as the last run left it
}

TEST(RunWrites, AStartThatFailsPutsTablesAndListsBack) {
  TOptionTables T;
  const TRunWriteRecord::TScope Scope(*T.M.LoadedValues);
  const std::size_t Mark = T.M.LoadedValues->RunWritesMark();
  T.List.SetChecked(0, true);
  T.Grid.SetRowCount(4);  // rows of a series read at the start
  T.Grid.SetCells(1, 3, "WF");
  T.M.LoadedValues->PutBackRunWritesSince(Mark);
  EXPECT_FALSE(T.List.Checked(0));
  EXPECT_EQ(T.Grid.RowCount(), 2);
  EXPECT_EQ(T.Grid.Cells(1, 1), "FN2");
}

}  // namespace
}  // namespace vyn
