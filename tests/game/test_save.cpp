/*
 * Follows the account from a new game into storage and back. A draw saves the whole record, so the
 * tests draw once to store something, end the first game and start a second on the same storage.
 * Between the two, some tests alter the record to see what is loaded, what is brought into range
 * and what is set aside before being overwritten. Most use storage in memory; the last uses a real
 * database.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "harness.h"
#include "platform/sqlite/sqlite_storage.h"

using gametest::Game;

namespace {

// 34 characters: the capital letters without I, and the digits without 0.
constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNOPQRSTUVWXYZ123456789";

bool fromAlphabet(const std::string& s) { return s.find_first_not_of(kAlphabet) == std::string::npos; }

}  // namespace

TEST(Save, AFreshStartAndThreeDrawsStoreTheWholeRecord) {
  Game g;
  g.toHome();
  EXPECT_EQ(g.game.firsttime, 2);
  EXPECT_EQ(g.storage.open("quibblosave").flushCount(), 0) << "nothing stored before the first draw";
  g.random.draw(1, 0, 25, 1, 53);
  g.drawOnce();
  g.press("gachabt");
  // Queued after the press, which itself uses no random number; the draw reads them during the
  // ticks below.
  g.random.draw(1, 0, 25, 1, 53);
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  g.press("gachabt");
  // Roll 99 is a six-star, and index 3 in a pool that begins at 301 gives id 304, checked as c304
  // below.
  g.random.draw(99, 3, 10, 1, 26);
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);

  const auto& stored = g.storage.open("quibblosave").flushed();
  EXPECT_EQ(g.storage.open("quibblosave").flushCount(), 3);
  // Together with the loop over the slots this fixes the number of keys, so an added or dropped
  // slot has to be noticed here.
  EXPECT_EQ(stored.size(), 588u);
  for (const game::SaveSlot& slot : g.game.saveSlots()) EXPECT_EQ(stored.count(slot.key), 1u) << slot.key;
  // std::get throws when the stored value has another type, so these helpers check the type as
  // well as the number or text.
  auto integer = [&](const char* key) { return std::get<std::int64_t>(stored.at(key)); };
  auto text = [&](const char* key) { return std::get<std::string>(stored.at(key)); };
  // A slot without a value is still stored, as an empty entry under its key.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(stored.at("saveslot1")));
  EXPECT_EQ(integer("firsttime"), 2);
  EXPECT_GE(integer("accountx"), 100000000);
  EXPECT_LE(integer("accountx"), 999999998);
  EXPECT_EQ(text("friendid").size(), 7u);
  EXPECT_EQ(text("secretid").size(), 12u);
  EXPECT_TRUE(fromAlphabet(text("friendid")) && fromAlphabet(text("secretid")));
  EXPECT_EQ(text("passx"), QUIBBLO_PASSX);
  EXPECT_EQ(integer("c1"), 2);
  EXPECT_EQ(integer("c304"), 1);
  EXPECT_EQ(integer("totalpulls1"), 2);
  EXPECT_EQ(integer("totalpulls6"), 1);
  EXPECT_EQ(integer("totalpulls3"), 0);
  EXPECT_EQ(integer("unit5"), 5);
  EXPECT_EQ(integer("unit91"), 1);
  EXPECT_EQ(integer("unit92"), 0);
  EXPECT_EQ(integer("boss10"), 1);
  EXPECT_EQ(integer("mutevoices"), 1);
  EXPECT_EQ(g.log.lines, (std::vector<std::string>{"savegame", "savegame", "savegame"}));
  EXPECT_TRUE(g.storage.open("quibblosave").keptAside().empty()) << "nothing stored to set aside";
}

TEST(Save, IdentifiersUseEveryAlphabetCharacterAndNothingElse) {
  Game g;
  // Long enough that a missing character would be no accident: each of the 34 should turn up about
  // 588 times.
  const std::string s = g.game.generateRandomString(20000);
  EXPECT_EQ(s.size(), 20000u);
  EXPECT_TRUE(fromAlphabet(s));
  EXPECT_EQ(std::set<char>(s.begin(), s.end()).size(), kAlphabet.size());
}

TEST(Save, ARestartLoadsEverythingAndAResetStartsAfresh) {
  platform::MemoryStorage disk;
  std::string friendid;
  {
    // The first game ends with this block, so the second one gets its data from storage and not
    // from a live object.
    Game first(&disk);
    first.toHome();
    first.drawOnce();
    first.game.mutesfx = 2;  // changed after the save: lost at the restart
    friendid = first.game.friendid;
  }
  Game second(&disk);
  second.toHome();
  EXPECT_EQ(second.log.lines, (std::vector<std::string>{"data loaded"}));
  EXPECT_EQ(second.game.friendid, friendid);
  EXPECT_EQ(second.game.mutesfx, 1);
  game::Int pulls = 0;
  for (int r = 1; r <= 6; ++r) pulls += second.game.totalpulls[r];
  // The one draw made before the restart, whatever its rarity was.
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(second.game.saveslot1));

  // The reset marks the open record, then the load passes through to a new account.
  second.game.mutemusic = 2;
  // The mark must come first: the load screen reads it to decide between loading the record and
  // making a new account, then goes on to home by itself.
  second.stage.run([&] {
    second.game.markRecordReset();
    second.game.requestScreen("loaddata");
  });
  EXPECT_EQ(second.stage.screenLabel(), "home");
  EXPECT_NE(second.game.friendid, friendid);
  EXPECT_EQ(second.game.mutemusic, 1);
  EXPECT_EQ(second.game.firsttime, 2);
  for (int id = 1; id <= 400; ++id) ASSERT_EQ(second.game.c[id], 0);
}

// A stored record that is not taken up as an account is replaced by the new account's first save:
// set aside then rather than lost when its flag is damaged, simply replaced after a reset (the
// player asked to start over).
TEST(Save, ARecordThatIsNotLoadedIsSetAsideWhenTheNewAccountFirstSaves) {
  struct Case {
    const char* name;
    platform::Value firsttime;
    bool stored;  // the flag reached storage (a damaged file), or waits in the open record (a reset)
    bool damaged;  // warned about and set aside
  };
  // A flag of 1 is a reset and gives no warning, whether it was flushed or not. A missing flag, an
  // unknown number, or the right number stored as text counts as damage.
  const Case cases[] = {
      {"reset", std::int64_t{1}, false, false},
      {"reset reached storage", std::int64_t{1}, true, false},
      {"flag missing", platform::Value{}, true, true},
      {"flag 3", std::int64_t{3}, true, true},
      {"flag as text", std::string("2"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryStorage disk;
    {
      Game first(&disk);
      first.toHome();
      first.drawOnce();
    }
    platform::MemoryRecord& record = disk.open("quibblosave");
    // The second game opens the same record from this storage, so it sees the flag even where it
    // is not flushed.
    record.set("firsttime", c.firsttime);
    if (c.stored) record.flush();
    // A copy, taken before the new account's save replaces the contents, to compare with what was
    // set aside.
    const platform::KeyValues old = record.flushed();

    Game second(&disk);
    second.toHome();
    EXPECT_TRUE(second.log.lines.empty()) << "no \"data loaded\"";
    game::Int owned = 0;
    for (int id = 1; id <= game::kSlots; ++id) owned += second.game.c[id];
    EXPECT_EQ(owned, 0) << "a new account";
    // Damage is reported at load time, but the old record is set aside only at the first save.
    EXPECT_EQ(second.log.warnings.size(), c.damaged ? 1u : 0u);
    EXPECT_TRUE(record.keptAside().empty()) << "nothing is written before the first draw";
    second.drawOnce();
    const std::size_t kept = c.damaged ? 1 : 0;
    ASSERT_EQ(record.keptAside().size(), kept);
    if (c.damaged) {
      EXPECT_EQ(record.keptAside()[0], old);
    }
    EXPECT_EQ(std::get<std::string>(record.flushed().at("friendid")), second.game.friendid);
    // A second draw saves again; this time the stored record is the new account's own, so the
    // number of records set aside must not grow.
    second.press("gachabt");
    for (int i = 0; i < 60 && second.game.gachapart != 4; ++i) second.ticks(1);
    EXPECT_EQ(record.keptAside().size(), kept) << "the new account's own saves are not set aside";
  }

  platform::MemoryStorage disk;  // a stored account is loaded, and nothing set aside
  {
    Game first(&disk);
    first.toHome();
    first.drawOnce();
  }
  Game second(&disk);
  second.toHome();
  second.drawOnce();
  EXPECT_TRUE(disk.open("quibblosave").keptAside().empty());
}

// What a stored key comes back as: a number out of range is brought to the nearest end of its
// range; only a missing key or one of the wrong type takes the new-account value.
TEST(Save, StoredKeysAreClampedIntoRangeAndOnlyMissingOrMistypedOnesStartAfresh) {
  struct Case {
    const char* key;
    platform::Value stored;
    game::Int loaded;
    const char* warning;  // the warning that names the key
  };
  // Covers both ends of the ranges: 100001 comes down to 100000, -5 goes up to 0. The values
  // 100000 and 321 lie within range and must pass without a warning. Text and an empty value have
  // no nearest end and give the new-account 0.
  const Case cases[] = {
      {"c1", std::int64_t{100001}, 100000, "brought into range"},
      {"c2", std::int64_t{-5}, 0, "brought into range"},
      {"c3", std::int64_t{100000}, 100000, nullptr},
      {"mutesfx", std::int64_t{7}, 2, "brought into range"},
      {"mutemusic", std::int64_t{0}, 1, "brought into range"},
      {"totalpulls2", std::int64_t{-4}, 0, "brought into range"},
      {"totalpulls3", std::int64_t{INT64_MAX}, game::kPullTotalCap, "brought into range"},
      {"xp", std::int64_t{321}, 321, nullptr},
      {"c4", std::string("lots"), 0, "new-account values"},
      {"gold", platform::Value{}, 0, "new-account values"},
  };
  platform::MemoryStorage disk;
  {
    Game first(&disk);
    first.toHome();
    first.drawOnce();
  }
  platform::MemoryRecord& record = disk.open("quibblosave");
  for (const Case& c : cases) record.set(c.key, c.stored);
  record.flush();
  const platform::KeyValues stored = record.flushed();
  Game second(&disk);
  second.toHome();
  // One warning per kind, not per key: one lists the keys brought into range, the other those
  // given new-account values.
  ASSERT_EQ(second.log.warnings.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // None of the cases expects -1, so a key that has no slot fails the comparison below.
    game::Int loaded = -1;
    for (const game::SaveSlot& slot : second.game.saveSlots())
      if (slot.key == c.key) loaded = *slot.integer;
    EXPECT_EQ(loaded, c.loaded);
    // The space before and the comma after keep a key from matching inside a longer one: \" c1,\"
    // is not found in \" c10,\". A comma is added to the warning as well, so that the last key in
    // its list can match.
    const std::string needle = std::string(c.key) + ",";
    for (const std::string& w : second.log.warnings) {
      const bool names = (w + ",").find(" " + needle) != std::string::npos;
      // Each key must be named in the warning of its own kind and in no other; a null warning
      // means that neither may name it.
      EXPECT_EQ(names, c.warning && w.find(c.warning) != std::string::npos) << w;
    }
  }
  second.drawOnce();
  EXPECT_EQ(record.keptAside(), std::vector<platform::KeyValues>{stored})
      << "the save that wrote the values taken up set the stored ones aside first";
}

TEST(Save, PullTotalsStopAtTheirCapAndThePanelSumStaysInRange) {
  Game g;
  g.toHome();
  // With all six at the cap the panel shows the largest sum it can meet, six times the cap.
  for (int r = 1; r <= 6; ++r) g.game.totalpulls[r] = game::kPullTotalCap;
  g.click("pullsbt");
  EXPECT_EQ(g.stage.find("statsshow")->child("totalx")->text(),
            "Total: " + std::to_string(6 * game::kPullTotalCap));
  // Roll 1 is a one-star, so this draw would push totalpulls[1] past its cap.
  g.random.draw(1, 0, 25, 1, 53);
  g.drawOnce();
  EXPECT_EQ(g.game.totalpulls[1], game::kPullTotalCap);
}

TEST(Save, ASaveHoldsExactlyTheGamesKeys) {
  platform::MemoryStorage disk;
  {
    Game first(&disk);
    first.toHome();
    first.drawOnce();
  }
  // Two keys the game does not know, one of them just past the last character id of 400. They wait
  // in the open record, and the next save must drop them instead of carrying them along.
  disk.open("quibblosave").set("leftover", std::int64_t{1});
  disk.open("quibblosave").set("c401", std::int64_t{1});
  Game second(&disk);
  second.toHome();
  second.drawOnce();
  const auto& stored = disk.open("quibblosave").flushed();
  EXPECT_EQ(stored.size(), 588u);
  EXPECT_EQ(stored.count("leftover") + stored.count("c401"), 0u);
}

TEST(Save, ARealDatabaseCarriesTheAccountAcrossRuns) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("quibblo-save-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  gametest::RecordingLog storageLog;
  std::string secret;
  game::Int count = 0;
  {
    // Storage and game both end with this block, the game first, so the second run has to open the
    // database anew.
    platform::SqliteStorage disk(dir.string(), storageLog);
    Game first(&disk);
    first.toHome();
    first.drawOnce();
    secret = first.game.secretid;
    count = first.game.c[first.game.gachaget];
  }
  platform::SqliteStorage disk(dir.string(), storageLog);
  Game second(&disk);
  second.toHome();
  EXPECT_EQ(second.game.secretid, secret);
  game::Int total = 0;
  for (int id = 1; id <= 400; ++id) total += second.game.c[id];
  // The sum over all ids equals the count of the one character drawn, so that one came back and no
  // other id gained anything.
  EXPECT_EQ(total, count);
  EXPECT_TRUE(storageLog.warnings.empty());
  std::filesystem::remove_all(dir);
}
