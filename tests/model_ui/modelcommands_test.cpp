// The model window's panel editor commands and panels on a small project, offscreen: "Select
// &All" on the model panel (and only there), the log typed in its panel and kept in the node,
// the detail tree's click emptying the component clipboard, and "&Active" of a control that
// shows its Active box, with the panel's "X".
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/projecttreemodel.h"
#include "model/vynctrl.h"
#include "tests/model/projectfixture.h"
#include "tests/model_ui/modelwindowfixture.h"

namespace vyn::modeltest {
namespace {

// A control that may be switched off: its Active box shows.
class TPjActiveCtrl : public TCtrlForm {
 public:
  explicit TPjActiveCtrl(TVyncomp* AOwner) : TCtrlForm(AOwner) { ActiveCheckFld().SetVisible(true); }
  std::string ClassName() const override { return "TPjActiveCtrl"; }
};

// The fixture project with a switchable control (its panel carries the "X" label), shown in a
// model window.
struct TCommandsFixture {
  TProjectModel P;
  std::unique_ptr<TModelformWindow> W;
  TVyncomp* Active = nullptr;

  TCommandsFixture() {
    VyncompformRegistry().RegisterClass<TPjActiveCtrl>("TPjActiveCtrl");
    if (!ComponentPalette().FindPanel("TPjActiveCtrl")) {
      auto Pal = std::make_unique<TVyncomp>();
      Pal->Formclassname = "TPjActiveCtrl";
      Pal->CompType = ctNoLink;
      TVynLabel& X = Pal->AddLabel();
      X.Tag = 2;
      X.Width = X.Height = 14;
      ComponentPalette().AddPanel(std::move(Pal));
    }
    Active = &PlacePaletteComponent(P.M, "TPjActiveCtrl", "Switch", 100, 200);
    P.BuildProject();
    W = ShowModelWindow(P.M);
  }
  ~TCommandsFixture() {
    P.M.Modified = P.M.ProjectModified = false;
    W.reset();
  }
  void Click(const char* Element, const char* ID) {
    const QModelIndex I = W->ProjectTreeModel()->IndexOf(P.Find(Element, ID));
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  // A click on a panel of the model panel (the model panel takes the focus).
  void ClickPanel(const TVyncomp& C, Qt::KeyboardModifiers Keys = {}) {
    W->Dock(mdModel)->raise();
    ASSERT_TRUE(QTest::qWaitFor([this] { return W->ModelPanel->isVisible(); }));
    QTest::mouseClick(W->ModelPanel, Qt::LeftButton, Keys, QPoint(C.Left + C.Width / 2, C.Top + C.Height / 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return W->ActivePanel() == mdModel; }));
  }
  int VisiblePanels() const {
    int n = 0;
    for (const auto& C : P.M.ModelBox()) n += C->Visible;
    return n;
  }
};

TEST(ModelWindowCommands, CtrlASelectsEveryComponentOnlyOnTheModelPanel) {
  TCommandsFixture F;
  TModelform& M = F.P.M;
  F.Click("Config", "Hot");
  const QAction* SelectAll = F.W->Action("SelectAllAction");
  ASSERT_NE(SelectAll, nullptr);
  EXPECT_EQ(SelectAll->text(), "Select &All");
  EXPECT_EQ(SelectAll->shortcut(), QKeySequence("Ctrl+A"));
  F.ClickPanel(*F.Active);
  ASSERT_EQ(M.StretchHandle1.ChildCount(), 1);
  QTest::keyClick(F.W->ModelPanel, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(M.StretchHandle1.ChildCount(), F.VisiblePanels());
  EXPECT_GE(M.StretchHandle1.ChildCount(), 5);
  for (TVyncomp* C : M.StretchHandle1.Children()) EXPECT_TRUE(C->Visible);

  // In the notes Ctrl+A selects their text; the components stay unselected.
  F.W->Dock(mdModelNotes)->show();
  F.W->Dock(mdModelNotes)->raise();
  QTest::mouseClick(F.W->ConfCaseNotesMemo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.W->ActivePanel() == mdModelNotes; }));
  EXPECT_FALSE(SelectAll->isEnabled());
  QTest::keyClick(F.W->ConfCaseNotesMemo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(M.StretchHandle1.ChildCount(), 0);
  EXPECT_EQ(F.W->ConfCaseNotesMemo->textCursor().selectedText().size(), F.W->ConfCaseNotesMemo->toPlainText().size());
}

TEST(ModelWindowCommands, TheLogIsTypedInItsPanelAndKeptInTheNode) {
  TCommandsFixture F;
  TModelform& M = F.P.M;
  F.Click("Config", "Hot");
  ASSERT_FALSE(M.LogMemo.empty());  // "Created", "Changed"
  const std::vector<std::string> Before = M.LogMemo;
  ASSERT_FALSE(M.Modified);
  F.W->Dock(mdLogData)->show();
  F.W->Dock(mdLogData)->raise();
  QPlainTextEdit& Log = *F.W->LogMemo;
  EXPECT_FALSE(Log.isReadOnly());
  // A note of one's own above the newest line.
  Log.setFocus();
  Log.moveCursor(QTextCursor::Start);
  QTest::keyClicks(&Log, "Checked against the rig data");
  QTest::keyClick(&Log, Qt::Key_Return);
  ASSERT_EQ(M.LogMemo.size(), Before.size() + 1);
  EXPECT_EQ(M.LogMemo[0], "Checked against the rig data");
  EXPECT_EQ(M.LogMemo[1], Before[0]);
  EXPECT_TRUE(M.Modified);

  // Saved with the node; another node and back show it again.
  F.W->Action("SaveNodeChanges")->trigger();
  EXPECT_NE(F.P.Find("Config", "Hot").ReadString("Log").find("Checked against the rig data&#13;&#10;"),
            std::string::npos);
  F.Click("Config", "Extra");
  EXPECT_EQ(Log.toPlainText().indexOf("Checked against the rig data"), -1);
  F.Click("Config", "Hot");
  // The save logged itself above the note.
  const QStringList Lines = Log.toPlainText().split('\n');
  ASSERT_GE(Lines.size(), 2);
  EXPECT_TRUE(Lines[0].endsWith("Changed")) << Lines[0].toStdString();
  EXPECT_EQ(Lines[1], "Checked against the rig data");
  // Only a change of the text changes the model.
  M.Modified = false;
  Log.setPlainText(Log.toPlainText());
  EXPECT_FALSE(M.Modified);
}

TEST(ModelWindowCommands, AClickInTheDetailsEmptiesTheComponentClipboard) {
  TCommandsFixture F;
  TModelform& M = F.P.M;
  F.Click("Config", "Extra");
  F.ClickPanel(*F.Active);
  ASSERT_EQ(M.StretchHandle1.ChildCount(), 1);
  QTest::keyClick(F.W->ModelPanel, Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(VynCompClipboardList.size(), 1u);

  F.W->Dock(mdDetails)->show();
  F.W->Dock(mdDetails)->raise();
  F.W->RegenerateDetailXmlTree();
  QTreeView& D = *F.W->DetailXmlTree;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QModelIndex First = D.model()->index(0, 0);
    return D.isVisible() && First.isValid() && !D.visualRect(First).isEmpty();
  }));
  const QModelIndex Root = D.model()->index(0, 0);
  QTest::mouseClick(D.viewport(), Qt::LeftButton, {}, D.visualRect(Root).center());
  EXPECT_TRUE(VynCompClipboardList.empty());
  EXPECT_FALSE(M.StretchHandle1.Attached());

  // Ctrl+V on the model panel has nothing to paste.
  const std::size_t Panels = M.ModelBox().size();
  F.W->ModelPanel->setFocus();
  F.W->ActivePanelChanged(mdModel);
  QTest::keyClick(F.W->ModelPanel, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(M.ModelBox().size(), Panels);
}

TEST(ModelWindowCommands, ActiveSwitchesAControlThatShowsItsBoxAndItsX) {
  TCommandsFixture F;
  TModelform& M = F.P.M;
  F.Click("Config", "Extra");
  auto& Ctrl = dynamic_cast<TCtrlForm&>(*F.Active->Compform());
  ASSERT_TRUE(Ctrl.ActiveCheckFld().Checked());
  const auto XLabel = [&] {
    for (const auto& L : F.Active->Labels())
      if (L->Tag == 2) return L->Caption;
    return std::string("(none)");
  };
  F.ClickPanel(*F.Active);
  // The context menu offers it checked, as the control is on.
  QMenu* Menu = F.W->ModelPanel->ContextMenu();
  QAction* Item = Menu->findChild<QAction*>("ActivateCtrlComponentItem");
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->text(), "&Active");
  EXPECT_TRUE(Item->isChecked());
  M.Modified = false;
  Item->trigger();
  delete Menu;
  EXPECT_FALSE(Ctrl.ActiveCheckFld().Checked());
  EXPECT_EQ(XLabel(), "X");
  EXPECT_TRUE(M.Modified);

  // Alt+A, the window's command, switches it on again; the Component menu shows its state.
  QAction* Action = F.W->Action("ActivateCtrlComponentAction");
  EXPECT_EQ(Action->shortcut(), QKeySequence("Alt+A"));
  QTest::keyClick(F.W->ModelPanel, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(Ctrl.ActiveCheckFld().Checked());
  EXPECT_EQ(XLabel(), "");
  QMenu* Comp = nullptr;
  for (QMenu* Mn : F.W->findChildren<QMenu*>())
    if (Mn->actions().contains(Action)) Comp = Mn;
  ASSERT_NE(Comp, nullptr);
  emit Comp->aboutToShow();
  EXPECT_TRUE(Action->isEnabled());
  EXPECT_TRUE(Action->isChecked());

  // A component without a box to show has no "&Active".
  TVyncomp* Plain = TProjectModel::Form(M, "Extra1").Owner();
  F.ClickPanel(*Plain);
  ASSERT_EQ(M.StretchHandle1.GetChildControl(0), Plain);
  Menu = F.W->ModelPanel->ContextMenu();
  EXPECT_EQ(Menu->findChild<QAction*>("ActivateCtrlComponentItem"), nullptr);
  delete Menu;
  emit Comp->aboutToShow();
  EXPECT_FALSE(Action->isEnabled());
}

}  // namespace
}  // namespace vyn::modeltest
