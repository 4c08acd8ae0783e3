// The power-turbine governor over the gas generator governor ("None" leaves the gas generator
// governor's fuel flow; "Ndem_gg" moves the corrected demand with the demand) and the lift-system
// main fuel control's fan speed demand worked by hand from its formula.
#include <gtest/gtest.h>

#include <cmath>

#include "enginefixture.h"
#include "govfixture.h"

namespace vyn::govtest {
namespace {

// The stub engine with a second, fixed-speed shaft "2" standing for the power turbine.
struct TPTShaft : TGovernedShaft {
  TPTShaft() {
    Rotor.Rotors.push_back({"2"});
    Rotor.Rotor("2").Free = false;
  }
  TPTctrlForm& AddPTGovernor(TPTGovOutput Output) {
    auto& G = static_cast<TPTctrlForm&>(AddGovernor("TPTctrlForm", "0.02", "0.0001", "0", "0"));
    G.PTshaftID().SetText("2");
    G.PTGovOpt().SetItemIndex(Output);
    return G;
  }
};

TEST(PTGovernor, NoneLeavesTheGasGeneratorGovernorsFuelFlow) {
  TGovernedShaft Ref;
  TGovctrlForm& GG = Ref.AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
  TPTShaft G;
  TPTctrlForm& PT = G.AddPTGovernor(ptgoNone);
  PT.PTGovGrid().SetRowCount(1);  // no PT schedule: it is not read
  for (TGovernedShaft* S : {static_cast<TGovernedShaft*>(&Ref), static_cast<TGovernedShaft*>(&G)}) {
    ASSERT_TRUE(S->Design()) << S->Msgs->Messages().back().Text;
    S->Load.Input2().SetValue(S->Turb.Kp * 0.38);
    ASSERT_TRUE(S->SteadyState()) << S->M.LastErrorMessage;
  }
  EXPECT_EQ(PT.Wf_ctrl, GG.Wf_ctrl);
  EXPECT_EQ(G.Nperc(), Ref.Nperc());
  EXPECT_EQ(PT.SF_FBPT, 1);
  EXPECT_EQ(PT.FBPT, 0);
}

TEST(PTGovernor, GasGeneratorDemandOutputMovesTheCorrectedDemandToo) {
  TPTShaft G;
  TPTctrlForm& PT = G.AddPTGovernor(ptgoNdem_gg);
  PT.CorrectedN_in_gov_and_acdecsched().SetChecked(true);
  G.SetRows(PT.PTGovGrid(), {{"0", "2", "100", "0", "0"}, {"200", "2", "100", "0", "0"}});
  G.Rotor.Tcorr = 310;  // the gas generator runs warm: corrected and physical speeds differ
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  const double NdemDes = PT.Ndem;
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  G.Rotor.Rotor("2").Nperc = 99;  // the power turbine 1 % slow
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  // Droop 2 per % of the schedule's 100 at design: the demand rises by 2 % of its design value.
  EXPECT_NEAR(PT.NerrorPT, 1, 1e-12);
  EXPECT_NEAR(PT.FBPT, NdemDes * 1.02, 1e-9);
  EXPECT_EQ(PT.Ndem, PT.FBPT);
  EXPECT_DOUBLE_EQ(PT.Ncdem, PT.FBPT / std::sqrt(310 / 288.15));
}

// ---- the lift-system main fuel control's fan speed demand ---------------------------------------

TEST(LiftSystemMainFuelControl, FanSpeedDemandFromPLAPressureAndMach) {
  TBurnerClasses Burner;
  TGovClasses Classes;
  TGasPathModel G;
  gaspathtest::TFixedFlightConditions Fc;
  G.M.FlightConditions = &Fc;
  auto& F = TGasPathModel::Form<TSTOVLFADECMainFuelCtrlForm>(
      G.Add("Fadec", "TSTOVLFADECMainFuelCtrlForm", {ltCtrlout}));
  struct TCase {
    const char* Name;
    double PLA, Tt2, Pt2, Mach, SqrtTheta;
    double Ndem, Ncdem;
  };
  // Military speed 100 - (Tt2 - 288.15)/10; idle 43 at or above 101325 Pa, rising linearly to 100
  // at 20000 Pa; from Mach 0.98 to 1.4 idle moves to military; demand = idle + (mil - idle)
  // sqrt((PLA - 20)/66), PLA raised to 20 from above 10, nothing at 10 or below; the physical
  // demand Ncdem sqrt(theta) is held within 43 .. 103.2.
  const TCase Cases[] = {
      {"PLA 10: floor", 10, 288.15, 101325, 0, 1, 43, 43},
      {"PLA 15: idle", 15, 288.15, 101325, 0, 1, 43, 43},
      {"PLA 15 at 20000 Pa: idle is military", 15, 288.15, 20000, 0, 1, 100, 100},
      {"PLA 15 at Mach 1.19: idle halfway", 15, 288.15, 101325, 1.19, 1, 71.5, 71.5},
      {"PLA 53 at Mach 1.5", 53, 288.15, 101325, 1.5, 1, 100, 100},
      {"PLA 86 warm", 86, 318.15, 101325, 0, 1, 97, 97},
      {"PLA 53", 53, 288.15, 101325, 0, 1, 43 + 57 * std::sqrt(0.5), 43 + 57 * std::sqrt(0.5)},
      {"PLA 86 cold: ceiling", 86, 288.15, 101325, 0, 1.1, 103.2, 103.2 / 1.1},
  };
  for (const TCase& C : Cases) {
    Fc.Set(101325, 288.15, C.Mach);
    F.PLAactual = C.PLA;
    F.Tcorrsens = C.Tt2;
    F.Pt2sens = C.Pt2;
    F.SqrtTheta = C.SqrtTheta;
    ASSERT_TRUE(F.CalculateNdem_from_PLAactual(cmSteadyState));
    EXPECT_NEAR(F.Ndem, C.Ndem, 1e-12) << C.Name;
    EXPECT_NEAR(F.Ncdem, C.Ncdem, 1e-12) << C.Name;
  }
}

}  // namespace
}  // namespace vyn::govtest
