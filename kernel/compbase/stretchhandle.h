// The selection frame of the model panel: grips around the selected panels, moving the selection
// by mouse or arrow keys, resizing a single panel by its grips, snapping to a grid.
//
// The geometry is pure functions over integer rectangles in the model panel's coordinates; the
// handle keeps the selection and the drag state and applies what the view reports (the Qt view
// draws the grips, shows the cursors and the rubber band, and forwards clicks that miss the
// selection). The handle's box encloses the selected panels with a margin of 2 pixels at the left
// and top and 3 at the right and bottom.
#pragma once

#include <functional>
#include <span>
#include <vector>

namespace vyn {

class TVyncomp;

struct TPanelRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool Contains(int X, int Y) const { return X >= Left && X < Right() && Y >= Top && Y < Bottom(); }
  bool Intersects(const TPanelRect& R) const {
    return Left < R.Right() && R.Left < Right() && Top < R.Bottom() && R.Top < Bottom();
  }
  bool operator==(const TPanelRect&) const = default;
};

enum TDragStyle {
  dsMove,
  dsSizeTopLeft,
  dsSizeTopRight,
  dsSizeBottomLeft,
  dsSizeBottomRight,
  dsSizeTop,
  dsSizeLeft,
  dsSizeBottom,
  dsSizeRight
};
enum TResizeMode { rmBoth, rmHorz, rmVert, rmNone };
// The cursor a position over the handle shows.
enum class THandleCursor { Default, DiagonalTLBR, DiagonalTRBL, NorthSouth, WestEast, NoDrop, Drag };

// ---- pure geometry -----------------------------------------------------------------------------
// ((V + G div 2) div G) * G - (Scroll mod G); V unchanged for a grid step of 1 (or less).
int GridAdjust(int V, int Grid, int Scroll);
// The handle's box around one panel (2 pixels left and top, 3 right and bottom), grown over the
// further ones in order.
TPanelRect EnclosingBox(std::span<const TPanelRect> Panels);
// The box a drag from DragOffset to (X, Y) (both in the handle) gives, with XG and YG the grid
// adjustments (a moved left or top edge puts the panel's edge on the grid); a width or height
// below 5 becomes 5.
TPanelRect GetModifiedRect(TDragStyle Style, const TPanelRect& Handle, int OffsetX, int OffsetY,
                           int X, int Y, const std::function<int(int)>& XG,
                           const std::function<int(int)>& YG);
// What a drag starting at (X, Y) in a handle of that size does, and the cursor shown: grips only
// with a single panel attached.
TDragStyle GripAt(int Width, int Height, int X, int Y, TResizeMode Mode, int ChildCount,
                  THandleCursor* Cursor = nullptr);
// The grip squares (5 x 5) for painting, in the handle's coordinates.
std::vector<TPanelRect> GripRects(const TPanelRect& Handle, std::span<const TPanelRect> Panels);

// ---- the handle --------------------------------------------------------------------------------
class TStretchHandle {
 public:
  // Hidden, 24 x 24, grid 1, rmBoth.
  TStretchHandle();

  // Adds a panel to the selection (a second attach of one is ignored).
  void Attach(TVyncomp* Child);
  // Empties the selection, unlocks, hides.
  void Detach();
  void ReleaseChild(TVyncomp* Child);
  int IndexOf(const TVyncomp* Child) const;
  bool ChildAttached(const TVyncomp* Child) const { return IndexOf(Child) >= 0; }
  TVyncomp* GetChildControl(int Idx) const;
  int ChildCount() const { return static_cast<int>(FChildList.size()); }
  bool Attached() const { return !FChildList.empty(); }
  const std::vector<TVyncomp*>& Children() const { return FChildList; }

  const TPanelRect& Bounds() const { return FBounds; }
  bool Visible() const { return FVisible; }
  // Moves and sizes every attached panel by the handle's change (nothing while locked).
  void SetBounds(const TPanelRect& R);
  // The last change SetBounds made: how far the selection moved, and whether it was sized.
  int LastMoveX() const { return FLastMoveX; }
  int LastMoveY() const { return FLastMoveY; }
  bool LastSized() const { return FLastSized; }
  // Recomputes the box from the attached panels (after they changed from outside).
  void Refit();

  bool Locked = false;
  TResizeMode ResizeMode = rmBoth;
  int GridX() const { return FGridX; }
  int GridY() const { return FGridY; }
  void SetGridX(int G);
  void SetGridY(int G);
  bool SnapToGrid() const { return FGridX > 1 || FGridY > 1; }
  void SetSnapToGrid(bool On);
  // The scroll position of the model panel the handle lies on (the grid follows it).
  int ScrollX = 0, ScrollY = 0;
  int XGridAdjust(int X) const { return GridAdjust(X, FGridX, ScrollX); }
  int YGridAdjust(int Y) const { return GridAdjust(Y, FGridY, ScrollY); }

  // ---- mouse and keys, positions in the handle's own coordinates
  TDragStyle DragStyle() const { return FDragStyle; }
  bool Dragging() const { return FDragging; }
  // True when (X, Y) lies over the selection (within 2 pixels around an attached panel), so the
  // press belongs to the handle; false when it must be forwarded to what lies below.
  bool MouseDown(int X, int Y);
  // The cursor to show; while dragging, the box the drag would give (the rubber band) in DragRect.
  THandleCursor MouseMove(int X, int Y, bool LeftButton);
  // Ends a drag: true when the selection moved or was sized (OnEndDrag was called).
  bool MouseUp(int X, int Y);
  const TPanelRect& DragRect() const { return FDragRect; }
  // The arrow keys: by 1 pixel, by 10 with Shift and Ctrl. True when the key was an arrow key.
  enum class TArrow { Left, Up, Right, Down };
  bool KeyDown(TArrow Key, bool Shift, bool Ctrl);
  // The model panel's size: a drag stays within it.
  int ParentWidth = 1 << 20, ParentHeight = 1 << 20;

  std::function<void()> OnStartDrag;
  std::function<void()> OnEndDrag;

 private:
  void Limit(int& X, int& Y) const;
  TPanelRect ModifiedRect(int X, int Y) const;

  std::vector<TVyncomp*> FChildList;
  TPanelRect FBounds{0, 0, 24, 24};
  TPanelRect FDragRect{};
  bool FVisible = false;
  bool FDragging = false;
  TDragStyle FDragStyle = dsMove;
  int FGridX = 1, FGridY = 1;
  int FOffsetX = 0, FOffsetY = 0;
  int FLastMoveX = 0, FLastMoveY = 0;
  bool FLastSized = false;
};

TPanelRect PanelRect(const TVyncomp& P);

}  // namespace vyn
