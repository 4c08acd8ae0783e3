// The fuel controls with a combustor: the input published off design as fuel flow, exit
// temperature or fuel-air ratio, the design value taken back from the combustor at the design
// point, a free fuel flow that the solver finds for another component's equation, and the stator
// outlet temperature demand.
#include <gtest/gtest.h>

#include "combustorfixture.h"

namespace vyn::combustortest {
namespace {

struct TOptionCase {
  TCombustorPerfoSpecType Option;
  double OffDesignInput;
  const char* Unit;
};

TEST(FuelControl, PublishesItsInputOffDesignAndTakesTheDesignValueBack) {
  const TOptionCase Cases[] = {
      {cpstWf, 0.3, "[kg/s]"}, {cpstTIT, 1500, "[K]"}, {cpstFAR, 0.015, "[-]"}};
  for (const TOptionCase& O : Cases) {
    TBurnerModel G;
    TFuelCtrlForm& F = G.AddFuelControl();
    EXPECT_EQ(F.Input1().EditUnitLabel().Caption, "[kg/s]");
    G.M.Options.ModelAutoResetToDesign = true;
    F.ModelOpt().SetItemIndex(O.Option);
    F.InitializeControlStates();
    EXPECT_EQ(F.Input1().EditUnitLabel().Caption, O.Unit);
    F.Input1().SetValue(123);  // reset to the design result at the design point
    ASSERT_TRUE(G.Design()) << EnumName(O.Option);
    const TCombustor& C = G.Comb;
    const double Design = O.Option == cpstWf ? C.Wf_des : O.Option == cpstTIT ? C.Ttexit_des
                                                                              : C.FARoutdes;
    EXPECT_EQ(F.Input1valdes, Design) << EnumName(O.Option);
    EXPECT_EQ(F.Input1().Value(), Design);
    EXPECT_EQ(C.Specoption, cpstWf);  // the design point follows the combustor's own option

    F.Input1().SetValue(O.OffDesignInput);
    ASSERT_TRUE(G.M.Calc(cmSteadyState)) << EnumName(O.Option);
    EXPECT_EQ(C.Specoption, O.Option);
    switch (O.Option) {
      case cpstWf:
        EXPECT_EQ(F.Wf_ctrl, 0.3);
        EXPECT_EQ(C.Wf, 0.3);
        break;
      case cpstTIT:
        EXPECT_EQ(F.Ttexit_ctrl, 1500);
        EXPECT_NEAR(C.Out1.Tt, 1500, 0.1 * G.M.Options.IterOptions.Acrcy * 1500);
        EXPECT_GT(C.Wf, C.Wf_des);
        break;
      default:
        EXPECT_EQ(F.FARexit_ctrl, 0.015);
        EXPECT_DOUBLE_EQ(C.Out1.FARat, 0.015);
        EXPECT_DOUBLE_EQ(C.Wf, 0.015 * G.Src.W);
        break;
    }
  }
}

TEST(FuelControl, KeepsItsDesignValueWithoutCombustorOrWithAfterburnerDesignAtZeroFuel) {
  {
    TBurnerModel G;
    TFuelCtrlForm& F = G.AddFuelControl();
    G.CombPanel.GetLink(ltCtrlin)->Unlink();
    F.Input1valdes = 7;
    ASSERT_TRUE(G.Design());
    EXPECT_EQ(F.TheCombustor, nullptr);
    EXPECT_EQ(F.Input1valdes, 7);
    F.Input1().SetValue(0.3);
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    EXPECT_EQ(G.Comb.Wf, 0.4);  // nothing reached the combustor: its fuel flow stays
  }
  {
    TBurnerModel G;
    TFuelCtrlForm& F = G.AddFuelControl();
    G.Comb.ZeroWfinDesCalc().SetChecked(true);
    ASSERT_TRUE(G.Design());
    EXPECT_EQ(G.Comb.Wf, 0);
    EXPECT_EQ(F.Input1valdes, 0);
    EXPECT_EQ(F.TheCombustor, &G.Comb);
  }
}

TEST(FuelControl, FreeFuelFlowMeetsTheEquationOfAnotherComponent) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  F.InputStateOpt().SetItemIndex(1);  // free state
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(F.Input1valdes, 0.4);
  G.Turb.Target = 1500;  // the exit temperature the fuel flow must give
  ASSERT_TRUE(G.OffDesign()) << G.M.LastErrorMessage;
  EXPECT_EQ(F.istate1, 1);
  EXPECT_NEAR(G.Comb.Out1.Tt, 1500, 1500 * 2e-7);
  EXPECT_EQ(G.Comb.Wf, F.Input1val);
  EXPECT_NEAR(G.M.State(F.istate1), G.Comb.Wf / 0.4, 1e-15);
  EXPECT_EQ(F.Input1().Value(), G.Comb.Wf);  // the field shows the solver's value

  // Driven negative: the field shows 0, the state keeps its value, nothing burns.
  G.M.State(F.istate1) = -0.5;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.M.State(F.istate1), -0.5);
  EXPECT_EQ(F.Input1val, -0.2);
  EXPECT_EQ(F.Input1().Value(), 0);
  EXPECT_EQ(G.Comb.Wf, 0);
}

TEST(FuelControl, StatorOutletTemperatureDemandOffDesign) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  G.M.Options.ModelAutoResetToDesign = true;
  G.Comb.DesSpecOpt().SetItemIndex(cpstSOT);
  G.Comb.SOTdes().SetValue(1300);
  G.Comb.Wfdes().SetValue(0.3);
  F.ModelOpt().SetItemIndex(cpstSOT);
  ASSERT_TRUE(G.DesignIteration()) << G.M.LastErrorMessage;
  EXPECT_EQ(F.SOTdes, 1300);
  EXPECT_EQ(F.Input1().Value(), 1300);  // the SOT demand
  EXPECT_EQ(F.Input1valdes, 0.3);       // the combustor's design fuel flow field

  F.Input1().SetValue(1250);
  ASSERT_TRUE(G.OffDesign()) << G.M.LastErrorMessage;
  EXPECT_EQ(G.M.Nstates, 1);
  EXPECT_EQ(G.M.StateDescription(1), "Wf for SOT");
  EXPECT_EQ(G.M.ErrorDescription(1), "SOT-SOT req");
  EXPECT_NEAR(G.Turb.NGVexit.Tt, 1250, 1250 * 2e-7);
  EXPECT_EQ(G.Comb.Wf, F.Wf_ctrl);
  EXPECT_LT(G.Comb.Wf, G.Comb.Wf_des);
}


TEST(FuelControl, ASeriesTableStoredWithoutItsInputColumnLoads) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  TXmlDocument Doc("CompForm");
  F.WriteToXML(Doc.Root());
  pugi::xml_node Grid = Doc.Root().Handle().find_node(
      [](pugi::xml_node X) { return std::string(X.attribute("ID").value()) == "TransGrid"; });
  ASSERT_TRUE(Grid);
  pugi::xml_node Cols = Grid.find_node([](pugi::xml_node X) { return std::string(X.name()) == "Colcount"; });
  ASSERT_TRUE(Cols);
  Cols.text().set("1");
  TBurnerModel Read;
  TFuelCtrlForm& R = Read.AddFuelControl();
  ASSERT_TRUE(R.ReadFromXML(Doc.Root(), false));
  EXPECT_NO_THROW(R.AfterLoad());
}

}  // namespace
}  // namespace vyn::combustortest
