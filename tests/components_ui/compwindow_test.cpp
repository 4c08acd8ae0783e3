// The windows of model components and of control components, offscreen: a taken name or ID keeps
// the window open with that field focused, the name of an inherited component cannot be edited,
// the design-point question on OK, the design fuel locked off design whatever fuel is picked, the
// units combo, the deprecation mark; the control's pages by
// case type, its schedule map page with the map control frame, the expression's operator buttons
// and parameter list at the caret, the tables' pop-up menu and graph buttons; captions beside their
// fields and table titles that fit their columns; pictures of a component window and of control
// windows of the example turbojet (Screens.*).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/controls/eqctrllimiter.h"
#include "components/controls/eqctrlregistration.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/eqctrlsimple.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/controls/inpctrlregistration.h"
#include "components/controls/propertyctrl.h"
#include "components/gaspath/recup.h"
#include "components/gaspath/registration.h"
#include "kernel/compbase/kernelutils.h"
#include "maps/mapcontrol.h"
#include "maps/mapowner.h"
#include "maps/ui/mapcontrolwidget.h"
#include "model/graphframes/graphwindows.h"
#include "model/options/flycon.h"
#include "model/ui/compformwindow.h"
#include "model/vynctrl.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/numedit.h"
#include "tests/common/screens.h"
#include "tests/components/turbojetexample.h"
#include "tests/components_ui/windowpresenter.h"
#include "tests/model/outputfixture.h"
#include "tests/model/runfixture.h"

namespace vyn::modeltest {
namespace {

using screens::ScreensDir;

// Replaces the text of a line edit by typing, as a person does.
void Retype(QLineEdit& Edit, const QString& Text) {
  Edit.setFocus(Qt::OtherFocusReason);
  Edit.selectAll();
  QTest::keyClicks(&Edit, Text);
}

void ClickOK(TFieldFormWindow& W) {
  W.OKButton()->setFocus(Qt::MouseFocusReason);  // a click takes the focus to the button first
  QTest::mouseClick(W.OKButton(), Qt::LeftButton);
}

struct TComponentWindows : ::testing::Test {
  void SetUp() override { InstallComponentWindowUi(); }
  TTableFolders Folders;
  TModelBuilder B;
};

// ---- model components -------------------------------------------------------------------------------

TEST_F(TComponentWindows, TakenNameOrIDKeepsTheWindowWithThatFieldFocused) {
  const turbojet::TTurbojet E = turbojet::BuildTurbojet(B.M);
  E.Turbine->ID().SetText("T5");
  TExhNozzleForm& N = *E.Nozzle;
  const struct {
    TStringFld* Field;
    const char *Taken, *Free, *Message;
  } Cases[] = {
      {&N.CompName(), "Turbine", "Nozzle 2",
       "Component name \"Turbine\" already used by other component.\r\nPlease adapt component model name."},
      {&N.ID(), "T5", "N9", "Component ID \"T5\" already used by other component.\r\nPlease adapt component model ID."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Taken);
    B.Msgs->Clear();
    TWindowPresenter P([&](TFieldFormWindow& W) {
      auto* Edit = W.WidgetAs<QLineEdit>(C.Field);
      ASSERT_TRUE(Edit);
      Retype(*Edit, C.Taken);
      ClickOK(W);
      EXPECT_TRUE(W.isVisible());
      EXPECT_EQ(N.ModalResult(), mrNone);
      EXPECT_EQ(QApplication::focusWidget(), Edit);
      ASSERT_EQ(B.Msgs->Messages().size(), 1u);
      EXPECT_EQ(B.Msgs->Messages()[0].Text, C.Message);
      EXPECT_EQ(B.Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
      // A free one closes the window.
      Retype(*Edit, C.Free);
      ClickOK(W);
      EXPECT_FALSE(W.isVisible());
      EXPECT_EQ(N.ModalResult(), mrOk);
    });
    EXPECT_EQ(N.ShowModal(), mrOk);
    EXPECT_EQ(C.Field->Text(), C.Free);
  }
}

TEST_F(TComponentWindows, NameOfAnInheritedComponentIsReadOnly) {
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "DP")) << Why;
  const auto NameReadOnly = [&] {
    bool ReadOnly = false;
    TWindowPresenter P([&](TFieldFormWindow& W) {
      auto* Edit = W.WidgetAs<QLineEdit>(&Example.Engine.Compressor->CompName());
      ASSERT_TRUE(Edit);
      ReadOnly = Edit->isReadOnly();
      QTest::keyClicks(Edit, "X");
    });
    Example.Engine.Compressor->ShowModal();
    return ReadOnly;
  };
  EXPECT_TRUE(NameReadOnly());  // the case's compressor is the reference model's
  EXPECT_EQ(Example.Engine.Compressor->CompNameText(), "Compressor");
  ASSERT_TRUE(B.M.SelectXmlNode(B.M.RefModelNode()));
  Example.Engine.Compressor = dynamic_cast<TComprform*>(B.M.FindVyncompform("Compressor"));
  ASSERT_TRUE(Example.Engine.Compressor);
  EXPECT_FALSE(NameReadOnly());  // where it is defined
}

// OK after a design input changed in a calculated off-design case asks whether to reset the model;
// Cancel goes back to the window, OK resets the component to be calculated again.
TEST_F(TComponentWindows, ChangedDesignInputInOffDesignCaseAsks) {
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "SS")) << Why;
  TInlet& I = *Example.Engine.Inlet;
  I.ComponentCalcMode = cmSteadyState;  // calculated
  // Design input is locked off design, except where a component leaves its design page open.
  I.Design().SetTag(TagAlwaysEditable);
  I.Wdes().SetTag(TagAlwaysEditable);
  B.Msgs->Clear();
  B.Msgs->QueueAnswer(mrCancel);
  B.Msgs->QueueAnswer(mrOk);
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* Edit = W.WidgetAs<TNumEdit>(&I.Wdes());
    ASSERT_TRUE(Edit);
    ASSERT_EQ(I.Wdes().FontColor(), clNavy);
    I.PageControl1().SetActivePage(&I.Design());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit->isEnabled() && Edit->isVisible(); }));
    Retype(*Edit, "21");
    ClickOK(W);
    ASSERT_EQ(B.Msgs->Messages().size(), 1u);
    EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81326);
    EXPECT_NE(B.Msgs->Messages()[0].Text.find("Press Cancel to go back to Inlet edit form."), std::string::npos);
    EXPECT_TRUE(W.isVisible());
    EXPECT_EQ(I.ComponentCalcMode, cmSteadyState);
    ClickOK(W);
    EXPECT_EQ(B.Msgs->Messages().size(), 2u);
    EXPECT_FALSE(W.isVisible());
  });
  EXPECT_EQ(I.ShowModal(), mrOk);
  EXPECT_EQ(I.ComponentCalcMode, cmNone);
  EXPECT_DOUBLE_EQ(I.Wdes().Value(), 21);
}

// In the example's steady-state case the design fuel is locked and the off-design fuel open: a fuel
// picked in the window (which sets the fuel pages up anew) leaves the design fuel's ratios locked.
// (The window's own switching enabled them, so design data could be typed off design.)
TEST_F(TComponentWindows, APickedFuelLeavesTheDesignFuelLockedOffDesign) {
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "SS")) << Why;
  TCombustor& C = *Example.Engine.Combustor;
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* Fuel = W.WidgetAs<TComboBoxFldCombo>(C.FuelTab().FuelCBox);
    ASSERT_TRUE(Fuel);
    C.PageControl1().SetActivePage(C.FuelTab().Sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Fuel->isVisible(); }));
    for (TNumFld* F : {&C.HCrat(), &C.HCratdes()})
      ASSERT_TRUE(W.WidgetAs<TNumEdit>(F)) << F->Name();
    const auto Open = [&](TNumFld& F) { return W.WidgetAs<TNumEdit>(&F)->isEnabled(); };
    EXPECT_TRUE(Open(C.HCrat()));
    EXPECT_FALSE(Open(C.HCratdes()));
    Fuel->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Fuel, Qt::Key_Down);
    ASSERT_NE(C.FuelTab().FuelCBox->ItemIndex(), 0);
    EXPECT_TRUE(Open(C.HCrat()));
    EXPECT_FALSE(Open(C.HCratdes()));
    EXPECT_FALSE(Open(C.OCratdes()));
    W.CancelButton()->click();
  });
  C.ShowModal();
}

// "Units" shows the fields in another unit system at once; the values stay; Cancel goes back to
// the model's units.
TEST_F(TComponentWindows, UnitsComboShowsFieldsInItsSystem) {
  const turbojet::TTurbojet E = turbojet::BuildTurbojet(B.M);
  TInlet& I = *E.Inlet;
  const double W0 = I.Wdes().Value();
  for (const TModalResult Answer : {mrCancel, mrOk}) {
    TWindowPresenter P([&](TFieldFormWindow& W) {
      auto* Units = W.WidgetAs<QComboBox>(&I.CompUnitsCBoxFld());
      auto* Edit = W.WidgetAs<TNumEdit>(&I.Wdes());
      ASSERT_TRUE(Units && Edit);
      EXPECT_EQ(Units->currentText(), "As Model");
      EXPECT_EQ(Edit->UnitLabel()->text(), "[kg/s]");
      Pick(*Units, "Imperial");
      EXPECT_EQ(Edit->UnitLabel()->text(), "[lb/s]");
      EXPECT_NEAR(Edit->text().toDouble(), W0 / 0.45359237, 0.01);
      EXPECT_DOUBLE_EQ(I.Wdes().Value(), W0);
      Pick(*Units, "SI");
      EXPECT_EQ(Edit->UnitLabel()->text(), "[kg/s]");
      Pick(*Units, "Imperial");
    });
    P.Answer = Answer;
    EXPECT_EQ(I.ShowModal(), Answer);
    EXPECT_EQ(I.CompUnitSystem(), Answer == mrOk ? usImperial : usSI);
    EXPECT_EQ(I.Wdes().UnitSystem(), Answer == mrOk ? usImperial : usSI);
    EXPECT_DOUBLE_EQ(I.Wdes().Value(), W0);
  }
}

// A deprecated component warns once when loaded, and its window says so in the caption and the top
// panel.
TEST_F(TComponentWindows, DeprecatedComponentIsMarked) {
  RegisterModelClasses();
  RegisterEquationControlClasses();
  TVyncomp& Panel = B.Add("Old", "TRotorSpeedCtrlForm", {}, ctNoLink);
  auto& F = B.Form<TRotorSpeedCtrlForm>(Panel);
  Panel.DeprecatedComp = true;
  B.M.Options.WarnForDeprecatedComps = true;
  B.Msgs->Clear();
  F.AfterLoad();
  F.AfterLoad();  // loaded again: no second warning, one mark in the caption
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 335000);
  EXPECT_EQ(B.Msgs->Messages()[0].Kind, TMsgDlgType::mtWarning);
  TWindowPresenter P([&](TFieldFormWindow& W) {
    EXPECT_TRUE(W.windowTitle().endsWith("  -  DEPRECATED COMPONENT!")) << W.windowTitle().toStdString();
    EXPECT_EQ(W.windowTitle().count("DEPRECATED"), 1);
    auto* Mark = W.WidgetAs<QLabel>(&F.DeprecatedCompLabel());
    ASSERT_TRUE(Mark);
    EXPECT_TRUE(Mark->isVisible());
    EXPECT_EQ(Mark->text(), "DEPRECATED COMPONENT");
  });
  F.ShowModal();
  EXPECT_EQ(B.Msgs->Messages().size(), 1u);
}

// The title lines of a table view that its columns leave no room for (the header's margins on both
// sides of the text), as "title (width of the column)" lines.
std::string CutTitles(const TNumGridView& V) {
  const QHeaderView* H = V.horizontalHeader();
  const int Margin = H->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, H);
  std::string Cut;
  for (int c = 0; c < V.model()->columnCount(); ++c) {
    const QVariant Font = V.model()->headerData(c, Qt::Horizontal, Qt::FontRole);
    const QFontMetrics Metrics(Font.isValid() ? Font.value<QFont>() : H->font());
    for (const QString& Line : V.model()->headerData(c, Qt::Horizontal).toString().split('\n'))
      if (Metrics.horizontalAdvance(Line) + 2 * Margin > V.columnWidth(c))
        Cut += Line.toStdString() + " (" + std::to_string(V.columnWidth(c)) + " px)\n";
  }
  return Cut;
}

// The recuperator's own effectiveness table shows its column titles whole, for either variable
// (the title of the first column changes with it).
TEST_F(TComponentWindows, CustomEffectivenessTitlesFitTheirColumns) {
  RegisterGasPathClasses();
  auto& R = B.Form<THXForm>(B.Add("Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2}));
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* Options = W.WidgetAs<TRadioGrpFldBox>(&R.ModelOpt());
    auto* Variable = W.WidgetAs<TRadioGrpFldBox>(&R.VarTypeRGB());
    auto* Table = W.WidgetAs<TNumGridView>(&R.CustomEffGrid());
    ASSERT_TRUE(Options && Variable && Table);
    // On a choice's circle: only the circle and the caption take clicks.
    const auto Choose = [](TRadioGrpFldBox& Box, int Index) {
      QTest::mouseClick(Box.Button(Index), Qt::LeftButton, {}, QPoint(8, Box.Button(Index)->height() / 2));
    };
    Choose(*Options, 3);  // custom effectiveness relation
    ASSERT_TRUE(Table->isEnabled());
    const struct {
      int Button;
      const char* Title;
    } Variables[] = {{1, "Wc*Cpc/Wh*Cph"}, {0, "W/Vol"}};
    for (const auto& V : Variables) {
      Choose(*Variable, V.Button);
      ASSERT_EQ(R.CustomEffGrid().Columns()[0].Title().Caption(), V.Title);
      EXPECT_EQ(CutTitles(*Table), "") << V.Title;
    }
  });
  R.ShowModal();
}

// ---- control components -------------------------------------------------------------------------------

// The run model with a plain control "Ctrl" and a scheduled equation control "Sched" (with the
// one-input table, the schedule map and the expression).
struct TCtrlWindowModel : TRunModel {
  TCtrlForm* Ctrl;
  TSchedEqCtrlForm* Sched;
  TCtrlWindowModel() {
    InstallComponentWindowUi();
    InstallMapControlUi();
    RegisterModelClasses();
    RegisterMapClasses();
    RegisterEquationControlClasses();
    Ctrl = &B.Form<TCtrlForm>(B.Add("Ctrl", "TCtrlForm", {}, ctNoLink));
    Sched = &B.Form<TSchedEqCtrlForm>(B.Add("Sched", "TSchedEqCtrlForm", {}, ctNoLink));
  }
};

QTabWidget* Pages(TFieldFormWindow& W, TVyncompform& F) { return W.WidgetAs<QTabWidget>(&F.PageControl1()); }

bool TabShown(TFieldFormWindow& W, TVyncompform& F, TTabSheet& Sheet) {
  QTabWidget* Tabs = Pages(W, F);
  return Tabs && Tabs->isTabVisible(Tabs->indexOf(W.WidgetOf(&Sheet)));
}

TEST(ControlWindow, SeriesPageFollowsTheCaseType) {
  TCtrlWindowModel m;
  TCtrlForm& C = *m.Ctrl;
  const struct {
    const char* Case;
    const char* Caption;  // null: no series page
  } Cases[] = {{"DP", nullptr}, {"SS", nullptr}, {"SSS", "St.St. OD Series"}, {"TR", "Transient"}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Case);
    m.FocusCase(K.Case);
    TWindowPresenter P([&](TFieldFormWindow& W) {
      QTabWidget* Tabs = Pages(W, C);
      ASSERT_TRUE(Tabs);
      EXPECT_EQ(TabShown(W, C, C.TransTabSheet()), K.Caption != nullptr);
      if (K.Caption) {
        EXPECT_EQ(Tabs->tabText(Tabs->indexOf(W.WidgetOf(&C.TransTabSheet()))), K.Caption);
      }
      // The one-input table and the map are pages of the controls that use them; the fields kept
      // for older projects never show.
      EXPECT_FALSE(TabShown(W, C, C.TableTabSheet()));
      EXPECT_FALSE(TabShown(W, C, C.MapTabSheet()));
      EXPECT_FALSE(TabShown(W, C, C.BackwCompatibleControlsTabSheet()));
      EXPECT_TRUE(TabShown(W, C, C.General()));
    });
    C.ShowModal();
  }
}

TEST(ControlWindow, MapPageHoldsTheMapControlFrame) {
  TCtrlWindowModel m;
  m.FocusCase("SS");
  TSchedEqCtrlForm& S = *m.Sched;
  auto* FrameControl = dynamic_cast<TControlBase*>(S.CtrlMapControlFrame());
  ASSERT_TRUE(FrameControl);
  THeadlessGraphHostPresenter Graphs;
  SetGraphHostPresenter(&Graphs);
  TWindowPresenter P([&](TFieldFormWindow& W) {
    EXPECT_TRUE(TabShown(W, S, S.TableTabSheet()));
    EXPECT_TRUE(TabShown(W, S, S.MapTabSheet()));
    EXPECT_EQ(Pages(W, S)->tabText(Pages(W, S)->indexOf(W.WidgetOf(&S.MapTabSheet()))), "2D-Map");
    auto* Frame = W.WidgetAs<TMapControlFrameWidget>(FrameControl);
    ASSERT_TRUE(Frame);
    EXPECT_TRUE(W.WidgetOf(&S.MapTabSheet())->isAncestorOf(Frame));
    S.PageControl1().SetActivePage(&S.MapTabSheet());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->isVisible(); }));
    for (TComboBoxFld* Box : {&S.MapXinComboBoxFld(), &S.MapYinComboBoxFld()}) {
      auto* B = W.WidgetAs<QComboBox>(Box);
      ASSERT_TRUE(B);
      EXPECT_TRUE(B->isVisible());
    }
    S.PageControl1().SetActivePage(&S.TableTabSheet());
    auto* Graph = W.WidgetAs<QPushButton>(&S.Ctrl1DScheduleGraphBtn());
    ASSERT_TRUE(Graph);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Graph->isVisible(); }));
    QTest::mouseClick(Graph, Qt::LeftButton);
  });
  S.ShowModal();
  SetGraphHostPresenter(nullptr);
  EXPECT_EQ(Graphs.Shown(), std::vector<std::string>{"Graph of scheduled parameter"});
}

TEST(ControlWindow, OperatorsAndParametersGoInAtTheCaret) {
  TCtrlWindowModel m;
  m.FocusCase("SS");
  TSchedEqCtrlForm& S = *m.Sched;
  S.ExpressionFld().SetText("A+B");
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* E = W.WidgetAs<QLineEdit>(&S.ExpressionFld());
    ASSERT_TRUE(E);
    E->setFocus(Qt::OtherFocusReason);
    E->setCursorPosition(1);
    const struct {
      TButton* Button;
      const char* Text;
      int Caret;
    } Steps[] = {{&S.SpeedButton1(), "A(+B", 2}, {&S.MultiplyBtn(), "A(*+B", 3}, {&S.PowerBtn(), "A(*^+B", 4}};
    for (const auto& Step : Steps) {
      auto* Button = W.WidgetAs<QPushButton>(Step.Button);
      ASSERT_TRUE(Button);
      QTest::mouseClick(Button, Qt::LeftButton);
      EXPECT_EQ(S.ExpressionFld().Text(), Step.Text);
      EXPECT_EQ(E->text(), Step.Text);
      EXPECT_EQ(QApplication::focusWidget(), E);
      EXPECT_EQ(E->cursorPosition(), Step.Caret);
    }
    QTest::keyClick(E, Qt::Key_Backspace);  // typing goes on at the caret
    QTest::keyClicks(E, "C");
    EXPECT_EQ(S.ExpressionFld().Text(), "A(*C+B");
    auto* List = W.WidgetAs<QComboBox>(&S.OutputParNameComboBox());
    ASSERT_TRUE(List);
    Pick(*List, "TABLEOUT");
    EXPECT_EQ(S.ExpressionFld().Text(), "A(*CTABLEOUT+B");
    EXPECT_EQ(E->cursorPosition(), 12);
  });
  S.ShowModal();
}

// Return in a list box one types a name into picks the entry named, as Enter in its open list
// does, and the window stays: the limiter's limit parameter, typed whole and typed in part (the
// box completes it), and a name that is no entry, which stays typed.
TEST(ControlWindow, ReturnInANameBoxPicksThereAndKeepsTheWindow) {
  TCtrlWindowModel m;
  m.FocusCase("SS");
  auto& L = m.B.Form<TLimitSchedEqCtrlForm>(m.B.Add("Lim", "TLimitSchedEqCtrlForm", {}, ctNoLink));
  for (const char* Name : {"WF", "T45", "N1", "FN"}) m.M.OutputDataNames.push_back(Name);  // as a run lists them
  int Changes = 0;
  L.LimitparComboBoxFld().OnChange = [&](TControlBase*) { ++Changes; };
  TWindowPresenter P([&](TFieldFormWindow& W) {
    auto* Box = W.WidgetAs<QComboBox>(&L.LimitparComboBoxFld());
    ASSERT_TRUE(Box && Box->isEditable() && Box->lineEdit());
    const int Last = Box->count() - 1;
    ASSERT_GE(Last, 2);
    const QString Whole = Box->itemText(1), Other = Box->itemText(Last);
    const struct {
      QString Typed;
      int Picked;  // the field's entry after the key, -1: none
      QString Shown;
    } Cases[] = {{Whole, 1, Whole}, {Other.left(Other.size() - 1), Last, Other}, {"NOSUCHPARAMETER", -1, "NOSUCHPARAMETER"}};
    for (const auto& K : Cases) {
      SCOPED_TRACE(K.Typed.toStdString());
      Box->setFocus(Qt::OtherFocusReason);
      Box->lineEdit()->selectAll();
      QWidget* Typing = QApplication::focusWidget();
      ASSERT_TRUE(Typing == Box || Typing == Box->lineEdit());
      QTest::keyClicks(Typing, K.Typed);
      const int Before = Changes;
      QTest::keyClick(Typing, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_TRUE(W.isVisible());
      EXPECT_EQ(L.ModalResult(), mrNone);
      EXPECT_EQ(L.LimitparComboBoxFld().ItemIndex(), K.Picked);
      EXPECT_EQ(L.LimitparComboBoxFld().Text(), K.Shown.toStdString());
      EXPECT_EQ(Box->currentText(), K.Shown);
      if (K.Picked >= 0) {
        EXPECT_GT(Changes, Before);
      }
    }
  });
  P.Answer = mrCancel;
  L.ShowModal();
}

// The captions of the window's current page whose rectangles overlap their fields', one per line.
std::string CaptionsOverTheirFields(TFieldFormWindow& W) {
  std::string Over;
  for (const QLabel* L : W.findChildren<QLabel*>()) {
    const QWidget* Field = L->buddy();
    if (!Field || !L->isVisible() || !Field->isVisible() || L->text().isEmpty()) continue;
    const QRect Caption(L->mapTo(&W, QPoint()), L->size()), Edit(Field->mapTo(&W, QPoint()), Field->size());
    if (Caption.intersects(Edit)) Over += L->text().toStdString() + "\n";
  }
  return Over;
}

// Every control class of the registry, each page of its window: the expression and the parameter
// list reach across their group beside their captions, and no other caption lies under its field.
TEST(ControlWindow, ExpressionCaptionsStandBesideTheirFields) {
  TCtrlWindowModel m;
  m.FocusCase("SS");
  int WithExpression = 0;
  for (const std::string& Class : VyncompformRegistry().Names()) {
    TCtrlForm* C = nullptr;
    try {
      C = dynamic_cast<TCtrlForm*>(m.B.Add("W" + Class, Class, {}, ctNoLink).Compform());
    } catch (const std::exception&) {
      continue;  // a class that needs links of its own is no control
    }
    if (!C) continue;
    SCOPED_TRACE(Class);
    TWindowPresenter P([&](TFieldFormWindow& W) {
      for (TTabSheet* Page : C->PageControl1().Pages()) {
        if (!Page->TabVisible() || !Page->Visible()) continue;
        C->PageControl1().SetActivePage(Page);
        QApplication::processEvents();
        EXPECT_EQ(CaptionsOverTheirFields(W), "") << Page->Caption();
      }
      C->PageControl1().SetActivePage(&C->General());
      auto* Expression = W.WidgetOf(&C->ExpressionFld());
      if (!C->ExpressionGroupBox().Visible() || !Expression) return;
      ++WithExpression;
      const QWidget* Group = W.WidgetOf(&C->ExpressionGroupBox());
      EXPECT_EQ(Expression->mapTo(&W, Expression->rect().topRight()).x(),
                Group->mapTo(&W, Group->layout()->contentsRect().topRight()).x())
          << "the expression reaches across its group";
    });
    C->ShowModal();
  }
  EXPECT_GE(WithExpression, 5);  // the schedules, the limiter, the design point and output controls
}

// Every control class of the registry: the arrow keys on the focused tab bar of its window open
// only the pages it shows, whichever page they start from (the manual fuel control hides its
// deterioration and map pages).
TEST(ControlWindow, TabBarKeysOpenOnlyShownPages) {
  TCtrlWindowModel m;
  RegisterFuelControlClasses();
  m.FocusCase("SS");
  int Hiding = 0;
  for (const std::string& Class : VyncompformRegistry().Names()) {
    TCtrlForm* C = nullptr;
    try {
      C = dynamic_cast<TCtrlForm*>(m.B.Add("K" + Class, Class, {}, ctNoLink).Compform());
    } catch (const std::exception&) {
      continue;  // a class that needs links of its own is no control
    }
    if (!C) continue;
    SCOPED_TRACE(Class);
    TWindowPresenter P([&](TFieldFormWindow& W) {
      QTabWidget* Tabs = Pages(W, *C);
      ASSERT_NE(Tabs, nullptr);
      QTabBar* Bar = Tabs->tabBar();
      bool Hides = false;
      for (int i = 0; i < Tabs->count(); ++i) Hides = Hides || !Tabs->isTabVisible(i);
      Hiding += Hides;
      Bar->setFocus(Qt::TabFocusReason);
      for (const Qt::Key Key : {Qt::Key_Right, Qt::Key_Left}) {
        for (int i = 0; i < Tabs->count(); ++i) {
          QTest::keyClick(Bar, Key);
          const int Now = Tabs->currentIndex();
          EXPECT_TRUE(Tabs->isTabVisible(Now)) << Tabs->tabText(Now).toStdString();
          EXPECT_EQ(W.WidgetOf(C->PageControl1().ActivePage()), Tabs->widget(Now));
        }
      }
    });
    C->ShowModal();
  }
  EXPECT_GE(Hiding, 1);
}

TEST(ControlWindow, TablesHaveTheControlsMenu) {
  TCtrlWindowModel m;
  TCtrlForm& C = *m.Ctrl;
  for (const auto& [Case, Caption] : {std::pair{"TR", "&Edit time"}, std::pair{"SSS", "&Edit point value"}}) {
    const char* EditCaption = Caption;  // a lambda below takes it (clang 14 captures no binding)
    SCOPED_TRACE(Case);
    m.FocusCase(Case);
    THeadlessGraphHostPresenter Graphs;
    SetGraphHostPresenter(&Graphs);
    TWindowPresenter P([&](TFieldFormWindow& W) {
      if (&W.Form() != &C) return;  // the time of a new row, which the series table asks
      auto* View = W.WidgetAs<TNumGridView>(&C.TransGrid());
      ASSERT_TRUE(View);
      EXPECT_EQ(View->contextMenuPolicy(), Qt::CustomContextMenu);  // the control's menu, not the grid's
      EXPECT_EQ(C.TransGrid().Row(), 1);  // the window opened on the first cell
      EXPECT_EQ(C.TransGrid().Col(), 1);
      const std::unique_ptr<QMenu> Menu(CreateCtrlTableMenu(C, C.TransGrid(), View));
      QAction* EditTime = Menu->findChild<QAction*>("Edittime1");
      ASSERT_TRUE(EditTime);
      EXPECT_TRUE(EditTime->isVisible());
      EXPECT_EQ(EditTime->text(), EditCaption);
      const int Rows = C.TransGrid().RowCount();
      Menu->findChild<QAction*>("Add1")->trigger();
      EXPECT_EQ(C.TransGrid().RowCount(), Rows + 1);
      EXPECT_EQ(View->model()->rowCount(), Rows + 1 - C.TransGrid().FixedRows());
      const std::unique_ptr<QMenu> TableMenu(CreateCtrlTableMenu(C, C.TableNumGrid(), View));
      EXPECT_FALSE(TableMenu->findChild<QAction*>("Edittime1")->isVisible());
      EXPECT_EQ(TableMenu->actions().size(), 6);
      auto* Graph = W.WidgetAs<QPushButton>(&C.TransGraphBtn());
      ASSERT_TRUE(Graph);
      C.PageControl1().SetActivePage(&C.TransTabSheet());
      ASSERT_TRUE(QTest::qWaitFor([&] { return Graph->isVisible(); }));
      QTest::mouseClick(Graph, Qt::LeftButton);
    });
    C.ShowModal();
    SetGraphHostPresenter(nullptr);
    EXPECT_EQ(Graphs.Shown(), std::vector<std::string>{"Transient input graph"});
  }
}

// The property control's window on the turbojet: the property list offers only what a control can
// drive (no exit condition the compressor computes, no design value, no ambient static the ISA
// model does not use), the value's label names the property picked last, and another component
// clears the list and the property of the last one.
TEST(ControlWindow, PropertyListOffersOnlyWhatAControlDrives) {
  InstallComponentWindowUi();
  RegisterInputControlClasses();
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "SS")) << Why;
  auto& P = B.Form<TPropertyCtrlForm>(B.Add("PropCtrl", "TPropertyCtrlForm", {}, ctNoLink));
  ASSERT_TRUE(B.M.FlightConditionsForm);
  TWindowPresenter Presenter([&](TFieldFormWindow& W) {
    auto* Comp = W.WidgetAs<QComboBox>(&P.PropCompSelectComboBoxFld());
    auto* Prop = W.WidgetAs<QComboBox>(&P.PropCompPropSelectComboBoxFld());
    ASSERT_TRUE(Comp && Prop);
    const auto Offered = [&] {
      std::vector<std::string> Items;
      for (int i = 0; i < Prop->count(); ++i) Items.push_back(Prop->itemText(i).toStdString());
      return Items;
    };
    const auto Has = [&](const char* Item) {
      const std::vector<std::string> Items = Offered();
      return std::find(Items.begin(), Items.end(), Item) != Items.end();
    };
    // One "Value" on the page, the value's own caption beside its field.
    const auto ValueCaptions = [&] {
      int N = 0;
      for (QLabel* L : W.findChildren<QLabel*>())
        if (L->isVisible() && L->text() == "Value") ++N;
      return N;
    };
    EXPECT_EQ(ValueCaptions(), 1);
    Pick(*Comp, "Compressor");
    EXPECT_TRUE(Has("SFeta : Double"));
    EXPECT_TRUE(Has("SFwc : Double"));
    for (const char* Refused : {"Ttout : Double", "Ptout : Double", "Wout : Double", "Wcout : Double",
                                "Vout : Double", "Aout : Double", "Machout : Double",
                                "ETAdes : Double", "PRdes : Double"})
      EXPECT_FALSE(Has(Refused)) << Refused;
    Pick(*Prop, "SFeta : Double");
    EXPECT_EQ(P.Input1().EditLabel().Caption, "->SFeta : Double");
    Pick(*Prop, "SFwc : Double");
    EXPECT_EQ(P.Input1().EditLabel().Caption, "->SFwc : Double");
    auto* Value = W.WidgetAs<QWidget>(&P.Input1());
    ASSERT_TRUE(Value);
    EXPECT_TRUE(Value->isVisible());

    // ISA (the shipped model): the statics are not offered; another component drops the
    // compressor's property and its caption.
    Pick(*Comp, TPropertyCtrlForm::AmbientConditions);
    EXPECT_FALSE(Has("SFwc : Double"));
    EXPECT_FALSE(Has("Ps : Double"));
    EXPECT_FALSE(Has("Ts : Double"));
    EXPECT_EQ(P.PropCompPropSelectComboBoxFld().Text(), "");
    EXPECT_EQ(Prop->currentText(), "");
    EXPECT_EQ(P.Input1().EditLabel().Caption, "Value");
    EXPECT_EQ(ValueCaptions(), 1);
  });
  P.ShowModal();
}

// ---- pictures ---------------------------------------------------------------------------------------

TEST(Screens, ComponentAndControlWindows) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  InstallComponentWindowUi();
  InstallMapControlUi();
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "Series")) << Why;
  for (const auto& Page : {std::pair<TVyncompform*, QString>{Example.Engine.Compressor, "component-window-compressor"},
                            std::pair<TVyncompform*, QString>{Example.Engine.FuelCtrl, "control-window-fuel-control"}}) {
    TWindowPresenter P([&](TFieldFormWindow& W) { SavePages(W, *Page.first, Page.second); }, {900, 700});
    Page.first->ShowModal();
  }
  // A scheduled equation control: its table, map and expression pages.
  RegisterMapClasses();
  RegisterEquationControlClasses();
  TVyncomp& Panel = B.Add("Schedule", "TSchedEqCtrlForm", {}, ctNoLink);
  auto& S = B.Form<TSchedEqCtrlForm>(Panel);
  S.ExpressionFld().SetText("TABLEOUT*MAPOUT");
  TWindowPresenter P([&](TFieldFormWindow& W) { SavePages(W, S, "control-window-schedule"); }, {900, 700});
  S.ShowModal();
}

}  // namespace
}  // namespace vyn::modeltest
