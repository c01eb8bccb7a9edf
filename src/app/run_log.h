#pragma once
// The debug log of a run: lines go to the trace; warnings also to standard error, always.

#include <iostream>
#include <string>

#include "app/trace.h"
#include "platform/log.h"

namespace app {

class RunLog final : public platform::Log {
 public:
  explicit RunLog(Trace& trace, bool echoDebug) : trace_(trace), echoDebug_(echoDebug) {}
  void debug(std::string_view line) override {
    trace_.log(line);
    if (echoDebug_) std::cerr << "quibblo: " << line << '\n';
  }
  void warn(std::string_view line) override {
    trace_.log(line);
    std::cerr << "quibblo: warning: " << line << '\n';
  }

 private:
  Trace& trace_;
  bool echoDebug_;
};

}  // namespace app
