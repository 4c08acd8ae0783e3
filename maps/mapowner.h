// The model components as owners of maps, and the map layer's part in the program's start-up.
//
// A map and its control frame ask their owner a few questions (identification, project folder,
// focused project node, options). Every model component answers them the same way, from the model
// that holds it: TModelCompMapOwner does that for a TVynmodelcompform. Component bases above the
// map layer (the gas path base) are one; for a form of the model layer itself (a control
// component) the map control frame keeps one on the form's behalf.
#pragma once

#include <string>

#include "maps/maphnd.h"
#include "model/vynmodelcompf.h"

namespace vyn {

class TModelCompMapOwner : public IMapOwner {
 public:
  // AForm must outlive this owner (it is the owner itself, or the form holding the frame that
  // keeps it).
  explicit TModelCompMapOwner(TVynmodelcompform& AForm) : FMapOwnerForm(AForm) {}

  std::string MapOwnerIDstr() const override;
  bool MapOwnerWarnOnInconsistentMapData() const override;
  TModelform* MapOwnerModelForm() const override;
  std::string MapOwnerProjectFolder() const override;
  bool MapOwnerFocusedNodeIsCase() const override;
  bool MapOwnerFocusedNodeIsConfig() const override;
  bool MapOwnerOffDesignSimulation() const override;
  bool MapOwnerWarnOnDeleteEmbeddedMap() const override;
  bool MapOwnerVisible() const override;
  TUnitSystem MapOwnerUnitSystem() const override;
  void MapOwnerInitializeMapControls() override;

 private:
  TVynmodelcompform& FMapOwnerForm;
};

// The control components' schedule map: the generic two-input map, as the model sees it.
class TScheduleMap final : public TMap2in_1out, public IScheduleMap {
 public:
  using TMap2in_1out::TMap2in_1out;
  bool Out1(double X, double Y, const std::string& IDstr, double& O1) override {
    return TMap2in_1out::Out1(X, Y, IDstr, O1);
  }
};

// Installs what the map layer provides to the layers below it: the maker of the control
// components' schedule maps and their frames (ScheduleMapMaker). Call once at start-up, next to
// RegisterModelClasses, before any control component is created.
void RegisterMapClasses();

}  // namespace vyn
