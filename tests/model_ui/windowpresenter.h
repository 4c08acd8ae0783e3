// Shows field forms in the generic form window for a test: each form's window gets the test's
// action (a dialog opened from within a dialog can get one of its own, by form class), and a
// window still open afterwards is cancelled.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <map>
#include <string>

#include "numfields/fieldform.h"
#include "numfields/ui/fieldformwindow.h"

namespace vyn::uitest {

class TWindowPresenter : public IFormPresenter {
 public:
  using TAct = std::function<void(TFieldFormWindow&)>;
  explicit TWindowPresenter(TAct AAct) : Act(std::move(AAct)) { SetFormPresenter(this); }
  ~TWindowPresenter() override { SetFormPresenter(nullptr); }
  // Windows of forms of class FormClass run Act instead.
  void On(const std::string& FormClass, TAct AAct) { ByClass[FormClass] = std::move(AAct); }
  TModalResult ShowModal(TFieldForm& Form) override {
    TFieldFormWindow W(Form);
    W.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&W));
    const auto Own = ByClass.find(Form.ClassName());
    const TAct& A = Own == ByClass.end() ? Act : Own->second;
    if (A) A(W);
    if (W.isVisible()) Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}

 private:
  TAct Act;
  std::map<std::string, TAct> ByClass;
};

}  // namespace vyn::uitest
