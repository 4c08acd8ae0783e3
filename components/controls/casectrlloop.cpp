/*
 * Lets the user define up to three input sweeps and multiplies their value lists out into the rows
 * of the series table. Choosing a component refills the parameter list, choosing a parameter takes
 * over the field's value, unit and title, and changing start, end or increment rebuilds the value
 * list. GenerateSeries then writes the table, from which the base class feeds the driven fields
 * during a run. The handlers raise the shared flag InputChanged; Run and OK ask about it through
 * RegenerateSeriesCheck, so that a table is not used unnoticed after its loops were changed.
 */
#include "components/controls/casectrlloop.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <stdexcept>

#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Bounds so wide that start, end and increment are in effect unlimited.
constexpr double Huge = 1.7e300;
// The copy buttons: from, to.
constexpr int CopyPairs[6][2] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}};

}  // namespace

TLoopCaseCtrlForm::TLoopCaseCtrlForm(TVyncomp* AOwner) : TCaseCtrlForm(AOwner) {
  SetCaption("Loop Case control");
  SetCompNameText("LoopCtrl");
  ModelOpt().SetVisible(false);
  for (int k = 1; k <= LoopCount; ++k) {
    const std::string n = std::to_string(k);
    TLoop& L = FLoops[std::size_t(k - 1)];
    L.Box = &Add<TGroupBox>(&General(), "Loop" + n + "GroupBox");
    L.Box->SetCaption("Loop " + n);
    L.Active = &Add<TCheckFld>(L.Box, "Loop" + n + "Active");
    L.Active->SetCaption("Active");
    L.Active->OnClick = [this](TControlBase*) { LoopActiveClick(); };
    L.Comp = &Add<TComboBoxFld>(L.Box, "ModelComp" + n + "ComboBoxFld");
    L.Comp->SetStyle(TComboBoxStyle::csDropDown);
    L.Comp->SetCustomIDstring("Comp.");
    // k is captured by value, because the handler runs long after this iteration has ended.
    L.Comp->OnChange = [this, k](TControlBase*) { ModelCompComboBoxFldChange(k); };
    L.Par = &Add<TComboBoxFld>(L.Box, "InpPar" + n + "ComboBoxFld");
    L.Par->SetStyle(TComboBoxStyle::csDropDownList);
    L.Par->SetCustomIDstring("Param.");
    L.Par->OnChange = [this, k](TControlBase*) { InpParComboBoxFldChange(k); };
    auto Value = [&](const char* Name, const char* Caption) {
      TNumFld& F = Add<TNumFld>(L.Box, "Loop" + n + Name);
      F.EditLabel().Caption = Caption;
      F.SetDecimals(4);
      F.SetBounds(-Huge, Huge);
      // Empty is a state of its own here: a cleared end or increment reads as NaN, for which
      // ResetValueListGrid makes a list of one row holding the start.
      F.SetAllowEmpty(true);
      F.SetClearIsNaN(true);
      F.OnChange = [this, k](TControlBase*) { LoopStartChange(k); };
      return &F;
    };
    L.Start = Value("Start", "Start");
    L.End = Value("End", "End");
    L.Incr = Value("Incr", "Incr");
    L.RefVal = &Add<TLabel>(L.Box, "RefVal" + n + "StaticText");
    L.RefVal->SetCaption("0.0000E+00");
    L.Grid = &AddValueListGrid(*this, L.Box, "Loop" + n + "NumGrid");
    L.Refresh = &Add<TButton>(L.Box, "Loop" + n + "SpeedButton");
    L.Refresh->SetCaption("Refresh");
    L.Refresh->SetHint("Regenerate (refresh) list from start, end and increment.");
    L.Refresh->OnClick = [this, k](TControlBase*) { LoopSpeedButtonClick(k); };
    L.Delete = &Add<TButton>(L.Box, "DeleteLoop" + n + "InputButton");
    L.Delete->SetCaption("Delete");
    L.Delete->SetHint("Delete loop data");
    L.Delete->OnClick = [this, k](TControlBase*) { DeleteLoopInputButtonClick(k); };
    // Hidden store for the title of the field chosen last; CaseControlParValidForSimulation
    // compares the field's present title with it.
    L.SaveTitle = &Add<TStringFld>(L.Box, "Par" + n + "SaveTitleStringFld");
    L.SaveTitle->SetVisible(false);
  }
  for (std::size_t b = 0; b < 6; ++b) {
    const int From = CopyPairs[b][0], To = CopyPairs[b][1];
    const std::string Name = "Loop" + std::to_string(From) + "To" + std::to_string(To) + "Button";
    FCopyButtons[b] = &Add<TButton>(&General(), Name);
    FCopyButtons[b]->SetCaption(std::to_string(From) + " > " + std::to_string(To));
    FCopyButtons[b]->SetHint("Copy loop " + std::to_string(From) + " to loop " + std::to_string(To));
    FCopyButtons[b]->OnClick = [this, From, To](TControlBase*) { CopyLoopToLoop(From, To); };
  }
  FSinglePointWarnLabel = &Add<TLabel>(&General(), "SinglePointWarnLabel");
  FSinglePointWarnLabel->SetCaption(
      "Attention! Model not in series mode. Run will only run model at first point.");
  FSinglePointWarnLabel->SetVisible(false);
  FGenSeriesButton = &Add<TButton>(this, "GenSeriesButton");
  FGenSeriesButton->SetCaption("Generate Series");
  FGenSeriesButton->SetHint("Generate Transient / Steady State series");
  FGenSeriesButton->OnClick = [this](TControlBase*) { GenSeriesButtonClick(); };
  // Point, break and one column for each loop.
  TransGrid().SetColCount(TransGridValStarCol + LoopCount);
  // GenerateSeries decides the number of rows, so the table is not to grow by itself.
  TransGrid().SetAutoAddRow(false);
}

// Loops are numbered from 1, like the base's parameters, while the array starts at 0. A number
// such as 0 or 4 throws instead of reading outside the array.
const TLoopCaseCtrlForm::TLoop& TLoopCaseCtrlForm::Loop(int k) const {
  if (k < 1 || k > LoopCount) throw std::out_of_range("Loop number " + std::to_string(k) + " out of range");
  return FLoops[std::size_t(k - 1)];
}

TButton& TLoopCaseCtrlForm::CopyButton(int From, int To) const {
  for (std::size_t b = 0; b < 6; ++b)
    if (CopyPairs[b][0] == From && CopyPairs[b][1] == To) return *FCopyButtons[b];
  throw std::out_of_range("No copy button from loop " + std::to_string(From) + " to " + std::to_string(To));
}

// ---- parameters -------------------------------------------------------------------------------------

bool TLoopCaseCtrlForm::CaseCtrlParActive(int k) const { return Loop(k).Active->Checked(); }

std::string TLoopCaseCtrlForm::CtrlCompName(int k) const { return Loop(k).Comp->Text(); }

// While the form is hidden, an empty box falls back on the saved text, so the parameter can be
// resolved before its drop-down has been filled. While the form shows, an empty box means that
// nothing is chosen.
std::string TLoopCaseCtrlForm::CtrlNumFldName(int k) const {
  const TComboBoxFld& Par = *Loop(k).Par;
  return !Showing() && Par.Text().empty() ? Par.SavedText() : Par.Text();
}

void TLoopCaseCtrlForm::InitCaseCtrlPar(int k) {
  const TLoop& L = Loop(k);
  L.RefVal->SetCaption("");
  for (TNumFld* F : {L.Start, L.Incr, L.End}) F->Clear();
  L.Par->SetItemIndex(-1);
  L.Par->SetText("");
}

// Takes the start field, not the first list row, which may have been edited to another value.
double TLoopCaseCtrlForm::GetSinglePointValueForModelNumFld(int k) { return Loop(k).Start->Value(); }

// The three fields and the list column change together, so that the list shows its values in the
// same unit as the fields it is made from.
void TLoopCaseCtrlForm::SetLoopParType(int k, TParType Kind, TUnitSystem Units) {
  const TLoop& L = Loop(k);
  for (TNumFld* F : {L.Start, L.End, L.Incr}) {
    F->SetParType(Kind);
    F->SetUnitSystem(Units);
  }
  L.Grid->Columns()[0].SetParType(Kind);
  L.Grid->Columns()[0].SetUnitSystem(Units);
}

// Restarts the loop from the field's present value: end and increment are emptied and the list
// shrinks to one row, so earlier list values are lost. When the base finds no field, the loop's
// own controls are left as they are and null is returned.
TNumFld* TLoopCaseCtrlForm::ReSetCaseCtrlValuesFromModelNumFld(int k) {
  TNumFld* F = TCaseCtrlForm::ReSetCaseCtrlValuesFromModelNumFld(k);
  if (!F) return nullptr;
  const TLoop& L = Loop(k);
  L.RefVal->SetCaption(F->Text());
  SetLoopParType(k, F->ParType(), F->UnitSystem());
  L.Start->SetValue(F->Value());
  L.End->Clear();
  L.Incr->Clear();
  L.Grid->SetRowCount(1);
  L.SaveTitle->SetText(F->GetIDstring());
  return F;
}

// Renews kind and unit only, and keeps the values and the list, unlike
// ReSetCaseCtrlValuesFromModelNumFld. This makes it fit for use after loading and on showing the
// form.
void TLoopCaseCtrlForm::ReSetLoopNumTypesFromModelNumFld(int k) {
  TFieldForm* Form = nullptr;
  if (const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(k), CtrlNumFldName(k), Form, false))
    SetLoopParType(k, F->ParType(), F->UnitSystem());
}

// Adds one condition to the base check: the field must still carry the title saved when it was
// chosen. A field that keeps its name but now has another title is thus refused. An empty saved
// title skips the comparison. NumFld can be set even when the answer is false.
bool TLoopCaseCtrlForm::CaseControlParValidForSimulation(int k, bool WarnDisabled, TNumFld*& NumFld) {
  const bool BaseValid = TCaseCtrlForm::CaseControlParValidForSimulation(k, WarnDisabled, NumFld);
  if (!NumFld) return false;
  const std::string& Saved = Loop(k).SaveTitle->Text();
  const bool Valid = BaseValid && (Saved.empty() || NumFld->GetIDstring() == Saved);
  // A row the base refused is named there already, with why (a disabled field): a second box
  // inviting a new choice would have the user throw away a row the case type keeps.
  if (WarnDisabled && BaseValid && !Valid)
    MessageDlg(Format("Input '%s' of component '%s' \r\nin case control '%s' is invalid!\r\n"
                      "Re-select input parameter.",
                      {Saved, CtrlCompName(k), CompNameText()}) +
                   "\r\n(" + CaseCtrlParPlace(k) + ")",
               TMsgDlgType::mtError, mbOK, 0);
  return Valid;
}

std::string TLoopCaseCtrlForm::CaseCtrlParPlace(int k) const { return "loop " + std::to_string(k); }

void TLoopCaseCtrlForm::UpdateCombo(int k) {
  const TLoop& L = Loop(k);
  UpdateModelCompComboBox(*L.Comp, false, "");
  const bool Shown = L.Par->Visible();
  L.Par->SetVisible(true);
  // The selection is made from the saved text, not from what the box shows now. That is why
  // OKbtnClick copies an accepted choice into the saved text.
  UpdateInputNumFldComboBox(*L.Par, L.Comp->Text(), false, L.Par->SavedText(), true);
  L.Par->SetVisible(Shown);
  TFieldForm* Form = nullptr;
  const TNumFld* F = GetNumFldFromModelForm(CtrlCompName(k), CtrlNumFldName(k), Form, false);
  L.RefVal->SetCaption(F ? F->Text() : std::string());
}

void TLoopCaseCtrlForm::UpdateCombos() {
  for (int k = 1; k <= LoopCount; ++k) UpdateCombo(k);
}

// The drop-downs come first, because the second pass looks up each field by the names held in
// these boxes.
void TLoopCaseCtrlForm::UpdateCtrlInputLinks() {
  UpdateCombos();
  for (int k = 1; k <= LoopCount; ++k) ReSetLoopNumTypesFromModelNumFld(k);
}

std::string TLoopCaseCtrlForm::InpParComboBoxItemText(int k, const std::string& FldName) {
  return TitleOnOneLine(GetNumFldTitleFromName(CtrlCompName(k), FldName));
}

// Without a saved title there was no choice that could have become invalid, so an empty loop is
// not marked.
bool TLoopCaseCtrlForm::InpParComboBoxShowsInvalid(int k) {
  TNumFld* F = nullptr;
  return !Loop(k).SaveTitle->Text().empty() && !CaseControlParValidForSimulation(k, false, F);
}

// ---- the series -------------------------------------------------------------------------------------

bool TLoopCaseCtrlForm::GenerateSeries() {
  // Every refusal comes before the first change to the table, so a failed attempt leaves the
  // former series in place. Two loops on the same field are refused even when one of them is
  // inactive.
  if (!DuplicatesCheck()) return false;
  std::array<bool, LoopCount> Part{};
  for (int k = 1; k <= LoopCount; ++k)
    Part[std::size_t(k - 1)] = CaseCtrlParActive(k) && SetCaseControlParState(k, false);
  // A list cell left blank (or holding no number) is no value: no point is made of it, and the
  // series the table holds stays.
  for (int k = 1; k <= LoopCount; ++k)
    if (Part[std::size_t(k - 1)] && !Loop(k).Grid->ColumnUsable(0)) return false;
  TTimeSeriesGrid& S = TransGrid();
  S.SetRowCount(2);
  S.InitRow(1);
  UpdateTransGridColumns();
  // N becomes the number of points and P the list length of the last loop taking part, which is
  // the fastest one. Lists of 2, 3 and 4 values give N = 24 and P = 4; with loop 3 off they give N
  // = 6 and P = 3. With no loop taking part, N stays 1 and P stays 0, which leaves one point
  // without values.
  int N = 1, P = 0;
  for (int k = 1; k <= LoopCount; ++k) {
    S.Columns()[TransGridValStarCol + k - 1].SetVisible(Part[std::size_t(k - 1)]);
    if (!Part[std::size_t(k - 1)]) continue;
    N *= Loop(k).Grid->RowCount();
    P = Loop(k).Grid->RowCount();
  }
  S.BeginUpdate();
  S.SetRowCount(N + 1);
  for (int p = 1; p <= N; ++p) S.SetDValues(0, p, p);
  // Loop 1 outermost; a loop that takes no part runs once without a value.
  auto Rows = [&](int k) { return Part[std::size_t(k - 1)] ? Loop(k).Grid->RowCount() : 1; };
  int p = 1;
  for (int i1 = 0; i1 < Rows(1); ++i1)
    for (int i2 = 0; i2 < Rows(2); ++i2)
      for (int i3 = 0; i3 < Rows(3); ++i3) {
        // Marks a break wherever the fastest loop starts again and its input jumps back to the
        // first value. With P = 4 and 24 points these are points 1, 5, 9, 13, 17 and 21. Testing P
        // > 0 first avoids a division by zero when no loop takes part.
        S.SetCheckedStatus(1, p, P > 0 && (p - 1) % P == 0 && AutoBreakCheckFld().Checked());
        // List rows count from 0 and series rows from 1. For lists of 2, 3 and 4 values, point 6
        // has the indices 0, 1, 1: the first value of loop 1 and the second values of loops 2 and
        // 3, written to columns 2, 3 and 4.
        const int Index[LoopCount] = {i1, i2, i3};
        for (int k = 1; k <= LoopCount; ++k)
          if (Part[std::size_t(k - 1)])
            S.SetDValues(TransGridValStarCol + k - 1, p, Loop(k).Grid->DValues(0, Index[k - 1]));
        ++p;
      }
  S.EndUpdate();
  MessageDlg(Format("%d series points generated", {S.RowCount() - 1}), TMsgDlgType::mtInformation, mbOK, 0);
  SetTransOrStStOptions();
  // Reached only after success; after a refusal the flag stays as it was, so a pending change is
  // asked about again.
  InputChanged = false;
  return true;
}

// Run and OK go on only when this returns true, so a failed generation stops them just as Abort
// does. No clears the flag: the old table is used and the same change is not asked about twice.
bool TLoopCaseCtrlForm::RegenerateSeriesCheck() {
  if (!InputChanged || !TransTabSheet().TabVisible()) return true;
  switch (MessageDlg("Input has changed. Re-regenerate series?", TMsgDlgType::mtConfirmation,
                     mbYes | mbNo | mbAbort, 0)) {
    case mrYes:
      return GenerateSeries();
    case mrNo:
      InputChanged = false;
      return true;
    default:
      return false;
  }
}

// ---- copying and emptying loops ---------------------------------------------------------------------

void TLoopCaseCtrlForm::CopyLoopToLoop(int From, int To) {
  // From and To must differ, since From is emptied at the end. The order matters: the component
  // handler clears the parameter, and the parameter handler resets the numbers, list and saved
  // title, so the copied values have to follow both.
  const TLoop &F = Loop(From), &T = Loop(To);
  T.Active->SetChecked(F.Active->Checked());
  T.Comp->SetText(F.Comp->Text());
  ModelCompComboBoxFldChange(To);
  UpdateInputNumFldComboBox(*T.Par, T.Comp->Text(), false, "", false);
  T.Par->SetText(F.Par->Text());
  T.Par->SetSavedText(F.Par->SavedText());
  InpParComboBoxFldChange(To);
  T.RefVal->SetCaption(F.RefVal->Caption());
  SetLoopParType(To, F.Start->ParType(), F.Start->UnitSystem());
  T.Start->SetValue(F.Start->Value());
  T.End->SetValue(F.End->Value());
  T.Incr->SetValue(F.Incr->Value());
  // The list follows start, end and increment, because a change of these can rebuild it
  // (LoopStartChange) and hand-edited rows would be lost.
  T.Grid->SetRowCount(F.Grid->RowCount());
  for (int r = 0; r < F.Grid->RowCount(); ++r) T.Grid->SetCells(0, r, F.Grid->Cells(0, r));
  // Replaces the title the handler may have just stored by the source's own, so a choice that was
  // invalid in From is still recognised as invalid in To.
  T.SaveTitle->SetText(F.SaveTitle->Text());
  // Leaving the source filled would make DuplicatesCheck refuse the series, as it counts inactive
  // loops too.
  EmptyLoopData(From);
}

// The change handlers run before the numbers are set, because they clear the same fields. The loop
// ends up with zeros and a single list row of 0, not with empty fields as after InitCaseCtrlPar.
void TLoopCaseCtrlForm::EmptyLoopData(int k) {
  const TLoop& L = Loop(k);
  L.Active->SetChecked(false);
  L.Comp->SetText("");
  ModelCompComboBoxFldChange(k);
  UpdateCombo(k);
  L.Comp->SetItemIndex(-1);
  L.Par->SetItemIndex(-1);
  L.Par->SetText("");
  // The saved text must go as well, or CtrlNumFldName would still return the old parameter while
  // the form is hidden.
  L.Par->SetSavedText("");
  InpParComboBoxFldChange(k);
  L.RefVal->SetCaption("");
  SetLoopParType(k, ptNone, L.Start->UnitSystem());
  for (TNumFld* F : {L.Start, L.End, L.Incr}) F->SetValue(0);
  L.Grid->SetRowCount(1);
  L.Grid->SetDValues(0, 0, 0);
  L.SaveTitle->SetText("");
}

// ---- handlers ---------------------------------------------------------------------------------------

void TLoopCaseCtrlForm::ModelCompComboBoxFldChange(int k) {
  // The old component's parameter and numbers are dropped before the list is refilled, since they
  // mean nothing for another component.
  InputChanged = true;
  InitCaseCtrlPar(k);
  UpdateInputNumFldComboBox(*Loop(k).Par, CtrlCompName(k), false, "", false);
  Loop(k).Par->SetItemIndex(-1);
  ReSetCaseCtrlValuesFromModelNumFld(k);
}

void TLoopCaseCtrlForm::InpParComboBoxFldChange(int k) {
  InputChanged = true;
  ReSetCaseCtrlValuesFromModelNumFld(k);
}

void TLoopCaseCtrlForm::LoopSpeedButtonClick(int k) {
  const TLoop& L = Loop(k);
  // Reads the text as typed so far, because a field takes its text over only when it is left.
  // Start 1, end 2 and increment 0.4 give 1, 1.4, 1.8 and 2. Rows edited by hand are replaced.
  ResetLoopPointsNumGrid(*L.Grid, FieldValueNow(*L.Start), FieldValueNow(*L.End), FieldValueNow(*L.Incr));
  InputChanged = true;
}

void TLoopCaseCtrlForm::LoopStartChange(int k) {
  InputChanged = true;
  // Only a visible form rebuilds the list; values set while it is hidden must not overwrite a list
  // that was edited by hand.
  if (Showing()) LoopSpeedButtonClick(k);
}

void TLoopCaseCtrlForm::LoopActiveClick() {
  InputChanged = true;
  if (Showing()) InitializeControlStates();
}

void TLoopCaseCtrlForm::GenSeriesButtonClick() {
  // The table page is opened only when a series was made; otherwise the user stays with the inputs
  // to correct them.
  if (GenerateSeries()) TransTabSheet().PageControl()->SetActivePage(&TransTabSheet());
}

void TLoopCaseCtrlForm::RunCaseButtonClick() {
  if (RegenerateSeriesCheck()) TCaseCtrlForm::RunCaseButtonClick();
}

void TLoopCaseCtrlForm::OKbtnClick() {
  if (!RegenerateSeriesCheck()) {
    // Clearing the modal result keeps the dialog open.
    SetModalResult(mrNone);
    return;
  }
  TCaseCtrlForm::OKbtnClick();
  // The base can refuse OK too. Choices are saved only once it has accepted, so after a cancelled
  // dialog UpdateCombo selects the former ones again.
  if (ModalResult() != mrOk) return;
  for (const TLoop& L : FLoops) L.Par->SetSavedText(L.Par->Text());
}

// ---- control states and the dialog ------------------------------------------------------------------

void TLoopCaseCtrlForm::InitializeControlStates() {
  TCaseCtrlForm::InitializeControlStates();
  for (const TLoop& L : FLoops) {
    const bool On = L.Active->Checked() && ActiveCheckFld().Checked();
    // Sets every control in the box first; the two lines below then make their exceptions, so they
    // have to come after it. The list stays editable in an active loop even when the whole control
    // is switched off, and the Active box stays usable, as a loop switched off could not be
    // switched on again otherwise.
    for (TControlBase* C : L.Box->Children()) C->SetEnabled(On);
    L.Grid->SetEnabled(L.Active->Checked());
    L.Active->SetEnabled(true);
  }
  if (Showing())
    for (int k = 1; k <= LoopCount; ++k) ReSetLoopNumTypesFromModelNumFld(k);
}

void TLoopCaseCtrlForm::FormShow() {
  InputChanged = false;
  UpdateCombos();
  TCaseCtrlForm::FormShow();
  PageControl1().SetActivePage(&General());
  // The dialog can be opened in a case type the loops do not run in; the label then warns, and the
  // series button is off outside series cases.
  FSinglePointWarnLabel->SetVisible(!RunsInCaseType(CaseType()));
  FGenSeriesButton->SetEnabled(SeriesCase());
}

void TLoopCaseCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TCaseCtrlForm::GeneralDataToLines(Lines);
  for (int k = 1; k <= LoopCount; ++k) {
    const TLoop& L = Loop(k);
    if (!L.Active->Checked()) continue;
    Lines.push_back(" ");
    Lines.push_back(Format("Loop %d input data:", {k}));
    Lines.push_back(ReportRule('-'));
    Lines.push_back("Component: " + L.Comp->Text());
    Lines.push_back("Parameter: " + L.Par->Text());
    TEditToLines(Lines, "Start value", "", *L.Start);
    TEditToLines(Lines, "End   value", "", *L.End);
    TEditToLines(Lines, "Incr. value", "", *L.Incr);
    Lines.push_back("List data:");
    Lines.push_back(std::string(10, '-'));
    // AddToLines takes the set of columns to print, and the value list has only column 0.
    std::bitset<256> Columns;
    Columns[0] = true;
    L.Grid->AddToLines(Lines, Columns, "   ", 20, true);
  }
}

}  // namespace vyn
