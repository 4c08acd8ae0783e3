// What the plain exports answer for outputs that are not numbers and for calculations that fail,
// on the lag test model (apitestmodel.h): a negative u makes its output root_u NaN, a u beyond
// the lag's range fails every evaluation. And what the message log makes of damaged texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "apifixture.h"
#include "apitestmodel.h"
#include "support/codepage.h"

namespace vyn::apitest {
namespace {

// The enabled output rows' elements (element 2 is not; element 3 names no output of the model;
// element 4, root_u, is there when a test adds it).
constexpr int Enabled[] = {0, 1, 3};

// Every output value the plain exports hand out: the array and the values by row (every row), the
// data list (the enabled rows), and the model's output array at the enabled rows' outputs.
struct TOutputs {
  std::vector<double> Array, ByRow, List, Model;
};

TOutputs ReadOutputs(TModelform& M) {
  TOutputs R;
  int32_t n = 0;
  EXPECT_EQ(GetOutputDataParameterArraySize(&n), 1);
  double* Block = vyn_array_new(n);
  EXPECT_EQ(GetOutputDataArray(Block), 1);
  R.Array.assign(Block, Block + n);
  vyn_array_free(Block);
  for (int Row = 1; Row <= n; ++Row) {
    double V = -1;
    EXPECT_EQ(GetOutputDataParameterValueByIndex(Row, &V, 1), 1);
    R.ByRow.push_back(V);
  }
  int32_t Count = 0, Longest = 0;
  EXPECT_EQ(GetOutputDataListSize(&Count, &Longest), 1);
  std::vector<std::string> Store(std::size_t(Count), std::string(VYN_API_TEXT_MAX + 1, ' '));
  std::vector<char*> Names, Units;
  for (std::string& S : Store) Names.push_back(S.data());
  std::vector<std::string> UnitStore = Store;
  for (std::string& S : UnitStore) Units.push_back(S.data());
  std::vector<double> Values(std::size_t(Count), -1);
  std::vector<int32_t> Rows(std::size_t(Count), 0);
  EXPECT_EQ(GetOutputDataList(Names.data(), Values.data(), Units.data(), Rows.data(), Count), 1);
  R.List = Values;
  int32_t All = 0;
  EXPECT_EQ(GetOutputValuesArraySize(&All), 1);
  double* Model = vyn_array_new(All);
  EXPECT_EQ(GetOutputValues(Model), 1);
  TNumGrid& G = dynamic_cast<TApiTestModel&>(M).Api->OutputControlGrid();
  for (int r = 1; r < G.RowCount(); ++r)
    if (const int i = M.OutputDataArrayIndex(G.Cells(IApiInterfaceForm::OutNameCol, r));
        i >= 0 && G.CheckedStatus(IApiInterfaceForm::OutEnabledCol, r))
      R.Model.push_back(Model[i]);
  vyn_array_free(Model);
  return R;
}

TEST_F(Api, AnOutputThatIsNoNumberReadsNaNThroughEveryExport) {
  TApiTestModel* M = Load(-4);
  M->Api->AddOutput("root_u", true, "-", 1);  // the fifth row
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  const TOutputs O = ReadOutputs(*M);
  ASSERT_EQ(O.Array.size(), 5u);
  EXPECT_TRUE(std::isnan(O.Array[4]));
  EXPECT_TRUE(std::isnan(O.ByRow[4]));
  ASSERT_EQ(O.List.size(), 4u);
  EXPECT_TRUE(std::isnan(O.List[3]));
  EXPECT_TRUE(std::isnan(O.Model.back()));
  EXPECT_EQ(O.Array[1], -4);  // u_lag: the other outputs are numbers as before
  EXPECT_EQ(O.Array[2], 0);   // the disabled row
}

TEST_F(Api, AFailedCalculationAnswersFalseSaysWhyAndHandsOutNoValues) {
  TApiTestModel* M = Load(0.5);
  ASSERT_EQ(ConfigureModel(), 1);  // batch mode
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  ASSERT_EQ(CalculateSteadyStatePoint(0, 1), 1);
  const auto AllNaN = [](const TOutputs& O) {
    bool NaN = true;
    for (int e : Enabled) NaN = NaN && std::isnan(O.Array[std::size_t(e)]) &&
                                std::isnan(O.ByRow[std::size_t(e)]);
    for (double V : O.List) NaN = NaN && std::isnan(V);
    for (double V : O.Model) NaN = NaN && std::isnan(V);
    return NaN;
  };
  // Every value but that of the row naming no output (element 3, the list's third entry): that
  // one has none after any point.
  const auto NoNaN = [](const TOutputs& O) {
    for (const auto* V : {&O.Array, &O.ByRow, &O.List, &O.Model})
      for (std::size_t i = 0; i < V->size(); ++i)
        if (std::isnan((*V)[i]) && i != (V == &O.List ? 2u : 3u)) return false;
    return std::isnan(O.Array[3]) && std::isnan(O.ByRow[3]) && std::isnan(O.List[2]);
  };
  ASSERT_TRUE(NoNaN(ReadOutputs(*M)));

  // Each calculation export with a u the lag cannot take: false, the reason in the message log,
  // no output values; the next calculation that succeeds hands values out again.
  struct TCase {
    const char* Export;
    std::function<vyn_bool()> Calc;
  } Cases[] = {
      {"CalculateSteadyStatePoint", [] { return CalculateSteadyStatePoint(0, 1); }},
      {"CalculateDesignPoint", [] { return CalculateDesignPoint(1, 1, 1); }},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Export);
    ASSERT_EQ(SetInputControlParameterByIndex(1, 2e6), 1);
    Log.clear();
    EXPECT_EQ(c.Calc(), 0);
    EXPECT_TRUE(Logged(std::string(c.Export) + ": The calculation failed (Comp.Calc Error): u = " +
                       "2000000 lies beyond the range of the lag"));
    const TOutputs O = ReadOutputs(*M);
    EXPECT_TRUE(AllNaN(O));
    EXPECT_EQ(O.Array[2], 0) << "a disabled row still reads 0";
    ASSERT_EQ(SetInputControlParameterByIndex(1, 0.5), 1);
    EXPECT_EQ(c.Calc(), 1);
    EXPECT_TRUE(NoNaN(ReadOutputs(*M)));
  }

  // A step of a batch transient whose point fails: false although the run goes on, the reason
  // in the log (not only in the text report), no values; the next step is a step again.
  ASSERT_EQ(InitTransient(0, 0, 0, 0.0, 0.1), 1);
  ASSERT_EQ(RunTransientStep(0, 0.0, 0.1), 1);
  ASSERT_EQ(SetInputControlParameterByIndex(1, -3e6), 1);
  Log.clear();
  EXPECT_EQ(RunTransientStep(0, 0.1, 0.1), 0);
  EXPECT_TRUE(Logged("RunTransientStep: The calculation failed (Comp.Calc Error): u = -3000000 "
                     "lies beyond the range of the lag"));
  EXPECT_TRUE(AllNaN(ReadOutputs(*M)));
  EXPECT_NEAR(M->TransTime, 0.2, 1e-12);  // batch mode: the time went on
  ASSERT_EQ(SetInputControlParameterByIndex(1, 0.5), 1);
  EXPECT_EQ(RunTransientStep(0, 0.2, 0.1), 1);
  EXPECT_TRUE(NoNaN(ReadOutputs(*M)));

  // The run of the selected case: the test model has none, so nothing ran.
  Log.clear();
  EXPECT_EQ(RunModel(0, 0, 0, 0), 0);  // (the failure before names no kind of it)
  EXPECT_TRUE(Logged("RunModel: The calculation failed: Please select Case type first!"));

  // A model loaded afresh has no values either until its first calculation succeeds: the zeros
  // its outputs hold are those of no point.
  Load(0.5);
  ASSERT_EQ(SetInputControlParameterByIndex(1, 2e6), 1);
  EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 0);
  M = Load(0.5);
  EXPECT_TRUE(AllNaN(ReadOutputs(*M)));
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  EXPECT_TRUE(NoNaN(ReadOutputs(*M)));
}

TEST_F(Api, TheMessageLogEscapesWhatIsNoTextAndCutsLongMessages) {
  // A damaged file name: bytes that are no UTF-8, a control character and 200 000 characters.
  const std::string Name = "/nonexistent/\xFF\xFEq\x01" + std::string(200000, 'a') + ".xml";
  EXPECT_EQ(LoadModelAnsi(Name.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  ASSERT_FALSE(Log.empty());
  bool Named = false;
  for (const std::string& L : Log) {
    EXPECT_LT(L.size(), api::LogTextMax + 100) << L.substr(0, 200);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(L)), L) << "valid UTF-8";
    EXPECT_EQ(L.find('\x01'), std::string::npos);
    if (L.find("/nonexistent/\\xFF\\xFEq\\x01aaa") != std::string::npos) {
      Named = true;
      EXPECT_NE(L.find("more bytes)"), std::string::npos) << L.substr(0, 200);
    }
  }
  EXPECT_TRUE(Named);
  // Ordinary text stays as it is; line breaks become one blank.
  EXPECT_EQ(api::LogLineText("Mod\xC3\xA8le \xE2\x82\xAC\r\nnext\tline"), "Mod\xC3\xA8le \xE2\x82\xAC next line");
  EXPECT_EQ(api::LogLineText(std::string(api::LogTextMax + 5, 'x')),
            std::string(api::LogTextMax, 'x') + " ... (5 more bytes)");
}

}  // namespace
}  // namespace vyn::apitest
