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

// The clip id on each button, by person and button from 0; empty where a button has none.
// Held in a vector: clang 14 crashes evaluating copies of a fixed array of this many strings.
using SoundboardPage = std::array<std::string, kSoundboardButtons>;
using SoundboardTable = std::vector<SoundboardPage>;

struct SoundboardResult {
  SoundboardTable clips = SoundboardTable(kVoicePersons);
  std::string error;  // empty on success; names the file, line and field otherwise
};

// Every clip must be a voice of the page's person in `sounds`.
SoundboardResult parseSoundboard(std::string_view text, std::string_view fileName,
                                 const std::vector<SoundEntry>& sounds);
SoundboardResult loadSoundboard(const std::string& path, const std::vector<SoundEntry>& sounds);

}  // namespace game
