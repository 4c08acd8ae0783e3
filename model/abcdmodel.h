// The linear state-space model of a steady-state point: how a run asks for it (TABCDOptions, kept
// with the output options) and the matrices the last generation measured (TABCDModel).
#pragma once

#include <string>
#include <vector>

#include "kernel/numerics/matrix.h"

namespace vyn {

// ==== operating point report and linear state-space model ======================================
// How a run asks for the linear state-space model  dx/dt = A x + B u,  y = C x + D u  of its
// steady-state points (GenerateABCD), and with which perturbations. The states x are the shaft
// speeds relative to design, the inputs u the ambient total pressure and temperature relative to
// design and the power setting (Input1 of a control component) relative to its design value; the
// outputs y are the output data arrays (at most 50 entries).
struct TABCDOptions {
  bool Generate = false;            // linearise every steady-state point and series point
  bool CentralDifferences = false;  // + and - perturbations (else against the unperturbed point)
  double fdxdot = 0.01;             // imposed rotor acceleration: fraction of design speed per s
  double fdu = 0.01;                // input step: fraction of the nominal input
  std::string PowerSettingComp;     // name of the control component giving the power setting
};
// ==== end of the linear state-space model options ================================================

// ==== linear state-space model ===================================================================
// The matrices of the last linear model (GenerateABCD). Each is stored transposed, the first index
// on the column side of the mathematical matrix: A_ABCD(j, i) is A(i, j) = d(dx_i/dt)/dx_j. The
// accessors A(i, j) .. D(i, j) read them in the mathematical orientation. Indices count from 1;
// entries beyond the dimensions are 0.
struct TABCDModel {
  int N_ABCDstates = 0, N_ABCDinputs = 0, N_ABCDoutputs = 0;
  Dmatrix A_ABCD, B_ABCD, C_ABCD, D_ABCD;
  Dmatrix Ainv_ABCD;      // inverse of A, measured with imposed accelerations
  Dmatrix minAinvB_ABCD;  // -A^-1 B: steady-state response of the states to the inputs, measured
  Dmatrix CAinv_ABCD;     // C A^-1: response of the outputs to imposed accelerations, measured
  Dmatrix dydu_ABCD;      // steady-state response of the outputs to the inputs, measured
  Dmatrix Cdxdu_ABCD;     // C (-A^-1 B)
  // What the variables are, for the report: the shafts of the states, the power-setting
  // control, the output names and units, and how the model was perturbed.
  std::vector<std::string> ShaftIDs, OutputNames, OutputUnits;
  std::string PowerSettingComp, PointComment;
  bool CentralDifferences = false;
  double fdxdot = 0, fdu = 0;
  double A(int i, int j) const { return A_ABCD(j, i); }
  double B(int i, int j) const { return B_ABCD(j, i); }
  double C(int i, int j) const { return C_ABCD(j, i); }
  double D(int i, int j) const { return D_ABCD(j, i); }
};
// ==== end of the linear state-space model ========================================================

}  // namespace vyn
