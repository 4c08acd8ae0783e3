// Datasets as graphs read them: a table with a current row, fields found by name, null values,
// bookmarks, and data sources that tell their links about changes.
//
// A graph reads three datasets: the points (one row per point), the settings row and the curve
// list. The result tables of a model implement TDataSet over their storage; TMemDataSet holds
// rows in memory (curve lists, schedules, tests). A TDataSet is also the support layer's IDataSet,
// so the routines that walk tables as text work on it too.
//
// Field names are kept exactly as stored (blanks, "%" and units in brackets included) and found
// without regard to letter case, as in the stored tables. A display name may hold line breaks
// (CR LF); a graph shows them as blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/dataset.h"

namespace vyn {

class TDataSource;

// A dataset that cannot do what is asked (a missing field, a value of the wrong kind).
class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// The kind of a field's values.
enum class TFieldType { ftString, ftInteger, ftFloat, ftBoolean };

using TBookmark = std::int64_t;

class TDataSet : public IDataSet {
 public:
  TDataSet() = default;
  ~TDataSet() override;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Named in messages ("Points: Field 'X' not found").
  std::string Name;

  virtual TDataSetState State() const = 0;
  bool Active() const { return State() != TDataSetState::dsInactive; }

  // ---- rows: a current row, moved first to last; Eof after moving past the last row ----
  virtual int RecordCount() const = 0;
  bool IsEmpty() const { return RecordCount() == 0; }
  void First() override = 0;
  void Next() override = 0;
  bool Eof() const override = 0;
  // A bookmark marks the current row; going back to it restores the position.
  virtual TBookmark GetBookmark() const = 0;
  virtual void GotoBookmark(TBookmark Bookmark) = 0;

  // ---- fields, by index 0 .. FieldCount() - 1 ----
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int Field) const = 0;
  // The caption of a field's column; the field name unless the table gives another.
  virtual std::string DisplayName(int Field) const { return FieldName(Field); }
  virtual TFieldType FieldType(int Field) const = 0;
  // Integer and floating-point fields (what an axis can plot).
  bool IsNumericField(int Field) const {
    const TFieldType T = FieldType(Field);
    return T == TFieldType::ftInteger || T == TFieldType::ftFloat;
  }
  // The index of the field named Name (letter case ignored), -1 when there is none.
  virtual int FindField(std::string_view Name) const;
  // As FindField, but a missing field raises EDatabaseError naming it.
  int FieldByName(std::string_view Name) const;

  // ---- values of the current row ----
  // Reading a value of a row raises EDatabaseError when the dataset is closed or past its end.
  virtual bool IsNull(int Field) const = 0;
  // Null reads as 0, false and "". A text that is no number raises EDatabaseError.
  virtual double AsFloat(int Field) const = 0;
  virtual std::int64_t AsInteger(int Field) const = 0;
  virtual bool AsBoolean(int Field) const = 0;
  virtual std::string AsString(int Field) const = 0;
  std::string FieldText(std::string_view AName) const override { return AsString(FieldByName(AName)); }

  // While controls are disabled, changes are not passed to the data sources; enabling them again
  // passes on one change if any happened meanwhile. Calls nest.
  void DisableControls() override;
  void EnableControls() override;
  bool ControlsDisabled() const { return FDisableCount > 0; }

 protected:
  // Descendants call this after any change of content or state.
  void DataChanged();

 private:
  friend class TDataSource;
  std::vector<TDataSource*> FSources;
  int FDisableCount = 0;
  bool FChangePending = false;
};

// A dataset is there and open for browsing (not closed, not being edited): a graph reads or walks
// only such a dataset.
inline bool Browsing(const TDataSet* D) { return D && D->State() == TDataSetState::dsBrowse; }

// Disables a dataset's controls for a scope (also when the scope is left by an exception).
class TDisableControls {
 public:
  explicit TDisableControls(TDataSet* DataSet) : FDataSet(DataSet) {
    if (FDataSet) FDataSet->DisableControls();
  }
  ~TDisableControls() {
    if (FDataSet) FDataSet->EnableControls();
  }
  TDisableControls(const TDisableControls&) = delete;
  TDisableControls& operator=(const TDisableControls&) = delete;

 private:
  TDataSet* FDataSet;
};

// Takes a dataset back to the row it stood on, when the scope ends (also by an exception): a
// graph walks the rows to draw or scale and leaves the row position as it found it.
class TBookmarkScope {
 public:
  explicit TBookmarkScope(TDataSet& D) : FD(D), FB(D.GetBookmark()) {}
  ~TBookmarkScope() {
    try {
      FD.GotoBookmark(FB);
    } catch (...) {  // the row may have gone meanwhile; the walk's own error matters more
    }
  }
  TBookmarkScope(const TBookmarkScope&) = delete;
  TBookmarkScope& operator=(const TBookmarkScope&) = delete;

 private:
  TDataSet& FD;
  TBookmark FB;
};

class TDataLink;

// Connects a dataset to any number of links (the graphs and views that show it). Neither owns
// the other; whichever goes first detaches itself.
class TDataSource {
 public:
  explicit TDataSource(TDataSet* ADataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* ADataSet);
  // A disabled source passes no changes on and counts as inactive for its links.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AEnabled);

 private:
  friend class TDataSet;
  friend class TDataLink;
  void Notify();
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TDataLink*> FLinks;
};

// A client's end of a data source: calls OnDataChange when the dataset's data change.
class TDataLink {
 public:
  explicit TDataLink(std::function<void()> AOnDataChange = {}) : OnDataChange(std::move(AOnDataChange)) {}
  ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* ASource);
  // The dataset behind the source, or nullptr.
  TDataSet* DataSet() const { return FSource ? FSource->DataSet() : nullptr; }
  // A source is set and enabled and its dataset is open.
  bool Active() const;

  std::function<void()> OnDataChange;

 private:
  friend class TDataSource;
  TDataSource* FSource = nullptr;
};

// ---- rows in memory ------------------------------------------------------------------------------

// A value of a row: null (monostate), a number, an integer, a Boolean or a text.
using TFieldValue = std::variant<std::monostate, double, std::int64_t, bool, std::string>;

class TMemDataSet : public TDataSet {
 public:
  // Fields are defined while the dataset is closed.
  void AddField(std::string AName, TFieldType AType, std::string ADisplayName = {});
  // Opening shows the first row; closing keeps the rows.
  void Open();
  void Close();

  // Appends a row (missing trailing values are null) and makes it the current row.
  void AppendRecord(std::vector<TFieldValue> Values);
  // Changes one value of a row (0-based) in place.
  void SetValue(int Row, int Field, TFieldValue Value);
  void ClearRows();

  // Editing the current row: Edit (or Insert, which adds an empty row before the current one)
  // puts the dataset into the edit (insert) state; SetFieldValue changes the row being edited;
  // Post keeps the changes, Cancel drops them (and the inserted row).
  void Edit();
  void Insert();
  void SetFieldValue(int Field, TFieldValue Value);
  void Post();
  void Cancel();

  int RecNo() const { return FRow; }  // 0-based current row
  TFieldType FieldType(int Field) const override { return FFields.at(std::size_t(Field)).Type; }

  TDataSetState State() const override { return FState; }
  int RecordCount() const override { return int(FRows.size()); }
  void First() override;
  void Next() override;
  bool Eof() const override { return FRow >= int(FRows.size()); }
  TBookmark GetBookmark() const override { return FRow; }
  void GotoBookmark(TBookmark Bookmark) override;
  int FieldCount() const override { return int(FFields.size()); }
  std::string FieldName(int Field) const override;
  std::string DisplayName(int Field) const override;
  bool IsNull(int Field) const override;
  double AsFloat(int Field) const override;
  std::int64_t AsInteger(int Field) const override;
  bool AsBoolean(int Field) const override;
  std::string AsString(int Field) const override;

 private:
  struct TFieldDef {
    std::string Name;
    TFieldType Type;
    std::string DisplayName;
  };
  const TFieldValue& Value(int Field) const;
  void CheckEditing() const;
  std::vector<TFieldDef> FFields;
  std::vector<std::vector<TFieldValue>> FRows;
  int FRow = 0;
  TDataSetState FState = TDataSetState::dsInactive;
  std::vector<TFieldValue> FEditBuffer;  // the row as it was before Edit
  bool FInserted = false;
};

}  // namespace vyn
