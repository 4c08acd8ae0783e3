// What a refusal of typed input says in a component form: the field by the caption the form shows
// and the component by its kind and name (not the field's or the form's internal names), and a
// refused table cell by its table, row and column, with the text quoted, cleaned and shortened.
#include <gtest/gtest.h>

#include <string>

#include "components/controls/fuelctrl.h"
#include "engineexample.h"
#include "enginefixture.h"
#include "numfields/timeseriesgrid.h"

namespace vyn::gaspathtest {
namespace {

TEST(FieldMessages, TypedValuesAreRefusedByTheCaptionAndTheComponentName) {
  engineexample::RegisterEngineClasses();
  TGasPathModel G;
  TInlet& Inlet = G.Form<TInlet>(G.Add("Intake", "TInlet", {ltOut1}));
  TNumFld& Wdes = Inlet.Wdes();

  // Leaving the field with text that gives no value (a formula field parses it).
  Wdes.SetText("abc");
  Wdes.DoExit();
  ASSERT_FALSE(G.Msgs->Messages().empty());
  const std::string Refused = G.Msgs->Messages().back().Text;
  EXPECT_NE(Refused.find("\"Design mass flow\" in Inlet \"Intake\""), std::string::npos) << Refused;

  Wdes.SetText("-1");
  Wdes.UpdateValue(true);
  EXPECT_FALSE(Wdes.IsValid);
  const std::string Range = G.Msgs->Messages().back().Text;
  EXPECT_EQ(Range.rfind("Value of Design mass flow (=", 0), 0u) << Range;
  EXPECT_NE(Range.find("), form Inlet \"Intake\" must be between "), std::string::npos) << Range;

  // A component whose name is its kind is named once.
  TInlet& Plain = G.Form<TInlet>(G.Add("Inlet", "TInlet", {ltOut1}));
  Plain.Wdes().SetText("x");
  Plain.Wdes().DoExit();
  const std::string Once = G.Msgs->Messages().back().Text;
  EXPECT_NE(Once.find("\"Design mass flow\" in Inlet"), std::string::npos) << Once;
  EXPECT_EQ(Once.find("Inlet \"Inlet\""), std::string::npos) << Once;
  for (const std::string& Said : {Refused, Range, Once})
    for (const char* Internal : {"Wdes", "Vyncompform"}) EXPECT_EQ(Said.find(Internal), std::string::npos) << Said;
}

TEST(FieldMessages, RefusedCellNamesTableRowAndColumnThenQuotesACleanShortCopy) {
  engineexample::RegisterEngineClasses();
  TGasPathModel G;
  auto& Ctrl = G.Form<TFuelCtrlForm>(G.Add("FC", "TFuelCtrlForm", {ltCtrlout}));
  TTimeSeriesGrid& Grid = Ctrl.TransGrid();
  Grid.SetRowCount(3);
  Grid.SetDValues(0, 1, 0);
  Grid.SetDValues(0, 2, 1);
  const std::string Table = "Table \"" + Grid.ShownName() + "\", row 2, column \"" +
                            ShownText(Grid.Columns()[1].Title().Caption()) + "\": ";
  EXPECT_EQ(Grid.ShownName(), ShownText(Ctrl.TransTabSheet().Caption()));
  struct TCase {
    std::string Text, Quoted;
  };
  const TCase Cases[] = {
      {"12x", "\"12x\""},
      {"1\t2\r\n3", "\"1 2  3\""},  // control characters become blanks
      {std::string(255, '7') + "x", "\"" + std::string(40, '7') + "...\""},
  };
  for (const TCase& C : Cases) {
    Grid.SetCells(1, 2, C.Text);
    EXPECT_FALSE(Grid.CheckCell(1, 2));
    EXPECT_EQ(G.Msgs->Messages().back().Text, Table + C.Quoted + " is no valid numeric input.\r\nin Manual fuel control \"FC\"")
        << C.Text.size();
  }
}

}  // namespace
}  // namespace vyn::gaspathtest
