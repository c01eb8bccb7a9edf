// Long play: 100,000 draws in one headless run, each revealed character saved as in play. Reports
// how far resident memory grows after the first thousand draws and how large the database and its
// write-ahead log become. The database lives in memory-backed /dev/shm when there is one: the
// figures are about memory and size, and 100,000 synced writes would only measure the disk.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "headless_game.h"
#include "platform/sqlite/sqlite_storage.h"

namespace {

namespace fs = std::filesystem;

std::int64_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

std::int64_t fileKb(const fs::path& p) {
  std::error_code ec;
  const auto bytes = fs::file_size(p, ec);
  return ec ? 0 : static_cast<std::int64_t>(bytes) / 1024;
}

fs::path scratchDir() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "quibblo-long-play-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class FailingLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view line) override { throw std::runtime_error(std::string(line)); }
};

void BM_LongPlay(benchmark::State& state) {
  constexpr int kDraws = 100000, kWarmUp = 1000;
  for (auto _ : state) {
    const fs::path dir = scratchDir();
    FailingLog log;
    std::int64_t afterWarmUp = 0, peakFiles = 0;
    {
      platform::SqliteStorage storage(dir.string(), log);
      bench::HeadlessGame g(&storage);
      const stage::Rect b = g.stage.worldBounds(*g.stage.find("gachabt"));
      const stage::Point button{b.x + b.w / 2, b.y + b.h / 2};
      g.stage.press(button);
      for (int draw = 1; draw <= kDraws; ++draw) {
        while (g.game.gachapart != 4) g.stage.tick();
        g.audio.clear();
        if (draw == kWarmUp) afterWarmUp = residentKb();
        if (draw % 1000 == 0)
          peakFiles = std::max(peakFiles, fileKb(dir / "quibblo.sqlite") + fileKb(dir / "quibblo.sqlite-wal"));
        // A press in the reveal dismisses it and starts the next draw.
        g.stage.release(button);
        g.stage.press(button);
      }
      const std::int64_t growth = residentKb() - afterWarmUp;
      state.counters["draws"] = kDraws;
      state.counters["rss_growth_kB"] = static_cast<double>(growth);
      state.counters["db_wal_peak_kB"] = static_cast<double>(peakFiles);
      std::fprintf(stderr, "long_play: draws %d rss_after_1000_kB %lld rss_growth_kB %lld db_wal_peak_kB %lld\n", kDraws,
                   static_cast<long long>(afterWarmUp), static_cast<long long>(growth),
                   static_cast<long long>(peakFiles));
      if (growth > 1024) state.SkipWithError("resident memory grew by more than 1 MB after the first thousand draws");
      if (peakFiles >= 1024) state.SkipWithError("the database and its log reached 1 MB");
    }
    fs::remove_all(dir);
  }
}
BENCHMARK(BM_LongPlay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
