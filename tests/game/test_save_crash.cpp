// The game drawing and saving in a loop, killed at any moment: the database it leaves is sound and
// holds one whole record.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "harness.h"
#include "platform/sqlite/sqlite_storage.h"

namespace {

using platform::Value;

class SilentLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view) override {}
};

// Draws and saves until killed: every reveal ends with the game's save of the whole record.
[[noreturn]] void drawForever(const std::string& dataDir, unsigned seed) {
  SilentLog log;
  // Opened in the child, after the fork, because an SQLite connection must not be carried across
  // one.
  platform::SqliteStorage storage(dataDir, log);
  gametest::Game g(&storage);
  g.random.seeded = platform::SeededRandom(seed);
  g.toHome();
  g.press("gachabt");
  for (;;) {
    while (g.game.gachapart != 4) g.stage.tick();
    // An ordinary exit, unlike SIGKILL, fails the parent's check of the wait status. _exit skips
    // the exit handlers and buffers copied from the test process.
    if (!storage.persistent()) _exit(3);
    g.audio.clear();
    g.press("gachabt");
  }
}

// The keys are asked of the game itself, on memory storage, so the expected set follows its save
// slots.
std::vector<std::string> saveKeys() {
  platform::MemoryStorage memory;
  gametest::Game g(&memory);
  std::vector<std::string> keys;
  for (const game::SaveSlot& slot : g.game.saveSlots()) keys.push_back(slot.key);
  return keys;
}

struct Stored {
  std::string integrity;
  std::map<std::string, Value> keys;
};

Stored readBack(const std::string& dbPath) {
  Stored stored;
  sqlite3* db = nullptr;
  // Read and write, as the next start of the game opens it: a log that a kill left mid-checkpoint
  // needs its index rebuilt, which a read-only connection may not do.
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection, which carries the message and has to be
    // closed.
    stored.integrity = sqlite3_errmsg(db);
    sqlite3_close(db);
    return stored;
  }
  sqlite3_stmt* stmt = nullptr;
  // quick_check answers with the single row "ok" when it finds no damage, otherwise with rows
  // naming the problems, of which the first is kept.
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    stored.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    stored.integrity = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  // A kill before the table exists makes this fail and leaves stmt null. The loop then runs no
  // turn and keys stays empty, which the test reads as nothing saved yet.
  sqlite3_prepare_v2(db, "SELECT key, value FROM records WHERE record = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, "quibblosave", -1, SQLITE_STATIC);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER:
        stored.keys[key] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1));
        break;
      case SQLITE_TEXT:
        stored.keys[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        break;
      default:
        stored.keys[key] = std::monostate{};
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return stored;
}

// Adds the integers stored under the prefix and the numbers 1 to count, so "totalpulls" with 6
// reads totalpulls1 to totalpulls6. A key that is absent or not an integer adds nothing.
std::int64_t sumOf(const std::map<std::string, Value>& keys, const std::string& prefix, int count) {
  std::int64_t sum = 0;
  for (int i = 1; i <= count; ++i) {
    const auto it = keys.find(prefix + std::to_string(i));
    if (it != keys.end() && std::holds_alternative<std::int64_t>(it->second)) {
      sum += std::get<std::int64_t>(it->second);
    }
  }
  return sum;
}

// Every round reuses one directory, so each child goes on from the record its predecessors left,
// and the total of draws may stay or grow but not fall.
TEST(SaveCrash, KillingTheGameMidSaveNeverLeavesAHalfRecord) {
  constexpr int kKills = 100;
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("quibblo-crash-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string dataDir = (dir / "data").string();
  const std::string dbPath = dataDir + "/quibblo.sqlite";
  const std::vector<std::string> keys = saveKeys();
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayMs(1, 30);
  std::int64_t lastPulls = 0;
  int killsWithData = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) drawForever(dataDir, 1000u + static_cast<unsigned>(kill));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Reaping first makes sure the writer is gone and its file locks are released before the
    // database is opened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself (a flush failed)";
    if (!std::filesystem::exists(dbPath)) continue;

    const Stored stored = readBack(dbPath);
    ASSERT_EQ(stored.integrity, "ok");
    if (stored.keys.empty()) {
      ASSERT_EQ(lastPulls, 0) << "a flushed record disappeared";
      continue;
    }
    ++killsWithData;
    ASSERT_EQ(stored.keys.size(), keys.size());
    for (const std::string& key : keys) ASSERT_EQ(stored.keys.count(key), 1u) << key;
    // A draw counts once by rarity and once by character, so differing sums would reveal a record
    // mixed from two saves.
    const std::int64_t pulls = sumOf(stored.keys, "totalpulls", 6);
    ASSERT_EQ(pulls, sumOf(stored.keys, "c", 400));
    ASSERT_GE(pulls, lastPulls) << "flushed draws were lost";
    lastPulls = pulls;
  }
  RecordProperty("draws_saved", static_cast<int>(lastPulls));
  RecordProperty("kills_with_data", killsWithData);
  // More than 50 of the 100 kills must find a record, or the checks above would have run too
  // seldom to prove much.
  EXPECT_GT(killsWithData, kKills / 2);
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << "the database was judged damaged: " << entry.path();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
