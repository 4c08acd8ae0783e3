// The sample turbojet as a whole engine: the design point and an off-design steady-state series
// down a fuel flow line on the example maps, checked against the conservation of mass, energy and
// shaft power; and a Monte Carlo series of 1000 steady-state points with a drawn ambient
// temperature offset.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "combustorfixture.h"
#include "gaspathfixture.h"
#include "nearref.h"
#include "tests/model/outputcolumns.h"
#include "tests/model/outputfixture.h"
#include "turbojetexample.h"

namespace vyn::turbojet {
namespace {

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;
using gaspathtest::Near;

// The turbojet on a model of its own, its project focused on the steady-state case.
struct TTurbojetModel : gaspathtest::TGasPathModel {
  modeltest::TProjectTree Tree;
  TTurbojet E = BuildTurbojet(M);
  TTurbojetModel() {
    M.SetFocusedXmlNode(Tree.Case("Steady-State"));
    M.Options.IterOptions.Acrcy = 1e-7;
    // The fuel enters at the reference temperature of its heating value.
    E.Combustor->Tfueldes().SetValue(298.15);
    E.Combustor->Tfuel().SetValue(298.15);
  }
  std::string LastMessage() {
    return Msgs->Messages().empty() ? std::string() : Msgs->Messages().back().Text;
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState(double Wf) {
    E.FuelCtrl->Input1().SetValue(Wf);
    return M.CalcSteadyState(false, false);
  }
};

// Mass, energy and shaft power of the whole engine at a converged point. Energy: the air entering
// the compressor and the fuel (Jet A at 298.15 K: its formation enthalpy from its heating value
// and H/C ratio) leave as the gas entering the nozzle and the spool's mechanical loss.
// A bleed of the compressor (Bleed) returns to the gas path in the turbine.
void ExpectBalancesClosed(const TTurbojet& E, double Tol, const TBleed* Bleed = nullptr) {
  const TGasconditions& In = E.Compressor->In1;
  const TGasconditions& Out = E.Nozzle->In1;
  const double Wf = E.Combustor->Wf;
  EXPECT_TRUE(Near(Out.W, In.W + Wf, Tol)) << "mass";
  const double Qfuel = Wf * FuelFormationEnthalpy(1.9167, 43031000);
  const double MechLoss = (1 - E.Turbine->ETAm().Value()) * E.Turbine->dHWadiab;
  const double Heat = Wf * 43031000;
  EXPECT_NEAR(EnthalpyFlux(In) + Qfuel, EnthalpyFlux(Out) + MechLoss, Tol * Heat) << "energy";
  // The compressor's power is the enthalpy it adds to its exit flow and its bleed; the spool
  // passes the turbine's less the mechanical loss to it.
  const TComprform& C = *E.Compressor;
  const TGasconditions* B = Bleed ? &Bleed->BleedFlowConditions : nullptr;
  const double BleedPower = B ? B->W * (B->H - C.In1.H) : 0;
  EXPECT_TRUE(Near(C.dHWadiab, C.Out1.W * (C.Out1.H - C.In1.H) + BleedPower, 1e-9))
      << "compressor power";
  EXPECT_TRUE(Near(E.Turbine->ETAm().Value() * E.Turbine->dHWadiab, C.dHWadiab, Tol))
      << "shaft power";
}

TEST(Turbojet, DesignPointClosesMassEnergyAndShaftPower) {
  TTurbojetModel J;
  ASSERT_TRUE(J.Design()) << J.LastMessage();
  const TTurbojet& E = J.E;
  using D = TTurbojetDesign;
  EXPECT_TRUE(Near(E.Compressor->Out1.Pt / E.Compressor->In1.Pt, D::PRc, 1e-12));
  EXPECT_TRUE(Near(E.Combustor->Wf, D::Wf, 1e-12));
  EXPECT_TRUE(Near(E.Turbine->In1.Pt, E.Compressor->Out1.Pt * (1 - D::dPrelBurner), 1e-9));
  ExpectBalancesClosed(E, 1e-6);
  // The design pressure ratio found is the expansion's.
  EXPECT_TRUE(Near(E.Turbine->PR, E.Turbine->In1.Pt / E.Turbine->Out1.Pt, 1e-12));
  EXPECT_GT(E.Turbine->PR, 2);
  EXPECT_NEAR(E.Turbine->ETA, D::ETAt, 1e-9);
  // The off-design states and errors are defined: inlet flow, rotor speed, two map betas against
  // two map flows, the power balance and the nozzle flow.
  EXPECT_EQ(J.M.Nstates, 4);
  EXPECT_EQ(J.M.Nerrors, 4);
}

// The outputs of a converged point that writes no table row (as the programming interface runs
// it) are those of the completed stations, not of the last pass before their completion: every
// station's specific heat and entropy its own; its density the ideal gas's where the point
// calculates its static conditions and no value (NaN, never 0) where it does not; the nozzle
// throat's static enthalpy the total enthalpy less the jet's kinetic energy.
TEST(Turbojet, OutputsOfAPointWithoutTableRowAreThoseOfItsStations) {
  TTurbojetModel J;
  const TTurbojet& E = J.E;
  for (TVyncompform* F : std::initializer_list<TVyncompform*>{E.Compressor, E.Combustor, E.Turbine})
    for (const char* Box : {"OHSout", "OCpGmRhoRout"})
      dynamic_cast<TCheckFld&>(*F->FindComponent(Box)).SetChecked(true);
  dynamic_cast<TCheckFld&>(*E.Nozzle->FindComponent("Othroat")).SetChecked(true);
  ASSERT_TRUE(J.Design()) << J.LastMessage();
  const auto Output = [&J](const std::string& Name) {
    const int i = J.M.OutputDataArrayIndex(Name);
    EXPECT_GE(i, 0) << Name;
    return i < 0 ? -1.0 : J.M.OutputDataValues[std::size_t(i)] * J.M.OutputDataScales[std::size_t(i)];
  };
  const std::pair<const char*, const TGasconditions*> Stations[] = {
      {"3", &E.Compressor->Out1}, {"4", &E.Combustor->Out1}, {"5", &E.Turbine->Out1}};
  for (const auto& [St, GC] : Stations) {
    SCOPED_TRACE(St);
    const std::string N(St);
    EXPECT_TRUE(Near(Output("Cp" + N), FCp(GC->Tt, GC->Composition), 1e-9));
    EXPECT_TRUE(Near(Output("S" + N), FS(GC->Tt, GC->Pt, GC->Composition), 1e-9));
    if (GC->Ts > 0)
      EXPECT_TRUE(Near(Output("Rho" + N), GC->Ps / (FR(GC->Composition) * GC->Ts), 1e-9));
    else
      EXPECT_TRUE(std::isnan(Output("Rho" + N))) << "no statics at the station";
  }
  const TGasconditions& Throat = E.Nozzle->Throat;
  EXPECT_TRUE(Near(Output("HS8"), E.Nozzle->In1.H - Throat.V * Throat.V / 2, 1e-6));
  EXPECT_TRUE(Near(Output("HS8"), FH(Throat.Ts, Throat.Composition), 1e-6));
}

TEST(Turbojet, SteadyStatesDownAFuelFlowLine) {
  TTurbojetModel J;
  ASSERT_TRUE(J.Design()) << J.LastMessage();
  const TTurbojet& E = J.E;
  double Nprev = E.Compressor->N, Tt4prev = E.Turbine->In1.Tt, FGprev = J.M.FGtotal,
         PRprev = E.Compressor->PR;
  for (double Frac : {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6}) {
    const double Wf = Frac * TTurbojetDesign::Wf;
    SCOPED_TRACE(Wf);
    ASSERT_TRUE(J.SteadyState(Wf)) << J.LastMessage();
    for (int i = 1; i <= J.M.Nerrors; ++i) EXPECT_LT(std::abs(J.M.Error(i)), 1e-7);
    EXPECT_TRUE(Near(E.Combustor->Wf, Wf, 1e-12));
    ExpectBalancesClosed(E, 1e-6);
    if (Frac == 1.0) {
      // The design point again.
      EXPECT_TRUE(Near(E.Compressor->N, TTurbojetDesign::Ndes, 1e-5));
      EXPECT_TRUE(Near(E.Compressor->PR, TTurbojetDesign::PRc, 1e-5));
    } else {
      // Less fuel: slower, cooler, a lower pressure ratio and less thrust.
      EXPECT_LT(E.Compressor->N, Nprev);
      EXPECT_LT(E.Turbine->In1.Tt, Tt4prev);
      EXPECT_LT(E.Compressor->PR, PRprev);
      EXPECT_LT(J.M.FGtotal, FGprev);
    }
    Nprev = E.Compressor->N;
    Tt4prev = E.Turbine->In1.Tt;
    FGprev = J.M.FGtotal;
    PRprev = E.Compressor->PR;
  }
}

// A design exit temperature beyond what the air can reach (about 2550 K here): the combustor
// burns the stoichiometric fuel flow and no more, says so, and the engine behind it designs on
// the stoichiometric products (whose dissociation the nozzle takes).
TEST(Turbojet, DesignExitTemperatureBeyondTheReachableIsLimitedToIt) {
  for (const double Asked : {2600.0, 3200.0}) {
    SCOPED_TRACE(Asked);
    TTurbojetModel J;
    J.E.Combustor->DesSpecOpt().SetItemIndex(cpstTIT);
    J.E.Combustor->Texitdes().SetValue(Asked);
    ASSERT_TRUE(J.Design()) << J.LastMessage();
    const TCombustor& C = *J.E.Combustor;
    EXPECT_NEAR(C.Wf, C.Wfstoich, 1e-9 * C.Wfstoich);
    EXPECT_GT(C.Out1.Tt, 2400);
    EXPECT_LT(C.Out1.Tt, Asked);
    EXPECT_TRUE(gaspathtest::Said(*J.Msgs, "exceeds the highest reachable exit temperature"));
    EXPECT_NE(J.M.OPointComment.find("Ttexit limited! "), std::string::npos);
    ExpectBalancesClosed(J.E, 1e-6);
  }
}

// The jet of a hot engine (the combustor asked for 3200 K burns the stoichiometric fuel flow: about
// 2280 K at the nozzle, where the products are partly dissociated) leaves the nozzle in one state
// of its gas. The convergent nozzle is choked and its exit is its throat: one plane, one state.
// Adiabatic, it keeps the entry's total enthalpy (formation included); the exit's flow, speed of
// sound and entropy follow from its own composition, temperatures and pressures, and the entropy
// is the entry's for an ideal nozzle, above it for one with a velocity coefficient below 1.
TEST(Turbojet, HotJetLeavesTheNozzleInOneState) {
  for (const double CV : {1.0, 0.98}) {
    SCOPED_TRACE(CV);
    TTurbojetModel J;
    J.E.Combustor->DesSpecOpt().SetItemIndex(cpstTIT);
    J.E.Combustor->Texitdes().SetValue(3200);
    J.E.Nozzle->Cvjet().SetValue(CV);
    ASSERT_TRUE(J.Design()) << J.LastMessage();
    const TExhNozzleForm& N = *J.E.Nozzle;
    const TGasconditions &In = N.In1, &Throat = N.Throat, &Exit = N.Out1;
    ASSERT_GT(In.Tt, 2200);
    ASSERT_NEAR(Exit.Mach, 1, 1e-6);
    const TGasComposition& X = Exit.Composition;
    const double Href = 1200 * In.Tt;  // J/kg: the scale of the enthalpies compared
    EXPECT_NEAR(FH(Exit.Tt, X), FH(In.Tt, In.Composition), 1e-6 * Href) << "total enthalpy";
    EXPECT_NEAR(FH(Exit.Ts, X) + Exit.V * Exit.V / 2, FH(Exit.Tt, X), 1e-6 * Href) << "static + jet";
    EXPECT_TRUE(Near(Exit.Wgas, Exit.Ps / (FR(X) * Exit.Ts) * Exit.V * Exit.A, 1e-6)) << "continuity";
    EXPECT_TRUE(Near(Exit.Mach, Exit.V / FCs(Exit.Ts, X), 1e-6)) << "Mach";
    EXPECT_TRUE(Near(Exit.Tt, Throat.Tt, 1e-9)) << "TT9 against TT8";
    EXPECT_TRUE(Near(Exit.Ts, Throat.Ts, 1e-9)) << "TS9 against TS8";
    const double S = FS(Exit.Tt, Exit.Pt, X), Sin = FS(In.Tt, In.Pt, In.Composition);
    EXPECT_NEAR(Exit.S, S, 1e-9 * std::abs(S)) << "entropy of the exit state";
    EXPECT_NEAR(FS(Exit.Ts, Exit.Ps, X), S, 1e-6 * std::abs(S)) << "statics and totals on one isentrope";
    if (CV == 1)
      EXPECT_NEAR(S, Sin, 1e-6 * std::abs(S)) << "entropy against the entry";
    else
      EXPECT_GT(S, Sin + 1) << "entropy against the entry";
  }
}

// The turbine cooled with air bled at the compressor exit: 40 % of the bleed through the NGVs
// (mixed before the rotor), and two rotor cooling flows of 30 % each, one supplied at the bleed's
// pressure and pumped to a radius of 0.3 m, one supplied at the turbine exit pressure at the axis.
struct TCooledTurbojet : TTurbojetModel {
  static constexpr double BleedFraction = 0.1, Radius = 0.3;
  TCooledTurbojet() {
    TNumGrid& B = E.Compressor->BleedsGrid();
    B.SetCells(1, 1, "Fraction constant");
    B.SetDValues(3, 1, BleedFraction);
    B.SetDValues(4, 1, 1);  // at the exit conditions
    TNumGrid& NGV = E.Turbine->NGVCoolingFlowGrid();
    NGV.SetDValues(1, 1, 1);
    NGV.SetDValues(2, 1, 0.4);
    NGV.SetDValues(3, 1, 1);
    TNumGrid& R = E.Turbine->CoolingFlowsGrid();
    R.SetRowCount(3);
    const double Rows[2][6] = {{1, 1, 0.3, 0.5, 1, Radius}, {2, 1, 0.3, 0, 0, 0}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 6; ++c) R.SetDValues(c, r + 1, Rows[r][c]);
  }
};

TEST(Turbojet, CoolingFlowsKeepMassEnergyAndShaftPower) {
  TCooledTurbojet J;
  ASSERT_TRUE(J.Design()) << J.LastMessage();
  const TTurbojet& E = J.E;
  const TTurbin& T = *E.Turbine;
  const TBleed* B = J.M.GetBleedbyNr(1);
  ASSERT_NE(B, nullptr);
  const double Wb = B->BleedFlowConditions.W, Hb = B->BleedFlowConditions.H;
  EXPECT_TRUE(Near(Wb, TCooledTurbojet::BleedFraction * E.Compressor->In1.W, 1e-12));
  // The NGV flow mixes into the rotor's entry; all of it and both rotor flows reach the exit.
  EXPECT_TRUE(Near(T.Wcl_NGV, 0.4 * Wb, 1e-12));
  EXPECT_TRUE(Near(T.NGVexit.W, T.In1.W + 0.4 * Wb, 1e-12));
  EXPECT_TRUE(Near(T.NGVexit.W * T.NGVexit.H, T.In1.W * T.In1.H + 0.4 * Wb * Hb, 1e-12));
  EXPECT_LT(T.NGVexit.Tt, T.In1.Tt);
  EXPECT_TRUE(Near(T.Wcltot, 0.6 * Wb, 1e-12));
  EXPECT_TRUE(Near(T.Wclefftot, 0.15 * Wb, 1e-12));
  EXPECT_TRUE(Near(T.Out1.W, T.In1.W + Wb, 1e-12));
  ASSERT_EQ(T.CoolingFlows.size(), 2u);
  const TCoolingFlow &Pumped = T.CoolingFlows[0], &AtExit = T.CoolingFlows[1];
  // Pumping work w = (omega r)^2 / 2 per kg of the flow pumped to r; none on the axis.
  const double Omega = T.N * std::numbers::pi / 30;
  const double w = Omega * TCooledTurbojet::Radius * Omega * TCooledTurbojet::Radius / 2;
  EXPECT_TRUE(Near(Pumped.dHWkincl, 0.3 * Wb * w, 1e-12));
  EXPECT_EQ(AtExit.dHWkincl, 0);
  EXPECT_TRUE(Near(T.WHclintot, 0.6 * Wb * Hb + 0.3 * Wb * w, 1e-12));
  // Supplied at the bleed's pressure, the flow expands over the bleed-to-exit pressure ratio; at
  // the exit pressure it delivers nothing.
  EXPECT_TRUE(Near(Pumped.PRcl, B->BleedFlowConditions.Pt / T.Out1.Pt, 1e-9));
  EXPECT_GT(Pumped.dHWcl, 0);
  EXPECT_EQ(AtExit.PRcl, 1);
  EXPECT_NEAR(AtExit.dHWcl, 0, 1e-9 * T.dHWadiab);
  ExpectBalancesClosed(E, 1e-6, B);
  // Off design down the fuel line the same.
  for (double Frac : {0.9, 0.7}) {
    ASSERT_TRUE(J.SteadyState(Frac * TTurbojetDesign::Wf)) << J.LastMessage();
    ExpectBalancesClosed(E, 1e-6, B);
    EXPECT_TRUE(Near(T.Wcltot, 0.6 * B->BleedFlowConditions.W, 1e-12));
  }
}

// A bleed used beyond its flow, or one that does not exist, stops the run at its start.
TEST(Turbojet, CoolingFlowsOverusingOrMissingTheirBleedStopTheRun) {
  struct TCase {
    double NGVFraction;
    int RotorBleed;
    const char* Said;
  };
  for (const TCase& K : {TCase{0.6, 1, "Sum of fractions used of bleed nr. 1"},
                         TCase{0.4, 7, "Bleed nr. 7 does not exist"}}) {
    SCOPED_TRACE(K.Said);
    TCooledTurbojet J;
    J.E.Turbine->NGVCoolingFlowGrid().SetDValues(2, 1, K.NGVFraction);
    J.E.Turbine->CoolingFlowsGrid().SetDValues(1, 2, K.RotorBleed);
    EXPECT_FALSE(J.Design());
    EXPECT_NE(J.LastMessage().find(K.Said), std::string::npos) << J.LastMessage();
  }
}

// A design pressure ratio of 1 leaves the map-less mode no nozzle area: the design point fails
// instead of leaving the area unset.
TEST(Turbojet, TurbineDesignWithoutNozzleAreaFails) {
  TTurbojetModel J;
  J.E.Turbine->PdelivRadioGrpFld().SetItemIndex(TTurbin::pdPR);
  J.E.Turbine->PdelivNumFld().SetValue(1);
  EXPECT_FALSE(J.Prepare(cmDesign) && J.M.Calc(cmDesign));
  EXPECT_NE(J.LastMessage().find("Turbine effective nozzle area not found"), std::string::npos)
      << J.LastMessage();
}

// What the design point was made from is what the fields hold, not how they show it: a field
// shown to other places or in another unit after the design point leaves it standing (the next
// run calculates no design point anew), a new value does not.
TEST(Turbojet, TheDesignPointStandsWhileItsInputsOnlyShowDifferently) {
  TCooledTurbojet J;
  ASSERT_TRUE(J.Design()) << J.LastMessage();
  const std::uint64_t Made = J.M.DesignPointSource();
  TNumFld& Wfdes = J.E.FuelCtrl->Input1des();
  Wfdes.SetDecimals(6);
  Wfdes.SetParType(ptNone);
  EXPECT_EQ(J.M.DesignPointSource(), Made) << "a field shown differently";
  const TBleed* B = J.M.GetBleedbyNr(1);
  ASSERT_TRUE(J.SteadyState(0.9 * TTurbojetDesign::Wf)) << J.LastMessage();
  EXPECT_EQ(J.M.GetBleedbyNr(1), B) << "the steady state calculated the design point anew";
  Wfdes.SetValue(Wfdes.Value() + 0.01);
  EXPECT_NE(J.M.DesignPointSource(), Made) << "a design input given another value";
}

}  // namespace
}  // namespace vyn::turbojet

namespace vyn::modeltest {
namespace {

// The example project examples/turbojet.xml read through the project reader: its design point
// is the engine's of the builder and closes mass, energy and shaft power; a steady state down the
// fuel line converges from it.
TEST(TurbojetExample, ProjectFileDesignPointConverges) {
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "DP")) << Why;
  const turbojet::TTurbojet& E = Example.Engine;
  // The fuel enters at the reference temperature of its heating value (the energy reference);
  // the balances are checked to 1e-6 at the accuracy of the engine tests.
  E.Combustor->Tfueldes().SetValue(298.15);
  E.Combustor->Tfuel().SetValue(298.15);
  B.M.Options.IterOptions.Acrcy = 1e-7;
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true))
      << B.M.LastErrorMessage << (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
  using D = turbojet::TTurbojetDesign;
  EXPECT_TRUE(gaspathtest::Near(E.Compressor->In1.W, D::W, 1e-12));
  EXPECT_TRUE(gaspathtest::Near(E.Compressor->PR, D::PRc, 1e-12));
  EXPECT_TRUE(gaspathtest::Near(E.Combustor->Wf, D::Wf, 1e-12));
  EXPECT_TRUE(gaspathtest::Near(E.Turbine->ETA, D::ETAt, 1e-9));
  turbojet::ExpectBalancesClosed(E, 1e-6);
  E.FuelCtrl->Input1().SetValue(0.9 * D::Wf);
  ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
  EXPECT_LT(E.Compressor->PR, D::PRc);
}

// A Monte Carlo series on a whole engine: 1000 steady-state points of the sample turbojet with a
// drawn ambient temperature offset all converge.
TEST(CaseCtrlTurbojet, MonteCarloSeriesOf1000Points) {
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  if (!LoadTurbojetExample(B.M, Example, Why)) GTEST_SKIP() << Why;
  TMonteCarloSeriesCaseCtrlForm& C = AddTemperatureMonteCarlo(B);
  ASSERT_EQ(C.TransGrid().RowCount(), 1001);
  B.M.Transient_or_StStSeriesCalc(cmStStSeries, false, false, false, false);
  // One row per converged point, numbered 1 .. 1000 (the design point's row has no number).
  TVynTable& T = B.M.OutputDataModule->StStOutputTable;
  ASSERT_TRUE(T.Active() || T.Open());
  const int Point = T.FindField("Point"), Comment = T.FindField("Comment");
  int Converged = 0;
  for (T.First(); !T.Eof(); T.Next())
    if (!T.IsNull(Point) && T.AsString(Comment).find(" - ") == std::string::npos) ++Converged;
  EXPECT_EQ(Converged, 1000);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

// The first run of the example project right after it was opened writes every output of the run
// into the result table: opening defines the table before any run, from the loaded engine's
// outputs, so the run finds all its columns and warns of no missing field.
TEST(TurbojetExample, FirstRunOfOpenedProjectFillsItsTable) {
  TTableFolders Folders;
  TModelBuilder B;
  engineexample::RegisterEngineClasses();
  ASSERT_TRUE(B.M.OpenProjectFile(TurbojetExampleFile())) << B.M.LastLoadError;
  ASSERT_TRUE(B.M.OutputDataModule->TablesDefined());
  B.M.SetSimerror(seNone);
  B.M.RunSimulationExecute(false, false, false, false);
  ASSERT_EQ(B.M.SimError(), seNone);
  ASSERT_GE(B.M.CalcMode, cmDesign);
  for (const TMessageRecord& R : B.Msgs->Messages())
    EXPECT_EQ(R.Text.find("table fields not found"), std::string::npos) << R.Text;
  EXPECT_EQ(OutputsMissingInLastRow(B.M, B.M.OutputDataModule->StStOutputTable), "");
  EXPECT_GT(B.M.OutputDataNames.size(), 0u);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

// The compressor's surge margin at the design point is the same whichever run computes that
// point: the design point case, which needs no off-design maps, and the design point a steady
// state starts from. The example's map gives 17.41 % there (the margin the later rows showed while
// the first design point row of a session showed 0).
TEST(TurbojetExample, DesignPointSurgeMarginIsTheSameInEveryRun) {
  TTableFolders Folders;
  TModelBuilder B;
  engineexample::RegisterEngineClasses();
  ASSERT_TRUE(B.M.OpenProjectFile(TurbojetExampleFile())) << B.M.LastLoadError;
  for (const char* Case : {"DP", "SS", "DP"}) {
    ASSERT_TRUE(B.M.SelectXmlNode(TModelform::FindXmlTreeNode(B.M.RefModelNode(), "Case", "ID", Case)))
        << Case;
    B.M.SetSimerror(seNone);
    B.M.RunSimulationExecute(false, false, false, false);
    ASSERT_EQ(B.M.SimError(), seNone) << Case;
  }
  TVynTable& T = B.M.OutputDataModule->StStOutputTable;
  ASSERT_TRUE(T.Active() || T.Open());
  const int SM = T.FindField("SM_c"), Comment = T.FindField("Comment");
  ASSERT_GE(SM, 0);
  std::vector<double> DesignPoints;
  for (T.First(); !T.Eof(); T.Next())
    if (T.AsString(Comment) == "Design Point") DesignPoints.push_back(T.AsFloat(SM));
  ASSERT_EQ(DesignPoints.size(), 3u);  // the case, the steady state's, the case again
  EXPECT_NEAR(DesignPoints[0], 17.41, 0.005);
  EXPECT_DOUBLE_EQ(DesignPoints[1], DesignPoints[0]);
  EXPECT_DOUBLE_EQ(DesignPoints[2], DesignPoints[0]);
}

}  // namespace
}  // namespace vyn::modeltest
