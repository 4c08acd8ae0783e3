/*
 * Two ways to find where a function meets a value. The stepping solver leaves evaluation to its
 * caller: each call takes the latest x and y and hands back the next x to try, so its points and
 * counter live in a TAFQUIR between calls and must be reset before a new iteration. The zeroin
 * routine instead calls the function itself and closes in on a root inside a bracket whose end
 * values differ in sign, optionally writing a trace.
 */
#include "kernel/numerics/afquir.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "support/messages.h"

namespace vyn {

// One instance per thread, so threads do not disturb each other, but two iterations interleaved on
// one thread through AFQUIR would mix their points; nested ones need their own TAFQUIR.
thread_local TAFQUIR AFQmem;
thread_local int AFQcode = 0;

namespace {
constexpr double kTiny = 1e-15;
}

// Switches ReportError back on, so a caller that wants no dialog must clear it after the reset.
// The stored points may stay, since tgFirst overwrites P[0] before anything reads it.
void TAFQUIR::Reset() {
  iter = 0;
  guess = tgFirst;
  ReportError = true;
  ErrorStr.clear();
}

// Dir is a factor on x, not an increment: Xin 50 with Dir 1.01 gives 50.5. Near zero a factor
// would not move x, so Dir itself becomes the next x.
void TAFQUIR::FirstStep(double Xin, double dy, double Dir, double& Xnew) {
  P[0] = {Xin, dy};
  Xnew = std::abs(Xin) < kTiny ? Dir : Dir * Xin;
  guess = tgLinear;
}

// Takes the current point as P1 and steps along the secant through P0 and P1; a flat or
// degenerate pair restarts with a first-guess step from the current point.
void TAFQUIR::LinearStep(double Xin, double dy, double Dir, double& Xnew) {
  P[1] = {Xin, dy};
  guess = tgQuadratic;
  const TPafq& p0 = P[0];
  const TPafq& p1 = P[1];
  if (std::abs(p0.y - p1.y) < kTiny || std::abs(p0.x - p1.x) < kTiny) {
    FirstStep(Xin, dy, Dir, Xnew);
    return;
  }
  // Zero of the line through both points: (2, 4) and (3, 2) give 2 - 4 * (2 - 3) / (4 - 2) = 4.
  Xnew = p0.x - p0.y * (p0.x - p1.x) / (p0.y - p1.y);
}

// Returns 1 when the caller must evaluate at Xnew and call again, 2 when converged, 3 when the
// iteration limit is passed; on 3 Xnew is left untouched.
int TAFQUIR::doAFQUIR(double Xin, double Yin, double Ytarget, double Tol, double Dir, int Itermax,
                      std::string_view ErrorLocationStr, double& Xnew) {
  const double dy = Yin - Ytarget;
  // Tol is relative to the target (target 200, Tol 0.001: band 0.2) but absolute for a target near
  // zero, where a relative band would vanish.
  const double band = std::abs(Ytarget) < kTiny ? Tol : Tol * std::abs(Ytarget);
  if (std::abs(dy) < band) {
    Xnew = Xin;
    return 2;
  }
  // Tested after convergence, so a last point inside the band still counts. With Itermax 10,
  // eleven steps are handed out before a call fails.
  if (iter > Itermax) {
    ErrorStr = "No convergence in AFQUIR iteration in\r\n" + std::string(ErrorLocationStr);
    if (ReportError) MessageDlg(ErrorStr, TMsgDlgType::mtError, mbOK | mbHelp, 81401);
    return 3;
  }
  switch (guess) {
    case tgFirst:
      FirstStep(Xin, dy, Dir, Xnew);
      break;
    case tgLinear:
      LinearStep(Xin, dy, Dir, Xnew);
      break;
    case tgQuadratic: {
      P[2] = {Xin, dy};
      const TPafq p0 = P[0], p1 = P[1], p2 = P[2];
      // A repeated x with the same y carries no slope, so the search restarts; with a different y
      // the secant runs through P0 and the new point instead.
      if (std::abs(p1.x - p2.x) < kTiny) {
        if (std::abs(p1.y - p2.y) < kTiny)
          FirstStep(Xin, dy, Dir, Xnew);
        else
          LinearStep(Xin, dy, Dir, Xnew);
      } else if (std::abs(p1.y - p2.y) < kTiny) {
        LinearStep(Xin, dy, Dir, Xnew);
      } else if (std::abs(p0.x - p2.x) < kTiny) {
        // Back at P0: drop it and step from P1 as if it were the first point.
        P[0] = p1;
        guess = tgLinear;
        Xnew = std::abs(P[0].x) < kTiny ? Dir : Dir * Xin;
      } else {
        // Drops the oldest point, so the secant uses the two latest ones.
        P[0] = p1;
        LinearStep(Xin, dy, Dir, Xnew);
      }
      break;
    }
  }
  ++iter;
  return 1;
}

void ResetAFQmem() { AFQmem.Reset(); }

int AFQUIR(double Xin, double Yin, double Ytarget, double Tol, double Dir, int Itermax,
           std::string_view ErrorLocationStr, double& Xnew) {
  return AFQmem.doAFQUIR(Xin, Yin, Ytarget, Tol, Dir, Itermax, ErrorLocationStr, Xnew);
}

// ---- zeroin -----------------------------------------------------------------------------------

namespace {

// x:20:14 of the trace: fixed, 14 decimals, right-aligned in 20 characters; '.' whatever the locale.
std::string Fixed20_14(double x) {
  // The largest double needs 309 digits before the point, plus sign, point and 14 decimals, which
  // fits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 14);
  std::string s(buf, r.ptr);
  if (s.size() < 20) s.insert(0, 20 - s.size(), ' ');
  return s;
}

// The default real text of the trace: sign place, 15 significant digits, "E", signed 4-digit
// exponent, e.g. " 1.50000000000000E+0000".
std::string DefaultReal(double x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  const auto e = s.find('e');
  if (e == std::string::npos) return s;  // inf / nan
  std::string mant = s.substr(0, e);
  const char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  while (digits.size() < 4) digits.insert(0, "0");
  return (mant[0] == '-' ? "" : " ") + mant + "E" + sign + digits;
}

}  // namespace

// Returns true with Status 0 (bracket within tolerance) or 1 (exact zero). Both ends are evaluated
// before the tolerances are checked, so NrCalls is at least 2 even on a refusal.
bool zeroin(double AbsTol, double RelTol, int MaxCalls, const std::string& ErrLoc,
            const std::string& TraceFile, double A, double B, double& X, double& FX, int& NrCalls,
            int& Status, const TZeroIntDoubleFunction& F) {
  NrCalls = 0;
  Status = 0;
  std::ofstream trace;
  std::string failText;

  auto finish = [&](bool ok) {
    if (!ok) {
      switch (Status) {
        case 2: failText = "Zeroint end point value zero"; break;
        case 3: failText = "Max nr. of " + std::to_string(MaxCalls) + " Zeroint function calls reached"; break;
        case -1: failText = "Zeroint end points y values have same sign"; break;
        case -2: failText = "Illegal Zeroint tolerance or max. function calls<1"; break;
        default: break;
      }
      if (trace.is_open()) trace << failText << "\n";
      if (!ErrLoc.empty())
        MessageDlg(failText + " in " + ErrLoc, TMsgDlgType::mtError, mbOK, 0);
    }
    return ok;
  };

  double fa = F(A), fb = F(B);
  NrCalls = 2;
  if (fa * fb > 0 || fa * fb == 0) {
    Status = fa * fb > 0 ? -1 : 2;
    X = B;
    FX = fb;
    return finish(false);
  }
  if (AbsTol < 0 || RelTol < 0 || !(AbsTol + RelTol > 0) || MaxCalls < 1) {
    Status = -2;
    X = B;
    FX = fb;
    return finish(false);
  }
  if (AbsTol == 0 && RelTol < kTiny)
    RelTol = kTiny;
  else if (RelTol == 0 && AbsTol < kTiny)
    AbsTol = kTiny;
  else {
    if (AbsTol < kTiny) AbsTol = kTiny;
    if (RelTol < kTiny) RelTol = kTiny;
  }
  if (!TraceFile.empty()) trace.open(TraceFile, std::ios::out | std::ios::trunc);

  // Starting c at b makes the first pass take the same-sign branch, which sets c to a and
  // initialises d and e.
  double a = A, b = B, c = B, fc = fb, d = 0, e = 0;
  while (true) {
    // Restores the invariant that the root lies between b and c; the swap below then makes b the
    // end with the smaller residual.
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::abs(fc) < std::abs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    // Half the allowed bracket width, compared with half the bracket: b = 2, RelTol 0.001 and
    // AbsTol 0.01 give 0.006.
    const double tol1 = 0.5 * (RelTol * std::abs(b) + AbsTol);
    const double xm = 0.5 * (c - b);
    if (trace.is_open()) {
      trace << " a  = " << Fixed20_14(a) << " b  = " << Fixed20_14(b) << " c  = " << Fixed20_14(c)
            << "\n";
      trace << " fa = " << Fixed20_14(fa) << " fb = " << Fixed20_14(fb)
            << " fc = " << Fixed20_14(fc) << "\n";
      trace << " xm =" << DefaultReal(xm) << " tol1 = " << DefaultReal(tol1) << "\n";
    }
    if (std::abs(xm) <= tol1) {
      Status = 0;
      break;
    }
    if (fb == 0) {
      Status = 1;
      break;
    }
    // Interpolation is tried only if the step before last was not tiny and the last one reduced
    // the residual; otherwise the bracket is halved.
    if (std::abs(e) >= tol1 && std::abs(fa) > std::abs(fb)) {
      const double s = fb / fa;
      double p, q;
      const char* method;
      if (a != c) {
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
        method = " Inverse quadratic interpolation";
      } else {
        p = 2 * xm * s;
        q = 1 - s;
        method = " Secant method";
      }
      // Makes p non-negative and leaves the direction to the sign of q, as the acceptance test
      // expects.
      if (p > 0)
        q = -q;
      else
        p = -p;
      // Accepts a step that stays within about three quarters of the way from b to c and is under
      // half the step before last, so slow interpolation gives way to bisection.
      if (2 * p < 3 * xm * q - std::abs(tol1 * q) && p < std::abs(0.5 * e * q)) {
        e = d;
        d = p / q;
      } else {
        d = e = xm;
        method = " Bisection";
      }
      if (trace.is_open()) trace << method << "\n";
    } else {
      d = e = xm;
      if (trace.is_open()) trace << " Bisection\n";
    }
    a = b;
    fa = fb;
    // Moves at least tol1 towards c, since a smaller step would hardly change b and the bracket
    // might not close.
    if (std::abs(d) > tol1) {
      b += d;
      if (trace.is_open()) trace << " Difference d from new b: " << Fixed20_14(d) << "\n";
    } else if (xm > 0) {
      b += tol1;
      if (trace.is_open()) trace << " Add error bound: d = " << Fixed20_14(tol1) << "\n";
    } else {
      b -= tol1;
      if (trace.is_open()) trace << " Subtract error bound: d = " << Fixed20_14(tol1) << "\n";
    }
    fb = F(b);
    ++NrCalls;
    if (trace.is_open())
      trace << " b = " << Fixed20_14(b) << " fb= " << Fixed20_14(fb)
            << " Number of functional evaluations = " << NrCalls << "\n";
    if (NrCalls > MaxCalls) {
      Status = 3;
      break;
    }
  }
  X = b;
  FX = fb;
  return finish(Status == 0 || Status == 1);
}

}  // namespace vyn
