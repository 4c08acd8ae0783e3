#include "support/strutils.h"

#include "support/codepage.h"

namespace vyn {

std::string QuotedShortText(std::string_view Text, std::size_t MaxChars) {
  const std::string_view Cut = Utf8Prefix(Text, MaxChars);
  std::string Shown;
  for (std::size_t i = 0; i < Cut.size();) {
    // Tabs and line breaks of a pasted cell keep the quote on one line as blanks.
    if (Cut[i] == '\t' || Cut[i] == '\r' || Cut[i] == '\n') {
      Shown += ' ';
      ++i;
    } else {
      AppendVisibleChar(Shown, Cut, i);
    }
  }
  return "\"" + Shown + (Cut.size() < Text.size() ? "...\"" : "\"");
}

}  // namespace vyn
