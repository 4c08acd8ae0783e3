// What the fuzz harnesses share: a message service that answers like the headless service but
// keeps nothing (so millions of runs do not pile up), and the input read as an XML document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/messages.h"
#include "support/xmlnode.h"

namespace vyn::fuzz {

class TQuietMessages : public IMessageService {
 public:
  int MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons Buttons, int) override {
    return DefaultButtonResult(Buttons);
  }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool Unattended() const override { return true; }
};

// The fuzz input as an XML document; false (nothing to try) when it does not parse or has no root.
inline bool LoadXmlInput(const uint8_t* Data, size_t Size, TXmlDocument& Doc) {
  try {
    Doc.LoadFromString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const std::exception&) {
    return false;
  }
  return !Doc.Root().IsNull();
}

}  // namespace vyn::fuzz
