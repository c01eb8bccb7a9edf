/*
 * Checks the parser of the character table: the ids it accepts, the shipped file, the line ends it
 * tolerates and the message for each kind of damage. Most tests start from validLines, which
 * builds a correct table in memory; join turns it into text, and withLine and withoutLine change
 * one line of it. The rows are built with data::isContentId, so the first test supports the later
 * ones. A parse result is checked as one of two outcomes: an empty error with all 120 rows, or a
 * message with no rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/character_content.h"

namespace {

using ::testing::HasSubstr;

TEST(CharacterContentTest, ContentIdsAreTheFirstIdsOfEachRarityRange) {
  int count = 0;
  // Runs past both ends of the id space. The count catches a stray id that the two lists below do
  // not name.
  for (int id = -1; id <= 401; ++id) count += data::isContentId(id) ? 1 : 0;
  // The ranges hold 25, 25, 20, 20, 20 and 10 ids.
  EXPECT_EQ(count, 120);
  // The first and last id of each range; the next list holds ids just outside them.
  for (int id : {1, 25, 51, 75, 101, 120, 151, 170, 201, 220, 301, 310})
    EXPECT_TRUE(data::isContentId(id)) << id;
  for (int id : {0, 26, 50, 76, 121, 171, 200, 221, 300, 311, 400})
    EXPECT_FALSE(data::isContentId(id)) << id;
}

TEST(CharacterContentTest, ShippedFileHasTheRequiredForm) {
  // Binary mode hands the parser the bytes as they are, carriage returns included. If the file
  // cannot be opened the text is empty, and the error check below stops the test.
  std::ifstream in(QUIBBLO_SOURCE_ASSETS "/characters.tsv", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto result = data::parseCharacterContent(text, "characters.tsv");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.rows.size(), 120u);

  std::set<std::string> names;
  std::map<std::string, int> quotes, credits;
  int previousId = 0;
  for (const auto& row : result.rows) {
    // Strictly rising from 0, which also rules out duplicate and negative ids.
    EXPECT_GT(row.id, previousId);
    previousId = row.id;
    names.insert(row.name);
    ++quotes[row.quote];
    ++credits[row.credit];
  }
  EXPECT_EQ(names.size(), 120u);

  auto counts = [](const std::map<std::string, int>& m) {
    std::vector<int> out;
    for (const auto& [text, n] : m) out.push_back(n);
    // Sorting through reverse iterators puts the largest count first.
    std::sort(out.rbegin(), out.rend());
    return out;
  };
  const auto quoteCounts = counts(quotes);
  // 116 different quotes for 120 characters, with counts of 5 and then 1: five characters share
  // one quote and the other 115 have their own.
  ASSERT_EQ(quoteCounts.size(), 116u);
  EXPECT_EQ(quoteCounts[0], 5);
  EXPECT_EQ(quoteCounts[1], 1);

  // Every picture comes from the game's own art generator, and the credit says so.
  EXPECT_EQ(credits, (std::map<std::string, int>{{"Art: our generator", 120}}));
}

// A valid file of 120 rows; a case swaps one line (1 is the header) or edits the whole text.
std::vector<std::string> validLines() {
  std::vector<std::string> lines{"id\tname\tquote\tcredit"};
  for (int id = 1; id <= 310; ++id) {
    if (!data::isContentId(id)) continue;
    lines.push_back(std::to_string(id) + "\tCritter " + std::to_string(id) +
                    "\tHello there!\tdotsy");
  }
  return lines;
}

std::string join(const std::vector<std::string>& lines, const std::string& eol) {
  std::string text;
  for (const auto& line : lines) text += line + eol;
  return text;
}

// Line ends, a missing final newline, blank lines after the last row and a byte-order mark are
// what editors leave behind; the sound list takes them alike.
TEST(CharacterContentTest, AcceptsCrlfAMissingFinalNewlineTrailingBlankLinesAndAByteOrderMark) {
  for (const auto& text : {join(validLines(), "\r\n"), join(validLines(), "\n")}) {
    // Cuts every line end after the last row, so the text stops right behind its credit.
    const std::string trimmed = text.substr(0, text.find_last_not_of("\r\n") + 1);
    for (const auto& variant : {text, trimmed, text + "\n", text + "\r\n\r\n", "\xEF\xBB\xBF" + text}) {
      const auto result = data::parseCharacterContent(variant, "t.tsv");
      EXPECT_EQ(result.error, "");
      ASSERT_EQ(result.rows.size(), 120u);
      // Index 25 is the first row after the gap, so its id is 51 and not 26.
      EXPECT_EQ(result.rows[25].id, 51);
      EXPECT_EQ(result.rows[25].name, "Critter 51");
      // A carriage return left on the line would show up here, in the last field.
      EXPECT_EQ(result.rows.back().credit, "dotsy");
    }
  }
}

TEST(CharacterContentTest, RowsAreSortedById) {
  auto lines = validLines();
  // Index 0 is the header, so this swaps the rows of ids 1 and 310.
  std::swap(lines[1], lines[120]);
  const auto result = data::parseCharacterContent(join(lines, "\n"), "t.tsv");
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.rows.front().id, 1);
  EXPECT_EQ(result.rows.back().id, 310);
}

std::string withLine(int line, const std::string& content) {
  auto lines = validLines();
  lines[line - 1] = content;
  return join(lines, "\n");
}

std::string withoutLine(int line) {
  auto lines = validLines();
  lines.erase(lines.begin() + (line - 1));
  return join(lines, "\n");
}

struct BadCase {
  const char* what;
  std::string text;
  std::vector<std::string> expected;  // parts of the message
};

TEST(CharacterContentTest, ReportsTheFirstFaultWithFileLineAndField) {
  // The longest quote allowed. One more character makes 49 and is refused; at exactly 48 the fault
  // reported is the short credit behind it, which shows that the quote passed.
  const std::string q48(48, 'q');
  // Columns count bytes from 1 across the whole line, with a tab as one. In "7, tab, Critter 7,
  // tab, Hi = you" the name fills columns 3 to 11, the quote starts at 13 and the '=' stands at
  // 16.
  const BadCase cases[] = {
      {"header", withLine(1, "id\tname\tquote"), {"t.tsv:1:", "header"}},
      {"too few columns", withLine(4, "3\tCritter 3\tHello"), {"t.tsv:4:", "found 3"}},
      {"too many columns", withLine(4, "3\tCritter 3\tHello\tdotsy\tx"), {"t.tsv:4:", "found 5"}},
      {"id not a number",
       withLine(5, "x4\tCritter 4\tHello\tdotsy"),
       {"t.tsv:5:", "field \"id\"", "\"x4\"", "decimal"}},
      {"signed id", withLine(5, "+4\tCritter 4\tHello\tdotsy"), {"t.tsv:5:", "field \"id\""}},
      {"unknown id",
       withLine(27, "26\tCritter 26\tHello\tdotsy"),
       {"t.tsv:27:", "field \"id\"", "26"}},
      {"huge id",
       withLine(27, "99999999999999999999\tBig\tHello\tdotsy"),
       {"t.tsv:27:", "field \"id\""}},
      {"duplicate id",
       withLine(4, "2\tCritter 3\tHello\tdotsy"),
       {"t.tsv:4:", "field \"id\"", "line 3"}},
      {"duplicate name",
       withLine(6, "5\tCritter 2\tHello\tdotsy"),
       {"t.tsv:6:", "field \"name\"", "Critter 2", "line 3"}},
      {"missing id", withoutLine(18), {"t.tsv: ", "field \"id\"", "17"}},
      {"forbidden character",
       withLine(8, "7\tCritter 7\tHi = you\tdotsy"),
       {"t.tsv:8:", "field \"quote\"", "'='", "column 16"}},
      {"non-ASCII byte",
       withLine(8, "7\tCritt\xC3\xA9r\tHello\tdotsy"),
       {"t.tsv:8:", "field \"name\"", "0xC3", "column 8"}},
      {"stray carriage return",
       withLine(8, "7\tCritter 7\tHel\rlo\tdotsy"),
       {"t.tsv:8:", "field \"quote\"", "0x0D"}},
      {"quote too long",
       withLine(9, "8\tCritter 8\t" + q48 + "!\tdotsy"),
       {"t.tsv:9:", "field \"quote\"", "length 49 is out of range 2..48"}},
      {"longest quote is fine, credit too short",
       withLine(9, "8\tCritter 8\t" + q48 + "\tdo"),
       {"t.tsv:9:", "field \"credit\"", "length 2 is out of range 3..18"}},
      {"empty name",
       withLine(10, "9\t\tHello\tdotsy"),
       {"t.tsv:10:", "field \"name\"", "length 0"}},
      {"trailing space",
       withLine(10, "9\tCritter 9 \tHello\tdotsy"),
       {"t.tsv:10:", "field \"name\"", "space"}},
      {"leading space",
       withLine(10, "9\tCritter 9\t Hello\tdotsy"),
       {"t.tsv:10:", "field \"quote\"", "space"}},
  };
  for (const auto& c : cases) {
    const auto result = data::parseCharacterContent(c.text, "t.tsv");
    // One bad line discards the whole table, so a caller never gets the 119 good rows.
    EXPECT_TRUE(result.rows.empty()) << c.what;
    for (const auto& part : c.expected) EXPECT_THAT(result.error, HasSubstr(part)) << c.what;
  }
}

TEST(CharacterContentTest, EmptyTextFailsOnTheHeader) {
  EXPECT_THAT(data::parseCharacterContent("", "t.tsv").error, HasSubstr("t.tsv:1:"));
}


}  // namespace
