// Grid columns: settings rules, conversion between cell text and internal value, unit systems,
// expressions, and the cell checks of the grid.
#include <bitset>
#include <cmath>

#include "grid_fixture.h"

namespace vyn::testing {
namespace {

using ColumnTest = GridTest;

TEST_F(ColumnTest, NewColumnShowsTwelveDigitsRightAlignedAndIsUnbounded) {
  auto G = MakeGrid({{0}}, 1);
  TNumColumn& C = G->Columns()[0];
  EXPECT_EQ(C.Alignment(), taRightJustify);
  G->SetDValues(0, 1, 1.0 / 3.0);
  EXPECT_EQ(G->CellShownText(0, 1), "0.333333333333");
  EXPECT_EQ(G->DValues(0, 1), 1.0 / 3.0);
  G->SetCells(0, 1, "1e30");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 1e30);
}

TEST_F(ColumnTest, BoundsApplyOnlyWhenApart) {
  auto G = MakeGrid({{0}}, 1);
  TNumColumn& C = G->Columns()[0];
  C.SetMin(5);
  EXPECT_EQ(C.Min(), 0);  // cut to the present maximum
  C.SetMax(100);
  G->SetCells(0, 1, "150");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 100);
  C.SetMin(5);
  C.SetMax(5);
  G->SetCells(0, 1, "150");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 150);
}

// A cell keeps the value typed or set, every digit of it; only what is shown takes the column's
// format. Reading a value leaves the text as it stands; the check of a typed cell keeps a number
// the format shows exactly in the format, as files have always held it.
TEST_F(ColumnTest, ReadingKeepsEveryDigitAndShowsTheColumnsFormat) {
  auto G = MakeGrid({{0}, {0}, {0}}, 1);
  TNumColumn& C = G->Columns()[0];
  C.SetNumericType(ntFixed);
  G->SetCells(0, 1, "1.23456");
  G->SetCells(0, 2, "");
  G->SetCells(0, 3, "1,5");
  EXPECT_EQ(G->DValues(0, 1), 1.23456);
  EXPECT_EQ(G->Cells(0, 1), "1.23456");
  EXPECT_EQ(G->CellShownText(0, 1), "1.23");
  EXPECT_EQ(G->Cells(0, 2), "");  // an empty cell holds no value: left for the checks to name
  EXPECT_EQ(G->DValues(0, 3), 1.5);
  EXPECT_EQ(G->Cells(0, 3), "1,5");
  EXPECT_TRUE(G->CheckCell(0, 3));
  EXPECT_EQ(G->Cells(0, 3), "1.50");
  C.SetAutoReformat(false);
  G->SetCells(0, 1, "2.34567");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 2.34567);
  EXPECT_EQ(G->Cells(0, 1), "2.34567");
}

TEST_F(ColumnTest, TypeSettersKeepEachOtherConsistent) {
  TNumColumn C;
  C.SetParType(ptMassflow);
  EXPECT_EQ(C.NumericType(), ntParType);
  C.SetDataType(dtInteger);
  EXPECT_EQ(C.ParType(), ptNone);
  EXPECT_EQ(C.NumericType(), ntGeneral);
  EXPECT_EQ(C.Decimals(), 0);
  C.SetNumericType(ntFixed);
  EXPECT_EQ(C.NumericType(), ntGeneral);  // integers have no display style
  C.SetDecimals(3);
  EXPECT_EQ(C.Decimals(), 0);
  C.SetCustomScale(1e-15);
  EXPECT_EQ(C.CustomScale(), 1.0);
  C.SetCheckBoxCol(true);
  EXPECT_TRUE(C.StringCol());
  TNumColumn D;
  D.SetDefaultStr("3.50000");
  EXPECT_EQ(D.DefaultStr(), "3.5");
  D.SetDefaultStr("junk");
  EXPECT_EQ(D.DefaultStr(), "0");
}

TEST_F(ColumnTest, DisplayAndInternalValues) {
  auto G = MakeGrid({{0}}, 1);
  TNumColumn& C = G->Columns()[0];
  C.SetCustomScale(2);
  C.SetScaleOffset(5);
  G->SetCells(0, 1, "10");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), (10 - 5) * 2);
  EXPECT_DOUBLE_EQ(G->CValues(0, 1), 10);
  G->SetDValues(0, 1, 30);
  EXPECT_EQ(G->Cells(0, 1), "20");
  // An empty text: the column reads it through its offset, the grid reads any empty cell as 0.
  double v = 1;
  C.SetValuefromStr(1, "", true, v);
  EXPECT_DOUBLE_EQ(v, -10);
  G->SetCells(0, 1, "");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 0);
  // A kind's scale applies to ntParType only.
  C.SetCustomScale(1);
  C.SetScaleOffset(0);
  C.SetParType(ptPress);
  G->SetCells(0, 1, "2");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 2 * ParScale(ptPress, usSI));
  EXPECT_DOUBLE_EQ(C.Scale(), ParScale(ptPress, usSI));
}

TEST_F(ColumnTest, UnitSystemConvertsCellsOnlyAfterTheFirstSetting) {
  auto G = MakeGrid({{0}, {0}}, 1);
  TNumColumn& C = G->Columns()[0];
  C.SetParType(ptMassflow);
  C.SetCustomFormat("0.000000");
  G->SetCells(0, 1, "10");
  int Events = 0;
  C.OnUnitSystemChange = [&](TNumColumn*) { ++Events; };
  C.SetUnitSystem(usImperial);  // first setting: labels only
  EXPECT_DOUBLE_EQ(G->CValues(0, 1), 10);
  EXPECT_NEAR(G->DValues(0, 1), 10 * 0.45359237, 1e-9);
  const double Kept = G->DValues(0, 1);
  // Converted without a digit lost, shown in the format.
  C.SetUnitSystem(usSI);
  EXPECT_NEAR(G->DValues(0, 1), Kept, 1e-15 * Kept);
  EXPECT_EQ(G->CellShownText(0, 1), "4.535924");
  C.SetUnitSystem(usImperial);
  EXPECT_NEAR(G->DValues(0, 1), Kept, 1e-15 * Kept);
  EXPECT_EQ(G->CellShownText(0, 1), "10.000000");
  EXPECT_EQ(Events, 3);
  EXPECT_NE(C.TitleString().find("[lb/s]"), std::string::npos);
}

// Small engines' fuel and bleed schedules: values below the display format's last digit are data,
// not noise. They are kept whole whether typed, set by the program, stored and read back, or
// carried through a unit system change; the view and the report lines show them rounded.
TEST_F(ColumnTest, ValuesBelowTheDisplayedDigitsAreKept) {
  auto G = MakeGrid({{0, 0}, {0, 0}}, 2);
  TNumColumn& Flow = G->Columns()[0];
  TNumColumn& Power = G->Columns()[1];
  Flow.SetParType(ptMassflow);  // "0.000#" kg/s
  Power.SetParType(ptPower);    // "0.00" kW
  G->SetCells(0, 1, "0.00012");
  G->SetDValues(1, 1, 5.5);  // 0.0055 kW
  G->SetDValues(0, 2, 1.5);
  G->SetCValues(1, 2, 0.0055);  // as displayed, in kW
  EXPECT_EQ(G->CValues(1, 2), 0.0055);
  EXPECT_EQ(G->CellShownText(1, 2), "0.01");
  EXPECT_EQ(G->DValues(0, 1), 0.00012);
  EXPECT_NEAR(G->DValues(1, 1), 5.5, 1e-15 * 5.5);
  EXPECT_EQ(G->CellShownText(0, 1), "0.0001");
  EXPECT_EQ(G->CellShownText(1, 1), "0.01");
  EXPECT_EQ(G->Cells(0, 2), "1.500");  // shown exactly: kept in the format
  std::vector<std::string> Lines;
  G->AddToLines(Lines, std::bitset<256>("11"), " ", 8, true);
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[1], "  0.0001     0.01");

  TXmlDocument Doc("INumFld");
  G->WriteToXML(Doc.Root());
  auto R = MakeGrid({{0, 0}, {0, 0}}, 2);
  R->Columns()[0].SetParType(ptMassflow);
  R->Columns()[1].SetParType(ptPower);
  R->ReadFromXML(Doc.Root());
  EXPECT_EQ(R->DValues(0, 1), 0.00012);
  EXPECT_NEAR(R->DValues(1, 1), 5.5, 1e-15 * 5.5);
  EXPECT_EQ(R->DValues(0, 2), 1.5);

  Flow.SetUnitSystem(usSI);
  Flow.SetUnitSystem(usImperial);
  EXPECT_EQ(G->CellShownText(0, 1), "0.0003");
  Flow.SetUnitSystem(usSI);
  EXPECT_NEAR(G->DValues(0, 1), 0.00012, 1e-15 * 0.00012);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(ColumnTest, ExpressionColumnEvaluatesThroughItsVariableCheck) {
  auto G = MakeGrid({{0}}, 1);
  TNumColumn& C = G->Columns()[0];
  C.OnExprCheckVariable = [](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    if (Name == "X") {
      P->SetVar("X", 3);
      Ok = true;
    }
  };
  G->SetCells(0, 1, "2*X");
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 6);
  EXPECT_EQ(G->Cells(0, 1), "2*X");  // formulas are not reformatted
  G->BeginUpdate();
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 0);
  G->EndUpdate();
  double v = 1;
  C.SetScaleOffset(4);
  C.SetValuefromStr(1, "  ", true, v);
  EXPECT_DOUBLE_EQ(v, 0);
  EXPECT_TRUE(G->CheckCell(0, 1));
}

TEST_F(ColumnTest, TitleStringAndUnitString) {
  TNumColumn C;
  C.Title().SetCaption("Speed");
  EXPECT_EQ(C.TitleString(), "Speed");  // no unit: nothing after the caption
  C.SetCustomUnitStr("[rpm]");
  EXPECT_EQ(C.TitleString(), "Speed\r\n[rpm]");
}

// The scaled read takes text that is no number (or none) as 0; checks must not let such text
// through.
TEST_F(ColumnTest, CheckCellRefusesTextThatIsNoNumber) {
  auto G = MakeGrid({{0, 0}});
  struct TCase {
    const char* Text;
    bool Ok;
  } Cases[] = {{"1.5", true},  {"1,5", true},   {"", false},    {"  ", false}, {"-2E3", true},
               {"1.2.3", false}, {"abc", false}, {"12x", false}, {"NAN", false}, {"1e999", false}};
  for (const auto& T : Cases) {
    Msgs->Clear();
    G->SetCells(1, 1, T.Text);
    EXPECT_EQ(G->CheckCell(1, 1), T.Ok) << T.Text;
    if (!T.Ok) {
      // The cell named first (its table, row and column), then its text quoted.
      EXPECT_EQ(LastMessage(), "Table \"Grid1\", row 1, column \"nr. 1\": \"" + std::string(T.Text) +
                                   "\" is no valid numeric input.\r\nin Form1");
      EXPECT_EQ(G->Col(), 1);
      EXPECT_EQ(G->Row(), 1);
    } else {
      EXPECT_TRUE(Shown().empty()) << T.Text;
    }
  }
  G->SetCells(1, 1, "1.2.3");
  EXPECT_FALSE(G->OkChanges());
  EXPECT_FALSE(G->CheckAllCells());
  // A calculation reading the table first gets 0 but leaves the text for the checks to report.
  EXPECT_EQ(G->DValues(1, 1), 0);
  EXPECT_EQ(G->Cells(1, 1), "1.2.3");
  EXPECT_FALSE(G->CheckCell(1, 1));
  G->SetCells(1, 1, "1.25");
  EXPECT_TRUE(G->OkChanges());
}

TEST_F(ColumnTest, CellsWithoutAFiniteValueReadAsZero) {
  // The special values read as an empty cell; numbers beyond the range of doubles do not read
  // (DValues gives 0, as for any cell that does not read, and names the cell). Never NaN or
  // infinity, and the checks report every one of them.
  auto G = MakeGrid({{0, 0}});
  G->Columns()[1].SetParType(ptPress);
  const struct {
    const char* Text;
    bool Reported;  // by the read itself
  } Cases[] = {{"INF", false}, {"-INF", false}, {"NAN", false}, {"1e400", true}, {"-1E999", true}};
  for (const auto& C : Cases)
    for (int Col : {0, 1}) {
      SCOPED_TRACE(std::string(C.Text) + " in column " + std::to_string(Col));
      G->SetCells(Col, 1, C.Text);
      Msgs->Clear();
      EXPECT_EQ(G->DValues(Col, 1), 0.0);
      EXPECT_EQ(G->CValues(Col, 1), 0.0);
      EXPECT_EQ(LastMessage(), C.Reported ? "Table \"Grid1\", row 1, column \"nr. " + std::to_string(Col) + "\": \"" +
                                                std::string(C.Text) + "\" is no valid numeric input.\r\nin Form1"
                                          : "");
      EXPECT_FALSE(G->CheckCell(Col, 1));
      G->SetCells(Col, 1, "1");
    }
  // A number that overflows only once scaled to internal units.
  G->Columns()[1].SetCustomScale(1e10);
  G->SetCells(1, 1, "1.7E300");
  Msgs->Clear();
  EXPECT_EQ(G->DValues(1, 1), 0.0);
  EXPECT_EQ(LastMessage(), "Table \"Grid1\", row 1, column \"nr. 1\": \"1.7E300\" is no valid numeric input.\r\nin Form1");
  EXPECT_EQ(G->CValues(1, 1), 1.7e300);
  EXPECT_DOUBLE_EQ(G->DValues(0, 1), 1);
}

TEST_F(ColumnTest, ReadingATextColumnAsNumberIsRefused) {
  auto G = MakeGrid({{0, 0}});
  G->Columns()[1].SetStringCol(true);
  G->SetCells(1, 1, "abc");
  EXPECT_TRUE(G->CheckCell(1, 1));
  EXPECT_DOUBLE_EQ(G->DValues(1, 1), 0);
  EXPECT_EQ(LastMessage(), "Column nr. 1 is String column\r\nin Form1");
  double Min = 0, Max = 0;
  G->GetColMinMax(1, Min, Max, true, true);
  EXPECT_EQ(Min, 1e20);
  EXPECT_EQ(Max, -1e20);
}

TEST_F(ColumnTest, ColumnSumAndRange) {
  auto G = MakeGrid({{1, 5}, {2, -3}, {3, 7}});
  EXPECT_DOUBLE_EQ(G->ColSum(1, 1, 3), 9);
  EXPECT_DOUBLE_EQ(G->ColSum(1, 3, 2), 0);
  double Min = 0, Max = 0;
  G->GetColMinMax(1, Min, Max, true, true);
  EXPECT_EQ(Min, -3);
  EXPECT_EQ(Max, 7);
}

TEST_F(ColumnTest, CheckedStatusOfTexts) {
  for (const char* T : {" yes", "x", "1", "TRUE", "Y"}) EXPECT_TRUE(StringCheckedStatus(T)) << T;
  for (const char* T : {"no", "2", "", "false"}) EXPECT_FALSE(StringCheckedStatus(T)) << T;
  auto G = MakeGrid({{0, 0}});
  G->SetCheckedStatus(1, 1, true);
  EXPECT_EQ(G->Cells(1, 1), "0");  // not a check-box column: left alone
  G->Columns()[1].SetCheckBoxCol(true);
  G->SetCheckedStatus(1, 1, true);
  EXPECT_EQ(G->Cells(1, 1), "TRUE");
  G->ToggleCheckedStatus(1, 1);
  EXPECT_EQ(G->Cells(1, 1), "FALSE");
}

}  // namespace
}  // namespace vyn::testing
