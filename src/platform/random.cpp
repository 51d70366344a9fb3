/*
 * Produces repeatable pseudo-random numbers from four words of state. Seed fills the state,
 * NextU64 returns a number and advances it, and the ranged methods shape such draws.
 */
#include "platform/random.h"

#include <chrono>
#include <unistd.h>

namespace engine {

namespace {
// Advances x by reference, so repeated calls give Seed four different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random() {
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The process id goes in the upper half, so two processes with equal clock values still differ.
  Seed(now ^ (static_cast<uint64_t>(::getpid()) << 32));
}

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  for (auto& word : s_) word = SplitMix(seed);
}

uint64_t Random::NextU64() {
  // Taken before the state changes; t likewise needs the old s_[1].
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, as the span can exceed int. For (-2, 3) it is 5, and r % 5 = 4 gives 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r = NextU64();
  while (r >= limit) r = NextU64();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits: exactly representable, never 1.0.
  return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Divides by the largest 24-bit value, so t can reach 1.
  const float t = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
