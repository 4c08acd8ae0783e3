/*
 * Lists the example project files and hands them out as one read-only table, pairing each file
 * name with the function that describes its project.
 */
#include "examples/exampleprojects.h"

#include "examples/turbofan.h"
#include "examples/turbojet.h"
#include "examples/turboprop.h"
#include "examples/turboshaftexamples.h"

namespace vyn::examples {

namespace {

const TExampleFile Files[] = {
    {"turbojet.xml", Turbojet, "DP"},
    {"recupturboshaft.xml", turboshaft::RecupTurboshaft, "DP"},
    {"turboshaft.xml", turboshaft::GovernedTurboshaft, "DP"},
    {"turboprop.xml", TurbopropPrescribedEfficiency, "DP"},
    {"turboprop_map.xml", TurbopropFixedPitch, "DP"},
    {"turbofan.xml", SeparateFlowTurbofan, "DP"},
    {"mixedturbofan.xml", MixedFlowTurbofan, "DP"},
};

}  // namespace

// The view stays valid for the whole run, since Files is static.
std::span<const TExampleFile> ExampleFiles() { return Files; }

}  // namespace vyn::examples
