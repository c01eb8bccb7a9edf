#pragma once
// The names, quotes and credit texts of the 120 drawable characters, read from
// assets/characters.tsv. The whole file is checked at start so a bad edit stops the game
// before anything is shown.

#include <string>
#include <string_view>
#include <vector>

namespace data {

struct CharacterContent {
  int id;
  std::string name, quote, credit;
};

struct ContentResult {
  std::vector<CharacterContent> rows;  // sorted by id
  std::string error;                   // empty on success; names the file, line and field
};

// Expects a header line "id<TAB>name<TAB>quote<TAB>credit" and then one row per content id.
ContentResult parseCharacterContent(std::string_view text, std::string_view fileName);

// The ids that carry a character: 1-25, 51-75, 101-120, 151-170, 201-220, 301-310.
bool isContentId(int id);

}  // namespace data
