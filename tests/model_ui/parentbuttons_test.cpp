// The option dialogs' revert-to-parent and copy-to-parent buttons carry no caption: in the window
// they show their pictures beside their hints, never an empty face.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <string>

#include "model/graphframes/xygraphframe.h"
#include "model/ui/graphframeui.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/messages.h"

namespace vyn {
namespace {

TEST(ParentButtons, ShowTheirPicturesAndHints) {
  TScopedHeadlessMessages Msgs;
  RegisterGraphSettingsWidgets();
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  {
    TFieldFormWindow W(*F.GraphSetsForm);
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    for (const auto& [Name, Hint] : {std::pair{"RevertToParentBitBtn", "Revert to parent case/configuration"},
                                     std::pair{"CopyToParentBitBtn", "Copy to parent case/configuration"}}) {
      SCOPED_TRACE(Name);
      auto* B = W.findChild<QPushButton*>(Name);
      ASSERT_NE(B, nullptr);
      EXPECT_EQ(B->text().toStdString(), Hint);
      EXPECT_FALSE(B->icon().isNull());
      EXPECT_EQ(B->toolTip().toStdString(), Hint);
    }
  }
  F.FinalizeGraphFrame();
}

}  // namespace
}  // namespace vyn
