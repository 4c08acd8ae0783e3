// Restructuring a table file field by field: the descriptors, and saving them with the data kept
// or refusing with the file untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "model/output/tablerestructure.h"
#include "model/output/vyntable.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

using R_ = TTableRestructure;

// A table file of five fields and three records.
struct TRestructureTest : ::testing::Test {
  // Declared before T, so it is destroyed after it: the table object goes while its folders are
  // still there.
  TTableFolders Folders;
  TVynTable T;
  // Shared by the table calls of the fixture and the tests, which stream it into their assertions
  // as the reason for a failure.
  std::string Error;
  // Leaves the table closed with three posted records, so each test opens it itself or lets the
  // restructure do so. A fatal assertion in here makes gtest skip the test body.
  void SetUp() override {
    T.SetFileName(Folders.File("r.DB"));
    ASSERT_TRUE(T.CreateTable({{"Point", TVynFieldKind::fkFloat, 0},
                               {"Comment", TVynFieldKind::fkString, 40},
                               {"Code", TVynFieldKind::fkString, 10},
                               {"A", TVynFieldKind::fkFloat, 0},
                               {"Ok", TVynFieldKind::fkBoolean, 0}},
                              Error))
        << Error;
    ASSERT_TRUE(T.Open(Error)) << Error;
    struct TRow {
      const char *Comment, *Code;
      double A;
      int Ok;  // -1: empty
    };
    // The values feed the later conversions: "1.5", "-2" and the empty text can become numbers
    // while "first" cannot; "first" just fits 5 characters while "second" needs 6; NaN and the
    // empty Boolean are there to be kept through a rewrite.
    const TRow Rows[] = {{"first", "1.5", 10, 1},
                         {"second", "-2", std::nan(""), 0},
                         {"x", "", 30, -1}};
    double Point = 1;
    for (const TRow& Row : Rows) {
      T.Append();
      T.SetFloat(0, Point++);
      T.SetString(1, Row.Comment);
      T.SetString(2, Row.Code);
      T.SetFloat(3, Row.A);
      // Not setting the field is what makes it empty: the third record's Ok reads back as
      // "<empty>", not "False".
      if (Row.Ok >= 0) T.SetBoolean(4, Row.Ok == 1);
      ASSERT_TRUE(T.Post(Error)) << Error;
    }
    T.Close();
  }
  // Reads the whole file in binary, opening it anew at each call. A file that cannot be opened
  // gives an empty string, so a comparison means something only once one side is known not to be
  // empty.
  std::string Bytes() const {
    std::ifstream In(T.FileName(), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }
  // Gives one text per record of an open table and leaves the cursor on the last record, so a test
  // that cares about the position must move afterwards. The missing field is checked first, which
  // keeps an index of -1 away from IsNull and AsString.
  std::vector<std::string> Column(const std::string& Name) {
    std::vector<std::string> R;
    const int f = T.FindField(Name);
    for (int i = 0; i < T.RecordCount(); ++i) {
      T.MoveTo(i);
      R.push_back(f < 0 ? "<no field>" : T.IsNull(f) ? "<empty>" : T.AsString(f));
    }
    return R;
  }
};

TEST_F(TRestructureTest, DescriptorsOfALoadedTable) {
  TTableRestructure Fresh;
  // Without a loaded structure there is nothing to edit: adding gives -1, not index 0.
  EXPECT_EQ(Fresh.AddField(), -1);
  EXPECT_FALSE(Fresh.DeleteField(0));

  struct TCase {
    const char* What;
    // Edits the descriptors and returns one number to check against Result: an index, or a bool or
    // sum turned into an int.
    std::function<int(TTableRestructure&)> Act;
    int Result;
    int Count;  // descriptors afterwards
    int Index;  // the descriptor then looked at: its field number, operation and name
    int Number;
    R_::TRestructureOp Op;
    const char* Name;
  };
  // Indices count from 0 and field numbers from 1. The number stays with its descriptor when the
  // order changes: after deleting index 0 the descriptor there has number 2, and after moving
  // index 4 to 0 it has number 5. A field added to the five gets number 6.
  const TCase Cases[] = {
      {"add", [](R_& R) { return R.AddField(); }, 5, 6, 5, 6, R_::opAdd, ""},
      {"a new field renamed stays new",
       [](R_& R) {
         const int i = R.AddField();
         R.SetFieldName(i, "New");
         return i;
       },
       5, 6, 5, 6, R_::opAdd, "New"},
      {"rename field 2",
       [](R_& R) {
         R.SetFieldName(1, "Remark");
         return 0;
       },
       0, 5, 1, 2, R_::opModify, "Remark"},
      {"retype a field",
       [](R_& R) {
         R.SetFieldType(2, R_::FloatType);
         return 0;
       },
       0, 5, 2, 3, R_::opModify, "Code"},
      {"of two equal names the later is found",
       [](R_& R) {
         // Gives index 4 the name "a" beside "A" at index 3. They are equal without regard to
         // case, and the search answers 4.
         R.SetFieldName(4, "a");
         return R.FindField("A");
       },
       4, 5, 4, 5, R_::opModify, "a"},
      {"names are found without regard to case", [](R_& R) { return R.FindField("cOdE"); }, 2, 5,
       2, 3, R_::opNone, "Code"},
      {"no such name", [](R_& R) { return R.FindField("Cod"); }, -1, 5, 2, 3, R_::opNone, "Code"},
      {"delete past the end", [](R_& R) { return int(R.DeleteField(5)); }, 0, 5, 4, 5, R_::opNone,
       "Ok"},
      {"delete the first: the others move up",
       [](R_& R) { return int(R.DeleteField(0)); }, 1, 4, 0, 2, R_::opNone, "Comment"},
      {"a setter out of range changes nothing",
       [](R_& R) {
         R.SetFieldName(5, "X");
         R.SetFieldType(-1, 1);
         // Adds up three reads that are each zero out of range: an empty name, a length of 0 and a
         // null descriptor. One that found something would make the sum differ from 0.
         return int(R.GetFieldName(5).size() + R.GetFieldLength(-1) + (R.GetField(5) != nullptr));
       },
       0, 5, 4, 5, R_::opNone, "Ok"},
      {"move", [](R_& R) { return int(R.MoveField(4, 0)); }, 1, 5, 0, 5, R_::opNone, "Ok"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A new object for each case keeps one case's edits from the next. Nothing is saved, so the
    // same table file serves them all.
    TTableRestructure R;
    ASSERT_TRUE(R.LoadTableStructure(T)) << R.DetailError();
    ASSERT_EQ(R.FieldCount(), 5);
    EXPECT_EQ(C.Act(R), C.Result);
    EXPECT_EQ(R.FieldCount(), C.Count);
    // Fatal, because the next lines dereference the descriptor.
    ASSERT_NE(R.GetField(C.Index), nullptr);
    EXPECT_EQ(R.GetField(C.Index)->FieldNumber, C.Number);
    EXPECT_EQ(*R.GetOperation(C.Index), C.Op);
    EXPECT_EQ(R.GetFieldName(C.Index), C.Name);
  }

  TTableRestructure R;
  ASSERT_TRUE(R.LoadTableStructure(T));
  EXPECT_FALSE(T.Active());  // loading leaves a closed table closed
  EXPECT_EQ(R.GetFieldType(1), R_::TextType);
  EXPECT_EQ(R.GetFieldLength(1), 40);
  EXPECT_EQ(R.GetFieldType(4), R_::BooleanType);
  R.SetFieldName(R.AddField(), "New");
  R.SetFieldType(5, R_::FloatType);
  // The second column is the operation: 0 for the five loaded fields, 1 for the added one, which
  // stays an addition after its name and type are set.
  EXPECT_EQ(R.StructureText(),
            "# - Op - Type - Name\n1 - 0 - 7 0 - Point\n2 - 0 - 1 0 - Comment\n"
            "3 - 0 - 1 0 - Code\n4 - 0 - 7 0 - A\n5 - 0 - 4 0 - Ok\n6 - 1 - 7 0 - New");

  // A file that is no table leaves nothing loaded, and says which file it is.
  {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the load reads it.
    std::ofstream(Folders.File("not.DB")) << "plain text";
  }
  TVynTable Other;
  Other.SetFileName(Folders.File("not.DB"));
  // R still holds six descriptors from the load before. The failed load must drop them, or a later
  // save could apply one table's structure to another.
  EXPECT_FALSE(R.LoadTableStructure(Other));
  EXPECT_NE(R.DetailError().find(Folders.File("not.DB")), std::string::npos) << R.DetailError();
  EXPECT_EQ(R.FieldCount(), 0);
  EXPECT_EQ(R.AddField(), -1);
}

TEST_F(TRestructureTest, SavingRenamesRetypesDropsAndAddsWithTheDataKept) {
  TTableRestructure R;
  ASSERT_TRUE(R.LoadTableStructure(T));
  // FindField goes by the current names: from here on this field is found as "Remark", no longer
  // as "Comment".
  R.SetFieldName(R.FindField("Comment"), "Remark");    // renamed: its text stays
  R.SetFieldType(R.FindField("Code"), R_::FloatType);  // text to numbers; empty stays empty
  R.SetFieldType(R.FindField("A"), R_::TextType);      // numbers to text, NaN included
  R.SetFieldLength(R.FindField("A"), 30);
  ASSERT_TRUE(R.DeleteField(R.FindField("Ok")));
  const int New = R.AddField();
  R.SetFieldName(New, "New");
  R.SetFieldType(New, R_::BooleanType);
  // Moving shifts the indices: the new field goes from 4 to 1 and the three behind "Point" move
  // down by one, so New is no longer its index.
  ASSERT_TRUE(R.MoveField(New, 1));
  ASSERT_TRUE(R.SaveTableStructure(T)) << R.DetailError();
  EXPECT_EQ(R.DetailError(), "");
  EXPECT_FALSE(T.Active());

  ASSERT_TRUE(T.Open(Error)) << Error;
  std::vector<std::string> Names;
  for (const TVynField& F : T.Fields()) Names.push_back(F.Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"Point", "New", "Remark", "Code", "A"}));
  EXPECT_EQ(T.Field(3).Kind, TVynFieldKind::fkFloat);
  EXPECT_EQ(T.Field(4).Kind, TVynFieldKind::fkString);
  EXPECT_EQ(T.Field(4).Size, 30);
  EXPECT_EQ(Column("Point"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column("New"), (std::vector<std::string>{"<empty>", "<empty>", "<empty>"}));
  EXPECT_EQ(Column("Remark"), (std::vector<std::string>{"first", "second", "x"}));
  EXPECT_EQ(Column("Code"), (std::vector<std::string>{"1.5", "-2", "<empty>"}));
  EXPECT_EQ(Column("A"), (std::vector<std::string>{"10", "NAN", "30"}));
  // Records keep their places: a record inserted before the second lands there.
  T.MoveTo(1);
  // Only "Remark", now at index 2, is set in the inserted record. Its other fields stay empty,
  // which shows below as the second "<empty>" in "Code".
  T.Insert();
  T.SetString(2, "inserted");
  ASSERT_TRUE(T.Post(Error)) << Error;
  EXPECT_EQ(Column("Remark"), (std::vector<std::string>{"first", "inserted", "second", "x"}));

  // The result tables' column add and delete go the same way on an open table.
  ASSERT_TRUE(T.AddField({"Added", TVynFieldKind::fkFloat, 0}, Error)) << Error;
  // The name is matched without regard to case, so this removes "Remark". One field added and one
  // removed leave five, with "Added" last at index 4.
  ASSERT_TRUE(T.DeleteField("remark", Error)) << Error;
  EXPECT_EQ(T.FieldCount(), 5);
  EXPECT_EQ(T.FieldName(4), "Added");
  EXPECT_EQ(Column("Code"), (std::vector<std::string>{"1.5", "<empty>", "-2", "<empty>"}));
}

TEST_F(TRestructureTest, ARefusedChangeLeavesTheFileAsItWas) {
  struct TCase {
    const char* What;
    std::function<void(TTableRestructure&)> Change;
    std::vector<std::string> Named;  // what the message names
  };
  // One character over the limit of 31.
  const std::string Long(32, 'L');
  // Rows in the messages count from 1, and the row named is the first that cannot be converted.
  // Cut to 5 characters, "first" still fits, so the refusal names row 2 with the 6 characters of
  // "second".
  const TCase Cases[] = {
      {"a text that is no number",
       [](R_& R) { R.SetFieldType(1, R_::FloatType); },
       {"\"Results\"", "field \"Comment\" from text to float", "row 1", "\"first\""}},
      {"a number that is no Boolean value",
       [](R_& R) { R.SetFieldType(3, R_::BooleanType); },
       {"field \"A\" from float to Boolean", "row 1", "10"}},
      {"a text that does not fit",
       [](R_& R) { R.SetFieldLength(1, 5); },
       {"field \"Comment\" from 40 to 5 characters", "row 2", "\"second\""}},
      {"a name over 31 characters",
       [&](R_& R) { R.SetFieldName(3, Long); },
       {"renaming field \"A\" to \"" + Long + "\"", "31 characters"}},
      {"a new name taken",
       [](R_& R) {
         const int i = R.AddField();
         // Differs from the existing "Comment" in case alone, which already counts as taken.
         R.SetFieldName(i, "comment");
         R.SetFieldType(i, R_::FloatType);
       },
       {"adding field \"comment\"", "\"Comment\" exists already"}},
      {"a name that another field takes",
       [](R_& R) { R.SetFieldName(3, "Code"); },
       {"renaming field \"A\" to \"Code\"", "exists already"}},
      {"an unknown type",
       [](R_& R) { R.SetFieldType(3, 9); },
       {"field \"A\"", "type 9"}},
      {"a reserved name",
       [](R_& R) { R.SetFieldName(0, "#Order"); },
       {"\"#Order\"", "reserved"}},
  };
  const std::string Before = Bytes();
  // Two failed reads would compare equal, so an empty result must stop the test here.
  ASSERT_FALSE(Before.empty());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(T.Open(Error)) << Error;
    // A record other than the first, so that a table reopened or rewound by the refused save would
    // show in RecNo.
    T.MoveTo(2);
    TTableRestructure R;
    ASSERT_TRUE(R.LoadTableStructure(T));
    C.Change(R);
    EXPECT_FALSE(R.SaveTableStructure(T));
    for (const std::string& N : C.Named)
      EXPECT_NE(R.DetailError().find(N), std::string::npos) << N << " in: " << R.DetailError();
    // The open table goes on as before, at the same record.
    EXPECT_EQ(T.FieldCount(), 5);
    EXPECT_EQ(T.RecNo(), 2);
    EXPECT_EQ(T.AsString(1), "x");
    // Before was read with the table closed, so it is closed again ahead of the comparison.
    T.Close();
    EXPECT_TRUE(Bytes() == Before);
  }
}

// Two windows may show one file. A restructure through the one that has not seen the other's
// change would build the new table from fields the file no longer has.
TEST_F(TRestructureTest, AFileChangedBehindAnOpenTableIsNotRestructuredFromItsOldFields) {
  // A second table object on the same file, with its own idea of the fields: T keeps the five it
  // read on opening after Other has cut the file to four.
  TVynTable Other;
  Other.SetFileName(T.FileName());
  ASSERT_TRUE(T.Open(Error)) << Error;
  ASSERT_TRUE(Other.Open(Error)) << Error;
  {
    TTableRestructure R;
    ASSERT_TRUE(R.LoadTableStructure(Other));
    ASSERT_TRUE(R.DeleteField(R.FindField("Code")));
    ASSERT_TRUE(R.SaveTableStructure(Other)) << R.DetailError();
  }
  Other.Close();
  // Meanwhile the open table reads no field's name as its value.
  std::vector<TVynValue> V;
  T.ReadRecord(0, V);
  ASSERT_EQ(V.size(), 5u);
  // Index 2 is where T still expects "Code", which the file has lost.
  EXPECT_NE(V[2].Text, "Code");
  T.MoveTo(1);
  TTableRestructure R;
  // Loading from an open table takes the fields that table knows, not those now in the file, so
  // the mismatch comes up only on saving.
  ASSERT_TRUE(R.LoadTableStructure(T));  // still with "Code"
  ASSERT_TRUE(R.DeleteField(R.FindField("Ok")));
  EXPECT_FALSE(R.SaveTableStructure(T));
  EXPECT_NE(R.DetailError().find("fields changed"), std::string::npos) << R.DetailError();
  // The open table now knows the file's fields, and the file is as the other left it.
  EXPECT_EQ(T.FieldCount(), 4);
  EXPECT_LT(T.FindField("Code"), 0);
  EXPECT_EQ(T.RecNo(), 1);
  T.Close();
  ASSERT_TRUE(T.Open(Error)) << Error;
  EXPECT_EQ(T.FieldCount(), 4);
  EXPECT_EQ(Column("Comment"), (std::vector<std::string>{"first", "second", "x"}));
  // "Ok" is still there with its values: the refused save carried out no part of its change.
  EXPECT_EQ(Column("Ok"), (std::vector<std::string>{"True", "False", "<empty>"}));
  T.Close();
}

// A restructure whose table cannot read the new file back, as after a failing disk.
struct TUnreadableAfterwards : TTableRestructure {
  // Stands in for the step that reads the table back after the file is written. It fails without
  // touching the table, and its reason ends up in DetailError.
  bool ReloadTable(TVynTable&, std::string& Why) override {
    Why = "disk I/O error";
    return false;
  }
};

TEST_F(TRestructureTest, EdgesOfSaving) {
  {
    SCOPED_TRACE("subtype and units alone leave the file as it is");
    const std::string Before = Bytes();
    TTableRestructure R;
    ASSERT_TRUE(R.LoadTableStructure(T));
    R.SetFieldSubType(1, 3);
    R.SetFieldUnits(3, 2);
    R.SetFieldLength(3, 12);  // a float field has no length
    EXPECT_EQ(*R.GetOperation(1), R_::opModify);
    // An operation of opModify does not by itself count as a change: these edits mark the
    // descriptors, yet the save has nothing to write.
    EXPECT_FALSE(R.Changed());
    ASSERT_TRUE(R.SaveTableStructure(T)) << R.DetailError();
    EXPECT_TRUE(Bytes() == Before);
  }
  {
    SCOPED_TRACE("a text length beyond 16 bits");
    TVynTable Long;
    Long.SetFileName(Folders.File("long.DB"));
    // 65536 is one more than 16 bits can hold; a length kept in 16 bits would come back as 0.
    ASSERT_TRUE(Long.CreateTable({{"Note", TVynFieldKind::fkString, 65536},
                                  {"X", TVynFieldKind::fkFloat, 0}},
                                 Error))
        << Error;
    ASSERT_TRUE(Long.Open(Error)) << Error;
    // Longer than the field, so the text read back shows the cut at exactly 65536 characters.
    const std::string Text(70000, 'n');
    Long.Append();
    Long.SetString(0, Text);
    ASSERT_TRUE(Long.Post(Error)) << Error;
    Long.Close();
    TTableRestructure R;
    ASSERT_TRUE(R.LoadTableStructure(Long));
    EXPECT_EQ(R.GetFieldLength(0), 65536u);
    R.SetFieldName(1, "Y");  // the file is rewritten
    ASSERT_TRUE(R.SaveTableStructure(Long)) << R.DetailError();
    ASSERT_TRUE(Long.Open(Error)) << Error;
    EXPECT_EQ(Long.Field(0).Size, 65536);
    Long.MoveTo(0);
    EXPECT_EQ(Long.AsString(0).size(), 65536u);
    Long.Close();
  }
  {
    SCOPED_TRACE("a file restructured but not read back says so");
    // Open beforehand, so that the save has a table to read back and reaches the failing reload.
    ASSERT_TRUE(T.Open(Error)) << Error;
    TUnreadableAfterwards R;
    ASSERT_TRUE(R.LoadTableStructure(T));
    R.SetFieldName(3, "B");
    // The result tells whether the file was restructured, not whether the table is usable again. A
    // caller must also look at DetailError, which is empty after a save without trouble.
    EXPECT_TRUE(R.SaveTableStructure(T));
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins.
    EXPECT_EQ(R.DetailError().rfind("Table \"Results\" in " + T.FileName() + " was restructured", 0),
              0u)
        << R.DetailError();
    for (const char* Part : {"renaming field \"A\" to \"B\"", "cannot be read again: disk I/O error"})
      EXPECT_NE(R.DetailError().find(Part), std::string::npos) << Part << " in: " << R.DetailError();
    EXPECT_FALSE(T.Active());
    EXPECT_FALSE(R.Changed());  // the descriptors are the file's: saving again changes nothing
    EXPECT_EQ(R.GetFieldName(3), "B");
    // A fresh open reads the restructured file, with the data under the new name.
    ASSERT_TRUE(T.Open(Error)) << Error;
    EXPECT_EQ(Column("B"), (std::vector<std::string>{"10", "NAN", "30"}));
    T.Close();
  }
}

}  // namespace
}  // namespace vyn::modeltest
