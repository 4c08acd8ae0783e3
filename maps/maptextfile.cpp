/*
 * Loads a whole map file into memory and reads it forward through one cursor, and sends a finished
 * map to disk in a single step at the end. Line reads and number reads in the reader move the same
 * FPos, so a caller can find a keyword line and then take numbers from the lines below it. A
 * failed number read leaves its token's bounds and the kind of failure behind, from which the
 * error text is built afterwards. The writer checks its target in Create and writes its buffer
 * only in Close.
 */
#include "maps/maptextfile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "support/codepage.h"
#include "support/fileutil.h"
#include "support/inputfile.h"
#include "support/numtext.h"

namespace vyn {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }
bool IsLineEnd(char C) { return C == '\r' || C == '\n'; }

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// End of the token starting at Start: the next blank, tab or line end, or a minus sign right after
// a digit (a negative number written directly after the previous one).
std::size_t TokenEnd(std::string_view Text, std::size_t Start) {
  std::size_t P = Start;
  while (P < Text.size() && !IsBlank(Text[P]) && !IsLineEnd(Text[P])) {
    // "1.5-2.5" gives "1.5" and then "-2.5", while "1E-5" stays whole because an E, not a digit,
    // stands before its minus. P > Start keeps a leading sign in its token.
    if (P > Start && Text[P] == '-' && IsDigit(Text[P - 1])) break;
    ++P;
  }
  return P;
}

bool TokenToNumber(std::string_view Token, double& Value) {
  if (Token.empty()) return false;
  return TryStrToFloat(Token, Value);
}

// A digit, or a sign or point followed by a digit (or a sign, point and digit).
bool BeginsLikeNumber(std::string_view Token) {
  std::size_t P = 0;
  if (P < Token.size() && (Token[P] == '+' || Token[P] == '-')) ++P;
  if (P < Token.size() && Token[P] == '.') ++P;
  return P < Token.size() && IsDigit(Token[P]);
}

}  // namespace

bool TMapTextReader::Open(const std::string& Path, int& ErrorCode, std::string& Problem) {
  // Closing first means a failed open leaves FOpen false, whatever was open before.
  Close();
  if (!ReadRegularFile(Path, MaxMapFileBytes, FText, Problem, &ErrorCode)) return false;
  FPos = 0;
  FOpen = true;
  return true;
}

void TMapTextReader::Close() {
  FText.clear();
  FText.shrink_to_fit();
  FPos = 0;
  FOpen = false;
}

void TMapTextReader::ReadLine(std::string& S) {
  const std::size_t Start = FPos;
  while (FPos < FText.size() && !IsLineEnd(FText[FPos])) ++FPos;
  // The line end is not part of S, and at the end of the text S comes back empty.
  S.assign(FText, Start, FPos - Start);
  if (FPos < FText.size()) {
    // CR LF, LF or a lone CR end one line.
    if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
    ++FPos;
  }
}

// Drops what is left of the current line. With the cursor already on a line end, just that line
// end is consumed.
void TMapTextReader::SkipLine() {
  while (FPos < FText.size() && !IsLineEnd(FText[FPos])) ++FPos;
  if (FPos < FText.size()) {
    if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
    ++FPos;
  }
}

bool TMapTextReader::ReadNumber(double& Value) {
  while (FPos < FText.size() && (IsBlank(FText[FPos]) || IsLineEnd(FText[FPos]))) ++FPos;
  FLastStart = FLastEnd = FPos;
  if (FPos >= FText.size()) {
    FLastRead = TLastRead::EndOfFile;
    return false;
  }
  // The cursor passes the token even when it turns out not to be a number, so the next read goes
  // on behind it. Value changes only on success.
  FPos = FLastEnd = TokenEnd(FText, FPos);
  double V = 0.0;
  if (!TokenToNumber(std::string_view(FText).substr(FLastStart, FLastEnd - FLastStart), V)) {
    FLastRead = TLastRead::NoNumber;
    return false;
  }
  if (!std::isfinite(V)) {
    FLastRead = TLastRead::NotFinite;
    return false;
  }
  FLastRead = TLastRead::Number;
  Value = V;
  return true;
}

// Uses positions in FText, so it must be called before Close empties the text.
std::string TMapTextReader::LastNumberProblem() const {
  const std::string Token = "\"" + VisibleText(std::string_view(FText).substr(FLastStart, FLastEnd - FLastStart)) + "\"";
  const std::string Line = " in line " + std::to_string(LineNrAt(FLastStart));
  switch (FLastRead) {
    case TLastRead::EndOfFile:
      return "the file ends where a number was expected";
    case TLastRead::NoNumber:
      return Token + Line + " is no number";
    case TLastRead::NotFinite:
      return Token + Line + " is not a finite number";
    default:
      return {};
  }
}

int TMapTextReader::LineNrAt(std::size_t Pos) const {
  int N = 1;
  const std::size_t End = std::min(Pos, FText.size());
  for (std::size_t i = 0; i < End; ++i)
    if (FText[i] == '\n' || (FText[i] == '\r' && (i + 1 >= FText.size() || FText[i + 1] != '\n')))
      ++N;
  return N;
}

// Only looks ahead. The end of the text counts as blank too, which ends a caller's row loop.
bool TMapTextReader::AtBlankLine() const {
  std::size_t P = FPos;
  while (P < FText.size() && IsBlank(FText[P])) ++P;
  return P >= FText.size() || IsLineEnd(FText[P]);
}

TRowLine ReadRowLine(std::string_view Line, double& First, double& Second) {
  std::size_t P = 0;
  auto NextToken = [&](std::string_view& Token) {
    while (P < Line.size() && IsBlank(Line[P])) ++P;
    const std::size_t Start = P;
    P = TokenEnd(Line, Start);
    Token = Line.substr(Start, P - Start);
  };
  std::string_view A, B;
  NextToken(A);
  NextToken(B);
  double a = 0.0, b = 0.0;
  // "1.5 abc" is Unreadable because its first token starts like a number, "Speed 3" is Text.
  // Anything after the second token is ignored, and First and Second are set only for a Row.
  if (!TokenToNumber(A, a) || !TokenToNumber(B, b))
    return BeginsLikeNumber(A) ? TRowLine::Unreadable : TRowLine::Text;
  if (!std::isfinite(a) || !std::isfinite(b)) return TRowLine::NotFinite;
  First = a;
  Second = b;
  return TRowLine::Row;
}

bool LineStartsWithTwoNumbers(std::string_view Line, double& First, double& Second) {
  return ReadRowLine(Line, First, Second) == TRowLine::Row;
}

std::string MapTextToUtf8(std::string_view Bytes) {
  // Valid UTF-8 (which includes plain ASCII) is taken as it is.
  bool Utf8 = true;
  for (std::size_t i = 0; i < Bytes.size() && Utf8;) {
    const auto C = static_cast<unsigned char>(Bytes[i]);
    // The lead byte's top bits give the sequence length: 0xC3 gives 2, a stray continuation byte
    // such as 0x80 gives 0. A Windows-1252 0xE9 followed by a space asks for 3 bytes and fails at
    // the space.
    std::size_t Len = C < 0x80 ? 1 : (C >> 5) == 0x6 ? 2 : (C >> 4) == 0xE ? 3 : (C >> 3) == 0x1E ? 4 : 0;
    if (Len == 0 || i + Len > Bytes.size()) {
      Utf8 = false;
      break;
    }
    for (std::size_t k = 1; k < Len; ++k)
      if ((static_cast<unsigned char>(Bytes[i + k]) & 0xC0) != 0x80) Utf8 = false;
    i += Len;
  }
  if (Utf8) return std::string(Bytes);

  // Otherwise the file comes from a Windows editor.
  return Windows1252ToUtf8(Bytes);
}

bool TMapTextWriter::Create(const std::string& Path) {
  FBuf.clear();
  FError.clear();
  FPath = Path;
  const std::filesystem::path P(Path);
  std::error_code Ec;
  // Only the path is checked here. A bare file name passes without a folder check.
  FOpen = !P.filename().empty() &&
          (!P.has_parent_path() || std::filesystem::is_directory(P.parent_path(), Ec));
  return FOpen;
}

bool TMapTextWriter::Close() {
  if (!FOpen) return false;
  // Cleared before writing, so a second Close returns false, after a failed write as well.
  FOpen = false;
  const bool Ok = WriteFileAtomically(FPath, FBuf, FError);
  FBuf.clear();
  return Ok;
}

}  // namespace vyn
