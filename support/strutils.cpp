#include "support/strutils.h"

namespace vyn {

std::string QuotedShortText(std::string_view Text, std::size_t MaxChars) {
  std::string Clean;
  Clean.reserve(Text.size());
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    Clean += u < 0x20 || u == 0x7F ? ' ' : c;
  }
  const std::string_view Cut = Utf8Prefix(Clean, MaxChars);
  return "\"" + std::string(Cut) + (Cut.size() < Clean.size() ? "...\"" : "\"");
}

}  // namespace vyn
