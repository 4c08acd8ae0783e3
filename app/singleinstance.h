// One desktop program per user: the probe, the hand-over of a second start's command line and the
// receiving side, over a local (Unix-domain) socket.
//
// The running desktop program listens on the socket "Ynd.Vyn.Program" in a folder of the user's
// own: $XDG_RUNTIME_DIR when it belongs to the user and no one else may enter it, otherwise
// /tmp/vyn-<uid>, created with mode 0700 and refused when someone else owns it or may enter it.
// Both ends check the other's user (SO_PEERCRED): a peer of another user is never answered and
// never believed.
//
// No Qt and no window is needed: the probe and the sender run before the application object
// exists (the desktop program's start), and the library asks the same probe whether the desktop
// program runs (DesktopProgramRunning).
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

namespace vyn {

inline constexpr const char* MainWindowClassName = "Ynd.Vyn.Program";
inline constexpr std::uint32_t CopyDataIdentifier = 0xDE1F1DABu;
inline constexpr std::uint32_t EnsureRestoredMessage = 1025;  // the restore message (WM_USER + 1)
inline constexpr std::uint32_t MaxHandOverBytes = 1u << 20;

// The folder of the socket, created (0700) when missing. False with the reason when there is no
// folder of the user's own to be had.
bool InstanceSocketFolder(std::string& Folder, std::string& Error);
// The socket's full name; empty (with the reason) when InstanceSocketFolder fails.
std::string InstanceSocketPath(std::string& Error);

// The data block of a command line: each parameter NUL-ended, then one more NUL.
std::string CopyDataBlock(const std::vector<std::string>& Params);
// The parameters of a data block; false for a block that is not ended by an empty text.
bool ParseCopyDataBlock(const std::string& Block, std::vector<std::string>& Params);
// The parameters as the sender hands them over: each made absolute against the working folder
// (lexically normalised), empty ones left out.
std::vector<std::string> AbsoluteParams(const std::vector<std::string>& Params);

// The running desktop program: the socket it answers on, or empty when none runs (nothing
// listens, or the listener is not the user's own).
std::string FindDuplicateMainWdw();
// Whether the desktop program runs for this user (what the shared library asks at loading).
inline bool DesktopProgramRunning() { return !FindDuplicateMainWdw().empty(); }

// Hands Params over to the program listening on Wnd and asks it to come forward. With
// parameters, true only when the receiver answered 1 within Timeout; without parameters nothing
// is handed over and the hand-over counts as done. The restore message follows a successful
// hand-over.
bool SwitchToPrevInst(const std::string& Wnd, const std::vector<std::string>& Params,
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

  // Starts listening on InstanceSocketPath (or on Path when given). A stale socket left by a
  // program that ended is replaced; false with the reason when another program answers there or
  // the socket cannot be made.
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
