// Grids inside a field form: saved, read back and named in messages like every field.
#include <sstream>

#include "grid_fixture.h"
#include "numfields/fieldform.h"
#include "numfields/timeseriesgrid.h"

namespace vyn::testing {
namespace {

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

TEST_F(GridFormTest, MessagesNameTheFormAndOkWaitsForValidCells) {
  auto A = NewForm<TGridForm>();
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
