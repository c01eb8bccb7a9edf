#include "app/session.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <utility>

#include "app/run_log.h"
#include "app/save_files.h"
#include "app/trace.h"
#include "app/wired_game.h"
#include "platform/sdl/display.h"
#include "platform/sdl/error.h"
#include "platform/sdl/house_ad_window.h"
#include "platform/sdl/page_files.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/seeded_random.h"
#include "platform/sqlite/sqlite_storage.h"
#include "platform/threads.h"
#include "stage/aim.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page shows its end once the game is over.
EM_JS(void, quibbloPageExited, (int code), { if (Module.quibbloExited) Module.quibbloExited(code); });
// The first frame is up: the page drops its loading note.
EM_JS(void, quibbloPageShown, (), { if (Module.quibbloShown) Module.quibbloShown(); });
// Everything that comes after the start is in: the page may keep its offline copy now, without
// its downloads competing with the game's.
EM_JS(void, quibbloPageLoaded, (), { if (Module.quibbloLoaded) Module.quibbloLoaded(); });
#endif

namespace app {

std::string resolveDataDir(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (const char* env = std::getenv("QUIBBLO_DATA_DIR"); env && *env) return env;
  if (char* pref = SDL_GetPrefPath("quibblo", "quibblo")) {
    std::string dir = pref;
    SDL_free(pref);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/quibblo";
}

namespace {

using platform::kThreads;
constexpr double kDecodeSliceMs = 6;  // per pass, where sounds decode between frames

class TraceObserver final : public game::GameObserver {
 public:
  explicit TraceObserver(Trace& trace) : trace_(trace) {}
  void drawn(const game::GameState& g) override { trace_.draw(g); }
  void screenEntered(std::string_view label, game::Int mapx) override { trace_.screen(label, mapx); }

 private:
  Trace& trace_;
};

}  // namespace

struct Session::Impl {
  Impl(const Options& o, const Assets& a, std::ostream* traceOut)
      : options(o),
        assets(a),
        trace(traceOut, [this] { return wired ? wired->stage.tickCount() : 0; }),
        log(trace, false),
        observer(trace),
        storage(resolveDataDir(o), log),
        fontPath(a.dir + "/fonts/Comfortaa-Regular.ttf") {}

  bool openBackends(std::string& error);
  void startGame();
  bool execute(const Command& c, const std::string& scriptName, std::string& error);
  int runHeadless(const std::vector<Command>& script, const std::string& scriptName);
  int runWindowed(const std::vector<Command>& script, const std::string& scriptName);
  std::optional<int> windowedPass();
  int finish(int code);
  bool screenshot(const std::string& path, std::string& error);
  struct Loop {
    const std::vector<Command>* script = nullptr;
    const std::string* scriptName = nullptr;
    std::size_t next = 0;
    std::uint64_t waitUntilTick = 0;
    bool firstPass = true;
    bool soundsLoaded = false;
    std::function<void()> afterFirstFrame;
  } loop;
  bool exitRequested() const { return display ? display->exitRequested() : wired->device.exitRequested(); }
  int exitCode() const { return display ? display->exitCode() : wired->device.exitCode(); }

  const Options& options;
  const Assets& assets;
  Trace trace;
  RunLog log;
  TraceObserver observer;
  platform::SqliteStorage storage;
#ifdef __EMSCRIPTEN__
  sdl::PageFiles pageFiles;  // the sounds, fetched by the page after the first frame
  sdl::FileArrivals* lateFiles = &pageFiles;
#else
  sdl::FileArrivals* lateFiles = nullptr;
#endif
  std::unique_ptr<sdl::SdlAudio> sdlAudio;
  std::unique_ptr<sdl::SdlDisplay> display;
  std::unique_ptr<sdl::Screenshotter> screenshotter;
  std::unique_ptr<sdl::HouseAdWindow> houseAd;
  std::unique_ptr<WiredGame> wired;
  std::string fontPath;
  std::set<std::string> artFaults;
};

// Without a window the game plays on the headless backends; with one, on its screen and sound
// device, and the demo service's house ad shows over the game. The trace hears every sound and ad.
bool Session::Impl::openBackends(std::string& error) {
  if (!options.headless) {
    try {
#ifdef __EMSCRIPTEN__
      // In a browser the opening's art takes most of the start to rasterise: its pixels are kept
      // for the next start, in a folder the page keeps in the browser's storage.
      const std::string keptPictures = "/kept-pictures";
#else
      const std::string keptPictures;
#endif
      display = std::make_unique<sdl::SdlDisplay>(assets.manifest, fontPath, options.windowed, keptPictures);
      if (options.ads != AdsMode::None)
        houseAd = std::make_unique<sdl::HouseAdWindow>(*display, assets.manifest, fontPath);
    } catch (const sdl::SdlError& e) {
      error = e.what();
      return false;
    }
    std::string audioError;
    sdlAudio = sdl::SdlAudio::open(assets.dir + "/sounds", log, audioError, lateFiles);
    if (!sdlAudio) log.warn("no sound: " + audioError);
  }
  WiringOptions w;
  w.storage = &storage;
  w.seed = options.seed ? *options.seed : platform::SeededRandom::seedFromSystem();
  w.log = &log;
  w.ads = options.ads;
  w.houseAd = houseAd.get();
  w.device = display.get();
  w.audio = sdlAudio.get();
  w.keepSoundOps = false;  // the trace gets every operation as it happens
  w.onSound = [this](const platform::SoundOp& op) { trace.sound(op); };
  w.onAd = [this](const platform::AdOp& op) { trace.ad(op); };
  w.observer = &observer;
#ifdef NDEBUG
  // A player's game goes on past art it does not find, and says so once; test and debug builds
  // stop at once with the path.
  w.onArtFault = [this](const std::string& message) {
    if (artFaults.insert(message).second) log.warn("art: " + message);
  };
#endif
  wired = std::make_unique<WiredGame>(assets, w);
  return true;
}

void Session::Impl::startGame() {
  trace.screen("", 1);
  wired->boot();
}

bool Session::Impl::screenshot(const std::string& path, std::string& error) {
  stage::Stage& stage = wired->stage;
  if (display) return display->screenshot(stage, path, error);
  try {
    if (!screenshotter) screenshotter = std::make_unique<sdl::Screenshotter>(assets.manifest, fontPath);
  } catch (const sdl::SdlError& e) {
    error = e.what();
    return false;
  }
  return screenshotter->save(stage, path, error);
}

// Runs one script command; input goes to the centre of the named element, through hit testing.
bool Session::Impl::execute(const Command& c, const std::string& scriptName, std::string& error) {
  stage::Stage& stage = wired->stage;
  auto where = [&] { return scriptName + ":" + std::to_string(c.line) + ": "; };
  auto centre = [&](stage::Point& p) {
    const stage::Aim aim = stage::aimAt(stage, c.argument);
    if (!aim.fault.empty()) {
      error = where() + aim.fault;
      return false;
    }
    if (!aim.note.empty()) std::cerr << "quibblo: " << where() << aim.note << '\n';
    p = aim.point;
    return true;
  };
  stage::Point p;
  switch (c.kind) {
    case Command::Kind::Ticks:
      for (long i = 0; i < c.count && !exitRequested(); ++i) wired->tick();
      return true;
    case Command::Kind::Press:
      if (!centre(p)) return false;
      stage.press(p);
      return true;
    case Command::Kind::Release:
      if (!centre(p)) return false;
      stage.release(p);
      return true;
    case Command::Kind::Click:
      if (!centre(p)) return false;
      stage.press(p);
      if (!exitRequested()) stage.release(p);
      return true;
    case Command::Kind::Tap:
      stage.press({c.x, c.y});
      if (!exitRequested()) stage.release({c.x, c.y});
      return true;
    case Command::Kind::FocusLost: stage.focusLost(); return true;
    case Command::Kind::FocusRegained: stage.focusRegained(); return true;
    case Command::Kind::AdFail: wired->ads.reportFailure(); return true;
    case Command::Kind::Key:
      stage.key(c.argument == "back" ? stage::KeyCode::Back
                : c.argument == "menu" ? stage::KeyCode::Menu
                                       : stage::KeyCode::Other,
                c.down);
      return true;
    case Command::Kind::State: trace.state(wired->game); return true;
    case Command::Kind::Tree: trace.tree(stage); return true;
    case Command::Kind::Screenshot:
      if (isSaveFile(c.argument, resolveDataDir(options))) {
        error = where() + saveFileRefusal("screenshot", c.argument);
        return false;
      }
      if (screenshot(c.argument, error)) return true;
      error = where() + error;
      return false;
    case Command::Kind::Quit: return true;
  }
  return true;
}

Session::Session(const Options& options, const Assets& assets, std::ostream* traceOut)
    : impl_(std::make_unique<Impl>(options, assets, traceOut)) {}

Session::~Session() = default;

void Session::afterFirstFrame(std::function<void()> work) {
  impl_->loop.afterFirstFrame = std::move(work);
}

int Session::run(const std::vector<Command>& script, const std::string& scriptName) {
  Impl& s = *impl_;
  std::string error;
  if (!s.storage.claim(error) || !s.openBackends(error)) {
    std::cerr << "quibblo: " << error << '\n';
    return 2;
  }
  s.startGame();
  if (!s.display) {
    if (s.loop.afterFirstFrame) std::exchange(s.loop.afterFirstFrame, nullptr)();
    return s.runHeadless(script, scriptName);
  }
  // Art that passed the start-up checks but cannot be drawn later (out of memory) ends the run.
  try {
    return s.runWindowed(script, scriptName);
  } catch (const sdl::SdlError& e) {
    std::cerr << "quibblo: " << e.what() << '\n';
    return s.finish(2);
  }
}

// A trace that could not be written is a failed run, whatever the script did.
int Session::Impl::finish(int code) {
  trace.exit(code);
  if (trace.writeError().empty()) return code;
  const std::string where = options.trace == "-" ? "to standard output" : options.trace;
  std::cerr << "quibblo: cannot write the trace " << where << ": " << trace.writeError() << '\n';
  return 2;
}

int Session::Impl::runHeadless(const std::vector<Command>& script, const std::string& scriptName) {
  std::string error;
  for (std::size_t next = 0; next < script.size() && !exitRequested(); ++next) {
    if (script[next].kind == Command::Kind::Quit || !trace.writeError().empty()) return finish(0);
    if (!execute(script[next], scriptName, error)) {
      std::cerr << "quibblo: " << error << '\n';
      return finish(2);
    }
  }
  return finish(exitRequested() ? exitCode() : 0);
}

// With a window, time is real: a script's ticks wait for the loop to run them. The loop is one
// pass after another; a browser calls the pass once per animation frame, so nothing in it blocks.
int Session::Impl::runWindowed(const std::vector<Command>& script, const std::string& scriptName) {
  loop.script = &script;
  loop.scriptName = &scriptName;
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop_arg(
      [](void* impl) {
        Impl& self = *static_cast<Impl*>(impl);
        if (const std::optional<int> code = self.windowedPass()) {
          emscripten_cancel_main_loop();
          quibbloPageExited(*code);
        }
      },
      this, 0, false);
  return kStillRunning;
#else
  for (;;) {
    if (const std::optional<int> code = windowedPass()) return *code;
    display->waitForNext();
  }
#endif
}

// Events, the ticks that are due, one frame, and the script commands whose time has come; the
// exit status once the run is over.
std::optional<int> Session::Impl::windowedPass() {
  stage::Stage& stage = wired->stage;
  if (!display->iterate(stage)) return finish(exitCode());
  wired->pollAds();
  const std::vector<Command>& script = *loop.script;
  std::string error;
  while (loop.next < script.size() && stage.tickCount() >= loop.waitUntilTick && !exitRequested()) {
    const Command& c = script[loop.next++];
    if (c.kind == Command::Kind::Quit || !trace.writeError().empty()) return finish(0);
    if (c.kind == Command::Kind::Ticks) {
      loop.waitUntilTick = stage.tickCount() + std::uint64_t(c.count);
      continue;
    }
    if (!execute(c, *loop.scriptName, error)) {
      std::cerr << "quibblo: " << error << '\n';
      return finish(2);
    }
  }
  if (!script.empty() && loop.next >= script.size() && stage.tickCount() >= loop.waitUntilTick) return finish(0);
  // The sounds created at the boot decode in the background once the first frame is up, which
  // they would only slow down; at the next pass the rest is awaited so that a missing or broken
  // sound file is reported at start. Without threads they decode a slice at a time between frames,
  // each once its file has arrived.
  if (std::exchange(loop.firstPass, false)) {
#ifdef __EMSCRIPTEN__
    quibbloPageShown();
#endif
    if (sdlAudio && kThreads) sdlAudio->loadSome(kDecodeSliceMs);  // starts the decoding threads
    return std::nullopt;
  }
  if (loop.afterFirstFrame) std::exchange(loop.afterFirstFrame, nullptr)();
  if (loop.soundsLoaded) return std::nullopt;
  if (!sdlAudio || kThreads || sdlAudio->loadSome(kDecodeSliceMs)) {
    if (sdlAudio) sdlAudio->finishLoading();
    loop.soundsLoaded = true;
#ifdef __EMSCRIPTEN__
    quibbloPageLoaded();
#endif
  }
  return std::nullopt;
}

}  // namespace app
