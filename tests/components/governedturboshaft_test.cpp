// Free power turbines in steady states, on the example projects (read, never written).
//
// The governed turboshaft (examples/turboshaft.xml): a free power turbine carries a shaft load
// control's power under the power-turbine governor, which moves the gas generator's speed demand.
// Every converged point is checked against the conservation laws: the power turbine delivers
// what the load absorbs, the gas generator turbine drives the compressor, and the air and the
// fuel bring what leaves with the exhaust, the load and the spools' mechanical losses. More load
// takes more fuel and a faster gas generator while the power turbine slows by the governor's
// droop; the power turbine follows its speed demand; the design input gives the design point back
// whatever came before. Fully trimmed, the steady state is where a transient after a load step
// settles.
//
// The recuperated turboshaft (examples/recupturboshaft.xml), whose free power turbine nothing
// governs or loads but its own take-off: its speed is held, and the model's shaft power output is
// what the turbine delivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combustorfixture.h"
#include "nearref.h"
#include "numfields/simplefields.h"
#include "turboshaftexample.h"

namespace vyn::turboshaft {
namespace {

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;
using gaspathtest::Near;

struct TGovernedModel : TExampleModel {
  TGovernedTurboshaft E;
  bool Loaded = LoadGovernedTurboshaft(M, E, Why, "SS");
  double Time = 0;
  static constexpr double dt = 0.02;

  // The governor as these tests need it, whatever the example sets: the power-turbine governor
  // drives the gas generator's speed demand; with FullTrim both governors trim their steady
  // states to zero speed error.
  explicit TGovernedModel(bool FullTrim = false) {
    M.Options.IterOptions.Acrcy = 1e-8;
    M.Options.Tmax = 1e6;
    if (!Loaded) return;
    // They start at the design load, whatever load the example's case runs at.
    E.Load->Input2().SetValue(TGovernedDesign::Load);
    E.Governor->PTGovOpt().SetItemIndex(ptgoNdem_gg);
    E.Governor->StStFullTrim().SetChecked(FullTrim);
    E.Governor->StStFullTrimPT().SetChecked(FullTrim);
  }
  bool SteadyStateAtLoad(double P) {
    E.Load->Input2().SetValue(P);
    return M.CalcSteadyState(false, false);
  }
  bool SteadyStateAtDemand(double NdemPT) {
    E.Governor->NdemPT().SetValue(NdemPT);
    return M.CalcSteadyState(false, false);
  }
  bool StartTransient() { return M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt); }
  bool Step() {
    const bool Ok = M.TransientStepCalc(cmTransient, false, Time, dt);
    Time += dt;
    return Ok;
  }
  double Wf() const { return E.Combustor->Wf; }
  double Ngg() const { return E.Compressor->Shaft->Nperc; }
  double Npt() const { return E.PowerTurbine->Shaft->Nperc; }
};

// The conservation laws at a converged point carrying the power load Load (W), relative
// tolerance Tol.
void ExpectBalances(const TGovernedModel& G, double Load, double Tol) {
  const TGovernedTurboshaft& E = G.E;
  const TTurbin &GG = *E.GGTurbine, &PT = *E.PowerTurbine;
  const TComprform& C = *E.Compressor;
  const double Wf = E.Combustor->Wf;
  EXPECT_TRUE(Near(PT.ETAm().Value() * PT.dHWadiab, Load, Tol)) << "power turbine and load";
  EXPECT_TRUE(Near(G.M.ShaftPowerOutTotal, Load, Tol)) << "shaft power output";
  EXPECT_TRUE(Near(GG.ETAm().Value() * GG.dHWadiab, C.dHWadiab, Tol)) << "gas generator spool";
  EXPECT_TRUE(Near(E.Exhaust->In1.W, C.In1.W + Wf, Tol)) << "mass";
  const double Losses =
      (1 - GG.ETAm().Value()) * GG.dHWadiab + (1 - PT.ETAm().Value()) * PT.dHWadiab;
  const double In = EnthalpyFlux(C.In1) + Wf * FuelFormationEnthalpy(FuelHC, FuelLHV);
  const double Out = EnthalpyFlux(E.Exhaust->In1) + Load + Losses;
  EXPECT_NEAR(In, Out, Tol * Wf * FuelLHV) << "energy";
}

void ExpectDesignState(const TGovernedModel& G) {
  EXPECT_TRUE(Near(G.Wf(), TGovernedDesign::Wf, 1e-6)) << G.Wf();
  EXPECT_NEAR(G.Ngg(), 100, 1e-5);
  EXPECT_NEAR(G.Npt(), 100, 1e-5);
}

// Over the load the governor holds the power turbine near its demand by its droop: more load, a
// slower power turbine, a higher gas generator speed demand, more fuel and a faster gas
// generator. Back at the design load the design point returns.
TEST(GovernedTurboshaftSteadyState, LoadSeriesClosesThePowerBalance) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  double Wf = 0, Ngg = 0, Npt = 1e9;
  for (double P : {200e3, 600e3, 1000e3, 1500e3}) {
    SCOPED_TRACE(P);
    ASSERT_TRUE(G.SteadyStateAtLoad(P)) << G.LastMessage();
    ExpectBalances(G, P, 1e-6);
    EXPECT_GT(G.Wf(), Wf);
    EXPECT_GT(G.Ngg(), Ngg);
    EXPECT_LT(G.Npt(), Npt);
    Wf = G.Wf();
    Ngg = G.Ngg();
    Npt = G.Npt();
  }
  ASSERT_TRUE(G.SteadyStateAtLoad(TGovernedDesign::Load)) << G.LastMessage();
  ExpectDesignState(G);
}

// The power turbine's speed demand moves its speed; after a changed demand the design demand
// gives the design point back.
TEST(GovernedTurboshaftSteadyState, SpeedDemandSeriesClosesThePowerBalanceAndReturns) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  double Npt = 0;
  for (double Demand : {80.0, 90.0, 110.0}) {
    SCOPED_TRACE(Demand);
    ASSERT_TRUE(G.SteadyStateAtDemand(Demand)) << G.LastMessage();
    ExpectBalances(G, TGovernedDesign::Load, 1e-6);
    EXPECT_GT(G.Npt(), Npt);
    Npt = G.Npt();
  }
  ASSERT_TRUE(G.SteadyStateAtDemand(100)) << G.LastMessage();
  ExpectDesignState(G);
}

// The solver's errors are a function of its states: an evaluation far from the point (the gas
// generator so slow that the acceleration schedule limits the governor's trim) leaves nothing
// behind that changes the errors at the point.
TEST(GovernedTurboshaftSteadyState, ErrorsDependOnTheStatesAlone) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyStateAtLoad(1000e3)) << G.LastMessage();
  TModelform& M = G.M;
  const TStateVector Point = M.State;
  ASSERT_TRUE(M.Calc(cmSteadyState)) << G.LastMessage();
  const TStateVector Errors = M.Error;
  const int iNgg = G.E.Compressor->istateN;
  ASSERT_GT(iNgg, 0);
  M.State(iNgg) = 0.55;
  ASSERT_TRUE(M.Calc(cmSteadyState)) << G.LastMessage();
  const TGovctrlForm& Gov = *G.E.Governor;
  EXPECT_LT(Gov.WfPbmax - Gov.WfPbref, 0);  // the trim's upper limit below its start value
  M.State = Point;
  ASSERT_TRUE(M.Calc(cmSteadyState)) << G.LastMessage();
  for (int i = 1; i <= M.Nstates; ++i) EXPECT_EQ(M.Error(i), Errors(i)) << M.ErrorDescription(i) << " of " << M.ErrorCompID(i);
}

// After a 10 % load step the governors' integral action brings both speed errors to zero: the
// transient's end is the fully trimmed steady state at that load, the power turbine at its
// demand, the gas generator at the speed the power-turbine governor demands. A steady state
// computed next starts from its inputs, not from the trims the transient reached: it is the one
// a model fresh from its design point gives at that load, the power turbine drooping below its
// demand.
TEST(GovernedTurboshaftSteadyState, TransientAfterALoadStepSettlesOnTheSteadyState) {
  const double Load = 1.1 * TGovernedDesign::Load;
  TGovernedModel T;
  ASSERT_TRUE(T.Loaded) << T.Why;
  ASSERT_TRUE(T.Design() && T.StartTransient()) << T.LastMessage();
  T.E.Load->Input2().SetValue(Load);
  while (T.Time < 60) ASSERT_TRUE(T.Step()) << "t = " << T.Time << ": " << T.LastMessage();
  const double Wf = T.Wf(), Ngg = T.Ngg(), Npt = T.Npt();
  EXPECT_NEAR(Npt, 100, 0.01);
  ExpectBalances(T, Load, 1e-4);

  ASSERT_TRUE(T.M.CalcSteadyState(false, false)) << T.LastMessage();
  ExpectBalances(T, Load, 1e-6);
  TGovernedModel D;
  ASSERT_TRUE(D.Loaded) << D.Why;
  ASSERT_TRUE(D.Design()) << D.LastMessage();
  ASSERT_TRUE(D.SteadyStateAtLoad(Load)) << D.LastMessage();
  EXPECT_TRUE(Near(T.Wf(), D.Wf(), 1e-6));
  EXPECT_TRUE(Near(T.Ngg(), D.Ngg(), 1e-6));
  EXPECT_TRUE(Near(T.Npt(), D.Npt(), 1e-6));
  EXPECT_LT(T.Npt(), 99);

  TGovernedModel S(true);
  ASSERT_TRUE(S.Loaded) << S.Why;
  ASSERT_TRUE(S.Design()) << S.LastMessage();
  ASSERT_TRUE(S.SteadyStateAtLoad(Load)) << S.LastMessage();
  ExpectBalances(S, Load, 1e-6);
  EXPECT_NEAR(S.E.Governor->NerrorPT, 0, 1e-6);
  EXPECT_NEAR(S.E.Governor->Nerror, 0, 1e-6);
  EXPECT_TRUE(Near(S.Wf(), Wf, 5e-3));
  EXPECT_TRUE(Near(S.Ngg(), Ngg, 5e-3));
  EXPECT_TRUE(Near(S.Npt(), Npt, 5e-3));
}

// Fully trimmed, the power turbine runs at its demand whatever the load.
TEST(GovernedTurboshaftSteadyState, FullyTrimmedLoadSeriesHoldsThePowerTurbineSpeed) {
  TGovernedModel G(true);
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  double Wf = 0;
  for (double P : {200e3, 800e3, 1500e3}) {
    SCOPED_TRACE(P);
    ASSERT_TRUE(G.SteadyStateAtLoad(P)) << G.LastMessage();
    ExpectBalances(G, P, 1e-6);
    EXPECT_NEAR(G.Npt(), 100, 1e-5);
    EXPECT_GT(G.Wf(), Wf);
    Wf = G.Wf();
  }
  ASSERT_TRUE(G.SteadyStateAtLoad(TGovernedDesign::Load)) << G.LastMessage();
  ExpectDesignState(G);
}

// The linear model of a governed point has both shaft speeds as states (the power turbine's
// imposed acceleration takes its power from the turbine's balance) and is stable, as the load
// step above settles.
TEST(GovernedTurboshaftSteadyState, LinearModelHasBothShaftsAndIsStable) {
  TGovernedModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  ASSERT_TRUE(G.SteadyStateAtLoad(1000e3)) << G.LastMessage();
  G.M.Options.ABCD.PowerSettingComp = "Governor";
  // A linear model has at most 50 outputs: the example's station conditions are left out.
  for (const char* C : {"Inlet", "Compressor", "Combustor", "GG turbine", "Power turbine", "Exhaust"})
    for (const char* Box : {"Owin", "Optin", "Ottin", "OHSin", "OCpGmRhoRin", "OGCin", "Owout",
                            "Owcin", "Optout", "Ottout", "OHSout", "OCpGmRhoRout", "OGCout",
                            "Opsout", "Otsout", "Omach", "Ov", "Oa", "ONGVflowPTdata",
                            "OHSNGVexit", "OCpGmRhoRngvexit", "OGCngvexit", "Othroat"})
      if (auto* B = dynamic_cast<TCheckFld*>(G.M.FindVyncompform(C)->FindNumFld(Box)))
        B->SetChecked(false);
  ASSERT_TRUE(G.M.GenerateABCD(cmSteadyState)) << G.LastMessage();
  const TABCDModel& L = *G.M.ABCD;
  ASSERT_EQ(L.N_ABCDstates, 2);
  const double Trace = L.A(1, 1) + L.A(2, 2);
  const double Det = L.A(1, 1) * L.A(2, 2) - L.A(1, 2) * L.A(2, 1);
  EXPECT_LT(Trace, 0);
  EXPECT_GT(Det, 0);
  ExpectBalances(G, 1000e3, 1e-6);  // back at its point
}

// Nothing governs or loads the recuperated engine's power turbine but its own take-off: its speed
// stays where it was, and what it delivers beyond the take-off is its surplus, counted in the
// model's shaft power output.
TEST(FreePowerTurbineSteadyState, HeldSpeedCountsTheSurplusAsShaftPower) {
  TExampleModel G;
  TRecupTurboshaft E;
  ASSERT_TRUE(LoadRecupTurboshaft(G.M, E, G.Why)) << G.Why;
  G.M.Options.IterOptions.Acrcy = 1e-9;
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  E.FuelCtrl->Input1().SetValue(0.8 * TRecupDesign::Wf);
  ASSERT_TRUE(G.M.CalcSteadyState(false, false)) << G.LastMessage();
  const TTurbin& PT = *E.PowerTurbine;
  EXPECT_LT(PT.Shaft->istate, 0);  // no speed state
  EXPECT_NEAR(PT.Shaft->Nperc, 100, 1e-9);
  const double Delivered = PT.ETAm().Value() * PT.dHWadiab;
  EXPECT_LT(Delivered, 0.9 * PT.PTOdes().Value());
  EXPECT_TRUE(Near(PT.SurplusPower, Delivered - PT.PWexternalload, 1e-12));
  EXPECT_TRUE(Near(G.M.ShaftPowerOutTotal, Delivered, 1e-12));
}

}  // namespace
}  // namespace vyn::turboshaft
