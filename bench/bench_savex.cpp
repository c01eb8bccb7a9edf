// The save after every reveal: the whole 588-key record flushed through the storage, next to the
// same keys written as a JSON file the careful way (temporary file, fsync, rename, fsync of the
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
#include <utility>
#include <vector>

#include "platform/sqlite/sqlite_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::string> saveKeys() {
  const std::pair<const char*, int> groups[] = {{"saveslot1", 0},
                                                {"firsttime", 0},
                                                {"accountx", 0},
                                                {"passx", 0},
                                                {"friendid", 0},
                                                {"secretid", 0},
                                                {"autobattle", 0},
                                                {"favunit", 0},
                                                {"xp", 0},
                                                {"gold", 0},
                                                {"tutorial", 0},
                                                {"squad", 0},
                                                {"chapterselect", 0},
                                                {"difficultyselect", 0},
                                                {"questscompleted", 3},
                                                {"mutemusic", 0},
                                                {"mutesfx", 0},
                                                {"mutevoices", 0},
                                                {"totalpulls", 6},
                                                {"arenapick", 0},
                                                {"arenacoins", 0},
                                                {"arena", 5},
                                                {"boss", 10},
                                                {"bosshp", 10},
                                                {"tower", 5},
                                                {"unit", 100},
                                                {"o", 30},
                                                {"c", 400}};
  std::vector<std::string> keys;
  for (const auto& [name, count] : groups) {
    if (count == 0) keys.emplace_back(name);
    for (int i = 1; i <= count; ++i) keys.push_back(name + std::to_string(i));
  }
  return keys;
}

bool isText(const std::string& key) {
  return key == "accountx" || key == "passx" || key == "friendid" || key == "secretid";
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "quibblo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class QuietLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view line) override { throw std::runtime_error(std::string(line)); }
};

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// A draw changes one character's count, one rarity's pull count and a setting or two.
struct Draw {
  std::string character;
  std::string rarity;
};

Draw nextDraw(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return {"c" + std::to_string(seed % 400 + 1), "totalpulls" + std::to_string(seed / 400 % 6 + 1)};
}

void BM_SqliteFlush(benchmark::State& state) {
  ScratchDir dir;
  QuietLog log;
  platform::SqliteStorage storage(dir.path().string(), log);
  platform::Record& save = storage.open("quibblosave");
  std::int64_t n = 0;
  for (const std::string& key : saveKeys()) {
    if (isText(key)) {
      save.set(key, "id-" + key + "-0123456789abcdef");
    } else {
      save.set(key, ++n);
    }
  }
  save.flush();
  std::vector<double> micros;
  std::uint32_t seed = 7;
  for (auto _ : state) {
    const Draw draw = nextDraw(seed);
    save.set(draw.character, std::get<std::int64_t>(save.get(draw.character)) + 1);
    save.set(draw.rarity, std::get<std::int64_t>(save.get(draw.rarity)) + 1);
    save.set("mutesfx", static_cast<std::int64_t>(seed % 2 + 1));
    const auto start = Clock::now();
    const bool ok = save.flush();
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!ok) state.SkipWithError("flush failed");
    state.SetIterationTime(took.count());
    micros.push_back(took.count() * 1e6);
  }
  reportPercentiles(state, micros);
}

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
  const std::string temporary = target + ".tmp";
  nlohmann::json save = nlohmann::json::object();
  std::int64_t n = 0;
  for (const std::string& key : saveKeys()) {
    if (key == "saveslot1") {
      save[key] = nullptr;
    } else if (isText(key)) {
      save[key] = "id-" + key + "-0123456789abcdef";
    } else {
      save[key] = ++n;
    }
  }
  std::vector<double> micros;
  std::uint32_t seed = 7;
  for (auto _ : state) {
    const Draw draw = nextDraw(seed);
    save[draw.character] = save[draw.character].get<std::int64_t>() + 1;
    save[draw.rarity] = save[draw.rarity].get<std::int64_t>() + 1;
    save["mutesfx"] = seed % 2 + 1;
    const auto start = Clock::now();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temporary);
    writeAll(fd, save.dump());
    ::fsync(fd);
    ::close(fd);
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

BENCHMARK(BM_SqliteFlush)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonFileSave)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
