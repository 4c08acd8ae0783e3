// The example projects of examples/, as a new user meets them: the committed files are what
// vyn_mkexamples writes, and every case of every configuration runs as shipped and shows what its
// kind of case promises: a design point, a steady state off the design point, a series along
// which thrust or power and the rotor speeds rise with the fuel flow, a transient that settles on
// the steady state at its end input, a design series; with every value finite and the operating
// point report's station tables filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/govctrl.h"
#include "components/gaspath/giocomp.h"
#include "components/turbo/turbcomp.h"
#include "examples/exampleparts.h"
#include "examples/exampleprojects.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "model/project/cfgwalk.h"
#include "model/project/loadedvalues.h"
#include "support/progress.h"
#include "numfields/storedvalues.h"
#include "support/strutils.h"
#include "runfixture.h"
#include "tests/common/captionrecording.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";


TEST(ExampleProjects, CommittedFilesAreWhatTheGeneratorWrites) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  // The generator reads the maps the projects name, relative to the project's folder.
  fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    const fs::path File = Home.Dir / E.FileName;
    {
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, E.Describe(), File.string()), "") << E.FileName;
    }
    const std::string Committed = WithoutTimeStamps(ReadFile(Examples / E.FileName));
    EXPECT_EQ(FirstDifference(Committed, WithoutTimeStamps(ReadFile(File)), "committed", "generated"), "")
        << "examples/" << E.FileName
        << " is not the generator's output: run build/examples/vyn_mkexamples examples";
  }
}

// ---- every case ---------------------------------------------------------------------------------

// What tells an engine's state: its thrust or shaft power, and its rotor speeds. Along a series
// and across a transient they all move with the fuel flow "WF".
struct TEngineOutputs {
  const char* File;
  const char* Power;
  std::vector<const char*> Speeds;
};

const TEngineOutputs Engines[] = {
    {"turbojet.xml", "FN", {"N1"}},
    {"recupturboshaft.xml", "PWshaft", {"N1"}},
    // Its power turbine's speed is the governor's to hold; the gas generator's follows the load.
    {"turboshaft.xml", "PWshaft", {"N1"}},
    {"turboprop.xml", "FN", {"N1"}},
    {"turboprop_map.xml", "FN", {"N1", "N2"}},
    {"turbofan.xml", "FN", {"N1", "N2"}},
    {"mixedturbofan.xml", "FN", {"N1", "N2"}},
};

// The output value of the last converged point by name.
double Output(const TModelform& M, const std::string& Name) {
  for (std::size_t i = 0; i < M.OutputDataNames.size(); ++i)
    if (SameText(M.OutputDataNames[i], Name)) return M.OutputDataValues[i];
  return NAN;
}

// The station rows of the operating point report's first table: station, W, TT, TS, PT, PS, WC.
std::vector<std::vector<std::string>> StationRows(const std::vector<std::string>& Report) {
  std::vector<std::vector<std::string>> Rows;
  int Rules = 0;
  for (const std::string& Line : Report) {
    if (Line.rfind("------- ", 0) == 0) {
      if (++Rules == 2) break;
      continue;
    }
    if (Rules != 1) continue;
    std::istringstream S(Line);
    std::vector<std::string>& Cells = Rows.emplace_back();
    for (std::string Cell; S >> Cell;) Cells.push_back(Cell);
  }
  return Rows;
}

// The k-th case node of the project (configuration after configuration).
TVynXmlNode NthCase(TModelform& M, int k) {
  TVynXmlNode Found;
  int i = 0;
  ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
    if (TModelform::GetXmlNodeType(N) == ctCfgCase && i++ == k) Found = N;
    return !Found;
  });
  return Found;
}

int CaseCount(const fs::path& File) {
  TModelform M;
  if (!M.OpenProjectFile(File.string())) return 0;
  int n = 0;
  ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
    n += TModelform::GetXmlNodeType(N) == ctCfgCase;
    return true;
  });
  return n;
}

// Every value of a column the case writes is finite (a column of the tables that the case's output
// set leaves out stays empty); a break row holds no values.
void ExpectFinite(const TRows& R) {
  const auto Written = [&R](std::size_t c) {
    for (const std::vector<double>& Row : R.Values)
      if (!std::isnan(Row[c])) return true;
    return false;
  };
  for (std::size_t r = 0; r < R.Values.size(); ++r)
    for (std::size_t c = 0; c < R.Names.size() && R.Comments[r].find("break") == std::string::npos;
         ++c) {
      if (R.Names[c] == "Point" || R.Names[c] == "Time" || !Written(c)) continue;
      EXPECT_TRUE(std::isfinite(R.Values[r][c])) << R.Names[c] << " in row " << r + 1;
    }
}

// Relative difference of b from a.
double Rel(double a, double b) { return std::abs(b - a) / std::max(std::abs(a), 1e-30); }

// The user takes what the windows show as the inputs (what a run left in a field is the user's
// then, as a value the user typed would be).
void TakeWhatIsShown(TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (TFieldForm* F = P->CompType == ctLineLink ? nullptr : P->Compform())
      ForEachStoredField(*F, [&](TControlBase& C, const std::string&) { M.LoadedValues->RunValueAccepted(C); });
}

void CheckCase(const TEngineOutputs& E, int k) {
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / E.File).string())) << M.LastLoadError;
  const TVynXmlNode Case = NthCase(M, k);
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  const TCaseType Type = M.GetCaseType();
  SCOPED_TRACE(std::string(E.File) + " case " + Case.AttributeByName("ID"));
  M.SetSimerror(seNone);
  bool Ok = false;
  if (Type == ctpDesign) {
    Ok = M.CalcDesign("Design Point", true, false, true);
  } else {
    // As the user answers the program's question: the transient starts stabilised.
    M.RunSimulationExecute(false, false, true, false);
    Ok = M.SimError() == seNone;
  }
  EXPECT_TRUE(Ok) << SimErrorStr[M.SimError()] << " " << M.LastErrorMessage;
  for (const TMessageRecord& R : Home.Messages->Messages())
    EXPECT_NE(R.Kind, TMsgDlgType::mtError) << R.Text;

  const TRows R = ReadRows(Type == ctpTransient ? M.OutputDataModule->TransOutputTable
                                                : M.OutputDataModule->StStOutputTable);
  ExpectFinite(R);
  ASSERT_GE(R.Column(E.Power), 0) << E.Power << " is no result column";
  for (const char* N : E.Speeds) ASSERT_GE(R.Column(N), 0) << N << " is no result column";
  const std::vector<std::string> Main = [&] {
    std::vector<std::string> V{"WF", E.Power};
    V.insert(V.end(), E.Speeds.begin(), E.Speeds.end());
    return V;
  }();

  switch (Type) {
    case ctpDesign:
      ASSERT_EQ(R.Values.size(), 1u);
      break;
    case ctpSteadyState: {
      // The design point first (the run needs one), then the point of the case below it.
      ASSERT_EQ(R.Values.size(), 2u);
      for (const std::string& N : Main) {
        EXPECT_LT(R.At(1, N), R.At(0, N) * (1 - 1e-3)) << N;
      }
      // A case that asks for the linear model got it with a state per rotor, in its report.
      if (M.Options.ABCD.Generate) {
        ASSERT_TRUE(M.ABCD);
        EXPECT_EQ(M.ABCD->N_ABCDstates, static_cast<int>(E.Speeds.size()));
        EXPECT_NE(std::find(M.ReportLines.begin(), M.ReportLines.end(), "A = d(dx/dt)/dx"),
                  M.ReportLines.end());
      }
      // The report: total temperature and pressure at every station of the gas path.
      M.ReportLines.clear();
      M.GenerateOPreport();
      const auto Stations = StationRows(M.ReportLines);
      EXPECT_GE(Stations.size(), 5u);
      for (const auto& S : Stations) {
        ASSERT_EQ(S.size(), 7u);
        EXPECT_NE(S[2], "*********") << "TT at station " << S[0];
        EXPECT_NE(S[4], "*********") << "PT at station " << S[0];
      }
      break;
    }
    case ctpStStSeries: {
      // Rows with a point number: the design point before them has none.
      std::vector<std::size_t> Points;
      for (std::size_t r = 0; r < R.Values.size(); ++r)
        if (std::isfinite(R.At(r, "Point"))) Points.push_back(r);
      ASSERT_GE(Points.size(), 10u);
      // The series is a curve of its own: a break parts it from the design point before it, so
      // that a graph draws no line from that point to the series' first.
      ASSERT_GE(Points.front(), 2u);
      EXPECT_EQ(R.Comments[Points.front() - 1], "<auto-break>");
      EXPECT_EQ(M.OutputDataModule->GetNCurves(M.OutputDataModule->StStOutputTable), 2);
      for (std::size_t i = 1; i < Points.size(); ++i)
        for (const std::string& N : Main)
          EXPECT_GT(R.At(Points[i], N), R.At(Points[i - 1], N))
              << N << " at point " << R.At(Points[i], "Point");
      break;
    }
    case ctpTransient: {
      ASSERT_GE(R.Values.size(), 10u);
      // A step: the last point well away from the first.
      const std::size_t Last = R.Values.size() - 1;
      EXPECT_GT(Rel(R.At(0, "WF"), R.At(Last, "WF")), 0.05);
      // Settled: the steady state at the end input (which the inputs' fields show) is where the
      // transient ended. A run starts from the user's inputs: the user takes what the windows
      // show. A governor's integral action brings its speeds to their demands: where it settles
      // is its fully trimmed steady state (a steady state starts from no trim a transient left).
      TakeWhatIsShown(M);
      for (const auto& P : M.ModelBox())
        if (auto* G = dynamic_cast<TGovctrlForm*>(P->Compform())) {
          G->StStFullTrim().SetChecked(true);
          if (auto* PT = dynamic_cast<TPTctrlForm*>(G)) PT->StStFullTrimPT().SetChecked(true);
        }
      ASSERT_TRUE(M.CalcSteadyState(false, false)) << M.LastErrorMessage;
      for (const std::string& N : Main)
        EXPECT_LT(Rel(Output(M, N), R.At(Last, N)), 0.005)
            << N << ": transient end " << R.At(Last, N) << ", steady state " << Output(M, N);
      break;
    }
    case ctpDesSeries:
      EXPECT_GE(R.Values.size(), 5u);
      break;
    default:
      ADD_FAILURE() << "case type " << Type;
  }
}

TEST(ExampleProjects, EveryCaseRunsAsShipped) {
  InitKernel();
  RegisterAllClasses();
  // Every example is listed here.
  for (const examples::TExampleFile& F : examples::ExampleFiles()) {
    bool Listed = false;
    for (const TEngineOutputs& E : Engines) Listed = Listed || F.FileName == std::string(E.File);
    EXPECT_TRUE(Listed) << F.FileName;
  }
  for (const TEngineOutputs& E : Engines) {
    const int n = CaseCount(Examples / E.File);
    EXPECT_GE(n, 4) << E.File;
    for (int k = 0; k < n; ++k) CheckCase(E, k);
  }
}

// ---- a run again gives the same answer ------------------------------------------------------------

// What a run gave: the outputs of its last point and the rows it wrote into its result table.
struct TRunResult {
  std::vector<std::string> Names;
  std::vector<double> Values;
  TRows Rows;
};

// The same bits (a NaN equals a NaN of its own kind).
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Where two results of the same run part, empty when every output and every cell is identical.
std::string Difference(const TRunResult& A, const TRunResult& B) {
  std::ostringstream D;
  D.precision(17);
  if (A.Names != B.Names) return "other outputs";
  for (std::size_t i = 0; i < A.Values.size(); ++i)
    if (!SameBits(A.Values[i], B.Values[i]))
      D << "\n  output " << A.Names[i] << ": " << A.Values[i] << " then " << B.Values[i];
  if (A.Rows.Names != B.Rows.Names || A.Rows.Values.size() != B.Rows.Values.size())
    return D.str() + "\n  other table rows: " + std::to_string(A.Rows.Values.size()) + " then " +
           std::to_string(B.Rows.Values.size());
  for (std::size_t r = 0; r < A.Rows.Values.size(); ++r) {
    for (std::size_t c = 0; c < A.Rows.Names.size(); ++c)
      if (!SameBits(A.Rows.Values[r][c], B.Rows.Values[r][c]))
        D << "\n  row " << r + 1 << " " << A.Rows.Names[c] << ": " << A.Rows.Values[r][c]
          << " then " << B.Rows.Values[r][c];
    if (A.Rows.Comments[r] != B.Rows.Comments[r])
      D << "\n  row " << r + 1 << ": \"" << A.Rows.Comments[r] << "\" then \""
        << B.Rows.Comments[r] << "\"";
  }
  return D.str();
}

// Runs what the node shown asks for (Design: the design point) and returns what it gave: the
// rows added to the table, or all of them when the run began the table anew.
TRunResult RunShown(TModelform& M, bool Design) {
  const bool Transient = !Design && M.GetCaseType() == ctpTransient;
  TVynTable& T = Transient ? M.OutputDataModule->TransOutputTable
                           : M.OutputDataModule->StStOutputTable;
  const std::size_t Before = ReadRows(T).Values.size();
  M.SetSimerror(seNone);
  bool Ok = false;
  if (Design || M.GetCaseType() == ctpDesign) {
    Ok = M.CalcDesign("Design Point", true, false, true);
  } else {
    M.RunSimulationExecute(false, false, true, false);
    Ok = M.SimError() == seNone;
  }
  EXPECT_TRUE(Ok) << SimErrorStr[M.SimError()] << " " << M.LastErrorMessage;
  TRunResult R{{M.OutputDataNames.begin(), M.OutputDataNames.end()},
               {M.OutputDataValues.begin(), M.OutputDataValues.end()},
               ReadRows(T)};
  // Less the breaks that part curves (whether one comes depends on the rows before).
  std::size_t Kept = 0;
  for (std::size_t r = R.Rows.Values.size() > Before ? Before : 0; r < R.Rows.Values.size(); ++r) {
    const std::vector<double>& V = R.Rows.Values[r];
    if (std::all_of(V.begin(), V.end(), [](double x) { return std::isnan(x); })) continue;
    R.Rows.Values[Kept] = V;
    R.Rows.Comments[Kept++] = R.Rows.Comments[r];
  }
  R.Rows.Values.resize(Kept);
  R.Rows.Comments.resize(Kept);
  return R;
}

// A run changes no input: every case of every example run twice in a row, each time from the
// design point, gives the same outputs and table rows to the last bit, and so does the design
// point run three times (a
// recuperator's design effectiveness crept down by the iteration's tolerance at every design
// point, with the engine's fuel consumption after it).
TEST(ExampleProjects, EveryCaseRunAgainGivesTheSameAnswer) {
  InitKernel();
  RegisterAllClasses();
  for (const TEngineOutputs& E : Engines) {
    TScopedHome Home;
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile((Examples / E.File).string())) << M.LastLoadError;
    const TVynXmlNode OpenedOn = M.GetFocusedXmlNode();
    {
      SCOPED_TRACE(std::string(E.File) + " design point");
      const TRunResult First = RunShown(M, true);
      for (int i = 2; i <= 3; ++i) EXPECT_EQ(Difference(First, RunShown(M, true)), "") << "run " << i;
    }
    const int n = CaseCount(Examples / E.File);
    for (int k = 0; k < n; ++k) {
      const TVynXmlNode Case = NthCase(M, k);
      ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
      SCOPED_TRACE(std::string(E.File) + " case " + Case.AttributeByName("ID"));
      // Each run from the design point (a run after a run starts where the last one ended).
      const TRunResult FirstDesign = RunShown(M, true), First = RunShown(M, false);
      EXPECT_EQ(Difference(FirstDesign, RunShown(M, true)), "") << "design point";
      EXPECT_EQ(Difference(First, RunShown(M, false)), "");
    }
    ASSERT_TRUE(M.SelectXmlNode(OpenedOn)) << M.LastLoadError;
  }
}

// Each example opens on its steady-state case: a program using the library runs the case the
// project opens on (on the reference model it would be told to select a case type first).
TEST(ExampleProjects, EachOpensOnItsSteadyStateCase) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  for (const examples::TExampleFile& F : examples::ExampleFiles()) {
    SCOPED_TRACE(F.FileName);
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile((Examples / F.FileName).string())) << M.LastLoadError;
    EXPECT_EQ(M.GetFocusedXmlNode().Name(), "Case");
    EXPECT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), examples::SteadyStateCase);
    EXPECT_EQ(M.GetCaseType(), ctpSteadyState);
  }
}

// The fixed-pitch turboprop's reference model keeps what its file stores: the power turbine's
// speed is a state of the speed control's ("Property is State") while the control writes no
// equation ("Determinate relation"). Loading used to uncheck the state box as if the user had
// checked the other one (only on a configuration node, where the box can be edited): its steady
// state then had one error more than states. The user checking "Determinate relation" on the
// control's window still unchecks "Property is State".
TEST(ExampleProjects, TurbopropReferenceModelKeepsItsPropertyState) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turboprop_map.xml").string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  auto* F = dynamic_cast<TSchedEqCtrlForm*>(M.FindVyncompform("PTspeed"));
  ASSERT_NE(F, nullptr);
  EXPECT_TRUE(F->NoErrorCheckFld().Checked());
  EXPECT_TRUE(F->MakePropStateCheckFld().Checked());
  ASSERT_TRUE(M.CalcDesign("Design Point", false, false, true)) << M.LastErrorMessage;
  M.SetSimerror(seNone);
  EXPECT_TRUE(M.CalcSteadyState(false, false)) << M.LastErrorMessage;
  EXPECT_EQ(M.Nstates, M.Nerrors);

  bool StateAfterClick = true;
  Home.Presenter.OnShow = [&](TFieldForm&) {
    F->NoErrorCheckFld().SetChecked(false);
    F->MakePropStateCheckFld().SetChecked(true);
    F->NoErrorCheckFld().SetChecked(true);
    StateAfterClick = F->MakePropStateCheckFld().Checked();
  };
  Home.Presenter.QueueAnswer(mrCancel);
  F->ShowModal();
  EXPECT_FALSE(StateAfterClick);
}

// The governed turboshaft's steady state at a load and the transient stepping to that load give
// one answer: the power turbine at its demanded speed, not where the governor's droop alone would
// leave it.
TEST(ExampleProjects, GovernedTurboshaftSteadyStateIsWhereItsTransientSettles) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  const std::string File = (Examples / "turboshaft.xml").string();
  const char* Main[] = {"WF", "PWshaft", "N1", "N%2"};
  std::map<std::string, double> Steady;
  {
    TModelform M;
    ASSERT_EQ(RunExampleCase(M, File, "SS"), "");
    for (const char* N : Main) Steady[N] = Output(M, N);
  }
  EXPECT_NEAR(Steady["N%2"], 100, 1e-3);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "TR");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  M.SetSimerror(seNone);
  M.RunSimulationExecute(false, false, true, false);
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  const TRows R = ReadRows(M.OutputDataModule->TransOutputTable);
  ASSERT_FALSE(R.Values.empty());
  for (const char* N : Main)
    EXPECT_LT(Rel(Steady[N], R.At(R.Values.size() - 1, N)), 0.005)
        << N << ": steady state " << Steady[N] << ", transient end "
        << R.At(R.Values.size() - 1, N);
}

// The turboshaft's steady state, series and transient run in turn, as a user presses Run on each
// case: every run after a case change computes its design point again and writes it; the series
// stays a curve of its own, parted by a break from the rows before it and from the design point
// the transient writes after it, and "Table curve info" counts the curves the rows make.
TEST(ExampleProjects, CasesRunInTurnKeepOneCurvePerSeries) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turboshaft.xml").string())) << M.LastLoadError;
  for (const char* Id : {"SS", "Series", "TR"}) {
    const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", Id);
    ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << Id << ": " << M.LastLoadError;
    M.SetSimerror(seNone);
    M.RunSimulationExecute(false, false, true, false);
    ASSERT_EQ(M.SimError(), seNone) << Id << ": " << M.LastErrorMessage;
  }
  TVynTable& T = M.OutputDataModule->StStOutputTable;
  const TRows R = ReadRows(T);
  // The curves as the rows make them (a row without values parts them), each told by whether its
  // rows are series points.
  std::vector<std::vector<bool>> Curves;
  bool Parted = true;
  for (std::size_t r = 0; r < R.Values.size(); ++r) {
    bool Empty = true;
    for (double V : R.Values[r]) Empty = Empty && std::isnan(V);
    if (!Empty && Parted) Curves.emplace_back();
    if (!Empty) Curves.back().push_back(std::isfinite(R.At(r, "Point")));
    Parted = Empty;
  }
  int Series = 0, Designs = 0;
  for (std::size_t r = 0; r < R.Values.size(); ++r) Designs += R.Comments[r].find("Design Point") != std::string::npos;
  for (const std::vector<bool>& C : Curves) {
    const bool SeriesCurve = C.front();
    Series += SeriesCurve;
    for (bool IsPoint : C) EXPECT_EQ(IsPoint, SeriesCurve) << "a single point joins a series curve";
  }
  EXPECT_EQ(Designs, 3);  // one per run: the case change asked for a new design point each time
  EXPECT_EQ(Series, 1);
  EXPECT_EQ(Curves.size(), 3u);  // DP, SS, DP | the series | DP
  EXPECT_EQ(M.OutputDataModule->GetNCurves(T), static_cast<int>(Curves.size()));
  TOutpTableFrame Frame(*M.OutputDataModule, ttSteadyState);
  EXPECT_EQ(Frame.GetCurveInfo(), std::to_string(Curves.size()) + "  dataseries / curves");
}

// A calculated column belongs to the case that defines it: added at the transient case, it leaves
// both tables when another case runs (that case's rows could only leave it empty, and no command
// would compute or delete it), and it is back, computed, when its own case runs again, without a
// word about missing fields.
TEST(ExampleProjects, ACalculatedColumnGoesWithItsCase) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
  TOutpDmod& D = *M.OutputDataModule;
  const auto Run = [&M](const char* Id) {
    const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", Id);
    ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << Id << ": " << M.LastLoadError;
    M.SetSimerror(seNone);
    M.RunSimulationExecute(false, false, true, false);
    ASSERT_EQ(M.SimError(), seNone) << Id << ": " << M.LastErrorMessage;
  };
  const auto Fields = [&D](const char* Name) {
    return int(D.StStOutputTable.FindField(Name) >= 0) + int(D.TransOutputTable.FindField(Name) >= 0);
  };
  ASSERT_NO_FATAL_FAILURE(Run("TR"));
  ASSERT_GE(D.AddNewCalcField("SpecThrust", "FN/W1*1000", "", "N s/kg"), 1);
  D.CalculateAllCalcFieldsAllTables();
  ASSERT_EQ(Fields("SpecThrust"), 2);

  // Leaving the case asks whether to save it: yes.
  Home.Messages->QueueAnswer(mrYes);
  ASSERT_NO_FATAL_FAILURE(Run("SS"));
  ASSERT_FALSE(Home.Messages->Messages().empty());
  EXPECT_EQ(Home.Messages->Messages().front().Text, "Save Case \"TR\" changes?");
  EXPECT_EQ(Fields("SpecThrust"), 0);
  EXPECT_EQ(D.ColTitleIndex("SpecThrust"), -1);
  EXPECT_GE(Fields("FN"), 2);  // the outputs stay

  ASSERT_NO_FATAL_FAILURE(Run("TR"));
  ASSERT_EQ(Fields("SpecThrust"), 2);
  const TRows R = ReadRows(D.TransOutputTable);
  const std::size_t Last = R.Values.size() - 1;
  EXPECT_NEAR(R.At(Last, "SpecThrust"), R.At(Last, "FN") / R.At(Last, "W1") * 1000, 1e-6 * R.At(Last, "SpecThrust"));
  for (const TMessageRecord& Msg : Home.Messages->Messages())
    EXPECT_NE(Msg.Kind, TMsgDlgType::mtWarning) << Msg.Text;
}

// A turboprop's fuel consumption per shaft power is that of the power its propeller takes (the
// model's own shaft power output leaves the propeller out: its work is in the thrust).
TEST(ExampleProjects, TurbopropsShowTheirPropellerPowerAndItsFuelConsumption) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  for (const char* File : {"turboprop.xml", "turboprop_map.xml"}) {
    SCOPED_TRACE(File);
    TModelform M;
    ASSERT_EQ(RunExampleCase(M, (Examples / File).string(), "SS"), "");
    const auto* Prop = dynamic_cast<const TTurbcompform*>(M.FindVyncompform("Propeller"));
    ASSERT_TRUE(Prop);
    ASSERT_GT(Prop->dHWadiab, 0);
    EXPECT_NEAR(Output(M, "PWshaft_pr"), Prop->dHWadiab / 1000, 1e-9 * Prop->dHWadiab);  // kW
    EXPECT_GT(Output(M, "Eta_pr"), 0.5);
    EXPECT_LE(Output(M, "Eta_pr"), 1);
    const double SFC = M.Wftotal * 3.6e6 / Prop->dHWadiab;  // kg/(kW h) from kg/J
    EXPECT_NEAR(Output(M, "SFCshaft_pr"), SFC, 1e-9 * SFC);
  }
}

// Stations where the gas is what it was at the station before: an inlet without loss at a static
// engine, and a turbine's nozzle guide vane exit without cooling air. Their entropy and specific
// heat are the same.
TEST(ExampleProjects, StationsWithoutChangeKeepEntropyAndSpecificHeat) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "SS");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  M.RunSimulationExecute(false, false, false, false);
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  EXPECT_GT(Output(M, "S1"), 6000);
  EXPECT_NEAR(Output(M, "S1"), Output(M, "S2"), 1e-9 * Output(M, "S2"));
  // The combustion gas at 1190 K, not the compressor delivery air at 540 K.
  EXPECT_GT(Output(M, "Cp4"), 1.1 * Output(M, "Cp3"));
  EXPECT_NEAR(Output(M, "Cp41"), Output(M, "Cp4"), 1e-9 * Output(M, "Cp4"));
  EXPECT_NEAR(Output(M, "S41"), Output(M, "S4"), 1e-9 * Output(M, "S4"));
}

// Every station of every example's design point, the exits nothing is linked to included (a
// nozzle's jet): its entropy and specific heat are those of its own total temperature, total
// pressure and composition (the jet's entropy was reported as 0 at a mixed turbofan's design
// point, the nozzle exit having been left as the mixer exit was before it was completed).
TEST(ExampleProjects, DesignPointStationsHaveTheirOwnEntropyAndSpecificHeat) {
  InitKernel();
  RegisterAllClasses();
  for (const TEngineOutputs& E : Engines) {
    SCOPED_TRACE(E.File);
    TScopedHome Home;
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile((Examples / E.File).string())) << M.LastLoadError;
    M.SetSimerror(seNone);
    ASSERT_TRUE(M.CalcDesign("Design Point", true, false, true)) << M.LastErrorMessage;
    int Stations = 0;
    for (TVyncomp* C : M.CalcList) {
      auto* G = dynamic_cast<TGasiocompform*>(C->Compform());
      if (!G) continue;
      const std::pair<TLinktype, const TGasconditions*> Links[] = {
          {ltIn1, &G->In1}, {ltIn2, &G->In2}, {ltOut1, &G->Out1}, {ltOut2, &G->Out2}};
      for (const auto& [Link, GC] : Links) {
        if (!G->HasLink(Link) || !(GC->Pt > 0 && GC->Tt > 0)) continue;
        SCOPED_TRACE(C->Compform()->IDstr() + " link " + std::to_string(Link));
        ++Stations;
        const double S = FS(GC->Tt, GC->Pt, GC->Composition);
        const double Cp = FCp(GC->Tt, GC->Composition);
        EXPECT_NEAR(GC->S, S, 1e-9 * std::abs(S));
        EXPECT_NEAR(GC->Cp, Cp, 1e-9 * Cp);
      }
    }
    EXPECT_GE(Stations, 10);
  }
}

// The progress box of a design series names the series' points from its first: never the time a
// transient run before it ended at.
TEST(ExampleProjects, DesignSeriesProgressNamesItsPoints) {
  InitKernel();
  RegisterAllClasses();
  TScopedHome Home;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "DPseries");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  ASSERT_EQ(M.GetCaseType(), ctpDesSeries);
  auto View = std::make_unique<test::TCaptionRecording>(M.ModelProgressBox);
  test::TCaptionRecording& Seen = *View;
  M.ModelProgressBox.SetView(std::move(View));
  M.TransTime = 8.04;  // where a transient ended
  M.SetSimerror(seNone);
  M.RunSimulationExecute(false, false, true, false);
  EXPECT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  std::vector<std::string> Series;
  for (const std::string& C : Seen.Captions)
    if (C.rfind("Calculating Design Pt. Series", 0) == 0) Series.push_back(C);
  ASSERT_FALSE(Series.empty());
  EXPECT_EQ(Series.front().find("8.04"), std::string::npos) << Series.front();
  EXPECT_NE(Series.front().find("Point:1"), std::string::npos) << Series.front();
}

// The turboshaft with the design load a design point found kept as its input (73.24 kW with "Calculate
// max. Design load" unchecked again): its off-design points fail (the exhaust's flow error stays
// open). In batch mode a series or transient goes on past a failed point; each point's iteration
// ends at the Jacobian limit of the iteration options, so the run ends after at most that many
// Jacobians a point, and says how many of its points failed and what the first one said.
TEST(ExampleProjects, ASeriesOfFailingPointsEndsWithinItsIterationLimitsAndSaysSo) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  fs::create_directory_symlink(Examples / "maps", Home.Dir / "maps");
  std::string Text = ReadFile(Examples / "turboshaft.xml");
  const std::string Load = "<INumFld ID=\"PTOdes\" ClassName=\"TNumFld\">\n            <Value>0</Value>";
  const std::size_t Power = Text.find(Load, Text.find("<TVyncomp ID=\"Power turbine\""));
  ASSERT_NE(Power, std::string::npos);
  Text.replace(Power, Load.size(), "<INumFld ID=\"PTOdes\" ClassName=\"TNumFld\">\n            <Value>73235.1</Value>");
  const std::string File = Home.Write("turboshaft.xml", Text);
  const struct {
    int Case;
    const char* Label;
    int MinPoints;  // its input points (the transient's steps may be shorter)
  } Cases[] = {{2, "St.St. Series", 10}, {3, "Transient", 7}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Label);
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(NthCase(M, c.Case)));
    M.Options.ContinueOnError = true;
    if (c.Case == 3) M.Options.Tmax = 0.3;  // the transient's steps from 0 to 0.3 s
    M.SetSimerror(seNone);
    M.RunSimulationExecute(false, false, true, false);
    EXPECT_EQ(M.SimError(), seIter);
    // "N of M points failed", in the status and first in the message the run leaves.
    std::smatch Said;
    const std::string Status = M.StatusText();
    ASSERT_TRUE(std::regex_search(Status, Said, std::regex("; (\\d+) of (\\d+) points failed$"))) << Status;
    const int Failed = std::stoi(Said[1]), Points = std::stoi(Said[2]);
    EXPECT_GE(Failed, 1);
    EXPECT_LE(Failed, Points);
    EXPECT_GE(Points, c.MinPoints);
    EXPECT_EQ(M.LastErrorMessage.rfind(std::string(c.Label) + ": " + Said[1].str() + " of " +
                                           Said[2].str() + " points failed, the first at ",
                                       0),
              0u)
        << M.LastErrorMessage;
    EXPECT_NE(M.LastErrorMessage.find(": Max. nr. of 50\r\nJacobian calculations encountered"),
              std::string::npos)
        << M.LastErrorMessage;
    // Within the Jacobian limit at every point (a limit of 50 stops at the 51st).
    const int Limit = static_cast<int>(Round(M.Options.IterOptions.Njacmax));
    EXPECT_EQ(Limit, 50);
    EXPECT_LE(M.ijacobiantr, Points * (Limit + 1));
  }
}

}  // namespace
}  // namespace vyn::apptest
