// Shared helpers of the map tests: a scratch folder, an owner, and filling maps from functions.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "maps/maphnd.h"
#include "support/xmlnode.h"
#include "support/messages.h"

namespace vyn::test {

struct TTestOwner : IMapOwner {
  std::string ID = "Compressor HPC";
  bool Warn = true;
  std::string Folder;  // project folder
  bool IsCase = false, IsConfig = true, OffDesign = false, WarnDeleteEmbedded = true,
       Visible = false;
  int InitializeMapControlsCalls = 0;
  std::string MapOwnerIDstr() const override { return ID; }
  bool MapOwnerWarnOnInconsistentMapData() const override { return Warn; }
  std::string MapOwnerProjectFolder() const override { return Folder; }
  bool MapOwnerFocusedNodeIsCase() const override { return IsCase; }
  bool MapOwnerFocusedNodeIsConfig() const override { return IsConfig; }
  bool MapOwnerOffDesignSimulation() const override { return OffDesign; }
  bool MapOwnerWarnOnDeleteEmbeddedMap() const override { return WarnDeleteEmbedded; }
  bool MapOwnerVisible() const override { return Visible; }
  void MapOwnerInitializeMapControls() override { ++InitializeMapControlsCalls; }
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

// A synthetic compressor map of our own (every value exact to five decimals, so text files keep
// it): speed lines Nc = 0.6, 0.8, 1.0 over beta 0 .. 1 with
//   Wc = Nc (1.2 - 0.4 beta), PR = 1 + 2 Nc^2 (0.6 + 0.4 beta),
//   Eta = 0.86 - 0.1 (beta - 0.6)^2 - 0.3 (Nc - 0.9)^2,
// and the surge line on the beta = 1 column: Wc = 0.8 Nc, PR = 1 + 2 Nc^2.
inline double SynWc(double b, double n) { return n * (1.2 - 0.4 * b); }
inline double SynPR(double b, double n) { return 1 + 2 * n * n * (0.6 + 0.4 * b); }
inline double SynEta(double b, double n) {
  return 0.86 - 0.1 * (b - 0.6) * (b - 0.6) - 0.3 * (n - 0.9) * (n - 0.9);
}
inline void FillCompressorMap(TCompressorMap& M) {
  FillGrid(M, {0.0, 0.25, 0.5, 0.75, 1.0}, {0.6, 0.8, 1.0}, SynWc);
  for (int r = 1; r <= M.Nrows; ++r)
    for (int c = 1; c <= M.Ncols; ++c) {
      M.Ctable2[r][c] = SynEta(M.Xin[c], M.Yin[r]);
      M.Ctable3[r][c] = SynPR(M.Xin[c], M.Yin[r]);
    }
  for (int r = 1; r <= M.Nrows; ++r) {
    M.Wc_stall[r] = SynWc(1.0, M.Yin[r]);
    M.PR_stall[r] = SynPR(1.0, M.Yin[r]);
  }
  M.CalcBetaStall();
  M.MapCodeStr = "99";
  M.Description = "Synthetic compressor";
  M.RNI[1] = 0.2;
  M.f_RNI[1] = 0.95;
}

// The synthetic compressor map with its design point at beta 0.5 on speed line 0.8.
struct TSynCompressorMap : TCompressorMap {
  TSynCompressorMap()
      : TCompressorMap(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"}, "",
                       "Compressor") {
    FillCompressorMap(*this);
    Xindesign = 0.5;
    Yindesign = 0.8;
  }
};

// The tables and grid of two maps of one class, equal within Tol.
template <class TMapT>
void ExpectSameGrid(const TMapT& A, const TMapT& B, double Tol, const char* What) {
  ASSERT_EQ(A.Nrows, B.Nrows) << What;
  ASSERT_EQ(A.Ncols, B.Ncols) << What;
  for (int c = 1; c <= A.Ncols; ++c) EXPECT_NEAR(A.Xin[c], B.Xin[c], Tol) << What;
  for (int r = 1; r <= A.Nrows; ++r) {
    EXPECT_NEAR(A.Yin[r], B.Yin[r], Tol) << What;
    for (int c = 1; c <= A.Ncols; ++c) EXPECT_NEAR(A.Ctable1[r][c], B.Ctable1[r][c], Tol) << What;
  }
}

}  // namespace vyn::test
