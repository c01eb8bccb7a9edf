#pragma once
// Local persistent key-value storage: named records of keys holding an integer, a text or no value.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

using Value = std::variant<std::monostate, std::int64_t, std::string>;

class Record {
 public:
  virtual ~Record() = default;
  virtual Value get(std::string_view key) const = 0;  // no value when the record lacks the key
  virtual void set(std::string_view key, Value value) = 0;
  // Drops every key, so the next flush stores only the keys set after it.
  virtual void clear() = 0;
  // Before the next flush replaces what storage holds for this record, that stored record is kept
  // where no later flush reaches it: a save the game does not take up is set aside, not destroyed.
  virtual void setAside() = 0;
  // Writes the whole record in one atomic step. False when it could not be written; the backend
  // warns on the log and the next flush tries again.
  virtual bool flush() = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Opening the same name again within a run gives the same open record, unflushed changes included.
  virtual Record& open(std::string_view name) = 0;
};

}  // namespace platform
