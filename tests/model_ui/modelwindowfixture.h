// A model window over a test's model, shown offscreen with its project tree filled: the window
// tests and the end-to-end tests start from it.
#pragma once

#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "model/ui/modelwindow.h"

namespace vyn::modeltest {

inline std::unique_ptr<TModelformWindow> ShowModelWindow(TModelform& M, QSize Size = {1100, 750}) {
  auto W = std::make_unique<TModelformWindow>(M);
  W->resize(Size);
  W->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  W->RegenerateXmlTree();
  return W;
}

}  // namespace vyn::modeltest
