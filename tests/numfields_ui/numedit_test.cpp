#include "numfields/ui/numedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QTest>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "numfields/numfld.h"
#include "support/messages.h"
#include "tests/numfields_ui/userinput.h"

namespace vyn {

namespace {

void Leave(QWidget* W) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(W, &out);
}
void Enter(QWidget* W) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(W, &in);
}

// The three ways a person puts text into an edit besides typing. Each replaces the whole text:
// paste over a selection, or drop into an empty edit.
void PasteByKey(QLineEdit& E, const QString& Text) {
  QApplication::clipboard()->setText(Text);
  E.selectAll();
  QTest::keyClick(&E, Qt::Key_V, Qt::ControlModifier);
}
void PasteByMenu(QLineEdit& E, const QString& Text) { testing::PasteByMenu(E, Text); }
void Drop(QLineEdit& E, const QString& Text) { testing::DropText(E, Text); }
}  // namespace

TEST(NumEdit, TypedTextGoesThroughTheKeyRulesIntoTheCore) {
  TScopedHeadlessMessages msgs;
  TNumFld f("Fld");
  f.SetBounds(-1e9, 1e9);
  TNumEdit e(f);
  Enter(&e);
  e.selectAll();
  QTest::keyClicks(&e, "1.5.x");  // second separator and letter refused
  EXPECT_EQ(e.text(), "1.5");
  EXPECT_EQ(f.Text(), "1.5");
  QTest::keyClick(&e, Qt::Key_Escape);  // undoes the edit: the text from before it
  EXPECT_EQ(f.Text(), "0");
  EXPECT_EQ(e.text(), "0");
  e.selectAll();
  QTest::keyClicks(&e, "1.5e3");
  EXPECT_EQ(f.Text(), "1.5E3");
  Leave(&e);
  EXPECT_DOUBLE_EQ(f.Value(), 1500);

  // On a keyboard whose keypad has a decimal comma, that key (and the comma) types the separator.
  Enter(&e);
  e.selectAll();
  QTest::keyClick(&e, Qt::Key_1);
  QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_Comma, QStringLiteral(","), Qt::KeypadModifier);
  QTest::keyClicks(&e, "5,");
  EXPECT_EQ(e.text(), "1.5");
  Leave(&e);
  EXPECT_DOUBLE_EQ(f.Value(), 1.5);
  EXPECT_TRUE(msgs->Messages().empty());
}

TEST(NumEdit, OutOfRangeIsRefusedWithTheStandardMessage) {
  TScopedHeadlessMessages msgs;
  TNumFld f("Fld");
  f.SetBounds(0, 10);
  f.SetValue(5);
  TNumEdit e(f);
  Enter(&e);
  e.selectAll();
  QTest::keyClicks(&e, "12");
  Leave(&e);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Value of Fld (=12), form (no name) must be between 0 and 10");
  EXPECT_DOUBLE_EQ(f.Value(), 5);
  EXPECT_FALSE(f.IsValid);
}

TEST(NumEdit, LabelsFollowTheEdit) {
  QWidget parent;
  TNumFld f("Press");
  f.SetParType(ptPress);
  f.EditLabel().Caption = "Pressure";
  TNumEdit e(f, &parent);
  e.Refresh();
  EXPECT_EQ(e.CaptionLabel()->text(), "Pressure");
  EXPECT_EQ(e.UnitLabel()->text().toStdString(), ParUnitStr(ptPress, usSI).substr(0, e.UnitLabel()->text().size()));
  f.SetVisible(false);
  EXPECT_TRUE(e.CaptionLabel()->isHidden());
  EXPECT_TRUE(e.UnitLabel()->isHidden());
  f.SetUnitVisible(false);
  f.SetVisible(true);
  EXPECT_FALSE(e.CaptionLabel()->isHidden());
  EXPECT_TRUE(e.UnitLabel()->isHidden());
  f.SetEnabled(false);
  EXPECT_FALSE(e.CaptionLabel()->isEnabled());
}

TEST(NumEdit, NegativeValuesInTheirColour) {
  TNumFld f("Fld");
  f.SetBounds(-10, 10);
  f.SetFontColor(clNavy);
  f.SetNegativeColor(clRed);
  TNumEdit e(f);
  EXPECT_EQ(e.palette().color(QPalette::Text), QColor(0, 0, 128));
  f.SetValue(-1);
  EXPECT_EQ(e.palette().color(QPalette::Text), QColor(255, 0, 0));
  f.SetValue(1);
  EXPECT_EQ(e.palette().color(QPalette::Text), QColor(0, 0, 128));
}

// A greyed field cannot be scrolled: a number longer than its box shows from its first digit, and
// only its last digits pass the box's edge.
TEST(NumEdit, ALongNumberShowsItsLeadingDigits) {
  TNumFld f("Fld");
  f.SetBounds(-1e9, 1e9);
  f.SetDigits(20);
  f.SetEnabled(false);
  TNumEdit e(f);
  e.setFixedWidth(60);
  e.show();
  f.SetValue(0.0772562364907487);
  ASSERT_EQ(e.text(), "0.0772562364907487");
  ASSERT_GT(e.fontMetrics().horizontalAdvance(e.text()), e.width());
  // The edit scrolls to show its caret: at the start, the first digit is in the box.
  EXPECT_EQ(e.cursorPosition(), 0);
}

TEST(NumEdit, LabelPlaces) {
  const QRect edit(100, 50, 80, 20);
  // Centred above: round((2*100 + 80 - 40) / 2) = 120.
  EXPECT_EQ(NumLabelPlace(edit, QSize(40, 10), TLabelPosition::lpAbove, 4, Qt::AlignHCenter), QPoint(120, 36));
  EXPECT_EQ(NumLabelPlace(edit, QSize(40, 10), TLabelPosition::lpBelow, 4, Qt::AlignRight), QPoint(140, 74));
  EXPECT_EQ(NumLabelPlace(edit, QSize(30, 12), TLabelPosition::lpLeft, 4, Qt::AlignLeft), QPoint(66, 54));
  EXPECT_EQ(NumLabelPlace(edit, QSize(30, 12), TLabelPosition::lpRight, 4, Qt::AlignLeft), QPoint(184, 54));
}

TEST(NumEdit, ExpressionModeTakesAnyTextAndKeepsIt) {
  TScopedHeadlessMessages msgs;
  TNumFld f("Fld");
  f.SetBounds(-1e9, 1e9);
  double x = 3;
  f.OnExprCheckVariable = [&](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    if (Name != "X") return;
    P->SetVar(Name, x);
    Ok = true;
  };
  TNumEdit e(f);
  Enter(&e);
  e.selectAll();
  QTest::keyClicks(&e, "2*X");
  Leave(&e);
  EXPECT_EQ(e.text(), "2*X");
  EXPECT_DOUBLE_EQ(f.Value(), 6);
}

TEST(NumEdit, ArrowsAndEnterMoveTheFocus) {
  TScopedHeadlessMessages msgs;
  TNumFld a("A"), b("B");
  a.SetBounds(-10, 10);
  b.SetBounds(-10, 10);
  a.SetTabOnEnterKey(true);
  QWidget w;
  auto* ea = new TNumEdit(a, &w);
  auto* eb = new TNumEdit(b, &w);
  ea->move(10, 10);
  eb->move(10, 40);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ea->setFocus();
  QTest::keyClick(ea, Qt::Key_Down);
  EXPECT_TRUE(eb->hasFocus());
  QTest::keyClick(eb, Qt::Key_Up);
  EXPECT_TRUE(ea->hasFocus());
  QTest::keyClick(ea, Qt::Key_Return);  // Tab-on-Enter
  EXPECT_TRUE(eb->hasFocus());
  // Unfocused, the number stands right-justified; while typing, left.
  EXPECT_EQ(ea->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(eb->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST(NumEdit, PasteReadsTheNumber) {
  TScopedHeadlessMessages msgs;
  TNumFld f("Fld");
  f.SetBounds(-1e9, 1e9);
  TNumEdit e(f);
  Enter(&e);
  e.selectAll();
  QApplication::clipboard()->setText("2,5");
  QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Value(), 2.5);
  // Out of range: the message, and the old value stays.
  f.SetBounds(0, 10);
  e.selectAll();
  QApplication::clipboard()->setText("12");
  QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Value(), 2.5);
  EXPECT_EQ(e.text(), QString::fromStdString(f.Text()));
  ASSERT_EQ(msgs->Messages().size(), 1u);
}

// Whatever way the text comes in, "1,5" and "1.5" are one and a half, and text that is no number is
// refused with the message while the old value stays.
TEST(NumEdit, EveryRouteOfTextIntoTheFieldReadsStrictly) {
  TScopedHeadlessMessages msgs;
  const std::vector<std::pair<const char*, std::function<void(QLineEdit&, const QString&)>>> routes = {
      {"Ctrl+V", PasteByKey}, {"context menu", PasteByMenu}, {"drop", Drop}};
  const std::vector<std::pair<const char*, std::optional<double>>> texts = {
      {"1,000.5", std::nullopt}, {"abc", std::nullopt}, {"12.5 kg", std::nullopt}, {"1,5", 1.5}, {"1.5", 1.5}};
  for (const auto& [route, put] : routes)
    for (const auto& [text, value] : texts) {
      SCOPED_TRACE(std::string(route) + " of " + text);
      TNumFld f("Fld");
      f.SetBounds(-1e9, 1e9);
      f.SetValue(5);
      f.SetAllowEmpty(true);
      TNumEdit e(f);
      Enter(&e);
      const bool drop = std::string(route) == "drop";
      if (drop) f.Clear();  // dropped text goes in beside what is there: into an empty field
      const double old = f.Value();
      const std::size_t before = msgs->Messages().size();
      put(e, text);
      Leave(&e);
      if (value) {
        EXPECT_EQ(msgs->Messages().size(), before);
        EXPECT_DOUBLE_EQ(f.Value(), *value);
      } else {
        ASSERT_EQ(msgs->Messages().size(), before + 1);
        EXPECT_NE(msgs->Messages().back().Text.find(text), std::string::npos) << msgs->Messages().back().Text;
        EXPECT_DOUBLE_EQ(f.Value(), old);
      }
      EXPECT_EQ(e.text(), QString::fromStdString(f.Text()));
    }
}

}  // namespace vyn
