// The painter's cache of the unchanged bottom of the drawing order must not change a single pixel:
// the real game, painted frame by frame from the opening through two summons and the options
// screen, with the cache and without it, letterboxed into a larger picture.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/harness.h"
#include "platform/sdl/painter.h"
#include "test_sdl_display_fixture.h"

namespace {

// A software-rendered picture of the stage, letterboxed into a larger surface.
struct Canvas {
  Canvas(const stage::Manifest& manifest, bool cache) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 700, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<sdl::StagePainter>(renderer, manifest, sdltest::fontPath(), 0.5);
    painter->setLayerCache(cache);
  }
  ~Canvas() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void paint(const stage::Stage& stage) {
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    painter->paint(stage, {20, 15, 360, 640});
    SDL_RenderPresent(renderer);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<sdl::StagePainter> painter;
};

// The first pixel where the pictures differ, or "".
std::string difference(const SDL_Surface& a, const SDL_Surface& b) {
  for (int y = 0; y < a.h; ++y) {
    const auto* ra = static_cast<const Uint32*>(a.pixels) + y * a.pitch / 4;
    const auto* rb = static_cast<const Uint32*>(b.pixels) + y * b.pitch / 4;
    for (int x = 0; x < a.w; ++x)
      if (ra[x] != rb[x])
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
               std::to_string(ra[x]) + " with the cache, " + std::to_string(rb[x]) + " without";
  }
  return "";
}

}  // namespace

TEST(LayerCache, EveryFrameOfTheGameMatchesAFullRedraw) {
  gametest::Game g;
  Canvas cached(g.stage.manifest(), true), full(g.stage.manifest(), false);
  int frame = 0, fromCache = 0;
  const auto check = [&](const std::string& when) {
    cached.paint(g.stage);
    full.paint(g.stage);
    ++frame;
    if (cached.painter->cachedLayerCount() > 0) ++fromCache;
    const std::string d = difference(*cached.surface, *full.surface);
    ASSERT_EQ(d, "") << "frame " << frame << " (" << when << ")";
  };
  const auto ticks = [&](int n, const std::string& when) {
    for (int i = 0; i < n; ++i) {
      g.ticks(1);
      check(when);
      if (::testing::Test::HasFatalFailure()) return;
    }
  };

  check("boot");
  ticks(10, "opening");
  g.click("opening");
  for (int i = 0; i < 200 && g.game.mapx != 3; ++i) ASSERT_NO_FATAL_FAILURE(ticks(1, "to home"));
  ASSERT_EQ(g.stage.screenLabel(), "home");
  ASSERT_NO_FATAL_FAILURE(ticks(10, "home"));
  EXPECT_GT(cached.painter->cachedLayerCount(), 0u) << "home at rest comes from the cache";
  for (int draw = 1; draw <= 2; ++draw) {
    g.press("gachabt");
    check("summon pressed");
    for (int i = 0; i < 60 && g.game.gachapart != 4; ++i)
      ASSERT_NO_FATAL_FAILURE(ticks(1, "summon " + std::to_string(draw)));
    ASSERT_EQ(g.game.gachapart, 4);
    ASSERT_NO_FATAL_FAILURE(ticks(6, "revealed"));
  }
  // A screen that comes whole, the cache built from its first frame.
  g.click("bottombar.optionsbt");
  ASSERT_NO_FATAL_FAILURE(ticks(3, "options"));
  cached.painter->setScaleMode(SDL_ScaleModeNearest);
  full.painter->setScaleMode(SDL_ScaleModeNearest);
  ASSERT_NO_FATAL_FAILURE(ticks(6, "nearest filtering"));
  EXPECT_GT(fromCache, frame / 2) << "of " << frame << " frames";
}

// Each change to a clip that the cache already holds shows in the next frame.
TEST(LayerCache, AChangeUnderTheCacheShowsAtOnce) {
  sdltest::TempDir dir;
  dir.write("pink.svg", sdltest::kPinkSvg);
  const stage::Manifest manifest = stage::Manifest::parse(sdltest::kScene, dir.path.string());
  const std::vector<std::pair<std::string, std::function<void(stage::Stage&)>>> changes = {
      {"text", [](stage::Stage& s) { s.find("label")->setText("Ho"); }},
      {"hidden", [](stage::Stage& s) { s.find("hidden")->setVisible(false); }},
      {"moved", [](stage::Stage& s) { s.find("ghost")->setPosition(10, 120); }},
      {"raised", [](stage::Stage& s) { s.raiseToTop(*s.find("bar")); }},
  };
  for (const auto& [what, change] : changes) {
    stage::Stage stage(manifest);
    stage.start();
    Canvas cached(manifest, true), full(manifest, false);
    for (int i = 0; i < 5; ++i) cached.paint(stage);
    ASSERT_GT(cached.painter->cachedLayerCount(), 0u) << what;
    change(stage);
    cached.paint(stage);
    full.paint(stage);
    EXPECT_EQ(difference(*cached.surface, *full.surface), "") << what;
  }
}

// A small clip that changes under a veil over the whole stage spoils the cache only where it was
// and where it is now: that part is drawn again, and the frame still comes from the cache.
TEST(LayerCache, ASmallChangeUnderALargeLayerIsMendedWhereItIs) {
  sdltest::TempDir dir;
  dir.write("pink.svg", sdltest::kPinkSvg);
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": { "width": 100, "height": 200, "background": "#ffffff" },
    "main": "main",
    "symbols": {
      "dot": { "elements": [ { "image": { "file": "pink.svg", "x": -5, "y": -5, "w": 10, "h": 10 } } ] },
      "main": { "elements": [
        { "name": "dot", "symbol": "dot", "keys": [ { "frame": 1, "x": 20, "y": 20 } ] },
        { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 100, "h": 200, "fill": "#2040ff80" } } ] }
    }
  })",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  Canvas cached(manifest, true), full(manifest, false);
  for (int i = 0; i < 5; ++i) cached.paint(stage);
  const std::size_t all = cached.painter->cachedLayerCount();
  ASSERT_GT(all, 2u);
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"moved", [&] { stage.find("dot")->setPosition(40, 60); }},
      {"moved back", [&] { stage.find("dot")->setPosition(20, 20); }},
      {"hidden", [&] { stage.find("dot")->setVisible(false); }},
      {"shown", [&] { stage.find("dot")->setVisible(true); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    cached.paint(stage);
    full.paint(stage);
    EXPECT_EQ(difference(*cached.surface, *full.surface), "") << what;
    EXPECT_EQ(cached.painter->cachedLayerCount(), what == "hidden" ? all - 1 : all) << what;
  }
}

// Showing a clip low in the drawing order moves every layer above it along the order but leaves
// their pictures as they were: the cache is mended for it and takes in the settled layers above it
// in the same paint, and hiding it again finds a cache to fall back on; each frame as drawn whole.
TEST(LayerCache, AClipShownLowIsMendedWithTheSettledLayersAboveIt) {
  sdltest::TempDir dir;
  dir.write("pink.svg", sdltest::kPinkSvg);
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": { "width": 100, "height": 200, "background": "#ffffff" },
    "main": "main",
    "symbols": {
      "arrows": { "elements": [
        { "image": { "file": "pink.svg", "x": -5, "y": -5, "w": 10, "h": 10 } },
        { "image": { "file": "pink.svg", "x": 15, "y": -5, "w": 10, "h": 10 } } ] },
      "panel": { "elements": [
        { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 100, "h": 120, "fill": "#ffd03480" } } ] },
      "main": { "elements": [
        { "name": "arrows", "symbol": "arrows", "keys": [ { "frame": 1, "x": 20, "y": 20 } ] },
        { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 100, "h": 200, "fill": "#2040ff80" } },
        { "name": "panel", "symbol": "panel", "keys": [ { "frame": 1, "x": 0, "y": 60 } ] } ] }
    }
  })",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  stage::Clip& arrows = *stage.find("arrows");
  arrows.setVisible(false);
  Canvas cached(manifest, true), full(manifest, false);
  const auto paint = [&](const std::string& when) {
    cached.paint(stage);
    full.paint(stage);
    EXPECT_EQ(difference(*cached.surface, *full.surface), "") << when;
  };
  // The panel slides in and stops: the paint after it stops, it has yet to settle.
  for (int i = 0; i < 5; ++i) {
    stage.find("panel")->setPosition(0, 70 - 2 * i);
    paint("sliding");
  }
  paint("stopped");
  const std::size_t under = cached.painter->cachedLayerCount();
  ASSERT_GT(under, 0u) << "the veil under the panel comes from the cache";

  arrows.setVisible(true);
  paint("arrows shown");
  EXPECT_EQ(cached.painter->cachedLayerCount(), under + 4)
      << "the arrows' two pictures, and the panel's clip and shape";
  paint("arrows shown, next frame");
  EXPECT_EQ(cached.painter->cachedLayerCount(), under + 4);

  arrows.setVisible(false);
  paint("arrows hidden again");
  EXPECT_GE(cached.painter->cachedLayerCount(), under);
  for (int i = 0; i < 3; ++i) paint("arrows hidden, later");
}
