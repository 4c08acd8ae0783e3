// The component palettes as the model sees them: the panels new components are copied from.
//
// A project stores a component by its form class name, its place, its form data and the station
// numbers of its connection points; the panel itself (its size, the places and kinds of its
// connection points, its pictures and published settings) comes from the palette panel of that
// form class. So a model can only read components whose palette panel is known. The program fills
// this catalogue at start-up, the standard palette first and every custom component library after
// it; a library that is unloaded takes its panels away again.
//
// Line links are drawn connections: their palette panel is a thin panel with a connection point at
// each end, built in unless one is installed.
//
// Form class names are found without regard to case, as the class registry finds the classes: a
// project that spells a class differently still finds its panel.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/compbase/vyncomp.h"

namespace vyn {

class TComponentPalette {
 public:
  TComponentPalette();
  ~TComponentPalette();
  TComponentPalette(const TComponentPalette&) = delete;
  TComponentPalette& operator=(const TComponentPalette&) = delete;

  // Adds a palette panel (a panel without owner, with its connection points and its form class
  // name). Library names the custom component library it belongs to; empty for the standard
  // palette. A second panel of the same form class (ignoring case) in the same library replaces
  // the first.
  const TVyncomp& AddPanel(std::unique_ptr<TVyncomp> Panel, std::string_view Library = {});
  // Takes away every panel of that custom library.
  void RemoveLibrary(std::string_view Library);
  // The panel of that form class (ignoring case): the standard palette's first, then the custom
  // libraries' in the order they were added; null when none has it.
  const TVyncomp* FindPanel(std::string_view FormClassName) const;
  // The palette panel line links are copied from.
  const TVyncomp& LineLinkPanel() const { return *FLineLink; }
  void SetLineLinkPanel(std::unique_ptr<TVyncomp> Panel);
  std::size_t Count() const { return FPanels.size(); }
  // Every panel of that model component group (ignoring case and blanks), standard first.
  std::vector<const TVyncomp*> GroupPanels(std::string_view Group) const;
  // Forgets every panel and restores the built-in line link.
  void Clear();

 private:
  struct TItem {
    std::string Library;
    std::unique_ptr<TVyncomp> Panel;
  };
  std::vector<TItem> FPanels;
  std::unique_ptr<TVyncomp> FLineLink;
};

// The program-wide palette. Like the class registries it holds the standard panels from its first
// use on: every icon of the component catalogue (compcatalogue.h), the link bar as its line link;
// custom libraries add theirs.
TComponentPalette& ComponentPalette();
// Adds every panel of the component catalogue and installs its link bar as the line link.
void AddStandardCatalogue(TComponentPalette& Palette);

// The built-in line link: 50 x 10 pixels, a line point at each end.
std::unique_ptr<TVyncomp> NewLineLinkPanel();

class TModelform;

// Puts a copy of the palette panel of that form class on the model's panel at Left, Top, with
// its form created and named Name (a blank Name: the name its form gives itself), made unique,
// with its ID, as a drop makes them. Raises
// std::invalid_argument when the palette has no such panel or its form cannot be made.
TVyncomp& PlacePaletteComponent(TModelform& Model, std::string_view FormClassName,
                                const std::string& Name, int Left, int Top);
// The caption of the form a palette panel of that class creates ("Combustor", "Exhaust nozzle"),
// the name the palettes show in a panel's tooltip; empty when the class makes no form. Found once
// per class, by making the form in a model nobody sees (nothing it would say is shown).
std::string PaletteComponentCaption(std::string_view FormClassName);
// The name a new component of that class takes, as its form gives it itself (found as the
// caption is); empty when the class makes no form.
std::string PaletteComponentName(std::string_view FormClassName);
// Puts a line link of that size on the model's panel, with its connection points at its ends.
TVyncomp& PlaceLineLink(TModelform& Model, const std::string& Name, int Left, int Top, int Width,
                        int Height);

}  // namespace vyn
