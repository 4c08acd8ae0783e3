#include "support/strutils.h"

#include "support/codepage.h"

namespace vyn {

std::string QuotedShortText(std::string_view Text, std::size_t MaxChars) {
  const std::string_view Cut = Utf8Prefix(Text, MaxChars);
  return "\"" + VisibleText(Cut) + (Cut.size() < Text.size() ? "...\"" : "\"");
}

}  // namespace vyn
