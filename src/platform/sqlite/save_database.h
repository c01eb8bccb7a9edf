#pragma once
// One connection to the save database: the table `records(record, key, value)`, read and written a
// whole record at a time through statements prepared once.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using Keys = std::map<std::string, Value, std::less<>>;

class SaveDatabase {
 public:
  // Opens or creates the database at `path` for reading and writing. A file that is not an SQLite
  // database, is damaged or has a foreign `records` table is renamed to
  // `<path>.corrupt-<UTC time>` (with its -wal and -shm files), one warning names the new file, and
  // a new database is started. Null when the database cannot be opened for writing; `error` says
  // why.
  static std::unique_ptr<SaveDatabase> openForWriting(const std::string& path, Log& log,
                                                      std::string& error);
  // Opens an existing database without writing anything next to it, for a directory that cannot be
  // written. Null when it cannot be read; `error` says why.
  static std::unique_ptr<SaveDatabase> openForReading(const std::string& path, Log& log,
                                                      std::string& error);
  ~SaveDatabase();
  SaveDatabase(const SaveDatabase&) = delete;
  SaveDatabase& operator=(const SaveDatabase&) = delete;

  // Adds the stored keys of `record` to `keys`. False on a read error; `error` says why.
  bool load(std::string_view record, Keys& keys, std::string& error);
  // Makes the stored keys of `record` equal to `keys` in one transaction, rolled back on error.
  // Only the keys that differ from what the file holds are written.
  bool write(std::string_view record, const Keys& keys, std::string& error);
  // Writes a copy of the whole database, as it stands, to `<path>.aside-<UTC time>` (a name no
  // file has yet), which `copy` then names. False on error; `error` says why.
  bool keepCopy(const std::string& path, std::string& copy, std::string& error);

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, CloseDb>;
  using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

  SaveDatabase(Db db, Log& log);
  bool prepareAll(std::string& error);
  bool run(sqlite3_stmt* stmt, std::string& error);  // steps a statement without rows
  std::string describe(int rc) const;
  bool bound(int rc, std::string& error) const;  // checks what a bind returned
  bool bindText(sqlite3_stmt* stmt, int index, std::string_view text, std::string& error) const;

  Db db_;
  Log& log_;
  Stmt select_;
  Stmt begin_;
  Stmt upsert_;
  Stmt deleteKey_;
  Stmt deleteUnreadable_;  // values that are neither integer, text nor NULL
  Stmt commit_;
  Stmt rollback_;
  std::set<std::string, std::less<>> dropped_;  // keys of another kind already warned about
};

}  // namespace platform
