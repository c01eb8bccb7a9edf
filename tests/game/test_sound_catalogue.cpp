/*
 * Holds the parser of the tab-separated sound list to the shipped list with its asset files, to
 * small malformed lists, and to copies of the shipped list with a row or two changed. The refusal
 * tests look for a piece of the error text and expect no sounds with it, so a refused list yields
 * no partial result. withRow builds most of the changed copies from the list in the source assets,
 * which leaves the other rows as shipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "harness.h"

TEST(SoundList, ShippedListHasEverySoundWithItsCrossedAssets) {
  const auto sounds = gametest::shippedContent().sounds;
  ASSERT_EQ(sounds.size(), 258u);
  std::map<std::string, game::SoundEntry> byId;
  std::map<int, int> perPerson;
  for (const game::SoundEntry& s : sounds) {
    byId[s.id] = s;
    ++perPerson[s.person];
    EXPECT_TRUE(std::filesystem::exists(std::string(QUIBBLO_SOURCE_ASSETS) + "/sounds/" + s.asset + ".ogg"))
        << s.asset;
  }
  // The counts per person add up to the 258 checked above, so a row moved from one person to
  // another shows here although the total stays the same.
  EXPECT_EQ(perPerson, (std::map<int, int>{{0, 6}, {1, 24}, {2, 33}, {3, 23}, {4, 32}, {5, 36},
                                           {6, 28}, {7, 28}, {8, 39}, {9, 9}}));
  // Ids and assets need not share a name: pelkr1sfx plays pelkr2 and pelkr2sfx plays pelkr1, so
  // neither can be derived from the other.
  const std::pair<const char*, const char*> assets[] = {
      {"menux", "menumusic"}, {"dubstepx", "dubstepmusic"}, {"clicksfx", "clickxx"},
      {"starsfx", "starsz"},  {"star5sfx", "starqq"},        {"star6sfx", "star66"},
      {"pelkr1sfx", "pelkr2"}, {"pelkr2sfx", "pelkr1"},      {"zubor1sfx", "zubor2"},
      {"tromr1sfx", "tromr1"}, {"guskr3sfx", "guskr3"},      {"pelk1starsfx", "pelk1star"},
      {"valo4sfx", "valo4"}};
  for (const auto& [id, asset] : assets) EXPECT_EQ(byId.at(id).asset, asset) << id;
  EXPECT_EQ(byId.at("menux").kind, game::SoundKind::Music);
  EXPECT_EQ(byId.at("star6sfx").kind, game::SoundKind::Effect);
}

TEST(SoundList, MalformedListsAreRejectedNamingLineAndField) {
  const std::string header = "id\tasset\tkind\tperson\n";
  const std::pair<std::string, std::string> cases[] = {
      {"id\tasset\n", "x.tsv:1: the header"},
      {header + "menux\tmenumusic\tmusic\n", "x.tsv:2: expected 4 columns, found 3"},
      {header + "menux\tmenumusic\tsong\t0\n", "x.tsv:2: field \"kind\""},
      {header + "menux\tmenumusic\tmusic\t0\nmenux\tother\tmusic\t0\n", "x.tsv:3: field \"id\": \"menux\" appears twice"},
      {header + "pelkoksfx\tpelkok\tvoice\t0\n", "x.tsv:2: field \"person\""},
      {header + "Pelk\tpelk\tvoice\t2\n", "x.tsv:2: field \"id\""},
      {header, "no sounds listed"},
  };
  for (const auto& [text, expected] : cases) {
    const game::SoundListResult r = game::parseSoundList(text, "x.tsv");
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
    EXPECT_TRUE(r.sounds.empty());
  }
}

namespace {

std::string shippedList() {
  std::ifstream in(QUIBBLO_SOURCE_ASSETS "/sounds.tsv", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped list with the row of `id` replaced by `row` (removed when `row` is empty).
std::string withRow(const std::string& id, const std::string& row) {
  std::string text = shippedList();
  // The newline before and the tab after make the whole id match at the start of a row, and the +
  // 1 steps past that newline. The id has to be listed: without a match npos + 1 is 0, the start
  // of the header.
  const auto at = text.find("\n" + id + "\t") + 1;
  const auto end = text.find('\n', at) + 1;
  return text.replace(at, end - at, row.empty() ? "" : row + "\n");
}

}  // namespace

// A list that differs from the game's catalogue would silence clicks or give a line the wrong voice.
TEST(SoundList, AnyDifferenceFromTheGamesCatalogueIsRefusedNamingTheSound) {
  // For two missing rows, one case erases dubstepx from a copy already without menux. Both withRow
  // calls return equal text, so the position found in one fits the other.
  const std::pair<std::string, std::string> cases[] = {
      {withRow("menux", ""), "sounds.tsv: 1 of the game's sounds is missing: menux"},
      {withRow("clicksfx", ""), "missing: clicksfx"},
      {withRow("menux", "").replace(withRow("menux", "").find("dubstepx\t"), std::string("dubstepx\tdubstepmusic\tmusic\t0\n").size(), ""),
       "2 of the game's sounds are missing: dubstepx, menux"},
      {withRow("pelkr1sfx", "pelkr1sfx\tpelkr1\tvoice\t2"),
       "\"pelkr1sfx\" sounds \"pelkr1\"; the game's catalogue has \"pelkr2\""},
      {withRow("starsfx", "starsfx\tstarsz\tvoice\t3"), "\"starsfx\" is voice of person 3; the game's catalogue has effect of person 0"},
      {shippedList() + "extrasfx\tstarsz\teffect\t0\n", "\"extrasfx\" is not one of the game's sounds"},
  };
  for (const auto& [text, expected] : cases) {
    const game::SoundListResult r = game::parseSoundList(text, "sounds.tsv");
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
    EXPECT_TRUE(r.sounds.empty());
  }
  for (const std::string& text : {shippedList() + "\n\n", "\xEF\xBB\xBF" + shippedList()})
    EXPECT_EQ(game::parseSoundList(text, "sounds.tsv").error, "") << "as the character file takes them";
}
