// What the project tree makes of a project opens as it was saved: every node of every example,
// after each action of the tree (a case added in each type, with the question about unused series
// input answered each way; a case inserted; a table of a child shortened below its parent's; a
// case type changed and changed back, with and without a save between), saved and opened again.
// The program refuses no value and holds every stored value as the project that saved it held it,
// and the library opens the project on that node and runs it as the program runs it: both succeed
// (with numbers), or both refuse it for the same reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apifixture.h"
#include "model/modelform.h"
#include "model/project/storedforms.h"
#include "model/vynctrl.h"
#include "numfields/numgrid.h"
#include "numfields/storedvalues.h"
#include "support/messages.h"
#include "tests/common/prunedcase.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// Answers the question about unused series input with Answer, every other one as the headless
// service does; names every message that tells of a value refused.
class TAnswering : public THeadlessMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int HelpCtx) override {
    if (Text.find("unused series/transient input data") != std::string::npos) {
      ++Asked;
      QueueAnswer(Answer);
    }
    return THeadlessMessageService::MessageDlg(Text, Kind, Buttons, HelpCtx);
  }
  std::string Refusals() const {
    std::string R;
    for (const TMessageRecord& M : Messages())
      if (M.Text.find("refused") != std::string::npos ||
          M.Text.find("missing from") != std::string::npos)
        R += M.Text + "\n";
    return R;
  }
  int Answer = mrOk;
  int Asked = 0;
};

struct TServiceInstalled {
  IMessageService* Previous = &MessageService();
  explicit TServiceInstalled(IMessageService& S) { SetMessageService(&S); }
  ~TServiceInstalled() { SetMessageService(Previous); }
};

// Every stored value of the model by form and field, as a save writes what the user gave.
std::vector<std::string> StoredValues(const TModelform& M) {
  std::vector<std::string> Values;
  ForEachStoredForm(M, [&](TFieldForm* Form, TVyncomp* P, std::string_view Set, bool) {
    if (!Form || (P && P->Deleted)) return;
    const std::string Name = P ? P->ShortIDstr() : std::string(Set);
    ForEachStoredField(*Form, [&](TControlBase& F, const std::string& ID) {
      // The calculation number is the check's, which every load of a node runs.
      if (ID == "Nr") return;
      Values.push_back(Name + "." + ID + " = " + StoredInputText(F));
    });
  });
  std::sort(Values.begin(), Values.end());
  return Values;
}

std::string FirstDifference(const std::vector<std::string>& Saved,
                            const std::vector<std::string>& Opened) {
  for (std::size_t i = 0; i < std::max(Saved.size(), Opened.size()); ++i) {
    const std::string A = i < Saved.size() ? Saved[i] : "(none)";
    const std::string B = i < Opened.size() ? Opened[i] : "(none)";
    if (A != B) return "saved " + A + "\n opened " + B;
  }
  return {};
}

// The node at Path of the project open in M.
TVynXmlNode NodeAt(const TModelform& M, const std::string& Path) {
  return TVynXmlNode(M.ProjectXmlDoc.Root()).FindNodeByIndexPath(Path);
}

bool IsCase(const TVynXmlNode& N) { return N.Name() == "Case"; }

std::vector<TCtrlForm*> Controls(const TModelform& M) {
  std::vector<TCtrlForm*> Found;
  for (const auto& P : M.ModelBox())
    if (auto* C = dynamic_cast<TCtrlForm*>(P->Compform()); C && !P->Deleted) Found.push_back(C);
  return Found;
}

// One action of the tree on the node shown; false when it does not apply to the node.
struct TAction {
  std::string Name;
  std::function<bool(TModelform&, TAnswering&, const fs::path& File)> Do;
};

std::vector<TAction> Actions() {
  std::vector<TAction> A;
  for (int t = ctpDesign; t <= ctpTransient; ++t)
    for (const int Answer : {mrOk, mrCancel}) {
      const std::string Type(CaseSelectStrings[t]);
      A.push_back({"a " + Type + " case added, " + (Answer == mrOk ? "OK" : "Cancel") +
                       " to deleting unused input",
                   [Type, Answer](TModelform& M, TAnswering& S, const fs::path&) {
                     S.Answer = Answer;
                     S.Asked = 0;
                     if (!M.AddConfig_or_Case(true, false)) return false;
                     M.EditCaseType(M.GetFocusedXmlNode(), Type);
                     // Cancel is of interest only where it was asked.
                     return Answer == mrOk || S.Asked > 0;
                   }});
    }
  A.push_back({"a case inserted", [](TModelform& M, TAnswering&, const fs::path&) {
                 M.InsertXMLnodeBetweenMeAndChilds(ctCfgCase);
                 return true;
               }});
  for (const bool TitlesOnly : {false, true})
    A.push_back({TitlesOnly ? "the series tables cut to their titles"
                            : "the series tables shortened",
                 [TitlesOnly](TModelform& M, TAnswering&, const fs::path&) {
                   if (M.GetFocusedXmlNode().Name() == "ReferenceModel") return false;
                   bool Cut = false;
                   for (TCtrlForm* C : Controls(M)) {
                     TNumGrid& G = C->TransGrid();
                     const int Rows = TitlesOnly ? G.FixedRows() : G.RowCount() - 1;
                     if (Rows < G.FixedRows() || Rows >= G.RowCount()) continue;
                     G.SetRowCount(Rows);
                     Cut = true;
                   }
                   if (Cut) M.SetChangeStatus(true, ctInput);
                   return Cut && M.SaveCfg();
                 }});
  for (int t = ctpDesign; t <= ctpTransient; ++t)
    for (const bool SavedBetween : {false, true}) {
      const std::string Type(CaseSelectStrings[t]);
      A.push_back({"made a " + Type + " case and back" + (SavedBetween ? ", saved between" : ""),
                   [Type, SavedBetween](TModelform& M, TAnswering& S, const fs::path& File) {
                     const TVynXmlNode Case = M.GetFocusedXmlNode();
                     const std::string Was = Case.AttributeByName("Mode");
                     if (!IsCase(Case) || Was == Type) return false;
                     S.Answer = mrOk;
                     M.EditCaseType(Case, Type);
                     if (Case.AttributeByName("Mode") != Type) return false;
                     if (SavedBetween) {
                       const std::string Path = Case.GetIndexPath();
                       if (!M.SaveProject(false)) return false;
                       if (!M.OpenProjectFile(File.string())) return false;
                       if (!M.SelectXmlNode(NodeAt(M, Path))) return false;
                     }
                     M.EditCaseType(M.GetFocusedXmlNode(), Was);
                     return true;
                   }});
    }
  return A;
}

class TreeActions : public ApiProject, public ::testing::WithParamInterface<const char*> {
 protected:
  // A run of the node open: its case type's run, or the design point where it has no type (the
  // reference model, a configuration, an inserted case); whether it succeeded, and why not.
  struct TRun {
    bool DesignPoint = false;
    bool Succeeded = false;
    std::string Why;
  };
  static TRun ProgramRun(TModelform& M, const TAnswering& Service) {
    TRun R;
    R.DesignPoint = M.GetCaseType() == ctpNone;
    R.Succeeded = R.DesignPoint ? M.CalcDesign("Design Point", false, false, false)
                                : M.RunSimulationExecute(false, false, false, false) &&
                                      M.SimError() == seNone;
    R.Why = M.LastErrorMessage;
    for (const TMessageRecord& Said : Service.Messages())
      if (R.Why.empty() && Said.Kind == TMsgDlgType::mtError) R.Why = Said.Text;
    return R;
  }
  static TRun LibraryRun(bool DesignPoint) {
    TRun R;
    R.DesignPoint = DesignPoint;
    R.Succeeded = (DesignPoint ? CalculateDesignPoint(0, 0, 0) : RunModel(0, 0, 0, 0)) == 1;
    if (!R.Succeeded) R.Why = LastErrorText();
    return R;
  }
  static std::string Unspaced(std::string Text) {
    std::erase_if(Text, [](unsigned char c) { return c <= ' '; });
    return Text;
  }
  static std::string LastErrorText() {
    char Text[4096] = "";
    GetLastErrorMessage(Text, sizeof Text);
    return Text;
  }
};

// One example a test, so that the examples spread over the runners.
TEST_P(TreeActions, EveryNodeOpensAsSavedAfterEachAction) {
  TAnswering Service;
  const TServiceInstalled Installed(Service);
  THeadlessFormPresenter Person;
  SetFormPresenter(&Person);
  struct TRestore {
    ~TRestore() { SetFormPresenter(nullptr); }
  } Restore;
  const std::vector<TAction> All = Actions();
  const fs::path Example = Examples / GetParam();
  const fs::path File = Folder / GetParam();
  std::vector<std::string> Paths;
  {
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    ASSERT_TRUE(M.OpenProjectFile(Example.string())) << M.LastLoadError;
    std::vector<TVynXmlNode> Nodes{M.RefModelNode()};
    for (std::size_t i = 0; i < Nodes.size(); ++i)
      for (const TXmlNode& C : Nodes[i].Elements())
        if (C.Name() == "Config" || C.Name() == "Case") Nodes.push_back(TVynXmlNode(C));
    for (const TVynXmlNode& N : Nodes) Paths.push_back(N.GetIndexPath());
  }
  int Done = 0;
  for (const std::string& Path : Paths)
    for (const TAction& Action : All) {
      SCOPED_TRACE("node " + Path + ", " + Action.Name);
      fs::copy_file(Example, File, fs::copy_options::overwrite_existing);
      std::vector<std::string> Saved;
      TRun Program;
      {
        TModelform M;
        M.OnEnsureOutputTablesDefined = nullptr;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        ASSERT_TRUE(M.SelectXmlNode(NodeAt(M, Path))) << M.LastLoadError;
        if (!Action.Do(M, Service, File)) continue;
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        Saved = StoredValues(M);
      }
      Service.Clear();
      {
        TModelform M;  // with its result tables, as the library's model has them
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        EXPECT_TRUE(M.LoadRefusals.empty()) << Service.Refusals();
        EXPECT_EQ(Service.Refusals(), "");
        EXPECT_EQ(FirstDifference(Saved, StoredValues(M)), "");
        Service.Clear();
        Program = ProgramRun(M, Service);
      }
      FreeAll();
      ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
      ASSERT_EQ(ModelLoaded(0, 0), 1) << LastErrorText();
      const TRun Library = LibraryRun(Program.DesignPoint);
      EXPECT_EQ(Library.Succeeded, Program.Succeeded)
          << "library: " << Library.Why << "\n program: " << Program.Why;
      if (Library.Succeeded) {
        EXPECT_EQ(RunResultNaNs(), "");
      } else {
        // The refusal of the node's own rule, as the program words it (the library's log takes
        // the line breaks out of a message).
        EXPECT_NE(Unspaced(Library.Why).find(Unspaced(Program.Why)), std::string::npos)
            << "library: " << Library.Why << "\n program: " << Program.Why;
      }
      ++Done;
    }
  EXPECT_GE(Done, 40);
}

INSTANTIATE_TEST_SUITE_P(Examples, TreeActions,
                         ::testing::Values("turbojet.xml", "turbofan.xml", "mixedturbofan.xml",
                                           "turboshaft.xml", "recupturboshaft.xml", "turboprop.xml",
                                           "turboprop_map.xml"));

// A case that an earlier save stored with its table's row count alone (the rows it shared by name
// with the reference model left out) opens through the library and runs: the rows are the
// reference model's. A row that no node above stores is still refused.
TEST_F(ApiProject, ACaseAnEarlierSaveLeftTableRowsOutOfOpensAndRuns) {
  const std::string File = (Folder / "turbojet.xml").string();
  std::ofstream(File, std::ios::binary) << test::TurbojetWithPrunedCase();
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  EXPECT_EQ(CalculateSteadyStatePoint(0, 0), 1);
  EXPECT_EQ(RunResultNaNs(), "");

  FreeAll();
  std::ofstream(File, std::ios::binary) << test::TurbojetWithPrunedCase(3);
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  EXPECT_EQ(ModelLoaded(0, 0), 0);
  EXPECT_TRUE(Logged("TransGrid = Row2 refused (missing from the 3 rows the table stores"));
}

}  // namespace
}  // namespace vyn::apitest
