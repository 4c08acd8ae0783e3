// The array type of the model's output data arrays.
//
// The output arrays are emptied and filled again by every model evaluation, inside the solver's
// loop. A std::vector of strings would free every name on clear and allocate it again on the next
// fill; this array keeps its elements (and so their storage) when it is emptied, so a gathering
// that adds what the previous one added allocates nothing. To readers it is an ordinary array:
// size(), operator[], iteration over the present elements.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vyn {

template <class T>
class TOutputArray {
 public:
  TOutputArray() = default;
  TOutputArray(std::initializer_list<T> Values) {
    for (const T& V : Values) push_back(V);
  }

  std::size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T& operator[](std::size_t I) { return FItems[I]; }
  const T& operator[](std::size_t I) const { return FItems[I]; }
  T* begin() { return FItems.data(); }
  T* end() { return FItems.data() + FCount; }
  const T* begin() const { return FItems.data(); }
  const T* end() const { return FItems.data() + FCount; }
  T& back() { return FItems[FCount - 1]; }
  const T& back() const { return FItems[FCount - 1]; }

  // Length 0; the elements stay allocated for the next fill.
  void clear() { FCount = 0; }
  // One more element, value-initialised (zero or empty) unless it is reused, in which case the
  // caller overwrites it; returns it.
  T& grow() {
    if (FCount == FItems.size()) FItems.emplace_back();
    return FItems[FCount++];
  }
  void push_back(T Value) { grow() = std::move(Value); }
  void reserve(std::size_t N) { FItems.reserve(N); }
  // Drops the element at I (the following ones move up).
  void erase(std::size_t I) {
    if (I >= FCount) return;
    for (std::size_t k = I; k + 1 < FCount; ++k) std::swap(FItems[k], FItems[k + 1]);
    --FCount;
  }
  // The elements kept beyond size() (from earlier fills), for reuse checks.
  std::size_t kept() const { return FItems.size(); }
  const T& kept_at(std::size_t I) const { return FItems[I]; }

 private:
  std::vector<T> FItems;
  std::size_t FCount = 0;
};

}  // namespace vyn
