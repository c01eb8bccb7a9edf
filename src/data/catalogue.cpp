// The 400-slot character catalogue: placeholders at boot, rebuilt from the content at each load.

#include "data/rarity_ranges.h"
#include "shell/game_state.h"

namespace game {

void GameState::writeCataloguePlaceholders() {
  namex.fill("name");
  quotex.fill("quote");
  creditsx.fill("credits");
  atkx.fill(0);
  hpx.fill(0);
  rarex.fill(0);
}

// Counts are left alone: they hold what the load or the new account gave them.
void GameState::rebuildCatalogue() {
  for (int id = 1; id <= kSlots; ++id) {
    namex[id] = "name";
    quotex[id] = "quote";
    creditsx[id] = "creditsname";
    atkx[id] = 10;
    hpx[id] = 10;
  }
  for (const data::CharacterContent& ch : content_.characters) {
    namex[ch.id] = ch.name;
    quotex[ch.id] = ch.quote;
    creditsx[ch.id] = ch.credit;
  }
  for (const RarityRange& range : kRarityRanges)
    for (int id = range.first; id <= range.last; ++id) rarex[id] = range.rarity;
}

}  // namespace game
