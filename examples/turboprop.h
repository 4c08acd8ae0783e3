// The example turboprops: a gas generator (compressor and turbine on shaft 1) and a free power
// turbine driving a propeller through its gearbox on shaft 2. Written by vyn_mkexamples; the
// engine tests read the files (tests/components/turbopropexample.h holds the same design data).
#pragma once

#include "model/project/exampleproject.h"

namespace vyn::examples {

// With "Prescribed efficiency": the propeller takes the power turbine's whole shaft power at the
// power turbine's given speed (examples/turboprop.xml).
TExampleProject TurbopropPrescribedEfficiency();

// With "Map / fixed pitch" on the example propeller map: the power turbine's speed is a solver
// state, balanced by the power turbine's power balance equation (examples/turboprop_map.xml).
TExampleProject TurbopropFixedPitch();

}  // namespace vyn::examples
