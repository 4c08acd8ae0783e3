// Matrix routines and the RKF45 integrator against analytic results.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/numerics/matrix.h"
#include "support/messages.h"

namespace vyn {
namespace {

Dmatrix RandomMatrix(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-1, 1);
  Dmatrix a;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) a(i, j) = d(rng);
    a(i, i) += 0.5;
  }
  return a;
}

TEST(Matrix, LuSolvesLinearSystems) {
  const int n = 20;
  const Dmatrix a = RandomMatrix(n, 7);
  Dvector x, b;
  for (int i = 1; i <= n; ++i) x(i) = i - 10.5;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) b(i) += a(i, j) * x(j);
  Dmatrix lu = a;
  Ivector indx;
  double d = 0;
  ASSERT_TRUE(ludcmp(lu, n, indx, d));
  EXPECT_TRUE(d == 1 || d == -1);
  lubksb(lu, n, indx, b);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(b(i), x(i), 1e-11);
}

TEST(Matrix, LuPivotsAndSingularCases) {
  TScopedHeadlessMessages msgs;
  Dmatrix a;
  a(1, 2) = 1;
  a(2, 1) = 1;
  Ivector indx;
  double d = 0;
  ASSERT_TRUE(ludcmp(a, 2, indx, d));
  EXPECT_EQ(d, -1);
  Dvector b;
  b(1) = 3;
  b(2) = 4;
  lubksb(a, 2, indx, b);
  EXPECT_EQ(b(1), 4);
  EXPECT_EQ(b(2), 3);
  // A zero row: message and false.
  Dmatrix z;
  z(1, 1) = 1;
  EXPECT_FALSE(ludcmp(z, 2, indx, d));
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Singular MATRIX in LUDCMP");
  EXPECT_EQ(msgs->Messages()[0].Buttons, mbOK);
  // Singular only in elimination: a tiny pivot stands in and the result is true.
  Dmatrix s;
  s(1, 1) = 1; s(1, 2) = 2;
  s(2, 1) = 2; s(2, 2) = 4;
  EXPECT_TRUE(ludcmp(s, 2, indx, d));
  EXPECT_EQ(s(2, 2), 1e-20);
  // More states than the storage holds: refused, nothing written past the end.
  Dmatrix big = RandomMatrix(3, 1);
  EXPECT_FALSE(ludcmp(big, 51, indx, d));
  EXPECT_FALSE(MatrixInversion(big, 51));
}

TEST(Matrix, BroydenUpdateSatisfiesTheSecantCondition) {
  const int n = 6;
  Dmatrix m = RandomMatrix(n, 3);
  Dvector dE, dS, s;
  for (int i = 1; i <= n; ++i) {
    dE(i) = std::sin(i);
    s(i) = std::cos(3 * i);
  }
  ASSERT_TRUE(Broyden(m, n, 1.0, dE, dS, s));
  // H = M^T is the inverse-Jacobian estimate: afterwards H dE = s.
  for (int q = 1; q <= n; ++q) {
    double h = 0;
    for (int p = 1; p <= n; ++p) h += m(p, q) * dE(p);
    EXPECT_NEAR(h, s(q), 1e-12);
  }
  const Dmatrix before = m;
  EXPECT_FALSE(Broyden(m, n, 1.0, Dvector{}, dS, s));
  EXPECT_EQ(m.v, before.v);
}

TEST(Matrix, InversionAndProducts) {
  const int n = 8;
  const Dmatrix a = RandomMatrix(n, 11);
  Dmatrix inv = a;
  ASSERT_TRUE(MatrixInversion(inv, n));
  const Dmatrix p = MultiplyMatrices(a, inv, 1.0, n, n, n);  // inv * a
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) EXPECT_NEAR(p(i, j), i == j ? 1 : 0, 1e-12);
  EXPECT_EQ(p(n + 1, n + 1), 0);
  Dmatrix id;
  for (int i = 1; i <= 4; ++i) id(i, i) = 1;
  Dmatrix idc = id;
  ASSERT_TRUE(MatrixInversion(idc, 4));
  EXPECT_EQ(idc.v, id.v);
  Dmatrix zc = RandomMatrix(3, 5);
  for (int i = 1; i <= 3; ++i) zc(i, 2) = 0;
  EXPECT_FALSE(MatrixInversion(zc, 3));
  // Rectangular product with factor -1: result(j, i) = -sum B(j, k) A(k, i).
  Dmatrix A, B;
  A(1, 1) = 1; A(1, 2) = 2; A(2, 1) = 3; A(2, 2) = 4; A(3, 1) = 5; A(3, 2) = 6;  // 3 x 2
  B(1, 1) = 1; B(1, 2) = 0; B(1, 3) = 2;                                        // 1 x 3
  const Dmatrix r = MultiplyMatrices(A, B, -1.0, 3, 2, 1);
  EXPECT_EQ(r(1, 1), -11);
  EXPECT_EQ(r(1, 2), -14);
  EXPECT_EQ(r(2, 1), 0);
}

void Exponential(double, const VEC& y, VEC& yp) { yp[0] = y[0]; }
void Oscillator(double, const VEC& y, VEC& yp) {
  yp[0] = y[1];
  yp[1] = -y[0];
}

TEST(Rkf45, IntegratesAnalyticProblems) {
  TRKFehlBergIntegrator e(nullptr, 1, 1e-10, 0);
  e.y[0] = 1;
  double t = 0, tout = 1;
  int iflag = 1;
  e.rkf45(t, tout, iflag, Exponential);
  EXPECT_EQ(iflag, 2);
  EXPECT_EQ(t, 1);
  EXPECT_NEAR(e.y[0], std::exp(1.0), 1e-8);

  // Harmonic oscillator in output steps to t = 2 pi: back to the start.
  TRKFehlBergIntegrator o(nullptr, 2, 1e-9, 1e-12);
  o.y = {1, 0};
  t = 0;
  iflag = 1;
  for (int k = 1; k <= 8; ++k) {
    tout = k * M_PI / 4;
    o.rkf45(t, tout, iflag, Oscillator);
    ASSERT_EQ(iflag, 2);
  }
  EXPECT_NEAR(o.y[0], 1, 1e-7);
  EXPECT_NEAR(o.y[1], 0, 1e-7);
}

TEST(Rkf45, RefusesInvalidInput) {
  TRKFehlBergIntegrator big(nullptr, 6, 1e-6, 0);
  double t = 0, tout = 1;
  int iflag = 1;
  big.rkf45(t, tout, iflag, Exponential);
  EXPECT_EQ(iflag, 8);
  TRKFehlBergIntegrator neg(nullptr, 1, -1, 0);
  iflag = 1;
  neg.rkf45(t, tout, iflag, Exponential);
  EXPECT_EQ(iflag, 8);
  TRKFehlBergIntegrator tight(nullptr, 1, 1e-20, 0);
  tight.y[0] = 1;
  iflag = 1;
  tight.rkf45(t, tout, iflag, Exponential);
  EXPECT_EQ(iflag, 3);  // relerr raised to the smallest allowed
  EXPECT_GT(tight.relerr, 1e-12);
}

}  // namespace
}  // namespace vyn
