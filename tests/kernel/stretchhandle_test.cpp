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
  // Drag by (+20, +10) from (10, 10), no grid.
  struct {
    TDragStyle Style;
    TPanelRect Expected;
  } const Cases[] = {
      {dsMove, {116, 106, 75, 75}},          {dsSizeTopLeft, {116, 106, 57, 67}},
      {dsSizeTopRight, {98, 106, 90, 67}},   {dsSizeBottomLeft, {116, 98, 57, 90}},
      {dsSizeBottomRight, {98, 98, 100, 90}}, {dsSizeTop, {98, 106, 75, 67}},
      {dsSizeLeft, {116, 98, 57, 75}},       {dsSizeBottom, {98, 98, 75, 90}},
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
