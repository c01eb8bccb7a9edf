#pragma once
// One run of the game: the backends chosen by the command line, the stage, the game, the trace,
// and the loop or the script that drives them.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/command_line.h"
#include "app/script.h"

namespace app {

class Session {
 public:
  Session(const Options& options, const Assets& assets, std::ostream* traceOut);
  ~Session();
  // Runs to the end: the script's last command, a quit, the exit dialog, or the window closed.
  // Returns the exit status; a script error prints its message and returns 2. In a browser the
  // windowed game runs on after this returns kStillRunning, one pass per animation frame: the
  // session and what it was given must then live on.
  int run(const std::vector<Command>& script, const std::string& scriptName);
  static constexpr int kStillRunning = -1;
  // Work that must not hold up the first frame: with a window it runs in the pass after the one
  // that drew it, headless before the script.
  void afterFirstFrame(std::function<void()> work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the save lives: --data-dir, QUIBBLO_DATA_DIR, or the platform's per-user data directory.
std::string resolveDataDir(const Options& options);

}  // namespace app
