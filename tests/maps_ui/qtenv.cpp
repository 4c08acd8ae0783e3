/*
 * Registers the Qt test environment with GoogleTest during static initialisation.
 */
#include "tests/numfields_ui/qtenv.h"

namespace {
const auto* const QtEnv = ::testing::AddGlobalTestEnvironment(new vyn::testing::TQtEnvironment);
}
