#include "maps/maptextfile.h"

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "support/fileutil.h"
#include "support/numtext.h"

namespace vyn {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }
bool IsLineEnd(char C) { return C == '\r' || C == '\n'; }

bool TokenToNumber(std::string_view Token, double& Value) {
  if (Token.empty()) return false;
  return TryStrToFloat(Token, Value);
}

}  // namespace

bool TMapTextReader::Open(const std::string& Path, int& ErrorCode) {
  Close();
  errno = 0;
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    ErrorCode = errno != 0 ? errno : EIO;
    return false;
  }
  FText.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  if (In.bad()) {
    ErrorCode = errno != 0 ? errno : EIO;
    FText.clear();
    return false;
  }
  FPos = 0;
  FOpen = true;
  ErrorCode = 0;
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
  S.assign(FText, Start, FPos - Start);
  if (FPos < FText.size()) {
    // CR LF, LF or a lone CR end one line.
    if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
    ++FPos;
  }
}

void TMapTextReader::SkipLine() {
  while (FPos < FText.size() && !IsLineEnd(FText[FPos])) ++FPos;
  if (FPos < FText.size()) {
    if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
    ++FPos;
  }
}

bool TMapTextReader::ReadNumber(double& Value) {
  while (FPos < FText.size() && (IsBlank(FText[FPos]) || IsLineEnd(FText[FPos]))) ++FPos;
  if (FPos >= FText.size()) return false;
  const std::size_t Start = FPos;
  while (FPos < FText.size() && !IsBlank(FText[FPos]) && !IsLineEnd(FText[FPos])) ++FPos;
  return TokenToNumber(std::string_view(FText).substr(Start, FPos - Start), Value);
}

bool TMapTextReader::AtBlankLine() const {
  std::size_t P = FPos;
  while (P < FText.size() && IsBlank(FText[P])) ++P;
  return P >= FText.size() || IsLineEnd(FText[P]);
}

bool LineStartsWithTwoNumbers(std::string_view Line, double& First, double& Second) {
  std::size_t P = 0;
  auto NextToken = [&](std::string_view& Token) {
    while (P < Line.size() && IsBlank(Line[P])) ++P;
    const std::size_t Start = P;
    while (P < Line.size() && !IsBlank(Line[P])) ++P;
    Token = Line.substr(Start, P - Start);
  };
  std::string_view A, B;
  NextToken(A);
  NextToken(B);
  return TokenToNumber(A, First) && TokenToNumber(B, Second);
}

std::string MapTextToUtf8(std::string_view Bytes) {
  // Valid UTF-8 (which includes plain ASCII) is taken as it is.
  bool Utf8 = true;
  for (std::size_t i = 0; i < Bytes.size() && Utf8;) {
    const auto C = static_cast<unsigned char>(Bytes[i]);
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

  // Windows-1252: Latin-1 apart from the block 0x80..0x9F.
  static const char16_t k80[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string Out;
  Out.reserve(Bytes.size() * 2);
  for (char Ch : Bytes) {
    const auto C = static_cast<unsigned char>(Ch);
    char16_t U = C >= 0x80 && C < 0xA0 ? k80[C - 0x80] : char16_t(C);
    if (U < 0x80) {
      Out += char(U);
    } else if (U < 0x800) {
      Out += char(0xC0 | (U >> 6));
      Out += char(0x80 | (U & 0x3F));
    } else {
      Out += char(0xE0 | (U >> 12));
      Out += char(0x80 | ((U >> 6) & 0x3F));
      Out += char(0x80 | (U & 0x3F));
    }
  }
  return Out;
}

bool TMapTextWriter::Create(const std::string& Path) {
  FBuf.clear();
  FError.clear();
  FPath = Path;
  const std::filesystem::path P(Path);
  std::error_code Ec;
  FOpen = !P.filename().empty() &&
          (!P.has_parent_path() || std::filesystem::is_directory(P.parent_path(), Ec));
  return FOpen;
}

bool TMapTextWriter::Close() {
  if (!FOpen) return false;
  FOpen = false;
  const bool Ok = WriteFileAtomically(FPath, FBuf, FError);
  FBuf.clear();
  return Ok;
}

}  // namespace vyn
