// The smallest engine that solves, inlet -> duct -> nozzle, through the run drivers and the
// model's solver: a design point that sizes the nozzle, and off-design steady states with the
// nozzle choked and unchoked, against the isentropic flow through the sized throat; the model's
// thrust, drag and flow sums; and an evaluation that allocates nothing.
#include <gtest/gtest.h>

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

TEST(InletDuctNozzle, RamFlowHotterThan3000KAtMach9) {
  // A ram engine at 30 km, sized at Mach 6 (Tt about 1860 K) and flown at Mach 9 (Tt about
  // 3900 K). The inlet and the duct are adiabatic: the duct exit keeps the flight's total
  // enthalpy and has the temperature of that enthalpy. The convergent nozzle chokes: its throat is sonic, colder
  // than the total, and the energy equation Ht = h(Ts) + V^2/2 holds there.
  TInletDuctNozzle E;
  E.Inlet.RRdes().SetValue(1);
  E.Duct.dprel1des().SetValue(0);
  TInletDuctNozzle::SetFlight(E.Flight.Design, 30000, 6);
  TInletDuctNozzle::SetFlight(E.Flight.OffDesign, 30000, 6);
  ASSERT_TRUE(E.Design()) << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
  for (const double Mach : {6.0, 9.0}) {
    SCOPED_TRACE(Mach);
    ASSERT_TRUE(E.SteadyState(30000, Mach))
        << (E.Msgs->Messages().empty() ? "" : E.Msgs->Messages().back().Text);
    const TAmbConditions& A = E.Flight.AmbConditions();
    // The flight's total temperature: the ideal-gas relation of the flight conditions.
    EXPECT_TRUE(Near(A.Tt, 226.65 * (1 + 0.2 * Mach * Mach), 1e-9));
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
