/*
 * Runs progress reporting and a yes/no question on plain state that works with or without a
 * window. Show takes a view from the installed factory, and each progress call moves the exact
 * position, refreshes the rounded bar and ends in the poll for a cancel. Clicks handled while that
 * poll processes events just set button states and the exit flag, which the poll reads afterwards.
 * The factory and the current dialog are statics shared by the whole process and have no lock.
 */
#include "support/progress.h"

#include <algorithm>
#include <cmath>

#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// Built on first use, so a factory can be installed even while other static objects are still
// being initialized.
TProgressViewFactory& ViewFactory() {
  static TProgressViewFactory Factory;
  return Factory;
}

THeadlessConfirmOptionDialog& BuiltInConfirm() {
  static THeadlessConfirmOptionDialog Dialog;
  return Dialog;
}

IConfirmOptionDialog*& CurrentConfirm() {
  static IConfirmOptionDialog* Dialog = nullptr;
  return Dialog;
}

}  // namespace

void SetProgressViewFactory(TProgressViewFactory Factory) { ViewFactory() = std::move(Factory); }

// ---- TProgressBox -----------------------------------------------------------------------------

TProgressBox::TProgressBox() = default;

TProgressBox::~TProgressBox() {
  if (FView) FView->HideView();
}

void TProgressBox::Show() {
  // The view is made once and kept for later calls. One given through SetView beforehand is used
  // instead of asking the factory.
  if (!FView && ViewFactory()) FView = ViewFactory()(*this);
  FVisible = true;
  if (FView) {
    FView->Changed();
    FView->ShowView();
  }
  // Runs on each Show, with or without a view, so an earlier cancel is cleared when the box is
  // shown again.
  FormShow();
}

void TProgressBox::Hide() {
  FVisible = false;
  if (FView) FView->HideView();
}

void TProgressBox::Changed() {
  if (FView) FView->Changed();
}

void TProgressBox::Init() { ExitLoop = false; }

void TProgressBox::FormShow() {
  Init();
  if (FView) FView->FocusBox();
  // The exact position starts from the bar, so a caller may preset it: with Position 20, adding 5
  // gives 25.
  DoublePosition = ProgressBar.Position;
}

void TProgressBox::SetBarPosition(double Value) {
  // The bar shows the exact position rounded as Round does (halves to even),
  // kept inside the bar's range.
  const double r = std::clamp(Value, double(ProgressBar.Min), double(ProgressBar.Max));
  // The clamp and the rounding touch just the bar, while DoublePosition keeps its fraction. Three
  // steps of 0.4 show 0, 1 and 1; adding up rounded steps would stay at 0.
  ProgressBar.Position = int(Round(r));
  Changed();
}

bool TProgressBox::AddProgress_or_Exit(double Value) {
  if (FVisible && FView) FView->FocusBox();
  DoublePosition += Value;
  SetBarPosition(DoublePosition);
  return CheckIfExit();
}

bool TProgressBox::SetProgress_or_Exit(double Value) {
  if (FVisible && FView) FView->FocusBox();
  DoublePosition = Value;
  SetBarPosition(DoublePosition);
  return CheckIfExit();
}

void TProgressBox::ProcessMessages(bool Wait) {
  if (FView) FView->ProcessMessages(Wait);
  if (OnProcessMessages) OnProcessMessages();
}

bool TProgressBox::CheckIfExit() {
  if (CancelBtn.Visible || PlayBtn.Visible) {
    // One pass on each poll even when not paused, so that clicks made during the work are noticed.
    ProcessMessages(false);
    // Paused: wait here until the user continues or cancels. Without a window and without a hook
    // nobody could ever continue, so the box does not wait at all.
    while (Paused() && (FView || OnProcessMessages)) ProcessMessages(true);
  }
  return ExitLoop;
}

void TProgressBox::CancelBtnClick() {
  PlayBtnClick();  // a cancel ends a pause
  ExitLoop = true;
}

void TProgressBox::PauseBtnClick() {
  PauseBtn.Down = true;
  PlayBtn.Down = false;
  Changed();
}

void TProgressBox::PlayBtnClick() {
  PlayBtn.Down = true;
  PauseBtn.Down = false;
  Changed();
}

void TProgressBox::ShowPlayPauseButtons() {
  PauseBtn.Visible = true;
  PlayBtn.Visible = true;
  Changed();
}

void TProgressBox::FormKeyDown(int Key) {
  // Until ShowPlayPauseButtons has run, Enter does nothing, so a box without a pause button cannot
  // be paused by key.
  if (Key == KeyEnter && PauseBtn.Visible && PlayBtn.Visible) {
    if (PlayBtn.Down)
      PauseBtnClick();
    else
      PlayBtnClick();
  } else if (Key == KeyEscape && CancelBtn.Visible) {
    CancelBtnClick();
  }
}

// ---- remembered-answer question ---------------------------------------------------------------

int THeadlessConfirmOptionDialog::Execute(const std::string& Caption, const std::string& Question,
                                          const std::string& CheckBoxText, bool& Checked) {
  int answer = mrNo;
  Checked = false;
  if (!FAnswers.empty()) {
    answer = FAnswers.front().first;
    Checked = FAnswers.front().second;
    FAnswers.pop_front();
  }
  // The answer given is stored with the question, so a test can check both afterwards.
  FQuestions.push_back({Caption, Question, CheckBoxText, answer, Checked});
  return answer;
}

IConfirmOptionDialog& ConfirmOptionDialog() {
  IConfirmOptionDialog* d = CurrentConfirm();
  return d ? *d : BuiltInConfirm();
}

void SetConfirmOptionDialog(IConfirmOptionDialog* Dialog) { CurrentConfirm() = Dialog; }

// The previous dialog is saved before the body replaces it. Scopes can nest, but must end in
// reverse order to restore the right one.
TScopedHeadlessConfirmOption::TScopedHeadlessConfirmOption() : FPrevious(CurrentConfirm()) {
  CurrentConfirm() = &FDialog;
}

TScopedHeadlessConfirmOption::~TScopedHeadlessConfirmOption() { CurrentConfirm() = FPrevious; }

bool ShowConfirmOptionAndSetDlg(const std::string& Caption, const std::string& Question,
                                const std::string& CheckBoxText, int& OptionItemIndex) {
  bool checked = false;
  const int answer = ConfirmOptionDialog().Execute(Caption, Question, CheckBoxText, checked);
  const bool yes = answer == mrYes;
  OptionItemIndex = !checked ? 0 : (yes ? 1 : 2);
  return yes;
}

}  // namespace vyn
