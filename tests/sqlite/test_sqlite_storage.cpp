/*
 * Tests SqliteStorage through real files: what a flush leaves on disk, what the next start reads
 * back, and how damage, lack of access, a full disk or a second game is handled. A typical test
 * writes a save with one storage, disturbs the file or the disk, opens another storage on the same
 * directory and checks values, files and the number of warnings. Results are read back either
 * through a new storage or by plain SQL, so that a mistake in the storage's own reading cannot
 * hide one in its writing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_storage.h"
#include "sqlite/faulty_disk_vfs.h"
#include "sqlite/sqlite_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::Record;
using platform::SqliteStorage;
using platform::Value;
using quibblo_test::readBytes;
using quibblo_test::RecordingLog;
using quibblo_test::TempDir;
using quibblo_test::writeBytes;
using namespace std::string_literals;

// Counts the rows of a record's key holding NULL, straight from the file.
int nullRows(const std::string& dbPath, const std::string& record, const std::string& key) {
  // A row that exists and holds NULL gives 1 and a missing row gives 0, a difference the stored
  // value alone does not show. A query that fails gives -1, which matches neither.
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(
      db, "SELECT count(*) FROM records WHERE record = ?1 AND key = ?2 AND value IS NULL", -1,
      &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, record.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
  const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

void fillSave(Record& record) {
  // The values run from 1 to 588 in key order, so each key has its own: xp gets 9, gold 10 and c1
  // 189. None is empty, which lets storedRecord() find all of them again.
  std::int64_t n = 0;
  for (const std::string& key : quibblo_test::saveKeys()) record.set(key, ++n);
}

// The first run is confined to the inner block, so its storage is gone before the second run opens
// the same directory. The data directory lies three levels below anything that exists, which makes
// the storage create the whole path.
TEST(SqliteStorage, KeysOfEveryKindSurviveAFlushAndANewRun) {
  TempDir dir;
  const std::string dataDir = dir / "not/yet/there";
  // These values are easy to lose on the way: a null, the largest 64-bit integer, a negative one,
  // text with quotes and SQL in it, and text with a zero byte. The s suffix keeps all 10
  // characters of that last one, where a plain C string would end after 3.
  const std::map<std::string, Value> expected = {
      {"saveslot1", std::monostate{}}, {"gold", std::numeric_limits<std::int64_t>::max()},
      {"xp", std::int64_t{-7}},        {"accountx", "Quïbblo \"x\"; DROP TABLE records;--"s},
      {"secretid", "nul\0inside"s},    {"passx", ""s},
  };
  {
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    EXPECT_EQ(storage.databasePath(), dataDir + "/quibblo.sqlite");
    Record& save = storage.open("quibblosave");
    save.set("xp", std::int64_t{1});
    save.set("tutorial", std::int64_t{2});
    ASSERT_TRUE(save.flush());
    for (const auto& [key, value] : expected) save.set(key, value);
    // The second record uses the same key in the same database. Its 5 must not mix with the gold
    // of the save, and its flush comes while the save still has changes waiting.
    storage.open("other").set("gold", std::int64_t{5});
    ASSERT_TRUE(storage.open("other").flush());
    ASSERT_TRUE(save.flush());
    save.set("xp", std::int64_t{1000});  // never flushed
    EXPECT_TRUE(storage.persistent());
    EXPECT_TRUE(log.warnings.empty());
  }
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  // For xp the file saw 1 and then -7, while 1000 stayed in memory, so -7 is what must come back.
  // The tutorial key was written by the first flush only and has to outlive the second.
  Record& save = storage.open("quibblosave");
  for (const auto& [key, value] : expected) EXPECT_EQ(save.get(key), value) << key;
  EXPECT_EQ(save.get("tutorial"), Value{std::int64_t{2}});
  EXPECT_EQ(save.get("missing"), Value{});
  EXPECT_EQ(storage.open("other").get("gold"), Value{std::int64_t{5}});
  EXPECT_EQ(storage.open("other").get("xp"), Value{});
  EXPECT_EQ(nullRows(storage.databasePath(), "quibblosave", "saveslot1"), 1);
  EXPECT_TRUE(log.warnings.empty());
}

// Callers may keep the reference from an earlier open(), so a second open() must neither build
// another record nor load the file over unflushed changes. The name quibblosave2 checks that a
// shared prefix does not join two records.
TEST(SqliteStorage, OpeningANameAgainGivesTheSameRecordWithItsUnflushedChanges) {
  TempDir dir;
  RecordingLog log;
  SqliteStorage storage(dir / "data", log);
  Record& first = storage.open("quibblosave");
  first.set("gold", std::int64_t{12});
  Record& again = storage.open("quibblosave");
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.get("gold"), Value{std::int64_t{12}});
  Record& other = storage.open("quibblosave2");
  EXPECT_NE(&other, &first);
  EXPECT_EQ(other.get("gold"), Value{});
}

// One kind of damage: the name labels a failure, and make() plants the files in a data directory
// that already exists.
struct DamagedCase {
  const char* name;
  std::function<void(const std::string& dataDir)> make;
};

// The text does not start with the SQLite file header, so SQLite refuses it as a database. The
// fill character lets a test tell two damaged files apart.
std::string garbage(char fill) {
  return "this is not a save file\n"s + std::string(4000, fill);
}

// The storage is destroyed before the file is cut, so no open connection can write to it
// afterwards. Half a file still starts with a valid header but lacks pages that the header counts,
// which makes it a different kind of damage from garbage.
void makeTruncatedDatabase(const std::string& dataDir) {
  {
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    Record& save = storage.open("quibblosave");
    fillSave(save);
    if (!save.flush()) throw std::runtime_error("fixture database not written");
  }
  const fs::path file = fs::path(dataDir) / "quibblo.sqlite";
  fs::resize_file(file, fs::file_size(file) / 2);
}

// This file is a sound SQLite database with a table of the expected name but other columns, so the
// trouble shows only when the columns are looked at.
void makeForeignDatabase(const std::string& dataDir) {
  sqlite3* db = nullptr;
  sqlite3_open((fs::path(dataDir) / "quibblo.sqlite").c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE records(id INTEGER PRIMARY KEY, payload BLOB)", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

// Whether a name is <database>.corrupt-YYYYMMDDTHHMMSSZ, maybe with a -n counter.
bool isMovedAsideName(const std::string& name) {
  const std::string prefix = "quibblo.sqlite.corrupt-";
  const std::string shape = "DDDDDDDDTDDDDDDZ";
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  // The length is checked first so that the loop below never indexes past the end of rest.
  if (rest.size() < shape.size()) return false;
  // In the shape a D stands for one digit, while T and Z have to match themselves.
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'D' ? !std::isdigit(static_cast<unsigned char>(rest[i]))
                        : rest[i] != shape[i]) {
      return false;
    }
  }
  // Whatever follows the 16 characters of the shape must be nothing or a dash and digits: -2
  // passes, while a lone dash and -wal do not. This is what keeps companion files out of
  // movedAside().
  const std::string counter = rest.substr(shape.size());
  return counter.empty() || (counter.size() > 1 && counter[0] == '-' &&
                             std::all_of(counter.begin() + 1, counter.end(),
                                         [](unsigned char c) { return std::isdigit(c); }));
}

// The moved-aside databases, without their -wal and -shm companions.
std::vector<fs::path> movedAside(const std::string& dataDir) {
  // Directory iteration has no fixed order, so callers either expect a single entry or sort what
  // they read.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    if (isMovedAsideName(entry.path().filename().string())) found.push_back(entry.path());
  }
  return found;
}

// This matches on the start of the name alone, so a companion file beside a copy would be counted
// too. A result of one therefore means one file in all.
std::vector<fs::path> setAsideCopies(const std::string& dataDir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dataDir))
    if (entry.path().filename().string().rfind("quibblo.sqlite.aside-", 0) == 0) found.push_back(entry.path());
  return found;
}

// The keys of the save record a database file holds (with its log, if any), read the way the next
// start would read them.
std::map<std::string, Value> storedRecord(const fs::path& database, const std::string& recordName) {
  // The work is done on a copy, so the file under test is neither changed nor opened by another
  // storage. The copy takes the name quibblo.sqlite because that is the name a storage looks for
  // in its directory.
  TempDir copyDir;
  fs::copy_file(database, copyDir / "quibblo.sqlite");
  // Flushed rows may still be in the write-ahead log and not in the main file, and SQLite finds
  // the log only under the name of its database. The shared-memory index is left behind because
  // SQLite can rebuild it from the log.
  if (fs::exists(database.string() + "-wal"))
    fs::copy_file(database.string() + "-wal", copyDir / "quibblo.sqlite-wal");
  RecordingLog log;
  SqliteStorage storage(copyDir.path().string(), log);
  std::map<std::string, Value> keys;
  Record& record = storage.open(recordName);
  // Empty values are skipped, so a key that holds NULL looks the same here as a missing one. Keys
  // outside saveKeys() are not looked for.
  for (const std::string& key : quibblo_test::saveKeys())
    if (Value v = record.get(key); v != Value{}) keys[key] = v;
  return keys;
}

TEST(SqliteStorage, ARecordSetAsideIsCopiedBesideTheDatabaseByTheFlushThatReplacesIt) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  {
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    fillSave(storage.open("quibblosave"));
    ASSERT_TRUE(storage.open("quibblosave").flush());
  }
  // This is the reference for the copy checked below. The size check proves that all 588 values
  // are on disk, so the later comparison is not made between two empty maps.
  const std::map<std::string, Value> old = storedRecord(fs::path(dataDir) / "quibblo.sqlite", "quibblosave");
  ASSERT_EQ(old.size(), 588u);
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  // setAside() only marks the record. The next flush has to copy the file before it writes, or the
  // 588 old values would be lost to clear().
  save.setAside();
  EXPECT_TRUE(setAsideCopies(dataDir).empty()) << "nothing is copied before the flush";
  save.clear();
  save.set("gold", std::int64_t{1});
  ASSERT_TRUE(save.flush());
  save.set("gold", std::int64_t{2});
  ASSERT_TRUE(save.flush());
  const std::vector<fs::path> copies = setAsideCopies(dataDir);
  ASSERT_EQ(copies.size(), 1u) << "one copy, by the first flush only";
  // The copy must hold the state before the first flush, with gold at 10, while the live file
  // holds gold at 2 and no other save key.
  EXPECT_EQ(storedRecord(copies[0], "quibblosave"), old);
  EXPECT_EQ(storedRecord(fs::path(dataDir) / "quibblo.sqlite", "quibblosave"),
            (std::map<std::string, Value>{{"gold", std::int64_t{2}}}));
  EXPECT_TRUE(log.warnings.empty());

  TempDir fresh;  // nothing stored yet: nothing to set aside
  SqliteStorage empty(fresh / "data", log);
  empty.open("quibblosave").setAside();
  empty.open("quibblosave").set("gold", std::int64_t{1});
  ASSERT_TRUE(empty.open("quibblosave").flush());
  EXPECT_TRUE(setAsideCopies(fresh / "data").empty());
}

// For each kind of damage the old files must survive byte for byte under a new name, the player
// must get an empty record that can be saved, and the next start must be free of warnings.
TEST(SqliteStorage, ADamagedDatabaseIsMovedAsideWhole) {
  const DamagedCase cases[] = {
      {"garbage",
       [](const std::string& d) { writeBytes(fs::path(d) / "quibblo.sqlite", garbage('x')); }},
      {"garbage with log files",
       [](const std::string& d) {
         writeBytes(fs::path(d) / "quibblo.sqlite", garbage('y'));
         writeBytes(fs::path(d) / "quibblo.sqlite-wal", "stale log");
         writeBytes(fs::path(d) / "quibblo.sqlite-shm", "stale index");
       }},
      {"truncated", makeTruncatedDatabase},
      {"foreign table", makeForeignDatabase},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string dataDir = dir / "data";
    fs::create_directories(dataDir);
    c.make(dataDir);
    // The bytes are taken before a storage touches the directory and are kept by suffix. The same
    // suffix added to the moved name gives the file to compare, so a log must move along with its
    // database.
    std::map<std::string, std::string> before;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path file = fs::path(dataDir) / ("quibblo.sqlite"s + suffix);
      if (fs::exists(file)) before[suffix] = readBytes(file);
    }
    {
      RecordingLog log;
      SqliteStorage storage(dataDir, log);
      Record& save = storage.open("quibblosave");
      // In the truncated case c1 was 189 when the file was written. An empty value here shows that
      // nothing is salvaged from a damaged file into the new record.
      EXPECT_EQ(save.get("c1"), Value{});
      const std::vector<fs::path> aside = movedAside(dataDir);
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(log.warnings.size(), 1u);
      EXPECT_NE(log.warnings[0].find(aside[0].string()), std::string::npos) << log.warnings[0];
      for (const auto& [suffix, bytes] : before) {
        EXPECT_TRUE(readBytes(aside[0].string() + suffix) == bytes) << "changed: file" << suffix;
      }
      save.set("gold", std::int64_t{3});
      EXPECT_TRUE(save.flush());
      EXPECT_TRUE(storage.persistent());
    }
    // The second start proves that the replacement is a sound database: gold is read back and
    // nothing is moved or warned about again.
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    EXPECT_EQ(storage.open("quibblosave").get("gold"), Value{std::int64_t{3}});
    EXPECT_TRUE(log.warnings.empty());
  }
}

// Both rounds can fall within the same second, when the time in the name would be equal for both
// files. The second must then get a name of its own and not overwrite the first.
TEST(SqliteStorage, ASecondDamagedDatabaseDoesNotReplaceTheFirstMovedAside) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  fs::create_directories(dataDir);
  for (char fill : {'a', 'b'}) {
    writeBytes(fs::path(dataDir) / "quibblo.sqlite", garbage(fill));
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    storage.open("quibblosave");
  }
  std::vector<std::string> contents;
  for (const fs::path& file : movedAside(dataDir)) contents.push_back(readBytes(file));
  // Sorting makes the result independent of directory order, and garbage('a') sorts before
  // garbage('b').
  std::sort(contents.begin(), contents.end());
  EXPECT_TRUE(contents == (std::vector<std::string>{garbage('a'), garbage('b')}));
}

// The data directory is made unreachable by a regular file: root writes through any mode bits.
TEST(SqliteStorage, AnUnwritableDataDirectoryKeepsPlayInMemoryAndRetriesEveryFlush) {
  struct Case {
    const char* name;
    const char* dataDir;  // below the scratch directory, where "blocker" is a regular file
  };
  for (const Case& c :
       {Case{"file as parent", "blocker/data"}, Case{"file in the way", "blocker"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeBytes(dir.path() / "blocker", "not a directory");
    const std::string dataDir = dir / c.dataDir;
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    Record& save = storage.open("quibblosave");
    save.set("gold", std::int64_t{9});
    EXPECT_EQ(storage.open("quibblosave").get("gold"), Value{std::int64_t{9}});
    // Every flush tries again and reports its own failure, but the three failures together give
    // one warning, so a long game does not fill the log.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(save.flush());
    EXPECT_FALSE(storage.persistent());
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("not being saved"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find(dataDir), std::string::npos) << log.warnings[0];

    // With the blocker gone the path can be created. One flush must then store gold, set before
    // the failures, as well as xp, set after them, and announce the recovery once.
    fs::remove(dir.path() / "blocker");
    save.set("xp", std::int64_t{4});
    ASSERT_TRUE(save.flush());
    EXPECT_TRUE(storage.persistent());
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[1].find("saving works again"), std::string::npos) << log.warnings[1];

    RecordingLog later;
    SqliteStorage reopened(dataDir, later);
    EXPECT_EQ(reopened.open("quibblosave").get("gold"), Value{std::int64_t{9}});
    EXPECT_EQ(reopened.open("quibblosave").get("xp"), Value{std::int64_t{4}});
  }
}

// A save in a read-only directory is loaded and left as it is until the directory can be written.
// Mode bits do not stop root, so the storage runs in a child that drops to an unprivileged user.
TEST(SqliteStorage, ASaveInAReadOnlyDirectoryIsLoadedAndKeptUntilItCanBeWritten) {
  constexpr uid_t kNobody = 65534;
  TempDir dir;
  const std::string dataDir = dir / "data";
  {
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    Record& save = storage.open("quibblosave");
    save.set("gold", std::int64_t{42});
    ASSERT_TRUE(save.flush());
  }
  const bool root = geteuid() == 0;
  if (root) {
    // The child loses root's rights, so it has to own the scratch directory to enter it, and the
    // data directory to change its mode.
    for (const fs::path& p :
         {dir.path(), fs::path(dataDir), fs::path(dataDir) / "quibblo.sqlite"}) {
      ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
    }
  }
  // The child reports through its exit code, since a failed gtest check there would not reach the
  // parent. It leaves by _exit, which runs no destructors, so its copy of TempDir does not delete
  // the directory the parent still needs.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to change first, because a process that has given up root may no longer change
    // it.
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(10);
    fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec);
    RecordingLog log;
    SqliteStorage storage(dataDir, log);
    Record& save = storage.open("quibblosave");
    if (save.get("gold") != Value{std::int64_t{42}}) _exit(11);
    save.set("gold", std::int64_t{43});
    if (save.flush() || storage.persistent()) _exit(12);
    // A failed flush must not have emptied the file that was loaded a moment ago.
    if (fs::file_size(fs::path(dataDir) / "quibblo.sqlite") == 0) _exit(13);
    fs::permissions(dataDir, fs::perms::owner_all);
    // The two warnings are one for the failure and one for the recovery.
    if (!save.flush() || log.warnings.size() != 2) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 not loaded, 12 flushed while read-only, "
                                       "13 save damaged, 14 no recovery";
  // The child ended without closing its storage, so 43 can be found here only if the successful
  // flush itself had put it on disk.
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  EXPECT_EQ(storage.open("quibblosave").get("gold"), Value{std::int64_t{43}});
}

}  // namespace

namespace {

// Every row of a record, read straight from the file.
std::map<std::string, Value> fileRecord(const std::string& dbPath, const std::string& record) {
  // Unlike storedRecord(), this goes around SqliteStorage and returns all rows of the record,
  // including keys the game does not know and rows that hold NULL.
  std::map<std::string, Value> rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM records WHERE record = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, record.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: rows[key] = std::int64_t{sqlite3_column_int64(stmt, 1)}; break;
      case SQLITE_TEXT: rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))); break;
      case SQLITE_NULL: rows[key] = std::monostate{}; break;
      // Reals and blobs become a marker text, so such a row left in the file still makes a
      // comparison fail.
      default: rows[key] = "<other>"s;
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// A failed ASSERT_EQ returns from this helper only, and the calling test goes on with the failure
// recorded. The SQLite message is printed to show which statement was at fault.
void execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
}

}  // namespace

// Both storages live in one process, so the claim has to hold between two objects and not just
// between two processes. The first is held by pointer so that it can be ended early, after which
// the refused storage can claim without being built again.
TEST(SqliteStorage, ASecondGameOnTheSameSaveIsRefusedUntilTheFirstEnds) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  RecordingLog log;
  auto first = std::make_unique<SqliteStorage>(dataDir, log);
  std::string error;
  ASSERT_TRUE(first->claim(error)) << error;
  SqliteStorage second(dataDir, log);
  EXPECT_FALSE(second.claim(error));
  EXPECT_NE(error.find("in use by another game"), std::string::npos) << error;
  EXPECT_NE(error.find(dataDir), std::string::npos) << error;
  first.reset();
  error.clear();
  EXPECT_TRUE(second.claim(error)) << error;
}

// Whatever else wrote the file, a flush leaves the stored record equal to the one in memory.
TEST(SqliteStorage, AFlushLeavesTheFileHoldingExactlyTheRecord) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  RecordingLog log;
  SqliteStorage mine(dataDir, log);
  Record& save = mine.open("quibblosave");
  fillSave(save);
  ASSERT_TRUE(save.flush());
  {
    // Another storage changes c1 from 189 to -1 and adds a key behind the back of the first, whose
    // record in memory knows nothing of either.
    SqliteStorage other(dataDir, log);
    Record& theirs = other.open("quibblosave");
    theirs.set("c1", std::int64_t{-1});
    theirs.set("foreign", "row"s);
    ASSERT_TRUE(theirs.flush());
  }
  sqlite3* db = nullptr;
  sqlite3_open(mine.databasePath().c_str(), &db);
  execute(db, "INSERT INTO records VALUES('quibblosave', 'blob', x'00ff'), ('quibblosave', 'real', 2.5)");
  sqlite3_close(db);
  // Only xp changes in memory, yet the flush must also put c1 back to 189 and delete the foreign,
  // blob and real rows. Writing just the changed keys would leave all four wrong.
  save.set("xp", std::int64_t{77});
  ASSERT_TRUE(save.flush());
  std::map<std::string, Value> expected;
  for (const std::string& key : quibblo_test::saveKeys()) expected[key] = save.get(key);
  EXPECT_TRUE(fileRecord(mine.databasePath(), "quibblosave") == expected);
}

// A stored value the game cannot hold is named once, and the save that drops it says nothing more.
TEST(SqliteStorage, AValueOfAnotherKindIsNamedOnceAndDroppedByTheNextSave) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  {
    RecordingLog log;
    SqliteStorage earlier(dataDir, log);
    Record& save = earlier.open("quibblosave");
    save.set("gold", std::int64_t{42});
    ASSERT_TRUE(save.flush());
    sqlite3* db = nullptr;
    sqlite3_open(earlier.databasePath().c_str(), &db);
    execute(db, "INSERT INTO records VALUES('quibblosave', 'real', 2.5)");
    sqlite3_close(db);
  }
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  // The record is set aside but not cleared, so the flush makes its copy and still writes gold.
  // The single warning has to cover the load, the copy and the save together.
  save.setAside();
  ASSERT_TRUE(save.flush());
  ASSERT_EQ(log.warnings.size(), 1u) << log.warnings.back();
  EXPECT_NE(log.warnings[0].find("key real holds neither an integer nor a text"), std::string::npos)
      << log.warnings[0];
  EXPECT_TRUE(fileRecord(storage.databasePath(), "quibblosave") ==
              (std::map<std::string, Value>{{"gold", std::int64_t{42}}}));
}

TEST(SqliteStorage, AFailedWriteIsRolledBackWhole) {
  TempDir dir;
  RecordingLog log;
  SqliteStorage storage(dir / "data", log);
  Record& save = storage.open("quibblosave");
  fillSave(save);
  ASSERT_TRUE(save.flush());
  const auto before = fileRecord(storage.databasePath(), "quibblosave");
  sqlite3* db = nullptr;
  sqlite3_open(storage.databasePath().c_str(), &db);
  // The trigger lets other rows through and aborts at xp, so the failure comes in the middle of a
  // flush. Its message is looked for in the warning below, which shows that SQLite's own reason is
  // passed on.
  execute(db,
          "CREATE TRIGGER refuse BEFORE UPDATE ON records WHEN new.key = 'xp' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  sqlite3_close(db);
  save.set("c1", std::int64_t{-100});  // written before xp in key order
  save.set("xp", std::int64_t{-100});
  EXPECT_FALSE(save.flush());
  // The file must still have c1 at 189 and xp at 9. A c1 of -100 would mean that the part written
  // before the error was kept.
  EXPECT_TRUE(fileRecord(storage.databasePath(), "quibblosave") == before);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("refused"), std::string::npos) << log.warnings[0];
}

// A save that was there but could not be read at the start is never replaced by this run's play.
TEST(SqliteStorage, AFlushNeverReplacesASaveThisRunCouldNotLoad) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  RecordingLog log;
  {
    SqliteStorage earlier(dataDir, log);
    Record& save = earlier.open("quibblosave");
    fillSave(save);
    ASSERT_TRUE(save.flush());
  }
  const std::string dbPath = dataDir + "/quibblo.sqlite";
  quibblo_test::FaultyDiskVfs disk;
  // Reads fail from the first access, so the storage finds a file it cannot load. The disk object
  // is declared before the storage and so outlives its connection.
  disk.unreadable = true;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  EXPECT_EQ(save.get("c1"), Value{});
  // Reads must work again before fileRecord() runs, since its connection also goes through the
  // faulty disk. From here on the disk is healthy, so the refused flushes are due to the failed
  // load alone.
  disk.unreadable = false;
  const auto before = fileRecord(dbPath, "quibblosave");
  save.set("c1", std::int64_t{5});
  EXPECT_FALSE(save.flush());
  EXPECT_FALSE(save.flush());
  EXPECT_TRUE(fileRecord(dbPath, "quibblosave") == before);
  EXPECT_FALSE(log.warnings.empty());
}

// On a full disk the save is still shown, never overwritten, and the warning says why.
TEST(SqliteStorage, AFullDiskShowsTheSaveAndSaysTheDiskIsFull) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  {
    RecordingLog log;
    SqliteStorage earlier(dataDir, log);
    Record& save = earlier.open("quibblosave");
    save.set("gold", std::int64_t{42});
    ASSERT_TRUE(save.flush());
  }
  const std::string dbPath = dataDir + "/quibblo.sqlite";
  const std::string bytes = readBytes(dbPath);
  quibblo_test::FaultyDiskVfs disk;
  disk.full = true;
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  // Writes and the shared-memory index both fail at this point, so the save has to be loaded
  // without either.
  EXPECT_EQ(save.get("gold"), Value{std::int64_t{42}});
  save.set("gold", std::int64_t{43});
  EXPECT_FALSE(save.flush());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("the disk is full"), std::string::npos) << log.warnings[0];
  // The failed flush must leave the main file identical byte for byte, not merely still readable.
  EXPECT_TRUE(readBytes(dbPath) == bytes);
  disk.full = false;
  EXPECT_TRUE(save.flush());
  RecordingLog later;
  // The temporary storage lives until the end of the whole expression, so the record it returns is
  // still valid when get() runs.
  EXPECT_EQ(SqliteStorage(dataDir, later).open("quibblosave").get("gold"), Value{std::int64_t{43}});
}

// A first start on a full disk leaves an empty database file: the warning says the disk is full
// and nothing of a stored save, and once space comes back the new account is saved.
TEST(SqliteStorage, AFirstStartOnAFullDiskSaysOnlyThatTheDiskIsFull) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  quibblo_test::FaultyDiskVfs disk;
  disk.full = true;
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  EXPECT_EQ(save.get("gold"), Value{});
  save.set("gold", std::int64_t{5});
  EXPECT_FALSE(save.flush());
  ASSERT_EQ(log.warnings.size(), 1u) << log.warnings.back();
  EXPECT_NE(log.warnings[0].find("the disk is full"), std::string::npos) << log.warnings[0];
  disk.full = false;
  // This must succeed although the start went wrong, because no stored save was there to protect.
  // It is the opposite of the unreadable save above, whose flushes stay refused.
  EXPECT_TRUE(save.flush());
  RecordingLog later;
  EXPECT_EQ(SqliteStorage(dataDir, later).open("quibblosave").get("gold"), Value{std::int64_t{5}});
}

// A folder where the database should be is named once and left with what it holds.
TEST(SqliteStorage, AFolderInPlaceOfTheDatabaseIsNamedAndLeftAlone) {
  TempDir dir;
  const std::string dataDir = dir / "data";
  fs::create_directories(fs::path(dataDir) / "quibblo.sqlite");
  // The file inside makes it visible if the folder were emptied or replaced. A folder is not moved
  // aside as a damaged database file is, so the flushes keep failing.
  writeBytes(fs::path(dataDir) / "quibblo.sqlite" / "inside", "kept");
  RecordingLog log;
  SqliteStorage storage(dataDir, log);
  Record& save = storage.open("quibblosave");
  save.set("gold", std::int64_t{1});
  EXPECT_FALSE(save.flush());
  EXPECT_FALSE(save.flush());
  ASSERT_EQ(log.warnings.size(), 1u) << log.warnings.back();
  EXPECT_NE(log.warnings[0].find("quibblo.sqlite is a directory, not a save database"), std::string::npos)
      << log.warnings[0];
  EXPECT_EQ(readBytes(fs::path(dataDir) / "quibblo.sqlite" / "inside"), "kept");
}

// The storage stays open for all rounds, so the log has to be kept small during play and cannot
// rely on being folded in when the database closes.
TEST(SqliteStorage, TheDatabaseAndItsLogStayUnderAMegabyteOverLongPlay) {
  TempDir dir;
  RecordingLog log;
  SqliteStorage storage(dir / "data", log);
  Record& save = storage.open("quibblosave");
  std::size_t largest = 0;
  for (std::int64_t round = 0; round < 120; ++round) {
    // Each round starts one higher, so all 588 values differ from the round before and are real
    // changes: the first key gets value 1, then value 2, and the last value of all is 707.
    std::int64_t n = round;
    for (const std::string& key : quibblo_test::saveKeys()) save.set(key, "value "s + std::to_string(++n));
    ASSERT_TRUE(save.flush());
    std::size_t size = 0;
    for (const char* suffix : {"", "-wal"}) {
      // The log may not exist, and the error code lets it count as zero without an exception.
      std::error_code ec;
      const auto bytes = fs::file_size(storage.databasePath() + suffix, ec);
      if (!ec) size += bytes;
    }
    // The peak is kept and not the last size, so growth that a later round undoes is still held
    // against the limit of 1,048,576 bytes.
    largest = std::max(largest, size);
  }
  EXPECT_LT(largest, 1u << 20);
}
