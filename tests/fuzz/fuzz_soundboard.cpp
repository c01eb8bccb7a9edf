// Any text as the soundboard list, against the shipped sounds: a table or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "options/soundboard_table.h"
#include "shell/sound_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const game::SoundListResult sounds = [] {
    std::ifstream in(QUIBBLO_SOURCE_ASSETS "/sounds.tsv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return game::parseSoundList(text.str(), "sounds.tsv");
  }();
  const game::SoundboardResult r = game::parseSoundboard(
      std::string_view(reinterpret_cast<const char*>(data), size), "soundboard.tsv", sounds.sounds);
  if (r.error.empty() == r.clips.empty()) __builtin_trap();  // a table and a message, or neither
  return 0;
}
