// The text rules the model's look-ups use: Delphi-style Trim (drops every character up to and
// including the space, at both ends), ASCII upper case and case-insensitive equality.
#pragma once

#include <string>
#include <string_view>

namespace vyn::modeltext {

inline std::string_view Trim(std::string_view S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

inline std::string UpperCase(std::string_view S) {
  std::string R(S);
  for (char& c : R)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return R;
}

inline bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace vyn::modeltext
