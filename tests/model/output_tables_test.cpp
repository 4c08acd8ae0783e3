// Result tables: definition from the output arrays, rows of points and transients, calculated
// columns in tables, curve counts, legend and carpet marks, copies and appends, the text report.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "model/output/outptableframe.h"
#include "model/output/outputpaths.h"
#include "model/output/programtables.h"
#include "model/output/tablerestructure.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

struct TResultTables : ::testing::Test {
  TOutputModel X;
  TModelform& M = X.B.M;
  TOutpDmod& D = *M.OutputDataModule;
  TOutForm* C = nullptr;
  void SetUp() override {
    C = &X.Add("C", {{"Tt4.5", 1000, ptNone, "0.0", "[K]"}, {"FN", 50, ptNone, "0.0", "[kN]"}});
    M.DefineModelOutputTables("", "");
    ASSERT_TRUE(D.TablesDefined());
    D.UpdateTablesCaptions_and_Formats(false);
    M.CalcMode = cmDesign;
  }
  std::vector<std::string> Comments(TVynTable& T) {
    std::vector<std::string> R;
    for (int i = 0; i < T.RecordCount(); ++i) {
      T.MoveTo(i);
      R.push_back(T.AsString(1));
    }
    return R;
  }
  void AddRow(TVynTable& T, const std::string& Comment, std::vector<double> Values) {
    T.Append();
    T.SetString(1, Comment);
    for (std::size_t i = 0; i < Values.size(); ++i)
      if (!std::isnan(Values[i])) T.SetFloat(static_cast<int>(i) + 2, Values[i]);
    ASSERT_TRUE(T.Post());
  }
};

TEST_F(TResultTables, TablesAreDefinedFromTheOutputsInTheTemporaryFolder) {
  for (TVynTable* T : {&D.StStOutputTable, &D.TransOutputTable}) {
    ASSERT_TRUE(T->Active());
    EXPECT_EQ(fs::path(T->FileName()).parent_path(), fs::path(OutputTableTempPath).parent_path());
    std::vector<std::string> Names;
    for (const TVynField& F : T->Fields()) Names.push_back(F.Name);
    EXPECT_EQ(Names, (std::vector<std::string>{T == &D.StStOutputTable ? "Point" : "Time",
                                               "Comment", "Tt4.5", "FN"}));
    EXPECT_EQ(T->Field(2).DisplayLabel, "Tt4.5\r\n[K]");
    EXPECT_EQ(T->Field(2).DisplayFormat, "0.0");
    // The time has its unit, as the outputs have; a point number has none.
    EXPECT_EQ(T->Field(0).Label(), T == &D.StStOutputTable ? "Point" : "Time\r\n[s]");
  }
  EXPECT_EQ(fs::path(D.StStOutputTable.FileName()).filename(), "StStOutputTable0.DB");
  // Closing deletes the temporary files.
  const std::string File = D.StStOutputTable.FileName();
  bool CanClose = true;
  D.CloseOutputTables(CanClose);
  EXPECT_TRUE(CanClose);
  EXPECT_FALSE(fs::exists(File));
}

TEST_F(TResultTables, SteadyStateRowsAndTheirQuestions) {
  struct TCase {
    TCalcMode Mode;
    bool Confirm, OptionOn;
    int Answer;  // what the person says when asked; 0: must not be asked
    bool Written;
  };
  const TCase Cases[] = {
      {cmSteadyState, true, false, 0, true},         // SSTabOutConfirm off: written unasked
      {cmSteadyState, true, true, mrNo, false},
      {cmDesign, true, false, mrNo, false},          // from a configuration node: always asked
      {cmDesign, false, false, 0, true},             // no confirmation asked for
      {cmTransient, true, false, 0, false},          // not a steady-state row
  };
  struct TPerson : THeadlessMessageService {
    bool Unattended() const override { return false; }
  };
  for (const TCase& c : Cases) {
    TPerson P;
    SetMessageService(&P);
    if (c.Answer) P.QueueAnswer(c.Answer);
    M.Options.Output.SSTabOutConfirm = c.OptionOn;
    M.CalcMode = c.Mode == cmTransient ? cmDesign : c.Mode;
    const int Before = D.StStOutputTable.RecordCount();
    M.WriteStStTableOutput(c.Confirm, "", c.Mode);
    SetMessageService(nullptr);
    EXPECT_EQ(D.StStOutputTable.RecordCount() - Before, c.Written ? 1 : 0) << c.Mode;
    EXPECT_EQ(P.Messages().size(), c.Answer ? 1u : 0u) << c.Mode;
  }
  TVynTable& T = D.StStOutputTable;
  T.Last();
  EXPECT_EQ(T.AsString(1), "Design Point");
  EXPECT_TRUE(T.IsNull(0));  // no point value for single points
  EXPECT_EQ(T.AsFloat(2), 1000);
}

TEST_F(TResultTables, TransientOutputTimes) {
  // dtoutput 0.1 s, dt 0.02 s: the first time, then one row every 0.1 s, never one time twice.
  M.Options.Output.dtoutput = 0.1;
  M.Options.Output.ShowDecreasedTimeSteps = true;
  M.Options.IterOptions.HalvedTimestepmaintaintime = 0.1;
  M.t_newtimestepstart = -1e12;
  M.StartTime = 0;
  M.dt = 0.02;
  M.PrevOutPutTime = -1e20;
  M.CalcMode = cmTransient;
  std::vector<double> Written;
  for (int k = 0; k <= 25; ++k) {
    M.TransTime = k * 0.02;
    for (int Twice = 0; Twice < 2; ++Twice) {
      const int Before = D.TransOutputTable.RecordCount();
      ASSERT_TRUE(M.WriteTransTableOutput("", cmTransient, false));
      if (D.TransOutputTable.RecordCount() > Before) Written.push_back(M.TransTime);
    }
  }
  ASSERT_EQ(Written.size(), 6u);
  for (std::size_t i = 0; i < Written.size(); ++i) EXPECT_NEAR(Written[i], 0.1 * i, 1e-9);
  D.TransOutputTable.Last();
  EXPECT_NEAR(D.TransOutputTable.AsFloat(0), 0.5, 1e-9);

  // A reduced step is written at every step while the reduction is maintained.
  M.t_newtimestepstart = 0.5;
  M.dt = 0.01;
  M.TransTime = 0.51;
  EXPECT_TRUE(M.AtTransTableOutputPoint());
  M.Options.Output.ShowDecreasedTimeSteps = false;
  EXPECT_FALSE(M.AtTransTableOutputPoint());
  // Off the grid by less than dt/1000 still counts as on it.
  M.PrevOutPutTime = 0.55;
  for (double Off : {5e-6, -5e-6}) {
    M.TransTime = 0.6 + Off;
    EXPECT_TRUE(M.AtTransTableOutputPoint()) << Off;
  }
  M.TransTime = 0.6 + 5e-5;
  EXPECT_FALSE(M.AtTransTableOutputPoint());
}

TEST_F(TResultTables, AutomaticBreakRows) {
  TVynTable& T = D.StStOutputTable;
  M.CalcMode = cmStStSeries;
  struct TCase {
    std::string Last;  // comment of the table's last row
    bool Break;        // an "<auto-break>" goes before the new row
  };
  for (const TCase& c : {TCase{"<break>", false}, TCase{"my own break", false},
                         TCase{"Break", true}, TCase{"point", true}}) {
    std::string Error;
    ASSERT_TRUE(T.EmptyTable(Error));
    AddRow(T, c.Last, {});
    M.AutoBreakPending = true;
    ASSERT_TRUE(M.WriteTransTableOutput("new", cmStStSeries, true));
    EXPECT_EQ(Comments(T), c.Break ? (std::vector<std::string>{c.Last, "<auto-break>", "new"})
                                   : (std::vector<std::string>{c.Last, "new"}))
        << c.Last;
    EXPECT_FALSE(M.AutoBreakPending);
  }
}

// A series goes into the steady-state table as a curve of its own: an "<auto-break>" parts it
// from the design point the run computed first (a graph would draw a line from that point to the
// series' first) and from a series before it; so does a transient in the transient table,
// unless it goes on from where the last one stopped.
TEST_F(TResultTables, EverySeriesIsACurveOfItsOwn) {
  TVynTable& S = D.StStOutputTable;
  TVynTable& T = D.TransOutputTable;
  M.WriteStStTableOutput(false, "dp", cmDesign);
  const auto Run = [&](TCalcMode Mode, std::vector<std::string> Rows, bool Continues = false) {
    M.FirstSeriesPoint = true;
    M.RunContinues = Continues;
    M.CalcMode = Mode;
    M.TransTime = 0;
    for (const std::string& Comment : Rows) {
      M.TransTime += 1;
      ASSERT_TRUE(M.WriteTransTableOutput(Comment, Mode, true));
    }
  };
  Run(cmStStSeries, {"a1", "a2"});
  Run(cmStStSeries, {"b1", "b2"}, true);  // a series never goes on with the last
  EXPECT_EQ(Comments(S), (std::vector<std::string>{"dp", "<auto-break>", "a1", "a2",
                                                   "<auto-break>", "b1", "b2"}));
  EXPECT_EQ(D.GetNCurves(S), 3);

  // A transient after rows of another run is a curve of its own; one that goes on from where the
  // last stopped keeps its curve, unless the option asks for a break.
  Run(cmTransient, {"t1", "t2"});
  Run(cmTransient, {"t3"}, true);
  Run(cmTransient, {"t4"});
  EXPECT_EQ(Comments(T), (std::vector<std::string>{"t1", "t2", "t3", "<auto-break>", "t4"}));
  M.Options.Output.StartSeriesAddCheckFld = true;
  Run(cmTransient, {"u1"}, true);
  EXPECT_EQ(Comments(T),
            (std::vector<std::string>{"t1", "t2", "t3", "<auto-break>", "t4", "<auto-break>", "u1"}));
}

TEST_F(TResultTables, MissingFieldsAreListedOnce) {
  std::vector<TOutForm::TEntry> Many;
  for (int i = 0; i < 12; ++i) Many.emplace_back("New" + std::to_string(i), 1.0, ptNone);
  C->Entries.insert(C->Entries.end(), Many.begin(), Many.end());
  M.Options.Output.DtableAuto = false;
  X.B.Msgs->QueueAnswer(mrOk);  // the list of missing fields
  X.B.Msgs->QueueAnswer(mrNo);  // "Define New Tables Now?"
  M.WriteStStTableOutput(false, "", cmDesign);
  ASSERT_EQ(D.FieldsNotFound.size(), 11u);
  EXPECT_EQ(D.FieldsNotFound.back(), "and more...");
  ASSERT_GE(X.B.Msgs->Messages().size(), 1u);
  EXPECT_NE(X.B.Msgs->Messages()[0].Text.find("    New9\r"), std::string::npos);
  const std::size_t Shown = X.B.Msgs->Messages().size();
  M.WriteStStTableOutput(false, "", cmDesign);  // warned once per run
  EXPECT_EQ(X.B.Msgs->Messages().size(), Shown);
  EXPECT_EQ(D.StStOutputTable.RecordCount(), 2);
}

// A point whose outputs found no field in the table: the missing fields are listed, then every
// answer of the questions that follow does what it says. "Define New Tables Now?" No keeps the
// table (and the next run warns again); Yes asks whether to save the old table: Cancel keeps it,
// No renews it, Yes asks for a file and copies it there; no file chosen renews the tables without
// the copy. Renewed tables hold the new column and the point's row, and the next run asks nothing.
TEST_F(TResultTables, EachAnswerAboutMissingFieldsDoesWhatItSays) {
  struct TCase {
    int Define, Save;  // the answers; 0: not asked
    const char* File;  // chosen in the file dialog ("": cancelled); null: no dialog
    bool Renewed;
  };
  const TCase Cases[] = {
      {mrNo, 0, nullptr, false},      {mrYes, mrCancel, nullptr, false}, {mrYes, mrNo, nullptr, true},
      {mrYes, mrYes, "", true},       {mrYes, mrYes, "copy.DB", true},
  };
  struct TPerson : THeadlessMessageService {
    bool Unattended() const override { return false; }
  };
  M.Options.Output.DtableAuto = false;
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.File ? c.File : "no dialog") + " " + std::to_string(c.Define) + " " +
                 std::to_string(c.Save));
    C->Entries.erase(C->Entries.begin() + 2, C->Entries.end());
    M.DefineModelOutputTables("", "");
    AddRow(D.StStOutputTable, "earlier", {900, 40});
    C->Entries.emplace_back("Tt5", 700.0, ptNone);
    const std::string Copy = c.File && *c.File ? X.Folders.File(c.File) : std::string();
    bool Dialog = false;
    D.OnAskSaveFileName = [&](TVynTable&, const std::string&) {
      Dialog = true;
      return Copy;
    };
    TPerson P;
    SetMessageService(&P);
    for (int Answer : {int(mrOk), c.Define, c.Save})
      if (Answer) P.QueueAnswer(Answer);
    D.InitTableWrite();
    M.WriteStStTableOutput(false, "", cmDesign);
    std::vector<std::string> Asked;
    for (const TMessageRecord& R : P.Messages()) Asked.push_back(R.Text.substr(0, R.Text.find('\r')));
    std::vector<std::string> Expected = {"Could not output all data, table fields not found:",
                                         "Define New Tables Now?"};
    if (c.Save) Expected.push_back("Save Steady State Output table?");
    EXPECT_EQ(Asked, Expected);
    EXPECT_EQ(Dialog, c.File != nullptr);
    TVynTable& T = D.StStOutputTable;
    ASSERT_TRUE(T.Active() || T.Open());
    EXPECT_EQ(T.FindField("Tt5") >= 0, c.Renewed);
    // Renewed: the point's row again, in the new table; kept: the earlier row and the point's.
    const std::vector<std::string> Rows =
        c.Renewed ? std::vector<std::string>{"Design Point"} : std::vector<std::string>{"earlier", "Design Point"};
    EXPECT_EQ(Comments(T), Rows);
    if (c.Renewed) {
      T.Last();
      EXPECT_EQ(T.AsFloat(T.FindField("Tt5")), 700);
    }
    if (!Copy.empty()) {
      TVynTable Saved;
      Saved.SetFileName(Copy);
      ASSERT_TRUE(Saved.Open());
      EXPECT_EQ(Comments(Saved), (std::vector<std::string>{"earlier", "Design Point"}));
    }
    // The next run: renewed tables have the field; a kept table is reported again.
    const std::size_t Before = P.Messages().size();
    P.QueueAnswer(mrOk);
    P.QueueAnswer(mrNo);
    D.InitTableWrite();
    M.WriteStStTableOutput(false, "", cmDesign);
    EXPECT_EQ(P.Messages().size() - Before, c.Renewed ? 0u : 2u);
    SetMessageService(nullptr);
    bool CanClose = true;
    D.CloseOutputTables(CanClose);  // unattended: nothing asked
    D.OnAskSaveFileName = nullptr;
  }
}

// Closing the window asks about each table that has rows, once; Yes without a file chosen keeps
// the window and its table (a temporary table goes when it closes), Yes with a file copies it.
TEST_F(TResultTables, ClosingAsksOncePerTableAndKeepsATableNotCopied) {
  AddRow(D.StStOutputTable, "a", {1000, 50});
  AddRow(D.TransOutputTable, "b", {1000, 50});
  std::string Chosen;
  D.OnAskSaveFileName = [&](TVynTable&, const std::string&) { return Chosen; };
  struct TPerson : THeadlessMessageService {
    bool Unattended() const override { return false; }
  } P;
  SetMessageService(&P);
  P.QueueAnswer(mrYes);
  bool CanClose = true;
  D.CloseOutputTables(CanClose);
  EXPECT_FALSE(CanClose);
  EXPECT_TRUE(D.StStOutputTable.FileExists());
  ASSERT_EQ(P.Messages().size(), 1u);
  Chosen = X.Folders.File("kept.DB");
  for (int Answer : {mrYes, mrNo}) P.QueueAnswer(Answer);
  CanClose = true;
  D.CloseOutputTables(CanClose);
  SetMessageService(nullptr);
  EXPECT_TRUE(CanClose);
  EXPECT_TRUE(fs::exists(Chosen));
  std::vector<std::string> Asked;
  for (const TMessageRecord& R : P.Messages()) Asked.push_back(R.Text);
  EXPECT_EQ(Asked, (std::vector<std::string>{"Save Steady State Output table?", "Save Steady State Output table?",
                                             "Save Transient Output table?"}));
  EXPECT_FALSE(D.TablesDefined());
  D.OnAskSaveFileName = nullptr;
}

TEST_F(TResultTables, CalculatedColumnInAPopulatedTable) {
  TVynTable& T = D.StStOutputTable;
  AddRow(T, "a", {1000, 50});
  AddRow(T, "<break>", {});
  AddRow(T, "b", {1200, std::nan("")});
  M.GetOutputDataArrays(true);
  const int Row = D.AddNewCalcField("Spec", "FN/Tt4$5*1000", "0.00", "[N/K]");
  ASSERT_EQ(Row, 1);
  D.CalculateTableColumns("Spec", "FN/Tt4$5*1000", Row);
  ASSERT_EQ(T.FieldCount(), 5);
  T.MoveTo(0);
  EXPECT_DOUBLE_EQ(T.AsFloat(4), 50.0);
  EXPECT_EQ(T.AsFloat(2), 1000);  // the other data are kept
  T.MoveTo(2);
  EXPECT_TRUE(T.IsNull(4));  // a row with an empty variable keeps its value
  EXPECT_EQ(M.Options.CalcColumns[0].Expression, "FN/Tt4$5*1000");

  // Deleting the column keeps the rest; the grid row goes too.
  ASSERT_TRUE(D.DeleteCalcField("Spec", false));
  EXPECT_EQ(T.FieldCount(), 4);
  EXPECT_EQ(T.RecordCount(), 3);
  T.MoveTo(0);
  EXPECT_EQ(T.AsFloat(3), 50);
  EXPECT_TRUE(TrimView(M.Options.CalcColumns[0].Name).empty());
}

TEST_F(TResultTables, CalculatedValuesOfARowDuringARun) {
  M.Options.CalcColumns = {{"Spec", "", "", "FN/Tt4$5", ""}, {"Bad", "", "", "FN/0", ""}};
  M.DefineModelOutputTables("", "");
  M.Options.Output.DtableAuto = false;
  M.WriteStStTableOutput(false, "", cmDesign);
  TVynTable& T = D.StStOutputTable;
  ASSERT_EQ(T.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(T.AsFloat(T.FindField("Spec")), 0.05);
  EXPECT_TRUE(std::isnan(T.AsFloat(T.FindField("Bad"))));  // NaN, not empty
  EXPECT_FALSE(T.IsNull(T.FindField("Bad")));
  EXPECT_EQ(M.Options.CalcColumns[1].Status, "invalid");
}

TEST_F(TResultTables, CurveCounts) {
  TVynTable& T = D.StStOutputTable;
  struct TCase {
    std::vector<std::string> Rows;  // "x": a row with values, anything else a break row
    int Curves;
  };
  const TCase Cases[] = {{{"x", "x", "x"}, 1},
                         {{"x", "<break>", "x", "x"}, 2},
                         {{"<break>", "<auto-break>", "x"}, 1},
                         {{"x", "<break>", "<group>", "x", "<break>"}, 2},
                         {{}, 0}};
  std::string Error;
  for (const TCase& c : Cases) {
    ASSERT_TRUE(T.EmptyTable(Error));
    for (const std::string& R : c.Rows)
      AddRow(T, R, R == "x" ? std::vector<double>{1, 2} : std::vector<double>{});
    EXPECT_EQ(D.GetNCurves(T), c.Curves) << c.Rows.size();
  }
  EXPECT_EQ(D.NststCurves, 0);
}

TEST_F(TResultTables, LegendAndCarpetMarks) {
  // Two curves: Tt4.5 constant within each curve, changing between them (legend); FN running
  // through the same values in both (carpet).
  M.Options.IterOptions.Acrcy = 0.001;
  TVynTable& T = D.StStOutputTable;
  ASSERT_TRUE(D.AddTableFloatField(T, "Const"));
  for (double FN : {10.0, 20.0, 30.0}) AddRow(T, "p", {1000, FN, 7});
  AddRow(T, "<break>", {});
  for (double FN : {10.0, 20.0, 30.0}) AddRow(T, "p", {1100, FN, 7});
  AddRow(T, "Invalid point", {5, 5, 7});
  D.TagLegend_and_Carpet_Fields(T);
  EXPECT_EQ(T.Field(T.FindField("Tt4.5")).Tag, 41);
  EXPECT_EQ(T.Field(T.FindField("FN")).Tag, 42);
  EXPECT_EQ(T.Field(T.FindField("Const")).Tag, -1);
  EXPECT_EQ(T.Field(0).Tag, 0);

  // A table of break rows only: every numeric field constant.
  std::string Error;
  ASSERT_TRUE(T.EmptyTable(Error));
  AddRow(T, "<break>", {});
  AddRow(T, "<break>", {});
  D.TagLegend_and_Carpet_Fields(T);
  EXPECT_EQ(T.Field(T.FindField("FN")).Tag, -1);
}

TEST_F(TResultTables, CopiesAndAppendsNeverTargetTheTableItself) {
  TVynTable& T = D.StStOutputTable;
  AddRow(T, "a", {1, 2});
  // The table's own file under another spelling.
  const fs::path F(T.FileName());
  const std::string Other = (F.parent_path() / ".." / F.parent_path().filename() / F.filename()).string();
  EXPECT_FALSE(D.SaveTable(T, {}, Other));
  EXPECT_FALSE(D.AppendTableFileTo(T, Other));
  ASSERT_GE(X.B.Msgs->Messages().size(), 2u);
  EXPECT_EQ(X.B.Msgs->Messages()[0].Text, "Cannot copy table to itself");
  EXPECT_EQ(X.B.Msgs->Messages()[1].Text, "Cannot append table to itself");
  EXPECT_EQ(T.RecordCount(), 1);

  // A real copy, appended back: one empty separator row, then the copy's rows.
  const std::string Copy = X.Folders.File("copy.DB");
  ASSERT_TRUE(D.SaveTable(T, {}, Copy));
  ASSERT_TRUE(D.AppendTableFileTo(T, Copy));
  EXPECT_EQ(Comments(T), (std::vector<std::string>{"a", "", "a"}));
  EXPECT_EQ(D.GetNCurves(T), 2);
}

// A result table whose file is damaged takes no appended table, not even the separator row: the
// refusal names the file, which keeps its bytes.
TEST_F(TResultTables, ADamagedTableTakesNoAppendedTable) {
  TVynTable& T = D.StStOutputTable;
  for (const char* Comment : {"a", "b", "c", "d", "e"}) AddRow(T, Comment, {1, 2});
  const std::string Copy = X.Folders.File("copy.DB");
  ASSERT_TRUE(D.SaveTable(T, {}, Copy));
  T.Close();
  ASSERT_NE(DropOrderIndexEntry(T.FileName(), 4).find("row 4 missing"), std::string::npos);
  const std::string Before = FileBytes(T.FileName());
  const std::size_t Shown = X.B.Msgs->Messages().size();
  EXPECT_FALSE(D.AppendTableFileTo(T, Copy));
  ASSERT_EQ(X.B.Msgs->Messages().size(), Shown + 1);
  const std::string& Said = X.B.Msgs->Messages().back().Text;
  EXPECT_NE(Said.find("Table file " + T.FileName() + " is damaged"), std::string::npos) << Said;
  T.Close();
  EXPECT_TRUE(FileBytes(T.FileName()) == Before);
}

TEST_F(TResultTables, ProjectTablePathsStayInTheTablesFolder) {
  const std::string Tables = fs::path(TablesFolder()).lexically_normal().parent_path().string();
  struct TCase {
    std::string Given, Expected;  // expected relative to the tables folder
  };
  for (const TCase& c : {TCase{"run1.DB", "run1.DB"}, TCase{"sub/run2.DB", "sub/run2.DB"},
                         TCase{"../../etc/passwd", "passwd"}, TCase{"/tmp/x/run3.DB", "run3.DB"},
                         TCase{Tables + "/run4.DB", "run4.DB"}}) {
    EXPECT_EQ(ConfineToTablesFolder(c.Given), (fs::path(Tables) / c.Expected).string()) << c.Given;
  }
  EXPECT_EQ(ConfineToTablesFolder(".."), "");
  // Kept tables from the project options land there, and are not deleted when they close.
  M.Options.Output.SaveOutpTables = true;
  M.DefineModelOutputTables("/elsewhere/steady.DB", "trans.DB");
  EXPECT_EQ(D.StStOutputTable.FileName(), Tables + "/steady.DB");
  EXPECT_TRUE(fs::exists(Tables + "/trans.DB"));
  M.Options.Output.SaveOutpTables = false;
  bool CanClose = true;
  D.CloseOutputTables(CanClose);
  EXPECT_TRUE(fs::exists(Tables + "/steady.DB"));
}

// A new project's tables are defined before it has components; the same project opened again
// defines them with its components there. Both lay the fields out in the order of the outputs:
// the components' outputs, then the system performance.
TEST(ResultTableLayout, TablesDefinedBeforeTheComponentsEndAsTablesDefinedAfterThem) {
  for (const bool ComponentsFirst : {true, false}) {
    SCOPED_TRACE(ComponentsFirst ? "defined after the components" : "defined before them");
    TOutputModel X;
    TModelform& M = X.B.M;
    TOutputCoreOptions& O = M.Options.Output;
    for (bool* On : {&O.Ofg, &O.Ord, &O.Ofn, &O.Owf, &O.Ow, &O.Oopr, &O.Otsfc}) *On = true;
    const auto AddComponent = [&] {
      X.Add("C", {{"W2", 20, ptNone, "0.0", "[kg/s]"}, {"TT4", 1400, ptNone, "0.0", "[K]"}});
    };
    if (ComponentsFirst) AddComponent();
    M.EnsureOutputTablesDefined(false);
    if (!ComponentsFirst) {
      AddComponent();
      M.EnsureOutputTablesDefined(false);
    }
    TOutpDmod& D = *M.OutputDataModule;
    for (TVynTable* T : {&D.StStOutputTable, &D.TransOutputTable}) {
      ASSERT_TRUE(T->Active());
      std::vector<std::string> Names;
      for (const TVynField& F : T->Fields()) Names.push_back(F.Name);
      EXPECT_EQ(Names, (std::vector<std::string>{T == &D.StStOutputTable ? "Point" : "Time",
                                                 "Comment", "W2", "TT4", "FG", "RD", "FN", "WF",
                                                 "W", "OPR", "TSFC"}));
    }
  }
}

// A run finds the fields of an empty table in place and leaves it; fields out of the outputs'
// order (moved by another tool, or an older layout) are put back in it.
TEST(ResultTableLayout, AnEmptyTableWithFieldsOutOfOrderIsPutInOrder) {
  TOutputModel X;
  TModelform& M = X.B.M;
  X.Add("C", {{"W2", 20, ptNone, "0.0", "[kg/s]"}, {"TT4", 1400, ptNone, "0.0", "[K]"}});
  M.EnsureOutputTablesDefined(false);
  TVynTable& T = M.OutputDataModule->StStOutputTable;
  const auto Names = [&T] {
    std::vector<std::string> R;
    for (const TVynField& F : T.Fields()) R.push_back(F.Name);
    return R;
  };
  const std::vector<std::string> InOrder = Names();
  ASSERT_GE(InOrder.size(), 4u);
  TTableRestructure R;
  ASSERT_TRUE(R.LoadTableStructure(T));
  ASSERT_TRUE(R.MoveField(R.FindField("TT4"), R.FindField("W2")));
  ASSERT_TRUE(R.SaveTableStructure(T));
  ASSERT_NE(Names(), InOrder);
  M.EnsureOutputTablesDefined(false);
  EXPECT_EQ(Names(), InOrder);
}

// The title index of a pass over a table gives what the scan of the titles gives: "name CR LF
// unit" by the whole name, letter case ignored, a title without a line break by its beginning,
// the first title where several fit.
TEST(ColumnTitles, TheIndexFindsWhatTheScanFinds) {
  const std::vector<std::string> Titles = {"Comment", "W2\r\n[kg/s]", "w2\r\n[lb/s]", "TT4\r\n[K]",
                                           "TT45", "Wf\rx\r\n[kg/s]", "FN\r\n", "FNx\r\n[kN]"};
  const TColTitleLookup Index(Titles);
  for (const char* Name : {"Comment", "Comm", "comment", "C", "W2", "W", "w2", "TT4", "TT45", "TT", "Wf",
                           "Wf\rx", "FN", "fn", "FNx", "F", "", "Missing"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Index.Find(Name), ColTitleIndexIn(Titles, Name));
  }
  EXPECT_EQ(Index.Find("w2"), 1);
  EXPECT_EQ(Index.Find("TT4"), 3);
  EXPECT_EQ(Index.Find("TT"), 4);
}

TEST_F(TResultTables, ATableThatCannotBeCreatedIsRetriedOnceOnly) {
  C->Entries.emplace_back("bad\x01name", 1.0, ptNone);  // no table can hold this field name
  M.DefineModelOutputTables("", "");
  EXPECT_FALSE(D.TablesDefined());
  bool Reported = false;
  for (const TMessageRecord& R : X.B.Msgs->Messages())
    Reported |= R.Text.find("Could not create the output tables") != std::string::npos;
  EXPECT_TRUE(Reported);
}

TEST_F(TResultTables, TextReport) {
  TVynTable& T = D.StStOutputTable;
  T.Field(2).DisplayLabel = "Tt4.5\r\n[K]";
  // 11 characters in fixed notation stay fixed, 12 turn scientific.
  AddRow(T, "Design Point", {12345.123456, 123456.123456});
  AddRow(T, "<break>", {});
  AddRow(T, "a long comment that is cut", {-0.000123456, std::nan("")});
  TOutpTableFrame Frame(D, ttSteadyState);
  Frame.Clock = [] { return EncodeDateTime(2024, 3, 5, 9, 7); };
  const std::string Saved = ApplicTitle_and_Version;
  ApplicTitle_and_Version = "Vyn 11";
  M.Options.SecurityMarking = "SECRET";
  std::vector<std::string> R;
  ASSERT_TRUE(Frame.GenerateTextReport(R, false, true, false, false, false));
  ApplicTitle_and_Version = Saved;
  const std::string Title = "Vyn 11 OUTPUT TABLE  " + fs::path(T.FileName()).filename().string();
  const std::string Time = "9:07  March 5, 2024";
  const std::vector<std::string> Expected = {
      std::string(80, '-'),
      "|" + std::string(36, ' ') + "SECRET" + std::string(36, ' ') + "|",
      std::string(80, '-'),
      Title + std::string(80 - Title.size() - Time.size(), ' ') + Time,
      std::string(80, '='),
      "",
      "       Point Comment            Tt4.5          FN",
      "                                  [K]        [kN]",
      std::string(49, '-'),
      "           0 Design Point 12345.12346  1.2346E+05",
      "           0 <break>                0           0",
      "           0 a long comme    -0.00012           0",
      std::string(49, '-'),
      "",
      std::string(80, '-'),
      "|" + std::string(36, ' ') + "SECRET" + std::string(36, ' ') + "|",
      std::string(80, '-'),
  };
  EXPECT_EQ(R, Expected);
  EXPECT_TRUE(M.ReportEditorVisible);

  // Into a report that holds text: two lines of "#" instead of a header.
  M.Options.SecurityMarking.clear();
  std::vector<std::string> Existing = {"line 1", "line 2"};
  ASSERT_TRUE(Frame.GenerateTextReport(Existing, false, false, true, false, false));
  EXPECT_EQ(Existing[3], std::string(80, '#'));
  EXPECT_EQ(Existing[6], Expected[6]);
}

TEST_F(TResultTables, BreaksRowsAndClearing) {
  TVynTable& T = D.StStOutputTable;
  TOutpTableFrame Frame(D, ttSteadyState);
  AddRow(T, "a", {1});
  AddRow(T, "b", {2});
  T.MoveTo(1);
  ASSERT_TRUE(Frame.InsertBreak("<break>"));
  ASSERT_TRUE(Frame.InsertBreak("<break>"));
  ASSERT_TRUE(Frame.AppendBreak("<group>"));
  ASSERT_TRUE(Frame.AppendBreak("<auto-break>"));
  EXPECT_EQ(Comments(T), (std::vector<std::string>{"a", "<break>", "<break>", "b", "<group>",
                                                   "<auto-break>"}));
  Frame.DeleteBreaks("<break>");  // two in a row: both go
  EXPECT_EQ(Comments(T), (std::vector<std::string>{"a", "b", "<group>", "<auto-break>"}));
  Frame.DeleteBreaks("All");
  EXPECT_EQ(Comments(T), (std::vector<std::string>{"a", "b"}));

  T.MoveTo(0);
  Frame.SelectedRows.clear();
  ASSERT_TRUE(Frame.DeleteRows());  // no confirmation by default in a model
  EXPECT_EQ(Comments(T), std::vector<std::string>{"b"});

  // Clearing with the save question: "Yes" saves first, and a failed save clears nothing.
  X.B.Msgs->QueueAnswer(mrYes);
  EXPECT_FALSE(Frame.ClearTable(true, true));  // no file name offered: nothing saved
  EXPECT_EQ(T.RecordCount(), 1);
  D.OnAskSaveFileName = [&](TVynTable&, const std::string&) { return X.Folders.File("kept.DB"); };
  X.B.Msgs->QueueAnswer(mrYes);
  EXPECT_TRUE(Frame.ClearTable(true, true));
  EXPECT_TRUE(T.IsEmpty());
  EXPECT_TRUE(fs::exists(X.Folders.File("kept.DB")));
  Frame.UpdateStatusBar(true);
  EXPECT_EQ(Frame.StatusPanel0, "0 records");
  EXPECT_EQ(Frame.StatusPanel1, "0  dataseries / curves");
}

TEST(ProgramTables, PhraseListsAndTemplatesAreCreatedOnFirstUse) {
  TTableFolders Folders;
  TVynTable T;
  std::string Error;
  ASSERT_TRUE(OpenSecurityPhraseTable(T, splClassification, Error)) << Error;
  EXPECT_EQ(SecurityPhrases(T), (std::vector<std::string>{"<None>", "UNCLASSIFIED", "RESTRICTED",
                                                          "CONFIDENTIAL", "SECRET", "TOP SECRET"}));
  T.Close();
  ASSERT_TRUE(OpenSecurityPhraseTable(T, splCaveat, Error)) << Error;
  EXPECT_TRUE(SecurityPhrases(T).empty());
  ASSERT_TRUE(OpenGraphTemplates(T, Error)) << Error;
  EXPECT_EQ(T.FieldCount(), 10);
  T.Append();
  T.SetString(0, std::string(35, 'x'));  // the ID keeps 31 characters
  T.SetBoolean(T.FindField("CarpetPlot"), true);
  ASSERT_TRUE(T.Post(Error));
  EXPECT_EQ(T.AsString(0).size(), 31u);
  EXPECT_TRUE(T.AsBoolean(9));
  EXPECT_TRUE(fs::exists(Folders.File("app/GRAPHTEMPLATES.DB")));
}

// A program table found with fields other than the program's (a table of the user's that bears the
// name, or one an older program wrote) is refused, naming the file and the field, and left as it
// is: read, it listed none of its records, and written, the phrases went into its first field.
TEST(ProgramTables, ATableLackingTheProgramsFieldIsRefusedAndKept) {
  TTableFolders Folders;
  std::vector<TVynFieldDef> NoId = GraphTemplateFields();
  NoId[0].Name = "Name";
  const struct {
    const char* What;
    std::string File, Table;
    std::vector<TVynFieldDef> Fields;
    std::string Lacked;
    std::function<bool(TVynTable&, std::string&)> Open;
  } Cases[] = {
      {"phrases under another name", SecurityPhraseFileName(splCaveat), "Phrases",
       {{"Text", TVynFieldKind::fkString, 30}}, "text field \"Phrase\"",
       [](TVynTable& T, std::string& E) { return OpenSecurityPhraseTable(T, splCaveat, E); }},
      {"phrases as numbers", SecurityPhraseFileName(splCodeword), "Phrases",
       {{"Phrase", TVynFieldKind::fkFloat, 0}}, "text field \"Phrase\"",
       [](TVynTable& T, std::string& E) { return OpenSecurityPhraseTable(T, splCodeword, E); }},
      {"templates named otherwise", GraphTemplatesFileName(), "GraphTemplates", NoId, "text field \"ID\"",
       [](TVynTable& T, std::string& E) { return OpenGraphTemplates(T, E); }},
  };
  std::string Error;
  ASSERT_TRUE(EnsureFolder(UserAppFolder(), Error)) << Error;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    {
      TVynTable Made(C.Table);
      Made.SetFileName(C.File);
      ASSERT_TRUE(Made.CreateTable(C.Fields, Error)) << Error;
      ASSERT_TRUE(Made.Open(Error)) << Error;
      for (const char* Text : {"MINE", "OURS"}) {
        Made.Append();
        if (C.Fields[0].Kind == TVynFieldKind::fkString) Made.SetString(0, Text);
        ASSERT_TRUE(Made.Post(Error)) << Error;
      }
    }
    // As another tool leaves a file: with a rollback journal, which an open of ours turns into a
    // write-ahead log.
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(C.File.c_str(), &Db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(Db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(Db);
    const std::string Before = FileBytes(C.File);
    TVynTable T;
    Error.clear();
    EXPECT_FALSE(C.Open(T, Error));
    EXPECT_FALSE(T.Active());
    EXPECT_EQ(Error, "Table file " + C.File + " has no " + C.Lacked);
    EXPECT_TRUE(FileBytes(C.File) == Before);
  }
}

}  // namespace
}  // namespace vyn::modeltest
