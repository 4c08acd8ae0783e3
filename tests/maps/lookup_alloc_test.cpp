// Map look-ups run inside every Newton step and allocate nothing.
#include <gtest/gtest.h>

#include <string>

#include "map_fixture.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn::test {
namespace {

// Builds five small maps by hand, then sweeps their look-ups over a grid of inputs while an
// allocation counter runs, once with linear and once with quadratic interpolation. Everything that
// needs the heap is made before the counter starts, so the expected count is exactly zero.
TEST(MapLookupAllocations, NoneInAnyLookUp) {
  {
    TAllocationCount c;
    double* volatile p = new double(1);  // volatile: the pair must not be optimised away
    delete p;
    // An ASSERT, because with a counter that sees nothing the zero checks below would pass without
    // proving anything.
    ASSERT_EQ(c.Count(), 1);  // the counter works
  }
  auto M3 = std::make_unique<TMap2in_3out>(TMaptype::mtCompressor, nullptr,
                                           std::vector<std::string>{"Wc", "Eta", "PR"}, "", "Map3");
  FillGrid(*M3, {0.0, 0.25, 0.5, 0.75, 1.0}, {0.5, 0.7, 0.9, 1.1},
           [](double x, double y) { return x + y * y; });
  M3->Ctable2 = M3->Ctable1;
  M3->Ctable3 = M3->Ctable1;
  auto Cd = std::make_unique<TCdAfterBodyMap>(TMaptype::mtAftBodyCoeffs, nullptr,
                                              std::vector<std::string>{"Cd"}, "", "Cd");
  FillGrid(*Cd, {0.0, 1.0, 2.0}, {0.0, 1.0, 2.0}, [](double x, double y) { return x * y; });
  TMap1in_1out M1(TMaptype::mtXY, nullptr, {"K"}, "", "Curve");
  for (int k = 1; k <= 4; ++k) {
    M1.InC1[k] = k;
    M1.OutC1[k] = k * k;
  }
  // The arrays are filled from index 1, so Nrows equals the last index written.
  M1.Nrows = 4;
  M1.MapLoaded = true;
  auto C = std::make_unique<TCompressorMap>(TMaptype::mtCompressor, nullptr,
                                            std::vector<std::string>{"Wc", "Eta", "PR"}, "", "C");
  FillCompressorMap(*C);
  // J = (1.5 - beta) p / 20 falls along every pitch row; the static table rises in Cp.
  auto P = std::make_unique<TPropellerMap>(TMaptype::mtPropeller, nullptr,
                                           std::vector<std::string>{"J", "Eta", "CPW"}, "", "P");
  // At pitch 30, J runs from 2.25 at beta 0 down to 0.75 at beta 1.
  FillGrid(*P, {0.0, 0.5, 1.0}, {20.0, 30.0, 40.0},
           [](double b, double p) { return p / 20 * (1.5 - b); });
  P->Ctable2 = P->Ctable1;
  P->Ctable3 = P->Ctable1;
  for (int r = 1; r <= 3; ++r) {
    P->Cp_static[r] = 0.1 * r;
    P->CfCp_static[r] = 2.0 - 0.1 * r;
  }
  const std::string ID = "Compressor HPC";

  for (auto Type : {TInterpolationType::itLinear, TInterpolationType::itQuadratic}) {
    M3->InterpolationType = Cd->InterpolationType = M1.InterpolationType = P->InterpolationType =
        Type;
    double O1 = 0, O2 = 0, O3 = 0, Sum = 0;
    TAllocationCount c;
    // The sweep leaves the grids on both sides: x runs from -0.2 to about 1.2 against M3's 0 to 1,
    // y from 0.3 to about 1.3 against 0.5 to 1.1. Look-ups outside the grid must therefore succeed
    // without allocating too.
    for (double x = -0.2; x < 1.3; x += 0.1)
      for (double y = 0.3; y < 1.4; y += 0.1) {
        EXPECT_TRUE(M3->Out3(x, y, ID, O1, O2, O3));
        EXPECT_TRUE(Cd->Out1(2 * x, 2 * y - 1, ID, O1));
        EXPECT_TRUE(M1.Out1(4 * x, ID, O2));
        Sum += O1 + O2 + O3 + M3->ReynoldsFactor(y) * M3->SFeff(3);
        double Beta = 0;
        EXPECT_TRUE(P->Out3for_given_PropPitchAngle_and_J(20 + 20 * y, 1.0 + x, ID, Beta, O2, O3));
        EXPECT_TRUE(P->GetStaticCondOut(0.3 * y, ID, O1));
        Sum += Beta + O1 + O2 + O3 + C->SurgeMargin(0.5 + 0.3 * x, 1.5 + y);
      }
    EXPECT_EQ(c.Count(), 0) << static_cast<int>(Type);
    // Summing the outputs lets this one check catch a NaN or infinity from any look-up.
    EXPECT_TRUE(std::isfinite(Sum));
  }
}

}  // namespace
}  // namespace vyn::test
