#pragma once
// Automation scripts: one command per line, '#' starts a comment. The whole script is checked
// before anything runs.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The most ticks one command may ask for: about eleven and a half hours of play at 24 a second.
inline constexpr long kMaxTicks = 1'000'000;
// The longest line: a screenshot named by the longest path the system takes, with room to spare.
inline constexpr std::size_t kMaxLineLength = 8192;

struct Command {
  enum class Kind {
    Ticks, Press, Release, Click, Tap, FocusLost, FocusRegained, Key, AdFail, State, Tree, Screenshot, Quit
  };
  Kind kind = Kind::Quit;
  int line = 0;
  long count = 0;         // ticks
  std::string argument;   // element path, screenshot file, key name
  double x = 0, y = 0;    // tap
  bool down = false;      // key
};

struct ScriptResult {
  std::vector<Command> commands;
  std::string error;  // names the line at fault
};

ScriptResult parseScript(std::istream& in, std::string_view name);

}  // namespace app
