// Case controls dropped into a case and deleted again: the other components keep what the project
// stores. Over every case control the palette offers and every case of every example project, the
// saved file differs from the one opened in the dropped component alone, and after the delete in
// nothing. A project whose interface row lost its field choice fails its run naming the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/casectrl.h"
#include "model/modelform.h"
#include "model/project/cfgwalk.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

// What a project file stores, part by part: each component of each node (by the node's path and
// the component's ID) and each other element a node holds directly. The moments of writing, the
// node's change log and its component count are no stored values of a component.
using TStoredParts = std::map<std::string, std::string>;

TStoredParts StoredParts(const std::string& Text) {
  pugi::xml_document Doc;
  EXPECT_TRUE(Doc.load_string(Text.c_str()));
  TStoredParts Parts;
  const auto Print = [](const pugi::xml_node& N) {
    std::ostringstream S;
    N.print(S, "", pugi::format_raw);
    return S.str();
  };
  const auto Walk = [&](const auto& Self, const pugi::xml_node& Node, const std::string& Path) -> void {
    for (const pugi::xml_node& C : Node.children()) {
      if (C.type() != pugi::node_element) continue;
      const std::string Name = C.name();
      if (Name == "Config" || Name == "Case" || Name == "ReferenceModel") {
        Self(Self, C, Path + "/" + Name + ":" + C.attribute("ID").value());
      } else if (Name == "Components") {
        for (const pugi::xml_node& P : C.children("TVyncomp"))
          Parts[Path + "/" + P.attribute("ID").value()] = Print(P);
      } else if (Name != "WriteDateTime" && Name != "Log" && Name != "NrOfModelComponents") {
        std::string& Part = Parts[Path + "/" + Name];
        Part += Print(C);
      }
    }
  };
  Walk(Walk, Doc.document_element(), "");
  return Parts;
}

// The parts that differ, one a line: changed, gone or new.
std::string Changed(const TStoredParts& Before, const TStoredParts& After) {
  std::string D;
  for (const auto& [Key, Text] : Before) {
    const auto It = After.find(Key);
    if (It == After.end())
      D += "\n  gone: " + Key;
    else if (It->second != Text)
      D += "\n  changed: " + Key + ", " + FirstDifference(Text, It->second, "before", "after");
  }
  for (const auto& [Key, Text] : After)
    if (!Before.count(Key)) D += "\n  new: " + Key;
  return D;
}

// Every form class the palette offers for placement that makes a case control.
std::vector<std::string> OfferedCaseControls() {
  std::vector<std::string> Classes;
  for (const std::string& Name : VyncompformRegistry().Names()) {
    const TVyncomp* Panel = ComponentPalette().FindPanel(Name);
    if (IsBaseFormClass(Name) || !Panel || !Panel->Visible) continue;
    TModelform Scratch;
    const TVyncomp& P = PlacePaletteComponent(Scratch, Name, "X", 0, 0);
    if (dynamic_cast<ICaseControlForm*>(P.Compform())) Classes.push_back(Name);
  }
  return Classes;
}

// A person who keeps the data a drop offers to delete (the series tables a case control makes
// unused): the drop is then given up, and the file stays as it was.
class TKeepingData : public THeadlessMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int HelpCtx) override {
    const int Default = THeadlessMessageService::MessageDlg(Text, Kind, Buttons, HelpCtx);
    return Text.find("unused series/transient input data") != std::string::npos ? mrCancel : Default;
  }
};

class CaseControlDrop : public TRunFixture {};

TEST_F(CaseControlDrop, LeavesEveryOtherComponentAsStoredAndItsDeleteLeavesTheFileAsItWas) {
  TKeepingData Person;
  struct TAttended {
    IMessageService* Previous = &MessageService();
    explicit TAttended(IMessageService& S) { SetMessageService(&S); }
    ~TAttended() { SetMessageService(Previous); }
  } Attended(Person);
  const std::vector<std::string> Classes = OfferedCaseControls();
  ASSERT_GE(Classes.size(), 3u);  // manual, loop, Monte Carlo at least
  std::vector<fs::path> Files;
  for (const auto& E : fs::directory_iterator(Examples))
    if (E.path().extension() == ".xml") Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  ASSERT_FALSE(Files.empty());
  int Dropped = 0;
  for (const fs::path& Example : Files) {
    SCOPED_TRACE(Example.filename().string());
    const fs::path File = Own.Dir / Example.filename();
    fs::copy_file(Example, File, fs::copy_options::overwrite_existing);
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const std::vector<TVynXmlNode> Cases = CaseNodes(M);
    // The file as it stands on the case, saved before anything is dropped.
    for (const TVynXmlNode& Case : Cases) {
      SCOPED_TRACE("case " + Case.AttributeByName("ID"));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      const TStoredParts Before = StoredParts(ReadFile(File));
      for (const std::string& Class : Classes) {
        SCOPED_TRACE(Class);
        TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel(Class), 600, 600);
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        if (!P) {  // refused here (one of its kind only, not in this kind of case, data kept)
          EXPECT_EQ(Changed(Before, StoredParts(ReadFile(File))), "") << "refused";
          continue;
        }
        ++Dropped;
        TStoredParts After = StoredParts(ReadFile(File));
        std::string NewKey;
        for (const auto& [Key, Text] : After)
          if (!Before.count(Key)) NewKey = Key;
        EXPECT_FALSE(NewKey.empty()) << "the dropped component is stored";
        After.erase(NewKey);
        EXPECT_EQ(Changed(Before, After), "") << "dropped";

        M.SelectComp(*P, false);
        M.DeleteSelectedComps(false);
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        EXPECT_EQ(Changed(Before, StoredParts(ReadFile(File))), "") << "deleted again";
      }
    }
  }
  EXPECT_GT(Dropped, 20);
}

// Each offered case control dropped into a series case (where each may stand; one at a time, as
// a case holds one) and saved: the project opens again on that case with nothing refused, the
// control's rows without a choice included.
TEST_F(CaseControlDrop, ADroppedCaseControlIsStoredAsTheProjectReadsItBack) {
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "Series"));
  for (const std::string& Class : OfferedCaseControls()) {
    SCOPED_TRACE(Class);
    TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel(Class), 600, 600);
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    Own.Messages->Clear();
    TModelform Reopened;
    ASSERT_TRUE(Reopened.OpenProjectFile(File.string())) << Reopened.LastLoadError;
    ASSERT_TRUE(SelectCase(Reopened, "Series"));
    EXPECT_FALSE(Said(*Own.Messages, "refused"));
    M.SelectComp(*P, false);
    M.DeleteSelectedComps(false);
  }
}

// Every offered case control dropped into every kind of case of the turbojet (design, design
// series, steady state, steady-state series, transient, and the steady-state case its linear
// model is made in), each case first without a case control of its own: taken only where it
// runs, without an error box; elsewhere refused by one error naming the control and the case
// type, before anything is asked or deleted (the transient case keeps its input table, the
// saved file stays as it was).
TEST_F(CaseControlDrop, ACaseControlIsTakenOnlyWhereItRuns) {
  const struct {
    const char* Case;
    const char* Type;
  } Cases[] = {{"DP", "Design"},        {"DPseries", "Design Series"}, {"SS", "Steady-State"},
               {"Series", "St.St. Series"}, {"TR", "Transient"},         {"Linear", "Steady-State"}};
  const std::vector<std::string> Everywhere = {"Design", "Design Series", "Steady-State", "St.St. Series",
                                               "Transient"};
  // Where each class runs, and the name its refusal gives it.
  const std::map<std::string, std::pair<std::vector<std::string>, std::string>> RunsIn = {
      {"TManualCaseCtrlForm", {Everywhere, ""}},
      {"TAPIInterfaceCompForm", {Everywhere, ""}},
      {"TLoopCaseCtrlForm", {{"Design Series", "St.St. Series", "Transient"}, "Loop case control"}},
      {"TMonteCarloSeriesCaseCtrlForm",
       {{"Design Series", "St.St. Series"}, "Monte Carlo Case Input Control"}},
  };
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  int Refused = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    ASSERT_TRUE(SelectCase(M, C.Case));
    ASSERT_EQ(CaseSelectStrings[M.GetCaseType()], C.Type);
    std::vector<TVyncomp*> CaseCtrls;
    for (const auto& P : M.ModelBox())
      if (dynamic_cast<ICaseControlForm*>(P->Compform())) CaseCtrls.push_back(P.get());
    for (TVyncomp* P : CaseCtrls) {
      M.SelectComp(*P, false);
      M.DeleteSelectedComps(false);
    }
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    TStoredParts Before = StoredParts(ReadFile(File));
    for (const std::string& Class : OfferedCaseControls()) {
      SCOPED_TRACE(Class);
      ASSERT_TRUE(RunsIn.count(Class)) << "a case control the test does not know";
      const auto& [Types, Name] = RunsIn.at(Class);
      const bool Runs = std::find(Types.begin(), Types.end(), C.Type) != Types.end();
      Own.Messages->Clear();
      TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel(Class), 600, 600);
      EXPECT_EQ(P != nullptr, Runs);
      const std::vector<TMessageRecord> Told = Own.Messages->Messages();
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      if (!P) {
        ++Refused;
        ASSERT_EQ(Told.size(), 1u) << "refused at once, nothing asked";
        EXPECT_EQ(Told[0].Kind, TMsgDlgType::mtError);
        EXPECT_EQ(Told[0].Text.rfind("Cannot add " + Name + " to a ", 0), 0u) << Told[0].Text;
        EXPECT_NE(Told[0].Text.find("Case type: " + std::string(C.Type) + "."), std::string::npos)
            << Told[0].Text;
        EXPECT_EQ(Changed(Before, StoredParts(ReadFile(File))), "") << "refused";
        continue;
      }
      for (const TMessageRecord& R : Told) EXPECT_NE(R.Kind, TMsgDlgType::mtError) << R.Text;
      M.SelectComp(*P, false);
      M.DeleteSelectedComps(false);
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      Before = StoredParts(ReadFile(File));
    }
  }
  EXPECT_EQ(Refused, 4 + 3);  // Monte Carlo: DP, SS, TR, Linear; loop: DP, SS, Linear
}

// Case SS of the turbojet with its interface component's input row as a faulty drop once left
// it: the component kept, the field's cells emptied. The run (F9) fails and says which row of
// which component.
TEST_F(CaseControlDrop, AnInterfaceRowThatLostItsFieldFailsTheRunNamingIt) {
  std::string Text = ReadFile(Examples / "turbojet.xml");
  const std::string Row = "<Row1>1;Ambient Conditions;Mach;0;Mach;[-];TRUE;Mach</Row1>";
  const std::size_t At = Text.find(Row);
  ASSERT_NE(At, std::string::npos);
  Text.replace(At, Row.size(), "<Row1>1;Ambient Conditions;;;;;TRUE;Mach</Row1>");
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(Own.Write("turbojet.xml", Text))) << M.LastLoadError;
  ASSERT_TRUE(SelectCase(M, "SS"));
  EXPECT_FALSE(Said(*Own.Messages, "refused"));
  EXPECT_FALSE(M.RunSimulationExecute(false, false, false, false));
  EXPECT_TRUE(Said(*Own.Messages, "No input parameter specified for component 'Ambient Conditions'\r\n"
                                  "in case control 'API'!\r\n(input row 1)"));
}

}  // namespace
}  // namespace vyn::apptest
