// The small text routines every layer uses: case-insensitive comparison the way names in files,
// settings and expressions are compared (ASCII letters only, as UpperCase/SameText),
// and trimming of blanks and control characters.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

constexpr char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C; }
constexpr char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; }

inline std::string UpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiUpper(C);
  return R;
}

inline std::string LowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiLower(C);
  return R;
}

constexpr bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}

// Whether S begins with Prefix, ignoring case.
constexpr bool StartsText(std::string_view Prefix, std::string_view S) {
  return S.size() >= Prefix.size() && SameText(S.substr(0, Prefix.size()), Prefix);
}

// Trimming removes blanks and control characters (everything up to ' '), as stored names are read.
constexpr std::string_view TrimView(std::string_view S) {
  std::size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}
inline std::string Trim(std::string_view S) { return std::string(TrimView(S)); }
// Trims blanks and tabs only: grid cells keep their line breaks.
inline std::string TrimBlanks(std::string_view S) {
  std::size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\t')) ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t')) --E;
  return std::string(S.substr(B, E - B));
}
inline std::string TrimLeft(std::string_view S) {
  std::size_t B = 0;
  while (B < S.size() && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  return std::string(S.substr(B));
}
inline std::string TrimRight(std::string_view S) {
  std::size_t E = S.size();
  while (E > 0 && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return std::string(S.substr(0, E));
}
// A message or a field text on one line of a report, a log or a tree: every run of CR and LF
// becomes one blank.
inline std::string OneLine(std::string_view Text) {
  std::string S;
  S.reserve(Text.size());
  bool InBreak = false;
  for (char C : Text) {
    const bool Break = C == '\r' || C == '\n';
    if (Break && !InBreak) S += ' ';
    if (!Break) S += C;
    InBreak = Break;
  }
  return S;
}

// Characters (code points) of UTF-8 text.
constexpr std::size_t Utf8Length(std::string_view S) {
  std::size_t N = 0;
  for (unsigned char C : S)
    if ((C & 0xC0) != 0x80) ++N;
  return N;
}

// The first Count characters of UTF-8 text (a character is never split).
constexpr std::string_view Utf8Prefix(std::string_view S, std::size_t Count) {
  std::size_t N = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80) {
      if (N == Count) return S.substr(0, i);
      ++N;
    }
  }
  return S;
}

// A text from outside (a cell, a file) quoted for a message: tabs and line breaks become blanks, what
// else cannot be seen is shown as VisibleText does; past MaxChars characters "..." marks the cut.
std::string QuotedShortText(std::string_view Text, std::size_t MaxChars = 40);

}  // namespace vyn
