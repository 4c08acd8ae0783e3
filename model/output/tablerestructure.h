// Editing the field list of an existing table file: the fields are loaded as descriptors, the
// caller adds, deletes, renames, retypes and reorders them, and saving restructures the file in
// one transaction with its data kept.
//
// A descriptor keeps the number its field had when the structure was loaded (1..N); saving finds
// each kept field's data by that number, so a renamed field keeps its values and a retyped one has
// each value converted. Fields no longer in the list are dropped, fields with operation add are
// new (empty in every record). Saving refuses the whole change, and leaves the file untouched,
// when a name is blank, reserved, over 31 characters or taken twice, a type is unknown, or a value
// cannot be converted to its field's new type without loss (the field, row and value are named).
// Subtype and units are kept with a descriptor only: setting them alone changes nothing in the
// file, and saving then leaves it as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyn {

class TVynTable;

class TTableRestructure {
 public:
  // What saving does with a field; numbered as the operation codes printed by PrintStructure.
  enum TRestructureOp : int { opNone = 0, opAdd = 1, opModify = 3 };

  // Type codes of a descriptor: the three kinds a table holds.
  static constexpr std::uint16_t TextType = 1;
  static constexpr std::uint16_t BooleanType = 4;
  static constexpr std::uint16_t FloatType = 7;
  static constexpr std::size_t MaxNameLength = 31;  // characters

  struct TFieldDesc {
    std::uint16_t FieldNumber = 0;  // 1-based; a loaded field's number in the table as loaded
    std::string Name;
    std::uint16_t Type = 0;
    std::uint16_t SubType = 0;  // kept with the descriptor; the table file has no such setting
    std::uint16_t Units = 0;    // idem
    // Characters of a text field (0: 255); 0 for the other kinds. Wider than the other members:
    // a table another tool wrote may declare any length.
    std::uint32_t Length = 0;
  };

  TTableRestructure() = default;
  virtual ~TTableRestructure() { DestroyFieldDescriptors(); }
  TTableRestructure(const TTableRestructure&) = delete;
  TTableRestructure& operator=(const TTableRestructure&) = delete;

  // Drops the previous descriptors, opens the table when it is closed and loads one descriptor
  // (operation none) per field, numbered 1 to N. A table that cannot be read leaves no structure
  // and answers false; DetailError names the table and the reason.
  bool LoadTableStructure(TVynTable& Table);
  void DestroyFieldDescriptors();
  bool Loaded() const { return FLoaded; }

  // Appends an empty descriptor with field number N + 1 and operation add; its index, or -1
  // before a structure was loaded.
  int AddField();
  // False without a structure or for an index outside 0..N-1; the following descriptors move up.
  bool DeleteField(int Index);
  // Moves a descriptor to another place in the field order; false for an index out of range.
  bool MoveField(int From, int To);
  // The index of the field of that name (ASCII case ignored), searching from the last one back;
  // -1 when none.
  int FindField(std::string_view Name) const;

  // An empty name or 0 for an index out of range.
  std::string GetFieldName(int Index) const;
  std::uint16_t GetFieldType(int Index) const;
  std::uint16_t GetFieldSubType(int Index) const;
  std::uint16_t GetFieldUnits(int Index) const;
  std::uint32_t GetFieldLength(int Index) const;
  // The entry, or nullptr for an index out of range.
  const TFieldDesc* GetField(int Index) const;
  const TRestructureOp* GetOperation(int Index) const;

  // Nothing for an index out of range; otherwise the value is stored and the field's operation
  // becomes modify, unless it is add.
  void SetFieldName(int Index, std::string_view Value);
  void SetFieldType(int Index, std::uint16_t Value);
  void SetFieldSubType(int Index, std::uint16_t Value);
  void SetFieldUnits(int Index, std::uint16_t Value);
  void SetFieldLength(int Index, std::uint32_t Value);

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  // Whether saving would change the table: a field added, deleted, moved, renamed or retyped.
  bool Changed() const;

  // Restructures the table file (the table the structure was loaded from) in one transaction.
  // The table is opened when it is closed and closed again afterwards. False when refused or
  // failed: the file is as before and DetailError tells why. True when the file was
  // restructured; should the table then fail to read the new file, it is left closed and
  // DetailError says so (the descriptors describe the file as it now is).
  bool SaveTableStructure(TVynTable& Table);

  // "# - Op - Type - Name" and a line per field: number, operation (hexadecimal), type and
  // subtype, name.
  std::string StructureText() const;
  // Shows StructureText in a message box (a diagnostic view).
  void PrintStructure() const;
  // The last load or save that failed, naming the table and the failed change; empty after one
  // that succeeded.
  const std::string& DetailError() const { return FError; }

 protected:
  // Reads the restructured file into the open table (its fields and record order).
  virtual bool ReloadTable(TVynTable& Table, std::string& Why);

 private:
  TFieldDesc* Desc(int Index);
  void Touch(int Index);
  bool Fail(const std::string& Change, const std::string& Why);
  bool CheckDescriptors();
  bool Reshapes(std::size_t Index) const;
  std::string ChangeOf(std::size_t Index) const;
  bool OnlyAppends() const;
  bool Apply(TVynTable& Table);

  std::vector<TFieldDesc> FFields;
  std::vector<TRestructureOp> FOperations;
  bool FLoaded = false;
  // The table as loaded: its file, SQL name and fields, by field number - 1.
  std::string FFileName, FTableName;
  std::vector<TFieldDesc> FLoadedFields;
  std::string FError;
};

}  // namespace vyn
