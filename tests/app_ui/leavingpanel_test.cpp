// A component that leaves the model while it is selected takes the selection along: in the sample
// turbojet (examples/turbojet.xml), offscreen, a case control or a gas path component selected in a
// case, and another node clicked in the project tree with either answer to the save question. The
// node change frees what the case alone has; nothing of the window may still name it.
#include <QAction>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/projecttreemodel.h"
#include "support/messages.h"
#include "tests/app_ui/examplewindow.h"

namespace vyn {
namespace {

struct TNode {
  const char *Element, *ID;
};
// The turbojet's cases, and every node of its tree a model is shown for.
const TNode Cases[] = {{"Case", "DP"},     {"Case", "SS"},       {"Case", "Series"},
                       {"Case", "TR"},     {"Case", "DPseries"}, {"Case", "Linear"}};
const TNode Nodes[] = {{"ReferenceModel", ""}, {"Config", "SeaLevel"}, {"Case", "DP"},
                       {"Case", "SS"},         {"Case", "Series"},     {"Case", "TR"},
                       {"Case", "DPseries"},   {"Case", "Linear"}};
// Every case control of the palette, and a gas path component (which a case refuses: the inlet it
// inherits is selected instead).
const char* const Classes[] = {"TManualCaseCtrlForm", "TMonteCarloSeriesCaseCtrlForm", "TLoopCaseCtrlForm",
                               "TOperEnvSchedForm",   "TOperEnvCaseCtrlForm",          "TDuctform"};

struct LeavingPanel : ::testing::Test {
  apptest::TExampleWindow S{"turbojet.xml"};

  TVynXmlNode NodeOf(const TNode& N) const {
    return TModelform::FindXmlTreeNode(S.M->RefModelNode(), N.Element, *N.ID ? "ID" : "", N.ID);
  }
  // A click on the node in the project tree, as the user gives it.
  void Click(const TNode& N) {
    const QModelIndex I = S.W->ProjectTreeModel()->IndexOf(NodeOf(N));
    ASSERT_TRUE(I.isValid()) << N.ID;
    S.W->XmlTree->scrollTo(I);
    QTest::mouseClick(S.W->XmlTree->viewport(), Qt::LeftButton, {}, S.W->XmlTree->visualRect(I).center());
  }
  // A place on the panel below every component.
  QPoint FreePlace() const {
    int Bottom = 0;
    for (const auto& P : S.M->ModelBox())
      if (P->Visible) Bottom = std::max(Bottom, P->Top + P->Height);
    return {120, Bottom + 60};
  }
  void Drop(const char* Class) {
    QMimeData Mime;
    Mime.setData(PalettePanelMimeType, QByteArray(Class));
    S.W->ModelPanel->DropMime(Mime, FreePlace());
  }
  // Whether every selected panel is one of the model's.
  bool SelectionInModel() const {
    for (const TVyncomp* C : S.M->StretchHandle1.Children())
      if (std::none_of(S.M->ModelBox().begin(), S.M->ModelBox().end(),
                       [&](const auto& P) { return P.get() == C; }))
        return false;
    return true;
  }
};

// Each class on each case, left for another node with Yes and with No: the node left in turn is
// each other node of the tree. A panel the case had alone is gone with the selection; the window's
// component commands follow (the "Active" command of a control with no control selected is off).
TEST_F(LeavingPanel, ASelectedComponentLeavesWithItsNode) {
  ASSERT_NE(S.W, nullptr);
  auto& Msgs = *S.Home.Messages;
  int Turn = 0;
  for (const TNode& Case : Cases)
    for (const char* Class : Classes)
      for (const int Answer : {mrYes, mrNo}) {
        const TNode& Next = [&]() -> const TNode& {
          for (;;) {
            const TNode& N = Nodes[std::size_t(Turn++) % std::size(Nodes)];
            if (std::string(N.ID) != Case.ID) return N;
          }
        }();
        SCOPED_TRACE(testing::Message() << Class << " in case " << Case.ID << ", then " << Next.Element << " "
                                        << Next.ID << (Answer == mrYes ? " with Yes" : " with No"));
        Click(Case);
        ASSERT_EQ(S.M->GetFocusedXmlNode(), NodeOf(Case));
        const std::size_t Before = S.M->ModelBox().size();
        Msgs.Clear();
        Drop(Class);
        const bool Dropped = S.M->ModelBox().size() > Before;
        if (!Dropped) {
          // Refused (a gas path component in a case, a second case control): the inherited inlet
          // is selected instead.
          EXPECT_FALSE(Msgs.Messages().empty());
          const auto Inlet = std::find_if(S.M->ModelBox().begin(), S.M->ModelBox().end(),
                                          [](const auto& P) { return P->Formclassname == "TInlet"; });
          ASSERT_NE(Inlet, S.M->ModelBox().end());
          S.M->SelectComp(**Inlet, false);
        }
        ASSERT_EQ(S.M->StretchHandle1.ChildCount(), 1);
        const std::string ID = S.M->StretchHandle1.GetChildControl(0)->ShortIDstr();
        Msgs.Clear();
        const bool Asks = S.M->Modified;
        if (Asks) Msgs.QueueAnswer(Answer);
        Click(Next);
        if (Asks) {
          EXPECT_TRUE(apptest::Said(Msgs, "Save Case \"" + std::string(Case.ID) + "\" changes?"));
        }
        EXPECT_EQ(S.M->GetFocusedXmlNode(), NodeOf(Next));
        EXPECT_TRUE(SelectionInModel());
        EXPECT_EQ(S.W->Action("ActivateCtrlComponentAction")->isEnabled(),
                  S.M->StretchHandle1.ChildCount() == 1 &&
                      TModelform::ActivatableCtrlForm(*S.M->StretchHandle1.GetChildControl(0)));
        // What Yes stored in the case goes again, so that the next class finds the case as it was.
        if (Dropped)
          if (TXmlNode Comps = NodeOf(Case).NodeByName("Components"))
            for (TXmlNode C : Comps.NodesByName("TVyncomp"))
              if (C.AttributeByName("ID") == ID) Comps.NodeRemove(C);
      }
}

}  // namespace
}  // namespace vyn
