/*
 * Carries changes of a dataset to the clients that show it, and keeps a table in memory with a
 * current row, an edit state and typed reads. A change runs from DataChanged through each source's
 * Notify to the links' OnDataChange; a disable count holds it back and lets one through at the
 * end. Dataset, source and link know each other by plain pointers, so attaching and destroying
 * update both ends. In the memory table, edits go straight into the stored row, and the typed
 * reads pass through Value, which checks state, row and field first.
 */
#include "graphs/dataset.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// ---- TDataSet ----------------------------------------------------------------------------------

TDataSet::~TDataSet() {
  // Sources still attached outlive the dataset; clearing their pointer keeps Active and SetDataSet
  // from touching it later. Their links are not notified.
  for (TDataSource* S : FSources) S->FDataSet = nullptr;
}

int TDataSet::FindField(std::string_view AName) const {
  for (int i = 0, n = FieldCount(); i < n; ++i)
    if (SameText(FieldName(i), AName)) return i;
  return -1;
}

int TDataSet::FieldByName(std::string_view AName) const {
  const int i = FindField(AName);
  if (i < 0)
    throw EDatabaseError((Name.empty() ? std::string() : Name + ": ") + "Field '" + std::string(AName) +
                         "' not found");
  return i;
}

void TDataSet::DisableControls() { ++FDisableCount; }

void TDataSet::EnableControls() {
  // A surplus call does nothing, as the count stops at 0. The pending flag falls before
  // DataChanged, so a handler that disables and enables again without a change does not notify a
  // second time.
  if (FDisableCount > 0 && --FDisableCount == 0 && FChangePending) {
    FChangePending = false;
    DataChanged();
  }
}

void TDataSet::DataChanged() {
  if (FDisableCount > 0) {
    FChangePending = true;
    return;
  }
  // A link's handler may detach sources; walk a copy.
  const std::vector<TDataSource*> Sources = FSources;
  for (TDataSource* S : Sources) S->Notify();
}

// ---- TDataSource and TDataLink -------------------------------------------------------------------

TDataSource::TDataSource(TDataSet* ADataSet) { SetDataSet(ADataSet); }

TDataSource::~TDataSource() {
  // Detaching comes first, while the links still point here, so the handlers of an enabled source
  // run once more and find no dataset; only then do the links lose the source.
  SetDataSet(nullptr);
  for (TDataLink* L : FLinks) L->FSource = nullptr;
}

void TDataSource::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) std::erase(FDataSet->FSources, this);
  FDataSet = ADataSet;
  if (FDataSet) FDataSet->FSources.push_back(this);
  Notify();
}

void TDataSource::SetEnabled(bool AEnabled) {
  if (AEnabled == FEnabled) return;
  FEnabled = AEnabled;
  Notify();
}

void TDataSource::Notify() {
  if (!FEnabled) return;
  // A handler may attach or detach links, which changes FLinks; the copy keeps the loop's
  // iterators valid.
  const std::vector<TDataLink*> Links = FLinks;
  for (TDataLink* L : Links)
    if (L->OnDataChange) L->OnDataChange();
}

// Detaching calls OnDataChange if a source was set, so an owner that is itself being destroyed has
// to clear the handler first.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* ASource) {
  if (ASource == FSource) return;
  if (FSource) std::erase(FSource->FLinks, this);
  FSource = ASource;
  if (FSource) FSource->FLinks.push_back(this);
  // The handler belongs to this link, so it is called directly, even when the new source is
  // disabled or null.
  if (OnDataChange) OnDataChange();
}

bool TDataLink::Active() const {
  return FSource && FSource->Enabled() && FSource->DataSet() && FSource->DataSet()->Active();
}

// ---- TMemDataSet ---------------------------------------------------------------------------------

void TMemDataSet::AddField(std::string AName, TFieldType AType, std::string ADisplayName) {
  if (Active()) throw EDatabaseError(Name + ": fields can only be added while the dataset is closed");
  FFields.push_back({std::move(AName), AType, std::move(ADisplayName)});
  // Rows kept from an earlier opening get a null in the new column, so each row stays as wide as
  // FFields.
  for (auto& Row : FRows) Row.resize(FFields.size());
}

void TMemDataSet::Open() {
  if (Active()) return;
  FState = TDataSetState::dsBrowse;
  FRow = 0;
  DataChanged();
}

void TMemDataSet::Close() {
  if (!Active()) return;
  // Cancel needs the edit state still set to find what to undo, so it runs before the state turns
  // inactive.
  if (FState != TDataSetState::dsBrowse) Cancel();
  FState = TDataSetState::dsInactive;
  DataChanged();
}

void TMemDataSet::AppendRecord(std::vector<TFieldValue> Values) {
  // An append moves FRow, by which SetFieldValue and Cancel find the edited row, so it is refused
  // while editing. A closed dataset takes rows too.
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    throw EDatabaseError(Name + ": a row is being edited; post or cancel it first");
  if (Values.size() > FFields.size())
    throw EDatabaseError(Name + ": " + std::to_string(Values.size()) + " values for " +
                         std::to_string(FFields.size()) + " fields");
  Values.resize(FFields.size());
  FRows.push_back(std::move(Values));
  FRow = int(FRows.size()) - 1;
  DataChanged();
}

void TMemDataSet::SetValue(int Row, int Field, TFieldValue V) {
  if (Row < 0 || Row >= int(FRows.size()) || Field < 0 || Field >= int(FFields.size()))
    throw EDatabaseError(Name + ": no row " + std::to_string(Row) + ", field " + std::to_string(Field));
  FRows[std::size_t(Row)][std::size_t(Field)] = std::move(V);
  DataChanged();
}

void TMemDataSet::ClearRows() {
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) Cancel();
  FRows.clear();
  FRow = 0;
  DataChanged();
}

void TMemDataSet::Edit() {
  if (FState != TDataSetState::dsBrowse || Eof())
    throw EDatabaseError(Name + ": no row to edit (dataset closed, already editing, or at its end)");
  // The copy lets Cancel restore the row, since SetFieldValue writes into FRows directly.
  FEditBuffer = FRows[std::size_t(FRow)];
  FInserted = false;
  FState = TDataSetState::dsEdit;
}

void TMemDataSet::Insert() {
  if (FState != TDataSetState::dsBrowse)
    throw EDatabaseError(Name + ": cannot insert (dataset closed or already editing)");
  // FRow may equal the row count (at Eof), which puts the new row at the end. Later rows shift by
  // one: with rows A, B and FRow 1, the new row is 1 and B is 2; Cancel erases row 1 and B is
  // current again.
  FRow = std::clamp(FRow, 0, int(FRows.size()));
  FRows.insert(FRows.begin() + FRow, std::vector<TFieldValue>(FFields.size()));
  FInserted = true;
  FState = TDataSetState::dsInsert;
}

void TMemDataSet::CheckEditing() const {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    throw EDatabaseError(Name + ": dataset not in edit or insert mode");
}

void TMemDataSet::SetFieldValue(int Field, TFieldValue V) {
  CheckEditing();
  if (Field < 0 || Field >= int(FFields.size()))
    throw EDatabaseError(Name + ": no field " + std::to_string(Field));
  FRows[std::size_t(FRow)][std::size_t(Field)] = std::move(V);
}

void TMemDataSet::Post() {
  CheckEditing();
  // SetFieldValue notifies nobody; the links hear of the whole edit here.
  FState = TDataSetState::dsBrowse;
  FInserted = false;
  DataChanged();
}

void TMemDataSet::Cancel() {
  if (FState == TDataSetState::dsInsert && FInserted)
    FRows.erase(FRows.begin() + FRow);
  else if (FState == TDataSetState::dsEdit)
    FRows[std::size_t(FRow)] = FEditBuffer;
  else
    return;
  FInserted = false;
  FState = TDataSetState::dsBrowse;
  DataChanged();
}

void TMemDataSet::First() { FRow = 0; }

void TMemDataSet::Next() {
  if (FRow < int(FRows.size())) ++FRow;
}

void TMemDataSet::GotoBookmark(TBookmark Bookmark) {
  // The row count itself is a valid bookmark: it is the Eof position, so a walk begun at the end
  // can go back there.
  if (Bookmark < 0 || Bookmark > TBookmark(FRows.size()))
    throw EDatabaseError(Name + ": bookmark not found");
  FRow = int(Bookmark);
}

std::string TMemDataSet::FieldName(int Field) const {
  if (Field < 0 || Field >= int(FFields.size())) throw EDatabaseError(Name + ": no field " + std::to_string(Field));
  return FFields[std::size_t(Field)].Name;
}

std::string TMemDataSet::DisplayName(int Field) const {
  const std::string& D = FFields.at(std::size_t(Field)).DisplayName;
  return D.empty() ? FieldName(Field) : D;
}

const TFieldValue& TMemDataSet::Value(int Field) const {
  // A closed dataset keeps its rows and FRow, so the row check alone would let a read through.
  if (!Active()) throw EDatabaseError(Name + ": cannot read a value of a closed dataset");
  if (Eof()) throw EDatabaseError(Name + ": no current row");
  if (Field < 0 || Field >= int(FFields.size())) throw EDatabaseError(Name + ": no field " + std::to_string(Field));
  return FRows[std::size_t(FRow)][std::size_t(Field)];
}

bool TMemDataSet::IsNull(int Field) const { return std::holds_alternative<std::monostate>(Value(Field)); }

double TMemDataSet::AsFloat(int Field) const {
  const TFieldValue& V = Value(Field);
  if (const double* D = std::get_if<double>(&V)) return *D;
  if (const std::int64_t* I = std::get_if<std::int64_t>(&V)) return double(*I);
  if (const bool* B = std::get_if<bool>(&V)) return *B ? 1.0 : 0.0;
  if (const std::string* S = std::get_if<std::string>(&V)) {
    double D = 0;
    if (TryJz_StrToFloat(*S, D)) return D;
    throw EDatabaseError("'" + *S + "' is not a valid floating point value for field '" + FieldName(Field) + "'");
  }
  return 0.0;
}

std::int64_t TMemDataSet::AsInteger(int Field) const {
  const TFieldValue& V = Value(Field);
  if (const std::int64_t* I = std::get_if<std::int64_t>(&V)) return *I;
  if (const bool* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  if (std::holds_alternative<std::monostate>(V)) return 0;
  if (const std::string* S = std::get_if<std::string>(&V)) {
    const std::string_view T = TrimView(*S);
    std::int64_t I = 0;
    // from_chars stops at the first character that fits no integer, so the end of the text has to
    // be reached: "12" gives 12, but "12.5" stops at the point and raises.
    const auto [End, Err] = std::from_chars(T.data(), T.data() + T.size(), I);
    if (Err == std::errc() && End == T.data() + T.size() && !T.empty()) return I;
    throw EDatabaseError("'" + *S + "' is not a valid integer value for field '" + FieldName(Field) + "'");
  }
  const double D = std::get<double>(V);
  // The int64 range ends near 9.22e18; the bound stays below that so the result fits, and NaN and
  // infinities are refused.
  if (!std::isfinite(D) || std::fabs(D) > 9.0e18)
    throw EDatabaseError("Field '" + FieldName(Field) + "' holds " + FloatToStr(D) + ", which is no integer");
  return Round(D);
}

bool TMemDataSet::AsBoolean(int Field) const {
  const TFieldValue& V = Value(Field);
  if (const bool* B = std::get_if<bool>(&V)) return *B;
  if (const std::int64_t* I = std::get_if<std::int64_t>(&V)) return *I != 0;
  if (const double* D = std::get_if<double>(&V)) return *D != 0;
  if (const std::string* S = std::get_if<std::string>(&V)) {
    if (SameText(TrimView(*S), "True")) return true;
    if (SameText(TrimView(*S), "False")) return false;
    throw EDatabaseError("'" + *S + "' is not a valid boolean value for field '" + FieldName(Field) + "'");
  }
  return false;
}

std::string TMemDataSet::AsString(int Field) const {
  const TFieldValue& V = Value(Field);
  if (const std::string* S = std::get_if<std::string>(&V)) return *S;
  if (const double* D = std::get_if<double>(&V)) return FloatToStr(*D);
  if (const std::int64_t* I = std::get_if<std::int64_t>(&V)) return std::to_string(*I);
  if (const bool* B = std::get_if<bool>(&V)) return *B ? "True" : "False";
  return {};
}

}  // namespace vyn
