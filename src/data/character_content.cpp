/*
 * Turns the text of the character file into checked rows, one for each id in the draw pools. Lines
 * go through parseId and checkText one at a time, with ids and names remembered so that duplicates
 * are caught; the first fault ends the parse with a message and no rows. After the last line,
 * every pool id must have been seen, and the rows are then sorted by id. The accepted ids are
 * derived from kRarityRanges, so a changed pool size changes which rows the file must hold.
 */
#include "data/character_content.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "data/rarity_ranges.h"
#include "data/tsv.h"

namespace data {

namespace {

struct IdRange {
  int first, last;
};

// The content characters are the draw pools: the first ids of each rarity's range.
constexpr std::array<IdRange, game::kRarityRanges.size()> contentRanges() {
  std::array<IdRange, game::kRarityRanges.size()> out{};
  // Both ends are inclusive, hence the minus one: rarity 2 starts at 51 with a pool of 25, giving
  // 51 to 75.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {game::kRarityRanges[i].first, game::kRarityRanges[i].first + game::kRarityRanges[i].poolSize - 1};
  return out;
}
constexpr std::array<IdRange, game::kRarityRanges.size()> kContentRanges = contentRanges();

// Both lengths are inclusive and count bytes, which equal characters here because checkText lets
// only ASCII through first.
struct TextField {
  const char* name;
  std::size_t minLength, maxLength;
};
constexpr TextField kName{"name", 3, 26};
constexpr TextField kQuote{"quote", 2, 48};
constexpr TextField kCredit{"credit", 3, 18};

constexpr std::string_view kHeader = "id\tname\tquote\tcredit";
constexpr std::string_view kPunctuation = " !#&'()+,-./:<?~";

bool allowedChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kPunctuation.find(c) != std::string_view::npos;
}

std::string printable(char c) {
  // Where char is signed, a byte such as 0xC3 would be negative and print with extra leading
  // digits; the cast keeps it at two.
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

// Returns the fault of one text column, or an empty string. `column` is the position of the
// field's first character in the line, so a reported position can be found in an editor.
std::string checkText(std::string_view text, const TextField& field, std::size_t column) {
  const std::string prefix = std::string("field \"") + field.name + "\": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!allowedChar(text[i]))
      return prefix + "character " + printable(text[i]) + " at column " +
             std::to_string(column + i) + " is not allowed";
  }
  // An empty text must skip this test, since front() and back() need a character; the length check
  // below then rejects it.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
    return prefix + "\"" + excerpt(text) + "\" has a leading or trailing space";
  if (text.size() < field.minLength || text.size() > field.maxLength)
    return prefix + "length " + std::to_string(text.size()) + " is out of range " +
           std::to_string(field.minLength) + ".." + std::to_string(field.maxLength);
  return {};
}

// Returns the id, or -1 after writing the fault to `error`.
int parseId(std::string_view text, std::string& error) {
  // all_of is true for an empty range, so emptiness is tested separately; a sign or leading space,
  // which stoi would accept, is refused here.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    error = "field \"id\": \"" + excerpt(text) + "\" is not a decimal integer";
    return -1;
  }
  // Longer numbers cannot be content ids; keeping them short avoids overflow.
  const int id = text.size() > 4 ? -1 : std::stoi(std::string(text));
  // The -1 given to an overlong number lies in no range and fails here too, as does 26, which
  // falls in the gap after the first pool.
  if (!isContentId(id)) {
    error = "field \"id\": " + excerpt(text) + " is not a character id";
    return -1;
  }
  return id;
}

}  // namespace

bool isContentId(int id) {
  return std::any_of(kContentRanges.begin(), kContentRanges.end(),
                     [id](const IdRange& r) { return id >= r.first && id <= r.last; });
}

ContentResult parseCharacterContent(std::string_view text, std::string_view fileName) {
  ContentResult result;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    result.rows.clear();
    result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
    return result;
  };

  std::map<int, int> idLines;
  std::map<std::string, int, std::less<>> nameLines;
  TsvLines lines(text);
  for (std::string_view line; lines.next(line);) {
    lineNo = lines.lineNumber();

    if (lineNo == 1) {
      if (line != kHeader) return fail("the header must be \"id<TAB>name<TAB>quote<TAB>credit\"");
      continue;
    }
    const auto cols = splitTabs(line);
    if (cols.size() != 4)
      return fail("expected 4 tab-separated columns, found " + std::to_string(cols.size()));

    std::string error;
    const int id = parseId(cols[0], error);
    if (id < 0) return fail(error);
    if (const auto [it, fresh] = idLines.emplace(id, lineNo); !fresh)
      return fail("field \"id\": " + std::to_string(id) + " is already used on line " +
                  std::to_string(it->second));

    // Columns are 1-based positions in the line.
    const std::size_t nameColumn = cols[0].size() + 2;
    // With id 12 and name Abcd, the name starts at column 4 and the quote at 4 + 4 + 1 = 9; the
    // extra one is the tab.
    const std::size_t quoteColumn = nameColumn + cols[1].size() + 1;
    const std::size_t creditColumn = quoteColumn + cols[2].size() + 1;
    error = checkText(cols[1], kName, nameColumn);
    if (!error.empty()) return fail(error);
    if (const auto [it, fresh] = nameLines.emplace(std::string(cols[1]), lineNo); !fresh)
      return fail("field \"name\": \"" + it->first + "\" is already used on line " +
                  std::to_string(it->second));
    error = checkText(cols[2], kQuote, quoteColumn);
    if (error.empty()) error = checkText(cols[3], kCredit, creditColumn);
    if (!error.empty()) return fail(error);

    result.rows.push_back(
        CharacterContent{id, std::string(cols[1]), std::string(cols[2]), std::string(cols[3])});
  }

  // Each row's id was checked and unique, so only gaps remain to be found. A missing row has no
  // line to name, hence the message without one.
  for (const auto& range : kContentRanges) {
    for (int id = range.first; id <= range.last; ++id) {
      if (!idLines.contains(id)) {
        result.rows.clear();
        result.error =
            std::string(fileName) + ": field \"id\": no row for character id " + std::to_string(id);
        return result;
      }
    }
  }
  std::sort(result.rows.begin(), result.rows.end(),
            [](const CharacterContent& a, const CharacterContent& b) { return a.id < b.id; });
  return result;
}

}  // namespace data
