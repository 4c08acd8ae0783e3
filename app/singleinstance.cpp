/*
 * Passes a command line from a newly started program to one already running, over a Unix socket.
 * The sender goes from HandOverToRunningInstance through SwitchToPrevInst to SendMessage, which
 * opens a connection for each message and waits for a four-byte answer. On the other side Listen
 * must succeed before Receive can accept one connection, check its user, read the header and then
 * the data, and answer 1. PutU32 with GetU32, and CopyDataBlock with ParseCopyDataBlock, define
 * the shared format and must change together.
 */
#include "app/singleinstance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vyn {

namespace {

void SetTimeouts(int Fd, std::chrono::milliseconds Timeout) {
  timeval Tv{};
  Tv.tv_sec = static_cast<time_t>(Timeout.count() / 1000);
  // The remainder goes in as microseconds: 2500 ms becomes 2 s and 500000 us.
  Tv.tv_usec = static_cast<suseconds_t>((Timeout.count() % 1000) * 1000);
  ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Tv, sizeof Tv);
  ::setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Tv, sizeof Tv);
}

// Takes the uid from the kernel's record of the connection, not from data the peer sends; PeerUid
// is set only when that query succeeds.
bool PeerIsThisUser(int Fd, unsigned& PeerUid) {
  ucred Cred{};
  socklen_t Len = sizeof Cred;
  if (::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Len) != 0) return false;
  PeerUid = Cred.uid;
  return Cred.uid == ::geteuid();
}

bool MakeAddress(const std::string& Path, sockaddr_un& Addr) {
  Addr = {};
  Addr.sun_family = AF_UNIX;
  // The size must be below sizeof sun_path, because the copy below includes the ending NUL.
  if (Path.empty() || Path.size() >= sizeof Addr.sun_path) return false;
  std::memcpy(Addr.sun_path, Path.c_str(), Path.size() + 1);
  return true;
}

// Whether anything accepts connections at Path (a socket that is not stale).
bool SomeoneListens(const std::string& Path) {
  sockaddr_un Addr;
  if (!MakeAddress(Path, Addr)) return false;
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) return false;
  const bool Yes = ::connect(Fd, reinterpret_cast<const sockaddr*>(&Addr), sizeof Addr) == 0;
  ::close(Fd);
  return Yes;
}

bool WriteAll(int Fd, const void* Data, std::size_t Size) {
  const char* P = static_cast<const char*>(Data);
  while (Size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // program.
    const ssize_t N = ::send(Fd, P, Size, MSG_NOSIGNAL);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    P += N;
    Size -= std::size_t(N);
  }
  return true;
}

bool ReadAll(int Fd, void* Data, std::size_t Size) {
  char* P = static_cast<char*>(Data);
  while (Size > 0) {
    const ssize_t N = ::recv(Fd, P, Size, 0);
    if (N < 0 && errno == EINTR) continue;
    // 0 means the peer closed early; a negative result here includes the timeout set by
    // SetTimeouts.
    if (N <= 0) return false;
    P += N;
    Size -= std::size_t(N);
  }
  return true;
}

void PutU32(std::string& Out, std::uint32_t V) {
  // Lowest byte first, whatever the machine's byte order: 1025 is sent as 01 04 00 00.
  for (int i = 0; i < 4; ++i) Out += char((V >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const unsigned char* P) {
  return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 | std::uint32_t(P[3]) << 24;
}

// Sends one message to the running program and answers its answer; -1 when there is none in time.
int SendMessage(std::uint32_t Identifier, const std::string& Data, std::chrono::milliseconds Timeout) {
  const int Fd = ConnectToRunningInstance();
  if (Fd < 0) return -1;
  SetTimeouts(Fd, Timeout);
  std::string Packet;
  PutU32(Packet, Identifier);
  PutU32(Packet, std::uint32_t(Data.size()));
  Packet += Data;
  unsigned char Answer[4];
  const bool Ok = WriteAll(Fd, Packet.data(), Packet.size()) && ReadAll(Fd, Answer, sizeof Answer);
  ::close(Fd);
  return Ok ? int(GetU32(Answer)) : -1;
}

}  // namespace

std::string CopyDataBlock(const std::vector<std::string>& Params) {
  std::string Block;
  for (const std::string& P : Params) {
    if (P.empty()) continue;  // an empty text would end the sequence early
    Block += P;
    Block += '\0';
  }
  // For "a" and "bc" the block is a, NUL, b, c, NUL, NUL; with no parameters it is a single NUL.
  Block += '\0';
  return Block;
}

bool ParseCopyDataBlock(const std::string& Block, std::vector<std::string>& Params) {
  Params.clear();
  std::size_t Pos = 0;
  while (Pos < Block.size()) {
    const std::size_t End = Block.find('\0', Pos);
    if (End == std::string::npos) break;
    if (End == Pos) {  // the closing empty text ends the block, and nothing may follow it
      if (End + 1 == Block.size()) return true;
      break;
    }
    Params.push_back(Block.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  // Reached by a text without its NUL, by data after the closing empty text and by a block that
  // stops without one; names collected so far are dropped.
  Params.clear();
  return false;
}

std::vector<std::string> AbsoluteParams(const std::vector<std::string>& Params) {
  std::vector<std::string> R;
  for (const std::string& P : Params) {
    if (P.empty()) continue;
    std::error_code Ec;
    const std::filesystem::path A = std::filesystem::absolute(P, Ec);
    // Resolved here because a relative name could mean another file in the receiver's working
    // folder; on an error the name goes as given.
    R.push_back(Ec ? P : A.lexically_normal().string());
  }
  return R;
}

std::vector<std::string> CommandLineNames(const std::vector<std::string>& Params) {
  if (Params.size() > 1) {
    std::string Joined;
    for (const std::string& P : Params) Joined += (Joined.empty() ? "" : " ") + P;
    std::error_code Ec;
    // The parameters "my" and "model.mxl" become one name only if "my model.mxl" is a regular
    // file; a folder does not count.
    if (std::filesystem::is_regular_file(Joined, Ec)) return {Joined};
  }
  return Params;
}

bool SwitchToPrevInst(const std::vector<std::string>& Params, std::chrono::milliseconds Timeout) {
  const std::vector<std::string> Absolute = AbsoluteParams(CommandLineNames(Params));
  // Anything but the answer 1, such as -1 for no connection or a timeout, stops here, before the
  // restore message.
  if (!Absolute.empty() && SendMessage(CopyDataIdentifier, CopyDataBlock(Absolute), Timeout) != 1) return false;
  SendMessage(EnsureRestoredMessage, {}, Timeout);
  return true;
}

bool HandOverToRunningInstance(const std::vector<std::string>& Params, std::chrono::milliseconds Timeout) {
  if (!FindDuplicateMainWdw()) return true;
  return !SwitchToPrevInst(Params, Timeout);
}

// ---- the receiving side -------------------------------------------------------------------------

TInstanceReceiver::~TInstanceReceiver() {
  if (FFd < 0) return;
  ::close(FFd);
  // Only our own socket goes: a later program may have replaced it meanwhile.
  struct stat St {};
  if (::lstat(FPath.c_str(), &St) == 0 && std::uint64_t(St.st_ino) == FInode) ::unlink(FPath.c_str());
}

bool TInstanceReceiver::Listen(std::string& Error, const std::string& Path) {
  if (FFd >= 0) return true;
  if (Path.empty() && !PrepareSingleInstanceFolder(Error)) return false;
  FPath = Path.empty() ? SingleInstanceSocketPath() : Path;
  sockaddr_un Addr;
  if (!MakeAddress(FPath, Addr)) {
    Error = "Socket name too long: " + FPath;
    return false;
  }
  struct stat St {};
  // lstat looks at the entry itself, so a symbolic link here counts as no socket and is refused,
  // not followed.
  if (::lstat(FPath.c_str(), &St) == 0) {
    if (!S_ISSOCK(St.st_mode)) {
      Error = FPath + " exists and is no socket";
      return false;
    }
    if (SomeoneListens(FPath)) {
      Error = "Another desktop program answers on " + FPath;
      return false;
    }
    ::unlink(FPath.c_str());  // left by a program that ended
  }
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) {
    Error = std::string("Cannot create socket: ") + std::strerror(errno);
    return false;
  }
  if (::bind(Fd, reinterpret_cast<const sockaddr*>(&Addr), sizeof Addr) != 0 || ::listen(Fd, 8) != 0) {
    // Built before close, which might change errno.
    Error = "Cannot listen on " + FPath + ": " + std::strerror(errno);
    ::close(Fd);
    return false;
  }
  ::chmod(FPath.c_str(), 0600);
  if (::lstat(FPath.c_str(), &St) == 0) FInode = std::uint64_t(St.st_ino);
  // Set last, so after a failure the object does not count as listening and its destructor leaves
  // the path alone.
  FFd = Fd;
  return true;
}

bool TInstanceReceiver::Receive(TInstanceMessage& Message, std::string& Error, std::chrono::milliseconds ReadTimeout) {
  Message = {};
  Error.clear();
  if (FFd < 0) return false;
  const int Fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC);
  // The listener does not block, so this is also the way out when nothing is pending; Error stays
  // empty.
  if (Fd < 0) return false;
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } Closer{Fd};
  // The accepted socket must block (with the time limit), whatever the listener does.
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  unsigned Uid = 0;
  if (!PeerIsThisUser(Fd, Uid)) {
    Error = "Refused a hand-over from user " + std::to_string(Uid);
    return false;
  }
  SetTimeouts(Fd, ReadTimeout);
  unsigned char Header[8];
  if (!ReadAll(Fd, Header, sizeof Header)) return false;  // a probe, or a sender that gave up
  const std::uint32_t Identifier = GetU32(Header), Size = GetU32(Header + 4);
  // Size is checked before Block is allocated from it; the 32-bit number alone could ask for
  // almost 4 GiB.
  if ((Identifier != CopyDataIdentifier && Identifier != EnsureRestoredMessage) || Size > MaxHandOverBytes ||
      (Identifier == EnsureRestoredMessage && Size != 0)) {
    Error = "Invalid data structure passed in hand-over";
    return false;
  }
  std::string Block(Size, '\0');
  if (Size > 0 && !ReadAll(Fd, Block.data(), Size)) {
    Error = "Hand-over data incomplete";
    return false;
  }
  // A block of 0 bytes fails here too, since even an empty command line needs its closing NUL.
  if (Identifier == CopyDataIdentifier && !ParseCopyDataBlock(Block, Message.Params)) {
    Error = "Invalid data structure passed in hand-over";
    return false;
  }
  Message.Identifier = Identifier;
  // The value 1 in PutU32's byte order, which SwitchToPrevInst looks for.
  unsigned char Answer[4] = {1, 0, 0, 0};
  WriteAll(Fd, Answer, sizeof Answer);
  return true;
}

}  // namespace vyn
