/*
 * Holds component palettes, each a form owning a list of panels that serve as templates, and
 * builds the standard set. NewStandardPalettes first makes one form per standard palette, then
 * walks the component catalogue and adds a clone of each panel it finds to the form its entry
 * names. The clones keep edits to one set of palettes apart from the program-wide panels.
 */
#include "app/complibform.h"

#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "support/jzutil.h"
#include "support/strutils.h"

namespace vyn {

TComplibform::TComplibform(std::string AName) : FName(std::move(AName)) {
  DockTabImage.Name = "DockTabImage";
  DockTabImage.Width = DockTabImage.Height = 16;
}

TComplibform::~TComplibform() = default;

// The panel lives on the heap, so the returned reference stays valid when the list grows, for as
// long as this form keeps the panel.
TVyncomp& TComplibform::AddPanel(std::unique_ptr<TVyncomp> Panel) {
  FPanels.push_back(std::move(Panel));
  return *FPanels.back();
}

// Hidden panels are passed over; the first visible match wins, and the form keeps ownership of it.
TVyncomp* TComplibform::FindTemplate(std::string_view FormClassName) const {
  for (const auto& P : FPanels)
    if (P->Visible && SameText(P->Formclassname, FormClassName)) return P.get();
  return nullptr;
}

std::vector<std::unique_ptr<TComplibform>> NewStandardPalettes() {
  std::vector<std::unique_ptr<TComplibform>> Forms;
  for (const TStdPalette& S : StdPalettes) {
    auto F = std::make_unique<TComplibform>(std::string(S.DockingControl));
    F->Caption = std::string(S.Caption);
    F->DockingKeyGUID = std::string(S.DockingKeyGUID);
    F->Visible = S.Visible;
    F->Note = std::string(S.Note);
    // The standard palettes come with the program: their status line names its version.
    F->VersionText = " version " + ProgramFileVersion();
    Forms.push_back(std::move(F));
  }
  const TComponentPalette& Palette = ComponentPalette();
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    // The program-wide panel, so that additions made at registration (a note's labels) show too.
    const TVyncomp* P = E.FormClass.empty() ? &Palette.LineLinkPanel() : Palette.FindPanel(E.FormClass);
    // The palette value is used as an index, so its numbering must follow the order of
    // StdPalettes. An entry whose class has no panel is skipped.
    if (P) Forms[static_cast<std::size_t>(E.Palette)]->AddPanel(TComplibform::ClonePanel(*P)).SetName(std::string(E.IconName));
  }
  return Forms;
}

// Built on the first call, with the class already registered before a caller can see it.
TComplibformRegistry& ComplibformRegistry() {
  static TComplibformRegistry R = [] {
    TComplibformRegistry Reg;
    Reg.RegisterClass<TComplibform>("TComplibform");
    return Reg;
  }();
  return R;
}

}  // namespace vyn
