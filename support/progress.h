// The progress box that long operations drive step by step, and the yes/no question whose answer
// can be remembered.
//
// Both are core objects: the work that drives them runs the same with or without a screen. The
// desktop program installs a view factory and a confirm dialog (support/ui); without them the
// progress box has no window and never waits, and the question is answered headlessly.
//
// Progress protocol: create a TProgressBox, set its Caption and bar, Show() it, call
// AddProgress_or_Exit or SetProgress_or_Exit after each unit of work and stop when the answer is
// true (the user cancelled), then destroy it. Callers choose amounts that add up to 100. While the
// user has paused, the call waits inside CheckIfExit (the window keeps handling its events), so
// the work simply stands still; a cancel ends the pause and the next poll returns true.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vyn {

class TProgressBox;

// The window side of a progress box. The view reads the box's state when told it changed and
// reports the user's clicks by calling the box (CancelBtnClick, PauseBtnClick, PlayBtnClick,
// FormKeyDown).
class IProgressView {
 public:
  virtual ~IProgressView() = default;
  virtual void ShowView() = 0;  // modeless
  virtual void HideView() = 0;
  // Caption, bar position or button states changed.
  virtual void Changed() = 0;
  // Gives the window the keyboard focus (and the bar, when it is visible).
  virtual void FocusBox() = 0;
  // Handles the pending window events once; with Wait, first waits until there is at least one.
  virtual void ProcessMessages(bool Wait) = 0;
};

using TProgressViewFactory = std::function<std::unique_ptr<IProgressView>(TProgressBox&)>;
// Installs the factory that gives each shown progress box its window; nullptr for none.
void SetProgressViewFactory(TProgressViewFactory Factory);

struct TProgressBarState {
  int Min = 0;
  int Max = 100;
  int Position = 0;
  bool Visible = true;
};

struct TProgressButtonState {
  bool Visible = false;
  bool Down = false;  // speed buttons only
  std::string Caption;
  std::string Hint;
};

class TProgressBox {
 public:
  TProgressBox();
  virtual ~TProgressBox();
  TProgressBox(const TProgressBox&) = delete;
  TProgressBox& operator=(const TProgressBox&) = delete;

  std::string Caption = "Progress";
  TProgressBarState ProgressBar;
  // PauseBtn and PlayBtn are one group: exactly one is down; PlayBtn down means running.
  TProgressButtonState PauseBtn{false, false, "", "Pause"};
  TProgressButtonState PlayBtn{false, true, "", "Continue"};
  TProgressButtonState CancelBtn{true, false, "Cancel", ""};
  bool ExitLoop = false;        // set when the user cancels, cleared by Init
  double DoublePosition = 0;    // the exact position; the bar shows it rounded

  // Runs where a window would handle its pending events; tests use it to act as the user.
  std::function<void()> OnProcessMessages;

  void Show();
  void Hide();
  bool Visible() const { return FVisible; }
  IProgressView* View() const { return FView.get(); }
  // Gives this box a window of its own kind (used instead of the installed factory's).
  void SetView(std::unique_ptr<IProgressView> AView) { FView = std::move(AView); }
  // Call after changing Caption, ProgressBar or the buttons directly.
  void Changed();

  void Init();
  virtual void FormShow();
  bool AddProgress_or_Exit(double Value);
  bool SetProgress_or_Exit(double Value);
  bool CheckIfExit();
  bool Paused() const { return !PlayBtn.Down; }

  // What the user does.
  void CancelBtnClick();
  void PauseBtnClick();
  void PlayBtnClick();
  void ShowPlayPauseButtons();
  // Key codes: Enter toggles pause, Escape cancels.
  static constexpr int KeyEnter = 13;
  static constexpr int KeyEscape = 27;
  void FormKeyDown(int Key);

 private:
  void SetBarPosition(double Value);
  void ProcessMessages(bool Wait);

  bool FVisible = false;
  std::unique_ptr<IProgressView> FView;
};

// ---- the remembered-answer question -----------------------------------------------------------

// The modal question with a "do not ask again" check box.
class IConfirmOptionDialog {
 public:
  virtual ~IConfirmOptionDialog() = default;
  // Shows Question with Yes and No (No is the default button) and the check box CheckBoxText;
  // returns the modal result (mrYes, mrNo, or another value when the dialog was closed) and
  // whether the box was ticked.
  virtual int Execute(const std::string& Caption, const std::string& Question,
                      const std::string& CheckBoxText, bool& Checked) = 0;
};

struct TConfirmOptionRecord {
  std::string Caption, Question, CheckBoxText;
  int Answer;
  bool Checked;
};

// Records each question and answers from a script, otherwise as a person pressing Enter would:
// No, box not ticked.
class THeadlessConfirmOptionDialog : public IConfirmOptionDialog {
 public:
  int Execute(const std::string& Caption, const std::string& Question,
              const std::string& CheckBoxText, bool& Checked) override;
  void QueueAnswer(int ModalResult, bool Checked) { FAnswers.push_back({ModalResult, Checked}); }
  const std::vector<TConfirmOptionRecord>& Questions() const { return FQuestions; }

 private:
  std::vector<TConfirmOptionRecord> FQuestions;
  std::deque<std::pair<int, bool>> FAnswers;
};

IConfirmOptionDialog& ConfirmOptionDialog();
// Installs Dialog (not owned) or, with nullptr, the built-in headless one.
void SetConfirmOptionDialog(IConfirmOptionDialog* Dialog);

class TScopedHeadlessConfirmOption {
 public:
  TScopedHeadlessConfirmOption();
  ~TScopedHeadlessConfirmOption();
  TScopedHeadlessConfirmOption(const TScopedHeadlessConfirmOption&) = delete;
  TScopedHeadlessConfirmOption& operator=(const TScopedHeadlessConfirmOption&) = delete;
  THeadlessConfirmOptionDialog* operator->() { return &FDialog; }

 private:
  THeadlessConfirmOptionDialog FDialog;
  IConfirmOptionDialog* FPrevious;
};

// Asks the question and stores the answer in the option group's item index: 0 when the box was not
// ticked (ask again), 1 when it was ticked and the answer was Yes (always yes), 2 when it was
// ticked and the answer was anything else (always no). Returns whether the answer was Yes.
bool ShowConfirmOptionAndSetDlg(const std::string& Caption, const std::string& Question,
                                const std::string& CheckBoxText, int& OptionItemIndex);

// The same for any option group with SetItemIndex (a radio group field).
template <class TGroup>
  requires requires(TGroup& G) { G.SetItemIndex(0); }
bool ShowConfirmOptionAndSetDlg(const std::string& Caption, const std::string& Question,
                                const std::string& CheckBoxText, TGroup& OptionGroup) {
  int index = 0;
  const bool yes = ShowConfirmOptionAndSetDlg(Caption, Question, CheckBoxText, index);
  OptionGroup.SetItemIndex(index);
  return yes;
}

}  // namespace vyn
