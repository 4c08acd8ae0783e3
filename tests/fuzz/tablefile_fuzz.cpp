// Result table files come from anywhere (a project's kept tables, a file the user opens): open
// whatever bytes a file holds as a table, read every record and write the text report, which
// holds a line for every record.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "model/output/vyntable.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static vyn::TScopedHeadlessMessages Messages;
  static const std::string Name = vyn::fuzz::ScratchFolder("vyn-tablefile-fuzz") + "/table.DB";
  for (const char* Side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(Name + Side);
  std::ofstream(Name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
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
    VYN_FUZZ_CHECK(Frame.GenerateTextReport(Report, false, false, true, false, false));
    // The title, its rule and a blank line, two label lines and a rule, a line per record and the
    // closing rule.
    VYN_FUZZ_CHECK(Report.size() == 3 + 3 + static_cast<std::size_t>(T.RecordCount()) + 1);
    T.Close();
  }
  Messages->Clear();
  return 0;
}
