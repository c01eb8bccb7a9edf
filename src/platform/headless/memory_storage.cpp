/*
 * Changes gather in a record's values_ until flush() copies the whole map to flushed_, which plays
 * the part of the disk.
 */
#include "platform/headless/memory_storage.h"

namespace platform {

Value MemoryRecord::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? Value{} : it->second;
}

void MemoryRecord::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
  else it->second = std::move(value);
}

bool MemoryRecord::flush() {
  // Runs before flushed_ is overwritten, so the copy holds the previous flush; if that was empty,
  // the request lapses.
  if (asideWanted_ && !flushed_.empty()) keptAside_.push_back(flushed_);
  asideWanted_ = false;
  ++flushCount_;
  flushed_ = values_;
  return true;
}

MemoryRecord& MemoryStorage::open(std::string_view name) {
  auto it = records_.find(name);
  if (it == records_.end()) it = records_.emplace(std::string(name), std::make_unique<MemoryRecord>()).first;
  return *it->second;
}

}  // namespace platform
