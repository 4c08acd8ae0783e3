#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "kernel/compbase/singleinstance.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at a fresh folder of mode 0700 for the test and restores it afterwards.
class TRuntimeFolder {
 public:
  TRuntimeFolder() {
    if (const char* Old = std::getenv("XDG_RUNTIME_DIR")) FOld = Old;
    Root = fs::temp_directory_path() / ("vyn-si-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directory(Root);
    chmod(Root.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", Root.c_str(), 1);
  }
  ~TRuntimeFolder() {
    if (FOld)
      setenv("XDG_RUNTIME_DIR", FOld->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::error_code Ec;
    fs::remove_all(Root, Ec);
  }
  fs::path Root;

 private:
  std::optional<std::string> FOld;
};

// A socket listening at the program's path, as the running program would.
class TListener {
 public:
  TListener() {
    Fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Addr{};
    Addr.sun_family = AF_UNIX;
    const std::string Path = SingleInstanceSocketPath();
    std::memcpy(Addr.sun_path, Path.c_str(), Path.size() + 1);
    Bound = bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)) == 0 && listen(Fd, 4) == 0;
  }
  ~TListener() { Stop(); }
  // The program ended without removing its socket file.
  void Stop() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }
  int Fd = -1;
  bool Bound = false;
};

TEST(SingleInstance, FolderFromTheRuntimeFolderElsePerUserTmp) {
  TRuntimeFolder Rt;
  EXPECT_EQ(SingleInstanceFolder(), Rt.Root.string());
  EXPECT_EQ(SingleInstanceSocketPath(), (Rt.Root / "Ynd.Vyn.Program").string());
  // A relative runtime folder is not taken.
  setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  EXPECT_EQ(SingleInstanceFolder(), "/tmp/vyn-" + std::to_string(geteuid()));
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SingleInstanceSocketPath(),
            "/tmp/vyn-" + std::to_string(geteuid()) + "/Ynd.Vyn.Program");
}

TEST(SingleInstance, ARunningProgramIsFoundOnlyWhileItListens) {
  TRuntimeFolder Rt;
  EXPECT_FALSE(FindDuplicateMainWdw()) << "no socket";
  TListener Program;
  ASSERT_TRUE(Program.Bound);
  EXPECT_TRUE(FindDuplicateMainWdw());
  const int Fd = ConnectToRunningInstance();
  ASSERT_GE(Fd, 0);
  close(Fd);
  // The socket file stays behind when the program ends: nobody listens, nothing runs.
  Program.Stop();
  EXPECT_TRUE(fs::exists(SingleInstanceSocketPath()));
  EXPECT_FALSE(FindDuplicateMainWdw());
}

TEST(SingleInstance, AFolderOthersMayEnterIsNotBelieved) {
  TRuntimeFolder Rt;
  TListener Program;
  ASSERT_TRUE(Program.Bound);
  chmod(Rt.Root.c_str(), 0755);
  EXPECT_FALSE(SingleInstanceFolderTrusted(Rt.Root.string()));
  EXPECT_FALSE(FindDuplicateMainWdw());
  std::string Error;
  EXPECT_FALSE(PrepareSingleInstanceFolder(Error));
  EXPECT_NE(Error.find(Rt.Root.string()), std::string::npos) << Error;
  chmod(Rt.Root.c_str(), 0700);
  EXPECT_TRUE(FindDuplicateMainWdw());
}

TEST(SingleInstance, PrepareCreatesTheFolderClosedToOthers) {
  TRuntimeFolder Rt;
  const fs::path Sub = Rt.Root / "sub";
  setenv("XDG_RUNTIME_DIR", Sub.c_str(), 1);
  std::string Error;
  ASSERT_TRUE(PrepareSingleInstanceFolder(Error)) << Error;
  struct stat St {};
  ASSERT_EQ(stat(Sub.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0700u);
  EXPECT_TRUE(PrepareSingleInstanceFolder(Error)) << "an existing folder of ours is fine";
  // A link in place of the folder is refused, even when it points at a good one.
  fs::remove(Sub);
  fs::create_directory_symlink(Rt.Root, Sub);
  EXPECT_FALSE(PrepareSingleInstanceFolder(Error));
}

}  // namespace
}  // namespace vyn
