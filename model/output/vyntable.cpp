/*
 * Keeps a result table in an SQLite file and gives callers a cursor to browse, edit, append to,
 * delete from and copy it. Opening checks the file's mark and columns, then reads the record ids
 * in order into FRows; a position is an index into that list, and the values of the current record
 * are read from the file into FBuffer. The setters change FBuffer alone, Post writes it, and FRows
 * follows once the file has taken the change, so the list and the file agree. FState decides
 * whether setters and Post act, and moving the cursor drops a pending edit. New files are built
 * under a temporary name and then put in place; changes to the field list go through
 * TTableRestructure.
 */
#include "model/output/vyntable.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "kernel/thermo/vyntypes.h"
#include "model/output/tablerestructure.h"
#include "model/output/vyntablesql.h"
#include "support/codepage.h"
#include "support/inputfile.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace tablesql {

// SQLite keeps the text of the latest failure per connection, so this has to be called before the
// next statement (a ROLLBACK, for instance) replaces it.
std::string DbError(sqlite3* Db) { return Db ? sqlite3_errmsg(Db) : "cannot open database"; }

bool IsReservedName(std::string_view Name) {
  return SameText(Name, IdColumn) || SameText(Name, TVynTable::OrderColumn);
}

// The reason a name is refused, or an empty string when it is accepted. Only the name itself is
// judged: duplicates are found by CheckFieldList, which sees the whole list.
std::string BadFieldName(std::string_view Name) {
  if (TrimView(Name).empty()) return "A field name cannot be blank";
  // Read as unsigned char, because the bytes of a UTF-8 character above 127 would be negative as
  // plain char on many platforms and count as control characters.
  for (unsigned char C : Name)
    if (C < ' ') return "Field name \"" + std::string(Name) + "\" holds a control character";
  if (IsReservedName(Name))
    return "Field name \"" + std::string(Name) + "\" is reserved for the table's own use";
  return {};
}

// The counterpart of FieldFromDeclaration: kind and size survive in the file only as this text, so
// TEXT(40) must read back as a text field of size 40. A size of 0 is written as TEXT(1). SQLite
// does not enforce the length; the code that fills a field cuts the text.
std::string DeclaredType(const TVynFieldDef& F) {
  switch (F.Kind) {
    case TVynFieldKind::fkString: return "TEXT(" + std::to_string(std::max(F.Size, 1)) + ")";
    case TVynFieldKind::fkBoolean: return "BOOLEAN";
    case TVynFieldKind::fkFloat: break;
  }
  return "REAL";
}

// Runs one or more statements in order and stops at the first that fails. A transaction begun by
// an earlier statement then stays open, and ending it is left to the caller.
bool ExecOn(sqlite3* Db, const std::string& Sql, std::string& Error) {
  char* Msg = nullptr;
  if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &Msg) == SQLITE_OK) return true;
  // The message is allocated by SQLite and has to be freed here; freeing a null pointer does
  // nothing.
  Error = Msg ? Msg : DbError(Db);
  sqlite3_free(Msg);
  return false;
}

// Index counts from 1, as SQLite's parameters do. The field's kind, not the value, chooses what is
// stored, so V must already hold the member (Text or Number) that belongs to that kind.
void BindValue(sqlite3_stmt* S, int Index, const TVynField& F, const TVynValue& V) {
  if (V.Null) {
    sqlite3_bind_null(S, Index);
    return;
  }
  switch (F.Kind) {
    case TVynFieldKind::fkString:
      // SQLITE_TRANSIENT makes SQLite take its own copy: AppendRecordsFrom binds a local value
      // that is gone before the statement is stepped.
      sqlite3_bind_text(S, Index, V.Text.data(), static_cast<int>(V.Text.size()), SQLITE_TRANSIENT);
      return;
    case TVynFieldKind::fkBoolean:
      sqlite3_bind_int(S, Index, V.Number != 0 ? 1 : 0);
      return;
    case TVynFieldKind::fkFloat:
      // A bound NaN would become NULL (empty): NaN is kept as its text.
      if (std::isnan(V.Number))
        sqlite3_bind_text(S, Index, "NaN", 3, SQLITE_STATIC);
      else
        sqlite3_bind_double(S, Index, V.Number);
      return;
  }
}

// Reads what BindValue wrote, and copes with other content too: SQLite lets a cell hold a type
// other than the declared one, so the type of the cell is asked first and then fitted to the
// field's kind.
TVynValue ColumnValue(sqlite3_stmt* S, int Col, const TVynField& F) {
  TVynValue V;
  const int Type = sqlite3_column_type(S, Col);
  if (Type == SQLITE_NULL) return V;
  V.Null = false;
  if (F.Kind == TVynFieldKind::fkString) {
    const auto* P = reinterpret_cast<const char*>(sqlite3_column_text(S, Col));
    // The text is fetched before its length is asked, since fetching may convert the cell and so
    // change the number of bytes. Taking the length also keeps text with a zero byte whole.
    V.Text.assign(P ? P : "", static_cast<std::size_t>(sqlite3_column_bytes(S, Col)));
    return V;
  }
  if (Type == SQLITE_INTEGER || Type == SQLITE_FLOAT) {
    V.Number = sqlite3_column_double(S, Col);
  } else {
    const auto* P = reinterpret_cast<const char*>(sqlite3_column_text(S, Col));
    const std::string_view Text(P ? P : "", static_cast<std::size_t>(sqlite3_column_bytes(S, Col)));
    double D = 0;
    // Text in a number field is parsed, and what does not parse becomes NaN. The "NaN" that
    // BindValue stores therefore comes back as NaN.
    V.Number = TryStrToFloat(Text, D) ? D : std::numeric_limits<double>::quiet_NaN();
  }
  if (F.Kind == TVynFieldKind::fkBoolean) V.Number = V.Number != 0 ? 1 : 0;
  return V;
}

// For a table named Run this gives Run#Order. The # makes quoting necessary wherever the name goes
// into SQL.
std::string OrderIndexName(const std::string& TableName) { return TableName + "#Order"; }

}  // namespace tablesql

using namespace tablesql;

namespace {

constexpr int ChunkSize = 100;  // records moved per transaction when appending tables

// The field kind of a declared column type (also of files other tools wrote).
TVynFieldDef FieldFromDeclaration(std::string Name, std::string_view Type) {
  // Float is the fallback, so a column declared INTEGER, or with no type at all, becomes a float
  // field. VARCHAR(40) gives text of size 40, and plain TEXT gives text of size 255.
  TVynFieldDef F{std::move(Name), TVynFieldKind::fkFloat, 0};
  const std::string T = UpperCase(Type);
  if (T.find("BOOL") != std::string::npos) {
    F.Kind = TVynFieldKind::fkBoolean;
  } else if (T.find("TEXT") != std::string::npos || T.find("CHAR") != std::string::npos ||
             T.find("CLOB") != std::string::npos) {
    F.Kind = TVynFieldKind::fkString;
    F.Size = 255;
    if (const auto Open = T.find('('); Open != std::string::npos) {
      // Any length another tool declared, as far as a field's size goes.
      const long N = std::strtol(T.c_str() + Open + 1, nullptr, 10);
      // A missing or unreadable number parses as 0 and a negative one is refused too; both keep
      // the 255 set above.
      if (N > 0 && N <= INT_MAX) F.Size = static_cast<int>(N);
    }
  }
  return F;
}

// Has to run before the first statement reads the schema, which is why OpenConnection calls it
// straight after opening.
void ConfigureConnection(sqlite3* Db) {
  // Files come from anywhere: no schema code runs with our rights, and nothing a file holds can
  // rewrite the schema behind our back.
  sqlite3_db_config(Db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(Db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(Db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(Db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  // A name in double quotes is a column, never a text: a column another connection dropped is
  // an error, not its own name as every row's value.
  sqlite3_db_config(Db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(Db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // Both limits are 1,048,576 bytes: one for a single text or a whole row, one for the text of a
  // statement. Anything longer makes SQLite report an error.
  sqlite3_limit(Db, SQLITE_LIMIT_LENGTH, 1 << 20);
  sqlite3_limit(Db, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
  // A lock held by another connection is waited for up to 2 seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(Db, 2000);
}

// A result row is one small transaction; waiting for the disk at each of them would make a
// transient crawl. With a write-ahead log a commit does not wait for the disk; a crash may lose
// the last rows, never the file. The log is folded back into the file when the table closes.
// The log mode is kept in the file: only a file known to be a table is switched to it.
void UseWriteAheadLog(sqlite3* Db) {
  // The result is ignored on purpose of control flow: when the file cannot change its mode, the
  // table goes on working with the journal it has.
  sqlite3_exec(Db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
               nullptr);
}

// Returns a configured connection the caller must close, or null with Error set. Without Create a
// missing file is an error instead of a new empty database, and a path that is a symbolic link is
// refused in both cases.
sqlite3* OpenConnection(const std::string& Path, bool Create, std::string& Error) {
  sqlite3* Db = nullptr;
  const int Flags = SQLITE_OPEN_READWRITE | (Create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(Path.c_str(), &Db, Flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, to carry the message. So the
    // text is taken first and the handle closed after it.
    Error = "Cannot open table file " + Path + ": " + DbError(Db);
    sqlite3_close(Db);
    return nullptr;
  }
  ConfigureConnection(Db);
  return Db;
}

// An empty, not yet existing file name in the folder of Path, made by creating the file (so no one
// else takes it) with the permissions a new file of the user gets.
std::string NewTemporaryFile(const std::string& Path, std::string& Error) {
  // The file must lie in the folder of its final name: CreateTable links it and CopyToFile renames
  // it, and both work only within one file system.
  fs::path Folder = fs::path(Path).parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  if (Folder.empty()) Folder = ".";
  std::string Templ = (Folder / (".vyntable-XXXXXX")).string();
  const int Fd = ::mkstemp(Templ.data());
  if (Fd < 0) {
    Error = "Cannot create a file in " + Folder.string() + ": " + std::strerror(errno);
    return {};
  }
  // The mask can be read only by setting it, so it is put back at once. mkstemp creates the file
  // with mode 0600; with a mask of 022 the file ends up as 0644.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  ::fchmod(Fd, 0666 & ~Mask);
  ::close(Fd);
  return Templ;
}

// Writes a fresh database with the table at Path (an existing empty file).
bool InitDatabase(const std::string& Path, const std::string& TableName,
                  const std::vector<TVynFieldDef>& Fields, std::string& Error) {
  // An empty file counts as an empty database for SQLite, so the file made by NewTemporaryFile can
  // be opened and filled directly.
  sqlite3* Db = OpenConnection(Path, true, Error);
  if (!Db) return false;
  // The application id is the mark LoadStructure looks for; without it the new file would be
  // refused on opening. Table and index are created in one transaction, and closing the connection
  // after a failure drops what was begun.
  std::string Sql = "PRAGMA application_id=" + std::to_string(TVynTable::ApplicationId) +
                    ";BEGIN;CREATE TABLE " + QuoteIdentifier(TableName) + " (" +
                    QuoteIdentifier(IdColumn) + " INTEGER PRIMARY KEY, " +
                    QuoteIdentifier(TVynTable::OrderColumn) + " INTEGER NOT NULL";
  for (const TVynFieldDef& F : Fields)
    Sql += ", " + QuoteIdentifier(F.Name) + " " + DeclaredType(F);
  // The index is not unique. Post depends on that: while it moves records up by one, two of them
  // may briefly carry the same order value.
  Sql += ");CREATE INDEX " + QuoteIdentifier(OrderIndexName(TableName)) + " ON " +
         QuoteIdentifier(TableName) + " (" + QuoteIdentifier(TVynTable::OrderColumn) + ");COMMIT;";
  const bool Ok = ExecOn(Db, Sql, Error);
  // A failed close counts as an error only when the statements succeeded, so the message of an
  // earlier failure is not overwritten.
  if (sqlite3_close(Db) != SQLITE_OK && Ok) {
    Error = "Cannot close " + Path;
    return false;
  }
  return Ok;
}

// Returns the first problem found, or an empty string. Each name is compared with those before it,
// at most 32,385 comparisons for 255 fields.
std::string CheckFieldList(const std::vector<TVynFieldDef>& Fields) {
  if (Fields.size() > static_cast<std::size_t>(TVynTable::MaxFields))
    return "Maximum table field count of 255 reached";
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (std::string Bad = BadFieldName(Fields[i].Name); !Bad.empty()) return Bad;
    for (std::size_t j = 0; j < i; ++j)
      if (SameText(Fields[i].Name, Fields[j].Name))
        return "Duplicate field name \"" + Fields[i].Name + "\"";
  }
  return {};
}

// Value returns a reference, so an index without a field needs an object that outlives the call.
const TVynValue NullValue{};

const char* KindName(TVynFieldKind Kind) {
  switch (Kind) {
    case TVynFieldKind::fkString: return "text";
    case TVynFieldKind::fkBoolean: return "Boolean";
    case TVynFieldKind::fkFloat: break;
  }
  return "float";
}

}  // namespace

// Doubles each quote inside the name, so a"b becomes "a""b". Table and column names cannot be
// bound as parameters, so the statements built here put them through this function.
std::string QuoteIdentifier(std::string_view Name) {
  std::string R = "\"";
  for (char C : Name) {
    R += C;
    if (C == '"') R += '"';
  }
  return R + "\"";
}

// Tells whether another connection holds the file at this moment; the lock is given up again
// before returning, so the answer says nothing about later. RemoveStaleTemporaryTables deletes a
// file only on kFree, which makes kUnknown the answer that keeps a file.
TTableFileUse TableFileUse(const std::string& Path) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(Db);
    return TTableFileUse::kUnknown;
  }
  sqlite3_db_config(Db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // No waiting here, unlike OpenConnection: a held file has to be reported at once.
  sqlite3_busy_timeout(Db, 0);
  // In exclusive locking mode the transaction takes the file's exclusive lock, which any other
  // connection's lock refuses at once. The read tells a database from another file.
  TTableFileUse Use = TTableFileUse::kFree;
  char* Msg = nullptr;
  const int Rc = sqlite3_exec(
      Db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_schema; COMMIT",
      nullptr, nullptr, &Msg);
  sqlite3_free(Msg);
  // The low byte is the basic error code. SQLITE_BUSY_RECOVERY, for example, is 261, and 261 &
  // 0xff is 5, plain SQLITE_BUSY.
  if ((Rc & 0xff) == SQLITE_BUSY || (Rc & 0xff) == SQLITE_LOCKED)
    Use = TTableFileUse::kHeld;
  else if (Rc != SQLITE_OK)
    Use = TTableFileUse::kUnknown;
  sqlite3_close(Db);
  return Use;
}

// For callers that need only a yes or no: a missing file and a failed opening both give false, and
// the reason is dropped.
bool OpenTable(TVynTable& Table, const std::string& /*Name*/) {
  if (Table.Active()) return true;
  if (!Table.FileExists()) return false;
  std::string Error;
  return Table.Open(Error);
}

TVynTable::TVynTable(std::string TableName) : FTableName(std::move(TableName)) {}

TVynTable::~TVynTable() { Close(); }

// The fields, record ids and prepared statement belong to the old table, so the table is closed
// and has to be opened again. Setting the same name leaves an open table as it is.
void TVynTable::SetTableName(const std::string& Value) {
  if (Value == FTableName) return;
  Close();
  FTableName = Value;
}

// Only changes which file the next opening uses; no file is renamed or created.
void TVynTable::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  Close();
  FFileName = Value;
}

// The error code variant is used so that an unreadable path answers false instead of throwing.
bool TVynTable::FileExists() const {
  std::error_code Ec;
  return !FFileName.empty() && fs::is_regular_file(FFileName, Ec);
}

// Builds the whole file under a temporary name and links it to its final one, so a half-written
// table is never seen there. The new table is not opened.
bool TVynTable::CreateTable(const std::vector<TVynFieldDef>& Fields, std::string& Error) {
  if (FFileName.empty()) {
    Error = "The table has no file name";
    return false;
  }
  if (Error = CheckFieldList(Fields); !Error.empty()) return false;
  std::error_code Ec;
  // symlink_status looks at the link itself, so a link that points nowhere also counts as an
  // existing file.
  if (fs::exists(fs::symlink_status(FFileName, Ec))) {
    Error = "Table file " + FFileName + " exists already";
    return false;
  }
  const std::string Tmp = NewTemporaryFile(FFileName, Error);
  if (Tmp.empty()) return false;
  // A successful link leaves the file with two names, and dropping the temporary one keeps the
  // finished table. After a failure the same unlink removes the draft.
  bool Ok = InitDatabase(Tmp, FTableName, Fields, Error);
  // link() does not replace a file that appeared meanwhile: the new table never overwrites one.
  if (Ok && ::link(Tmp.c_str(), FFileName.c_str()) != 0) {
    Error = "Cannot create table file " + FFileName + ": " + std::strerror(errno);
    Ok = false;
  }
  ::unlink(Tmp.c_str());
  return Ok;
}

bool TVynTable::Open() {
  std::string Error;
  return Remember(Open(Error), Error);
}

bool TVynTable::Open(std::string& Error) { return Open(Error, {}); }

// The checks run from cheap to costly, and each failure after the connection was made goes through
// Close, which leaves the table fully closed. An already open table answers true without looking
// at Required.
bool TVynTable::Open(std::string& Error, const std::vector<TVynFieldDef>& Required) {
  if (Active()) return true;
  if (!FileExists()) {
    Error = FFileName.empty() ? "The table has no file name" : "Cannot find table file " + FFileName;
    return false;
  }
  // A name a project keeps may stand for a device or a FIFO: no table, refused before the
  // database library opens it.
  if (!CheckRegularFile(FFileName, 0, Error)) return false;
  FDb = OpenConnection(FFileName, false, Error);
  if (!FDb) return false;
  if (!LoadStructure(Error)) {
    Close();
    return false;
  }
  // Name and kind must both match: a text field named Flow does not meet a demand for a float
  // field Flow. This comes before the switch to the write-ahead log, so a file refused here is not
  // modified.
  for (const TVynFieldDef& F : Required) {
    const int i = FindField(F.Name);
    if (i >= 0 && FFields[static_cast<std::size_t>(i)].Kind == F.Kind) continue;
    Error = "Table file " + FFileName + " has no " + KindName(F.Kind) + " field \"" + F.Name + "\"";
    Close();
    return false;
  }
  UseWriteAheadLog(FDb);
  if (!LoadRows(Error)) {
    Close();
    return false;
  }
  // The state is set before the position because SetPosition does nothing on an inactive table;
  // the notification comes last, when the first record is in the buffer.
  FState = TVynTableState::dsBrowse;
  SetPosition(FRows.empty() ? -1 : 0);
  DataChanged();
  return true;
}

// Must run before the connection is closed, since sqlite3_close refuses a connection that still
// has statements. The null pointer afterwards makes ReadRecord answer false.
void TVynTable::FinalizeStatements() {
  sqlite3_finalize(FSelectRow);
  FSelectRow = nullptr;
}

// Can be called in any state, also halfway through a failed Open. A pending edit is lost without
// being written.
void TVynTable::Close() {
  FinalizeStatements();
  if (FDb) sqlite3_close(FDb);
  FDb = nullptr;
  FFields.clear();
  FRows.clear();
  FBuffer.clear();
  FRecNo = -1;
  FEof = FBof = true;
  // The result of the damage check holds for one opening only, as the file may change while it is
  // closed.
  FIntact = false;
  // Remembered before the state is reset, so closing a table that never got as far as browsing
  // sends no notification.
  const bool WasOpen = FState != TVynTableState::dsInactive;
  FState = TVynTableState::dsInactive;
  if (WasOpen) DataChanged();
}

bool TVynTable::Exec(const char* Sql, std::string& Error) { return ExecOn(FDb, Sql, Error); }

// Called before records are deleted or appended in bulk, because writing to a damaged file could
// make the damage worse. The check reads the whole file, so a good result is kept in FIntact until
// Close; a bad one is not kept.
bool TVynTable::CheckIntact(std::string& Error) {
  if (!Active()) {
    Error = "The table is not open";
    return false;
  }
  if (FIntact) return true;
  // The quick check misses an index that lacks a record; the full check compares every index
  // with its table. The first few problems say enough.
  constexpr int Shown = 3;
  // Asks for one problem more than is shown: with four rows returned, three are quoted and "; ..."
  // tells that there are more.
  TStatement S(FDb, "PRAGMA integrity_check(" + std::to_string(Shown + 1) + ")");
  std::string Problems;
  int Found = 0, Rc = SQLITE_ERROR;
  while (S && (Rc = sqlite3_step(S.get())) == SQLITE_ROW) {
    const auto* P = reinterpret_cast<const char*>(sqlite3_column_text(S.get(), 0));
    const std::string_view Line = P ? P : "";
    // A sound file gives a single row with the text ok.
    if (Line == "ok") continue;
    if (++Found <= Shown) Problems += (Problems.empty() ? "" : "; ") + VisibleText(Line);
  }
  // A check that did not run to its end proves nothing, so it is reported as such and not as
  // damage. Rc starts as an error for the case that the loop never steps.
  if (!S || Rc != SQLITE_DONE) {
    Error = "Table file " + FFileName + " cannot be checked for damage: " + DbError(FDb);
    return false;
  }
  if (Found > 0) {
    Error = "Table file " + FFileName + " is damaged (" + Problems + (Found > Shown ? "; ..." : "") +
            "): it is not changed";
    return false;
  }
  FIntact = true;
  return true;
}

// INSERT of a record: ?1 the order value, ?2 ... the fields in field order.
std::string TVynTable::InsertSql() const {
  // For fields A and B the values are ?1, ?2, ?3, so field i is bound to parameter i + 2. The id
  // column is left out, which makes SQLite choose the id of the new record.
  std::string Sql = "INSERT INTO " + QuoteIdentifier(FTableName) + " (" + QuoteIdentifier(OrderColumn);
  std::string Params = "?1";
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    Sql += ", " + QuoteIdentifier(FFields[i].Name);
    Params += ", ?" + std::to_string(i + 2);
  }
  return Sql + ") VALUES (" + Params + ")";
}

// Column i of the result is field i, which ReadRecord relies on. A table without fields selects
// NULL, so the statement stays valid and still shows whether the record exists.
std::string TVynTable::SelectList() const {
  std::string S;
  for (const TVynField& F : FFields) S += (S.empty() ? "" : ", ") + QuoteIdentifier(F.Name);
  return S.empty() ? "NULL" : S;
}

// Fills FFields and prepares FSelectRow, but reads no records. After a failure FFields may be
// partly filled, so the caller has to close the table, as Open does.
bool TVynTable::LoadStructure(std::string& Error) {
  const std::string NotOurs = "File " + FFileName + " is not a Vyn table file";
  {
    // The first statement that reads the file: one that is no database at all fails here.
    TStatement Id(FDb, "PRAGMA application_id");
    if (!Id || sqlite3_step(Id.get()) != SQLITE_ROW) {
      Error = NotOurs + " (" + DbError(FDb) + ")";
      return false;
    }
    // SQLite stores this id as a signed 32-bit number, so one with its top bit set comes back
    // negative. The cast makes it comparable with the unsigned constant.
    if (static_cast<std::uint32_t>(sqlite3_column_int64(Id.get(), 0)) != ApplicationId) {
      Error = NotOurs;
      return false;
    }
  }
  {
    // Views and indexes are listed under their names too, so the type is compared and only a table
    // is accepted. The name has to match in upper and lower case.
    TStatement Kind(FDb, "SELECT type FROM sqlite_schema WHERE name=?1");
    if (!Kind) {
      Error = NotOurs + " (" + DbError(FDb) + ")";
      return false;
    }
    sqlite3_bind_text(Kind.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    const auto* T = sqlite3_step(Kind.get()) == SQLITE_ROW
                        ? reinterpret_cast<const char*>(sqlite3_column_text(Kind.get(), 0))
                        : nullptr;
    if (!T || std::string_view(T) != "table") {
      Error = NotOurs + " (it holds no table \"" + FTableName + "\")";
      return false;
    }
  }
  // The old fields are kept for their display settings. A moved-from vector has no guaranteed
  // content, hence the clear.
  std::vector<TVynField> Old = std::move(FFields);
  FFields.clear();
  bool HasId = false, HasOrder = false;
  TStatement Info(FDb, "SELECT name, type FROM pragma_table_info(?1)");
  if (!Info) {
    Error = NotOurs + " (" + DbError(FDb) + ")";
    return false;
  }
  sqlite3_bind_text(Info.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
  int Rc;
  while ((Rc = sqlite3_step(Info.get())) == SQLITE_ROW) {
    const auto* N = reinterpret_cast<const char*>(sqlite3_column_text(Info.get(), 0));
    const auto* T = reinterpret_cast<const char*>(sqlite3_column_text(Info.get(), 1));
    const std::string Name = N ? N : "";
    // The two columns for the table's own use are noted but do not become fields, so field numbers
    // do not count them.
    if (Name == IdColumn) {
      HasId = true;
      continue;
    }
    if (Name == OrderColumn) {
      HasOrder = true;
      continue;
    }
    TVynField F;
    static_cast<TVynFieldDef&>(F) = FieldFromDeclaration(Name, T ? T : "");
    // Display settings survive a restructure.
    for (const TVynField& O : Old)
      if (O.Name == F.Name) {
        // Matched by exact name: a renamed field starts again with the default settings.
        F.DisplayFormat = O.DisplayFormat;
        F.DisplayLabel = O.DisplayLabel;
        F.Tag = O.Tag;
      }
    FFields.push_back(std::move(F));
  }
  if (Rc != SQLITE_DONE) {
    Error = "Cannot read the structure of " + FFileName + ": " + DbError(FDb);
    return false;
  }
  if (!HasId || !HasOrder) {
    Error = NotOurs + " (the record order columns are missing)";
    return false;
  }
  if (FFields.size() > static_cast<std::size_t>(MaxFields)) {
    Error = "Table file " + FFileName + " has more than 255 fields";
    return false;
  }
  // The old statement names the old columns, and overwriting its pointer without finalizing it
  // would leak it and later block the closing of the connection.
  FinalizeStatements();
  const std::string Sql = "SELECT " + SelectList() + " FROM " + QuoteIdentifier(FTableName) +
                          " WHERE " + QuoteIdentifier(IdColumn) + "=?1";
  if (sqlite3_prepare_v2(FDb, Sql.c_str(), -1, &FSelectRow, nullptr) != SQLITE_OK) {
    Error = "Cannot read " + FFileName + ": " + DbError(FDb);
    return false;
  }
  return true;
}

// Only the ids are read; the values are fetched when the cursor reaches a record. Records with
// equal order values are sorted by id, so the order is the same at each opening.
bool TVynTable::LoadRows(std::string& Error) {
  const std::string Id = QuoteIdentifier(IdColumn);
  const std::string Rest = " ORDER BY " + QuoteIdentifier(OrderColumn) + ", " + Id;
  // Clears the list first, so the second attempt does not add to what the first one found. Rc
  // stays an error when the statement could not be prepared.
  const auto Read = [&](const std::string& From) {
    FRows.clear();
    TStatement S(FDb, "SELECT " + Id + " FROM " + QuoteIdentifier(FTableName) + From + Rest);
    int Rc = SQLITE_ERROR;
    while (S && (Rc = sqlite3_step(S.get())) == SQLITE_ROW) FRows.push_back(sqlite3_column_int64(S.get(), 0));
    if (Rc == SQLITE_DONE) return true;
    Error = "Cannot read " + FFileName + ": " + DbError(FDb);
    return false;
  };
  // The order index holds the records in their order: a long table opens without reading them.
  if (!Read("")) return false;
  if (RowsHoldEveryRecord()) return true;
  // An index that lacks records (a damaged file) would hide them: the records themselves, sorted
  // here.
  return Read(" NOT INDEXED");
}

// Proves that the list lacks no record by looking only at the gaps between its ids. For ids 1, 2
// and 5 the gaps are everything below 1, 3 to 4, and everything above 5; a record found in one of
// them is missing from the list, and the answer is false.
bool TVynTable::RowsHoldEveryRecord() const {
  std::vector<TVynBookmark> Sorted;
  // Points at FRows itself when that is sorted, which avoids copying a long list.
  const std::vector<TVynBookmark>* Ids = &FRows;
  // Records appended at the end have ids in their order; inserted ones do not.
  if (!std::is_sorted(FRows.begin(), FRows.end())) {
    Sorted = FRows;
    std::sort(Sorted.begin(), Sorted.end());
    Ids = &Sorted;
  }
  // An id listed twice comes from a damaged index too.
  if (std::adjacent_find(Ids->begin(), Ids->end()) != Ids->end()) return false;
  constexpr TVynBookmark Lowest = std::numeric_limits<TVynBookmark>::min(),
                         Highest = std::numeric_limits<TVynBookmark>::max();
  // The ranges of ids between those listed (before the first and after the last included): a
  // table whose records were only appended has two, each deleted record may add one.
  std::size_t Ranges = Ids->empty() ? 1 : (Ids->front() > Lowest) + (Ids->back() < Highest);
  // The + 1 cannot overflow: the ids are sorted and distinct here, so each one before the last is
  // below the highest value.
  for (std::size_t i = 1; i < Ids->size(); ++i) Ranges += (*Ids)[i] > (*Ids)[i - 1] + 1;
  // Each range is looked up in the table's own b-tree, reading about one page of it at random;
  // walking the ids of every record reads each page once in file order, a few pages for the cost
  // of one look-up. Whichever costs less is taken: a table thinned here and there opens at nearly
  // the cost of an untouched one, one thinned all over at the cost of one pass over its pages,
  // never at that of reading and sorting every record.
  std::int64_t Pages = 0;
  // When the count cannot be read, Pages stays 0 and the limit below falls back to 64 look-ups.
  if (TStatement Count(FDb, "PRAGMA page_count"); Count && sqlite3_step(Count.get()) == SQLITE_ROW)
    Pages = sqlite3_column_int64(Count.get(), 0);
  // A file of 1000 pages is walked when there are more than 250 gaps. One of 100 pages would give
  // 25, so the minimum of 64 applies.
  constexpr std::int64_t PagesPerLookUp = 4, LeastLookUps = 64;
  if (static_cast<std::int64_t>(Ranges) > std::max(LeastLookUps, Pages / PagesPerLookUp)) {
    // The record ids in their own order, each of which must be listed, and as many.
    TStatement Walk(FDb, "SELECT " + QuoteIdentifier(IdColumn) + " FROM " +
                             QuoteIdentifier(FTableName) + " NOT INDEXED ORDER BY " +
                             QuoteIdentifier(IdColumn));
    if (!Walk) return false;
    // Both sequences rise, so they are compared step by step: with 1, 2, 5 listed and 1, 2, 4, 5
    // stored, the third comparison fails. The final test on Next also catches ids that are listed
    // but not stored.
    std::size_t Next = 0;
    int Rc;
    while ((Rc = sqlite3_step(Walk.get())) == SQLITE_ROW)
      if (Next >= Ids->size() || (*Ids)[Next++] != sqlite3_column_int64(Walk.get(), 0)) return false;
    return Rc == SQLITE_DONE && Next == Ids->size();
  }
  // NOT INDEXED keeps the doubtful index out of the answer, and LIMIT 1 ends a look-up at the
  // first record found.
  TStatement Probe(FDb, "SELECT 1 FROM " + QuoteIdentifier(FTableName) + " NOT INDEXED WHERE " +
                            QuoteIdentifier(IdColumn) + " BETWEEN ?1 AND ?2 LIMIT 1");
  if (!Probe) return false;
  // Only a search that finished without a row counts as empty. An error also gives false, which
  // sends LoadRows to its second way of reading.
  const auto NoneIn = [&](TVynBookmark From, TVynBookmark To) {
    sqlite3_reset(Probe.get());
    sqlite3_bind_int64(Probe.get(), 1, From);
    sqlite3_bind_int64(Probe.get(), 2, To);
    return sqlite3_step(Probe.get()) == SQLITE_DONE;
  };
  if (Ids->empty()) return NoneIn(Lowest, Highest);
  // The comparison with Lowest comes first because subtracting 1 from the lowest id would
  // overflow; the last line guards the upper end in the same way.
  if (Ids->front() > Lowest && !NoneIn(Lowest, Ids->front() - 1)) return false;
  for (std::size_t i = 1; i < Ids->size(); ++i) {
    const TVynBookmark A = (*Ids)[i - 1], B = (*Ids)[i];
    if (B > A + 1 && !NoneIn(A + 1, B - 1)) return false;
  }
  return Ids->back() == Highest || NoneIn(Ids->back() + 1, Highest);
}

std::string TVynTable::FieldName(int Index) const {
  return Index >= 0 && Index < FieldCount() ? Field(Index).Name : std::string();
}

std::string TVynTable::DisplayName(int Index) const {
  return Index >= 0 && Index < FieldCount() ? Field(Index).Label() : std::string();
}

// An index out of range answers as a text field does, so callers that must tell the two apart have
// to check the index.
TFieldType TVynTable::FieldType(int Index) const {
  if (Index < 0 || Index >= FieldCount()) return TFieldType::ftString;
  switch (Field(Index).Kind) {
    case TVynFieldKind::fkFloat: return TFieldType::ftFloat;
    case TVynFieldKind::fkBoolean: return TFieldType::ftBoolean;
    case TVynFieldKind::fkString: break;
  }
  return TFieldType::ftString;
}

int TVynTable::FindField(std::string_view Name) const {
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (SameText(FFields[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

bool TVynTable::AddField(const TVynFieldDef& Def, std::string& Error) {
  return AddFields({Def}, Error);
}

// The new fields go into one restructuring, so either all of them are added or none. Save may
// succeed while the new file cannot be read back; the result is then true, Error is filled and the
// table is closed.
bool TVynTable::AddFields(const std::vector<TVynFieldDef>& Defs, std::string& Error) {
  if (!Active()) {
    Error = "The table is not open";
    return false;
  }
  if (FieldCount() + static_cast<int>(Defs.size()) > MaxFields) {
    Error = "Maximum table field count of 255 reached";
    return false;
  }
  TTableRestructure R;
  bool Ok = R.LoadTableStructure(*this);
  // This also runs when loading failed: AddField then answers -1, the setters ignore that index,
  // and Error still carries the reason from the load.
  for (const TVynFieldDef& Def : Defs) {
    const int i = R.AddField();
    R.SetFieldName(i, Def.Name);
    R.SetFieldType(i, Def.Kind == TVynFieldKind::fkString    ? TTableRestructure::TextType
                      : Def.Kind == TVynFieldKind::fkBoolean ? TTableRestructure::BooleanType
                                                             : TTableRestructure::FloatType);
    // A length of 0 would mean 255 to the descriptor, so a size below 1 is passed on as 1.
    if (Def.Kind == TVynFieldKind::fkString)
      R.SetFieldLength(i, static_cast<std::uint32_t>(std::max(Def.Size, 1)));
  }
  Ok = Ok && R.SaveTableStructure(*this);
  Error = R.DetailError();
  return Ok;
}

// An unknown name makes FindField return -1 and the descriptor's DeleteField refuse it, so the
// table is not touched.
bool TVynTable::DeleteField(std::string_view Name, std::string& Error) {
  if (!Active()) {
    Error = "The table is not open";
    return false;
  }
  TTableRestructure R;
  const bool Ok = R.LoadTableStructure(*this) && R.DeleteField(R.FindField(Name)) &&
                  R.SaveTableStructure(*this);
  // A loaded structure without an error text means that neither load nor save failed, so the name
  // was not found.
  if (!Ok) Error = R.Loaded() && R.DetailError().empty()
                       ? "Field \"" + std::string(Name) + "\" not found"
                       : R.DetailError();
  return Ok;
}

// ---- cursor ---------------------------------------------------------------------------------------

void TVynTable::ClearBuffer() { FBuffer.assign(FFields.size(), TVynValue{}); }

// A record that cannot be read leaves the buffer with every field null, never with the values of
// the record before.
void TVynTable::LoadCurrent() {
  ClearBuffer();
  if (FRecNo >= 0 && FRecNo < RecordCount()) ReadRecord(FRecNo, FBuffer);
}

// Turns the position into a record id through FRows and reads that record without moving the
// cursor. False with all values null when the position is out of range or the record is gone from
// the file.
bool TVynTable::ReadRecord(int Position, std::vector<TVynValue>& Values) const {
  Values.assign(FFields.size(), TVynValue{});
  if (Position < 0 || Position >= RecordCount() || !FSelectRow) return false;
  sqlite3_reset(FSelectRow);
  sqlite3_bind_int64(FSelectRow, 1, FRows[static_cast<std::size_t>(Position)]);
  const bool Found = sqlite3_step(FSelectRow) == SQLITE_ROW;
  if (Found)
    for (std::size_t i = 0; i < FFields.size(); ++i) Values[i] = ColumnValue(FSelectRow, static_cast<int>(i), FFields[i]);
  // Ends the read at once; a statement left on its row would keep the file's read lock.
  sqlite3_reset(FSelectRow);
  return Found;
}

// The one place that sets FRecNo on an open table and fills the buffer to match. It does not end
// an edit, so public moves call Cancel before it. An empty table has position -1 and both end
// flags set.
void TVynTable::SetPosition(int Position) {
  if (!Active()) return;
  if (FRows.empty()) {
    FRecNo = -1;
    FEof = FBof = true;
    ClearBuffer();
    return;
  }
  FRecNo = std::clamp(Position, 0, RecordCount() - 1);
  // Both flags are cleared here, so First, Last and MoveBy can set theirs only after this call.
  FEof = FBof = false;
  LoadCurrent();
}

void TVynTable::First() {
  Cancel();
  SetPosition(0);
  FBof = true;
}

void TVynTable::Last() {
  Cancel();
  SetPosition(RecordCount() - 1);
  FEof = true;
}

// The end flag comes from trying to go past the last record, not from reaching it. With three
// records, the third Next after First sets FEof and stays on the last one, so a loop until the end
// sees all three.
void TVynTable::Next() {
  Cancel();
  if (FRows.empty() || FRecNo >= RecordCount() - 1) {
    FEof = true;
    return;
  }
  SetPosition(FRecNo + 1);
}

void TVynTable::Prior() {
  Cancel();
  if (FRows.empty() || FRecNo <= 0) {
    FBof = true;
    return;
  }
  SetPosition(FRecNo - 1);
}

void TVynTable::MoveTo(int Position) {
  Cancel();
  SetPosition(Position);
}

// Returns the distance really moved. At position 7 of 10 records, a distance of 5 aims at 12,
// stops at 9, sets FEof and returns 2.
int TVynTable::MoveBy(int Distance) {
  const int From = FRecNo;
  Cancel();
  if (FRows.empty()) return 0;
  const long Target = static_cast<long>(FRecNo) + Distance;
  SetPosition(static_cast<int>(std::clamp<long>(Target, 0, RecordCount() - 1)));
  if (Target >= RecordCount()) FEof = true;
  if (Target < 0) FBof = true;
  return FRecNo - From;
}

// The record's id in the file. Unlike a position it still means the same record after others are
// inserted or deleted before it; -1 when there is no current record.
TVynBookmark TVynTable::Bookmark() const {
  return FRecNo >= 0 && FRecNo < RecordCount() ? FRows[static_cast<std::size_t>(FRecNo)] : -1;
}

// Searches the list from the start, so the cost grows with the number of records.
int TVynTable::PositionOf(TVynBookmark B) const {
  const auto It = std::find(FRows.begin(), FRows.end(), B);
  return It == FRows.end() ? -1 : static_cast<int>(It - FRows.begin());
}

bool TVynTable::BookmarkValid(TVynBookmark B) const { return PositionOf(B) >= 0; }

// An unknown bookmark leaves the cursor and a pending edit as they are.
void TVynTable::GotoBookmark(TVynBookmark B) {
  if (const int P = PositionOf(B); P >= 0) MoveTo(P);
}

// ---- the current record ---------------------------------------------------------------------------

const TVynValue& TVynTable::Value(int Field) const {
  // Checked against the buffer, which is empty while the table is closed, so any index then gives
  // the null value. The reference shows other content once the cursor moves.
  if (Field < 0 || static_cast<std::size_t>(Field) >= FBuffer.size()) return NullValue;
  return FBuffer[static_cast<std::size_t>(Field)];
}

// Null and text that is not a number both read as 0; a caller that must tell them from a real 0
// has to look at Value.
double TVynTable::AsFloat(int Field) const {
  const TVynValue& V = Value(Field);
  if (V.Null) return 0;
  if (Field >= 0 && Field < FieldCount() && Fields()[Field].Kind == TVynFieldKind::fkString) {
    double D = 0;
    return TryStrToFloat(V.Text, D) ? D : 0;
  }
  return V.Number;
}

std::int64_t TVynTable::AsInteger(int Field) const {
  const double V = AsFloat(Field);
  // The largest 64-bit integer is about 9.22e18, and rounding beyond it has no defined result. NaN
  // and infinity also give 0. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(V) || std::fabs(V) > 9e18) return 0;
  return static_cast<std::int64_t>(std::llround(V));
}

std::string TVynTable::AsString(int Field) const {
  const TVynValue& V = Value(Field);
  if (V.Null) return {};
  if (Field >= 0 && Field < FieldCount()) {
    if (Fields()[Field].Kind == TVynFieldKind::fkString) return V.Text;
    if (Fields()[Field].Kind == TVynFieldKind::fkBoolean) return V.Number != 0 ? "True" : "False";
  }
  return FloatToStr(V.Number);
}

bool TVynTable::AsBoolean(int Field) const {
  const TVynValue& V = Value(Field);
  return !V.Null && V.Number != 0;
}

// The gate of the setters: outside an edit or insert they do nothing and report nothing.
bool TVynTable::CheckWritable(int Field) const {
  return (FState == TVynTableState::dsEdit || FState == TVynTableState::dsInsert) && Field >= 0 &&
         Field < FieldCount();
}

void TVynTable::SetFloat(int Field, double V) {
  if (!CheckWritable(Field)) return;
  TVynValue& B = FBuffer[static_cast<std::size_t>(Field)];
  B.Null = false;
  if (FFields[static_cast<std::size_t>(Field)].Kind == TVynFieldKind::fkString)
    B.Text = FloatToStr(V);
  else
    B.Number = V;
}

void TVynTable::SetString(int Field, std::string_view V) {
  if (!CheckWritable(Field)) return;
  const TVynField& F = FFields[static_cast<std::size_t>(Field)];
  TVynValue& B = FBuffer[static_cast<std::size_t>(Field)];
  if (F.Kind == TVynFieldKind::fkString) {
    B.Null = false;
    // Cut to the declared size here because SQLite would store any length.
    B.Text = std::string(FirstCharacters(V, static_cast<std::size_t>(F.Size)));
    return;
  }
  double D = 0;
  // Text that is no number makes the field null instead of 0.
  B.Null = !TryStrToFloat(V, D);
  B.Number = B.Null ? 0 : D;
}

void TVynTable::SetBoolean(int Field, bool V) {
  if (!CheckWritable(Field)) return;
  TVynValue& B = FBuffer[static_cast<std::size_t>(Field)];
  // Number and Text are both set, so the value is right for a text field as well without asking
  // its kind.
  B.Null = false;
  B.Number = V ? 1 : 0;
  B.Text = V ? "True" : "False";
}

void TVynTable::SetNull(int Field) {
  if (!CheckWritable(Field)) return;
  FBuffer[static_cast<std::size_t>(Field)] = TVynValue{};
}

// The result tells only whether the field exists. Outside an edit or insert the value is ignored
// and the answer is still true.
bool TVynTable::SetFloatByName(std::string_view Name, double V) {
  const int I = FindField(Name);
  if (I < 0) return false;
  SetFloat(I, V);
  return true;
}

// ---- changing records -----------------------------------------------------------------------------

void TVynTable::Edit() {
  // Needs no reading: the buffer already holds the current record. During an insert the call does
  // nothing, so the new record is kept.
  if (FState != TVynTableState::dsBrowse || FRecNo < 0) return;
  FState = TVynTableState::dsEdit;
  DataChanged();
}

void TVynTable::Append() {
  if (!Active()) return;
  Cancel();
  FState = TVynTableState::dsInsert;
  // Taken after Cancel. FRecNo stays on the old record, which is where a later Cancel returns; the
  // file is not touched before Post.
  FInsertAt = RecordCount();
  ClearBuffer();
  DataChanged();
}

void TVynTable::Insert() {
  if (!Active()) return;
  Cancel();
  FState = TVynTableState::dsInsert;
  // In an empty table the place is 0, which equals the record count, so Post treats it as an
  // append.
  FInsertAt = FRecNo < 0 ? 0 : FRecNo;
  ClearBuffer();
  DataChanged();
}

void TVynTable::Cancel() {
  // Without a pending edit nothing is reloaded and no notification goes out, so the moves can call
  // this every time.
  if (FState != TVynTableState::dsEdit && FState != TVynTableState::dsInsert) return;
  FState = TVynTableState::dsBrowse;
  // The old values are read from the file again; no copy of them was kept.
  LoadCurrent();
  DataChanged();
}

bool TVynTable::Post() {
  std::string Error;
  return Remember(Post(Error), Error);
}

// Writes the buffer as an update of the current record or as a new one. After a failure the state
// and the buffer stay as they were, so the caller can try again or cancel.
bool TVynTable::Post(std::string& Error) {
  if (FState == TVynTableState::dsBrowse) return true;
  if (FState == TVynTableState::dsInactive) {
    Error = "The table is not open";
    return false;
  }
  const std::string T = QuoteIdentifier(FTableName);
  if (FState == TVynTableState::dsEdit) {
    std::string Sql = "UPDATE " + T + " SET ";
    for (std::size_t i = 0; i < FFields.size(); ++i)
      Sql += (i ? ", " : "") + QuoteIdentifier(FFields[i].Name) + "=?" + std::to_string(i + 1);
    // SQL demands at least one assignment, so a table without fields sets the order value to
    // itself.
    if (FFields.empty()) Sql += QuoteIdentifier(OrderColumn) + "=" + QuoteIdentifier(OrderColumn);
    // The fields take ?1 to ?N and the id follows them: with three fields it is ?4.
    Sql += " WHERE " + QuoteIdentifier(IdColumn) + "=?" + std::to_string(FFields.size() + 1);
    TStatement S(FDb, Sql);
    if (!S) {
      Error = "Cannot write to " + FFileName + ": " + DbError(FDb);
      return false;
    }
    for (std::size_t i = 0; i < FFields.size(); ++i)
      BindValue(S.get(), static_cast<int>(i + 1), FFields[i], FBuffer[i]);
    sqlite3_bind_int64(S.get(), static_cast<int>(FFields.size() + 1), Bookmark());
    if (sqlite3_step(S.get()) != SQLITE_DONE) {
      Error = "Cannot write to " + FFileName + ": " + DbError(FDb);
      return false;
    }
    FState = TVynTableState::dsBrowse;
    // Reads the record back, so the buffer shows what was stored: a Boolean set as 5 is now 1.
    LoadCurrent();
    DataChanged();
    return true;
  }

  // A new record: its order value, room made for it when it goes before an existing record.
  const bool AtEnd = FInsertAt >= RecordCount();
  if (!Exec("BEGIN", Error)) return false;
  // Builds the message before the ROLLBACK, which would replace the connection's error text.
  auto Rollback = [&](const std::string& Why) {
    Error = Why + ": " + DbError(FDb);
    std::string Ignored;
    Exec("ROLLBACK", Ignored);
    return false;
  };
  sqlite3_int64 Order = 1;
  {
    // At the end the new value is the highest plus one, and 1 in an empty table. Otherwise it is
    // the value of the record that is to follow the new one.
    TStatement O(FDb, AtEnd ? "SELECT COALESCE(MAX(" + QuoteIdentifier(OrderColumn) + "), 0) + 1 FROM " + T
                            : "SELECT " + QuoteIdentifier(OrderColumn) + " FROM " + T + " WHERE " +
                                  QuoteIdentifier(IdColumn) + "=?1");
    if (!O) return Rollback("Cannot write to " + FFileName);
    if (!AtEnd) sqlite3_bind_int64(O.get(), 1, FRows[static_cast<std::size_t>(FInsertAt)]);
    if (sqlite3_step(O.get()) != SQLITE_ROW) return Rollback("Cannot write to " + FFileName);
    Order = sqlite3_column_int64(O.get(), 0);
  }
  // With order values 1, 2, 3 and an insert before the second record, Order is 2: the values 2 and
  // 3 become 3 and 4, and the new record takes 2. The transaction keeps this shift from staying
  // behind when the insert fails.
  if (!AtEnd) {
    TStatement Shift(FDb, "UPDATE " + T + " SET " + QuoteIdentifier(OrderColumn) + "=" +
                              QuoteIdentifier(OrderColumn) + "+1 WHERE " +
                              QuoteIdentifier(OrderColumn) + ">=?1");
    if (!Shift) return Rollback("Cannot write to " + FFileName);
    sqlite3_bind_int64(Shift.get(), 1, Order);
    if (sqlite3_step(Shift.get()) != SQLITE_DONE) return Rollback("Cannot write to " + FFileName);
  }
  const std::string Sql = InsertSql();
  {
    TStatement S(FDb, Sql);
    if (!S) return Rollback("Cannot write to " + FFileName);
    sqlite3_bind_int64(S.get(), 1, Order);
    for (std::size_t i = 0; i < FFields.size(); ++i)
      BindValue(S.get(), static_cast<int>(i + 2), FFields[i], FBuffer[i]);
    if (sqlite3_step(S.get()) != SQLITE_DONE) return Rollback("Cannot write to " + FFileName);
  }
  if (!Exec("COMMIT", Error)) return Rollback("Cannot write to " + FFileName);
  const TVynBookmark Id = sqlite3_last_insert_rowid(FDb);
  const int At = std::clamp(FInsertAt, 0, RecordCount());
  // Done after the commit, so a failed insert leaves no id in the list without a record behind it.
  FRows.insert(FRows.begin() + At, Id);
  FState = TVynTableState::dsBrowse;
  SetPosition(At);
  DataChanged();
  return true;
}

// During an insert this only drops the unsaved record. Otherwise the record after the deleted one
// becomes current, or the new last one when the end was deleted.
bool TVynTable::Delete() {
  if (FState == TVynTableState::dsInsert) {
    Cancel();
    return true;
  }
  Cancel();
  if (FRecNo < 0) return false;
  const int Pos = FRecNo;
  if (!DeleteRecords({Bookmark()})) return false;
  SetPosition(Pos);
  return true;
}

// Deletes all given records in one transaction or none. An id that is not in the file deletes
// nothing and is no error.
bool TVynTable::DeleteRecords(const std::vector<TVynBookmark>& Records) {
  if (!Active()) return false;
  Cancel();
  std::string Error;
  if (!CheckIntact(Error)) {
    Fail(Error);
    return false;
  }
  if (!Exec("BEGIN", Error)) {
    Fail(Error);
    return false;
  }
  TStatement S(FDb, "DELETE FROM " + QuoteIdentifier(FTableName) + " WHERE " +
                        QuoteIdentifier(IdColumn) + "=?1");
  bool Ok = static_cast<bool>(S);
  for (std::size_t i = 0; Ok && i < Records.size(); ++i) {
    sqlite3_reset(S.get());
    sqlite3_bind_int64(S.get(), 1, Records[i]);
    Ok = sqlite3_step(S.get()) == SQLITE_DONE;
  }
  if (!Ok || !Exec("COMMIT", Error)) {
    // The reason is reported before the ROLLBACK, which reuses both Error and the connection's
    // error text.
    Fail("Cannot delete records of " + FFileName + ": " + DbError(FDb));
    Exec("ROLLBACK", Error);
    return false;
  }
  // The position number is kept, not the record: at position 5, deleting the record at position 2
  // leaves the cursor at 5, where the former number 6 now stands.
  const int Pos = FRecNo;
  for (TVynBookmark B : Records) std::erase(FRows, B);
  SetPosition(Pos);
  DataChanged();
  return true;
}

// Removes the records and keeps the fields. One statement outside a transaction is complete or
// undone by itself, so no BEGIN is needed.
bool TVynTable::EmptyTable(std::string& Error) {
  if (!Active()) {
    Error = "The table is not open";
    return false;
  }
  Cancel();
  if (!CheckIntact(Error)) return false;
  const std::string Sql = "DELETE FROM " + QuoteIdentifier(FTableName);
  if (!Exec(Sql.c_str(), Error)) return false;
  FRows.clear();
  SetPosition(-1);
  DataChanged();
  return true;
}

// ---- whole tables ---------------------------------------------------------------------------------

bool TVynTable::AppendRecordsFrom(TVynTable& Source, const TVynTableProgress& Progress,
                                  std::string& Error) {
  return AppendRecordsFrom(Source, Source.FRows, Progress, Error);
}

bool TVynTable::AppendRecordsFrom(TVynTable& Source, const std::vector<TVynBookmark>& Records,
                                  const TVynTableProgress& Progress, std::string& Error) {
  // Fields are matched by name, and records are added in batches of ChunkSize, each its own
  // transaction. When a later batch fails or the caller stops, the earlier ones stay in the table.
  if (!Active() || !Source.Active()) {
    Error = "The table is not open";
    return false;
  }
  Cancel();
  // The source is read through its own cursor, so a pending edit there is dropped, and its
  // position is put back at the end.
  Source.Cancel();
  if (!CheckIntact(Error)) return false;
  // Field i of this table takes Source's field Map[i] (-1: stays empty).
  std::vector<int> Map(FFields.size(), -1);
  for (std::size_t i = 0; i < FFields.size(); ++i) Map[i] = Source.FindField(FFields[i].Name);
  const std::vector<TVynBookmark> Todo = Records;  // Records may be Source's own list
  const std::string T = QuoteIdentifier(FTableName);
  const std::string Sql = InsertSql();
  const int SourcePos = Source.FRecNo;
  bool Ok = true;
  for (std::size_t Done = 0; Ok && Done < Todo.size(); Done += ChunkSize) {
    if (!Exec("BEGIN", Error)) return false;
    sqlite3_int64 Order = 1;
    {
      // Asked once per batch inside its transaction; the records of the batch then count up from
      // it, which keeps them in the order of the list.
      TStatement O(FDb, "SELECT COALESCE(MAX(" + QuoteIdentifier(OrderColumn) + "), 0) + 1 FROM " + T);
      if (O && sqlite3_step(O.get()) == SQLITE_ROW) Order = sqlite3_column_int64(O.get(), 0);
    }
    TStatement S(FDb, Sql);
    Ok = static_cast<bool>(S);
    std::vector<TVynBookmark> Added;
    for (std::size_t k = Done; Ok && k < std::min(Todo.size(), Done + ChunkSize); ++k) {
      const int P = Source.PositionOf(Todo[k]);
      // An id the source no longer lists is skipped, so fewer records than asked for may be added
      // without an error.
      if (P < 0) continue;
      Source.SetPosition(P);
      sqlite3_reset(S.get());
      // Fields without a counterpart in the source are never bound and so are stored as null.
      sqlite3_clear_bindings(S.get());
      sqlite3_bind_int64(S.get(), 1, Order++);
      for (std::size_t i = 0; i < FFields.size(); ++i) {
        if (Map[i] < 0) continue;
        TVynValue V = Source.Value(Map[i]);
        const TVynField& From = Source.FFields[static_cast<std::size_t>(Map[i])];
        // Text going into a number or Boolean field is parsed, and becomes null when it is no
        // number. The other way round a number is written out as text, a Boolean as its 0 or 1.
        if (!V.Null && From.Kind == TVynFieldKind::fkString &&
            FFields[i].Kind != TVynFieldKind::fkString) {
          double D = 0;
          V.Null = !TryStrToFloat(V.Text, D);
          V.Number = D;
        } else if (!V.Null && From.Kind != TVynFieldKind::fkString &&
                   FFields[i].Kind == TVynFieldKind::fkString) {
          V.Text = FloatToStr(V.Number);
        }
        // The size of this table's field counts, not that of the source, so longer text is
        // shortened.
        if (FFields[i].Kind == TVynFieldKind::fkString)
          V.Text = std::string(FirstCharacters(V.Text, static_cast<std::size_t>(FFields[i].Size)));
        BindValue(S.get(), static_cast<int>(i + 2), FFields[i], V);
      }
      Ok = sqlite3_step(S.get()) == SQLITE_DONE;
      if (Ok) Added.push_back(sqlite3_last_insert_rowid(FDb));
    }
    if (!Ok || !Exec("COMMIT", Error)) {
      Error = "Cannot append records to " + FFileName + ": " + DbError(FDb);
      std::string Ignored;
      Exec("ROLLBACK", Ignored);
      Ok = false;
      break;
    }
    // The ids join the list only after the commit, so a batch rolled back leaves no trace in it.
    FRows.insert(FRows.end(), Added.begin(), Added.end());
    // Called after each batch with the percentage done; true stops the copy. For 250 records it is
    // called with 40, 80 and 100.
    if (Progress &&
        Progress(100.0 * static_cast<double>(std::min(Todo.size(), Done + ChunkSize)) /
                 static_cast<double>(Todo.size()))) {
      Error = "Cancelled";
      Ok = false;
    }
  }
  Source.SetPosition(SourcePos);
  // A table that was empty goes to its first record; otherwise the cursor stays where it was.
  SetPosition(FRecNo < 0 ? 0 : FRecNo);
  DataChanged();
  return Ok;
}

// Copies fields and records into a new file, in the order of Records, or all of them when that is
// null. The work is done under a temporary name, so an existing file stays whole until the copy is
// complete.
bool TVynTable::CopyToFile(const std::string& AFileName, const std::vector<TVynBookmark>* Records,
                           const TVynTableProgress& Progress, std::string& Error) {
  if (!Active()) {
    Error = "Cannot save an empty table";
    return false;
  }
  const std::string Tmp = NewTemporaryFile(AFileName, Error);
  if (Tmp.empty()) return false;
  // Copies only name, kind and size of each field; the display settings are not part of the file.
  std::vector<TVynFieldDef> Defs(FFields.begin(), FFields.end());
  bool Ok = InitDatabase(Tmp, FTableName, Defs, Error);
  if (Ok) {
    TVynTable Target(FTableName);
    Target.FFileName = Tmp;
    Ok = Target.Open(Error) &&
         (Records ? Target.AppendRecordsFrom(*this, *Records, Progress, Error)
                  : Target.AppendRecordsFrom(*this, Progress, Error));
    // Must come before the rename: closing folds the write-ahead log into the file, and that log
    // is named after the temporary file.
    Target.Close();
  }
  // Replaces an existing file in one step, where CreateTable uses link to refuse one.
  if (Ok && ::rename(Tmp.c_str(), AFileName.c_str()) != 0) {
    Error = "Cannot write " + AFileName + ": " + std::strerror(errno);
    Ok = false;
  }
  if (!Ok) ::unlink(Tmp.c_str());
  return Ok;
}

}  // namespace vyn
