/*
 * Turns mouse and key positions into rectangle changes for a group of selected panels. The free
 * functions compute boxes, grips and dragged rectangles without touching a panel; the class holds
 * the selection, the box around it and the drag state. Hovering picks the drag style, a press
 * fixes the offset, moves update a preview rectangle, and the release passes the final one to
 * SetBounds, which shifts the panels. Positions arrive relative to the box, while the box and the
 * panels share the parent's coordinates. The panels are held by plain pointer, so each must
 * outlive its place in the selection.
 */
#include "kernel/compbase/stretchhandle.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/compbase/vyncomp.h"

namespace vyn {

TPanelRect PanelRect(const TVyncomp& P) { return {P.Left, P.Top, P.Width, P.Height}; }

// Rounds to the nearest grid line, then shifts by the scroll remainder. With Grid 8, V 13 gives
// (13 + 4) / 8 = 2, so 16; with Scroll 3 it gives 13.
int GridAdjust(int V, int Grid, int Scroll) {
  if (Grid <= 1) return V;
  // Integer division towards zero, as the grid always did; the scroll offset keeps the grid fixed
  // to the panel's content.
  return ((V + Grid / 2) / Grid) * Grid - Scroll % Grid;
}

TPanelRect EnclosingBox(std::span<const TPanelRect> Panels) {
  if (Panels.empty()) return {0, 0, 24, 24};
  const TPanelRect& F = Panels.front();
  TPanelRect B{F.Left - 2, F.Top - 2, F.Width + 5, F.Height + 5};
  for (std::size_t i = 1; i < Panels.size(); ++i) {
    const TPanelRect& P = Panels[i];
    const int Left = std::min(B.Left, P.Left - 2), Top = std::min(B.Top, P.Top - 2);
    // The right margin of 3 is taken off before comparing and put back once, so it does not add up
    // from panel to panel. Panels {10, 10, 20, 20} and {40, 10, 20, 20} give max(30, 60) + 3 = 63
    // as right edge.
    const int Right = std::max(B.Left + B.Width - 3, P.Left + P.Width) + 3;
    const int Bottom = std::max(B.Top + B.Height - 3, P.Top + P.Height) + 3;
    B = {Left, Top, Right - Left, Bottom - Top};
  }
  return B;
}

TPanelRect GetModifiedRect(TDragStyle Style, const TPanelRect& H, int OffsetX, int OffsetY, int X,
                           int Y, const std::function<int(int)>& XG,
                           const std::function<int(int)>& YG) {
  const int dx = X - OffsetX, dy = Y - OffsetY;
  const int L = H.Left, T = H.Top, W = H.Width, Ht = H.Height;
  TPanelRect R = H;
  // A moved left or top edge is the panel's (2 pixels inside the handle) that goes onto the grid;
  // the handle keeps its margin around it. So the panel follows the mouse step for step, and a
  // step of nothing leaves it where it was.
  const auto EdgeLeft = [&] { return XG(L + 2 + dx) - 2; };
  const auto EdgeTop = [&] { return YG(T + 2 + dy) - 2; };
  // R.Left must be set first, as the width is derived from it and keeps the right edge in place.
  // With L 8, W 25, dx 5 and a grid of 8, the panel edge 15 goes to 16, Left becomes 14 and Width
  // 19: the right edge is still 33.
  const auto NewLeft = [&] { R.Left = EdgeLeft(); R.Width = W + L - R.Left; };
  const auto NewTop = [&] { R.Top = EdgeTop(); R.Height = Ht + T - R.Top; };
  switch (Style) {
    case dsMove:
      R.Left = EdgeLeft();
      R.Top = EdgeTop();
      break;
    case dsSizeTopLeft:
      NewLeft();
      NewTop();
      break;
    case dsSizeTopRight:
      NewTop();
      R.Width = XG(W + dx) - 5;  // the one right-edge style that subtracts
      break;
    case dsSizeBottomLeft:
      NewLeft();
      R.Height = YG(Ht + dy) + 5;
      break;
    case dsSizeBottomRight:
      R.Width = XG(W + dx) + 5;
      R.Height = YG(Ht + dy) + 5;
      break;
    case dsSizeTop: NewTop(); break;
    case dsSizeLeft: NewLeft(); break;
    case dsSizeBottom: R.Height = YG(Ht + dy) + 5; break;
    case dsSizeRight: R.Width = XG(W + dx) + 5; break;
  }
  R.Width = std::max(R.Width, 5);
  R.Height = std::max(R.Height, 5);
  return R;
}

// Corner grips reach 5 pixels each way from the box corner; side grips reach 3 pixels along the
// side from its middle and 5 across it. With several panels or rmNone the answer stays dsMove with
// the default cursor.
TDragStyle GripAt(int W, int H, int X, int Y, TResizeMode Mode, int ChildCount,
                  THandleCursor* Cursor) {
  TDragStyle S = dsMove;
  THandleCursor C = THandleCursor::Default;
  const auto Near = [](int A, int B, int D) { return std::abs(A - B) <= D; };
  if (ChildCount == 1) {
    switch (Mode) {
      case rmBoth:
        // Tested in this order; the last match wins.
        if (Near(X, 0, 5) && Near(Y, 0, 5)) S = dsSizeTopLeft, C = THandleCursor::DiagonalTLBR;
        // On a small box the zones overlap, so the order matters: at (4, 4) in an 8 x 8 box all
        // four tests match and dsSizeBottomLeft remains.
        if (Near(X, W, 5) && Near(Y, H, 5)) S = dsSizeBottomRight, C = THandleCursor::DiagonalTLBR;
        if (Near(X, W, 5) && Near(Y, 0, 5)) S = dsSizeTopRight, C = THandleCursor::DiagonalTRBL;
        if (Near(X, 0, 5) && Near(Y, H, 5)) S = dsSizeBottomLeft, C = THandleCursor::DiagonalTRBL;
        break;
      case rmVert:
        if (Near(X, W / 2, 3) && Near(Y, 0, 5)) S = dsSizeTop, C = THandleCursor::NorthSouth;
        if (Near(X, W / 2, 3) && Near(Y, H, 5)) S = dsSizeBottom, C = THandleCursor::NorthSouth;
        break;
      case rmHorz:
        if (Near(Y, H / 2, 3) && Near(X, 0, 5)) S = dsSizeLeft, C = THandleCursor::WestEast;
        if (Near(Y, H / 2, 3) && Near(X, W, 5)) S = dsSizeRight, C = THandleCursor::WestEast;
        break;
      case rmNone: break;
    }
  }
  if (Cursor) *Cursor = C;
  return S;
}

std::vector<TPanelRect> GripRects(const TPanelRect& Handle, std::span<const TPanelRect> Panels) {
  std::vector<TPanelRect> G;
  for (const TPanelRect& P : Panels) {
    // L and T are relative to the handle, so a lone panel starts at 0, 0. At 20 x 20 its frame is
    // 24 wide, with corner grips at 0 and 19 and the middle one at 10.
    const int L = P.Left - 2 - Handle.Left, T = P.Top - 2 - Handle.Top;
    const int R = L + P.Width + 4, B = T + P.Height + 4;
    for (const auto& [x, y] : {std::pair{L, T}, {R - 5, T}, {L, B - 5}, {R - 5, B - 5}})
      G.push_back({x, y, 5, 5});
    if (Panels.size() == 1) {
      const int Mx = (L + R) / 2, My = (T + B) / 2;
      for (const auto& [x, y] : {std::pair{Mx - 2, T}, {Mx - 2, B - 5}, {L, My - 2}, {R - 5, My - 2}})
        G.push_back({x, y, 5, 5});
    }
  }
  return G;
}

// ---- the handle --------------------------------------------------------------------------------

TStretchHandle::TStretchHandle() = default;

void TStretchHandle::SetGridX(int G) { FGridX = std::clamp(G, 1, 32); }
void TStretchHandle::SetGridY(int G) { FGridY = std::clamp(G, 1, 32); }

// Switching on replaces just a step of 1, so a step already chosen survives. Switching off
// discards both steps, and the next switch on starts from 8.
void TStretchHandle::SetSnapToGrid(bool On) {
  if (On) {
    if (FGridX == 1) FGridX = 8;
    if (FGridY == 1) FGridY = 8;
  } else {
    FGridX = FGridY = 1;
  }
}

// An empty selection leaves the box as it was, because EnclosingBox would otherwise put its
// default box at 0, 0.
void TStretchHandle::Refit() {
  std::vector<TPanelRect> R;
  for (const TVyncomp* C : FChildList) R.push_back(PanelRect(*C));
  if (!R.empty()) FBounds = EnclosingBox(R);
}

// A new selection starts as a plain move; a grip style left from earlier hovering must not carry
// over.
void TStretchHandle::Attach(TVyncomp* Child) {
  if (!Child || ChildAttached(Child)) return;
  if (FChildList.empty()) FDragRect = {};
  FChildList.push_back(Child);
  Refit();
  FVisible = true;
  FDragStyle = dsMove;
}

void TStretchHandle::Detach() {
  FChildList.clear();
  Locked = false;
  FBounds = {FBounds.Left, FBounds.Top, 24, 24};
  FVisible = false;
  FDragging = false;
  FDragRect = {};
}

// Unlike Detach, this keeps the other panels selected and shrinks the box to them. A panel that is
// not in the selection changes nothing.
void TStretchHandle::ReleaseChild(TVyncomp* Child) {
  const int i = IndexOf(Child);
  if (i < 0) return;
  FChildList.erase(FChildList.begin() + i);
  if (FChildList.empty()) {
    Locked = false;
    FVisible = false;
  } else {
    Refit();
  }
}

int TStretchHandle::IndexOf(const TVyncomp* Child) const {
  for (std::size_t i = 0; i < FChildList.size(); ++i)
    if (FChildList[i] == Child) return static_cast<int>(i);
  return -1;
}

TVyncomp* TStretchHandle::GetChildControl(int Idx) const {
  if (Idx < 0 || Idx >= ChildCount()) return nullptr;
  return FChildList[static_cast<std::size_t>(Idx)];
}

// Each panel receives the difference between the new and old box, not the box itself, so panels
// keep their distances. A width change is likewise added to every panel. While locked, the
// last-move values stay untouched too.
void TStretchHandle::SetBounds(const TPanelRect& R) {
  if (Locked) return;
  const int dL = R.Left - FBounds.Left, dT = R.Top - FBounds.Top;
  const int dW = R.Width - FBounds.Width, dH = R.Height - FBounds.Height;
  FLastMoveX = dL;
  FLastMoveY = dT;
  FLastSized = dW != 0 || dH != 0;
  for (TVyncomp* C : FChildList) {
    C->Left += dL;
    C->Top += dT;
    C->Width += dW;
    C->Height += dH;
  }
  FBounds = R;
}

// The test runs against each panel rather than the whole box, so a press in the gap between two
// selected panels returns false. A locked selection still claims the press but starts no drag.
bool TStretchHandle::MouseDown(int X, int Y) {
  const int Px = FBounds.Left + X, Py = FBounds.Top + Y;
  bool Over = false;
  for (const TVyncomp* C : FChildList) {
    const TPanelRect R = PanelRect(*C);
    if (Px >= R.Left - 2 && Px <= R.Right() + 2 && Py >= R.Top - 2 && Py <= R.Bottom() + 2) Over = true;
  }
  if (!Over) return false;
  if (!FDragging && OnStartDrag) OnStartDrag();
  if (!Locked) {
    FDragging = true;
    FOffsetX = X;
    FOffsetY = Y;
    FDragRect = {};
  }
  return true;
}

// Bounds the mouse position, not the rectangle. With the box at Left 8 (panel at 10) and the press
// at 5, X may fall to 5 - 10 = -5, which brings the panel exactly to 0. The upper bound is applied
// last and wins if the two conflict.
void TStretchHandle::Limit(int& X, int& Y) const {
  // The selected panels stay at 0 or more, the mouse within the panel. It is the panels' edge
  // (2 pixels inside the handle) that is held: the handle of a panel at the edge already lies
  // beyond it, and holding the handle would turn a mere click there into a step of 2 pixels.
  X = std::min(std::max(X, FOffsetX - (FBounds.Left + 2)), ParentWidth - FBounds.Left);
  Y = std::min(std::max(Y, FOffsetY - (FBounds.Top + 2)), ParentHeight - FBounds.Top);
}

TPanelRect TStretchHandle::ModifiedRect(int X, int Y) const {
  return GetModifiedRect(FDragStyle, FBounds, FOffsetX, FOffsetY, X, Y,
                         [this](int V) { return XGridAdjust(V); },
                         [this](int V) { return YGridAdjust(V); });
}

// Panels do not move here; a drag just refreshes FDragRect. A left button held without a preceding
// press starts a drag from this position, using the style of the last hover.
THandleCursor TStretchHandle::MouseMove(int X, int Y, bool LeftButton) {
  if (LeftButton && !FDragging && !Locked) {
    if (OnStartDrag) OnStartDrag();
    FDragging = true;
    FOffsetX = X;
    FOffsetY = Y;
  }
  THandleCursor Cursor;
  const TDragStyle Candidate = GripAt(FBounds.Width, FBounds.Height, X, Y, ResizeMode, ChildCount(), &Cursor);
  if (Locked) return THandleCursor::NoDrop;
  if (FDragging) {
    Limit(X, Y);
    FDragRect = ModifiedRect(X, Y);
    return FDragStyle == dsMove ? THandleCursor::Drag : Cursor;
  }
  // Reached only outside a drag, so the style chosen while hovering holds until the release, even
  // when the mouse passes over another grip.
  FDragStyle = Candidate;
  return Cursor;
}

bool TStretchHandle::MouseUp(int X, int Y) {
  if (!FDragging) return false;
  // The same limit as in MouseMove, so the result matches the last preview. It comes before the
  // comparison, so a mouse held back to the press point counts as no move.
  Limit(X, Y);
  bool Moved = false;
  if (X != FOffsetX || Y != FOffsetY) {
    SetBounds(ModifiedRect(X, Y));
    Moved = true;
    // Called after SetBounds, so the callback finds the panels at their new place and the
    // last-move values already set.
    if (OnEndDrag) OnEndDrag();
  }
  FDragRect = {};
  FDragging = false;
  return Moved;
}

// Arrow steps go straight to SetBounds, past the grid and Limit. When locked nothing moves, yet
// the key still counts as handled.
bool TStretchHandle::KeyDown(TArrow Key, bool Shift, bool Ctrl) {
  const int Step = Shift && Ctrl ? 10 : 1;
  TPanelRect R = FBounds;
  switch (Key) {
    case TArrow::Left: R.Left -= Step; break;
    case TArrow::Right: R.Left += Step; break;
    case TArrow::Up: R.Top -= Step; break;
    case TArrow::Down: R.Top += Step; break;
  }
  SetBounds(R);
  return true;
}

}  // namespace vyn
