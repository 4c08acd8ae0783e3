// A table of records kept in its own SQLite database file: the store of the result tables, the
// graph templates and the security-marking phrase lists.
//
// One file holds one table. The file is an ordinary SQLite 3 database, so results can be read
// with any SQLite tool (for example `sqlite3 run.DB "SELECT * FROM Results"`). Besides the table
// it carries:
//  - the application id 0x56796E54 ("VynT") in its header, by which Open recognises our files;
//  - a hidden column "#Order" (INTEGER) that keeps the record order, so that a record can be
//    inserted in the middle (a break row at the cursor) while the other columns stay as the user
//    sees them. It is not one of the table's fields: field numbers count without it.
//
// Field kinds: 64-bit float (REAL), text of a given maximum length (TEXT; longer text is cut on
// writing, never inside a UTF-8 character) and Boolean (INTEGER 0/1).
//
// Empty and NaN in a float field. SQLite stores a bound NaN as NULL, which would make a failed
// calculated value indistinguishable from a value that was never written (a break row, a field a
// run did not output). Here an empty field is SQL NULL, and NaN is stored as the text 'NaN' in the
// REAL column; reading gives NaN back. Infinities are stored as SQLite's own Inf REAL values. A
// text a foreign tool wrote into a float field reads as its number when it is one, else as NaN.
//
// Every identifier that reaches SQL is quoted (doubling embedded quotes) and every value is bound;
// field names come from users and from files. Files opened here may come from anywhere: they are
// opened with SQLite's defensive settings (no trusted schema, no writable schema) and a file that
// is not one of ours is refused with a message naming what is wrong.
//
// Records are reached through a cursor as the table views and the report need them: a position
// (RecNo), a current-record buffer that Edit/Append/Insert change and Post writes, bookmarks (the
// record's stable id) and whole-table operations (empty, delete a set of records, append another
// table's records by field name, copy to a new file).
//
// The cursor is also the dataset the graphs draw (TDataSet): a graph bound to a table through a
// data source walks the same cursor as the table view and is told of every change of the table's
// content or state (opening, closing, posting, deleting, restructuring); moving the cursor is no
// change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/dataset.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vyn {

enum class TVynFieldKind { fkFloat, fkString, fkBoolean };

struct TVynFieldDef {
  std::string Name;
  TVynFieldKind Kind = TVynFieldKind::fkFloat;
  int Size = 0;  // characters, text fields only
};

// A field of an open table: its definition and the display settings the views use (kept in
// memory while the table is open: the file stores definitions only).
struct TVynField : TVynFieldDef {
  std::string DisplayFormat;
  std::string DisplayLabel;  // empty: the field name
  int Tag = 0;               // free for the legend and carpet analysis
  const std::string& Label() const { return DisplayLabel.empty() ? Name : DisplayLabel; }
  bool IsNumeric() const { return Kind == TVynFieldKind::fkFloat; }
};

// A field value of the current record.
struct TVynValue {
  bool Null = true;
  double Number = 0;  // float and Boolean fields
  std::string Text;   // text fields
};

using TVynTableState = TDataSetState;

using TVynBookmark = std::int64_t;  // a record's id; stays valid while the record exists

// Reports the share done (0..100) of a long operation; answering true cancels it.
using TVynTableProgress = std::function<bool(double Percent)>;

class TVynTable : public TDataSet {
 public:
  // TableName is the SQL name of the table inside the file ("Results" for result tables).
  explicit TVynTable(std::string TableName = "Results");
  ~TVynTable() override;
  TVynTable(const TVynTable&) = delete;
  TVynTable& operator=(const TVynTable&) = delete;

  static constexpr int MaxFields = 255;
  static constexpr const char* OrderColumn = "#Order";
  static constexpr std::uint32_t ApplicationId = 0x56796E54;  // "VynT"

  // ---- the file --------------------------------------------------------------------------------
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value);
  // The file (closes an open table when it changes).
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);
  bool FileExists() const;
  // Creates the file with these fields. Refused (false, Error set) when the file exists, a name is
  // empty, holds a control character or repeats another (without regard to case), or more than
  // MaxFields are given. The file appears whole or not at all.
  bool CreateTable(const std::vector<TVynFieldDef>& Fields, std::string& Error);
  // Opens the file; false with the reason when it is missing, unreadable or not one of ours.
  bool Open(std::string& Error);
  // The same for a table that must hold the Required fields (names without regard to case, each
  // of its kind): a file that lacks one is refused, naming the file and the field, before anything
  // of it is changed.
  bool Open(std::string& Error, const std::vector<TVynFieldDef>& Required);
  bool Open();
  void Close();
  bool Active() const { return FDb != nullptr; }
  TVynTableState State() const override { return FState; }
  // The last error of an operation that answers false.
  const std::string& LastError() const { return FLastError; }
  // Whether the open file passes SQLite's integrity check. A file whose index disagrees with its
  // records (a damaged disk, a tool that edited it) reads, but rewriting it would carry the damage
  // into the new file: every change that rewrites the file (restructuring, appending a table,
  // deleting records) asks first and refuses a damaged file, which it leaves as it is. The whole
  // file is checked once while the table is open. False with Error naming the file and what is
  // wrong with it.
  bool CheckIntact(std::string& Error);

  // ---- fields ----------------------------------------------------------------------------------
  int FieldCount() const override { return static_cast<int>(FFields.size()); }
  std::string FieldName(int Index) const override;
  // The display label of the field (the name unless the views gave it another).
  std::string DisplayName(int Index) const override;
  // Float fields are ftFloat, text fields ftString, Boolean fields ftBoolean.
  TFieldType FieldType(int Index) const override;
  TVynField& Field(int Index) { return FFields[static_cast<std::size_t>(Index)]; }
  const TVynField& Field(int Index) const { return FFields[static_cast<std::size_t>(Index)]; }
  const std::vector<TVynField>& Fields() const { return FFields; }
  // The field's index, names compared without regard to case (as SQL does); -1 when none.
  int FindField(std::string_view Name) const override;
  // Restructuring of an open table (through TTableRestructure), each in one transaction: on
  // failure the file is as before and the reason is in Error. Existing data are kept.
  bool AddField(const TVynFieldDef& Def, std::string& Error);
  // Several fields in one transaction (all or none).
  bool AddFields(const std::vector<TVynFieldDef>& Defs, std::string& Error);
  bool DeleteField(std::string_view Name, std::string& Error);

  // ---- the cursor ------------------------------------------------------------------------------
  int RecordCount() const override { return static_cast<int>(FRows.size()); }
  bool IsEmpty() const { return FRows.empty(); }
  // The current record's position from 0; -1 in an empty table.
  int RecNo() const { return FRecNo; }
  void First() override;
  void Last();
  void Next() override;  // past the last record: Eof
  void Prior();  // before the first: Bof
  void MoveTo(int Position);
  // Moves by Distance records; returns how far it moved.
  int MoveBy(int Distance);
  bool Eof() const override { return FEof; }
  bool Bof() const { return FBof; }
  TVynBookmark Bookmark() const;
  bool BookmarkValid(TVynBookmark B) const;
  // Goes to the record; a bookmark of a record that is gone leaves the cursor where it is.
  void GotoBookmark(TVynBookmark B) override;
  TVynBookmark GetBookmark() const override { return Bookmark(); }
  // Positions of the records, by bookmark; -1 for one that is gone.
  int PositionOf(TVynBookmark B) const;
  // The stored values of the record at Position without moving the cursor (views read the rows
  // they show this way); false for a position outside the table, or a record a damaged file
  // cannot give.
  bool ReadRecord(int Position, std::vector<TVynValue>& Values) const;

  // ---- the current record ------------------------------------------------------------------------
  const TVynValue& Value(int Field) const;
  bool IsNull(int Field) const override { return Value(Field).Null; }
  double AsFloat(int Field) const override;      // empty: 0
  std::int64_t AsInteger(int Field) const override;  // the number rounded; 0 when it is none
  std::string AsString(int Field) const override;  // text, or the number as text
  bool AsBoolean(int Field) const override;
  // Writing needs Edit, Append or Insert first.
  void SetFloat(int Field, double V);
  void SetString(int Field, std::string_view V);
  void SetBoolean(int Field, bool V);
  void SetNull(int Field);
  // By name; false when there is no such field.
  bool SetFloatByName(std::string_view Name, double V);

  // ---- changing records --------------------------------------------------------------------------
  void Edit();
  // A new empty record after the last / before the current one; it becomes the current record
  // when posted.
  void Append();
  void Insert();
  bool Post(std::string& Error);
  bool Post();
  void Cancel();
  // Deletes the current record; the cursor stays at the same position (the next record).
  bool Delete();
  // Deletes the records, by bookmark, in one transaction.
  bool DeleteRecords(const std::vector<TVynBookmark>& Records);
  // Deletes every record.
  bool EmptyTable(std::string& Error);

  // ---- whole tables ------------------------------------------------------------------------------
  // Appends every record of Source (an open table) in its order, field values mapped by field name
  // (without regard to case): fields only Source has are dropped, fields it lacks stay empty.
  // Records are moved in chunks of 100, each chunk one transaction; Progress is asked after each
  // chunk. Returns false when cancelled or failed (the chunks already moved stay).
  bool AppendRecordsFrom(TVynTable& Source, const TVynTableProgress& Progress, std::string& Error);
  bool AppendRecordsFrom(TVynTable& Source, const std::vector<TVynBookmark>& Records,
                         const TVynTableProgress& Progress, std::string& Error);
  // Writes a new file with this table's fields and the given records (all when Records is empty
  // and All is set). The file appears whole (written under a temporary name, then renamed); an
  // existing file of that name is replaced only after the copy succeeded.
  bool CopyToFile(const std::string& AFileName, const std::vector<TVynBookmark>* Records,
                  const TVynTableProgress& Progress, std::string& Error);

 private:
  friend class TTableRestructure;  // rewrites the table's file and reloads its structure
  bool Exec(const char* Sql, std::string& Error);
  bool LoadStructure(std::string& Error);
  bool LoadRows(std::string& Error);
  // Whether FRows (read through the order index) lists every record of the table.
  bool RowsHoldEveryRecord() const;
  void LoadCurrent();
  void ClearBuffer();
  void SetPosition(int Position);
  std::string SelectList() const;
  std::string InsertSql() const;
  void Fail(std::string Error) { FLastError = std::move(Error); }
  // The result of a call that reports through Error, its reason kept for LastError.
  bool Remember(bool Ok, const std::string& Error) {
    if (!Ok) Fail(Error);
    return Ok;
  }
  void FinalizeStatements();
  bool CheckWritable(int Field) const;

  std::string FTableName;
  std::string FFileName;
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FSelectRow = nullptr;
  std::vector<TVynField> FFields;
  std::vector<TVynBookmark> FRows;  // record ids in record order
  std::vector<TVynValue> FBuffer;   // the current record (or the one being edited)
  int FRecNo = -1;
  bool FEof = true, FBof = true;
  TVynTableState FState = TVynTableState::dsInactive;
  int FInsertAt = -1;  // Insert: the position the new record takes
  bool FIntact = false;  // the open file passed the integrity check
  std::string FLastError;
};

// Opens the table when its file name is set and names an existing file; false otherwise (the
// table stays closed). Name (what the table is called in messages) is not used.
bool OpenTable(TVynTable& Table, const std::string& Name);

// Whether a process holds the table file open, as SQLite's lock on it tells: an open connection
// keeps a lock on the file while it lives (write-ahead log), and a process that ended, however it
// ended, holds none. Asked by taking the file's lock for a moment without waiting; nothing is
// changed. kUnknown for a file that cannot be opened as a database (not one, no right to it).
enum class TTableFileUse { kFree, kHeld, kUnknown };
TTableFileUse TableFileUse(const std::string& Path);

// The SQL form of an identifier: in double quotes, embedded double quotes doubled.
std::string QuoteIdentifier(std::string_view Name);

}  // namespace vyn
