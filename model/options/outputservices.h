// What the option forms ask of the model's output data module (the result tables): the project
// options move the tables to the files they name, the output options add calculated columns and
// offer the output names. The output data module implements it and the model points at it
// (TModelform::OutputTableServices); without one the forms skip these steps.
#pragma once

#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

class IOutputTableServices {
 public:
  virtual ~IOutputTableServices() = default;

  // ---- the result tables' files (project options)
  virtual bool HasOutputTables() const = 0;
  // The file the table is kept in (full path).
  virtual std::string TableFileName(TVynOutputTableType Kind) const = 0;
  // The table's name, from which a new file name is made.
  virtual std::string TableName(TVynOutputTableType Kind) const = 0;
  // Closes the table, moves it to NewFileName (a full path inside the tables folder), opens it
  // again and writes it to disk; false when any step failed.
  virtual bool RenameTable(TVynOutputTableType Kind, const std::string& NewFileName) = 0;
  // Defines new, temporary output tables without asking; true when they were defined.
  virtual bool RenewOutputTables() = 0;
  // The tables' captions and display formats follow the options.
  virtual void RefreshCaptionsAndFormats() = 0;
  // The module's file dialog ("Open path and enter table file name", overwrite prompt, starting
  // in the tables folder); false when cancelled.
  virtual bool SelectTableFile(std::string& FileName) = 0;

  // ---- calculated columns (output options)
  // Adds the calculated column to both tables unless they have it; true when it was added.
  virtual bool AddCalcField(const std::string& Name, const std::string& CommentUnit, const std::string& Format) = 0;
  // Deletes from both tables every calculated column the model's list no longer holds.
  virtual void DeleteFields_not_in_CalcColGrid() = 0;
  // Recomputes every calculated column of both tables.
  virtual void CalculateAllCalcFieldsAllTables() = 0;
  // The table frames refill their column selectors.
  virtual void ResetFieldCombos() = 0;
  // Every output parameter name, in output array order.
  virtual std::vector<std::string> OutputParameterNames() const = 0;
};

}  // namespace vyn
