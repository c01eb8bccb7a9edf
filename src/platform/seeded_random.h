#pragma once
// xoshiro256** seeded through splitmix64: fast, uniform, reproducible for a given seed.

#include <cstdint>

#include "platform/random.h"

namespace platform {

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed);
  static std::uint64_t seedFromSystem();
  double next() override { return double(nextBits() >> 11) * 0x1.0p-53; }
  std::uint64_t nextBits();

 private:
  std::uint64_t s_[4];
};

}  // namespace platform
