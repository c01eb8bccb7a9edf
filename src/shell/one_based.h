#pragma once
// A numbered family of fields (c1..c400, totalpulls1..totalpulls6) held as one array indexed from 1.

#include <array>
#include <cassert>
#include <cstddef>

namespace game {

template <class T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};

  T& operator[](std::size_t n) {
    assert(n >= 1 && n <= N);
    return items[n - 1];
  }
  const T& operator[](std::size_t n) const {
    assert(n >= 1 && n <= N);
    return items[n - 1];
  }
  static constexpr std::size_t size() { return N; }
  void fill(const T& v) { items.fill(v); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

}  // namespace game
