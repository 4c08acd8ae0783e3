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

// The file Path stands for: a symbolic link is followed to the file it names (a chain of links to
// its end, a relative link taken in the link's own folder), so that the file is replaced and the
// link stays. A link that names no existing file gives the file it would name. False, with the
// reason, for a chain that does not end.
bool ResolveLinks(const std::string& Path, std::filesystem::path& Target, std::string& Error) {
  namespace fs = std::filesystem;
  Target = fs::path(Path);
  for (int Hops = 0;; ++Hops) {
    std::error_code Ec;
    if (!fs::is_symlink(fs::symlink_status(Target, Ec))) return true;
    if (Hops == 40) {
      Error = "Cannot follow the link \"" + Path + "\": " + std::strerror(ELOOP);
      return false;
    }
    const fs::path Next = fs::read_symlink(Target, Ec);
    if (Ec) {
      Error = "Cannot follow the link \"" + Path + "\": " + Ec.message();
      return false;
    }
    Target = Next.is_absolute() ? Next : Target.parent_path() / Next;
  }
}

}  // namespace

void SetWriteFaultHook(TWriteFaultHook Hook) { WriteFault = std::move(Hook); }

bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error,
                         unsigned Mode) {
  namespace fs = std::filesystem;
  fs::path Target;
  if (!ResolveLinks(Path, Target, Error)) return false;
  const std::string TargetName = Target.string();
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

  // An existing file keeps its owner and group where the system lets us give them (a file of
  // another user in a shared folder), and its permissions; a new one gets Mode. The owner goes
  // first: changing it may clear permission bits.
  struct stat Old{};
  const bool Existed = ::stat(TargetName.c_str(), &Old) == 0;
  if (Existed && ::fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
    [[maybe_unused]] const int Ignored = ::fchown(Fd, static_cast<uid_t>(-1), Old.st_gid);
  }
  ::fchmod(Fd, Existed ? (Old.st_mode & 07777) : mode_t(Mode));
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
  if (::rename(Name.data(), TargetName.c_str()) != 0) return Fail("Cannot replace", errno, Name.data());
  Error.clear();
  return true;
}

}  // namespace vyn
