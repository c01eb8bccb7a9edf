#pragma once

#include <cstddef>
#include <string_view>

#include "shell/game_state.h"

namespace game {

// The sound id at entry `entry` (from 1) of the reveal table of `rarity`; empty when there is none.
std::string_view revealVoice(Int rarity, Int entry);
std::size_t revealVoiceCount(Int rarity);

}  // namespace game
