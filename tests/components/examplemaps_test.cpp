// The example maps: the committed files are what the generator writes, and read back through the
// map classes they have the shapes their formulas promise (surge line through the speed-line
// peaks, efficiency islands, a choking turbine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "examples/mapgen/examplemaps.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "turbofixture.h"

namespace vyn::turbotest {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(ExampleMaps, CommittedFilesAreTheGeneratorsOutput) {
  InitKernel();
  const fs::path Dir = fs::temp_directory_path() / ("vyn_examplemaps_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  std::string Error;
  ASSERT_TRUE(examples::WriteExampleMaps(Dir.string(), Error)) << Error;
  std::set<std::string> Made;
  for (const examples::TExampleMap& M : examples::ExampleMaps()) {
    Made.insert(M.FileName);
    EXPECT_EQ(FileText(Dir / M.FileName), FileText(ExampleMapPath(M.FileName)))
        << M.FileName << " differs from the generator's output: run vyn_mapgen examples/maps";
  }
  for (const fs::directory_entry& E : fs::directory_iterator(ExampleMapPath(""))) {
    if (E.path().extension() != ".map") continue;
    EXPECT_TRUE(Made.count(E.path().filename().string())) << E.path() << " was not generated";
  }
  fs::remove_all(Dir);
  examples::TCompressorMapSpec Bad = examples::ExampleCompressorSpec();
  Bad.Speeds = {1.0, 0.9};
  TCompressorMap M(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"},
                   "", "x");
  EXPECT_THROW(examples::FillCompressorMap(Bad, M), std::invalid_argument);
}

template <class TMapClass>
void ReadExample(TMapClass& M, const std::string& Name) {
  TScopedHeadlessMessages Msgs;
  M.MapFilename = ExampleMapPath(Name);
  ASSERT_TRUE(M.ReadFromTextFile("test")) << Name;
}

TEST(ExampleMaps, CompressorMapShape) {
  TCompressorMap M(TMaptype::mtCompressor, nullptr, {"Mass Flow", "Efficiency", "Pressure Ratio"},
                   "", "Compressor Map");
  ReadExample(M, "compressor.map");
  ASSERT_GE(M.Nrows, 8);
  double EtaMax = 0, NcAtMax = 0, BetaAtMax = 0;
  for (int r = 1; r <= M.Nrows; ++r) {
    SCOPED_TRACE(M.Yin[r]);
    for (int c = 2; c <= M.Ncols; ++c) {
      EXPECT_LT(M.Ctable1[r][c], M.Ctable1[r][c - 1]);  // flow falls towards surge
      EXPECT_GT(M.Ctable3[r][c], M.Ctable3[r][c - 1]);  // the pressure ratio rises to the peak
    }
    // The surge line passes through the peak of every speed line (the last beta line).
    EXPECT_NEAR(M.Wc_stall[r], M.Ctable1[r][M.Ncols], 1e-9);
    EXPECT_NEAR(M.PR_stall[r], M.Ctable3[r][M.Ncols], 1e-9);
    EXPECT_NEAR(M.Beta_stall[r], 1, 1e-9);
    // ... where the line runs flat: its last step rises less than its first.
    EXPECT_LT(M.Ctable3[r][M.Ncols] - M.Ctable3[r][M.Ncols - 1], M.Ctable3[r][2] - M.Ctable3[r][1]);
    for (int c = 1; c <= M.Ncols; ++c)
      if (M.Ctable2[r][c] > EtaMax) {
        EtaMax = M.Ctable2[r][c];
        NcAtMax = M.Yin[r];
        BetaAtMax = M.Xin[c];
      }
  }
  // The efficiency island lies inside the map, at 90 % speed, a little past mid-line.
  EXPECT_NEAR(EtaMax, 0.86, 1e-5);
  EXPECT_EQ(NcAtMax, 0.9);
  EXPECT_NEAR(BetaAtMax, 0.55, 1e-9);
  // Half-way along the design speed line the margin to surge is about 17 %.
  double Wc = 0, Eta = 0, PR = 0;
  ASSERT_TRUE(M.Out3(0.5, 1.0, "test", Wc, Eta, PR));
  EXPECT_NEAR(M.SurgeMargin(Wc, PR), 17, 1.5);
}

TEST(ExampleMaps, TurbineMapShape) {
  TTurbineMap M(TMaptype::mtTurbine, nullptr, {"Mass Flow", "Efficiency", ""}, "", "Turbine Map");
  ReadExample(M, "turbine.map");
  ASSERT_GE(M.Nrows, 8);
  double EtaMax = 0, PRAtMax = 0, NcAtMax = 0;
  for (int r = 1; r <= M.Nrows; ++r) {
    SCOPED_TRACE(M.Yin[r]);
    EXPECT_GT(M.PRmin_vals[r], 1);
    EXPECT_GT(M.PRmax_vals[r], M.PRmin_vals[r]);
    for (int c = 2; c <= M.Ncols; ++c) {
      EXPECT_GT(M.Ctable3[r][c], M.Ctable3[r][c - 1]);
      EXPECT_GT(M.Ctable1[r][c], M.Ctable1[r][c - 1]);  // flow rises with the pressure ratio
    }
    // ... and levels off as the turbine chokes: the flow gained over the upper half of the beta
    // range is a small part of that over the lower half.
    const int Mid = (M.Ncols + 1) / 2;
    EXPECT_LT(M.Ctable1[r][M.Ncols] - M.Ctable1[r][Mid], 0.2 * (M.Ctable1[r][Mid] - M.Ctable1[r][1]));
    for (int c = 1; c <= M.Ncols; ++c)
      if (M.Ctable2[r][c] > EtaMax) {
        EtaMax = M.Ctable2[r][c];
        PRAtMax = M.Ctable3[r][c];
        NcAtMax = M.Yin[r];
      }
  }
  // The best point: at design speed, near pressure ratio 3.
  EXPECT_GT(EtaMax, 0.88);
  EXPECT_LE(EtaMax, 0.89);
  EXPECT_EQ(NcAtMax, 1.0);
  EXPECT_NEAR(PRAtMax, 3, 0.4);
}

// Every point of the propeller map stays within momentum theory: in flight no efficiency above the
// actuator disk's for the point's thrust, 2 / (1 + sqrt(1 + 8 CT / (pi J^2))), CT = eta CPW / J;
// at standstill no thrust above the ideal static thrust, CT^(3/2) <= CPW sqrt(pi/2). J falls
// along every row (the inverse look-up needs it), and the static table rises with the pitch.
TEST(ExampleMaps, PropellerMapWithinMomentumTheory) {
  TPropellerMap M(TMaptype::mtPropeller, nullptr, {"Advance Ratio", "Efficiency", "Power Coefficient"},
                  "", "Vyn Propeller Map");
  ReadExample(M, "propeller.map");
  ASSERT_GE(M.Nrows, 8);
  double EtaMax = 0;
  for (int r = 1; r <= M.Nrows; ++r) {
    SCOPED_TRACE(M.Yin[r]);
    for (int c = 1; c <= M.Ncols; ++c) {
      const double J = M.Ctable1[r][c], Eta = M.Ctable2[r][c], CPW = M.Ctable3[r][c];
      ASSERT_GT(CPW, 0);
      if (c > 1) {
        EXPECT_LT(J, M.Ctable1[r][c - 1]);
      }
      if (J < 1e-9) {
        EXPECT_EQ(Eta, 0);
        continue;
      }
      const double CT = Eta * CPW / J;
      EXPECT_LE(Eta, 2 / (1 + std::sqrt(1 + 8 * CT / (M_PI * J * J))) + 1e-5) << J;
      EtaMax = std::max(EtaMax, Eta);
    }
    const double CT0 = M.CfCp_static[r] * M.Cp_static[r];
    EXPECT_LT(std::pow(CT0, 1.5), M.Cp_static[r] * std::sqrt(M_PI / 2));
    if (r > 1) {
      EXPECT_GT(M.Cp_static[r], M.Cp_static[r - 1]);
    }
  }
  EXPECT_GT(EtaMax, 0.85);
  EXPECT_LT(EtaMax, 0.92);
}

}  // namespace
}  // namespace vyn::turbotest
