// Every node of an example project keeps its own data: showing a node loads what its chain
// stores, whatever node was shown before; OK on a window the user did not touch changes nothing
// and asks nothing; one real edit at the reference model changes exactly that field, and the
// children drop their copies of it when the user agrees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "model/options/projectoptions.h"
#include "model/project/cfgwalk.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "numfields/storedvalues.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"
#include "support/strutils.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// A person at the keyboard who answers every question with its default button (Enter), so that
// the questions a save would ask are asked and recorded.
class TPressingEnter : public THeadlessMessageService {
 public:
  bool Unattended() const override { return false; }
};

struct TAttended {
  TPressingEnter Service;
  IMessageService* Previous = &MessageService();
  TAttended() { SetMessageService(&Service); }
  ~TAttended() { SetMessageService(Previous); }
};

// The project text without what differs from save to save: the moment of writing, the logs and
// the window's layout (the widths of the tree's columns and the docking style).
std::string Comparable(const std::string& Text) {
  static const std::regex Written("<WriteDateTime>[^<]*</WriteDateTime>");
  static const std::regex Log("<Log( [^>]*)?>[^<]*</Log>|<Log( [^>]*)?/>");
  static const std::regex Widths(
      "\\s*<ColWidths>[^<]*</ColWidths>|\\s*<ColWidths ?/>|\\s*<LayoutStyle>[^<]*</LayoutStyle>");
  return std::regex_replace(
      std::regex_replace(std::regex_replace(Text, Written, "<WriteDateTime/>"), Log, "<Log/>"),
      Widths, "");
}

std::string Canonical(const std::string& Text) {
  TXmlDocument D;
  D.LoadFromString(Text);
  return Comparable(D.SaveToString(true));
}

// The questions asked so far.
std::vector<std::string> Questions(const THeadlessMessageService& S) {
  std::vector<std::string> Q;
  for (const TMessageRecord& R : S.Messages()) Q.push_back(R.Text);
  return Q;
}

std::string Joined(const std::vector<std::string>& V) {
  std::string S;
  for (const std::string& T : V) S += "\n  " + T;
  return S;
}

// The fields whose stored part differs between two texts of StoredValuesText, with both parts.
std::string FieldsThatDiffer(const std::string& Before, const std::string& After) {
  const auto Split = [](const std::string& T) {
    std::vector<std::string> Parts;
    for (std::size_t At = T.find("<Field "); At != std::string::npos;) {
      const std::size_t Next = T.find("<Field ", At + 1);
      Parts.push_back(T.substr(At, Next == std::string::npos ? std::string::npos : Next - At));
      At = Next;
    }
    return Parts;
  };
  const std::vector<std::string> A = Split(Before), B = Split(After);
  std::string D;
  for (std::size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
    const std::string& X = i < A.size() ? A[i] : std::string();
    const std::string& Y = i < B.size() ? B[i] : std::string();
    if (X != Y) D += "\n  before: " + X + "\n  after:  " + Y;
  }
  return D;
}

// Every stored value of the model's components (by name) and option forms.
std::string ModelValues(const TModelform& M) {
  std::map<std::string, std::string> Comps;
  for (const auto& P : M.ModelBox())
    if (P->Compform()) Comps[P->Compform()->CompNameText()] = StoredValuesText(*P->Compform());
  std::string T;
  for (const auto& [Name, Values] : Comps) T += Values;
  for (TCfgReadComponent Part : {crcAmbConditions, crcGenOptions, crcIterOptions,
                                 crcThermoDynOptions, crcTransOptions, crcOutpOptions,
                                 crcStStGraphSets, crcTransGraphSets})
    if (TFieldForm* F = M.CfgReadComponentForm(Part)) T += StoredValuesText(*F);
  return T;
}

// OK on the window the user did not touch: no value of the model changed, nothing marked.
void ExpectUnchangedBy(TModelform& M, const std::string& Window,
                       const std::function<void()>& PressOk) {
  SCOPED_TRACE(Window);
  const std::string Before = ModelValues(M);
  PressOk();
  EXPECT_EQ(FieldsThatDiffer(Before, ModelValues(M)), "");
  EXPECT_FALSE(M.Modified);
  M.Modified = false;  // the next window is judged on its own
}

// Opens every component window and every option window of the node shown and presses OK.
void PressOkEverywhere(TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (P->CompType != ctLineLink && P->Compform() && !P->Deleted)
      ExpectUnchangedBy(M, P->Compform()->CompNameText(), [&] { EXPECT_TRUE(M.EditComp(*P)); });
  for (TCfgReadComponent Part : {crcGenOptions, crcIterOptions, crcThermoDynOptions,
                                 crcTransOptions, crcOutpOptions, crcStStGraphSets,
                                 crcTransGraphSets}) {
    TFieldForm* F = M.CfgReadComponentForm(Part);
    ASSERT_NE(F, nullptr);
    ExpectUnchangedBy(M, F->IDstr(), [&] { EXPECT_EQ(M.EditOptionsForm(*F, ""), mrOk); });
  }
  ExpectUnchangedBy(M, "flight conditions", [&] { EXPECT_TRUE(M.EditFlightConditions("")); });
}

class NodeData : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
  }
};

// A copy of the example in Dir, beside the example maps it names; its path.
fs::path CopyExample(const fs::path& Dir, const std::string& FileName) {
  const fs::path File = Dir / FileName;
  fs::create_directory_symlink(Examples / "maps", Dir / "maps");
  fs::copy_file(Examples / FileName, File);
  return File;
}

TEST_F(NodeData, OkWithoutAnEditChangesNoExampleProject) {
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    TScopedHome Own;
    const fs::path File = CopyExample(Own.Dir, E.FileName);
    const std::string Original = ReadFile(File);
    TAttended Person;
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const TVynXmlNode Ref = M.RefModelNode(), OpenedOn = M.GetFocusedXmlNode();
    std::vector<TVynXmlNode> Cases, Configs;
    ForEachCfgNodeBelow(Ref, [&](const TVynXmlNode& N) {
      const TCfgType T = TModelform::GetXmlNodeType(N);
      if (T == ctCfgCase) Cases.push_back(N);
      if (T == ctCfgConfig) Configs.push_back(N);
      return true;
    });
    ASSERT_FALSE(Cases.empty());
    std::map<std::string, std::string> Fresh;  // the values of a node shown right after opening
    // After each case in turn: the reference model, then every configuration.
    for (const TVynXmlNode& Case : Cases) {
      SCOPED_TRACE("after case " + Case.AttributeByName("ID"));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      for (const TVynXmlNode& N : [&] {
             std::vector<TVynXmlNode> V{Ref};
             V.insert(V.end(), Configs.begin(), Configs.end());
             return V;
           }()) {
        SCOPED_TRACE(N.Name() + " " + N.AttributeByName("ID"));
        ASSERT_TRUE(M.SelectXmlNode(N)) << M.LastLoadError;
        // The model holds what the node's chain stores, nothing of the case shown before: the
        // same as a window that showed the node right after opening the project.
        std::string& Own = Fresh[N.GetIndexPath()];
        if (Own.empty()) {
          TModelform F;
          ASSERT_TRUE(F.OpenProjectFile(File.string())) << F.LastLoadError;
          ASSERT_TRUE(F.SelectXmlNode(TVynXmlNode(F.ProjectXmlDoc.Root()).FindNodeByIndexPath(
              N.GetIndexPath())));
          Own = ModelValues(F);
        }
        EXPECT_EQ(FieldsThatDiffer(Own, ModelValues(M)), "");
        PressOkEverywhere(M);
      }
    }
    // Back on the node the project opened on, which the file names.
    ASSERT_TRUE(M.SelectXmlNode(OpenedOn)) << M.LastLoadError;
    EXPECT_TRUE(Person.Service.Messages().empty()) << Joined(Questions(Person.Service));
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    EXPECT_EQ(FirstDifference(Canonical(Original), Canonical(ReadFile(File)), "expected", "saved"), "");
  }
}

// The element of the fuel control's Input1 below a configuration node, null when it stores none.
TVynXmlNode StoredInput1(const TVynXmlNode& CfgNode) {
  return CfgNode.FindNodebyIDPath("/Components/TVyncomp:FuelCtrl/CompForm/INumFld:Input1", CfgNode);
}

// The number after "Label = " in a question, NaN when there is none.
double ValueIn(const std::string& Question, const std::string& Label) {
  const std::size_t At = Question.find(Label + " = ");
  if (At == std::string::npos) return NAN;
  double V = NAN;
  return TryXmlTextToFloat(Trim(Question.substr(At + Label.size() + 3,
                                                Question.find('\r', At) - At - Label.size() - 3)),
                           V)
             ? V
             : NAN;
}

TEST_F(NodeData, OneEditAtTheReferenceModelChangesThatFieldAndPropagates) {
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    TScopedHome Own;
    const fs::path File = CopyExample(Own.Dir, E.FileName);
    const std::string Original = ReadFile(File);
    TAttended Person;
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const TVynXmlNode OpenedOn = M.GetFocusedXmlNode();
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"));
    if (!Ctrl) continue;  // the governed engines have none
    constexpr double Typed = 0.31;
    ASSERT_NE(Ctrl->Input1().Value(), Typed);
    Own.Presenter.OnShow = [&](TFieldForm&) { Ctrl->Input1().SetValue(Typed); };
    ASSERT_TRUE(M.EditComp(*Ctrl->Owner()));
    EXPECT_TRUE(M.Modified);

    // What the file must hold then: the typed value in the reference model, and every child's own
    // value dropped, as the user agreed (Enter); a question for each child whose value differs.
    TXmlDocument Expected;
    Expected.LoadFromString(Original);
    const TVynXmlNode Ref(Expected.Root().NodeByName("ReferenceModel"));
    TVynXmlNode RefValue = StoredInput1(Ref);
    ASSERT_TRUE(RefValue);
    RefValue.NodeByName("Value").SetValue("0.31");
    std::vector<std::pair<std::string, double>> Asked;  // the child and the value it held
    ForEachCfgNodeBelow(Ref, [&](const TVynXmlNode& N) {
      if (TVynXmlNode Copy = StoredInput1(N)) {
        const double Held = XmlTextToFloat(Copy.NodeByName("Value").Value());
        if (Held != Typed) Asked.push_back({N.AttributeByName("ID"), Held});
        Copy.Delete();
      }
      return true;
    });
    ASSERT_FALSE(Asked.empty());

    // Back to the case the project opened on: the save question, then the propagation.
    ASSERT_TRUE(M.SelectXmlNode(OpenedOn)) << M.LastLoadError;
    const std::vector<std::string> Q = Questions(Person.Service);
    ASSERT_EQ(Q.size(), Asked.size() + 1) << Joined(Q);
    EXPECT_EQ(Q[0], "Save Reference Model changes?");
    for (std::size_t i = 0; i < Asked.size(); ++i) {
      SCOPED_TRACE(Q[i + 1]);
      EXPECT_NE(Q[i + 1].find("FuelCtrl' into Case '" + Asked[i].first + "'?"), std::string::npos);
      EXPECT_DOUBLE_EQ(ValueIn(Q[i + 1], "Old value"), Asked[i].second);
      EXPECT_NEAR(ValueIn(Q[i + 1], "New value"), Typed, 1e-9);
    }
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    EXPECT_EQ(FirstDifference(Canonical(Expected.SaveToString(true)), Canonical(ReadFile(File)), "expected", "saved"),
              "");
  }
}

// A case added below a case inherits what its parent case gives: the off-design fuel flow of
// the steady-state case, not the design point's; only inputs no node above gives start from the
// design point. It stores nothing of the fuel flow of its own.
TEST_F(NodeData, ACaseUnderACaseKeepsItsParentsInputs) {
  TScopedHome Own;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
  const TVynXmlNode SS = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "SS");
  ASSERT_TRUE(SS && M.SelectXmlNode(SS)) << M.LastLoadError;
  auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"));
  ASSERT_NE(Ctrl, nullptr);
  const double Parents = XmlTextToFloat(StoredInput1(SS).NodeByName("Value").Value());
  EXPECT_DOUBLE_EQ(Ctrl->Input1().Value(), Parents);
  M.SetSimerror(seNone);
  M.RunSimulationExecute(false, false, true, false);
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;

  Own.Messages->QueueInput(true, "Kid");
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  const TVynXmlNode Kid = M.GetFocusedXmlNode();
  ASSERT_EQ(Kid.Parent(), SS);
  M.EditCaseType(Kid, "Steady-State");
  EXPECT_EQ(M.GetCaseType(), ctpSteadyState);
  EXPECT_DOUBLE_EQ(Ctrl->Input1().Value(), Parents);
  EXPECT_FALSE(StoredInput1(Kid));
  // Shown again from the reference model, the case still has its parent's fuel flow.
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(Kid)) << M.LastLoadError;
  EXPECT_DOUBLE_EQ(dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"))->Input1().Value(),
                   Parents);
}

// The text of a map file field of the fan: "Map1ControlFrame" (core) or "DuctMapControlFrame".
std::string FanMapFile(TModelform& M, const std::string& Frame) {
  TVyncompform* Fan = M.FindVyncompform("Fan");
  auto* F = Fan ? dynamic_cast<TFrame*>(Fan->FindComponent(Frame)) : nullptr;
  auto* S = F ? dynamic_cast<TStringFld*>(F->FindComponent("MapFileNameFld")) : nullptr;
  return S ? S->Text() : "<none>";
}

// The fan has two map frames with fields of the same names. A configuration that stores one of
// them (the core map's file) hands it to a new case below it in that very frame: the case runs
// the core on the configuration's core map and the bypass on the duct map, and stores neither as
// its own.
TEST_F(NodeData, ANewCaseTakesAConfigurationsFieldIntoItsOwnFrame) {
  TScopedHome Own;
  const fs::path File = CopyExample(Own.Dir, "turbofan.xml");
  fs::copy_file(Examples / "maps" / "fancore.map", Own.Dir / "fancore-copy.map");
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  const TVynXmlNode SeaLevel = TModelform::FindXmlTreeNode(M.RefModelNode(), "Config", "ID", "SeaLevel");
  ASSERT_TRUE(SeaLevel && M.SelectXmlNode(SeaLevel)) << M.LastLoadError;
  const std::string Duct = FanMapFile(M, "DuctMapControlFrame");
  ASSERT_EQ(Duct, "maps/fanduct.map");
  TVyncompform* Fan = M.FindVyncompform("Fan");
  ASSERT_NE(Fan, nullptr);
  Own.Presenter.OnShow = [&](TFieldForm&) {
    auto* Core = dynamic_cast<TFrame*>(Fan->FindComponent("Map1ControlFrame"));
    ASSERT_NE(Core, nullptr);
    dynamic_cast<TStringFld&>(*Core->FindComponent("MapFileNameFld")).SetText("fancore-copy.map");
  };
  ASSERT_TRUE(M.EditComp(*Fan->Owner()));
  Own.Presenter.OnShow = nullptr;
  ASSERT_TRUE(M.SaveNodeChangesExecute());
  const std::string CorePath = "/Components/TVyncomp:Fan/CompForm/INumFld:Map1ControlFrame.MapFileNameFld";
  const std::string DuctPath = "/Components/TVyncomp:Fan/CompForm/INumFld:DuctMapControlFrame.MapFileNameFld";
  ASSERT_TRUE(SeaLevel.FindNodebyIDPath(CorePath, SeaLevel));
  EXPECT_FALSE(SeaLevel.FindNodebyIDPath(DuctPath, SeaLevel));
  // A design point at the configuration, then a new steady-state case starts from it.
  M.SetSimerror(seNone);
  M.RunDesignActionExecute();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  Own.Messages->QueueInput(true, "Kid");
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  const TVynXmlNode Kid = M.GetFocusedXmlNode();
  ASSERT_EQ(Kid.Parent(), SeaLevel);
  M.EditCaseType(Kid, "Steady-State");
  ASSERT_EQ(M.GetCaseType(), ctpSteadyState);
  EXPECT_EQ(FanMapFile(M, "Map1ControlFrame"), "fancore-copy.map");
  EXPECT_EQ(FanMapFile(M, "DuctMapControlFrame"), Duct);
  EXPECT_FALSE(Kid.FindNodebyIDPath(CorePath, Kid));
  EXPECT_FALSE(Kid.FindNodebyIDPath(DuctPath, Kid));
  // Shown again, the case has the same maps.
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(Kid)) << M.LastLoadError;
  EXPECT_EQ(FanMapFile(M, "Map1ControlFrame"), "fancore-copy.map");
  EXPECT_EQ(FanMapFile(M, "DuctMapControlFrame"), Duct);
}

}  // namespace
}  // namespace vyn::apptest
