#include "support/ui/dockstate.h"

#include <cstdint>
#include <utility>

namespace vyn {

namespace {

// The markers of the state's parts.
constexpr std::uint8_t DockAreasMarker = 0xfd, FloatingTabsMarker = 0xf9;
constexpr std::uint8_t ToolBarsMarker = 0xfe, ToolBarsMarkerEx = 0xfc;
constexpr std::uint8_t SequenceMarker = 0xfc, TabMarker = 0xfa, PanelMarker = 0xfb;
constexpr std::int32_t VersionMarker = 0xff;
// What a window can hold, generously: four areas (and four tool bar areas), a few levels of
// nesting, a few hundred panels or tool bars in one sequence or line.
constexpr int Areas = 4, MaxDepth = 16, MaxItems = 256, MaxLines = 64;

// The state's bytes as Qt's data stream writes them (big-endian). A read past the end fails the
// whole check.
class TStateBytes {
 public:
  explicit TStateBytes(std::string_view Bytes) : FBytes(Bytes) {}
  bool AtEnd() const { return FAt == FBytes.size(); }
  bool Byte(std::uint8_t& V) {
    if (FBytes.size() - FAt < 1) return false;
    V = static_cast<std::uint8_t>(FBytes[FAt++]);
    return true;
  }
  bool Int(std::int32_t& V) {
    if (FBytes.size() - FAt < 4) return false;
    std::uint32_t U = 0;
    for (int i = 0; i < 4; ++i) U = (U << 8) | static_cast<std::uint8_t>(FBytes[FAt++]);
    V = static_cast<std::int32_t>(U);
    return true;
  }
  bool Ints(int Count) {
    std::int32_t Skipped;
    for (int i = 0; i < Count; ++i)
      if (!Int(Skipped)) return false;
    return true;
  }
  // A text: its length in bytes (UTF-16, so even; all ones for none), then the bytes.
  bool Text() {
    std::int32_t Length;
    if (!Int(Length)) return false;
    if (Length == -1) return true;
    if (Length < 0 || Length % 2 != 0 || std::size_t(Length) > FBytes.size() - FAt) return false;
    FAt += std::size_t(Length);
    return true;
  }

 private:
  std::string_view FBytes;
  std::size_t FAt = 0;
};

// Why the state is refused; the check ends there.
bool Refuse(std::string& Why, std::string Reason) {
  Why = std::move(Reason);
  return false;
}

// One sequence or tab group of panels, and the sequences it holds.
bool PanelGroup(TStateBytes& S, int Depth, std::string& Why) {
  if (Depth > MaxDepth) return Refuse(Why, "panel groups nested too deep");
  std::uint8_t Marker, Orientation;
  if (!S.Byte(Marker)) return false;
  if (Marker != SequenceMarker && Marker != TabMarker) return Refuse(Why, "no panel group where one belongs");
  std::int32_t Current = -1, Count;
  if (Marker == TabMarker && !S.Int(Current)) return false;
  if (!S.Byte(Orientation) || !S.Int(Count)) return false;
  if (Orientation != 1 && Orientation != 2) return Refuse(Why, "a panel group of no orientation");
  if (Count < 0 || Count > MaxItems)
    return Refuse(Why, "a panel group of " + std::to_string(Count) + " items");
  if (Current < -1 || Current >= Count) return Refuse(Why, "a tab group showing a tab it does not have");
  for (int i = 0; i < Count; ++i) {
    std::uint8_t Item, Flags;
    if (!S.Byte(Item)) return false;
    if (Item == PanelMarker) {
      // The panel's name, whether it is shown and floats, then its place or its window.
      if (!S.Text() || !S.Byte(Flags) || !S.Ints(4)) return false;
    } else if (Item == SequenceMarker) {
      if (!S.Ints(4) || !PanelGroup(S, Depth + 1, Why)) return false;
    } else {
      return Refuse(Why, "an item that is neither panel nor group");
    }
  }
  return true;
}

bool DockAreas(TStateBytes& S, std::string& Why) {
  std::int32_t Count;
  if (!S.Int(Count)) return false;
  if (Count < 0 || Count > Areas) return Refuse(Why, std::to_string(Count) + " dock areas");
  for (int i = 0; i < Count; ++i) {
    std::int32_t Area;
    if (!S.Int(Area)) return false;
    if (Area < 0 || Area >= Areas) return Refuse(Why, "dock area " + std::to_string(Area));
    if (!S.Ints(2) || !PanelGroup(S, 0, Why)) return false;  // its size, its panels
  }
  // The central widget's size, then which area owns each of the four corners.
  if (!S.Ints(2)) return false;
  for (int i = 0; i < 4; ++i) {
    std::int32_t Owner;
    if (!S.Int(Owner)) return false;
    if (Owner != 1 && Owner != 2 && Owner != 4 && Owner != 8) return Refuse(Why, "a corner no area owns");
  }
  return true;
}

bool ToolBarLines(TStateBytes& S, std::uint8_t Marker, std::string& Why) {
  std::int32_t Lines;
  if (!S.Int(Lines)) return false;
  if (Lines < 0 || Lines > MaxLines) return Refuse(Why, std::to_string(Lines) + " tool bar lines");
  // The older form is not written any more; only its empty list is taken.
  if (Marker == ToolBarsMarker && Lines > 0) return Refuse(Why, "tool bars in the older form");
  for (int l = 0; l < Lines; ++l) {
    std::int32_t Area, Count;
    if (!S.Int(Area) || !S.Int(Count)) return false;
    if (Area < 0 || Area >= Areas) return Refuse(Why, "tool bar area " + std::to_string(Area));
    if (Count < 0 || Count > MaxItems)
      return Refuse(Why, "a tool bar line of " + std::to_string(Count) + " bars");
    for (int i = 0; i < Count; ++i) {
      std::uint8_t Shown;
      // Name, shown and orientation, place, preferred size, geometry (two packed words).
      if (!S.Text() || !S.Byte(Shown) || !S.Ints(4)) return false;
    }
  }
  return true;
}

bool WellFormed(TStateBytes& S, std::string& Why) {
  std::int32_t Marker, Version;
  if (!S.Int(Marker) || !S.Int(Version)) return false;
  if (Marker != VersionMarker) return Refuse(Why, "no window state");
  while (!S.AtEnd()) {
    std::uint8_t Part;
    if (!S.Byte(Part)) return false;
    if (Part == DockAreasMarker) {
      if (!DockAreas(S, Why)) return false;
    } else if (Part == FloatingTabsMarker) {
      if (!S.Ints(4) || !PanelGroup(S, 0, Why)) return false;  // the window's rectangle, its tabs
    } else if (Part == ToolBarsMarker || Part == ToolBarsMarkerEx) {
      if (!ToolBarLines(S, Part, Why)) return false;
    } else {
      return Refuse(Why, "an unknown part");
    }
  }
  return true;
}

}  // namespace

bool DockStateWellFormed(std::string_view State, std::string* Why) {
  TStateBytes S(State);
  std::string Reason;
  if (WellFormed(S, Reason)) return true;
  if (Why) *Why = Reason.empty() ? "it ends early" : Reason;
  return false;
}

}  // namespace vyn
