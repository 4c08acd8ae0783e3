// The grid's rows, events, paste and copy, report lines and field interface.
#include "grid_fixture.h"

namespace vyn::testing {
namespace {

using GridCoreTest = GridTest;

std::vector<std::string> Row(const TNumGrid& G, int r) {
  std::vector<std::string> R;
  for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, r));
  return R;
}

TEST_F(GridCoreTest, NewGridHasTheDefaultShape) {
  TNumGrid G;
  EXPECT_EQ(G.ColCount(), 5);
  EXPECT_EQ(G.RowCount(), 5);
  EXPECT_EQ(G.FixedRows(), 1);
  EXPECT_EQ(G.FixedCols(), 1);
  EXPECT_EQ(G.Columns().Count(), 5);
  EXPECT_EQ(G.ColFormats().size(), 5u);
  EXPECT_EQ(G.Cells(2, 3), "0");
  EXPECT_FALSE(G.GetReadOnly());
}

TEST_F(GridCoreTest, InsertRowInitialisesCopiesAndTellsWhere) {
  auto G = MakeGrid({{1, 10}, {2, 20}});
  G->Columns()[1].SetDefaultStr("7");
  std::vector<int> NewRows, InitRows;
  G->OnNewRow = [&](TControlBase*, int r) { NewRows.push_back(r); };
  G->AfterInitRow = [&](TControlBase*, int r) { InitRows.push_back(r); };
  G->InsertRow(2);
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(Row(*G, 2), (std::vector<std::string>{"0", "7"}));
  EXPECT_EQ(Row(*G, 3), (std::vector<std::string>{"2", "20"}));
  EXPECT_EQ(NewRows, std::vector<int>{2});
  EXPECT_EQ(InitRows.back(), 2);
  G->SetInsertCopyRow(true);
  G->InsertRow(1);  // the first data row has no row above to copy
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"0", "7"}));
  G->InsertRow(3);
  EXPECT_EQ(Row(*G, 3), Row(*G, 2));
  G->SetRowCountFixed(true);
  G->InsertRow(1);
  EXPECT_EQ(G->RowCount(), 6);
}

TEST_F(GridCoreTest, DeleteRowAsksAndKeepsTheLastRow) {
  auto G = MakeGrid({{1, 10}, {2, 20}});
  std::vector<std::string> Log;
  G->BeforeDeleteRow = [&](TControlBase*, int r) { Log.push_back("before " + std::to_string(r)); };
  G->AfterDeleteRow = [&](TControlBase*, int r) { Log.push_back("after " + std::to_string(r)); };
  G->SetConfirmDelete(true);
  Msgs->QueueAnswer(mrCancel);
  G->DeleteARow(1);
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(LastMessage(), "Delete Row ?");
  G->DeleteARow(1);  // the headless answer is OK
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"2", "20"}));
  EXPECT_EQ(Log, (std::vector<std::string>{"before 1", "after 1"}));
  G->SetConfirmDelete(false);
  G->DeleteARow(1);  // the only data row stays
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"2", "20"}));
  G->SetClearLastDelRow(true);
  G->DeleteARow(1);  // ... and is emptied from the first data column on
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"2", ""}));
  // The Delete key deletes the current row.
  auto H = MakeGrid({{1, 10}, {2, 20}});
  H->FocusCell(1, 2);
  EXPECT_TRUE(H->KeyDown(TNumGrid::TGridKey::Delete));
  EXPECT_EQ(H->RowCount(), 2);
}

TEST_F(GridCoreTest, RowCountGrowthInitialisesNewRows) {
  auto G = MakeGrid({{1, 10}});
  G->Columns()[1].SetDefaultStr("2.5");
  G->SetRowCount(4);
  EXPECT_EQ(Row(*G, 3), (std::vector<std::string>{"0", "2.5"}));
  EXPECT_EQ(G->Cells(1, 0), "");  // the title row is the titles'
}

TEST_F(GridCoreTest, CopyValueAndChanges) {
  auto G = MakeGrid({{1, 10}, {2, 20}});
  G->SetCopyValue();
  EXPECT_FALSE(G->HasChanged());
  G->InsertRow(3);
  EXPECT_TRUE(G->HasChanged());
  G->SetCells(1, 1, "99");
  G->RestoreCopyValue();
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(G->Cells(1, 1), "10");
  EXPECT_FALSE(G->HasChanged());
  G->SetCells(1, 1, "11");
  EXPECT_TRUE(G->OkChanges());
  EXPECT_TRUE(G->ChangedAfterOK());
  G->ResetToFormCreateVal();
  EXPECT_EQ(G->Cells(1, 1), "0");
  TNumGrid H;
  H.Assign(*G);
  EXPECT_EQ(H.RowCount(), 3);
  EXPECT_EQ(H.ColCount(), 2);
  EXPECT_EQ(H.Cells(1, 1), "0");
  TStringFld S;
  EXPECT_THROW(H.Assign(S), EConvertError);
}

TEST_F(GridCoreTest, ValueTextNamesRows) {
  auto G = MakeGrid({{1, 10}});
  G->Columns()[0].Title().SetCaption("A");
  G->Columns()[1].Title().SetCaption("B");
  G->Columns()[1].SetCustomUnitStr("[s]");
  EXPECT_EQ(G->GetValueText(), "Row0:A;B [s]; Row1:1;10");
  auto Long = MakeGrid({}, 2);
  Long->SetRowCount(30);
  std::string T = Long->GetValueText();
  EXPECT_LT(T.size(), 140u);
  EXPECT_NE(T.find("..."), std::string::npos);
}

TEST_F(GridCoreTest, ReportLines) {
  auto G = MakeGrid({{1, 10}, {2, 20}});
  G->Columns()[0].Title().SetCaption("Time");
  G->Columns()[0].SetAlignment(taLeftJustify);
  G->Columns()[1].Title().SetCaption("N1\r\nspeed");
  std::vector<std::string> Lines;
  std::bitset<256> Set;
  Set.set(0).set(1);
  G->AddToLines(Lines, Set, " ", 10, true);
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0], "Time        N1||speed");
  EXPECT_EQ(Lines[1], "1                  10");
  Lines.clear();
  G->AddToLines(Lines, Set, "|", 3, false);  // width: the caption's length, at most 3
  EXPECT_EQ(Lines[0], "Time|N1||speed");  // texts are not cut
  EXPECT_EQ(Lines[2], "2  | 20");
}

TEST_F(GridCoreTest, SplitPasteTextTable) {
  struct TCase {
    const char* Text;
    std::vector<std::tuple<int, int, std::string>> Cells;
  } Cases[] = {
      {"1 2", {{0, 0, "1"}, {0, 1, "2"}}},
      {"1   2", {{0, 0, "1"}, {0, 1, "2"}}},
      {"1\t 2", {{0, 0, "1"}, {0, 1, "2"}}},
      {"1\t\t2", {{0, 0, "1"}, {0, 2, "2"}}},
      {"1;;2", {{0, 0, "1"}, {0, 2, "2"}}},
      {"1\r\n2\n3", {{0, 0, "1"}, {1, 0, "2"}, {2, 0, "3"}}},
      {"  a b\r\n", {{0, 0, "a"}, {0, 1, "b"}}},
  };
  for (const auto& C : Cases) {
    std::vector<std::tuple<int, int, std::string>> Got;
    for (const TPasteStep& S : SplitPasteText(C.Text))
      if (!S.LineBreak) Got.emplace_back(S.RowOffset, S.ColOffset, S.Text);
    EXPECT_EQ(Got, C.Cells) << C.Text;
  }
  auto Steps = SplitPasteText("1\r\n");
  ASSERT_EQ(Steps.size(), 2u);
  EXPECT_TRUE(Steps[1].LineBreak);
  EXPECT_FALSE(Steps[1].TextRemains);
}

TEST_F(GridCoreTest, PasteFromUpperLeftPutsATitleLineOnTheTitleRow) {
  auto G = MakeGrid({{0, 0}}, 3);
  // A first line of numbers is data, not a title: it lands on the first data row.
  EXPECT_TRUE(G->PasteText("5\t6"));
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"0", "5", "6"}));
  EXPECT_EQ(Shown().at(0), "Paste from upper left cell? (Yes)\r\n(No = from selected cell)");
  // With a header line, the data land from the first data row on, from the first data column.
  EXPECT_TRUE(G->PasteText("a\tb\r\n5\t6\r\n7 8\r\n"));
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"0", "5", "6"}));
  EXPECT_EQ(Row(*G, 2), (std::vector<std::string>{"0", "7", "8"}));
}

TEST_F(GridCoreTest, PasteFromTheSelectedCellInsertsRows) {
  auto G = MakeGrid({{0, 0}}, 3);
  G->FocusCell(1, 1);
  int AfterCol = -1, AfterRow = -1;
  G->AfterPaste = [&](TControlBase*, int c, int r, int, int) {
    AfterCol = c;
    AfterRow = r;
  };
  Msgs->QueueAnswer(mrNo);
  EXPECT_TRUE(G->PasteText("1,5;;2\r\n3\t4\t5\t6"));
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(Row(*G, 1), (std::vector<std::string>{"0", "1.5", "0"}));  // ";;" skips column 2
  EXPECT_EQ(Row(*G, 2), (std::vector<std::string>{"0", "3", "4"}));    // beyond the last column: dropped
  EXPECT_EQ(AfterCol, 2);
  EXPECT_EQ(AfterRow, 1);
  Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(G->PasteText("9"));
  EXPECT_EQ(G->Cells(1, 1), "1.5");
}

TEST_F(GridCoreTest, PasteOfTextThatIsNoNumberWritesNothing) {
  auto G = MakeGrid({{0, 0}}, 3);
  G->FocusCell(1, 1);
  Msgs->QueueAnswer(mrNo);
  EXPECT_FALSE(G->PasteText("4 x1 5"));
  EXPECT_EQ(LastMessage(), "Table \"Grid1\", row 1, column \"nr. 2\": \"x1\" cannot be pasted (no number)");
  EXPECT_EQ(G->Cells(1, 1), "0");  // not the 4 before it either
  EXPECT_EQ(G->Hint(), "");
  EXPECT_FALSE(G->Updating());
  // Text columns take any text.
  G->Columns()[2].SetStringCol(true);
  Msgs->QueueAnswer(mrNo);
  EXPECT_TRUE(G->PasteText("4 x1"));
  EXPECT_EQ(G->Cells(2, 1), "x1");
}

TEST_F(GridCoreTest, CopyGoesToTheClipboardAsTabSeparatedText) {
  auto G = MakeGrid({{1, 2}});
  G->Columns()[1].Title().SetCaption("B");
  G->Columns()[1].SetCustomUnitStr("[m]");
  EXPECT_TRUE(G->CopyToClipboard());
  std::string Text;
  ASSERT_TRUE(GridClipboard().GetText(Text));
  EXPECT_EQ(Text, "\tB [m]\r\n1\t2\r\n");
  G->SetEditorMode(true);
  EXPECT_FALSE(G->CopyToClipboard());
  // With the editor open the editor takes pasted text, as far as it reads as a number.
  EXPECT_TRUE(G->PasteText("7"));
  EXPECT_EQ(G->Cells(1, 1), "2");
  EXPECT_TRUE(G->EditorTextAccepted(1, "1,25"));
  EXPECT_FALSE(G->EditorTextAccepted(1, "12abc"));
  G->Columns()[1].SetStringCol(true);
  EXPECT_TRUE(G->EditorTextAccepted(1, "12abc"));
}

TEST_F(GridCoreTest, KeysAndClicks) {
  auto G = MakeGrid({{1, 10}});
  G->FocusCell(1, 1);
  EXPECT_TRUE(G->KeyPress(U'5'));
  EXPECT_FALSE(G->KeyPress(U'a'));
  EXPECT_TRUE(G->KeyPress(U'e'));
  G->Columns()[1].SetStringCol(true);
  EXPECT_FALSE(G->KeyPress(U';'));
  EXPECT_TRUE(G->KeyPress(U'a'));
  G->Columns()[1].SetReadOnly(true);
  EXPECT_FALSE(G->KeyPress(U'a'));
  G->Columns()[1].SetReadOnly(false);
  G->Columns()[1].SetCheckBoxCol(true);
  G->Loaded();
  EXPECT_TRUE(G->ClickCell(1, 1));
  EXPECT_TRUE(G->CheckedStatus(1, 1));
  EXPECT_FALSE(G->CanEditShow());
  // The down key on the last row appends a row when asked to.
  G->SetAutoAddRow(true);
  G->FocusCell(0, 1);
  G->SetOptions(G->Options() | goEditing);
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Down));
  EXPECT_EQ(G->RowCount(), 3);
  // An invalid current cell holds the keys back.
  G->SetCells(0, 2, "1.2.3");
  G->FocusCell(0, 2);
  EXPECT_FALSE(G->KeyDown(TNumGrid::TGridKey::Up));
  EXPECT_EQ(G->Row(), 2);
}

TEST_F(GridCoreTest, CellChangeEvents) {
  auto G = MakeGrid({{1, 10}, {2, 20}});
  G->FocusCell(1, 1);
  G->EnterGrid();
  std::vector<std::string> Log;
  G->OnCellTxtChange = [&](TControlBase*, int c, int r, const std::string& Old) {
    Log.push_back("txt " + std::to_string(c) + "," + std::to_string(r) + " was " + Old);
  };
  G->OnCellChange = [&](TControlBase*, int c, int r, int oc, int orow) {
    Log.push_back("cell " + std::to_string(c) + "," + std::to_string(r) + " from " + std::to_string(oc) + "," +
                  std::to_string(orow));
  };
  G->FocusCell(1, 2);
  G->CheckCellChange(1, 1);  // moved away from a cell whose text is unchanged
  G->SetCells(1, 2, "25");
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Up));
  EXPECT_EQ(Log, (std::vector<std::string>{"cell 1,2 from 1,1", "txt 1,2 was 20", "cell 1,1 from 1,2"}));
  G->SetCells(1, 1, "15");
  EXPECT_TRUE(G->ExitGrid());
  EXPECT_EQ(Log.back(), "txt 1,1 was 10");
}

// A cell the form keeps from the user (a bleed row's cell its type does not use): a click leaves
// the current cell where it is, the arrow keys and Tab pass over the cell (and stay where no other
// is left), and no key reaches it.
TEST_F(GridCoreTest, ACellTheFormRefusesIsNeverSelected) {
  auto G = MakeGrid({{1, 10, 100, 1000}, {2, 20, 200, 2000}}, 4);
  ASSERT_EQ(G->FixedCols(), 1);
  G->OnSelectCell = [](int ACol, int ARow) { return !(ARow == 1 && ACol >= 2); };
  G->FocusCell(1, 1);
  EXPECT_FALSE(G->ClickCell(2, 1));
  EXPECT_EQ(G->Col(), 1);
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Right));
  EXPECT_EQ(G->Col(), 1);  // the rest of the row is refused
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Tab));
  EXPECT_EQ(std::make_pair(G->Col(), G->Row()), std::make_pair(1, 2));  // on to the next row
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Right));
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Right));
  EXPECT_EQ(G->Col(), 3);
  EXPECT_TRUE(G->KeyDown(TNumGrid::TGridKey::Up));
  EXPECT_EQ(G->Row(), 2);  // the cell above is refused
  EXPECT_TRUE(G->ClickCell(3, 2));
  // Put there by the program all the same: it takes no key and opens no editor.
  G->FocusCell(3, 1);
  EXPECT_FALSE(G->KeyPress(U'5'));
  EXPECT_FALSE(G->CanEditShow());
  EXPECT_EQ(G->Cells(3, 1), Row(*G, 1)[3]);
}

// Every cell written, by the user or by a form's handler, is reported to the view that draws the
// table; an update reports once, at its end.
TEST_F(GridCoreTest, EveryCellWrittenReachesTheView) {
  auto G = MakeGrid({{1, 10}});
  int Reports = 0;
  G->OnViewChange = [&](TControlBase*) { ++Reports; };
  G->SetCells(1, 1, "15");
  EXPECT_EQ(Reports, 1);
  G->SetCells(1, 1, "15");
  EXPECT_EQ(Reports, 1);
  G->BeginUpdate();
  G->SetCells(1, 1, "16");
  G->SetCells(0, 1, "2");
  EXPECT_EQ(Reports, 1);
  G->EndUpdate();
  EXPECT_EQ(Reports, 2);
}

}  // namespace
}  // namespace vyn::testing
