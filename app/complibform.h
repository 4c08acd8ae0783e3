// The component library form: the base of every component palette (the standard library and
// each custom library). Its scroll box holds the palette's component panels, each designed with
// its picture, connection points and published settings; the model window clones them into a
// model. The main window creates the palettes and docks them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/compbase/vyncomp.h"
#include "support/classregistry.h"

namespace vyn {

// The palette's key in the docking layout; NoDockingKeyGUID: the palette is not docked.
inline constexpr const char* NoDockingKeyGUID = "{00000000-0000-0000-0000-000000000000}";

class TComplibform {
 public:
  explicit TComplibform(std::string AName = "Complibform");
  virtual ~TComplibform();
  TComplibform(const TComplibform&) = delete;
  TComplibform& operator=(const TComplibform&) = delete;
  virtual std::string ClassName() const { return "TComplibform"; }

  const std::string& Name() const { return FName; }
  std::string Caption = "Component library form";
  int HelpContext = 50000;
  bool Visible = true;
  // The status bar's first panel (140 pixels): " version x.x.x.x" until the library sets its own.
  std::string VersionText = " version x.x.x.x";
  // The palette's picture on its tab when docked (16 x 16, not shown on the form itself).
  TVynPicture DockTabImage;
  std::string DockingKeyGUID = NoDockingKeyGUID;
  // The docking tag: 0 for a standard palette, CustomLibDockTag (110) for a custom library's.
  int DockTag = 0;
  // A remark shown above the icons; empty for none.
  std::string Note;

  // ---- the palette panels (ScrollBox1), in order; owned by the form
  TVyncomp& AddPanel(std::unique_ptr<TVyncomp> Panel);
  const std::vector<std::unique_ptr<TVyncomp>>& Panels() const { return FPanels; }
  // The first visible panel whose form class is FormClassName (without case); null when none.
  TVyncomp* FindTemplate(std::string_view FormClassName) const;
  // A model's copy of a palette panel: settings, connection points, pictures and labels, no name.
  static std::unique_ptr<TVyncomp> ClonePanel(const TVyncomp& Panel) { return CloneComponent(Panel, true); }

 private:
  std::string FName;
  std::vector<std::unique_ptr<TVyncomp>> FPanels;
};

// The eleven standard palettes, in docking order, each holding a copy of the program-wide
// palette's panels (ComponentPalette()) of the catalogue entries on it: caption, docking key,
// initial visibility and note as the catalogue's palette table gives them, and the program's
// version in the status line.
std::vector<std::unique_ptr<TComplibform>> NewStandardPalettes();

// Palette classes by name: custom libraries register their palette form here.
using TComplibformRegistry = TClassRegistry<TComplibform>;
// Holds TComplibform itself on first use.
TComplibformRegistry& ComplibformRegistry();

}  // namespace vyn
