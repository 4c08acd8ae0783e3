// Counting of heap allocations, to show that hot paths (property routines, map look-ups, model
// evaluation and Newton steps) allocate nothing. A test executable that uses this links
// tests/common/alloccount.cpp, which replaces the global allocation functions with counting ones;
// they count only while a TAllocationCount lives, so every other test is unaffected.
#pragma once

namespace vyn::test {

// Counts the allocations made while it lives.
class TAllocationCount {
 public:
  TAllocationCount();
  ~TAllocationCount();
  TAllocationCount(const TAllocationCount&) = delete;
  TAllocationCount& operator=(const TAllocationCount&) = delete;
  long Count() const;
};

}  // namespace vyn::test
