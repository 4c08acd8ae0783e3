// "Append table from file": whatever bytes the chosen file holds, the result table either takes
// its records (an empty separator row, then every record, fields matched by name) or refuses the
// file with a message; the rows the table held stay as they were, a refused file leaves the
// table's file byte for byte as it was, and the table's file opens again with every row the table
// shows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "model/output/vyntable.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

std::string Folder, Template;

// The result table the user appends to: a comment, two numbers and a flag in two rows.
void WriteTemplate() {
  TVynTable T;
  T.SetFileName(Template);
  std::string Error;
  if (!T.CreateTable({{"Comment", TVynFieldKind::fkString, 60},
                      {"FN", TVynFieldKind::fkFloat, 0},
                      {"Tt4", TVynFieldKind::fkFloat, 0},
                      {"Ok", TVynFieldKind::fkBoolean, 0}},
                     Error) ||
      !T.Open(Error))
    std::abort();
  for (int r = 0; r < 2; ++r) {
    T.Append();
    T.SetString(0, r == 0 ? "first" : "second");
    T.SetFloat(1, 10.5 + r);
    T.SetFloat(2, 1400 + r);
    T.SetBoolean(3, r == 0);
    if (!T.Post(Error)) std::abort();
  }
  T.Close();
}

std::string Bytes(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

bool HoldsTheFirstRows(TVynTable& T) {
  if (T.RecordCount() < 2) return false;
  for (int r = 0; r < 2; ++r) {
    T.MoveTo(r);
    if (T.AsString(0) != (r == 0 ? "first" : "second") || T.AsFloat(1) != 10.5 + r ||
        T.AsFloat(2) != 1400 + r || T.AsBoolean(3) != (r == 0))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = fuzz::ScratchFolder("vyn-tableappend-fuzz");
  Template = Folder + "/template.DB";
  WriteTemplate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TScopedHeadlessMessages Messages;
  Messages->Clear();
  const std::string Target = Folder + "/results.DB", Source = Folder + "/appended.DB";
  for (const std::string& F : {Target, Source})
    for (const char* Side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(F + Side);
  std::filesystem::copy_file(Template, Target);
  std::ofstream(Source, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));

  TOutpDmod Module(nullptr, TableTypeSet(ttGeneric));
  TVynTable& T = Module.StStOutputTable;
  if (!Module.OpenOutputTable(T, Target)) std::abort();
  const std::string Before = Bytes(Target);
  const bool Appended = Module.AppendTableFileTo(T, Source);
  VYN_FUZZ_CHECK(HoldsTheFirstRows(T));
  for (int i = 0; i < T.RecordCount(); ++i) {
    T.MoveTo(i);
    for (int f = 0; f < T.FieldCount(); ++f) (void)T.AsString(f);
  }
  const int Rows = T.RecordCount();
  T.Close();
  if (!Appended) {
    VYN_FUZZ_CHECK(!Messages->Messages().empty());
    VYN_FUZZ_CHECK(Bytes(Target) == Before);
  }
  TVynTable Again;
  Again.SetFileName(Target);
  std::string Error;
  VYN_FUZZ_CHECK(Again.Open(Error));
  VYN_FUZZ_CHECK(Again.RecordCount() == Rows);
  VYN_FUZZ_CHECK(HoldsTheFirstRows(Again));
  return 0;
}
