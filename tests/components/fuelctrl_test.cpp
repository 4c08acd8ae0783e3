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


// The fuel control's series table as the user fills it: each cell's text, row by row.
std::vector<std::vector<std::string>> TableTexts(const TTimeSeriesGrid& G) {
  std::vector<std::vector<std::string>> R;
  for (int r = 1; r < G.RowCount(); ++r) R.push_back({G.Cells(0, r), G.Cells(1, r)});
  return R;
}

// Its values, row by row.
std::vector<std::vector<double>> TableValues(TTimeSeriesGrid& G) {
  std::vector<std::vector<double>> R;
  for (int r = 1; r < G.RowCount(); ++r) R.push_back({G.DValues(0, r), G.DValues(1, r)});
  return R;
}

// The schedule of case TR of the turbojet example: a fuel step at 1 s.
void FillFuelStep(TTimeSeriesGrid& G) {
  const double Rows[][2] = {{0, 0.3}, {1, 0.3}, {1.2, 0.38}, {8, 0.38}};
  G.SetRowCount(5);
  for (int r = 0; r < 4; ++r) {
    G.SetDValues(0, r + 1, Rows[r][0]);
    G.SetDValues(1, r + 1, Rows[r][1]);
  }
}

// A fuel flow, a time and a point number are none of them negative, and none is beyond any
// engine: the series table's cells take what the fuel flow field takes, pasted or typed, and a
// refused paste names the cell as the grid shows it and writes nothing.
TEST(FuelControlTable, TakesOnlyFuelFlowsAndTimesTheFieldsTake) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  TTimeSeriesGrid& T = F.TransGrid();
  FillFuelStep(T);
  const auto Before = TableTexts(T);
  const std::string Table = "Table \"" + T.ShownName() + "\", ";
  const std::string Wf = ShownText(T.Columns()[1].Title().Caption());
  const struct {
    const char* Text;
    std::string Message;
  } Pastes[] = {
      {"0\t0.3\n1\t-5", Table + "row 2, column \"" + Wf + "\": \"-5\" cannot be pasted (must be between 0 and 1E300)"},
      {"0\t1e308", Table + "row 1, column \"" + Wf + "\": \"1e308\" cannot be pasted (must be between 0 and 1E300)"},
      {"0\tinf", Table + "row 1, column \"" + Wf + "\": \"inf\" cannot be pasted (no number)"},
      {"0\t0.3\n-1\t0.3", Table + "row 2, column \"Time\": \"-1\" cannot be pasted (must be between 0 and 1E300)"},
  };
  for (const auto& P : Pastes) {
    SCOPED_TRACE(P.Text);
    G.Msgs->Clear();
    G.Msgs->QueueAnswer(mrYes);  // from the upper row
    EXPECT_FALSE(T.PasteText(P.Text));
    ASSERT_EQ(G.Msgs->Messages().size(), 2u);  // the question, then the refusal
    EXPECT_EQ(G.Msgs->Messages()[1].Text, P.Message);
    EXPECT_EQ(TableTexts(T), Before);
  }
  // Typed: the cell is refused, and the form's OK with it.
  for (const char* Typed : {"-5", "1e308", ""}) {
    SCOPED_TRACE(Typed);
    T.SetCells(1, 2, Typed);
    G.Msgs->Clear();
    EXPECT_FALSE(T.CheckCell(1, 2));
    ASSERT_EQ(G.Msgs->Messages().size(), 1u);
    EXPECT_EQ(G.Msgs->Messages()[0].Text.rfind(Table + "row 2, column \"" + Wf + "\": \"" + Typed + "\"", 0), 0u)
        << G.Msgs->Messages()[0].Text;
    EXPECT_FALSE(T.OkChanges());
  }
  T.SetCells(1, 2, "0");  // no fuel is a fuel flow the table takes
  G.Msgs->Clear();
  EXPECT_TRUE(T.OkChanges());
  EXPECT_TRUE(G.Msgs->Messages().empty());
}

// A column of fuel flows pasted from the upper left cell lands in the time column, as asked: the
// paste says so, naming the table and the fuel flow column that took none of it.
TEST(FuelControlTable, AOneColumnPasteFromTheUpperLeftCellSaysWhereItWent) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  TTimeSeriesGrid& T = F.TransGrid();
  FillFuelStep(T);
  const std::string Given = T.Cells(1, 4);
  const std::string Wf = ShownText(T.Columns()[1].Title().Caption());
  G.Msgs->Clear();
  G.Msgs->QueueAnswer(mrYes);  // from the upper left cell
  EXPECT_TRUE(T.PasteText("0.41\r\n0.42\r\n0.43\r\n0.44\r\n0.45\r\n0.46\r\n"));
  ASSERT_EQ(T.RowCount(), 7);
  EXPECT_EQ(T.DValues(0, 6), 0.46);
  EXPECT_EQ(T.Cells(1, 4), Given);  // a fuel flow given before stays
  ASSERT_EQ(G.Msgs->Messages().size(), 2u);
  const std::string& Said = G.Msgs->Messages()[1].Text;
  EXPECT_EQ(G.Msgs->Messages()[1].Kind, TMsgDlgType::mtWarning);
  EXPECT_EQ(Said.rfind("Table \"" + T.ShownName() + "\": ", 0), 0u) << Said;
  EXPECT_NE(Said.find("column \"" + Wf + "\" took no value: the 2 rows the paste added"), std::string::npos) << Said;
}

// A block of times and fuel flows copied from a spreadsheet pastes as it was copied: from the time
// column, every line kept (a first line is a title only when it holds no number), also from a
// selected time cell; from a fuel flow cell, fuel flows paste into their column.
TEST(FuelControlTable, ATimeSeriesPastesFromTheTimeColumnAsCopied) {
  TBurnerModel G;
  TFuelCtrlForm& F = G.AddFuelControl();
  TTimeSeriesGrid& T = F.TransGrid();
  const std::vector<std::vector<double>> Pasted = {{0, 0.4}, {0.5, 0.4}, {0.6, 0.45}, {3, 0.45}};
  for (const char* Block : {"0\t0.40\r\n0.5\t0.40\r\n0.6\t0.45\r\n3\t0.45\r\n",
                            "Time [s]\tWf [kg/s]\r\n0\t0.40\r\n0.5\t0.40\r\n0.6\t0.45\r\n3\t0.45\r\n"}) {
    SCOPED_TRACE(Block);
    FillFuelStep(T);
    T.FocusCell(1, 3);
    G.Msgs->Clear();
    G.Msgs->QueueAnswer(mrYes);
    EXPECT_TRUE(T.PasteText(Block));
    EXPECT_EQ(TableValues(T), Pasted);
    EXPECT_EQ(G.Msgs->Messages().size(), 1u);  // the question only
  }
  // From a selected time cell the times land in the time column.
  FillFuelStep(T);
  T.FocusCell(0, 2);
  G.Msgs->QueueAnswer(mrNo);
  EXPECT_TRUE(T.PasteText("0.5\t0.41\r\n0.9\t0.42"));
  EXPECT_EQ(TableValues(T), (std::vector<std::vector<double>>{{0, 0.3}, {0.5, 0.41}, {0.9, 0.42}, {8, 0.38}}));
  // From a selected fuel flow cell, a column of fuel flows goes into the fuel flow column.
  T.FocusCell(1, 3);
  G.Msgs->QueueAnswer(mrNo);
  EXPECT_TRUE(T.PasteText("0.43\r\n0.44"));
  EXPECT_EQ(TableValues(T), (std::vector<std::vector<double>>{{0, 0.3}, {0.5, 0.41}, {0.9, 0.43}, {8, 0.44}}));
  // The fuel flows reach the run as pasted.
  EXPECT_TRUE(T.CalcTimeRowAtTime(0.7));
  EXPECT_NEAR(T.TimeRow[1], 0.42, 1e-12);
}

}  // namespace
}  // namespace vyn::combustortest
