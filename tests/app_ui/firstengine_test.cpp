// The first engine a new user builds, offscreen through the windows of the program: a new
// project from the main window; the turbojet's components dropped from the palettes onto the
// model panel side by side (each drop links the panel to its neighbour, and the station-number
// question that a link asks stands over the model window and is answered there); a component
// moved by mouse until it links; the design data typed into the component forms; a design point
// and an off-design point run; the project saved, opened again, and both points run again to the
// same results.
#include <QApplication>
#include <QComboBox>
#include <QTreeView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "app/mainfrm.h"
#include "app/ui/mainwindow.h"
#include "app/ui/modelformhost.h"
#include "components/controls/fuelctrl.h"
#include "components/gaspath/inlet.h"
#include "components/turbo/combustor.h"
#include "components/turbo/compr.h"
#include "components/turbo/turbine.h"
#include "model/modelform.h"
#include "model/ui/modelpanel.h"
#include "model/ui/projecttreemodel.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outptablewidget.h"
#include "numfields/numinpdlg.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/strutils.h"
#include "tests/app/appfixture.h"
#include "components/turbo/turbcomp.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// Shows every tab page above the widget, as a click on each tab would.
void ShowPageOf(QWidget* W) {
  for (QWidget* Page = W; Page; Page = Page->parentWidget())
    if (auto* Stack = qobject_cast<QStackedWidget*>(Page->parentWidget()))
      if (auto* Tabs = qobject_cast<QTabWidget*>(Stack->parentWidget())) Tabs->setCurrentWidget(Page);
  QApplication::processEvents();
}

// Types Text into the edit of a field as a person does: the old text selected, the new typed, Tab.
void Type(TFieldFormWindow& W, TControlBase& Field, const QString& Text) {
  QWidget* E = W.WidgetOf(&Field);
  ASSERT_NE(E, nullptr) << Field.Name();
  ShowPageOf(E);
  E->setFocus();
  QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(E, Text);
  QTest::keyClick(E, Qt::Key_Tab);
}

// Clicks an item of a radio group.
void Pick(TFieldFormWindow& W, TRadioGrpFld& Group, int Index) {
  auto* Box = W.WidgetAs<TRadioGrpFldBox>(&Group);
  ASSERT_NE(Box, nullptr) << Group.Name();
  ShowPageOf(Box);
  QRadioButton* B = Box->Button(Index);
  ASSERT_NE(B, nullptr) << Group.Name() << " " << Index;
  QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(5, B->height() / 2));
}

// Answers the dialogs of the program while a step runs: a station-number question with the
// number the script gives (the number offered when the script is empty), noting what it asked and
// which window it stood over; a component form with the action given for it, then OK.
struct TDialogs {
  struct TQuestion {
    QString Caption, Prompt;
    double Offered;
    QWidget* Over;
  };
  std::vector<TQuestion> Questions;
  std::deque<double> Stations;
  std::function<void(TFieldFormWindow&)> FormAction;
  QTimer Poll;

  TDialogs() {
    QObject::connect(&Poll, &QTimer::timeout, [this] { Answer(); });
    Poll.start(20);
  }
  void Answer() {
    auto* W = qobject_cast<TFieldFormWindow*>(QApplication::activeModalWidget());
    if (!W || !W->isVisible()) return;
    if (auto* Q = dynamic_cast<TNumInpDlgForm*>(&W->Form())) {
      Questions.push_back({W->windowTitle(), QString::fromStdString(Q->NumFld1->EditLabel().Caption),
                           Q->NumFld1->Value(), W->parentWidget() ? W->parentWidget()->window() : nullptr});
      if (!Stations.empty()) {
        Type(*W, *Q->NumFld1, QString::number(Stations.front()));
        Stations.pop_front();
      }
    } else if (FormAction) {
      const auto Act = std::move(FormAction);
      FormAction = nullptr;
      Act(*W);
    }
    QTest::mouseClick(W->OKButton(), Qt::LeftButton);
  }
};

// A palette icon dropped on the model panel at Pt, as the drag from the main window ends (while
// the main window is the active one).
void Drop(TModelPanelView& Panel, const char* FormClass, QPoint Pt) {
  QMimeData Mime;
  Mime.setData(PalettePanelMimeType, QByteArray(FormClass));
  EXPECT_TRUE(Panel.DropMime(Mime, Pt));
  QApplication::processEvents();
}

// Opens the component's form by a double click on its panel; Action types its data.
void EditByDoubleClick(TModelPanelView& Panel, TDialogs& D, const TVyncomp& C,
                       std::function<void(TFieldFormWindow&)> Action) {
  D.FormAction = std::move(Action);
  QTest::mouseDClick(&Panel, Qt::LeftButton, {}, QPoint(C.Left + C.Width / 2, C.Top + C.Height / 2));
  QApplication::processEvents();
  EXPECT_FALSE(D.FormAction) << "no form opened for " << C.Name();
}

TVyncomp* PanelOf(TModelform& M, const char* FormClass) {
  for (const auto& P : M.ModelBox())
    if (SameText(P->Formclassname, FormClass)) return P.get();
  return nullptr;
}

struct TResults {
  double DesignFN, OffDesignFN;
};

// The design point, then the off-design point, by the window's commands.
TResults RunBothPoints(TModelformWindow& W, TModelform& M, const std::function<std::string()>& Said) {
  TResults R{};
  EXPECT_TRUE(W.Action("RunDesignAction")->isEnabled() && W.Action("RunStStAction")->isEnabled()) << Said();
  W.Action("RunDesignAction")->trigger();
  EXPECT_EQ(M.SimError(), seNone) << Said();
  R.DesignFN = M.FNtotal;
  W.Action("RunStStAction")->trigger();
  EXPECT_EQ(M.SimError(), seNone) << Said();
  EXPECT_GE(M.CalcMode, cmSteadyState) << Said() << M.StatusText();
  R.OffDesignFN = M.FNtotal;
  return R;
}

std::string AllSaid(const apptest::TScopedHome& Home) {
  std::string S;
  for (const TMessageRecord& R : const_cast<apptest::TScopedHome&>(Home).Messages->Messages()) S += R.Text + "\n";
  return S;
}

TEST(FirstEngine, TurbojetFromThePalettesRunsSavesAndReopensToTheSameResults) {
  apptest::TScopedHome Home;
  RegisterAllClasses();
  const std::string Maps = VYN_EXAMPLES_DIR "/maps/";
  // The program's own dialogs for the forms, as on the screen.
  InstallQtFormPresenter();
  TMainFrm Main;
  TMainWindow Window(Main, {});
  Window.ModelWindowFactory = CreateModelformWindow;
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  TDialogs D;

  Window.mfNewModelAction->trigger();
  ASSERT_EQ(Main.ModelWindows().size(), 1u);
  auto* W = qobject_cast<TModelformWindow*>(Window.ViewOf(*Main.ModelWindows()[0]));
  ASSERT_NE(W, nullptr);
  TModelform& M = W->Model();
  W->resize(1200, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
  TModelPanelView& Panel = *W->ModelPanel;

  // The gas path in a row, 70 pixels apart: each drop links to its neighbour. The compressor's
  // entry (25 on the palette) meets the inlet's exit (2): the question is answered with 2.
  D.Stations = {2, 5};
  const int Y = 200;
  const char* Row[] = {"TInlet", "TComprForm", "TCombustor", "TTurbin", "TExhNozzleForm"};
  for (int i = 0; i < 4; ++i) Drop(Panel, Row[i], QPoint(100 + 70 * i, Y));
  ASSERT_EQ(M.ModelBox().size(), 4u) << AllSaid(Home);
  ASSERT_EQ(D.Questions.size(), 1u) << AllSaid(Home);
  // The nozzle dropped apart, then moved by mouse onto the turbine's exit: the link asks for the
  // exit's station number (the single-spool turbine's 5 offered) and the answer is typed.
  Drop(Panel, "TExhNozzleForm", QPoint(500, 450));
  const auto MoveByMouse = [&](const TVyncomp& C, QPoint To) {
    const QPoint From(C.Left + C.Width / 2, C.Top + C.Height / 2);
    QTest::mousePress(&Panel, Qt::LeftButton, {}, From);
    QTest::mouseMove(&Panel, From + QPoint(5, 5));
    QMouseEvent Move(QEvent::MouseMove, QPointF(To), QPointF(Panel.mapToGlobal(To)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(&Panel, &Move);
    QTest::mouseRelease(&Panel, Qt::LeftButton, {}, To);
    QApplication::processEvents();
  };
  // Lined up with the arrow keys (one pixel a key), as a person nudges a panel the last pixels
  // after the mouse put its outline there.
  const auto LineUp = [&](const TVyncomp& C, int Left, int Top) {
    for (int i = 0; i < 20 && (C.Left != Left || C.Top != Top); ++i)
      QTest::keyClick(&Panel, C.Left != Left ? (C.Left < Left ? Qt::Key_Right : Qt::Key_Left)
                                             : (C.Top < Top ? Qt::Key_Down : Qt::Key_Up));
    QApplication::processEvents();
  };
  TVyncomp* Turbine = PanelOf(M, "TTurbin");
  TVyncomp* Nozzle = PanelOf(M, "TExhNozzleForm");
  ASSERT_TRUE(Turbine && Nozzle);
  MoveByMouse(*Nozzle, QPoint(Turbine->Left + Turbine->Width + Nozzle->Width / 2, Y));
  LineUp(*Nozzle, Turbine->Left + Turbine->Width, Turbine->Top);
  ASSERT_EQ(D.Questions.size(), 2u) << AllSaid(Home);
  EXPECT_EQ(D.Questions[1].Offered, 5);
  EXPECT_TRUE(D.Stations.empty());
  for (const auto& Q : D.Questions) {
    EXPECT_EQ(Q.Over, W) << Q.Caption.toStdString();  // over the model window, not the main window
    EXPECT_TRUE(Q.Prompt.contains("station number")) << Q.Prompt.toStdString();
  }
  EXPECT_EQ(PanelOf(M, "TComprForm")->GetLink(ltIn1)->Station(), 2);
  EXPECT_EQ(Nozzle->GetLink(ltIn1)->Station(), 5);
  // The fuel control likewise onto the combustor's control input (above its panel).
  Drop(Panel, "TFuelCtrlForm", QPoint(600, 450));
  TVyncomp* Ctrl = PanelOf(M, "TFuelCtrlForm");
  TVyncomp* Burner = PanelOf(M, "TCombustor");
  ASSERT_TRUE(Ctrl && Burner);
  MoveByMouse(*Ctrl, QPoint(Burner->Left + Burner->Width / 2, Burner->Top - Ctrl->Height / 2));
  LineUp(*Ctrl, Burner->Left, Burner->Top - Ctrl->Height);
  ASSERT_TRUE(Burner->GetLink(ltCtrlin)->Linked) << "fuel control at " << Ctrl->Left << "," << Ctrl->Top;
  for (const char* Class : Row) {
    const TVyncomp* P = PanelOf(M, Class);
    for (const auto& L : P->Links())
      if (L->Visible) {
        EXPECT_TRUE(L->Linked) << Class << " " << L->LinkIDstr();
      }
  }

  // The design data typed into the forms.
  EditByDoubleClick(Panel, D, *PanelOf(M, "TInlet"), [](TFieldFormWindow& F) {
    auto& I = dynamic_cast<TInlet&>(F.Form());
    Pick(F, I.ModelOpt(), 1);
    Type(F, I.Wdes(), "20");
    Type(F, I.RRdes(), "1");
    Type(F, I.RRuser(), "1");
  });
  EditByDoubleClick(Panel, D, *PanelOf(M, "TComprForm"), [&](TFieldFormWindow& F) {
    auto& C = dynamic_cast<TComprform&>(F.Form());
    Type(F, C.ShaftID(), "1");
    Type(F, C.Ndes(), "16540");
    Type(F, C.PRdes(), "8");
    Type(F, C.ETAdes(), "0.83");
    Type(F, C.Betamapdes(), "0.5");
    Type(F, C.Ncmapdes(), "1");
    C.Map1ControlFrame().SetMapFileNameText(Maps + "compressor.map");  // as its browse dialog would
  });
  EditByDoubleClick(Panel, D, *Burner, [](TFieldFormWindow& F) {
    auto& B = dynamic_cast<TCombustor&>(F.Form());
    Pick(F, B.DesSpecOpt(), cpstWf);
    Type(F, B.Wfdes(), "0.42");
    Type(F, B.ETAdes(), "1");
    Type(F, B.ETAuser(), "1");
    Type(F, B.dpreldes(), "0.05");
  });
  EditByDoubleClick(Panel, D, *PanelOf(M, "TTurbin"), [&](TFieldFormWindow& F) {
    auto& T = dynamic_cast<TTurbin&>(F.Form());
    Type(F, T.ShaftID(), "1");
    Type(F, T.Ndes(), "16540");
    Type(F, T.ETAdes(), "0.88");
    Type(F, T.ETAm(), "0.99");
    Pick(F, T.PdelivRadioGrpFld(), TTurbin::pdAllRequired);
    Type(F, T.Betamapdes(), "0.5");
    Type(F, T.Ncmapdes(), "1");
    T.Map1ControlFrame().SetMapFileNameText(Maps + "turbine.map");
  });
  // Off design the fuel control gives 0.35 kg/s.
  EditByDoubleClick(Panel, D, *Ctrl, [](TFieldFormWindow& F) {
    auto& C = dynamic_cast<TFuelCtrlForm&>(F.Form());
    Pick(F, C.ModelOpt(), cpstWf);
    Type(F, C.Input1(), "0.35");
  });
  ASSERT_EQ(dynamic_cast<TCombustor&>(*Burner->Compform()).Wfdes().Value(), 0.42);

  const TResults First = RunBothPoints(*W, M, [&] { return AllSaid(Home); });
  EXPECT_GT(First.DesignFN, 0);
  EXPECT_GT(First.OffDesignFN, 0);
  EXPECT_LT(First.OffDesignFN, First.DesignFN);  // less fuel, less thrust

  // Saved under a name of the user's choice, then opened again in a window of its own.
  const std::string File = (Home.Dir / "Documents/myturbojet.mxl").string();
  fs::create_directories(Home.Dir / "Documents");
  M.OnSelectSaveFile = [&](std::string& Name) {
    Name = File;
    return true;
  };
  W->Action("SaveProjectAsAction")->trigger();
  ASSERT_TRUE(fs::exists(File)) << AllSaid(Home);
  Main.OpenModel(File, true, false);
  ASSERT_EQ(Main.ModelWindows().size(), 2u) << AllSaid(Home);
  auto* W2 = qobject_cast<TModelformWindow*>(Window.ViewOf(*Main.ModelWindows()[1]));
  ASSERT_NE(W2, nullptr);
  const TResults Again = RunBothPoints(*W2, W2->Model(), [&] { return AllSaid(Home); });
  EXPECT_DOUBLE_EQ(Again.DesignFN, First.DesignFN);
  EXPECT_DOUBLE_EQ(Again.OffDesignFN, First.OffDesignFN);

  for (TModelWindow* Open : {Main.ModelWindows()[1].get(), Main.ModelWindows()[0].get()}) {
    Open->Model().Modified = Open->Model().ProjectModified = false;
    Main.CloseModelWindow(Open);
  }
  SetFormPresenter(&Home.Presenter);
}

// ---- The same turbojet with its combustor given the exit temperature (1400 K) and its fuel
// control left at what the palette gives: the engine a new user builds first. ------------------

// Registered and presented as on the screen before the main window is made.
struct TOnScreenForms {
  TOnScreenForms() {
    RegisterAllClasses();
    InstallQtFormPresenter();
  }
};

class FirstEngineWindows : public ::testing::Test {
 protected:
  FirstEngineWindows() : Window(Main, {}) { Window.ModelWindowFactory = CreateModelformWindow; }
  void SetUp() override {
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.mfNewModelAction->trigger();
    ASSERT_EQ(Main.ModelWindows().size(), 1u);
    W = ViewOf(0);
    ASSERT_NE(W, nullptr);
    W->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
  }
  ~FirstEngineWindows() override {
    while (!Main.ModelWindows().empty()) {
      TModelWindow* Open = Main.ModelWindows().back().get();
      Open->Model().Modified = Open->Model().ProjectModified = false;
      Main.CloseModelWindow(Open);
    }
    SetFormPresenter(&Home.Presenter);
  }
  TModelformWindow* ViewOf(std::size_t i) {
    return i < Main.ModelWindows().size() ? qobject_cast<TModelformWindow*>(Window.ViewOf(*Main.ModelWindows()[i]))
                                          : nullptr;
  }
  TModelform& M() { return W->Model(); }
  TModelPanelView& Panel() { return *W->ModelPanel; }
  TVyncomp& Comp(const char* FormClass) {
    TVyncomp* P = PanelOf(M(), FormClass);
    if (!P) throw std::runtime_error(std::string("no ") + FormClass);
    return *P;
  }
  std::string Said() { return AllSaid(Home); }

  // The gas path dropped from left to right, each panel Gap pixels right of the one before (a
  // negative gap drops it into its neighbour); then the fuel control dropped over the combustor,
  // CtrlGap pixels above it. The two station questions (compressor entry, nozzle entry) are
  // answered 2 and 5.
  void DropEngine(int Gap, int CtrlGap) {
    D.Stations = {2, 5};
    const int Y = 200;
    for (int i = 0; i < 5; ++i) Drop(Panel(), GasPath[i], QPoint(100 + (70 + Gap) * i, Y));
    const TVyncomp& Burner = Comp("TCombustor");
    Drop(Panel(), "TFuelCtrlForm", QPoint(Burner.Left + 35, Burner.Top - 35 - CtrlGap));
  }
  // Every visible connection point of the engine linked.
  void ExpectAllLinked(const std::string& When) {
    for (const char* Class : AllClasses)
      for (const auto& L : Comp(Class).Links())
        if (L->Visible) {
          EXPECT_TRUE(L->Linked) << When << ": " << Class << " " << L->LinkIDstr();
        }
  }
  // The boxes side by side (the gas path) and the fuel control on the combustor, touching.
  void ExpectTouching(const std::string& When) {
    for (int i = 1; i < 5; ++i) {
      const TVyncomp &A = Comp(GasPath[i - 1]), &B = Comp(GasPath[i]);
      EXPECT_EQ(B.Left, A.Left + A.Width) << When << ": " << GasPath[i];
      EXPECT_EQ(B.Top, A.Top) << When << ": " << GasPath[i];
    }
    const TVyncomp &Ctrl = Comp("TFuelCtrlForm"), &Burner = Comp("TCombustor");
    EXPECT_EQ(Ctrl.Top + Ctrl.Height, Burner.Top) << When;
    EXPECT_EQ(Ctrl.Left, Burner.Left) << When;
  }
  // Selects the panel by a click and presses an arrow key Times times.
  void Nudge(const TVyncomp& C, Qt::Key Key, int Times = 1) {
    QTest::mouseClick(&Panel(), Qt::LeftButton, {}, QPoint(C.Left + C.Width / 2, C.Top + C.Height / 2));
    for (int i = 0; i < Times; ++i) QTest::keyClick(&Panel(), Key);
    QApplication::processEvents();
  }
  // Drags the panel by mouse by (dx, dy), held low on its left half (away from the points, which
  // take their own clicks).
  void Drag(const TVyncomp& C, QPoint By) {
    const QPoint From(C.Left + 20, C.Top + C.Height - 15), To = From + By;
    QTest::mousePress(&Panel(), Qt::LeftButton, {}, From);
    QTest::mouseMove(&Panel(), From + QPoint(2, 2));
    QMouseEvent Move(QEvent::MouseMove, QPointF(To), QPointF(Panel().mapToGlobal(To)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(&Panel(), &Move);
    QTest::mouseRelease(&Panel(), Qt::LeftButton, {}, To);
    QApplication::processEvents();
  }
  // The design data: 20 kg/s, pressure ratio 8, the combustor's exit at 1400 K, turbine driving
  // the compressor on shaft 1, the example maps; the fuel control specifies the fuel flow but is
  // given no value.
  void TypeDesignData() {
    const std::string Maps = VYN_EXAMPLES_DIR "/maps/";
    EditByDoubleClick(Panel(), D, Comp("TInlet"), [](TFieldFormWindow& F) {
      auto& I = dynamic_cast<TInlet&>(F.Form());
      Pick(F, I.ModelOpt(), 1);
      Type(F, I.Wdes(), "20");
      Type(F, I.RRdes(), "1");
      Type(F, I.RRuser(), "1");
    });
    const auto Turbomachine = [&](const char* Map, const char* Eta) {
      return [=](TFieldFormWindow& F) {
        auto& T = dynamic_cast<TTurbcompform&>(F.Form());
        Type(F, T.ShaftID(), "1");
        Type(F, T.Ndes(), "16540");
        Type(F, T.ETAdes(), Eta);
        Type(F, T.Betamapdes(), "0.5");
        Type(F, T.Ncmapdes(), "1");
        T.Map1ControlFrame().SetMapFileNameText(Maps + Map);
      };
    };
    EditByDoubleClick(Panel(), D, Comp("TComprForm"), [&](TFieldFormWindow& F) {
      Turbomachine("compressor.map", "0.83")(F);
      Type(F, dynamic_cast<TComprform&>(F.Form()).PRdes(), "8");
    });
    EditByDoubleClick(Panel(), D, Comp("TCombustor"), [](TFieldFormWindow& F) {
      auto& B = dynamic_cast<TCombustor&>(F.Form());
      Pick(F, B.DesSpecOpt(), cpstTIT);
      Type(F, B.Texitdes(), "1400");
      Type(F, B.ETAdes(), "1");
      Type(F, B.ETAuser(), "1");
      Type(F, B.dpreldes(), "0.05");
    });
    EditByDoubleClick(Panel(), D, Comp("TTurbin"), [&](TFieldFormWindow& F) {
      Turbomachine("turbine.map", "0.88")(F);
      auto& T = dynamic_cast<TTurbin&>(F.Form());
      Type(F, T.ETAm(), "0.99");
      Pick(F, T.PdelivRadioGrpFld(), TTurbin::pdAllRequired);
    });
  }

  static constexpr const char* GasPath[] = {"TInlet", "TComprForm", "TCombustor", "TTurbin", "TExhNozzleForm"};
  static constexpr const char* AllClasses[] = {"TInlet",  "TComprForm",     "TCombustor",
                                               "TTurbin", "TExhNozzleForm", "TFuelCtrlForm"};

  apptest::TScopedHome Home;
  TOnScreenForms OnScreen;
  TMainFrm Main;
  TMainWindow Window;
  TDialogs D;
  TModelformWindow* W = nullptr;
};

TEST_F(FirstEngineWindows, ADropNearANeighbourLinksTouchingAndMovesUnlinkNothingElse) {
  // Dropped 2 pixels short of each neighbour, the fuel control 5 pixels into the combustor: each
  // comes to rest against its neighbour and links.
  DropEngine(2, -5);
  ASSERT_EQ(M().ModelBox().size(), 6u) << Said();
  ExpectTouching("dropped");
  ExpectAllLinked("dropped");
  ASSERT_EQ(D.Questions.size(), 2u) << Said();
  EXPECT_EQ(Comp("TComprForm").GetLink(ltIn1)->Station(), 2);
  EXPECT_EQ(Comp("TExhNozzleForm").GetLink(ltIn1)->Station(), 5);
  // The station question is titled by the component whose point it asks about (the one the new
  // panel joined), which has no number yet.
  EXPECT_EQ(D.Questions[0].Caption.toStdString(), "Station number: Component \"Inlet\"");
  EXPECT_EQ(D.Questions[1].Caption.toStdString(), "Station number: Component \"Turbine\"");

  TVyncomp &Turbine = Comp("TTurbin"), &Nozzle = Comp("TExhNozzleForm"), &Burner = Comp("TCombustor");
  const QPoint TurbineAt(Turbine.Left, Turbine.Top);
  // The nozzle a pixel away from the turbine: only its own link goes; a pixel back, it is linked.
  Nudge(Nozzle, Qt::Key_Right);
  EXPECT_FALSE(Nozzle.GetLink(ltIn1)->Linked);
  EXPECT_FALSE(Turbine.GetLink(ltOut1)->Linked);
  for (const char* Class : {"TInlet", "TComprForm", "TCombustor", "TFuelCtrlForm"})
    for (const auto& L : Comp(Class).Links())
      if (L->Visible) {
        EXPECT_TRUE(L->Linked) << "nozzle moved away: " << Class;
      }
  Nudge(Nozzle, Qt::Key_Left);
  ExpectTouching("nozzle back");
  ExpectAllLinked("nozzle back");
  // The turbine a pixel up keeps both its links; pushed a pixel into the nozzle it stays against it.
  Nudge(Turbine, Qt::Key_Up);
  ExpectAllLinked("turbine up");
  Nudge(Turbine, Qt::Key_Down);
  Nudge(Turbine, Qt::Key_Right);
  EXPECT_EQ(QPoint(Turbine.Left, Turbine.Top), TurbineAt);
  ExpectTouching("turbine pushed into the nozzle");
  ExpectAllLinked("turbine pushed into the nozzle");

  // Dragged far onto the combustor the turbine covers it: the two link nothing and the run says
  // so; dragged back, every link is there again, the combustor's to the compressor and the fuel
  // control included.
  TypeDesignData();
  Drag(Turbine, QPoint(-40, 0));
  EXPECT_FALSE(Burner.GetLink(ltIn1)->Linked);
  Home.Messages->Clear();
  W->Action("RunDesignAction")->trigger();
  EXPECT_TRUE(apptest::Said(*Home.Messages, "Combustor\r\nand\r\nTurbine\r\n\r\nare overlapping in model panel"))
      << Said();
  Drag(Turbine, QPoint(40, 0));
  EXPECT_EQ(QPoint(Turbine.Left, Turbine.Top), TurbineAt);
  ExpectAllLinked("turbine dragged back");
  Home.Messages->Clear();
  W->Action("RunDesignAction")->trigger();
  EXPECT_EQ(M().SimError(), seNone) << Said();
  EXPECT_FALSE(apptest::Said(*Home.Messages, "overlapping")) << Said();
}

// A panel dropped 3 pixels into a linked neighbour where no connection point of the two meets
// (above the compressor, left of the inlet) cannot come to rest against it: the two lie on each
// other, are not linked and are shown red, and the user is told so at once, both named, not first
// when the model runs. Moved apart, the neighbour links again. A panel dropped near its neighbour
// and one that came to rest against it are no news.
TEST_F(FirstEngineWindows, ADropOnALinkedNeighbourSaysTheyAreNotLinked) {
  DropEngine(0, 0);
  ExpectAllLinked("dropped");
  const auto Covering = [&](const char* Neighbour) {
    return "Components\r\n\r\nDuct\r\nand\r\n" + std::string(Neighbour) +
           "\r\n\r\nare overlapping in model panel: components on top of each other are not linked";
  };
  const TVyncomp &Compressor = Comp("TComprForm"), &Inlet = Comp("TInlet");
  const struct {
    const char* Neighbour;
    QPoint At;  // where the duct (70 by 70) is dropped: 3 pixels into the neighbour
  } Cases[] = {{"Compressor", QPoint(Compressor.Left + 35, Compressor.Top - 35 + 3)},
               {"Inlet", QPoint(Inlet.Left - 35 + 3, Inlet.Top + 35)}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Neighbour);
    Home.Messages->Clear();
    Drop(Panel(), "TDuctForm", K.At);
    TVyncomp& Duct = Comp("TDuctForm");
    const TVyncomp& Neighbour = *(std::string(K.Neighbour) == "Inlet" ? &Inlet : &Compressor);
    EXPECT_FALSE(Neighbour.GetLink(ltIn1) && Neighbour.GetLink(ltIn1)->Visible && Neighbour.GetLink(ltIn1)->Linked);
    EXPECT_FALSE(Neighbour.GetLink(ltOut1)->Linked);
    ASSERT_EQ(Home.Messages->Messages().size(), 1u) << Said();
    EXPECT_EQ(Home.Messages->Messages()[0].Text.rfind(Covering(K.Neighbour), 0), 0u) << Said();
    // Taken away again (the only duct), the neighbour links as before.
    M().StretchHandle1.Detach();
    M().StretchHandle1.Attach(&Duct);
    M().DeleteSelectedComps(false);
    ExpectAllLinked(std::string("duct gone from the ") + K.Neighbour);
  }
  // Dropped 5 pixels right of the nozzle, whose exit links nothing: it lies on nothing, and nothing
  // is said.
  Home.Messages->Clear();
  const TVyncomp& Nozzle = Comp("TExhNozzleForm");
  Drop(Panel(), "TDuctForm", QPoint(Nozzle.Left + Nozzle.Width + 40, Nozzle.Top + 35));
  EXPECT_FALSE(apptest::Said(*Home.Messages, "overlapping")) << Said();
}

TEST_F(FirstEngineWindows, ANewSteadyStateCaseRunsAtOnceAndTheSavedProjectIsNamed) {
  DropEngine(0, 0);
  ExpectAllLinked("dropped");
  TypeDesignData();
  auto& Burner = dynamic_cast<TCombustor&>(*Comp("TCombustor").Compform());
  auto& Ctrl = dynamic_cast<TFuelCtrlForm&>(*Comp("TFuelCtrlForm").Compform());
  EXPECT_EQ(Ctrl.Input1().Value(), 0);  // never given
  W->Action("RunDesignAction")->trigger();
  ASSERT_EQ(M().SimError(), seNone) << Said();
  const double WfDesign = Burner.Wf_des;
  EXPECT_GT(WfDesign, 0.3);
  EXPECT_LT(WfDesign, 0.6);

  // Add Case "OD", its type picked in the tree as a user does, and run (F9).
  Home.Messages->QueueInput(true, "OD");
  W->Action("AddCaseAction")->trigger();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // editors closed before
  // The new case's type picker stands open after the command (the command's own refresh of the
  // tree closed it at once).
  auto* Type = W->XmlTree->findChild<QComboBox*>("CaseTypeComboBox");
  ASSERT_NE(Type, nullptr);
  // The window losing the focus as the name dialog goes ends the edit without a pick: the case
  // keeps no type (it became a design case); a click on the cell opens the picker again.
  const QModelIndex TypeCell = W->XmlTree->currentIndex().siblingAtColumn(1);
  QFocusEvent Away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(Type, &Away);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(W->XmlTree->findChild<QComboBox*>("CaseTypeComboBox"), nullptr);
  EXPECT_EQ(M().GetCaseType(), ctpNone);
  W->XmlTree->edit(TypeCell);
  Type = W->XmlTree->findChild<QComboBox*>("CaseTypeComboBox");
  ASSERT_NE(Type, nullptr);
  Type->setCurrentText("Steady-State");
  emit Type->activated(Type->currentIndex());
  QApplication::processEvents();
  ASSERT_EQ(M().GetCaseType(), ctpSteadyState);
  EXPECT_EQ(M().GetFocusedXmlNode().AttributeByName("ID"), "OD");
  EXPECT_NEAR(Ctrl.Input1().Value(), WfDesign, 1e-9);  // the case starts from the design point
  Home.Messages->Clear();
  W->Action("RunSimulationAction")->trigger();
  EXPECT_EQ(M().SimError(), seNone) << Said();
  EXPECT_GE(M().CalcMode, cmSteadyState) << Said();
  EXPECT_NEAR(Burner.Wf, WfDesign, 1e-6);

  // Saved as "myjet.xml", the tree's root is named so, also when the file is opened again, where
  // the case runs at once as well.
  const std::string File = (Home.Dir / "Documents/myjet.xml").string();
  fs::create_directories(Home.Dir / "Documents");
  const auto RootName = [](TModelformWindow& V) {
    return V.XmlTree->model()->index(0, 0).data().toString().toStdString();
  };
  EXPECT_EQ(RootName(*W), "<Unnamed>");
  M().OnSelectSaveFile = [&](std::string& Name) {
    Name = File;
    return true;
  };
  W->Action("SaveProjectAsAction")->trigger();
  ASSERT_TRUE(fs::exists(File)) << Said();
  EXPECT_EQ(RootName(*W), "myjet");
  Main.OpenModel(File, true, false);
  TModelformWindow* W2 = ViewOf(1);
  ASSERT_NE(W2, nullptr) << Said();
  EXPECT_EQ(RootName(*W2), "myjet");
  TModelform& M2 = W2->Model();
  TVynXmlNode Case;
  for (const TXmlNode& C : M2.RefModelNode().Elements())
    if (C.Name() == "Case" && C.AttributeByName("ID") == "OD") Case = TVynXmlNode(C);
  ASSERT_TRUE(Case) << "no case OD in " << File;
  ASSERT_TRUE(M2.SelectXmlNode(Case)) << Said();
  W2->Action("RunSimulationAction")->trigger();
  EXPECT_EQ(M2.SimError(), seNone) << Said();
  EXPECT_NEAR(dynamic_cast<TCombustor&>(*PanelOf(M2, "TCombustor")->Compform()).Wf, WfDesign, 1e-6);
  // The project opened again shows its table with the columns in the same order: the system
  // performance (FN, WF, TSFC ...) where it was.
  const auto Columns = [](TModelform& Model) {
    std::vector<std::string> Names;
    for (const TVynField& F : Model.OutputDataModule->StStOutputTable.Fields()) Names.push_back(F.Name);
    return Names;
  };
  EXPECT_EQ(Columns(M2), Columns(M()));
}

// A new project outputs its results from the start: after the first design point of the turbojet
// built from the palettes the table and the operating point report show its thrust, fuel flow
// and consumption and every station's flow, total pressure and temperature, nothing was said
// about missing table fields, and quitting asks about the table once.
TEST_F(FirstEngineWindows, ANewTurbojetShowsItsResultsAfterItsFirstDesignPoint) {
  DropEngine(0, 0);
  ExpectAllLinked("dropped");
  TypeDesignData();
  TModelform& M = this->M();
  W->Action("RunDesignAction")->trigger();
  ASSERT_EQ(M.SimError(), seNone) << Said();
  EXPECT_EQ(Said().find("table fields not found"), std::string::npos) << Said();

  // The table as the window shows it: one row, a column per result.
  TOutpTableModel& Table = *W->StStTableFrame->Model();
  Table.ReloadIfChanged();
  ASSERT_EQ(Table.rowCount(), 1);
  std::map<std::string, double> Shown;
  for (int c = 0; c < Table.columnCount(); ++c) {
    const QString Title = Table.headerData(c, Qt::Horizontal).toString().section('\n', 0, 0);
    bool Number = false;
    const double V = QString::fromStdString(Table.CellText(0, c)).toDouble(&Number);
    if (Number) Shown[Title.toStdString()] = V;
  }
  for (const char* Name : {"FN", "FG", "RD", "WF", "W", "OPR", "TSFC", "W2", "TT4", "PT3", "SM_c", "PR_c"})
    EXPECT_EQ(Shown.count(Name), 1u) << Name;
  // The design data: air flow, the compressor's pressure ratio, the combustor exit temperature.
  EXPECT_NEAR(Shown["W"], 20, 1e-3);
  EXPECT_NEAR(Shown["OPR"], 8, 1e-3);
  EXPECT_NEAR(Shown["TT4"], 1400, 0.01);
  EXPECT_GT(Shown["WF"], 0);
  EXPECT_GT(Shown["FN"], 0);
  EXPECT_GT(Shown["SM_c"], 10);  // the compressor map's surge margin, read at the first design point too
  // TSFC [kg/(N h)] = WF [kg/s] / FN [kN] x 3600 / 1000.
  EXPECT_NEAR(Shown["TSFC"], 3.6 * Shown["WF"] / Shown["FN"], 1e-3 * Shown["TSFC"]);

  // The operating point report: the same thrust, fuel flow and consumption, and the flow, total
  // pressure and total temperature of every station (the free stream and the nozzle throat, 8,
  // have no flow of their own).
  W->Action("ShowOperatingPointReportAction")->trigger();
  std::map<std::string, double> Reported;
  const std::regex Field(R"(([A-Za-z%_0-9]+)\s*=\s*([-0-9.]+))");
  for (const std::string& L : M.ReportLines)
    for (std::sregex_iterator F(L.begin(), L.end(), Field), End; F != End; ++F)
      Reported.emplace((*F)[1].str(), std::stod((*F)[2].str()));
  for (const char* Name : {"FN", "WF", "TSFC"})
    EXPECT_NEAR(Reported[Name], Shown[Name], 1e-3 * std::abs(Shown[Name])) << Name;
  int Stations = 0;
  bool InTable = false;
  for (const std::string& L : M.ReportLines) {
    if (L.rfind("Station ", 0) == 0) InTable = L.find("W[") != std::string::npos;
    if (!InTable || L.size() < 50 || L[0] != ' ') continue;
    const std::string Station = Trim(L.substr(1, 6));
    ++Stations;
    if (Station != "a" && Station != "8") {
      EXPECT_EQ(L.substr(7, 11).find('*'), std::string::npos) << L;  // W
    }
    EXPECT_EQ(L.substr(18, 11).find('*'), std::string::npos) << L;  // TT
    EXPECT_EQ(L.substr(40, 10).find('*'), std::string::npos) << L;  // PT
  }
  EXPECT_GE(Stations, 7) << Said();

  // Quitting asks about the steady-state table once (the transient table has no rows); somebody
  // answers No to every question.
  struct TPerson : THeadlessMessageService {
    bool Unattended() const override { return false; }
  } Person;
  for (int i = 0; i < 5; ++i) Person.QueueAnswer(mrNo);
  SetMessageService(&Person);
  Window.close();
  SetMessageService(nullptr);
  std::string Asked;
  int TableQuestions = 0;
  for (const TMessageRecord& R : Person.Messages()) {
    Asked += R.Text + "\n";
    TableQuestions += R.Text.find("Output table?") != std::string::npos;
  }
  EXPECT_EQ(TableQuestions, 1) << Asked;
  EXPECT_TRUE(Main.ModelWindows().empty()) << Asked;
}


}  // namespace
}  // namespace vyn
