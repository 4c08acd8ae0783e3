// A call that must return: it runs on the test's own thread while a second thread watches the
// clock and, when the call has not returned in time, aborts the test program naming it. A call
// that hangs then fails the run at once instead of holding it up until it is killed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vyn::test {

class TWatchdog {
 public:
  TWatchdog(std::string What, std::chrono::seconds Limit) : FWhat(std::move(What)) {
    FWatcher = std::thread([this, Limit] {
      std::unique_lock<std::mutex> Lock(FMutex);
      if (FDone.wait_for(Lock, Limit, [this] { return FReturned; })) return;
      std::fprintf(stderr, "%s did not return within %lld s\n", FWhat.c_str(),
                   static_cast<long long>(Limit.count()));
      std::fflush(stderr);
      std::abort();
    });
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
  ~TWatchdog() {
    {
      const std::lock_guard<std::mutex> Lock(FMutex);
      FReturned = true;
    }
    FDone.notify_all();
    FWatcher.join();
  }

 private:
  std::string FWhat;
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FReturned = false;
  std::thread FWatcher;
};

// Call's answer; the test program ends, naming What, when it takes more than Limit.
template <class TCall>
auto Returns(const std::string& What, TCall Call,
             std::chrono::seconds Limit = std::chrono::seconds(20)) {
  const TWatchdog Watch(What, Limit);
  return Call();
}

}  // namespace vyn::test
