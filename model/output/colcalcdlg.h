// The dialog of a new calculated column of a result table: its name, its expression over the
// table's columns, a comment or unit for the second title line and a display format. The table
// frame prepares it and checks what comes back (TOutpTableFrame::AddCalcColumn); the dialog only
// helps to compose the expression: operator buttons and a list of the table's columns insert at
// the caret of the expression (a column's "." written "$", as expressions read them).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

class TColCalcDlgForm : public TFieldForm {
 public:
  static constexpr int MaxNameLength = 23;
  static constexpr int MaxCommentUnitLength = 16;
  static constexpr int MaxFormatLength = 16;
  static constexpr int HelpCtx = 70015;
  static constexpr const char* DialogCaption = "Specify New Calculated Column";

  TColCalcDlgForm();
  std::string ClassName() const override { return "TColCalcDlgForm"; }

  TStringFld* NewNameEdit;
  TStringFld* ExpressionEdit;
  TComboBoxFld* DataFieldComboBox;
  TButton *AddBtn, *MinBtn, *MultiplyBtn, *DividerBtn, *PowerBtn, *SpeedButton1, *SpeedButton2;
  TStringFld* CommentUnitEdit;
  TStringFld* FormatEdit;
  TLabel* StatusBar1;
  // The caret in the expression (kept by the view); past the end: at the end.
  std::size_t ExpressionCaret = std::string::npos;
  // The view puts the focus into the expression after an insertion.
  std::function<void()> OnFocusExpression;

  void FormCreate() override;
  // Text into the expression at the caret; the caret ends behind it.
  void InsertIntoExpressionEdit(const std::string& Text);
  // The seven operator buttons: their caption.
  void AddBtnClick(const TButton& Sender) { InsertIntoExpressionEdit(Sender.Caption()); }
  // The chosen column, "." written "$".
  void DataFieldComboBoxChange();
  // Fills the dialog for a column made from field Selected: the list of Fields (sorted), the
  // expression Selected, the new name "F_<Selected>_1", blank comment and format.
  void Prepare(const std::vector<std::string>& Fields, const std::string& Selected);
};

}  // namespace vyn
