// Message boxes and input queries on screen, and the one call that installs every Qt face of the
// support layer's user interaction.
#pragma once

#include <functional>

#include "support/messages.h"

namespace vyn {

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
