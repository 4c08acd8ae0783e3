// The table view's commands that work without a screen: the 80-column text report of a result
// table, clearing the table, break rows, deleting rows, and the status texts (record and curve
// counts). The Qt table frame shows a TOutpTableFrame's table and calls these; the programming
// interface uses GenerateTextReport to hand a table out as text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/output/colcalcdlg.h"
#include "model/output/outpdmod.h"
#include "support/numtext.h"
#include "support/progress.h"

namespace vyn {

// The text a grid cell's editor starts with: a number in full (a cell written back unchanged
// loses no digits to the display format), NaN as "NAN", an empty field empty.
std::string CellEditText(const TVynField& Field, const TVynValue& Value);

class TOutpTableFrame {
 public:
  TOutpTableFrame(TOutpDmod& AModule, TVynOutputTableType ATableType);
  ~TOutpTableFrame();
  static constexpr int HelpContext = 70010;

  TOutpDmod* TheOutputDataModule;
  TVynOutputTableType TableType;
  // The table shown: the module's transient table for a transient frame, else its steady-state one.
  TVynTable& Table() const;
  // The grid's selected rows, in the order they were selected.
  std::vector<TVynBookmark> SelectedRows;
  // Status bar: panel 0 the record count, panel 1 the curve information.
  std::string StatusPanel0 = "no records", StatusPanel1;
  TProgressBox ProgressBox;
  // The time printed in a report's title (a test sets a fixed one).
  std::function<TDateTime()> Clock = [] { return Now(); };

  // The text report added to Report (see the .cpp for the layout). False when the table is closed
  // or the user cancelled; a cancelled report leaves Report as it was given.
  bool GenerateTextReport(std::vector<std::string>& Report, bool DoShowProgress, bool ShowEditor,
                          bool WholeTable, bool AskSelection, bool NoHeader);
  // Empties the table, after the questions the flags ask; false when nothing was emptied.
  bool ClearTable(bool ConfirmDlg, bool SaveAsDlg);
  void UpdateStatusBar(bool UpdateCurveInfo);
  std::string GetCurveInfo();
  // A break row ("<break>", "<group>" ...) at the end / at the cursor.
  bool AppendBreak(const std::string& CommentStr);
  bool InsertBreak(const std::string& CommentStr);
  // "All": every row whose comment contains "break>" or "<group>"; otherwise every row whose
  // comment equals BreakStr.
  void DeleteBreaks(const std::string& BreakStr);
  // The selected rows, or the current one when none is selected.
  bool DeleteRows();
  // Whether row deletions are confirmed: the model's option, always without a model.
  bool ConfirmDeletes() const;
  // A cell typed in the grid, written to the record at Row in the table file. A number column
  // takes a number written with "." (an empty cell empties the field), a text column at most its
  // length, a true/false column "True" or "False"; anything else is refused with a message that
  // names the text and the field, and the record stays as it was. A text equal to CellEditText
  // writes nothing. True when the record holds the text.
  bool SetCellText(int Row, int Field, const std::string& Text);

  // A new calculated column made from field Field of the table (the grid's double click, "Add
  // Calc Column"): the dialog proposes "F_<field>_1" computing the field; the column is added to
  // the model's calculated columns and filled in every row. A name that is a column already
  // recalculates a calculated column after the user agreed; a model output is never redefined.
  // True when a column was filled.
  bool AddCalcColumn(int Field);
  // A column can be made from a numeric field only; for another the information why not.
  bool CalcColumnFieldUsable(int Field) const;
  // The dialog (made at the first use).
  TColCalcDlgForm& ColCalcDlgForm();
  // Whether the field is one of the model's calculated columns (drawn on the tooltip colour).
  bool IsCalcColumn(int Field) const;
  // "Delete Column" is offered for a calculated column, and for any column of a table opened by
  // itself.
  bool ColumnDeletable(int Field) const;
  // Deletes the field from the tables after the user confirmed (a calculated column also leaves
  // the model's list); the titles and the graph's selectors follow. True when a field went.
  bool DeleteColumn(int Field);
  // "Edit Calc Expressions": the model's output options on their calculated columns (a model
  // frame only); the dialog's result.
  int EditCalcExpressions();

 private:
  bool AddBreak(const std::string& CommentStr, bool AtCursor);
  bool FillCalcColumn(const std::string& Name, const std::string& Expression, int Row);
  std::unique_ptr<TColCalcDlgForm> FColCalcDlgForm;
};

}  // namespace vyn
