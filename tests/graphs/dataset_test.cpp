// Datasets as graphs read them: names found as stored, nulls, bookmarks, edits, change notices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphs/dataset.h"
#include "support/jzutil.h"

namespace vyn {
namespace {

// Exercises the in-memory dataset that feeds the graphs, from single values up to change notices.
// Fields are added before Open, rows are appended after it, and reads take the value at the
// current row, so each check depends on where the cursor stands. The later tests put a data source
// and a link on top of the dataset, and run a support-layer routine over its rows.
TEST(MemDataSet, FieldsValuesAndPosition) {
  TMemDataSet D;
  D.Name = "Results";
  D.AddField("W2 [kg/s]", TFieldType::ftFloat, "Mass flow\r\ninlet");
  D.AddField("XLMAjtic%", TFieldType::ftFloat);
  D.AddField("Comment", TFieldType::ftString);
  D.Open();
  D.AppendRecord({1.5, 2.0, std::string("a")});
  // This row is shorter than the field list: the missing Comment reads back as an empty string,
  // and the integer 3 reads as 3.0 from a float field.
  D.AppendRecord({TFieldValue{}, std::int64_t(3)});
  EXPECT_EQ(D.FindField("w2 [KG/S]"), 0);  // stored spelling, letter case ignored
  EXPECT_EQ(D.FindField("xlmajtic%"), 1);
  EXPECT_EQ(D.FindField("W2"), -1);
  EXPECT_EQ(D.DisplayName(0), "Mass flow\r\ninlet");
  try {
    D.FieldByName("Xmin");
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Results: Field 'Xmin' not found");
  }
  // AppendRecord leaves the cursor on the row it added, so the bookmark marks the last row, and
  // Next after GotoBookmark reaches Eof.
  const TBookmark B = D.GetBookmark();  // the second row
  D.First();
  EXPECT_DOUBLE_EQ(D.AsFloat(0), 1.5);
  EXPECT_EQ(D.AsString(2), "a");
  D.GotoBookmark(B);
  EXPECT_TRUE(D.IsNull(0));
  EXPECT_DOUBLE_EQ(D.AsFloat(1), 3.0);
  EXPECT_EQ(D.AsString(2), "");
  D.Next();
  EXPECT_TRUE(D.Eof());
  EXPECT_THROW(D.AsFloat(0), EDatabaseError);
}

TEST(MemDataSet, ConversionsRefuseWhatIsNoValue) {
  TMemDataSet D;
  D.AddField("V", TFieldType::ftString);
  D.Open();
  D.AppendRecord({std::string("1,5")});
  EXPECT_DOUBLE_EQ(D.AsFloat(0), 1.5);  // either decimal separator
  D.SetValue(0, 0, std::string("abc"));
  EXPECT_THROW(D.AsFloat(0), EDatabaseError);
  EXPECT_THROW(D.AsInteger(0), EDatabaseError);
  EXPECT_THROW(D.AsBoolean(0), EDatabaseError);
  D.SetValue(0, 0, std::nan(""));
  EXPECT_THROW(D.AsInteger(0), EDatabaseError);
  D.SetValue(0, 0, std::string(" true "));
  EXPECT_TRUE(D.AsBoolean(0));
}

TEST(MemDataSet, EditCancelRestoresAndInsertCancelRemoves) {
  TMemDataSet D;
  D.AddField("V", TFieldType::ftFloat);
  D.Open();
  D.AppendRecord({1.0});
  D.Edit();
  EXPECT_EQ(D.State(), TDataSetState::dsEdit);
  D.SetFieldValue(0, 7.0);
  D.Cancel();
  EXPECT_DOUBLE_EQ(D.AsFloat(0), 1.0);
  D.Insert();
  EXPECT_EQ(D.RecordCount(), 2);
  // Cancelling an insert removes the new row, taking the count from 2 back to 1, whereas
  // cancelling an edit keeps the row and restores 1.0 over 7.0.
  D.Cancel();
  EXPECT_EQ(D.RecordCount(), 1);
  EXPECT_EQ(D.State(), TDataSetState::dsBrowse);
}

TEST(DataSource, ChangesReachLinksOnceControlsAreEnabled) {
  auto D = std::make_unique<TMemDataSet>();
  D->AddField("V", TFieldType::ftFloat);
  D->Open();
  auto S = std::make_unique<TDataSource>(D.get());
  int Changes = 0;
  TDataLink L([&] { ++Changes; });
  L.SetDataSource(S.get());
  // Counting restarts here so that notices from attaching the source don't blur the result.
  Changes = 0;
  D->DisableControls();
  D->AppendRecord({1.0});
  D->AppendRecord({2.0});
  EXPECT_EQ(Changes, 0);
  D->EnableControls();
  // The two appends made while controls were disabled arrive as a single notice.
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(L.Active());
  // Whichever goes first, nothing is left pointing at it.
  D.reset();
  EXPECT_EQ(S->DataSet(), nullptr);
  EXPECT_FALSE(L.Active());
  S.reset();
  EXPECT_EQ(L.DataSource(), nullptr);
}

TEST(MemDataSet, ServesTheTextWalkOfTheSupportLayer) {
  TMemDataSet D;
  D.AddField("Name", TFieldType::ftString);
  D.Open();
  for (const char* S : {"Case A", "case a", "Case B"}) D.AppendRecord({std::string(S)});
  std::vector<std::string> Names;
  FillPicklistFromStringDataField(Names, D, "NAME");
  // "case a" is dropped as a repeat of "Case A", since letter case is ignored and the first
  // spelling stays.
  EXPECT_EQ(Names, (std::vector<std::string>{"Case A", "Case B"}));
  EXPECT_FALSE(D.ControlsDisabled());
}

}  // namespace
}  // namespace vyn
