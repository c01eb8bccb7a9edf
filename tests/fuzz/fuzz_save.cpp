// A save database whose record holds random keys, types and values, sometimes the game's own keys
// with hostile values: the game starts on it, reaches home, draws and saves, and every count stays
// in range. Now and then the input is the database file itself, byte for byte.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/wired_game.h"
#include "platform/headless/quiet_log.h"
#include "platform/sqlite/sqlite_storage.h"
#include "stage/aim.h"

namespace {

using platform::QuietLog;

// The fuzzer calls the entry point many times in one process, so the assets are loaded once and
// shared by all inputs. Failing to load them traps, since no input could then be tested.
const app::Assets& assets() {
  static const app::Assets loaded = [] {
    std::string error;
    auto a = app::loadAssets(QUIBBLO_SOURCE_ASSETS, error);
    if (!a) __builtin_trap();
    return std::move(*a);
  }();
  return loaded;
}

// The pid gives each fuzzing process its own directory, so parallel ones do not wipe each other's
// database.
const std::filesystem::path& dataDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quibblo-fuzz-save-" + std::to_string(::getpid()));
  return dir;
}

app::WiringOptions onStorage(platform::Storage& storage) {
  app::WiringOptions options;
  options.storage = &storage;
  return options;
}

// Boots in the constructor, so the storage must already hold the record under test when a Game is
// made.
struct Game : app::WiredGame {
  explicit Game(platform::Storage& storage) : app::WiredGame(assets(), onStorage(storage)) { boot(); }
  void tapCentreOf(const char* path) {
    const stage::Aim aim = stage::aimAt(stage, path);
    // A path that cannot be aimed at is skipped without a trap; the checks on the game's progress
    // in the entry point decide whether that matters.
    if (!aim.fault.empty()) return;
    stage.press(aim.point);
    stage.release(aim.point);
  }
};

// Asks a game for its own save slots, so the list follows the game without being kept here. It
// runs on a directory that is not meant to exist, apart from the input's database, and only once
// per process.
const std::vector<std::string>& saveKeys() {
  static const std::vector<std::string> keys = [] {
    QuietLog log;
    platform::SqliteStorage none("/nonexistent-quibblo-fuzz", log);
    Game g(none);
    std::vector<std::string> out;
    for (const game::SaveSlot& slot : g.game.saveSlots()) out.push_back(slot.key);
    return out;
  }();
  return keys;
}

// Binds the third parameter to one of the kinds of value SQLite can hold. Integers come in two
// ways: from the whole 64-bit range, and from -2 to 100002, so that small values turn up often.
// Text and blobs are bound as SQLITE_TRANSIENT because the local buffers are gone before the
// caller steps the statement.
void bindRandomValue(sqlite3_stmt* insert, FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      sqlite3_bind_null(insert, 3);
      break;
    case 1:
      sqlite3_bind_int64(insert, 3, in.ConsumeIntegral<std::int64_t>());
      break;
    case 2:
      sqlite3_bind_int64(insert, 3, in.ConsumeIntegralInRange<std::int64_t>(-2, 100002));
      break;
    case 3:
      sqlite3_bind_double(insert, 3, in.ConsumeFloatingPoint<double>());
      break;
    case 4: {
      const std::string text = in.ConsumeRandomLengthString(64);
      sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const std::vector<std::uint8_t> blob =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 32));
      sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
  }
}

// The record's rows from the input: the game's keys or random ones, with values of any type.
void writeDatabase(const std::string& path, FuzzedDataProvider& in) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) __builtin_trap();
  // The value column has no declared type, so SQLite keeps each value in the type it was bound
  // with.
  sqlite3_exec(db,
               "CREATE TABLE records(record TEXT NOT NULL, key TEXT NOT NULL, value, PRIMARY "
               "KEY(record, key))",
               nullptr, nullptr, nullptr);
  // One transaction around all rows saves a commit for each of up to 600 inserts.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  // A key that comes up twice replaces the earlier row instead of failing on the primary key.
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  // Half of the inputs begin with this row; a random row with the same key may still replace it
  // below.
  if (in.ConsumeBool()) {
    sqlite3_bind_text(insert, 1, "quibblosave", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "firsttime", -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 3, 2);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  const std::vector<std::string>& keys = saveKeys();
  // An exhausted provider goes on returning default values, so the loop has to check for remaining
  // bytes itself; the cap of 600 bounds the work for long inputs.
  for (int rows = 0; rows < 600 && in.remaining_bytes() > 0; ++rows) {
    // About one row in 16 goes under a random record name; the others land in the game's own
    // record. The key is then one of the game's own about half of the time.
    const std::string record =
        in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeRandomLengthString(16) : "quibblosave";
    const std::string key = in.ConsumeBool()
                                ? keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)]
                                : in.ConsumeRandomLengthString(24);
    sqlite3_bind_text(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bindRandomValue(insert, in);
    sqlite3_step(insert);
    // A statement must be reset before its parameters can be bound again for the next row.
    sqlite3_reset(insert);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one open.
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input starts from an empty directory, so nothing saved by the one before can affect it.
  std::filesystem::remove_all(dataDir());
  std::filesystem::create_directories(dataDir());
  const std::string path = (dataDir() / "quibblo.sqlite").string();
  FuzzedDataProvider in(data, size);
  // About one input in eight becomes the file itself. An empty input also takes this branch, since
  // the provider then returns the lower bound 0, and it leaves an empty file.
  if (in.ConsumeIntegralInRange(0, 7) == 0) {
    const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // storage below opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  } else {
    writeDatabase(path, in);
  }

  // The order matters: the storage uses the log and the game uses the storage, and they are
  // destroyed in reverse.
  QuietLog log;
  platform::SqliteStorage storage(dataDir().string(), log);
  Game g(storage);
  g.tapCentreOf("opening");
  // The tick limit turns a game that hangs on a bad save into a trap, which the fuzzer reports
  // together with the input.
  for (int t = 0; t < 300 && g.game.mapx != 3; ++t) g.stage.tick();
  if (g.game.mapx != 3) __builtin_trap();  // the save kept the game from reaching home
  g.tapCentreOf("gachabt");
  for (int t = 0; t < 120 && g.game.gachapart != 4; ++t) g.stage.tick();
  if (g.game.gachapart != 4) __builtin_trap();  // the draw never finished
  // Slots are counted from 1, so the last index is kSlots itself. The check follows a finished
  // draw, so it covers both the loaded counts and the one the draw changed.
  for (int i = 1; i <= game::kSlots; ++i)
    if (g.game.c[i] < 0 || g.game.c[i] > game::kCountCap) __builtin_trap();
  return 0;
}
