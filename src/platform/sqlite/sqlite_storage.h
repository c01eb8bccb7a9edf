#pragma once
// Storage on one SQLite database, <dataDir>/quibblo.sqlite. When the directory cannot be written,
// play goes on in memory and every flush tries the database again.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/storage.h"

namespace platform {

class SaveDatabase;

class SqliteStorage final : public Storage {
 public:
  SqliteStorage(std::string dataDir, Log& log);  // opens lazily on the first open()
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  // Takes the save for this run, so that a second game on the same data directory cannot write
  // beside this one. False, with `error` saying so, when another game holds it. A lock that cannot
  // be taken for any other reason (a directory that cannot be written) lets play go on; the save
  // then warns as it does for every write it cannot make.
  bool claim(std::string& error);
  Record& open(std::string_view name) override;
  const std::string& databasePath() const { return path_; }
  // False while play goes on in memory only: before the first open, and from a failed connection
  // or write until the next flush that works.
  bool persistent() const;

 private:
  class OpenRecord;

  bool connect();
  void disconnect();
  void loadReadOnly(OpenRecord& record);
  bool flush(OpenRecord& record);
  void failed(const std::string& what);

  std::string dataDir_;
  std::string path_;
  Log& log_;
  std::unique_ptr<SaveDatabase> db_;
  int lockFd_ = -1;
  bool triedConnect_ = false;
  bool failing_ = false;
  std::map<std::string, std::unique_ptr<OpenRecord>, std::less<>> records_;
};

}  // namespace platform
