// Message boxes and input queries on screen, and the one call that installs every Qt face of the
// support layer's user interaction.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "support/messages.h"

class QWidget;

namespace vyn {

// The window message boxes and the core's dialogs open over: an open modal dialog, else a progress
// box that shows (the work's questions and errors stand in front of it), else the window of the
// command that runs (TDialogParentScope), else the active window. A question asked while a palette icon is dropped on
// a model panel thus stands over the model window, not over the main window the drag came from.
QWidget* DialogParentWindow();

// While it lives, the core's dialogs open over Window (scopes nest).
class TDialogParentScope {
 public:
  explicit TDialogParentScope(QWidget* Window);
  ~TDialogParentScope();
  TDialogParentScope(const TDialogParentScope&) = delete;
  TDialogParentScope& operator=(const TDialogParentScope&) = delete;

 private:
  QPointer<QWidget> FPrevious;
};

class TQtMessageService : public IMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int HelpCtx) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt,
                  std::string& Value) override;
  bool Unattended() const override { return false; }

  // Called with the help context when the user presses Help; the box then stays open.
  std::function<void(int HelpCtx)> OnHelp;
};

// Runs a command of a window: a menu or pop-up item, a tool button, its key. An error it raises
// must not pass through Qt's event handling, which ends the program and loses every unsaved
// project: it becomes an error box that names the command ("\"Save Custom Layout\" failed:" over
// the error's own text, which names the file) and stands over Window; the program and its windows
// stay. Command empty: the error's text alone. False when the command raised.
bool RunCommandGuarded(const QString& Command, const std::function<void()>& Run, QWidget* Window = nullptr);

// A caption as the user reads it: without its accelerator marks ("&&" shows "&") and outer blanks.
QString PlainCaption(const QString& Caption);

// Installs Qt message boxes, progress windows and the confirm dialog for the rest of the run.
void InstallQtUserInteraction();

}  // namespace vyn
