// For tests: pseudo-random numbers that are the same on every run and every
// system (xorshift64), for tests that try many generated cases.
#pragma once

#include <cstdint>

/// Each call gives the next number of the sequence that `seed` (not 0) starts.
class TestRandom {
 public:
  explicit TestRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};
