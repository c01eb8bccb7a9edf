#include "platform/sdl/display.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "platform/sdl/error.h"
#include "platform/sdl/window_manager.h"
#include "platform/threads.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {
namespace {

constexpr int kWindowHeight = 800;

// Preparing art after the ticks and the frame: at most this long, and only as long as the iteration
// stays within kPassMs, but at least the least, so that the art is always on its way.
constexpr double kPrepareMostMs = 3;
constexpr double kPrepareLeastMs = 1;
constexpr double kPassMs = 6;

using platform::kThreads;

stage::KeyCode keyOf(const SDL_Keysym& k) {
  if (k.scancode == SDL_SCANCODE_AC_BACK || k.sym == SDLK_AC_BACK) return stage::KeyCode::Back;
  if (k.sym == SDLK_MENU || k.sym == SDLK_APPLICATION || k.scancode == SDL_SCANCODE_MENU ||
      k.scancode == SDL_SCANCODE_APPLICATION)
    return stage::KeyCode::Menu;
  return stage::KeyCode::Other;
}

// F11, or Alt with Enter, switches between full screen and a window on the desktop.
bool isFullScreenToggle(const SDL_Keysym& k) {
  return k.scancode == SDL_SCANCODE_F11 ||
         ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && (k.mod & KMOD_ALT));
}

// The window an input or window event is meant for; 0 for events of the whole program.
Uint32 windowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return e.tfinger.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
  }
  return 0;
}

SDL_ScaleMode scaleModeOf(platform::Quality q) {
  switch (q) {
    case platform::Quality::Low:
      return SDL_ScaleModeNearest;
    case platform::Quality::High:
      return SDL_ScaleModeBest;
    case platform::Quality::Medium:
      break;
  }
  return SDL_ScaleModeLinear;
}

}  // namespace

SdlDisplay::SdlDisplay(const stage::Manifest& manifest, const std::string& fontPath, bool windowed,
                       const std::string& keptPictures)
    : manifest_(manifest), fontPath_(fontPath), windowed_(windowed) {
  if (!keptPictures.empty()) kept_ = std::make_unique<KeptPictures>(keptPictures);
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a real mouse must not also come as a finger
  if (!video_.started()) throw SdlError(std::string("cannot start SDL video: ") + SDL_GetError());

  // A portrait window of the stage's shape that fits the desktop.
  int height = kWindowHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
    height = std::min(height, usable.h * 9 / 10);
  int width = int(std::lround(height * manifest.width() / manifest.height()));
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // In a browser the canvas has the stage's own size and the page letterboxes it into the screen.
  width = int(manifest.width());
  height = int(manifest.height());
  flags = 0;
#endif
  windowWidth_ = width;
  windowHeight_ = height;
  window_.reset(SDL_CreateWindow("Quibblo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags));
  // The art files are read while the renderer starts, which takes the longest of the start.
  std::future<StagePainter::ArtFiles> art =
      std::async(kThreads ? std::launch::async : std::launch::deferred, [&manifest] { return StagePainter::readArt(manifest); });
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw SdlError(std::string("cannot open the game window: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  updateLetterbox();
#else
  setFullScreen(!windowed);
#endif
  const StagePainter::ArtFiles files = art.get();
  makePainter(&files);
  frequency_ = SDL_GetPerformanceFrequency();
  restartClock();
}

SdlDisplay::~SdlDisplay() = default;

void SdlDisplay::setQuality(platform::Quality quality) {
  static const char* const hints[] = {"0", "1", "2"};
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, hints[int(quality)]);
  scaleMode_ = scaleModeOf(quality);
  painter_->setScaleMode(scaleMode_);
  dirty_ = true;
}

void SdlDisplay::setFullScreenShowAll() {
#ifdef __EMSCRIPTEN__  // a page may go full screen only from a gesture: it fills the tab instead
  updateLetterbox();
#else
  setFullScreen(!windowed_);
#endif
}

void SdlDisplay::setFrameRate(int ticksPerSecond) {
  ticksPerSecond = std::max(0, ticksPerSecond);
  if (ticksPerSecond == frameRate_) return;
  frameRate_ = ticksPerSecond;
  restartClock();
}

void SdlDisplay::exit(int code) {
  exitRequested_ = true;
  exitCode_ = code;
}

void SdlDisplay::restartClock() {
  last_ = SDL_GetPerformanceCounter();
  owed_ = 0;
}

// The picture fills what the window really shows. Art and text are rasterised for the scale of
// the output, so a new scale (a resize, a rotation, full screen on or off) prepares them again.
void SdlDisplay::updateLetterbox() {
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth_, &outputHeight_);
  letterbox_ = Letterbox::fit(outputWidth_, outputHeight_, manifest_.width(), manifest_.height());
  dirty_ = true;
}

// A window's painter keeps its frames smooth: stand-ins while a picture grows, pages rasterised ahead.
void SdlDisplay::makePainter(const StagePainter::ArtFiles* files) {
  painter_ = std::make_unique<StagePainter>(renderer_.get(), manifest_, fontPath_, letterbox_.scale, files);
  painter_->setScaleMode(scaleMode_);
  painter_->setStandIns(true);
  painter_->setPrefetch(true);
  painter_->keepPictures(kept_.get());
}

void SdlDisplay::storeKeptPictures() {
  painter_->keepPictures(nullptr);
  if (kept_->store()) {
#ifdef __EMSCRIPTEN__
    // A browser keeps files in memory: the page copies them into the browser's storage.
    EM_ASM({ if (Module.quibbloSaved) Module.quibbloSaved(false); });
#endif
  }
  kept_.reset();
}

void SdlDisplay::rebuildPainter() {
  painter_.reset();
  makePainter(nullptr);
  artReady_ = false;
  dirty_ = true;
}

// Where no window manager carries out the request, the window itself is moved and sized to cover
// the display, so that what SDL draws for is what the window shows.
void SdlDisplay::setFullScreen(bool full) {
  fullScreen_ = full;
  if (fullScreenIsHonoured(window_.get())) {
    SDL_SetWindowFullscreen(window_.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_Rect bounds{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth_, windowHeight_};
    if (full) SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_.get()), &bounds);
    SDL_SetWindowSize(window_.get(), bounds.w, bounds.h);
    SDL_SetWindowPosition(window_.get(), bounds.x, bounds.y);
  }
  updateLetterbox();
}

stage::Point SdlDisplay::windowToStage(double x, double y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  // The centre of the pointed pixel, in output pixels (more of them than points on high DPI).
  const double sx = w > 0 ? double(outputWidth_) / w : 1;
  const double sy = h > 0 ? double(outputHeight_) / h : 1;
  return letterbox_.toStage((x + 0.5) * sx, (y + 0.5) * sy);
}

void SdlDisplay::setFocus(bool focused, stage::Stage& stage) {
  if (focused == focused_) return;
  focused_ = focused;
  restartClock();
  if (focused) {
    dirty_ = true;
    stage.focusRegained();
  } else {
    stage.focusLost();
  }
}

void SdlDisplay::handle(const SDL_Event& e, stage::Stage& stage) {
  if (const Uint32 id = windowIdOf(e); id != 0 && id != SDL_GetWindowID(window_.get())) {
    if (companion_ && id == companion_->windowId()) companion_->handle(e);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      setFocus(false, stage);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      setFocus(true, stage);
      return;
    case SDL_RENDER_TARGETS_RESET:
      // Some renderers lose what was drawn into textures: the cached layers start over.
      painter_->setLayerCache(true);
      dirty_ = true;
      return;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone: the art and the text are prepared again.
      updateLetterbox();
      rebuildPainter();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
#ifdef __EMSCRIPTEN__
        // In a browser the page's visibility is the focus: a hidden tab is a phone's background.
        case SDL_WINDOWEVENT_HIDDEN:
          setFocus(false, stage);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          setFocus(true, stage);
          break;
#else
        case SDL_WINDOWEVENT_FOCUS_LOST:
          setFocus(false, stage);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          setFocus(true, stage);
          break;
#endif
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateLetterbox();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:  // with a second window open there is no quit event
          quit_ = true;
          break;
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches come again as mouse events made up by SDL; the finger events already carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const stage::Point p = windowToStage(e.button.x, e.button.y);
      e.type == SDL_MOUSEBUTTONDOWN ? stage.press(p) : stage.release(p);
      dirty_ = true;
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      // One finger at a time: the first one down is followed until it lifts.
      const bool down = e.type == SDL_FINGERDOWN;
      if (down ? fingerDown_ : (!fingerDown_ || e.tfinger.fingerId != finger_)) return;
      fingerDown_ = down;
      finger_ = e.tfinger.fingerId;
      const stage::Point p =
          letterbox_.toStage(e.tfinger.x * outputWidth_, e.tfinger.y * outputHeight_);
      down ? stage.press(p) : stage.release(p);
      dirty_ = true;
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      if (isFullScreenToggle(e.key.keysym)) {
        if (e.type == SDL_KEYDOWN) setFullScreen(!fullScreen_);
        return;
      }
      stage.key(keyOf(e.key.keysym), e.type == SDL_KEYDOWN);
      dirty_ = true;
      return;
  }
}

bool SdlDisplay::iterate(stage::Stage& stage) {
  SDL_Event e;
  while (!quit_ && !exitRequested_ && SDL_PollEvent(&e)) handle(e, stage);
  if (quit_ || exitRequested_) return false;
  if (companion_) companion_->update();

  const Uint64 now = SDL_GetPerformanceCounter();
  if (frameRate_ > 0 && focused_) owed_ += (now - last_) * Uint64(frameRate_);
  last_ = now;
  int ticks = 0;
  const int rate = frameRate_;
  while (owed_ >= frequency_ && ticks < kMaxTicksPerIteration) {
    owed_ -= frequency_;
    ++ticks;
    stage.tick();
    if (exitRequested_) return false;
    if (frameRate_ != rate || !focused_) break;  // the game changed the pace: the clock restarted
  }
  if (owed_ >= frequency_) owed_ %= frequency_;  // after a stall: skip the ticks that were missed

  const bool firstFrameUp = drawnOnce_;
  // Once the art waiting off the stage is ready too, so that the next start keeps it as well.
  if (firstFrameUp && kept_ && !painter_->offStageWaiting()) storeKeptPictures();
  // A screen that stands still is not drawn again, but for a picture that has come in place of
  // its stand-in: an idle home costs next to nothing.
  if (focused_ && (dirty_ || stage.displayVersion() != drawnVersion_ || painter_->upgradesReady())) {
    if (painter_->scale() != letterbox_.scale) rebuildPainter();
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    painter_->paint(stage, letterbox_.viewport);
    SDL_RenderPresent(renderer_.get());
    dirty_ = false;
    drawnVersion_ = stage.displayVersion();
    drawnOnce_ = true;
  }
  // The rest of the art, and what is rasterised ahead, is prepared a little at a time once the
  // first frame is up.
  if ((!artReady_ || painter_->prefetching()) && firstFrameUp) {
    const double spentMs = double(SDL_GetPerformanceCounter() - now) * 1000 / double(frequency_);
    artReady_ = painter_->prepareSome(prepareBudgetMs(spentMs));
  }
  return true;
}

double SdlDisplay::prepareBudgetMs(double spentMs) {
  return std::clamp(kPassMs - spentMs, kPrepareLeastMs, kPrepareMostMs);
}

void SdlDisplay::waitForNext() {
  if (quit_ || exitRequested_) return;
  const Uint32 companionMs = companion_ ? companion_->msToNextUpdate() : 0;
  if (frameRate_ == 0 || !focused_) {
    companionMs > 0 ? SDL_WaitEventTimeout(nullptr, int(companionMs)) : SDL_WaitEvent(nullptr);
    return;
  }
  const Uint64 owed = owed_ + (SDL_GetPerformanceCounter() - last_) * Uint64(frameRate_);
  if (owed >= frequency_) return;
  const Uint64 counts = (frequency_ - owed + Uint64(frameRate_) - 1) / Uint64(frameRate_);
  Uint64 ms = (counts * 1000 + frequency_ - 1) / frequency_;
  if (companionMs > 0) ms = std::min<Uint64>(ms, companionMs);
  SDL_WaitEventTimeout(nullptr, int(ms));
}

bool SdlDisplay::screenshot(const stage::Stage& stage, const std::string& pngPath,
                            std::string& error) {
  try {
    if (!screenshotter_) screenshotter_ = std::make_unique<Screenshotter>(manifest_, fontPath_);
  } catch (const SdlError& e) {
    error = e.what();
    return false;
  }
  return screenshotter_->save(stage, pngPath, error);
}

}  // namespace sdl
