// Where a panel dropped or moved near a neighbour comes to rest: against it, with the two matching
// connection points side by side and the panels touching, never on top of each other.
//
// Two points link when they lie within the linking distance (WithinLinkDistance, the rule
// TVyncomp::TryLinkwithComp joins them by); a panel dropped a few pixels short of its neighbour or
// pushed a few pixels into it is brought to that touching place, so that every link it gets leaves
// the panels apart and a gap of a pixel or two does not go unnoticed.
#pragma once

#include <optional>
#include <vector>

namespace vyn {

class TVyncomp;

struct TSnapMove {
  int dx = 0, dy = 0;
};

// Whether the two panels cover each other (touching is not covering). Crossing line links, one
// horizontal and one vertical, do not count: that is how a junction of link bars is drawn.
bool PanelsOverlap(const TVyncomp& A, const TVyncomp& B);

// The move that brings the panels of Moved (which move together) to rest against one of the other
// visible panels of Panels: a point of a moved panel and a free-to-match point of the other panel
// side by side, edge on edge. Only points within the linking distance of that place (or within the
// linking distance of each other) count, the smallest move wins, and no move makes a moved panel
// cover another panel or leave the panel area. LastMove is the step the user just made (none for a
// drop): a step that took the panels away from a place is not undone by moving them back to it,
// unless it made them cover the neighbour. Nothing when no place is near.
std::optional<TSnapMove> LinkSnapMove(const std::vector<TVyncomp*>& Moved,
                                      const std::vector<TVyncomp*>& Panels,
                                      std::optional<TSnapMove> LastMove);

}  // namespace vyn
