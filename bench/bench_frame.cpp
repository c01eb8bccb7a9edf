// One frame on home at 720x1280 with the shipped art: a tick of the game, then the picture painted.
// Each reports the median and the 99th percentile of one frame (p50_ms, p99_ms; the tick in us);
// the budget of a frame at 24 a second is 41.7 ms.
//   HomeTick:        the tick alone
//   HomeFrame/soft:  tick + SDL's software renderer, as screenshots draw (one pixel per unit)
//   HomeFrame/window: tick + the renderer SDL picks for a hidden 720x1280 window, waited for and
//                    presented (the label names the video driver and renderer); skipped
//                    when no video driver can open one (set SDL_VIDEODRIVER, or run under an X server)

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_timing.h"
#include "headless_game.h"
#include "hidden_window.h"
#include "platform/sdl/error.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/screenshot.h"

namespace {

using bench::timeFrames;

std::string fontPath() { return std::string(QUIBBLO_SOURCE_ASSETS) + "/fonts/Comfortaa-Regular.ttf"; }

// A game on home once the closing transition of the opening has played out.
std::unique_ptr<bench::HeadlessGame> homeGame() {
  auto g = std::make_unique<bench::HeadlessGame>();
  for (int i = 0; i < 48; ++i) g->stage.tick();
  return g;
}

void BM_HomeTick(benchmark::State& state) {
  auto g = homeGame();
  timeFrames(state, [&] { g->stage.tick(); }, true);
}
BENCHMARK(BM_HomeTick)->Name("HomeTick")->Iterations(20000);

void BM_HomeFrameSoftware(benchmark::State& state) {
  auto g = homeGame();
  std::unique_ptr<sdl::Screenshotter> shots;
  try {
    shots = std::make_unique<sdl::Screenshotter>(bench::shippedAssets().manifest, fontPath());
  } catch (const sdl::SdlError& e) {
    state.SkipWithError(e.what());
    return;
  }
  timeFrames(state, [&] {
    g->stage.tick();
    benchmark::DoNotOptimize(shots->render(g->stage).pixels);
  });
}
BENCHMARK(BM_HomeFrameSoftware)->Name("HomeFrame/soft")->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_HomeFrameWindow(benchmark::State& state) {
  auto g = homeGame();
  bench::HiddenWindow window;
  std::string error;
  if (!window.open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::unique_ptr<sdl::StagePainter> painter;
  try {
    painter = std::make_unique<sdl::StagePainter>(window.renderer(), bench::shippedAssets().manifest,
                                                  fontPath(), 1.0);
  } catch (const sdl::SdlError& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.SetLabel(window.name());
  timeFrames(state, [&] {
    g->stage.tick();
    SDL_SetRenderDrawColor(window.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(window.renderer());
    painter->paint(g->stage, {0, 0, 720, 1280});
    window.presentWaited();
  });
}
BENCHMARK(BM_HomeFrameWindow)->Name("HomeFrame/window")->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
