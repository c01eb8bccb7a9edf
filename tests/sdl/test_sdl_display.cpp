// The window: letterbox mapping, input, focus and keys into the stage, and the pace of ticks.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/display.h"
#include "platform/sdl/letterbox.h"
#include "test_sdl_display_fixture.h"

namespace {

TEST(Letterbox, FitsTheWholeStageAndMapsPixelsBack) {
  struct Case {
    const char* what;
    int w, h;
    SDL_Rect viewport;
    double px, py;    // an output pixel position
    stage::Point at;  // where it falls on the 720 x 1280 stage
  };
  // The smaller of the two ratios sets the scale. For 1920 x 1080 it is 1080 / 1280 = 0.84375, so
  // the width is 607.5, rounded to 608, and the left margin is (1920 - 608) / 2 = 656. Pixel 100
  // then falls at (100 - 656) / 0.84375, about -659: positions in the margins lie outside the
  // stage and are not clamped to its edge.
  const Case cases[] = {
      {"exact", 720, 1280, {0, 0, 720, 1280}, 360, 640, {360, 640}},
      {"half size", 360, 640, {0, 0, 360, 640}, 90, 320, {180, 640}},
      {"tall phone", 1080, 2400, {0, 240, 1080, 1920}, 540, 240, {360, 0}},
      {"tall, in the top margin", 1080, 2400, {0, 240, 1080, 1920}, 0, 90, {0, -100}},
      {"wide desktop", 1920, 1080, {656, 0, 608, 1080}, 960, 540, {360, 640}},
      {"wide, in the left margin", 1920, 1080, {656, 0, 608, 1080}, 100, 0, {-659, 0}},
  };
  for (const Case& c : cases) {
    const sdl::Letterbox box = sdl::Letterbox::fit(c.w, c.h, 720, 1280);
    EXPECT_EQ(box.viewport.x, c.viewport.x) << c.what;
    EXPECT_EQ(box.viewport.y, c.viewport.y) << c.what;
    EXPECT_EQ(box.viewport.w, c.viewport.w) << c.what;
    EXPECT_EQ(box.viewport.h, c.viewport.h) << c.what;
    const stage::Point p = box.toStage(c.px, c.py);
    // The viewport is in whole pixels, so a position can be off by half a pixel, which at scale
    // 0.84375 is 0.59 stage units.
    EXPECT_NEAR(p.x, c.at.x, 0.6) << c.what;
    EXPECT_NEAR(p.y, c.at.y, 0.6) << c.what;
  }
}

// Turns each stage event into one line of text, so a whole sequence of input can be compared in
// order. Points are rounded to whole stage units, which hides the fraction lost when a position is
// turned into window pixels.
struct Log {
  std::vector<std::string> lines;
  void press(stage::Event& e) { point("press", e); }
  void release(stage::Event& e) { point("release", e); }
  void lost() { lines.push_back("lost"); }
  void regained() { lines.push_back("regained"); }
  void down(stage::Event& e) { key("down", e); }
  void up(stage::Event& e) { key("up", e); }
  void point(const char* what, const stage::Event& e) {
    lines.push_back(std::string(what) + " " + std::to_string(std::lround(e.stagePoint.x)) + "," +
                    std::to_string(std::lround(e.stagePoint.y)));
  }
  void key(const char* what, const stage::Event& e) {
    // Indexed by the numeric value of the stage's key, so the order must match that enum, and a
    // new key there needs a name here.
    static const char* const names[] = {"other", "back", "menu"};
    lines.push_back(std::string(what) + " " + names[int(e.key)]);
  }
};

class Window : public ::testing::Test {
 protected:
  Window() : manifest(stage::Manifest::parse(sdltest::kScene, dir.path.string())), stage(manifest) {
    // Must come before the display is made, because SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    dir.write("pink.svg", sdltest::kPinkSvg);
    display = std::make_unique<sdl::SdlDisplay>(manifest, sdltest::fontPath(), true);
    stage.start();
    using stage::EventType;
    stage.on(EventType::Press, stage::handler<&Log::press>(&log));
    // Releases bubble up from the art under the finger to the main clip.
    stage.root().on(EventType::Release, stage::handler<&Log::release>(&log));
    stage.on(EventType::FocusLost, stage::handler<&Log::lost>(&log));
    stage.on(EventType::FocusRegained, stage::handler<&Log::regained>(&log));
    stage.on(EventType::KeyDown, stage::handler<&Log::down>(&log));
    stage.on(EventType::KeyUp, stage::handler<&Log::up>(&log));
  }

  // SDL copies the event into its queue, so a local is enough. It returns 1 only when the event
  // was queued; 0 means a filter dropped it, which fails the test too.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    // Filled in the order of SDL's struct: type, timestamp, window, mouse id, button, state,
    // clicks, padding, x, y. The state stays 0 even for a press, so only the type tells down from
    // up.
    e.button = {type, 0, 0, which, SDL_BUTTON_LEFT, 0, 1, 0, x, y};
    return e;
  }
  // SDL gives finger positions as fractions of the window, not pixels. In the test below 0.5, 0.25
  // arrives as 50,50 and 0.1, 0.7 as 10,140, which fits a stage of 100 by 200 units.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event type(Uint32 t) {
    SDL_Event e{};
    e.type = t;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.key.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    return e;
  }

  // Members are built in this order and the constructor relies on it: the manifest takes the
  // folder's path, and the stage takes the manifest.
  sdltest::TempDir dir;
  stage::Manifest manifest;
  stage::Stage stage;
  std::unique_ptr<sdl::SdlDisplay> display;
  Log log;
};

TEST_F(Window, InputFocusAndKeysReachTheStage) {
  // The windowed stage fills the window, so a window position is the stage point times the scale.
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  const double scale = display->letterbox().scale;
  ASSERT_GT(scale, 0);
  const auto at = [scale](double stageUnits) { return int(std::lround(stageUnits * scale)); };
  // No side margin, so `at` can scale a stage position without adding an offset.
  ASSERT_EQ(display->letterbox().viewport.w, w);
  push(mouse(SDL_MOUSEBUTTONDOWN, at(30), at(150)));
  // SDL marks the mouse events it makes out of touches with this id. The release must be ignored,
  // or a touch would count twice; the expected lines hold only the real one at 70,20.
  push(mouse(SDL_MOUSEBUTTONUP, at(30), at(150), SDL_TOUCH_MOUSEID));
  push(mouse(SDL_MOUSEBUTTONUP, at(70), at(20)));
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is not followed
  push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  push(finger(SDL_FINGERUP, 7, 0.1f, 0.7f));
  // Losing focus and going to the background are both reported here, as are the two ways back, yet
  // the stage must hear a single loss and a single return.
  push(window(SDL_WINDOWEVENT_FOCUS_LOST));
  push(type(SDL_APP_WILLENTERBACKGROUND));
  push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  push(type(SDL_APP_DIDENTERFOREGROUND));
  push(key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK));
  push(key(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK));
  // The application key and the menu key both count as menu, so one is used for the press and the
  // other for the release.
  push(key(SDL_KEYDOWN, SDL_SCANCODE_APPLICATION, SDLK_APPLICATION));
  push(key(SDL_KEYUP, SDL_SCANCODE_MENU, SDLK_MENU));
  push(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a));
  // A single pass handles the whole queue, in the order of the pushes.
  ASSERT_TRUE(display->iterate(stage));
  const std::vector<std::string> want = {
      "press 30,150", "release 70,20", "press 50,50", "release 10,140", "lost",      "regained",
      "down back",    "up back",       "down menu",   "up menu",        "down other"};
  EXPECT_EQ(log.lines, want);

  push(type(SDL_QUIT));
  EXPECT_FALSE(display->iterate(stage));
}

// A resize, a device reset and the full-screen keys: the art is rasterised again for the size the
// picture now has.
TEST_F(Window, TheArtFollowsTheWindowSize) {
  ASSERT_TRUE(display->iterate(stage));
  const double before = display->letterbox().scale;
  EXPECT_EQ(display->artScale(), before);
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  // Doubling both sides keeps the proportions, so the scale doubles exactly and no margin appears.
  SDL_SetWindowSize(display->window(), w * 2, h * 2);
  ASSERT_TRUE(display->iterate(stage));
  EXPECT_DOUBLE_EQ(display->letterbox().scale, 2 * before);
  EXPECT_EQ(display->artScale(), display->letterbox().scale);

  // After a device reset SDL's textures have to be made again, and the art must come back at the
  // size the window has now, not the first one.
  push(type(SDL_RENDER_DEVICE_RESET));
  ASSERT_TRUE(display->iterate(stage));
  EXPECT_EQ(display->artScale(), display->letterbox().scale);

  // SDL's desktop full-screen flag contains this bit as well, so the test holds for either kind of
  // full screen.
  const auto fullScreen = [&] { return (SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN) != 0; };
  EXPECT_FALSE(fullScreen());
  push(key(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11));
  // The release is sent too: if it also toggled, the window would be back out of full screen by
  // the check.
  push(key(SDL_KEYUP, SDL_SCANCODE_F11, SDLK_F11));
  ASSERT_TRUE(display->iterate(stage));
  EXPECT_TRUE(fullScreen());
  SDL_Event altEnter = key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  altEnter.key.keysym.mod = KMOD_LALT;
  push(altEnter);
  ASSERT_TRUE(display->iterate(stage));
  EXPECT_FALSE(fullScreen());
  EXPECT_TRUE(log.lines.empty()) << "the full-screen keys are not the game's";
}

TEST_F(Window, ExitEndsTheLoopWithItsCode) {
  ASSERT_TRUE(display->iterate(stage));
  // The request alone does not stop anything; the next pass reports it by returning false.
  display->exit(3);
  EXPECT_FALSE(display->iterate(stage));
  EXPECT_TRUE(display->exitRequested());
  EXPECT_EQ(display->exitCode(), 3);
}

TEST_F(Window, TicksKeepTheFrameRateAndCatchUpOnlyALittle) {
  display->iterate(stage);
  const std::uint64_t start = stage.tickCount();
  // A stall of half a second owes 12 ticks; only a few run, and the rest are forgiven: the next
  // iteration runs one tick at most (the one that may just have come due).
  SDL_Delay(500);
  display->iterate(stage);
  const std::uint64_t afterStall = stage.tickCount() - start;
  EXPECT_GE(afterStall, 1u);
  EXPECT_LE(afterStall, 4u);
  display->iterate(stage);
  // About eight of the 12 owed ticks did not run. If they were still owed, this pass would run
  // several more instead of one at most.
  EXPECT_LE(stage.tickCount() - start, afterStall + 1);

  // Paced by waitForNext, a second gives 24 ticks.
  const std::uint64_t before = stage.tickCount();
  const Uint64 begin = SDL_GetTicks64();
  while (SDL_GetTicks64() - begin < 1000) {
    display->waitForNext();
    display->iterate(stage);
  }
  EXPECT_NEAR(double(stage.tickCount() - before), 24, 2);

  // Frame rate 0: no ticks at all, however long it waits.
  display->setFrameRate(0);
  const std::uint64_t stopped = stage.tickCount();
  // At 24 ticks a second, 100 ms would owe two ticks, so an unchanged count shows that the pace
  // has really stopped.
  SDL_Delay(100);
  display->iterate(stage);
  EXPECT_EQ(stage.tickCount(), stopped);
}

}  // namespace
