#include "tests/common/alloccount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> CountAllocations{false};
std::atomic<long> Allocations{0};

void* CountedAlloc(std::size_t Size) {
  if (CountAllocations.load(std::memory_order_relaxed)) ++Allocations;
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t Size) { return CountedAlloc(Size); }
void* operator new[](std::size_t Size) { return CountedAlloc(Size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vyn::test {

TAllocationCount::TAllocationCount() {
  Allocations = 0;
  CountAllocations = true;
}

TAllocationCount::~TAllocationCount() { CountAllocations = false; }

long TAllocationCount::Count() const { return Allocations; }

}  // namespace vyn::test
