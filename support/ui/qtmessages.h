// Message boxes and input queries on screen, and the one call that installs every Qt face of the
// support layer's user interaction.
#pragma once

#include <QPointer>

#include <functional>

#include "support/messages.h"

class QWidget;

namespace vyn {

// The window message boxes and the core's dialogs open over: an open modal dialog, else the window
// of the command that runs (TDialogParentScope), else the active window. A question asked while a palette icon is dropped on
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

// Installs Qt message boxes, progress windows and the confirm dialog for the rest of the run.
void InstallQtUserInteraction();

}  // namespace vyn
