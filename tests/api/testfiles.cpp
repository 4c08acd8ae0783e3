// Test model files are opened from the start, in the test executable and in the library built
// for the tests alike.
#include "apitestmodel.h"

namespace {

const bool TestFilesInstalled = (vyn::apitest::InstallTestModelFiles(), true);

}  // namespace
