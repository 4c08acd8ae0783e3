// The SQLite pieces the table store shares with its restructuring (tablerestructure.cpp): not for
// other users of the tables, which go through TVynTable and TTableRestructure.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "model/output/vyntable.h"

namespace vyn::tablesql {

// The hidden row id column; with "#Order" it is not one of the table's fields.
inline constexpr const char* IdColumn = "#Id";

// RAII for one prepared statement.
class TStatement {
 public:
  TStatement(sqlite3* Db, const std::string& Sql) {
    if (sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()) + 1, &FStmt, nullptr) !=
        SQLITE_OK)
      FStmt = nullptr;
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  explicit operator bool() const { return FStmt != nullptr; }
  sqlite3_stmt* get() const { return FStmt; }

 private:
  sqlite3_stmt* FStmt = nullptr;
};

std::string DbError(sqlite3* Db);
// What is wrong with a field name, or empty.
std::string BadFieldName(std::string_view Name);
// The column type a field is declared with.
std::string DeclaredType(const TVynFieldDef& F);
bool ExecOn(sqlite3* Db, const std::string& Sql, std::string& Error);
// A field value bound as the table stores it (NaN as its text) / read back from column Col.
void BindValue(sqlite3_stmt* S, int Index, const TVynField& F, const TVynValue& V);
TVynValue ColumnValue(sqlite3_stmt* S, int Col, const TVynField& F);
// The name of the index that keeps the record order of table TableName.
std::string OrderIndexName(const std::string& TableName);

}  // namespace vyn::tablesql
