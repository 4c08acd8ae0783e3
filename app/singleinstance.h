// The hand-over of a second start of the desktop program to the running one, and the running
// program's receiving side, over the program's single-instance socket.
//
// Where the socket is and whom to believe is kernel/compbase/singleinstance.h: one socket
// "Ynd.Vyn.Program" in a folder of the user's own ($XDG_RUNTIME_DIR, else /tmp/vyn-<uid>, mode
// 0700, owner checked), and only peers of the same user (SO_PEERCRED) on either end. The probe
// there (FindDuplicateMainWdw) is what the library asks too. No Qt and no window is needed here:
// the sender runs before the application object exists.
//
// Messages. A connection carries one message and its answer; integers are 32-bit little-endian:
//   identifier, byte count n, n bytes of data  ->  answer (1 = taken over)
// identifier 0xDE1F1DAB (CopyDataIdentifier): the command line, each parameter as UTF-8 text ended
//   by a NUL byte, the sequence ended by one more NUL (an empty text ends it);
// identifier 1025 (EnsureRestoredMessage, no data): come forward.
// The sender makes every parameter an absolute path against its own working folder and leaves
// empty ones out. A wrong identifier, a block longer than MaxHandOverBytes or one that is not
// ended as above is refused: no answer, nothing done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/compbase/singleinstance.h"

namespace vyn {

inline constexpr std::uint32_t CopyDataIdentifier = 0xDE1F1DABu;
inline constexpr std::uint32_t EnsureRestoredMessage = 1025;  // the restore message (WM_USER + 1)
inline constexpr std::uint32_t MaxHandOverBytes = 1u << 20;

// The data block of a command line: each parameter NUL-ended, then one more NUL.
std::string CopyDataBlock(const std::vector<std::string>& Params);
// The parameters of a data block; false for a block that is not ended by an empty text.
bool ParseCopyDataBlock(const std::string& Block, std::vector<std::string>& Params);
// The parameters as the sender hands them over: each made absolute against the working folder
// (lexically normalised), empty ones left out.
std::vector<std::string> AbsoluteParams(const std::vector<std::string>& Params);
// The names a command line gives: its parameters joined by blanks when that names an existing
// file (a name with blanks given without quotes), else the parameters one by one, as the shell
// split them.
std::vector<std::string> CommandLineNames(const std::vector<std::string>& Params);

// Hands the names of Params (CommandLineNames) over to the running program and asks it to come
// forward. With parameters, true
// only when the receiver answered 1 within Timeout; without parameters nothing is handed over and
// the hand-over counts as done. The restore message follows a successful hand-over.
bool SwitchToPrevInst(const std::vector<std::string>& Params,
                      std::chrono::milliseconds Timeout = std::chrono::milliseconds(5000));

// The start's question: true when this start must go on (no program runs, or it did not take the
// command line over); false when the running program took it over and this start ends.
bool HandOverToRunningInstance(const std::vector<std::string>& Params,
                               std::chrono::milliseconds Timeout = std::chrono::milliseconds(5000));

// ---- the receiving side -------------------------------------------------------------------------

struct TInstanceMessage {
  std::uint32_t Identifier = 0;
  std::vector<std::string> Params;  // of a hand-over
};

// The listening socket of the running desktop program. Not copyable; closes and removes its
// socket when destroyed.
class TInstanceReceiver {
 public:
  TInstanceReceiver() = default;
  ~TInstanceReceiver();
  TInstanceReceiver(const TInstanceReceiver&) = delete;
  TInstanceReceiver& operator=(const TInstanceReceiver&) = delete;

  // Starts listening on the program's socket (or on Path when given: tests). A stale socket left
  // by a program that ended is replaced; false with the reason when another program answers
  // there, the folder is not the user's own, or the socket cannot be made.
  bool Listen(std::string& Error, const std::string& Path = {});
  bool Listening() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  const std::string& Path() const { return FPath; }

  // Takes one pending connection (call when Fd() is readable) and reads its message, waiting at
  // most ReadTimeout for a slow sender. A valid message from a peer of the same user is answered
  // 1 and handed back (true); anything else (another user, a probe that sends nothing, a wrong
  // identifier or block) is dropped unanswered (false, Error says why when there is a reason).
  bool Receive(TInstanceMessage& Message, std::string& Error,
               std::chrono::milliseconds ReadTimeout = std::chrono::milliseconds(2000));

 private:
  int FFd = -1;
  std::string FPath;
  std::uint64_t FInode = 0;
};

}  // namespace vyn
