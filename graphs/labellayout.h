// Where the labels of a drawing go once its lines are known: a label is placed clear of the labels
// placed before it and of the lines it does not label, as near as may be to where it was wanted,
// or not at all. Pure geometry in device pixels; the graph collects the labels and lines and
// writes the texts (TDBGraph::BeginLabelLayout).
#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "graphs/canvas.h"

namespace vyn {

// Whether two boxes share a pixel; whether A lies wholly inside Outer; R moved by d.
bool RectsOverlap(const TRect& A, const TRect& B);
bool RectWithin(const TRect& A, const TRect& Outer);
TRect ShiftedRect(const TRect& R, TPoint d);

class TLabelLayout {
 public:
  // Lines outside Area are not kept (no label goes there).
  explicit TLabelLayout(const TRect& Area = {});

  // What a line is to the labels: one they keep clear of; a grid line, kept clear of where a
  // label can be and covered where it cannot; or one of a dense family (a map's beta lines) that
  // a label on an opaque box may hide where it finds no room clear of them.
  enum TLineKind { lkLine, lkGrid, lkUnder };
  // A line of the drawing; Tag names what it belongs to (0: nothing a label names).
  void AddLine(TPoint A, TPoint B, int Tag, TLineKind Kind = lkLine);
  // A label written: later ones keep a little space from it (an eighth of its height above and
  // below, twice that beside), since two numbers that touch read as one.
  void AddLabel(const TRect& Box);
  const std::vector<TRect>& Labels() const { return FLabels; }

  // Which lines a label keeps clear of.
  enum TLines { lnAll, lnDrawn, lnOpaque };  // all; all but the grid; all but the grid and lkUnder

  // Whether the boxes of one label, moved by Shift, are clear of every label kept, a pixel clear
  // of every line of Lines not tagged Tag (Tag 0 spares none) and, with KeepIn, inside it.
  bool Free(std::span<const TRect> Boxes, TPoint Shift, int Tag, TLines Lines, const TRect* KeepIn) const;

  // The move that makes a label free: the first of Exact that does, else the shortest within
  // Reach pixels (searched on a grid of Step pixels); nothing when none does.
  std::optional<TPoint> Place(std::span<const TRect> Boxes, std::span<const TPoint> Exact, int Reach, int Step,
                              int Tag, TLines Lines, const TRect* KeepIn) const;

 private:
  struct TLine {
    TPoint A, B;
    int Tag;
    TLineKind Kind;
  };
  // Lines are found through a grid of square cells over the area.
  static constexpr int CellSize = 24;
  bool LineCrosses(const TRect& Box, int Tag, TLines Lines) const;

  TRect FArea;
  int FCols = 0, FRows = 0;
  std::vector<TLine> FLines;
  std::vector<std::vector<int>> FCells;
  std::vector<TRect> FLabels;
  // The moves searched, shortest first, by radius and step (the same for most labels).
  mutable std::map<std::pair<int, int>, std::vector<TPoint>> FMoves;
};

}  // namespace vyn
