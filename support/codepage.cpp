/*
 * Converts text between UTF-8, Windows-1252 and UTF-16, classifies characters, and spells out
 * those a reader would not see. The UTF-8 readers here step through NextCodePoint, which moves the
 * position on by at least one byte, so their loops end on malformed input too. What they decode is
 * written back as UTF-8 by AppendUtf8, or copied from the source bytes.
 */
#include "support/codepage.h"

#include <locale.h>
#include <wctype.h>

namespace vyn {

namespace {

// Indexed by byte minus 0x80: byte 0x80 gives U+20AC. The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// hold their own number.
const char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters that take no place and show no mark of their own.
bool ShowsNothing(char32_t C) {
  // The test with 0xFFFE catches the last two code points of a plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  return (C >= 0x80 && C <= 0x9F) || C == 0xAD || C == 0x34F || C == 0x61C || C == 0x115F ||
         C == 0x1160 || C == 0x17B4 || C == 0x17B5 || C == 0x180E || (C >= 0x200B && C <= 0x200F) ||
         (C >= 0x2028 && C <= 0x202E) || (C >= 0x2060 && C <= 0x206F) || C == 0x3164 ||
         C == 0xFEFF || C == 0xFFA0 || (C >= 0xFFF0 && C <= 0xFFFB) || (C & 0xFFFE) == 0xFFFE ||
         (C >= 0xFDD0 && C <= 0xFDEF) || (C >= 0xE0000 && C <= 0xE0FFF);
}

}  // namespace

void AppendVisibleChar(std::string& S, std::string_view Text, std::size_t& Pos) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const std::size_t At = Pos;
  const char32_t C = NextCodePoint(Text, Pos);
  // A U+FFFD that really stands in the text takes three bytes, so a step of one byte marks a
  // malformed one.
  if ((C == 0xFFFD && Pos - At == 1) || C < 0x20 || C == 0x7F) {
    // No character, or a control: its byte.
    const auto B = static_cast<unsigned char>(Text[At]);
    S += "\\x";
    S += Hex[B >> 4];
    S += Hex[B & 15];
  } else if (ShowsNothing(C)) {
    S += "\\u";
    for (int Shift = C > 0xFFFF ? 16 : 12; Shift >= 0; Shift -= 4) S += Hex[(C >> Shift) & 15];
  } else {
    S.append(Text.substr(At, Pos - At));
  }
}

std::string VisibleText(std::string_view Text) {
  std::string S;
  S.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) AppendVisibleChar(S, Text, i);
  return S;
}

void DropUtf8Bom(std::string& Text) {
  Text.erase(0, LeadingUtf8Boms(Text).size());
}

void AppendUtf8(std::string& S, char32_t C) {
  // The first byte marks the length and holds the top bits, each later one holds six: U+20AC
  // becomes E2 82 AC. C is not checked, so surrogates must be replaced before the call.
  if (C < 0x80) {
    S += char(C);
  } else if (C < 0x800) {
    S += char(0xC0 | (C >> 6));
    S += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += char(0xE0 | (C >> 12));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  } else {
    S += char(0xF0 | (C >> 18));
    S += char(0x80 | ((C >> 12) & 0x3F));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  }
}

bool IsLetterOrDigit(char32_t C) {
  if (C < 0x80) return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
  // The C library's UTF-8 table classifies every script; it ships with the C library itself.
  static const locale_t Utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  // The locale is made once, at the first character beyond ASCII, and is null where the system has
  // none of that name.
  if (Utf8) return iswalnum_l(static_cast<wint_t>(C), Utf8) != 0;
  // Without the table: the Latin-1 letters, and outside the blocks of punctuation, symbols and
  // pictographs every character counts as a letter.
  if (C < 0x100) return C >= 0xC0 && C != 0xD7 && C != 0xF7;
  return !(C >= 0x2000 && C <= 0x2BFF) && !(C >= 0x3000 && C <= 0x303F) &&
         !(C >= 0xFE30 && C <= 0xFE4F) && !(C >= 0xFF00 && C <= 0xFF0F) && C != 0xFFFD &&
         !(C >= 0x1F000 && C <= 0x1FAFF);
}

// Pos must lie inside S, as the first byte is read without a check.
char32_t NextCodePoint(std::string_view S, std::size_t& Pos) {
  const unsigned char c = (unsigned char)S[Pos];
  if (c < 0x80) {
    ++Pos;
    return c;
  }
  int Len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (Len == 0 || Pos + Len > S.size()) {
    ++Pos;
    return 0xFFFD;
  }
  // Strips the length marker: for three bytes the mask is 0x0F, so E2 leaves 2.
  char32_t C = c & (0x7F >> Len);
  for (int i = 1; i < Len; ++i) {
    unsigned char d = (unsigned char)S[Pos + i];
    if ((d & 0xC0) != 0x80) {
      // Only the first byte is given up, so a good character behind it is kept: E2 41 42 gives
      // U+FFFD, then A and B.
      ++Pos;
      return 0xFFFD;
    }
    C = (C << 6) | (d & 0x3F);
  }
  // The smallest value that needs this length; E0 80 80 decodes to 0, below 0x800, and is refused
  // as overlong.
  const char32_t Min = Len == 2 ? 0x80 : Len == 3 ? 0x800 : 0x10000;
  if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
    ++Pos;
    return 0xFFFD;
  }
  Pos += Len;
  return C;
}



std::string Windows1252ToUtf8(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (char ch : Text) {
    // Unsigned, since a negative char would pass for ASCII below. From 0xA0 up the byte is the
    // code point.
    unsigned char c = (unsigned char)ch;
    if (c < 0x80)
      R += ch;
    else if (c < 0xA0)
      AppendUtf8(R, Cp1252High[c - 0x80]);
    else
      AppendUtf8(R, c);
  }
  return R;
}

std::string Utf8ToWindows1252(std::string_view Text) {
  std::string R;
  for (std::size_t p = 0; p < Text.size();) {
    char32_t C = NextCodePoint(Text, p);
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      R += char(C);
      continue;
    }
    // Stays '?' unless the table holds C; U+FFFD from malformed input ends here too.
    char Out = '?';
    for (int i = 0; i < 32; ++i)
      if (Cp1252High[i] == C) Out = char(0x80 + i);
    R += Out;
  }
  return R;
}

std::u16string Utf8ToUtf16(std::string_view Text) {
  std::u16string R;
  R.reserve(Text.size());
  for (std::size_t p = 0; p < Text.size();) {
    char32_t C = NextCodePoint(Text, p);
    if (C >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      C -= 0x10000;
      R += char16_t(0xD800 + (C >> 10));
      R += char16_t(0xDC00 + (C & 0x3FF));
    } else {
      R += char16_t(C);
    }
  }
  return R;
}

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char32_t C = Text[i];
    // Only a high half directly before a low one is a pair; the extra step then skips the low
    // half.
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      ++i;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = 0xFFFD;
    }
    AppendUtf8(R, C);
  }
  return R;
}

bool InWindows1252(char32_t C) {
  // Must accept the same characters that Utf8ToWindows1252 finds a byte for.
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return true;
  for (char16_t H : Cp1252High)
    if (H == C) return true;
  return false;
}

}  // namespace vyn
