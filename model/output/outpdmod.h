// The output data module: a model's two result tables (or, generic, one table file the user opened
// by itself) and everything that works on whole tables: defining them, writing values into a row,
// calculated columns, copies and appends, closing, counting curves and marking the columns that
// suit graph legends and carpet plots.
//
// Result table layout (TVynTable, one SQLite file each, extension ".DB"):
//   field 0  "Point" (steady-state table) or "Time" (transient table), float; empty for single
//            design and steady-state points;
//   field 1  "Comment", text of 100 characters: the point's comment, or a break marker;
//   then     one float field per output of the model's output arrays, in array order, named as
//            the output; then the calculated columns. At most 255 fields.
// Break rows ("<break>", "<auto-break>", "<group>") carry only a comment; a comment containing
// "Invalid" marks a failed point. Empty fields are NULL; NaN (a calculated value that could not be
// evaluated) is kept apart from empty, see vyntable.h.
//
// The module talks to people through the message service; what needs a file chosen (save a copy,
// append a file) takes the file name as an argument: the views ask for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/output/outputtypes.h"
#include "model/output/vyntable.h"
#include "support/parser/jzparser.h"
#include "support/progress.h"

namespace vyn {

class TModelform;

// Raised when a calculated column has no field in the table.
class ECalcFieldNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ColTitleIndex over a title list for passes that look up every field of a table: a list of
// hundreds of titles is otherwise scanned once per field, at every run. The same answers as
// ColTitleIndex while the titles stay as they were when the lookup was made.
class TColTitleLookup {
 public:
  explicit TColTitleLookup(const std::vector<std::string>& Titles);
  int Find(std::string_view Name) const;

 private:
  const std::vector<std::string>& FTitles;
  // A title "name CR LF unit" by its name (ASCII lower case), the first of a name.
  std::unordered_map<std::string, int> FByName;
  std::vector<int> FPlain;  // titles without a line break, found by the name they begin with
};

// The first of the titles that belongs to the named output: "name CR LF unit", or a title without
// a line break that begins with the name (letter case ignored); -1 when none does.
int ColTitleIndexIn(const std::vector<std::string>& Titles, std::string_view Name);

class TOutpDmod {
 public:
  // AOwningModelForm: the model window, or null for a generic module.
  TOutpDmod(TModelform* AOwningModelForm, TTableTypeSet ATtypes);
  ~TOutpDmod();
  TOutpDmod(const TOutpDmod&) = delete;
  TOutpDmod& operator=(const TOutpDmod&) = delete;

  TVynTable TransOutputTable;
  TVynTable StStOutputTable;  // in a generic module: the table shown
  TVynTable GPtable1;         // copies, appends and the second cursor
  TJzParser JzParser;
  TProgressBox ProgressBox;
  TVynTable* ActiveTable = nullptr;  // the table whose current row the parser's variables read
  std::vector<std::string> ColTitles;     // "Comment", then name CR LF unit per column
  std::vector<std::string> TableFormats;  // display format per ColTitles entry
  const TTableTypeSet TableTypes;
  TModelform* const OwningModelForm;
  int NststCurves = 0, NtransCurves = 0;
  std::vector<std::string> FieldsNotFound;
  bool Warned = false;
  double CalcColMapOutvalue = 0;  // the MAPOUT variable of calculated columns

  // ---- definition and row writing --------------------------------------------------------------
  bool DefineOutputTables(const std::string& AStStTableName, const std::string& ATransTableName);
  // A table without a name (Unique) gets a new temporary file named from BaseName.
  bool DefineTable(TVynTable& T, const std::string& Name, bool Unique, const std::string& BaseName);
  bool TablesDefined() const;
  void InitTableWrite();
  void WriteToFloatField(TVynTable& T, std::string_view FieldName, std::string_view Format,
                         double Value);
  bool CheckOutput(bool CanQuit);
  bool AddTableFloatField(TVynTable& T, const std::string& Name);
  // The fields the model's tables start with: "Point"/"Time" and "Comment".
  static std::vector<TVynFieldDef> BaseFields(bool Transient);
  // The fields a table file is created with: set when a table is defined, used when its file is
  // created.
  std::vector<TVynFieldDef> StStFieldDefs, TransFieldDefs;
  std::vector<TVynFieldDef>& FieldDefsOf(const TVynTable& T) {
    return &T == &TransOutputTable ? TransFieldDefs : StStFieldDefs;
  }
  // Adds a definition unless one of that name (without regard to case) is there.
  static void AddFieldDef(std::vector<TVynFieldDef>& Defs, const TVynFieldDef& D);
  // Creates the table's file from its definitions when it does not exist; raises on failure.
  void CreateTableFile(TVynTable& T);
  static constexpr int CommentSize = 100;
  static constexpr const char* DefaultCalcFormat = "#0.####";

  // ---- calculated columns (the model's Options.CalcColumns are the grid rows, from 1) ---------
  bool AddCalcField(const std::string& FieldName, const std::string& CommentUnitStr,
                    const std::string& FormatStr);
  int AddNewCalcField(const std::string& CalcFieldName, const std::string& ExprString,
                      const std::string& FormatStr, const std::string& CommentUnitStr);
  void AddAllCalcFields();
  bool DeleteCalcField(const std::string& FieldName, bool Confirm);
  void DeleteFields_not_in_CalcColGrid();
  // The calculated columns the titles hold (the entries after the model's own outputs) whose name
  // the grid no longer has.
  std::vector<std::string> CalcFieldsNotInCalcColGrid() const;
  // After the model's calculated columns (Options.CalcColumns) were changed here: the output
  // options' grid shows them, and the configuration or case counts as changed, so that saving it
  // (also on leaving it) stores them.
  void CalcColumnsChanged();
  void CalculateCalcField(TVynTable& T, int ARow, bool UpdateValArrays);
  void CalculateAllCalcFields(TVynTable& T, bool UpdateValArrays);
  bool CalculateAllCalcFieldsAllRecords(TVynTable& T);
  void CalculateAllCalcFieldsAllTables();
  void CalculateTableColumns(const std::string& ResultFieldName,
                             const std::string& ExpressionString, int icalcfld);
  bool CalculateColumn(TVynTable& T, const std::string& FieldName, int icalcfld,
                       const std::string& Expression);
  bool SetParserVariableValue(TVynTable& T, const std::string& Name, bool& VarIsNull);
  bool SetAllParserVariables(TVynTable& T, int icalcfld);
  void JzParserCheckVariable(TCustomParser* Sender, const std::string& Name, bool& CheckOK,
                             bool& VarIsNull);

  // ---- display ------------------------------------------------------------------------------------
  bool UpdateTablesCaptions_and_Formats(bool DelNonExistCalcFlds);
  int ColTitleIndex(std::string_view Name) const;
  // Per field of T: its row in the calculated-column list (from 1) when it is a calculated column
  // (the views draw those on the tooltip colour), else 0. Always 0 in a generic module.
  std::vector<int> CalcColumnRows(const TVynTable& T) const;
  std::vector<int> CalcColumnRows(const TVynTable& T, const TColTitleLookup& Titles) const;
  // Curves of the table (runs of rows with values between empty rows); -1 when cancelled.
  int GetNCurves(TVynTable& T);
  // Marks each numeric field (from field 1): 41 legend parameter, 42 carpet parameter, -1 constant
  // throughout, 0 neither.
  void TagLegend_and_Carpet_Fields(TVynTable& T);
  void ShowTable(TVynOutputTableType Ttype, bool UpdateTablesCaptionsAndFormats);

  // ---- files ----------------------------------------------------------------------------------------
  // With rows selected, asks whether to copy the selection only. An empty file name asks the view
  // (OnAskSaveFileName); the copy never replaces the table itself.
  bool SaveTable(TVynTable& T, const std::vector<TVynBookmark>& Selection,
                 const std::string& AFileName = {});
  bool AppendTableFileTo(TVynTable& T, const std::string& AFileName);
  bool OpenOutputTable(TVynTable& T, const std::string& AFileName);
  // Closing the model window or renewing its tables. Asked whether to save a table first, Yes and
  // then no file chosen keeps a window open (its temporary table goes when it closes), while
  // tables being renewed are renewed: only the copy is not written.
  void CloseOutputTables(bool& CanClose, bool Renewing = false);
  void CloseOutputTableQuery(TVynTable& T, const std::string& Tname, bool& CanClose,
                             bool Renewing = false);
  void CloseOutputTable(TVynTable& T, const std::string& ASaveName);

  // The views: the file name for a copy of a table (empty: cancelled), the recent-tables list.
  std::function<std::string(TVynTable& T, const std::string& Caption)> OnAskSaveFileName;
  std::function<void(const std::string& FileName)> OnTableFileSaved;
  std::function<void()> OnResetFieldCombos;

 private:
  int CalcRowCount() const;
  bool ColumnCancelled(double Percent);
  bool RestructureFailed(const std::string& What, const std::string& Error);
  bool FieldsDefsFull(TVynTable& T);
};

// Whether the comment marks a break row.
inline bool IsBreakComment(std::string_view Comment) {
  return Comment.find("break") != std::string_view::npos;
}

}  // namespace vyn
