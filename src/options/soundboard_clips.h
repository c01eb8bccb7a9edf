#pragma once
// What each button of the soundboard plays: a page of 21 buttons for each of the nine voices.

#include <array>
#include <string_view>

#include "shell/game_state.h"

namespace game {

inline constexpr int kVoicePersons = 9;
inline constexpr int kSoundboardButtons = 21;

// The frame label of each person's page, persons 1..9 in order.
inline constexpr std::array<std::string_view, kVoicePersons> kVoicePages{
    "fenk", "pelk", "tesk", "trom", "dovi", "gusk", "zubo", "lisq", "valo"};

// The voice clip on `button` (1..21) of the page of `person` (1..9); empty when the button has
// none.
std::string_view soundboardClip(Int person, Int button);

}  // namespace game
