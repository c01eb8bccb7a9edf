// Creating every sound of the game at start: the time until all are decoded, and the memory the
// decoded sounds take. QUIBBLO_ASSETS points it at another assets folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_audio.h"

namespace {

// Counts warnings instead of throwing, so one bad sound does not end the measurement.
struct QuietLog : platform::Log {
  void debug(std::string_view) override {}
  void warn(std::string_view) override { ++warnings; }
  int warnings = 0;
};

std::string assetsDir() {
  const char* chosen = std::getenv("QUIBBLO_ASSETS");
  return chosen != nullptr ? chosen : QUIBBLO_SOURCE_ASSETS;
}

// (id, asset) of every row of sounds.tsv.
std::vector<std::pair<std::string, std::string>> soundList(const std::string& assets) {
  // Keeps the file's order and ignores columns after the second; a row without a tab gets an empty
  // asset.
  std::vector<std::pair<std::string, std::string>> sounds;
  std::ifstream in(assets + "/sounds.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string id, asset;
    std::getline(row, id, '\t');
    std::getline(row, asset, '\t');
    // Drops blank ids and the header row, whose first column reads "id".
    if (!id.empty() && id != "id") sounds.emplace_back(id, asset);
  }
  return sounds;
}

void BM_CreateAllSounds(benchmark::State& state) {
  // The final 0 leaves a driver already set in the environment alone; this must precede opening
  // the audio.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string assets = assetsDir();
  const auto sounds = soundList(assets);
  if (sounds.empty()) {
    state.SkipWithError(("no sounds listed in " + assets + "/sounds.tsv").c_str());
    return;
  }
  QuietLog log;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Opening the audio device stays outside the measured time.
    state.PauseTiming();
    std::string error;
    auto audio = sdl::SdlAudio::open(assets + "/sounds", log, error);
    if (!audio) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.ResumeTiming();
    for (const auto& [id, asset] : sounds) audio->createSound(id, asset);
    // Part of the timed section, so the figure includes decoding still pending after the last
    // createSound.
    audio->finishLoading();
    state.PauseTiming();
    bytes = audio->decodedBytes();
    // Closes this iteration's audio while the clock is paused and before the next one opens.
    audio.reset();
    state.ResumeTiming();
  }
  state.counters["sounds"] = static_cast<double>(sounds.size());
  state.counters["decoded_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  // The log spans all iterations, so the total is averaged: 6 warnings over 3 iterations give 2.
  state.counters["failed"] = log.warnings / static_cast<double>(state.iterations());
}
// Wall-clock time is used because the main thread's CPU time would omit waiting and work done on
// other threads.
BENCHMARK(BM_CreateAllSounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
