// Comparison with a reference value within a relative tolerance, naming the difference in percent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/messages.h"

namespace vyn::gaspathtest {

inline ::testing::AssertionResult Near(double Value, double Reference, double Rel) {
  if (std::abs(Value - Reference) <= Rel * std::abs(Reference))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Value << " differs from " << Reference << " by "
                                       << (Value - Reference) / Reference * 100 << " %";
}

// Some message shown so far contains Text.
inline bool Said(const THeadlessMessageService& Msgs, const std::string& Text) {
  for (const TMessageRecord& R : Msgs.Messages())
    if (R.Text.find(Text) != std::string::npos) return true;
  return false;
}

}  // namespace vyn::gaspathtest
