/*
 * Runs the game binary as a child process and turns the files it leaves into a Finished value that
 * tests can check. Each start takes the next run number, writes the script under that number and
 * forks; wait reaps the child, finds the number again by pid and reads that run's error and trace
 * files. The two are separate so that a caller can act on the running child in between, for
 * instance kill it. The helpers at the end build scripts and pick the comparable parts out of a
 * state report.
 */
#include "game_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace faults {

namespace fs = std::filesystem;

// An event without "ev" counts as the empty name, so it matches no real event name.
int Finished::count(const std::string& ev) const {
  int n = 0;
  for (const nlohmann::json& e : trace) n += e.value("ev", "") == ev;
  return n;
}

int Finished::warningsContaining(const std::string& text) const {
  int n = 0;
  for (const std::string& w : warnings) n += w.find(text) != std::string::npos;
  return n;
}

GameProcess::GameProcess(fs::path workDir, fs::path dataDir)
    : work_(std::move(workDir)), dataDir_(std::move(dataDir)) {
  fs::create_directories(work_);
}

pid_t GameProcess::start(const std::string& script, std::uint64_t seed) {
  const std::string n = std::to_string(++runs_);
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before the child can open it.
  std::ofstream(work_ / ("script" + n)) << script;
  // These strings are built before the fork, so the child only has to pass pointers to them on to
  // execl.
  const std::string scriptPath = (work_ / ("script" + n)).string(),
                    tracePath = (work_ / ("trace" + n)).string(),
                    errPath = (work_ / ("err" + n)).string(), seedText = std::to_string(seed),
                    dataPath = dataDir_.string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    dup2(null, 1);
    // The sanitizers' leak check runs at exit, which a kill never reaches.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(QUIBBLO_BINARY, QUIBBLO_BINARY, "--headless", "--seed", seedText.c_str(), "--data-dir",
          dataPath.c_str(), "--script", scriptPath.c_str(), "--trace", tracePath.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, and wait then reports status 127.
    _exit(127);
  }
  pids_.push_back({pid, n});
  return pid;
}

// Takes a pid from start and blocks until that child ends; the files are read only after that,
// when nothing more is being added to them.
Finished GameProcess::wait(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  Finished f;
  f.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::string n;
  // The last match wins, so if the system hands out a pid again the newest run is the one read.
  for (const auto& [p, name] : pids_)
    if (p == pid) n = name;
  std::ifstream err(work_ / ("err" + n));
  for (std::string line; std::getline(err, line);)
    if (line.rfind("quibblo: warning: ", 0) == 0) f.warnings.push_back(line.substr(18));
  std::ifstream trace(work_ / ("trace" + n));
  for (std::string line; std::getline(trace, line);) {
    // With exceptions turned off, a line that does not parse comes back as a discarded value
    // instead of throwing.
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded()) f.trace.push_back(std::move(e));  // a kill may cut the last line short
  }
  return f;
}

// This is a run of its own with its own file number, so it leaves the files of earlier runs alone.
// The last state event wins, and the result is null when the run reported none.
nlohmann::json GameProcess::loadedState(Finished* out) {
  Finished f = run("click opening\nticks 40\nstate\nquit\n", 1);
  nlohmann::json state;
  for (const nlohmann::json& e : f.trace)
    if (e.value("ev", "") == "state") state = e;
  if (out) *out = std::move(f);
  return state;
}

std::string drawScript(int draws) {
  std::ostringstream s;
  s << "click opening\nticks 40\n";
  for (int i = 0; i < draws; ++i) s << "press gachabt\nticks 40\n";
  s << "state\n";
  return s.str();
}

// Fields absent from the report are left out, and a null report gives null, so two results can be
// compared with ==.
nlohmann::json savedPart(const nlohmann::json& state) {
  nlohmann::json out;
  for (const char* key : {"accountx", "friendid", "secretid", "totalpulls", "c", "mutemusic",
                          "mutesfx", "mutevoices"})
    if (state.contains(key)) out[key] = state[key];
  return out;
}

// Anything but an array, such as the null of a missing field, sums to 0.
std::int64_t sum(const nlohmann::json& numbers) {
  std::int64_t total = 0;
  if (numbers.is_array())
    for (const nlohmann::json& n : numbers) total += n.get<std::int64_t>();
  return total;
}

}  // namespace faults
