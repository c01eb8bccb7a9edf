#pragma once
// Frame times as percentiles: the counters p50, p99 and max of the frames a benchmark timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counters p50_<unit>, p99_<unit>, max_<unit> of the times, given in milliseconds.
inline void reportPercentiles(benchmark::State& state, std::vector<double>& ms, bool micro) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const double scale = micro ? 1000 : 1;
  const std::string unit = micro ? "_us" : "_ms";
  auto at = [&](double q) { return scale * ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
  state.counters["p50" + unit] = at(0.50);
  state.counters["p99" + unit] = at(0.99);
  state.counters["max" + unit] = scale * ms.back();
}

// Times `frame` once per iteration.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame, bool micro = false) {
  std::vector<double> ms;
  ms.reserve(std::size_t(state.max_iterations));
  for (auto _ : state) {
    const auto start = Clock::now();
    frame();
    ms.push_back(msSince(start));
  }
  reportPercentiles(state, ms, micro);
}

}  // namespace bench
