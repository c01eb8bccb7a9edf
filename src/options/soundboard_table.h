#pragma once
// What each button of the soundboard plays: a page of 21 buttons for each of the nine voices,
// read from assets/soundboard.tsv. The same file gives the artwork its button captions.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sound_catalogue.h"

namespace game {

inline constexpr int kVoicePersons = 9;
inline constexpr int kSoundboardButtons = 21;

// The frame label of each person's page, persons 1..9 in order.
inline constexpr std::array<std::string_view, kVoicePersons> kVoicePages{
    "fenk", "pelk", "tesk", "trom", "dovi", "gusk", "zubo", "lisq", "valo"};

// The clip id on each button: a row per person, both counted from 0; empty where a button has none.
using SoundboardTable = std::vector<std::array<std::string, kSoundboardButtons>>;

struct SoundboardResult {
  SoundboardTable clips = SoundboardTable(kVoicePersons);
  std::string error;  // empty on success; names the file, line and field otherwise
};

// Every clip must be a voice of the page's person in `sounds`.
SoundboardResult parseSoundboard(std::string_view text, std::string_view fileName,
                                 const std::vector<SoundEntry>& sounds);

}  // namespace game
