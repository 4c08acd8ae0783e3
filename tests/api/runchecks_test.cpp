// Runs that cannot give a point, through the library on the example turbojet: a design point
// series with nothing to drive or no point to calculate, an interface component whose enabled
// output row names no output of the model, a transient whose spool runs down without fuel until its
// turbine can expand no more, a property control naming nothing or what it cannot drive, and a
// limiter naming nothing, an output file row naming no output parameter. Each fails
// (false, the reason logged as an error) and hands out no value, never the zeros of a point that
// was not calculated.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "apifixture.h"
#include "tests/common/propctrlproject.h"
#include "components/controls/eqctrllimiter.h"
#include "components/controls/propertyctrl.h"
#include "examples/turbojet.h"
#include "model/modelform.h"

namespace vyn::apitest {
namespace {

class RunChecks : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
    Original = ExampleWithMaps("turbojet.xml");
  }
  // One change of the stored text: From, the first one after the element Element of the case
  // Case (its opening text), becomes To.
  struct TEdit {
    std::string Case, Element, From, To;
  };
  // The example opening on the case with the index given (2 SS, 5 DPseries), with the edits
  // made; its file name.
  std::string Written(int CaseIndex, const std::vector<TEdit>& Edits) {
    std::string Text = Original;
    const std::string Last = "<LastNodeIndexPath>.1.3.7.2</LastNodeIndexPath>";
    const std::size_t At = Text.find(Last);
    EXPECT_NE(At, std::string::npos);
    Text.replace(At, Last.size(),
                 "<LastNodeIndexPath>.1.3.7." + std::to_string(CaseIndex) + "</LastNodeIndexPath>");
    for (const TEdit& E : Edits) {
      const std::size_t Where = Text.find(E.From, Text.find(E.Element, Text.find(E.Case)));
      EXPECT_NE(Where, std::string::npos) << E.Case << " " << E.Element << " " << E.From;
      if (Where != std::string::npos) Text.replace(Where, E.From.size(), E.To);
    }
    const std::string File = (Folder / "turbojet.xml").string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  static bool AllNaN(const std::vector<double>& V) {
    for (double x : V)
      if (!std::isnan(x)) return false;
    return !V.empty();
  }
  // Opens File through the library and runs its design point, a steady state and its case: each
  // converges where Fault is empty; otherwise each fails, the last error holds Fault and Who, and
  // no value is handed out.
  void RunsOrFailsNaming(const std::string& File, const std::string& Fault, const std::string& Who) {
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    const vyn_bool Converges = Fault.empty() ? 1 : 0;
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), Converges);
    EXPECT_EQ(CalculateSteadyStatePoint(0, 0), Converges);
    EXPECT_EQ(RunModel(0, 0, 0, 0), Converges);
    if (Converges) return;
    char Buf[4096] = "";
    GetLastErrorMessage(Buf, sizeof Buf);
    EXPECT_NE(std::string(Buf).find(Fault), std::string::npos) << Buf;
    EXPECT_NE(std::string(Buf).find(Who), std::string::npos) << Buf;
    EXPECT_TRUE(AllNaN(ModelOutputs()));
  }
  std::string Original;
};

// Case DPseries: a design point series of the combustor's exit temperature (TITsweep, one input
// row, nine rows of points).
TEST_F(RunChecks, ADesignSeriesThatCannotCalculateAPointFails) {
  const std::string Case = "<Case ID=\"DPseries\"", Inputs = "<INumFld ID=\"InputControlGrid\"",
                    Series = "<INumFld ID=\"TransGrid\" ClassName=\"TTimeSeriesGrid\"";
  const std::string InputRow = "<Row1>1;Combustor;Texit;1400.00;Texitdes;[K];TRUE</Row1>";
  std::vector<TEdit> NoPoints = {{Case, Series, "<Rowcount>10</Rowcount>", "<Rowcount>1</Rowcount>"}};
  for (int r = 1; r <= 9; ++r) {
    const std::string Tag = "Row0" + std::to_string(r);
    NoPoints.push_back({Case, Series,
                        "<" + Tag + ">" + std::to_string(r) + ";;" + std::to_string(1050 + 50 * r) +
                            ".00</" + Tag + ">",
                        ""});
  }
  struct TCase {
    const char* What;
    std::vector<TEdit> Edits;
    const char* Reason;  // what the failure names
  };
  const TCase Cases[] = {
      {"its one input row inactive",
       {{Case, Inputs, InputRow, "<Row1>1;Combustor;Texit;1400.00;Texitdes;[K];FALSE</Row1>"}},
       "Must have active Case control input"},
      {"its input grid of titles only",
       {{Case, Inputs, "<Rowcount>2</Rowcount>", "<Rowcount>1</Rowcount>"},
        {Case, Inputs, InputRow, ""}},
       "Must have active Case control input"},
      {"its series table of titles only", NoPoints, "holds no point"},
  };
  // As shipped the series runs to numbers.
  ASSERT_EQ(LoadModelAnsi(Written(5, {}).c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  EXPECT_FALSE(AllNaN(ModelOutputs()));

  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(Written(5, c.Edits).c_str(), 0, 0), 1);
    // (a load that refuses the stored shape has said so: nothing to run)
    if (!ModelLoaded(0, 0)) {
      EXPECT_TRUE(Logged("Error: ")) << "refused by name";
      continue;
    }
    ASSERT_EQ(ConfigureModel(), 1);
    Log.clear();
    EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
    EXPECT_TRUE(Logged("Error: RunModel: The calculation failed: "));
    EXPECT_TRUE(Logged(c.Reason));
    EXPECT_TRUE(AllNaN(ModelOutputs())) << "no point, no values";
  }
}

// Case DPseries opened: its design point answers alike right after the load and after the series
// ran (the case control's parameter is checked against what the file says, not against what a run
// set up).
TEST_F(RunChecks, TheDesignPointOfASeriesCaseAnswersAlikeInEitherOrder) {
  const std::string File = Written(5, {});
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  Log.clear();
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  EXPECT_FALSE(Logged("Error: "));
  const std::vector<double> First = ModelOutputs();
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  const std::vector<double> After = ModelOutputs();
  ASSERT_EQ(First.size(), After.size());
  for (std::size_t i = 0; i < First.size(); ++i)
    EXPECT_TRUE(First[i] == After[i] || (std::isnan(First[i]) && std::isnan(After[i])))
        << i << ": " << First[i] << " " << After[i];
}

// Cases Series (a steady-state series) and TR (a transient), each driven by the fuel control's
// series table: with the table switched off neither has a point to calculate.
TEST_F(RunChecks, ASeriesOrTransientWithNoInputSeriesFails) {
  const struct {
    const char* Case;
    int Index;
  } Cases[] = {{"Series", 3}, {"TR", 4}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Case);
    const std::string File = Written(c.Index, {{std::string("<Case ID=\"") + c.Case + "\"",
                                                "<INumFld ID=\"TransEnable\"", "<Value>True</Value>",
                                                "<Value>False</Value>"}});
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    Log.clear();
    EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
    EXPECT_TRUE(Logged("Error: RunModel: The calculation failed"));
    EXPECT_TRUE(Logged("No activated input time series"));
    EXPECT_TRUE(AllNaN(ModelOutputs())) << "no point, no values";
  }
}

// Case SS: its interface component's output rows FN, FG, RD, WF, W, OPR, TSFC, all enabled.
TEST_F(RunChecks, AnEnabledOutputRowNamingNoOutputIsRefusedAndReadsNoValue) {
  const std::string Case = "<Case ID=\"SS\"", Outputs = "<INumFld ID=\"OutputControlGrid\"";
  struct TCase {
    const char* What;
    std::string From, To;
    int Row;
    const char* Named;  // what the refusal says after the row's number
  };
  const TCase Cases[] = {
      {"a name the model does not have", "<Row2>0;TRUE;FG;", "<Row2>0;TRUE;FGX;", 2,
       "names \"FGX\", which the model does not output"},
      {"a name in other letter case", "<Row1>0;TRUE;FN;", "<Row1>0;TRUE;fn;", 1,
       "names \"fn\", which the model does not output (it outputs \"FN\")"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(LoadModelAnsi(Written(2, {{Case, Outputs, c.From, c.To}}).c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    for (int Run = 0; Run < 2; ++Run) {
      Log.clear();
      EXPECT_EQ(Run == 0 ? CalculateDesignPoint(1, 1, 1) : RunModel(0, 0, 0, 0), 0) << Run;
      EXPECT_TRUE(Logged("Output row " + std::to_string(c.Row) + " names")) << Run;
      EXPECT_TRUE(Logged(c.Named)) << Run;
      // No value through any getter: the row's and the others'.
      int32_t n = 0;
      ASSERT_EQ(GetOutputDataParameterArraySize(&n), 1);
      ASSERT_EQ(n, 7);
      for (int Scaled = 0; Scaled < 2; ++Scaled) {
        double V = 0;
        EXPECT_EQ(GetOutputDataParameterValueByIndex(c.Row, &V, vyn_bool(Scaled)), 1);
        EXPECT_TRUE(std::isnan(V)) << Scaled;
      }
      double* Block = vyn_array_new(n);
      EXPECT_EQ(GetOutputDataArray(Block), 1);
      for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(Block[i])) << i;
      vyn_array_free(Block);
      std::vector<std::string> Store(7, std::string(VYN_API_TEXT_MAX + 1, ' '));
      std::vector<std::string> UnitStore = Store;
      std::vector<char*> Names, Units;
      for (std::string& S : Store) Names.push_back(S.data());
      for (std::string& S : UnitStore) Units.push_back(S.data());
      double Values[7];
      int32_t Rows[7];
      EXPECT_EQ(GetOutputDataList(Names.data(), Values, Units.data(), Rows, 7), 1);
      for (double V : Values) EXPECT_TRUE(std::isnan(V));
    }
  }
  // The example as it is runs, and every row reads its number.
  ASSERT_EQ(LoadModelAnsi(Written(2, {}).c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  double V = 0;
  ASSERT_EQ(GetOutputDataParameterValueByIndex(2, &V, 0), 1);
  EXPECT_GT(V, 0);
}

// Case TR with the fuel cut from 1.2 s to nothing, or to 0.01 kg/s: the spool runs down until the
// turbine's map falls below a pressure ratio of 1. No point holds there (the turbine would give
// nothing against the compressor's power): the transient ends, by name, instead of running on at
// a speed that no longer moves.
TEST_F(RunChecks, ATransientWithoutFuelEndsWhereTheTurbineCanExpandNoMore) {
  const std::string Case = "<Case ID=\"TR\"", Fuel = "<INumFld ID=\"TransGrid\"";
  for (const char* Wf : {"0.01", "0"}) {
    SCOPED_TRACE(Wf);
    const std::string File =
        Written(4, {{Case, Fuel, "<Row3>1.2;0.3800</Row3>", std::string("<Row3>1.2;") + Wf + "</Row3>"},
                    {Case, Fuel, "<Row4>8;0.3800</Row4>", std::string("<Row4>8;") + Wf + "</Row4>"}});
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    ASSERT_EQ(ConfigureModel(), 1);
    Log.clear();
    EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
    EXPECT_TRUE(Logged("Error: RunModel: The calculation failed (Comp.Calc Error): Pressure ratio "
                       "held at 1 in Nr. 5 Component: Turbine: its map gives 0.9"));
    EXPECT_TRUE(Logged(" Shaft 1: its turbine gives 0.00 kW against "));
    EXPECT_TRUE(Logged(" s: the transient ends"));
    EXPECT_TRUE(AllNaN(ModelOutputs())) << "no point, no values";
  }
}

// The turbojet (opened on its case SS) with a property control on the compressor in its reference
// model, built and saved through the model's own operations.
TEST_F(RunChecks, APropertyControlNamingNothingFailsTheRunNamingIt) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  const struct {
    const char* What;
    std::string Comp, Prop;
    std::string Fault;  // empty: the run converges
  } Cases[] = {
      {"a property the compressor has", "Compressor", "SFeta : Double", ""},
      {"a property it does not have", "Compressor", "NoSuch : Double",
       "Property NoSuch : Double of "},
      {"no component of that name", "Compresor", "SFeta : Double",
       "Component Compresor (of property SFeta : Double) not found in "},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    const std::string File = (Folder / "propctrl.xml").string();
    {
      // Off design the scale factor stays 1.
      const TExampleProject P = vyn::test::TurbojetWithPropertyControl(c.Comp, c.Prop, 1);
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, P, File), "");
    }
    RunsOrFailsNaming(File, c.Fault, "PropCtrl");
  }
}

// The turbojet (opened on its case SS) with an active property control whose target exists but
// that writing does not move: a static of the ambient conditions the shipped off-design model
// (ISA) does not use, each exit condition the compressor computes at every evaluation, a design
// value (the list offers none of them; a stored file can name them). Each fails every run naming
// the property and why. The compressor's scale factor still drives: FN 12.194 kN at SFeta 0.95
// against 12.465 kN without the control.
TEST_F(RunChecks, APropertyControlDrivesOnlyWhatMovesTheRun) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);
  const std::string Computed = "is computed by the component at every evaluation";
  const struct {
    std::string Comp, Prop;
    double Value;
    std::string Why;  // empty: the run converges
    double FN = 0;    // kN, where it converges
  } Cases[] = {
      {"Compressor", "SFeta : Double", 0.95, "", 12.1943},
      {"Ambient Conditions", "Ps : Double", 80000, "is not used by the off-design model ISA"},
      {"Compressor", "Ttout : Double", 500, Computed},
      {"Compressor", "Ptout : Double", 5e5, Computed},
      {"Compressor", "Wout : Double", 10, Computed},
      {"Compressor", "Wcout : Double", 10, Computed},
      {"Compressor", "Vout : Double", 100, Computed},
      {"Compressor", "Aout : Double", 0.05, Computed},
      {"Compressor", "Machout : Double", 0.3, Computed},
      {"Compressor", "ETAdes : Double", 0.7, "is a design value"},
  };
  const std::string File = (Folder / "propctrl.xml").string();
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Prop);
    {
      TExampleProject P = test::TurbojetWithPropertyControl(c.Comp, c.Prop, c.Value);
      P.Values.push_back({"PropCtrl", "NoAutoDesResetCheckFld", 1});  // the design point keeps it
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, P, File), "");
    }
    RunsOrFailsNaming(File, c.Why.empty() ? "" : "Property " + c.Prop + " of ", "PropCtrl");
    if (c.Why.empty()) {
      TModelform* M = api::TApiLibrary::Started()->Model();
      const int FN = M->OutputDataArrayIndex("FN");
      ASSERT_GE(FN, 0);
      EXPECT_NEAR(ModelOutputs()[std::size_t(FN)], c.FN, 0.0005);
      continue;
    }
    char Buf[4096] = "";
    GetLastErrorMessage(Buf, sizeof Buf);
    EXPECT_NE(std::string(Buf).find(c.Why), std::string::npos) << Buf;
  }
}

// The turbojet (opened on its case SS) with a limiter of a maximum out of reach on its fuel
// control in the reference model, built and saved through the model's own operations.
TEST_F(RunChecks, ALimiterOfNoOutputFailsTheRunNamingIt) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);
  const struct {
    const char* What;
    std::string LimitParameter;
    std::string Fault;  // empty: the run converges
  } Cases[] = {
      {"an output of the model", "FN", ""},
      {"no output of the model", "FNN", "Limit parameter FNN is no output of the model"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    const std::string File = (Folder / "limiter.xml").string();
    {
      TExampleProject P = examples::Turbojet();
      P.Components.push_back({"TLimitSchedEqCtrlForm", "Limiter", 0, 300, "", {}});
      P.Texts.push_back({"Limiter", "ExpressionFld", "1e9"});
      P.Complete = [Turbojet = P.Complete, &c](TModelform& M) {
        if (Turbojet) Turbojet(M);
        auto& L = dynamic_cast<TLimitSchedEqCtrlForm&>(*M.FindVyncompform("Limiter"));
        L.LimitparComboBoxFld().SetText(c.LimitParameter);
        L.PowerSetCompCBoxFld().SetText("FuelCtrl");
      };
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, P, File), "");
    }
    RunsOrFailsNaming(File, c.Fault, "Component: Limiter");
  }
}

// The turbojet (opened on its case SS) with an output file whose table names the net thrust, or
// holds a row that names no output: left empty among filled rows, or the table left as the
// component was placed. Such a row fails every run, naming it, in the plain exports and in
// d4868run alike, and hands out no value.
TEST_F(RunChecks, AnOutputFileRowWithoutAParameterFailsTheRunNamingIt) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);
  const std::string Empty = "No output parameter specified in";
  const struct {
    const char* What;
    bool Placed;
    std::vector<std::vector<std::string>> Rows;
    std::string Fault;  // empty: the run converges
    const char* Row = "";
  } Cases[] = {
      {"a row naming the net thrust", false, {{"1", "FN", "FN"}}, ""},
      {"an empty row among filled ones", false, {{"1", "FN", "FN"}, {"2", "", ""}}, Empty, "(row 2 "},
      {"a table nobody filled", true, {}, Empty, "(row 1 "},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    const std::string File = (Folder / "outfile.xml").string();
    {
      TExampleProject P = examples::Turbojet();
      P.Components.push_back({"TOutputFileForm", "OutFile", 0, 300, "", {}});
      P.Texts.push_back({"OutFile", "OutputFileStrFld", "out.txt"});
      if (!c.Placed) P.Grids.push_back({"OutFile", "OutputGrid", c.Rows});
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, P, File), "");
    }
    RunsOrFailsNaming(File, c.Fault, c.Row);
    const int Init = d4868initProg(0, nullptr);
    ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
    ASSERT_EQ(ArpLoadModel(File), 0);
    ASSERT_EQ(ConfigureModel(), 1);
    if (c.Fault.empty()) {
      EXPECT_EQ(d4868run(), 0) << ArpErrorMsg();
      continue;
    }
    EXPECT_EQ(d4868run(), -1903);
    const std::string Msg = ArpErrorMsg();
    EXPECT_NE(Msg.find(c.Fault), std::string::npos) << Msg;
    EXPECT_NE(Msg.find(c.Row), std::string::npos) << Msg;
  }
  d4868terminate();
}

// Case SS: its interface component's input row 1 drives the flight Mach number. A row that lost
// its field (the component kept, the field's cells emptied), names a field the flight conditions do
// not have, or holds no value opens, and every run fails naming the row.
TEST_F(RunChecks, AnInterfaceRowWithoutItsFieldOrValueFailsTheRunNamingIt) {
  const std::string Case = "<Case ID=\"SS\"", Inputs = "<INumFld ID=\"InputControlGrid\"";
  const std::string Row = "<Row1>1;Ambient Conditions;Mach;0;Mach;[-];TRUE;Mach</Row1>";
  const std::string NoField = "No input parameter specified for component 'Ambient Conditions'";
  const struct {
    const char* Damaged;
    std::string Fault, Who;
  } Cases[] = {
      {"<Row1>1;Ambient Conditions;;;;;TRUE;Mach</Row1>", NoField, "in case control 'API'! (input row 1)"},
      {"<Row1>1;Ambient Conditions;Mach;0;Machx;[-];TRUE;Mach</Row1>", NoField,
       "in case control 'API'! (input row 1)"},
      {"<Row1>1;Ambient Conditions;Mach;;Mach;[-];TRUE;Mach</Row1>", "is not a number", "Mach"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Damaged);
    RunsOrFailsNaming(Written(2, {{Case, Inputs, Row, c.Damaged}}), c.Fault, c.Who);
  }
}

}  // namespace
}  // namespace vyn::apitest
