// One summon draw: a rarity by the published rates, a character from that rarity's pool, the
// counters, and the index of the voice line the reveal will speak.

#include <array>

#include "data/rarity_ranges.h"
#include "shell/game_state.h"
#include "summon/voice_lines.h"

namespace game {

namespace {

// The last roll (1..100) of each rarity's band: 26 %, 26 %, 20 %, 15 %, 10 % and 3 %.
constexpr std::array<int, 6> kBandEnds{26, 52, 72, 87, 97, 100};

constexpr std::array<int, 101> rarityOfRoll() {
  std::array<int, 101> table{};
  int rarity = 1;
  for (int roll = 1; roll <= 100; ++roll) {
    while (roll > kBandEnds[rarity - 1]) ++rarity;
    table[roll] = rarity;
  }
  return table;
}

constexpr std::array<int, 101> kRarityOfRoll = rarityOfRoll();

Int uniformInt(platform::Random& random, Int n) { return Int(random.next() * double(n)); }

}  // namespace

void GameState::setVoiceCounts() {
  for (int r = 1; r <= kRarities; ++r) voices[r] = Int(revealVoiceCount(r));
}

void GameState::setPoolSizes() {
  for (const RarityRange& range : kRarityRanges) totalstars[range.rarity] = range.poolSize;
}

void GameState::drawSummon() {
  platform::Random& random = sv_.random;
  rnd = uniformInt(random, 100) + 1;
  const int r = kRarityOfRoll[rnd];
  gachararity = r;
  gachaget = uniformInt(random, totalstars[r]) + rarityRange(r).first;
  if (totalpulls[r] < kPullTotalCap) totalpulls[r] += 1;
  rndvoice = uniformInt(random, voices[r]) + 1;
  if (c[gachaget] < kCountCap) c[gachaget] += 1;
  gachalevel = c[gachaget];
  gachaname = namex[gachaget];
  if (observer_) observer_->drawn(*this);
}

}  // namespace game
