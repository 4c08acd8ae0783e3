// The model window offscreen on a small project: selecting nodes, running a steady state with the
// progress box and the convergence monitor, the close question, names typed into the tree, the
// docking layout kept with the project, floating captions and the detail tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>
// Under the address sanitizer malloc is the sanitizer's, whose count of the bytes in use is this
// (GCC ships no header that declares it).
#if defined(__SANITIZE_ADDRESS__)
#define VYN_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYN_ASAN_HEAP 1
#endif
#endif
#ifdef VYN_ASAN_HEAP
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdlib>

#include "model/options/projectoptions.h"
#include "model/output/outpdmod.h"
#include "model/ui/convergencewindow.h"
#include "model/ui/modelpanel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outptablewidget.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/simprogressview.h"
#include "numfields/numfld.h"
#include "tests/model/outputfixture.h"
#include "tests/model/projectfixture.h"
#include "tests/model_ui/modelwindowfixture.h"

namespace vyn::modeltest {
namespace {

// Counts the paints of the widget it filters.
struct TPaints : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* E) override {
    Count += E->type() == QEvent::Paint;
    return false;
  }
};

// A component the solver has to iterate: one state x (1 at the start) and the error x^2 - 2.25.
class TPjSolved : public TPjForm {
 public:
  using TPjForm::TPjForm;
  std::string ClassName() const override { return "TPjSolved"; }
  bool DefineStatesAndErrors(TCalcMode) override {
    ModelOf(*this)->AddState(S, CompNameText(), "x");
    ModelOf(*this)->AddError(E, CompNameText(), "x^2 - 2.25");
    return true;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override {
    S = E = 0;
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    if (S > 0) {
      const double x = ModelOf(*this)->State(S);
      ModelOf(*this)->Error(E) = x * x - 2.25;
    }
    return true;
  }

 private:
  int S = 0, E = 0;
};

// The fixture project with a solved component, shown in a model window.
struct TWindowFixture {
  TTableFolders Folders;
  TProjectModel P;
  std::unique_ptr<TModelformWindow> W;

  TWindowFixture() {
    VyncompformRegistry().RegisterClass<TPjSolved>("TPjSolved");
    if (!ComponentPalette().FindPanel("TPjSolved")) {
      auto Pal = std::make_unique<TVyncomp>();
      Pal->Formclassname = "TPjSolved";
      Pal->CompType = ctNoLink;
      ComponentPalette().AddPanel(std::move(Pal));
    }
    PlacePaletteComponent(P.M, "TPjSolved", "Solved", 0, 200);
    P.BuildProject();
    W = ShowModelWindow(P.M);
  }
  ~TWindowFixture() {
    P.M.Modified = P.M.ProjectModified = false;
    W.reset();
  }

  QModelIndex Index(const char* Element, const char* ID) const {
    return W->ProjectTreeModel()->IndexOf(P.Find(Element, ID));
  }
  void Click(const QModelIndex& I) {
    W->XmlTree->scrollTo(I);
    QTest::mouseClick(W->XmlTree->viewport(), Qt::LeftButton, {}, W->XmlTree->visualRect(I).center());
  }
  int StStRows() const {
    TVynTable& T = P.M.OutputDataModule->StStOutputTable;
    return T.Active() || T.Open() ? T.RecordCount() : 0;
  }
};

QString ScreensDir() {
  const char* Dir = std::getenv("VYN_SCREENS_DIR");
  return Dir && *Dir ? QString::fromLocal8Bit(Dir) : QString();
}

TEST(ModelWindow, ClickingACaseLoadsItAndF9RunsIt) {
  TWindowFixture F;
  TModelform& M = F.P.M;
  F.Click(F.Index("Config", "Hot"));
  EXPECT_EQ(M.GetFocusedXmlNode(), F.P.Find("Config", "Hot"));
  EXPECT_FALSE(F.W->Action("RunSimulationAction")->isEnabled());

  // The model panel shows the model of the node clicked (it kept the old node's panels until
  // something else repainted it).
  TPaints Paints;
  // Raised and painted before the paints are counted.
  F.W->Dock(mdModel)->raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.W->ModelPanel->isVisible(); }));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  F.W->ModelPanel->installEventFilter(&Paints);
  F.Click(F.Index("Case", "SS"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Paints.Count > 0; }));
  F.W->ModelPanel->removeEventFilter(&Paints);
  ASSERT_EQ(M.GetFocusedXmlNode(), F.P.Find("Case", "SS"));
  EXPECT_EQ(M.LastLoadedXmlNode, F.P.Find("Case", "SS"));
  EXPECT_EQ(F.P.Form("Duct").Value->Value(), 5);  // the case's own input is loaded
  ASSERT_TRUE(F.W->Action("RunSimulationAction")->isEnabled());

  F.W->Action("ShowConvergenceMonitorAction")->trigger();
  ASSERT_TRUE(F.W->ConvergenceForm()->isVisible());
  const int Before = F.StStRows();
  bool BoxShown = false, RunLocked = true;
  M.ModelProgressBox.OnProcessMessages = [&] {
    auto* View = dynamic_cast<TVynsimProgrboxView*>(M.ModelProgressBox.View());
    BoxShown = BoxShown || (View && View->isVisible());
    RunLocked = RunLocked && !F.W->Action("RunSimulationAction")->isEnabled() &&
                !F.W->Action("CloseAction")->isEnabled() && !F.W->XmlTree->isEnabled();
  };
  F.W->activateWindow();
  QTest::keyClick(F.W.get(), Qt::Key_F9);
  M.ModelProgressBox.OnProcessMessages = nullptr;
  EXPECT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  EXPECT_GT(F.StStRows(), Before);
  EXPECT_TRUE(BoxShown);
  EXPECT_TRUE(RunLocked);
  EXPECT_FALSE(M.ModelProgressBox.View() && dynamic_cast<QWidget*>(M.ModelProgressBox.View())->isVisible());
  EXPECT_NE(F.W->StatusPanel1->text(), "Not initialized");
  EXPECT_TRUE(F.W->Action("RunSimulationAction")->isEnabled());
  // The monitor shows the solved error and state (it refreshes at most every tenth of a second).
  QTableWidget* G = F.W->ConvergenceForm()->ConvergenceGrid;
  ASSERT_TRUE(QTest::qWaitFor([&] { return G->rowCount() >= 2 && G->item(0, 4) && G->item(0, 4)->text() == "Solved"; }));
  EXPECT_EQ(G->item(0, 4)->text(), "Solved");
  EXPECT_FALSE(G->item(0, 1)->text().isEmpty());
  EXPECT_NEAR(F.W->ConvergenceMonitor().Rows[1].Value, 1.5, 1e-3);
  EXPECT_EQ(F.StStRows() > 0 ? F.W->StStTableFrame->Model()->rowCount() : -1, F.StStRows());

  // Closing the monitor unchecks the action; "Conv." in the progress box shows it again.
  F.W->ConvergenceForm()->Cancelbtn->click();
  EXPECT_FALSE(F.W->Action("ShowConvergenceMonitorAction")->isChecked());
  dynamic_cast<TVynsimProgrboxView*>(M.ModelProgressBox.View())->ConvMonitorBtn->click();
  EXPECT_TRUE(F.W->ConvergenceForm()->isVisible());
}

// The model panel is the panel editor: a click selects a component, the window's component
// commands join its context menu, the component keys belong to it and not to the text panels, and
// the status bar's second panel names the kind of the last failure.
TEST(ModelWindow, ThePanelEditorIsTheModelPanel) {
  TWindowFixture F;
  TModelform& M = F.P.M;
  ASSERT_NE(F.W->ModelPanel, nullptr);
  EXPECT_EQ(F.W->ModelBox, F.W->ModelPanel);
  TVyncomp* Solved = nullptr;
  for (const auto& C : M.ModelBox())
    if (C->Formclassname == "TPjSolved") Solved = C.get();
  ASSERT_NE(Solved, nullptr);
  F.W->Dock(mdModel)->raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.W->ModelPanel->isVisible(); }));
  QTest::mouseClick(F.W->ModelPanel, Qt::LeftButton, {}, QPoint(Solved->Left + 20, Solved->Top + 35));
  ASSERT_EQ(M.StretchHandle1.ChildCount(), 1);
  EXPECT_EQ(M.StretchHandle1.GetChildControl(0), Solved);

  QMenu* Menu = F.W->ModelPanel->ContextMenu();
  QStringList Texts;
  for (QAction* A : Menu->actions()) Texts << A->text();
  EXPECT_TRUE(Texts.contains("Copy component to Parent"));
  EXPECT_TRUE(Texts.contains("Move component to child configs/cases"));
  delete Menu;

  // The log panel takes the focus: its text keys are its own; back on the model panel the
  // component commands have them again (and the selection was released on the way).
  F.W->ModelPanel->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return F.W->Action("ComponentCopyAction")->isEnabled(); }));
  F.W->Dock(mdLogData)->show();
  F.W->Dock(mdLogData)->raise();
  F.W->ActivePanelChanged(mdLogData);
  EXPECT_FALSE(F.W->Action("ComponentCopyAction")->isEnabled());
  EXPECT_FALSE(M.StretchHandle1.Attached());
  F.W->ActivePanelChanged(mdModel);
  EXPECT_TRUE(F.W->Action("ComponentCutAction")->isEnabled());
  EXPECT_TRUE(F.W->Action("ComponentDeleteAction")->isEnabled());
  // Paste as soon as there is something to paste.
  EXPECT_EQ(F.W->Action("ComponentPasteAction")->isEnabled(), !VynCompClipboardList.empty());

  M.SetSimerror(seIter);
  F.W->RefreshFromModel();
  EXPECT_EQ(F.W->StatusPanel2->text(), "Iter.Error");
  M.SetSimerror(seNone);
  F.W->RefreshFromModel();
  EXPECT_TRUE(F.W->StatusPanel2->text().isEmpty());

  // Printing draws the window on the page (here a PDF file).
  QTemporaryDir Dir;
  const QString Pdf = Dir.filePath("window.pdf");
  {
    QPdfWriter Writer(Pdf);
    F.W->RenderForPrint(Writer);
  }
  EXPECT_GT(QFileInfo(Pdf).size(), 2000);
}

// The deleted components list, shown beside the model panel, follows the panels: a node clicked
// whose model has a component deleted shows it there at once, and given back by a double click
// it leaves the list and the panel draws it without waiting for another repaint.
TEST(ModelWindow, TheDeletedComponentsListFollowsThePanels) {
  TWindowFixture F;
  QListWidget* List = F.W->DeletedList;
  QDockWidget* Dock = F.W->Dock(mdInvisible);
  Dock->show();
  Dock->raise();
  auto* Tabs = Dock->findChild<QTabWidget*>("InvisibleCompsFrame");
  ASSERT_NE(Tabs, nullptr);
  Tabs->setCurrentWidget(List);
  F.W->Dock(mdModel)->raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return List->isVisible() && F.W->ModelPanel->isVisible(); }));
  EXPECT_EQ(List->count(), 0);  // the reference model has none

  F.Click(F.Index("Config", "Extra"));
  ASSERT_EQ(F.P.M.GetFocusedXmlNode(), F.P.Find("Config", "Extra"));
  ASSERT_EQ(List->count(), 1);
  QListWidgetItem* Item = List->item(0);
  EXPECT_EQ(Item->text(), "Ctrl");
  TVyncomp& Ctrl = *F.P.Form("Ctrl").Owner();
  ASSERT_TRUE(Ctrl.Deleted);

  // The list has the focus before the paints are counted (taking it repaints the panel too).
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(Item).center());
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  TPaints Paints;
  F.W->ModelPanel->installEventFilter(&Paints);
  QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(Item).center());
  EXPECT_FALSE(Ctrl.Deleted);
  EXPECT_TRUE(Ctrl.Visible);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Paints.Count > 0; }));
  F.W->ModelPanel->removeEventFilter(&Paints);
  EXPECT_EQ(List->count(), 0);
}

TEST(ModelWindow, CloseQuestion) {
  struct Row {
    const char* File;
    int Answer;
    bool SaveSucceeds;
    bool StaysOpen;
  };
  const Row Rows[] = {{"p.mxl", mrCancel, true, true},
                      {"p.mxl", mrNo, true, false},
                      {"p.mxl", mrYes, true, false},
                      {"p.mxl", mrYes, false, true},  // an abandoned save keeps the window
                      {"old.mdl", mrNo, true, false}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::string(R.File) + " " + std::to_string(R.Answer));
    TWindowFixture F;
    F.P.M.ProjectFileName = R.File;
    F.P.M.ProjectModified = true;
    F.P.Msgs->Clear();
    F.P.Msgs->QueueAnswer(R.Answer);
    int Saves = 0;
    F.W->CloseServices.SaveProject = [&] {
      ++Saves;
      return R.SaveSucceeds;
    };
    F.W->close();
    EXPECT_EQ(F.W->isVisible(), R.StaysOpen);
    EXPECT_EQ(Saves, R.Answer == mrYes ? 1 : 0);
    ASSERT_EQ(F.P.Msgs->Messages().size(), 1u);
    const std::string Q = F.P.Msgs->Messages()[0].Text;
    EXPECT_EQ(Q.rfind(std::string(R.File) == "old.mdl" ? "Convert model from" : "Save changes to", 0), 0u) << Q;
  }
}

// "&Close" with an owner that lets go of the window and releases the model at once, as the
// program's main window does: after the close nothing of the window reads the model again (its
// log would show what the model holds now), and the window no longer listens to its widgets.
TEST(ModelWindow, CloseCommandLeavesTheReleasedModelAlone) {
  TWindowFixture F;
  F.P.M.ProjectModified = false;
  F.P.M.Modified = false;
  // A description typed and not left yet goes into the project before the question (which it
  // makes ask); Cancel keeps the window.
  F.W->ModelDescriptionEdit->setText("typed");
  F.W->ModelDescriptionEdit->setModified(true);
  F.P.Msgs->Clear();
  F.P.Msgs->QueueAnswer(mrCancel);
  F.W->Action("CloseAction")->trigger();
  ASSERT_EQ(F.P.Msgs->Messages().size(), 1u);
  EXPECT_EQ(F.P.Msgs->Messages()[0].Text.rfind("Save changes to", 0), 0u);
  EXPECT_EQ(F.P.M.GetFocusedXmlNode().ReadString("Description", ""), "typed");
  EXPECT_TRUE(F.W->isVisible());
  F.P.M.ProjectModified = false;
  int Closed = 0;
  F.W->OnClosed = [&] {
    ++Closed;
    F.W->DetachModel();
    F.P.M.LogMemo = {"written after the window let go"};
  };
  const std::string LogBefore = F.W->LogMemo->toPlainText().toStdString();
  F.W->Action("CloseAction")->trigger();
  EXPECT_EQ(Closed, 1);
  EXPECT_TRUE(F.W->Detached());
  EXPECT_FALSE(F.W->isVisible());
  EXPECT_EQ(F.W->LogMemo->toPlainText().toStdString(), LogBefore);
  F.W->ModelDescriptionEdit->setText("typed after the close");
  F.W->ModelDescriptionEdit->setModified(true);
  F.W->ConfCaseNotesMemo->setPlainText("typed after the close");
  emit F.W->ModelDescriptionEdit->editingFinished();
  EXPECT_NE(F.P.M.ConfCaseNotesMemo, "typed after the close");
  EXPECT_NE(F.P.M.ModelDescriptionEdit, "typed after the close");
  // Closed once: a second close finds it gone.
  EXPECT_TRUE(F.W->close());
  EXPECT_EQ(Closed, 1);
}

TEST(ModelWindow, NamesTypedIntoTheTree) {
  TWindowFixture F;
  const auto Type = [&](const QModelIndex& I, const QString& Text) {
    F.W->XmlTree->setCurrentIndex(I);
    F.W->XmlTree->edit(I);
    auto* E = qobject_cast<QLineEdit*>(F.W->XmlTree->indexWidget(I));
    ASSERT_TRUE(E);
    E->setText(Text);
    QTest::keyClick(E, Qt::Key_Return);
    QApplication::processEvents();  // the view takes the text over once the key is handled
  };
  const TVynXmlNode Extra = F.P.Find("Config", "Extra");
  Type(F.Index("Config", "Extra"), "Cruise Alt");
  EXPECT_EQ(Extra.AttributeByName("ID"), "Cruise_Alt") << F.P.Msgs->Messages().size();
  EXPECT_TRUE(F.P.Find("Config", "Cruise_Alt"));
  EXPECT_EQ(F.W->ProjectTreeModel()->data(F.Index("Config", "Cruise_Alt"), Qt::EditRole).toString(), "Cruise_Alt");

  // Case3 beside Case3 and Case4 becomes Case5.
  const TVynXmlNode Hot = F.P.Find("Config", "Hot");
  for (const char* ID : {"Case3", "Case4"}) F.P.Find("Case", ID == std::string("Case3") ? "DP" : "DPS").SetAttribute("ID", ID);
  F.W->RegenerateXmlTree();
  Type(F.Index("Case", "SSS"), "Case3");
  EXPECT_TRUE(F.P.Find("Case", "Case5"));
  EXPECT_EQ(Hot.NodesByName("Case").size(), 5u);

  // An aborted case-type change keeps the old type.
  const QModelIndex Tr = F.Index("Case", "TR").siblingAtColumn(1);
  EXPECT_EQ(Tr.data().toString(), "Transient");
}

TEST(ModelWindow, LayoutKeptWithTheProject) {
  TWindowFixture F;
  F.W->Dock(mdDetails)->show();
  F.W->Dock(mdLogData)->show();
  F.W->Dock(mdStStTable)->hide();
  const std::string Xml = F.W->DockingLayoutXml();
  EXPECT_NE(Xml.find("<Docking"), std::string::npos);

  TModelformWindow Other(F.P.M);
  Other.show();
  EXPECT_FALSE(Other.Dock(mdDetails)->isVisibleTo(&Other));
  EXPECT_TRUE(Other.RestoreDockingLayout(Xml));
  EXPECT_TRUE(Other.Dock(mdDetails)->isVisibleTo(&Other));
  EXPECT_TRUE(Other.Dock(mdLogData)->isVisibleTo(&Other));
  EXPECT_FALSE(Other.Dock(mdStStTable)->isVisibleTo(&Other));
  // A layout of another kind (an older program's) gives the standard layout without a word.
  const std::size_t Messages = F.P.Msgs->Messages().size();
  EXPECT_FALSE(Other.RestoreDockingLayout("<Docking><aqDockingSite Name=\"x\"/></Docking>"));
  EXPECT_FALSE(Other.RestoreDockingLayout("not xml"));
  EXPECT_FALSE(Other.Dock(mdDetails)->isVisibleTo(&Other));
  EXPECT_TRUE(Other.Dock(mdStStTable)->isVisibleTo(&Other));
  EXPECT_EQ(F.P.Msgs->Messages().size(), Messages);
}

// The bytes the program holds on the heap, as its allocator counts them: glibc's counts never see
// what the address sanitizer's malloc holds, so the bound below would check nothing there.
std::size_t HeapInUse() {
#ifdef VYN_ASAN_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Every restore of a layout (a project opened, a layout loaded, a damaged one refused) moves the
// panels without leaving anything behind, also where no event loop turns between restores: a
// window that restores many layouts keeps as many objects and about as much memory as after one.
TEST(ModelWindow, RestoringLayoutsKeepsNothingOfTheLayoutsBefore) {
  TWindowFixture F;
  TModelformWindow& W = *F.W;
  for (TModelDock D : {mdDetails, mdLogData, mdTransGraph}) W.Dock(D)->show();
  W.Dock(mdLogData)->setFloating(true);
  const std::string Floating = W.DockingLayoutXml();
  W.RestoreDockingLayout("");
  const std::string Standard = W.DockingLayoutXml();
  const auto Restore = [&](int Times) {
    for (int i = 0; i < Times; ++i) {
      for (const std::string& L : {Standard, Floating, std::string("not a layout")}) W.RestoreDockingLayout(L);
      QApplication::processEvents();
    }
  };
  Restore(5);
  const qsizetype Objects = W.findChildren<QObject*>().size();
  const qsizetype Widgets = QApplication::allWidgets().size();
  const std::size_t Heap = HeapInUse();
  Restore(100);
  EXPECT_EQ(W.findChildren<QObject*>().size(), Objects);
  EXPECT_EQ(QApplication::allWidgets().size(), Widgets);
  // The docking library's own restore keeps a few kilobytes each (as restoring its own state
  // again does); the animation objects each restore left were ten times as much.
  EXPECT_LT(static_cast<double>(HeapInUse()) - static_cast<double>(Heap), 5e6);
}

TEST(ModelWindow, FloatingTransientGraphShowsTheMarking) {
  TWindowFixture F;
  F.P.M.ProjectOptions->SecClassifComboBoxFld->SetText("RESTRICTED");
  QDockWidget* D = F.W->Dock(mdTransGraph);
  D->show();
  D->setFloating(true);
  EXPECT_EQ(D->windowTitle(), "Transient graph    RESTRICTED");
  D->setFloating(false);
  EXPECT_EQ(D->windowTitle(), "Transient graph");
}

TEST(ModelWindow, DetailsShowOnlyWhatTheNodeStores) {
  TWindowFixture F;
  F.Click(F.Index("Config", "Hot"));
  F.W->Dock(mdDetails)->show();
  F.W->RegenerateDetailXmlTree();
  QAbstractItemModel* D = F.W->DetailXmlTree->model();
  ASSERT_EQ(D->rowCount(), 1);
  // Every row below the node: a component set, a component, its fields; never logs or notes.
  QStringList Seen;
  std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& P) {
    for (int r = 0; r < D->rowCount(P); ++r) {
      const QModelIndex I = D->index(r, 0, P);
      Seen << I.data().toString();
      Walk(I);
    }
  };
  Walk(D->index(0, 0));
  EXPECT_TRUE(Seen.contains("Components")) << Seen.join(",").toStdString();
  EXPECT_TRUE(Seen.contains("Wdes")) << Seen.join(",").toStdString();
  EXPECT_FALSE(Seen.contains("Log"));
  EXPECT_FALSE(Seen.contains("Notes"));
  EXPECT_FALSE(Seen.contains("Value"));  // the Duct's off-design value is not stored here
}

TEST(Screens, ModelWindow) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TWindowFixture F;
  F.Click(F.Index("Case", "SS"));
  F.W->Dock(mdDetails)->show();
  F.W->Dock(mdLogData)->show();
  F.W->Action("ShowConvergenceMonitorAction")->trigger();
  F.W->Action("RunSimulationAction")->trigger();
  QTest::qWait(50);
  EXPECT_TRUE(F.W->grab().save(QDir(ScreensDir()).filePath("ModelWindow.png")));
  // The monitor with bars of every kind: errors within, beyond and far beyond the accuracy,
  // negative ones, and states below, at and above the range.
  TConvergenceMonitor& C = F.W->ConvergenceMonitor();
  C.Rows.clear();
  const double Errors[] = {6e-4, 0.002, 0.05, -0.02, -6e-4};
  int n = 0;
  for (double e : Errors) C.Rows.push_back({std::to_string(++n), FloatToStrF(e, TFloatFormat::ffExponent, 12, 2), "Comp", "error", e, false});
  n = 0;
  for (double s : {0.7, 1.0, 1.4, 2.0}) C.Rows.push_back({std::to_string(++n), FloatToStrF(s, TFloatFormat::ffExponent, 12, 2), "Comp", "state", s, true});
  C.ErrorRange = 0.01;
  C.StateRange = 1.4;
  C.Acrcy = 0.001;
  F.W->ConvergenceForm()->Refresh();
  QTest::qWait(30);
  EXPECT_TRUE(F.W->ConvergenceForm()->grab().save(QDir(ScreensDir()).filePath("ConvergenceMonitor.png")));
  // The progress box during a series point.
  TVynsimProgrbox& B = F.P.M.ModelProgressBox;
  B.Caption = "Calculating St.St.Series, Point:3";
  B.Label1 = "St.St. Series Points";
  B.Label1Visible = true;
  B.ProgressBar.Visible = true;
  B.Show();
  B.SetProgress_or_Exit(40);
  B.SetProgress_or_Exit_Steps(72);
  B.SetProgress_or_Exit_JacInv(90);
  QTest::qWait(30);
  EXPECT_TRUE(dynamic_cast<QWidget*>(B.View())->grab().save(QDir(ScreensDir()).filePath("SimProgressBox.png")));
  B.Hide();
}

// A question a run asks stands over the run's progress box; a hide of the box that was pending
// (the run closed its box just before asking) waits until the question is answered, so that the
// question never goes out of sight with the box and leaves the window waiting for good.
TEST(ModelWindow, AQuestionKeepsTheProgressBoxItStandsOver) {
  TVynsimProgrbox Box;
  TVynsimProgrboxView View(Box, nullptr);
  View.ShowView();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  QMessageBox Question(&View);  // the message service puts a run's questions over its box
  bool Checked = false, QuestionShown = false, BoxShown = false;
  QTimer::singleShot(0, &View, [&] { View.HideView(); });
  QTimer::singleShot(20, &Question, [&] {
    QCoreApplication::sendPostedEvents();  // the pending hide is handled
    QuestionShown = Question.isVisible();
    BoxShown = View.isVisible();
    Checked = true;
    Question.accept();
  });
  Question.exec();
  ASSERT_TRUE(Checked);
  EXPECT_TRUE(QuestionShown);
  EXPECT_TRUE(BoxShown);
  QTRY_VERIFY(!View.isVisible());  // answered, the box goes
}

}  // namespace
}  // namespace vyn::modeltest
