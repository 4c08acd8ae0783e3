/*
 * Splits a command into words, checks their number, then matches the first word and the second in
 * turn, filling one result with either an operation or an error. Nothing is executed here, and
 * each failure leaves Operation at None.
 */
#include "api/arp4868cmd.h"

#include <array>

#include "support/strutils.h"

namespace vyn::api::arpcmd {

namespace {

struct TOperationName {
  const char* Name;
  TCmdOperation Operation;
  // A minimum only: surplus words are passed on in Args, not refused.
  std::size_t RequiredArgs;
};
constexpr std::array<TOperationName, 6> Functions = {{
    {"VYNEditComponent", TCmdOperation::EditComponent, 1},
    {"VYNGetNrOfComponents", TCmdOperation::GetNrOfComponents, 0},
    {"VYNGetComponentNames", TCmdOperation::GetComponentNames, 0},
    {"VYNEditOutputOptions", TCmdOperation::EditOutputOptions, 0},
    {"GetStStTableSize", TCmdOperation::GetStStTableSize, 0},
    {"GetStStTable", TCmdOperation::GetStStTable, 1},
}};
constexpr std::array<const char*, 2> Procedures = {"__dummy_procedure1__", "__dummy_procedure2__"};

bool Same(std::string_view A, std::string_view B) { return UpperCase(A) == UpperCase(B); }

}  // namespace

TParsedCommand ParseCommand(std::string_view Command) {
  TParsedCommand R;
  std::vector<std::string> Words;
  std::size_t i = 0;
  while (i < Command.size()) {
    // Without a further blank, find gives npos; the cap makes the last word end at the string's
    // end.
    const std::size_t End = std::min(Command.find(' ', i), Command.size());
    // Skips the empty pieces that leading or repeated blanks produce.
    if (End > i) Words.emplace_back(Command.substr(i, End - i));
    i = End + 1;
  }
  const auto TooFew = [&] {
    R.Status = -1803;
    R.Text = "Too few string elements in string to execute command in string to parse!";
    return R;
  };
  // Tested before the command word, so a lone unknown word gives -1803, not -1805; it also makes
  // Words[1] and begin() + 2 valid below.
  if (Words.size() < 2) return TooFew();
  if (Same(Words[0], "ExecFunction")) {
    for (const TOperationName& F : Functions)
      if (Same(Words[1], F.Name)) {
        R.Args.assign(Words.begin() + 2, Words.end());
        // An operation that needs an argument is not called without it.
        if (R.Args.size() < F.RequiredArgs) return TooFew();
        R.Operation = F.Operation;
        return R;
      }
    R.Status = -1804;
    R.Text = "Unsupported function call!";
    return R;
  }
  if (Same(Words[0], "ExecProcedure")) {
    for (const char* P : Procedures)
      if (Same(Words[1], P)) {
        // Words after the procedure name are dropped; Args stays empty.
        R.Operation = TCmdOperation::DummyProcedure;
        return R;
      }
    R.Status = -1804;
    R.Text = "Unsupported procedure call!";
    return R;
  }
  R.Status = -1805;
  R.Text = "Unrecognised execute command in string to parse!";
  return R;
}

}  // namespace vyn::api::arpcmd
