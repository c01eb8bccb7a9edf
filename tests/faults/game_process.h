#pragma once
// The real program, run headless on a data directory: its exit, its warnings and its trace, and the
// saved state as a fresh start loads it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace faults {

struct Finished {
  int status = -1;                    // exit status, or -1 when a signal ended it
  std::vector<std::string> warnings;  // the "quibblo: warning: " lines of standard error
  std::vector<nlohmann::json> trace;
  int count(const std::string& ev) const;
  int warningsContaining(const std::string& text) const;
};

// Where a run keeps its script, trace and standard error: never on the data directory's disk,
// which a test may fill or make read-only.
class GameProcess {
 public:
  GameProcess(std::filesystem::path workDir, std::filesystem::path dataDir);
  // Starts the program on `script` and returns at once.
  pid_t start(const std::string& script, std::uint64_t seed);
  Finished wait(pid_t pid);
  Finished run(const std::string& script, std::uint64_t seed) { return wait(start(script, seed)); }
  // Starts the game, passes the opening and reports the state it loaded.
  nlohmann::json loadedState(Finished* out = nullptr);
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  std::filesystem::path work_, dataDir_;
  int runs_ = 0;
  std::vector<std::pair<pid_t, std::string>> pids_;  // the file names of each run
};

// A script that passes the opening and draws `draws` times, ending with a state report.
std::string drawScript(int draws);
// The saved fields of a state report; the tick and the fields a start sets anew are left out.
nlohmann::json savedPart(const nlohmann::json& state);
std::int64_t sum(const nlohmann::json& numbers);

}  // namespace faults
