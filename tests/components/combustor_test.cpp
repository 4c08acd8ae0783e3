// The combustor: its energy balance both ways (fuel flow given, exit temperature given) against an
// adiabatic balance of the kernel's enthalpies, conservation of the atoms, stoichiometric fuel-air
// ratios worked out by hand, over-fuelling, the fuel pump, water and steam injection, and the
// failures it reports instead of computing on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "combustorfixture.h"
#include "kernel/thermo/fuel.h"
#include "model/shaftbleed.h"
#include "nearref.h"
#include "support/parser/jzparser.h"
#include "support/xmlnode.h"
#include "turbojetexample.h"

namespace vyn::combustortest {
namespace {

struct TFuelCase {
  TFuelType Fuel;
  double HC;  // H/C of the fuel's formula; < 0 for hydrogen
  double Wf;  // kg/s, lean
};

// Formation enthalpy of a table fuel at 298.15 K, J/kg, from its heating value by hand.
double HandFuelEnthalpy(const TFuelCase& F) {
  const double LHV = FuelDataArray[F.Fuel].LHV;
  return F.HC < 0 ? HydrogenFormationEnthalpy(LHV) : FuelFormationEnthalpy(F.HC, LHV);
}

const TFuelCase Fuels[] = {
    {ftAvtur, 1.9167, 0.4}, {ftNatGas, 4, 0.35}, {ftHydrogen, -1, 0.15}};

// Moles of carbon and of hydrogen atoms per second in a flow of W kg/s of the composition.
struct TAtomFlows {
  double C, H;
};
TAtomFlows AtomFlows(const TGasComposition& X, double W) {
  auto n = [&](TGas s) { return W * X[s] / GasProperties[s].Molemass; };
  return {n(gtCO2) + n(gtCO) + n(gtCH4),
          2 * n(gtH2Og) + 2 * n(gtH2Ol) + 2 * n(gtH2) + n(gtH) + n(gtOH) + 4 * n(gtCH4)};
}

TEST(Combustor, FuelFlowGivenClosesTheAdiabaticBalanceAndKeepsTheAtoms) {
  for (const TFuelCase& F : Fuels) {
    TBurnerModel G;
    G.SelectFuel(F.Fuel);
    G.Comb.Wfdes().SetValue(F.Wf);
    ASSERT_TRUE(G.Design()) << EnumName(F.Fuel);
    const TCombustor& C = G.Comb;
    EXPECT_EQ(C.Wf, F.Wf);
    EXPECT_DOUBLE_EQ(C.Out1.W, G.Src.W + F.Wf);
    EXPECT_DOUBLE_EQ(C.Out1.FARat, F.Wf / G.Src.W);
    EXPECT_DOUBLE_EQ(C.Out1.Pt, 0.96 * G.Src.Pt);  // the design loss of 4 %
    EXPECT_GT(C.Out1.Tt, 1200) << EnumName(F.Fuel);
    EXPECT_LT(C.Out1.Tt, 2000);
    // Adiabatic: what flows in leaves, to well within the heat released.
    const double Q = F.Wf * FuelDataArray[F.Fuel].LHV;
    EXPECT_NEAR(EnthalpyIn(C, HandFuelEnthalpy(F)), EnthalpyOut(C), 2e-6 * Q) << EnumName(F.Fuel);
    // The fuel's carbon and hydrogen leave in the products (the air brings its own CO2).
    const TAtomFlows Out = AtomFlows(C.Out1.Composition, C.Out1.W);
    const TAtomFlows AirIn = AtomFlows(Air, G.Src.W);
    const double Mfuel = F.Fuel == ftNatGas ? GasProperties[gtCH4].Molemass
                         : F.HC < 0             ? MH2
                                                : FuelMolemassPerC(F.HC);
    const double nFuel = F.Wf / Mfuel;
    EXPECT_NEAR(Out.C - AirIn.C, F.HC < 0 ? 0 : nFuel, 1e-6 * nFuel);
    EXPECT_NEAR(Out.H, F.HC < 0 ? 2 * nFuel : F.HC * nFuel, 1e-6 * nFuel);
  }
}

TEST(Combustor, ExitTemperatureGivenFindsTheFuelFlowOfTheSameBalance) {
  for (const TFuelCase& F : Fuels) {
    TBurnerModel Forward;
    Forward.SelectFuel(F.Fuel);
    Forward.Comb.Wfdes().SetValue(F.Wf);
    ASSERT_TRUE(Forward.Design());
    const double Tt = Forward.Comb.Out1.Tt;

    // At the model's default accuracy too: the exit temperature reported is the one the fuel flow
    // found gives, within a tenth of the accuracy of the one asked for, and the burner's energy
    // balance holds with it.
    for (const double Acrcy : {1e-7, 1e-3}) {
      SCOPED_TRACE(Acrcy);
      TBurnerModel G;
      G.M.Options.IterOptions.Acrcy = Acrcy;
      G.SelectFuel(F.Fuel);
      G.Comb.DesSpecOpt().SetItemIndex(cpstTIT);
      G.Comb.Texitdes().SetValue(Tt);
      ASSERT_TRUE(G.Design()) << EnumName(F.Fuel);
      const TCombustor& C = G.Comb;
      EXPECT_EQ(C.Specoption, cpstTIT);
      EXPECT_NEAR(C.Out1.Tt, Tt, 0.1 * Acrcy * Tt);
      EXPECT_NEAR(C.Wf, F.Wf, std::max(1e-5, 0.5 * Acrcy) * F.Wf) << EnumName(F.Fuel);
      // (To the precision of the reactor's own temperature iteration: a tenth of the accuracy of
      // the products' sensible enthalpy flux.)
      const double Sensible = C.Out1.W * RH(C.Out1.Composition, C.Out1.Tt);
      EXPECT_NEAR(EnthalpyIn(C, HandFuelEnthalpy(F)), EnthalpyOut(C),
                  std::max(2e-6 * F.Wf * FuelDataArray[F.Fuel].LHV, 0.1 * Acrcy * Sensible));
      EXPECT_EQ(C.Wf_des, C.Wf);
      EXPECT_EQ(C.Ttexit_des, C.Out1.Tt);
    }
  }
}

// The gas a turbine passes on: the products of the burner's design point, frozen.
TGasComposition BurntGas() {
  TBurnerModel G;
  return G.Design() ? G.Comb.Out1.Composition : TGasComposition{};
}

// Asked for an exit temperature at or below the entry's, nothing burns: the exit is the entry gas,
// moved only by its own equilibrium, with the entry's enthalpy (to the precision of the reactor's
// temperature iteration: a tenth of the accuracy of the sensible enthalpy flux). Hot gas too (an
// afterburner or a reheat burner behind a turbine): its equilibrium leaves it a few kelvin cooler
// than it came.
TEST(Combustor, ExitTemperatureAtOrBelowTheEntryBurnsNothing) {
  struct TCase {
    double Tin, Tasked;
    bool Burnt;  // entry gas: the burner's products instead of air
  };
  const TCase Cases[] = {
      {700, 650, false}, {1100, 1100, false}, {1500, 1400, false}, {1500, 1400, true}};
  const TGasComposition Burnt = BurntGas();
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Tin << " K asked " << c.Tasked << " K"
                                    << (c.Burnt ? ", burnt gas" : ""));
    TBurnerModel G;
    G.Src.Tt = c.Tin;
    if (c.Burnt) G.Src.Comp = Burnt;
    G.Comb.DesSpecOpt().SetItemIndex(cpstTIT);
    G.Comb.Texitdes().SetValue(c.Tasked);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TCombustor& C = G.Comb;
    EXPECT_EQ(C.Wf, 0);
    EXPECT_EQ(C.dTcombus, 0);
    EXPECT_NEAR(C.Out1.Tt, c.Tin, 0.005 * c.Tin);
    EXPECT_DOUBLE_EQ(C.Out1.W, G.Src.W);
    EXPECT_NEAR(EnthalpyOut(C), EnthalpyIn(C, 0),
                0.1 * G.M.Options.IterOptions.Acrcy * C.Out1.W * RH(C.Out1.Composition, C.Out1.Tt));
  }
}

// A hot entry with little or no fuel: an afterburner switched off behind the turbine, or burning
// a trace. The entry gas's own equilibrium (dissociation) takes more than so little fuel gives,
// so the exit lies below the entry, by a fraction of a kelvin at 1100 K up to tens of kelvin at
// 2100 K; asked a few kelvin above the entry, the burner finds the fuel flow that gives them. The
// exit carries the entry's enthalpy plus the fuel's, whatever the efficiency option.
TEST(Combustor, HotEntryWithLittleOrNoFuelFindsItsExitState) {
  struct TCase {
    double Tin;
    double Wf;         // kg/s given, or
    double dTasked;    // K above the entry asked (when Wf < 0)
    bool Burnt;        // entry gas: the burner's products instead of air
    bool Afterburner;  // afterburner efficiency option (design: its design efficiency)
  };
  const TCase Cases[] = {
      {1100, 0, 0, false, false},     {1100, 1e-4, 0, false, false},
      {1500, 0, 0, false, false},     {2000, 0, 0, false, false},
      {2100, 0.01, 0, false, false},  {1500, 0, 0, true, false},
      {2000, 0.01, 0, true, false},   {1500, 0, 0, true, true},
      {1100, -1, 1, false, false},    {1500, -1, 5, false, false},
      {2000, -1, 1, false, false},    {2000, -1, 5, true, true},
  };
  const TGasComposition Burnt = BurntGas();
  const double Hfuel = HandFuelEnthalpy(Fuels[0]);
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Tin << " K, Wf " << c.Wf << ", dT asked " << c.dTasked
                                    << (c.Burnt ? ", burnt gas" : "")
                                    << (c.Afterburner ? ", afterburner" : ""));
    TBurnerModel G;
    G.Src.Tt = c.Tin;
    if (c.Burnt) G.Src.Comp = Burnt;
    if (c.Afterburner) {
      G.Comb.ModelOpt().SetItemIndex(2);
      G.Comb.A().SetValue(0.5);
    }
    if (c.Wf >= 0) {
      G.Comb.Wfdes().SetValue(c.Wf);
    } else {
      G.Comb.DesSpecOpt().SetItemIndex(cpstTIT);
      G.Comb.Texitdes().SetValue(c.Tin + c.dTasked);
    }
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TCombustor& C = G.Comb;
    const double Acrcy = G.M.Options.IterOptions.Acrcy;
    if (c.Wf >= 0) {
      EXPECT_EQ(C.Wf, c.Wf);
      EXPECT_LT(C.Out1.Tt, c.Tin);
    } else {
      EXPECT_GT(C.Wf, 0);
      EXPECT_NEAR(C.Out1.Tt, c.Tin + c.dTasked, 0.1 * Acrcy * C.Out1.Tt);
    }
    EXPECT_DOUBLE_EQ(C.Out1.W, G.Src.W + C.Wf);
    const double Sensible = C.Out1.W * RH(C.Out1.Composition, C.Out1.Tt);
    EXPECT_NEAR(EnthalpyOut(C), EnthalpyIn(C, Hfuel),
                std::max(2e-6 * C.Wf * FuelDataArray[ftAvtur].LHV, 0.1 * Acrcy * Sensible));
  }
}

// The combustion efficiency keeps back its share of the fuel's heat and nothing else: the exit
// carries the entry's enthalpy flux plus the fuel's, less (1 - eta) times the fuel's heating
// value. Without fuel the efficiency changes nothing, however hot the entry gas and however much
// its own equilibrium moves it (air dissociating at 2000 K, or a burner's products recombining
// behind a turbine); with fuel, the heat of the hot products' dissociation is no heat the
// inefficiency keeps back either.
TEST(Combustor, EfficiencyScalesTheFuelsHeatOnly) {
  struct TCase {
    double Tin, Wf, Eta;
    bool Burnt;  // entry gas: the burner's products instead of air
  };
  const TCase Cases[] = {{700, 0, 0.9, false},   {1500, 0, 0.9, false}, {2000, 0, 0.9, false},
                         {2000, 0, 0.5, false},  {1500, 0, 0.9, true},  {700, 0.4, 0.9, false},
                         {1500, 0.4, 0.9, false}, {2000, 0.2, 0.95, true}};
  const TGasComposition Burnt = BurntGas();
  const double LHV = FuelDataArray[ftAvtur].LHV;
  const double Hfuel = HandFuelEnthalpy(Fuels[0]);
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Tin << " K, Wf " << c.Wf << ", eta " << c.Eta
                                    << (c.Burnt ? ", burnt gas" : ""));
    TBurnerModel G;
    G.Src.Tt = c.Tin;
    if (c.Burnt) G.Src.Comp = Burnt;
    G.Comb.Wfdes().SetValue(c.Wf);
    G.Comb.ETAdes().SetValue(c.Eta);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TCombustor& C = G.Comb;
    ASSERT_EQ(C.ETA, c.Eta);
    const double Sensible = C.Out1.W * RH(C.Out1.Composition, C.Out1.Tt);
    EXPECT_NEAR(EnthalpyOut(C), EnthalpyIn(C, Hfuel) - (1 - c.Eta) * c.Wf * LHV,
                std::max(2e-6 * c.Wf * LHV, 0.1 * G.M.Options.IterOptions.Acrcy * Sensible));
  }
}

TEST(Combustor, StoichiometricFuelAirRatiosAsWorkedOutByHand) {
  // Methane takes 2 O2 per CH4: 0.2314151/31.9988 / (2/16.04276) = 0.0580 in this air.
  const double Methane = Air[gtO2] / MO2 / (2 / GasProperties[gtCH4].Molemass);
  ASSERT_NEAR(Methane, 0.0580, 5e-5);
  const std::pair<TFuelType, double> Cases[] = {
      {ftNatGas, Methane},
      {ftAvtur, StoichFARofCH(1.9167)},  // Jet A/A1: CH1.9167
      {ftDiesel, StoichFARofCH(1.85)},
      {ftHydrogen, Air[gtO2] / MO2 / (0.5 / MH2)}};
  for (const auto& [Fuel, Expected] : Cases) {
    TBurnerModel G;
    G.SelectFuel(Fuel);
    ASSERT_TRUE(G.Design()) << EnumName(Fuel);
    EXPECT_NEAR(G.Comb.FARstoich, Expected, 1e-9 * Expected) << EnumName(Fuel);
    // The entry is standard air: the entry gas's ratio is the same, and so its flow.
    EXPECT_NEAR(G.Comb.FuelOxidMassRatioStoich, Expected, 1e-9 * Expected);
    EXPECT_NEAR(G.Comb.Wfstoich, G.Src.W * Expected, 1e-9 * G.Src.W);
  }
}

// More fuel than the entry air can burn has no exit state: the rest would leave unburnt, as mass
// the exit carries at the products' temperature with no energy given for it (mass and energy
// would no longer balance). The point fails, naming the combustor, both flows and the fuel-air
// ratios, in sentences that stay apart on one line; at the stoichiometric flow all of it burns.
// Without any gas flowing in, that flow is what the failure names.
TEST(Combustor, FuelBeyondWhatTheOxygenCanBurnFailsThePoint) {
  const double Wstoich = 20 * StoichFARofCH(1.9167);
  for (const double Share : {1.3, 1.7}) {
    SCOPED_TRACE(Share);
    TBurnerModel G;
    G.Comb.Wfdes().SetValue(Share * Wstoich);
    EXPECT_FALSE(G.Design());
    EXPECT_TRUE(gaspathtest::Said(*G.Msgs, Format("Fuel flow Wf %.5g kg/s exceeds the stoichiometric fuel flow %.5g kg/s of the "
                                     "entry gas in\r\n",
                                     {Share * Wstoich, G.Comb.Wfstoich}) +
                                  G.Comb.ErrLoc() + ".\r\nThe fuel-air ratio would be "));
    EXPECT_TRUE(gaspathtest::Said(*G.Msgs, "the stoichiometric one"));
  }
  for (const double W : {0.0, -1.0}) {
    SCOPED_TRACE(W);
    TBurnerModel G;
    G.Src.W = W;
    EXPECT_FALSE(G.Design());
    EXPECT_TRUE(gaspathtest::Said(*G.Msgs, Format("The gas flow into the combustor is %.5g kg/s (zero or negative) in\r\n",
                                                  {W}) +
                                               G.Comb.ErrLoc() + ".\r\nThere is no air to burn the fuel flow Wf 0.4 kg/s."));
    EXPECT_FALSE(gaspathtest::Said(*G.Msgs, "exceeds the stoichiometric"));
  }
  TBurnerModel G;
  G.Comb.Wfdes().SetValue(Wstoich);
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(G.Comb.Wfburnt, G.Comb.Wf);
  EXPECT_EQ(G.Comb.Wf_unburnt, 0);
  EXPECT_NEAR(G.Comb.Out1.W, G.Comb.In1.W + Wstoich, 1e-12 * G.Comb.Out1.W);
  EXPECT_GT(G.Comb.Out1.Tt, 2200);
}

TEST(Combustor, ExitTemperatureBeyondTheOxygenIsLimitedToTheRichestReachable) {
  // The richest reachable exit temperature: the stoichiometric fuel flow burnt (more fuel does not
  // burn for lack of oxygen and leaves the temperature where it is).
  const double Wstoich = 20 * StoichFARofCH(1.9167);
  TBurnerModel Rich;
  Rich.Comb.Wfdes().SetValue(Wstoich);
  ASSERT_TRUE(Rich.Design());
  const double Tmax = Rich.Comb.Out1.Tt;

  // Asked for 10 K, 300 K, 1000 K and 4000 K more: whatever the target, the fuel flow stays at the
  // stoichiometric flow, the exit temperature is the richest one with its energy balance, the
  // point says "Ttexit limited! ", and the design point names both temperatures.
  for (const double More : {10.0, 300.0, 1000.0, 4000.0}) {
    SCOPED_TRACE(More);
    TBurnerModel G;
    G.Comb.DesSpecOpt().SetItemIndex(cpstTIT);
    G.Comb.Texitdes().SetValue(Tmax + More);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TCombustor& C = G.Comb;
    EXPECT_NEAR(C.Out1.Tt, Tmax, 1e-3);
    EXPECT_NEAR(C.Wf, Wstoich, 1e-9 * Wstoich);
    EXPECT_NEAR(C.Wf, C.Wfburnt, 1e-12);
    EXPECT_EQ(C.Wf_unburnt, 0);
    const double Hfuel = FuelFormationEnthalpy(1.9167, FuelDataArray[ftAvtur].LHV);
    EXPECT_NEAR(EnthalpyIn(C, Hfuel), EnthalpyOut(C), 2e-6 * C.Wf * FuelDataArray[ftAvtur].LHV);
    G.M.OPointComment.clear();
    G.Msgs->Clear();
    ASSERT_TRUE(G.Comb.CalcNewStateEnd(cmDesign));
    EXPECT_EQ(G.M.OPointComment, "Ttexit limited! ");
    ASSERT_EQ(G.Msgs->Messages().size(), 1u);
    const std::string& Text = G.Msgs->Messages()[0].Text;
    EXPECT_EQ(Text.rfind(Format("Design exit temperature %.1f K exceeds the highest reachable exit "
                                "temperature %.1f K",
                                {Tmax + More, C.Ttexit}),
                         0),
              0u)
        << Text;
  }
}

TEST(Combustor, NegativeFuelFlowBurnsNothingAndSaysSo) {
  TBurnerModel G;
  TFuelCtrlForm& Ctrl = G.AddFuelControl();
  ASSERT_TRUE(G.Design());
  Ctrl.Input1().SetValue(-0.05);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.Comb.Wf, 0);
  EXPECT_EQ(G.Comb.WfTakenAsZero, -0.05);
  EXPECT_NEAR(G.Comb.Out1.Tt, G.Src.Tt, 0.01);
  G.M.OPointComment.clear();
  ASSERT_TRUE(G.Comb.CalcNewStateEnd(cmSteadyState));
  EXPECT_EQ(G.M.OPointComment, "Negative Wf set to 0! ");
  // A point that failed tells why its fuel did not burn.
  G.M.SetSimerror(seIter);
  ASSERT_TRUE(G.Comb.CalcNewStateEnd(cmSteadyState));
  EXPECT_TRUE(gaspathtest::Said(*G.Msgs, "Negative fuel flow Wf (=-0.05 kg/s) was taken as 0 in"));
  // A fuel flow of 0 or more says nothing.
  Ctrl.Input1().SetValue(0.3);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.Comb.WfTakenAsZero, 0);
}

TEST(Combustor, FuelPumpPowerGoesToItsShaft) {
  TBurnerModel G;
  TCombustor& C = G.Comb;
  // A new combustor pumps a liquid of 800 kg/m3.
  EXPECT_EQ(C.Rhofueldes().Value(), 800);
  EXPECT_EQ(C.Rhofuel().Value(), 800);
  C.Fuelpumppowerdes().SetChecked(true);
  C.Fueltempincreasedes().SetChecked(true);
  C.OverPressuredesNumFld().SetValue(5e5);
  C.ShaftID().SetText("1");
  ASSERT_TRUE(G.Prepare(cmDesign));
  G.M.Shafts.push_back(std::make_unique<TShaft>(0, "1", 10000, 1));
  ASSERT_TRUE(G.M.Calc(cmDesign));
  // Incompressible: from the pump entry to the burner pressure (the source has no statics, so its
  // total pressure) and the overpressure, W = Wf dP / rho.
  const double dP = G.Src.Pt + 5e5 - 101325;
  const double Expected = 0.4 * dP / 800;
  EXPECT_NEAR(C.FuelCompressionPower, Expected, 1e-9 * Expected);
  EXPECT_NEAR(G.M.Shafts[0]->Pabsorbed, Expected, 1e-9 * Expected);
  // The work heats the fuel: dT = w / Cp at the reference.
  EXPECT_NEAR(C.Fueltempin - C.FuelTemptank, dP / 800 / C.Cpfuelrefdes().Value(), 1e-9);

  // A shaft that is not there stops the calculation with its name.
  for (const char* ID : {"7", " "}) {
    C.ShaftID().SetText(ID);
    C.FuelPumpShaft = nullptr;
    G.Msgs->Clear();
    EXPECT_FALSE(G.M.Calc(cmDesign));
    ASSERT_FALSE(G.Msgs->Messages().empty());
    EXPECT_NE(G.Msgs->Messages()[0].Text.find(*ID == '7' ? "Fuel pump shaft 7 does not exist in"
                                                         : "Fuel pump shaft nr./suffix empty in"),
              std::string::npos)
        << G.Msgs->Messages()[0].Text;
  }
}

TEST(Combustor, StoredFuelDensityIsKeptAsStored) {
  TBurnerModel G;
  G.Comb.Rhofuel().SetValue(0.8);  // as older projects hold it
  TXmlDocument Doc;
  G.Comb.WriteToXML(Doc.New("CompForm"));
  TBurnerModel Fresh;
  ASSERT_TRUE(Fresh.Comb.ReadFromXML(Doc.Root(), false));
  EXPECT_EQ(Fresh.Comb.Rhofuel().Value(), 0.8);
  EXPECT_EQ(Fresh.Comb.Rhofueldes().Value(), 800);
}

struct TWaterCase {
  int Phase;  // 0 liquid, 1 steam
  double Twater;
};

TEST(Combustor, WaterAndSteamInjectionEnterTheBalance) {
  double TtDry = 0;
  {
    TBurnerModel Dry;
    ASSERT_TRUE(Dry.Design());
    TtDry = Dry.Comb.Out1.Tt;
  }
  const TWaterCase Cases[] = {{0, 288.15}, {1, 500}};
  const double Ww = 0.5;
  double TtWet[2] = {};
  for (const TWaterCase& W : Cases) {
    TBurnerModel G;
    G.Comb.DesWaterInjSpectype().SetItemIndex(1);  // mass flow
    G.Comb.DesWaterInjkgs().SetValue(Ww);
    G.Comb.DesWaterInjPhase().SetItemIndex(W.Phase);
    G.Comb.DesWaterTemp().SetValue(W.Twater);
    ASSERT_TRUE(G.Design()) << W.Phase;
    const TCombustor& C = G.Comb;
    EXPECT_EQ(C.Wwaterinj, Ww);
    EXPECT_NEAR(C.ProcWaterInj, Ww / 0.4 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(C.Out1.W, G.Src.W + Ww + C.Wf);
    const TGasComposition& Water = W.Phase == 0 ? Waterliquid : Watervapour;
    EXPECT_NEAR(EnthalpyIn(C, HandFuelEnthalpy(Fuels[0]), Ww, Water, W.Twater), EnthalpyOut(C),
                2e-6 * 0.4 * FuelDataArray[ftAvtur].LHV);
    TtWet[W.Phase] = C.Out1.Tt;
  }
  // Water takes heat; liquid water its heat of evaporation besides.
  EXPECT_LT(TtWet[1], TtDry - 20);
  EXPECT_LT(TtWet[0], TtWet[1] - 40);
}

TEST(Combustor, WaterShareFollowsTheFuelFlowOfAFuelAirRatio) {
  TBurnerModel G;
  G.Comb.DesSpecOpt().SetItemIndex(cpstFAR);
  G.Comb.FARdes().SetValue(0.02);
  G.Comb.DesWaterInjPerc().SetValue(50);
  ASSERT_TRUE(G.Design());
  EXPECT_DOUBLE_EQ(G.Comb.Wf, 0.02 * G.Src.W);
  EXPECT_DOUBLE_EQ(G.Comb.Wwaterinj, 0.5 * G.Comb.Wf);  // in the same evaluation
  EXPECT_DOUBLE_EQ(G.Comb.Out1.FARat, 0.02);
}

// A stored water share whose expression gives no value (a calculation stops at it): the report
// lines show the text as it stands and a line naming the field and its expression, and go on.
TEST(Combustor, ReportShowsAStoredWaterShareThatGivesNoValue) {
  TBurnerModel G;
  TXmlDocument Stored;
  Stored.LoadFromString("<DesWaterInjPerc><Value>e</Value></DesWaterInjPerc>");
  TNumFld& Perc = G.Comb.DesWaterInjPerc();
  Perc.ReadFromXML(Stored.Root());
  ASSERT_THROW(Perc.Value(), EMathParserError);
  // The share has a caption of its own: a message about it does not name the flow.
  EXPECT_NE(Perc.GetIDstring(), G.Comb.DesWaterInjkgs().GetIDstring());
  TStrings Lines;
  ASSERT_NO_THROW(G.Comb.DesignDataToLines(Lines));
  std::size_t i = 0;
  while (i < Lines.size() && Lines[i].rfind("Design Water/steam injection [% of Wf]", 0) != 0) ++i;
  ASSERT_LT(i + 2, Lines.size());
  EXPECT_EQ(Lines[i].substr(Lines[i].size() - 3), "= e") << Lines[i];
  EXPECT_NE(Lines[i + 1].find(Perc.GetIDstring() + ": the expression \"e\" gives no value"), std::string::npos)
      << Lines[i + 1];
  EXPECT_EQ(Lines[i + 2].rfind("Design Water/steam temperature", 0), 0u);
}

// The same stored text in the example turbojet: the model data report holds every component,
// those after the combustor too, and nothing is told as an error.
TEST(Combustor, ModelDataReportGoesPastAStoredWaterShareThatGivesNoValue) {
  TModelform M;
  modeltest::TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(modeltest::LoadTurbojetExample(M, Example, Why, "SS")) << Why;
  TXmlDocument Stored;
  Stored.LoadFromString("<WaterInjPerc><Value>e</Value></WaterInjPerc>");
  Example.Engine.Combustor->WaterInjPerc().ReadFromXML(Stored.Root());
  TScopedHeadlessMessages Msgs;
  M.ReportLines.clear();
  M.ShowModelDataReport();
  EXPECT_TRUE(Msgs->Messages().empty()) << Msgs->Messages()[0].Text;
  const auto Has = [&](const std::string& Text) {
    for (const std::string& L : M.ReportLines)
      if (L.find(Text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(Has("Water/steam injection [% of Wf]"));
  EXPECT_TRUE(Has("Water/Steam % of fuel flow in " + Example.Engine.Combustor->IDstr() +
                  ": the expression \"e\" gives no value"));
  for (TVyncompform* F : {static_cast<TVyncompform*>(Example.Engine.Turbine),
                          static_cast<TVyncompform*>(Example.Engine.Nozzle)})
    EXPECT_TRUE(Has(F->IDstr())) << F->IDstr();
}

TEST(Combustor, FuelAirRatioBelowTheEntryRatioBurnsNothing) {
  TBurnerModel G;
  G.Src.Comp = MixGasComposition(Air, CxHyOz, 1, 0);  // air
  G.Comb.DesSpecOpt().SetItemIndex(cpstFAR);
  G.Comb.FARdes().SetValue(0);
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(G.Comb.Wf, 0);
  EXPECT_NEAR(G.Comb.Out1.Tt, G.Src.Tt, 1e-3);
}

TEST(Combustor, VolumePercentagesWeighTheFuelSpeciesByItsFormula) {
  TBurnerModel G;
  G.SelectFuel(ftUserSpec);
  TNumGrid& Grid = G.Comb.DesFuelCompGrid();
  for (int r = 1; r <= GasCount; ++r) Grid.SetDValues(1, r, 0);
  Grid.SetDValues(1, gtCH4 + 1, 50);
  Grid.SetDValues(1, gtCxHyOz + 1, 50);  // propane written as C3H8
  G.Comb.DesSpecTypeRGroup().SetItemIndex(1);
  G.Comb.CxHyOzxdes().SetValue(3);
  G.Comb.CxHyOzydes().SetValue(8);
  G.Comb.Wfdes().SetValue(0.3);
  ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
  const double MCH4 = GasProperties[gtCH4].Molemass, MC3H8 = 3 * MC + 8 * MH;
  EXPECT_NEAR(G.Comb.FuelComposition[gtCxHyOz], MC3H8 / (MCH4 + MC3H8), 1e-9);
  EXPECT_NEAR(G.Comb.FuelComposition[gtCH4], MCH4 / (MCH4 + MC3H8), 1e-9);
}

// A user fuel's atoms are counted per kg: each species by its own molar mass, its CxHyOz by the
// molar mass of the formula. Mixed with methane, propane or hydrogen, the fuel then has the H/C,
// stoichiometric fuel-air ratio and heating value its molecules give, and the burner's products
// hold exactly the atoms that air and fuel bring. References: the heating values of the issue
// (methane and propane by halves 48.17 MJ/kg, methane and C12H23 by halves 47.427 MJ/kg) and
// Hess's law on the NASA formation enthalpies.
TEST(Combustor, UserFuelsKeepTheirAtomsThroughTheBurner) {
  struct TMolecule {
    double C, H, O, Hf;  // atoms; formation enthalpy, J/mol
  };
  struct TCase {
    const char* What;
    std::vector<TUserFuelPart> Parts;
    TMolecule CxHyOz;  // the formula given for the CxHyOz species
    double LHVissue;   // MJ/kg; 0: none given
  };
  const TMolecule Propane{3, 8, 0, -104680}, Ethanol{2, 6, 1, -234950};
  const TCase Cases[] = {
      {"methane and propane as species", {{gtCH4, 50}, {gtC3H8, 50}}, {1, 1, 0, 0}, 48.17},
      {"methane and propane as CxHyOz", {{gtCH4, 50}, {gtCxHyOz, 50}}, Propane, 48.17},
      {"propane as CxHyOz", {{gtCxHyOz, 100}}, Propane, 0},
      {"methane and C12H23", {{gtCH4, 50}, {gtCxHyOz, 50}}, {12, 23, 0, 0}, 47.427},
      {"hydrogen and propane as CxHyOz", {{gtH2, 30}, {gtCxHyOz, 70}}, Propane, 0},
      {"methane, propane and ethanol as CxHyOz", {{gtCH4, 30}, {gtC3H8, 30}, {gtCxHyOz, 40}},
       Ethanol, 0},
  };
  // The molecules of the species a fuel may hold here, and their formation enthalpies (J/mol).
  auto MoleculeOf = [](TGas S, const TMolecule& Fuel) {
    switch (S) {
      case gtCH4: return TMolecule{1, 4, 0, -74600};
      case gtC3H8: return TMolecule{3, 8, 0, -104680};
      case gtH2: return TMolecule{0, 2, 0, 0};
      default: return Fuel;
    }
  };
  // Kg per kmol: a species of the table by its own molar mass, the CxHyOz by its formula's.
  auto Molemass = [](TGas S, const TMolecule& m) {
    return S == gtCxHyOz ? MC * m.C + MH * m.H + 15.9994 * m.O : GasProperties[S].Molemass;
  };
  // C, H and O atoms (kmol/s) of a flow of the products or the air: every species but the fuel.
  struct TAtoms {
    double C = 0, H = 0, O = 0;
  };
  auto AtomsOf = [](const TGasComposition& X, double W) {
    auto n = [&](TGas s) { return W * X[s] / GasProperties[s].Molemass; };
    TAtoms a;
    a.C = n(gtCO2) + n(gtCO) + n(gtCH4) + 2 * n(gtC2H6) + 2 * n(gtC2H4) + 3 * n(gtC3H8) +
          4 * n(gtC4H10);
    a.H = 2 * (n(gtH2Og) + n(gtH2Ol) + n(gtH2)) + n(gtH) + n(gtOH) + 4 * n(gtCH4) +
          6 * n(gtC2H6) + 4 * n(gtC2H4) + 8 * n(gtC3H8) + 10 * n(gtC4H10);
    a.O = 2 * n(gtCO2) + n(gtCO) + 2 * n(gtO2) + n(gtH2Og) + n(gtH2Ol) + n(gtO) + n(gtOH) +
          n(gtNO) + n(gtN2O);
    return a;
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TBurnerModel G;
    SetDesignUserFuel(G.Comb, c.Parts, c.CxHyOz.C, c.CxHyOz.H, c.CxHyOz.O, c.CxHyOz.Hf);
    const double Wf = 0.3;  // lean: all of it burns
    G.Comb.Wfdes().SetValue(Wf);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    const TCombustor& C = G.Comb;
    ASSERT_EQ(C.Wf_unburnt, 0);

    // By hand, per kg of fuel: atoms, O2 demand and heat of complete combustion.
    TAtoms Fuel;
    double O2demand = 0, LHV = 0;
    for (const TUserFuelPart& P : c.Parts) {
      const TMolecule m = MoleculeOf(P.Species, c.CxHyOz);
      const double n = P.MassPercent / 100 / Molemass(P.Species, m);  // kmol/kg
      Fuel.C += n * m.C;
      Fuel.H += n * m.H;
      Fuel.O += n * m.O;
      O2demand += n * (m.C + m.H / 4 - m.O / 2);
      LHV += n * (m.C * -HfCO2 + m.H / 2 * -HfH2O + m.Hf) * 1000;
    }
    EXPECT_NEAR(C.HCratio, Fuel.H / Fuel.C, 1e-9 * Fuel.H / Fuel.C);
    EXPECT_NEAR(C.OCratio, Fuel.O / Fuel.C, 1e-9);
    const double FARst = Air[gtO2] / MO2 / O2demand;
    EXPECT_NEAR(C.FARstoich, FARst, 1e-9 * FARst);
    EXPECT_NEAR(C.Hv29815, LHV, 1e-6 * LHV);
    if (c.LHVissue > 0) {
      EXPECT_NEAR(C.Hv29815 / 1e6, c.LHVissue, 1e-3 * c.LHVissue);
    }

    // Through the burner: what air and fuel bring, the products hold.
    const TAtoms AirIn = AtomsOf(C.In1.Composition, C.In1.W), Out = AtomsOf(C.Out1.Composition, C.Out1.W);
    EXPECT_NEAR(Out.C, AirIn.C + Wf * Fuel.C, 1e-6 * Wf * Fuel.C);
    EXPECT_NEAR(Out.H, AirIn.H + Wf * Fuel.H, 1e-6 * Wf * Fuel.H);
    EXPECT_NEAR(Out.O, AirIn.O + Wf * Fuel.O, 1e-6 * AirIn.O);
  }
}

TEST(Combustor, FuelWithoutCombustibleContentIsRefused) {
  TBurnerModel G;
  G.SelectFuel(ftUserSpec);
  TNumGrid& Grid = G.Comb.DesFuelCompGrid();
  for (int r = 1; r <= GasCount; ++r) Grid.SetDValues(1, r, r == gtN2 + 1 ? 100 : 0);
  EXPECT_FALSE(G.Design());
  ASSERT_FALSE(G.Msgs->Messages().empty());
  EXPECT_NE(G.Msgs->Messages()[0].Text.find("Fuel without combustible content"),
            std::string::npos);
  EXPECT_NE(G.Msgs->Messages()[0].Text.find("Burner"), std::string::npos);
}

TEST(Combustor, SOTOptionWithoutTurbineBehindStopsBothDefinitions) {
  TBurnerModel G;
  G.Comb.DesSpecOpt().SetItemIndex(cpstSOT);
  G.Comb.SOTdes().SetValue(1300);
  G.TurbPanel.Cin1 = nullptr;
  G.CombPanel.Cout1 = nullptr;  // nothing behind the combustor
  EXPECT_FALSE(G.Comb.DefineStatesAndErrorsDP(cmDesign));
  EXPECT_FALSE(G.Comb.DefineStatesAndErrors(cmSteadyState));
  ASSERT_EQ(G.Msgs->Messages().size(), 2u);
  for (const auto& Msg : G.Msgs->Messages())
    EXPECT_NE(Msg.Text.find("no Turbine component next to combustor found"), std::string::npos);
}

TEST(Combustor, SOTDesignFindsTheFuelFlowOfTheStatorOutletTemperature) {
  TBurnerModel G;
  G.Comb.DesSpecOpt().SetItemIndex(cpstSOT);
  G.Comb.SOTdes().SetValue(1300);
  G.Comb.Wfdes().SetValue(0.3);  // the start
  ASSERT_TRUE(G.DesignIteration()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.M.Nstates, 1);
  EXPECT_NEAR(G.Turb.NGVexit.Tt, 1300, 1300 * 1e-6);
  EXPECT_NEAR(G.Comb.Out1.Tt, 1400, 1400 * 1e-6);
  EXPECT_EQ(G.Comb.SOT_des, 1300);
}

TEST(Combustor, PressureLossGrowsWithTheSquareOfTheCorrectedFlow) {
  TBurnerModel G;
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(G.Comb.dPtrelaerodyn, 0.04);
  G.Src.W *= 1.1;  // same entry state, 10 % more corrected flow
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_NEAR(G.Comb.dPtrelaerodyn, 1.21 * 0.04, 1e-12);
}

// A pressure loss map of a relative loss 0.02 x (input / 10)^2, kept in the project.
void LoadLossMap(TCombustor& C) {
  TMap1in_1out& M = *C.MapDp;
  M.Nrows = 3;
  for (int r = 1; r <= 3; ++r) {
    M.InC1[r] = 10.0 * (r - 1);
    M.OutC1[r] = 0.02 * (r - 1) * (r - 1);
  }
  M.MapLoaded = true;
  C.dPlossMapControlFrame().MapLocalRadioBtnFld().SetChecked(true);
}

TEST(Combustor, PressureLossMapNeedsItsDesignInput) {
  // The map's design input scales the corrected entry flow or the fuel flow onto the map: left at
  // its default 0, the design point is refused naming it, instead of a loss of 0.
  for (const int Input : {0, 1}) {
    SCOPED_TRACE(Input);
    TBurnerModel G;
    G.M.Options.CalcMapSFsinDPcases = true;  // the map is read at the design point
    G.Comb.DpOptions().SetItemIndex(2);
    G.Comb.DpMapOptions().SetItemIndex(Input);
    G.Comb.InitializeControlStates();
    LoadLossMap(G.Comb);
    EXPECT_FALSE(G.Design());
    const std::string Field = Input == 0 ? "map design corrected mass flow" : "map design fuel mass flow";
    EXPECT_TRUE(gaspathtest::Said(*G.Msgs, "Pressure loss map: " + Field + " (=0) must be larger than 0 in"));
    // Given, the map scales to the design loss.
    G.Comb.WcmapdesFld().SetValue(10);
    ASSERT_TRUE(G.Design()) << G.M.LastErrorMessage;
    EXPECT_NEAR(G.Comb.dPtrelaerodyn, 0.04, 1e-12);
    EXPECT_NEAR(G.Comb.Map->SF[G.Comb.iSFdP], 2, 1e-12);
  }
}

// A 2 x 2 efficiency map over temperature rise and entry Delta, 0.98 everywhere.
void LoadEfficiencyMap(TCombustor& C) {
  auto& M = static_cast<TMap2in_1out&>(*C.Map);
  M.Ncols = 2;
  M.Nrows = 2;
  M.Xin[1] = 0;
  M.Xin[2] = 2000;
  M.Yin[1] = 0;
  M.Yin[2] = 50;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) M.Ctable1[r][c] = 0.98;
  M.MapLoaded = true;
  C.Map1ControlFrame().MapLocalRadioBtnFld().SetChecked(true);  // held in the project
}

TEST(Combustor, EfficiencyMapScaledAtDesignAndAFailedReadStopsThePoint) {
  TBurnerModel G;
  G.M.Options.CalcMapSFsinDPcases = true;  // the map is read at the design point
  G.Comb.ModelOpt().SetItemIndex(1);
  G.Comb.ETAdes().SetValue(0.99);
  LoadEfficiencyMap(G.Comb);
  ASSERT_TRUE(G.Design());
  EXPECT_DOUBLE_EQ(G.Comb.ETA, 0.99);
  EXPECT_DOUBLE_EQ(G.Comb.Map->SF[G.Comb.iSFeta], 0.99 / 0.98);
  const double Tt = G.Comb.Out1.Tt;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Comb.ETA, 0.99);
  EXPECT_NEAR(G.Comb.Out1.Tt, Tt, 1e-4);

  // A map that gives no number: the point fails rather than burning with the last efficiency.
  static_cast<TMap2in_1out&>(*G.Comb.Map).Ctable1[1][1] = std::numeric_limits<double>::infinity();
  G.Msgs->Clear();
  EXPECT_FALSE(G.M.Calc(cmSteadyState));
  bool Named = false;
  for (const auto& Msg : G.Msgs->Messages())
    Named = Named || Msg.Text.find("Error interpolating in Map") != std::string::npos;
  EXPECT_TRUE(Named);
}

}  // namespace
}  // namespace vyn::combustortest
