#pragma once
// Storage that lives in memory: for unit tests and for play that cannot be saved.

#include <map>
#include <memory>
#include <string>

#include "platform/storage.h"

namespace platform {

class MemoryRecord final : public Record {
 public:
  Value get(std::string_view key) const override;
  void set(std::string_view key, Value value) override;
  bool flush() override;

  // What the last flush wrote, as a disk would hold it.
  const std::map<std::string, Value, std::less<>>& flushed() const { return flushed_; }
  int flushCount() const { return flushCount_; }
  void setFlushFails(bool fails) { flushFails_ = fails; }

 private:
  std::map<std::string, Value, std::less<>> values_, flushed_;
  int flushCount_ = 0;
  bool flushFails_ = false;
};

class MemoryStorage final : public Storage {
 public:
  MemoryRecord& open(std::string_view name) override;

 private:
  std::map<std::string, std::unique_ptr<MemoryRecord>, std::less<>> records_;
};

}  // namespace platform
