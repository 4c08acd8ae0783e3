// Pictures of the generic form window for a reviewer: run by scripts/screens.sh, which sets
// VYN_SCREENS_DIR; skipped without it.
#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include "numfields/numinpdlg.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/gridview.h"
#include "tests/numfields_ui/sampleforms.h"

namespace vyn {

namespace {

QString ScreensDir() {
  const char* dir = std::getenv("VYN_SCREENS_DIR");
  return dir && *dir ? QString::fromLocal8Bit(dir) : QString();
}

void Save(QWidget& W, const QString& Name) {
  const QString file = QDir(ScreensDir()).filePath(Name + ".png");
  EXPECT_TRUE(W.grab().save(file)) << file.toStdString();
}

}  // namespace

// The sample form, one picture per page.
TEST(Screens, SampleForm) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  auto form = NewForm<TSampleTableForm>();
  TFieldFormWindow w(*form);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (TTabSheet* page : form->Pages->Pages()) {
    form->Pages->SetActivePage(page);
    QTest::qWait(20);
    Save(w, "sample-form-" + QString::fromStdString(page->Caption()));
  }
}

// A schedule: a time series with its navigator bar, a row selected and the bar's focus mark on
// its "next" button.
TEST(Screens, GridWithNavigator) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TShownSchedule S;
  ASSERT_TRUE(S.Show());
  TFieldFormWindow& w = S.Window;
  TNumGridView* view = S.View;
  TNumGridNavigatorBar* bar = S.Bar;
  S.Form->Series->FocusCell(1, 2);
  view->FollowCurrentCell();
  view->selectRow(1);
  bar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::qWait(20);
  Save(w, "schedule-grid-navigator");
}

// The numeric input dialog at its designed size.
TEST(Screens, NumericInputDialog) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  auto form = NewForm<TNumInpDlgForm>();
  form->NumFld1->EditLabel().Caption = "Enter Time value\r\n larger than 10   smaller than 25";
  form->NumFld1->SetBounds(10, 25);
  form->NumFld1->SetValue(17.5);
  form->HelpBtn->SetVisible(false);
  TFieldFormWindow w(*form);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(20);
  Save(w, "numeric-input-dialog");
}

}  // namespace vyn
