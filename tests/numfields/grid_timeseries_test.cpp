// Time-series grids (time proposals, ascending times, the row at a time) and the navigator.
#include "grid_fixture.h"
#include <sstream>

#include "numfields/timeseriesgrid.h"

namespace vyn::testing {
namespace {

// Records what the time dialog offered and answers from a script (the proposal when it runs out).
struct TScriptedTimeQuery {
  struct TAsk {
    double Min, Max, Proposal;
    std::string Caption, Prompt;
  };
  std::vector<TAsk> Asked;
  std::vector<std::pair<bool, double>> Answers;
  TNumInputQueryFunc Saved;
  TScriptedTimeQuery() : Saved(GridNumInputQuery()) {
    GridNumInputQuery() = [this](const std::string& Caption, const std::string& Prompt, int, TNumericType, int,
                                 double Min, double Max, double& Value) {
      Asked.push_back({Min, Max, Value, Caption, Prompt});
      if (Asked.size() > Answers.size()) return true;
      auto [Ok, v] = Answers[Asked.size() - 1];
      if (Ok) Value = v;
      return Ok;
    };
  }
  ~TScriptedTimeQuery() { GridNumInputQuery() = Saved; }
};

class TimeSeriesTest : public GridTest {
 protected:
  TScriptedTimeQuery Query;
  // Times and one value column; row 1 is the first data row.
  std::unique_ptr<TTimeSeriesGrid> Make(const std::vector<std::pair<double, double>>& Rows) {
    auto G = std::make_unique<TTimeSeriesGrid>("Series");
    G->SetOwnerName("Form1");
    G->SetColCount(3);
    G->Columns()[2].SetStringCol(true);
    G->BeginUpdate();
    G->SetRowCount(int(Rows.size()) + 1);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      G->SetDValues(0, int(r) + 1, Rows[r].first);
      G->SetDValues(1, int(r) + 1, Rows[r].second);
      G->SetCells(2, int(r) + 1, "s" + std::to_string(r + 1));
    }
    G->EndUpdate();
    Msgs->Clear();
    return G;
  }
};

TEST_F(TimeSeriesTest, NewGridHasOneDataRowAndATimeColumn) {
  TTimeSeriesGrid G;
  EXPECT_EQ(G.RowCount(), 2);
  EXPECT_EQ(G.Columns()[0].Title().Caption(), "Time");
  EXPECT_EQ(G.Columns()[0].ParType(), ptTime);
  EXPECT_EQ(G.Columns()[0].NumericType(), ntGeneral);  // labelled only: no scale applies
  EXPECT_EQ(G.Cells(0, 0), "Time\r\n" + ParUnitStr(ptTime, usSI));
  EXPECT_EQ(G.TimeRow.size(), 5u);
  EXPECT_EQ(G.EndTime(), 1e20);
}

TEST_F(TimeSeriesTest, TimeProposalsForNewRows) {
  auto G = Make({{10, 1}, {20, 2}});
  G->SetAllowDataDialog(false);
  G->InsertRow(2);
  EXPECT_DOUBLE_EQ(G->DValues(0, 2), 15);
  EXPECT_EQ(G->Cells(2, 2), "s1");  // other cells copy the row above
  G->InsertRow(G->RowCount());
  EXPECT_DOUBLE_EQ(G->DValues(0, 4), 21);
  auto H = Make({{10, 1}, {20, 2}});
  H->SetRowCount(4);
  EXPECT_DOUBLE_EQ(H->DValues(0, 3), 30);  // the last step goes on
  EXPECT_DOUBLE_EQ(H->EndTime(), 30);
  auto Z = Make({{0, 1}, {5, 2}});
  Z->SetAllowDataDialog(false);
  Z->InsertRow(1);  // the start time stays first
  EXPECT_DOUBLE_EQ(Z->DValues(0, 1), 0);
  EXPECT_DOUBLE_EQ(Z->DValues(0, 2), 2.5);
  EXPECT_TRUE(Shown().empty());
}

// The numbered points of a steady-state series stay whole numbers in order: a row inserted takes
// the number after the row above, and the points below move on as far as they must; points of
// other steps, and times, take the midpoint.
TEST_F(TimeSeriesTest, InsertedPointsOfASeriesKeepItNumberedInOrder) {
  struct TCase {
    std::vector<double> Points;
    int At;
    std::vector<double> After;
  };
  const TCase Cases[] = {
      {{1, 2, 3}, 2, {1, 2, 3, 4}},        // between 1 and 2: 2, the rest move on
      {{1, 2, 3}, 1, {1, 2, 3, 4}},        // before the first point: its number
      {{1, 2, 6, 7}, 2, {1, 2, 3, 6, 7}},  // the gap takes up the shift
      {{1, 2, 3}, 4, {1, 2, 3, 4}},        // appended: the next number
      {{0, 0.5, 1}, 2, {0, 0.25, 0.5, 1}}, // points not whole numbers: the midpoint
  };
  for (const TCase& C : Cases) {
    std::vector<std::pair<double, double>> Rows;
    for (double P : C.Points) Rows.push_back({P, P * 10});
    auto G = Make(Rows);
    G->Columns()[0].Title().SetCaption("Point");
    G->Columns()[0].SetParTypeDirect(ptCount);
    G->SetAllowDataDialog(false);
    G->InsertRow(C.At);
    std::vector<double> Got;
    for (int r = 1; r < G->RowCount(); ++r) Got.push_back(G->DValues(0, r));
    EXPECT_EQ(Got, C.After) << C.At;
    EXPECT_TRUE(G->CheckGrid());
  }
  // Times of a transient keep the midpoint.
  auto T = Make({{1, 0}, {2, 0}});
  T->SetAllowDataDialog(false);
  T->InsertRow(2);
  EXPECT_DOUBLE_EQ(T->DValues(0, 2), 1.5);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TimeSeriesTest, TimeDialogOffersTheRangeBetweenNeighbours) {
  auto G = Make({{0, 1}, {10, 2}, {20, 3}});
  G->TimeEditDialog(1);
  ASSERT_EQ(Query.Asked.size(), 1u);
  EXPECT_EQ(Query.Asked[0].Min, -1000000);
  EXPECT_EQ(Query.Asked[0].Max, 10);
  EXPECT_EQ(Query.Asked[0].Caption, "Time series table");
  EXPECT_EQ(Query.Asked[0].Prompt, "Enter Time value\r\n   smaller than 10");
  G->TimeEditDialog(3);
  EXPECT_EQ(Query.Asked[1].Min, 10);
  EXPECT_EQ(Query.Asked[1].Max, 1e15);
  EXPECT_EQ(Query.Asked[1].Prompt, "Enter Time value\r\n larger than 10");
  // Inserting asks for the new row's time.
  Query.Answers = {{true, 0}, {true, 20}, {true, 12}};
  G->InsertRow(3);
  ASSERT_EQ(Query.Asked.size(), 3u);
  EXPECT_EQ(Query.Asked[2].Proposal, 15);
  EXPECT_DOUBLE_EQ(G->DValues(0, 3), 12);
  EXPECT_FALSE(G->DialogCancelled());
}

TEST_F(TimeSeriesTest, TimeDialogRefusesAndCancels) {
  auto G = Make({{0, 1}, {10, 2}, {20, 3}});
  // A time equal to the previous row's is refused and asked again.
  Query.Answers = {{true, 0}, {true, 5}};
  G->TimeEditDialog(2);
  ASSERT_EQ(Query.Asked.size(), 2u);
  EXPECT_EQ(Shown().at(0), "Table \"Series\", row 2, column \"Time\": \"0\" is no valid numeric input.\r\nTime value "
                           "less than prior row time !\r\nin Form1");
  EXPECT_DOUBLE_EQ(G->DValues(0, 2), 5);
  // Cancel puts the time back.
  Query.Answers.push_back({false, 0});
  G->TimeEditDialog(2);
  EXPECT_DOUBLE_EQ(G->DValues(0, 2), 5);
  EXPECT_TRUE(G->DialogCancelled());
  // Nobody to ask: the same refused answer twice ends it like a Cancel.
  G->SetCells(0, 3, "5");
  Query.Answers.push_back({true, 5});
  Query.Answers.push_back({true, 5});
  G->TimeEditDialog(3);
  EXPECT_TRUE(G->DialogCancelled());
  EXPECT_EQ(Query.Asked.size(), 5u);
}

// A paste from the selected cell that reaches past the last row asks the time of each row it
// adds; Cancel there cancels the paste, and the table is as it was (no value of it written, no row
// added), as after a value the paste refuses.
TEST_F(TimeSeriesTest, APasteCancelledAtANewRowsTimeWritesNothing) {
  auto G = Make({{0, 1}, {10, 2}});
  const auto Cells = [&] {
    std::vector<std::string> All;
    for (int r = 0; r < G->RowCount(); ++r)
      for (int c = 0; c < G->ColCount(); ++c) All.push_back(G->Cells(c, r));
    return All;
  };
  const std::vector<std::string> Before = Cells();
  G->FocusCell(1, 2);
  Msgs->QueueAnswer(mrNo);  // from the selected cell
  Query.Answers = {{false, 0}};
  EXPECT_FALSE(G->PasteText("8\r\n9\r\n"));
  EXPECT_EQ(Query.Asked.size(), 1u);
  EXPECT_EQ(Cells(), Before);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_FALSE(G->DialogCancelled());
  // Answered, the same paste writes both rows.
  Msgs->QueueAnswer(mrNo);
  Query.Answers.push_back({true, 11});
  EXPECT_TRUE(G->PasteText("8\r\n9\r\n"));
  ASSERT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->DValues(1, 2), 8);
  EXPECT_EQ(G->DValues(0, 3), 11);
  EXPECT_EQ(G->DValues(1, 3), 9);
}

TEST_F(TimeSeriesTest, TimesMustAscend) {
  auto G = Make({{0, 1}, {10, 2}, {20, 3}});
  G->SetCells(0, 2, "25");
  EXPECT_FALSE(G->CheckCell(0, 2));
  EXPECT_EQ(LastMessage(), "Table \"Series\", row 2, column \"Time\": \"25\" is no valid numeric input.\r\nTime value "
                           "exceeds next row time\r\nin Form1");
  EXPECT_FALSE(G->CheckAllCells());
  G->SetCells(0, 2, "10");
  EXPECT_TRUE(G->CheckAllCells());
  // Quiet while a stream is read; checked once it is in.
  std::ostringstream Out;
  TWriter W(Out);
  G->SetCells(0, 3, "10");
  G->WritetoStream(W);
  auto H = Make({{0, 0}});
  std::istringstream In(Out.str());
  TReader R(In);
  Msgs->Clear();
  H->ReadfromStream(R);
  EXPECT_EQ(H->RowCount(), 4);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(H->CheckAllCells());
  EXPECT_EQ(LastMessage(), "Table \"Series\", row 2, column \"Time\": \"10\" is no valid numeric input.\r\nTime value "
                           "exceeds next row time\r\nin Form1");
}

TEST_F(TimeSeriesTest, RowAtATime) {
  auto G = Make({{0, 100}, {10, 200}, {20, 400}});
  ASSERT_TRUE(G->CalcTimeRowAtTime(15));
  EXPECT_DOUBLE_EQ(G->TimeRow[0], 15);
  EXPECT_DOUBLE_EQ(G->TimeRow[1], 300);
  EXPECT_EQ(G->TimeRowStrings[2], "s2");
  ASSERT_TRUE(G->CalcTimeRowAtTime(50));  // beyond the end: the last row holds
  EXPECT_DOUBLE_EQ(G->TimeRow[0], 50);
  EXPECT_DOUBLE_EQ(G->TimeRow[1], 400);
  EXPECT_EQ(G->TimeRowStrings[2], "s2");
  ASSERT_TRUE(G->CalcTimeRowAtTime(-5));
  EXPECT_DOUBLE_EQ(G->TimeRow[1], 100);
  G->SetExtrapolate(true);
  ASSERT_TRUE(G->CalcTimeRowAtTime(30));
  EXPECT_DOUBLE_EQ(G->TimeRow[1], 600);
  auto One = Make({{3, 7}});
  ASSERT_TRUE(One->CalcTimeRowAtTime(100));
  EXPECT_DOUBLE_EQ(One->TimeRow[0], 3);
  EXPECT_DOUBLE_EQ(One->TimeRow[1], 7);
  EXPECT_EQ(One->TimeRowStrings[2], "s1");
}

// What a look-up found sound is sought again after every edit: a time put out of order, a time or
// a value that is no number, each refuses the row by name until it is mended.
TEST_F(TimeSeriesTest, RowAtATimeRefusesATableEditedSinceTheLastLookUp) {
  auto G = Make({{0, 100}, {10, 200}, {20, 400}});
  ASSERT_TRUE(G->CalcTimeRowAtTime(15));
  const auto Refused = [&](int Col, int Row, const std::string& Text, const std::string& Why) {
    G->SetCells(Col, Row, Text);
    Msgs->Clear();
    EXPECT_FALSE(G->CalcTimeRowAtTime(15)) << Text;
    EXPECT_EQ(LastMessage(), G->CellPlace(Col, Row) + Why + ".\r\nin Form1");
  };
  Refused(0, 3, "5", " is not above the Time of the row before; the table cannot be used until its rows are in order");
  G->SetCells(0, 3, "20");
  ASSERT_TRUE(G->CalcTimeRowAtTime(15));
  Refused(0, 2, "ten", " is no number; the table cannot be used until it holds one");
  G->SetCells(0, 2, "10");
  ASSERT_TRUE(G->CalcTimeRowAtTime(15));
  Refused(1, 3, "", " is no number; the table cannot be used until it holds one");
  G->SetCells(1, 3, "400");
  ASSERT_TRUE(G->CalcTimeRowAtTime(15));
  EXPECT_DOUBLE_EQ(G->TimeRow[1], 300);
}

// The numeric input dialog itself, answered by the headless form presenter with its proposal.
TEST_F(GridTest, TimeDialogThroughTheNumericInputDialog) {
  TTimeSeriesGrid G;
  G.SetRowCount(3);
  G.SetDValues(0, 1, 10);
  G.SetDValues(0, 2, 20);
  G.InsertRow(2);
  EXPECT_DOUBLE_EQ(G.DValues(0, 2), 15);
  EXPECT_FALSE(G.DialogCancelled());
  EXPECT_TRUE(G.CheckAllCells());
}

// ---- navigator

class NavigatorTest : public TimeSeriesTest {};

TEST_F(NavigatorTest, MovesAddsAndClears) {
  auto G = Make({{0, 1}, {10, 2}, {20, 3}});
  G->SetAllowDataDialog(false);
  TNumGridNavigator N;
  N.SetNumGrid(G.get());
  std::vector<TNumGridBtn> Clicked;
  N.OnClick = [&](TControlBase*, TNumGridBtn B) { Clicked.push_back(B); };
  int After = 0;
  N.AfterClick = [&](TControlBase*) { ++After; };
  N.Click(ngbLast);
  EXPECT_EQ(G->Row(), 3);
  N.Click(ngbNext);
  EXPECT_EQ(G->Row(), 3);  // stops at the last row
  N.Click(ngbFirst);
  N.Click(ngbPrior);
  EXPECT_EQ(G->Row(), 1);
  N.Click(ngbAdd);
  EXPECT_EQ(G->RowCount(), 5);
  EXPECT_DOUBLE_EQ(G->DValues(0, 4), 21);
  int Edited = -1;
  G->OnRowEdit = [&](TControlBase* Sender, int r) {
    EXPECT_EQ(Sender, &N);
    Edited = r;
  };
  N.Click(ngbEdit);
  EXPECT_EQ(Edited, 4);
  EXPECT_EQ(Clicked.size(), 6u);
  EXPECT_EQ(After, 6);
  // An invalid current cell stops every button.
  G->SetCells(1, 4, "x");
  N.BtnClick(ngbFirst);
  EXPECT_EQ(G->Row(), 4);
  EXPECT_EQ(Clicked.size(), 6u);
  G->SetCells(1, 4, "1");
  // Clearing asks first and leaves one row of defaults.
  int Cleared = 0;
  G->AfterClear = [&](TControlBase*) { ++Cleared; };
  Msgs->QueueAnswer(mrNo);
  N.Click(ngbCancel);
  EXPECT_EQ(G->RowCount(), 5);
  N.Click(ngbCancel);
  EXPECT_EQ(LastMessage(), "Clear entire table?");
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(G->Cells(1, 1), "0");
  EXPECT_EQ(Cleared, 1);
}

TEST_F(NavigatorTest, LayoutAndHints) {
  TNumGridNavigator N;
  EXPECT_EQ(N.ButtonPlaces()[10].Left, 240);
  N.SetVisibleButtons(AllNumGridButtons & ~(ButtonSetOf(ngbEdit) | ButtonSetOf(ngbPost) | ButtonSetOf(ngbCancel) |
                                            ButtonSetOf(ngbRefresh)));
  EXPECT_EQ(N.Width(), 259);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(N.ButtonPlaces()[std::size_t(i)].Width, 37);
    EXPECT_EQ(N.ButtonPlaces()[std::size_t(i)].Left, 37 * i);
  }
  EXPECT_FALSE(N.ButtonPlaces()[7].Visible);
  EXPECT_EQ(N.ButtonPlaces()[7].Left, 260);
  // Aligned, the pixels left over widen some buttons.
  int W = 24, H = 10;
  auto P = TNumGridNavigator::LayoutButtons(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbLast), W, H, true);
  EXPECT_EQ(W, 40);
  EXPECT_EQ(H, 18);
  W = 43;
  P = TNumGridNavigator::LayoutButtons(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbLast), W, H, true);
  EXPECT_EQ(P[ngbFirst].Width + P[ngbLast].Width, 43);
  EXPECT_EQ(P[ngbLast].Left, P[ngbFirst].Width);
  EXPECT_EQ(N.ButtonHint(ngbCancel), "Clear Table");
  N.SetHints({"", "Back"});
  EXPECT_EQ(N.ButtonHint(ngbFirst), "First Row");
  EXPECT_EQ(N.ButtonHint(ngbPrior), "Back");
  // Keys move the focus mark over visible buttons only.
  N.KeyDown(TNumGridNavigator::TNavKey::Right);
  EXPECT_EQ(N.FocusedButton(), ngbPrior);
  N.SetVisibleButtons(ButtonSetOf(ngbPrior) | ButtonSetOf(ngbDelete));
  N.KeyDown(TNumGridNavigator::TNavKey::Right);
  EXPECT_EQ(N.FocusedButton(), ngbDelete);
  N.KeyDown(TNumGridNavigator::TNavKey::Right);
  EXPECT_EQ(N.FocusedButton(), ngbDelete);
}

TEST(GridRegistry, GridClassesAreCreatedByName) {
  TFieldClassRegistry R;
  RegisterGridClasses(R);
  for (const char* Name : {"TNumGrid", "ttimeseriesgrid", "TNumGridNavigator"}) {
    auto Obj = R.Create(Name);
    ASSERT_TRUE(Obj) << Name;
    EXPECT_TRUE(XmlSameName(Obj->ClassName(), Name));
  }
  EXPECT_EQ(R.Create("TNumGrid")->AsNumFld() != nullptr, true);
  EXPECT_EQ(R.Create("TNumGridNavigator")->AsNumFld(), nullptr);
}

}  // namespace
}  // namespace vyn::testing
