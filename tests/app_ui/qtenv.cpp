/*
 * GoogleTest owns the environment registered here, during static initialization before main.
 */
#include "tests/app_ui/qtenv.h"

namespace {
const auto* const QtEnv = ::testing::AddGlobalTestEnvironment(new vyn::testing::TAppQtEnvironment);
}
