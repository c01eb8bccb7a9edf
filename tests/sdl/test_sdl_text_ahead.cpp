// Text laid out ahead on a background thread, with fonts of its own, must be the text a frame lays
// out itself, pixel for pixel: every text of the game's manifest, and fields that shrink or wrap
// their text, whatever the thread has done when a text is asked for; and a screen drawn with its
// text prepared ahead is the screen drawn without.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/harness.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/text_ahead.h"
#include "platform/sdl/text_layout.h"
#include "test_sdl_display_fixture.h"

namespace {

using sdl::TextAhead;

// SDL_ttf started for the test's lifetime.
struct Ttf {
  Ttf() { EXPECT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  ~Ttf() { TTF_Quit(); }
};

stage::Primitive field(double w, double h, double size, bool bold, stage::TextAlign align) {
  stage::Primitive p;
  p.kind = stage::PrimitiveKind::Text;
  p.box = {0, 0, w, h};
  p.fontSize = size;
  p.bold = bold;
  p.align = align;
  return p;
}

// Every text field of the shipped manifest, and a few that take every way of laying out.
std::vector<TextAhead::Job> texts() {
  using stage::TextAlign;
  std::vector<TextAhead::Job> jobs = {
      {"A name far too long for its narrow field", field(120, 30, 28, true, TextAlign::Center)},
      {"Two lines\nof text", field(300, 90, 24, false, TextAlign::Right)},
      {"A quote that wraps at the width of its box and shrinks until it fits in three lines",
       field(260, 80, 30, false, TextAlign::Left)},
      {"Level 120", field(220, 38, 28, true, TextAlign::Center)},
  };
  for (const auto& [name, symbol] : gametest::shippedManifest().symbols())
    for (const stage::Element& e : symbol->elements)
      if (!e.symbol && e.primitive.kind == stage::PrimitiveKind::Text && !e.primitive.text.empty())
        jobs.push_back({e.primitive.text, e.primitive});
  return jobs;
}

// "" when the surfaces hold the same picture, else where they first differ.
std::string difference(const SDL_Surface* a, const SDL_Surface* b) {
  if (!a || !b) return a == b ? "" : "one of them is missing";
  if (a->w != b->w || a->h != b->h) return "sizes differ";
  if (a->format->format != b->format->format) return "formats differ";
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0)
      return "row " + std::to_string(y);
  return "";
}

TEST(TextAhead, EachTextIsTheOneLaidOutHereWhoeverLaidItOut) {
  Ttf ttf;
  const auto fonts = sdl::FontFiles::read(sdltest::fontPath());
  const std::vector<TextAhead::Job> jobs = texts();
  ASSERT_GT(jobs.size(), 100u) << "the manifest's texts";
  for (const double scale : {1.0, 0.5}) {
    sdl::TextLayout here(fonts, scale);
    TextAhead ahead(jobs, fonts, scale);
    ahead.start();
    // Half of them as the thread finishes them, the rest at once from the back, so that some
    // are asked for while the thread works on them or before it begins them.
    std::vector<bool> taken(jobs.size());
    std::size_t fromThread = 0;
    while (fromThread < jobs.size() / 2) {
      const std::optional<std::size_t> done = ahead.finished();
      if (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::optional<SDL_Surface*> surface = ahead.take(*done);
      ASSERT_TRUE(surface.has_value()) << "finished but not laid out: " << jobs[*done].text;
      SDL_Surface* own = here.layOut(jobs[*done].text, jobs[*done].field);
      EXPECT_EQ(difference(*surface, own), "") << jobs[*done].text << " at scale " << scale;
      SDL_FreeSurface(*surface);
      SDL_FreeSurface(own);
      taken[*done] = true;
      ++fromThread;
    }
    for (std::size_t job = jobs.size(); job-- > 0;) {
      if (taken[job]) {
        EXPECT_THROW(ahead.take(job), std::logic_error) << "taken twice: " << jobs[job].text;
        continue;
      }
      const std::optional<SDL_Surface*> surface = ahead.take(job);
      SDL_Surface* own = here.layOut(jobs[job].text, jobs[job].field);
      if (surface) {
        EXPECT_EQ(difference(*surface, own), "") << jobs[job].text << " at scale " << scale;
        SDL_FreeSurface(*surface);
      }
      ASSERT_NE(own, nullptr) << jobs[job].text;
      SDL_FreeSurface(own);
    }
    EXPECT_EQ(ahead.finished(), std::nullopt);
  }
}

TEST(TextAhead, LetGoOfWhileItsThreadWorksFreesWhatItMade) {
  Ttf ttf;
  const auto fonts = sdl::FontFiles::read(sdltest::fontPath());
  for (int wait : {0, 2, 20}) {
    TextAhead ahead(texts(), fonts, 1.0);
    ahead.start();
    ahead.start();  // a second start changes nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
}

// A software-rendered picture of the game's stage.
struct Canvas {
  explicit Canvas(const stage::Manifest& manifest) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<sdl::StagePainter>(renderer, manifest, sdltest::fontPath(), 0.5);
  }
  ~Canvas() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void paint(const stage::Stage& stage) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    painter->paint(stage, {0, 0, 360, 640});
    SDL_RenderPresent(renderer);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<sdl::StagePainter> painter;
};

TEST(TextAhead, AScreenDrawnWithItsTextPreparedAheadIsTheScreenDrawnWithout) {
  gametest::Game g;
  ASSERT_NO_FATAL_FAILURE(g.toHome());
  Canvas ahead(g.stage.manifest()), onTheFrame(g.stage.manifest());
  ahead.paint(g.stage);
  onTheFrame.paint(g.stage);
  // Everything prepared behind, the manifest's texts among it, before the screens with most text.
  while (!ahead.painter->prepareSome(50)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The options, the hidden unlock, and the soundboard it opens.
  const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
      {{"bottombar.optionsbt"}, "options"},
      {{"secretbt1", "secretbt1", "secretbt2", "secretbt2"}, ""},
      {{"cheatx.yesbt"}, ""},
      {{"bottombar.optionsbt"}, "options"},
      {{"soundboardbt"}, "soundboard"},
  };
  for (const auto& [clicks, screen] : steps) {
    for (const std::string& clip : clicks) g.click(clip);
    g.ticks(3);
    ahead.paint(g.stage);
    onTheFrame.paint(g.stage);
    EXPECT_EQ(difference(ahead.surface, onTheFrame.surface), "") << clicks.front();
    if (!screen.empty()) {
      EXPECT_EQ(g.stage.screenLabel(), screen) << clicks.front();
    }
  }
}

}  // namespace
