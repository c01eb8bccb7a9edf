// Long headless runs stay flat: the program's peak resident memory after 100,000 draws against
// after 1,000. Not a timing; the counters are the result (the growth should stay within 1 MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kMostDraws = 100000;

// Runs the program headless through `draws` summons and returns its peak resident set in KB, or -1.
// Every script holds as many commands as the longest (the rest do nothing), so that the program's
// copy of the script weighs the same in every run and only the game's own growth shows.
long peakKilobytes(int draws, const fs::path& dir) {
  const fs::path script = dir / ("draws-" + std::to_string(draws) + ".txt");
  {
    std::ofstream out(script);
    out << "click opening\nticks 40\n";
    for (int i = 0; i < draws; ++i) out << "press gachabt\nticks 40\n";
    for (int i = draws; i < kMostDraws; ++i) out << "ticks 0\nticks 0\n";
    out << "quit\n";
  }
  const std::string data = (dir / ("data-" + std::to_string(draws))).string();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    execl(QUIBBLO_BINARY, QUIBBLO_BINARY, "--headless", "--seed", "1", "--data-dir", data.c_str(),
          "--trace", "/dev/null", "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

void BM_SoakResidentGrowth(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("quibblo-soak-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (auto _ : state) {
    const long first = peakKilobytes(1000, dir);
    const long last = peakKilobytes(kMostDraws, dir);
    if (first < 0 || last < 0) {
      state.SkipWithError("a soak run of the program failed");
      break;
    }
    state.counters["rss_kb_at_1000"] = double(first);
    state.counters["rss_kb_at_100000"] = double(last);
    state.counters["growth_kb"] = double(last - first);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SoakResidentGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
