// The simulation block under our simulation host: a folder of its own as the current folder
// (where the block reads "VynAPI.cfg" and writes "VynAPI_log.txt"), the library it loads named
// through VYN_LIBRARY, and the plug-in loaded once for the whole test program (its state is
// global, as in a real host).
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sfunction/simdriver.h"

namespace vyn::sfuntest {

namespace fs = std::filesystem;

inline simhost::TSimHost& Host() {
  static simhost::TSimHost* H = [] {
    auto* New = new simhost::TSimHost;
    std::string Why;
    if (!New->Load(VYN_PLUGIN_FILE, Why)) ADD_FAILURE() << Why;
    return New;
  }();
  return *H;
}

inline std::string ReadFile(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

inline void WriteFile(const fs::path& File, const std::string& Text) {
  std::ofstream(File, std::ios::binary) << Text;
}

// The block's log with the calendar times after "... at " replaced by "*".
inline std::string MaskedLog(const std::string& Log) {
  std::string Out;
  std::istringstream In(Log);
  std::string Line;
  while (std::getline(In, Line)) {
    for (const char* Lead : {"Simulation started at ", "calculation started at ",
                             "Simulation stopped at "})
      if (const auto p = Line.find(Lead); p != std::string::npos)
        Line = Line.substr(0, p + std::char_traits<char>::length(Lead)) + "*";
    Out += Line + "\n";
  }
  return Out;
}

// A fresh folder as the current folder for the test's life.
class TBlockFolder {
 public:
  TBlockFolder() {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = fs::temp_directory_path() / ("vyn_sfun_" + std::to_string(::getpid()) + "_" +
                                       Info->test_suite_name() + "_" + Info->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Previous = fs::current_path();
    fs::current_path(Dir);
  }
  ~TBlockFolder() {
    fs::current_path(Previous);
    fs::remove_all(Dir);
  }
  void Config(const std::string& Text) const { WriteFile(Dir / "VynAPI.cfg", Text); }
  std::string Log() const { return MaskedLog(ReadFile(Dir / "VynAPI_log.txt")); }

  fs::path Dir;

 private:
  fs::path Previous;
};

}  // namespace vyn::sfuntest
