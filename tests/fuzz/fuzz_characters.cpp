// Any text as the character file: a row list or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/character_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const data::ContentResult r = data::parseCharacterContent(
      std::string_view(reinterpret_cast<const char*>(data), size), "characters.tsv");
  if (r.error.empty() && r.rows.empty()) __builtin_trap();  // accepted a file without characters
  return 0;
}
