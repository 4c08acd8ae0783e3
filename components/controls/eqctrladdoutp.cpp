/*
 * Turns an equation control into a plain output: it evaluates an expression and reports the result
 * under a name the user chooses, without adding an equation. CalcAdditionalOutputEnd computes the
 * value and passes it to the model's output data, and OutputDataTo later writes the stored numbers
 * without evaluating again. The value at design is kept beside the current one and can be output
 * under its own name. Both names come from the name field, and RefreshNames must run after that
 * field changes, before they are used.
 */
#include "components/controls/eqctrladdoutp.h"

#include <cmath>

#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

TAddOutpValForm::TAddOutpValForm(TVyncomp* AOwner) : TEqCtrlForm(AOwner) {
  SetCaption("Additional Output Parameter Specification");
  SetCompNameText("Add.Outp.Par");
  ID().SetText("aop");
  SetHelpContext(42000);

  FOutpParamNameStringFld = &Add<TStringFld>(&General(), "OutpParamNameStringFld");
  FOutpParamNameStringFld->SetCaption("Output parameter name");
  FOutpParamNameStringFld->SetText("AddOutputParam1");
  FFormatStringFld = &Add<TStringFld>(&General(), "FormatStringFld");
  FFormatStringFld->SetCaption("Format");
  FFormatStringFld->SetHint("Numeric format of the expression value");
  FCommentUnitStringFld = &Add<TStringFld>(&General(), "CommentUnitStringFld");
  FCommentUnitStringFld->SetCaption("Comment / Unit");
  FCommentUnitStringFld->SetHint("Unit or comment string of the expression value");
  FCommentUnitStringFld->OnChange = [this](TControlBase*) { SetScheduleValueCaption(); };
  FFixAtDesignValCheckFld = &Add<TCheckFld>(&General(), "FixAtDesignValCheckFld");
  FFixAtDesignValCheckFld->SetCaption("Design value");
  FFixAtDesignValCheckFld->SetVisible(false);
  FODesInput1 = &Add<TCheckFld>(&OutpTSheet(), "ODesInput1");
  Oinput1().SetChecked(true);

  ExpressionGroupBox().SetVisible(true);
  TableTabSheet().SetTabVisible(true);
  MapTabSheet().SetTabVisible(true);
  Design().SetTabVisible(false);
  TransTabSheet().SetTag(-2);
  TransTabSheet().SetTabVisible(false);
  // The tag of -2 withdraws both fields from the base: its InitializeControlStates tests the tag
  // of AlwaysCreateErrorVar and then keeps the two hidden, even with the advanced options on.
  for (TControlBase* C : {static_cast<TControlBase*>(&DeactivateState()),
                          static_cast<TControlBase*>(&AlwaysCreateErrorVar())}) {
    C->SetTag(-2);
    C->SetVisible(false);
  }
  AlwaysCreateErrorVar().SetChecked(false);
  NoErrorCheckFld().SetChecked(true);  // no error is ever made
  ExpressionMayBeCaseControlled = false;
  // Has to follow the creation of the name field, whose text it reads.
  RefreshNames();
}

void TAddOutpValForm::FormCreate() {
  TEqCtrlForm::FormCreate();
  RefreshNames();
  ExpressionMayBeCaseControlled = false;
  FOutpParamNameStringFld->SetHint(Format("Limited to %d characters", {int(MaxNameLength)}));
  LimitTextLength(*FOutpParamNameStringFld, MaxNameLength);
  // Picks up the handler LimitTextLength has just installed. Assigning OnChange without calling it
  // would remove the length limit.
  TNotifyEvent Limit = FOutpParamNameStringFld->OnChange;
  FOutpParamNameStringFld->OnChange = [this, Limit](TControlBase* Sender) {
    // Runs before the names are refreshed, so that they are made from the shortened text. A text
    // that is cut passes through this handler twice, which only sets the same names again.
    if (Limit) Limit(Sender);
    OutpParamNameStringFldChange();
  };
}

void TAddOutpValForm::RefreshNames() {
  Input1_Name = FOutpParamNameStringFld->Text();
  // The name "eta" gives the outputs "eta" and "etades".
  DesInput1_Name = Input1_Name + "des";
}

void TAddOutpValForm::OutpParamNameStringFldChange() {
  RefreshNames();
  // The names are always refreshed, but captions and labels only while the form is showing.
  if (Showing()) InitializeControlStates();
}

double TAddOutpValForm::GetExpressionResultValue() {
  double Driven = 0;
  // A driven value replaces the result outright, and the expression is then not evaluated at all.
  return ScheduleValueSet(Driven) ? Driven : TEqCtrlForm::GetExpressionResultValue();
}

bool TAddOutpValForm::CalcAdditionalOutputEnd(TCalcMode Mode, bool /*Converged*/) {
  if (!Active()) {
    // A switched-off output reports 0 and loses its design value too, so that no number of an
    // earlier calculation remains.
    Input1valdes = Input1val = 0;
  } else {
    // The model goes on when an additional output fails; the output then reads NaN, and the
    // reason is told once per run.
    double V = std::nan("");
    try {
      V = GetExpressionResultValue();
    } catch (const std::exception& E) {
      // V is still NaN after an exception, so the test below reports as well. The two messages use
      // the separate bits 2 and 4, and each is therefore shown once per run.
      ReportOncePerRun(FirstOwnReport, std::string(E.what()) + "\r\nin " + IDstr());
    }
    if (!std::isfinite(V))
      ReportOncePerRun(FirstOwnReport << 1, "Additional output " + Input1_Name +
                                                " is not a number (" + FloatToStr(V) + ") in " +
                                                IDstr());
    // Only a design calculation moves the reference: after 0.85 at design and 0.80 off design, the
    // outputs read 0.80 and 0.85.
    if (Mode == cmDesign) Input1valdes = V;
    Input1val = V;
  }
  if (TModelform* M = OwningModelForm()) {
    // Each value is passed on only when its own box is checked, and under the same name that
    // OutputDataTo uses.
    if (Oinput1().Checked()) M->UpdateOutputDataArray(Input1_Name, Input1val);
    if (FODesInput1->Checked()) M->UpdateOutputDataArray(DesInput1_Name, Input1valdes);
  }
  return true;
}

void TAddOutpValForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TVynmodelcompform::OutputDataTo(OutPutTarget);  // not the control base's outputs
  TModelform* M = OwningModelForm();
  if (!M) return;
  // Format and unit are views and not copies, so the texts they point to must stay unchanged until
  // the calls below are done.
  const std::string_view Fmt = TrimView(FFormatStringFld->Text());
  const std::string_view Unit = TrimView(FCommentUnitStringFld->Text());
  if (Oinput1().Checked()) M->AddToOutput(OutPutTarget, Input1_Name, Input1val, Fmt, Unit);
  if (FODesInput1->Checked())
    M->AddToOutput(OutPutTarget, DesInput1_Name, Input1valdes, Fmt, Unit);
}

void TAddOutpValForm::SetScheduleValueCaption() {
  TEqCtrlForm::SetScheduleValueCaption();
  // Replaces the general caption set by the base, so that case controls list the field under the
  // output's own name.
  ScheduleValue().EditLabel().Caption = Input1_Name;
  const std::string Comment = Trim(FCommentUnitStringFld->Text());
  // An empty comment leaves the unit label as it was.
  if (Comment.empty()) return;
  // True only when the first "]" is also the last character: "[kg/s]" is kept and "kg/s" becomes
  // "[kg/s]", while "[a] [b]" gets an outer pair because its first "]" comes earlier.
  const bool Bracketed = Comment.front() == '[' && Comment.find(']') == Comment.size() - 1;
  ScheduleValue().EditUnitLabel().Caption = Bracketed ? Comment : "[" + Comment + "]";
}

void TAddOutpValForm::InitializeControlStates() {
  TEqCtrlForm::InitializeControlStates();
  // The captions below use both names, so these are brought up to date first.
  RefreshNames();
  Oinput1().SetCaption(Input1_Name);
  FODesInput1->SetCaption(DesInput1_Name);
  SetScheduleValueCaption();
  SetDescrLabelCaption();
}

// The base version is not called: this block replaces its general data, and the table and map
// lines are added at the end.
void TAddOutpValForm::GeneralDataToLines(TStrings& Lines) {
  Lines.push_back("General Data:");
  Lines.push_back(ReportRule('-'));
  TEditToLines(Lines, FOutpParamNameStringFld->Caption(), "", *FOutpParamNameStringFld);
  Lines.push_back("Expression: " + ExpressionFld().Text());
  TEditToLines(Lines, FFormatStringFld->Caption(), "", *FFormatStringFld);
  TEditToLines(Lines, "Comment/Unit", "", *FCommentUnitStringFld);
  TableAndMapDataToLines(Lines);
}

}  // namespace vyn
