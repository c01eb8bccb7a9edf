// Frame times over a whole scripted play-through, painted in a hidden window, next to the floor of
// that renderer measured in the same run: one full-stage texture copy and present.
//
// The play-through: home, twenty summons that between them bring every rarity (the seed is chosen
// so), each reveal looked at for a second; the collection's six pages and a character's detail;
// the options screen with a switch turned off and on; the hidden unlock and the soundboard with a
// voice and its pages. A frame is one pass of the game's loop at one tick: the input of that
// moment, the tick, the picture painted when it changed (waited for and presented), and, while
// art remains unprepared, the few milliseconds of preparing it that the loop spends after a draw
// (as the game's window does: fewer after a costly frame).
// Ticks whose picture did not change cost microseconds and are counted apart.
//
// Counters (milliseconds): p50_ms, p99_ms, max_ms of the drawn frames, floor_p50_ms, floor_p99_ms,
// and p99_x_floor = p99_ms / floor_p99_ms (aim: 3 at most). QUIBBLO_FRAME_TIMES=FILE writes every
// frame as CSV (series,index,scene,ms) for the performance report's chart. Skipped when no video
// driver can open a window.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless_game.h"
#include "hidden_window.h"
#include "platform/sdl/display.h"
#include "platform/sdl/error.h"
#include "platform/sdl/painter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSummons = 20;
constexpr int kFloorFrames = 240;      // before the play-through and again after it
constexpr int kSeedsToTry = 500;

struct FrameTime {
  std::string scene;
  double ms;
};

// What the frame shows, for the chart: the screen, and on home whether a summon is under way.
std::string sceneOf(const game::GameState& g) {
  switch (g.mapx) {
    case 3: return g.gachapart == 1 ? "home" : "summon";
    case 4: return "collection";
    case 5: return "options";
    case 6: return "soundboard";
    default: return "opening";
  }
}

class RarityTally final : public game::GameObserver {
 public:
  void drawn(const game::GameState& g) override { seen[std::size_t(g.gachararity - 1)] = true; }
  void screenEntered(std::string_view, game::Int) override {}
  bool all() const { return std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }); }
  std::array<bool, 6> seen{};
};

// Drives the game through the play-through; `frame(input)` runs one pass of the loop.
class PlayThrough {
 public:
  using Frame = std::function<void(const std::function<void()>& input)>;
  PlayThrough(bench::HeadlessGame& g, Frame frame) : g_(g), frame_(std::move(frame)) {}

  void run() {
    ticks(48);
    click("gachabt");
    for (int summon = 1; summon <= kSummons; ++summon) {
      untilRevealed();
      ticks(24);
      if (summon < kSummons) click("gachabt");  // dismisses; the next draw starts by itself
    }
    click("bottombar.collectionbt");
    ticks(24);
    for (int page = 1; page <= 6; ++page) {
      click("eggbottom.starbt" + std::to_string(page));
      ticks(24);
    }
    click("u1.bt");
    ticks(24);
    click("showunit.closebt");
    ticks(24);
    click("bottombar.optionsbt");
    ticks(24);
    for (int i = 0; i < 2; ++i) {
      click("bgmbt");
      ticks(12);
    }
    for (const char* secret : {"secretbt1", "secretbt1", "secretbt2", "secretbt2"}) click(secret);
    ticks(12);
    click("cheatx.yesbt");
    ticks(24);
    click("bottombar.optionsbt");
    ticks(24);
    click("soundboardbt");
    ticks(24);
    if (g_.game.mapx == 6) {
      click("voicebt1");
      ticks(48);
      click("rightbt");
      ticks(24);
      click("leftbt");
      ticks(24);
    } else {
      missed_.push_back("the soundboard did not open");
    }
  }
  const std::vector<std::string>& missed() const { return missed_; }

 private:
  void ticks(int n) {
    for (int i = 0; i < n; ++i) frame_({});
  }
  void untilRevealed() {
    for (int i = 0; i < 240 && g_.game.gachapart != 4; ++i) frame_({});
    if (g_.game.gachapart != 4) missed_.push_back("a summon did not reach its reveal");
  }
  // Press and release at the centre of an element, at the start of the next pass.
  void click(const std::string& path) {
    const stage::Clip* clip = g_.stage.find(path);
    if (!clip) {
      missed_.push_back("no " + path + " on " + sceneOf(g_.game));
      return;
    }
    const stage::Rect b = g_.stage.worldBounds(*clip);
    const stage::Point p{b.x + b.w / 2, b.y + b.h / 2};
    frame_([this, p] {
      g_.stage.press(p);
      g_.stage.release(p);
    });
  }

  bench::HeadlessGame& g_;
  Frame frame_;
  std::vector<std::string> missed_;
};

// The first seed whose twenty summons bring every rarity, found by playing through headless.
std::optional<std::uint64_t> seedWithEveryRarity() {
  for (std::uint64_t seed = 1; seed <= kSeedsToTry; ++seed) {
    bench::HeadlessGame g(nullptr, seed);
    RarityTally tally;
    g.game.setObserver(&tally);
    PlayThrough(g, [&g](const std::function<void()>& input) {
      if (input) input();
      g.stage.tick();
    }).run();
    if (tally.all()) return seed;
  }
  return std::nullopt;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))];
}

void BM_PlayThrough(benchmark::State& state) {
  bench::HiddenWindow window;
  std::string error;
  if (!window.open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string fontPath = std::string(QUIBBLO_SOURCE_ASSETS) + "/fonts/Comfortaa-Regular.ttf";
  SDL_Renderer* renderer = window.renderer();
  const SDL_Rect stageRect{0, 0, 720, 1280};

  // The floor: a texture the size of the stage, copied whole and presented.
  SDL_Texture* full = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 720, 1280);
  std::vector<Uint32> pixels(720 * 1280);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | Uint32(i * 2654435761u >> 8);
  SDL_UpdateTexture(full, nullptr, pixels.data(), 720 * 4);
  std::vector<double> floorMs;
  auto timeFloor = [&] {
    for (int i = 0; i < kFloorFrames; ++i) {
      const auto start = Clock::now();
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, full, nullptr, &stageRect);
      window.presentWaited();
      floorMs.push_back(msSince(start));
    }
  };

  const std::optional<std::uint64_t> found = seedWithEveryRarity();
  const std::uint64_t seed = found.value_or(1);
  std::vector<FrameTime> frames;
  int quietTicks = 0;
  std::vector<std::string> missed;
  for (auto _ : state) {
    timeFloor();
    bench::HeadlessGame g(nullptr, seed);
    std::unique_ptr<sdl::StagePainter> painter;
    try {
      painter = std::make_unique<sdl::StagePainter>(renderer, bench::shippedAssets().manifest, fontPath, 1.0);
      painter->setStandIns(true);  // as the game's window has it
      painter->setPrefetch(true);
    } catch (const sdl::SdlError& e) {
      state.SkipWithError(e.what());
      return;
    }
    std::uint64_t drawnVersion = ~std::uint64_t{0};
    bool artReady = false;
    const auto playStart = Clock::now();
    PlayThrough play(g, [&](const std::function<void()>& input) {
      const auto start = Clock::now();
      if (input) input();
      g.stage.tick();
      const bool changed = g.stage.displayVersion() != drawnVersion || painter->upgradesReady();
      if (changed) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        painter->paint(g.stage, stageRect);
        window.presentWaited();
        drawnVersion = g.stage.displayVersion();
        if (!artReady || painter->prefetching()) artReady = painter->prepareSome(sdl::SdlDisplay::prepareBudgetMs(msSince(start)));
        frames.push_back({sceneOf(g.game), msSince(start)});
      } else {
        if (!artReady || painter->prefetching()) artReady = painter->prepareSome(sdl::SdlDisplay::prepareBudgetMs(msSince(start)));
        ++quietTicks;
      }
    });
    play.run();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - playStart).count());
    missed = play.missed();
    timeFloor();
  }
  SDL_DestroyTexture(full);

  std::vector<double> ms;
  for (const FrameTime& f : frames) ms.push_back(f.ms);
  const double floorP99 = percentile(floorMs, 0.99);
  state.counters["frames"] = double(frames.size());
  state.counters["quiet_ticks"] = quietTicks;
  state.counters["seed"] = double(seed);
  state.counters["p50_ms"] = percentile(ms, 0.50);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  state.counters["floor_p50_ms"] = percentile(floorMs, 0.50);
  state.counters["floor_p99_ms"] = floorP99;
  state.counters["p99_x_floor"] = floorP99 > 0 ? percentile(ms, 0.99) / floorP99 : 0;
  std::string label = window.name();
  if (!found) label += "; no seed up to " + std::to_string(kSeedsToTry) + " brings every rarity";
  for (const std::string& m : missed) label += "; " + m;
  state.SetLabel(label);

  if (const char* path = std::getenv("QUIBBLO_FRAME_TIMES"); path && *path) {
    std::ofstream csv(path);
    csv << "series,index,scene,ms\n";
    for (std::size_t i = 0; i < frames.size(); ++i) csv << "play," << i + 1 << ',' << frames[i].scene << ',' << frames[i].ms << '\n';
    for (std::size_t i = 0; i < floorMs.size(); ++i) csv << "floor," << i + 1 << ",floor," << floorMs[i] << '\n';
  }
}
BENCHMARK(BM_PlayThrough)->Name("PlayThrough/window")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
