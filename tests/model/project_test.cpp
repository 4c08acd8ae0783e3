// Projects: the fixture project written through the tree operations loads headless into a new
// model, every node shows the reference model with the differences stored on its way applied,
// children store only their differences, and malformed projects are refused whole (a project
// holding a blank or repeated component name is none: it opens, the component named anew).
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "model/options/flycon.h"
#include "model/options/projectoptions.h"
#include "model/project/compnames.h"
#include "model/project/exampleproject.h"
#include "model/project/loadedvalues.h"
#include "model/options/runoptions.h"
#include "projectfixture.h"
#include "tests/common/fifo.h"

namespace vyn::modeltest {
namespace {

// The fixture project's text, built once.
const std::string& FixtureText() {
  static const std::string Text = [] {
    TProjectModel B;
    B.BuildProject();
    return B.M.ProjectXmlDoc.SaveToString();
  }();
  return Text;
}

// The fixture project read into a model of its own.
struct TLoaded {
  TProjectModel P;
  TLoaded() {
    if (!P.M.OpenProjectText(FixtureText(), "fixture.mxl")) throw std::logic_error(P.M.LastLoadError);
  }
};

TEST(Project, FixtureLoadsHeadlessWithEveryOverlay) {
  TLoaded L;
  TProjectModel& P = L.P;
  TModelform& M = P.M;
  ASSERT_EQ(M.GetFocusedXmlNode(), M.RefModelNode());
  EXPECT_EQ(M.LastLoadedXmlNode, M.RefModelNode());
  EXPECT_FALSE(M.Modified);

  // The reference model: positions, links through the line link, notes with their line breaks.
  ASSERT_EQ(M.ModelBox().size(), 5u);
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 10);
  EXPECT_EQ(P.Form("Duct").Value->Value(), 1);
  TVyncomp& Duct = *P.Form("Duct").Owner();
  EXPECT_EQ(Duct.Left, 70);
  EXPECT_EQ(Duct.Cin1, P.Form("Inlet").Owner());
  EXPECT_EQ(Duct.Cout1, P.Form("Nozzle").Owner());
  EXPECT_EQ(Duct.LinkStationNr(ltOut1), 3);
  EXPECT_EQ(M.ConfCaseNotesMemo, "first line\r\nsecond line");
  EXPECT_EQ(M.ModelDescriptionEdit, "The reference");
  EXPECT_TRUE(P.Form("Ctrl").Owner()->Visible);

  struct TNode {
    const char* ID;
    double Wdes, Value;
    TCaseType Type;
  };
  const TNode Nodes[] = {{"Hot", 20, 1, ctpNone},          {"DP", 20, 1, ctpDesign},
                         {"DPS", 20, 1, ctpDesSeries},     {"SS", 20, 5, ctpSteadyState},
                         {"SS_sub", 20, 6, ctpSteadyState}, {"SSS", 20, 1, ctpStStSeries},
                         {"TR", 20, 1, ctpTransient},      {"Extra", 10, 1, ctpNone}};
  for (const TNode& N : Nodes) {
    SCOPED_TRACE(N.ID);
    const TVynXmlNode Node = P.Find(N.ID == std::string("Hot") || N.ID == std::string("Extra")
                                        ? "Config"
                                        : "Case",
                                    N.ID);
    ASSERT_TRUE(M.SelectXmlNode(Node)) << M.LastLoadError;
    EXPECT_EQ(M.LastLoadedXmlNode, Node);
    EXPECT_EQ(P.Form("Duct").Wdes->Value(), N.Wdes);
    EXPECT_EQ(P.Form("Duct").Value->Value(), N.Value);
    EXPECT_EQ(M.GetCaseType(), N.Type);
    // Cases inherit the layout: linked components are where the configuration put them.
    EXPECT_EQ(P.Form("Duct").Owner()->Left, 70);
    EXPECT_EQ(P.Form("Duct").Owner()->Cout1, P.Form("Nozzle").Owner());
    EXPECT_EQ(M.FindVyncompform("Extra1") != nullptr, N.ID == std::string("Extra"));
    EXPECT_EQ(P.Form("Ctrl").Owner()->Visible, N.ID != std::string("Extra"));
    // Notes come from the node itself.
    EXPECT_EQ(M.ConfCaseNotesMemo, "");
  }
  // Back to the reference model: the added component goes, the hidden one shows again.
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  EXPECT_EQ(M.FindVyncompform("Extra1"), nullptr);
  EXPECT_TRUE(P.Form("Ctrl").Owner()->Visible);
  EXPECT_EQ(P.Form("Ctrl").Owner()->Left, 0);
  EXPECT_EQ(M.ModelBox().size(), 5u);
}

TEST(Project, ChildrenStoreOnlyTheirDifferences) {
  TLoaded L;
  const TProjectModel& P = L.P;
  const auto Fld = [](const TVynXmlNode& Node, const char* Comp, const char* Field) {
    return Node.FindNodebyIDPath(std::string("/Components/TVyncomp:") + Comp +
                                     "/CompForm/INumFld:" + Field,
                                 Node);
  };
  const TVynXmlNode Hot = P.Find("Config", "Hot"), SS = P.Find("Case", "SS"),
                    DP = P.Find("Case", "DP"), Extra = P.Find("Config", "Extra");
  EXPECT_TRUE(Fld(Hot, "Duct", "Wdes"));
  EXPECT_FALSE(Fld(Hot, "Duct", "Value"));
  EXPECT_FALSE(Fld(Hot, "Inlet", "Wdes"));
  EXPECT_TRUE(Fld(SS, "Duct", "Value"));
  EXPECT_FALSE(Fld(SS, "Duct", "Wdes"));
  // A case stores no place for linked components.
  EXPECT_FALSE(SS.FindNodebyIDPath("/Components/TVyncomp:Duct/Left", SS));
  // A case never saved holds its log only.
  ASSERT_EQ(DP.ElementCount(), 1);
  EXPECT_TRUE(DP.NodeByName("Log"));
  // A saved child keeps the lock field of its general options, whatever it equals.
  const TXmlNode Gen = SS.FindNodebyIDPath("/Options/GenOptions", SS);
  ASSERT_TRUE(Gen);
  ASSERT_EQ(Gen.ElementCount(), 1);
  EXPECT_EQ(Gen.Elements()[0].AttributeByName("ID"), "ReadOnlyCheckFld");
  // The configuration that hides a component keeps it, marked and moved away.
  const TVynXmlNode Ctrl = Extra.FindNodebyIDPath("/Components/TVyncomp:Ctrl", Extra);
  ASSERT_TRUE(Ctrl);
  EXPECT_EQ(Ctrl.AttributeByName("Deleted"), "TRUE");
  EXPECT_EQ(Ctrl.ReadInteger("Left"), -100);
  EXPECT_TRUE(Extra.FindNodebyIDPath("/Components/TVyncomp:Extra1/CompForm", Extra));
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

std::string Replaced(std::string S, const std::string& From, const std::string& To) {
  const std::size_t i = S.find(From);
  if (i == std::string::npos) throw std::logic_error("fixture text lacks " + From);
  return S.replace(i, From.size(), To);
}

TEST(Project, MalformedProjectIsRefusedWholeAndChangesNothing) {
  const std::string Duct = R"(<TVyncomp ID="Duct" CompType="ctModelComp" FormClassName="TPjDuct">)";
  struct TCase {
    const char* What;
    std::string Text;
    const char* Named;  // part of the error
  };
  const std::string F = FixtureText();
  const TCase Cases[] = {
      {"not XML", "<Project><ReferenceModel>", ""},
      {"no project", "<Model/>", "\"Model\""},
      {"no reference model", "<Project><Options/></Project>", "\"ReferenceModel\""},
      {"unknown kind", Replaced(F, Duct, R"(<TVyncomp ID="Duct" CompType="ctGear">)"),
       "Illegal Comptype \"ctGear\""},
      {"position", Replaced(F, "<Left>70</Left>", "<Left>seventy</Left>"), "\"seventy\""},
      {"station", Replaced(F, "<Station>3</Station>", "<Station>NaN</Station>"), "station number"},
      {"deleted mark", Replaced(F, R"(Deleted="TRUE")", R"(Deleted="perhaps")"), "\"perhaps\""},
      {"deep in a case",
       Replaced(F, R"(<Case ID="SS" Mode="Steady-State">)",
                R"(<Case ID="SS" Mode="Steady-State"><Components><TVyncomp ID="X" )"
                R"(CompType="ctNoLink"><Top>1e99</Top></TVyncomp></Components>)"),
       "Case \"SS\""},
  };
  TLoaded L;
  TModelform& M = L.P.M;
  const std::string Before = M.ProjectXmlDoc.SaveToString();
  const TVynXmlNode Loaded = M.LastLoadedXmlNode;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_FALSE(M.OpenProjectText(C.Text, "bad.mxl"));
    EXPECT_NE(M.LastLoadError.find("bad.mxl"), std::string::npos) << M.LastLoadError;
    EXPECT_NE(M.LastLoadError.find(C.Named), std::string::npos) << M.LastLoadError;
    EXPECT_EQ(M.ProjectXmlDoc.SaveToString(), Before);
    EXPECT_EQ(M.LastLoadedXmlNode, Loaded);
    EXPECT_EQ(L.P.Form("Duct").Wdes->Value(), 10);
  }
}

// A component stored without a name, or a second one of a name in a node (as earlier versions
// could save them), is no malformed project: it opens, that component named anew (the name of a
// second one with a number appended), the load saying so, and every other component as stored.
TEST(Project, ComponentWithoutNameOrStoredTwiceOpensNamedAnew) {
  const std::string Duct = R"(<TVyncomp ID="Duct" CompType="ctModelComp" FormClassName="TPjDuct">)";
  const std::string F = FixtureText();
  struct TCase {
    const char* What;
    std::string Text;
    const char* Said;
    std::size_t Components;
  };
  const TCase Cases[] = {
      {"component without ID",
       Replaced(F, Duct, R"(<TVyncomp CompType="ctModelComp" FormClassName="TPjDuct">)"),
       "Reference Model: \"\" (TPjDuct) is now \"", 5},
      // The element added before the duct's, empty, is a duct of its own.
      {"stored twice", Replaced(F, Duct, Duct + "</TVyncomp>" + Duct),
       "Reference Model: \"Duct\" (TPjDuct) is now \"Duct1\"", 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(C.Text, "earlier.mxl")) << P.M.LastLoadError;
    std::vector<std::string> Renamings;
    for (const TMessageRecord& R : (*P.Msgs).Messages())
      if (R.Text.find("named anew") != std::string::npos) Renamings.push_back(R.Text);
    ASSERT_EQ(Renamings.size(), 1u);
    EXPECT_NE(Renamings[0].find(C.Said), std::string::npos) << Renamings[0];
    EXPECT_EQ(ModelComponentNamesProblem(P.M), "");
    EXPECT_EQ(P.M.ModelBox().size(), C.Components);
    for (const char* Name : {"Inlet", "Nozzle", "Ctrl"}) EXPECT_NO_THROW(P.Form(Name)) << Name;
  }
}

// A project name that stands for a FIFO is refused at once, naming it: reading one waited for a
// writer that never came.
TEST(Project, FifoAsProjectFileIsRefusedAtOnce) {
  namespace fs = std::filesystem;
  const test::TUnwrittenFifo Fifo(fs::temp_directory_path() /
                                  ("vyn_project_fifo_" + std::to_string(::getpid()) + ".mxl"));
  ASSERT_TRUE(Fifo.Made());
  TProjectModel P;
  EXPECT_FALSE(P.M.OpenProjectFile(Fifo.Path().string()));
  EXPECT_NE(P.M.LastLoadError.find(Fifo.Path().string() + "\" is no regular file but a FIFO"), std::string::npos)
      << P.M.LastLoadError;
}

TEST(Project, MalformedNodeKeepsTheLoadedModelAndFocus) {
  TLoaded L;
  TModelform& M = L.P.M;
  const TVynXmlNode Hot = L.P.Find("Config", "Hot");
  TXmlNode Bad = Hot.NodeByName("Components").NodeNew("TVyncomp");
  Bad.SetAttribute("ID", "Gear");
  Bad.SetAttribute("CompType", "ctGear");
  EXPECT_FALSE(M.SelectXmlNode(Hot));
  EXPECT_NE(M.LastLoadError.find("Configuration \"Hot\""), std::string::npos) << M.LastLoadError;
  EXPECT_NE(M.LastLoadError.find("TVyncomp:Gear"), std::string::npos);
  EXPECT_EQ(M.GetFocusedXmlNode(), M.RefModelNode());
  EXPECT_EQ(M.LastLoadedXmlNode, M.RefModelNode());
  EXPECT_EQ(M.ModelBox().size(), 5u);
  // A case below it cannot load either: its chain holds the node.
  EXPECT_FALSE(M.SelectXmlNode(L.P.Find("Case", "SS")));
}

TEST(Project, UnknownComponentClassIsNeverLoadedHalfway) {
  const std::string Text =
      Replaced(FixtureText(), R"(FormClassName="TPjCtrl">
          <Left>100</Left>)", R"(FormClassName="TPjGear">
          <Left>100</Left>)");
  {  // Unattended: nobody is asked, the element stays, the load fails and the node is not taken:
     // the node before stays focused and loaded, and nothing is saved into the failed one.
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(Text));
    const TVynXmlNode Before = P.M.GetFocusedXmlNode();
    const std::size_t Components = P.M.ModelBox().size();
    const TVynXmlNode Extra = P.Find("Config", "Extra");
    // What the failed node holds of its own: the save of the node before may still prune an
    // option the node stores equal to what it now inherits.
    const std::string Stored = Extra.NodeByName("Components").WriteToString(false);
    EXPECT_FALSE(P.M.SelectXmlNode(Extra));
    EXPECT_NE(P.M.LastLoadError.find("Extra1 (class TPjGear)"), std::string::npos);
    EXPECT_EQ(P.M.GetFocusedXmlNode(), Before);
    EXPECT_EQ(P.M.LastLoadedXmlNode, Before);
    EXPECT_EQ(P.M.ModelBox().size(), Components);
    P.M.SetChangeStatus(true, ctInput);
    EXPECT_TRUE(P.M.SaveNodeChangesExecute());
    EXPECT_EQ(Extra.NodeByName("Components").WriteToString(false), Stored);
    // The next node loads whole again.
    EXPECT_TRUE(P.M.SelectXmlNode(P.M.RefModelNode())) << P.M.LastLoadError;
    EXPECT_EQ(P.M.ModelBox().size(), 5u);
  }
  {  // Somebody answers Yes: the component is deleted from the configuration.
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(Text));
    TAttended A;
    A.Service.QueueAnswer(mrYes);
    const TVynXmlNode Extra = P.Find("Config", "Extra");
    EXPECT_TRUE(P.M.SelectXmlNode(Extra)) << P.M.LastLoadError;
    EXPECT_EQ(MessagesContaining(A.Service, "Cannot load component Extra1 of class TPjGear"), 1);
    EXPECT_FALSE(Extra.FindNodebyIDPath("/Components/TVyncomp:Extra1", Extra));
    EXPECT_EQ(P.M.ModelBox().size(), 5u);
  }
}

TEST(Project, LeavingAModifiedNode) {
  TLoaded L;
  TProjectModel& P = L.P;
  TModelform& M = P.M;
  const TVynXmlNode Hot = P.Find("Config", "Hot"), SS = P.Find("Case", "SS"),
                    DP = P.Find("Case", "DP");
  M.ProjectOptions->AutoCaseSaveCheckFld->SetChecked(true);
  ASSERT_TRUE(M.Options.AutoCaseSave);

  // A case is saved silently.
  ASSERT_TRUE(M.SelectXmlNode(SS));
  P.SetValue("Duct", false, 7);
  P.Msgs->Clear();
  ASSERT_TRUE(M.SelectXmlNode(DP));
  EXPECT_EQ(MessagesContaining(*P.Msgs, "changes?"), 0);
  EXPECT_FALSE(M.Modified);
  ASSERT_TRUE(M.SelectXmlNode(SS));
  EXPECT_EQ(P.Form("Duct").Value->Value(), 7);

  // A configuration asks, naming its kind and ID; Cancel stays, No drops the changes.
  ASSERT_TRUE(M.SelectXmlNode(Hot));
  P.SetValue("Duct", true, 30);
  P.Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(M.SelectXmlNode(SS));
  EXPECT_EQ(MessagesContaining(*P.Msgs, "Save Configuration \"Hot\" changes?"), 1);
  EXPECT_EQ(M.GetFocusedXmlNode(), Hot);
  EXPECT_TRUE(M.Modified);
  P.Msgs->QueueAnswer(mrNo);
  ASSERT_TRUE(M.SelectXmlNode(SS));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 20);

  // A save that fails (the node is locked) keeps the changes, the flag and the focus, and says so.
  M.ReadOnlyActionExecute(true);
  ASSERT_TRUE(M.FocusedCfgReadOnly());
  P.SetValue("Duct", false, 8);
  const std::string Doc = M.ProjectXmlDoc.SaveToString();
  P.Msgs->Clear();
  EXPECT_FALSE(M.SelectXmlNode(DP));
  EXPECT_TRUE(M.Modified);
  EXPECT_EQ(M.GetFocusedXmlNode(), SS);
  EXPECT_EQ(P.Form("Duct").Value->Value(), 8);
  EXPECT_EQ(MessagesContaining(*P.Msgs, "could not be saved and are kept"), 1);
  EXPECT_EQ(M.ProjectXmlDoc.SaveToString(), Doc);
  // Answering Yes to the question fails the same way.
  M.ProjectOptions->AutoCaseSaveCheckFld->SetChecked(false);
  P.Msgs->QueueAnswer(mrYes);
  EXPECT_FALSE(M.SelectXmlNode(DP));
  EXPECT_TRUE(M.Modified);
}

TEST(Project, ReloadsAndPartialReads) {
  TLoaded L;
  TProjectModel& P = L.P;
  TModelform& M = P.M;
  bool Aborted = false;
  // The loaded node again: nothing happens, unless a reload is asked for.
  P.SetValue("Duct", true, 99);
  EXPECT_FALSE(M.LoadModelDataFromTreeNode(M.RefModelNode(), Aborted));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 99);
  EXPECT_TRUE(M.LoadModelDataFromTreeNode(M.RefModelNode(), Aborted, nullptr, true));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 10);

  // One component: the others, the options and the notes keep what they hold.
  P.SetValue("Duct", true, 99);
  P.SetValue("Inlet", true, 98);
  M.ConfCaseNotesMemo = "edited";
  EXPECT_TRUE(M.LoadModelDataFromTreeNode(M.RefModelNode(), Aborted, nullptr, true, 0, "Duct"));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 10);
  EXPECT_EQ(P.Form("Inlet").Wdes->Value(), 98);
  EXPECT_EQ(M.ConfCaseNotesMemo, "edited");

  // One option set: no component, notes or other set.
  const double Acrcy = M.Options.IterOptions.Acrcy;
  auto* AcrcyFld = dynamic_cast<TNumFld*>(M.IterOptions->FindNumFld("Acrcy"));
  ASSERT_NE(AcrcyFld, nullptr);
  AcrcyFld->SetValue(Acrcy * 2);
  EXPECT_TRUE(M.LoadModelDataFromTreeNode(M.RefModelNode(), Aborted, nullptr, true,
                                          CfgReadSet(crcIterOptions)));
  EXPECT_EQ(AcrcyFld->Value(), Acrcy);
  EXPECT_EQ(P.Form("Inlet").Wdes->Value(), 98);
  EXPECT_EQ(M.ConfCaseNotesMemo, "edited");

  // The project options node: no model node on its way, so the panel is emptied.
  const TVynXmlNode Options(M.ProjectXmlDoc.Root().NodeByName("Options"));
  ASSERT_TRUE(TModelform::IsCfgNode(Options));
  M.Modified = false;
  EXPECT_TRUE(M.SelectXmlNode(Options));
  EXPECT_TRUE(M.ModelBox().empty());
  // The root never takes the focus.
  EXPECT_FALSE(M.SelectXmlNode(TVynXmlNode(M.ProjectXmlDoc.Root())));
  EXPECT_EQ(M.GetFocusedXmlNode(), Options);
}

TEST(Project, CancelledLoadIsNoNodesModel) {
  TLoaded L;
  TModelform& M = L.P.M;
  TProgressBox Box;
  Box.ExitLoop = true;  // the user pressed Cancel
  bool Aborted = false;
  EXPECT_FALSE(M.LoadModelDataFromTreeNode(L.P.Find("Case", "SS"), Aborted, &Box));
  EXPECT_TRUE(Aborted);
  EXPECT_FALSE(M.LastLoadedXmlNode);
  EXPECT_FALSE(M.ModelBox().empty());
  M.SetFocusedXmlNode(L.P.Find("Case", "SS"));
  const std::string Doc = M.ProjectXmlDoc.SaveToString();
  M.SetChangeStatus(true, ctInput);
  EXPECT_FALSE(M.SaveCfg());
  EXPECT_EQ(M.ProjectXmlDoc.SaveToString(), Doc);
}

TEST(Project, OtherVersionRewritesTheReferenceModelOnce) {
  const std::string Old = Replaced(FixtureText(), "<Vynversion>11.0.0</Vynversion>",
                                   "<Vynversion>Vyn 10.2.0.1</Vynversion>");
  const std::string Line = "Updated to Vyn version 11.0.0";
  {  // Loading the reference model itself: the line is in its log memo and stored with it.
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(Old));
    ASSERT_FALSE(P.M.LogMemo.empty());
    EXPECT_NE(P.M.LogMemo.front().find(Line), std::string::npos);
    EXPECT_NE(P.M.RefModelNode().ReadString("Log").find(Line), std::string::npos);
    EXPECT_EQ(P.M.ProjectFileVynversion, "11.0.0");
  }
  {  // Loading a case: the reference model keeps its own notes and description.
    const std::string AtCase = Replaced(
        Old, "</Project>",
        "<ProjectTreeView><LastNodeIndexPath>" + [] {
          TLoaded L;
          return L.P.Find("Case", "SS").GetIndexPath();
        }() + "</LastNodeIndexPath></ProjectTreeView></Project>");
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(AtCase)) << P.M.LastLoadError;
    ASSERT_EQ(P.M.GetFocusedXmlNode(), P.Find("Case", "SS"));
    const TVynXmlNode Ref = P.M.RefModelNode();
    EXPECT_EQ(Ref.ReadString("Description"), "The reference");
    EXPECT_EQ(DecodeXmlLineBreaks(Ref.ReadString("Notes")), "first line\r\nsecond line");
    EXPECT_NE(Ref.ReadString("Log").find(Line), std::string::npos);
    EXPECT_TRUE(P.M.LogMemo.empty() || P.M.LogMemo.front().find(Line) == std::string::npos);
    ASSERT_TRUE(P.M.SelectXmlNode(Ref));
    const std::string Log = Ref.ReadString("Log");
    EXPECT_EQ(Log.find(Line), Log.rfind(Line));  // once
  }
  {  // An empty reference model gets no line.
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(
        "<Project><Vynversion>Vyn 9.0</Vynversion><ReferenceModel/></Project>"));
    EXPECT_TRUE(P.M.LogMemo.empty());
  }
}

// The node a project was saved on is found again by its elements alone: a project without the
// optional XML declaration, or with comments before the root or between elements, opens on it
// too (they moved the stored path's steps, and the reference model was opened instead).
TEST(Project, SavedNodeOpensWhateverStandsBesideTheElements) {
  const std::string Path = TLoaded().P.Find("Case", "SS").GetIndexPath();
  const std::string Saved = Replaced(
      FixtureText(), "</Project>",
      "<ProjectTreeView><LastNodeIndexPath>" + Path + "</LastNodeIndexPath></ProjectTreeView></Project>");
  ASSERT_EQ(Saved.rfind("<?xml", 0), 0u);
  const std::string Bare = Saved.substr(Saved.find("?>") + 2);
  const std::size_t RootEnd = Saved.find('>', Saved.find("<Project")) + 1;
  const std::size_t RefStart = Saved.find("<ReferenceModel");
  const std::size_t RefEnd = Saved.find('>', RefStart) + 1;
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"as written", Saved},
      {"no declaration", Bare},
      {"comment before the root", "<!-- by hand -->\n" + Bare},
      {"comment in the root", Saved.substr(0, RootEnd) + "<!-- c -->" + Saved.substr(RootEnd)},
      {"comment in the reference model",
       Saved.substr(0, RefEnd) + "<!-- c --><?pi x?>" + Saved.substr(RefEnd)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProjectModel P;
    ASSERT_TRUE(P.M.OpenProjectText(C.Text, "fixture.mxl")) << P.M.LastLoadError;
    EXPECT_EQ(P.M.GetFocusedXmlNode(), P.Find("Case", "SS"));
    EXPECT_EQ(P.M.LastLoadedXmlNode, P.Find("Case", "SS"));
  }
}

// A save whose write fails half-way (a component after the one edited cannot write its data)
// leaves the project document as it was, the configurations and cases below included, logs
// nothing, and keeps the change to be saved again.
TEST(Project, AFailedSaveLeavesTheProjectAsItWas) {
  TProjectModel B;
  B.BuildProject();
  TModelform& M = B.M;
  std::vector<std::string> Session;
  M.OnSessionEvent = [&](const std::string& Line) { Session.push_back(Line); };
  const TVynXmlNode Hot = B.Find("Config", "Hot");
  B.Select(Hot);
  B.SetValue("Duct", false, 7);  // SS and SS_sub hold values of their own: offered to them
  const std::string Before = M.ProjectXmlDoc.SaveToString();
  const bool ProjectModified = M.ProjectModified;
  const std::vector<std::string> Log = M.LogMemo;
  Session.clear();
  B.Form("Nozzle").OnWrite = [] { throw std::runtime_error("no room"); };
  EXPECT_THROW(M.SaveCfg(), std::runtime_error);
  EXPECT_EQ(M.ProjectXmlDoc.SaveToString(), Before);
  EXPECT_EQ(M.ProjectModified, ProjectModified);
  EXPECT_TRUE(M.Modified);
  EXPECT_EQ(M.LogMemo, Log);
  EXPECT_TRUE(Session.empty());
  // Saved once the write works: the node stores the edit beside what it stored, nothing more, and
  // its log the one line of the save.
  B.Form("Nozzle").OnWrite = nullptr;
  B.Save();
  ASSERT_EQ(M.LogMemo.size(), Log.size() + 1);
  EXPECT_NE(M.LogMemo.front().find("Changed"), std::string::npos);
  EXPECT_EQ(DecodeXmlLineBreaks(Hot.ReadString("Log")), M.LogMemoText());
  EXPECT_EQ(Session, std::vector<std::string>{"Changed Hot in " + M.Caption});
  const std::string Comp = "/Components/TVyncomp:";
  EXPECT_EQ(XmlTextToFloat(Hot.FindNodebyIDPath(Comp + "Duct/CompForm/INumFld:Value", Hot)
                               .NodeByName("Value")
                               .Value()),
            7);
  EXPECT_TRUE(Hot.FindNodebyIDPath(Comp + "Duct/CompForm/INumFld:Wdes", Hot));
  EXPECT_FALSE(Hot.FindNodebyIDPath(Comp + "Nozzle", Hot));
  EXPECT_FALSE(Hot.FindNodebyIDPath(Comp + "Inlet", Hot));
}

// A form's show that fails while a load derives what the windows show: the model still counts as
// the loaded node's, unchanged, so the next save of that node writes only what the user changed
// (not the whole model, as into a node never loaded).
TEST(Project, AFailedShowAtTheLoadKeepsTheLoadedNode) {
  TProjectModel B;
  B.BuildProject();
  TModelform& M = B.M;
  const TVynXmlNode Hot = B.Find("Config", "Hot");
  B.Form("Inlet").OnFormShow = [&] { M.Modified = M.ProjectModified = true; };
  B.Form("Duct").OnFormShow = [] { throw std::runtime_error("cannot show"); };
  M.ProjectModified = false;
  bool Aborted = false;
  EXPECT_THROW(M.LoadModelDataFromTreeNode(Hot, Aborted), std::runtime_error);
  B.Form("Duct").OnFormShow = B.Form("Inlet").OnFormShow = nullptr;
  EXPECT_FALSE(M.Modified);
  EXPECT_FALSE(M.ProjectModified);
  EXPECT_EQ(M.LoadedValues->Node(), Hot);
  M.SetFocusedXmlNode(Hot);
  B.SetValue("Ctrl", false, 4);
  B.Save();
  const std::string Comp = "/Components/TVyncomp:";
  EXPECT_TRUE(Hot.FindNodebyIDPath(Comp + "Ctrl/CompForm/INumFld:Value", Hot));
  EXPECT_FALSE(Hot.FindNodebyIDPath(Comp + "Inlet", Hot));
  EXPECT_FALSE(Hot.FindNodebyIDPath(Comp + "Duct/CompForm/INumFld:Value", Hot));
}

TEST(Project, RenamedComponentIsRenamedInEveryDescendant) {
  TProjectModel B;
  B.BuildProject();
  TModelform& M = B.M;
  for (const char* Name : {"Pipe", "Tube"}) {  // twice: each rename starts from the stored name
    SCOPED_TRACE(Name);
    B.Form(M, Name == std::string("Pipe") ? "Duct" : "Pipe").SetCompNameText(Name);
    M.SetChangeStatus(true, ctModel);
    B.Save();
    for (const char* Node : {"SS", "SS_sub"}) {
      const TVynXmlNode N = B.Find("Case", Node);
      EXPECT_TRUE(N.FindNodebyIDPath(std::string("/Components/TVyncomp:") + Name, N)) << Node;
    }
    const TVynXmlNode Hot = B.Find("Config", "Hot");
    EXPECT_TRUE(Hot.FindNodebyIDPath(std::string("/Components/TVyncomp:") + Name, Hot));
  }
  B.Select(B.Find("Case", "SS_sub"));
  EXPECT_EQ(B.Form("Tube").Value->Value(), 6);
  EXPECT_EQ(B.Form("Tube").Wdes->Value(), 20);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(ExampleProject, WrittenThroughTheProjectCodeItLoadsAndRuns) {
  namespace fs = std::filesystem;
  const fs::path Folder = fs::temp_directory_path() / ("vyn_example_" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  const std::string File = (Folder / "engine.xml").string();
  TProjectModel P;  // the test palette
  TExampleProject E;
  E.ProjectName = "Engine";
  E.Components = {{"TPjInlet", "Inlet", 0, 0, "", {{ltOut1, 2}}},
                  {"TPjDuct", "Duct", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 3}}},
                  {"TPjNozzle", "Nozzle", 0, 0, "Duct", {{ltIn1, 3}}}};
  E.Values = {{"Duct", "Wdes", 12}, {"Ambient Conditions", "Zpdes", 1000}};
  E.Cases = {{"DP", ctpDesign, {}}, {"SS", ctpSteadyState, {{"Duct", "Value", 3}}}};

  TExampleProject Unknown = E;
  Unknown.Components.push_back({"TPjTurbine", "Turbine", 0, 200, "", {}});
  EXPECT_EQ(MissingExampleClasses(Unknown), std::vector<std::string>{"TPjTurbine"});
  {
    TModelform M;
    EXPECT_NE(WriteExampleProject(M, Unknown, File).find("TPjTurbine"), std::string::npos);
    EXPECT_FALSE(fs::exists(File));
  }
  {
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, E, File), "");
  }
  for (const char* Case : {"DP", "SS"}) {
    TModelform M;
    M.Options.WarnIfNotLinked = false;
    EXPECT_EQ(RunExampleCase(M, File, Case), "") << Case;
    EXPECT_EQ(TProjectModel::Form(M, "Duct").Wdes->Value(), 12);
    EXPECT_EQ(TProjectModel::Form(M, "Duct").Value->Value(), Case == std::string("SS") ? 3 : 0);
    EXPECT_EQ(TProjectModel::Form(M, "Duct").Owner()->Cin1, TProjectModel::Form(M, "Inlet").Owner());
    EXPECT_EQ(TProjectModel::Form(M, "Duct").Owner()->Cout1, TProjectModel::Form(M, "Nozzle").Owner());
    EXPECT_TRUE(M.ComponentsOverlapCheck(false));
    auto* Zp = dynamic_cast<TNumFld*>(M.FlightConditionsForm->FindNumFld("Zpdes"));
    ASSERT_NE(Zp, nullptr);
    EXPECT_EQ(Zp->Value(), 1000);
  }
  fs::remove_all(Folder);
}

}  // namespace
}  // namespace vyn::modeltest
