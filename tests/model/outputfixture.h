// Fixtures of the output arrays' and result tables' tests: a private folder for every table file a
// test makes, and a component that outputs what it is told to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/output/outpdmod.h"
#include "modelfixture.h"

namespace vyn::modeltest {

// Points the application, temporary-table and tables folders at a fresh folder for the test's
// lifetime and removes it afterwards.
class TTableFolders {
 public:
  TTableFolders();
  ~TTableFolders();
  TTableFolders(const TTableFolders&) = delete;
  TTableFolders& operator=(const TTableFolders&) = delete;
  std::filesystem::path Root;
  std::string File(const std::string& Name) const { return (Root / Name).string(); }

 private:
  std::string FSaved[3];
};

// Damages a table file as a failing disk or a careless tool may: the index that keeps the record
// order loses the entry of record Id while the records stay whole, so SQLite's integrity check
// fails ("row Id missing from index Results#Order") and its quick check passes. The table must be
// closed. Answers what the integrity check then says.
std::string DropOrderIndexEntry(const std::string& File, long long Id);
// The file's bytes.
std::string FileBytes(const std::string& File);

// A component whose OutputDataTo adds the given entries.
class TOutForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TOutForm"; }
  struct TEntry {
    TEntry(std::string AName, double AValue, TParType AKind, std::string AFormat = {},
           std::string AUnit = {})
        : Name(std::move(AName)), Value(AValue), Kind(AKind), Format(std::move(AFormat)),
          Unit(std::move(AUnit)) {}
    std::string Name;
    double Value = 0;
    TParType Kind = ptNone;
    std::string Format, Unit;  // explicit entry when Format is set
  };
  std::vector<TEntry> Entries;
  int PostTableOutputs = 0;
  void OutputDataTo(TOutputTarget Target) override {
    for (const TEntry& E : Entries)
      if (E.Format.empty())
        Model()->AddToOutput(Target, E.Name, E.Value, E.Kind, Model()->ModelUnitSystem());
      else
        Model()->AddToOutput(Target, E.Name, E.Value, E.Format, E.Unit);
  }
};

// A model whose calculation list holds the output components added, in order.
struct TOutputModel {
  TTableFolders Folders;
  TModelBuilder B;
  TOutputModel();
  TOutForm& Add(const std::string& Name, std::vector<TOutForm::TEntry> Entries);
};

}  // namespace vyn::modeltest
