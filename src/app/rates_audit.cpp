/*
 * Tests the game's draw against the published percentages with chi-square statistics. The rates
 * are read from the art first, then a game is booted and walked to the summon screen, where the
 * draws are made and counted by rarity and by character id. The counts become rows with a p-value
 * of their own, and the two sets of rows are each fitted as a whole. Contradictions within the
 * published figures, and draws of ids outside the published pools, end up as notes and do not stop
 * the audit.
 */
#include "app/rates_audit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "app/chi_square.h"
#include "app/wired_game.h"
#include "stage/aim.h"

namespace app {

namespace {

constexpr int kRarities = 6;
constexpr int kTicksToHome = 2400;  // the opening and the data load take a few seconds of play

// Walks the game, which keeps everything in memory, through the opening to the summon screen.
bool walkToHome(WiredGame& g, std::string& error) {
  g.boot();
  const stage::Aim opening = stage::aimAt(g.stage, "opening");
  if (!opening.fault.empty()) {
    error = "the rates audit found no opening to tap";
    return false;
  }
  g.stage.press(opening.point);
  g.stage.release(opening.point);
  // Stops as soon as `mapx` is 3, the value taken here for the summon screen; the tick limit keeps
  // a game that never gets there from looping forever.
  for (int i = 0; i < kTicksToHome && g.game.mapx != 3; ++i) g.tick();
  if (g.game.mapx == 3) return true;
  error = "the rates audit did not reach the summon screen after " + std::to_string(kTicksToHome) + " ticks";
  return false;
}

// One category against all the others: chi-square with one degree of freedom.
double rowPValue(std::uint64_t observed, double chance, std::uint64_t draws) {
  const double expected = chance * double(draws);
  // A chance of 0 or 1 would make the divisor below zero, so these cases are decided outright: a
  // count that matches exactly gives 1, any other gives 0.
  if (chance <= 0) return observed == 0 ? 1 : 0;
  if (chance >= 1) return observed == draws ? 1 : 0;
  // Dividing by expected * (1 - chance) sums both categories, the row and the rest, in one term.
  // With chance 0.25 and 280 of 1000 draws, d is 30 and the statistic 900 / 187.5 = 4.8, the same
  // as 900 / 250 + 900 / 750.
  const double d = double(observed) - expected;
  return chiSquarePValue(d * d / (expected * (1 - chance)), 1);
}

// `draws` must not be zero, since the observed share divides by it; auditRates turns zero away at
// its start.
AuditRow row(int id, int rarity, std::string name, double publishedPercent, std::uint64_t observed,
             std::uint64_t draws) {
  return {id,
          rarity,
          std::move(name),
          publishedPercent,
          observed,
          100.0 * double(observed) / double(draws),
          rowPValue(observed, publishedPercent / 100, draws)};
}

// Pearson's statistic over the rows; a draw where nothing was published makes the fit fail outright.
AuditFit fit(const std::vector<AuditRow>& rows, std::uint64_t draws) {
  AuditFit f;
  int categories = 0;
  for (const AuditRow& r : rows) {
    const double expected = r.published / 100 * double(draws);
    // A row with nothing published and nothing drawn is left out of the categories. If it was
    // drawn, the statistic becomes infinite and stays so whatever later rows add.
    if (expected <= 0) {
      if (r.draws > 0) f.chiSquare = std::numeric_limits<double>::infinity();
      if (r.draws == 0) continue;
    } else {
      const double d = double(r.draws) - expected;
      f.chiSquare += d * d / expected;
    }
    ++categories;
  }
  // The counts must sum to the number of draws, which takes away one degree of freedom. The floor
  // of 1 covers a fit with one category or none.
  f.dof = std::max(categories - 1, 1);
  f.pValue = std::isinf(f.chiSquare) ? 0 : chiSquarePValue(f.chiSquare, f.dof);
  return f;
}

// Stream formatting drops trailing zeros, so 97 reads "97" and not "97.000000" as std::to_string
// would write it.
std::string figure(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

void checkThatChancesAddUp(AuditResult& r, const std::array<int, kRarities + 1>& poolSizes) {
  double total = 0;
  for (double chance : r.published.rarity) total += chance;
  if (std::abs(total - 100) > 1e-6)
    r.notes.push_back("the published rarity chances add up to " + figure(total) + " %, not 100 %");
  for (int rarity = 1; rarity <= kRarities; ++rarity) {
    const double each = r.published.perCharacter[rarity - 1], chance = r.published.rarity[rarity - 1];
    // Rounding can shift each character by 0.005, so the allowed gap grows with the pool: 30
    // characters at 0.33 % make 9.9 %, which passes for a published 10 % because 0.1 is under
    // 0.15.
    const int n = poolSizes[rarity];
    // The panel rounds each character's chance to two decimals.
    if (std::abs(each * n - chance) > 0.005 * n + 1e-9)
      r.notes.push_back(std::to_string(rarity) + " star: " + std::to_string(n) + " characters at " + figure(each) +
                        " % each make " + figure(each * n) + " %, but the rarity is published at " +
                        figure(chance) + " %");
  }
}

}  // namespace

std::optional<AuditResult> auditRates(const Assets& assets, std::uint64_t draws, std::uint64_t seed,
                                      std::string& error) {
  if (draws == 0) {
    error = "the rates audit needs at least one draw";
    return std::nullopt;
  }
  std::optional<PublishedRates> published = readPublishedRates(assets.manifest, error);
  if (!published) return std::nullopt;
  WiringOptions options;
  options.seed = seed;
  options.keepSoundOps = false;  // a million draws play a million voices nobody listens to
  WiredGame g(assets, options);
  if (!walkToHome(g, error)) return std::nullopt;

  // Slot 0 is spare, so that a rarity from 1 to 6 is its own index.
  std::array<std::uint64_t, kRarities + 1> perRarity{};
  std::map<int, std::uint64_t> perCharacter;  // every id drawn, published or not
  for (std::uint64_t i = 0; i < draws; ++i) {
    g.game.drawSummon();
    ++perRarity[std::size_t(g.game.gachararity)];
    ++perCharacter[int(g.game.gachaget)];
  }

  AuditResult r;
  r.draws = draws;
  r.seed = seed;
  r.published = *published;
  for (int rarity = 1; rarity <= kRarities; ++rarity)
    r.rarities.push_back(row(0, rarity, {}, r.published.rarity[rarity - 1], perRarity[rarity], draws));

  std::array<int, kRarities + 1> poolSizes{};
  for (const data::CharacterContent& ch : assets.content.characters) {
    const int rarity = int(g.game.rarex[ch.id]);
    if (rarity < 1 || rarity > kRarities) continue;
    ++poolSizes[rarity];
    // Leaves an existing count alone and adds a zero for a character never drawn, which then still
    // gets a row and weighs on the fit through its expected count.
    perCharacter.try_emplace(ch.id, 0);
  }
  for (const auto& [id, count] : perCharacter) {
    const int rarity = int(g.game.rarex[id]);
    const bool isCharacter = std::any_of(assets.content.characters.begin(), assets.content.characters.end(),
                                         [id = id](const data::CharacterContent& ch) { return ch.id == id; });
    // An id that is no listed character, or whose rarity is outside 1 to 6, has no published
    // chance. One draw of it is enough to bring the character fit's p-value to 0.
    const double chance = isCharacter && rarity >= 1 && rarity <= kRarities ? r.published.perCharacter[rarity - 1] : 0;
    r.characters.push_back(row(id, rarity, g.game.namex[id], chance, count, draws));
    if (chance == 0 && count > 0)
      r.notes.push_back("id " + std::to_string(id) + " was drawn " + std::to_string(count) +
                        " times but no published pool holds it");
  }
  r.rarityFit = fit(r.rarities, draws);
  r.characterFit = fit(r.characters, draws);
  checkThatChancesAddUp(r, poolSizes);
  return r;
}

}  // namespace app
