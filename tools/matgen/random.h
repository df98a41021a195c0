#pragma once

#include <cstdint>

// A fixed-seed generator (SplitMix64), so that every run writes the same bytes.
class Random {
 public:
  explicit Random(uint64_t seed) : state(seed) {}

  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  uint64_t state;
};
