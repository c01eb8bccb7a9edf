/*
 * Stretches one 64-bit number into four state words; each draw computes its result from them
 * before stepping them in place.
 */
#include "platform/seeded_random.h"

#include <random>

namespace platform {

namespace {

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
  // splitmix advances the local seed by reference, so the four words differ even for seed 0; an
  // all-zero state would yield zeros forever.
  for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t SeededRandom::seedFromSystem() {
  std::random_device device;
  return (std::uint64_t(device()) << 32) ^ device();
}

std::uint64_t SeededRandom::nextBits() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

}  // namespace platform
