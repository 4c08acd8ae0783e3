// The constants and expressions component: a table of named constants, each defined by an
// expression of numbers, the parser's functions and the constants of the rows above it.
//
// Numeric input fields of every component may name the constants in their expressions: the model
// asks its constants components in panel order and the first that knows the name answers
// (GetConstValue). Constants marked "Output" are output parameters of every point. A constant is
// passed on as its Value cell reads back, so it carries the precision of the text shown there
// (five significant digits with an empty Format). Names are compared without regard to case.
#pragma once

#include <string>
#include <vector>

#include "model/modelintf.h"
#include "model/vynmodelcompf.h"
#include "numfields/timeseriesgrid.h"
#include "support/parser/jzparser.h"

namespace vyn {

class TConstExprForm : public TVynmodelcompform, public IConstantsForm {
 public:
  // Columns of ConstExprNumGrid.
  enum TCol : int { colStatus, colName, colExpression, colFormat, colValue, colUnit, colOutput };
  static constexpr int ColCount = 7;

  explicit TConstExprForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TConstExprForm"; }

  TJzParser ConstExprParser;
  int CurrentConstExprRow = 0;

  TNumGrid& ConstExprNumGrid() const { return *FConstExprNumGrid; }
  TNumGridNavigator& ConstExprNumGridNavigator() const { return *FNavigator; }
  TButton& RefreshBtn() const { return *FRefreshBtn; }

  // The first row from the top whose name equals ConstName (without regard to case) is evaluated
  // and gives its value; false when no row has that name. A row of that name that gives no value
  // (no expression, one that does not compile or cannot be evaluated) raises EMathParserError
  // naming the constant, its row and why: a field naming it gives no value either.
  bool GetConstValue(const std::string& ConstName, double& ConstValue) override;
  // Evaluates one data row: status, then the Value cell in the row's format. A row that does not
  // compile or whose arithmetic fails is "invalid"; a row without a value (also one without an
  // expression) shows an empty Value cell.
  void CalculateRowValue(int Row);
  // Every data row from the top.
  void CalculateValues();
  // The Value cell of a row read back as a number (NaN when it is none: the row has no value).
  double RowValue(int Row) const;

  void OutputDataTo(TOutputTarget OutPutTarget) override;
  // Says once (until the table changes) which names more rows than one hold: the first row of a
  // name gives its value, the others are used nowhere.
  bool CalcInit() override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;

  // ---- handlers
  void FormCreate() override;
  void ConstExprParserCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                    bool& CheckOK, bool& VarIsNull);
  void ConstExprParserParserError(TCustomParser* Sender, const std::exception& E);
  void ConstExprNumGridNewRow(int ARow);
  void Copytoclipboard1Click() { FConstExprNumGrid->CopyToClipboard(); }
  // The colour of a Status cell as the grid draws it: red for a row whose status is not "OK"
  // (unless selected), blue otherwise and for the title.
  TColor StatusCellColor(int ARow, bool Selected) const;

 private:
  // The rows as an evaluation's output gathering reads them: evaluated once at the start of a
  // point (nothing in a running model can change them), so that the gathering of every Newton
  // step neither parses nor formats.
  struct TOutputRow {
    std::string Name, Format, Unit;
    double Value = 0;
  };
  void CacheOutputRows();
  std::vector<TOutputRow> FOutputRows;
  bool FOutputRowsCached = false;
  // Why the row evaluated last has no value (empty when it has one).
  std::string FRowFailure;
  // The names held by more rows than one, as last said (empty when none).
  std::string FDuplicatesSaid;

  TNumGrid* FConstExprNumGrid;
  TNumGridNavigator* FNavigator;
  TButton* FRefreshBtn;
};

}  // namespace vyn
