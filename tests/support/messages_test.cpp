/*
 * Checks that message boxes and input prompts work without a user: while a TScopedHeadlessMessages
 * lives, calls return the default button or a queued reply and are recorded for inspection.
 */
#include "support/messages.h"

#include <gtest/gtest.h>

namespace vyn {

TEST(MessageService, HeadlessRecordsAndAnswersWithDefaultOrScript) {
  TScopedHeadlessMessages Msgs;
  EXPECT_EQ(MessageDlg("first", TMsgDlgType::mtConfirmation, mbYesNo, 81401), mrYes);
  EXPECT_EQ(MessageDlg("second", TMsgDlgType::mtError, mbOK), mrOk);
  // A queued answer wins over the default, which for mbYesNoCancel would be mrYes.
  Msgs->QueueAnswer(mrNo);
  EXPECT_EQ(MessageDlg("third", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
  ASSERT_EQ(Msgs->Messages().size(), 3u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "first");
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81401);
  EXPECT_EQ(Msgs->Messages()[2].Answer, mrNo);

  std::string Value = "proposal";
  EXPECT_TRUE(InputQuery("Station", "Number", Value));
  EXPECT_EQ(Value, "proposal");
  Msgs->QueueInput(true, "3");
  EXPECT_TRUE(InputQuery("Station", "Number", Value));
  EXPECT_EQ(Value, "3");
  // A cancelled prompt must leave Value alone, so the earlier 3 stays and the queued text is
  // dropped.
  Msgs->QueueInput(false, "ignored");
  EXPECT_FALSE(InputQuery("Station", "Number", Value));
  EXPECT_EQ(Value, "3");
}

TEST(MessageService, DefaultAndCancelButtons) {
  EXPECT_EQ(DefaultButtonResult(mbOKCancel), mrOk);
  EXPECT_EQ(DefaultButtonResult(mbYesNoCancel), mrYes);
  EXPECT_EQ(DefaultButtonResult(mbAbortRetryIgnore), mrAbort);
  EXPECT_EQ(CancelButtonResult(mbYesNoCancel), mrCancel);
  // With no Cancel button No stands in, and a lone OK serves as both.
  EXPECT_EQ(CancelButtonResult(mbYesNo), mrNo);
  EXPECT_EQ(CancelButtonResult(mbOK), mrOk);
}

}  // namespace vyn
