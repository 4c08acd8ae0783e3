// The progress window: a small always-on-top dialog over a core TProgressBox. While it shows, the
// messages and dialogs of the work stand over it (DialogParentWindow), and it never puts itself in
// front of one of them.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

#include "support/progress.h"

class QProgressBar;
class QPushButton;
class QToolButton;

namespace vyn {

class TProgressDialog : public QDialog, public IProgressView {
  Q_OBJECT

 public:
  explicit TProgressDialog(TProgressBox& Box, QWidget* Parent = nullptr);

  void ShowView() override;
  void HideView() override;
  void Changed() override;
  void FocusBox() override;
  void ProcessMessages(bool Wait) override;

  TProgressBox& Box() { return FBox; }
  // The progress box shown last that still shows; null when none does.
  static TProgressDialog* Showing();
  QProgressBar* ProgressBar;
  QToolButton* PauseBtn;
  QToolButton* PlayBtn;
  QPushButton* CancelBtn;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  TProgressBox& FBox;
  // The window that was active when the box took the activation: it gets it back when the box
  // goes.
  QPointer<QWidget> FActiveBefore;
  // The window the box handed the activation back to when it went: an activation the window
  // system grants the box after that (asked for while it showed) goes on to it.
  QPointer<QWidget> FHandedBackTo;
  // The box is given or asks for the activation: the window active now is the one to give back.
  void NoteActivationAsked();
  // The window the activation goes back to: the one active before, else the box's own window's.
  QWidget* WorkWindow() const;
  // The window system was given or asked for the box's activation since it showed.
  bool FActivationAsked = false;
  // The windows that showed when the box appeared, and when it went.
  std::vector<QPointer<QWidget>> FWindowsAtShow, FWindowsAtHide;
};

// Makes every progress box that is shown from now on open a TProgressDialog.
void InstallQtProgressBoxes();

}  // namespace vyn
