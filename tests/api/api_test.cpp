// The plain exports called as a C caller calls them, on the lag test model (apitestmodel.h). The
// message log is taken line by line, so each test sees what the library reported.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "apifixture.h"
#include "apitestmodel.h"
#include "kernel/compbase/singleinstance.h"
#include "model/options/genoptions.h"
#include "model/output/outpdmod.h"
#include "support/codepage.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

// The lag's exact output when u steps from 0 to 1 between the steady state and the first step:
// the lag is exact for an input linear over a step, so the first step sees the ramp from 0 at
// -dt to 1 at 0, and the constant 1 from there on.
double ExactLag(double t, double dt) {
  // Solves the first-order lag for a ramp of length dt: when the ramp ends at t = 0 the output is
  // 1 - a, and the remaining gap a then decays with exp(-t / Tau). With dt equal to Tau, a is 1 -
  // exp(-1) = 0.632, so the output is 0.368 at t = 0. As dt goes to 0, a goes to 1 and the plain
  // step response 1 - exp(-t / Tau) remains.
  const double Tau = TApiLagForm::Tau;
  const double a = Tau / dt * (1 - std::exp(-dt / Tau));
  return 1 - a * std::exp(-t / Tau);
}

// A caller-owned array block.
struct TBlock {
  // Fills the block with a marker that no expected result equals, so a test can tell an element
  // the library wrote from one it left alone.
  explicit TBlock(int n, double Fill = -123) : Values(vyn_array_new(n)) {
    for (int i = 0; i < n; ++i) Values[i] = Fill;
  }
  ~TBlock() { vyn_array_free(Values); }
  // The destructor frees Values, so a copy would free the same block twice; pass a TBlock by
  // reference or hand out Values.
  TBlock(const TBlock&) = delete;
  TBlock& operator=(const TBlock&) = delete;
  double& operator[](int i) { return Values[i]; }
  // The header in front of the values, by reference: tests read Length and RefCount through it and
  // also change RefCount to make a block the library must refuse.
  vyn_array_header& Header() { return *vyn_array_header_of(Values); }
  double* Values;
};

// Text buffers as a C caller has them.
struct TBuffers {
  // Each buffer offers Size characters, all '#'. The pointers are taken only once Store has its
  // final size, since growing the vector could move the strings. For the same reason a copy of a
  // TBuffers would still point into the original's strings.
  TBuffers(int n, std::size_t Size) : Store(std::size_t(n), std::string(Size, '#')) {
    for (std::string& S : Store) Pointers.push_back(S.data());
  }
  // Reads up to the first NUL, as C does. A buffer nobody wrote to gives back all its '#'
  // characters, because std::string keeps a NUL behind them; a written one gives just the new
  // text.
  std::string Text(int i) const { return Store[std::size_t(i)].c_str(); }
  std::vector<std::string> Store;
  std::vector<char*> Pointers;
};

// Runs one table of calls against a library without a model, checking for each the answer and
// whether the error line was logged. The first four are quiet, and ConfigureModel answers 1
// although it logs the error.
TEST_F(Api, WithoutAModelEveryExportFailsAndSaysWhy) {
  struct TCase {
    const char* Export;
    std::function<int()> Call;
    int Result;
    bool Box;  // "No Model loaded" logged
  };
  // Start values that differ from both the -999 and the 0 expected later, so the checks prove that
  // the exports wrote the counts.
  int32_t n = -5, m = -5;
  TBlock B(4);
  TBuffers Names(4, 41);
  // The lambdas capture n, m, B and Names by reference and share them. What the calls leave in
  // them is checked once, after the loop, so a case added here must not overwrite what an earlier
  // one is checked for.
  const std::vector<TCase> Cases = {
      {"ModelLoaded quiet", [] { return ModelLoaded(0, 0); }, 0, false},
      {"CloseModel", [] { return CloseModel(1); }, 0, false},
      {"InitializeModel", [] { InitializeModel(); return 0; }, 0, false},
      {"ResetODinputtoDP", [] { ResetODinputtoDP(1); return 0; }, 0, false},
      {"ModelLoaded", [] { return ModelLoaded(0, 1); }, 0, true},
      {"ConfigureModel", [] { return ConfigureModel(); }, 1, true},
      {"SaveModel", [] { return SaveModel(0); }, 0, true},
      {"ShowHideModel", [] { return ShowHideModel(0); }, 0, true},
      {"EditIterControl", [] { return EditIterControl(); }, 0, true},
      {"CalculateDesignPoint", [] { return CalculateDesignPoint(1, 1, 1); }, 0, true},
      {"CalculateSteadyStatePoint", [] { return CalculateSteadyStatePoint(0, 1); }, 0, true},
      {"RunModel", [] { return RunModel(0, 0, 0, 0); }, 0, true},
      {"SetTransientTimes", [] { return SetTransientTimes(0, 10); }, 0, true},
      {"InitTransient", [] { return InitTransient(0, 0, 0, 0, 0.2); }, 0, true},
      {"RunTransientStep", [] { return RunTransientStep(0, 0, 0.2); }, 0, true},
      {"SetInputControlArray", [&] { return SetInputControlArray(B.Values); }, 0, true},
      {"GetOutputDataArray", [&] { return GetOutputDataArray(B.Values); }, 0, true},
      {"GetInputDataListSize", [&] { return GetInputDataListSize(&n, &m); }, 0, true},
      {"GetOutputValuesArraySize", [&] { return GetOutputValuesArraySize(&n); }, 0, true},
      {"GetOutputValues", [&] { return GetOutputValues(B.Values); }, 0, true},
      {"GetOutputNames", [&] { return GetOutputNames(Names.Pointers.data(), 4); }, 0, true},
      {"GetStStTable", [&] { return GetStStTable(Names.Pointers.data(), 4, 41); }, 0, true},
  };
  for (const TCase& C : Cases) {
    // Emptied before each call, so a line from the case before cannot satisfy this one.
    Log.clear();
    EXPECT_EQ(C.Call(), C.Result) << C.Export;
    EXPECT_EQ(Logged("Error: No Model loaded"), C.Box) << C.Export;
  }
  // The getters' counts and values read as no number; no text of the caller's was written.
  EXPECT_EQ(n, -999);
  EXPECT_EQ(m, -999);
  // B went through SetInputControlArray, GetOutputDataArray and GetOutputValues; the NaNs replace
  // its -123 in all 4 elements.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(B[i])) << i;
  EXPECT_EQ(Names.Text(0), std::string(41, '#'));
  // The size of the table reports 0 lines of length 0.
  EXPECT_EQ(GetStStTableSize(&n, &m), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(m, 0);
  // Asked to tell, the test tells either way.
  Log.clear();
  // The first argument asks for an information line whatever the answer is; the second, used in
  // the table above, asks for the error line when no model is loaded.
  EXPECT_EQ(ModelLoaded(1, 0), 0);
  EXPECT_TRUE(Logged("Information: No Model loaded"));
  Load();
  EXPECT_EQ(ModelLoaded(1, 0), 1);
  EXPECT_TRUE(Logged("Information: A Model is loaded"));
}

TEST_F(Api, LoadingClosesTheModelBeforeAndAnUnreadableFileLeavesNone) {
  // Valid only until the next load, which closes this model; the checks after that go through
  // Current() instead.
  TApiTestModel* First = Load(0.25);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Lag->U.Value(), 0.25);
  // UTF-16 file name with a character beyond ASCII.
  const std::string Utf8 = ModelFile("Mod\xC3\xA8l.vyntest", 0.5);
  const std::u16string Wide = Utf8ToUtf16(Utf8);
  ASSERT_NE(Wide.find(u'\u00E8'), std::u16string::npos);
  EXPECT_EQ(LoadModel(reinterpret_cast<const uint16_t*>(Wide.c_str()), 0), 1);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->FileName, Utf8);
  EXPECT_EQ(Current()->Lag->U.Value(), 0.5);

  Log.clear();
  const std::string Missing = (Folder / "missing.vyntest").string();
  // The load answers 1 even though no model results; only ModelLoaded tells the caller, and the
  // model loaded before is gone as well.
  EXPECT_EQ(LoadModelAnsi(Missing.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_TRUE(Logged(Missing));
  EXPECT_EQ(LoadModelAnsi(nullptr, 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);

  // The project reader refuses a file that is no project, by name, and loads nothing.
  api::ResetModelFileServices();
  Log.clear();
  // ModelFile writes the test model's text whatever the name, so this file is called project.xml
  // but holds no project.
  const std::string File = ModelFile("project.xml", 0);
  EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_TRUE(Logged("Cannot open project " + File));
}

TEST_F(Api, ConfigureModelSetsTheOptionsOfUnattendedUse) {
  TApiTestModel* M = Load();
  TOutputOptions& O = *M->OutpOptions;
  TGenOptions& G = *M->GenOptions;
  TTransoptions& T = *M->TransOptions;
  // Every option is first set to the opposite of what ConfigureModel should leave, so a default
  // that already matches cannot make the test pass.
  const std::vector<TCheckFld*> Off = {
      O.TableClearSaveAsConfirmCheckFld, O.DtableAuto, O.DPTableOutConfirm,
      O.InitDPTableOutConfirm, O.SStableAuto, O.SSTabOutConfirm, O.TransTableAuto, O.DebugOutput,
      O.DebugOutputConfirm, O.StatesDebug, O.JacobianDebug, O.AutoErrorLogPopup,
      O.ChemEqCalcCheckFld, O.AutoReport, O.ConfirmSaveOnexitCheckFld, G.NoMdlSaveDlgCheckFld,
      G.ShowStStTableSaveDlg, G.ShowTransTableSaveDlg, G.ShowVynReportEditorSaveDlg,
      T.ShowDecreasedTimeSteps};
  const std::vector<TCheckFld*> On = {O.LogErrorsinTextReport, T.ContinueOnError};
  for (TCheckFld* F : Off) F->SetChecked(true);
  for (TCheckFld* F : On) F->SetChecked(false);
  // ReportAppend and ReportAutoClear must come out opposite to each other: the first starts on
  // here and has to end off, the second has to end on.
  O.ReportAppend->SetChecked(true);

  EXPECT_EQ(ConfigureModel(), 1);
  for (TCheckFld* F : Off) EXPECT_FALSE(F->Checked()) << F->Name();
  for (TCheckFld* F : On) EXPECT_TRUE(F->Checked()) << F->Name();
  EXPECT_TRUE(O.ReportAutoClear->Checked());
  EXPECT_FALSE(O.ReportAppend->Checked());
  // The calculation reads the option record: it follows.
  EXPECT_TRUE(M->Options.ContinueOnError);
  EXPECT_FALSE(M->Options.Output.ShowDecreasedTimeSteps);
  EXPECT_FALSE(M->Options.StatesDebug);
  EXPECT_TRUE(M->Options.LogErrorsinTextReport);
  EXPECT_FALSE(M->Options.Output.SStableAuto);
}

// Steps the lag ten times through the array exports and compares each output with the closed
// solution. The order is the one a host uses: design point, InitTransient, then for each step set
// the inputs, run, read the outputs.
TEST_F(Api, StepwiseTransientFollowsTheExactLag) {
  TApiTestModel* M = Load(0);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  const double dt = 0.1;
  ASSERT_EQ(InitTransient(0, 0, 0, 0.0, dt), 1);
  int32_t nIn = 0, nOut = 0;
  ASSERT_EQ(GetInputControlParameterArraySize(&nIn), 1);
  ASSERT_EQ(GetOutputDataParameterArraySize(&nOut), 1);
  ASSERT_EQ(nIn, 2);
  ASSERT_EQ(nOut, 4);
  // Out gets one element more than the 4 output rows; the fifth keeps its -123 and shows that
  // GetOutputDataArray stops at the last row.
  TBlock In(nIn), Out(nOut + 1);
  In[0] = 1;
  In[1] = 0.7;  // the inactive row takes its value too
  Log.clear();
  for (int k = 0; k < 10; ++k) {
    // Multiplied out rather than summed up, so rounding errors do not pile up over the steps and
    // the 1e-12 tolerance holds.
    const double t = k * dt;
    ASSERT_EQ(SetInputControlArray(In.Values), 1);
    ASSERT_EQ(RunTransientStep(0, t, dt), 1) << t;
    ASSERT_EQ(GetOutputDataArray(Out.Values), 1);
    // The outputs are those at the step's start time; the model stands at the next.
    EXPECT_NEAR(Out[0], ExactLag(t, dt), 1e-12) << t;
    EXPECT_EQ(Out[1], 1);
    EXPECT_EQ(Out[2], 0) << "a disabled row reads 0";
    EXPECT_TRUE(std::isnan(Out[3])) << "an output the model does not have: no value, not 0";
    EXPECT_EQ(Out[4], -123) << "beyond the rows the block is left alone";
    // At k = 3 the outputs read are those for t = 0.3 while the model's own time is already 0.4.
    EXPECT_NEAR(M->TransTime, t + dt, 1e-12);
  }
  EXPECT_TRUE(Log.empty()) << "reading is no failure";
  double Scaled = 0, Plain = 0;
  // The last argument chooses between the plain value and the scaled one; the factor of output row
  // 1 in the test model is 2.
  ASSERT_EQ(GetOutputDataParameterValueByIndex(1, &Plain, 0), 1);
  ASSERT_EQ(GetOutputDataParameterValueByIndex(1, &Scaled, 1), 1);
  EXPECT_EQ(Scaled, 2 * Plain);
  // The calls leave the headers as vyn_array_new made them. A RefCount of -1 marks a block as the
  // caller's; SetInputControlArray refuses one that has 1 there.
  EXPECT_EQ(In.Header().RefCount, -1);
  EXPECT_EQ(In.Header().Length, nIn);
  EXPECT_EQ(Out.Header().Length, nOut + 1);
  // The grid is addressed by column, then row, both as the grid numbers them: column 3 holds the
  // values, and row 2 is the inactive input that got In[1].
  EXPECT_EQ(M->Api->InputControlGrid().DValues(3, 2), 0.7);
  // One transient row per step.
  M->OutputDataModule->TransOutputTable.Open();
  EXPECT_EQ(M->OutputDataModule->TransOutputTable.RecordCount(), 10);
}

TEST_F(Api, InitTransientMakesTheDesignPointAndTakesTheCallersTimes) {
  TApiTestModel* M = Load();
  // A step before InitTransient is refused with a hint. CalculateDesignPoint is not called in this
  // test, so the InitTransient that follows has to make the point itself.
  EXPECT_EQ(RunTransientStep(0, 0, 0.2), 0);
  EXPECT_TRUE(Logged("InitTransient first"));
  ASSERT_EQ(InitTransient(0, 0, 0, 0.0, 0.2), 1);
  EXPECT_EQ(M->CalcMode, cmTransient);
  EXPECT_EQ(M->Options.Output.dtoutput, 0.2);
  EXPECT_EQ(M->Options.dtdef, 0.2);
  EXPECT_EQ(M->Options.tstartdef, 0.0);

  // The end time: kept for 0, taken otherwise; the first value has no effect.
  M->StartTime = 0.3;
  // A time that is neither the start time nor the 5.0 passed below, so reading 0.3 afterwards
  // shows that SetTransientTimes went back to StartTime.
  M->TransTime = 7;
  EXPECT_EQ(SetTransientTimes(5.0, 0.0), 1);
  EXPECT_EQ(M->TransTime, 0.3);
  const double Tmax = M->Options.Tmax;
  EXPECT_EQ(SetTransientTimes(5.0, 1.0), 1);
  EXPECT_EQ(M->Options.Tmax, 1.0);
  // Makes sure that 1.0 really was a change and not the end time the model had already.
  EXPECT_NE(Tmax, 1.0);
  EXPECT_EQ(SetTransientTimes(5.0, std::nan("")), 0);
  EXPECT_EQ(M->Options.Tmax, 1.0);
  // Times it cannot start from are refused, the failure told, before anything is calculated:
  // the point stays, its outputs readable, and a call with sound times starts from it.
  double Before = 0, After = 0;
  ASSERT_EQ(GetOutputDataParameterValueByIndex(2, &Before, 0), 1);
  // NaN is not equal to itself, so without this check the comparisons of After with Before could
  // fail for the wrong reason.
  ASSERT_FALSE(std::isnan(Before));
  struct TCase {
    double Start, Step;
    const char* Told;
  } Cases[] = {{2.0, 0.1, "exceeds end time"},
               {std::nan(""), 0.1, "Start time/point is not a number"},
               {0.5, 0, "Time step must be a positive number"},
               {0.5, -std::numeric_limits<double>::infinity(), "Time step must be a positive"}};
  for (const TCase& c : Cases) {
    Log.clear();
    EXPECT_EQ(InitTransient(0, 0, 0, c.Start, c.Step), 0) << c.Told;
    EXPECT_TRUE(Logged(c.Told)) << c.Told;
    EXPECT_EQ(GetOutputDataParameterValueByIndex(2, &After, 0), 1);
    EXPECT_EQ(After, Before) << c.Told;
  }
  // The refused calls asked for other steps, such as 0.1, yet dtdef still has the 0.2 of the first
  // InitTransient: the times are checked before any option is written.
  EXPECT_EQ(M->Options.dtdef, 0.2) << "the options stay";
  Log.clear();
  EXPECT_EQ(InitTransient(0, 0, 0, 0.5, 0.1), 1);
  EXPECT_FALSE(Logged("did not converge"));
  EXPECT_EQ(M->TransTime, 0.5);
}

// Blocks that are too short, not the caller's or without usable numbers are refused as a whole; a
// short output block is filled with NaN up to its own length.
TEST_F(Api, ArrayBlocksAreReadAndWrittenOnlyAsFarAsTheyGo) {
  TApiTestModel* M = Load(0.5);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 0), 1);
  TNumGrid& In = M->Api->InputControlGrid();
  struct TCase {
    const char* What;
    int Length;
    int32_t RefCount;
    double First;
  };
  // The model has 2 input rows. A length of 1 is too short, and a RefCount other than the caller's
  // -1 is refused even when the length fits. The last two cases have a sound header and fail on
  // the first value alone.
  for (const TCase& C : {TCase{"too short", 1, -1, 9.0}, TCase{"not the caller's", 2, 1, 9.0},
                         TCase{"not a number", 2, -1, std::nan("")},
                         TCase{"infinite", 2, -1, std::numeric_limits<double>::infinity()}}) {
    TBlock B(C.Length, 9);
    B[0] = C.First;
    B.Header().RefCount = C.RefCount;
    Log.clear();
    EXPECT_EQ(SetInputControlArray(B.Values), 0) << C.What;
    EXPECT_FALSE(Log.empty()) << C.What;
    // The 0.5 comes from the model file. Every block here also holds a 9 or an unusable number, so
    // a partial write would show.
    EXPECT_EQ(In.DValues(3, 1), 0.5) << C.What << ": nothing written";
    // Put back before B is destroyed, so that vyn_array_free gets the header as vyn_array_new made
    // it.
    B.Header().RefCount = -1;
  }
  EXPECT_EQ(SetInputControlArray(nullptr), 0);
  EXPECT_EQ(SetInputControlParameterByIndex(1, std::nan("")), 0);
  EXPECT_EQ(In.DValues(3, 1), 0.5);

  TBlock Out(3, 7);
  EXPECT_EQ(GetOutputDataArray(Out.Values), 0) << "4 rows, room for 3";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(Out[i])) << "no value in the block";
  int32_t n = 0;
  ASSERT_EQ(GetOutputValuesArraySize(&n), 1);
  // One element less than needed, next to two blocks that fit exactly.
  TBlock Short(n - 1, 7), Values(n), Scales(n);
  EXPECT_EQ(GetOutputValues(Short.Values), 0);
  EXPECT_TRUE(std::isnan(Short[0]));
  EXPECT_EQ(GetOutputValues(Values.Values), 1);
  EXPECT_EQ(GetOutputScales(Scales.Values), 1);
  for (int i = 0; i < n; ++i) {
    // This also proves that each value is a number, since two NaNs would not compare equal.
    EXPECT_EQ(Values[i], M->OutputDataValues[std::size_t(i)]);
    EXPECT_EQ(Scales[i], M->OutputDataScales[std::size_t(i)]);
  }
}

TEST_F(Api, RowsAreCheckedAgainstTheGrid) {
  Load(0.5);
  double V = -1;
  char Name[VYN_API_INPUT_NAME_MAX + 1];
  // Rows count from 1 and the model has 2 inputs, so 0 and 3 are the nearest misses on either
  // side.
  for (int Row : {0, 3, -1}) {
    EXPECT_EQ(SetInputControlParameterByIndex(Row, 1), 0) << Row;
    EXPECT_EQ(GetInputControlParameterByIndex(Row, Name, &V), 0) << Row;
  }
  // One past the 4 output rows. The failed read puts NaN into V instead of leaving the -1 there.
  EXPECT_EQ(GetOutputDataParameterValueByIndex(5, &V, 0), 0);
  EXPECT_TRUE(std::isnan(V));
  // A failed read leaves no name either: the name buffer holds an empty text.
  std::strcpy(Name, "garbage");
  EXPECT_EQ(GetInputControlParameterByIndex(3, Name, &V), 0);
  EXPECT_STREQ(Name, "");
  EXPECT_TRUE(std::isnan(V));
  EXPECT_TRUE(Logged("row 3 is not one of the input rows 1 to 2"));
  EXPECT_EQ(SetInputControlParameterByIndex(1, 0.75), 1);
  EXPECT_EQ(GetInputControlParameterByIndex(1, Name, &V), 1);
  EXPECT_STREQ(Name, "Lag-1.u");
  EXPECT_EQ(V, 0.75);
}

// An input row switched off takes the value as its contract says (as the array call writes every
// row), and the log says that a run reads it only once the row is on; switched on, it has it.
TEST_F(Api, AnInputRowSwitchedOffKeepsTheValueAndTheLogSaysItIsOff) {
  TApiTestModel* M = Load(0.5);
  TNumGrid& In = M->Api->InputControlGrid();
  Log.clear();
  EXPECT_EQ(SetInputControlParameterByIndex(2, 7), 1);
  EXPECT_TRUE(Logged("Information: SetInputControlParameterByIndex: input row 2 (Lag-1.Time "
                     "constant) is switched off"));
  EXPECT_EQ(In.DValues(3, 2), 7);
  // Column 6 of the input grid is the switch of the row. With it on, the same call writes the
  // value and has nothing to report.
  In.SetCells(6, 2, "TRUE");
  Log.clear();
  EXPECT_EQ(SetInputControlParameterByIndex(2, 8), 1);
  EXPECT_FALSE(Logged("switched off"));
  EXPECT_EQ(In.DValues(3, 2), 8);
}

TEST_F(Api, DataListsHoldTheActiveInputsAndTheEnabledOutputs) {
  TApiTestModel* M = Load(0.5);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 0), 1);
  int32_t Count = -1, Longest = -1;
  ASSERT_EQ(GetInputDataListSize(&Count, &Longest), 1);
  // Only one of the two input rows is active, so the list is shorter than the arrays of the
  // control exports, which cover every row.
  EXPECT_EQ(Count, 1);
  // The length includes the terminating NUL: "Lag1.u" has 6 characters and needs 7. The list
  // writes the name without the hyphen that GetInputControlParameterByIndex gives.
  EXPECT_EQ(Longest, 7) << "Lag1.u + 1";
  // A caller that wants just the count may pass null for the length.
  EXPECT_EQ(GetInputDataListSize(&Count, nullptr), 1);

  TBuffers Names(2, 41), Units(2, 41);
  double Values[2] = {-1, -1};
  int32_t Rows[2] = {-1, -1};
  // Room for 0 entries where 1 is needed.
  EXPECT_EQ(GetInputDataList(Names.Pointers.data(), Values, Units.Pointers.data(), Rows, 0), 0);
  EXPECT_EQ(Rows[0], -1) << "nothing written when the room is short";
  ASSERT_EQ(GetInputDataList(Names.Pointers.data(), Values, Units.Pointers.data(), Rows, 1), 1);
  EXPECT_EQ(Names.Text(0), "Lag1.u");
  EXPECT_EQ(Values[0], 0.5);
  EXPECT_EQ(Units.Text(0), "-");
  EXPECT_EQ(Rows[0], 1);

  ASSERT_EQ(GetOutputDataListSize(&Count, &Longest), 1);
  // Three of the 4 output rows are enabled. Row 3 is the disabled one, which is why the row
  // numbers below run 1, 2, 4: they are rows of the grid, not positions in the list.
  EXPECT_EQ(Count, 3);
  EXPECT_EQ(Longest, 6);
  TBuffers ONames(3, 41), OUnits(3, 41);
  double OValues[3];
  int32_t ORows[3];
  EXPECT_EQ(GetOutputDataList(ONames.Pointers.data(), OValues, OUnits.Pointers.data(), ORows, 2), 0);
  ASSERT_EQ(GetOutputDataList(ONames.Pointers.data(), OValues, OUnits.Pointers.data(), ORows, 3), 1);
  EXPECT_EQ(ONames.Text(0), "y_lag");
  EXPECT_EQ(OValues[0], M->Lag->Y);
  EXPECT_EQ(ONames.Text(2), "gone");
  EXPECT_EQ(ORows[0], 1);
  EXPECT_EQ(ORows[1], 2);
  EXPECT_EQ(ORows[2], 4);
  // A null buffer among those needed is refused before any text is written; the values and rows
  // read no number, and only where a success would have written them (3 of the room for 5).
  ONames.Pointers[1] = nullptr;
  ONames.Store[0] = "keep";
  double More[5] = {7, 7, 7, 7, 7};
  int32_t MoreRows[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(GetOutputDataList(ONames.Pointers.data(), More, OUnits.Pointers.data(), MoreRows, 5), 0);
  EXPECT_EQ(ONames.Store[0], "keep");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::isnan(More[i]), i < 3) << i;
    EXPECT_EQ(MoreRows[i], i < 3 ? -999 : 7) << i;
  }
  // Room for 2 of the 3: the 2 read no number.
  double Two[3] = {7, 7, 7};
  int32_t TwoRows[3] = {7, 7, 7};
  // The pointer is made good again, so the call below can fail on the room alone.
  ONames.Pointers[1] = ONames.Store[1].data();
  EXPECT_EQ(GetOutputDataList(ONames.Pointers.data(), Two, OUnits.Pointers.data(), TwoRows, 2), 0);
  EXPECT_TRUE(std::isnan(Two[0]) && std::isnan(Two[1]));
  EXPECT_EQ(Two[2], 7);
  EXPECT_EQ(TwoRows[2], 7);
}

TEST_F(Api, OutputTextsNeedRoomForEveryOutput) {
  TApiTestModel* M = Load();
  ASSERT_EQ(CalculateDesignPoint(0, 0, 0), 1);
  int32_t n = 0;
  ASSERT_EQ(GetOutputValuesArraySize(&n), 1);
  ASSERT_EQ(n, M->OutputDataArrayCount());
  ASSERT_GE(n, 2);
  TBuffers Names(n, VYN_API_TEXT_MAX + 1), Units(n, VYN_API_TEXT_MAX + 1),
      Formats(n, VYN_API_TEXT_MAX + 1);
  // The three text getters share one signature, so a table drives them. The buffers are held by
  // pointer because a copied TBuffers would point into the original's strings.
  struct TCase {
    const char* Array;
    vyn_bool (*Get)(char**, int32_t);
    TBuffers* B;
  };
  for (const TCase& C : {TCase{"OutputDataNames", GetOutputNames, &Names},
                         TCase{"OutputDataUnits", GetOutputUnits, &Units},
                         TCase{"OutputDataFormats", GetOutputFormats, &Formats}}) {
    Log.clear();
    // One entry short is enough to be refused, and the first buffer is then still entirely '#'.
    // The same buffers are filled by the second call, so the refusal has to come first.
    EXPECT_EQ(C.Get(C.B->Pointers.data(), n - 1), 0) << C.Array;
    EXPECT_TRUE(Logged("paramList size (" + std::to_string(n - 1) + ") smaller than " + C.Array +
                       " (" + std::to_string(n) + ")"))
        << C.Array;
    EXPECT_EQ(C.B->Text(0), std::string(VYN_API_TEXT_MAX + 1, '#'));
    EXPECT_EQ(C.Get(C.B->Pointers.data(), n), 1) << C.Array;
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(Names.Text(i), M->OutputDataNames[std::size_t(i)]);
    EXPECT_EQ(Units.Text(i), M->OutputDataUnits[std::size_t(i)]);
    EXPECT_EQ(Formats.Text(i), M->OutputDataFormats[std::size_t(i)]);
  }
}

TEST_F(Api, TheSteadyStateTableComesAsTextOnlyWhenItAllFits) {
  Load(0.5);
  int32_t Lines = -1, Longest = -1;
  Log.clear();
  EXPECT_EQ(GetStStTableSize(&Lines, &Longest), 0) << "no rows yet";
  EXPECT_EQ(Lines, 0);
  EXPECT_EQ(Longest, 0);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(1, 1, 1), 1);
  ASSERT_EQ(CalculateSteadyStatePoint(0, 1), 1);
  ASSERT_EQ(GetStStTableSize(&Lines, &Longest), 1);
  ASSERT_GE(Lines, 6);
  // Four ways not to fit: one line too few, one character too narrow, no width and a negative
  // width. The buffers have the full size each time, so the call can fail only on the numbers it
  // is told.
  for (auto [Count, Size] : {std::pair{Lines - 1, Longest}, std::pair{Lines, Longest - 1},
                             std::pair{Lines, 0}, std::pair{Lines, -5}}) {
    TBuffers B(Lines, std::size_t(std::max(Longest, 1)));
    EXPECT_EQ(GetStStTable(B.Pointers.data(), Count, Size), 0) << Count << " " << Size;
    for (int j = 0; j < Lines; ++j) EXPECT_EQ(B.Store[std::size_t(j)][0], '#');
  }
  // Exactly the size GetStStTableSize reported, with nothing to spare.
  TBuffers B(Lines, std::size_t(Longest));
  ASSERT_EQ(GetStStTable(B.Pointers.data(), Lines, Longest), 1);
  EXPECT_NE(B.Text(0).find("VYN 11 OUTPUT TABLE"), std::string::npos) << B.Text(0);
  std::size_t Widest = 0;
  for (int j = 0; j < Lines; ++j) Widest = std::max(Widest, B.Text(j).size());
  // The reported length counts the terminating NUL, so it is one more than the longest line and no
  // larger than needed.
  EXPECT_EQ(Widest + 1, std::size_t(Longest));
  std::string All;
  for (int j = 0; j < Lines; ++j) All += B.Text(j) + "\n";
  EXPECT_NE(All.find("y_lag"), std::string::npos) << All;
  EXPECT_NE(All.find("Design Point"), std::string::npos) << All;
}

TEST_F(Api, AModelWithoutTheInterfaceComponentStillHasItsOutputArrays) {
  // The file is written with the " without interface" mark. The control arrays then have no
  // component to come from, while the output values below come from the model itself.
  Load(0, false);
  int32_t n = -1;
  EXPECT_EQ(GetInputControlParameterArraySize(&n), 0);
  EXPECT_EQ(n, -999);
  EXPECT_TRUE(Logged("API Input Ctrl Component not found in model! Please check your model."));
  ASSERT_EQ(CalculateDesignPoint(0, 0, 0), 1);
  EXPECT_EQ(GetOutputValuesArraySize(&n), 1);
  EXPECT_GE(n, 2);
}

TEST_F(Api, WindowsCannotBeShownHidingIsDone) {
  TApiTestModel* M = Load();
  // Cleared first, so the check further down shows that the refused edit calls do not mark the
  // model as changed.
  M->Modified = false;
  EXPECT_EQ(About(), 0);
  EXPECT_EQ(ShowHideModel(1), 0);
  // Hiding succeeds since no window is ever shown; only the request to show one fails.
  EXPECT_EQ(ShowHideModel(0), 1);
  EXPECT_EQ(ShowConvergenceMonitor(1), 0);
  EXPECT_EQ(ShowConvergenceMonitor(0), 1);
  EXPECT_EQ(EditTransControl(), 0);
  EXPECT_EQ(EditIterControl(), 0);
  EXPECT_FALSE(M->Modified);
  EXPECT_EQ(SaveModel(1), 0) << "save as needs a file dialog";
  EXPECT_TRUE(Logged("cannot show the about box of Vyn"));
  EXPECT_TRUE(Logged("EditIterControl: the library cannot show the iteration options"));
  // Forms the core shows itself are answered with Cancel.
  EXPECT_EQ(M->IterOptions->ShowModal(), mrCancel);

  char Name[VYN_API_INFO_TEXT_MAX + 1], Version[VYN_API_INFO_TEXT_MAX + 1];
  ASSERT_EQ(ProgramInfo(Name, Version), 1);
  EXPECT_STREQ(Name, api::ProgramName);
  EXPECT_STREQ(Version, api::ProgramVersion);
}

TEST_F(Api, SaveWritesTheModelAndAReloadReadsItBack) {
  Load(0.5);
  ASSERT_EQ(SetInputControlParameterByIndex(1, 0.625), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 0), 1);  // the input reaches the lag's field
  ASSERT_EQ(SaveModel(0), 1);
  ASSERT_EQ(CloseModel(1), 1);
  // Loads the file directly, because Load() would write it anew with its own u and the saved 0.625
  // would be lost.
  EXPECT_EQ(LoadModelAnsi((Folder / "lag.vyntest").c_str(), 0, 0), 1);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->Lag->U.Value(), 0.625);
  // The project writer saves into the project file; this model was never saved as a project,
  // so it would need the save dialog, which the library cannot show: nothing is written.
  api::ResetModelFileServices();
  // Takes the whole file as text, to compare it with the same file after the refused save.
  const std::string Before = (std::ostringstream() << std::ifstream(Folder / "lag.vyntest").rdbuf()).str();
  EXPECT_EQ(SaveModel(0), 0);
  EXPECT_EQ((std::ostringstream() << std::ifstream(Folder / "lag.vyntest").rdbuf()).str(), Before);
}

TEST_F(Api, InitialisationAndTheResetToDesignInput) {
  TApiTestModel* M = Load(0.5);
  InitializeModel();
  EXPECT_EQ(M->CalcMode, cmInit);
  // The library cannot ask, so the question goes to the log as a confirmation and the reset goes
  // ahead.
  ResetODinputtoDP(1);
  EXPECT_TRUE(Logged("Confirmation: Are you sure you want to reset all OD input to DP values?"));
  // Compares by the order of the modes, so a mode beyond cmDesign passes too.
  EXPECT_GE(M->CalcMode, cmDesign) << "the design point was calculated";
}

TEST_F(Api, ReleasingTwiceFreesOnceAndTheLibraryStartsAgain) {
  Load();
  EXPECT_EQ(FreeAll(), 1);
  // Releasing a library that is already released answers 1 as well; the fixture relies on this,
  // since it calls FreeAll before and after every test.
  EXPECT_EQ(FreeAll(), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  Load();
  EXPECT_EQ(ModelLoaded(0, 0), 1);
}

// An error raised inside an export ends it with its failure answer, logged with the export's
// name, and is the reason GetLastErrorMessage gives. Raised while a file is read, it opens no
// model: the load is answered as ever (true; ModelLoaded tells), saying why.
TEST_F(Api, ErrorsRaisedInsideStayInside) {
  const auto LastError = [] {
    char Why[512] = "";
    GetLastErrorMessage(Why, sizeof Why);
    return std::string(Why);
  };
  Load();
  // Replaces the writer with one that throws, so the error starts inside SaveModel and must be
  // caught at the export.
  api::ModelFileServices().Save = [](TModelform&) -> bool { throw std::runtime_error("writer broke"); };
  EXPECT_EQ(SaveModel(0), 0);
  EXPECT_TRUE(Logged("Exception in API function SaveModel! writer broke"));
  EXPECT_EQ(LastError(), "Exception in API function SaveModel! writer broke");
  api::ModelFileServices().Open = [](const std::string&, bool) -> std::shared_ptr<TModelform> {
    throw std::runtime_error("reader broke");
  };
  EXPECT_EQ(LoadModelAnsi("x", 0, 0), 1);
  // The model from Load() is gone although the reader failed, because loading closes the old model
  // first.
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_EQ(LastError(), "Cannot open the model \"x\": reader broke");
}

TEST_F(Api, RefusesToStartWhileTheDesktopProgramRuns) {
  // A runtime folder of the test's own keeps a desktop program that is really running on this
  // machine out of the result.
  const fs::path Run = Folder / "run";
  fs::create_directory(Run);
  // create_directory leaves the rights to the umask; a runtime folder is meant to be open to its
  // user alone.
  chmod(Run.c_str(), 0700);
  // Copied into a string at once, because the pointer getenv returns may no longer hold after
  // setenv.
  const std::string Old = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
  setenv("XDG_RUNTIME_DIR", Run.c_str(), 1);
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  // Asked for only after XDG_RUNTIME_DIR is set. The path and its NUL must fit into sun_path,
  // which has 108 bytes on Linux, so the test folder's name has to stay short.
  std::strcpy(Addr.sun_path, SingleInstanceSocketPath().c_str());
  ASSERT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)), 0);
  // Listening is enough to play the running program: the system completes connections into the
  // queue, so no accept is needed.
  ASSERT_EQ(listen(Fd, 2), 0);

  // Releases whatever has been started, so the load below has to start the library while the
  // socket is listening.
  EXPECT_EQ(FreeAll(), 1);
  // Here the load itself answers 0, unlike for a missing file, because the library did not start
  // at all.
  EXPECT_EQ(LoadModelAnsi(ModelFile("lag.vyntest", 0).c_str(), 0, 0), 0);
  EXPECT_EQ(ModelLoaded(1, 1), 0);
  EXPECT_TRUE(Logged("Error: Vyn API cannot be used while Vyn.exe is running! Please close Vyn.exe "
                     "before using the Vyn API!"));
  EXPECT_EQ(api::TApiLibrary::Started(), nullptr);
  // The reason every call failed is what a host is given as the last error.
  char Why[512] = "";
  EXPECT_EQ(GetLastErrorMessage(Why, sizeof Why), 1);
  EXPECT_STREQ(Why, "Vyn API cannot be used while Vyn.exe is running! Please close Vyn.exe before using the Vyn API!");
  // Released, and started again once the program has ended.
  close(Fd);
  EXPECT_EQ(FreeAll(), 1);
  EXPECT_EQ(LoadModelAnsi(ModelFile("lag.vyntest", 0).c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 1);
  // An empty Old stands for a variable that was not set, so it is removed rather than set to an
  // empty text.
  if (Old.empty())
    unsetenv("XDG_RUNTIME_DIR");
  else
    setenv("XDG_RUNTIME_DIR", Old.c_str(), 1);
}

}  // namespace
}  // namespace vyn::apitest
