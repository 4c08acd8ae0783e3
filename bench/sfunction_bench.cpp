// The simulation block's own cost per output call: the plug-in driven by our simulation host on
// the fake library (which does nothing but answer), so that what is measured is the block's time
// bookkeeping, its buffers and the array blocks it hands to the library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sfunction/simdriver.h"

namespace {

namespace fs = std::filesystem;

void BM_SfunctionOutputsOverhead(benchmark::State& State) {
  const fs::path Dir = fs::temp_directory_path() / ("vyn_sfun_bench_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  const fs::path Previous = fs::current_path();
  fs::current_path(Dir);
  std::ofstream("VynAPI.cfg") << "INPUT_0_WIDTH = 4\nOUTPUT_0_WIDTH = 8\nVYNMDLFILENAME = m.xml\n";
  ::setenv("VYN_LIBRARY", VYN_FAKE_LIBRARY, 1);
  void* Fake = dlopen(VYN_FAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  auto Setup = reinterpret_cast<void (*)(int32_t, int32_t, int32_t, int32_t)>(
      dlsym(Fake, "FakeLibSetup"));
  auto Quiet = reinterpret_cast<void (*)(int32_t)>(dlsym(Fake, "FakeLibQuiet"));
  Setup(4, 8, 0, 0);
  Quiet(1);
  vyn::simhost::TSimHost Host;
  std::string Why;
  if (!Host.Load(VYN_PLUGIN_FILE, Why) || !Host.Open()) {
    State.SkipWithError(("block not started: " + Why + Host.StopMessage()).c_str());
  } else {
    const double h = 0.01;
    long k = 0;
    for (auto _ : State) {
      Host.InputValues[0] = static_cast<double>(k);
      Host.Outputs(static_cast<double>(++k) * h, true);
      benchmark::DoNotOptimize(Host.OutputValues.data());
    }
    if (Host.StopRequested()) State.SkipWithError(Host.StopMessage().c_str());
    Host.Terminate();
  }
  Quiet(0);
  dlclose(Fake);
  fs::current_path(Previous);
  fs::remove_all(Dir);
}
BENCHMARK(BM_SfunctionOutputsOverhead);

}  // namespace
