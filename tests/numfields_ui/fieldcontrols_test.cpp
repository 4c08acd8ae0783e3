/*
 * Checks that field objects and the Qt widgets built on them stay in step in both directions. Each
 * test makes a field, builds its widget on it, then changes one side and reads the other. Changes
 * on the widget side come from simulated keys, clicks, an emitted signal or direct setters, and
 * counters in the field's handlers show how often it reports them. The last test puts two edits on
 * one field and destroys them one at a time.
 */
#include "numfields/ui/fieldcontrols.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vyn {

TEST(FieldControls, TextFieldBothWays) {
  TStringFld f("Str");
  int changes = 0;
  f.OnChange = [&](TControlBase*) { ++changes; };
  // Declared after the field it refers to, so it is destroyed first.
  TStringFldEdit e(f);
  f.SetText("abc");
  EXPECT_EQ(e.text(), "abc");
  e.setFocus();
  // Puts the cursor at the end with nothing selected, so the typed keys append to "abc" instead of
  // replacing it.
  e.end(false);
  QTest::keyClicks(&e, "de");
  EXPECT_EQ(f.Text(), "abcde");
  // One change from SetText and one for each of the two typed keys.
  EXPECT_EQ(changes, 3);
  f.SetVisible(false);
  EXPECT_TRUE(e.isHidden());
  f.SetEnabled(false);
  EXPECT_FALSE(e.isEnabled());
}

TEST(FieldControls, CheckAndRadioFollowTheCore) {
  TCheckFld c("Chk");
  int clicks = 0;
  c.OnClick = [&](TControlBase*) { ++clicks; };
  c.SetCaption("Use &bleed");
  TCheckFldBox box(c);
  EXPECT_EQ(box.text(), "Use &bleed");
  box.click();
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(box.checkState(), Qt::Checked);
  box.click();
  EXPECT_FALSE(c.Checked());
  EXPECT_EQ(clicks, 2);
  c.SetChecked(true);
  EXPECT_EQ(box.checkState(), Qt::Checked);

  TRadioGrpFld g("Grp");
  g.SetItems({"One", "Two", "Three"});
  g.SetColumns(2);
  TRadioGrpFldBox gb(g);
  gb.Button(2)->click();
  EXPECT_EQ(g.ItemIndex(), 2);
  g.SetItemIndex(0);
  EXPECT_TRUE(gb.Button(0)->isChecked());
  EXPECT_FALSE(gb.Button(2)->isChecked());
  // Index -1 means no choice, so the button that was checked must clear although no other takes
  // its place.
  g.SetItemIndex(-1);
  EXPECT_FALSE(gb.Button(0)->isChecked());
}

TEST(FieldControls, ComboCheckListAndDate) {
  TComboBoxFld c("Cmb");
  c.SetStyle(TComboBoxStyle::csDropDownList);
  c.SetItems({"a", "b"});
  int changes = 0;
  c.OnChange = [&](TControlBase*) { ++changes; };
  TComboBoxFldCombo cb(c);
  c.SetItemIndex(1);
  EXPECT_EQ(cb.currentIndex(), 1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it to
  // stand for a pick.
  emit cb.activated(0);
  EXPECT_EQ(c.ItemIndex(), 0);
  // SetItemIndex(1) and the pick together raise OnChange just once.
  EXPECT_EQ(changes, 1);
  c.SetItems({"x", "y", "z"});
  EXPECT_EQ(cb.count(), 3);

  TCheckListBoxFld l("Lst");
  l.SetItems({"p", "q"});
  int checks = 0;
  l.OnClickCheck = [&](TControlBase*) { ++checks; };
  TCheckListBoxFldList lw(l);
  lw.item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(l.Checked(1));
  EXPECT_EQ(checks, 1);
  l.SetChecked(0, true);
  EXPECT_EQ(lw.item(0)->checkState(), Qt::Checked);

  TDateTimePickerFld d("Dt");
  TDateTimePickerFldEdit de(d);
  d.SetDateTime(EncodeDateTime(2020, 3, 4, 5, 6, 7));
  EXPECT_EQ(de.dateTime().toString(Qt::ISODate), "2020-03-04T05:06:07Z");
  // Given in UTC, like the Z in the text above, so the local time zone cannot shift the result.
  de.setDateTime(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC));
  EXPECT_NEAR(d.DateTime(), EncodeDateTime(2021, 1, 2, 3, 4, 5), 1e-9);
}

TEST(FieldControls, HooksChainAndUnwindInAnyOrder) {
  TStringFld f("Str");
  int mine = 0;
  // Set before the edits exist, so it has to survive both their creation and their removal.
  f.OnViewChange = [&](TControlBase*) { ++mine; };
  auto a = std::make_unique<TStringFldEdit>(f);
  auto b = std::make_unique<TStringFldEdit>(f);
  a.reset();  // out of order: b still shows the field, the first handler still runs
  f.SetText("x");
  EXPECT_EQ(b->text(), "x");
  EXPECT_EQ(mine, 1);
  b.reset();
  f.SetText("y");
  EXPECT_EQ(mine, 2);
}

}  // namespace vyn
