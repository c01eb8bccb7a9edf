#pragma once

#include <string_view>

namespace platform {

class Log {
 public:
  virtual ~Log() = default;
  virtual void debug(std::string_view line) = 0;  // "data loaded", "savegame"
  virtual void warn(std::string_view line) = 0;   // bad input and lost saves, always shown
};

}  // namespace platform
