#include "maps/mapowner.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "maps/mapcontrol.h"
#include "model/modelform.h"
#include "support/projectpaths.h"

namespace vyn {

std::string TModelCompMapOwner::MapOwnerIDstr() const { return FMapOwnerForm.IDstr(); }

bool TModelCompMapOwner::MapOwnerWarnOnInconsistentMapData() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  return !M || M->Options.WarnInconsistentMapData;
}

TModelform* TModelCompMapOwner::MapOwnerModelForm() const {
  return FMapOwnerForm.OwningModelForm();
}

std::string TModelCompMapOwner::MapOwnerProjectFolder() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  // A project never saved (a name without a folder) has no folder of its own yet.
  if (!M || !std::filesystem::path(M->ProjectFileName).has_parent_path()) return {};
  // Absolute, so that a map named relative to the project is found there whatever the working
  // folder is.
  return ProjectFolder(M->ProjectFileName);
}

bool TModelCompMapOwner::MapOwnerFocusedNodeIsCase() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  return M && M->IsCase();
}

bool TModelCompMapOwner::MapOwnerFocusedNodeIsConfig() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  return !M || M->IsConfig();
}

bool TModelCompMapOwner::MapOwnerOffDesignSimulation() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  return M && M->SimulationType() == stOD;
}

bool TModelCompMapOwner::MapOwnerWarnOnDeleteEmbeddedMap() const {
  const TModelform* M = FMapOwnerForm.OwningModelForm();
  return !M || M->Options.WarnOnDeleteEmbedMap;
}

bool TModelCompMapOwner::MapOwnerVisible() const { return FMapOwnerForm.Showing(); }

TUnitSystem TModelCompMapOwner::MapOwnerUnitSystem() const { return FMapOwnerForm.CompUnitSystem(); }

void TModelCompMapOwner::MapOwnerInitializeMapControls() {
  FMapOwnerForm.InitializeMapControls();
}

void RegisterMapClasses() {
  ScheduleMapMaker() = [](TVynmodelcompform& Owner, TControlBase& Parent) {
    auto Made = std::make_unique<TMapControlFrame>("CtrlMapControlFrame");
    TMapControlFrame& Frame = *Made;
    Owner.Insert(std::move(Made), &Parent);
    TScheduleMapParts Parts;
    Parts.Frame = &Frame;
    auto Map = std::make_unique<TScheduleMap>(TMaptype::mtGen2in1out, Frame.MapOwnerFor(Owner),
                                              std::vector<std::string>{"Schedule"},
                                              Frame.MapFileNameFld().Text(),
                                              "Generic Schedule Map");
    // Bound from the start, so that copies of the form and the model's map list reach it before
    // the form was ever shown.
    Frame.Map = Map.get();
    Parts.Map = std::move(Map);
    return Parts;
  };
}

}  // namespace vyn
