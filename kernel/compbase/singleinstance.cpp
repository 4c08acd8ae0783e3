/*
 * Works out a per-user socket path and probes it for a listening program. The folder comes first:
 * the listening side prepares it, the connecting side checks it again before it builds an address.
 * A connection is handed on after the kernel confirms the peer's user id; each failure on the way
 * gives -1, which FindDuplicateMainWdw reads as nothing running.
 */
#include "kernel/compbase/singleinstance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vyn {

std::string SingleInstanceFolder() {
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  if (Runtime && Runtime[0] == '/') return Runtime;
  return "/tmp/vyn-" + std::to_string(geteuid());
}

std::string SingleInstanceSocketPath() {
  std::string Folder = SingleInstanceFolder();
  if (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder + "/" + SingleInstanceSocketName;
}

// lstat looks at the entry itself, so a symbolic link fails S_ISDIR even when it points to a
// folder. Mode 0750 fails too, since 0750 & 077 leaves 050.
bool SingleInstanceFolderTrusted(const std::string& Folder) {
  struct stat St {};
  if (lstat(Folder.c_str(), &St) != 0) return false;
  return S_ISDIR(St.st_mode) && St.st_uid == geteuid() && (St.st_mode & 077) == 0;
}

bool PrepareSingleInstanceFolder(std::string& Error) {
  const std::string Folder = SingleInstanceFolder();
  // An existing entry is no error here; the check below decides whether it will do.
  if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Error = "Cannot create the folder " + Folder + ": " + std::strerror(errno);
    return false;
  }
  if (!SingleInstanceFolderTrusted(Folder)) {
    Error = "The folder " + Folder +
            " is not a folder of this user closed to others (mode 0700); the program's "
            "single-instance socket cannot be placed there";
    return false;
  }
  return true;
}

int ConnectToRunningInstance() {
  if (!SingleInstanceFolderTrusted(SingleInstanceFolder())) return -1;
  const std::string Path = SingleInstanceSocketPath();
  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  // The >= keeps room for the terminating zero that the copy takes along.
  if (Path.size() >= sizeof(Addr.sun_path)) return -1;  // nobody can listen there either
  std::memcpy(Addr.sun_path, Path.c_str(), Path.size() + 1);

  // Non-blocking, so that a listener that accepts nothing cannot hold the start up.
  const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) return -1;
  const auto Fail = [Fd] {
    close(Fd);
    return -1;
  };
  if (connect(Fd, reinterpret_cast<const sockaddr*>(&Addr), sizeof(Addr)) != 0) return Fail();
  ucred Peer{};
  socklen_t Len = sizeof(Peer);
  if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Peer, &Len) != 0 || Peer.uid != geteuid())
    return Fail();
  // The caller gets a blocking socket: just O_NONBLOCK is cleared, the other status flags stay.
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags < 0 || fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0) return Fail();
  return Fd;
}

bool FindDuplicateMainWdw() {
  const int Fd = ConnectToRunningInstance();
  if (Fd < 0) return false;
  close(Fd);
  return true;
}

}  // namespace vyn
