#include "support/inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/codepage.h"

namespace vyn {

namespace {

// What a file that is no regular file is.
const char* KindOf(mode_t Mode) {
  if (S_ISDIR(Mode)) return "a folder";
  if (S_ISCHR(Mode)) return "a character device";
  if (S_ISBLK(Mode)) return "a block device";
  if (S_ISFIFO(Mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(Mode)) return "a socket";
  return "no file of a known kind";
}

// A size for people: "4.3 GB", "17 MB", "800 bytes".
std::string SizeText(std::uintmax_t Bytes) {
  char Buf[32];
  if (Bytes >= (std::uintmax_t(1) << 30))
    std::snprintf(Buf, sizeof Buf, "%.1f GB", double(Bytes) / double(std::uintmax_t(1) << 30));
  else if (Bytes >= (std::uintmax_t(1) << 20))
    std::snprintf(Buf, sizeof Buf, "%.0f MB", double(Bytes) / double(std::uintmax_t(1) << 20));
  else
    std::snprintf(Buf, sizeof Buf, "%ju bytes", Bytes);
  return Buf;
}

void SetCode(int* ErrorCode, int Code) {
  if (ErrorCode) *ErrorCode = Code;
}

// Checks an open file: a regular file of at most MaxBytes.
bool CheckOpenFile(int Fd, const std::string& Path, std::uintmax_t MaxBytes, std::string& Error,
                   int* ErrorCode) {
  struct stat St{};
  if (::fstat(Fd, &St) != 0) {
    SetCode(ErrorCode, errno);
    Error = "Cannot read \"" + Path + "\": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(St.st_mode)) {
    SetCode(ErrorCode, 0);
    Error = "\"" + Path + "\" is no regular file but " + KindOf(St.st_mode) + ": it cannot be read";
    return false;
  }
  if (MaxBytes != 0 && std::uintmax_t(St.st_size) > MaxBytes) {
    SetCode(ErrorCode, 0);
    Error = "\"" + Path + "\" holds " + SizeText(std::uintmax_t(St.st_size)) + ", more than such a file can (" +
            SizeText(MaxBytes) + " at most): it is not read";
    return false;
  }
  return true;
}

// Opens Path for reading without waiting for a FIFO's writer; -1 with Error when it cannot.
int OpenForReading(const std::string& Path, std::string& Error, int* ErrorCode) {
  // The system takes a name up to its first NUL: such a name would open another file than it says.
  if (const auto Nul = Path.find('\0'); Nul != std::string::npos) {
    SetCode(ErrorCode, EINVAL);
    Error = "Cannot open \"" + Path.substr(0, Nul) + "\\0...\": a file name holds no NUL character";
    return -1;
  }
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) {
    SetCode(ErrorCode, errno);
    Error = "Cannot open \"" + Path + "\": " + std::strerror(errno);
  }
  return Fd;
}

}  // namespace

bool CheckRegularFile(const std::string& Path, std::uintmax_t MaxBytes, std::string& Error,
                      int* ErrorCode) {
  const int Fd = OpenForReading(Path, Error, ErrorCode);
  if (Fd < 0) return false;
  const bool Ok = CheckOpenFile(Fd, Path, MaxBytes, Error, ErrorCode);
  ::close(Fd);
  return Ok;
}

bool ReadRegularFileVerbatim(const std::string& Path, std::uintmax_t MaxBytes, std::string& Data,
                             std::string& Error, int* ErrorCode) {
  Data.clear();
  const int Fd = OpenForReading(Path, Error, ErrorCode);
  if (Fd < 0) return false;
  if (!CheckOpenFile(Fd, Path, MaxBytes, Error, ErrorCode)) {
    ::close(Fd);
    return false;
  }
  // A regular file never blocks; reading stops at the limit even when the file grows meanwhile.
  char Buf[65536];
  for (;;) {
    const ssize_t N = ::read(Fd, Buf, sizeof Buf);
    if (N == 0) break;
    if (N < 0) {
      if (errno == EINTR) continue;
      SetCode(ErrorCode, errno);
      Error = "Cannot read \"" + Path + "\": " + std::strerror(errno);
      ::close(Fd);
      Data.clear();
      return false;
    }
    Data.append(Buf, std::size_t(N));
    if (MaxBytes != 0 && Data.size() > MaxBytes) {
      SetCode(ErrorCode, 0);
      Error = "\"" + Path + "\" grew beyond " + SizeText(MaxBytes) + " while it was read: it is not read";
      ::close(Fd);
      Data.clear();
      return false;
    }
  }
  ::close(Fd);
  SetCode(ErrorCode, 0);
  return true;
}

bool ReadRegularFile(const std::string& Path, std::uintmax_t MaxBytes, std::string& Data,
                     std::string& Error, int* ErrorCode) {
  if (!ReadRegularFileVerbatim(Path, MaxBytes, Data, Error, ErrorCode)) return false;
  DropUtf8Bom(Data);
  return true;
}

}  // namespace vyn
