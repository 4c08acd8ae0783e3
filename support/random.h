// The one source of pseudo-random numbers in Vyn.
//
// Everything that draws random numbers (the RND function of typed expressions, Monte Carlo runs)
// draws them here, so a run can be repeated exactly by seeding once. Each thread has its own
// generator, like the kernel's other mutable state, so models calculated in different threads
// never disturb each other's sequence. A fresh thread starts from a fixed seed (until Randomize
// is called), which keeps unattended runs reproducible.
#pragma once

#include <cstdint>

namespace vyn {

// A small, fast generator (xoshiro256**) with the operations the program needs. Cheap to copy:
// a Monte Carlo worker may take its own copy of a seeded generator.
class TRandomGenerator {
 public:
  explicit TRandomGenerator(std::uint64_t Seed = kDefaultSeed) { SetSeed(Seed); }

  // Restarts the sequence; the same seed gives the same sequence on every platform.
  void SetSeed(std::uint64_t Seed);
  // Seeds from the operating system's entropy source.
  void Randomize();

  std::uint64_t Next();
  // Uniform in [0, 1), with 53 random bits.
  double Random() { return double(Next() >> 11) * 0x1.0p-53; }
  // Uniform whole number in [0, Range); 0 when Range <= 0.
  std::int64_t RandomInt(std::int64_t Range);

  static constexpr std::uint64_t kDefaultSeed = 0;

 private:
  std::uint64_t FState[4];
};

// The calling thread's generator.
TRandomGenerator& RandomService();

// Shorthands on the calling thread's generator, named as the call sites know them.
inline void RandSeed(std::uint64_t Seed) { RandomService().SetSeed(Seed); }
inline void Randomize() { RandomService().Randomize(); }
inline double Random() { return RandomService().Random(); }
inline std::int64_t Random(std::int64_t Range) { return RandomService().RandomInt(Range); }

}  // namespace vyn
