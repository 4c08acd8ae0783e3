// A mixing calculation done by hand with the kernel's gas properties (enthalpy FH, entropy FS,
// gas constant FR), as a reference for the mixer: the statics of a stream through an area and
// the exit of a constant-area mixer from mass, energy and momentum, each found by scanning and
// bisecting on the static temperature (not by the mixer's secant iterations on the Mach number).
//
// For a stream of flow W, total enthalpy H, total state (Tt, Pt) in area A at static temperature
// Ts:  V = sqrt(2 (H - h(Ts))),  Ps from s(Ts, Ps) = s(Tt, Pt),  rho = Ps / (R Ts);
// the stream force is F = Ps A + W V (= Ps A (1 + gamma M^2)).
#pragma once

#include <cmath>
#include <functional>

#include "kernel/thermo/gasprops.h"

namespace vyn::turbotest {

struct TMixRefState {
  double Ts = 0, Ps = 0, V = 0, Pt = 0, Tt = 0, F = 0;
};

class TMixReference {
 public:
  // Tt at which h = H.
  static double TtOfH(double H, const TGasComposition& C) {
    return Bisect([&](double T) { return FH(T, C) - H; }, 150, 3000);
  }

  // Statics of W at (Tt, Pt) through A on the subsonic branch.
  static TMixRefState Statics(double W, double Pt, double Tt, double A, const TGasComposition& C) {
    const double H = FH(Tt, C), R = FR(C);
    auto Ps = [&](double Ts) { return Pt * std::exp((FS(Ts, Pt, C) - FS(Tt, Pt, C)) / R); };
    auto V = [&](double Ts) { return std::sqrt(2 * (H - FH(Ts, C))); };
    auto Flow = [&](double Ts) { return Ps(Ts) / (R * Ts) * V(Ts) * A; };
    // The flow rises as Ts falls below Tt, up to the choking point: bracket the root there.
    double Hi = Tt - 1e-9, Lo = Hi;
    while (Flow(Lo) < W && Lo > Tt / 2) Lo -= 0.25;
    const double Ts = Bisect([&](double T) { return Flow(T) - W; }, Lo, Lo + 0.25);
    return {Ts, Ps(Ts), V(Ts), Pt, Tt, Ps(Ts) * A + W * V(Ts)};
  }

  // The exit of a constant-area mixer: flow W, total enthalpy H, stream force F through A.
  static TMixRefState Exit(double W, double H, double F, double A, const TGasComposition& C) {
    const double R = FR(C), Tt = TtOfH(H, C);
    auto V = [&](double Ts) { return std::sqrt(2 * (H - FH(Ts, C))); };
    auto Ps = [&](double Ts) { return W * R * Ts / (A * V(Ts)); };  // continuity
    auto Force = [&](double Ts) { return Ps(Ts) * A + W * V(Ts); };
    // Force falls from infinity (at rest) as Ts drops, down to its minimum at Mach 1.
    double Lo = Tt - 1e-6;
    while (Force(Lo) > F && Lo > Tt / 2) Lo -= 0.25;
    const double Ts = Bisect([&](double T) { return Force(T) - F; }, Lo, Lo + 0.25);
    const double P = Ps(Ts);
    // s(Tt, Pt) = s(Ts, Ps)
    const double Pt = P * std::exp((FS(Tt, P, C) - FS(Ts, P, C)) / R);
    return {Ts, P, V(Ts), Pt, Tt, F};
  }

 private:
  // The root of G in [Lo, Hi] (G changing sign there).
  static double Bisect(const std::function<double(double)>& G, double Lo, double Hi) {
    const bool RisesWithT = G(Hi) > G(Lo);
    for (int i = 0; i < 200; ++i) {
      const double Mid = (Lo + Hi) / 2;
      ((G(Mid) < 0) == RisesWithT ? Lo : Hi) = Mid;
    }
    return (Lo + Hi) / 2;
  }
};

}  // namespace vyn::turbotest
