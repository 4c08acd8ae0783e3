/*
 * Gives the table tests a throwaway folder, a way to damage one index of a table file, and a model
 * built from scripted output components. The folder object swaps three global paths while it
 * lives, so nested ones must end in reverse order. The damage is done over one SQLite connection
 * and reported over a second. The model registers its component class on construction, before any
 * component is added by class name.
 */
#include "outputfixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "kernel/thermo/vyntypes.h"

namespace vyn::modeltest {

TTableFolders::TTableFolders() {
  std::string Templ = (std::filesystem::temp_directory_path() / "vyn-tables-XXXXXX").string();
  // mkdtemp fills in the X's inside Templ's own buffer, so the string must be writable.
  Root = ::mkdtemp(Templ.data());
  FSaved[0] = UserAppPath;
  FSaved[1] = OutputTableTempPath;
  FSaved[2] = MyVynDocTablesPath;
  UserAppPath = (Root / "app").string() + "/";
  OutputTableTempPath = (Root / "app" / "dbtemp").string() + "/";
  MyVynDocTablesPath = (Root / "tables").string() + "/";
}

TTableFolders::~TTableFolders() {
  UserAppPath = FSaved[0];
  OutputTableTempPath = FSaved[1];
  MyVynDocTablesPath = FSaved[2];
  std::error_code Ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(Root, Ec);
}

std::string DropOrderIndexEntry(const std::string& File, long long Id) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(Db);
    return "cannot open " + File;
  }
  // The index is built without the record, then declared as one over every record.
  sqlite3_db_config(Db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  const std::string Index = "CREATE INDEX \"Results#Order\" ON \"Results\" (\"#Order\")";
  // With Id 4 the index is rebuilt WHERE "#Id"<>4, so row 4 gets no entry; the stored SQL then
  // loses that condition, and SQLite expects the entry.
  const std::string Sql = "DROP INDEX \"Results#Order\";" + Index + " WHERE \"#Id\"<>" + std::to_string(Id) +
                          ";PRAGMA writable_schema=ON;UPDATE sqlite_schema SET sql='" + Index +
                          "' WHERE name='Results#Order';PRAGMA writable_schema=OFF;";
  std::string Said;
  char* Msg = nullptr;
  if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &Msg) != SQLITE_OK) Said = Msg ? Msg : "failed";
  sqlite3_free(Msg);
  sqlite3_close(Db);
  if (!Said.empty()) return Said;
  // A new connection reads the schema as declared.
  sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
  for (const char* Check : {"PRAGMA quick_check", "PRAGMA integrity_check"}) {
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(Db, Check, -1, &S, nullptr);
    while (sqlite3_step(S) == SQLITE_ROW)
      Said += std::string(Check + 7) + ": " + reinterpret_cast<const char*>(sqlite3_column_text(S, 0)) + "\n";
    sqlite3_finalize(S);
  }
  sqlite3_close(Db);
  return Said;
}

std::string FileBytes(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TOutputModel::TOutputModel() {
  VyncompformRegistry().RegisterClass<TOutForm>("TOutForm");
}

TOutForm& TOutputModel::Add(const std::string& Name, std::vector<TOutForm::TEntry> Entries) {
  TVyncomp& C = B.Add(Name, "TOutForm", {});
  B.M.CalcList.push_back(&C);
  TOutForm& F = B.Form<TOutForm>(C);
  F.Entries = std::move(Entries);
  return F;
}

}  // namespace vyn::modeltest
