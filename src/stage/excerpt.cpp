/*
 * Copies at most the first 40 bytes of a word, escaping control bytes, and marks a longer word
 * with three dots.
 */
#include "stage/excerpt.h"

#include <cstdio>

namespace stage {

std::string excerpt(std::string_view word) {
  constexpr std::size_t kMost = 40;
  std::string out;
  for (std::size_t i = 0; i < word.size() && i < kMost; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7f) {
      // Room for the backslash, the x, two digits and the closing null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (word.size() > kMost ? "..." : "");
}

std::string quotedExcerpt(std::string_view word) { return "\"" + excerpt(word) + "\""; }

}  // namespace stage
