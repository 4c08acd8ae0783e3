// Restructuring works on table files that come from anywhere: open whatever bytes a file holds as
// a table, rename, move, drop and add fields, save; retype every field, save; read the result.
// What restructuring promises is checked at each save: a saved change keeps every record (by its
// id), a field that keeps its kind keeps its values under its new name and place, an added field is
// empty, and a refused change (a damaged file's included) leaves the file's bytes as they were.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/output/tablerestructure.h"
#include "model/output/vyntable.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

using R_ = TTableRestructure;

std::string FileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// What a table holds: its records' values by record id (a record keeps its id through a
// restructure; its place follows the order column, which a file from elsewhere may sort otherwise
// than a table of ours).
struct TContent {
  int Fields = 0;
  std::map<TVynBookmark, std::vector<TVynValue>> Records;
};

// Opens the table and reads it; false (the table closed) when it cannot be read, a record of a
// damaged file included.
bool ReadColumns(TVynTable& T, TContent& C) {
  C = {};
  if (!T.Open()) return false;
  C.Fields = T.FieldCount();
  std::vector<TVynValue> Row;
  for (int r = 0; r < T.RecordCount(); ++r) {
    T.MoveTo(r);
    if (!T.ReadRecord(r, Row)) {
      T.Close();
      return false;
    }
    VYN_FUZZ_CHECK(Row.size() == static_cast<std::size_t>(C.Fields));
    if (!C.Records.emplace(T.Bookmark(), Row).second) {
      // A record met twice is read through a damaged index: the file fails the integrity check,
      // which refuses every rewrite of it.
      std::string Error;
      VYN_FUZZ_CHECK(!T.CheckIntact(Error));
      T.Close();
      return false;
    }
  }
  return true;
}

bool SameValue(const TVynValue& A, const TVynValue& B) {
  if (A.Null != B.Null) return false;
  if (A.Null) return true;
  return A.Text == B.Text && (A.Number == B.Number || (std::isnan(A.Number) && std::isnan(B.Number)));
}

// A descriptor's field as the file held it before the save: its column there, or -1 for an added
// field; and whether it keeps its kind (type and, for text, length).
struct TPlanned {
  int From;
  bool SameKind;
};

std::vector<TPlanned> Planned(const R_& R, const std::vector<R_::TFieldDesc>& Before) {
  std::vector<TPlanned> P;
  for (int i = 0; i < R.FieldCount(); ++i) {
    const R_::TFieldDesc& D = *R.GetField(i);
    if (*R.GetOperation(i) == R_::opAdd) {
      P.push_back({-1, false});
      continue;
    }
    const int From = D.FieldNumber - 1;
    VYN_FUZZ_CHECK(From >= 0 && From < static_cast<int>(Before.size()));
    const R_::TFieldDesc& W = Before[static_cast<std::size_t>(From)];
    P.push_back({From, W.Type == D.Type && (D.Type != R_::TextType || W.Length == D.Length)});
  }
  return P;
}

// Saves R's change to the table (closed) and checks the outcome against what the file held
// before (Before: its columns; Was: the descriptors as loaded).
void SaveAndCheck(R_& R, TVynTable& T, const TContent& Before, const std::vector<R_::TFieldDesc>& Was) {
  const std::vector<TPlanned> Plan = Planned(R, Was);
  std::vector<std::string> Names;
  for (int i = 0; i < R.FieldCount(); ++i) Names.push_back(R.GetFieldName(i));
  const std::string Bytes = FileBytes(T.FileName());
  const bool Saved = R.SaveTableStructure(T);
  VYN_FUZZ_CHECK(!T.Active());
  if (!Saved) {
    VYN_FUZZ_CHECK(!R.DetailError().empty());
    VYN_FUZZ_CHECK(FileBytes(T.FileName()) == Bytes);
    return;
  }
  // Saved, but the table could not read the new file again: said so, and nothing more to check.
  if (!R.DetailError().empty()) return;
  TContent After;
  VYN_FUZZ_CHECK(ReadColumns(T, After));
  VYN_FUZZ_CHECK(After.Fields == static_cast<int>(Plan.size()));
  VYN_FUZZ_CHECK(After.Records.size() == Before.Records.size());
  for (std::size_t f = 0; f < Plan.size(); ++f) VYN_FUZZ_CHECK(T.FieldName(static_cast<int>(f)) == Names[f]);
  for (const auto& [Id, New] : After.Records) {
    const auto Old = Before.Records.find(Id);
    VYN_FUZZ_CHECK(Old != Before.Records.end());
    for (std::size_t f = 0; f < Plan.size(); ++f) {
      if (Plan[f].From < 0)
        VYN_FUZZ_CHECK(New[f].Null);
      else if (Plan[f].SameKind)
        VYN_FUZZ_CHECK(SameValue(New[f], Old->second[static_cast<std::size_t>(Plan[f].From)]));
    }
  }
  T.Close();
}

// The descriptors as loaded (by field number - 1).
std::vector<R_::TFieldDesc> Loaded(const R_& R) {
  std::vector<R_::TFieldDesc> D;
  for (int i = 0; i < R.FieldCount(); ++i) D.push_back(*R.GetField(i));
  return D;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TScopedHeadlessMessages Messages;
  static const std::string Folder = fuzz::ScratchFolder("vyn-tablerestructure-fuzz");
  std::string Name = Folder + "/table-XXXXXX";
  const int Fd = ::mkstemp(Name.data());
  if (Fd < 0) return 0;
  const bool Written = ::write(Fd, Data, Size) == static_cast<ssize_t>(Size);
  ::close(Fd);
  if (Written) {
    TVynTable T;
    T.SetFileName(Name);
    R_ R;
    TContent Columns;
    // First what keeps every field's kind: every other field renamed, the last moved to the front,
    // one dropped, one added. A name may still be refused (too long, or taken).
    if (ReadColumns(T, Columns)) {
      T.Close();
      if (R.LoadTableStructure(T)) {
        VYN_FUZZ_CHECK(R.FieldCount() == Columns.Fields);
        const std::vector<R_::TFieldDesc> Was = Loaded(R);
        const int N = R.FieldCount();
        for (int i = 1; i < N; i += 2) R.SetFieldName(i, R.GetFieldName(i) + "_" + std::to_string(i));
        if (N > 1) R.MoveField(N - 1, 0);
        R.DeleteField(N / 2);
        const int Added = R.AddField();
        R.SetFieldName(Added, "Added");
        R.SetFieldType(Added, R_::FloatType);
        (void)R.StructureText();
        SaveAndCheck(R, T, Columns, Was);
      }
    }
    // Then each field in turn becomes text (of 8 characters or the default), float or Boolean,
    // which may well be refused.
    if (ReadColumns(T, Columns)) {
      T.Close();
      if (R.LoadTableStructure(T)) {
        const std::vector<R_::TFieldDesc> Was = Loaded(R);
        const std::uint16_t Types[] = {R_::TextType, R_::FloatType, R_::BooleanType, R_::TextType};
        for (int i = 0; i < R.FieldCount(); ++i) {
          R.SetFieldType(i, Types[i % 4]);
          R.SetFieldLength(i, static_cast<std::uint16_t>(i % 4 == 0 ? 8 : 0));
        }
        SaveAndCheck(R, T, Columns, Was);
      }
    }
    T.Close();
    Messages->Clear();
  }
  for (const char* Side : {"", "-wal", "-shm", "-journal"}) ::unlink((std::string(Name) + Side).c_str());
  return 0;
}
