// The output data arrays: entries, names, capacity, duplicates, the gathering order, global and
// composition outputs, calculated expressions and the model parser's variables.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/thermo/gasprops.h"
#include "outputfixture.h"
#include "tests/common/alloccount.h"

namespace vyn::modeltest {
namespace {

using TE = TOutForm::TEntry;

// 1 lb = 0.45359237 kg exactly (international avoirdupois pound).
constexpr double KgPerLb = 0.45359237;

TEST(OutputArrays, NamesAreCutTo40AndFoundWithoutRegardToCase) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  const std::string Long = "Abcdefghij_abcdefghij_abcdefghij_abcdefghij"  // 43 characters
                           "XY";
  ASSERT_TRUE(M.AddToOutputDataArrays(Long, 2.0, "0.0", "[-]"));
  ASSERT_EQ(M.OutputDataArrayCount(), 1);
  EXPECT_EQ(M.OutputDataNames[0], Long.substr(0, 40));
  EXPECT_EQ(M.OutputDataArrayIndex(Long), -1);
  EXPECT_EQ(M.OutputDataArrayIndex(LowerCase(Long.substr(0, 40))), 0);
  EXPECT_TRUE(M.UpdateOutputDataArray(UpperCase(Long.substr(0, 40)), 7));
  EXPECT_EQ(M.OutputDataValues[0], 7);
  EXPECT_FALSE(M.UpdateOutputDataArray("nothing", 1));
  // A name is never cut inside a character.
  ASSERT_TRUE(M.AddToOutputDataArrays(std::string(39, 'x') + "\xC3\xA9" + "z", 1, "0", ""));
  EXPECT_EQ(M.OutputDataNames[1], std::string(39, 'x') + "\xC3\xA9");
}

TEST(OutputArrays, TypedEntriesAreStoredInDisplayUnitsOnceBeyondInit) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.Options.ModelUnitSystem = usImperial;
  X.Add("C", {{"W2", 1.0, ptMassflow}, {"Ratio", 0.5, ptNone, "0.00", "[-]"}});
  for (TCalcMode Mode : {cmNone, cmCheck, cmInit}) {
    M.CalcMode = Mode;
    M.GetOutputDataArrays(false);
    ASSERT_EQ(M.OutputDataArrayCount(), 2);
    EXPECT_EQ(M.OutputDataValues[0], 0) << Mode;
    EXPECT_EQ(M.OutputDataValues[1], 0) << Mode;
  }
  M.CalcMode = cmDesign;
  M.GetOutputDataArrays(false);
  EXPECT_NEAR(M.OutputDataValues[0], 1 / KgPerLb, 1e-12);
  EXPECT_NEAR(M.OutputDataScales[0], KgPerLb, 1e-15);
  EXPECT_EQ(M.OutputDataUnits[0], ParUnitStr(ptMassflow, usImperial));
  EXPECT_EQ(M.OutputDataFormats[0], ParFormat(ptMassflow, usImperial));
  EXPECT_EQ(M.OutputDataValues[1], 0.5);  // explicit: stored as given, scale 1
  EXPECT_EQ(M.OutputDataScales[1], 1);
  EXPECT_EQ(M.OutputDataUnits[1], "[-]");
}

TEST(OutputArrays, The254thEntryIsRefused) {
  TOutputModel X;
  TModelform& M = X.B.M;
  for (int i = 0; i < 253; ++i) ASSERT_TRUE(M.AddToOutputDataArrays("P" + std::to_string(i), 1, ptNone, usSI));
  EXPECT_FALSE(M.AddToOutputDataArrays("Extra", 1, ptNone, usSI));
  EXPECT_FALSE(M.AddToOutputDataArrays("Extra", 1, ptNone, usSI));  // same name: no second box
  EXPECT_EQ(M.OutputDataArrayCount(), 253);
  ASSERT_EQ(X.B.Msgs->Messages().size(), 1u);
  EXPECT_NE(X.B.Msgs->Messages()[0].Text.find("Toon many output parameters"), std::string::npos);
}

TEST(OutputArrays, DuplicatesKeepTheFirstAndWarnUntilIgnored) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  M.Options.WarnDuplParName = true;
  M.IgnoreDuplicateOutputParamWarnings = false;
  X.Add("A", {{"Tt3", 600, ptNone}});
  X.Add("B", {{"TT3", 700, ptNone}});
  // A person answers OK twice, then Ignore.
  struct TPerson : THeadlessMessageService {
    bool Unattended() const override { return false; }
  } Person;
  SetMessageService(&Person);
  Person.QueueAnswer(mrOk);
  Person.QueueAnswer(mrOk);
  Person.QueueAnswer(mrIgnore);
  for (int i = 0; i < 4; ++i) M.GetOutputDataArrays(false);
  SetMessageService(nullptr);
  ASSERT_EQ(M.OutputDataArrayCount(), 1);
  EXPECT_EQ(M.OutputDataValues[0], 600);
  ASSERT_EQ(Person.Messages().size(), 3u);
  EXPECT_EQ(Person.Messages()[0].Text,
            "The output name 'TT3' already exists,\r\n(same output parameter selected in multiple "
            "components).");
  EXPECT_EQ(Person.Messages()[0].HelpCtx, 81328);
  EXPECT_TRUE(M.IgnoreDuplicateOutputParamWarnings);
  // The model reset brings the warning back, as the option says.
  M.ResetModel();
  EXPECT_FALSE(M.IgnoreDuplicateOutputParamWarnings);
}

TEST(OutputArrays, GatheringOrderMarkersAndRepeatedComponents) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  TOutForm& A = X.Add("A", {{"W1", 1, ptNone}, {"W2", 2, ptNone}});
  TOutForm& E = X.Add("E", {});
  TOutForm& A2 = X.Add("A", {{"Other", 3, ptNone}});  // a second component of the same name
  M.CalcList.push_back(M.CalcList[0]);                // and A standing twice in the list
  M.Options.Output.Ofn = M.Options.Output.Owf = true;
  M.FNtotal = 1000;
  M.Wftotal = 0.5;
  M.Options.CalcColumns = {{"Sum", "[-]", "0.0", "W1+W2", ""}};
  M.GetOutputDataArrays(true);
  std::vector<std::string> Names(M.OutputDataNames.begin(), M.OutputDataNames.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"W1", "W2", "FN", "WF", "Sum"}));
  EXPECT_EQ(M.ComponentOutputDataArrayFirst, 0);
  EXPECT_EQ(M.GlobalOutputDataArrayFirst, 2);
  EXPECT_EQ(M.CalcOutputDataArrayFirst, 4);
  EXPECT_EQ(A.OutputDataArrayFirst, 0);
  EXPECT_EQ(A.OutputDataArrayLast, 1);
  EXPECT_EQ(E.OutputDataArrayLast, E.OutputDataArrayFirst - 1);
  (void)A2;
  EXPECT_EQ(M.OutputDataValues[4], 3);
  EXPECT_EQ(M.Options.CalcColumns[0].Status, "OK");
}

TEST(OutputArrays, CalculatedExpressions) {
  TOutputModel X;
  TModelform& M = X.B.M;
  X.Add("C", {{"Tt4.5", 1000, ptNone}, {"Tt3", 600, ptNone}});
  M.TransTime = 2.5;
  M.Options.CalcColumns = {
      {"Ratio", "", "", "tt4$5/TT3", ""},    // "$" for "." and any case
      {"Twice", "", "", "Ratio*2+TIME", ""},  // an earlier column and the time
      {"Bad", "", "", "Tt3/0", ""},           // cannot be evaluated
      {"Unknown", "", "", "NoSuch*2", ""},    // cannot be compiled
      {"", "", "", "", ""},                   // a blank row is skipped
      {"Dice", "", "", "RANDOM", ""},
  };
  M.CalcMode = cmInit;  // before the design point: names only, all values 0
  M.GetOutputDataArrays(true);
  ASSERT_EQ(M.OutputDataArrayCount(), 7);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(M.OutputDataValues[i], 0) << i;

  M.CalcMode = cmDesign;
  M.GetOutputDataArrays(true);
  EXPECT_DOUBLE_EQ(M.OutputDataValues[2], 1000.0 / 600);
  EXPECT_DOUBLE_EQ(M.OutputDataValues[3], 2000.0 / 600 + 2.5);
  EXPECT_TRUE(std::isnan(M.OutputDataValues[4]));
  EXPECT_TRUE(std::isnan(M.OutputDataValues[5]));
  const double Dice = M.OutputDataValues[6];
  EXPECT_GE(Dice, 0);
  EXPECT_LT(Dice, 1);
  std::vector<std::string> Status;
  for (const auto& R : M.Options.CalcColumns) Status.push_back(R.Status);
  EXPECT_EQ(Status, (std::vector<std::string>{"OK", "OK", "invalid", "invalid", "", "OK"}));
  // The calculated columns' values reach the model's fixed values (numbered from 1).
  M.CalcAdditionalOutputEnd(cmDesign, true);
  EXPECT_DOUBLE_EQ(M.FixedCalcColValues(1), 1000.0 / 600);

  // A new gathering draws a new random number and follows changed outputs and expressions.
  M.Options.CalcColumns[0].Expression = "TT3/tt4$5";
  M.GetOutputDataArrays(false);
  EXPECT_NE(M.OutputDataValues[6], Dice);
  EXPECT_DOUBLE_EQ(M.OutputDataValues[2], 0.6);
}

TEST(OutputArrays, ModelParserVariables) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  X.Add("C", {{"N1.2", 50, ptNone}});
  M.GetOutputDataArrays(false);
  M.TransTime = 4;
  M.OutputDataModule->CalcColMapOutvalue = 3;
  M.ModelParser.ParseExpression("n1$2*POINT+MAPOUT");
  EXPECT_EQ(M.ModelParser.CalcValue(), 203);
  EXPECT_TRUE(M.ModelParser.VariableExists("N1$2"));
  M.ModelParser.ParseExpression("GAUSS");
  EXPECT_TRUE(std::isfinite(M.ModelParser.CalcValue()));
  EXPECT_THROW(M.ModelParser.ParseExpression("Missing+1"), std::exception);
}

TEST(OutputArrays, CompositionEntries) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  M.Options.Output.GC_FAR = true;
  M.Options.Output.SpecieSelected[gtCO2] = true;
  M.Options.Output.SpecieSelected[gtN2] = true;
  TGasconditions G{};
  G.FARat = 0.02;
  G.Composition[gtCO2] = 0.25;
  G.Composition[gtN2] = 0.75;
  M.AddCompositionToOutput(otOutpArrays, "4", G, usSI);
  std::vector<std::string> Names(M.OutputDataNames.begin(), M.OutputDataNames.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"FAR4", "[CO2]4", "[N2]4"}));
  EXPECT_DOUBLE_EQ(M.OutputDataValues[1], 25);
  // By volume: mole fractions from the molar masses (CO2 44.0095, N2 28.0134 g/mol).
  M.ClearOutputDataArrays();
  M.Options.Output.M_or_V = 1;
  M.AddCompositionToOutput(otOutpArrays, "4", G, usSI);
  const double nCO2 = 0.25 / 44.0095, nN2 = 0.75 / 28.0134;
  EXPECT_NEAR(M.OutputDataValues[1], 100 * nCO2 / (nCO2 + nN2), 1e-3);
  // The operating point report takes them instead when it is the target.
  int Report = 0;
  M.OnAddCompositionToOutputLines = [&](std::string_view, const TGasconditions&, TUnitSystem) {
    ++Report;
  };
  M.AddCompositionToOutput(otOPreport, "4", G, usSI);
  EXPECT_EQ(Report, 1);
  EXPECT_EQ(M.OutputDataArrayCount(), 3);
}

// The gathering runs in every model evaluation: once the outputs are known it allocates nothing,
// long names and calculated expressions included.
TEST(OutputArrays, RepeatedGatheringAllocatesNothing) {
  TOutputModel X;
  TModelform& M = X.B.M;
  M.CalcMode = cmDesign;
  X.Add("Compressor", {{"Total_pressure_at_station_25_in", 2e5, ptPress},
                       {"Corrected_flow_at_station_25", 20, ptMassflow, "0.000", "[kg/s]"}});
  M.Options.Output.Ofn = true;
  M.Options.Output.SpecieSelected[gtCO2] = true;
  M.Options.CalcColumns = {{"Pressure_ratio_over_compressor", "", "", "Total_pressure_at_station_25_in/1e5+RANDOM", ""}};
  M.GetOutputDataArrays(false);
  M.GetOutputDataArrays(false);
  long n;
  {
    test::TAllocationCount C;
    M.GetOutputDataArrays(false);
    n = C.Count();
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(M.OutputDataArrayCount(), 4);
  EXPECT_TRUE(std::isfinite(M.OutputDataValues[3]));
  EXPECT_EQ(M.Options.CalcColumns[0].Status, "OK");
}

}  // namespace
}  // namespace vyn::modeltest
