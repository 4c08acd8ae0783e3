// Shows a form as the program does (ShowModal), in a window the test works in while it is shown;
// the form is then closed with Answer (Cancel unless the test says otherwise; a refused OK cancels).
#pragma once

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "numfields/ui/fieldformwindow.h"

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
    if (!Form.CloseWith(Answer)) Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}
  TModalResult Answer = mrCancel;

 private:
  std::function<void(TFieldFormWindow&)> Act;
  QSize Size;
};

}  // namespace vyn::modeltest
