// A page turn on the collection at 720x1280 with SDL's software renderer, one pixel per stage unit
// (a window of the stage's size): the tap on the next page's button, a tick, and the frame painted.
// The account is new, so every slot shows its character's dark outline over the character itself.
//   PageTurn/cold: the painter has drawn only the page before, so the frame rasterises the new
//                  page's pictures itself: a player turning pages as soon as the screen opens
//   PageTurn/warm: all the art prepared, as the background preparation leaves it
//   PrepareAll:    from the first frame until the background preparation has every picture ready,
//                  in the game's slices of 6 ms; while it is shorter than the opening, no player
//                  can turn a page before it is done
// Each reports p50_ms, p99_ms and max_ms; a frame at 24 a second has 41.7 ms.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_timing.h"
#include "headless_game.h"
#include "platform/sdl/error.h"
#include "platform/sdl/painter.h"

namespace {

constexpr int kW = 720, kH = 1280;

std::string fontPath() { return std::string(QUIBBLO_SOURCE_ASSETS) + "/fonts/Comfortaa-Regular.ttf"; }

void tap(stage::Stage& stage, const std::string& path) {
  const stage::Point p = stage::aimAt(stage, path).point;
  stage.press(p);
  stage.release(p);
}

// A game on the collection once its fade has played out.
std::unique_ptr<bench::HeadlessGame> collectionGame() {
  auto g = std::make_unique<bench::HeadlessGame>();
  for (int i = 0; i < 48; ++i) g->stage.tick();
  tap(g->stage, "bottombar.collectionbt");
  for (int i = 0; i < 24; ++i) g->stage.tick();
  return g;
}

// A stage-sized surface drawn by SDL's software renderer.
class Canvas {
 public:
  Canvas() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~Canvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Renderer* renderer() const { return renderer_; }
  std::unique_ptr<sdl::StagePainter> painter() const {
    return std::make_unique<sdl::StagePainter>(renderer_, bench::shippedAssets().manifest, fontPath(), 1.0);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Turns to the page after the current one and paints the frame.
void turnPage(bench::HeadlessGame& g, sdl::StagePainter& painter, const Canvas& canvas) {
  const int next = int(g.game.unitpage % game::kRarities) + 1;
  tap(g.stage, "eggbottom.starbt" + std::to_string(next));
  g.stage.tick();
  SDL_RenderClear(canvas.renderer());
  painter.paint(g.stage, {0, 0, kW, kH});
}

// Times `then` once per iteration on a new painter that has drawn the screen once.
template <class Then>
void timeOnNewPainters(benchmark::State& state, bench::HeadlessGame& g, const Canvas& canvas, Then&& then) {
  std::vector<double> ms;
  try {
    for (auto _ : state) {
      state.PauseTiming();
      auto painter = canvas.painter();
      painter->paint(g.stage, {0, 0, kW, kH});
      state.ResumeTiming();
      const auto start = bench::Clock::now();
      then(*painter);
      ms.push_back(bench::msSince(start));
    }
  } catch (const sdl::SdlError& e) {
    state.SkipWithError(e.what());
    return;
  }
  bench::reportPercentiles(state, ms, false);
}

void BM_PageTurnCold(benchmark::State& state) {
  auto g = collectionGame();
  Canvas canvas;
  timeOnNewPainters(state, *g, canvas, [&](sdl::StagePainter& painter) { turnPage(*g, painter, canvas); });
}
BENCHMARK(BM_PageTurnCold)->Name("PageTurn/cold")->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_PageTurnWarm(benchmark::State& state) {
  auto g = collectionGame();
  Canvas canvas;
  std::unique_ptr<sdl::StagePainter> painter;
  try {
    painter = canvas.painter();
    while (!painter->prepareSome(1000)) {
    }
    painter->paint(g->stage, {0, 0, kW, kH});
    bench::timeFrames(state, [&] { turnPage(*g, *painter, canvas); });
  } catch (const sdl::SdlError& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_PageTurnWarm)->Name("PageTurn/warm")->Iterations(600)->Unit(benchmark::kMillisecond);

// How long the background preparation takes to have every picture ready, from the first frame.
void BM_PrepareAll(benchmark::State& state) {
  auto g = collectionGame();
  Canvas canvas;
  timeOnNewPainters(state, *g, canvas, [](sdl::StagePainter& painter) {
    while (!painter.prepareSome(6)) {
    }
  });
}
BENCHMARK(BM_PrepareAll)->Name("PrepareAll")->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
