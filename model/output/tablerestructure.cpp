/*
 * Changes the fields of a result table in its SQLite file while keeping the rows. Loading turns
 * the table's fields into descriptors numbered by their place from 1; the edits then work on those
 * descriptors and a parallel list of operations in memory, and the file stays untouched until
 * SaveTableStructure. Saving checks the descriptors, then Apply compares them with the open table
 * and the file and, in one transaction, either adds columns at the end or copies the rows into a
 * new table that takes the old name. A descriptor keeps its field number when moved, as that
 * number is its link to the stored column.
 */
#include "model/output/tablerestructure.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "kernel/thermo/vyntypes.h"
#include "model/output/vyntable.h"
#include "model/output/vyntablesql.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

using namespace tablesql;

namespace {

using TDesc = TTableRestructure::TFieldDesc;

// FieldOf makes the opposite step, so a new kind needs a case in both, in KnownType and in
// ConvertValue.
std::uint16_t TypeOf(TVynFieldKind Kind) {
  switch (Kind) {
    case TVynFieldKind::fkString: return TTableRestructure::TextType;
    case TVynFieldKind::fkBoolean: return TTableRestructure::BooleanType;
    case TVynFieldKind::fkFloat: break;
  }
  return TTableRestructure::FloatType;
}

// SetFieldType stores whatever number it is given, and FieldOf turns a number it does not know
// into a float field. CheckDescriptors therefore asks here before anything is written.
bool KnownType(std::uint16_t Type) {
  return Type == TTableRestructure::TextType || Type == TTableRestructure::BooleanType ||
         Type == TTableRestructure::FloatType;
}

// An unknown number still gets a wording, 9 becoming "type 9", because CheckDescriptors names the
// type it refuses.
std::string TypeName(std::uint16_t Type) {
  switch (Type) {
    case TTableRestructure::TextType: return "text";
    case TTableRestructure::BooleanType: return "Boolean";
    case TTableRestructure::FloatType: return "float";
    default: return "type " + std::to_string(Type);
  }
}

// The size of a text field whose descriptor has length 0. Lengths 0 and 255 thus mean the same
// field, and changing one to the other rewrites nothing.
constexpr int DefaultTextLength = 255;

// The field a descriptor stands for in the table.
TVynField FieldOf(const TDesc& D) {
  TVynField F;
  F.Name = D.Name;
  F.Kind = D.Type == TTableRestructure::TextType      ? TVynFieldKind::fkString
           : D.Type == TTableRestructure::BooleanType ? TVynFieldKind::fkBoolean
                                                      : TVynFieldKind::fkFloat;
  // Size is set for text alone, so a length given to a float or Boolean descriptor has no effect
  // on the file. The length is unsigned and is capped at INT_MAX, or a large one would turn
  // negative as an int.
  if (F.Kind == TVynFieldKind::fkString)
    F.Size = D.Length == 0 ? DefaultTextLength
                           : static_cast<int>(std::min<std::uint32_t>(D.Length, INT_MAX));
  return F;
}

// Number is the field's place counted from 1, not its index. A negative text size becomes length
// 0, which FieldOf reads as the default length.
TDesc DescOf(const TVynField& F, int Number) {
  TDesc D;
  D.FieldNumber = static_cast<std::uint16_t>(Number);
  D.Name = F.Name;
  D.Type = TypeOf(F.Kind);
  if (F.Kind == TVynFieldKind::fkString) D.Length = static_cast<std::uint32_t>(std::max(F.Size, 0));
  return D;
}

std::string Quoted(std::string_view S) { return "\"" + std::string(S) + "\""; }

// A stored value as a message shows it.
std::string ValueText(const TVynValue& V, const TVynField& F) {
  if (F.Kind != TVynFieldKind::fkString) return FloatToStr(V.Number);
  constexpr std::size_t Shown = 60;
  const std::string_view Cut = FirstCharacters(V.Text, Shown);
  // The dots appear only when something was cut off, so a short text is shown exactly as stored.
  return Quoted(Cut) + (Cut.size() < V.Text.size() ? "..." : "");
}

// The value V of a field of kind From as a value of field To; false with the reason when it has
// none there that keeps it.
bool ConvertValue(const TVynValue& V, const TVynField& From, const TVynField& To, TVynValue& Out,
                  std::string& Why) {
  Out = TVynValue{};
  // A null stays null whatever the two kinds are, so empty cells never stop a conversion.
  if (V.Null) return true;
  Out.Null = false;
  const bool FromText = From.Kind == TVynFieldKind::fkString;
  switch (To.Kind) {
    case TVynFieldKind::fkFloat:
      if (!FromText) {
        Out.Number = V.Number;
      } else if (TrimView(V.Text).empty()) {
        // Blank text turns into an empty number instead of 0 or a refusal.
        Out.Null = true;
      } else if (!TryStrToFloat(V.Text, Out.Number)) {
        Why = "is no number";
        return false;
      }
      return true;
    case TVynFieldKind::fkBoolean:
      // Blanks around the word are ignored and blank text becomes null. " 1 " gives 1, while "2"
      // is refused and with it the whole save.
      if (FromText) {
        const std::string_view T = TrimView(V.Text);
        if (T.empty())
          Out.Null = true;
        else if (SameText(T, "True") || T == "1")
          Out.Number = 1;
        else if (SameText(T, "False") || T == "0")
          Out.Number = 0;
        else {
          Why = "is neither True nor False";
          return false;
        }
      } else if (V.Number == 0 || V.Number == 1) {
        // A float column can become Boolean only if its values are 0, 1 or null; 0.5 has no
        // Boolean that keeps it.
        Out.Number = V.Number;
      } else {
        Why = "is neither 0 nor 1";
        return false;
      }
      return true;
    case TVynFieldKind::fkString:
      Out.Text = FromText                                 ? V.Text
                 : From.Kind == TVynFieldKind::fkBoolean ? (V.Number != 0 ? "True" : "False")
                                                         : FloatToRoundTripStr(V.Number);
      // The length is counted in characters, not bytes, and a text that is too long is refused,
      // not cut. With To.Size 4 a Boolean column converts while it holds True (4 characters) and
      // fails at the first False (5).
      if (Utf8Length(Out.Text) > static_cast<std::size_t>(To.Size)) {
        Why = "does not fit in " + std::to_string(To.Size) + " characters";
        return false;
      }
      return true;
  }
  return true;
}

// Where a field of the new structure takes its values from.
struct TColumnPlan {
  // The field as it will be in the saved table, with its new name, kind and size.
  TVynField To;
  int Source = -1;       // index of the field in the table as loaded; -1 for a new field
  bool Convert = false;  // each value goes through ConvertValue (else copied as stored)
  // Index into FFields, with which a value that cannot be converted is reported under its own
  // change through ChangeOf.
  std::size_t Desc = 0;  // the descriptor
};

// Rolls back at the end of its scope unless Commit succeeded, so that an early failure in Apply
// needs no clean-up of its own. It cannot be copied, since two owners would both end the same
// transaction.
class TTransaction {
 public:
  explicit TTransaction(sqlite3* Db) : FDb(Db) {}
  ~TTransaction() {
    if (FOpen) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  // IMMEDIATE takes SQLite's write lock at once. No other connection can then change the file
  // between the check of its fields and the rewrite.
  bool Begin(std::string& Error) { return FOpen = ExecOn(FDb, "BEGIN IMMEDIATE", Error); }
  bool Commit(std::string& Error) {
    // A failed commit leaves FOpen set, so the destructor still rolls the transaction back.
    if (!ExecOn(FDb, "COMMIT", Error)) return false;
    FOpen = false;
    return true;
  }

 private:
  sqlite3* FDb;
  bool FOpen = false;
};

// Whether the file still holds the fields the open table knows, by name and in order. Another
// table over the same file (a second window) may have restructured it meanwhile.
bool FileHoldsFieldsOf(sqlite3* Db, const std::string& TableName, const TVynTable& Table,
                       std::string& Why) {
  TStatement Info(Db, "SELECT name FROM pragma_table_info(?1)");
  if (!Info) {
    Why = DbError(Db);
    return false;
  }
  // SQLITE_TRANSIENT makes SQLite take its own copy of the name.
  sqlite3_bind_text(Info.get(), 1, TableName.c_str(), -1, SQLITE_TRANSIENT);
  int f = 0;
  bool Same = true;
  int Rc = SQLITE_DONE;
  while (Same && (Rc = sqlite3_step(Info.get())) == SQLITE_ROW) {
    const auto* N = reinterpret_cast<const char*>(sqlite3_column_text(Info.get(), 0));
    const std::string Name = N ? N : "";
    // The id and order columns belong to the storage and are not among the table's fields, so they
    // do not count in f.
    if (Name == IdColumn || Name == TVynTable::OrderColumn) continue;
    // The bound on f comes first: a column more in the file than the table knows is a difference,
    // not a read past the last field.
    Same = f < Table.FieldCount() && Table.Field(f).Name == Name;
    ++f;
  }
  // After a mismatch the loop stops with Rc still at SQLITE_ROW, which is no error; the result
  // code counts only when the names agreed to the end.
  if (Same && Rc != SQLITE_DONE) {
    Why = DbError(Db);
    return false;
  }
  // The count catches columns missing at the end. If the table knows 5 fields and the file has the
  // first 4 of them, Same is still true but f is 4.
  if (!Same || f != Table.FieldCount()) {
    Why = "its fields changed since its structure was loaded (the file was changed elsewhere)";
    return false;
  }
  return true;
}

}  // namespace

// ---- descriptors ----------------------------------------------------------------------------------

void TTableRestructure::DestroyFieldDescriptors() {
  // FFields and FOperations run in parallel by index and are emptied together. With FLoaded false,
  // AddField and SaveTableStructure refuse until a structure is loaded again.
  FFields.clear();
  FOperations.clear();
  FLoadedFields.clear();
  FLoaded = false;
}

// A closed table is opened for the reading and closed again. On failure no descriptors are left
// and FError has the reason; the names are set before that because the message needs them.
bool TTableRestructure::LoadTableStructure(TVynTable& Table) {
  DestroyFieldDescriptors();
  FError.clear();
  FFileName = Table.FileName();
  FTableName = Table.TableName();
  const bool WasOpen = Table.Active();
  std::string Error;
  if (!WasOpen && !Table.Open(Error)) {
    FError = "Cannot read the structure of table " + Quoted(FTableName) + " in " + FFileName +
             ": " + Error;
    return false;
  }
  for (int i = 0; i < Table.FieldCount(); ++i) FLoadedFields.push_back(DescOf(Table.Field(i), i + 1));
  if (!WasOpen) Table.Close();
  // FLoadedFields stays as it was read, as the state that later edits are compared with; the edits
  // go to FFields.
  FFields = FLoadedFields;
  FOperations.assign(FFields.size(), opNone);
  FLoaded = true;
  return true;
}

// Null for an index outside the list. The setters and MoveField rely on it, so a failed FindField
// (-1) can be passed on and changes nothing.
TTableRestructure::TFieldDesc* TTableRestructure::Desc(int Index) {
  return Index >= 0 && Index < FieldCount() ? &FFields[static_cast<std::size_t>(Index)] : nullptr;
}

const TTableRestructure::TFieldDesc* TTableRestructure::GetField(int Index) const {
  return Index >= 0 && Index < FieldCount() ? &FFields[static_cast<std::size_t>(Index)] : nullptr;
}

const TTableRestructure::TRestructureOp* TTableRestructure::GetOperation(int Index) const {
  return Index >= 0 && Index < FieldCount() ? &FOperations[static_cast<std::size_t>(Index)]
                                            : nullptr;
}

int TTableRestructure::AddField() {
  if (!FLoaded) return -1;
  TFieldDesc D;
  // For an added field this number is no link to a stored column; opAdd says that it has none. Of
  // 5 loaded fields with one deleted, the next one added gets number 5, which a loaded field may
  // have too.
  D.FieldNumber = static_cast<std::uint16_t>(FFields.size() + 1);
  FFields.push_back(D);
  FOperations.push_back(opAdd);
  return FieldCount() - 1;
}

// The remaining descriptors keep their field numbers. Apply recognizes a dropped column by its
// number being used by no descriptor, so a field added and deleted again leaves no trace.
bool TTableRestructure::DeleteField(int Index) {
  if (!FLoaded || !Desc(Index)) return false;
  FFields.erase(FFields.begin() + Index);
  FOperations.erase(FOperations.begin() + Index);
  return true;
}

// To is the index the field has afterwards. In A B C D, moving 0 to 2 gives B C A D, and moving 3
// to 1 gives A D B C. The operation is not marked: a field number that differs from the place
// shows the move.
bool TTableRestructure::MoveField(int From, int To) {
  if (!Desc(From) || !Desc(To)) return false;
  if (From == To) return true;
  const auto Move = [&](auto& V) {
    auto Item = std::move(V[static_cast<std::size_t>(From)]);
    V.erase(V.begin() + From);
    V.insert(V.begin() + To, std::move(Item));
  };
  Move(FFields);
  Move(FOperations);
  return true;
}

int TTableRestructure::FindField(std::string_view Name) const {
  // Searches from the end, so the last of several equal names is found, as in FieldsInOutputOrder,
  // which must come to the same answer.
  for (int i = FieldCount() - 1; i >= 0; --i)
    if (SameText(FFields[static_cast<std::size_t>(i)].Name, Name)) return i;
  return -1;
}

std::string TTableRestructure::GetFieldName(int Index) const {
  const TFieldDesc* D = GetField(Index);
  return D ? D->Name : std::string();
}

std::uint16_t TTableRestructure::GetFieldType(int Index) const {
  const TFieldDesc* D = GetField(Index);
  return D ? D->Type : 0;
}

std::uint16_t TTableRestructure::GetFieldSubType(int Index) const {
  const TFieldDesc* D = GetField(Index);
  return D ? D->SubType : 0;
}

std::uint16_t TTableRestructure::GetFieldUnits(int Index) const {
  const TFieldDesc* D = GetField(Index);
  return D ? D->Units : 0;
}

std::uint32_t TTableRestructure::GetFieldLength(int Index) const {
  const TFieldDesc* D = GetField(Index);
  return D ? D->Length : 0;
}

// An added field stays opAdd when its name and type are set; as opModify it would be taken for a
// loaded field and looked up by its number. The index must be valid, which the setters check
// first.
void TTableRestructure::Touch(int Index) {
  TRestructureOp& Op = FOperations[static_cast<std::size_t>(Index)];
  if (Op != opAdd) Op = opModify;
}

void TTableRestructure::SetFieldName(int Index, std::string_view Value) {
  if (TFieldDesc* D = Desc(Index)) {
    D->Name = std::string(Value);
    Touch(Index);
  }
}

void TTableRestructure::SetFieldType(int Index, std::uint16_t Value) {
  if (TFieldDesc* D = Desc(Index)) {
    D->Type = Value;
    Touch(Index);
  }
}

void TTableRestructure::SetFieldSubType(int Index, std::uint16_t Value) {
  if (TFieldDesc* D = Desc(Index)) {
    D->SubType = Value;
    Touch(Index);
  }
}

void TTableRestructure::SetFieldUnits(int Index, std::uint16_t Value) {
  if (TFieldDesc* D = Desc(Index)) {
    D->Units = Value;
    Touch(Index);
  }
}

void TTableRestructure::SetFieldLength(int Index, std::uint32_t Value) {
  if (TFieldDesc* D = Desc(Index)) {
    D->Length = Value;
    Touch(Index);
  }
}

// Equal counts do not mean an equal structure: after one deletion and one addition the new field
// is still found by its operation.
bool TTableRestructure::Changed() const {
  if (FFields.size() != FLoadedFields.size()) return true;
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (Reshapes(i)) return true;
  return false;
}

// Whether saving descriptor Index changes the file: a new field, or a kept one moved, renamed, or
// given another type or text length. Subtype and units live in the descriptor alone; a field
// marked modified for them is as the file has it.
bool TTableRestructure::Reshapes(std::size_t Index) const {
  const TFieldDesc& D = FFields[Index];
  // The number also differs for fields that a deletion shifted. With field 2 of 4 deleted the
  // numbers are 1, 3, 4, and the last two count as moved.
  if (FOperations[Index] == opAdd || D.FieldNumber != Index + 1) return true;
  const std::size_t Source = static_cast<std::size_t>(D.FieldNumber) - 1;
  if (Source >= FLoadedFields.size()) return true;
  const TFieldDesc& Was = FLoadedFields[Source];
  // Sizes are compared through FieldOf, so that length 0 equals the default and lengths of fields
  // that are not text are ignored.
  return D.Name != Was.Name || D.Type != Was.Type || FieldOf(D).Size != FieldOf(Was).Size;
}

std::string TTableRestructure::StructureText() const {
  std::string S = "# - Op - Type - Name";
  char Line[64];
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    const TFieldDesc& D = FFields[i];
    std::snprintf(Line, sizeof Line, "%d - %x - %d %d - ", D.FieldNumber,
                  static_cast<unsigned>(FOperations[i]), D.Type, D.SubType);
    // The name is appended outside the fixed buffer, so a long one is not cut.
    S += "\n" + std::string(Line) + D.Name;
  }
  return S;
}

void TTableRestructure::PrintStructure() const { ShowMessage(StructureText()); }

// ---- saving ---------------------------------------------------------------------------------------

bool TTableRestructure::Fail(const std::string& Change, const std::string& Why) {
  // Sets the message and answers false, so that a caller can return it directly. Change may be
  // empty when no single change is to blame.
  FError = "Cannot restructure table " + Quoted(FTableName) + " in " + FFileName + ": " +
           (Change.empty() ? "" : Change + ": ") + Why;
  return false;
}

// What saving descriptor Index does, in words.
std::string TTableRestructure::ChangeOf(std::size_t Index) const {
  // A float field A renamed to B and made text reads: renaming field "A" to "B" and changing it
  // from float to text. A new text length is mentioned only when the type stayed text, and a mere
  // move gets the general wording at the end.
  const TFieldDesc& D = FFields[Index];
  if (FOperations[Index] == opAdd) return "adding field " + Quoted(D.Name);
  // Number 0 wraps round to the largest value here and is caught by the comparison below.
  const std::size_t Source = static_cast<std::size_t>(D.FieldNumber) - 1;
  if (Source >= FLoadedFields.size()) return "changing field " + Quoted(D.Name);
  const TFieldDesc& Was = FLoadedFields[Source];
  std::string S;
  if (D.Name != Was.Name) S = "renaming field " + Quoted(Was.Name) + " to " + Quoted(D.Name);
  std::string Retype;
  if (D.Type != Was.Type)
    Retype = "from " + TypeName(Was.Type) + " to " + TypeName(D.Type);
  else if (D.Type == TextType && FieldOf(D).Size != FieldOf(Was).Size)
    Retype = "from " + std::to_string(FieldOf(Was).Size) + " to " +
             std::to_string(FieldOf(D).Size) + " characters";
  if (!Retype.empty())
    S += S.empty() ? "changing field " + Quoted(D.Name) + " " + Retype : " and changing it " + Retype;
  return S.empty() ? "changing field " + Quoted(D.Name) : S;
}

// Sets FError and answers false when the descriptors cannot be saved.
bool TTableRestructure::CheckDescriptors() {
  if (FFields.size() > static_cast<std::size_t>(TVynTable::MaxFields))
    return Fail("", "Maximum table field count of 255 reached");
  // Marks the loaded fields already claimed, since two descriptors with one source would copy the
  // same column twice.
  std::vector<bool> Used(FLoadedFields.size(), false);
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    const TFieldDesc& D = FFields[i];
    const bool Added = FOperations[i] == opAdd;
    const std::size_t Source = static_cast<std::size_t>(D.FieldNumber) - 1;
    if (!Added && (D.FieldNumber == 0 || Source >= FLoadedFields.size() || Used[Source]))
      return Fail(ChangeOf(i), "field number " + std::to_string(D.FieldNumber) +
                                   " is no field of the table as loaded");
    if (!Added) Used[Source] = true;
    // Names the table had are kept as they are; a new or changed name must fit.
    if (Added || D.Name != FLoadedFields[Source].Name) {
      if (std::string Bad = BadFieldName(D.Name); !Bad.empty()) return Fail(ChangeOf(i), Bad);
      if (Utf8Length(D.Name) > MaxNameLength)
        return Fail(ChangeOf(i), "field name " + Quoted(D.Name) + " is longer than " +
                                     std::to_string(MaxNameLength) + " characters");
    }
    if (!KnownType(D.Type))
      return Fail(ChangeOf(i), "a table field cannot be of " + TypeName(D.Type) +
                                   " (text 1, Boolean 4, float 7)");
    // The message names the change that took a name twice, not a field that kept its name.
    for (std::size_t j = 0; j < i; ++j)
      if (SameText(FFields[j].Name, D.Name)) {
        // If the second field was renamed to the name of the untouched fifth, the clash is found
        // at i = 4 and j = 1. Operation i is opNone, so j is named as the change and the name
        // quoted is that of i.
        const std::size_t Culprit = FOperations[i] != opNone ? i : j;
        return Fail(ChangeOf(Culprit),
                    "field " + Quoted(FFields[Culprit == i ? j : i].Name) + " exists already");
      }
  }
  return true;
}

// Only new fields after the unchanged fields of the table, in their order: the table can take them
// without being rewritten.
bool TTableRestructure::OnlyAppends() const {
  // SQLite adds a column only at the end. With 3 loaded fields and 5 descriptors, the first 3 must
  // be as stored and the last 2 new; a new field moved in front of an old one needs the full copy.
  if (FFields.size() < FLoadedFields.size()) return false;
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (i < FLoadedFields.size() ? Reshapes(i) : FOperations[i] != opAdd) return false;
  return true;
}

bool TTableRestructure::SaveTableStructure(TVynTable& Table) {
  FError.clear();
  if (!FLoaded) return Fail("", "no structure was loaded");
  // Field numbers have a meaning only for the table they were loaded from, so another file or
  // table name is refused.
  if (Table.FileName() != FFileName || Table.TableName() != FTableName)
    return Fail("", "the structure was loaded from table " + Quoted(FTableName) + " in " +
                        FFileName + ", not from " + Quoted(Table.TableName()) + " in " +
                        Table.FileName());
  // Comes before the table is opened, so descriptors that cannot be saved leave it alone.
  if (!CheckDescriptors()) return false;
  const bool WasOpen = Table.Active();
  std::string Error;
  if (!WasOpen && !Table.Open(Error)) return Fail("", Error);
  // The result is held so that a table opened just for the save is closed after a failure too.
  const bool Ok = Apply(Table);
  if (!WasOpen) Table.Close();
  return Ok;
}

// Writes the checked descriptors to the file. True means that the file has the new structure, even
// when the table could not be read back; FError then says so and the table is closed, so a caller
// should look at FError after success as well.
bool TTableRestructure::Apply(TVynTable& Table) {
  // The table must still be as it was loaded: the field numbers refer to its fields.
  bool Same = Table.FieldCount() == static_cast<int>(FLoadedFields.size());
  for (int i = 0; Same && i < Table.FieldCount(); ++i) {
    const TDesc Now = DescOf(Table.Field(i), i + 1);
    const TDesc& Was = FLoadedFields[static_cast<std::size_t>(i)];
    Same = Now.Name == Was.Name && Now.Type == Was.Type && Now.Length == Was.Length;
  }
  if (!Same) return Fail("", "its fields changed since its structure was loaded");
  // Descriptors changed in subtype or units alone end here without a write.
  if (!Changed()) return true;
  if (std::string Damage; !Table.CheckIntact(Damage)) return Fail("", Damage);

  // One entry per new field, in the new order; the columns of the SELECT and INSERT below follow
  // it.
  std::vector<TColumnPlan> Plan;
  std::vector<std::string> Changes;
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    TColumnPlan P;
    P.To = FieldOf(FFields[i]);
    P.Desc = i;
    if (FOperations[i] != opAdd) {
      P.Source = FFields[i].FieldNumber - 1;
      const TVynField& From = Table.Field(P.Source);
      // Text made longer, say from 20 to 40 characters, is copied as stored. Made shorter, it goes
      // through ConvertValue, so that a value too long stops the save and is not cut.
      P.Convert = From.Kind != P.To.Kind ||
                  (From.Kind == TVynFieldKind::fkString && P.To.Size < From.Size);
    }
    // Fields that only changed place are not listed, or one deletion would name those shifted by
    // it too.
    if (FOperations[i] != opNone && Reshapes(i)) Changes.push_back(ChangeOf(i));
    Plan.push_back(std::move(P));
  }
  for (int f = 0; f < Table.FieldCount(); ++f)
    if (std::none_of(Plan.begin(), Plan.end(), [&](const TColumnPlan& P) { return P.Source == f; }))
      Changes.push_back("dropping field " + Quoted(Table.Field(f).Name));
  std::string AllChanges;
  for (const std::string& C : Changes) AllChanges += (AllChanges.empty() ? "" : ", ") + C;

  Table.Cancel();
  const int Pos = Table.RecNo();
  // SQLite refuses to drop a table that a statement is still reading, so the table's own
  // statements are ended first.
  Table.FinalizeStatements();
  sqlite3* Db = Table.FDb;
  const std::string T = QuoteIdentifier(FTableName);
  const std::string Id = QuoteIdentifier(IdColumn), Order = QuoteIdentifier(TVynTable::OrderColumn);
  std::string Why, Change;
  // Stale is set when the check of the file's fields fails; the recovery below then reads the rows
  // again and not just the structure.
  bool Ok = true, Stale = false;
  {
    TTransaction Tx(Db);
    Ok = Tx.Begin(Why);
    // The comparison above used the open table's memory. This one reads the file, and under the
    // write lock, so its answer holds until the commit.
    if (Ok && !FileHoldsFieldsOf(Db, FTableName, Table, Why)) {
      Ok = false;
      Stale = true;
    }
    if (Ok && OnlyAppends()) {
      // Several new columns mean several statements; if one fails, the rollback takes back those
      // before it.
      for (std::size_t i = FLoadedFields.size(); Ok && i < Plan.size(); ++i)
        Ok = ExecOn(Db, "ALTER TABLE " + T + " ADD COLUMN " + QuoteIdentifier(Plan[i].To.Name) +
                            " " + DeclaredType(Plan[i].To),
                    Why);
    } else if (Ok) {
      // A new table with the new fields takes every record (its id and place kept), then
      // replaces the old one.
      const std::string NewName = FTableName + "#restructure";
      const std::string N = QuoteIdentifier(NewName);
      std::string Create = "CREATE TABLE " + N + " (" + Id + " INTEGER PRIMARY KEY, " + Order +
                           " INTEGER NOT NULL";
      // Id and order come first, as result columns 0 and 1 and parameters ?1 and ?2. The copied
      // fields follow from column 2 and parameter ?3.
      std::string Select = "SELECT " + Id + ", " + Order;
      std::string Insert = "INSERT INTO " + N + " (" + Id + ", " + Order;
      std::string Params = "?1, ?2";
      int Bound = 2;
      for (const TColumnPlan& P : Plan) {
        Create += ", " + QuoteIdentifier(P.To.Name) + " " + DeclaredType(P.To);
        // A new field is in the CREATE only and has no column to read, so it takes no parameter
        // number.
        if (P.Source < 0) continue;
        Select += ", " + QuoteIdentifier(Table.Field(P.Source).Name);
        Insert += ", " + QuoteIdentifier(P.To.Name);
        Params += ", ?" + std::to_string(++Bound);
      }
      Select += " FROM " + T + " ORDER BY " + Order + ", " + Id;
      Insert += ") VALUES (" + Params + ")";
      Ok = ExecOn(Db, Create + ")", Why);
      // Prepared after the CREATE has run, because the INSERT names the new table. If the CREATE
      // failed, the test of Ok below keeps its message from being overwritten.
      TStatement Sel(Db, Select), Ins(Db, Insert);
      if (Ok && (!Sel || !Ins)) {
        Why = DbError(Db);
        Ok = false;
      }
      int Rc = SQLITE_ROW;
      for (long Row = 1; Ok && (Rc = sqlite3_step(Sel.get())) == SQLITE_ROW; ++Row) {
        // SQLite accepts new bindings only on a statement that was reset. Old bindings would
        // survive the reset, but the loop sets every parameter anew for each row.
        sqlite3_reset(Ins.get());
        sqlite3_bind_value(Ins.get(), 1, sqlite3_column_value(Sel.get(), 0));
        sqlite3_bind_value(Ins.get(), 2, sqlite3_column_value(Sel.get(), 1));
        int Col = 2;
        for (const TColumnPlan& P : Plan) {
          if (P.Source < 0) continue;
          // Result columns count from 0 and parameters from 1. Param is taken before Col moves on,
          // which happens in both branches below.
          const int Param = Col + 1;
          if (!P.Convert) {
            sqlite3_bind_value(Ins.get(), Param, sqlite3_column_value(Sel.get(), Col++));
            continue;
          }
          const TVynField& From = Table.Field(P.Source);
          const TVynValue V = ColumnValue(Sel.get(), Col++, From);
          TVynValue Out;
          std::string Reason;
          if (!ConvertValue(V, From, P.To, Out, Reason)) {
            // Names the one field at fault, so that the message does not list the other changes.
            Change = ChangeOf(P.Desc);
            Why = "row " + std::to_string(Row) + " holds " + ValueText(V, From) + ", which " +
                  Reason;
            Ok = false;
            // Leaves the field loop only; with Ok false the row is not inserted and the row loop
            // ends as well.
            break;
          }
          BindValue(Ins.get(), Param, P.To, Out);
        }
        if (Ok && sqlite3_step(Ins.get()) != SQLITE_DONE) {
          Why = DbError(Db);
          Ok = false;
        }
      }
      // With Ok still true the loop ended on Rc, and anything but SQLITE_DONE is a read error.
      // After an earlier failure the first reason is kept.
      if (Ok && Rc != SQLITE_DONE) {
        Why = DbError(Db);
        Ok = false;
      }
      // An unfinished SELECT on the old table would make the DROP fail.
      sqlite3_reset(Sel.get());
      sqlite3_reset(Ins.get());
      // The order matters: the old name must be free before the rename, and dropping the old table
      // removes its index, whose name the new index takes.
      Ok = Ok && ExecOn(Db, "DROP TABLE " + T, Why) &&
           ExecOn(Db, "ALTER TABLE " + N + " RENAME TO " + T, Why) &&
           ExecOn(Db, "CREATE INDEX " + QuoteIdentifier(OrderIndexName(FTableName)) + " ON " + T +
                          " (" + Order + ")",
                  Why);
    }
    Ok = Ok && Tx.Commit(Why);
  }  // a transaction not committed is rolled back here

  std::string Ignored;
  if (!Ok) {
    // A file changed elsewhere is read as it is now: what the table showed is gone from it.
    if (Stale && ReloadTable(Table, Ignored)) {
      // The file may hold fewer rows now. From position 9 with 6 rows left, the position becomes
      // 5.
      Table.SetPosition(std::min(Pos, Table.RecordCount() - 1));
      Table.DataChanged();
    } else {
      // Why keeps the reason of the failed save; a second error while restoring goes to Ignored.
      Table.LoadStructure(Ignored);
      Table.SetPosition(Pos);
    }
    return Fail(Change.empty() ? AllChanges : Change, Why);
  }
  // The display settings of a kept field go with it under its new name.
  std::vector<TVynField> Kept;
  for (const TColumnPlan& P : Plan)
    if (P.Source >= 0) {
      // P.Source counts in the table's old field list, so the copies are complete before that list
      // is replaced below. New fields are not among them.
      TVynField F = Table.Field(P.Source);
      F.Name = P.To.Name;
      Kept.push_back(std::move(F));
    }
  Table.FFields = std::move(Kept);
  // The descriptors now describe the file as it is, whether the table reads it back or not.
  FLoadedFields.clear();
  // The numbers start again from 1 in the new order, so a further save without edits finds nothing
  // changed.
  for (std::size_t i = 0; i < Plan.size(); ++i)
    FLoadedFields.push_back(DescOf(Plan[i].To, static_cast<int>(i) + 1));
  FFields = FLoadedFields;
  FOperations.assign(FFields.size(), opNone);
  if (!ReloadTable(Table, Why)) {
    // The change is in the file: saying it failed would have it made again.
    Table.Close();
    FError = "Table " + Quoted(FTableName) + " in " + FFileName + " was restructured" +
             (AllChanges.empty() ? "" : " (" + AllChanges + ")") +
             ", but cannot be read again: " + Why;
    return true;
  }
  // The restructuring itself adds and removes no rows and keeps their order, so the old position
  // is set without the limit used after a stale file.
  Table.SetPosition(Pos);
  Table.DataChanged();
  return true;
}

// The structure comes first, since the rows are read by its fields; if it fails, the rows are not
// tried and Why has the reason.
bool TTableRestructure::ReloadTable(TVynTable& Table, std::string& Why) {
  return Table.LoadStructure(Why) && Table.LoadRows(Why);
}

}  // namespace vyn
