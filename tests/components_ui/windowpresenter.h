// Shows a form as the program does (ShowModal), in a window the test works in while it is shown;
// a form the test left open is then closed with Answer (Cancel unless the test says otherwise; a
// refused OK cancels).
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "kernel/compbase/vyncompform.h"
#include "numfields/ui/fieldformwindow.h"
#include "tests/common/screens.h"

namespace vyn::modeltest {

class TWindowPresenter : public IFormPresenter {
 public:
  explicit TWindowPresenter(std::function<void(TFieldFormWindow&)> AAct, QSize ASize = {900, 640})
      : Act(std::move(AAct)), Size(ASize) {
    SetFormPresenter(this);
  }
  ~TWindowPresenter() override { SetFormPresenter(nullptr); }
  TModalResult ShowModal(TFieldForm& Form) override {
    TFieldFormWindow W(Form);
    W.resize(Size);
    W.show();
    W.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&W));
    Act(W);
    if (Form.ModalResult() == mrNone && !Form.CloseWith(Answer)) Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}
  TModalResult Answer = mrCancel;

 private:
  std::function<void(TFieldFormWindow&)> Act;
  QSize Size;
};

// Picks Text in a drop-down the way a person does: opens it and clicks the entry.
inline void Pick(QComboBox& Box, const QString& Text) {
  const int i = Box.findText(Text);
  ASSERT_GE(i, 0) << Text.toStdString();
  Box.showPopup();
  QAbstractItemView* List = Box.view();
  const QRect R = List->visualRect(List->model()->index(i, 0));
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, R.center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Box.currentIndex() == i && !List->isVisible(); })) << Text.toStdString();
}

// One picture of every page of the form's window that shows, as Name-<page caption>.png in the
// pictures' folder.
inline void SavePages(TFieldFormWindow& W, TVyncompform& Form, const QString& Name) {
  for (TTabSheet* Page : Form.PageControl1().Pages()) {
    if (!Page->TabVisible()) continue;
    Form.PageControl1().SetActivePage(Page);
    QTest::qWait(30);
    QString Caption = QString::fromStdString(Page->Caption()).remove('&').replace('/', '-').replace(' ', '-');
    const QString File = QDir(screens::ScreensDir()).filePath(Name + "-" + Caption + ".png");
    EXPECT_TRUE(W.grab().save(File)) << File.toStdString();
  }
}

}  // namespace vyn::modeltest
