#include "model/project/complib.h"

#include <algorithm>
#include <stdexcept>

namespace vyn {

std::unique_ptr<TVyncomp> NewLineLinkPanel() {
  auto P = std::make_unique<TVyncomp>();
  P->CompType = ctLineLink;
  P->Width = 50;
  P->Height = 10;
  P->Wold = P->Width;
  P->Hold = P->Height;
  P->AddLink(ltLine, 0, 0);
  P->AddLink(ltLine, 40, 0);
  return P;
}

TComponentPalette::TComponentPalette() : FLineLink(NewLineLinkPanel()) {}

TComponentPalette::~TComponentPalette() = default;

const TVyncomp& TComponentPalette::AddPanel(std::unique_ptr<TVyncomp> Panel,
                                            std::string_view Library) {
  if (!Panel || Panel->Formclassname.empty())
    throw std::invalid_argument("A palette panel needs a form class name");
  for (TItem& I : FPanels)
    if (I.Library == Library && I.Panel->Formclassname == Panel->Formclassname) {
      I.Panel = std::move(Panel);
      return *I.Panel;
    }
  // The standard palette is searched first: its panels stay ahead of every library's.
  auto Pos = FPanels.end();
  if (Library.empty())
    Pos = std::find_if(FPanels.begin(), FPanels.end(),
                       [](const TItem& I) { return !I.Library.empty(); });
  Pos = FPanels.insert(Pos, TItem{std::string(Library), std::move(Panel)});
  return *Pos->Panel;
}

void TComponentPalette::RemoveLibrary(std::string_view Library) {
  std::erase_if(FPanels, [&](const TItem& I) { return I.Library == Library; });
}

const TVyncomp* TComponentPalette::FindPanel(std::string_view FormClassName) const {
  for (const TItem& I : FPanels)
    if (I.Panel->Formclassname == FormClassName) return I.Panel.get();
  return nullptr;
}

void TComponentPalette::SetLineLinkPanel(std::unique_ptr<TVyncomp> Panel) {
  FLineLink = Panel ? std::move(Panel) : NewLineLinkPanel();
}

void TComponentPalette::Clear() {
  FPanels.clear();
  FLineLink = NewLineLinkPanel();
}

TComponentPalette& ComponentPalette() {
  static TComponentPalette Palette;
  return Palette;
}

}  // namespace vyn
