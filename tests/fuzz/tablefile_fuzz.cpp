// Result table files come from anywhere (a project's kept tables, a file the user opens): open
// whatever bytes a file holds as a table, read every record and write the text report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "model/output/vyntable.h"
#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static vyn::TScopedHeadlessMessages Messages;
  char Name[] = "/tmp/vyn-tablefile-fuzz-XXXXXX";
  const int Fd = ::mkstemp(Name);
  if (Fd < 0) return 0;
  const bool Written = ::write(Fd, Data, Size) == static_cast<ssize_t>(Size);
  ::close(Fd);
  if (Written) {
    vyn::TOutpDmod Module(nullptr, vyn::TableTypeSet(vyn::ttGeneric));
    if (Module.OpenOutputTable(Module.StStOutputTable, Name)) {
      vyn::TVynTable& T = Module.StStOutputTable;
      for (int i = 0; i < T.RecordCount(); ++i) {
        T.MoveTo(i);
        for (int f = 0; f < T.FieldCount(); ++f) (void)T.AsString(f);
      }
      Module.GetNCurves(T);
      Module.TagLegend_and_Carpet_Fields(T);
      vyn::TOutpTableFrame Frame(Module, vyn::ttGeneric);
      std::vector<std::string> Report;
      Frame.GenerateTextReport(Report, false, false, true, false, false);
      T.Close();
    }
    Messages->Clear();
  }
  for (const char* Side : {"", "-wal", "-shm", "-journal"}) ::unlink((std::string(Name) + Side).c_str());
  return 0;
}
