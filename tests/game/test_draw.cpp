/*
 * Checks the summon draw against known and seeded random numbers. The tests start from home
 * through the fixture, call drawSummon directly and read the outcome from the game's fields. Two
 * tests queue the random values, so the result is known in advance; the last lets the generator
 * run and compares the counts with the rates by chi-square.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "data/rarity_ranges.h"
#include "harness.h"

using gametest::Game;

namespace {

struct OnHome : ::testing::Test {
  void SetUp() override { g.toHome(); }
  Game g;
};

}  // namespace

TEST_F(OnHome, RollBandsGiveTheirRarity) {
  // Both ends of each rarity's band, so a boundary moved by one roll fails: 26 must still give
  // rarity 1 and 27 already rarity 2.
  const std::pair<int, int> edges[] = {{1, 1},  {26, 1}, {27, 2}, {52, 2}, {53, 3}, {72, 3}, {73, 4},
                                       {87, 4}, {88, 5}, {97, 5}, {98, 6}, {100, 6}};
  // Written down here, not taken from the game's tables, so that a wrong table fails.
  const int poolFirst[] = {0, 1, 51, 101, 151, 201, 301};
  const int poolSize[] = {0, 25, 25, 20, 20, 20, 10};
  const int voiceLines[] = {0, 53, 44, 44, 47, 39, 26};
  for (const auto& [roll, rarity] : edges) {
    // The half puts the number in the middle of its hundredth, away from rounding: roll 27 is
    // queued as 0.265. The two values just below 1 pick the last character and the last voice
    // line, so rarity 2 must give id 51 + 25 - 1 = 75.
    g.random.queue = {(roll - 0.5) / 100, 0.999999, 0.999999};
    g.game.drawSummon();
    EXPECT_EQ(g.game.rnd, roll);
    EXPECT_EQ(g.game.gachararity, rarity) << "roll " << roll;
    EXPECT_EQ(g.game.gachaget, poolFirst[rarity] + poolSize[rarity] - 1) << "last id of the pool";
    EXPECT_EQ(g.game.rndvoice, voiceLines[rarity]) << "last voice entry";
    EXPECT_EQ(g.game.gachaname, g.game.namex[g.game.gachaget]);
  }
}

TEST_F(OnHome, CountsRiseToTheCapAndThePullCounterAlways) {
  const int id = 51;
  struct Case {
    game::Int before, after;
  };
  // An ordinary count, the step that reaches the cap, and a count already at it, which must stay
  // at 100000 while the pull total still rises.
  for (const Case c : {Case{0, 1}, {99999, 100000}, {100000, 100000}}) {
    g.game.c[id] = c.before;
    const game::Int pulls = g.game.totalpulls[2];
    g.random.draw(30, 0, 25, 1, 44);
    g.game.drawSummon();
    EXPECT_EQ(g.game.gachaget, id);
    EXPECT_EQ(g.game.c[id], c.after);
    EXPECT_EQ(g.game.gachalevel, c.after);
    EXPECT_EQ(g.game.totalpulls[2], pulls + 1);
  }
}

// A million seeded draws: only pool ids, one pull counter per draw, and the published rates.
TEST_F(OnHome, AMillionDrawsFollowThePublishedRates) {
  constexpr int kDraws = 1'000'000;
  const double rates[] = {0.26, 0.26, 0.20, 0.15, 0.10, 0.03};
  // One entry more than the highest id, so that ids 1 to 400 index it directly.
  std::array<long, 401> perId{};
  game::Int voiceMax[7] = {};
  for (int i = 0; i < kDraws; ++i) {
    g.game.drawSummon();
    ++perId[g.game.gachaget];
    voiceMax[g.game.gachararity] = std::max(voiceMax[g.game.gachararity], g.game.rndvoice);
  }
  game::Int pulls = 0;
  for (int r = 1; r <= 6; ++r) pulls += g.game.totalpulls[r];
  EXPECT_EQ(pulls, kDraws);

  double chiRarity = 0, chiChars = 0;
  for (int r = 1; r <= 6; ++r) {
    const game::RarityRange& range = game::rarityRange(r);
    long inPool = 0;
    for (int id = range.first; id <= range.last; ++id) {
      if (id < range.first + range.poolSize) {
        // For a one-star this is 1,000,000 * 0.26 / 25 = 10,400 draws, for a six-star 1,000,000 *
        // 0.03 / 10 = 3,000.
        const double expected = kDraws * rates[r - 1] / range.poolSize;
        chiChars += (perId[id] - expected) * (perId[id] - expected) / expected;
        inPool += perId[id];
      } else {
        EXPECT_EQ(perId[id], 0) << "placeholder id " << id << " was drawn";
      }
    }
    EXPECT_EQ(inPool, g.game.totalpulls[r]);
    const double expected = kDraws * rates[r - 1];
    chiRarity += (inPool - expected) * (inPool - expected) / expected;
    EXPECT_EQ(voiceMax[r], g.game.voices[r]) << "every voice entry up to the last is reachable";
  }
  EXPECT_LT(chiRarity, 20.52) << "5 degrees of freedom, p = 0.001";
  EXPECT_LT(chiChars, 168.6) << "114 degrees of freedom, p = 0.001";
}
