#include "support/random.h"

#include <random>

namespace vyn {

namespace {

// SplitMix64 spreads a single seed over the four state words; it never yields an all-zero state.
std::uint64_t SplitMix64(std::uint64_t& X) {
  std::uint64_t z = (X += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void TRandomGenerator::SetSeed(std::uint64_t Seed) {
  std::uint64_t x = Seed;
  for (auto& s : FState) s = SplitMix64(x);
}

void TRandomGenerator::Randomize() {
  std::random_device rd;
  SetSeed((std::uint64_t(rd()) << 32) ^ rd());
}

std::uint64_t TRandomGenerator::Next() {
  const std::uint64_t result = Rotl(FState[1] * 5, 7) * 9;
  const std::uint64_t t = FState[1] << 17;
  FState[2] ^= FState[0];
  FState[3] ^= FState[1];
  FState[1] ^= FState[2];
  FState[0] ^= FState[3];
  FState[2] ^= t;
  FState[3] = Rotl(FState[3], 45);
  return result;
}

std::int64_t TRandomGenerator::RandomInt(std::int64_t Range) {
  if (Range <= 0) return 0;
  // Rejection sampling keeps every value equally likely whatever the range.
  const std::uint64_t r = std::uint64_t(Range);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % r;
  std::uint64_t v;
  do v = Next();
  while (v >= limit);
  return std::int64_t(v % r);
}

TRandomGenerator& RandomService() {
  thread_local TRandomGenerator Generator;
  return Generator;
}

}  // namespace vyn
