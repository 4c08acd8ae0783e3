// Restructuring works on table files that come from anywhere: open whatever bytes a file holds as
// a table, rename, move, drop and add fields, save; retype every field, save; read the result.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "model/output/tablerestructure.h"
#include "model/output/vyntable.h"
#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static vyn::TScopedHeadlessMessages Messages;
  char Name[] = "/tmp/vyn-tablerestructure-fuzz-XXXXXX";
  const int Fd = ::mkstemp(Name);
  if (Fd < 0) return 0;
  const bool Written = ::write(Fd, Data, Size) == static_cast<ssize_t>(Size);
  ::close(Fd);
  if (Written) {
    using R_ = vyn::TTableRestructure;
    vyn::TVynTable T;
    T.SetFileName(Name);
    R_ R;
    // First what always keeps the data: every other field renamed, the last moved to the front,
    // one dropped, one added.
    if (R.LoadTableStructure(T)) {
      const int N = R.FieldCount();
      for (int i = 1; i < N; i += 2) R.SetFieldName(i, R.GetFieldName(i) + "_" + std::to_string(i));
      if (N > 1) R.MoveField(N - 1, 0);
      R.DeleteField(N / 2);
      const int Added = R.AddField();
      R.SetFieldName(Added, "Added");
      R.SetFieldType(Added, R_::FloatType);
      (void)R.StructureText();
      R.SaveTableStructure(T);
    }
    // Then each field in turn becomes text (of 8 characters or the default), float or Boolean,
    // which may well be refused.
    if (R.LoadTableStructure(T)) {
      const std::uint16_t Types[] = {R_::TextType, R_::FloatType, R_::BooleanType, R_::TextType};
      for (int i = 0; i < R.FieldCount(); ++i) {
        R.SetFieldType(i, Types[i % 4]);
        R.SetFieldLength(i, static_cast<std::uint16_t>(i % 4 == 0 ? 8 : 0));
      }
      R.SaveTableStructure(T);
    }
    if (T.Open()) {
      for (int i = 0; i < T.RecordCount(); ++i) {
        T.MoveTo(i);
        for (int f = 0; f < T.FieldCount(); ++f) (void)T.AsString(f);
      }
      T.Close();
    }
    Messages->Clear();
  }
  for (const char* Side : {"", "-wal", "-shm", "-journal"}) ::unlink((std::string(Name) + Side).c_str());
  return 0;
}
