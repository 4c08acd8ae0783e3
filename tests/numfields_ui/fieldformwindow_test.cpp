#include "numfields/ui/fieldformwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "numfields/numinpdlg.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "tests/numfields/sampleform.h"

namespace vyn {

namespace {

// The Qt presenter for one test, and the headless one again afterwards.
struct TQtPresenterScope {
  TQtFormPresenter Presenter;
  TQtPresenterScope() { SetFormPresenter(&Presenter); }
  ~TQtPresenterScope() { SetFormPresenter(nullptr); }
};

// Runs Action on the form window the next ShowModal opens, once it is up and active.
void WhenShown(std::function<void(TFieldFormWindow&)> Action) {
  QTimer::singleShot(0, [Action] {
    auto* w = qobject_cast<TFieldFormWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Action(*w);
  });
}

// Types Text into a field's edit as a user does: focus, select all, type.
void TypeInto(TNumEdit* E, const char* Text) {
  ASSERT_NE(E, nullptr);
  E->setFocus(Qt::TabFocusReason);
  E->selectAll();
  QTest::keyClicks(E, Text);
}

// A handler of the form that shows the map frame only while "Use map" is checked, and a variable
// for expressions.
void AddHandlers(TSampleForm& F, double& X) {
  F.UseMapFld->OnClick = [&F](TControlBase*) { F.Frame->SetVisible(F.UseMapFld->Checked()); };
  F.PRdes->OnExprCheckVariable = [&X](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    if (Name != "X") return;
    P->SetVar(Name, X);
    Ok = true;
  };
}

}  // namespace

TEST(FieldFormWindow, BuildsTheFormInItsOrder) {
  auto form = NewForm<TSampleForm>();
  TFieldFormWindow w(*form);
  EXPECT_EQ(w.windowTitle(), "Sample component");
  auto* tabs = w.WidgetAs<QTabWidget>(form->Pages);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "General");
  EXPECT_EQ(tabs->tabText(1), "Options");
  EXPECT_EQ(w.WidgetAs<QGroupBox>(form->DesignGroup)->title(), "Design point");

  auto* wdes = w.WidgetAs<TNumEdit>(form->Wdes);
  ASSERT_NE(wdes, nullptr);
  EXPECT_EQ(wdes->CaptionLabel()->text(), "Mass flow");
  EXPECT_EQ(wdes->UnitLabel()->text(), "[kg/s]");
  EXPECT_EQ(wdes->text(), "10.000");
  EXPECT_EQ(wdes->toolTip(), "Design mass flow");
  EXPECT_EQ(wdes->palette().color(QPalette::Text), QColor(0, 0, 128));  // a design input
  // Labels and edits of one container share their columns.
  auto* pr = w.WidgetAs<TNumEdit>(form->PRdes);
  w.show();
  EXPECT_EQ(pr->x(), wdes->x());
  EXPECT_EQ(pr->UnitLabel()->x(), wdes->UnitLabel()->x());
  EXPECT_NE(w.WidgetAs<QLineEdit>(form->NameFld), nullptr);
  EXPECT_NE(w.WidgetOf(form->FrameScale), nullptr);  // frame fields too
  EXPECT_NE(w.WidgetOf(form->OutputsFld), nullptr);
  EXPECT_EQ(w.HelpButton()->text(), "&Help");
  EXPECT_TRUE(w.OKButton()->isDefault());

  // Pages follow the core both ways.
  form->Pages->SetActivePage(form->Options);
  EXPECT_EQ(tabs->currentIndex(), 1);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(form->Pages->ActivePage(), form->General);
  form->Options->SetTabVisible(false);
  EXPECT_FALSE(tabs->isTabVisible(1));
}

TEST(FieldFormWindow, TypingRefusingSwitchingAndCancel) {
  TScopedHeadlessMessages msgs;
  TQtPresenterScope qt;
  auto form = NewForm<TSampleForm>();
  double x = 3;
  AddHandlers(*form, x);

  WhenShown([&](TFieldFormWindow& w) {
    // Out of range: refused with the standard message, the old value stays.
    auto* wdes = w.WidgetAs<TNumEdit>(form->Wdes);
    TypeInto(wdes, "2000");
    w.WidgetAs<TNumEdit>(form->PRdes)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    EXPECT_EQ(msgs->Messages()[0].Text,
              "Value of Wdes (=2000.000), form SampleForm must be between 0.000 and 1000.000");
    EXPECT_DOUBLE_EQ(form->Wdes->Value(), 10);
    QApplication::processEvents();  // the edit takes the focus back
    EXPECT_TRUE(wdes->hasFocus());
    TypeInto(wdes, "20");

    // An expression stays as text and gives its value.
    auto* pr = w.WidgetAs<TNumEdit>(form->PRdes);
    TypeInto(pr, "2*X");
    w.WidgetAs<QLineEdit>(form->NameFld)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(pr->text(), "2*X");
    EXPECT_DOUBLE_EQ(form->PRdes->Value(), 6);
    EXPECT_DOUBLE_EQ(form->Wdes->Value(), 20);

    // The form's handler hides the frame when the box is cleared.
    auto* frame = w.WidgetOf(form->Frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    w.WidgetAs<QCheckBox>(form->UseMapFld)->click();
    EXPECT_FALSE(form->UseMapFld->Checked());
    EXPECT_FALSE(frame->isVisible());

    // Text fields write through.
    auto* name = w.WidgetAs<QLineEdit>(form->NameFld);
    name->selectAll();
    QTest::keyClicks(name, "LP turbine");
    EXPECT_EQ(form->NameFld->Text(), "LP turbine");

    // Cancel: no check of the field being left, every value back.
    TypeInto(wdes, "5000");
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(msgs->Messages().size(), 1u);
  EXPECT_DOUBLE_EQ(form->Wdes->Value(), 10);
  EXPECT_EQ(form->PRdes->Text(), "5.000");
  EXPECT_EQ(form->NameFld->Text(), "HP compressor");
  EXPECT_TRUE(form->UseMapFld->Checked());
  EXPECT_TRUE(form->Frame->Visible());  // the handler ran again on the restore
}

TEST(FieldFormWindow, OkCommitsAndARefusedTextKeepsTheDialogOpen) {
  TScopedHeadlessMessages msgs;
  TQtPresenterScope qt;
  auto form = NewForm<TSampleForm>();
  double x = 3;
  AddHandlers(*form, x);

  WhenShown([&](TFieldFormWindow& w) {
    auto* wdes = w.WidgetAs<TNumEdit>(form->Wdes);
    TypeInto(wdes, "2000");
    QTest::keyClick(wdes, Qt::Key_Return);  // OK by Enter checks the field being typed in
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs->Messages().size(), 1u);
    TypeInto(wdes, "25");
    TypeInto(w.WidgetAs<TNumEdit>(form->PRdes), "2*X");
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_DOUBLE_EQ(form->Wdes->Value(), 25);
  EXPECT_TRUE(form->Wdes->ChangedAfterOK());
  EXPECT_EQ(form->PRdes->Text(), "2*X");
  x = 4;
  EXPECT_DOUBLE_EQ(form->PRdes->Value(), 8);  // the expression is evaluated at every read
  EXPECT_FALSE(form->NameFld->ChangedAfterOK());
}

TEST(FieldFormWindow, NumInputQueryThroughTheWindow) {
  TScopedHeadlessMessages msgs;
  TQtPresenterScope qt;
  WhenShown([&](TFieldFormWindow& w) {
    EXPECT_EQ(w.windowTitle(), "Time series table");
    EXPECT_TRUE(w.HelpButton()->isHidden());  // no help context
    auto* e = qobject_cast<TNumEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->CaptionLabel()->text(), "Enter Time value");
    EXPECT_TRUE(e->UnitLabel()->isHidden());
    e->selectAll();
    QTest::keyClicks(e, "7.5");
    QTest::keyClick(e, Qt::Key_Return);
  });
  double v = 150;
  ASSERT_TRUE(NumInputQuery("Time series table", "Enter Time value", 0, ntGeneral, 0, 0, 100, v, TFormatSettings()));
  EXPECT_DOUBLE_EQ(v, 7.5);
}

}  // namespace vyn

namespace vyn {

// Pictures of the sample form, one per page, for a look at the dialog on a real display; see
// README.md for the command. Without VYN_SCREENSHOT it is skipped.
TEST(FieldFormWindow, Screenshot) {
  const char* path = std::getenv("VYN_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "VYN_SCREENSHOT not set";
  auto form = NewForm<TSampleForm>();
  TFieldFormWindow w(*form);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::string base(path);
  const auto stem = base.size() > 4 && base.ends_with(".png") ? base.substr(0, base.size() - 4) : base;
  for (TTabSheet* page : form->Pages->Pages()) {
    form->Pages->SetActivePage(page);
    QTest::qWait(50);
    const QString file = QString::fromStdString(stem + "-" + page->Caption() + ".png");
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
  }
}

}  // namespace vyn
