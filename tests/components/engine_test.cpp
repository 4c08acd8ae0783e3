// The smallest engine that solves, inlet -> duct -> nozzle, through the run drivers and the
// model's solver: a design point that sizes the nozzle, and off-design steady states with the
// nozzle choked and unchoked, against the isentropic flow through the sized throat; the model's
// thrust, drag and flow sums; a lossless engine that gives the flight its energy back (no net
// thrust at any Mach number) and the flight's total state against the published fits; and an
// evaluation that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "enginefixture.h"
#include "nearref.h"
#include "tests/common/alloccount.h"

namespace vyn::gaspathtest {
namespace {

using test::TAllocationCount;

// The nozzle's flow function at its throat, W sqrt(Tt) / (A Pt) of its entry.
double NozzleFlowFunction(const TExhNozzleForm& N) {
  return N.In1.W * std::sqrt(N.In1.Tt) / (N.Athroat * N.In1.Pt);
}

TEST(InletDuctNozzle, DesignPointAndOffDesignSteadyStates) {
  TInletDuctNozzle E;
  ASSERT_TRUE(E.Design()) << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
  EXPECT_TRUE(E.M.OD_States_and_Errors_Defined);
  EXPECT_EQ(E.M.Nstates, 1);  // the inlet's exit flow against the nozzle's flow error
  EXPECT_EQ(E.M.Nerrors, 1);

  // Design: the flight's totals reach the nozzle less 2 % + 2 %; the nozzle passes 50 kg/s.
  const TAmbConditions& Amb = E.Flight.AmbConditions();
  EXPECT_TRUE(Near(E.Inlet.In1.Pt, Amb.Pt, 1e-12));
  EXPECT_TRUE(Near(E.Nozzle.In1.Pt, Amb.Pt * 0.98 * 0.98, 1e-9));
  EXPECT_TRUE(Near(E.Nozzle.In1.W, 50, 1e-9));
  EXPECT_NEAR(E.Nozzle.Werror, 0, 1e-12);
  // Mach 1.2 at 11 km: choked (PR 2.3 against the critical 1.89).
  ASSERT_GT(E.Nozzle.In1.Pt / Amb.Ps, ideal::PtPs(1));
  EXPECT_TRUE(Near(NozzleFlowFunction(E.Nozzle), ideal::FlowFunction(1), 0.005));
  const double Athroat = E.Nozzle.Athroat;
  // The model's sums: FN = FG - RD with RD = W V0.
  EXPECT_TRUE(Near(E.M.RDtotal, 50 * Amb.Vt, 1e-9));
  EXPECT_TRUE(Near(E.M.FNtotal, E.M.FGtotal - E.M.RDtotal, 1e-12));
  EXPECT_EQ(E.M.Aexittotal, Athroat);
  EXPECT_TRUE(Near(E.M.Wtotal, 50, 1e-9));
  const double FFdes = NozzleFlowFunction(E.Nozzle);

  struct TPoint {
    const char* What;
    double Zp, Mach;
    bool Choked;
  };
  const TPoint Points[] = {{"faster and lower, choked", 6000, 1.6, true},
                           {"slower, unchoked", 3000, 0.8, false}};
  for (const TPoint& P : Points) {
    SCOPED_TRACE(P.What);
    const std::size_t Said = E.Msgs->Messages().size();
    ASSERT_TRUE(E.SteadyState(P.Zp, P.Mach))
        << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
    EXPECT_EQ(E.Msgs->Messages().size(), Said);
    EXPECT_EQ(E.M.CalcMode, cmSteadyState);
    EXPECT_LT(std::abs(E.M.Error(1)), E.M.Options.IterOptions.Acrcy);
    // The areas hold off design; the entry flow is what the nozzle passes.
    EXPECT_EQ(E.Nozzle.Athroat, Athroat);
    EXPECT_TRUE(Near(E.Nozzle.In1.W, E.Inlet.Out1.W, 1e-12));
    const TAmbConditions& A = E.Flight.AmbConditions();
    const double PR = E.Nozzle.In1.Pt / A.Ps;
    EXPECT_EQ(PR > ideal::PtPs(1), P.Choked);
    if (P.Choked) {
      // Choked at both points: the same flow function as at the design point.
      EXPECT_TRUE(Near(NozzleFlowFunction(E.Nozzle), FFdes, 2 * E.M.Options.IterOptions.Acrcy));
      EXPECT_TRUE(Near(E.Nozzle.Out1.Mach, 1, 1e-6));
    } else {
      // Subsonic: the flow function of the exit Mach number the pressure ratio gives.
      const double M9 = ideal::MachOfPsPt(1 / PR);
      EXPECT_TRUE(Near(NozzleFlowFunction(E.Nozzle), ideal::FlowFunction(M9), 0.01));
      EXPECT_EQ(E.Nozzle.Out1.Ps, A.Ps);
      // Fully expanded: the gross thrust is the jet's momentum.
      EXPECT_TRUE(Near(E.M.FGtotal, E.Nozzle.Out1.W * E.Nozzle.Out1.V, 1e-12));
    }
    EXPECT_TRUE(Near(E.M.RDtotal, E.Inlet.In1.W * A.Vt, 1e-9));
  }
}

// Dry air's enthalpy and standard entropy from the NASA Glenn 9-coefficient polynomials of its
// species (McBride, Zehe and Gordon, NASA TP-2002-211556, as published: 200-1000 K and
// 1000-6000 K), mixed by the mass fractions of the program's dry air. Written out here so that the
// flight's total state is checked against the published fits, not against the program's tables.
class TDryAirNasa9 {
 public:
  // J/kg, formation enthalpies included (only differences are used).
  static double H(double T) {
    double h = 0;
    for (const TSpecies& S : Species) {
      const double* a = Coefs(S, T);
      h += S.x * Ru / S.M *
           (-a[0] / T + a[1] * std::log(T) + a[2] * T + a[3] * T * T / 2 + a[4] * T * T * T / 3 +
            a[5] * std::pow(T, 4) / 4 + a[6] * std::pow(T, 5) / 5 + a[7]);
    }
    return h;
  }
  // J/(kg K) at 1 bar, without the mixing term (the same at every state of the frozen mixture).
  static double S0(double T) {
    double s = 0;
    for (const TSpecies& S : Species) {
      const double* a = Coefs(S, T);
      s += S.x * Ru / S.M *
           (-a[0] / (2 * T * T) - a[1] / T + a[2] * std::log(T) + a[3] * T + a[4] * T * T / 2 +
            a[5] * T * T * T / 3 + a[6] * std::pow(T, 4) / 4 + a[8]);
    }
    return s;
  }
  static double R() {
    double r = 0;
    for (const TSpecies& S : Species) r += S.x * Ru / S.M;
    return r;
  }
  // The temperature of the enthalpy H, by bisection over the fits' range.
  static double TofH(double Hvalue) {
    double Lo = 200, Hi = 6000;
    for (int i = 0; i < 100; ++i) {
      const double Mid = (Lo + Hi) / 2;
      (H(Mid) < Hvalue ? Lo : Hi) = Mid;
    }
    return (Lo + Hi) / 2;
  }

 private:
  struct TSpecies {
    double x;          // mass fraction
    double M;          // kg/kmol
    double Low[9];     // a1..a7, b1, b2 of 200-1000 K
    double High[9];    // of 1000-6000 K
  };
  static const double* Coefs(const TSpecies& S, double T) { return T < 1000 ? S.Low : S.High; }
  static constexpr double Ru = 8314.462618;
  static constexpr TSpecies Species[4] = {
      {0.7551842, 28.0134,  // N2
       {2.210371497e4, -3.818461820e2, 6.082738360, -8.530914410e-3, 1.384646189e-5,
        -9.625793620e-9, 2.519705809e-12, 7.108460860e2, -1.076003744e1},
       {5.877124060e5, -2.239249073e3, 6.066949220, -6.139685500e-4, 1.491806679e-7,
        -1.923105485e-11, 1.061954386e-15, 1.283210415e4, -1.586640027e1}},
      {0.2314151, 31.9988,  // O2
       {-3.425563420e4, 4.847000970e2, 1.119010961, 4.293889240e-3, -6.836300520e-7,
        -2.023372700e-9, 1.039040018e-12, -3.391454870e3, 1.849699470e1},
       {-1.037939022e6, 2.344830282e3, 1.819732036, 1.267847582e-3, -2.188067988e-7,
        2.053719572e-11, -8.193467050e-16, -1.689010929e4, 1.738716506e1}},
      {0.0129159, 39.948,  // Ar
       {0, 0, 2.5, 0, 0, 0, 0, -7.453750000e2, 4.379674910},
       {2.010538475e1, -5.992661070e-2, 2.500069401, -3.992141160e-8, 1.205272140e-11,
        -1.819015576e-15, 1.078576636e-19, -7.449939610e2, 4.379180110}},
      {0.00048469, 44.0095,  // CO2
       {4.943650540e4, -6.264116010e2, 5.301725240, 2.503813816e-3, -2.127308728e-7,
        -7.689988780e-10, 2.849677801e-13, -4.528198460e4, -7.048279440},
       {1.176962419e5, -1.788791477e3, 8.291523190, -9.223156780e-5, 4.863676880e-9,
        -1.891053312e-12, 6.330036590e-16, -3.908350590e4, -2.652669281e1}},
  };
};

// Water vapour's enthalpy and standard entropy from the NASA Glenn 9-coefficient polynomials of
// H2O (gas) (McBride, Zehe and Gordon, NASA TP-2002-211556), formation enthalpy included, J/kg
// and J/(kg K) at 1 bar; liquid water at 15 C by the latent heat of the steam tables there
// (2465.4 kJ/kg).
struct TWaterNasa9 {
  static constexpr double R = 8314.462618 / 18.01528;
  static constexpr double Latent15C = 2465.4e3;
  static const double* Coefs(double T) {
    static constexpr double Low[9] = {-3.947960830e4, 5.755731020e2, 9.317826530e-1,
                                      7.222712860e-3, -7.342557370e-6, 4.955043490e-9,
                                      -1.336933246e-12, -3.303974310e4, 1.724205775e1};
    static constexpr double High[9] = {1.034972096e6, -2.412698562e3, 4.646110780,
                                       2.291998307e-3, -6.836830480e-7, 9.426468930e-11,
                                       -4.822380530e-15, -1.384286509e4, -7.978148510};
    return T < 1000 ? Low : High;
  }
  static double Vapour(double T) {
    const double* a = Coefs(T);
    return R * (-a[0] / T + a[1] * std::log(T) + a[2] * T + a[3] * T * T / 2 +
                a[4] * T * T * T / 3 + a[5] * std::pow(T, 4) / 4 + a[6] * std::pow(T, 5) / 5 + a[7]);
  }
  static double VapourS0(double T) {
    const double* a = Coefs(T);
    return R * (-a[0] / (2 * T * T) - a[1] / T + a[2] * std::log(T) + a[3] * T +
                a[4] * T * T / 2 + a[5] * T * T * T / 3 + a[6] * std::pow(T, 4) / 4 + a[8]);
  }
};

// A lossless inlet and duct and an ideal con-di nozzle expanding to the ambient pressure give the
// flow back the velocity it came with: no net thrust, at any flight speed. The engine receives the
// flight's energy, no more: the total state it takes is the real gas's, h(Tt) = h(Ts) + V^2/2 on
// the isentrope through the ambient state. Also in air that carries liquid water (relative
// humidity above 100 % at sea level): brought to rest at Mach 4 or 6 the water is vapour, far
// above its critical temperature, and the total state is that of the flight's energy and entropy
// with the water as vapour (checked against the published fits). The nozzle expands frozen, so
// its jet keeps that water as vapour, supersaturated: that costs the jet a little velocity, second
// order in the liquid (1e-4 of the ram drag at 150 %), derived here from the same fits.
TEST(InletDuctNozzle, LosslessEngineGivesNoNetThrustAtAnyMach) {
  struct TCase {
    double Zp, Mach, RH;  // RH 0: dry air
  };
  const TCase Cases[] = {{30000, 0.8, 0}, {30000, 3.0, 0}, {30000, 6.0, 0}, {30000, 9.0, 0},
                         {0, 4.0, 101}, {0, 4.0, 150}, {0, 6.0, 101}, {0, 6.0, 150}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "Zp " << C.Zp << " Mach " << C.Mach << " RH " << C.RH);
    TInletDuctNozzle E;
    E.Inlet.Wdes().SetValue(10);
    E.Inlet.RRdes().SetValue(1);
    E.Duct.dprel1des().SetValue(0);
    E.Nozzle.ConDiNozzle().SetChecked(true);
    E.Nozzle.IdealCompleteExpansionCheckFld().SetChecked(true);
    E.Nozzle.Cvjet().SetValue(1);
    E.Nozzle.CXInpFld().SetValue(1);
    TInletDuctNozzle::SetFlight(E.Flight.Design, C.Zp, C.Mach);
    if (C.RH > 0) {
      E.Flight.Design.HumiditySpec->SetItemIndex(2);
      E.Flight.Design.HumRelPerc->SetValue(C.RH);
    }
    ASSERT_TRUE(E.Design()) << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
    const TAmbConditions& A = E.Flight.AmbConditions();
    EXPECT_TRUE(Near(E.M.RDtotal, 10 * A.Vt, 1e-12));
    EXPECT_EQ(E.Nozzle.Out1.Ps, A.Ps);  // fully expanded
    if (C.RH == 0) {
      EXPECT_NEAR(E.M.FNtotal, 0, 1e-4 * E.M.RDtotal)
          << "FG " << E.M.FGtotal << " N, RD " << E.M.RDtotal << " N";
      continue;
    }
    // The free stream carries liquid water at saturation: dry air (1 - Water), vapour at the
    // partial pressure pv and liquid (the more, the wetter).
    const double Liquid = A.Composition[gtH2Ol], Water = Liquid + A.Composition[gtH2Og];
    ASSERT_EQ(A.Ts, 288.15);
    EXPECT_GT(Liquid, C.RH > 120 ? 4e-3 : 1e-5);
    const double Rdry = TDryAirNasa9::R(), Rw = TWaterNasa9::R;
    // Per kg: the partial pressure of the dry air and of the vapour at the pressure P, the water
    // vapour being V of it.
    const auto Partial = [&](double P, double V, double& pa, double& pv) {
      const double na = (1 - Water) * Rdry, nv = V * Rw;  // moles per kg, times Ru
      pa = P * na / (na + nv);
      pv = P * nv / (na + nv);
    };
    double pa = 0, pv = 0;
    Partial(A.Ps, Water - Liquid, pa, pv);
    const double Hs = (1 - Water) * TDryAirNasa9::H(A.Ts) + Water * TWaterNasa9::Vapour(A.Ts) -
                      Liquid * TWaterNasa9::Latent15C;
    const double Ht = Hs + A.Vt * A.Vt / 2;
    // The liquid's entropy is that of the saturated vapour less L/T.
    const double Ss = (1 - Water) * (TDryAirNasa9::S0(A.Ts) - Rdry * std::log(pa / 1e5)) +
                      Water * (TWaterNasa9::VapourS0(A.Ts) - Rw * std::log(pv / 1e5)) -
                      Liquid * TWaterNasa9::Latent15C / A.Ts;
    // All the water as vapour: the enthalpy, and the entropy at P.
    const auto Wet = [Water](double T) {
      return (1 - Water) * TDryAirNasa9::H(T) + Water * TWaterNasa9::Vapour(T);
    };
    const auto WetS = [&](double T, double P) {
      double qa = 0, qv = 0;
      Partial(P, Water, qa, qv);
      return (1 - Water) * (TDryAirNasa9::S0(T) - Rdry * std::log(qa / 1e5)) +
             Water * (TWaterNasa9::VapourS0(T) - Rw * std::log(qv / 1e5));
    };
    const auto Root = [](auto F, double Lo, double Hi) {  // F rising
      for (int i = 0; i < 100; ++i) (F((Lo + Hi) / 2) < 0 ? Lo : Hi) = (Lo + Hi) / 2;
      return (Lo + Hi) / 2;
    };
    // At rest the water is vapour, far above its critical temperature.
    EXPECT_NEAR(A.Tt, Root([&](double T) { return Wet(T) - Ht; }, 300, 4000), 0.1);
    EXPECT_TRUE(Near(A.Pt, Root([&](double P) { return Ss - WetS(A.Tt, P); }, A.Ps, 1e10), 1e-3));
    EXPECT_EQ(E.Inlet.In1.Composition[gtH2Ol], 0);
    EXPECT_NEAR(E.Inlet.In1.Composition[gtH2Og], Water, 1e-12);
    EXPECT_TRUE(Near(E.Inlet.In1.H, Ht, 1e-5));
    // The nozzle expands its gas frozen: the jet leaves at the ambient pressure with the flight's
    // entropy and all its water as vapour, supersaturated. The velocity of that state: short of the
    // flight's by the little the vapour holds above the liquid's equilibrium, second order in the
    // liquid (nothing at 101 %).
    const double Te = Root([&](double T) { return WetS(T, A.Ps) - Ss; }, 200, 400);
    const double Frozen = std::sqrt(2 * (Ht - Wet(Te))) / A.Vt - 1;
    if (C.RH < 120) {
      EXPECT_LT(std::abs(Frozen), 1e-5);
    }
    EXPECT_NEAR(E.M.FNtotal / E.M.RDtotal, Frozen, 1e-5)
        << "FG " << E.M.FGtotal << " N, RD " << E.M.RDtotal << " N";
  }
}

// A ram engine at 30 km, sized at Mach 6 and flown at Mach 9. The flight's total temperature is
// that of the published fits' enthalpy h(Ts) + V^2/2 (about 3299 K; gamma 1.4 would give 3898 K),
// its total pressure that of the isentrope through the ambient state (about 43.3 MPa, not 24.7).
// The inlet and the duct are adiabatic: the duct exit keeps the flight's total enthalpy. The
// convergent nozzle chokes: its throat is sonic, colder than the total, and the energy equation
// Ht = h(Ts) + V^2/2 holds there.
TEST(InletDuctNozzle, RamFlowAtMach9TakesTheFlightsEnergy) {
  TInletDuctNozzle E;
  E.Inlet.RRdes().SetValue(1);
  E.Duct.dprel1des().SetValue(0);
  TInletDuctNozzle::SetFlight(E.Flight.Design, 30000, 6);
  ASSERT_TRUE(E.Design()) << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
  ASSERT_TRUE(E.SteadyState(30000, 9))
      << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
  const TAmbConditions& A = E.Flight.AmbConditions();
  ASSERT_EQ(A.Ts, 226.65);
  EXPECT_NEAR(A.Vt, 9 * std::sqrt(1.4 * 287.05 * 226.65), 0.5);
  const double Tt = TDryAirNasa9::TofH(TDryAirNasa9::H(A.Ts) + A.Vt * A.Vt / 2);
  EXPECT_NEAR(Tt, 3299.4, 0.1);
  EXPECT_NEAR(A.Tt, Tt, 0.05);
  const double Pt = A.Ps * std::exp((TDryAirNasa9::S0(Tt) - TDryAirNasa9::S0(A.Ts)) / TDryAirNasa9::R());
  EXPECT_NEAR(Pt, 43.3e6, 0.05e6);
  EXPECT_TRUE(Near(A.Pt, Pt, 1e-4));
  // The inlet takes the flight's state as it is.
  EXPECT_EQ(E.Inlet.In1.Tt, A.Tt);
  EXPECT_EQ(E.Inlet.In1.Pt, A.Pt);
  const double Ht = FH(A.Tt, A.Composition);
  const TGasconditions& D = E.Duct.Out1;
  EXPECT_TRUE(Near(D.H, Ht, 1e-9));
  EXPECT_TRUE(Near(FH(D.Tt, D.Composition), Ht, 1e-5));  // to the model's accuracy
  EXPECT_NEAR(D.Tt, A.Tt, 1e-3 * A.Tt);  // the air's little CO2 dissociates
  // (The nozzle's gas: the duct exit's, its CO2 dissociated.)
  const TGasconditions& Th = E.Nozzle.Throat;
  const TGasComposition& X = E.Nozzle.In1.Composition;
  EXPECT_TRUE(Near(Th.Mach, 1, 1e-6));
  EXPECT_LT(Th.Ts, 0.9 * A.Tt);
  EXPECT_TRUE(Near(FH(Th.Ts, X) + Th.V * Th.V / 2, Ht, 1e-5));
  EXPECT_TRUE(Near(Th.V, FCs(Th.Ts, X), 1e-5));
}

TEST(InletDuctNozzle, OutputNamesOfInletAndNozzle) {
  // The inlet's entry is its own station number, the nozzle's throat and exit its station texts.
  TInletDuctNozzle E;
  for (TCheckFld* Box :
       {&E.Inlet.Ottin(), &E.Inlet.Omach(), &E.Inlet.Ord(), &E.Inlet.OA0(), &E.Nozzle.Ottout(),
        &E.Nozzle.OFg(), &E.Nozzle.Othroat(), &E.Nozzle.OWerr()})
    Box->SetChecked(true);
  for (TCheckFld* Box : {&E.Duct.Opsout(), &E.Duct.Otsout(), &E.Duct.Oa()}) Box->SetChecked(false);
  ASSERT_TRUE(E.Design());
  E.M.ClearOutputDataArrays();
  E.Inlet.OutputDataTo(otOutpArrays);
  E.Nozzle.OutputDataTo(otOutpArrays);
  const std::vector<std::string> Names(E.M.OutputDataNames.begin(), E.M.OutputDataNames.end());
  EXPECT_EQ(Names,
            (std::vector<std::string>{
                "TT1", "Mach2", "Mach1", "RD_i", "A0_i",  // inlet
                "TT9", "TS9",   "PS9",   "A9",   "TT8",        "TS8",      "HS8",  "PT8",
                "PS8", "M8",    "V8",    "A8",   "Athr_rel_e", "Aratio_e", "FG_e", "Werror_e"}));
  // The exit counts as linked only while the nozzle gathers its outputs.
  EXPECT_EQ(E.NozzlePanel.Cout1, nullptr);
  const int FG = E.M.OutputDataArrayIndex("FG_e");
  ASSERT_GE(FG, 0);
  // (Stored in the display unit.)
  EXPECT_TRUE(Near(E.M.OutputDataValue(FG) * E.M.OutputDataScales[FG], E.Nozzle.Fg, 1e-12));
}

TEST(InletDuctNozzle, PublishedValuesByName) {
  TInletDuctNozzle E;
  struct TCase {
    TGasiocompform* Form;
    const char* Name;
    double Set;
    TNumFld* Field;  // the field the name reaches
    double Expected;
  };
  const TCase Cases[] = {
      {&E.Inlet, "RR", 0.97, &E.Inlet.RRuser(), 0.97},
      {&E.Inlet, "PRdes", 1.2, &E.Inlet.RRdes(), 1},  // kept within the field's bounds
      {&E.Inlet, "Wdes", 80, &E.Inlet.Wdes(), 80},
      {&E.Duct, "dPrel", 0.05, &E.Duct.Dprel1(), 0.05},
      {&E.Duct, "dPreldes", -0.1, &E.Duct.dprel1des(), 0},
      {&E.Duct, "Aout", 0.3, &E.Duct.ODexitareaFld(), 0.3},         // the off-design exit area
      {&E.Nozzle, "CX", 0.98, &E.Nozzle.CXInpFld(), 0.98},          // the design field
      {&E.Nozzle, "CV", 0.99, &E.Nozzle.Cvjet_OD(), 0.99},          // the off-design field
      {&E.Nozzle, "_ConDiRatio", 1.5, &E.Nozzle.Aratiodes(), 1.5},  // "__ConDiRatio"
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    c.Form->SetPropertyValue(c.Name, c.Set);
    EXPECT_EQ(c.Field->Value(), c.Expected);
    EXPECT_EQ(c.Form->GetPropertyValue(c.Name), c.Expected);
  }
}

TEST(InletDuctNozzle, OffDesignEvaluationAllocatesNothing) {
  TInletDuctNozzle E;
  for (TCheckFld* Box : {&E.Inlet.Ottout(), &E.Inlet.Optout(), &E.Duct.Ottout(), &E.Duct.Opr(),
                         &E.Nozzle.OFg(), &E.Nozzle.Othroat(), &E.Nozzle.OTsfinal()})
    Box->SetChecked(true);
  ASSERT_TRUE(E.Design());
  ASSERT_TRUE(E.SteadyState(6000, 1.6));
  ASSERT_TRUE(E.M.Calc(cmSteadyState));  // the outputs' layout made once
  long N = 0;
  {
    TAllocationCount C;
    for (double x : {0.98, 1.01}) {
      E.M.State(1) = x;
      ASSERT_TRUE(E.M.Calc(cmSteadyState));
    }
    N = C.Count();
  }
  EXPECT_EQ(N, 0);
}

}  // namespace
}  // namespace vyn::gaspathtest
