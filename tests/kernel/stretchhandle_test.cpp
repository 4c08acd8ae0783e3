// The selection frame's geometry and its moving and sizing of the selected panels.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/compbase/stretchhandle.h"
#include "kernel/compbase/vyncomp.h"

namespace vyn {
namespace {

std::unique_ptr<TVyncomp> Panel(int L, int T, int W = 70, int H = 70) {
  auto P = std::make_unique<TVyncomp>();
  P->Left = L, P->Top = T, P->Width = W, P->Height = H;
  return P;
}

TEST(StretchHandle, EnclosingBoxAndGrid) {
  auto A = Panel(100, 100), B = Panel(200, 100);
  TStretchHandle H;
  EXPECT_FALSE(H.Visible());
  H.Attach(A.get());
  EXPECT_EQ(H.Bounds(), (TPanelRect{98, 98, 75, 75}));
  H.Attach(B.get());
  H.Attach(B.get());  // twice is once
  EXPECT_EQ(H.ChildCount(), 2);
  EXPECT_EQ(H.Bounds(), (TPanelRect{98, 98, 175, 75}));
  H.ReleaseChild(A.get());
  EXPECT_EQ(H.Bounds(), (TPanelRect{198, 98, 75, 75}));
  H.ReleaseChild(B.get());
  EXPECT_FALSE(H.Visible());

  struct {
    int V, Grid, Scroll, Expected;
  } const Cases[] = {{13, 8, 0, 16}, {11, 8, 0, 8}, {13, 8, 3, 13}, {13, 1, 5, 13}, {-3, 8, 0, 0}};
  for (const auto& C : Cases) EXPECT_EQ(GridAdjust(C.V, C.Grid, C.Scroll), C.Expected) << C.V;

  H.SetGridY(16);
  H.SetSnapToGrid(true);
  EXPECT_EQ(H.GridX(), 8);
  EXPECT_EQ(H.GridY(), 16);
  H.SetSnapToGrid(false);
  EXPECT_EQ(H.GridX(), 1);
  EXPECT_EQ(H.GridY(), 1);
  EXPECT_FALSE(H.SnapToGrid());
}

TEST(StretchHandle, ModifiedRectTable) {
  const auto Id = [](int V) { return V; };
  const TPanelRect H{98, 98, 75, 75};
  // Drag by (+20, +10) from (10, 10), no grid: a moved left or top edge follows the mouse.
  struct {
    TDragStyle Style;
    TPanelRect Expected;
  } const Cases[] = {
      {dsMove, {118, 108, 75, 75}},          {dsSizeTopLeft, {118, 108, 55, 65}},
      {dsSizeTopRight, {98, 108, 90, 65}},   {dsSizeBottomLeft, {118, 98, 55, 90}},
      {dsSizeBottomRight, {98, 98, 100, 90}}, {dsSizeTop, {98, 108, 75, 65}},
      {dsSizeLeft, {118, 98, 55, 75}},       {dsSizeBottom, {98, 98, 75, 90}},
      {dsSizeRight, {98, 98, 100, 75}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(GetModifiedRect(C.Style, H, 10, 10, 30, 20, Id, Id), C.Expected) << C.Style;
  // Never below 5 pixels.
  EXPECT_EQ(GetModifiedRect(dsSizeBottomRight, H, 10, 10, -200, -200, Id, Id).Width, 5);
}

TEST(StretchHandle, DragMovesAndSizesOnTheGrid) {
  auto A = Panel(100, 100);
  TStretchHandle H;
  H.SetGridX(8);
  H.SetGridY(8);
  int Ended = 0;
  H.OnEndDrag = [&] { ++Ended; };
  H.Attach(A.get());
  ASSERT_TRUE(H.MouseDown(30, 30));  // the middle: a move
  H.MouseMove(50, 40, true);
  EXPECT_TRUE(H.MouseUp(50, 40));
  EXPECT_EQ(A->Left, 120);
  EXPECT_EQ(A->Top, 112);
  EXPECT_EQ(Ended, 1);

  // The bottom-right grip with rmBoth sizes; with rmNone the same drag moves.
  auto B = Panel(100, 100);
  TStretchHandle S;
  S.SetSnapToGrid(true);
  S.Attach(B.get());
  THandleCursor C;
  EXPECT_EQ(GripAt(75, 75, 74, 74, rmBoth, 1, &C), dsSizeBottomRight);
  EXPECT_EQ(C, THandleCursor::DiagonalTLBR);
  EXPECT_EQ(GripAt(75, 75, 74, 74, rmBoth, 2), dsMove);  // grips only for one panel
  S.MouseMove(74, 74, false);
  ASSERT_TRUE(S.MouseDown(74, 74));
  S.MouseUp(94, 84);
  EXPECT_EQ(B->Width, 96);
  EXPECT_EQ(B->Height, 88);
  EXPECT_EQ(S.Bounds().Width, 101);
  EXPECT_EQ(S.Bounds().Height, 93);

  auto N = Panel(100, 100);
  TStretchHandle M;
  M.SetSnapToGrid(true);
  M.ResizeMode = rmNone;
  M.Attach(N.get());
  M.MouseMove(74, 74, false);
  M.MouseDown(74, 74);
  M.MouseUp(94, 84);
  EXPECT_EQ(N->Width, 70);
  EXPECT_EQ(N->Left, 120);
}

// Without a grid (as the model panel has it) the panel goes where the mouse takes it: a click
// moves nothing, also on a panel at the edge (its handle lies 2 pixels beyond the edge); a drag
// moves by the mouse's step, and never past the edge.
TEST(StretchHandle, ClicksMoveNothingAndDragsFollowTheMouse) {
  struct {
    int Left, Top, dx, dy;
    bool Moved;
    int NewLeft, NewTop;
  } const Cases[] = {
      {0, 40, 0, 0, false, 0, 40},    {40, 0, 0, 0, false, 40, 0},  {0, 0, 0, 0, false, 0, 0},
      {100, 100, 0, 0, false, 100, 100}, {100, 100, 20, 0, true, 120, 100},
      {100, 100, 0, -7, true, 100, 93}, {10, 40, -50, 5, true, 0, 45},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Left << "," << C.Top << " by " << C.dx << "," << C.dy);
    auto A = Panel(C.Left, C.Top);
    TStretchHandle H;
    int Ended = 0;
    H.OnEndDrag = [&] { ++Ended; };
    H.Attach(A.get());
    ASSERT_TRUE(H.MouseDown(30, 30));
    H.MouseMove(30 + C.dx, 30 + C.dy, true);
    EXPECT_EQ(H.MouseUp(30 + C.dx, 30 + C.dy), C.Moved);
    EXPECT_EQ(Ended, C.Moved ? 1 : 0);
    EXPECT_EQ(A->Left, C.NewLeft);
    EXPECT_EQ(A->Top, C.NewTop);
    EXPECT_EQ(H.Bounds(), (TPanelRect{C.NewLeft - 2, C.NewTop - 2, 75, 75}));
  }
}

TEST(StretchHandle, KeysLockAndClicksBeside) {
  auto A = Panel(100, 100), Far = Panel(300, 300);
  TStretchHandle H;
  H.Attach(A.get());
  H.KeyDown(TStretchHandle::TArrow::Right, true, true);
  EXPECT_EQ(A->Left, 110);
  H.KeyDown(TStretchHandle::TArrow::Up, false, false);
  EXPECT_EQ(A->Top, 99);
  H.Locked = true;
  H.KeyDown(TStretchHandle::TArrow::Right, true, true);
  EXPECT_EQ(A->Left, 110);
  EXPECT_EQ(H.MouseMove(10, 10, false), THandleCursor::NoDrop);
  // A press outside the selection (but inside a handle grown over two panels) is not the handle's.
  H.Locked = false;
  H.Attach(Far.get());
  EXPECT_FALSE(H.MouseDown(150, 150));
  EXPECT_TRUE(H.MouseDown(5, 5));
  H.Detach();
  EXPECT_FALSE(H.Attached());
  EXPECT_FALSE(H.Locked);
}

}  // namespace
}  // namespace vyn
