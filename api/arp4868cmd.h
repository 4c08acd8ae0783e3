// The command strings of the ARP4868 interface: "ExecFunction <operation> [arguments]" or
// "ExecProcedure <name>", split at blanks, words compared without regard to case, operations
// taken from a fixed table of six (nothing is looked up by a name the caller makes up).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyn::api::arpcmd {

enum class TCmdOperation {
  None, EditComponent, GetNrOfComponents, GetComponentNames, EditOutputOptions, GetStStTableSize,
  GetStStTable, DummyProcedure
};

// The outcome of reading a command: Status 0 with the operation and its arguments, or the error
// code with its text (-1803 too few words, -1804 unsupported operation, -1805 unknown command
// word, -1803 also for an operation given without its required argument).
struct TParsedCommand {
  int Status = 0;
  std::string Text;
  TCmdOperation Operation = TCmdOperation::None;
  std::vector<std::string> Args;
};
TParsedCommand ParseCommand(std::string_view Command);

}  // namespace vyn::api::arpcmd

namespace vyn::api {
// The message of the last ARP4868 status, as d4868getErrorMsg would copy it (also before the
// initialisation, where that function cannot be called).
std::string Arp4868LastMessage();
}  // namespace vyn::api
