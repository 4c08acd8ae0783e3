/*
 * Reads version texts into four numbers and compares them from the first part on, so the first
 * difference decides.
 */
#include "support/versioncompare.h"

#include <charconv>

#include "support/strutils.h"

namespace vyn {

bool ParseVersionNumbers(std::string_view VerStr, TVersionNumbers& Numbers) {
  // Cleared first, then filled part by part: a failure can leave the parts read so far, as "7.x"
  // returns false with 7, 0, 0, 0.
  Numbers = {0, 0, 0, 0};
  std::string_view S = TrimView(VerStr);
  if (S.starts_with("Vyn ")) S = TrimView(S.substr(4));
  if (S.empty()) return false;
  std::size_t Part = 0;
  while (true) {
    if (Part == Numbers.size()) return false;  // a fifth part
    const std::size_t Dot = S.find('.');
    const std::string_view Text = S.substr(0, Dot);
    if (Text.empty()) return false;
    for (char C : Text)
      if (C < '0' || C > '9') return false;
    int Value = 0;
    const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Ec != std::errc() || End != Text.data() + Text.size()) return false;
    Numbers[Part++] = Value;
    if (Dot == std::string_view::npos) return true;
    S.remove_prefix(Dot + 1);
  }
}

std::optional<int> VersionCompare(std::string_view VerStr1, std::string_view VerStr2) {
  if (VerStr1 == VerStr2) return 0;
  TVersionNumbers A, B;
  if (!ParseVersionNumbers(VerStr1, A) || !ParseVersionNumbers(VerStr2, B)) return std::nullopt;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  return 0;
}

}  // namespace vyn
