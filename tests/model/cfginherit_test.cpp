// Inheritance between configurations and cases: changed values propagate into the children that
// override them as the user answers, "Copy to Parent" moves a node's differences up, "Revert to
// Parent" drops them (and the child nodes only on request), and nodes are copied and pasted.
#include <gtest/gtest.h>

#include "model/options/envoptions.h"
#include "model/options/outpopt.h"
#include "numfields/numgrid.h"
#include "projectfixture.h"

namespace vyn::modeltest {
namespace {

TVynXmlNode DuctField(const TVynXmlNode& Node, const char* Field) {
  return Node.FindNodebyIDPath(std::string("/Components/TVyncomp:Duct/CompForm/INumFld:") + Field,
                               Node);
}

struct TInherit : TProjectModel {
  TInherit() { BuildProject(); }
};

TEST(Inheritance, ChangedValuePropagatesIntoChildrenAsAnswered) {
  // The reference model's off-design "Value" (1) is overridden by the case SS (5) below "Hot" and
  // by its sub-case SS_sub (6); "Hot" itself stores none, so it is passed by without a question.
  struct TCase {
    const char* Name;
    std::vector<int> Answers;
    bool Confirm;
    int Questions;
    bool SSKeeps, SubKeeps;
  };
  const TCase Cases[] = {
      {"No keeps the child and its descendants", {mrNo}, true, 1, true, true},
      {"Yes drops the child, then asks for the next", {mrYes, mrNo}, true, 2, false, true},
      {"Yes to All drops all without asking again", {mrYesToAll}, true, 1, false, false},
      {"No to All stops at once", {mrNoToAll}, true, 1, true, true},
      {"without confirmation all are dropped", {}, false, 0, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TInherit P;
    TAttended Ask;
    P.M.Options.ConfirmPropChanges = C.Confirm;
    P.Select(P.M.RefModelNode());
    for (int A : C.Answers) Ask.Service.QueueAnswer(A);
    P.SetValue("Duct", false, 2);
    P.Save();
    EXPECT_EQ(MessagesContaining(Ask.Service, "Propagate change of 'Value' of '"), C.Questions);
    if (C.Questions > 0) {
      EXPECT_NE(Ask.Service.Messages()[0].Text.find("into Case 'SS'?\r\n\r\nOld value = 5"),
                std::string::npos)
          << Ask.Service.Messages()[0].Text;
    }
    EXPECT_EQ(bool(DuctField(P.Find("Case", "SS"), "Value")), C.SSKeeps);
    EXPECT_EQ(bool(DuctField(P.Find("Case", "SS_sub"), "Value")), C.SubKeeps);
    P.Select(P.Find("Case", "SS_sub"));
    EXPECT_EQ(P.Form("Duct").Value->Value(), C.SubKeeps ? 6 : C.SSKeeps ? 5 : 2);
  }
  // Nobody to ask: the children keep their values.
  TInherit P;
  P.Select(P.M.RefModelNode());
  P.SetValue("Duct", false, 2);
  P.Save();
  EXPECT_TRUE(DuctField(P.Find("Case", "SS"), "Value"));
}

// A child's copy that reads as the new value goes without a question, also after an OK marked the
// field changed and where only a check's result cells differ; the question shows what the user
// reads.
TEST(Inheritance, PropagationAsksOnlyWhereTheValuesReadOtherwise) {
  {
    TInherit P;
    TAttended Ask;
    P.M.Options.ConfirmPropChanges = true;
    P.Select(P.M.RefModelNode());
    P.SetValue("Duct", false, 5);  // what the case SS stores
    P.Form("Duct").Value->SetChangedAfterOK(true);  // as the window's OK leaves it
    Ask.Service.QueueAnswer(mrNo);
    P.Save();
    EXPECT_EQ(MessagesContaining(Ask.Service, "Propagate change of 'Value'"), 1);
    EXPECT_EQ(MessagesContaining(Ask.Service, "into Case 'SS_sub'?\r\n\r\nOld value = 6\r\n\r\nNew value = 5"), 1);
    EXPECT_FALSE(DuctField(P.Find("Case", "SS"), "Value"));
    EXPECT_TRUE(DuctField(P.Find("Case", "SS_sub"), "Value"));
  }
  TInherit P;
  TAttended Ask;
  P.M.Options.ConfirmPropChanges = true;
  const auto SetCalcColumn = [&](const char* Status, const char* Unit) {
    TNumGrid& G = *P.M.OutpOptions->CalcColGrid;
    G.SetCells(0, 1, Status);
    G.SetCells(1, 1, "SpecThrust");
    G.SetCells(2, 1, "FN/W2");
    G.SetCells(3, 1, Unit);
    P.M.SetChangeStatus(true, ctInput);
    P.Save();
  };
  P.Select(P.Find("Case", "SS"));
  SetCalcColumn("", "N s/kg");
  P.Select(P.Find("Config", "Extra"));
  SetCalcColumn("", "kN s/kg");
  P.Select(P.M.RefModelNode());
  Ask.Service.QueueAnswer(mrNo);
  SetCalcColumn("OK", "N s/kg");
  EXPECT_EQ(MessagesContaining(Ask.Service, "Propagate change of 'CalcColGrid'"), 1);
  EXPECT_EQ(MessagesContaining(Ask.Service,
                               "into Config 'Extra'?\r\n\r\nOld value = row 1: Parameter name = SpecThrust, "
                               "Expression = FN/W2, Comment / Unit = kN s/kg\r\n\r\nNew value = row 1: Parameter "
                               "name = SpecThrust, Expression = FN/W2, Comment / Unit = N s/kg"),
            1)
      << (Ask.Service.Messages().empty() ? "" : Ask.Service.Messages().back().Text);
}

TEST(Inheritance, CopyToParentMovesTheDifferencesUp) {
  TInherit P;
  TAttended Ask;
  const TVynXmlNode Hot = P.Find("Config", "Hot"), Ref = P.M.RefModelNode();
  P.Select(Hot);
  P.SetValue("Duct", false, 7);
  Ask.Service.QueueAnswer(mrYes);  // save Hot's changes
  Ask.Service.QueueAnswer(mrYes);  // the reference model has another child
  P.M.CopyToParentActionExecute();
  EXPECT_EQ(MessagesContaining(Ask.Service, "Parent has other childs"), 1);
  EXPECT_EQ(DuctField(Ref, "Wdes").ReadString("Value"), "20");
  EXPECT_EQ(DuctField(Ref, "Value").ReadString("Value"), "7");
  EXPECT_FALSE(DuctField(Hot, "Wdes"));
  EXPECT_FALSE(DuctField(Hot, "Value"));
  EXPECT_NE(Ref.ReadString("Log").find("Changed by \"Copy to parent\" (from child Configuration Hot)"),
            std::string::npos);
  EXPECT_TRUE(P.M.ProjectModified);
  // Hot shows the same model, now inherited; the sibling inherits it too.
  ASSERT_TRUE(P.M.ReloadModelFromNode(Hot, 0, true, 0, ""));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 20);
  EXPECT_EQ(P.Form("Duct").Value->Value(), 7);
  P.Select(P.Find("Config", "Extra"));
  EXPECT_EQ(P.Form("Duct").Wdes->Value(), 20);

  // Refused: the sibling's question answered No changes nothing.
  P.Select(P.Find("Config", "Extra"));
  const std::string Before = P.M.ProjectXmlDoc.SaveToString();
  Ask.Service.QueueAnswer(mrNo);
  P.M.CopyToParentActionExecute();
  EXPECT_EQ(P.M.ProjectXmlDoc.SaveToString(), Before);
}

TEST(Inheritance, RevertToParentAsksBeforeClearingChildNodes) {
  struct TCase {
    int Answer;
    bool Reverted, ChildrenKept;
  };
  for (const TCase C : {TCase{mrCancel, false, true}, TCase{mrNo, true, true},
                        TCase{mrYes, true, false}}) {
    SCOPED_TRACE(C.Answer);
    TInherit P;
    TAttended Ask;
    TScopedHeadlessConfirmOption LogQuestion;
    const TVynXmlNode Hot = P.Find("Config", "Hot");
    P.Select(Hot);
    Ask.Service.QueueAnswer(C.Answer);
    P.M.RevertToParentActionExecute();
    EXPECT_EQ(MessagesContaining(Ask.Service, "Delete them too?"), 1);
    EXPECT_EQ(bool(DuctField(Hot, "Wdes")), !C.Reverted);
    EXPECT_EQ(P.Form("Duct").Wdes->Value(), C.Reverted ? 10 : 20);
    EXPECT_EQ(bool(P.Find("Case", "SS")), C.ChildrenKept);
    if (!C.Reverted) continue;
    EXPECT_EQ(LogQuestion->Questions().size(), 1u);
    EXPECT_NE(Hot.ReadString("Log").find("Reverted to parent"), std::string::npos);
    if (C.ChildrenKept) {
      // The kept case inherits from the reverted node, and keeps its own value.
      P.Select(P.Find("Case", "SS"));
      EXPECT_EQ(P.Form("Duct").Wdes->Value(), 10);
      EXPECT_EQ(P.Form("Duct").Value->Value(), 5);
    }
  }
  // Nobody to ask: the children stay.
  TInherit P;
  P.Select(P.Find("Config", "Hot"));
  P.M.RevertToParentActionExecute();
  EXPECT_TRUE(P.Find("Case", "SS"));
  EXPECT_FALSE(DuctField(P.Find("Config", "Hot"), "Wdes"));
}

TEST(Inheritance, CopyAndPasteNodes) {
  TInherit P;
  TAttended Ask;
  const TVynXmlNode Hot = P.Find("Config", "Hot");
  P.Select(P.Find("Case", "SS"));
  ASSERT_TRUE(P.M.CopyNodeActionExecute());

  // Refusals change nothing.
  P.Select(P.Find("Case", "DP"));
  P.Select(P.Find("Config", "Extra"));
  EXPECT_FALSE(P.M.PasteNodeActionExecute());
  EXPECT_EQ(MessagesContaining(Ask.Service, "Cannot copy the node into a different node"), 1);
  P.Select(P.Find("Case", "SS"));
  EXPECT_FALSE(P.M.PasteNodeActionExecute());
  EXPECT_EQ(MessagesContaining(Ask.Service, "to itself as a sub node"), 1);

  // Into its own parent, under a new name: it keeps its type and its differences.
  P.Select(Hot);
  Ask.Service.QueueInput(true, "SS copy");
  ASSERT_TRUE(P.M.PasteNodeActionExecute());
  const TVynXmlNode Copy = P.Find("Case", "SS_copy");
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Copy.Parent(), Hot);
  EXPECT_EQ(Copy.AttributeByName("Mode"), "Steady-State");
  EXPECT_EQ(DuctField(Copy, "Value").ReadString("Value"), "5");
  EXPECT_FALSE(DuctField(Copy, "Wdes"));
  EXPECT_NE(Copy.ReadString("Log").find("Copied from Case SS"), std::string::npos);
  EXPECT_TRUE(Copy.NodeByName("Case"));  // its sub-case came along
  EXPECT_EQ(P.Form("Duct").Value->Value(), 5);
  EXPECT_FALSE(P.M.CopyOfXmlNode.Root());  // the clipboard is emptied

  // A configuration is refused below a case.
  P.Select(Hot);
  ASSERT_TRUE(P.M.CopyNodeActionExecute());
  P.Select(P.Find("Case", "DP"));
  EXPECT_FALSE(P.M.PasteNodeActionExecute());
  EXPECT_EQ(MessagesContaining(Ask.Service, "Cannot paste a Config node under a Case node."), 1);
}

// A case inserted below a case with unsaved changes shows what a load of it gives: the changes as
// saved when the save is answered Yes, the parent's stored value when No; the sub-case keeps its
// own.
TEST(Inheritance, AnInsertedCaseShowsWhatItsLoadGives) {
  for (const int Answer : {mrYes, mrNo}) {
    SCOPED_TRACE(Answer == mrYes ? "saved" : "not saved");
    TInherit P;
    TAttended Ask;
    P.Select(P.Find("Case", "SS"));
    P.SetValue("Duct", false, 7);
    Ask.Service.QueueAnswer(Answer);
    if (Answer == mrYes) Ask.Service.QueueAnswer(mrNo);  // not into the sub-case
    P.M.InsertChildCaseBeforeChildrenActionExecute();
    const TVynXmlNode Inserted = P.M.GetFocusedXmlNode();
    ASSERT_EQ(Inserted.AttributeByName("ID"), "Case_1");
    const double Shown = Answer == mrYes ? 7 : 5;
    EXPECT_EQ(P.Form("Duct").Value->Value(), Shown);
    EXPECT_FALSE(P.M.Modified);
    EXPECT_FALSE(DuctField(Inserted, "Value"));
    P.Select(P.Find("Case", "SS_sub"));
    EXPECT_EQ(P.Form("Duct").Value->Value(), 6);
    P.Select(Inserted);
    EXPECT_EQ(P.Form("Duct").Value->Value(), Shown);
  }
}

}  // namespace
}  // namespace vyn::modeltest
