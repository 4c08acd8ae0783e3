// The turboshaft example projects read through the project reader.
//
// The recuperated turboshaft at its design point and down a fuel flow line, checked against the
// conservation laws: the recuperator's hot side gives what its cold side takes, at the set
// effectiveness of the largest heat flux the two entries allow; the gas generator turbine drives
// the compressor; the air and the fuel bring what leaves with the exhaust, the power turbine's
// shaft power and the mechanical losses.
//
// The governed turboshaft in stepwise transients: after a 10 % power load step the power-turbine
// governor brings the power turbine back to its demanded speed; a PLA step of the gas generator
// governor keeps Wf/Pb between its deceleration and acceleration schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "combustorfixture.h"
#include "hxfixture.h"
#include "nearref.h"
#include "numfields/simplefields.h"
#include "support/strutils.h"
#include "tests/model/outputfixture.h"
#include "turboshaftexample.h"

namespace vyn::turboshaft {
namespace {

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;
using gaspathtest::MaxHeatFlux;
using gaspathtest::Near;

// The conservation laws of the recuperated engine at a converged point (relative tolerance Tol).
void ExpectRecupBalances(const TRecupTurboshaft& E, double Tol) {
  const THXForm& R = *E.Recuperator;
  const TTurbin &GG = *E.GGTurbine, &PT = *E.PowerTurbine;
  const TComprform& C = *E.Compressor;
  const double Wf = E.Combustor->Wf;
  EXPECT_TRUE(Near(E.Exhaust->In1.W, C.In1.W + Wf, 1e-9)) << "mass";
  // Recuperator: flow 1 the power turbine exhaust, flow 2 the compressor delivery.
  const double Given = R.In1.W * (R.In1.H - R.Out1.H), Taken = R.In2.W * (R.Out2.H - R.In2.H);
  EXPECT_GT(Taken, 0);
  EXPECT_TRUE(Near(Taken, Given, Tol)) << "recuperator heat given " << Given << ", taken " << Taken;
  EXPECT_TRUE(Near(Taken, TRecupDesign::Eff * MaxHeatFlux(R.In2, R.In1), Tol)) << "effectiveness";
  // The gas generator spool.
  EXPECT_TRUE(Near(GG.ETAm().Value() * GG.dHWadiab, C.dHWadiab, Tol)) << "gas generator power";
  // Air and fuel in; exhaust, shaft power and the spools' mechanical losses out.
  const double Shaft = PT.ETAm().Value() * PT.dHWadiab;
  const double Losses = (1 - GG.ETAm().Value()) * GG.dHWadiab + (1 - PT.ETAm().Value()) * PT.dHWadiab;
  const double In = EnthalpyFlux(C.In1) + Wf * FuelFormationEnthalpy(FuelHC, FuelLHV);
  const double Out = EnthalpyFlux(E.Exhaust->In1) + Shaft + Losses;
  EXPECT_NEAR(In, Out, Tol * Wf * FuelLHV) << "energy";
}

TEST(RecupTurboshaftExample, DesignPointClosesRecuperatorShaftsAndEnergy) {
  TRecupExampleModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TRecupTurboshaft& E = G.E;
  using D = TRecupDesign;
  // The recuperator stands twice in the calculation order.
  EXPECT_EQ(std::count(G.M.CalcList.begin(), G.M.CalcList.end(), E.Recuperator->Owner()), 2);
  EXPECT_TRUE(Near(E.Compressor->In1.W, D::W, 1e-12));
  EXPECT_TRUE(Near(E.Compressor->PR, D::PRc, 1e-12));
  EXPECT_TRUE(Near(E.Combustor->Wf, D::Wf, 1e-12));
  // Heat flows from the power turbine exhaust into the compressor delivery, each side losing its
  // design pressure fraction.
  const THXForm& R = *E.Recuperator;
  EXPECT_GT(R.In1.Tt, R.Out1.Tt);
  EXPECT_LT(R.In2.Tt, R.Out2.Tt);
  EXPECT_LT(R.Out2.Tt, R.In1.Tt);
  EXPECT_TRUE(Near(R.Out1.Pt, R.In1.Pt * (1 - D::dPrelHot), 1e-9));
  EXPECT_TRUE(Near(R.Out2.Pt, R.In2.Pt * (1 - D::dPrelCold), 1e-9));
  // The power turbine leaves 5 % above ambient pressure; all it delivers is the design load.
  const TTurbin& PT = *E.PowerTurbine;
  EXPECT_TRUE(Near(PT.Out1.Pt, 101325 / (1 - D::ExitDrop), 1e-9));
  EXPECT_TRUE(Near(PT.PTOdes().Value(), PT.ETAm().Value() * PT.dHWadiab, 1e-9));
  ExpectRecupBalances(E, 1e-6);
}

TEST(RecupTurboshaftExample, SteadyStatesDownAFuelFlowLine) {
  TRecupExampleModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TRecupTurboshaft& E = G.E;
  double Nprev = 0, Pprev = 0, Tt4prev = 0;
  for (double Frac : {1.0, 0.9, 0.8, 0.7, 0.6}) {
    SCOPED_TRACE(Frac);
    ASSERT_TRUE(G.SteadyState(Frac * TRecupDesign::Wf)) << G.LastMessage();
    ExpectRecupBalances(E, 1e-6);
    const double N = E.Compressor->N;
    const double P = E.PowerTurbine->ETAm().Value() * E.PowerTurbine->dHWadiab;
    const double Tt4 = E.GGTurbine->In1.Tt;
    if (Frac == 1.0) {
      EXPECT_TRUE(Near(N, TRecupDesign::Ngg, 1e-5));
      EXPECT_TRUE(Near(P, E.PowerTurbine->PTOdes().Value(), 1e-5));
    } else {
      // Less fuel: a slower gas generator, cooler turbines, less shaft power.
      EXPECT_LT(N, Nprev);
      EXPECT_LT(P, Pprev);
      EXPECT_LT(Tt4, Tt4prev);
    }
    Nprev = N;
    Pprev = P;
    Tt4prev = Tt4;
  }
}

// ---- the governed turboshaft ---------------------------------------------------------------------

struct TGovernedModel : TExampleModel {
  TGovernedTurboshaft E;
  bool Loaded = LoadGovernedTurboshaft(M, E, Why);
  static constexpr double dt = 0.02;
  double Time = 0;
  TGovernedModel() {
    M.Options.IterOptions.Acrcy = 1e-8;
    M.Options.Tmax = 1e6;
  }
  // The design point, then the stepwise transient from it.
  bool Start() {
    return Design() && M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt);
  }
  bool Step() {
    const bool Ok = M.TransientStepCalc(cmTransient, false, Time, dt);
    Time += dt;
    return Ok;
  }
  double Npt() const { return E.PowerTurbine->Shaft->Nperc; }
  double Ngg() const { return E.Compressor->Shaft->Nperc; }
  double PTPower() const { return E.PowerTurbine->ETAm().Value() * E.PowerTurbine->dHWadiab; }
};

TEST(TurboshaftExample, DesignFuelFlowIsTheCombustorsAndTheLoadIsCarried) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  const TPTctrlForm& Gov = *G.E.Governor;
  EXPECT_EQ(Gov.Wfcalc, TGovernedDesign::Wf);
  EXPECT_EQ(Gov.Wf_ctrl, TGovernedDesign::Wf);
  EXPECT_EQ(G.E.Combustor->Wf, TGovernedDesign::Wf);
  EXPECT_EQ(Gov.Nerror, 0);
  EXPECT_EQ(Gov.NerrorPT, 0);
  // The power turbine delivers the load control's power.
  EXPECT_TRUE(Near(G.PTPower(), TGovernedDesign::Load, 1e-6));
}

TEST(TurboshaftExample, PreheatedFuelBringsItsWholeSensibleHeat) {
  // The part-load case SS with the fuel (Jet A, its Cp given at the heating value's reference,
  // 298.15 K) entering at the reference, 1 K and 100 K above it. Its enthalpy at the combustor
  // entry rises by its Cp per kelvin at the reference; over 100 K by the mean of a Cp that rises
  // with temperature as liquid Jet A's does, between its values at the two ends.
  const double Tfuel[3] = {298.15, 299.15, 398.15};
  double Hfuel[3] = {}, Wf[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(Tfuel[i]);
    TExampleModel G;
    TGovernedTurboshaft E;
    ASSERT_TRUE(LoadGovernedTurboshaft(G.M, E, G.Why, "SS")) << G.Why;
    G.M.Options.IterOptions.Acrcy = 1e-8;
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    E.Combustor->Tfuel().SetValue(Tfuel[i]);
    ASSERT_TRUE(G.M.CalcSteadyState(false, false)) << G.LastMessage();
    ASSERT_EQ(E.Combustor->Fueltempin, Tfuel[i]);
    ASSERT_EQ(E.Combustor->Cpfuelref().Value(), 2093);
    Hfuel[i] = E.Combustor->Hfuelin;
    Wf[i] = E.Combustor->Wf;
  }
  const double Cp = 2093;
  EXPECT_NEAR(Hfuel[1] - Hfuel[0], Cp * 1, 0.02 * Cp);
  // Liquid Jet A's Cp rises by this much (its property record holds a twelfth of it per kg).
  TGasProperties JetA = JetAliquid;
  JetA.Molemass = FuelDataArray[ftAvtur].AvgMoleMass;
  const double Rise = 12 * (FCpPerSpecie(398.15, JetA) - FCpPerSpecie(298.15, JetA));
  ASSERT_GT(Rise, 0);
  EXPECT_GT(Hfuel[2] - Hfuel[0], Cp * 100);
  EXPECT_LT(Hfuel[2] - Hfuel[0], (Cp + Rise) * 100);
  // The governor holds the power turbine at the same load: the fuel that brings more heat is less.
  EXPECT_LT(Wf[2], Wf[0]);
}

// A station name taken twice is refused before a run, with the field that holds it named: the
// power turbine's NGV exit set to the gas generator turbine's, or the nozzle's throat to that.
TEST(TurboshaftExample, ADuplicateStationNamesItsField) {
  struct TCase {
    std::function<TStringFld&(TGovernedTurboshaft&)> Field;
    std::string Component, Source;
  };
  const TCase Cases[] = {
      {[](TGovernedTurboshaft& E) -> TStringFld& { return E.PowerTurbine->NGVexitstationID(); },
       "Power turbine", "the \"NGV exit station nr/ID\" field on its \"Output\" page."},
      {[](TGovernedTurboshaft& E) -> TStringFld& {
         return E.Exhaust->ExhaustThroatStationStringFld();
       },
       "Exhaust", "the \"Throat\" field on its \"General\" page."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Component);
    TGovernedModel G;
    ASSERT_TRUE(G.Loaded) << G.Why;
    const std::string Taken = Trim(G.E.GGTurbine->NGVexitstationID().Text());
    C.Field(G.E).SetText(Taken);
    EXPECT_FALSE(G.M.PrepareModel(cmDesign, true));
    ASSERT_FALSE(G.B.Msgs->Messages().empty());
    EXPECT_EQ(G.B.Msgs->Messages().back().Text,
              "Duplicate station \"" + Taken + "\" found\r\nin component \"" + C.Component +
                  "\",\r\nplease modify the station name:\r\n" + C.Source);
  }
}

// A 10 % step of the power load: the power turbine slows at first while the governor raises the
// gas generator's speed demand and fuel flow; its integral action then brings the power turbine
// back to its demanded speed, now carrying the larger load.
TEST(TurboshaftExample, LoadStepPowerTurbineSpeedReturnsToDemand) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Start()) << G.LastMessage();
  TPTctrlForm& Gov = *G.E.Governor;
  const double Wf0 = Gov.Wf_ctrl, Ngg0 = G.Ngg();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(G.Step()) << G.LastMessage();
  EXPECT_NEAR(G.Npt(), 100, 1e-6);  // in equilibrium before the step

  G.E.Load->Input2().SetValue(1.1 * TGovernedDesign::Load);
  ASSERT_TRUE(G.Step()) << G.LastMessage();
  const double Npt1 = G.Npt();
  ASSERT_TRUE(G.Step()) << G.LastMessage();
  EXPECT_LT(Npt1, 100);
  EXPECT_LT(G.Npt(), Npt1);
  EXPECT_GT(Gov.Wf_ctrl, Wf0);
  double Nmin = 100;
  bool AboveAccel = false;
  while (G.Time < 40) {
    ASSERT_TRUE(G.Step()) << "t = " << G.Time << ": " << G.LastMessage();
    Nmin = std::min(Nmin, G.Npt());
    AboveAccel = AboveAccel || Gov.WfPb > Gov.WfPbmax * (1 + 1e-12);
  }
  EXPECT_FALSE(AboveAccel);
  EXPECT_LT(Nmin, 99.5);
  // Back within 0.1 % of the demand and settled, with more fuel and a faster gas generator.
  EXPECT_NEAR(G.Npt(), 100, 0.1);
  const double NptEnd = G.Npt();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(G.Step()) << G.LastMessage();
  EXPECT_NEAR(G.Npt(), NptEnd, 0.01);
  EXPECT_GT(Gov.Wf_ctrl, Wf0);
  EXPECT_GT(G.Ngg(), Ngg0);
  EXPECT_TRUE(Near(G.PTPower(), 1.1 * TGovernedDesign::Load, 2e-3));
}

// The gas generator governor alone ("None": the power turbine governor does not act), a PLA step
// down and back up: Wf/Pb meets the deceleration and then the acceleration schedule and stays
// between them, and the gas generator settles at the speed the PLA demands. A large power turbine
// inertia keeps the power turbine nearly still meanwhile.
TEST(TurboshaftExample, PLAStepKeepsWfPbWithinTheSchedules) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  TPTctrlForm& Gov = *G.E.Governor;
  Gov.PTGovOpt().SetItemIndex(ptgoNone);
  G.E.PowerTurbine->Ispinert().SetValue(1000);
  ASSERT_TRUE(G.Start()) << G.LastMessage();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(G.Step()) << G.LastMessage();
  struct TPhase {
    double PLA, Until;
    bool AtAccel = false, AtDecel = false;
  };
  std::vector<TPhase> Phases = {{40, 10}, {100, 20}};
  for (TPhase& P : Phases) {
    Gov.Input1().SetValue(P.PLA);
    while (G.Time < P.Until) {
      ASSERT_TRUE(G.Step()) << "t = " << G.Time << ": " << G.LastMessage();
      ASSERT_LE(Gov.WfPb, Gov.WfPbmax * (1 + 1e-12)) << "t = " << G.Time;
      ASSERT_GE(Gov.WfPb, Gov.WfPbmin * (1 - 1e-12)) << "t = " << G.Time;
      P.AtAccel = P.AtAccel || Gov.WfPb == Gov.WfPbmax;
      P.AtDecel = P.AtDecel || Gov.WfPb == Gov.WfPbmin;
    }
    // The speed the demand schedule gives for this PLA (60 % at 0, 100 % at 100).
    EXPECT_NEAR(G.Ngg(), 60 + 0.4 * P.PLA, 0.1) << "PLA " << P.PLA;
  }
  EXPECT_TRUE(Phases[0].AtDecel);
  EXPECT_TRUE(Phases[1].AtAccel);
}

}  // namespace
}  // namespace vyn::turboshaft
