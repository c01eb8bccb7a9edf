// Draw throughput, a tick on home, and whole summon cycles, headless.

#include <benchmark/benchmark.h>

#include "headless_game.h"

namespace {

void BM_DrawSummon(benchmark::State& state) {
  bench::HeadlessGame g;
  for (auto _ : state) {
    g.game.drawSummon();
    benchmark::DoNotOptimize(g.game.gachaget);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawSummon);

void BM_TickOnHome(benchmark::State& state) {
  bench::HeadlessGame g;
  for (int i = 0; i < 48; ++i) g.stage.tick();  // let the entry fade and the ripple settle
  for (auto _ : state) g.stage.tick();
}
BENCHMARK(BM_TickOnHome);

// Press, the 30 ticks to the revealed character (with its save to an in-memory store), dismiss
// and the 6 ticks until the next draw starts by itself.
void BM_SummonCycle(benchmark::State& state) {
  bench::HeadlessGame g;
  const stage::Point button = stage::aimAt(g.stage, "gachabt").point;
  g.stage.press(button);
  for (auto _ : state) {
    while (g.game.gachapart != 4) g.stage.tick();
    g.audio.clear();
    g.stage.press(button);
    while (g.game.gachapart != 2) g.stage.tick();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SummonCycle);

}  // namespace

BENCHMARK_MAIN();
