#pragma once
// The rates audit: many draws through the game's own draw, counted per rarity and per character,
// set against the chances the rates panel publishes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/published_rates.h"

namespace app {

struct AuditRow {
  int id = 0;  // the character; 0 on a rarity row
  int rarity = 0;
  std::string name;
  double published = 0;  // percent
  std::uint64_t draws = 0;
  double observed = 0;  // percent
  double pValue = 1;    // this row against all the others, one degree of freedom
};

struct AuditFit {
  double chiSquare = 0;
  int dof = 0;
  double pValue = 1;
};

struct AuditResult {
  std::uint64_t draws = 0;
  std::uint64_t seed = 0;
  PublishedRates published;
  std::vector<AuditRow> rarities;    // 1 star to 6 stars
  std::vector<AuditRow> characters;  // by id; a character the panel does not cover has chance 0
  AuditFit rarityFit, characterFit;
  std::vector<std::string> notes;  // where the published chances do not add up
};

// Boots the game headless on an in-memory save (the player's save is never opened), walks to the
// summon screen and draws `draws` times.
std::optional<AuditResult> auditRates(const Assets& assets, std::uint64_t draws, std::uint64_t seed,
                                      std::string& error);

}  // namespace app
