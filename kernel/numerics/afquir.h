// One-dimensional solvers.
//
// TAFQUIR: a reverse-communication secant solver. The caller owns the loop:
//   ResetAFQmem(); x = start;
//   do { y = f(x); code = AFQUIR(x, y, target, Tol, Dir, Itermax, location, x); } while (code < 2);
//   code 3: failed (already reported when ReportError is set).
// AFQmem is the shared instance, one per thread; a component that nests two iterations owns a
// second TAFQUIR for the inner one.
//
// zeroin: Brent's bracketing root finder (Brent-Dekker, as in Forsythe, Malcolm and Moler) with an
// optional trace file.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

class TAFQUIR {
 public:
  int iter = 0;             // new x values handed out since the last reset
  Tguess guess = tgFirst;   // which step comes next
  std::array<TPafq, 3> P{};  // retained points P0, P1, P2 as (x, y - Ytarget)
  bool ReportError = true;  // show the failure message itself
  std::string ErrorStr;     // text of the last failure

  void Reset();
  // Result 1: evaluate at Xnew and call again; 2: converged (Xnew = Xin); 3: failed (Xnew
  // unchanged). Converged when |Yin - Ytarget| < Tol (absolute when |Ytarget| < 1e-15, else
  // relative to |Ytarget|). The first step is Xnew = Dir * Xin (Dir itself when Xin is 0), later
  // steps are secants through the two most recent distinct points.
  int doAFQUIR(double Xin, double Yin, double Ytarget, double Tol, double Dir, int Itermax,
               std::string_view ErrorLocationStr, double& Xnew);

 private:
  void FirstStep(double Xin, double dy, double Dir, double& Xnew);
  void LinearStep(double Xin, double dy, double Dir, double& Xnew);
};

// The shared instance and the result code callers keep in it (both per thread).
extern thread_local TAFQUIR AFQmem;
extern thread_local int AFQcode;

void ResetAFQmem();
int AFQUIR(double Xin, double Yin, double Ytarget, double Tol, double Dir, int Itermax,
           std::string_view ErrorLocationStr, double& Xnew);

using TZeroIntDoubleFunction = std::function<double(double)>;

// Root of F in [A, B]. Status: 0 converged, 1 F(b) = 0 exactly, 2 F(A) F(B) = 0 at the start,
// 3 more than MaxCalls evaluations, -1 end values of the same sign, -2 illegal tolerance or
// MaxCalls < 1. True for status 0 and 1; otherwise, with a non-empty ErrLoc, the failure text,
// " in " and ErrLoc are shown in an error box. A non-empty TraceFile receives a trace of every pass.
bool zeroin(double AbsTol, double RelTol, int MaxCalls, const std::string& ErrLoc,
            const std::string& TraceFile, double A, double B, double& X, double& FX, int& NrCalls,
            int& Status, const TZeroIntDoubleFunction& F);

}  // namespace vyn
