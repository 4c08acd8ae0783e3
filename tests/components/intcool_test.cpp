// The intercooler: the coolant exit temperature by the heat it receives (a fluid of given Cp and
// water), the gas's energy balance, the off-design heat flux from the effectiveness, zero coolant
// flow, the coolant from a control component, a coolant inlet at 0 K refused by name, the coolant
// stations' output names, and the Imperial units of the heat capacity rate and conductivity fields
// of the heat exchangers.
#include <gtest/gtest.h>

#include "components/controls/inpctrlregistration.h"
#include "components/controls/simplectrl.h"

#include "hxfixture.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

TEST(Intercooler, CoolantExitFromTheHeatItReceives) {
  // 80 kW into 2 kg/s of coolant at 300 K; the gas (10 kg/s at 400 K) has the larger heat
  // capacity rate, so the coolant is the side of the smaller rate.
  struct TCase {
    bool Water;
    double Cp;  // J/(kg K) of the reference
    double Tol;
  };
  // A fluid of 4000 J/(kg K): exactly 10 K; liquid water: its Cp of about 4.18 kJ/(kg K).
  for (const TCase c : {TCase{false, 4000, 1e-12}, TCase{true, 4180, 0.01}}) {
    SCOPED_TRACE(c.Water ? "water" : "Cp given");
    TIntCoolModel G;
    G.IC.CoolantTypeRGrpFld().SetItemIndex(c.Water ? 0 : 1);
    G.IC.CpcoolantFld().SetValue(4000);
    G.IC.Qdes().SetValue(80e3);
    ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
    EXPECT_TRUE(Near(G.IC.Out2.Tt - 300, 80e3 / (2 * c.Cp), c.Tol));
    EXPECT_TRUE(Near(G.IC.Q2, 80e3, 1e-12));
    // The gas gives what the coolant takes.
    EXPECT_TRUE(Near(G.IC.In1.W * (G.IC.Out1.H - G.IC.In1.H), -80e3, 1e-9));
    EXPECT_EQ(G.IC.Out2.Pt, G.IC.In2.Pt);  // no loss on the coolant side
  }
}

TEST(Intercooler, OffDesignHeatFluxFromTheEffectivenessAndZeroCoolantFlow) {
  TIntCoolModel G;
  G.WaterCooled();
  G.IC.Qdes().SetValue(80e3);
  ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
  const double EffDes = G.IC.EffDes;
  EXPECT_TRUE(Near(EffDes, 80e3 / (2 * 4000 * 100.0), 1e-12));  // Q over the coolant's Qmax

  // More coolant: now the gas is the side of the smaller rate and bounds the heat flux.
  G.IC.EffNumFld().SetValue(EffDes);
  G.IC.WCoolantFld().SetValue(3);
  G.IC.TinCoolantFld().SetValue(300);
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.LastMessage();
  const double Qmax = 10 * (FH(400, Air) - FH(300, Air));
  EXPECT_TRUE(Near(G.IC.Q2, EffDes * Qmax, 1e-12));
  EXPECT_TRUE(Near(G.IC.Out2.Tt, 300 + EffDes * Qmax / (3 * 4000), 1e-12));
  EXPECT_TRUE(Near(G.IC.In1.W * (G.IC.Out1.H - G.IC.In1.H), -EffDes * Qmax, 1e-9));

  // No coolant: no heat, and the coolant "exit" at the gas entry temperature.
  G.IC.WCoolantFld().SetValue(0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.LastMessage();
  EXPECT_EQ(G.IC.Q2, 0);
  EXPECT_EQ(G.IC.Out2.Tt, G.IC.In1.Tt);
  EXPECT_TRUE(Near(G.IC.Out1.Tt, G.IC.In1.Tt, 1e-5));
}

TEST(Intercooler, DesignByEffectivenessAndWithoutGasFlow) {
  // The effectiveness given: no design heat flux iterated, the first pass (the gas) reads no
  // change, and the heat flux is eps x Qmax.
  TIntCoolModel G;
  G.WaterCooled();
  G.IC.QdesspecRGrpFld().SetItemIndex(3);
  G.IC.EffdesNumFld().SetValue(0.5);
  ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
  EXPECT_EQ(G.IC.Qdescalc, 0);
  EXPECT_NEAR(G.IC.dTflow1des().Value(), 0, 1e-6);
  EXPECT_NEAR(G.IC.Texit1des().Value(), 400, 1e-6);
  EXPECT_TRUE(Near(G.IC.Q2, 0.5 * 2 * 4000 * 100, 1e-12));  // the coolant's rate is the smaller
  // No gas: the design heat flux changes nothing, so the first pass leaves at its entry
  // temperature; the design point itself is refused, naming the zero flow.
  TIntCoolModel Z;
  Z.Src.W = 0;
  Z.IC.Qdes().SetValue(80e3);
  EXPECT_FALSE(Z.DesignPoint());
  EXPECT_TRUE(Said(*Z.Msgs, "Heat exchanger design point W and W*Cp cannot be 0"));
  EXPECT_EQ(Z.IC.dTflow1des().Value(), 0);
  EXPECT_EQ(Z.IC.Texit1des().Value(), 400);
}

TEST(Intercooler, CoolantFromAnIntercoolerControl) {
  TIntCoolModel G;
  RegisterInputControlClasses();
  TVyncomp& CtrlPanel = G.Add("ICctrl", "TICCtrlForm", {ltCtrlout});
  auto& Ctrl = G.Form<TICCtrlForm>(CtrlPanel);
  G.Join(CtrlPanel, ltCtrlout, G.ICPanel, ltCtrlin, -1);
  G.IC.IntCoolerExternalControl().SetChecked(true);
  G.IC.Qdes().SetValue(80e3);
  G.M.EnforceResetODtoDP = true;
  ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
  // The design point runs on the intercooler's design coolant, which the control takes over.
  EXPECT_EQ(G.IC.In2.W, 2);
  EXPECT_EQ(Ctrl.Input1().Value(), 2);
  EXPECT_EQ(Ctrl.Input2().Value(), 300);
  Ctrl.Input1().SetValue(1.5);
  Ctrl.Input2().SetValue(320);
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.LastMessage();
  EXPECT_EQ(G.IC.WCoolantFld().Value(), 1.5);
  EXPECT_EQ(G.IC.In2.W, 1.5);
  EXPECT_EQ(G.IC.In2.Tt, 320);
}

// An off-design coolant inlet temperature at or below 0 K (the field's default, or what a control
// hands over) is no temperature of the coolant: the point fails naming the field as the form shows
// it and the intercooler, for either coolant, before any property is taken at it.
TEST(Intercooler, OffDesignCoolantAtZeroKelvinFailsByName) {
  struct TCase {
    bool Water, FromControl;
  };
  for (const TCase c : {TCase{true, false}, TCase{false, false}, TCase{true, true}}) {
    SCOPED_TRACE(std::string(c.Water ? "water" : "Cp given") + (c.FromControl ? ", control" : ""));
    TIntCoolModel G;
    if (!c.Water) G.WaterCooled();
    G.IC.Qdes().SetValue(80e3);
    TICCtrlForm* Ctrl = nullptr;
    if (c.FromControl) {
      RegisterInputControlClasses();
      TVyncomp& CtrlPanel = G.Add("ICctrl", "TICCtrlForm", {ltCtrlout});
      Ctrl = &G.Form<TICCtrlForm>(CtrlPanel);
      G.Join(CtrlPanel, ltCtrlout, G.ICPanel, ltCtrlin, -1);
      G.IC.IntCoolerExternalControl().SetChecked(true);
    }
    ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
    G.IC.WCoolantFld().SetValue(2);
    (Ctrl ? Ctrl->Input2() : G.IC.TinCoolantFld()).SetValue(0);
    EXPECT_FALSE(G.M.Calc(cmSteadyState));
    EXPECT_EQ(G.M.SimError(), seCompCalc);
    const std::string Said = G.LastMessage();
    EXPECT_NE(Said.find("\"Inlet temperature\" (Coolant control input)"), std::string::npos) << Said;
    EXPECT_NE(Said.find("\"IC\""), std::string::npos) << Said;
    if (Ctrl) {
      EXPECT_NE(Said.find("\"ICctrl\""), std::string::npos) << Said;
    }
  }
}

TEST(Intercooler, CoolantStationsAreOutputWithoutANeighbour) {
  TIntCoolModel G;
  G.IC.Qdes().SetValue(80e3);
  for (const char* B : {"Ottin", "Ottout", "Owin"})
    dynamic_cast<TCheckFld&>(*G.IC.FindComponent(B)).SetChecked(true);
  ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
  G.M.ClearOutputDataArrays();
  G.IC.OutputDataTo(otOutpArrays);
  auto Value = [&](const char* Name) {
    const int i = G.M.OutputDataArrayIndex(Name);
    return i < 0 ? -1.0 : G.M.OutputDataValue(i);
  };
  EXPECT_EQ(Value("TT2"), 400);  // the gas entry
  EXPECT_EQ(Value("TTw_in_hx"), 300);
  EXPECT_TRUE(Near(Value("TTw_out_hx"), G.IC.Out2.Tt, 1e-12));
  EXPECT_EQ(Value("Ww_in_hx"), 2);
  // Only while outputs are gathered: the calculation sees no second exit.
  EXPECT_FALSE(G.IC.StationLinked(ltOut2));
}

TEST(HeatExchanger, ImperialHeatCapacityRateAndConductivity) {
  // 1 Btu/(R s) = 1899.1 W/K and 1 Btu/(in R s) = 74 768 W/(m K); the values stay in SI.
  TRecupModel R;
  TIntCoolModel I;
  for (THeatExchangerform* F : {static_cast<THeatExchangerform*>(&R.Recup),
                                static_cast<THeatExchangerform*>(&I.IC)}) {
    SCOPED_TRACE(F->ClassName());
    F->CompUnitsCBoxFld().SetItemIndex(2);  // "Imperial" on this component
    F->InitializeControlStates();
    EXPECT_EQ(F->WCpMapDes1().CustomUnitStr(), "[Btu/R s]");
    EXPECT_NEAR(F->WCpMapDes1().GetScaledValue(), 50 / 1899.1, 1e-5);
    EXPECT_DOUBLE_EQ(F->WCpMapDes1().Value(), 50);
    EXPECT_NEAR(F->KhxwallFld().GetScaledValue(), 50 / 74768.0, 1e-8);
  }
  // The W Cp outputs in Imperial units.
  R.Recup.Owcp().SetChecked(true);
  R.Recup.QdesspecRGrpFld().SetItemIndex(3);
  R.Recup.EffdesNumFld().SetValue(0.8);
  R.Recup.Qdes().SetValue(-2e6);
  ASSERT_TRUE(R.Design()) << R.LastMessage();
  R.M.ClearOutputDataArrays();
  R.Recup.OutputDataTo(otOutpArrays);
  const int i = R.M.OutputDataArrayIndex("WCp1_rec");
  ASSERT_GE(i, 0);
  EXPECT_NEAR(R.M.OutputDataValue(i), R.Recup.WCp1 / 1899.1, 1e-3);
  EXPECT_EQ(R.M.OutputDataUnits[std::size_t(i)], "[Btu/R s]");
}

}  // namespace
}  // namespace vyn::gaspathtest
