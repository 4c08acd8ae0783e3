// Nice axes, decade exponents, label room and tick positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "graphs/axes.h"

namespace vyn {
namespace {

struct AutoAxisCase {
  double DataMin, DataMax;
  double Min, Max, MajTic;
  int MinpMajtics, Expon, Dec;
};

TEST(AutoAxis, NiceRangesForDataRanges) {
  const AutoAxisCase Cases[] = {
      {0, 0.87, 0, 0.9, 0.1, 5, 0, 1},
      {3, 3, 2, 3, 0.2, 2, 0, 1},  // flat
      {0, 0, -1e-12, 1e-12, 5e-13, 2, -12, 2},
      {12, 20, 12, 20, 1, 5, 0, 0},
      {5, 95, 0, 100, 10, 5, 0, 0},
      {-3.2, 7.9, -4, 8, 2, 2, 0, 0},
      {250, 1250, 0, 1400, 200, 2, 0, 0},
      {0, 10001, 0, 12000, 2000, 2, 4, 1},
      {0, 0.05, 0, 0.05, 0.005, 5, -1, 2},
      {101325, 101325, 100000, 200000, 20000, 2, 5, 1},  // flat
  };
  for (const AutoAxisCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.DataMin << " .. " << C.DataMax);
    const TAxisScale S = AutoAxis(C.DataMin, C.DataMax);
    EXPECT_NEAR(S.Min, C.Min, 1e-9 * std::fabs(C.Max - C.Min));
    EXPECT_NEAR(S.Max, C.Max, 1e-9 * std::fabs(C.Max - C.Min));
    EXPECT_NEAR(S.MajTic, C.MajTic, 1e-9 * C.MajTic);
    EXPECT_EQ(S.MinpMajtics, C.MinpMajtics);
    EXPECT_EQ(S.Expon, C.Expon);
    EXPECT_EQ(S.Dec, C.Dec);
  }
}

TEST(AutoAxis, LimitsInEitherOrderAndNoNumbers) {
  EXPECT_EQ(AutoAxis(95, 5), AutoAxis(5, 95));
  const double Inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(AutoAxis(0, std::nan("")), std::domain_error);
  EXPECT_THROW(AutoAxis(-Inf, 1), std::domain_error);
  EXPECT_THROW(AutoAxis(-1e308, 1e308), std::domain_error);  // the range itself overflows
}

TEST(AutoAxis, DataNearTheLargestDoubleEnd) {
  // "No limit" bounds are 1.7e308: the limit beyond the data would overflow, and the interval
  // removal after it would never end.
  const double Big = std::numeric_limits<double>::max();
  struct {
    double Lo, Hi;
  } const Cases[] = {{0, 1.7e308}, {-1.7e308, 0}, {1e308, 1.7e308}, {-Big, -1e308}, {0, Big}, {1.7e308, 1.7e308}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lo << " .. " << C.Hi);
    const TAxisScale S = AutoAxis(C.Lo, C.Hi);
    EXPECT_TRUE(std::isfinite(S.Min) && std::isfinite(S.Max) && std::isfinite(S.MajTic));
    EXPECT_LE(S.Min, C.Lo);
    EXPECT_GE(S.Max, C.Hi);
    EXPECT_GT(S.MajTic, 0);
    EXPECT_LE((S.Max - S.Min) / S.MajTic, 20);
    EXPECT_EQ(S.Expon, 308);
  }
  // The ticks of such an axis stop at its end instead of running into infinity.
  const TAxisScale S = AutoAxis(0, 1.7e308);
  EXPECT_DOUBLE_EQ(S.MajTic, 2e307);
  const auto T = AxisTicks(S.Min, S.Max, S.MajTic, S.MinpMajtics, S.Min, false);
  ASSERT_FALSE(T.empty());
  for (const TAxisTick& t : T) EXPECT_TRUE(std::isfinite(t.Pos)) << t.Pos;
  EXPECT_LE(T.size(), 20u);
  // Label room on a tiny plot doubles the interval up to the range and stops.
  TAxisScale R = S;
  AutoAxisLabelRoom(R, 30, 10);
  EXPECT_TRUE(std::isfinite(R.MajTic));
  EXPECT_EQ(AutoExp10(0, Big), 308);
  EXPECT_EQ(AutoExp10(0, 5e-324), -323);  // the smallest double ends the search downwards
}

TEST(AutoExp10, DecadeOfTheLabels) {
  EXPECT_EQ(AutoExp10(0, 10001), 4);
  EXPECT_EQ(AutoExp10(0, 10000), 0);
  EXPECT_EQ(AutoExp10(0, 0.05), -1);
  EXPECT_EQ(AutoExp10(-250000, 0), 5);
  EXPECT_EQ(AutoExp10(0, 0), 0);  // no decade helps; the loop must not run away
  EXPECT_THROW(AutoExp10(0, std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(AutoAxis, LabelRoomDoublesTheIntervalAndKeepsTheMinorCount) {
  TAxisScale S = AutoAxis(0, 10);  // 0 .. 10 by 1, five minor intervals
  ASSERT_DOUBLE_EQ(S.MajTic, 1);
  ASSERT_EQ(S.MinpMajtics, 5);
  // 100 pixels, labels 30 pixels wide: one interval of 10 pixels would not hold one.
  AutoAxisLabelRoom(S, 30, -100);
  EXPECT_DOUBLE_EQ(S.MajTic, 4);  // 10, 20, then 40 pixels
  EXPECT_EQ(S.MinpMajtics, 5);
  // A wide plot keeps the interval.
  TAxisScale W = AutoAxis(0, 10);
  AutoAxisLabelRoom(W, 30, 1000);
  EXPECT_DOUBLE_EQ(W.MajTic, 1);
  // An interval never grows beyond the range.
  TAxisScale N = AutoAxis(0, 10);
  AutoAxisLabelRoom(N, 30, 0);
  EXPECT_DOUBLE_EQ(N.MajTic, 16);
}

TEST(AxisLabelSizeText, TwoSignificantDigitsFixedOrScientific) {
  EXPECT_EQ(AxisLabelSizeText(1400, 0), "1.4E3");
  EXPECT_EQ(AxisLabelSizeText(0.87, 2), "0.87");
  EXPECT_EQ(AxisLabelSizeText(12000, 1), "1.2E4");
  EXPECT_EQ(AxisLabelSizeText(0, 2), "0.00");
  EXPECT_EQ(AxisLabelSizeText(-4, 1), "-4.0");
  EXPECT_EQ(AxisLabelSizeText(12, 0), "12");
  EXPECT_EQ(AxisLabelSizeText(0.005, 3), "0.005");
}

TEST(CheckAxisData, EmptyRangesAndTooManyTicks) {
  double Min = 3, Max = 3, Tic = 1;
  CheckAxisData(Min, Max, Tic);
  EXPECT_GT(Max, Min);
  // Far from zero the small widening would vanish in the value.
  Min = Max = 1e20;
  Tic = 0;
  CheckAxisData(Min, Max, Tic);
  EXPECT_GT(Max, Min);
  EXPECT_GT(Tic, 0);
  // At most 1000 major intervals.
  Min = 0, Max = 100, Tic = 0.001;
  CheckAxisData(Min, Max, Tic);
  EXPECT_DOUBLE_EQ(Tic, 0.1);
  Max = std::nan("");
  EXPECT_THROW(CheckAxisData(Min, Max, Tic), std::domain_error);
}

std::vector<double> Positions(const std::vector<TAxisTick>& T, bool Major) {
  std::vector<double> P;
  for (const TAxisTick& t : T)
    if (t.Major == Major) P.push_back(std::round(t.Pos * 1e9) / 1e9);
  return P;
}

TEST(AxisTicks, AnchoredGridAlsoWhenZoomed) {
  // The Y axis drawn at X = 2.5: the X ticks are anchored to it.
  const auto T = AxisTicks(0, 3, 1, 2, 2.5, false);
  EXPECT_EQ(Positions(T, true), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(Positions(T, false), (std::vector<double>{0, 1, 2, 3}));
  // Zoomed into 0.3 .. 2.2 the grid stays where it was.
  const auto Z = AxisTicks(0.3, 2.2, 1, 2, 2.5, true);
  EXPECT_EQ(Positions(Z, true), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(Positions(Z, false), (std::vector<double>{1, 2}));
}

TEST(AxisTicks, DegenerateIntervalsEnd) {
  // A negative interval or no minor ticks at all must not count away for ever.
  EXPECT_EQ(AxisTicks(0, 10, -5, 1, 0, false).size(), 3u);
  EXPECT_EQ(AxisTicks(0, 10, 5, 0, 0, false).size(), 3u);
  EXPECT_EQ(AxisTicks(0, 10, 0, 2, 0, false).size(), 1u);
  // A huge anchor: the step vanishes in the position.
  EXPECT_LE(AxisTicks(1e20, 1e20 + 1, 0.1, 2, 0, false).size(), 30u);
}

TEST(AxisTickLabel, ValueOverDecadeWithDecimals) {
  EXPECT_EQ(AxisTickLabel(12000, 4, 1), "1.2");
  EXPECT_EQ(AxisTickLabel(0.5, 0, 2), "0.50");
  EXPECT_EQ(AxisTickLabel(-1e-17, 0, 2), "0.00");
  EXPECT_EQ(AxisTickLabel(250, 0, -3), "250");
}

}  // namespace
}  // namespace vyn
