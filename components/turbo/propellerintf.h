// What the propeller asks of its pitch control, which lives in the layer above it.
//
// A propeller of type "Map / pitch control" finds the control on its control input with
// dynamic_cast and copies the commanded pitch angle into its own pitch angle field before every
// calculation; the control never writes into the propeller. What the control reads of the
// propeller at the design point (the design pitch angle field PropPitchAngledes and whether the
// propeller resets to design, AutoResetToDesign) is public on TPropellerForm.
#pragma once

#include "model/ctrlinputkind.h"

namespace vyn {

// Implemented by the propeller pitch control (TPropCtrlForm).
class IPropPitchCtrlForm {
 public:
  virtual ~IPropPitchCtrlForm() = default;
  // The pitch angle the propeller is to run at in this evaluation, degrees: the control's actual
  // input after its lag (Input1val).
  virtual double PropPitchAngleCommand() const = 0;
};

inline const TControlKindOf<IPropPitchCtrlForm> PitchControlKind{"a propeller pitch control"};

}  // namespace vyn
