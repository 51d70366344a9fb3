#pragma once

#include <cstdint>

namespace engine {

// A small, fast generator (xoshiro256**) with results that are the same on every
// platform for a given seed. Not for anything secret. Each user owns its own (the cat
// draw, the advert layer, the stage launcher), so no two share a sequence.
class Random {
 public:
  // Seeded from the clock and the process.
  Random();
  explicit Random(uint64_t seed);

  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1).
  float Value();

 private:
  uint64_t s_[4];
};

}  // namespace engine
