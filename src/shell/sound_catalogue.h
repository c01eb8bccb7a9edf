#pragma once
// The list of every sound the game plays, read from assets/sounds.tsv and checked against the
// game's own catalogue.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class SoundKind { Music, Effect, Voice };

struct SoundEntry {
  std::string id;     // the game's name: "menux", "clicksfx", "pelkr1sfx"
  std::string asset;  // the file it is made from: sounds/<asset>.ogg
  SoundKind kind;
  int person;  // voice person 1..9, 0 for music and effects
};

struct SoundRow {
  std::string_view id, asset;
  SoundKind kind;
  int person;
};
inline constexpr std::size_t kSoundCount = 258;
extern const std::array<SoundRow, kSoundCount> kSoundCatalogue;

struct SoundListResult {
  std::vector<SoundEntry> sounds;
  std::string error;  // empty on success; names the file, line and field otherwise
};

// Reads the list and refuses any difference from the catalogue, naming the sound.
SoundListResult parseSoundList(std::string_view text, std::string_view fileName);

}  // namespace game
