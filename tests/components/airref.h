// An independent reference for the compression of dry air: ideal-gas enthalpy and standard
// entropy of N2, O2, Ar and CO2 from the 7-coefficient NASA polynomials (200 K - 1000 K range) of
// NASA TM-4513 (McBride, Gordon, Reno 1993), mixed by the mass fractions of standard air.
// The program's gas tables use the 9-coefficient polynomials of another data set; both must give
// the same compressor exit temperatures to a fraction of a kelvin.
#pragma once

#include <cmath>

namespace vyn::turbotest {

class TAirReference {
 public:
  // J/kg (formation enthalpies included; only differences are used).
  static double H(double T) {
    double h = 0;
    for (const TSpecies& S : Species) {
      const double* a = S.a;
      h += S.y * Ru / S.M * T *
           (a[0] + a[1] * T / 2 + a[2] * T * T / 3 + a[3] * T * T * T / 4 +
            a[4] * T * T * T * T / 5 + a[5] / T);
    }
    return h;
  }
  // J/(kg K) at 101325 Pa (the mixing entropy is the same at entry and exit and left out).
  static double S0(double T) {
    double s = 0;
    for (const TSpecies& S : Species) {
      const double* a = S.a;
      s += S.y * Ru / S.M *
           (a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2 + a[3] * T * T * T / 3 +
            a[4] * T * T * T * T / 4 + a[6]);
    }
    return s;
  }
  static double R() {
    double r = 0;
    for (const TSpecies& S : Species) r += S.y * Ru / S.M;
    return r;
  }
  // Exit temperature of a compression from T1 by the pressure ratio PR with the isentropic
  // efficiency EtaIs: s0(T2s) = s0(T1) + R ln PR, h2 = h1 + (h(T2s) - h1) / EtaIs.
  static double CompressionExitT(double T1, double PR, double EtaIs) {
    const double T2s = Solve(S0, S0(T1) + R() * std::log(PR));
    return Solve(H, H(T1) + (H(T2s) - H(T1)) / EtaIs);
  }
  // Polytropic efficiency of the compression T1 -> T2 over PR: R ln PR / (s0(T2) - s0(T1)).
  static double PolytropicEfficiency(double T1, double PR, double T2) {
    return R() * std::log(PR) / (S0(T2) - S0(T1));
  }

 private:
  struct TSpecies {
    double y;     // mass fraction in standard air
    double M;     // kg/kmol
    double a[7];  // a1..a5, a6 (enthalpy), a7 (entropy)
  };
  static constexpr double Ru = 8314.46;
  static constexpr TSpecies Species[4] = {
      {0.7551842, 28.0134,
       {3.53100528, -1.23660988e-04, -5.02999433e-07, 2.43530612e-09, -1.40881235e-12,
        -1046.97628, 2.96747038}},
      {0.2314151, 31.9988,
       {3.78245636, -2.99673416e-03, 9.84730201e-06, -9.68129509e-09, 3.24372837e-12,
        -1063.94356, 3.65767573}},
      {0.0129159, 39.948, {2.5, 0, 0, 0, 0, -745.375, 4.366}},
      {0.00048469, 44.0095,
       {2.35677352, 8.98459677e-03, -7.12356269e-06, 2.45919022e-09, -1.43699548e-13,
        -48371.9697, 9.90105222}},
  };
  // The temperature (200 - 1000 K) at which the rising function F takes Target, by bisection.
  static double Solve(double (*F)(double), double Target) {
    double Lo = 200, Hi = 1000;
    for (int i = 0; i < 100; ++i) {
      const double Mid = (Lo + Hi) / 2;
      (F(Mid) < Target ? Lo : Hi) = Mid;
    }
    return (Lo + Hi) / 2;
  }
};

}  // namespace vyn::turbotest
