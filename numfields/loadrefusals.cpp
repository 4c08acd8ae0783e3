/*
 * Each thread keeps a chain of live collectors: constructing one makes it current, and destroying
 * it puts back the one before, so collectors must end in reverse order.
 */
#include "numfields/loadrefusals.h"

namespace vyn {

namespace {
thread_local TRefusedValueCollector* GCurrent = nullptr;
}  // namespace

std::string TRefusedValue::Text() const {
  return Form + ": " + Field + " = " + Value + " refused (" + Reason + ")";
}

TRefusedValueCollector::TRefusedValueCollector(std::vector<TRefusedValue>& Into)
    : FInto(Into), FOuter(GCurrent) {
  GCurrent = this;
}

TRefusedValueCollector::~TRefusedValueCollector() { GCurrent = FOuter; }

TRefusedValueCollector* TRefusedValueCollector::Current() { return GCurrent; }

}  // namespace vyn
