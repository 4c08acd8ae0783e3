// The project tree's operations on a small project: names, numbers, adding, inserting, deleting,
// renaming, moving, converting and locking nodes; the node logs and the session lines; the case
// and configuration checks; the component palette.
#include <gtest/gtest.h>

#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/vynctrl.h"
#include "projectfixture.h"

namespace vyn::modeltest {
namespace {

// The engine as reference model of a new project, focused.
struct TTree : TProjectModel {
  TTree() {
    PlaceEngine();
    M.SaveProjectToNewXML();
  }
  TVynXmlNode Ref() const { return M.RefModelNode(); }
  std::vector<std::string> ChildIDs(const TXmlNode& Node) const {
    std::vector<std::string> IDs;
    for (int i = 0; i < TModelform::CfgSubNodeCount(Node); ++i)
      IDs.push_back(TModelform::CfgNodeByIndex(Node, i).AttributeByName("ID"));
    return IDs;
  }
  using V = std::vector<std::string>;
};

TEST(ProjectTree, UniqueSubNodeIDs) {
  TXmlDocument Doc;
  Doc.LoadFromString(R"(<Config><Case ID="Case_1"/><Case ID="Case_2"/><Case ID="Run"/>
      <Config ID="Other"/><Case ID="9"/></Config>)");
  const struct {
    const char* Base;
    const char* Expected;
  } Cases[] = {{"Case_1", "Case_3"}, {"Run", "Run1"},   {"Free", "Free"},
               {"Other", "Other"},   {"9", "91"},       {"Case_2", "Case_3"}};
  for (const auto& C : Cases)
    EXPECT_EQ(GetUniqueSubNodeID(Doc.Root(), "Case", C.Base), C.Expected) << C.Base;
  // A suffix too long for a number counts from 0.
  Doc.Root().NodeNew("Case").SetAttribute("ID", "X99999999999999999999");
  EXPECT_EQ(GetUniqueSubNodeID(Doc.Root(), "Case", "X99999999999999999999"), "X1");
}

TEST(ProjectTree, AddingNodes) {
  TTree T;
  TModelform& M = T.M;
  // Names are offered unique, typed blanks become underscores, blanks alone are refused.
  T.AddNode("Cfg A");
  EXPECT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "Cfg_A");
  const TVynXmlNode Cfg = M.GetFocusedXmlNode();
  EXPECT_EQ(M.LastLoadedXmlNode, Cfg);
  ASSERT_EQ(M.LogMemo.size(), 1u);
  EXPECT_NE(M.LogMemo[0].find(" - Created"), std::string::npos);
  EXPECT_NE(Cfg.ReadString("Log").find("Created"), std::string::npos);
  for (const char* ID : {"Case_1", "Case_2"}) {
    T.Select(Cfg);
    T.AddNode(ID, "Design");
  }
  T.Select(Cfg);
  T.Msgs->QueueInput(true, "   ");
  ASSERT_TRUE(M.AddCaseExecute());  // the default answer after the refusal: the proposal
  EXPECT_EQ(MessagesContaining(*T.Msgs, "Invalid Node ID"), 1);
  EXPECT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "Case_3");
  EXPECT_EQ(M.GetFocusedXmlNode().AttributeByName("Mode"), "Select case...");
  // Cancelling the name adds nothing.
  T.Select(Cfg);
  T.Msgs->QueueInput(false, "");
  EXPECT_FALSE(M.AddCaseExecute());
  EXPECT_EQ(T.ChildIDs(Cfg), (TTree::V{"Case_1", "Case_2", "Case_3"}));
  // Cases hold sub-cases, never configurations.
  const TVynXmlNode Case1 = TModelform::CfgNodeByIndex(Cfg, 0);
  T.Select(Case1);
  EXPECT_FALSE(M.AddConfigExecute());
  T.AddNode("Sub", "Transient");
  EXPECT_EQ(TXmlNode(M.GetFocusedXmlNode().Parent()), TXmlNode(Case1));
  // Numbers and names of nodes.
  EXPECT_EQ(TModelform::GetNodeIndex(M.GetFocusedXmlNode()), "1.1.1.1");
  EXPECT_EQ(TModelform::GetNodeIndex(T.Ref()), "1");
  EXPECT_EQ(TModelform::GetNodeIndex(M.ProjectXmlDoc.Root().NodeByName("Options")), "");
  EXPECT_EQ(M.CaseIDforOutput(), "Cfg_A : Sub");
  T.Select(Cfg);
  EXPECT_EQ(M.CaseIDforOutput(), "Cfg_A : ");
  T.Select(T.Ref());
  EXPECT_EQ(M.ConfigName(), "RefModel");
}

TEST(ProjectTree, InsertDeleteRenameMoveConvert) {
  TTree T;
  TModelform& M = T.M;
  TVynXmlNode Ref = T.Ref();
  const TVynXmlNode A = T.AddNode("A");
  T.AddNode("A1", "Design");
  T.Select(Ref);
  // Data children between configurations are skipped by moves and stay in place.
  Ref.NodeNew("Remark");
  const TVynXmlNode B = T.AddNode("B");
  T.Select(A);
  M.MoveDownActionExecute();
  EXPECT_EQ(T.ChildIDs(Ref), (TTree::V{"B", "A"}));
  EXPECT_EQ(Ref.Elements()[Ref.ElementCount() - 2].Name(), "Remark");  // exchanged around it
  M.MoveDownActionExecute();  // last among the nodes: nothing happens
  EXPECT_EQ(T.ChildIDs(Ref), (TTree::V{"B", "A"}));
  M.MoveUpActionExecute();
  EXPECT_EQ(T.ChildIDs(Ref), (TTree::V{"A", "B"}));

  // A configuration inserted between the reference model and its children takes them over.
  T.Select(Ref);
  M.InsertChildConfigBeforeChildrenActionExecute();
  const TVynXmlNode Mid = M.GetFocusedXmlNode();
  EXPECT_EQ(Mid.AttributeByName("ID"), "Config_1");
  EXPECT_EQ(T.ChildIDs(Ref), (TTree::V{"Config_1"}));
  EXPECT_EQ(T.ChildIDs(Mid), (TTree::V{"A", "B"}));
  // A case is never inserted above configurations.
  M.InsertChildCaseBeforeChildrenActionExecute();
  EXPECT_EQ(T.ChildIDs(Mid), (TTree::V{"A", "B"}));

  // Renaming: the name is made unique among the siblings, the node itself included.
  T.Select(B);
  T.Msgs->QueueInput(true, "A");
  M.RenameConfCaseActionExecute();
  EXPECT_EQ(B.AttributeByName("ID"), "A1");
  T.Msgs->QueueInput(true, "A1");
  M.RenameConfCaseActionExecute();
  EXPECT_EQ(B.AttributeByName("ID"), "A2");

  // A case becomes a configuration below a configuration, never below a case.
  const TVynXmlNode A1 = TModelform::CfgNodeByIndex(A, 0);
  T.Select(A1);
  T.AddNode("Deep", "Design");
  const TVynXmlNode Deep = M.GetFocusedXmlNode();
  T.Msgs->Clear();
  M.Case2ConfigActionExecute();
  EXPECT_EQ(MessagesContaining(*T.Msgs, "No 'Configuration'-type parent node found!"), 1);
  EXPECT_EQ(Deep.Name(), "Case");
  T.Select(A1);
  T.Msgs->QueueInput(true, "AsConfig");
  M.Case2ConfigActionExecute();
  EXPECT_EQ(A1.Name(), "Config");
  EXPECT_FALSE(A1.HasAttribute("Mode"));
  EXPECT_EQ(A1.AttributeByName("ID"), "AsConfig");
  EXPECT_EQ(T.ChildIDs(A1), (TTree::V{"Deep"}));

  // Deleting the node whose model is loaded loads its parent.
  T.Select(Deep);
  T.Msgs->QueueAnswer(mrOk);
  EXPECT_TRUE(M.DeleteConfigExecute());
  EXPECT_EQ(M.GetFocusedXmlNode(), A1);
  EXPECT_EQ(M.LastLoadedXmlNode, A1);
  EXPECT_TRUE(T.ChildIDs(A1).empty());
  // The reference model is never deleted.
  T.Select(Ref);
  EXPECT_FALSE(M.DeleteConfigExecute());
  EXPECT_TRUE(M.RefModelNode());
  EXPECT_TRUE(M.ProjectModified);
}

TEST(ProjectTree, ReadOnlyLockBelongsToItsNode) {
  TTree T;
  TModelform& M = T.M;
  const TVynXmlNode Cfg = T.AddNode("Cfg");
  const TVynXmlNode Case = T.AddNode("Case", "Design");
  T.Select(Cfg);
  M.ReadOnlyActionExecute(true);
  EXPECT_TRUE(TModelform::CfgXMLReadOnly(Cfg));
  EXPECT_TRUE(M.FocusedCfgReadOnly());
  EXPECT_FALSE(TModelform::CfgXMLReadOnly(Case));
  // A locked node refuses the write of the model, its child does not.
  T.SetValue("Duct", true, 11);
  EXPECT_FALSE(M.SaveCfg());
  EXPECT_TRUE(M.CheckReadOnlyCfg(Cfg));
  T.Msgs->QueueAnswer(mrNo);
  T.Select(Case);
  EXPECT_FALSE(M.FocusedCfgReadOnly());
  EXPECT_FALSE(M.GenOptions->ReadOnlyCheckFld->Checked());
  T.SetValue("Duct", true, 12);
  EXPECT_TRUE(M.SaveCfg());
}

TEST(ProjectTree, Logs) {
  TTree T;
  TModelform& M = T.M;
  std::vector<std::string> Session;
  M.Caption = "engine.mxl";
  M.OnSessionEvent = [&](const std::string& Line) { Session.push_back(Line); };
  M.AddLogLine("first");
  M.AddLogLine("second");
  ASSERT_EQ(M.LogMemo.size(), 2u);
  EXPECT_NE(M.LogMemo[0].find(" - second"), std::string::npos);
  EXPECT_EQ(Session.back(), "second  in engine.mxl");  // the reference model has no ID
  M.AddSessionLogFileLine(TVynXmlNode(), "Event");
  EXPECT_EQ(Session.back(), "Event unknown in engine.mxl");

  // A stored log takes new lines at its end, on a line of their own.
  const TVynXmlNode Ref = T.Ref();
  TModelform::WriteCfgCaseLogToXml(Ref, "a\r\nb\r\nc\r\n");
  std::string Stored = Ref.ReadString("Log");
  EXPECT_EQ(Stored, "a&#13;&#10;b&#13;&#10;c&#13;&#10;");
  EXPECT_TRUE(Ref.NodeByName("Log").HasAttribute("NoMSND"));
  M.AddLogLineToXml(Ref, "d");
  EXPECT_EQ(DecodeXmlLineBreaks(Ref.ReadString("Log")), "a\r\nb\r\nc\r\nd\r\n");
  TModelform::WriteCfgCaseLogToXml(Ref, "x");
  M.AddLogLineToXml(Ref, "y");
  EXPECT_EQ(DecodeXmlLineBreaks(Ref.ReadString("Log")), "x\r\ny\r\n");
  EXPECT_EQ(Session.back(), "y  in engine.mxl");

  // The memo's text and back.
  M.SetLogMemoText("l1\r\nl2\nl3\r\n");
  EXPECT_EQ(M.LogMemo, (TTree::V{"l1", "l2", "l3"}));
  EXPECT_EQ(M.LogMemoText(), "l1\r\nl2\r\nl3\r\n");

  // The description is written at once, and only when it changed.
  M.ModelDescriptionEdit = "new";
  M.ModelDescriptionEditExit(false);
  EXPECT_EQ(Ref.ReadString("Description"), "");
  M.ModelDescriptionEditExit(true);
  EXPECT_EQ(Ref.ReadString("Description"), "new");
  M.Modified = false;
  M.ConfCaseNotesMemoExit(true);
  EXPECT_TRUE(M.Modified);
}

TEST(ProjectTree, TransientInputSwitches) {
  TTree T;
  TModelform& M = T.M;
  VyncompformRegistry().RegisterClass<TCtrlForm>("TCtrlForm");
  TCheckFld& FlightSwitch = *M.FlightConditionsForm->TransEnable;
  FlightSwitch.SetChecked(false);
  EXPECT_EQ(M.CheckOrSetTransInputState(false, false), 0);
  FlightSwitch.SetChecked(true);
  EXPECT_EQ(M.CheckOrSetTransInputState(false, false), 1);
  TVyncomp& C1 = T.M.AddComponent(std::make_unique<TVyncomp>(&M));
  C1.CompType = ctNoLink;
  C1.Formclassname = "TCtrlForm";
  ASSERT_TRUE(C1.CompformCreate());
  dynamic_cast<TCtrlForm&>(*C1.Compform()).TransEnable().SetChecked(false);
  EXPECT_EQ(M.CheckOrSetTransInputState(false, false), 2);
  EXPECT_EQ(M.CheckOrSetTransInputState(true, true), 1);
  EXPECT_TRUE(dynamic_cast<TCtrlForm&>(*C1.Compform()).TransEnable().Checked());
  EXPECT_EQ(M.OnCheckOrSetTransInputState(false, true), 1);  // what the general options call
}

TEST(ProjectTree, CaseComponentsInConfigurations) {
  TTree T;
  TModelform& M = T.M;
  PlacePaletteComponent(M, "TPjCaseComp", "Load", 0, 200);
  {  // Unattended: nothing is removed.
    M.CheckCaseConfig();
    EXPECT_NE(M.FindVyncompform("Load"), nullptr);
  }
  TAttended A;
  TAttendedMessages& Service = A.Service;
  Service.QueueAnswer(mrNo);
  M.CheckCaseConfig();
  EXPECT_NE(M.FindVyncompform("Load"), nullptr);
  EXPECT_EQ(MessagesContaining(Service, "Case component Nr."), 1);
  Service.QueueAnswer(mrYes);
  M.CheckCaseConfig();
  EXPECT_EQ(M.FindVyncompform("Load"), nullptr);
  // With the environment option the question is not asked.
  PlacePaletteComponent(M, "TPjCaseComp", "Load2", 0, 200);
  M.Options.CaseInputInConfigs = true;
  M.CheckCaseConfig();
  EXPECT_NE(M.FindVyncompform("Load2"), nullptr);
}

TEST(ProjectTree, DeletingComponents) {
  TTree T;
  TModelform& M = T.M;
  const TVynXmlNode Cfg = T.AddNode("Cfg");
  // Inherited from the reference model: refused in the configuration.
  T.Msgs->Clear();
  EXPECT_FALSE(M.DeleteComp(T.Form("Duct").Owner(), true, true));
  EXPECT_EQ(MessagesContaining(*T.Msgs, "Cannot delete gas path components inherited"), 1);
  // A linked component in a case: refused.
  T.AddNode("Case", "Design");
  EXPECT_FALSE(M.DeleteComp(T.Form("Duct").Owner(), true, true));
  EXPECT_EQ(MessagesContaining(*T.Msgs, "Cannot delete Configuration or Linked components from Case."), 1);
  // In the reference model, with a child's own version: deleted after the question, in the
  // child too; unattended it is not deleted at all.
  T.Select(Cfg);
  T.SetValue("Ctrl", true, 3);
  T.Save();
  T.Select(T.Ref());
  EXPECT_FALSE(M.DeleteComp(T.Form("Ctrl").Owner(), false, true));
  {
    TAttended A;
    A.Service.QueueAnswer(mrOk);
    EXPECT_TRUE(M.DeleteComp(T.Form("Ctrl").Owner(), false, true));
  }
  EXPECT_EQ(M.FindVyncompform("Ctrl"), nullptr);
  EXPECT_FALSE(Cfg.FindNodebyIDPath("/Components/TVyncomp:Ctrl", Cfg));
}

TEST(ProjectTree, WriteVeto) {
  TTree T;
  T.AddNode("Cfg");
  T.Form("Nozzle").VetoWrite = true;
  T.SetValue("Duct", true, 5);
  EXPECT_FALSE(T.M.SaveCfg());
  EXPECT_TRUE(T.M.Modified);
  T.Form("Nozzle").VetoWrite = false;
  EXPECT_TRUE(T.M.SaveCfg());
  EXPECT_FALSE(T.M.Modified);
}

TEST(ComponentPalette, StandardPanelsComeFirst) {
  TComponentPalette P;
  const auto Panel = [](const char* Class, int Width) {
    auto C = std::make_unique<TVyncomp>();
    C->Formclassname = Class;
    C->Width = Width;
    return C;
  };
  P.AddPanel(Panel("TLib", 1), "Custom");
  P.AddPanel(Panel("TLib", 2));
  EXPECT_EQ(P.FindPanel("TLib")->Width, 2);
  EXPECT_EQ(P.FindPanel("tlib")->Width, 2);  // found as the class registry finds classes
  P.AddPanel(Panel("TLIB", 3));              // replaces the standard one
  EXPECT_EQ(P.FindPanel("TLib")->Width, 3);
  EXPECT_EQ(P.Count(), 2u);
  P.RemoveLibrary("");
  EXPECT_EQ(P.FindPanel("TLib")->Width, 1);
  EXPECT_EQ(P.LineLinkPanel().Links().size(), 2u);
  EXPECT_THROW(P.AddPanel(Panel("", 1)), std::invalid_argument);
}

}  // namespace
}  // namespace vyn::modeltest
