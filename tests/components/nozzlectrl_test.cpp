// The exhaust nozzle controls: binding to the nozzle and the design inputs, and the variable
// nozzle's actuator moving the position on its ramp until the demand lies within the free play.
#include <gtest/gtest.h>

#include "components/controls/clutch.h"
#include "components/controls/nozzlectrl.h"
#include "model/project/loadedvalues.h"
#include "enginefixture.h"
#include "govfixture.h"

namespace vyn::govtest {
namespace {

// The governed stub engine with an exhaust nozzle behind the turbine and a nozzle control of
// class Class on it.
struct TNozzleCtrlModel : TGovernedShaft {
  gaspathtest::TFixedFlightConditions Fc;
  TVyncomp& NozPanel = Add("Nozzle", "TExhNozzleForm", {ltIn1, ltCtrlin});
  TExhNozzleForm& Noz = Form<TExhNozzleForm>(NozPanel);
  TVyncomp* CtrlPanel = nullptr;
  TGovctrlForm* Gov = nullptr;
  explicit TNozzleCtrlModel(const char* Class) {
    M.FlightConditions = &Fc;
    Fc.Set(1e5, 288.15, 0);
    Link(TurbPanel, ltOut1, NozPanel, ltIn1, 5);
    Noz.ModelOpt().SetItemIndex(1);  // variable area
    Noz.NoWErrEq().SetChecked(true);  // the stub source has no flow state
    CtrlPanel = &Add("NozCtrl", Class, {ltCtrlout});
    Link(*CtrlPanel, ltCtrlout, NozPanel, ltCtrlin);
    Gov = &AddGovernor("TGovctrlForm", "0.02", "0.0001", "0", "0");
  }
  template <class T>
  T& Ctrl() {
    return Form<T>(*CtrlPanel);
  }
};

TEST(NozzleControl, BindsToItsNozzleAndTakesItsDesignAreaRatio) {
  TNozzleCtrlModel G("TNozzleCtrlForm");
  auto& C = G.Ctrl<TNozzleCtrlForm>();
  C.Input1des().SetValue(0.7);  // the design throat area is always the nozzle's own
  C.Input2des().SetValue(1.2);
  G.Noz.Aratiodes().SetValue(1.3);
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  EXPECT_EQ(C.TheNozzle, &G.Noz);
  EXPECT_EQ(C.Input1valdes, 1);
  EXPECT_EQ(C.Input2valdes, 1.3);
  // The run shows the nozzle's design in the design inputs, and a save stores what they held
  // (the run had changed the stored inputs).
  EXPECT_EQ(C.Input2des().Value(), 1.3);
  double Stored1 = 0, Stored2 = 0;
  G.M.LoadedValues->WithValuesBeforeRuns([&] {
    Stored1 = C.Input1des().Value();
    Stored2 = C.Input2des().Value();
  });
  EXPECT_EQ(Stored1, 0.7);
  EXPECT_EQ(Stored2, 1.2);
  EXPECT_FALSE(C.NozzleCtrlAreaRatioControl());

  // Linked to something that is no nozzle: refused at the run start.
  TNozzleCtrlModel Bad("TNozzleCtrlForm");
  Bad.NozPanel.GetLink(ltCtrlin)->Unlink();
  Bad.NozPanel.Cctrl = nullptr;
  Bad.CtrlPanel->Unlink();
  Bad.Link(*Bad.CtrlPanel, ltCtrlout, Bad.TurbPanel, ltCtrlin);
  EXPECT_FALSE(Bad.Design());
  EXPECT_TRUE(Bad.Told("Cannot find Nozzle component\rManual Nozzle control nc not properly "
                       "linked to Exh.Nozzle",
                       86101));
}

TEST(VariableNozzleControl, ConstantRateRampStopsInsideTheFreePlay) {
  TNozzleCtrlModel G("TVENCtrlForm");
  auto& C = G.Ctrl<TVENCtrlForm>();
  G.SetRows(C.AthroatrelGrid(), {{"0", "0.5"}, {"100", "1.5"}});
  G.SetRows(C.ENPrefGrid(), {{"0", "0"}, {"200", "100"}});  // ENP = PLA / 2
  C.ENPrateopen().SetValue(10);                                 // %/s
  C.ENPrateclose().SetValue(20);
  C.ENPfreeplay().SetValue(0.5);
  ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
  EXPECT_DOUBLE_EQ(C.ENP, 50);  // the design reference
  ASSERT_TRUE(G.SteadyState()) << G.Msgs->Messages().back().Text;
  EXPECT_DOUBLE_EQ(C.ENP, 50);  // steady states keep the position

  // PLA 100 -> 120: the demand 60 % lies 10 % above; opening at 10 %/s.
  G.Gov->Input1().SetValue(120);
  const double dt = 0.1;
  double Prev = C.ENP;
  int Moving = 0;
  for (int n = 1; n <= 150; ++n) {
    ASSERT_TRUE(G.Step(dt)) << n;
    EXPECT_DOUBLE_EQ(C.ENPdem, 60);
    const double Step = C.ENP - Prev;
    // The rate starts from rest within the first step, then the ramp is exact.
    if (n == 1) {
      EXPECT_NEAR(Step, 0.5 * 10 * dt, 1e-12);
    } else if (C.ENPratemax > 0) {
      EXPECT_NEAR(Step, 10 * dt, 1e-12) << n;
    }
    if (C.ENPratemax > 0) ++Moving;
    Prev = C.ENP;
    // The area follows the position through the table.
    EXPECT_NEAR(C.Input1().Value(), 0.5 + C.ENP / 100, 1e-12);
  }
  EXPECT_EQ(Moving, 10);
  EXPECT_LE(std::abs(C.ENP - 60), 0.5);  // stopped inside the free play
  EXPECT_EQ(C.ENPrate, 0);
}

TEST(VariableNozzleControl, NeedsAGovernorAndItsSchedule) {
  {
    TNozzleCtrlModel G("TVENCtrlForm");
    G.Ctrl<TVENCtrlForm>().AthroatrelGrid().SetRowCount(1);
    EXPECT_FALSE(G.Design());
    EXPECT_TRUE(G.Told("No ENP schedule in nc", 80001));
  }
  // The free-play edge: a gap exactly the free play is no reason to move.
  TNozzleCtrlModel G("TVENCtrlForm");
  auto& C = G.Ctrl<TVENCtrlForm>();
  G.SetRows(C.AthroatrelGrid(), {{"0", "0.5"}, {"100", "1.5"}});
  G.SetRows(C.ENPrefGrid(), {{"0", "0"}, {"200", "100"}});
  C.ENPrateclose().SetValue(20);
  C.ENPfreeplay().SetValue(0.5);
  ASSERT_TRUE(G.Design());
  ASSERT_TRUE(G.SteadyState());
  G.Gov->Input1().SetValue(99);  // demand 49.5: ENP - demand = 0.5 exactly
  ASSERT_TRUE(G.Step(0.1));
  EXPECT_EQ(C.ENPratemax, 0);
  G.Gov->Input1().SetValue(98.9);
  ASSERT_TRUE(G.Step(0.1));
  EXPECT_EQ(C.ENPratemax, -20);
}


// ---- the lift-system nozzle control ---------------------------------------------------------------

// The lift-system nozzle control with its partners placed in the calculation list by hand: the
// engine inlet (exit 1 bar), the main fuel control (PLA, fan speed error, fan shaft), the clutch
// (engagement) and the component ahead of the control whose exit pressure gives the EPR.
struct TClutchClass {
  TClutchClass() { RegisterClutchClasses(); }
};
struct TLiftNozzleCtrl : TBurnerClasses, TGovClasses, TClutchClass, TGasPathModel {
  TShaft Fan{0, "1", 10000, 1};
  TVyncomp& InletPanel = Add("Inlet", "TInlet", {ltOut1});
  TVyncomp& FadecPanel = Add("Fadec", "TSTOVLFADECMainFuelCtrlForm", {ltCtrlout});
  TVyncomp& ClutchPanel = Add("Clutch", "TSTOVLClutchForm", {ltCtrlout});
  TVyncomp& PriorPanel = Add("Prior", "TTestDuct", {ltOut1});
  TVyncomp& NozPanel = Add("Nozzle", "TExhNozzleForm", {ltIn1, ltCtrlin});
  TVyncomp& CenPanel = Add("Cen", "TSTOVLCENCtrlForm", {ltCtrlout});
  TSTOVLFADECMainFuelCtrlForm& Fadec = Form<TSTOVLFADECMainFuelCtrlForm>(FadecPanel);
  TCtrlForm& Clutch = Form<TCtrlForm>(ClutchPanel);
  TSTOVLCENCtrlForm& Cen = Form<TSTOVLCENCtrlForm>(CenPanel);
  explicit TLiftNozzleCtrl(bool WithClutch = true) {
    Link(CenPanel, ltCtrlout, NozPanel, ltCtrlin);
    CenPanel.Cctrl = &NozPanel;  // as the model's link pass sets it
    Form<TGasiocompform>(InletPanel).Out1.Pt = 1e5;
    Form<TGasiocompform>(PriorPanel).Out1.Pt = 2.5e5;  // EPR 2.5
    Fadec.Shaft = &Fan;
    Fan.Ncperc = 95;
    Fadec.Nerror = 0.5;
    M.CalcList = {&InletPanel, &FadecPanel, &PriorPanel, &CenPanel};
    if (WithClutch) M.CalcList.insert(M.CalcList.begin() + 2, &ClutchPanel);
    TGovernedShaft::SetRows(Cen.AthroatrelGrid(), {{"0", "0.5"}, {"100", "1.5"}});
    TGovernedShaft::SetRows(Cen.ENPrefGearUpGrid(), {{"0", "0"}, {"100", "50"}});  // PLA / 2
    TGovernedShaft::SetRows(Cen.ENPrefGearDownGrid(), {{"0", "10"}, {"100", "60"}});
    // Fan speed error gain 2 %/%; EPR demand 3.0 (2.0 with the lift fan), gain 10 %.
    TGovernedShaft::SetRows(Cen.N1CtrlGrid(), {{"0", "2", "0", "0"}, {"200", "2", "0", "0"}});
    TGovernedShaft::SetRows(Cen.EPRCtrlGrid(),
                            {{"0", "3", "2", "10", "0", "0"}, {"200", "3", "2", "10", "0", "0"}});
  }
  // The demand at the design point for a PLA, clutch engagement and gear.
  bool Demand(double PLA, double Engagement, int Gear = 0) {
    Fadec.Input1().SetValue(PLA);
    Clutch.Input1().SetValue(Engagement);
    Cen.ModelOptGear().SetItemIndex(Gear);
    return Cen.CalcInit() && Cen.Calc(cmDesign);
  }
};

TEST(LiftSystemNozzleControl, DemandFromGearScheduleLiftFanFloorAndCorrections) {
  struct TCase {
    const char* Name;
    double PLA, Engagement;
    int Gear;
    double ENPref, EPRdem, ENPdem;
  };
  // ENPdem = ENPref + 2 Nerror (+ 10 (EPRdem - 2.5) from PLA 83 up); with the lift fan engaged
  // ENPref is raised to 40 and EPRdem = 3 - engagement (3 - 2).
  const TCase Cases[] = {
      {"PLA 80: no EPR correction", 80, 0, 0, 40, 3, 41},
      {"PLA 83: with EPR correction", 83, 0, 0, 41.5, 3, 41.5 + 1 + 5},
      {"gear down", 80, 0, 1, 50, 3, 51},
      {"lift fan floor", 60, 0.5, 0, 40, 2.5, 41},
      {"lift fan fully engaged: its EPR demand", 90, 1, 0, 45, 2, 45 + 1 - 5},
  };
  for (const TCase& C : Cases) {
    TLiftNozzleCtrl G;
    ASSERT_TRUE(G.Demand(C.PLA, C.Engagement, C.Gear))
        << C.Name << (G.Msgs->Messages().empty() ? "" : G.Msgs->Messages().back().Text);
    EXPECT_DOUBLE_EQ(G.Cen.EPRactual, 2.5) << C.Name;
    EXPECT_DOUBLE_EQ(G.Cen.ENPref, C.ENPref) << C.Name;
    EXPECT_DOUBLE_EQ(G.Cen.EPRdem, C.EPRdem) << C.Name;
    EXPECT_DOUBLE_EQ(G.Cen.ENPN1corr, 1) << C.Name;
    EXPECT_DOUBLE_EQ(G.Cen.ENPdem, C.ENPdem) << C.Name;
  }
  // Without a clutch in the model: refused at the run start.
  TLiftNozzleCtrl G(false);
  EXPECT_FALSE(G.Demand(80, 0));
  EXPECT_TRUE(Told(*G.Msgs, "Clutch not found in", 80001));
}

// A lift-system nozzle control without the fuel control whose lever it schedules from: the
// refusal names the control (not its ID alone) and the control it lacks.
TEST(LiftSystemNozzleControl, ARefusalNamesTheControlAndWhatItLacks) {
  TLiftNozzleCtrl G;
  TVyncomp& VenPanel = G.Add("Ven", "TVENCtrlForm", {ltCtrlout});
  VenPanel.Cctrl = &G.NozPanel;  // as the model's link pass sets it
  std::erase(G.M.CalcList, &G.FadecPanel);
  G.M.CalcList.push_back(&VenPanel);
  struct TCase {
    TCtrlForm* Ctrl;
    const char* Lacks;
  };
  const TCase Cases[] = {{&G.Cen, "No FADEC main fuel control"},
                         {&G.Form<TCtrlForm>(VenPanel), "No gas generator governor fuel control"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lacks);
    G.Msgs->Clear();
    EXPECT_FALSE(C.Ctrl->CalcInit());
    ASSERT_FALSE(G.Msgs->Messages().empty());
    const std::string& Said = G.Msgs->Messages().back().Text;
    EXPECT_NE(Said.find(C.Lacks), std::string::npos) << Said;
    EXPECT_NE(Said.find(C.Ctrl->IDstr()), std::string::npos) << Said;
  }
}

}  // namespace
}  // namespace vyn::govtest
