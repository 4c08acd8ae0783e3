/*
 * Exercises a progress box and a confirm-with-checkbox dialog without a real user. The box tests
 * drive steps through AddProgress_or_Exit and SetProgress_or_Exit, whose result tells the working
 * loop to stop, and simulate clicks either directly or from the OnProcessMessages callback that
 * runs during a step. The last test queues answers in a scoped headless dialog, then checks both
 * the returned result and the stored option index.
 */
#include "support/progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/messages.h"

namespace vyn {
namespace {

TEST(ProgressBox, BarShowsTheRoundedExactPosition) {
  TProgressBox box;
  box.Show();
  std::vector<int> bar;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(box.AddProgress_or_Exit(0.4));
    bar.push_back(box.ProgressBar.Position);
  }
  // The exact sums 0.4, 0.8 and 1.2 round to 0, 1 and 1. Accumulating in the rounded bar instead
  // would stay at 0 forever.
  EXPECT_EQ(bar, (std::vector<int>{0, 1, 1}));
  EXPECT_DOUBLE_EQ(box.DoublePosition, 1.2);
  EXPECT_FALSE(box.SetProgress_or_Exit(2.5));
  EXPECT_EQ(box.ProgressBar.Position, 2);  // halves to even
  EXPECT_FALSE(box.SetProgress_or_Exit(140));
  EXPECT_EQ(box.ProgressBar.Position, 100);  // the bar stays in its range
  // The exact position is not clamped with the bar, so the two differ beyond the end of the range.
  EXPECT_EQ(box.DoublePosition, 140);
}

TEST(ProgressBox, ShowStartsFromTheBarAndClearsACancel) {
  TProgressBox box;
  box.ProgressBar.Position = 30;
  box.ExitLoop = true;
  box.Show();
  EXPECT_FALSE(box.ExitLoop);
  EXPECT_EQ(box.DoublePosition, 30);
}

TEST(ProgressBox, CancelWhilePausedEndsThePauseAndTheWork) {
  TProgressBox box;
  box.ShowPlayPauseButtons();
  box.Show();
  // Poll 1 belongs to step one, which succeeds. Poll 2 pauses step two, poll 3 passes while
  // waiting, and poll 4 cancels, so that step returns true and is not counted.
  int polls = 0;
  // The "user" pauses during the second step, waits two event rounds, then cancels.
  box.OnProcessMessages = [&] {
    ++polls;
    if (polls == 2) box.PauseBtnClick();
    if (polls == 4) {
      EXPECT_TRUE(box.Paused());
      box.CancelBtnClick();
    }
  };
  int steps = 0;
  while (steps < 10 && !box.AddProgress_or_Exit(10)) ++steps;
  EXPECT_EQ(steps, 1);  // the second step's poll waited in the pause and came back cancelled
  EXPECT_EQ(polls, 4);
  EXPECT_FALSE(box.Paused());
  EXPECT_TRUE(box.PlayBtn.Down);
  EXPECT_FALSE(box.PauseBtn.Down);
  EXPECT_TRUE(box.CheckIfExit());  // stays set until Init
  box.Init();
  EXPECT_FALSE(box.CheckIfExit());
}

TEST(ProgressBox, HiddenButtonsMeanNoEventHandling) {
  TProgressBox box;
  box.CancelBtn.Visible = false;
  int polls = 0;
  box.OnProcessMessages = [&] { ++polls; };
  box.ExitLoop = true;
  EXPECT_TRUE(box.CheckIfExit());
  EXPECT_EQ(polls, 0);
  box.CancelBtn.Visible = true;
  // ExitLoop is still set here; only the extra poll matters, so the result is dropped.
  box.CheckIfExit();
  EXPECT_EQ(polls, 1);
}

TEST(ProgressBox, HeadlessBoxNeverWaitsInAPause) {
  TProgressBox box;
  box.ShowPlayPauseButtons();
  box.PauseBtnClick();
  // With no OnProcessMessages handler, no click could ever arrive to end the pause.
  EXPECT_FALSE(box.AddProgress_or_Exit(5));  // returns instead of hanging
}

TEST(ProgressBox, EnterTogglesThePauseOnlyWithTheButtonsShown) {
  TProgressBox box;
  box.FormKeyDown(TProgressBox::KeyEnter);
  EXPECT_FALSE(box.Paused());
  box.ShowPlayPauseButtons();
  box.FormKeyDown(TProgressBox::KeyEnter);
  EXPECT_TRUE(box.Paused());
  box.FormKeyDown(TProgressBox::KeyEnter);
  EXPECT_FALSE(box.Paused());
  box.FormKeyDown(TProgressBox::KeyEscape);
  EXPECT_TRUE(box.ExitLoop);
}

struct TRadioGroupStub {
  // Starts at -1 so that the 0 expected later proves the call stored it.
  int ItemIndex = -1;
  void SetItemIndex(int I) { ItemIndex = I; }
};

TEST(ConfirmOption, RememberedAnswers) {
  TScopedHeadlessConfirmOption dlg;
  struct Case {
    int Answer;
    bool Checked;
    bool Result;
    int Index;
  } cases[] = {{mrYes, false, true, 0},  {mrNo, false, false, 0},   {mrYes, true, true, 1},
               {mrNo, true, false, 2},   {mrCancel, true, false, 2}, {mrNone, false, false, 0}};
  for (const auto& c : cases) {
    dlg->QueueAnswer(c.Answer, c.Checked);
    int index = -1;
    EXPECT_EQ(ShowConfirmOptionAndSetDlg("Confirm", "Save?", "Do not ask again", index), c.Result);
    EXPECT_EQ(index, c.Index);
  }
  // Unscripted: the dialog's default, No with the box unticked.
  TRadioGroupStub group;
  EXPECT_FALSE(ShowConfirmOptionAndSetDlg("Confirm", "Save?", "Do not ask again", group));
  EXPECT_EQ(group.ItemIndex, 0);
  // Six scripted cases plus the unscripted call.
  ASSERT_EQ(dlg->Questions().size(), 7u);
  EXPECT_EQ(dlg->Questions()[0].Caption, "Confirm");
  EXPECT_EQ(dlg->Questions()[0].Question, "Save?");
  EXPECT_EQ(dlg->Questions()[0].CheckBoxText, "Do not ask again");
}

}  // namespace
}  // namespace vyn
