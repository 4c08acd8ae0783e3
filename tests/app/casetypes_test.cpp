// The type of a case, changed in the project tree, holds for its case controls at once: every case
// of every example turned into every other type and saved, then every window OK'd unchanged,
// marks nothing changed, and the file saved again is the file saved before. A case control that
// does not run in a case type is named wherever it would meet one: a change of the type, a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "appfixture.h"
#include "components/controls/casectrl.h"
#include "components/controls/casectrlmanual.h"
#include "model/modelform.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"
#include "model/project/cfgwalk.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

class CaseTypes : public TRunFixture {};

TEST_F(CaseTypes, EveryCaseTurnedToEveryTypeStoresNothingWhenItsWindowsAreOKdUnchanged) {
  std::vector<fs::path> Files;
  for (const auto& E : fs::directory_iterator(Examples))
    if (E.path().extension() == ".xml") Files.push_back(E.path());
  ASSERT_GE(Files.size(), 7u);
  int Turned = 0;
  for (const fs::path& Example : Files) {
    SCOPED_TRACE(Example.filename().string());
    const fs::path File = Own.Dir / Example.filename();
    fs::copy_file(Example, File, fs::copy_options::overwrite_existing);
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    // One moment for every save: a save and the one after it differ in nothing else.
    M.ProjectClock = [] { return TDateTime(46000.5); };
    const std::vector<TVynXmlNode> Cases = CaseNodes(M);
    for (const TVynXmlNode& Case : Cases) {
      SCOPED_TRACE("case " + Case.AttributeByName("ID"));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      const std::string Stored = Case.AttributeByName("Mode");
      // Each other type in turn, the case's own last.
      std::vector<std::string> Types;
      for (int t = ctpDesign; t <= ctpTransient; ++t)
        if (CaseSelectStrings[t] != Stored) Types.emplace_back(CaseSelectStrings[t]);
      Types.push_back(Stored);
      for (const std::string& Type : Types) {
        SCOPED_TRACE("made a " + Type + " case");
        Own.Messages->Clear();
        M.EditCaseType(Case, Type);
        ASSERT_EQ(Case.AttributeByName("Mode"), Type) << AllSaid(*Own.Messages);
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        const std::string Saved = ReadFile(File);
        for (const auto& P : M.ModelBox())
          if (P->Compform() && !P->Deleted) {
            M.EditComp(*P);
            EXPECT_FALSE(M.Modified || M.ProjectModified) << "OK'd unchanged, " << P->ShortIDstr() << " marks a change";
          }
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        EXPECT_EQ(FirstDifference(Saved, ReadFile(File), "saved", "saved after the OKs"), "");
        ++Turned;
      }
      // Loaded again as stored, the windows still find what they show.
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      for (const auto& P : M.ModelBox())
        if (P->Compform() && !P->Deleted) {
          M.EditComp(*P);
          EXPECT_FALSE(M.Modified || M.ProjectModified) << "loaded again, OK'd unchanged, " << P->ShortIDstr()
                                                        << " marks a change";
        }
    }
  }
  EXPECT_GE(Turned, 7 * 4 * 5);
}

// A Monte Carlo series generator (it runs in design and steady-state series) in a steady-state
// series case of the turbojet. Made a transient case in the project tree: refused, naming the
// generator, the case and the type. Stored as a transient case all the same (a file written
// elsewhere): the case loads as stored, and the load and a run name the same.
TEST_F(CaseTypes, ACaseControlIsNamedInACaseTypeItDoesNotRunIn) {
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  std::string Text;
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, "Series"));
    const TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel("TMonteCarloSeriesCaseCtrlForm"), 600, 600);
    ASSERT_NE(P, nullptr);
    const std::string Name = P->Compform()->CompNameText();
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    Own.Messages->Clear();
    const TVynXmlNode Case = M.GetFocusedXmlNode();
    M.EditCaseType(Case, "Transient");
    EXPECT_EQ(Case.AttributeByName("Mode"), "St.St. Series");
    const std::string Why = "Monte Carlo Case Input Control \"" + Name +
                            "\" runs in Design Series and St.St. Series cases only; case \"Series\" has the case type ";
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.")) << AllSaid(*Own.Messages);
    Text = ReadFile(File);
    const std::string Mode = "<Case ID=\"Series\" Mode=\"St.St. Series\"";
    const std::size_t At = Text.find(Mode);
    ASSERT_NE(At, std::string::npos);
    Text.replace(At, Mode.size(), "<Case ID=\"Series\" Mode=\"Transient\"");

    Own.Messages->Clear();
    TModelform Stored;
    ASSERT_TRUE(Stored.OpenProjectFile(Own.Write("stored.xml", Text))) << Stored.LastLoadError;
    ASSERT_TRUE(SelectCase(Stored, "Series")) << Stored.LastLoadError;
    EXPECT_EQ(Stored.GetCaseType(), ctpTransient);
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.\r\nChange the case type, or remove the component from the case."))
        << AllSaid(*Own.Messages);
    Own.Messages->Clear();
    EXPECT_FALSE(Stored.RunSimulationExecute(false, false, false, false));
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.")) << AllSaid(*Own.Messages);
    EXPECT_FALSE(Said(*Own.Messages, "Input '")) << AllSaid(*Own.Messages);
  }
}

// ---- the case controls' inputs across a change of the case type -------------------------------

// Answers Cancel to the question about case control inputs a case type cannot take; every other
// message as the headless service does.
class TCancelNotTaken : public THeadlessMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int HelpCtx) override {
    if (Cancel && Text.find(" cannot take these inputs ") != std::string::npos)
      QueueAnswer(mrCancel);
    return THeadlessMessageService::MessageDlg(Text, Kind, Buttons, HelpCtx);
  }
  bool Cancel = true;
};

class TMessagesInstalled {
 public:
  explicit TMessagesInstalled(IMessageService& S) : FPrevious(&MessageService()) {
    SetMessageService(&S);
  }
  ~TMessagesInstalled() { SetMessageService(FPrevious); }

 private:
  IMessageService* FPrevious;
};

std::vector<TCaseCtrlForm*> CaseControls(const TModelform& M) {
  std::vector<TCaseCtrlForm*> Found;
  for (const auto& P : M.ModelBox())
    if (auto* C = dynamic_cast<TCaseCtrlForm*>(P->Compform()); C && !P->Deleted) Found.push_back(C);
  return Found;
}

// A stored project less the logs of its nodes (a save of a node logs it) and the node focused
// last.
std::string WithoutLogs(const std::string& Text) {
  static const std::regex Log("<Log[^>]*>[^<]*</Log>|<LastNodeIndexPath>[^<]*</LastNodeIndexPath>");
  return std::regex_replace(WithoutTimeStamps(Text), Log, "<Log/>");
}

// The rows a run of the focused case adds to its result table, the breaks left out; empty when
// the run failed.
std::vector<std::vector<double>> RunRows(TModelform& M) {
  TVynTable& T = M.GetCaseType() == ctpTransient ? M.OutputDataModule->TransOutputTable
                                                 : M.OutputDataModule->StStOutputTable;
  const std::size_t Before = ReadRows(T).Values.size();
  M.SetSimerror(seNone);
  const bool Ok = M.GetCaseType() == ctpDesign
                      ? M.CalcDesign("Design Point", true, false, true)
                      : (M.RunSimulationExecute(false, false, true, false), M.SimError() == seNone);
  std::vector<std::vector<double>> Rows;
  if (!Ok) return Rows;
  const TRows R = ReadRows(T);
  for (std::size_t r = R.Values.size() > Before ? Before : 0; r < R.Values.size(); ++r)
    if (!std::all_of(R.Values[r].begin(), R.Values[r].end(),
                     [](double x) { return std::isnan(x); }))
      Rows.push_back(R.Values[r]);
  return Rows;
}

// Where two runs' rows differ beyond the solver's tolerance; empty when they agree.
std::string RowDifference(const std::vector<std::vector<double>>& A,
                          const std::vector<std::vector<double>>& B) {
  if (A.size() != B.size())
    return std::to_string(A.size()) + " rows, then " + std::to_string(B.size());
  for (std::size_t r = 0; r < A.size(); ++r)
    for (std::size_t c = 0; c < A[r].size() && c < B[r].size(); ++c)
      if (!(std::abs(A[r][c] - B[r][c]) <= 1e-6 * std::max(1.0, std::abs(A[r][c]))) &&
          !(std::isnan(A[r][c]) && std::isnan(B[r][c])))
        return "row " + std::to_string(r + 1) + " column " + std::to_string(c) + ": " +
               std::to_string(A[r][c]) + " then " + std::to_string(B[r][c]);
  return {};
}

// Every case of every example that holds a case control, turned into every other type and back.
// Where the new type cannot take an input of a case control the question names it before anything
// changes, and Cancel keeps the case as it was; made all the same, the change keeps the input.
// Turned back, with no question (the type it was built with takes its inputs), the case runs as
// before, and a save of the case stores what was stored. The same with the case saved in the other
// type and the project opened again before the turn back.
TEST_F(CaseTypes, ACaseTurnedIntoAnotherTypeAndBackKeepsItsCaseControlInputs) {
  int Turned = 0, Refused = 0;
  for (const auto& E : fs::directory_iterator(Examples)) {
    if (E.path().extension() != ".xml") continue;
    SCOPED_TRACE(E.path().filename().string());
    const fs::path File = Own.Dir / E.path().filename();
    std::vector<std::string> IDs;
    {
      fs::copy_file(E.path(), File, fs::copy_options::overwrite_existing);
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      for (const TVynXmlNode& Case : CaseNodes(M)) {
        ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
        if (!CaseControls(M).empty()) IDs.push_back(Case.AttributeByName("ID"));
      }
      if (IDs.empty()) continue;
      M.ProjectClock = [] { return TDateTime(46000.5); };
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    const std::string Saved = WithoutLogs(ReadFile(File));
    const fs::path Kept = File.string() + ".kept";
    fs::copy_file(File, Kept, fs::copy_options::overwrite_existing);
    for (const std::string& ID : IDs) {
      SCOPED_TRACE("case " + ID);
      std::vector<std::vector<double>> Before;
      std::string Stored;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        ASSERT_TRUE(SelectCase(M, ID)) << M.LastLoadError;
        Stored = M.GetFocusedXmlNode().AttributeByName("Mode");
        Before = RunRows(M);
        ASSERT_FALSE(Before.empty()) << M.LastErrorMessage << "\n" << AllSaid(*Own.Messages);
      }
      for (int t = ctpDesign; t <= ctpTransient; ++t)
        for (const bool Reopened : {false, true}) {
        const std::string Type(CaseSelectStrings[t]);
        if (Type == Stored) continue;
        SCOPED_TRACE("made a " + Type + " case and back" +
                     (Reopened ? ", saved and opened again between" : ""));
        TCancelNotTaken Msgs;
        const TMessagesInstalled Installed(Msgs);
        auto Open = std::make_unique<TModelform>();
        ASSERT_TRUE(Open->OpenProjectFile(File.string())) << Open->LastLoadError;
        Open->ProjectClock = [] { return TDateTime(46000.5); };
        ASSERT_TRUE(SelectCase(*Open, ID)) << Open->LastLoadError;
        TVynXmlNode Case = Open->GetFocusedXmlNode();
        Open->EditCaseType(Case, Type);
        if (Said(Msgs, " cannot take these inputs ")) {
          // Refused: the question named the inputs, with the case and the type.
          Refused += !Reopened;
          EXPECT_EQ(Case.AttributeByName("Mode"), Stored);
          bool Named = false;
          for (TCaseCtrlForm* C : CaseControls(*Open))
            Named =
                Named || Said(Msgs, "'" + C->CompNameText() + "' " + C->CaseCtrlParPlace(1) + ": ");
          EXPECT_TRUE(Named) << AllSaid(Msgs);
          EXPECT_TRUE(Said(
              Msgs, "A " + Type + " case cannot take these inputs of the case controls of case \"" +
                        ID + "\":"))
              << AllSaid(Msgs);
          // Made all the same.
          Msgs.Cancel = false;
          Open->EditCaseType(Case, Type);
        }
        ASSERT_EQ(Case.AttributeByName("Mode"), Type) << AllSaid(Msgs);
        if (Reopened) {
          ASSERT_TRUE(Open->SaveCfg());
          ASSERT_TRUE(Open->SaveProject(false)) << Open->LastSaveError;
          Open = std::make_unique<TModelform>();
          ASSERT_TRUE(Open->OpenProjectFile(File.string())) << Open->LastLoadError;
          Open->ProjectClock = [] { return TDateTime(46000.5); };
          ASSERT_TRUE(SelectCase(*Open, ID)) << Open->LastLoadError;
          Case = Open->GetFocusedXmlNode();
        }
        TModelform& M = *Open;
        // The type the case was built with takes its rows: nothing to ask.
        Msgs.Clear();
        Msgs.Cancel = true;
        M.EditCaseType(Case, Stored);
        EXPECT_FALSE(Said(Msgs, " cannot take these inputs ")) << AllSaid(Msgs);
        ASSERT_EQ(Case.AttributeByName("Mode"), Stored) << AllSaid(Msgs);
        ASSERT_TRUE(M.SaveCfg());
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        // (Across a save the type's own step options are the other type's: only the run counts.)
        if (!Reopened) {
          EXPECT_EQ(
              FirstDifference(Saved, WithoutLogs(ReadFile(File)), "saved before", "saved after"),
              "");
        }
        EXPECT_EQ(RowDifference(Before, RunRows(M)), "") << M.LastErrorMessage << "\n"
                                                         << AllSaid(Msgs);
        EXPECT_FALSE(Said(Msgs, "No input parameter specified")) << AllSaid(Msgs);
        fs::copy_file(Kept, File, fs::copy_options::overwrite_existing);
        ++Turned;
      }
    }
  }
  // The interface component of the turbojet's steady state, the design series' manual controls.
  EXPECT_GE(Turned, 4 * 4);
  EXPECT_GE(Refused, 3);
}

// The transient options as the open program holds them (start, step, output interval, end), and
// what the model runs with.
std::string TransientOptions(const TModelform& M) {
  const TTransoptions& O = *M.TransOptions;
  std::ostringstream S;
  S << "start " << O.tstartdef->Value() << ", step " << O.dtdef->Value() << ", output "
    << O.dtoutput->Value() << ", end " << O.Tmax->Value() << "; the run's start "
    << M.Options.tstartdef << ", output " << M.Options.Output.dtoutput;
  return S.str();
}

// Every case of every example turned into every other type, the project saved, another node shown,
// the case turned back and the project saved again: the file is the original (no table is to be
// deleted: the environment option is off), and the case's transient options are what they were,
// in the open program and in the project opened again. What a series type derives (its step
// options, the table that drives its run) and a transient type (the first point of a one-row
// table at time 0) is the type's: turned back, the case has what it had.
TEST_F(CaseTypes, ACaseTurnedIntoAnotherTypeAndBackAcrossASaveStoresNothing) {
  int Turned = 0;
  for (const auto& E : fs::directory_iterator(Examples)) {
    if (E.path().extension() != ".xml") continue;
    SCOPED_TRACE(E.path().filename().string());
    const fs::path File = Own.Dir / E.path().filename();
    fs::copy_file(E.path(), File, fs::copy_options::overwrite_existing);
    std::vector<std::string> IDs;
    std::string Original;
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      for (const TVynXmlNode& Case : CaseNodes(M)) IDs.push_back(Case.AttributeByName("ID"));
      M.ProjectClock = [] { return TDateTime(46000.5); };
      M.Modified = true;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      Original = WithoutLogs(ReadFile(File));
    }
    for (const std::string& ID : IDs)
      for (int t = ctpDesign; t <= ctpTransient; ++t) {
        const std::string Type(CaseSelectStrings[t]);
        SCOPED_TRACE("case " + ID + " made a " + Type + " case and back");
        TCancelNotTaken Msgs;
        Msgs.Cancel = false;
        const TMessagesInstalled Installed(Msgs);
        const auto Open = [&](TModelform& M) {
          ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
          M.ProjectClock = [] { return TDateTime(46000.5); };
          M.Options.DeleteUnusedTransientInputs = false;
          ASSERT_TRUE(SelectCase(M, ID)) << M.LastLoadError;
        };
        std::string Options;
        std::string Stored;
        {
          TModelform M;
          ASSERT_NO_FATAL_FAILURE(Open(M));
          Stored = M.GetFocusedXmlNode().AttributeByName("Mode");
          if (Stored == Type) continue;
          Options = TransientOptions(M);
          M.EditCaseType(M.GetFocusedXmlNode(), Type);
          ASSERT_EQ(M.GetFocusedXmlNode().AttributeByName("Mode"), Type) << AllSaid(Msgs);
          ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
          // Turned back after another node was shown: the open program has what it had.
          ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
          ASSERT_TRUE(SelectCase(M, ID)) << M.LastLoadError;
          M.EditCaseType(M.GetFocusedXmlNode(), Stored);
          EXPECT_EQ(TransientOptions(M), Options);
        }
        {
          // Stored so, opened again and turned back.
          TModelform M;
          ASSERT_NO_FATAL_FAILURE(Open(M));
          M.EditCaseType(M.GetFocusedXmlNode(), Type);
          ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        }
        {
          TModelform M;
          ASSERT_NO_FATAL_FAILURE(Open(M));
          M.EditCaseType(M.GetFocusedXmlNode(), Stored);
          EXPECT_EQ(TransientOptions(M), Options);
          M.Modified = true;
          ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
          EXPECT_EQ(
              FirstDifference(Original, WithoutLogs(ReadFile(File)), "original", "turned back"),
              "");
        }
        {
          TModelform M;
          ASSERT_NO_FATAL_FAILURE(Open(M));
          EXPECT_EQ(TransientOptions(M), Options);
        }
        fs::copy_file(E.path(), File, fs::copy_options::overwrite_existing);
        {
          TModelform M;
          ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
          M.ProjectClock = [] { return TDateTime(46000.5); };
          M.Modified = true;
          ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        }
        ++Turned;
      }
  }
  EXPECT_GE(Turned, 7 * 4 * 4);
}

// A series case's loop or Monte Carlo control switched off drives nothing and runs nowhere: the
// case turns into each single-point type, runs there, and turns back.
TEST_F(CaseTypes, ASwitchedOffSeriesControlLetsASeriesCaseTurnIntoASinglePointCase) {
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  for (const char* Class : {"TLoopCaseCtrlForm", "TMonteCarloSeriesCaseCtrlForm"})
    for (const char* Type : {"Design", "Steady-State"}) {
      SCOPED_TRACE(std::string(Class) + " switched off, the case made a " + Type + " case");
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      ASSERT_TRUE(SelectCase(M, "Series"));
      const TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel(Class), 600, 600);
      ASSERT_NE(P, nullptr);
      SwitchOff(Own, M, P->Compform()->CompNameText());
      Own.Messages->Clear();
      const TVynXmlNode Case = M.GetFocusedXmlNode();
      M.EditCaseType(Case, Type);
      EXPECT_EQ(Case.AttributeByName("Mode"), Type) << AllSaid(*Own.Messages);
      EXPECT_FALSE(RunRows(M).empty()) << M.LastErrorMessage << "\n" << AllSaid(*Own.Messages);
      for (const TMessageRecord& R : Own.Messages->Messages())
        EXPECT_NE(R.Kind, TMsgDlgType::mtError) << R.Text;
      M.EditCaseType(Case, "St.St. Series");
      EXPECT_EQ(Case.AttributeByName("Mode"), "St.St. Series") << AllSaid(*Own.Messages);
    }
}

// The turbojet's steady state, whose interface component drives the flight Mach number, made a
// Transient, a St.St. Series and a Design case and a Steady-State case again: an edit of the case
// saved, the project opened again runs the case with the interface's input as it was.
TEST_F(CaseTypes, TheInterfaceComponentsInputOutlivesTypeChangesAndASave) {
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, "SS"));
    const TVynXmlNode Case = M.GetFocusedXmlNode();
    for (const char* Type : {"Transient", "St.St. Series", "Design", "Steady-State"})
      M.EditCaseType(Case, Type);
    ASSERT_EQ(Case.AttributeByName("Mode"), "Steady-State") << AllSaid(*Own.Messages);
    Type(Own, M, "FuelCtrl", "Input1", 0.31);
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  Own.Messages->Clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "SS"));
  const auto& Api = Form<TManualCaseCtrlForm>(M, "API");
  EXPECT_EQ(Api.CtrlCompName(1), "Ambient Conditions");
  EXPECT_EQ(Api.CtrlNumFldName(1), "Mach");
  EXPECT_FALSE(RunRows(M).empty()) << M.LastErrorMessage << "\n" << AllSaid(*Own.Messages);
  EXPECT_FALSE(Said(*Own.Messages, "No input parameter specified")) << AllSaid(*Own.Messages);
  EXPECT_NEAR(NumField(M, "FuelCtrl", "Input1").Value(), 0.31, 1e-12);
}

// The turbofan's design series sweeps the fan's design bypass ratio, which no off-design case
// takes. Made a Steady-State case, the question names the input with the type; stored as a
// Steady-State case all the same (a file written elsewhere), the load names it so.
TEST_F(CaseTypes, ACaseControlInputTheCaseTypeCannotTakeIsNamedAtTheChangeAndTheLoad) {
  const fs::path File = Own.Dir / "turbofan.xml";
  fs::copy_file(Examples / "turbofan.xml", File);
  const std::string Input = "\r\n  'BPRsweep' input row 1: Fan Design BPR";
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, "DPseries"));
    EXPECT_FALSE(Said(*Own.Messages, "cannot take")) << AllSaid(*Own.Messages);
    Own.Messages->QueueAnswer(mrCancel);
    M.EditCaseType(M.GetFocusedXmlNode(), "Steady-State");
    EXPECT_EQ(M.GetCaseType(), ctpDesSeries);
    EXPECT_TRUE(Said(*Own.Messages,
                     "A Steady-State case cannot take these inputs of the case controls of case "
                     "\"DPseries\":" +
                         Input + "\r\n"))
        << AllSaid(*Own.Messages);
  }
  std::string Text = ReadFile(File);
  const std::string Mode = "<Case ID=\"DPseries\" Mode=\"Design Series\"";
  const std::size_t At = Text.find(Mode);
  ASSERT_NE(At, std::string::npos);
  Text.replace(At, Mode.size(), "<Case ID=\"DPseries\" Mode=\"Steady-State\"");
  Own.Messages->Clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Own.Write("stored.xml", Text))) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "DPseries")) << M.LastLoadError;
  EXPECT_TRUE(Said(*Own.Messages,
                   "Case \"DPseries\" of case type Steady-State cannot take these inputs of its "
                   "case controls:" +
                       Input + "\r\n"))
      << AllSaid(*Own.Messages);
}

}  // namespace
}  // namespace vyn::apptest
