// A graph frame's widget shown, drawn and saved as a picture for a reviewer.
#pragma once

#include <QTest>

#include <memory>

#include "graphs/ui/graphview.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "numfields/ui/viewhook.h"
#include "tests/common/screens.h"

namespace vyn::screens {

inline void Picture(TGraphFrame& Frame, const QString& Name, QSize Size = {980, 700}) {
  std::unique_ptr<TGraphFrameWidget> W(CreateGraphFrameWidget(Frame));
  W->setWindowTitle(QStr(Frame.Caption()));
  W->resize(Size);
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  Frame.RefreshGraph();
  W->View()->repaint();  // drawn now
  EXPECT_EQ(W->View()->LastError(), "");
  Save(*W, Name);
}

}  // namespace vyn::screens
