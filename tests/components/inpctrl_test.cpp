// The input control base: the two inputs as solver states normalised by their design values, the
// states it defines (and does not), the series table of its inputs, its outputs and its state
// report.
#include <gtest/gtest.h>

#include <algorithm>

#include "components/controls/inpctrl.h"
#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

// An input control that uses both inputs, as descendants do.
class TTestInpCtrl : public TInpCtrlForm {
 public:
  explicit TTestInpCtrl(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
    Input2().SetVisible(true);
    Input2des().SetVisible(true);
    Input2StateOpt().SetVisible(true);
    TransGrid().SetColCount(3);
  }
  std::string ClassName() const override { return "TTestInpCtrl"; }
};

// The equations that free inputs are solved for (their errors stay 0 here).
class TTestEquations : public TGasiocompform {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TTestEquations"; }
  int Count = 0;
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (Mode == cmGenerateABCD) return true;
    for (int i = 0; i < Count; ++i) {
      int Nr = 0;
      Model()->AddError(Nr, CompNameText(), "0");
    }
    return true;
  }
};

// A control that takes the input of the input control Taken as a solver state.
class TTestTaker : public TGasiocompform, public IInputStateTaker {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TTestTaker"; }
  const IInputControlForm* Taken = nullptr;
  bool TakesInputState(const IInputControlForm& Control) const override {
    return &Control == Taken;
  }
};

struct TInpCtrlClasses {
  TInpCtrlClasses() {
    VyncompformRegistry().RegisterClass<TTestInpCtrl>("TTestInpCtrl");
    VyncompformRegistry().RegisterClass<TTestTaker>("TTestTaker");
    VyncompformRegistry().RegisterClass<TTestEquations>("TTestEquations");
  }
};

struct TInpCtrlModel : TInpCtrlClasses, TGasPathModel {
  TVyncomp& Panel = Add("Ctrl", "TTestInpCtrl", {}, ctNoLink);
  TTestInpCtrl& C = Form<TTestInpCtrl>(Panel);
  TTestEquations& E = Form<TTestEquations>(Add("Equations", "TTestEquations", {}, ctNoLink));
  // The design point with the given design values, then the off-design states defined (as many
  // equations as the control has states).
  bool DesignThenOffDesign(double Des1, double Des2) {
    E.Count = int(C.UseState1()) + int(C.UseState2());
    C.Input1des().SetValue(Des1);
    C.Input2des().SetValue(Des2);
    return Prepare(cmDesign) && M.Calc(cmDesign) &&
           M.DefineStatesAndErrors(cmSteadyState, stODstates);
  }
};

TEST(InputControl, FreeInputsAreStatesRelativeToTheirDesignValues) {
  // A zero design value gives the state input + 1; any other the ratio.
  const std::pair<double, double> Designs[] = {{0, 2.5}, {4, 0}};
  for (const auto& [Des1, Des2] : Designs) {
    TInpCtrlModel G;
    G.C.InputStateOpt().SetItemIndex(1);
    G.C.Input2StateOpt().SetItemIndex(1);
    ASSERT_TRUE(G.DesignThenOffDesign(Des1, Des2));
    ASSERT_EQ(G.M.Nstates, 2);
    EXPECT_EQ(G.C.istate1, 1);
    EXPECT_EQ(G.C.istate2, 2);
    // At the design point both states are 1.
    ASSERT_TRUE(G.C.SetStateFromData());
    EXPECT_EQ(G.M.State(1), 1);
    EXPECT_EQ(G.M.State(2), 1);
    // Off design the solver's states give the inputs, shown in the fields.
    G.M.State(1) = 1.5;
    G.M.State(2) = 0.5;
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    const double In1 = Des1 == 0 ? 0.5 : 1.5 * Des1, In2 = Des2 == 0 ? -0.5 : 0.5 * Des2;
    EXPECT_EQ(G.C.Input1valstst, In1);
    EXPECT_EQ(G.C.Input2valstst, In2);
    EXPECT_EQ(G.C.Input1val, In1);
    EXPECT_EQ(G.C.Input2val, In2);
    EXPECT_EQ(G.C.Input1().Value(), In1);
    EXPECT_EQ(G.C.Input2().Value(), In2);
    // And back.
    ASSERT_TRUE(G.C.SetStateFromData());
    EXPECT_EQ(G.M.State(1), 1.5);
    EXPECT_EQ(G.M.State(2), 0.5);
  }
}

TEST(InputControl, AlwaysCreatedStateLeavesTheInputToItsField) {
  TInpCtrlModel G;
  G.M.Options.AdvancedCompOptions = true;  // the box is offered
  G.C.AlwaysCreateStateVar().SetChecked(true);
  G.C.Input1().SetValue(3);
  ASSERT_TRUE(G.DesignThenOffDesign(2, 0));
  ASSERT_EQ(G.M.Nstates, 1);
  G.M.State(1) = 7;
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.C.Input1val, 3);
  ASSERT_TRUE(G.C.SetStateFromData());
  EXPECT_EQ(G.M.State(1), 1.5);  // written from the input
  // Taken by another control (an active limiter): the same while it takes the input, and no state
  // once it no longer does (switched off between runs): asked at every definition, never
  // remembered from the run before.
  TInpCtrlModel H;
  auto& T = H.Form<TTestTaker>(H.Add("Taker", "TTestTaker", {}, ctNoLink));
  T.Taken = &H.C;
  ASSERT_TRUE(H.M.PrepareModel(cmDesign, false));  // the calculation list the control asks
  ASSERT_TRUE(H.DesignThenOffDesign(2, 0));
  EXPECT_EQ(H.M.Nstates, 1);
  EXPECT_EQ(H.C.Input1StateIndex(), 1);
  T.Taken = nullptr;
  H.E.Count = 0;
  ASSERT_TRUE(H.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  EXPECT_EQ(H.M.Nstates, 0);
  EXPECT_EQ(H.C.Input1StateIndex(), 0);
}

TEST(InputControl, NoStatesWhileTheLinearModelIsMade) {
  TInpCtrlModel G;
  G.C.InputStateOpt().SetItemIndex(1);
  G.C.Input2StateOpt().SetItemIndex(1);
  ASSERT_TRUE(G.DesignThenOffDesign(1, 1));
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmGenerateABCD, stODstates));
  EXPECT_EQ(G.M.Nstates, 0);
  EXPECT_EQ(G.C.istate1, 0);
  EXPECT_EQ(G.C.istate2, 0);
}

TEST(InputControl, StateReportListsTheStatesUsed) {
  TInpCtrlModel G;
  G.C.Input2StateOpt().SetItemIndex(1);  // input 2 only
  ASSERT_TRUE(G.DesignThenOffDesign(1, 1));
  TStrings Lines;
  G.C.StateErrorInfoToLines(Lines);
  ASSERT_EQ(Lines.size(), 6u);
  EXPECT_EQ(Lines[3], "Name     Index    Description");
  EXPECT_EQ(Lines[4], "State 2      1    input2");
  EXPECT_EQ(Lines[5], std::string(80, '-'));
}

TEST(InputControl, SeriesTableDrivesBothInputsFromTwoRowsOn) {
  TInpCtrlModel G;
  G.C.TransEnable().SetChecked(true);
  TTimeSeriesGrid& T = G.C.TransGrid();
  G.C.Input1().SetValue(5);
  G.C.Input2().SetValue(6);
  T.SetDValues(0, 1, 0);
  T.SetDValues(1, 1, 10);
  T.SetDValues(2, 1, 20);
  ASSERT_TRUE(G.DesignThenOffDesign(1, 1));
  G.C.TransEnable().SetEnabled(true);  // as in a series case
  G.M.TransTime = 1;
  ASSERT_TRUE(G.M.Calc(cmStStSeries));  // one row: the fields apply
  EXPECT_EQ(G.C.Input1valstst, 5);
  EXPECT_EQ(G.C.Input2valstst, 6);
  T.SetRowCount(3);
  T.SetDValues(0, 2, 2);
  T.SetDValues(1, 2, 30);
  T.SetDValues(2, 2, 40);
  ASSERT_TRUE(G.M.Calc(cmStStSeries));  // halfway between the rows
  EXPECT_DOUBLE_EQ(G.C.Input1valstst, 20);
  EXPECT_DOUBLE_EQ(G.C.Input2valstst, 30);
  EXPECT_DOUBLE_EQ(G.C.Input2().Value(), 30);
}

TEST(InputControl, OutputsBothInputsAndCommands) {
  TInpCtrlModel G;
  G.C.ID().SetText("ic");
  for (TCheckFld* B : {&G.C.Oinput1(), &G.C.Oinput1cmd(), &G.C.Oinput2(), &G.C.Oinput2cmd()})
    B->SetChecked(true);
  G.C.Input2().SetValue(0.75);
  ASSERT_TRUE(G.DesignThenOffDesign(1, 1));
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  for (const char* Name : {"Input1_ic", "Input1cmd_ic", "Input2_ic", "Input2cmd_ic"})
    EXPECT_GE(G.M.OutputDataArrayIndex(Name), 0) << Name;
  EXPECT_EQ(G.M.OutputDataValue(G.M.OutputDataArrayIndex("Input2_ic")), 0.75);
}

}  // namespace
}  // namespace vyn::gaspathtest
