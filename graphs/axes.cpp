#include "graphs/axes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

int AutoExp10(double Min, double Max) {
  if (!std::isfinite(Min) || !std::isfinite(Max))
    throw std::domain_error("Axis exponent: a limit is no finite number");
  // All at zero: no decade makes the labels readable; keep them as they are.
  if (Min == 0 && Max == 0) return 0;
  const double Top = 10.0 - 1e-15, Bottom = 0.1 + 1e-15;
  // Doubles span about 10^-324 .. 10^308: no loop needs more steps than that.
  constexpr int Decades = 700;
  int e = 0;
  if (std::fabs(Max) > 10000 || std::fabs(Min) > 10000) {
    e = 3;
    while (e < Decades && (std::fabs(Max / std::pow(10.0, e)) > Top || std::fabs(Min / std::pow(10.0, e)) > Top)) ++e;
  }
  while (e > -Decades && std::fabs(Max / std::pow(10.0, e)) < Bottom && std::fabs(Min / std::pow(10.0, e)) < Bottom)
    --e;
  return e;
}

TAxisScale AutoAxis(double DataMin, double DataMax) {
  if (!std::isfinite(DataMin) || !std::isfinite(DataMax))
    throw std::domain_error("Autoscale: a data limit is no finite number");
  if (DataMin > DataMax) std::swap(DataMin, DataMax);
  const double Range = DataMax - DataMin;
  if (!std::isfinite(Range)) throw std::domain_error("Autoscale: the data range is too large");
  const double Sum = std::fabs(DataMax) + std::fabs(DataMin);
  // Equal or nearly equal values away from zero.
  const bool Flat = Sum > 1e-15 && Range / Sum < 1e-10;

  TAxisScale S;
  if (Range <= 1e-15 && !Flat) {  // all values at zero
    S.Min = DataMin - 1e-12;
    S.Max = DataMin + 1e-12;
    S.MajTic = 5e-13;
    S.Dec = 2;
    S.MinpMajtics = 2;
    S.Expon = AutoExp10(S.Min, S.Max);
    S.AtZero = true;
    return S;
  }

  // The decade of the range (of the value itself when flat): 0.5 gives -1, 50 gives 1.
  double e = std::log10(Flat ? std::fabs(DataMax) : Range);
  if (e > 1e-15)
    e = std::trunc(e + 1e-15);
  else if (e < -1e-15)
    e = std::trunc(e + 1e-15) - 1;
  else
    e = 0;
  const double p = std::pow(10.0, e);

  // Limits and ticks are worked out in decades of p (a few units at most), so that the limits
  // beyond the data stay numbers near the largest double and every loop ends.
  const double dMin = DataMin / p, dMax = DataMax / p, Eps = 1e-15 / p;
  double lo = std::trunc(dMin / (1 + 1e-15));
  double hi = std::trunc(dMax / (1 + 1e-15));
  if (dMax - Eps > hi) hi += 1;
  if (dMin + Eps < lo) lo -= 1;
  // Zero becomes the limit when it is near.
  if (lo > 0 && lo < 0.25 * (hi - lo)) lo = 0;
  if (hi < 0 && hi > -0.25 * (hi - lo)) hi = 0;

  const double b = 5.0 + 1e-15;
  double Tic = 1;
  S.MinpMajtics = 5;
  if ((hi - lo) / Tic < b) Tic = 0.5;
  if ((hi - lo) / Tic < b) {
    Tic = 0.2;
    S.MinpMajtics = 2;
  }
  if (!Flat && (hi - lo) / Tic < b) {
    Tic = 0.1;
    S.MinpMajtics = 5;
  }

  // Whole intervals beyond the data go; a limit at zero stays. The limits lie at most two
  // decades beyond the data, twenty intervals of the smallest tick.
  if (!Flat) {
    if (std::fabs(hi) > Eps)
      for (int i = 0; i < 25 && hi - dMax > Tic - Eps; ++i) hi -= Tic;
    if (std::fabs(lo) > Eps)
      for (int i = 0; i < 25 && dMin - lo > Tic - Eps; ++i) lo += Tic;
  }
  S.MajTic = Tic * p;
  // A limit beyond the largest double becomes the largest double: the data still lie inside.
  const auto Limit = [p](double Units) {
    const double V = Units * p;
    return std::isfinite(V) ? V : std::copysign(std::numeric_limits<double>::max(), Units);
  };
  lo = Limit(lo);
  hi = Limit(hi);

  S.Min = lo;
  S.Max = hi;
  S.Expon = AutoExp10(S.Min, S.Max);
  S.Dec = 2;
  const double s = S.MajTic / std::pow(10.0, S.Expon);
  if (s < 0.01) S.Dec = 3;
  if (s < 0.001) S.Dec = 4;
  if (s < 0.0001) S.Dec = 5;
  const double r10 = std::nearbyint(10 * s);
  if (r10 != 0 && r10 - 10 * s < 1e-15) S.Dec = 1;
  const double r1 = std::nearbyint(s);
  if (r1 != 0 && r1 - s < 1e-15) S.Dec = 0;
  return S;
}

void AutoAxisLabelRoom(TAxisScale& Scale, int LabelSize, int PlotSpan) {
  const double Range = Scale.Max - Scale.Min;
  // Each pass doubles the interval: it passes any finite range within about 2000 passes, and
  // stops before it would overflow near the largest double.
  for (int i = 0; i < 2100 && Scale.MajTic > 0 && std::isfinite(2 * Scale.MajTic) && std::fabs(Range) > Scale.MajTic &&
         std::fabs(std::nearbyint(Scale.MajTic / Range * PlotSpan)) < LabelSize;
       ++i)
    Scale.MajTic *= 2;
}

std::string AxisLabelSizeText(double Value, int Dec) {
  Dec = std::clamp(Dec, 0, 18);
  TFloatRec R;
  FloatToDecimal(R, Value, 2, Dec);
  const std::string& D = R.Digits;
  std::string T = R.Negative ? "-" : "";
  if (D.empty() || R.Exponent <= 2) {
    // Fixed notation with Dec decimals.
    std::string Int, Frac;
    if (D.empty() || R.Exponent <= 0) {
      Int = "0";
      if (!D.empty()) Frac = std::string(std::size_t(-R.Exponent), '0') + D;
    } else {
      const std::size_t E = std::size_t(R.Exponent);
      Int = D.substr(0, std::min(E, D.size()));
      if (Int.size() < E) Int.append(E - Int.size(), '0');
      if (D.size() > E) Frac = D.substr(E);
    }
    Frac.resize(std::size_t(Dec), '0');
    T += Int;
    if (Dec > 0) T += "." + Frac;
    return T;
  }
  T += D.substr(0, 1);
  if (D.size() > 1) T += "." + D.substr(1);
  const int Exp = R.Exponent - 1;
  std::string ExpDigits = std::to_string(std::abs(Exp));
  if (Dec < 5 && int(ExpDigits.size()) < Dec) ExpDigits.insert(0, std::size_t(Dec) - ExpDigits.size(), '0');
  return T + "E" + (Exp < 0 ? "-" : "") + ExpDigits;
}

void CheckAxisData(double& Min, double& Max, double& Mtic) {
  if (!std::isfinite(Min) || !std::isfinite(Max) || !std::isfinite(Mtic))
    throw std::domain_error("a limit or the tick interval is no finite number");
  double d = std::fabs(Max - Min);
  if (!std::isfinite(d)) throw std::domain_error("the range is too large");
  if (d < 1e-15) {
    Max += 4e-15;
    d = std::fabs(Max - Min);
    // Far from zero the absolute widening vanishes in the value; widen relative to it instead.
    if (d < 1e-15) {
      Max = Min + std::fabs(Min) * 4e-15;
      d = std::fabs(Max - Min);
    }
  }
  if (std::fabs(Mtic) < 1e-15 || std::fabs(d / Mtic) > 1000) Mtic = d / 1000;
}

std::vector<TAxisTick> AxisTicks(double Min, double Max, double MTic, int Minpmajtics, double Anchor,
                                 bool Zooming) {
  std::vector<TAxisTick> Ticks;
  MTic = std::fabs(MTic);  // a negative interval would count away from the range for ever
  const double m = MTic / std::clamp(Minpmajtics, 1, 100);
  if (!(m > 0) || !std::isfinite(m) || !std::isfinite(Min) || !std::isfinite(Max) || !std::isfinite(Anchor)) {
    Ticks.push_back({Min, true});
    return Ticks;
  }
  double s, M;
  if (Zooming) {
    s = std::nearbyint((Min - Anchor) / m + 0.4999999999) * m + Anchor;
    M = std::nearbyint((Min - Anchor) / MTic + 0.4999999999) * MTic + Anchor;
  } else {
    s = Anchor - std::trunc((Anchor - Min) / m) * m;
    M = Anchor - std::trunc((Anchor - Min) / MTic) * MTic;
  }
  // CheckAxisData allows 1000 major intervals of at most 100 minor ones; the cap only guards
  // callers that skip it.
  constexpr std::size_t MaxTicks = 1000000;
  for (;;) {
    if (M - m / 2 > s) {
      Ticks.push_back({s, false});
    } else {
      Ticks.push_back({s, true});
      M += MTic;
    }
    const double Next = s + m;
    // Near the largest double the next position overflows: the axis ends there.
    if (Next == s || !std::isfinite(Next) || !(Next <= Max + m / 2) || Ticks.size() >= MaxTicks) break;
    s = Next;
  }
  return Ticks;
}

std::string AxisTickLabel(double Value, int Exp10, int Dec) {
  return Trim(Format("%.*f", {std::clamp(Dec, 0, 18), Value / std::pow(10.0, Exp10)}));
}

}  // namespace vyn
