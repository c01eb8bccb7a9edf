#pragma once
// Each rarity owns a range of catalogue ids; only the first ids of a range hold characters, and
// those form the rarity's draw pool and its collection page.

#include <array>

namespace game {

struct RarityRange {
  int rarity;
  int first;     // first id of the range, also the pool's first id
  int last;      // last id of the range
  int poolSize;  // content characters at the start of the range
};

inline constexpr std::array<RarityRange, 6> kRarityRanges{{
    {1, 1, 50, 25},
    {2, 51, 100, 25},
    {3, 101, 150, 20},
    {4, 151, 200, 20},
    {5, 201, 300, 20},
    {6, 301, 400, 10},
}};

inline constexpr const RarityRange& rarityRange(int rarity) { return kRarityRanges[rarity - 1]; }

}  // namespace game
