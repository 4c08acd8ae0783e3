#include "support/fileutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vyn {

namespace {
thread_local TWriteFaultHook WriteFault;
}  // namespace

void SetWriteFaultHook(TWriteFaultHook Hook) { WriteFault = std::move(Hook); }

bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error,
                         unsigned Mode) {
  namespace fs = std::filesystem;
  const fs::path Target(Path);
  const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
  std::string Template = (Folder / ("." + Target.filename().string() + ".XXXXXX")).string();
  std::vector<char> Name(Template.begin(), Template.end());
  Name.push_back('\0');

  auto Fail = [&](const char* What, int Err, const char* Temp) {
    Error = std::string(What) + " \"" + Path + "\": " + std::strerror(Err);
    if (Temp) ::unlink(Temp);
    return false;
  };

  const int Fd = ::mkstemp(Name.data());
  if (Fd < 0) return Fail("Cannot create a temporary file next to", errno, nullptr);

  // An existing file keeps its permissions; a new one gets Mode.
  struct stat Old{};
  const mode_t Perm = ::stat(Path.c_str(), &Old) == 0 ? (Old.st_mode & 07777) : mode_t(Mode);
  ::fchmod(Fd, Perm);

  std::size_t Done = 0;
  while (Done < Data.size()) {
    std::size_t Want = Data.size() - Done;
    if (WriteFault) {
      Want = std::min(Want, WriteFault(Done, Want));
      if (Want == 0) {
        ::close(Fd);
        return Fail("Cannot write", ENOSPC, Name.data());
      }
    }
    const ssize_t N = ::write(Fd, Data.data() + Done, Want);
    if (N < 0) {
      if (errno == EINTR) continue;
      const int Err = errno;
      ::close(Fd);
      return Fail("Cannot write", Err, Name.data());
    }
    Done += std::size_t(N);
  }
  if (::fsync(Fd) != 0) {
    const int Err = errno;
    ::close(Fd);
    return Fail("Cannot write", Err, Name.data());
  }
  if (::close(Fd) != 0) return Fail("Cannot write", errno, Name.data());
  if (::rename(Name.data(), Path.c_str()) != 0) return Fail("Cannot replace", errno, Name.data());
  Error.clear();
  return true;
}

}  // namespace vyn
