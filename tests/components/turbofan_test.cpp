// The two-spool turbofan as a whole engine, with separate and with mixed flows: the design point
// and an off-design steady-state series down a fuel flow line on the example maps, each point
// checked against the conservation of mass and energy over the engine and the power balance of
// each spool.
#include <gtest/gtest.h>

#include <cmath>

#include "combustorfixture.h"
#include "gaspathfixture.h"
#include "nearref.h"
#include "turbofanexample.h"

namespace vyn::turbofan {
namespace {

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;
using gaspathtest::Near;

// The turbofan on a model of its own, its project focused on the steady-state case.
struct TTurbofanModel : gaspathtest::TGasPathModel {
  modeltest::TProjectTree Tree;
  TTurbofan E;
  explicit TTurbofanModel(bool Mixed) : E(BuildTurbofan(M, Mixed)) {
    M.SetFocusedXmlNode(Tree.Case("Steady-State"));
    M.Options.IterOptions.Acrcy = 1e-7;
  }
  std::string LastMessage() {
    return Msgs->Messages().empty() ? M.LastErrorMessage : Msgs->Messages().back().Text;
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState(double Wf) {
    E.FuelCtrl->Input1().SetValue(Wf);
    return M.CalcSteadyState(false, false);
  }
};

// Mass, energy and the two spools' power at a converged point. Mass and energy: the air entering
// the fan and the fuel (Jet A at 298.15 K: its formation enthalpy from its heating value and H/C
// ratio) leave as the gas entering the nozzles and the spools' mechanical losses. Each spool: its
// compressor's power is the enthalpy it adds to its flows, and its turbine passes its power less
// the mechanical loss to it.
void ExpectBalancesClosed(const TTurbofan& E, double Tol) {
  const TGasconditions& In = E.Fan->In1;
  const double Wf = E.Combustor->Wf;
  double Wout = E.Nozzle->In1.W, WHout = EnthalpyFlux(E.Nozzle->In1);
  if (E.DuctNozzle) {
    Wout += E.DuctNozzle->In1.W;
    WHout += EnthalpyFlux(E.DuctNozzle->In1);
  }
  EXPECT_TRUE(Near(Wout, In.W + Wf, Tol)) << "mass";
  const double MechLoss = (1 - E.HPT->ETAm().Value()) * E.HPT->dHWadiab +
                          (1 - E.LPT->ETAm().Value()) * E.LPT->dHWadiab;
  const double Heat = Wf * 43031000;
  EXPECT_NEAR(EnthalpyFlux(In) + Wf * FuelFormationEnthalpy(1.9167, 43031000),
              WHout + MechLoss, Tol * Heat)
      << "energy";

  const TFan& F = *E.Fan;
  EXPECT_TRUE(Near(F.dHWadiab, F.Out1.W * F.Out1.H + F.Out2.W * F.Out2.H - F.In1.W * F.In1.H, 1e-9))
      << "fan power";
  EXPECT_TRUE(Near(E.LPT->ETAm().Value() * E.LPT->dHWadiab, F.dHWadiab, Tol)) << "LP spool";
  const TComprform& C = *E.HPC;
  EXPECT_TRUE(Near(C.dHWadiab, C.Out1.W * (C.Out1.H - C.In1.H), 1e-9)) << "HPC power";
  EXPECT_TRUE(Near(E.HPT->ETAm().Value() * E.HPT->dHWadiab, C.dHWadiab, Tol)) << "HP spool";
}

// Design point of either form: the design values hold, the balances close, and the off-design
// problem is square: states inlet flow, two spool speeds, bypass ratio, four compressor and turbine
// map betas and the fan's duct beta; errors four map flows in the core and the fan's two, the two
// spools' power, and the nozzle flows or the mixer's pressure ratio and its one nozzle.
TEST(Turbofan, DesignPointOfBothFormsClosesTheBalances) {
  using D = TTurbofanDesign;
  for (bool Mixed : {false, true}) {
    SCOPED_TRACE(Mixed ? "mixed flows" : "separate flows");
    TTurbofanModel T(Mixed);
    ASSERT_TRUE(T.Design()) << T.LastMessage();
    const TTurbofan& E = T.E;
    EXPECT_TRUE(Near(E.Fan->In1.W, D::W, 1e-12));
    EXPECT_TRUE(Near(E.Fan->Out2.W / E.Fan->Out1.W, D::BPR, 1e-12));
    EXPECT_TRUE(Near(E.Fan->Out1.Pt / E.Fan->In1.Pt, D::PRfancore, 1e-12));
    EXPECT_TRUE(Near(E.Fan->Out2.Pt / E.Fan->In1.Pt, D::PRfanduct, 1e-12));
    EXPECT_TRUE(Near(E.HPC->Out1.Pt / E.HPC->In1.Pt, D::PRhpc, 1e-12));
    EXPECT_TRUE(Near(E.HPT->In1.Pt, E.HPC->Out1.Pt * (1 - D::dPrelBurner), 1e-9));
    EXPECT_NEAR(E.HPT->ETA, D::ETAhpt, 1e-9);
    EXPECT_NEAR(E.LPT->ETA, D::ETAlpt, 1e-9);
    // Both turbines expand, the LPT's exit still above ambient.
    EXPECT_GT(E.HPT->PR, 1.5);
    EXPECT_GT(E.LPT->PR, 1.5);
    EXPECT_GT(E.LPT->Out1.Pt, 101325);
    ExpectBalancesClosed(E, 1e-6);
    if (Mixed) {
      // Mass, energy of the two streams mixed.
      const TMixer& X = *E.Mixer;
      EXPECT_TRUE(Near(X.Out1.W, X.In1.W + X.In2.W, 1e-12));
      EXPECT_TRUE(Near(X.Out1.W * X.Out1.H, X.In1.W * X.In1.H + X.In2.W * X.In2.H, 1e-9));
      // The entry areas found from the Mach numbers give them back (to the static iteration's
      // tolerance).
      EXPECT_NEAR(X.In1.Mach, D::MachMixerEntry, 1e-4);
      EXPECT_NEAR(X.In2.Mach, D::MachMixerEntry, 1e-4);
    }
    EXPECT_EQ(T.M.Nstates, 9);
    EXPECT_EQ(T.M.Nerrors, 9);
  }
}

// Down a fuel flow line from the design point: every point converges with the balances closed;
// less fuel runs both spools slower, the core cooler and the engine at a lower pressure ratio and
// thrust; the mixer keeps its entries at their design static pressure ratio.
TEST(Turbofan, SteadyStatesDownAFuelFlowLine) {
  using D = TTurbofanDesign;
  for (bool Mixed : {false, true}) {
    SCOPED_TRACE(Mixed ? "mixed flows" : "separate flows");
    TTurbofanModel T(Mixed);
    ASSERT_TRUE(T.Design()) << T.LastMessage();
    const TTurbofan& E = T.E;
    double Nlp = E.Fan->N, Nhp = E.HPC->N, Tt4 = E.HPT->In1.Tt, FG = T.M.FGtotal,
           OPR = E.HPC->Out1.Pt / E.Fan->In1.Pt;
    for (double Frac : {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7}) {
      const double Wf = Frac * D::Wf;
      SCOPED_TRACE(Wf);
      ASSERT_TRUE(T.SteadyState(Wf)) << T.LastMessage();
      for (int i = 1; i <= T.M.Nerrors; ++i) EXPECT_LT(std::abs(T.M.Error(i)), 1e-7) << i;
      EXPECT_TRUE(Near(E.Combustor->Wf, Wf, 1e-12));
      ExpectBalancesClosed(E, 1e-6);
      if (Mixed) {
        EXPECT_NEAR(E.Mixer->In1.Ps / E.Mixer->In2.Ps, E.Mixer->Psratiodes, 1e-6);
      }
      const double OPRnow = E.HPC->Out1.Pt / E.Fan->In1.Pt;
      if (Frac == 1.0) {
        // The design point again.
        EXPECT_TRUE(Near(E.Fan->N, D::Nlp, 1e-5));
        EXPECT_TRUE(Near(E.HPC->N, D::Nhp, 1e-5));
        EXPECT_TRUE(Near(E.Fan->In1.W, D::W, 1e-5));
        EXPECT_TRUE(Near(E.Fan->BPR, D::BPR, 1e-5));
      } else {
        EXPECT_LT(E.Fan->N, Nlp);
        EXPECT_LT(E.HPC->N, Nhp);
        EXPECT_LT(E.HPT->In1.Tt, Tt4);
        EXPECT_LT(OPRnow, OPR);
        EXPECT_LT(T.M.FGtotal, FG);
      }
      Nlp = E.Fan->N;
      Nhp = E.HPC->N;
      Tt4 = E.HPT->In1.Tt;
      FG = T.M.FGtotal;
      OPR = OPRnow;
    }
  }
}

}  // namespace
}  // namespace vyn::turbofan
