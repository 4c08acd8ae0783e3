// A FIFO nobody writes to, for the tests of readers that must refuse one at once. Should the
// reader wait on it all the same, a writer opens it after two seconds and the reader sees its end,
// so that the test fails rather than hangs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace vyn::test {

class TUnwrittenFifo {
 public:
  explicit TUnwrittenFifo(std::filesystem::path APath) : FPath(std::move(APath)) {
    std::filesystem::remove(FPath);
    FMade = ::mkfifo(FPath.c_str(), 0600) == 0;
    if (FMade) FWriter = std::thread([this] { Watch(); });
  }
  ~TUnwrittenFifo() {
    FDone = true;
    if (FWriter.joinable()) FWriter.join();
    std::error_code Ec;
    std::filesystem::remove(FPath, Ec);
  }
  TUnwrittenFifo(const TUnwrittenFifo&) = delete;
  TUnwrittenFifo& operator=(const TUnwrittenFifo&) = delete;

  bool Made() const { return FMade; }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  void Watch() {
    for (int i = 0; i < 20 && !FDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (FDone) return;
    const int Fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (Fd >= 0) ::close(Fd);
  }

  std::filesystem::path FPath;
  bool FMade = false;
  std::atomic<bool> FDone{false};
  std::thread FWriter;
};

}  // namespace vyn::test
