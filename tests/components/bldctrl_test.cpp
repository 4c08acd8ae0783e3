// The bleed controls: the bleed flow a controlled bleed takes from the control (mass flow or
// fraction, leakage off design only) and the bleed schedule over corrected speed.
#include <gtest/gtest.h>

#include "components/controls/bldctrl.h"
#include "components/gaspath/duct.h"
#include "govfixture.h"

namespace vyn::govtest {
namespace {

// A source of 10 kg/s -> a duct whose bleed nr. 1 is externally controlled, and a bleed control
// of class Class for it.
struct TBleedCtrlModel : TGovClasses, TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TStubRotor", {ltOut1});
  TVyncomp& DuctPanel = Add("Duct", "TDuctForm", {ltIn1, ltOut1});
  TStubRotor& Src = Form<TStubRotor>(SrcPanel);
  TDuctForm& Duct = Form<TDuctForm>(DuctPanel);
  TBldCtrlForm* Ctrl = nullptr;
  explicit TBleedCtrlModel(const char* Class) {
    Link(SrcPanel, ltOut1, DuctPanel, ltIn1, 2);
    Src.W = 10;
    Src.PbBleedNr = 9;  // the stub's own bleed out of the way
    Src.Rotors[0].Free = false;
    TNumGrid& B = Duct.BleedsGrid();
    B.SetCells(0, 1, "1");
    B.SetCells(1, 1, "Externally Controlled");
    Ctrl = &Form<TBldCtrlForm>(Add("Bleed", Class, {}, ctNoLink));
    Ctrl->BleedNr().SetValue(1);
  }
  bool Evaluate(TCalcMode Mode) {
    if (Mode == cmDesign) return Prepare(cmDesign) && M.Calc(cmDesign);
    return M.DefineStatesAndErrors(Mode, stODstates) && M.Calc(Mode);
  }
  bool Told(const std::string& Part, int HelpCtx = -1) { return govtest::Told(*Msgs, Part, HelpCtx); }
  double Wbleed() const { return M.GetBleedbyNr(1)->BleedFlowConditions.W; }
};

TEST(BleedControl, LeakageActsOffDesignOnly) {
  struct TCase {
    int Option;       // 0 mass flow, 1 fraction of the entry flow
    double Value;     // the control input
    double Design, OffDesign;  // kg/s, with 5 % leakage and the control deteriorated
  };
  const TCase Cases[] = {{0, 2, 2, 2.05}, {1, 0.2, 2, 2.5}};
  for (const TCase& C : Cases) {
    TBleedCtrlModel G("TBldCtrlForm");
    G.Ctrl->ModelOpt().SetItemIndex(C.Option);
    G.Ctrl->Input1des().SetValue(C.Value);
    G.Ctrl->Input1().SetValue(C.Value);
    G.Ctrl->Leakperc().SetValue(5);
    G.Ctrl->Deteriorated().SetChecked(true);
    G.Ctrl->SetDeterioration(cmDesign);
    ASSERT_TRUE(G.Evaluate(cmDesign)) << C.Option;
    EXPECT_DOUBLE_EQ(G.Wbleed(), C.Design) << C.Option;
    EXPECT_DOUBLE_EQ(G.Duct.Out1.W, 10 - C.Design);
    G.Ctrl->SetDeterioration(cmSteadyState);
    ASSERT_TRUE(G.Evaluate(cmSteadyState));
    EXPECT_DOUBLE_EQ(G.Wbleed(), C.OffDesign) << C.Option;
    // Not deteriorated: no leak.
    G.Ctrl->Deteriorated().SetChecked(false);
    G.Ctrl->SetDeterioration(cmSteadyState);
    ASSERT_TRUE(G.Evaluate(cmSteadyState));
    EXPECT_DOUBLE_EQ(G.Wbleed(), C.Design) << C.Option;
  }
}

TEST(BleedSchedule, ScheduledOverCorrectedSpeed) {
  struct TCase {
    double Nperc;
    std::vector<std::vector<const char*>> Rows;  // Nc descending, W
    double W;
  };
  const TCase Cases[] = {
      {75, {{"100", "3"}, {"50", "1"}}, 2},    // interpolated
      {120, {{"100", "3"}, {"50", "1"}}, 3},   // beyond the first row: its value held
      {30, {{"100", "3"}, {"50", "1"}}, 1},    // beyond the last row
      {75, {{"100", "3"}}, 0},                 // one row is no schedule
  };
  for (const TCase& C : Cases) {
    TBleedCtrlModel G("TBldSchedForm");
    auto& S = static_cast<TBldSchedForm&>(*G.Ctrl);
    S.ShaftID().SetText("1");
    G.Src.Rotors[0].Nperc = C.Nperc;
    TGovernedShaft::SetRows(S.BldSchedgrid(), C.Rows);
    G.Msgs->QueueAnswer(mrOk);  // no compressor owns the bleed: go on
    ASSERT_TRUE(G.Evaluate(cmDesign)) << C.Nperc;
    EXPECT_TRUE(G.Told("No compressor found for nr. 1 Control Bleed in "));
    // The control runs before the rotor: it reads the speed of the evaluation before.
    G.Msgs->QueueAnswer(mrOk);
    ASSERT_TRUE(G.M.Calc(cmDesign));
    EXPECT_DOUBLE_EQ(S.Input1des().Value(), C.W) << C.Nperc;
    // The bleed takes it from the next evaluation on.
    G.Msgs->QueueAnswer(mrOk);
    ASSERT_TRUE(G.M.Calc(cmDesign));
    EXPECT_DOUBLE_EQ(G.Wbleed(), C.W) << C.Nperc;
  }
}

TEST(BleedSchedule, RefusesWithoutShaftOrTheCompressorItCorrectsFor) {
  {
    TBleedCtrlModel G("TBldSchedForm");
    auto& S = static_cast<TBldSchedForm&>(*G.Ctrl);
    S.ShaftID().SetText("7");
    EXPECT_FALSE(G.Evaluate(cmDesign));
    EXPECT_TRUE(G.Told("Shaft 7 in", 86102));
  }
  {
    TBleedCtrlModel G("TBldSchedForm");
    auto& S = static_cast<TBldSchedForm&>(*G.Ctrl);
    S.ShaftID().SetText("1");
    G.Msgs->QueueAnswer(mrCancel);
    EXPECT_FALSE(G.Evaluate(cmDesign));  // Cancel stops the point
  }
  {
    // Correction for the compressor's entry conditions without a compressor: no going on.
    TBleedCtrlModel G("TBldSchedForm");
    auto& S = static_cast<TBldSchedForm&>(*G.Ctrl);
    S.ShaftID().SetText("1");
    S.RGFWBleedOptions().SetItemIndex(1);
    G.Msgs->QueueAnswer(mrOk);
    EXPECT_FALSE(G.Evaluate(cmDesign));
    EXPECT_TRUE(G.Told("No compressor found for nr. 1", 85401));
  }
}

}  // namespace
}  // namespace vyn::govtest
