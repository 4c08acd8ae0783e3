// One-dimensional solvers: the reverse-communication secant solver and Brent's root finder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/numerics/afquir.h"
#include "support/messages.h"

namespace vyn {
namespace {

TEST(Afquir, SolvesWithTheCallerOwnedLoop) {
  TScopedHeadlessMessages msgs;
  ResetAFQmem();
  double x = 1;
  int code = 1;
  for (int guard = 0; code < 2 && guard < 100; ++guard)
    code = AFQUIR(x, x * x, 2, 1e-12, 1.1, 50, "sqrt", x);
  EXPECT_EQ(code, 2);
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-11);
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST(Afquir, EdgeCases) {
  TScopedHeadlessMessages msgs;
  TAFQUIR s;
  double xn = 0;
  // Already within the band: converged, no step counted.
  EXPECT_EQ(s.doAFQUIR(3, 2.0000001, 2, 1e-6, 0.9, 10, "a", xn), 2);
  EXPECT_EQ(xn, 3);
  EXPECT_EQ(s.iter, 0);
  // Band relative to |target|: target -5, Tol 0.01 -> 0.05.
  EXPECT_EQ(s.doAFQUIR(3, -5.049, -5, 0.01, 0.9, 10, "a", xn), 2);
  EXPECT_EQ(s.doAFQUIR(3, -5.051, -5, 0.01, 0.9, 10, "a", xn), 1);
  // First step from x = 0 returns Dir itself.
  s.Reset();
  EXPECT_EQ(s.doAFQUIR(0, 1, 0, 1e-9, 0.95, 10, "a", xn), 1);
  EXPECT_EQ(xn, 0.95);
  // The same x twice (flat) restarts with a first step instead of dividing by zero.
  s.Reset();
  s.doAFQUIR(2, 1, 0, 1e-9, 0.5, 10, "a", xn);
  EXPECT_EQ(s.doAFQUIR(2, 1, 0, 1e-9, 0.5, 10, "a", xn), 1);
  EXPECT_EQ(xn, 1.0);
  EXPECT_TRUE(std::isfinite(xn));
  // Never converging with Itermax 3: the call after the fourth new x fails with the message.
  s.Reset();
  double x = 1;
  int codes[5];
  for (int i = 0; i < 5; ++i) codes[i] = s.doAFQUIR(x, 1 + x * x, 0, 1e-9, 0.5, 3, "Loc", x);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(codes[i], 1);
  EXPECT_EQ(codes[4], 3);
  EXPECT_EQ(s.ErrorStr, "No convergence in AFQUIR iteration in\r\nLoc");
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].HelpCtx, 81401);
  // Without ReportError the failure is silent but stored.
  s.ReportError = false;
  EXPECT_EQ(s.doAFQUIR(x, 1 + x * x, 0, 1e-9, 0.5, 3, "Loc", x), 3);
  EXPECT_EQ(msgs->Messages().size(), 1u);
}

TEST(Zeroin, FindsTheClassicRoot) {
  TScopedHeadlessMessages msgs;
  double X, FX;
  int n, status;
  auto f = [](double x) { return x * x * x - 2 * x - 5; };
  ASSERT_TRUE(zeroin(0, 1e-16, 100, "t", "", 2, 3, X, FX, n, status, f));
  EXPECT_NEAR(X, 2.0945514815423265, 1e-15);  // within the tolerance band
  EXPECT_TRUE(status == 0 || status == 1);
  EXPECT_LT(n, 20);
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST(Zeroin, ReportsEveryFailure) {
  TScopedHeadlessMessages msgs;
  double X, FX;
  int n, status;
  auto f = [](double x) { return x - 1; };
  EXPECT_FALSE(zeroin(1e-9, 0, 100, "", "", 2, 3, X, FX, n, status, f));
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(zeroin(1e-9, 0, 100, "", "", 1, 1, X, FX, n, status, f));
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(zeroin(1e-9, 0, 100, "", "", 3, 3, X, FX, n, status, f));
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(msgs->Messages().empty());  // no location, no message
  EXPECT_FALSE(zeroin(1e-9, 0, 0, "Comp X", "", 0, 3, X, FX, n, status, f));
  EXPECT_EQ(status, -2);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text,
            "Illegal Zeroint tolerance or max. function calls<1 in Comp X");
  EXPECT_FALSE(zeroin(-1, 0, 10, "", "", 0, 3, X, FX, n, status, f));
  EXPECT_EQ(status, -2);
  auto slow = [](double x) { return std::atan(x - 0.3); };
  EXPECT_FALSE(zeroin(1e-15, 0, 3, "L", "", -10, 10, X, FX, n, status, slow));
  EXPECT_EQ(status, 3);
  EXPECT_EQ(msgs->Messages().back().Text, "Max nr. of 3 Zeroint function calls reached in L");
}

TEST(Zeroin, WritesATrace) {
  const auto path = std::filesystem::temp_directory_path() / "vyn_zeroin_trace.txt";
  double X, FX;
  int n, status;
  ASSERT_TRUE(zeroin(1e-12, 0, 100, "", path.string(), 0, 2,  X, FX, n, status,
                     [](double x) { return std::cos(x) - x; }));
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string t = ss.str();
  EXPECT_NE(t.find(" a  = "), std::string::npos);
  EXPECT_NE(t.find(" Number of functional evaluations = "), std::string::npos);
  EXPECT_NE(t.find("E+0000"), std::string::npos);  // tol1 in the default real format
  EXPECT_EQ(t.find(','), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vyn
