// Shared helpers of the map tests: a scratch folder, an owner, and filling maps from functions.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "maps/maphnd.h"
#include "support/messages.h"

namespace vyn::test {

struct TTestOwner : IMapOwner {
  std::string ID = "Compressor HPC";
  bool Warn = true;
  std::string MapOwnerIDstr() const override { return ID; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return Warn; }
};

class TMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> Counter{0};
    Dir = std::filesystem::temp_directory_path() /
          ("vyn_maps_" + std::to_string(::getpid()) + "_" + std::to_string(Counter++));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  // Writes Text as it is (line ends included) and returns the full path.
  std::string WriteFile(const std::string& Name, const std::string& Text) {
    const auto P = (Dir / Name).string();
    std::ofstream(P, std::ios::binary) << Text;
    return P;
  }
  std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  std::filesystem::path Dir;
  TScopedHeadlessMessages Msgs;
};

// Help contexts of the recorded messages, in order.
inline std::vector<int> HelpContexts(const THeadlessMessageService& S) {
  std::vector<int> R;
  for (const auto& M : S.Messages()) R.push_back(M.HelpCtx);
  return R;
}

// Fills a two-input map's grid and Ctable1 with f(x, y) and marks it loaded.
template <class TMapT, class Fn>
void FillGrid(TMapT& M, const std::vector<double>& X, const std::vector<double>& Y, Fn f) {
  M.Ncols = static_cast<int>(X.size());
  M.Nrows = static_cast<int>(Y.size());
  for (int c = 1; c <= M.Ncols; ++c) M.Xin[c] = X[c - 1];
  for (int r = 1; r <= M.Nrows; ++r) M.Yin[r] = Y[r - 1];
  for (int r = 1; r <= M.Nrows; ++r)
    for (int c = 1; c <= M.Ncols; ++c) M.Ctable1[r][c] = f(M.Xin[c], M.Yin[r]);
  M.MapLoaded = true;
}

}  // namespace vyn::test
