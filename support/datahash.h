// A 64-bit hash of what is added (FNV-1a), for telling cheaply whether data changed: no text is
// built for a number, and a block of numbers is taken a word at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vyn {

class TDataHash {
 public:
  void Bytes(const void* Data, std::size_t Size) {
    const auto* B = static_cast<const unsigned char*>(Data);
    for (std::size_t i = 0; i < Size; ++i) Mix(B[i]);
  }
  void Number(std::uint64_t V) { Mix(V); }
  void Number(double V) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    Mix(Bits);
  }
  // Count numbers from Values on, each as it is held.
  void Numbers(const double* Values, std::size_t Count) {
    for (std::size_t i = 0; i < Count; ++i) Number(Values[i]);
    Mix(Count);
  }
  // The length ends the text: "ab"+"c" is not "a"+"bc".
  void Text(std::string_view S) {
    Bytes(S.data(), S.size());
    Mix(S.size());
  }
  std::uint64_t Value() const { return FHash; }

 private:
  void Mix(std::uint64_t V) {
    FHash ^= V;
    FHash *= 1099511628211ull;
    FHash ^= FHash >> 29;  // a word's high bits reach the low ones of what follows
  }
  std::uint64_t FHash = 14695981039346656037ull;
};

}  // namespace vyn
