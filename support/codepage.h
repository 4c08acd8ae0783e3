// Text encodings met in files: UTF-8 inside the program, Windows-1252 and UTF-16 in legacy streams
// and enciphered project text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vyn {

// Bytes that Windows-1252 leaves undefined map to the C1 control of the same number, as the system
// conversion does, so every byte survives a round trip; characters without a Windows-1252 byte
// become '?'. Malformed UTF-8 or lone surrogates become U+FFFD.
std::string Windows1252ToUtf8(std::string_view Text);
std::string Utf8ToWindows1252(std::string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);
std::string Utf16ToUtf8(std::u16string_view Text);

// Whether Windows-1252 has a byte for the character.
bool InWindows1252(char32_t C);

// Appends the UTF-8 bytes of C.
void AppendUtf8(std::string& S, char32_t C);
// Decodes one character of UTF-8 at Pos and advances past it; malformed input gives U+FFFD and
// advances one byte.
char32_t NextCodePoint(std::string_view S, std::size_t& Pos);

// Whether the character is a letter or a digit of any script (Unicode's classes, as the C
// library's UTF-8 character table gives them): punctuation, symbols, currency signs, blanks and
// controls are not.
bool IsLetterOrDigit(char32_t C);

// Text from outside (a file, a cell, a value) as a message quotes it, so that nothing in it goes
// unseen: control characters and bytes that are no UTF-8 are written as \xNN (the byte), and the
// characters that show nothing (byte-order mark, zero-width characters, direction marks, soft
// hyphen, line and paragraph separators, C1 controls, noncharacters) as \uNNNN. A backslash and
// everything else stay as they are.
std::string VisibleText(std::string_view Text);
// The same for the one character at Pos, appended to S; Pos moves past it.
void AppendVisibleChar(std::string& S, std::string_view Text, std::size_t& Pos);

// A UTF-8 byte-order mark, which some editors put in front of a text file.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// The byte-order marks in front of a text. An editor that puts a mark in front of every file it
// saves adds one to a file that has one, so a file may begin with several: none of them is text,
// and every reader takes them all alike, dropping them or keeping them aside to write them back.
// A mark further on is text.
constexpr std::string_view LeadingUtf8Boms(std::string_view Text) {
  std::size_t N = 0;
  while (Text.substr(N, Utf8Bom.size()) == Utf8Bom) N += Utf8Bom.size();
  return Text.substr(0, N);
}
// Text without the marks in front.
constexpr std::string_view WithoutUtf8Bom(std::string_view Text) {
  return Text.substr(LeadingUtf8Boms(Text).size());
}
void DropUtf8Bom(std::string& Text);

}  // namespace vyn
