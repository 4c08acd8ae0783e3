// Two frames of fields that component forms embed (those of custom component libraries too):
//  - TExpressionFrame: a formula over the model's output parameters, typed with operator buttons
//    and a list of output names, evaluated with the current output values;
//  - TOneDDataTableFrame: a one-dimensional look-up table whose input is a model output parameter
//    or the model's time, interpolated linearly or quadratically, at the edges fixed or
//    extrapolated.
// Their fields are saved with the owning form ("frame.field"). Both read the output data arrays of
// the owning component's model.
//
// In expressions a dot of a parameter name is written "$", so that "." stays the decimal point:
// the output "N1.rel" is the variable N1$rel.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "numfields/containers.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "numfields/timeseriesgrid.h"
#include "support/parser/jzparser.h"

namespace vyn {

class TModelform;
class TVyncomp;
class TVynmodelcompform;

// Text with S put in at Caret ("." of S written "$"); a caret beyond the text puts it at the end.
// Caret ends up behind the insertion.
std::string InsertIntoExpressionText(std::string_view Text, std::size_t& Caret, std::string_view S);

// The look-up of a one-input table: input column 0, result column 1, linear or quadratic, in the
// column order given (coAutoDetermine: found from the inputs). False when it fails.
bool OneDTableLookup(TNumGrid& Grid, bool Quadratic, TColumnOrder Order, double Input, double& Value);

class TExpressionFrame : public TFrame {
 public:
  using TSetParserVariableValueEvent =
      std::function<void(TExpressionFrame* Sender, const std::string& Name, bool& VarIsNull, bool& CheckOK)>;

  explicit TExpressionFrame(std::string AName = "ExpressionFrame");
  std::string ClassName() const override { return "TExpressionFrame"; }

  // The model whose outputs the expression reads (set by the owning form), or none.
  TModelform* OwningModelForm = nullptr;

  TGroupBox* ExpressionGroupBox;
  TButton *AddBtn, *MinBtn, *MultiplyBtn, *DividerBtn, *PowerBtn, *OpenBrBtn, *CloseBrBtn;
  TLabel* OutputParNameLabel;
  TComboBoxFld* OutputParNameComboBox;
  TStringFld* ExpressionFld;
  TJzParser EqParser;
  // Asked for names that are no output parameter (with "." for "$").
  TSetParserVariableValueEvent OnSetParserVariableValueEvent;
  // The caret in the expression field (kept by the view); past the end: at the end.
  std::size_t ExpressionCaret = std::string::npos;

  // The expression's value with the current outputs. Raises EMathParserError when it does not
  // compile (an unknown name among them) or cannot be evaluated.
  virtual double GetExpressionResultValue();
  bool SetParserVariableValue(const std::string& Name);
  void InsertIntoExpression(const std::string& S);
  void EqParserCheckVariable(const std::string& Sname, bool& CheckOK);
  void AddBtnClick(const TButton& Sender) { InsertIntoExpression(Sender.Caption()); }
  void OutputParNameComboBoxChange() { InsertIntoExpression(OutputParNameComboBox->Text()); }
};

class TOneDDataTableFrame : public TFrame {
 public:
  static constexpr const char* TimePointInput = "TIME/POINT";

  explicit TOneDDataTableFrame(std::string AName = "OneDDataTableFrame");
  ~TOneDDataTableFrame() override;
  std::string ClassName() const override { return "TOneDDataTableFrame"; }

  TVynmodelcompform* OwningCompForm = nullptr;
  TVyncomp* OwningComponent = nullptr;
  TModelform* OwningModelForm = nullptr;

  TLabel* TabInpParamLabel;
  TComboBoxFld* TableInputComboBox;
  TNumGrid* TableNumGrid;
  TNumGridNavigator* NumGridNavigator;
  TLabel* lblWarning;
  TRadioGrpFld *TableInterpolType, *TableExtrapolType;
  TButton *Ctrl1DScheduleGraphBtn, *btnSort;

  void Initialize(TVynmodelcompform* aOwningCompForm, TVyncomp* aOwningComponent);
  void Configure();
  void ConfigureInputCol();
  void CheckValidParam();
  void SetAscendingWarningLabel();
  // Every data row's input at least the one before.
  bool InputAscending();
  // The table at the current input value; false (after a message for a table that does not
  // ascend or an input that is no output) when there is none.
  bool TryLookupTableOut(double& TableOutValue);
  void Ctrl1DScheduleGraphBtnClick();
  void btnSortClick();
  // The drop-down list opens (the input shows in the normal colour) or closes (checked again).
  void TableInputComboBoxDropDown();
  void TableInputComboBoxCloseUp() { CheckValidParam(); }

 private:
  std::string OwnerIDstr() const;
};

}  // namespace vyn
