// The thermodynamic routines of the innermost loop allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/numerics/afquir.h"
#include "kernel/numerics/matrix.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "tests/common/alloccount.h"

using vyn::test::TAllocationCount;

namespace vyn {
namespace {

TEST(ThermoAllocations, CountingWorks) {
  // Counting starts when the object is built, so the one new below gives exactly 1. Without this
  // check, a counter that never moved would let the zero expected in the next test pass.
  TAllocationCount c;
  double* volatile p = new double(1);  // volatile: the pair must not be optimised away
  delete p;
  EXPECT_EQ(c.Count(), 1);
}

// The five fractions add up to 1; the empty braces leave the other species at zero.
TGasComposition CombustionGas() {
  TGasComposition c{};
  c[gtCO2] = 0.0606;
  c[gtH2Og] = 0.0248;
  c[gtO2] = 0.1505;
  c[gtAr] = 0.0127;
  c[gtN2] = 0.7514;
  return c;
}

TEST(ThermoAllocations, StationRoutinesAllocateNothing) {
  InitKernel();
  const TGasComposition gas = CombustionGas();
  // A location text longer than any short-string buffer: building it per call would allocate.
  const std::string loc(80, 'L');
  TGasconditions in = StandardAir;
  in.W = 20;
  in.A = 0.3;
  TGasconditions out{}, hot = StandardAir;
  hot.Composition = gas;
  hot.Tt = 2200;
  hot.Pt = 2e6;
  hot.W = 20;
  // H is set by hand and has to follow Tt and Composition, which it is computed from.
  hot.H = FH(hot.Tt, gas);
  TGasconditions wet = StandardAir;
  wet.Composition = gas;
  wet.Tt = 320;
  wet.W = 1;
  wet.Pt = 1e6;  // saturated: part of the water condenses
  std::string err;
  // Reserved before counting starts, so an error text of up to 200 characters fits without a new
  // allocation.
  err.reserve(200);
  int code = 0;
  // Warm up (first calls fill the lazily built tables).
  FH(500, gas);
  RH(gas, 500);

  // Everything from here to the final Count is measured, including the local matrices and vectors,
  // so setup and warm-up must stay above.
  TAllocationCount c;
  double s = 0, T = 0, P = 0;
  for (double t : {300.0, 1000.0, 1800.0}) {
    s += FH(t, gas) + FCp(t, gas) + FS(t, 3e5, gas) + RH(gas, t) + FGm(t, gas) + FCs(t, gas) +
         DynViscosity_Mu(t, gas) + ReynoldsNumberIndex(3e5, t, gas);
    EXPECT_TRUE(GetT(FH(t, gas), gas, 1e-6, T, loc));
    EXPECT_TRUE(GetTis(3e5, t, 1e5, gas, 1e-6, T, loc));
    // The end temperature follows t: 240, 800 and 1440 K.
    EXPECT_TRUE(GetPis(3e5, t, 0.8 * t, gas, 1e-6, P, loc));
  }
  double etaIs = 0.85, etaPol = 0;
  EXPECT_TRUE(Compression(in, 8, 1e-6, false, loc, etaIs, etaPol, out));
  EXPECT_TRUE(GetStaticfromOption(in, ssoArea, 1e-6, loc, true));
  CalcCorrectionParameters(in, true);
  TGasComposition prod{};
  EXPECT_TRUE(ProdfromReact(0.02, 1, 1.9167, 0, CxHyOz, Air, prod));
  TGasComposition mole{}, mass{};
  // Takes the composition that ProdfromReact has just filled in.
  EXPECT_TRUE(CombEquilibrium(2000, 2e6, 1.9167, 0, prod, 1e-6, mole, mass, false, err, code));
  EXPECT_TRUE(SetEquilibriumConditions(loc, cmDesign, 1e-6, ssoMach, 0.1, hot, false, err, code));
  EXPECT_TRUE(SetEquilibriumConditions(loc, cmDesign, 1e-6, ssoMach, 0.1, wet, false, err, code));
  EXPECT_GT(wet.Composition[gtH2Ol], 0);  // the condensation stage ran
  // AFQUIR keeps its iteration state between calls, so it is cleared before a new solve.
  ResetAFQmem();
  double x = 1;
  for (int i = 0; i < 100 && AFQUIR(x, x * x, 2, 1e-12, 1.1, 50, loc, x) < 2; ++i) {
  }
  Dmatrix a;
  // Indices start at 1; the nonzero diagonal 1 to 10 keeps the matrix regular, so ludcmp can
  // succeed.
  for (int i = 1; i <= 10; ++i) a(i, i) = i;
  Ivector indx;
  Dvector b;
  double d;
  EXPECT_TRUE(ludcmp(a, 10, indx, d));
  lubksb(a, 10, indx, b);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_TRUE(std::isfinite(s));
}

}  // namespace
}  // namespace vyn
