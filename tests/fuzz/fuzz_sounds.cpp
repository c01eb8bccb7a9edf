// Any text as the sound list: a list or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/sound_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const game::SoundListResult r = game::parseSoundList(
      std::string_view(reinterpret_cast<const char*>(data), size), "sounds.tsv");
  for (const game::SoundEntry& s : r.sounds)
    if (r.error.empty() && (s.id.empty() || s.asset.empty()))
      __builtin_trap();  // accepted a row without names
  return 0;
}
