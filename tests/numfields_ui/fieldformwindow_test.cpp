#include "numfields/ui/fieldformwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "numfields/numinpdlg.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "tests/numfields_ui/sampleforms.h"
#include "tests/numfields_ui/userinput.h"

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

// The message the expression parser gives for Text with the handlers above.
std::string ParserMessage(const std::string& Text, double X, const std::string& IDstring) {
  TJzParser p;
  p.SetIDstring(IDstring);
  p.OnCheckVariable = [X](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    if (Name != "X") return;
    P->SetVar(Name, X);
    Ok = true;
  };
  try {
    p.SetExpression(Text);
    p.Value();
  } catch (const EMathParserError& e) {
    return e.what();
  }
  return {};
}

// The sample form (with its table) shown through the Qt presenter, messages recorded, with the
// handlers above; x is the expressions' variable.
class SampleFormWindow : public ::testing::Test {
 protected:
  SampleFormWindow() { AddHandlers(*form, x); }
  TScopedHeadlessMessages msgs;
  TQtPresenterScope qt;
  std::unique_ptr<TSampleTableForm> form = NewForm<TSampleTableForm>();
  double x = 3;
};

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

// Pages the window hides are out of the tab bar's reach: the arrow keys and Ctrl+Tab step over
// them to the next page shown, and stay on the last one shown at the end.
TEST(FieldFormWindow, KeysOnTheTabBarOpenNoHiddenPage) {
  auto form = NewForm<TSampleForm>();
  // General, Options, a hidden page, Last, a hidden page.
  form->Add<TTabSheet>(form->Pages, "TabHiddenMiddle").SetTabVisible(false);
  TTabSheet& Last = form->Add<TTabSheet>(form->Pages, "TabLast");
  form->Add<TTabSheet>(form->Pages, "TabHiddenLast").SetTabVisible(false);
  TFieldFormWindow w(*form);
  w.show();
  auto* tabs = w.WidgetAs<QTabWidget>(form->Pages);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 5);
  QTabBar* bar = tabs->tabBar();
  bar->setFocus(Qt::TabFocusReason);
  const auto Shows = [&](TTabSheet* S) {
    const std::vector<TTabSheet*> Pages = form->Pages->Pages();
    return tabs->currentIndex() >= 0 && Pages[std::size_t(tabs->currentIndex())] == S &&
           form->Pages->ActivePage() == S;
  };
  ASSERT_TRUE(Shows(form->General));
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_TRUE(Shows(form->Options));
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_TRUE(Shows(&Last));
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_TRUE(Shows(&Last));
  QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_TRUE(Shows(form->Options));
  QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(Shows(&Last));
}

TEST(FieldFormWindow, ANamedControlShowsAsTheRegisteredWidget) {
  TFieldFormWindow::RegisterCustomWidget("TFieldForm", "groupschedule",
                                         [](TFieldFormWindow&, TFieldForm&, TControlBase&, QWidget* Parent) {
                                           return static_cast<QWidget*>(new QLabel("drawn by hand", Parent));
                                         });
  auto form = NewForm<TScheduleForm>();
  {
    TFieldFormWindow w(*form);
    TControlBase* group = form->FindComponent("GroupSchedule");
    auto* label = w.WidgetAs<QLabel>(group);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "drawn by hand");
    EXPECT_EQ(w.WidgetOf(form->Series), nullptr);  // the control's children are the widget's business
    w.show();
    EXPECT_TRUE(label->isVisible());
    group->SetVisible(false);
    EXPECT_FALSE(label->isVisible());
  }
  TFieldFormWindow::RegisterCustomWidget("TFieldForm", "GroupSchedule", nullptr);
  TFieldFormWindow plain(*form);
  EXPECT_NE(plain.WidgetOf(form->Series), nullptr);
}

TEST_F(SampleFormWindow, TypingRefusingSwitchingAndCancel) {

  WhenShown([&](TFieldFormWindow& w) {
    // Out of range: refused with the standard message naming the field and the form as the
    // window shows them; the old value stays.
    auto* wdes = w.WidgetAs<TNumEdit>(form->Wdes);
    TypeInto(wdes, "2000");
    w.WidgetAs<TNumEdit>(form->PRdes)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    EXPECT_EQ(msgs->Messages()[0].Text,
              "Value of Mass flow (=2000.000), form Sample component must be between 0.000 and 1000.000");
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

TEST_F(SampleFormWindow, OkCommitsAndARefusedTextKeepsTheDialogOpen) {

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

// A formula that cannot be evaluated is told with the parser's message; the field keeps its text
// and the focus, and OK is refused while it stands.
TEST_F(SampleFormWindow, ABadExpressionIsRefusedWithTheParsersMessage) {
  WhenShown([&](TFieldFormWindow& w) {
    auto* pr = w.WidgetAs<TNumEdit>(form->PRdes);
    auto* name = w.WidgetAs<QLineEdit>(form->NameFld);
    for (const char* bad : {"2+", "1/0", "Y"}) {
      SCOPED_TRACE(bad);
      // The parser's own message, naming the field and the form as the window shows them.
      const std::string expected = ParserMessage(bad, x, "\"Pressure ratio\" in Sample component");
      ASSERT_FALSE(expected.empty());
      std::size_t before = msgs->Messages().size();
      TypeInto(pr, bad);
      name->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(msgs->Messages().size(), before + 1);
      EXPECT_EQ(msgs->Messages().back().Text, expected);
      QApplication::processEvents();
      EXPECT_TRUE(pr->hasFocus());
      EXPECT_EQ(pr->text(), bad);
      EXPECT_EQ(form->PRdes->Text(), bad);

      before = msgs->Messages().size();
      QTest::mouseClick(w.OKButton(), Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_TRUE(w.isVisible());
      EXPECT_GT(msgs->Messages().size(), before);
      EXPECT_TRUE(pr->hasFocus());
      // OK by Enter in the field: the same.
      QTest::keyClick(pr, Qt::Key_Return);
      EXPECT_TRUE(w.isVisible());
    }
    TypeInto(pr, "2*X");
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_DOUBLE_EQ(form->PRdes->Value(), 6);
}

// A text refused on Tab (a number beyond the double's range, a formula that does not parse) holds
// the field, but not Cancel: Cancel closes the form without refusing it again, every value back.
TEST_F(SampleFormWindow, CancelAfterARefusedTextChecksNothing) {
  const struct {
    TNumFld* Field;
    const char* Bad;
    const char* Before;
  } Cases[] = {{form->Wdes, "1e999", "10.000"}, {form->PRdes, "2+", "5.000"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bad);
    msgs->Clear();
    WhenShown([&](TFieldFormWindow& w) {
      auto* edit = w.WidgetAs<TNumEdit>(C.Field);
      TypeInto(edit, C.Bad);
      w.WidgetAs<QLineEdit>(form->NameFld)->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(msgs->Messages().size(), 1u);
      QApplication::processEvents();
      EXPECT_TRUE(edit->hasFocus());
      QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
      QApplication::processEvents();
      if (w.isVisible()) {
        ADD_FAILURE() << "Cancel left the form open";
        w.done(QDialog::Rejected);
      }
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(msgs->Messages().size(), 1u) << msgs->Messages().back().Text;
    EXPECT_EQ(C.Field->Text(), C.Before);
  }
}

// Notes typed before a refused OK are still there for Cancel to put back what they were.
TEST_F(SampleFormWindow, NotesSurviveARefusedOk) {
  WhenShown([&](TFieldFormWindow& w) {
    form->Pages->SetActivePage(form->Options);
    auto* notes = w.WidgetAs<QPlainTextEdit>(form->NotesFld);
    ASSERT_NE(notes, nullptr);
    notes->setFocus(Qt::TabFocusReason);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, " and more");
    EXPECT_EQ(form->NotesFld->Text(), "First line\r\nSecond line and more");
    form->Series->SetCells(0, 2, "-5");  // times that do not ascend
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(form->NotesFld->Text(), "First line\r\nSecond line and more");
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(form->NotesFld->Text(), "First line\r\nSecond line");
  EXPECT_DOUBLE_EQ(form->Series->DValues(0, 2), 10);
  EXPECT_FALSE(form->NotesFld->ChangedAfterOK());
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

// The numeric input dialog at its designed size: client area 410 x 96, the field 89 x 24 at the
// top right with its prompt right-aligned to its left.
TEST(FieldFormWindow, NumInputQueryAtItsDesignedSize) {
  TScopedHeadlessMessages msgs;
  TQtPresenterScope qt;
  WhenShown([&](TFieldFormWindow& w) {
    EXPECT_EQ(w.size(), QSize(410, 96));
    auto* e = w.findChild<TNumEdit*>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size(), QSize(89, 24));
    const QRect field(e->mapTo(&w, QPoint(0, 0)), e->size());
    EXPECT_LE(w.width() - field.right(), 16);  // against the right margin
    EXPECT_LE(field.top(), 16);                // in the top row
    QLabel* prompt = e->CaptionLabel();
    EXPECT_TRUE(prompt->alignment() & Qt::AlignRight);
    const QRect label(prompt->mapTo(&w, QPoint(0, 0)), prompt->size());
    EXPECT_LT(label.right(), field.left());
    EXPECT_GT(label.right(), field.left() - 20);
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  });
  double v = 5;
  EXPECT_FALSE(NumInputQuery("", "", 0, ntGeneral, 2, 0, 10, v, TFormatSettings()));
}

// The sample form driven as a person drives it: typing, every way of pasting, OK refused, then
// Cancel (every value back) and once more with OK (every value taken).
TEST_F(SampleFormWindow, ThroughEveryRoute) {
  const double pressScale = ParScale(ptPress, usSI);

  auto edit = [&](TFieldFormWindow& w) {
    // Typing, Ctrl+V, the context menu and a drop.
    TypeInto(w.WidgetAs<TNumEdit>(form->Wdes), "20");
    auto* scale = w.WidgetAs<TNumEdit>(form->FrameScale);
    scale->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText("1,5");
    scale->selectAll();
    QTest::keyClick(scale, Qt::Key_V, Qt::ControlModifier);
    auto* pr = w.WidgetAs<TNumEdit>(form->PRdes);
    pr->setFocus(Qt::TabFocusReason);
    testing::PasteByMenu(*pr, "7,5");
    auto* p = w.WidgetAs<TNumEdit>(form->Pdes);
    p->setFocus(Qt::TabFocusReason);
    p->selectAll();
    QTest::keyClick(p, Qt::Key_Backspace);
    testing::DropText(*p, "2,5");
    auto* name = w.WidgetAs<QLineEdit>(form->NameFld);
    name->setFocus(Qt::TabFocusReason);
    name->selectAll();
    QTest::keyClicks(name, "LP turbine");

    // The options page: notes and a paste into the table.
    form->Pages->SetActivePage(form->Options);
    auto* notes = w.WidgetAs<QPlainTextEdit>(form->NotesFld);
    notes->setFocus(Qt::TabFocusReason);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, " and more");
    auto* table = w.WidgetAs<TNumGridView>(form->Series);
    table->setFocus(Qt::TabFocusReason);
    form->Series->FocusCell(1, 1);
    table->FollowCurrentCell();
    QApplication::clipboard()->setText("3,5");
    msgs->QueueAnswer(mrNo);  // from the selected cell
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(form->Series->DValues(1, 1), 3.5);
    form->Pages->SetActivePage(form->General);
  };

  WhenShown([&](TFieldFormWindow& w) {
    edit(w);
    // Every value as typed or pasted.
    EXPECT_DOUBLE_EQ(form->Wdes->Value(), 20);
    EXPECT_DOUBLE_EQ(form->FrameScale->Value(), 1.5);
    EXPECT_DOUBLE_EQ(form->PRdes->Value(), 7.5);
    EXPECT_DOUBLE_EQ(form->Pdes->Value(), 2.5 * pressScale);
    // OK refused by a value out of range; the dialog stays with what was typed.
    const std::size_t before = msgs->Messages().size();
    TypeInto(w.WidgetAs<TNumEdit>(form->Wdes), "2000");
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_GT(msgs->Messages().size(), before);
    EXPECT_DOUBLE_EQ(form->FrameScale->Value(), 1.5);
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_DOUBLE_EQ(form->Wdes->Value(), 10);
  EXPECT_DOUBLE_EQ(form->FrameScale->Value(), 1);
  EXPECT_DOUBLE_EQ(form->PRdes->Value(), 5);
  EXPECT_DOUBLE_EQ(form->Pdes->Value(), 5e5);
  EXPECT_EQ(form->NameFld->Text(), "HP compressor");
  EXPECT_EQ(form->NotesFld->Text(), "First line\r\nSecond line");
  EXPECT_DOUBLE_EQ(form->Series->DValues(1, 1), 1.5);

  WhenShown([&](TFieldFormWindow& w) {
    edit(w);
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_DOUBLE_EQ(form->Wdes->Value(), 20);
  EXPECT_DOUBLE_EQ(form->FrameScale->Value(), 1.5);
  EXPECT_DOUBLE_EQ(form->PRdes->Value(), 7.5);
  EXPECT_DOUBLE_EQ(form->Pdes->Value(), 2.5 * pressScale);
  EXPECT_EQ(form->NameFld->Text(), "LP turbine");
  EXPECT_EQ(form->NotesFld->Text(), "First line\r\nSecond line and more");
  EXPECT_DOUBLE_EQ(form->Series->DValues(1, 1), 3.5);
  for (TControlBase* f : {static_cast<TControlBase*>(form->Wdes), static_cast<TControlBase*>(form->Pdes),
                          static_cast<TControlBase*>(form->NotesFld), static_cast<TControlBase*>(form->Series)})
    EXPECT_TRUE(f->AsNumFld() && dynamic_cast<TFieldBase*>(f)->ChangedAfterOK()) << f->Name();
  EXPECT_TRUE(msgs->Messages().size() >= 2);
}

}  // namespace vyn
