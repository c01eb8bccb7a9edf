#pragma once
// The list of every sound the game plays, read from assets/sounds.tsv.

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

struct SoundListResult {
  std::vector<SoundEntry> sounds;
  std::string error;  // empty on success; names the file, line and field otherwise
};

SoundListResult parseSoundList(std::string_view text, std::string_view fileName);
SoundListResult loadSoundList(const std::string& path);

}  // namespace game
