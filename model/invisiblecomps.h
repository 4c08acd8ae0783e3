// What the model panel does not draw, as the "Invisible" panel shows it: the bleed out-flows and
// in-flows of all components (with their renumbering), the shafts with their components, and the
// deleted components, which can be restored. Core object of the panel; the Qt frame
// (model/ui/modelwindow.cpp) shows its documents and list.
//
// The components are reached through their grids by field name, so any component form takes
// part that has them: "BleedsGrid" (bleed out-flows: number, kind, flow, fraction, dH fraction),
// "BleedinFlowGrid" (duct in-flows: number, source bleed number, fraction), "NGVCoolingFlowGrid"
// and "CoolingFlowsGrid" (turbine cooling rows: column 1 the source bleed number); and "ShaftID"
// (the shaft a turbomachine or a shaft control sits on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/xmlnode.h"

namespace vyn {

class TModelform;
class TVyncomp;

class TInvisibleCompsFrame {
 public:
  explicit TInvisibleCompsFrame(TModelform& Model);

  // Root "ShaftsInfo": "Shaft" (ID) > "Component" (ID = name, CompType).
  TXmlDocument ModelShaftsXmlDoc;
  // Root "BleedsInfo": "Bleed" with ID "Bleed Outflow" and "Bleed Inflow" > "Component" (CompName,
  // ID, BleedType, BleedFlow, BleedFraction, dHFraction, RowInGrid, InOrOut, Grid).
  TXmlDocument ModelBleedsXmlDoc;
  // The deleted components: name and form class.
  struct TDeletedItem {
    std::string Name, ClassName;
  };
  std::vector<TDeletedItem> DeletedComponents;

  void CreateAndInitObjects();
  // Rebuilds the shafts, the bleeds and the deleted components.
  void ShowItems();
  void AfterModelLoad() { ShowItems(); }
  void ListShaftComponentsInXmlDoc();
  void ListBleedsInXmlDoc();
  void ListDeletedComps();

  // Numbers the in-flows 1, 2, ... and the out-flows 1, 2, ... in their shown order, points every
  // in-flow at the new number of its source bleed, and writes the numbers back into the
  // components' grids: out-flow numbers into the bleeds grids, in-flow numbers and sources into
  // the ducts' in-flow grids, and the sources into the turbines' cooling grids, so that no
  // consumer is left on a bleed number that now names another bleed.
  void RenumberBleeds();
  // The bleed entries sorted by component name (column 0) or by number (column 1).
  void SortBleedsByColumn(int Column);

  // Restores the deleted component of that name (the one-instance rule may refuse); false when
  // none was restored.
  bool RestoreDeletedComponent(const std::string& Name);

  // The view rebuilds its trees and list.
  std::function<void()> OnChanged;

 private:
  TModelform& FModel;
};

}  // namespace vyn
