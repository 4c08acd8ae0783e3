/*
 * Solves dense linear systems, updates and inverts small matrices, and integrates up to five
 * differential equations, all in fixed storage. ludcmp overwrites A with its factors and records
 * the row exchanges in Indx; lubksb takes both as they stand and can be repeated for other
 * right-hand sides. The integrator keeps its step size, derivatives and status codes in fields
 * between calls, so rkf45 can continue where it stopped. There fehl only tries a step, and rkf45
 * decides whether y takes the result.
 */
#include "kernel/numerics/matrix.h"

#include <algorithm>
#include <cmath>

#include "support/messages.h"

namespace vyn {

namespace {
// The fixed storage holds 50 x 50; a larger (or negative) size would run off its end.
inline bool SizeOk(int n) { return n >= 0 && n <= MatrixDim; }
}  // namespace

bool ludcmp(Dmatrix& A, int n, Ivector& Indx, double& D) {
  if (!SizeOk(n)) return false;
  double vv[MatrixDim];  // implicit scaling of each row
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::abs(A(i, j)));
    if (big == 0) {
      MessageDlg("Singular MATRIX in LUDCMP", TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    // Scaling makes the pivot choice independent of a row's units: multiplying a whole row by 1000
    // does not make it a better pivot.
    vv[i - 1] = 1.0 / big;
  }
  D = 1;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = A(i, j);
      for (int k = 1; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    double big = 0;
    int imax = j;
    // Rows from the diagonal down are reduced before the pivot is chosen, since the choice depends
    // on the reduced values.
    for (int i = j; i <= n; ++i) {
      double sum = A(i, j);
      for (int k = 1; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      const double dum = vv[i - 1] * std::abs(sum);
      if (dum >= big) {  // on equal values the later row wins
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      double* r1 = A.row0(imax - 1);
      double* r2 = A.row0(j - 1);
      // The whole row moves, multipliers included, which is why lubksb can apply the exchanges one
      // by one while it substitutes.
      std::swap_ranges(r1, r1 + n, r2);
      D = -D;
      // One-way copy: row j's own scale is not needed again once its pivot is settled.
      vv[imax - 1] = vv[j - 1];
    }
    Indx(j) = imax;
    if (A(j, j) == 0) A(j, j) = 1e-20;
    if (j != n) {
      const double dum = 1.0 / A(j, j);
      for (int i = j + 1; i <= n; ++i) A(i, j) *= dum;
    }
  }
  return true;
}

void lubksb(const Dmatrix& A, int n, const Ivector& Indx, Dvector& B) {
  if (!SizeOk(n)) return;
  // The pivots' reciprocals first: these divisions do not depend on each other, so they overlap,
  // where dividing inside the back substitution would put every division on the critical path.
  double InvPivot[MatrixDim];
  for (int i = 1; i <= n; ++i) InvPivot[i - 1] = 1.0 / A(i, i);
  // ii stays 0 until the first nonzero element, so leading zeros cost nothing: for B = (0, 0, 5)
  // after the exchanges, no inner sum runs.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int ip = Indx(i);
    double sum = B(ip);
    // Undoes the exchange recorded for step i; the order must be that of the factorisation.
    B(ip) = B(i);
    if (ii != 0) {
      for (int j = ii; j < i; ++j) sum -= A(i, j) * B(j);
    } else if (sum != 0) {
      ii = i;
    }
    B(i) = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = B(i);
    for (int j = i + 1; j <= n; ++j) sum -= A(i, j) * B(j);
    B(i) = sum * InvPivot[i - 1];
  }
}

bool Broyden(Dmatrix& M, int n, double Factor, const Dvector& dE, const Dvector& /*dS*/,
             const Dvector& dSlim) {
  if (!SizeOk(n)) return false;
  // u and w are both completed from the old M before any element of M changes.
  Dvector u, w;
  for (int p = 1; p <= n; ++p) {
    double s = 0;
    for (int q = 1; q <= n; ++q) s += M(p, q) * dSlim(q);
    u(p) = s;
  }
  for (int q = 1; q <= n; ++q) {
    double s = 0;
    for (int p = 1; p <= n; ++p) s += M(p, q) * dE(p);
    w(q) = dSlim(q) - s;
  }
  double den = 0;
  for (int p = 1; p <= n; ++p) den += dE(p) * u(p);
  if (std::abs(den) < 1e-14) return false;
  // The factor enters squared: 0.5 applies a quarter of the full correction.
  const double f = Factor * Factor / den;
  for (int p = 1; p <= n; ++p) {
    const double fu = f * u(p);
    for (int q = 1; q <= n; ++q) M(p, q) += fu * w(q);
  }
  return true;
}

bool MatrixInversion(Dmatrix& A, int n) {
  if (!SizeOk(n)) return false;
  Dmatrix W;
  for (int i = 1; i <= n; ++i) W(i, i) = 1;
  auto swapRows = [n](Dmatrix& m, int r1, int r2) {
    std::swap_ranges(m.row0(r1 - 1), m.row0(r1 - 1) + n, m.row0(r2 - 1));
  };
  for (int s = 1; s <= n; ++s) {
    // Exchanges at every larger element found, so the largest of the column ends up as pivot. W
    // follows each exchange to stay in step with A.
    for (int p = s + 1; p <= n; ++p)
      if (std::abs(A(s, s)) < std::abs(A(p, s))) {
        swapRows(A, s, p);
        swapRows(W, s, p);
      }
    // By now A may be partly reduced; a caller that needs the original after a failure must keep a
    // copy.
    if (A(s, s) == 0) return false;
    // Copied because A(s, s) itself becomes 1 during the loop, which would leave later columns
    // undivided.
    const double piv = A(s, s);
    for (int j = 1; j <= n; ++j) {
      A(s, j) /= piv;
      W(s, j) /= piv;
    }
    for (int p = s + 1; p <= n; ++p) {
      const double f = -A(p, s);
      if (f == 0) continue;
      for (int j = 1; j <= n; ++j) {
        A(p, j) += f * A(s, j);
        W(p, j) += f * W(s, j);
      }
    }
  }
  // The pivots are 1 by now, so clearing the elements above them needs no division.
  for (int s = n; s >= 2; --s)
    for (int p = 1; p < s; ++p) {
      const double f = -A(p, s);
      if (f == 0) continue;
      for (int j = 1; j <= n; ++j) {
        A(p, j) += f * A(s, j);
        W(p, j) += f * W(s, j);
      }
    }
  A = W;  // W is zero outside the n x n block
  return true;
}

Dmatrix MultiplyMatrices(const Dmatrix& A, const Dmatrix& B, double Factor, int Inner, int Cols,
                         int Rows) {
  Dmatrix R;
  if (!SizeOk(Inner) || !SizeOk(Cols) || !SizeOk(Rows)) return R;
  for (int j = 1; j <= Rows; ++j)
    for (int i = 1; i <= Cols; ++i) {
      double s = 0;
      for (int k = 1; k <= Inner; ++k) s += B(j, k) * A(k, i);
      R(j, i) = Factor * s;
    }
  return R;
}

// ---- RKF45 ------------------------------------------------------------------------------------

namespace {
constexpr double kEps = 2.22e-16;
constexpr double kRemin = 1.000444e-12;
constexpr int kMaxnfe = 3000;
}  // namespace

TRKFehlBergIntegrator::TRKFehlBergIntegrator(void* AOwner, int aNEQ, double arelerror,
                                             double aabserror)
    : neqn(aNEQ), relerr(arelerror), abserr(aabserror), Owner(AOwner) {}

// One Fehlberg step of size h from (t, y) with yp = f(t, y) in w1; the fifth-order solution goes
// to s, the stage derivatives to w3..w7 (f1..f5).
void TRKFehlBergIntegrator::fehl(Fproc f, double t, double h, VEC& s) {
  const int n = neqn;
  VEC& yp = w1;
  VEC& f1 = w3;
  VEC& f2 = w4;
  VEC& f3 = w5;
  VEC& f4 = w6;
  VEC& f5 = w7;
  double ch = h / 4;
  for (int k = 0; k < n; ++k) f5[k] = y[k] + ch * yp[k];
  f(t + ch, f5, f1);
  ch = 3 * h / 32;
  for (int k = 0; k < n; ++k) f5[k] = y[k] + ch * (yp[k] + 3 * f1[k]);
  f(t + 3 * h / 8, f5, f2);
  ch = h / 2197;
  for (int k = 0; k < n; ++k) f5[k] = y[k] + ch * (1932 * yp[k] + (7296 * f2[k] - 7200 * f1[k]));
  f(t + 12 * h / 13, f5, f3);
  ch = h / 4104;
  for (int k = 0; k < n; ++k)
    f5[k] = y[k] + ch * ((8341 * yp[k] - 845 * f3[k]) + (29440 * f2[k] - 32832 * f1[k]));
  f(t + h, f5, f4);
  ch = h / 20520;
  // The earlier stages use f5 as scratch for their argument; this last one writes its derivative
  // there, so the argument needs its own storage.
  VEC tmp{};
  for (int k = 0; k < n; ++k)
    tmp[k] = y[k] + ch * ((-6080 * yp[k] + (9295 * f3[k] - 5643 * f4[k])) +
                          (41040 * f1[k] - 28352 * f2[k]));
  f(t + h / 2, tmp, f5);
  ch = h / 7618050;
  for (int k = 0; k < n; ++k)
    s[k] = y[k] + ch * ((902880 * yp[k] + (3855735 * f3[k] - 1371249 * f4[k])) +
                        (3953664 * f2[k] + 277020 * f5[k]));
}

// The references alias fields, so their values survive between calls. A new problem must enter
// with iflag 1 or -1, which evaluates yp and clears the counters.
void TRKFehlBergIntegrator::rkf45(double& t, double& tout, int& iflag, Fproc f) {
  double& h = w2;
  double& savre = w8;
  double& savae = w9;
  int& nfe = iw1;
  int& kop = iw2;
  int& init = iw3;
  int& jflag = iw4;
  int& kflag = iw5;
  VEC& yp = w1;
  const double u26 = 26 * kEps;

  // Input checks; 5 equations is all the work vectors hold.
  if (neqn < 1 || neqn > 5 || relerr < 0 || abserr < 0 || f == nullptr) {
    iflag = 8;
    return;
  }
  int mflag = std::abs(iflag);
  if (mflag == 0 || mflag > 8) {
    iflag = 8;
    return;
  }
  bool resetNfe = false, takeJflag = false;
  if (mflag != 1) {
    // After code 3 nothing has been integrated yet, so a start with t equal to tout is still
    // allowed through.
    if (t == tout && kflag != 3) {
      iflag = 8;
      return;
    }
    if (mflag == 2) {
      if (kflag == 3 || init == 0)
        takeJflag = true;
      else if (kflag == 4)
        resetNfe = true;
      else if ((kflag == 5 && abserr == 0) ||
               (kflag == 6 && relerr <= savre && abserr <= savae)) {
        iflag = 8;  // the integration cannot continue from here
        return;
      }
    } else {
      // Codes 3, 4 and 5 may be passed straight back, 5 only with a positive abserr. Codes 6 and 7
      // are refused here; to go on, the caller sets 2 or -2.
      if (iflag == 3)
        takeJflag = true;
      else if (iflag == 4)
        resetNfe = true;
      else if (iflag == 5 && abserr > 0)
        takeJflag = true;
      else {
        iflag = 8;
        return;
      }
    }
  }
  if (resetNfe) {
    // nfe otherwise runs on from call to call; a fresh start also resets it.
    nfe = 0;
    if (mflag != 2) takeJflag = true;
  }
  if (takeJflag) {
    // Restores the mode in force before the interruption: a single-step run at -2 that returned 4
    // resumes as -2.
    iflag = jflag;
    if (kflag == 3) mflag = std::abs(iflag);
  }
  jflag = iflag;
  kflag = 0;
  savre = relerr;
  savae = abserr;
  const double rer = 2 * kEps + kRemin;
  if (relerr < rer) {
    // The floor is 4.44e-16 + 1.000444e-12 = 1.000888e-12. jflag already holds the entry code, so
    // the next call can resume with the raised value.
    relerr = rer;
    iflag = 3;
    kflag = 3;
    return;
  }
  double dt = tout - t;
  bool computeStart = false;
  if (mflag == 1) {
    init = 0;
    kop = 0;
    f(t, y, yp);
    nfe = 1;
    if (t == tout) {
      iflag = 2;
      return;
    }
    computeStart = true;
  } else if (init == 0) {
    computeStart = true;
  }
  if (computeStart) {
    init = 1;
    h = std::abs(dt);
    double toln = 0;
    for (int k = 0; k < neqn; ++k) {
      const double tol = relerr * std::abs(y[k]) + abserr;
      if (tol <= 0) continue;
      toln = tol;
      const double ypk = std::abs(yp[k]);
      // Shrinks h until |y'| h^5 meets the tolerance for each equation: with tol 1e-5 and |y'| =
      // 1, h becomes 0.1.
      if (ypk * std::pow(h, 5) > tol) h = std::pow(tol / ypk, 0.2);
    }
    if (toln <= 0) h = 0;
    h = std::max(h, u26 * std::max(std::abs(t), std::abs(dt)));
    // The start is done, so a later resumption must continue instead of starting again.
    jflag = iflag >= 0 ? 2 : -2;
  }
  h = std::copysign(h, dt);
  // Counts calls whose output point lies at half the step or nearer, where output spacing rather
  // than accuracy sets the step.
  if (std::abs(h) >= 2 * std::abs(dt)) ++kop;
  if (kop == 100) {
    kop = 0;
    iflag = 7;
    return;
  }
  if (std::abs(dt) <= u26 * std::abs(t)) {
    // Too close to the output point: extrapolate and return.
    for (int k = 0; k < neqn; ++k) y[k] += dt * yp[k];
    f(tout, y, yp);
    ++nfe;
    t = tout;
    iflag = 2;
    return;
  }
  bool output = false;
  // With et below, the test esttol <= 1 means error <= relerr * (|y| + |s|) / 2 + abserr.
  const double scale = 2 / relerr;
  const double ae = scale * abserr;
  while (true) {  // step loop
    bool hfailed = false;
    const double hmin = u26 * std::abs(t);
    dt = tout - t;
    // Looks two steps ahead to avoid a tiny last step: with h = 1 and 1.5 left, it takes 0.75
    // twice.
    if (std::abs(dt) < 2 * std::abs(h)) {
      if (std::abs(dt) <= std::abs(h)) {
        output = true;
        h = dt;
      } else {
        h = 0.5 * dt;
      }
    }
    double esttol;
    VEC s{};
    while (true) {  // attempt loop
      // Tested before an attempt, so the count can end slightly above the limit.
      if (nfe > kMaxnfe) {
        iflag = 4;
        kflag = 4;
        return;
      }
      fehl(f, t, h, s);
      nfe += 5;
      double eeoet = 0;
      for (int k = 0; k < neqn; ++k) {
        const double et = std::abs(y[k]) + std::abs(s[k]) + ae;
        // Written as a negation so that NaN also stops the integration here.
        if (!(et > 0)) {
          iflag = 5;
          kflag = 5;
          return;
        }
        const double ee = std::abs((-2090 * yp[k] + (21970 * w5[k] - 15048 * w6[k])) +
                                   (22528 * w4[k] - 27360 * w7[k]));
        eeoet = std::max(eeoet, ee / et);
      }
      esttol = std::abs(h) * eeoet * scale / 752400;
      if (esttol <= 1) break;
      hfailed = true;
      // The shortened step no longer reaches tout.
      output = false;
      double sc = 0.1;
      // 59049 is 9^5, where 0.9 / 9 meets the floor of 0.1 without a jump.
      if (esttol < 59049) sc = 0.9 / std::pow(esttol, 0.2);
      h *= sc;
      if (!(std::abs(h) > hmin)) {
        iflag = 6;
        kflag = 6;
        return;
      }
    }
    t += h;
    y = s;
    // yp must belong to the new point before the next attempt or call uses it.
    f(t, y, yp);
    ++nfe;
    double sc = 5;
    // 1.889568e-4 is 0.18^5, where 0.9 / 0.18 meets the cap of 5.
    if (esttol > 1.889568e-4) sc = 0.9 / std::pow(esttol, 0.2);
    // No growth straight after a rejected attempt.
    if (hfailed) sc = std::min(sc, 1.0);
    h = std::copysign(std::max(sc * std::abs(h), hmin), h);
    if (output) {
      // Assigned exactly, since t + h may differ from tout by rounding.
      t = tout;
      iflag = 2;
      return;
    }
    // A negative iflag is single-step mode: control returns after each accepted step.
    if (iflag <= 0) {
      iflag = -2;
      return;
    }
  }
}

}  // namespace vyn
