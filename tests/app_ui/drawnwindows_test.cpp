// What a window draws is what its fields take: in the Qt window of every component of every
// palette class (the engines of the core's sweep), in the reference model and in a case, after each
// switch of the window's own options and each switch and back, every field's widget is drawn open
// exactly when the field takes input, and as the same window opened afresh in that state draws it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "components/controls/govctrl.h"
#include "components/controls/outputfilecomp.h"
#include "components/turbo/combustor.h"
#include "components/turbo/compr.h"
#include "components/turbo/propeller.h"
#include "components/turbo/turbine.h"
#include "examples/turbojet.h"
#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/numedit.h"
#include "support/numtext.h"
#include "tests/app/runfixture.h"
#include "tests/app/sweepengines.h"
#include "tests/app/windowsweep.h"

namespace vyn::apptest {
namespace {

// What a window draws of one widget, read from the widget as Qt draws it.
struct TDrawn {
  // On its page with nothing around it hidden (a page that is not the current one counts as
  // drawn while its tab shows: one click brings it up).
  bool Shown = false;
  // Enabled as Qt draws it: with every widget around it.
  bool Enabled = false;
  bool ReadOnly = false;
  // The text, choice or tick it shows; empty for a widget with none (a table).
  std::string Text;
  // Drawn so that the user can change it.
  bool Open() const { return Shown && Enabled && !ReadOnly; }
  // How it is drawn, with the text it shows or without.
  std::string Describe(bool WithText = true) const {
    if (!Shown) return "hidden";
    return std::string(!Enabled ? "greyed" : ReadOnly ? "read-only" : "open") + (WithText ? " '" + Text + "'" : "");
  }
};

TDrawn Drawn(const QWidget& Window, QWidget& W) {
  TDrawn D;
  D.Shown = true;
  for (QWidget* w = &W; w && w != &Window; w = w->parentWidget()) {
    QWidget* Parent = w->parentWidget();
    auto* Tabs =
        qobject_cast<QStackedWidget*>(Parent) ? qobject_cast<QTabWidget*>(Parent->parentWidget()) : nullptr;
    if (Tabs ? !Tabs->isTabVisible(Tabs->indexOf(w)) : w->isHidden()) D.Shown = false;
  }
  D.Enabled = W.isEnabled();
  if (auto* E = qobject_cast<QLineEdit*>(&W)) {
    D.ReadOnly = E->isReadOnly();
    D.Text = E->text().toStdString();
  } else if (auto* M = qobject_cast<QPlainTextEdit*>(&W)) {
    D.ReadOnly = M->isReadOnly();
    D.Text = M->toPlainText().toStdString();
  } else if (auto* C = qobject_cast<QComboBox*>(&W)) {
    D.Text = C->currentText().toStdString();
  } else if (auto* B = qobject_cast<QCheckBox*>(&W)) {
    D.Text = B->checkState() == Qt::Checked ? "ticked" : B->checkState() == Qt::Unchecked ? "clear" : "grey";
  } else if (auto* G = qobject_cast<TRadioGrpFldBox*>(&W)) {
    for (int i = 0; G->Button(i); ++i)
      if (G->Button(i)->isChecked()) D.Text += G->Button(i)->text().toStdString();
  } else if (auto* V = qobject_cast<QAbstractItemView*>(&W)) {
    // A table is read-only when none of its cells takes an edit.
    D.ReadOnly = true;
    if (const QAbstractItemModel* Cells = V->model(); Cells && V->editTriggers() != QAbstractItemView::NoEditTriggers)
      for (int r = 0; r < Cells->rowCount() && D.ReadOnly; ++r)
        for (int c = 0; c < Cells->columnCount() && D.ReadOnly; ++c)
          if (Cells->flags(Cells->index(r, c)) & Qt::ItemIsEditable) D.ReadOnly = false;
  }
  return D;
}

// Shows every form as the program does, in its Qt window (offscreen), while the headless answers
// of the test's home run.
class TQtWindows : public THeadlessFormPresenter {
 public:
  TModalResult ShowModal(TFieldForm& Form) override {
    TFieldFormWindow W(Form);
    W.show();
    QApplication::processEvents();
    Open.push_back(&W);
    const TModalResult R = THeadlessFormPresenter::ShowModal(Form);
    Open.pop_back();
    return R;
  }
  // The windows open now, the last on top.
  std::vector<TFieldFormWindow*> Open;
};

// The value a field gives as its widget is to draw it: a number in the field's format (an
// expression as typed), a text, a tick, a choice.
std::string FieldValueText(TControlBase& C) {
  if (auto* N = dynamic_cast<TCustomNumInp*>(&C))
    return N->HoldsExpression() || std::isnan(N->HeldValue()) ? N->Text() : N->GetValueString(N->HeldValue());
  if (auto* T = dynamic_cast<TStringFld*>(&C)) return T->Text();
  if (auto* T = dynamic_cast<TMemoFld*>(&C)) return CaptionText(T->Text()).toStdString();
  if (auto* B = dynamic_cast<TCheckFld*>(&C))
    return B->State() == TCheckBoxState::cbChecked     ? "ticked"
           : B->State() == TCheckBoxState::cbUnchecked ? "clear"
                                                       : "grey";
  if (auto* R = dynamic_cast<TRadioGrpFld*>(&C))
    return R->ItemIndex() >= 0 && R->ItemIndex() < int(R->Items().size())
               ? CaptionText(R->Items()[std::size_t(R->ItemIndex())]).toStdString()
               : std::string();
  if (auto* L = dynamic_cast<TComboBoxFld*>(&C)) return L->Text();
  return {};
}

// Every control of C's tree, C first.
void ForEachControl(TControlBase& C, const std::function<void(TControlBase&)>& Fn) {
  Fn(C);
  for (TControlBase* Child : std::vector<TControlBase*>(C.Children())) ForEachControl(*Child, Fn);
}

// The caption and unit labels a numeric field's edit draws beside it, with the texts the field
// gives them; empty for another widget.
struct TDrawnLabels {
  std::string Caption, Unit, FieldCaption, FieldUnit;
};
TDrawnLabels DrawnLabels(QWidget& Widget) {
  TDrawnLabels L;
  if (auto* E = qobject_cast<TNumEdit*>(&Widget)) {
    L.Caption = E->CaptionLabel()->text().toStdString();
    L.Unit = E->UnitLabel()->text().toStdString();
    L.FieldCaption = CaptionText(E->Inp().EditLabel().Caption).toStdString();
    L.FieldUnit = CaptionText(E->Inp().EditUnitLabel().Caption).toStdString();
  }
  return L;
}

// The sweep reading what the Qt window draws: each stored field's widget drawn open exactly when
// the field takes input, showing the field's value, and a numeric field's labels showing what the
// field says; every numeric field of the window that takes no input (a value computed among the
// inputs, stored or not) drawn greyed; switches made by the widgets, as the user makes them.
class TDrawnFields : public TWindowSweep {
 public:
  explicit TDrawnFields(TQtWindows& AWindows) : TWindowSweep(AWindows), Windows(AWindows) {}

 protected:
  TShownFields Read(TVynmodelcompform& F, const std::string& Where) override {
    TShownFields Shown;
    TFieldFormWindow& W = *Windows.Open.back();
    ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
      QWidget* Widget = W.WidgetOf(&C);
      if (!Widget) return;  // drawn by a widget of its own (a map frame's fields)
      const TDrawn D = Drawn(W, *Widget);
      EXPECT_EQ(D.Open(), UserCanChange(C))
          << Where << ": " << ID << " is drawn " << D.Describe() << ", and the field "
          << (UserCanChange(C) ? "takes input" : "takes none");
      const TDrawnLabels L = DrawnLabels(*Widget);
      if (D.Shown && !qobject_cast<QAbstractItemView*>(Widget)) {
        EXPECT_EQ(D.Text, FieldValueText(C)) << Where << ": " << ID << " draws another value than it holds";
        EXPECT_EQ(L.Caption, L.FieldCaption) << Where << ": " << ID << " draws another caption than it has";
        EXPECT_EQ(L.Unit, L.FieldUnit) << Where << ": " << ID << " draws another unit than it has";
      }
      Shown[ID] = D.Describe(false) + (D.Shown ? " '" + L.Caption + "' '" + L.Unit + "'" : "");
    });
    ForEachControl(F, [&](TControlBase& C) {
      QWidget* Widget = W.WidgetOf(&C);
      if (!Widget || !qobject_cast<TNumEdit*>(Widget)) return;
      const TDrawn D = Drawn(W, *Widget);
      if (D.Shown && !UserCanChange(C)) {
        EXPECT_FALSE(D.Enabled) << Where << ": " << C.Name() << " takes no input and is drawn " << D.Describe()
                                << " like an input, not greyed";
      }
    });
    return Shown;
  }

  // By its widget, which must be drawn open; what the form then makes of the switch (a choice it
  // refuses and puts back) is the form's.
  bool Make(const TSwitch& S) override {
    TFieldFormWindow& W = *Windows.Open.back();
    QWidget* Widget = W.WidgetOf(S.Control);
    if (!Widget || !Drawn(W, *Widget).Open()) return false;
    if (auto* B = qobject_cast<QCheckBox*>(Widget)) {
      B->click();
    } else if (auto* G = qobject_cast<TRadioGrpFldBox*>(Widget)) {
      if (!G->Button(S.Value)) return false;
      G->Button(S.Value)->click();
    } else if (auto* L = qobject_cast<QComboBox*>(Widget)) {
      L->setCurrentIndex(S.Value);
      emit L->activated(S.Value);
    } else {
      return false;
    }
    QApplication::processEvents();
    return true;
  }

 private:
  TQtWindows& Windows;
};

class DrawnWindows : public TRunFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    TRunFixture::SetUp();
    SetFormPresenter(&Windows);
  }
  void TearDown() override { SetFormPresenter(&Own.Presenter); }
  TQtWindows Windows;
};

TEST_P(DrawnWindows, EveryFieldIsDrawnOpenExactlyWhenItTakesInput) {
  const std::vector<TEngine> All = Engines();
  const auto E = std::find_if(All.begin(), All.end(), [&](const TEngine& X) { return X.Name == GetParam(); });
  ASSERT_NE(E, All.end());
  TDrawnFields Sweep(Windows);
  // The reference model and one off-design case (the design case where there is none).
  const int Checked = Sweep.SweepEngine(*E, Own.Dir / "engine.xml", [](const std::vector<TSweepCase>& Cases) {
    TSweepNodes Nodes = {{"", TSwitchRuns::AndBack}};
    const auto OffDesign = std::find_if(Cases.begin(), Cases.end(), [](const TSweepCase& C) {
      return C.Type != ctpDesign && C.Type != ctpDesSeries;
    });
    if (OffDesign != Cases.end())
      Nodes.push_back({OffDesign->ID, TSwitchRuns::AndBack});
    else if (!Cases.empty())
      Nodes.push_back({Cases.front().ID, TSwitchRuns::AndBack});
    return Nodes;
  });
  EXPECT_GT(Checked, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, DrawnWindows, ::testing::ValuesIn(EngineNames()),
                         [](const auto& Info) { return EngineTestName(Info.param); });

// An example project in the test's home, opened in a model on a case of it (the reference model
// when none is named), the design point calculated first when asked; its windows in Qt.
class DrawnExample : public TRunFixture {
 protected:
  void SetUp() override {
    TRunFixture::SetUp();
    SetFormPresenter(&Windows);
  }
  void TearDown() override { SetFormPresenter(&Own.Presenter); }
  void Open(const std::string& File, const std::string& Case, bool DesignFirst) {
    fs::copy(Examples / File, Own.Dir / File);
    ASSERT_TRUE(M.OpenProjectFile((Own.Dir / File).string())) << M.LastLoadError;
    if (DesignFirst) {
      ASSERT_TRUE(SelectCase(M, "DP")) << M.LastLoadError;
      M.RunDesignActionExecute();
      ASSERT_EQ(M.SimError(), seNone);
    }
    ASSERT_TRUE(Case.empty() ? M.SelectXmlNode(M.RefModelNode()) : SelectCase(M, Case)) << M.LastLoadError;
  }
  // Comp's window, Do done while it shows, then OK.
  void InWindowOf(const std::string& Comp, const std::function<void(TFieldFormWindow&, TVyncompform&)>& Do) {
    TVyncompform& F = *M.FindVyncompform(Comp);
    bool Seen = false;
    Windows.OnShow = [&](TFieldForm& W) {
      if (&W != &F || Seen) return;
      Seen = true;
      Do(*Windows.Open.back(), F);
    };
    F.SetModalResult(mrNone);
    M.EditComp(*F.Owner());
    Windows.OnShow = nullptr;
    EXPECT_TRUE(Seen) << Comp;
  }
  TQtWindows Windows;
  TModelform M;
};

TDrawn DrawnField(TFieldFormWindow& W, TControlBase& Field) {
  QWidget* Widget = W.WidgetOf(&Field);
  EXPECT_NE(Widget, nullptr) << Field.Name();
  return Widget ? Drawn(W, *Widget) : TDrawn{};
}

// Ticking "Auto Flat Rated Power limiting" shows the "Flat Rating" group with its temperature
// open, and typing there is taken.
TEST_F(DrawnExample, TurningFlatRatingOnOpensItsTemperature) {
  Open("turboshaft.xml", "", false);
  InWindowOf("Governor", [](TFieldFormWindow& W, TVyncompform& F) {
    auto& Gov = dynamic_cast<TGovctrlForm&>(F);
    TNumFld& FRT = dynamic_cast<TNumFld&>(*Gov.FindNumFld("FRT"));
    EXPECT_FALSE(DrawnField(W, FRT).Shown);
    W.WidgetAs<QCheckBox>(&Gov.AutoFRlimit())->click();
    QApplication::processEvents();
    ASSERT_TRUE(UserCanChange(FRT));
    EXPECT_EQ(DrawnField(W, FRT).Describe(), "open '288.15'");
    auto* Edit = W.WidgetAs<TNumEdit>(&FRT);
    QFocusEvent In(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Edit, &In);
    Edit->selectAll();
    QTest::keyClicks(Edit, "300");
    QFocusEvent Out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Edit, &Out);
    EXPECT_DOUBLE_EQ(FRT.Value(), 300);
  });
  EXPECT_DOUBLE_EQ(dynamic_cast<TNumFld&>(*M.FindVyncompform("Governor")->FindNumFld("FRT")).Value(), 300);
}

// After a design point: the propeller's design gear ratio, which every design point computes from
// the design speeds, is drawn greyed; a turbine's exit-to-ambient pressure drop, computed while
// "Calculate max. Design load" is off, is drawn greyed and shows its value formatted as a ratio
// (at most six decimals), all of it in its box.
TEST_F(DrawnExample, ComputedDesignValuesAreDrawnGreyedAndFormatted) {
  Open("turboprop.xml", "DP", true);
  InWindowOf("Propeller", [](TFieldFormWindow& W, TVyncompform& F) {
    const TDrawn Ratio = DrawnField(W, dynamic_cast<TPropellerForm&>(F).DesGearRatioNumFld());
    EXPECT_TRUE(Ratio.Shown);
    EXPECT_FALSE(Ratio.Enabled) << Ratio.Describe();
  });
  InWindowOf("PowerTurbine", [](TFieldFormWindow& W, TVyncompform& F) {
    auto& T = dynamic_cast<TTurbin&>(F);
    ASSERT_FALSE(T.CalcDesLoad().Checked());
    TNumFld& Drop = T.CalDesLoaddprel();
    const double Value = Drop.Value();
    ASSERT_GT(Value, 0.01);
    const TDrawn D = DrawnField(W, Drop);
    EXPECT_TRUE(D.Shown && !D.Enabled) << D.Describe();
    const std::size_t Point = D.Text.find('.');
    ASSERT_NE(Point, std::string::npos) << D.Text;
    EXPECT_LE(D.Text.size() - Point - 1, 6u) << D.Text;
    double Shown = 0;
    ASSERT_TRUE(TryStrToFloat(D.Text, Shown)) << D.Text;
    EXPECT_NEAR(Shown, Value, 5e-7) << D.Text;
    // The whole text fits in the box.
    auto* Edit = W.WidgetAs<QLineEdit>(&Drop);
    EXPECT_LE(Edit->fontMetrics().horizontalAdvance(Edit->text()), Edit->contentsRect().width() - 4) << D.Text;
  });
}

// The tab of the page Control stands on brought up in its window, as the user clicks it.
void ShowPageOf(TFieldFormWindow& W, TControlBase& Control) {
  TControlBase* Page = Control.Parent();
  while (Page && !dynamic_cast<TTabSheet*>(Page)) Page = Page->Parent();
  ASSERT_NE(Page, nullptr) << Control.Name();
  auto* Sheet = W.WidgetOf(Page);
  ASSERT_NE(Sheet, nullptr) << Page->Name();
  QWidget* Tabs = Sheet->parentWidget();
  while (Tabs && !qobject_cast<QTabWidget*>(Tabs)) Tabs = Tabs->parentWidget();
  ASSERT_NE(Tabs, nullptr) << Page->Name();
  static_cast<QTabWidget*>(Tabs)->setCurrentWidget(Sheet);
  QApplication::processEvents();
  ASSERT_TRUE(Sheet->isVisible()) << Page->Name();
}

// The item of Group named Item clicked in its window, as the user clicks it.
void ClickItem(TFieldFormWindow& W, TRadioGrpFld& Group, const std::string& Item) {
  auto* Box = W.WidgetAs<TRadioGrpFldBox>(&Group);
  ASSERT_NE(Box, nullptr) << Group.Name();
  const auto& Items = Group.Items();
  const auto It = std::find(Items.begin(), Items.end(), Item);
  ASSERT_NE(It, Items.end()) << Item;
  QAbstractButton* Button = Box->Button(int(It - Items.begin()));
  ASSERT_NE(Button, nullptr) << Item;
  Button->click();
}

// A caption a window's own handler gives a field with the option just clicked is drawn at once
// (before the window handles any further event): the combustor's design fuel flow reads "Wf init"
// while the stator outlet temperature fixes the heat input and "Wf" with the fuel flow; the
// turbine's design power field is named by the option picked, whichever was picked before.
TEST_F(DrawnExample, ACaptionIsTheOptionJustClicked) {
  Open("turbojet.xml", "", false);
  InWindowOf("Combustor", [](TFieldFormWindow& W, TVyncompform& F) {
    auto& C = dynamic_cast<TCombustor&>(F);
    ASSERT_NO_FATAL_FAILURE(ShowPageOf(W, C.DesSpecOpt()));
    auto* Edit = W.WidgetAs<TNumEdit>(&C.Wfdes());
    ASSERT_NE(Edit, nullptr);
    const std::pair<const char*, const char*> Clicks[] = {{"Stator Outlet Temp SOT", "Wf init"},
                                                          {"Fuel flow Wf", "Wf"},
                                                          {"Stator Outlet Temp SOT", "Wf init"},
                                                          {"Exit temperature", "Wf"}};
    for (const auto& [Item, Caption] : Clicks) {
      ClickItem(W, C.DesSpecOpt(), Item);
      EXPECT_EQ(Edit->CaptionLabel()->text().toStdString(), Caption) << "after " << Item;
    }
  });
  InWindowOf("Turbine", [](TFieldFormWindow& W, TVyncompform& F) {
    auto& T = dynamic_cast<TTurbin&>(F);
    ASSERT_NO_FATAL_FAILURE(ShowPageOf(W, T.PdelivRadioGrpFld()));
    auto* Edit = W.WidgetAs<TNumEdit>(&T.PdelivNumFld());
    ASSERT_NE(Edit, nullptr);
    for (const char* Item : {"Part of req. pwr.", "Power", "Torque", "PR (PtOut/PtIn)", "TR (TtOut/TtIn)",
                             "All required", "TR (TtOut/TtIn)"}) {
      ClickItem(W, T.PdelivRadioGrpFld(), Item);
      EXPECT_EQ(Edit->CaptionLabel()->text().toStdString(), Item);
    }
  });
}

// The propeller's advance ratio, which every design point computes, is drawn as a computed value
// (greyed, taking no focus) in each map type it shows in, switched there in the reference model
// after a design point.
TEST_F(DrawnExample, TheAdvanceRatioIsDrawnComputedInEveryPropellerType) {
  Open("turboprop.xml", "", true);
  InWindowOf("Propeller", [](TFieldFormWindow& W, TVyncompform& F) {
    auto& P = dynamic_cast<TPropellerForm&>(F);
    for (const char* Type : {"Map / fixed pitch ", "Map / pitch control", "Prescribed efficiency", "Map / fixed pitch "}) {
      ClickItem(W, P.PropTypeRGFld(), Type);
      QApplication::processEvents();
      ASSERT_EQ(P.PropTypeRGFld().Items()[std::size_t(P.PropTypeRGFld().ItemIndex())], Type);
      const TDrawn J = DrawnField(W, P.Jdes());
      EXPECT_EQ(J.Shown, P.PropTypeRGFld().ItemIndex() != 0) << Type;
      if (J.Shown) {
        EXPECT_FALSE(J.Enabled) << Type << ": " << J.Describe();
      }
    }
  });
}

// What the style is asked to draw in each cell of an item view as it paints (the style of the
// view while it lives).
class TCellTexts : public QProxyStyle {
 public:
  explicit TCellTexts(QAbstractItemView& AView) : QProxyStyle(QStyleFactory::create("Fusion")), View(AView) {
    View.setStyle(this);
  }
  ~TCellTexts() override { View.setStyle(QApplication::style()); }
  struct TCell {
    QString Text;
    QRect Rect;
    QFont Font;
  };
  // Paints the view afresh and answers what its cells drew.
  std::map<std::pair<int, int>, TCell> Paint() {
    Cells.clear();
    View.viewport()->grab();
    return Cells;
  }
  // Whether the whole of Text shows in the cell: the style draws it within a margin on each side.
  bool Fits(const TCell& C) const {
    const int Margin = pixelMetric(PM_FocusFrameHMargin, nullptr, &View) + 1;
    return QFontMetrics(C.Font).horizontalAdvance(C.Text) <= C.Rect.width() - 2 * Margin;
  }
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    if (Element == CE_ItemViewItem)
      if (const auto* Item = qstyleoption_cast<const QStyleOptionViewItem*>(Option))
        Cells[{Item->index.row(), Item->index.column()}] = {Item->text, Item->rect, Item->font};
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
  }

 private:
  QAbstractItemView& View;
  mutable std::map<std::pair<int, int>, TCell> Cells;
};

// The power turbine governor's schedule with output Wf/Pb, two rows pasted as the user pastes
// them: each number shows whole in its column, its value readable (0.010, not "1…"), the gains
// too.
TEST_F(DrawnExample, AScheduleCellShowsItsNumberReadableInItsColumn) {
  Open("turboshaft.xml", "", false);
  InWindowOf("Governor", [&](TFieldFormWindow& W, TVyncompform& F) {
    auto& G = dynamic_cast<TPTctrlForm&>(F);
    ASSERT_NO_FATAL_FAILURE(ShowPageOf(W, G.PTGovGrid()));
    ClickItem(W, G.PTGovOpt(), "Wf/Pb");
    auto* View = W.WidgetAs<TNumGridView>(&G.PTGovGrid());
    ASSERT_NE(View, nullptr);
    View->window()->activateWindow();
    View->setFocus();
    G.PTGovGrid().FocusCell(0, 1);
    QApplication::clipboard()->setText("90 0.0005 0.010 0.001 0\r\n110 0.0005 0.016 0.001 0\r\n");
    Own.Messages->QueueAnswer(mrNo);  // from the selected cell
    QTest::keyClick(View, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(G.PTGovGrid().RowCount(), 3);
    const double Rows[2][5] = {{90, 0.0005, 0.010, 0.001, 0}, {110, 0.0005, 0.016, 0.001, 0}};
    TCellTexts Texts(*View);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c));
        View->scrollTo(View->model()->index(r, c));
        const auto Cells = Texts.Paint();
        const auto Cell = Cells.find({r, c});
        ASSERT_NE(Cell, Cells.end());
        EXPECT_TRUE(Texts.Fits(Cell->second)) << Cell->second.Text.toStdString() << " is cut at its cell's edge";
        double Shown = 0;
        ASSERT_TRUE(TryStrToFloat(Cell->second.Text.toStdString(), Shown)) << Cell->second.Text.toStdString();
        EXPECT_NEAR(Shown, Rows[r][c], 1e-12) << Cell->second.Text.toStdString();
      }
  });
}

// The output file component's parameter list, drawn once (over the cell): a parameter picked and
// taken with Return wrote its row (name, value, unit); Escape then has no part of the row to take
// back: it is the window's Cancel, and the row is as it was, name, value and unit alike.
TEST_F(DrawnExample, EscapeAfterAPickedParameterLeavesTheRowWhole) {
  TExampleProject P = examples::Turbojet();
  P.Grids.push_back({"OutFile", "OutputGrid", {{"1", "WF", "WF"}}});
  ASSERT_NO_FATAL_FAILURE(OpenWithOutputFile(M, P, Own.Dir / "outfile.xml", "DP"));
  M.RunDesignActionExecute();
  ASSERT_EQ(M.SimError(), seNone);
  auto& Out = dynamic_cast<TOutputFileForm&>(*M.FindVyncompform("OutFile"));
  TNumGrid& G = Out.OutputGrid();
  const auto Row = [&G] {
    std::vector<std::string> R;
    for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, 1));
    return R;
  };
  InWindowOf("OutFile", [&](TFieldFormWindow& W, TVyncompform&) {
    const std::vector<std::string> Before = Row();
    ASSERT_EQ(Before[TOutputFileForm::gcParameter], "WF");
    auto* View = W.WidgetAs<TNumGridView>(&G);
    ASSERT_NE(View, nullptr);
    View->window()->activateWindow();
    View->setFocus();
    const QModelIndex Cell = View->model()->index(0, TOutputFileForm::gcParameter);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(Cell).center());
    auto* List = View->findChild<QComboBox*>("CellChoices");
    ASSERT_NE(List, nullptr);
    // The cell's own list is the one drawn: the form's list shows nowhere else.
    if (QWidget* FormList = W.WidgetOf(&Out.ParameterComboBox())) {
      EXPECT_FALSE(FormList->isVisible());
    }
    // A parameter of another unit than the fuel flow's, one step down the list from it or up.
    const int From = List->currentIndex();
    ASSERT_GE(From, 0);
    const bool Down = From + 1 < List->count();
    List->showPopup();
    QTest::keyClick(List->view(), Down ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(List->view(), Qt::Key_Return);
    QApplication::processEvents();
    const std::vector<std::string> Picked = Row();
    ASSERT_NE(Picked[TOutputFileForm::gcParameter], "WF");
    ASSERT_FALSE(Picked[TOutputFileForm::gcUnit].empty());  // the pick wrote the row
    QTest::keyClick(View, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Out.ModalResult(), mrCancel);
    EXPECT_EQ(Row(), Before);
  });
  EXPECT_EQ(G.Cells(TOutputFileForm::gcParameter, 1), "WF");
}

// An "Externally Controlled" bleed row, and every other type: a cell the type does not use cannot
// be selected (not by a click, nor by the arrow keys, which pass over it) and takes nothing typed;
// the cells the type uses take the keyboard.
TEST_F(DrawnExample, ABleedRowsUnusedCellsCannotBeSelected) {
  Open("turbojet.xml", "", false);
  InWindowOf("Compressor", [&](TFieldFormWindow& W, TVyncompform& F) {
    auto& C = dynamic_cast<TComprform&>(F);
    TNumGrid& G = C.BleedsGrid();
    ASSERT_NO_FATAL_FAILURE(ShowPageOf(W, G));
    auto* View = W.WidgetAs<TNumGridView>(&G);
    ASSERT_NE(View, nullptr);
    View->window()->activateWindow();
    const auto Click = [View](int Col) {
      QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(View->model()->index(0, Col)).center());
      QApplication::processEvents();
    };
    const struct {
      const char* Type;
      std::vector<int> Used;  // of the columns W bleed (2), fraction (3), dH fraction (4)
    } Types[] = {{"Externally Controlled", {4}},
                 {"Flow W Constant", {2, 4}},
                 {"Fraction constant", {3, 4}},
                 {"None", {}}};
    for (const auto& T : Types) {
      SCOPED_TRACE(T.Type);
      // The type picked from the picker the window shows under the table once the type cell is
      // the current one.
      Click(0);
      Click(1);
      auto* Picker = W.WidgetAs<QComboBox>(&C.BleedTypeComboBox());
      ASSERT_NE(Picker, nullptr);
      ASSERT_TRUE(Picker->isVisible());
      const int Index = Picker->findText(T.Type);
      ASSERT_GE(Index, 0);
      Picker->setCurrentIndex(Index);
      emit Picker->activated(Index);
      QApplication::processEvents();
      ASSERT_EQ(G.Cells(1, 1), T.Type);
      EXPECT_EQ(View->model()->index(0, 1).data().toString().toStdString(), T.Type);
      const std::vector<std::string> Cells = {G.Cells(2, 1), G.Cells(3, 1), G.Cells(4, 1)};
      for (int Col : {2, 3, 4}) {
        const bool Used = std::count(T.Used.begin(), T.Used.end(), Col) > 0;
        const Qt::ItemFlags Flags = View->model()->index(0, Col).flags();
        EXPECT_EQ(bool(Flags & Qt::ItemIsSelectable), Used) << "column " << Col;
        EXPECT_EQ(bool(Flags & Qt::ItemIsEditable), Used) << "column " << Col;
        // A click there: the current cell moves there exactly when the type uses it.
        Click(1);
        Click(Col);
        EXPECT_EQ(G.Col(), Used ? Col : 1) << "column " << Col;
        EXPECT_EQ(View->currentIndex().column(), G.Col());
        // Keys typed: they reach the cell only when it is used.
        View->setFocus();
        QTest::keyClick(View, Qt::Key_5);
        if (QWidget* Editor = QApplication::focusWidget(); Editor && Editor != View)
          QTest::keyClick(Editor, Qt::Key_Escape);
        QApplication::processEvents();
      }
      for (int Col : {2, 3, 4})
        if (std::count(T.Used.begin(), T.Used.end(), Col) == 0) {
          EXPECT_EQ(G.Cells(Col, 1), Cells[std::size_t(Col - 2)]) << "column " << Col << " took a key";
        }
      // From the type, Right goes to the first cell the type uses, and no further than the last.
      Click(1);
      View->setFocus();
      for (int Col : T.Used) {
        QTest::keyClick(View, Qt::Key_Right);
        EXPECT_EQ(G.Col(), Col);
      }
      QTest::keyClick(View, Qt::Key_Right);
      EXPECT_EQ(G.Col(), T.Used.empty() ? 1 : T.Used.back());
    }
  });
}

}  // namespace
}  // namespace vyn::apptest
