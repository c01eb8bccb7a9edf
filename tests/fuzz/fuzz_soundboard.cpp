// Any text as the soundboard list, against the game's sounds: a table or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "options/soundboard_table.h"

namespace {

std::vector<game::SoundEntry> catalogueSounds() {
  std::vector<game::SoundEntry> out;
  for (const game::SoundRow& row : game::kSoundCatalogue)
    out.push_back({std::string(row.id), std::string(row.asset), row.kind, row.person});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<game::SoundEntry> sounds = catalogueSounds();
  const game::SoundboardResult r = game::parseSoundboard(
      std::string_view(reinterpret_cast<const char*>(data), size), "soundboard.tsv", sounds);
  if (r.error.empty() == r.clips.empty()) __builtin_trap();  // a table and a message, or neither
  return 0;
}
