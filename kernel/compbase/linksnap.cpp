#include "kernel/compbase/linksnap.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/compbase/stretchhandle.h"
#include "kernel/compbase/vyncomp.h"

namespace vyn {

namespace {

int Length(const TSnapMove& M) { return std::abs(M.dx) + std::abs(M.dy); }

// PanelsOverlap with A moved by M.
bool OverlapMoved(const TVyncomp& A, const TSnapMove& M, const TVyncomp& B) {
  const auto Horizontal = [](const TVyncomp& C) { return C.Width >= C.Height; };
  if (A.CompType == ctLineLink && B.CompType == ctLineLink && Horizontal(A) != Horizontal(B)) return false;
  const TPanelRect R{A.Left + M.dx, A.Top + M.dy, A.Width, A.Height};
  return R.Intersects(PanelRect(B));
}

}  // namespace

bool PanelsOverlap(const TVyncomp& A, const TVyncomp& B) { return OverlapMoved(A, {}, B); }

std::optional<TSnapMove> LinkSnapMove(const std::vector<TVyncomp*>& Moved,
                                      const std::vector<TVyncomp*>& Panels,
                                      std::optional<TSnapMove> LastMove) {
  const auto Shown = [](const TVyncomp* P) { return P && P->Visible && !P->Deleted; };
  std::vector<const TVyncomp*> Standing;
  for (const TVyncomp* P : Panels)
    if (Shown(P) && std::find(Moved.begin(), Moved.end(), P) == Moved.end()) Standing.push_back(P);
  // The moved panels at their new place: inside the panel area, covering none of the others.
  const auto Fits = [&](const TSnapMove& M) {
    for (const TVyncomp* G : Moved) {
      if (!Shown(G)) continue;
      if (G->Left + M.dx < 0 || G->Top + M.dy < 0) return false;
      for (const TVyncomp* S : Standing)
        if (OverlapMoved(*G, M, *S)) return false;
    }
    return true;
  };

  std::optional<TSnapMove> Best;
  for (const TVyncomp* G : Moved) {
    if (!Shown(G)) continue;
    for (const auto& Lg : G->Links()) {
      if (!Lg->Visible) continue;
      const int gx = G->Left + Lg->Left, gy = G->Top + Lg->Top;
      for (const TVyncomp* O : Standing) {
        const bool Covering = PanelsOverlap(*G, *O);
        for (const auto& Lo : O->Links()) {
          if (!Lo->Visible || !TVynLink::TypesMatch(Lg->Ltype(), Lo->Ltype())) continue;
          const int ox = O->Left + Lo->Left, oy = O->Top + Lo->Top;
          const bool Near = WithinLinkDistance(ox - gx, oy - gy);
          // The moved point right of, left of, below or above the other one, edge on edge.
          const TSnapMove Sides[4] = {{ox + Lo->Width - gx, oy - gy},
                                      {ox - Lg->Width - gx, oy - gy},
                                      {ox - gx, oy + Lo->Height - gy},
                                      {ox - gx, oy - Lg->Height - gy}};
          for (const TSnapMove& M : Sides) {
            if (!Near && !WithinLinkDistance(M.dx, M.dy)) continue;
            if (Best && Length(M) >= Length(*Best)) continue;
            // A step away from this place is the user's: it stands, unless it pushed the panel
            // into its neighbour.
            if (LastMove && !Covering && Length(M) > 0 &&
                Length(M) >= Length({M.dx + LastMove->dx, M.dy + LastMove->dy}))
              continue;
            if (!Fits(M)) continue;
            Best = M;
          }
        }
      }
    }
  }
  return Best;
}

}  // namespace vyn
