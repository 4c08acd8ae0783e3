// The example turbojet (examples/turbojet.xml), written by vyn_mkexamples; the engine tests build
// the same engine in code (tests/components/turbojetexample.h).
#pragma once

#include "model/project/exampleproject.h"

namespace vyn::examples {

TExampleProject Turbojet();

}  // namespace vyn::examples
