// Grids inside a field form: saved, read back and named in messages like every field.
#include <algorithm>
#include <sstream>

#include "grid_fixture.h"
#include "numfields/fieldform.h"
#include "numfields/timeseriesgrid.h"

namespace vyn::testing {
namespace {

// Puts a plain grid and a time series grid on one form and checks them as its fields. Their cells
// leave through the form's XML and stream writers and come back in a second form of the same
// class. A stream cut short must leave the reading grid as it was, and a cell with no valid number
// must keep the form from closing with OK.
class TGridForm : public TFieldForm {
 public:
  TGridForm() : TFieldForm("ScheduleForm") {
    SetCaption("Schedule");
    Table = &Add<TNumGrid>(this, "Table");
    Table->SetColCount(2);
    Table->SetRowCount(3);
    Series = &Add<TTimeSeriesGrid>(this, "Series");
  }
  TNumGrid* Table;
  TTimeSeriesGrid* Series;
};

using GridFormTest = GridTest;

TEST_F(GridFormTest, GridsTravelWithTheirFormInXmlAndStream) {
  auto A = NewForm<TGridForm>();
  A->Table->SetDValues(1, 2, 4.5);
  A->Series->SetRowCount(3);
  A->Series->SetDValues(0, 2, 7);
  TXmlDocument Doc("Form");
  A->WriteToXML(Doc.Root());
  auto B = NewForm<TGridForm>();
  ASSERT_TRUE(B->ReadFromXML(Doc.Root(), true));
  EXPECT_EQ(B->Table->Cells(1, 2), "4.5");
  EXPECT_EQ(B->Series->RowCount(), 3);
  EXPECT_DOUBLE_EQ(B->Series->DValues(0, 2), 7);

  std::ostringstream Out;
  TWriter W(Out);
  A->WritetoStream(W);
  // A string behind the form's data: it reads back right only if reading the form takes exactly as
  // much as writing it put out.
  W.WriteString("after");
  auto C = NewForm<TGridForm>();
  std::istringstream In(Out.str());
  TReader R(In);
  ASSERT_TRUE(C->ReadfromStream(R, true));
  EXPECT_EQ(R.ReadString(), "after");
  EXPECT_EQ(C->Table->Cells(1, 2), "4.5");
  EXPECT_DOUBLE_EQ(C->Series->DValues(0, 2), 7);
  EXPECT_TRUE(Shown().empty());
}

// A grid whose stored part breaks off among its cells keeps what it held before the read: not
// the stored size with some of the cells, which a model written again would store otherwise.
TEST_F(GridFormTest, AGridWhoseStoredPartBreaksOffKeepsWhatItHeld) {
  auto A = NewForm<TGridForm>();
  // Five rows here against three in the reading form, so a stored size taken over too early shows
  // up in RowCount.
  A->Table->SetRowCount(5);
  A->Table->SetCells(0, 1, "1.5");
  A->Table->SetCells(1, 2, "4.5");
  std::ostringstream Out;
  TWriter W(Out);
  A->WritetoStream(W);
  const std::string Whole = Out.str();
  // The cut falls just before the text of cell (1, 2), so the size and the "1.5" of cell (0, 1)
  // are already in the part that is left.
  const std::size_t Cut = Whole.find("4.5");
  ASSERT_NE(Cut, std::string::npos);

  auto C = NewForm<TGridForm>();
  C->Table->SetCells(1, 2, "9");
  const std::string Before = C->Table->Cells(0, 1);
  std::ostringstream Held;
  TWriter WH(Held);
  // The table's own stream serves as a snapshot; comparing it after the failed read covers
  // whatever the grid stores, not just the two cells checked singly.
  C->Table->WritetoStream(WH);
  std::istringstream In(Whole.substr(0, Cut));
  TReader R(In);
  C->ReadfromStream(R, true);
  EXPECT_EQ(C->Table->RowCount(), 3);
  EXPECT_EQ(C->Table->Cells(1, 2), "9");
  EXPECT_EQ(C->Table->Cells(0, 1), Before);
  std::ostringstream After;
  TWriter WA(After);
  C->Table->WritetoStream(WA);
  EXPECT_EQ(After.str(), Held.str());
  EXPECT_EQ(C->ReadResultCode, TReadResultCode::rrcStreamError);
  const std::vector<std::string> Said = Shown();
  EXPECT_TRUE(std::any_of(Said.begin(), Said.end(), [](const std::string& M) {
    return M.find("Error reading Class TNumGrid of Field Table") != std::string::npos;
  }));
}

TEST_F(GridFormTest, MessagesNameTheFormAndOkWaitsForValidCells) {
  auto A = NewForm<TGridForm>();
  // SetCells takes the text as it is; the number is checked when the form is to close.
  A->Table->SetCells(1, 1, "1.2.3");
  A->SetModalResult(mrOk);
  EXPECT_FALSE(A->CloseWith(mrOk));
  // The form as its window is captioned.
  EXPECT_EQ(LastMessage(), "Table \"Table\", row 1, column \"nr. 1\": \"1.2.3\" is no valid numeric input.\r\nin Schedule");
  A->Table->SetCells(1, 1, "1.5");
  EXPECT_TRUE(A->CloseWith(mrOk));
  EXPECT_TRUE(A->Table->ChangedAfterOK());
}

}  // namespace
}  // namespace vyn::testing
