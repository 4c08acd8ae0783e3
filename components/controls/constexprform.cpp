/*
 * Evaluates a table of named constants and hands their values to other components and to the
 * output. CalculateRowValue does the work for one row: it sets CurrentConstExprRow, and the parser
 * then calls back to resolve names from the rows above or to report an error. Results pass between
 * rows through the text of the Value cells, and FRowFailure keeps the reason of the latest
 * failure. In a run, CalcInit warns of repeated names, CalcNewStateStart caches the output rows,
 * OutputDataTo reads that cache and CalcFinally marks it stale.
 */
#include "components/controls/constexprform.h"

#include <cmath>
#include <limits>

#include "model/modelform.h"
#include "numfields/timeseriesgrid.h"
#include "numfields/units.h"
#include "support/jzutil.h"
#include "support/strutils.h"

namespace vyn {

namespace {
// TColor keeps blue in its high byte and red in its low one, so this is blue although it would
// read as red in RGB order.
constexpr TColor clBlue = 0xFF0000;
constexpr const char* StatusOK = "OK";
constexpr const char* StatusInvalid = "invalid";
// Stands for "no value". It compares unequal even to itself, so tests for it must use std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TConstExprForm::TConstExprForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Constant expressions");
  SetCompNameText("Constant expressions");
  Design().SetTabVisible(false);
  OutpTSheet().SetTabVisible(false);

  FConstExprNumGrid = &Add<TNumGrid>(&General(), "ConstExprNumGrid");
  TNumGrid& G = *FConstExprNumGrid;
  G.SetFixedCols(0);
  G.SetColCount(ColCount);
  // The title row and one empty data row.
  G.SetRowCount(2);
  G.SetAutoAddRow(true);
  G.SetHint(
      "Names and expressions may use constants declared in prior rows.\r\nThe Output column must "
      "be checked for a constant used in calculated expressions, schedules and the like.\r\nWrite "
      "dots in field or parameter names as \"$\".");
  const char* Titles[ColCount] = {"Status", "Constant name", "Expression", "Format",
                                  "Value",  "Comment/Unit",  "Output"};
  for (int c = 0; c < ColCount; ++c) {
    TNumColumn& Col = G.Columns()[c];
    Col.Title().SetCaption(Titles[c]);
    if (c == colOutput)
      Col.SetCheckBoxCol(true);
    else
      Col.SetStringCol(true);  // the value too: it keeps the text of its format
  }
  G.Columns()[colStatus].SetReadOnly(true);
  G.Columns()[colValue].SetReadOnly(true);
  // Each row's status and value follow from its expression at every run start.
  G.SetResultColumns({colStatus, colValue});
  G.OnNewRow = [this](TControlBase*, int ARow) { ConstExprNumGridNewRow(ARow); };
  // An edit recalculates the whole table, since rows below may name the changed constant.
  G.OnCellChange = [this](TControlBase*, int, int, int, int) { CalculateValues(); };
  G.OnRefresh = [this](TControlBase*, int) { CalculateValues(); };
  FNavigator = &Add<TNumGridNavigator>(&General(), "ConstExprNumGridNavigator");
  FNavigator->SetNumGrid(FConstExprNumGrid);
  FNavigator->SetVisibleButtons(TButtonSet(
      ButtonSetOf(ngbFirst) | ButtonSetOf(ngbPrior) | ButtonSetOf(ngbNext) | ButtonSetOf(ngbLast) |
      ButtonSetOf(ngbAdd) | ButtonSetOf(ngbInsert) | ButtonSetOf(ngbDelete)));
  FRefreshBtn = &Add<TButton>(&General(), "RefreshBtn");
  FRefreshBtn->SetCaption("Refresh");
  FRefreshBtn->SetHint("Recalculate expressions");
  FRefreshBtn->OnClick = [this](TControlBase*) { CalculateValues(); };

  // Both callbacks act on CurrentConstExprRow, so the parser must be run through
  // CalculateRowValue, which sets it first.
  ConstExprParser.SetName("ConstExprParser");
  ConstExprParser.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                           bool& CheckOK, bool& VarIsNull) {
    ConstExprParserCheckVariable(Sender, Sname, CheckOK, VarIsNull);
  };
  ConstExprParser.OnParserError = [this](TCustomParser* Sender, const std::exception& E) {
    ConstExprParserParserError(Sender, E);
  };
}

void TConstExprForm::FormCreate() {
  TVynmodelcompform::FormCreate();
  // Row 1 exists from the constructor on, so its Output mark is set here; rows added later get
  // theirs from ConstExprNumGridNewRow.
  FConstExprNumGrid->SetCells(colOutput, 1, "TRUE");
}

void TConstExprForm::ConstExprNumGridNewRow(int ARow) {
  FConstExprNumGrid->SetCells(colOutput, ARow, "TRUE");
}

// ---- evaluation --------------------------------------------------------------------------------------

double TConstExprForm::RowValue(int Row) const {
  double V = 0;
  // Reads the text, not the calculated number: if the format shows 3.14159 as 3.14, then 3.14 is
  // what others calculate with.
  return TryJz_StrToFloat(FConstExprNumGrid->Cells(colValue, Row), V) ? V : NaN;
}

// Resolves a name met while the current row is compiled. The search stops before
// CurrentConstExprRow, so row 3 may use rows 1 and 2 but neither itself nor row 4, which rules out
// circular definitions. Of several rows with the same name the topmost is taken.
void TConstExprForm::ConstExprParserCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                                  bool& CheckOK, bool& VarIsNull) {
  const std::string Name = UpperCase(Sname);
  for (int r = FConstExprNumGrid->FixedRows(); r < CurrentConstExprRow; ++r)
    if (SameText(TrimView(FConstExprNumGrid->Cells(colName, r)), Name)) {
      const double V = RowValue(r);  // as shown, not evaluated again
      // A row above that has no value gives none to this one either (never a 0 in its place).
      if (std::isnan(V))
        throw EMathParserError("the constant " + Name + " of row " + std::to_string(r) +
                               " has no value");
      Sender->SetVar(Name, V);
      CheckOK = true;
      return;
    }
  // Reached for unknown names and also for constants defined in this row or further down.
  VarIsNull = true;
  CheckOK = false;
}

// Supplies the status and the reason when an expression does not compile; CalculateRowValue itself
// does nothing more in that case than leave the value NaN.
void TConstExprForm::ConstExprParserParserError(TCustomParser* /*Sender*/, const std::exception& E) {
  FConstExprNumGrid->SetCells(colStatus, CurrentConstExprRow, StatusInvalid);
  FRowFailure = E.what();
}

void TConstExprForm::CalculateRowValue(int Row) {
  TNumGrid& G = *FConstExprNumGrid;
  // Set before parsing, because both parser callbacks depend on it.
  CurrentConstExprRow = Row;
  FRowFailure.clear();
  // Assumed good first; the failure paths, including the parser's error callback, overwrite it
  // later.
  G.SetCells(colStatus, Row, StatusOK);
  // Only the rows above may be named: no variable of another row's compilation may remain.
  ConstExprParser.ClearVariables();
  const std::string Expression = G.Cells(colExpression, Row);
  double V = NaN;
  if (TrimView(Expression).empty()) {
    // The status stays "OK" here: an empty row is no error until something asks for its value.
    FRowFailure = "it has no expression";
  } else if (ConstExprParser.ParseExpression(Expression)) {
    // Compiling and calculating fail separately: an expression may parse and still break in its
    // arithmetic. Exceptions of other types pass through to the caller.
    try {
      V = ConstExprParser.CalcValue();
    } catch (const EMathParserError& E) {
      G.SetCells(colStatus, Row, StatusInvalid);
      FRowFailure = E.what();
    }
  }
  // A row that gives no value shows none: every use of it (a later row, a field, an output) then
  // has no value either, where a 0 shown in its place would be calculated with.
  G.SetCells(colValue, Row,
             std::isnan(V) ? std::string()
                           : ParToStr(ptNone, CompUnitSystem(), G.Cells(colFormat, Row), true, V));
  // Reads the cell back, since a format may turn a good number into text that is no number. Later
  // rows could not use such a cell, so the row is marked invalid.
  if (!std::isnan(V) && std::isnan(RowValue(Row))) {
    G.SetCells(colStatus, Row, StatusInvalid);
    FRowFailure = "its Format \"" + G.Cells(colFormat, Row) + "\" shows no number";
  }
}

// Works from the top down, because a row reads the Value cells above it and needs them up to date.
void TConstExprForm::CalculateValues() {
  for (int r = FConstExprNumGrid->FixedRows(); r < FConstExprNumGrid->RowCount(); ++r)
    CalculateRowValue(r);
}

bool TConstExprForm::GetConstValue(const std::string& ConstName, double& ConstValue) {
  TNumGrid& G = *FConstExprNumGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    if (SameText(TrimView(G.Cells(colName, r)), TrimView(ConstName))) {
      // Only the matching row is evaluated afresh; constants it names are taken from the Value
      // cells above as they stand. The call also rewrites this row's status and value cells.
      CalculateRowValue(r);
      ConstValue = RowValue(r);
      // FRowFailure still describes this row here, because no other row has been evaluated since.
      if (std::isnan(ConstValue))
        throw EMathParserError("the constant " + std::string(TrimView(G.Cells(colName, r))) +
                               " (row " + std::to_string(r) + " of " + ShownName() +
                               ") has no value: " + FRowFailure);
      return true;
    }
  return false;
}

TColor TConstExprForm::StatusCellColor(int ARow, bool Selected) const {
  if (ARow < FConstExprNumGrid->FixedRows() || Selected) return clBlue;
  // An empty status, as in a row not evaluated yet, is coloured like "OK".
  return FConstExprNumGrid->Cells(colStatus, ARow) == StatusOK ||
                 FConstExprNumGrid->Cells(colStatus, ARow).empty()
             ? clBlue
             : clRed;
}

// ---- outputs -----------------------------------------------------------------------------------------

void TConstExprForm::CacheOutputRows() {
  FOutputRows.clear();
  TNumGrid& G = *FConstExprNumGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    // Evaluated before the filter below, since a row that is not output itself may be named by a
    // later one that is.
    CalculateRowValue(r);
    if (!G.CheckedStatus(colOutput, r) || TrimView(G.Cells(colName, r)).empty() ||
        TrimView(G.Cells(colExpression, r)).empty())
      continue;
    // A marked row whose expression fails is still listed, with NaN as its value.
    FOutputRows.push_back({std::string(TrimView(G.Cells(colName, r))), G.Cells(colFormat, r),
                           G.Cells(colUnit, r), RowValue(r)});
  }
}

bool TConstExprForm::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  TNumGrid& G = *FConstExprNumGrid;
  std::string Text;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    const std::string_view Name = TrimView(G.Cells(colName, r));
    // Starting from Name.empty() skips unnamed rows without searching. For the others the loop
    // looks for the same name higher up, so a name is reported once, from its first row.
    bool Earlier = Name.empty();
    for (int e = G.FixedRows(); e < r && !Earlier; ++e)
      Earlier = SameText(TrimView(G.Cells(colName, e)), Name);
    if (Earlier) continue;
    std::string Rows;
    int Again = 0;
    // Collects the later rows of the same name. If rows 1, 4 and 6 share it, Rows becomes "4, 6"
    // and Again 2; the comma is left out while Again is still 0.
    for (int d = r + 1; d < G.RowCount(); ++d)
      if (SameText(TrimView(G.Cells(colName, d)), Name))
        Rows += (Again++ ? ", " : "") + std::to_string(d);
    if (Again == 0) continue;
    if (!Text.empty()) Text += "\r\n";
    Text += "The constant " + std::string(Name) + " of row " + std::to_string(r) + " of " +
            ShownName() + " is named again in row" + (Again > 1 ? "s " : " ") + Rows + ": row " +
            std::to_string(r) + " gives its value, " +
            (Again > 1 ? "the others are" : "the other is") + " not used";
  }
  // Through the message service, as a calculated column says why it has no value: a batch run
  // logs it.
  if (Text != FDuplicatesSaid && !Text.empty()) MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0);
  // Stored even when empty, so duplicates that were removed and then come back are reported again.
  FDuplicatesSaid = Text;
  // Repeated names only warn; they do not stop the run.
  return true;
}

bool TConstExprForm::CalcNewStateStart(TCalcMode CalcMode) {
  if (!TVynmodelcompform::CalcNewStateStart(CalcMode)) return false;
  CacheOutputRows();
  // Set only after the rows are complete, so an exception while caching does not mark a partial
  // list as valid.
  FOutputRowsCached = true;
  return true;
}

bool TConstExprForm::CalcFinally(TCalcMode CalcMode) {
  FOutputRowsCached = false;  // between runs the table may change
  return TVynmodelcompform::CalcFinally(CalcMode);
}

void TConstExprForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  // Outside a running point the rows are evaluated afresh on each call, so edits to the table show
  // up.
  if (!FOutputRowsCached) CacheOutputRows();
  for (const TOutputRow& R : FOutputRows)
    M->AddToOutput(OutPutTarget, R.Name, R.Value, R.Format, R.Unit);
}

}  // namespace vyn
