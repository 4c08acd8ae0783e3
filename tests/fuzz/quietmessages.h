// A message service for fuzz harnesses: it answers like the headless service but keeps nothing, so
// millions of runs do not pile up.
#pragma once

#include <string>

#include "support/messages.h"

namespace vyn::fuzz {

class TQuietMessages : public IMessageService {
 public:
  int MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons Buttons, int) override {
    return DefaultButtonResult(Buttons);
  }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool Unattended() const override { return true; }
};

}  // namespace vyn::fuzz
