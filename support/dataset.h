// What the support routines need of a data set: a table walked record by record, whose fields
// are read as text.
//
// The result tables and the option tables (security markings, graph templates) implement it, so
// that routines such as FillPicklistFromStringDataField work on any of them without knowing how
// the rows are stored.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

class IDataSet {
 public:
  virtual ~IDataSet() = default;
  // Moves to the first record; Eof() is true at once for an empty data set.
  virtual void First() = 0;
  virtual void Next() = 0;
  // True when the cursor stands past the last record.
  virtual bool Eof() const = 0;
  // The text of the named field in the current record. An unknown field raises.
  virtual std::string FieldText(std::string_view FieldName) const = 0;
  // Views bound to the data set stop following the cursor between these two calls (they nest),
  // so a walk over every record does not redraw them at each step.
  virtual void DisableControls() {}
  virtual void EnableControls() {}
};

}  // namespace vyn
