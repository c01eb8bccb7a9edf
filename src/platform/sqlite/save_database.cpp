#include "platform/sqlite/save_database.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// How long a write waits for another process holding the database before it gives up.
constexpr int kBusyTimeoutMs = 250;

enum class Verdict { kSound, kDamaged, kUnusable };

std::string errorText(sqlite3* db, int rc) {
  const int code = db == nullptr ? rc : sqlite3_extended_errcode(db);
  if ((code & 0xff) == SQLITE_FULL || (db != nullptr && sqlite3_system_errno(db) == ENOSPC))
    return "the disk is full";
  if (db == nullptr) return sqlite3_errstr(rc);
  return sqlite3_errmsg(db);
}

// Not-a-database and corruption mean the file itself is bad; anything else (a lock held elsewhere,
// a directory that cannot be written) says nothing about the file, which must then be left alone.
Verdict failureVerdict(sqlite3* db, int rc, std::string& reason) {
  reason = errorText(db, rc);
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::kDamaged
                                                               : Verdict::kUnusable;
}

struct Rows {
  int rc = SQLITE_OK;
  std::vector<std::vector<std::string>> values;
};

// Runs one constant statement and returns its rows as text.
Rows query(sqlite3* db, const char* sql) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  rows.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rows.rc != SQLITE_OK) return rows;
  while ((rows.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.values.emplace_back();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      row.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
    }
  }
  if (rows.rc == SQLITE_DONE) rows.rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  return rows;
}

Verdict check(sqlite3* db, std::string& reason) {
  Rows integrity = query(db, "PRAGMA quick_check");
  if (integrity.rc != SQLITE_OK) return failureVerdict(db, integrity.rc, reason);
  if (integrity.values.size() != 1 || integrity.values[0].at(0) != "ok") {
    reason = "integrity check: " +
             (integrity.values.empty() ? std::string("no answer") : integrity.values[0].at(0));
    return Verdict::kDamaged;
  }
  Rows columns = query(db, "SELECT lower(name), pk FROM pragma_table_info('records') ORDER BY cid");
  if (columns.rc != SQLITE_OK) return failureVerdict(db, columns.rc, reason);
  if (columns.values.empty()) {
    Rows tables = query(db, "SELECT count(*) FROM sqlite_schema");
    if (tables.rc != SQLITE_OK) return failureVerdict(db, tables.rc, reason);
    if (tables.values.at(0).at(0) == "0") return Verdict::kSound;
    reason = "it holds other tables and no records table";
    return Verdict::kDamaged;
  }
  const std::vector<std::vector<std::string>> expected = {
      {"record", "1"}, {"key", "2"}, {"value", "0"}};
  if (columns.values != expected) {
    reason = "its records table is not (record, key, value) keyed by record and key";
    return Verdict::kDamaged;
  }
  return Verdict::kSound;
}

// A file that does not start with the SQLite header is judged before SQLite opens it, so not even
// the -shm index next to it is rewritten. An empty file is a new database.
bool hasForeignHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char head[sizeof kMagic] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got != 0 && std::memcmp(head, kMagic, sizeof kMagic) != 0;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// `<path>.<tag>-<UTC time>`, with a counter when that name or its -wal or -shm file is taken, so
// that nothing set aside earlier in the same second is replaced.
std::string freeName(const std::string& path, const char* tag) {
  const std::string base = path + "." + tag + "-" + utcStamp();
  std::string name = base;
  for (int n = 1; exists(name) || exists(name + "-wal") || exists(name + "-shm"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// Renames the database and its -wal and -shm files to a name no file has yet.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
  aside = freeName(path, "corrupt");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (*suffix != '\0' && !exists(from)) continue;
    std::error_code ec;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      error = "cannot rename " + from + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::string uriForImmutable(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

void SaveDatabase::CloseDb::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void SaveDatabase::FinalizeStmt::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

SaveDatabase::SaveDatabase(Db db, Log& log) : db_(std::move(db)), log_(log) {}
SaveDatabase::~SaveDatabase() = default;

std::unique_ptr<SaveDatabase> SaveDatabase::openForWriting(const std::string& path, Log& log,
                                                           std::string& error) {
  for (bool movedAside = false;;) {
    std::string reason;
    Verdict verdict = Verdict::kSound;
    if (hasForeignHeader(path)) {
      verdict = Verdict::kDamaged;
      reason = "it is not an SQLite database";
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
      error = errorText(raw, rc);
      return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file has passed the checks, closing must not checkpoint into it: a damaged file
    // is moved aside with the bytes it had.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (verdict == Verdict::kSound) verdict = check(raw, reason);
    if (verdict == Verdict::kUnusable || (verdict == Verdict::kDamaged && movedAside)) {
      error = reason;
      return nullptr;
    }
    if (verdict == Verdict::kDamaged) {
      db.reset();
      std::string aside;
      if (!moveAside(path, aside, error)) {
        error = "the save database is damaged (" + reason + ") and " + error;
        return nullptr;
      }
      log.warn("save database " + path + " is damaged (" + reason + "); moved it aside as " +
               aside + " and started a new one");
      movedAside = true;
      continue;
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    Rows mode = query(raw, "PRAGMA journal_mode=WAL");
    if (mode.rc != SQLITE_OK) {
      error = errorText(raw, mode.rc);
      return nullptr;
    }
    if (mode.values.empty() || mode.values[0].at(0) != "wal") {
      error = "cannot switch the database to write-ahead logging";
      return nullptr;
    }
    // FULL syncs the log at every commit, so a flushed record survives a power cut as well as a
    // killed process; NORMAL would survive only the kill. One sync per draw is cheap next to the
    // reveal it follows.
    // The log is checkpointed every 64 pages and cut back to 128 KB after each checkpoint, so the
    // database and its log together stay well under a megabyte however long the play.
    for (const char* sql :
         {"PRAGMA synchronous=FULL", "PRAGMA wal_autocheckpoint=64",
          "PRAGMA journal_size_limit=131072",
          "CREATE TABLE IF NOT EXISTS records(record TEXT NOT NULL, key TEXT NOT NULL, value, "
          "PRIMARY KEY(record, key))"}) {
      Rows done = query(raw, sql);
      if (done.rc != SQLITE_OK) {
        error = errorText(raw, done.rc);
        return nullptr;
      }
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
      error = "the database file is read-only";
      return nullptr;
    }
    std::unique_ptr<SaveDatabase> database(new SaveDatabase(std::move(db), log));
    // Taking the write lock once proves the log file next to the database can be written.
    if (!database->prepareAll(error) || !database->run(database->begin_.get(), error) ||
        !database->run(database->rollback_.get(), error)) {
      return nullptr;
    }
    return database;
  }
}

std::unique_ptr<SaveDatabase> SaveDatabase::openForReading(const std::string& path, Log& log,
                                                           std::string& error) {
  // Without a -wal file, or with the empty one a write that failed on a full disk leaves, the
  // database file is complete, so it may be read as immutable, which needs no -shm file next to it.
  std::vector<std::pair<std::string, int>> ways = {{path, SQLITE_OPEN_READONLY}};
  std::error_code ec;
  const std::string wal = path + "-wal";
  if (!exists(wal) || fs::file_size(wal, ec) == 0) {
    ways.emplace_back(uriForImmutable(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  for (const auto& [name, flags] : ways) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
      error = errorText(raw, rc);
      continue;
    }
    sqlite3_extended_result_codes(raw, 1);
    std::string reason;
    if (check(raw, reason) != Verdict::kSound) {
      error = reason;
      continue;
    }
    std::unique_ptr<SaveDatabase> database(new SaveDatabase(std::move(db), log));
    if (database->prepareAll(error)) return database;
  }
  return nullptr;
}

bool SaveDatabase::keepCopy(const std::string& path, std::string& copy, std::string& error) {
  copy = freeName(path, "aside");
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db_.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
  Stmt vacuum(raw);
  if (rc != SQLITE_OK) {
    error = describe(rc);
    return false;
  }
  return bindText(raw, 1, copy, error) && run(raw, error);
}

bool SaveDatabase::prepareAll(std::string& error) {
  const std::pair<Stmt*, const char*> statements[] = {
      {&select_, "SELECT key, value FROM records WHERE record = ?1"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&upsert_,
       "INSERT INTO records(record, key, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(record, key) DO UPDATE SET value = excluded.value"},
      {&deleteKey_, "DELETE FROM records WHERE record = ?1 AND key = ?2"},
      {&deleteUnreadable_,
       "DELETE FROM records WHERE record = ?1 AND typeof(value) NOT IN ('integer', 'text', 'null')"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& [stmt, sql] : statements) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt->reset(raw);
    if (rc != SQLITE_OK) {
      error = describe(rc);
      return false;
    }
  }
  return true;
}

std::string SaveDatabase::describe(int rc) const {
  return errorText(db_.get(), rc);
}

bool SaveDatabase::run(sqlite3_stmt* stmt, std::string& error) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) error = describe(rc);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

bool SaveDatabase::bound(int rc, std::string& error) const {
  if (rc == SQLITE_OK) return true;
  error = describe(rc);
  return false;
}

bool SaveDatabase::bindText(sqlite3_stmt* stmt, int index, std::string_view text,
                            std::string& error) const {
  return bound(sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8),
               error);
}

bool SaveDatabase::load(std::string_view record, Keys& keys, std::string& error) {
  sqlite3_stmt* stmt = select_.get();
  if (!bindText(stmt, 1, record, error)) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto text = [stmt](int column) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    };
    std::string key = text(0);
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER:
        keys[std::move(key)] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1));
        break;
      case SQLITE_NULL:
        keys[std::move(key)] = std::monostate{};
        break;
      case SQLITE_TEXT:
        keys[std::move(key)] = text(1);
        break;
      default:
        // Said once: every later load before the save that drops it finds the same value.
        if (dropped_.insert(std::string(record) + '\n' + key).second)
          log_.warn("save record " + std::string(record) + ": key " + key +
                    " holds neither an integer nor a text; it is dropped");
    }
  }
  if (rc != SQLITE_DONE) error = describe(rc);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

bool SaveDatabase::write(std::string_view record, const Keys& keys, std::string& error) {
  if (!run(begin_.get(), error)) return false;
  // What the file holds is read inside the write transaction, so the keys written below make it
  // equal to `keys` whatever wrote the file before.
  Keys stored;
  bool ok = load(record, stored, error);
  sqlite3_stmt* upsert = upsert_.get();
  for (auto it = keys.begin(); ok && it != keys.end(); ++it) {
    const auto& [key, value] = *it;
    if (const auto old = stored.find(key); old != stored.end() && old->second == value) continue;
    ok = bindText(upsert, 1, record, error) && bindText(upsert, 2, key, error);
    if (!ok) break;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      ok = bound(sqlite3_bind_int64(upsert, 3, *number), error);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      ok = bindText(upsert, 3, *text, error);
    } else {
      ok = bound(sqlite3_bind_null(upsert, 3), error);
    }
    ok = ok && run(upsert, error);
  }
  sqlite3_stmt* deleteKey = deleteKey_.get();
  for (auto it = stored.begin(); ok && it != stored.end(); ++it) {
    if (keys.contains(it->first)) continue;
    ok = bindText(deleteKey, 1, record, error) && bindText(deleteKey, 2, it->first, error) &&
         run(deleteKey, error);
  }
  ok = ok && bindText(deleteUnreadable_.get(), 1, record, error) &&
       run(deleteUnreadable_.get(), error);
  ok = ok && run(commit_.get(), error);
  if (!ok && sqlite3_get_autocommit(db_.get()) == 0) {
    std::string ignored;
    run(rollback_.get(), ignored);
  }
  for (sqlite3_stmt* stmt : {upsert, deleteKey, deleteUnreadable_.get()}) sqlite3_clear_bindings(stmt);
  return ok;
}

}  // namespace platform
