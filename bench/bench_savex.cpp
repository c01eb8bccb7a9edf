// The save after every reveal: the game's savex of the whole 588-key record into SQLite, next to
// the same keys written as a JSON file the careful way (temporary file, fsync, rename, fsync of the
// directory). Each reports the median and the 99th percentile of one save, in microseconds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/sqlite/sqlite_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Owns a new directory for one benchmark's files and removes it with everything inside when it
// goes out of scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "quibblo-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the writable buffer, and the
    // final name is known only after it returns.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal through ec, so no filesystem error is
    // thrown from the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Turns a storage warning into an exception, so a run in which saving goes wrong stops instead of
// yielding timings.
class QuietLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view line) override { throw std::runtime_error(std::string(line)); }
};

// Sorts the caller's samples in place, so their order in time is lost; with no samples it sets no
// counters.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) {
    // With 3000 samples, q 0.50 reads index 1500 and q 0.99 index 2970; the clamp keeps a q of 1
    // on the last element.
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// The game's own save after a draw: every key copied into the record, then the flush.
void BM_SqliteSavex(benchmark::State& state) {
  // Declared before the storage, so it is destroyed after it and the directory outlives the open
  // database.
  ScratchDir dir;
  QuietLog log;
  platform::SqliteStorage storage(dir.path().string(), log);
  bench::HeadlessGame g(&storage);
  // One save ahead of the loop keeps the cost of the first write out of the samples.
  g.game.savex();
  std::vector<double> micros;
  for (auto _ : state) {
    // The draw happens before the clock starts, so only the save is measured.
    g.game.drawSummon();
    const auto start = Clock::now();
    g.game.savex();
    const std::chrono::duration<double> took = Clock::now() - start;
    // Manual timing expects seconds, while the samples are kept in microseconds: 0.00025 s is
    // stored as 250.
    state.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
  }
  if (!storage.persistent()) state.SkipWithError("the database could not be written");
  reportPercentiles(state, micros);
}

// An integer takes precedence over text, and a slot with neither becomes null, so its key still
// appears in the file.
nlohmann::json recordAsJson(const game::GameState& g) {
  nlohmann::json save = nlohmann::json::object();
  for (const game::SaveSlot& slot : g.saveSlots()) {
    if (slot.integer) save[slot.key] = *slot.integer;
    else if (slot.text) save[slot.key] = *slot.text;
    else save[slot.key] = nullptr;
  }
  return save;
}

// write may accept only part of the buffer: if 4096 of 10000 bytes go out, the next call starts at
// offset 4096 with 5904 left.
void writeAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) throw std::runtime_error("write failed");
    done += static_cast<std::size_t>(wrote);
  }
}

void BM_JsonFileSave(benchmark::State& state) {
  ScratchDir dir;
  const std::string target = (dir.path() / "save.json").string();
  // Sits in the target's own directory, because rename can replace a file atomically only within
  // one filesystem.
  const std::string temporary = target + ".tmp";
  bench::HeadlessGame g;
  std::vector<double> micros;
  for (auto _ : state) {
    g.game.drawSummon();
    const auto start = Clock::now();
    // Building the JSON counts towards the time, as copying the keys into the record does for
    // savex.
    const nlohmann::json save = recordAsJson(g.game);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temporary);
    writeAll(fd, save.dump());
    ::fsync(fd);
    ::close(fd);
    // Renaming after the file's fsync keeps the target name from pointing at unflushed contents;
    // the directory's fsync then covers the rename itself.
    fs::rename(temporary, target);
    const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dirFd);
    ::close(dirFd);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
  }
  reportPercentiles(state, micros);
}

BENCHMARK(BM_SqliteSavex)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonFileSave)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
