// The component catalogue: every icon of the standard palettes as data.
//
// Each entry says on which palette an icon stands, which form class it creates, its hint and help
// context, its kind and published settings and its connection points with their preset station
// numbers. From an entry the catalogue builds the palette panel: the TVyncomp a model copies when
// the user drops the icon, or when a project names the form class. The model's palette
// (ComponentPalette(), complib.h) holds these panels from its first use; the main window shows them
// on its eleven standard palettes.
//
// An entry is one line of the table in compcatalogue.cpp, written as the icon table reads:
//   kind and flags  "" (a gas path component) or a comma list of: a TCompType name; N NoSaveLE,
//                   O AllowOnlyOneComp, D DeprecatedComp, H hidden, Case (ModelConfigType
//                   ctCfgCase), (none) (ctCfgNone), F copFirst, L copLast, "group X"
//                   (ModelCompGroup X), "no label" (NoComponentLabelCreate), "70x140" (size).
//                   Without Case or (none) a component belongs to configurations (ctCfgConfig).
//   links           "none" or a comma list of link types, each with an optional preset station
//                   number and "(copFirst)"; a link's priority is copLast otherwise.
// Connection points sit on the panel's edges: inlets on the left, outlets on the right (spread
// evenly in the order listed), the control input at the middle of the top edge, the control output
// at the middle of the bottom edge; a line link's two points sit at its ends.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "kernel/compbase/vyncomp.h"

namespace vyn {

// What an icon's picture shows (drawn by iconart.cpp).
enum class TIconArt {
  None,
  Inlet,
  Compressor,
  Combustor,
  Turbine,
  Nozzle,
  Duct,
  Fan,
  Mixer,
  Splitter,
  HeatExchanger,
  Control,
  CaseControl,
  Schedule,
  Propeller,
  HeatSink,
  Vessel,
  Expression,
  Output,
};

// One standard palette (a docking control of the main window), in docking-control order.
struct TStdPalette {
  std::string_view DockingControl;
  std::string_view Caption;
  std::string_view DockingKeyGUID;
  bool Visible;
  std::string_view Note;  // shown above the icons; empty for none
};
inline constexpr int StdPaletteCount = 11;
extern const std::array<TStdPalette, StdPaletteCount> StdPalettes;

// The palette of that caption, ignoring case ("gas path" is "Gas Path"); -1 when none.
int StdPaletteIndex(std::string_view Caption);

struct TCatalogueEntry {
  int Palette;                 // index into StdPalettes
  std::string_view IconName;   // the palette panel's name
  std::string_view FormClass;  // as projects store it; empty for the link bar
  std::string_view Hint;
  int HelpContext;
  std::string_view KindAndFlags;
  std::string_view Links;
  TIconArt Art;
  std::string_view ArtText;    // a short tag drawn on the picture; may be empty
};

// Every entry, palettes in order, icons in palette order.
std::span<const TCatalogueEntry> ComponentCatalogue();
// The entry of that form class, ignoring case; null when none.
const TCatalogueEntry* FindCatalogueEntry(std::string_view FormClass);

// Registered form classes that are only the common bases of others: a project may name one, but
// no icon places it. Every other registered component form class has a catalogue entry.
bool IsBaseFormClass(std::string_view FormClass);

// The palette panel of an entry: settings, connection points and picture. Raises
// std::invalid_argument naming the entry when its kind, flags or links cannot be read.
std::unique_ptr<TVyncomp> NewCataloguePanel(const TCatalogueEntry& Entry);
// The same by form class (ignoring case); null when the catalogue has none.
std::unique_ptr<TVyncomp> NewCataloguePanel(std::string_view FormClass);
// The link bar's panel: the line link of the "Gas Path" palette.
std::unique_ptr<TVyncomp> NewLinkbarPanel();

}  // namespace vyn
