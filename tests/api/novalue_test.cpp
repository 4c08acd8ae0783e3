// Points that have no value through the library: a field naming a constant that has none (or no
// constant at all), a calculated column without an expression or naming no output, and an output
// row that is disabled before the first calculation. None of them reads as a number: the point
// fails saying why (the calculation exports answer false, the ARP4868 run -1903 with the text, every
// output NaN), or the value reads NaN with the reason logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn::apitest {
namespace {

struct TEdit {
  std::string From, To, Place{};
};

class NoValue : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
  void TearDown() override {
    d4868terminate();
    Api::TearDown();
  }
  // The example Name with the edits made in order; its file name. An edit with a place replaces
  // the first From after it, one without every From.
  std::string Written(const char* Name, const std::vector<TEdit>& Edits) {
    std::string Text = ExampleWithMaps(Name);
    for (const TEdit& E : Edits) {
      std::size_t At = Text.find(E.From, E.Place.empty() ? 0 : Text.find(E.Place));
      EXPECT_NE(At, std::string::npos) << E.From;
      for (; At != std::string::npos; At = E.Place.empty() ? Text.find(E.From, At + E.To.size()) : std::string::npos)
        Text.replace(At, E.From.size(), E.To);
    }
    const std::string File = (Folder / Name).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  static std::string LastError() {
    char Buf[4096] = "";
    GetLastErrorMessage(Buf, sizeof Buf);
    return Buf;
  }
  static double ModelOutput(const std::string& Name) {
    TModelform* M = api::TApiLibrary::Started()->Model();
    const int i = M ? M->OutputDataArrayIndex(Name) : -1;
    EXPECT_GE(i, 0) << Name;
    const std::vector<double> V = ModelOutputs();
    return i >= 0 && std::size_t(i) < V.size() ? V[std::size_t(i)] : 0;
  }
};

// The turbojet with a constants component (FACTOR 0.2, DWC = -5*FACTOR) whose DWC is the
// compressor's deterioration of its mass flow, opened on case SS. Dwc replaces DWC's expression,
// Named what the compressor's field names; Row3, when given, a third row of the table.
std::vector<TEdit> ConstantEdits(const std::string& Dwc, const std::string& Named = "DWC",
                                 const std::string& Row3 = "") {
  const std::string Constants =
      "      <TVyncomp ID=\"Constants\" CompType=\"ctNoLink\" FormClassName=\"TConstExprForm\">\n"
      "        <Left>0</Left>\n        <Top>400</Top>\n        <RotAngle>0</RotAngle>\n"
      "        <CompForm>\n"
      "          <INumFld ID=\"CompName\" ClassName=\"TStringFld\"><Value>Constants</Value></INumFld>\n"
      "          <INumFld ID=\"ConstExprNumGrid\" ClassName=\"TNumGrid\" Delimiter=\";\">\n"
      "            <Colcount>7</Colcount>\n            <Rowcount>" + std::string(Row3.empty() ? "3" : "4") +
      "</Rowcount>\n            <Rows>\n"
      "              <Row0>Status;Constant name;Expression;Format;Value;Comment/Unit;Output</Row0>\n"
      "              <Row1>;FACTOR;0.2;;;;FALSE</Row1>\n"
      "              <Row2>;DWC;" + Dwc + ";;;;FALSE</Row2>\n" +
      (Row3.empty() ? std::string() : "              <Row3>" + Row3 + "</Row3>\n") +
      "            </Rows>\n          </INumFld>\n        </CompForm>\n      </TVyncomp>\n";
  return {{"      <TVyncomp ID=\"Inlet\" CompType=\"ctModelComp\" FormClassName=\"TInlet\">\n        <Left>",
           Constants + "      <TVyncomp ID=\"Inlet\" CompType=\"ctModelComp\" FormClassName=\"TInlet\">\n        <Left>"},
          // The compressor of the reference model, deteriorated.
          {"<INumFld ID=\"Deteriorated\" ClassName=\"TCheckFld\">\n            <Value>False</Value>",
           "<INumFld ID=\"Deteriorated\" ClassName=\"TCheckFld\">\n            <Value>True</Value>",
           "<TVyncomp ID=\"Compressor\""},
          {"<INumFld ID=\"dWcperc\" ClassName=\"TNumFld\">\n            <Value>0</Value>",
           "<INumFld ID=\"dWcperc\" ClassName=\"TNumFld\">\n            <Value>" + Named + "</Value>",
           "<TVyncomp ID=\"Compressor\""}};
}

TEST_F(NoValue, AFieldNamingAConstantWithoutAValueFailsThePointNamingTheRow) {
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  // As intended the point runs, and the deterioration counts: the same point without it differs.
  ASSERT_EQ(LoadModelAnsi(Written("turbojet.xml", ConstantEdits("-5*FACTOR")).c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  const double Deteriorated = ModelOutput("FN");
  ASSERT_EQ(LoadModelAnsi(Written("turbojet.xml", ConstantEdits("-5*FACTOR", "0")).c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  EXPECT_GT(std::abs(ModelOutput("FN") - Deteriorated), 1e-4 * Deteriorated);

  // A name held by two rows: the first gives its value, and the table says so once.
  for (const char* Row3 : {";factor;0.4;;;;FALSE", ";FACTOR;0.4;;;;TRUE"}) {
    SCOPED_TRACE(Row3);
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(Written("turbojet.xml", ConstantEdits("-5*FACTOR", "DWC", Row3)).c_str(), 0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
    EXPECT_EQ(ModelOutput("FN"), Deteriorated);
    ASSERT_EQ(CalculateSteadyStatePoint(0, 0), 1);
    const std::string Said =
        "The constant FACTOR of row 1 of Constant expressions \"Constants\" is named again in row "
        "3: row 1 gives its value, the other is not used";
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) { return L.find(Said) != std::string::npos; }),
              1);
  }

  const struct {
    const char* What;
    std::string Dwc, Named;
    const char* Why;  // what the failure says
  } Cases[] = {
      {"a misspelt name", "-5*FACTR", "DWC", "the constant DWC (row 2 of "},
      {"a syntax error", "-5*(FACTOR", "DWC", "the constant DWC (row 2 of "},
      {"no expression", "", "DWC", "has no value: it has no expression"},
      {"no such constant", "-5*FACTOR", "DWX", "gives no value"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    const std::string File = Written("turbojet.xml", ConstantEdits(c.Dwc, c.Named));
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    // Every calculation export: false, the reason logged and the last error, no value.
    struct TCalc {
      const char* Export;
      vyn_bool (*Calc)();
    } Calcs[] = {{"RunModel", [] { return RunModel(0, 0, 0, 0); }},
                 {"CalculateDesignPoint", [] { return CalculateDesignPoint(0, 0, 1); }},
                 {"CalculateSteadyStatePoint", [] { return CalculateSteadyStatePoint(0, 0); }}};
    for (const TCalc& Calc : Calcs) {
      SCOPED_TRACE(Calc.Export);
      Log.clear();
      EXPECT_EQ(Calc.Calc(), 0);
      EXPECT_TRUE(Logged(std::string(Calc.Export) + ": The calculation failed")) << "failure logged";
      EXPECT_TRUE(Logged("\"" + c.Named + "\" gives no value")) << "the field's expression named";
      EXPECT_TRUE(Logged(c.Why));
      EXPECT_NE(LastError().find(c.Why), std::string::npos) << LastError();
      for (double V : ModelOutputs()) EXPECT_TRUE(std::isnan(V));
      double V = 0;
      EXPECT_EQ(GetOutputDataParameterValueByIndex(1, &V, 0), 1);
      EXPECT_TRUE(std::isnan(V)) << V;
    }
    // The ARP4868 run: -1903 with the reason, and the output no value.
    ASSERT_EQ(ArpLoadModel(File), 0);
    ASSERT_EQ(ConfigureModel(), 1);
    EXPECT_EQ(d4868run(), -1903);
    const std::string Msg = ArpErrorMsg();
    EXPECT_NE(Msg.find("Error -1903: The calculation failed"), std::string::npos) << Msg;
    EXPECT_NE(Msg.find(c.Why), std::string::npos) << Msg;
    // One line, its words apart where the reason had line breaks.
    EXPECT_EQ(Msg.find_first_of("\r\n"), std::string::npos) << Msg;
    EXPECT_NE(Msg.find("\" gives no value: "), std::string::npos) << Msg;
    double FN = 0;
    EXPECT_NE(d4868getD("FN", &FN), 0) << "the getter says there is no value";
    EXPECT_NE(FN, 0) << "no value read as 0";
    // The desktop's run says the same in its message (or in the error its command's guard shows).
    Log.clear();
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    std::string Raised;
    try {
      M.RunSimulationExecute(false, false, false, false);
    } catch (const std::exception& E) {
      Raised = E.what();
    }
    EXPECT_TRUE(Logged(c.Why) || Raised.find(c.Why) != std::string::npos) << Raised;
  }
}

// examples/turboprop.xml outputs the calculated column SFCshaft_pr = WF*3600/PWshaft_pr.
TEST_F(NoValue, ACalculatedColumnWithoutAValueOrANameSaysWhyOnce) {
  const std::string Expression = ";SFCshaft_pr;WF*3600/PWshaft_pr;";
  ASSERT_EQ(LoadModelAnsi(Written("turboprop.xml", {}).c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  const double Intact = ModelOutput("SFCshaft_pr");
  EXPECT_TRUE(std::isfinite(Intact) && Intact > 0) << Intact;
  int32_t Outputs = 0;
  ASSERT_EQ(GetOutputValuesArraySize(&Outputs), 1);
  const std::string Column = "Calculated column SFCshaft_pr (row 1 of the calculated columns) ";
  const struct {
    const char* What;
    std::string To;
    std::string Said;
  } Cases[] = {
      {"no expression", ";SFCshaft_pr;;", Column + "has no value: it has no expression"},
      {"an unknown name", ";SFCshaft_pr;WF*3600/PWshaft_prX;",
       Column + "has no value: it names PWSHAFT_PRX, which is no output of the model"},
      {"a division by zero", ";SFCshaft_pr;WF/0;", Column + "has no value: Division by zero"},
      {"no name", ";;WF*3600/PWshaft_pr;",
       "Calculated column (row 1 of the calculated columns) has no name: its expression "
       "WF*3600/PWshaft_pr is no output"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(Written("turboprop.xml", {{Expression, c.To}}).c_str(), 0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    // The engine's points are there; the column says why it has no value once, not per point.
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(CalculateSteadyStatePoint(0, 0), 1);
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                            [&](const std::string& L) { return L.find(c.Said) != std::string::npos; }),
              1);
    int32_t Now = 0;
    ASSERT_EQ(GetOutputValuesArraySize(&Now), 1);
    if (c.To.find(";SFCshaft_pr;") == 0) {
      EXPECT_TRUE(std::isnan(ModelOutput("SFCshaft_pr")));
      EXPECT_EQ(Now, Outputs);
    } else {
      EXPECT_EQ(Now, Outputs - 1) << "a column without a name is no output";
    }
  }
  // A row cut short is refused as a long one: no model, the table and the row named.
  Log.clear();
  const std::string File =
      Written("turboprop.xml", {{"SFCshaft_pr;WF*3600/PWshaft_pr;[kg/kW h];0.00000;;;;</Row1>", "SFCshaft_pr</Row1>"}});
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_TRUE(Logged("CalcColGrid = Row1 \";SFCshaft_pr\" refused (2 cells in a table of 9 columns)"));
  // The model as the desktop loads it lists the table among the values it refused.
  Log.clear();
  TModelform M;
  EXPECT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  ASSERT_FALSE(M.LoadRefusals.empty());
  EXPECT_EQ(M.LoadRefusals[0].Field, "CalcColGrid");
  EXPECT_TRUE(Logged(M.LoadRefusals[0].Text()));
}

// Case SS of the turbojet: its interface component's output row 2 (FG) disabled, with a value
// stored in its cell.
TEST_F(NoValue, ADisabledOutputRowReadsNoStoredValueBeforeTheFirstCalculation) {
  ASSERT_EQ(LoadModelAnsi(Written("turbojet.xml", {{"<Row2>0;TRUE;FG;0;", "<Row2>0;FALSE;FG;12.5;"}}).c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  for (int Scaled = 0; Scaled < 2; ++Scaled) {
    double V = 0;
    EXPECT_EQ(GetOutputDataParameterValueByIndex(2, &V, vyn_bool(Scaled)), 1);
    EXPECT_TRUE(std::isnan(V)) << V;
  }
  double* Block = vyn_array_new(7);
  EXPECT_EQ(GetOutputDataArray(Block), 1);
  EXPECT_TRUE(std::isnan(Block[1])) << Block[1];
  // After a point the disabled row reads 0, as every calculation leaves it.
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  EXPECT_EQ(GetOutputDataArray(Block), 1);
  EXPECT_EQ(Block[1], 0);
  vyn_array_free(Block);
}

// examples/turboshaft.xml with its governor's Accel/Decel schedule written with the Wf/Pb limits
// swapped: the trim has no range. The point fails naming the governor, its table and both limits,
// through the library and in the desktop's message.
TEST_F(NoValue, AGovernorWhoseScheduleLimitsCrossFailsNamingTableAndLimits) {
  const std::string File = Written("turboshaft.xml", {{"<Row1>50.00;0.9;0.3</Row1>", "<Row1>50.00;0.3;0.9</Row1>"},
                                                     {"<Row2>90.00;1.1;0.4</Row2>", "<Row2>90.00;0.4;1.1</Row2>"},
                                                     {"<Row3>100.00;1.2;0.45</Row3>", "<Row3>100.00;0.45;1.2</Row3>"},
                                                     {"<Row4>110.00;1.25;0.5</Row4>", "<Row4>110.00;0.5;1.25</Row4>"}});
  const std::string Named = "Accel/Decel Schedules table (AccelDecelGrid) at N ";
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  Log.clear();
  EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 0);
  EXPECT_TRUE(Logged("\"Governor\": the " + Named)) << "the governor and its table";
  EXPECT_TRUE(Logged("gives Wf/Pb min 1.2 [kg/s bar] above Wf/Pb max 0.45 [kg/s bar]")) << "both limits";
  EXPECT_FALSE(Logged("TLimitedIntegrator"));
  for (double V : ModelOutputs()) EXPECT_TRUE(std::isnan(V));

  Log.clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  EXPECT_FALSE(M.RunSimulationExecute(false, false, false, false) && M.SimError() == seNone);
  EXPECT_TRUE(Logged("\"Governor\": the " + Named));
}

// examples/turbojet.xml with the shaft power outputs on: the engine delivers no shaft power, so its
// shaft specific fuel consumption has no value. It reads NaN, never 0, among the outputs and in
// the steady-state table's text.
TEST_F(NoValue, AnEngineWithoutShaftPowerHasNoShaftSpecificFuelConsumption) {
  const std::string On = "<Value>True</Value>", Off = "<Value>False</Value>";
  const std::string File =
      Written("turbojet.xml", {{Off, On, "ID=\"Opwshaftsfc\""}, {Off, On, "ID=\"Opwshaft\""}});
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  EXPECT_GT(ModelOutput("WF"), 0);
  EXPECT_EQ(ModelOutput("PWshaft"), 0);
  EXPECT_TRUE(std::isnan(ModelOutput("SFCshaft"))) << ModelOutput("SFCshaft");
  // The table as text: the column's title and, right-aligned below it, the point's cell.
  int32_t Lines = 0, Longest = 0;
  ASSERT_EQ(GetStStTableSize(&Lines, &Longest), 1);
  std::vector<std::string> Store(std::size_t(Lines), std::string(std::size_t(Longest), '\0'));
  std::vector<char*> Buffers;
  for (std::string& S : Store) Buffers.push_back(S.data());
  ASSERT_EQ(GetStStTable(Buffers.data(), Lines, Longest), 1);
  std::string Titles, Row;
  for (const char* L : Buffers) {
    if (Titles.empty() && std::strstr(L, " Point ")) Titles = L;
    if (std::strstr(L, "Design Point")) Row = L;
  }
  const std::size_t Title = Titles.find(" SFCshaft");
  ASSERT_NE(Title, std::string::npos) << Titles;
  const std::size_t End = Title + std::strlen(" SFCshaft");
  ASSERT_LE(End, Row.size()) << Row;
  EXPECT_EQ(Trim(Row.substr(End - 12, 12)), "NAN") << Row;
}

}  // namespace
}  // namespace vyn::apitest
