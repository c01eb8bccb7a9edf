#pragma once
// Storage that lives in memory: for unit tests and for play that cannot be saved.

#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace platform {

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using KeyValues = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

class MemoryRecord final : public Record {
 public:
  Value get(std::string_view key) const override;
  void set(std::string_view key, Value value) override;
  void clear() override { values_.clear(); }
  void setAside() override { asideWanted_ = true; }
  bool flush() override;

  // What the last flush wrote, as a disk would hold it.
  const KeyValues& flushed() const { return flushed_; }
  int flushCount() const { return flushCount_; }
  // The stored records set aside, oldest first.
  const std::vector<KeyValues>& keptAside() const { return keptAside_; }

 private:
  KeyValues values_, flushed_;
  std::vector<KeyValues> keptAside_;
  bool asideWanted_ = false;
  int flushCount_ = 0;
};

class MemoryStorage final : public Storage {
 public:
  MemoryRecord& open(std::string_view name) override;

 private:
  std::map<std::string, std::unique_ptr<MemoryRecord>, std::less<>> records_;
};

}  // namespace platform
