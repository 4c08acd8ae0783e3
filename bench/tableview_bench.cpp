// Opening a long result table in the table frame: a file of 100,000 rows and 200 columns is
// opened, shown in the frame's grid, and its first and its last screen drawn (target 100 ms).
// Only the rows on screen are read from the file. The second case opens the same table after 300
// records scattered over it were deleted, which must cost about as much.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "model/ui/outptablewidget.h"
#include "bench/guiapp.h"

namespace {

// The table views need a widget application; it is made before any benchmark runs.
[[maybe_unused]] const bool AppMade = (vyn::bench::EnsureGuiApplication(), true);

constexpr int Rows = 100000, Columns = 200;

// The folder of the table files, removed when the run ends. The files are written once per run.
struct TBenchFolder {
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("vyn_bench_table_" + std::to_string(::getpid()));
  ~TBenchFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
};

// Runs Sql on the file Count times in one transaction, its parameters bound by Bind (the table's
// own Post and Delete write one transaction each, far too slow for 100,000 rows).
void ExecuteForEach(const std::string& File, const std::string& Sql, int Count,
                    const std::function<void(sqlite3_stmt*, int)>& Bind) {
  sqlite3* Db = nullptr;
  sqlite3_open(File.c_str(), &Db);
  sqlite3_exec(Db, "PRAGMA synchronous=OFF;BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* S = nullptr;
  sqlite3_prepare_v2(Db, Sql.c_str(), -1, &S, nullptr);
  for (int i = 0; i < Count; ++i) {
    Bind(S, i);
    sqlite3_step(S);
    sqlite3_reset(S);
  }
  sqlite3_finalize(S);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
}

std::string UntouchedTableFile() {
  static TBenchFolder Folder;
  static const std::string File = [] {
    const auto& Dir = Folder.Dir;
    std::filesystem::create_directories(Dir);
    const std::string Name = (Dir / "long.DB").string();
    vyn::TVynTable T;
    T.SetFileName(Name);
    std::vector<vyn::TVynFieldDef> Defs = {{"Point", vyn::TVynFieldKind::fkFloat},
                                           {"Comment", vyn::TVynFieldKind::fkString, 100}};
    for (int c = 2; c < Columns; ++c) Defs.push_back({"P" + std::to_string(c), vyn::TVynFieldKind::fkFloat});
    std::string Error;
    if (!T.CreateTable(Defs, Error)) std::abort();
    std::string Sql = "INSERT INTO \"Results\" VALUES (NULL, ?1";
    for (int c = 0; c < Columns; ++c) Sql += ", ?" + std::to_string(c + 2);
    Sql += ")";
    ExecuteForEach(Name, Sql, Rows, [](sqlite3_stmt* S, int r) {
      sqlite3_bind_int64(S, 1, r);
      sqlite3_bind_double(S, 2, r + 1);
      sqlite3_bind_text(S, 3, "", 0, SQLITE_STATIC);
      for (int c = 2; c < Columns; ++c) sqlite3_bind_double(S, c + 2, r * 0.001 + c);
    });
    return Name;
  }();
  return File;
}

// The long table with 300 records deleted at even distances, as the table's own deletion leaves it.
std::string ThinnedTableFile() {
  static const std::string File = [] {
    const std::string Untouched = UntouchedTableFile();
    const std::string Name =
        (std::filesystem::path(Untouched).parent_path() / "thinned.DB").string();
    std::filesystem::copy_file(Untouched, Name, std::filesystem::copy_options::overwrite_existing);
    constexpr int Deleted = 300;
    ExecuteForEach(Name, "DELETE FROM \"Results\" WHERE \"#Id\"=?1", Deleted,
                   [](sqlite3_stmt* S, int i) {
                     sqlite3_bind_int64(S, 1, 17 + std::int64_t(i) * Rows / Deleted);
                   });
    return Name;
  }();
  return File;
}

void BM_TableModelOpen(benchmark::State& State) {
  vyn::bench::EnsureGuiApplication();
  const std::string File = State.range(0) == 0 ? UntouchedTableFile() : ThinnedTableFile();
  int Read = 0;
  for (auto _ : State) {
    vyn::TOutpDmod Module(nullptr, vyn::TableTypeSet(vyn::ttGeneric));
    Module.StStOutputTable.SetFileName(File);
    if (!Module.StStOutputTable.Open()) {
      State.SkipWithError("cannot open the table");
      return;
    }
    vyn::TOutpTableFrame Frame(Module, vyn::ttGeneric);
    vyn::TOutpTableFrameWidget W(Frame);
    W.resize(1200, 800);
    QPixmap First = W.grab();
    W.Grid()->scrollToBottom();
    QPixmap Last = W.grab();
    benchmark::DoNotOptimize(First);
    benchmark::DoNotOptimize(Last);
    Read = W.Model()->RecordsRead();
    Module.StStOutputTable.Close();
  }
  State.counters["rows_read"] = Read;
}
// Argument: the records deleted from the table.
BENCHMARK(BM_TableModelOpen)->ArgName("deleted")->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
