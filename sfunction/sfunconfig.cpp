#include "sfunction/sfunconfig.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "support/inputfile.h"

namespace vyn::sfun {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// An optional sign and the leading decimal digits, as C's atoi reads them, but held to the range
// of int instead of overflowing.
int ReadWidth(const std::string& Value) {
  std::size_t i = 0;
  bool Negative = false;
  if (i < Value.size() && (Value[i] == '+' || Value[i] == '-')) Negative = Value[i++] == '-';
  long long N = 0;
  for (; i < Value.size() && std::isdigit(static_cast<unsigned char>(Value[i])); ++i)
    if (N <= INT_MAX) N = N * 10 + (Value[i] - '0');
  if (N > INT_MAX) N = INT_MAX;
  return static_cast<int>(Negative ? -N : N);
}

}  // namespace

void ReadConfigLine(const char* Line, TSfunConfig& Config) {
  const char* p = Line;
  while (*p && IsSpace(*p)) ++p;
  if (!IsKeyChar(*p)) return;  // empty, a comment or no key
  const char* KeyStart = p;
  while (IsKeyChar(*p)) ++p;
  const std::string Key(KeyStart, p);
  while (*p && IsSpace(*p)) ++p;
  if (*p != '=') return;
  ++p;
  while (*p && IsSpace(*p)) ++p;
  if (!*p) return;
  std::string Value;
  const char* Close = *p == '"' ? std::strchr(p + 1, '"') : nullptr;
  if (Close) {
    // A value in double quotes is one name, blanks and "#" included, without the quotes.
    Value.assign(p + 1, Close);
  } else {
    // The first character always belongs to the value, then up to a blank, "#" or the end.
    const char* ValueStart = p++;
    while (*p && !IsSpace(*p) && *p != '#') ++p;
    Value.assign(ValueStart, p);
  }
  if (Key == "INPUT_0_WIDTH")
    Config.InputWidth = ReadWidth(Value);
  else if (Key == "OUTPUT_0_WIDTH")
    Config.OutputWidth = ReadWidth(Value);
  else if (Key == "VYNMDLFILENAME")
    Config.ModelFileName = Value.substr(0, CfgModelNameMax);
}

TSfunConfig ReadConfigFile(std::FILE* File) {
  TSfunConfig Config;
  char Piece[CfgLinePiece + 1];
  while (std::fgets(Piece, sizeof Piece, File)) ReadConfigLine(Piece, Config);
  return Config;
}

TSfunConfig ReadConfig(const char* FileName) {
  // Read whole through the check the project readers use: a FIFO under the name would block the
  // host for ever, a link to a device never end.
  std::string Text, Problem;
  int Code = 0;
  if (!ReadRegularFile(FileName, CfgFileMaxBytes, Text, Problem, &Code)) {
    TSfunConfig Config;
    if (Code != ENOENT) Config.Problem = Problem;  // a missing file is no configuration
    return Config;
  }
  if (Text.empty()) return {};
  std::FILE* File = fmemopen(Text.data(), Text.size(), "r");
  if (!File) {
    TSfunConfig Config;
    Config.Problem = std::string("Cannot read \"") + FileName + "\": " + std::strerror(errno);
    return Config;
  }
  TSfunConfig Config = ReadConfigFile(File);
  std::fclose(File);
  return Config;
}

}  // namespace vyn::sfun
