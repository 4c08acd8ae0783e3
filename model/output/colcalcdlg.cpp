/*
 * Builds the controls of the calculated column dialog and composes its expression text. The
 * operator buttons and the column list both end in an insertion at ExpressionCaret, which then
 * moves behind the new text before the view is asked to focus the expression. Prepare overwrites
 * the list, the texts and the caret of the previous use, so it runs before the user starts to
 * type.
 */
#include "model/output/colcalcdlg.h"

#include <algorithm>

#include "model/graphframes/exprframe.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

TColCalcDlgForm::TColCalcDlgForm() : TFieldForm("ColCalcDlgForm") {
  SetCaption(DialogCaption);
  SetHelpContext(HelpCtx);
  auto Edit = [this](const char* Name, const char* Caption) {
    auto* L = &Add<TLabel>(this, std::string(Name) + "Label");
    L->SetCaption(Caption);
    auto* E = &Add<TStringFld>(this, Name);
    L->FocusControl = E;
    return E;
  };
  NewNameEdit = Edit("NewNameEdit", "New parameter name:");
  ExpressionEdit = Edit("ExpressionEdit", "Expression");
  auto* Note = &Add<TLabel>(this, "NoteLabel");
  Note->SetCaption("Note: \"$\"s in expression represent decimal points in station numbers");
  auto* ListLabel = &Add<TLabel>(this, "DataFieldComboBoxLabel");
  ListLabel->SetCaption("Select to insert column name");
  DataFieldComboBox = &Add<TComboBoxFld>(this, "DataFieldComboBox");
  DataFieldComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  ListLabel->FocusControl = DataFieldComboBox;
  DataFieldComboBox->OnChange = [this](TControlBase*) { DataFieldComboBoxChange(); };
  auto* Ops = &Add<TPanel>(this, "OperatorPanel");
  auto Op = [&](const char* Name, const char* Caption) {
    auto* B = &Add<TButton>(Ops, Name);
    B->SetCaption(Caption);
    // B is captured by value because the click comes long after this lambda has returned; a
    // reference to it would dangle.
    B->OnClick = [this, B](TControlBase*) { AddBtnClick(*B); };
    return B;
  };
  AddBtn = Op("AddBtn", "+");
  MinBtn = Op("MinBtn", "-");
  MultiplyBtn = Op("MultiplyBtn", "*");
  DividerBtn = Op("DividerBtn", "/");
  PowerBtn = Op("PowerBtn", "^");
  SpeedButton1 = Op("SpeedButton1", "(");
  SpeedButton2 = Op("SpeedButton2", ")");
  CommentUnitEdit = Edit("CommentUnitEdit", "Comment / Unit");
  CommentUnitEdit->SetHint("Comment or Parameter Unit appears in grid second title row");
  FormatEdit = Edit("FormatEdit", "Format");
  StatusBar1 = &Add<TLabel>(this, "StatusBar1");
}

void TColCalcDlgForm::FormCreate() {
  TFieldForm::FormCreate();
  NewNameEdit->SetHint(Format("Limited to %d characters", {MaxNameLength}));
}

void TColCalcDlgForm::InsertIntoExpressionEdit(const std::string& Text) {
  std::string Expression = ExpressionEdit->Text();
  // The initial npos is cut down to the text length here: with "N1+" and no caret set, At is 3,
  // "(" gives "N1+(" and the caret becomes 4.
  const std::size_t At = std::min(ExpressionCaret, Expression.size());
  Expression.insert(At, Text);
  ExpressionEdit->SetText(Expression);
  ExpressionCaret = At + Text.size();
  if (OnFocusExpression) OnFocusExpression();
}

void TColCalcDlgForm::DataFieldComboBoxChange() {
  // The local copy goes in as the old position and comes back as the new one.
  std::size_t Caret = ExpressionCaret;
  const std::string Expression = InsertIntoExpressionText(ExpressionEdit->Text(), Caret, DataFieldComboBox->Text());
  ExpressionEdit->SetText(Expression);
  ExpressionCaret = Caret;
  if (OnFocusExpression) OnFocusExpression();
}

void TColCalcDlgForm::Prepare(const std::vector<std::string>& Fields, const std::string& Selected) {
  std::vector<std::string> Sorted = Fields;
  // Comparing capitals keeps names that differ only in case together instead of listing lower case
  // after all capitals.
  std::sort(Sorted.begin(), Sorted.end(), [](const std::string& A, const std::string& B) {
    return UpperCase(A) < UpperCase(B);
  });
  DataFieldComboBox->SetItems(Sorted);
  const auto It = std::find(Sorted.begin(), Sorted.end(), Selected);
  // A Selected that is not in the list falls back to the first entry, and an empty list to no
  // selection.
  DataFieldComboBox->SetItemIndex(It != Sorted.end() ? int(It - Sorted.begin()) : Sorted.empty() ? -1 : 0);
  std::string Expression = Selected;
  std::replace(Expression.begin(), Expression.end(), '.', '$');
  ExpressionEdit->SetText(Expression);
  ExpressionCaret = std::string::npos;
  CommentUnitEdit->SetText("");
  FormatEdit->SetText("");
  SetCaption(DialogCaption);
  StatusBar1->SetCaption(DialogCaption);
  // The name keeps the dot that the expression gives up: "T4.5" gives the expression "T4$5" and
  // the name "F_T4.5_1".
  NewNameEdit->SetText("F_" + Selected + "_1");
}

}  // namespace vyn
