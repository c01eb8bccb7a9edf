#pragma once
// A log nobody reads: for runs whose lines and warnings go nowhere.

#include "platform/log.h"

namespace platform {

class QuietLog final : public Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view) override {}
};

}  // namespace platform
