#include "tests/common/alloccount.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> CountAllocations{false};
std::atomic<long> Allocations{0};

void* CountedAlloc(std::size_t Size) noexcept {
  if (CountAllocations.load(std::memory_order_relaxed)) ++Allocations;
  return std::malloc(Size ? Size : 1);
}

void* CountedAlignedAlloc(std::size_t Size, std::align_val_t Align) noexcept {
  if (CountAllocations.load(std::memory_order_relaxed)) ++Allocations;
  const std::size_t a = std::max(static_cast<std::size_t>(Align), sizeof(void*));
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t n = ((Size ? Size : 1) + a - 1) / a * a;
  return std::aligned_alloc(a, n);
}

void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

// Every form of the global allocation functions is replaced, so that whatever form the standard
// library picks (std::stable_sort's buffer takes the nothrow one) allocates and frees through the
// same pair: a mix of ours and the library's would free memory the other allocated.
void* operator new(std::size_t Size) { return OrThrow(CountedAlloc(Size)); }
void* operator new[](std::size_t Size) { return OrThrow(CountedAlloc(Size)); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
void* operator new(std::size_t Size, std::align_val_t Align) {
  return OrThrow(CountedAlignedAlloc(Size, Align));
}
void* operator new[](std::size_t Size, std::align_val_t Align) {
  return OrThrow(CountedAlignedAlloc(Size, Align));
}
void* operator new(std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return CountedAlignedAlloc(Size, Align);
}
void* operator new[](std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return CountedAlignedAlloc(Size, Align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace vyn::test {

TAllocationCount::TAllocationCount() {
  Allocations = 0;
  CountAllocations = true;
}

TAllocationCount::~TAllocationCount() { CountAllocations = false; }

long TAllocationCount::Count() const { return Allocations; }

}  // namespace vyn::test
