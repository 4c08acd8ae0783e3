// The table store under the result tables: files, fields, records, restructuring and copies.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "model/output/tablerestructure.h"
#include "model/output/vyntable.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct TTableTest : ::testing::Test {
  TTableFolders Folders;
  TVynTable T;
  std::string Error;

  void Make(const std::vector<std::string>& FloatFields, const std::string& Name = "t.DB") {
    std::vector<TVynFieldDef> Defs = {{"Point", TVynFieldKind::fkFloat, 0},
                                      {"Comment", TVynFieldKind::fkString, 100}};
    for (const std::string& F : FloatFields) Defs.push_back({F, TVynFieldKind::fkFloat, 0});
    T.SetFileName(Folders.File(Name));
    ASSERT_TRUE(T.CreateTable(Defs, Error)) << Error;
    ASSERT_TRUE(T.Open(Error)) << Error;
  }
  void Row(const std::string& Comment, std::vector<double> Values) {
    T.Append();
    T.SetString(1, Comment);
    for (std::size_t i = 0; i < Values.size(); ++i)
      if (!std::isinf(Values[i]) || Values[i] > 0) T.SetFloat(static_cast<int>(i) + 2, Values[i]);
    ASSERT_TRUE(T.Post(Error)) << Error;
  }
  std::vector<std::string> Comments() {
    std::vector<std::string> R;
    for (int i = 0; i < T.RecordCount(); ++i) {
      T.MoveTo(i);
      R.push_back(T.AsString(1));
    }
    return R;
  }
};

TEST_F(TTableTest, EmptyNaNAndInfinityReadBackAsWritten) {
  Make({"A"});
  T.Append();
  T.SetFloat(0, 1.5);
  T.SetFloat(2, NaN);
  ASSERT_TRUE(T.Post(Error));
  T.Append();  // nothing written: both numbers empty
  ASSERT_TRUE(T.Post(Error));
  T.Append();
  T.SetFloat(2, -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(T.Post(Error));
  T.Close();
  ASSERT_TRUE(T.Open(Error));
  T.MoveTo(0);
  EXPECT_FALSE(T.IsNull(2));
  EXPECT_TRUE(std::isnan(T.AsFloat(2)));
  EXPECT_EQ(T.AsFloat(0), 1.5);
  T.MoveTo(1);
  EXPECT_TRUE(T.IsNull(0));
  EXPECT_TRUE(T.IsNull(2));
  EXPECT_EQ(T.AsFloat(2), 0);  // an empty number reads as 0
  T.MoveTo(2);
  EXPECT_EQ(T.AsFloat(2), -std::numeric_limits<double>::infinity());
}

TEST_F(TTableTest, CommentIsCutTo100Characters) {
  Make({});
  T.Append();
  T.SetString(1, std::string(99, 'x') + "\xC3\xA9\xC3\xA9");  // 101 characters, 103 bytes
  ASSERT_TRUE(T.Post(Error));
  EXPECT_EQ(T.AsString(1), std::string(99, 'x') + "\xC3\xA9");
}

TEST_F(TTableTest, AwkwardOutputNamesSurviveAsColumns) {
  const std::vector<std::string> Names = {"Tt4.5", "W\"2\"", "P s 3", "[CO2]4", "N%(1)",
                                          "x'; DROP TABLE Results;--"};
  Make(Names);
  Row("one", {1, 2, 3, 4, 5, 6});
  T.Close();
  ASSERT_TRUE(T.Open(Error)) << Error;
  ASSERT_EQ(T.FieldCount(), 8);
  for (std::size_t i = 0; i < Names.size(); ++i) {
    EXPECT_EQ(T.Field(static_cast<int>(i) + 2).Name, Names[i]);
    EXPECT_EQ(T.AsFloat(T.FindField(Names[i])), double(i + 1)) << Names[i];
  }
  EXPECT_EQ(T.FindField("tt4.5"), 2);  // names are found without regard to case
}

TEST_F(TTableTest, AddAndDropColumnsKeepTheOtherData) {
  Make({"A", "B"});
  Row("r1", {1, 10});
  Row("r2", {2, 20});
  ASSERT_TRUE(T.AddField({"F_A_1", TVynFieldKind::fkFloat, 0}, Error)) << Error;
  EXPECT_EQ(T.FieldCount(), 5);
  T.MoveTo(1);
  EXPECT_TRUE(T.IsNull(4));
  EXPECT_EQ(T.AsFloat(3), 20);
  ASSERT_TRUE(T.DeleteField("A", Error)) << Error;
  EXPECT_EQ(T.FieldCount(), 4);
  T.MoveTo(0);
  EXPECT_EQ(T.AsString(1), "r1");
  EXPECT_EQ(T.AsFloat(T.FindField("B")), 10);

  // Failed restructures report false with a reason and change nothing.
  EXPECT_FALSE(T.AddField({"b", TVynFieldKind::fkFloat, 0}, Error));
  EXPECT_NE(Error.find("exists"), std::string::npos);
  EXPECT_FALSE(T.DeleteField("NoSuchField", Error));
  EXPECT_FALSE(T.AddField({"#Order", TVynFieldKind::fkFloat, 0}, Error));
  EXPECT_FALSE(T.AddField({"  ", TVynFieldKind::fkFloat, 0}, Error));
  EXPECT_EQ(T.FieldCount(), 4);
  EXPECT_EQ(T.RecordCount(), 2);
}

TEST_F(TTableTest, FieldCountIsLimitedTo255) {
  std::vector<std::string> Many;
  for (int i = 0; i < 253; ++i) Many.push_back("F" + std::to_string(i));
  Make(Many);
  EXPECT_EQ(T.FieldCount(), 255);
  EXPECT_FALSE(T.AddField({"One more", TVynFieldKind::fkFloat, 0}, Error));
  EXPECT_EQ(Error, "Maximum table field count of 255 reached");
}

TEST_F(TTableTest, InsertAtTheCursorKeepsTheOrder) {
  Make({"A"});
  Row("a", {1});
  Row("b", {2});
  Row("c", {3});
  T.MoveTo(1);
  T.Insert();
  T.SetString(1, "<break>");
  ASSERT_TRUE(T.Post(Error));
  EXPECT_EQ(T.RecNo(), 1);
  T.First();
  T.Insert();
  T.SetString(1, "<group>");
  ASSERT_TRUE(T.Post(Error));
  T.Close();
  ASSERT_TRUE(T.Open(Error));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"<group>", "a", "<break>", "b", "c"}));
}

TEST_F(TTableTest, DeleteAndEmpty) {
  Make({"A"});
  for (const char* C : {"a", "b", "c", "d"}) Row(C, {1});
  T.MoveTo(1);
  ASSERT_TRUE(T.Delete());
  EXPECT_EQ(T.AsString(1), "c");  // the cursor stays at the same position
  T.MoveTo(0);
  const TVynBookmark A = T.Bookmark();
  T.MoveTo(2);
  ASSERT_TRUE(T.DeleteRecords({A, T.Bookmark()}));
  EXPECT_EQ(Comments(), std::vector<std::string>{"c"});
  ASSERT_TRUE(T.EmptyTable(Error));
  EXPECT_TRUE(T.IsEmpty());
  EXPECT_EQ(T.RecNo(), -1);
}

// A table from which records were deleted lists the others in their order, whether a few are
// gone or so many that the ids of all its records are walked, and with gaps at its start and end;
// an index that lacks a record hides it in no case.
TEST_F(TTableTest, AThinnedTableListsTheRecordsLeftInTheirOrder) {
  constexpr int N = 1000, InsertedBefore = 300;
  const struct {
    const char* What;
    std::function<bool(int)> Deleted;  // of the records appended, by their number
  } Cases[] = {
      {"a few, the first two and the last", [](int i) { return i < 2 || i == 500 || i == 731 || i == N - 1; }},
      {"every other one and the last", [](int i) { return i % 2 == 0 || i == N - 1; }},
      {"the first and the last hundred", [](int i) { return i < 100 || i >= N - 100; }},
  };
  int Made = 0;
  for (const auto& C : Cases)
    for (const bool Damaged : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (Damaged ? ", index lacking a record" : ""));
      Make({"A"}, "thinned" + std::to_string(Made++) + ".DB");
      for (int i = 0; i < N; ++i) Row("r" + std::to_string(i), {double(i)});
      // A record inserted in the middle has an id out of the records' order.
      T.MoveTo(InsertedBefore);
      T.Insert();
      T.SetString(1, "inserted");
      ASSERT_TRUE(T.Post(Error)) << Error;
      const TVynBookmark Inserted = T.Bookmark();
      std::vector<TVynBookmark> Gone;
      std::vector<std::string> Expected;
      for (int p = 0; p < T.RecordCount(); ++p) {
        T.MoveTo(p);
        const std::string Comment = T.AsString(1);
        if (Comment != "inserted" && C.Deleted(std::stoi(Comment.substr(1))))
          Gone.push_back(T.Bookmark());
        else
          Expected.push_back(Comment);
      }
      ASSERT_TRUE(T.DeleteRecords(Gone));
      T.Close();
      if (Damaged) {
        ASSERT_NE(DropOrderIndexEntry(T.FileName(), Inserted).find("missing from index"),
                  std::string::npos);
      }
      ASSERT_TRUE(T.Open(Error)) << Error;
      EXPECT_EQ(Comments(), Expected);
      T.Close();
    }
}

TEST_F(TTableTest, AppendMapsFieldsByName) {
  Make({"A", "B"}, "target.DB");
  Row("old", {1, 2});
  TVynTable S;
  S.SetFileName(Folders.File("source.DB"));
  ASSERT_TRUE(S.CreateTable({{"comment", TVynFieldKind::fkString, 100},
                             {"b", TVynFieldKind::fkFloat, 0},
                             {"OnlyHere", TVynFieldKind::fkFloat, 0}},
                            Error));
  ASSERT_TRUE(S.Open(Error));
  for (int i = 0; i < 250; ++i) {  // more than two chunks of 100
    S.Append();
    S.SetString(0, "s" + std::to_string(i));
    S.SetFloat(1, i);
    S.SetFloat(2, -1);
    ASSERT_TRUE(S.Post(Error));
  }
  int Calls = 0;
  ASSERT_TRUE(T.AppendRecordsFrom(S, [&](double) { return ++Calls, false; }, Error)) << Error;
  EXPECT_EQ(Calls, 3);
  ASSERT_EQ(T.RecordCount(), 251);
  T.MoveTo(250);
  EXPECT_EQ(T.AsString(1), "s249");
  EXPECT_EQ(T.AsFloat(3), 249);
  EXPECT_TRUE(T.IsNull(2));  // a field the source lacks stays empty
}

TEST_F(TTableTest, CopyToFileWritesTheSelectionInSelectionOrder) {
  Make({"A"});
  for (int i = 0; i < 5; ++i) Row("r" + std::to_string(i), {double(i)});
  T.MoveTo(3);
  const TVynBookmark B3 = T.Bookmark();
  T.MoveTo(1);
  const TVynBookmark B1 = T.Bookmark();
  const std::vector<TVynBookmark> Sel = {B3, B1};
  ASSERT_TRUE(T.CopyToFile(Folders.File("copy.DB"), &Sel, {}, Error)) << Error;
  TVynTable C;
  C.SetFileName(Folders.File("copy.DB"));
  ASSERT_TRUE(C.Open(Error)) << Error;
  ASSERT_EQ(C.RecordCount(), 2);
  EXPECT_EQ(C.AsString(1), "r3");
  C.Next();
  EXPECT_EQ(C.AsString(1), "r1");
}

TEST_F(TTableTest, FilesThatAreNotTablesAreRefused) {
  {
    std::ofstream(Folders.File("text.DB")) << "Point;Comment\n1;x\n";
  }
  // A database another program made: no application id.
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open(Folders.File("other.DB").c_str(), &Db), SQLITE_OK);
  sqlite3_exec(Db, "CREATE TABLE Results (Point REAL)", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
  { std::ofstream(Folders.File("empty.DB")); }
  const auto Bytes = [&](const char* F) {
    std::ifstream In(Folders.File(F), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  for (const char* F : {"text.DB", "other.DB", "empty.DB", "missing.DB"}) {
    const std::string Before = Bytes(F);
    T.SetFileName(Folders.File(F));
    EXPECT_FALSE(T.Open(Error)) << F;
    EXPECT_NE(Error.find(Folders.File(F)), std::string::npos) << Error;
    EXPECT_FALSE(T.Active());
    // Looking at a file that is not ours leaves it as it was.
    EXPECT_TRUE(Bytes(F) == Before) << F;
  }
  // An existing file is never replaced by a new table.
  T.SetFileName(Folders.File("text.DB"));
  EXPECT_FALSE(T.CreateTable({{"A", TVynFieldKind::fkFloat, 0}}, Error));
  std::ifstream In(Folders.File("text.DB"));
  std::string First;
  std::getline(In, First);
  EXPECT_EQ(First, "Point;Comment");
}

// A file whose record-order index lacks a record opens and reads every record, but no change
// rewrites it (a restructure rewrote such a file with the record moved to the second place):
// every change that rewrites the file is refused, naming the file and the damage, and leaves its
// bytes as they were.
TEST_F(TTableTest, ADamagedFileIsReadButNeverRewritten) {
  // Whichever record the index lacks, the first, the last or one inserted in the middle (its id
  // out of order), every record reads in its place.
  for (long long Lacked : {1, 6, 7}) {
    SCOPED_TRACE(Lacked);
    Make({"A"}, "lacks" + std::to_string(Lacked) + ".DB");
    for (const char* C : {"a", "b", "c", "d", "e", "f"}) Row(C, {1});
    T.MoveTo(2);
    T.Insert();
    T.SetString(1, "x");
    ASSERT_TRUE(T.Post(Error)) << Error;
    T.Close();
    ASSERT_NE(DropOrderIndexEntry(T.FileName(), Lacked).find("missing from index"), std::string::npos);
    ASSERT_TRUE(T.Open(Error)) << Error;
    EXPECT_EQ(Comments(), (std::vector<std::string>{"a", "b", "x", "c", "d", "e", "f"}));
  }
  Make({"A"}, "damaged.DB");
  for (const char* C : {"a", "b", "c", "d", "e", "f"}) Row(C, {1});
  T.Close();
  const std::string Said = DropOrderIndexEntry(T.FileName(), 4);
  ASSERT_NE(Said.find("quick_check: ok"), std::string::npos) << Said;
  ASSERT_NE(Said.find("integrity_check: row 4 missing from index Results#Order"), std::string::npos) << Said;
  const std::string Before = FileBytes(T.FileName());

  TVynTable Source;
  Source.SetFileName(Folders.File("source.DB"));
  ASSERT_TRUE(Source.CreateTable({{"Comment", TVynFieldKind::fkString, 100}}, Error)) << Error;
  ASSERT_TRUE(Source.Open(Error)) << Error;
  Source.Append();
  Source.SetString(0, "new");
  ASSERT_TRUE(Source.Post(Error)) << Error;
  const struct {
    const char* What;
    std::function<bool(std::string&)> Change;
  } Cases[] = {
      {"restructured",
       [&](std::string& E) {
         TTableRestructure R;
         const bool Loaded = R.LoadTableStructure(T);
         R.SetFieldName(0, "P");
         R.MoveField(2, 0);
         R.DeleteField(1);
         const int Added = R.AddField();
         R.SetFieldName(Added, "Added");
         R.SetFieldType(Added, TTableRestructure::FloatType);
         const bool Ok = Loaded && R.SaveTableStructure(T);
         E = R.DetailError();
         return Ok;
       }},
      {"a field added", [&](std::string& E) { return T.AddField({"B", TVynFieldKind::fkFloat, 0}, E); }},
      {"a field dropped", [&](std::string& E) { return T.DeleteField("A", E); }},
      {"a table appended", [&](std::string& E) { return T.AppendRecordsFrom(Source, {}, E); }},
      {"a record deleted",
       [&](std::string& E) {
         T.MoveTo(1);
         const bool Ok = T.Delete();
         E = T.LastError();
         return Ok;
       }},
      {"records deleted",
       [&](std::string& E) {
         const bool Ok = T.DeleteRecords({1, 4});
         E = T.LastError();
         return Ok;
       }},
      {"emptied", [&](std::string& E) { return T.EmptyTable(E); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(T.Open(Error)) << Error;
    // Every record reads, in its place, also the one the index lacks.
    EXPECT_EQ(Comments(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    std::string E;
    EXPECT_FALSE(C.Change(E));
    EXPECT_NE(E.find("Table file " + T.FileName() + " is damaged (row 4 missing from index Results#Order"),
              std::string::npos)
        << E;
    EXPECT_EQ(T.FieldCount(), 3);
    T.Close();
    EXPECT_TRUE(FileBytes(T.FileName()) == Before);
  }
  // A sound file is checked once while open and then changed.
  T.SetFileName(Source.FileName());
  Source.Close();
  ASSERT_TRUE(T.Open(Error)) << Error;
  ASSERT_TRUE(T.AddField({"B", TVynFieldKind::fkFloat, 0}, Error)) << Error;
  ASSERT_TRUE(T.Delete()) << T.LastError();
  EXPECT_TRUE(T.IsEmpty());
}

// Results are meant for other tools too: the command-line shell reads them as they are.
TEST_F(TTableTest, ReadableByTheSqliteShell) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the sqlite3 shell is not installed";
  Make({"Tt4.5"});
  Row("Design Point", {1200.5});
  Row("nan", {NaN});
  T.Close();
  const std::string Cmd = "sqlite3 -separator '|' '" + Folders.File("t.DB") +
                          "' 'SELECT Comment, \"Tt4.5\" FROM Results ORDER BY \"#Order\"'";
  FILE* P = ::popen(Cmd.c_str(), "r");
  ASSERT_NE(P, nullptr);
  std::string Out;
  char Buf[256];
  while (std::fgets(Buf, sizeof Buf, P)) Out += Buf;
  EXPECT_EQ(::pclose(P), 0);
  EXPECT_EQ(Out, "Design Point|1200.5\nnan|NaN\n");
}

TEST(VynTableQuoting, IdentifiersAreQuotedWithDoubledQuotes) {
  EXPECT_EQ(QuoteIdentifier("Tt4.5"), "\"Tt4.5\"");
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace vyn::modeltest
