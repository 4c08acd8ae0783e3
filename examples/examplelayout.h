// Where the palette panels of an example project go, so that line links can be drawn between their
// connection points.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kernel/compbase/vyncomp.h"
#include "model/project/complib.h"
#include "model/project/exampleproject.h"

namespace vyn {

// A link point's place is the panel's place plus the point's place on the palette's panel of that
// class.
class TExampleLayout {
 public:
  explicit TExampleLayout(TExampleProject& P) : FProject(P) {}

  using TPoint = std::pair<int, int>;

  void Put(TExampleComponent C) { FProject.Components.push_back(std::move(C)); }

  // C placed with its point Type at x, y.
  void PutAt(TExampleComponent C, TLinktype Type, int x, int y) {
    const TVynLink& L = PaletteLink(C.FormClassName, Type);
    C.Left = x - L.Left;
    C.Top = y - L.Top;
    Put(std::move(C));
  }

  // C placed with its point In just right of the point Out of Upstream (linked side by side).
  void PutAfter(TExampleComponent C, TLinktype In, const std::string& Upstream, TLinktype Out) {
    const auto [x, y] = Point(Upstream, Out);
    const int Width = PaletteLink(C.FormClassName, In).Width;
    PutAt(std::move(C), In, x + Width, y);
  }

  TPoint Point(const std::string& Name, TLinktype Type) const {
    for (const TExampleComponent& C : FProject.Components)
      if (C.Name == Name) {
        const TVynLink& L = PaletteLink(C.FormClassName, Type);
        return {C.Left + L.Left, C.Top + L.Top};
      }
    throw std::invalid_argument("No component " + Name + " placed");
  }

  // Line links along the corners, each leg horizontal or vertical; the first corner lies just
  // right of an outlet point, the last just left of an inlet point.
  void Route(const std::string& Name, const std::vector<TPoint>& Corners) {
    for (std::size_t i = 0; i + 1 < Corners.size(); ++i) {
      const auto [x1, y1] = Corners[i];
      const auto [x2, y2] = Corners[i + 1];
      if (x1 != x2 && y1 != y2) throw std::invalid_argument(Name + ": a leg is not straight");
      const int Left = std::min(x1, x2), Top = std::min(y1, y2);
      const int Width = std::abs(x2 - x1) + 10, Height = std::abs(y2 - y1) + 10;
      FProject.LineLinks.push_back({Name + std::to_string(i + 1), Left, Top, Width, Height});
    }
  }

 private:
  static const TVynLink& PaletteLink(const std::string& Class, TLinktype Type) {
    const TVyncomp* P = ComponentPalette().FindPanel(Class);
    const TVynLink* L = P ? P->GetLink(Type) : nullptr;
    if (!L) throw std::invalid_argument("No palette panel of " + Class + " with that link");
    return *L;
  }

  TExampleProject& FProject;
};

}  // namespace vyn
