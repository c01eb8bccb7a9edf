/*
 * Wraps SQLite's default file system so that a test can make the disk fail while a database is
 * open. The constructor registers a copy of the default under another name, open() puts a small
 * header in front of each real file, and the replaced methods find the real file through that
 * header, with reads, writes and index mapping looking at the owner's switches first. SQLite keeps
 * pointers into this object, so connections opened through it have to close before it is
 * destroyed.
 */
#pragma once
// A file system for SQLite with faults to switch on: while `full` is set every write and every
// shared-memory index fails as a full disk makes them fail; while `unreadable` is set every read
// fails. Registered as the default while it lives.

#include <sqlite3.h>


namespace quibblo_test {

class FaultyDiskVfs {
 public:
  FaultyDiskVfs() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "faultydisk";
    // SQLite reserves this many bytes for each open file, so the room covers the header and
    // whatever the wrapped file needs behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDiskVfs() {
    // Unregistering alone would leave the choice of a new default to SQLite; registering the
    // wrapped system again makes it the default as before.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  FaultyDiskVfs(const FaultyDiskVfs&) = delete;
  FaultyDiskVfs& operator=(const FaultyDiskVfs&) = delete;

  bool full = false;
  bool unreadable = false;

 private:
  // The wrapped file sits right after this header, in the space SQLite gives for it.
  struct File {
    sqlite3_file base;
    FaultyDiskVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static bool diskFull(sqlite3_file* f) { return of(f).owner->full; }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    FaultyDiskVfs& self = *static_cast<FaultyDiskVfs*>(vfs->pAppData);
    File& file = of(f);
    file.owner = &self;
    // SQLite calls xClose only when pMethods is set, so an open that leaves the real file without
    // methods must leave this one without them too.
    file.base.pMethods = nullptr;
    // Passing base_ and not vfs lets the wrapped system see its own pAppData, which vfs_ has
    // replaced with this object.
    const int rc = self.base_->xOpen(self.base_, name, file.real(), flags, out);
    if (file.real()->pMethods == nullptr) return rc;
    // One table serves all open files and is filled again at each open. That works because the
    // lambdas capture nothing: they reach the real file and its own methods through their
    // argument.
    self.methods_ = *file.real()->pMethods;
    self.methods_.xClose = [](sqlite3_file* g) { return of(g).real()->pMethods->xClose(of(g).real()); };
    self.methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
      if (of(g).owner->unreadable) return SQLITE_IOERR_READ;
      return of(g).real()->pMethods->xRead(of(g).real(), b, n, o);
    };
    self.methods_.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) {
      return diskFull(g) ? SQLITE_FULL : of(g).real()->pMethods->xWrite(of(g).real(), b, n, o);
    };
    self.methods_.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
      return of(g).real()->pMethods->xTruncate(of(g).real(), n);
    };
    self.methods_.xSync = [](sqlite3_file* g, int flags) {
      return of(g).real()->pMethods->xSync(of(g).real(), flags);
    };
    self.methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) {
      return of(g).real()->pMethods->xFileSize(of(g).real(), n);
    };
    self.methods_.xLock = [](sqlite3_file* g, int l) { return of(g).real()->pMethods->xLock(of(g).real(), l); };
    self.methods_.xUnlock = [](sqlite3_file* g, int l) {
      return of(g).real()->pMethods->xUnlock(of(g).real(), l);
    };
    self.methods_.xCheckReservedLock = [](sqlite3_file* g, int* r) {
      return of(g).real()->pMethods->xCheckReservedLock(of(g).real(), r);
    };
    self.methods_.xFileControl = [](sqlite3_file* g, int op, void* a) {
      return of(g).real()->pMethods->xFileControl(of(g).real(), op, a);
    };
    self.methods_.xSectorSize = [](sqlite3_file* g) { return of(g).real()->pMethods->xSectorSize(of(g).real()); };
    self.methods_.xDeviceCharacteristics = [](sqlite3_file* g) {
      return of(g).real()->pMethods->xDeviceCharacteristics(of(g).real());
    };
    self.methods_.xShmMap = [](sqlite3_file* g, int page, int size, int extend, void volatile** p) {
      return diskFull(g) ? SQLITE_FULL : of(g).real()->pMethods->xShmMap(of(g).real(), page, size, extend, p);
    };
    self.methods_.xShmLock = [](sqlite3_file* g, int o, int n, int flags) {
      return of(g).real()->pMethods->xShmLock(of(g).real(), o, n, flags);
    };
    self.methods_.xShmBarrier = [](sqlite3_file* g) { of(g).real()->pMethods->xShmBarrier(of(g).real()); };
    self.methods_.xShmUnmap = [](sqlite3_file* g, int d) {
      return of(g).real()->pMethods->xShmUnmap(of(g).real(), d);
    };
    self.methods_.xFetch = [](sqlite3_file* g, sqlite3_int64 o, int n, void** p) {
      return of(g).real()->pMethods->xFetch(of(g).real(), o, n, p);
    };
    self.methods_.xUnfetch = [](sqlite3_file* g, sqlite3_int64 o, void* p) {
      return of(g).real()->pMethods->xUnfetch(of(g).real(), o, p);
    };
    file.base.pMethods = &self.methods_;
    return rc;
  }

  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_{};
};

}  // namespace quibblo_test
