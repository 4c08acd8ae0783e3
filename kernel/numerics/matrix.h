// Fixed-size dense linear algebra for the model's Newton-Raphson solver (at most 50 states and 50
// errors) and a small Runge-Kutta-Fehlberg 4(5) integrator.
//
// Indexing: the storage is 0-based and row-major; operator() takes 1-based indexes as the solver's
// states and errors are numbered (M(i, j) is row i, column j, 1 <= i, j <= 50), operator[] /
// row pointers are the raw 0-based storage. Every routine below counts from 1 through operator();
// only the leading n x n block is used. Nothing here allocates on the heap. A size outside 0..50
// is refused (false, no change; MultiplyMatrices gives the zero matrix).
#pragma once

#include <array>

namespace vyn {

inline constexpr int MatrixDim = 50;

struct Dmatrix {
  std::array<double, MatrixDim * MatrixDim> v{};
  double& operator()(int i, int j) { return v[(i - 1) * MatrixDim + (j - 1)]; }
  double operator()(int i, int j) const { return v[(i - 1) * MatrixDim + (j - 1)]; }
  double* row0(int i0) { return &v[i0 * MatrixDim]; }  // 0-based row
  const double* row0(int i0) const { return &v[i0 * MatrixDim]; }
};

struct Dvector {
  std::array<double, MatrixDim> v{};
  double& operator()(int i) { return v[i - 1]; }
  double operator()(int i) const { return v[i - 1]; }
  double& operator[](int i0) { return v[i0]; }
  double operator[](int i0) const { return v[i0]; }
};

struct Ivector {
  std::array<int, MatrixDim> v{};
  int& operator()(int i) { return v[i - 1]; }
  int operator()(int i) const { return v[i - 1]; }
  int& operator[](int i0) { return v[i0]; }
  int operator[](int i0) const { return v[i0]; }
};

// LU decomposition with implicit partial pivoting (Crout, Numerical Recipes' ludcmp) of the
// leading n x n block, in place. Indx(j) is the pivot row (from 1), D = +-1 by the parity of the
// row exchanges. A row of zeros gives the error box "Singular MATRIX in LUDCMP" and false; a zero
// pivot met during elimination becomes 1e-20.
bool ludcmp(Dmatrix& A, int n, Ivector& Indx, double& D);
// Forward and back substitution with the factors of ludcmp: B becomes the solution x of A x = B.
void lubksb(const Dmatrix& A, int n, const Ivector& Indx, Dvector& B);
// Outer-product Broyden update with s = dSlim (the state step) and y = dE (the error change):
// u = M s, w = s - M^T y, den = y^T M s; M += Factor^2/den u w^T. For H = M^T this is Broyden's
// update of an inverse Jacobian (afterwards H y = s when Factor = 1). False, M unchanged, when
// |den| < 1e-14. dS takes no part.
bool Broyden(Dmatrix& M, int n, double Factor, const Dvector& dE, const Dvector& dS,
             const Dvector& dSlim);
// Gauss-Jordan inversion of the leading n x n block in place; false when a pivot is exactly 0.
// Entries outside the block are set to 0.
bool MatrixInversion(Dmatrix& A, int n);
// Result(j, i) = Factor * sum over k of B(j, k) A(k, i) for j = 1..Rows, i = 1..Cols,
// k = 1..Inner; every other entry 0.
Dmatrix MultiplyMatrices(const Dmatrix& A, const Dmatrix& B, double Factor, int Inner, int Cols,
                         int Rows);

// ---- Runge-Kutta-Fehlberg 4(5) ----------------------------------------------------------------

using VEC = std::array<double, 5>;  // 0-based: y[0] is the first equation
using Fproc = void (*)(double t, const VEC& y, VEC& yp);

// The RKF45 integrator of Shampine and Watts (Forsythe, Malcolm and Moler, "Computer Methods for
// Mathematical Computations"): Fehlberg's 4(5) pair, error weights -2090, 21970, 15048, 22528,
// 27360 over 752400, step growth at most 5 and shrink at least 0.1 with safety factor 0.9, at most
// 3000 derivative evaluations per call, 100 output steps. iflag on entry: 1 start, -1 single step;
// on exit: 2 normal, -2 one step taken, 3 relerr raised, 4 more than 3000 evaluations, 5 solution
// vanished with abserr 0, 6 accuracy not achievable, 7 too many output calls, 8 invalid input
// (neqn outside 1..5, a negative tolerance, |iflag| outside 1..8, or a call the integrator cannot
// continue from). All state lives in the fields.
class TRKFehlBergIntegrator {
 public:
  TRKFehlBergIntegrator(void* AOwner, int aNEQ, double arelerror, double aabserror);

  int neqn;
  VEC y{};
  VEC w1{}, w3{}, w4{}, w5{}, w6{}, w7{};  // yp, f1..f5
  double relerr, abserr;
  double w2 = 0, w8 = 0, w9 = 0;  // step size h, saved relerr, saved abserr
  int iw1 = 0, iw2 = 0, iw3 = 0, iw4 = 0, iw5 = 0;  // nfe, kop, init, jflag, kflag
  void* Owner;

  void rkf45(double& t, double& tout, int& iflag, Fproc f);

 private:
  void fehl(Fproc f, double t, double h, VEC& s);
};

}  // namespace vyn
