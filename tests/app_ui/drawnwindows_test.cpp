// What a window draws is what its fields take: in the Qt window of every component of every
// palette class (the engines of the core's sweep), in the reference model and in a case, after each
// switch of the window's own options and each switch and back, every field's widget is drawn open
// exactly when the field takes input, and as the same window opened afresh in that state draws it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "components/controls/govctrl.h"
#include "components/turbo/propeller.h"
#include "components/turbo/turbine.h"
#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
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

// The sweep reading what the Qt window draws: each stored field's widget drawn open exactly when
// the field takes input, showing the field's value; switches made by the widgets, as the user
// makes them.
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
      if (D.Shown && !qobject_cast<QAbstractItemView*>(Widget)) {
        EXPECT_EQ(D.Text, FieldValueText(C)) << Where << ": " << ID << " draws another value than it holds";
      }
      Shown[ID] = D.Describe(false);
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

}  // namespace
}  // namespace vyn::apptest
