#include "platform/sqlite/sqlite_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sqlite/save_database.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

class SqliteStorage::OpenRecord final : public Record {
 public:
  OpenRecord(SqliteStorage& storage, std::string name)
      : storage_(storage), name_(std::move(name)) {}

  Value get(std::string_view key) const override {
    const auto it = keys_.find(key);
    return it == keys_.end() ? Value{} : it->second;
  }
  void set(std::string_view key, Value value) override {
    const auto it = keys_.find(key);
    if (it == keys_.end()) {
      keys_.emplace(std::string(key), std::move(value));
    } else {
      it->second = std::move(value);
    }
  }
  void clear() override { keys_.clear(); }
  void setAside() override { asideWanted = true; }
  bool flush() override { return storage_.flush(*this); }

  const std::string& name() const { return name_; }
  Keys& keys() { return keys_; }
  // True once the keys are known to start from what the database holds for this record (possibly
  // nothing). Until then a flush must not replace a stored save this run never saw.
  bool synced = false;
  // True from setAside() until a flush has copied what the database holds for this record.
  bool asideWanted = false;

 private:
  SqliteStorage& storage_;
  std::string name_;
  Keys keys_;
};

SqliteStorage::SqliteStorage(std::string dataDir, Log& log)
    : dataDir_(std::move(dataDir)),
      path_((std::filesystem::path(dataDir_) / "quibblo.sqlite").string()),
      log_(log) {}

SqliteStorage::~SqliteStorage() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

bool SqliteStorage::claim(std::string& error) {
  if (lockFd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  const std::string lockPath = (std::filesystem::path(dataDir_) / "quibblo.lock").string();
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd_ = fd;
    return true;
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  if (held) error = "the save in " + dataDir_ + " is in use by another game; close that one first";
  return !held;
}

bool SqliteStorage::persistent() const {
  return db_ != nullptr && !failing_;
}

Record& SqliteStorage::open(std::string_view name) {
  if (const auto it = records_.find(name); it != records_.end()) return *it->second;
  if (!triedConnect_) {
    triedConnect_ = true;
    connect();
  }
  auto record = std::make_unique<OpenRecord>(*this, std::string(name));
  if (db_ != nullptr) {
    std::string error;
    if (db_->load(name, record->keys(), error)) {
      record->synced = true;
    } else {
      record->keys().clear();
      disconnect();
      failed("cannot read save record " + record->name() + " from " + path_ + ": " + error);
    }
  } else {
    loadReadOnly(*record);
  }
  return *records_.emplace(std::string(name), std::move(record)).first->second;
}

bool SqliteStorage::connect() {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) {
    failed("cannot create the data directory " + dataDir_ + ": " + ec.message());
    return false;
  }
  if (std::filesystem::is_directory(path_, ec)) {
    failed(path_ + " is a directory, not a save database; it is left as it is");
    return false;
  }
  std::string error;
  db_ = SaveDatabase::openForWriting(path_, log_, error);
  if (db_ == nullptr) {
    failed("cannot write the save database in " + dataDir_ + ": " + error);
    return false;
  }
  return true;
}

// A save that exists but cannot be written is still shown, so the run starts from it and a later
// flush, once the directory can be written, carries it on instead of replacing it.
// An empty file holds no save: it is the one a start on a full disk leaves, which a new account
// may take.
void SqliteStorage::loadReadOnly(OpenRecord& record) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  if (std::filesystem::is_directory(path_, ec)) return;  // the warning of the failed connection says it
  if (std::filesystem::file_size(path_, ec) == 0 && !ec) return;
  std::string error;
  std::unique_ptr<SaveDatabase> reader = SaveDatabase::openForReading(path_, log_, error);
  if (reader != nullptr && reader->load(record.name(), record.keys(), error)) {
    record.synced = true;
    return;
  }
  record.keys().clear();
  log_.warn("cannot read save record " + record.name() + " from " + path_ + ": " + error +
            "; it starts empty and the stored one is kept");
}

void SqliteStorage::disconnect() {
  db_.reset();
}

bool SqliteStorage::flush(OpenRecord& record) {
  if (db_ == nullptr && !connect()) return false;
  std::string error;
  if (!record.synced) {
    Keys stored;
    if (!db_->load(record.name(), stored, error)) {
      disconnect();
      failed("cannot read save record " + record.name() + " from " + path_ + ": " + error);
      return false;
    }
    if (!stored.empty()) {
      failed("save record " + record.name() + " in " + path_ +
             " was not loaded by this run; it is kept and this run's progress is not saved");
      return false;
    }
    record.synced = true;
  }
  if (record.asideWanted) {
    Keys stored;
    if (!db_->load(record.name(), stored, error)) {
      disconnect();
      failed("cannot read save record " + record.name() + " from " + path_ + ": " + error);
      return false;
    }
    std::string copy;
    if (!stored.empty() && !db_->keepCopy(path_, copy, error)) {
      failed("cannot set aside save record " + record.name() + " in " + path_ + ": " + error +
             "; it is kept and this run's progress is not saved");
      return false;
    }
    record.asideWanted = false;
  }
  if (!db_->write(record.name(), record.keys(), error)) {
    // The next flush reconnects from scratch, checking the file again.
    disconnect();
    failed("cannot write save record " + record.name() + " to " + path_ + ": " + error);
    return false;
  }
  if (failing_) {
    failing_ = false;
    log_.warn("saving works again: progress is written to " + path_);
  }
#ifdef __EMSCRIPTEN__
  // A browser keeps files in memory: the page copies the save into the browser's storage.
  EM_ASM({ if (Module.quibbloSaved) Module.quibbloSaved(); });
#endif
  return true;
}

// One warning per streak of failures; the flush that works again ends the streak.
void SqliteStorage::failed(const std::string& what) {
  if (failing_) return;
  failing_ = true;
  log_.warn("progress is not being saved (" + what + "); play goes on in memory");
}

}  // namespace platform
