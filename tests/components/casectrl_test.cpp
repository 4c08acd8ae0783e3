#include <gtest/gtest.h>

#include "components/controls/casectrl.h"

namespace vyn {
namespace {
TEST(CaseCtrl, Builds) { SUCCEED(); }
}  // namespace
}  // namespace vyn
