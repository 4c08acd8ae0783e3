#include "components/controls/constexprform.h"

#include "model/modelform.h"
#include "numfields/timeseriesgrid.h"
#include "numfields/units.h"
#include "support/jzutil.h"
#include "support/strutils.h"

namespace vyn {

namespace {
constexpr TColor clBlue = 0xFF0000;
constexpr const char* StatusOK = "OK";
constexpr const char* StatusInvalid = "invalid";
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
  G.OnNewRow = [this](TControlBase*, int ARow) { ConstExprNumGridNewRow(ARow); };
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
  FConstExprNumGrid->SetCells(colOutput, 1, "TRUE");
}

void TConstExprForm::ConstExprNumGridNewRow(int ARow) {
  FConstExprNumGrid->SetCells(colOutput, ARow, "TRUE");
}

// ---- evaluation --------------------------------------------------------------------------------------

double TConstExprForm::RowValue(int Row) const {
  double V = 0;
  return TryJz_StrToFloat(FConstExprNumGrid->Cells(colValue, Row), V) ? V : 0.0;
}

void TConstExprForm::ConstExprParserCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                                  bool& CheckOK, bool& VarIsNull) {
  const std::string Name = UpperCase(Sname);
  for (int r = FConstExprNumGrid->FixedRows(); r < CurrentConstExprRow; ++r)
    if (SameText(TrimView(FConstExprNumGrid->Cells(colName, r)), Name)) {
      Sender->SetVar(Name, RowValue(r));  // as shown, not evaluated again
      CheckOK = true;
      return;
    }
  VarIsNull = true;
  CheckOK = false;
}

void TConstExprForm::ConstExprParserParserError(TCustomParser* /*Sender*/,
                                                const std::exception& /*E*/) {
  FConstExprNumGrid->SetCells(colStatus, CurrentConstExprRow, StatusInvalid);
}

void TConstExprForm::CalculateRowValue(int Row) {
  TNumGrid& G = *FConstExprNumGrid;
  CurrentConstExprRow = Row;
  G.SetCells(colStatus, Row, StatusOK);
  // Only the rows above may be named: no variable of another row's compilation may remain.
  ConstExprParser.ClearVariables();
  ConstExprParser.SetExpression(G.Cells(colExpression, Row));
  const double V = ConstExprParser.CalcValue();
  G.SetCells(colValue, Row, ParToStr(ptNone, CompUnitSystem(), G.Cells(colFormat, Row), true, V));
}

void TConstExprForm::CalculateValues() {
  for (int r = FConstExprNumGrid->FixedRows(); r < FConstExprNumGrid->RowCount(); ++r)
    CalculateRowValue(r);
}

bool TConstExprForm::GetConstValue(const std::string& ConstName, double& ConstValue) {
  TNumGrid& G = *FConstExprNumGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    if (SameText(TrimView(G.Cells(colName, r)), TrimView(ConstName))) {
      CalculateRowValue(r);
      ConstValue = RowValue(r);
      return true;
    }
  return false;
}

TColor TConstExprForm::StatusCellColor(int ARow, bool Selected) const {
  if (ARow < FConstExprNumGrid->FixedRows() || Selected) return clBlue;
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
    CalculateRowValue(r);
    if (!G.CheckedStatus(colOutput, r) || TrimView(G.Cells(colName, r)).empty() ||
        TrimView(G.Cells(colExpression, r)).empty())
      continue;
    FOutputRows.push_back({std::string(TrimView(G.Cells(colName, r))), G.Cells(colFormat, r),
                           G.Cells(colUnit, r), RowValue(r)});
  }
}

bool TConstExprForm::CalcNewStateStart(TCalcMode CalcMode) {
  if (!TVynmodelcompform::CalcNewStateStart(CalcMode)) return false;
  CacheOutputRows();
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
  if (!FOutputRowsCached) CacheOutputRows();
  for (const TOutputRow& R : FOutputRows)
    M->AddToOutput(OutPutTarget, R.Name, R.Value, R.Format, R.Unit);
}

}  // namespace vyn
