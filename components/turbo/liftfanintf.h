// What the lift fan asks of its clutch, which lives in the layer above it (an input control).
//
// The lift fan finds the clutch on its control input with dynamic_cast at every run start; a lift
// fan without one is refused there.
#pragma once

#include "kernel/thermo/vyntypes.h"
#include "model/ctrlinputkind.h"

namespace vyn {

// Implemented by the shaft clutch of lift systems (TSTOVLClutchForm).
class ISTOVLClutchForm {
 public:
  virtual ~ISTOVLClutchForm() = default;
  // Called by the driven component after its own calculation in every evaluation, with the
  // torque (N m) its shaft demands: decides whether the clutch is locked and books the power it
  // takes from the input shaft. False only when the design-point demand exceeds the clutch's
  // design static capacity.
  virtual bool SetClutchState(TCalcMode Mode, double aTQload) = 0;
};

inline const TControlKindOf<ISTOVLClutchForm> ClutchKind{"a clutch"};

}  // namespace vyn
