#pragma once
// The SDL window: the stage shown whole with uniform letterboxed scaling, the loop that feeds
// input, focus changes, keys and display ticks into the stage, and drawing.
//
// The loop is one iteration at a time: a desktop main calls
//   while (display.iterate(stage)) display.waitForNext();
// and a browser build calls iterate once per animation frame; neither blocks inside the game.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/kept_pictures.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/screenshot.h"
#include "stage/manifest.h"
#include "stage/stage.h"

namespace sdl {

// Another window of the program (the house ad) that shares the display's loop: it gets the events
// meant for its window and a turn at each iteration; the game's window never sees them.
class CompanionWindow {
 public:
  virtual ~CompanionWindow() = default;
  virtual Uint32 windowId() const = 0;  // 0 while it has no window
  virtual void handle(const SDL_Event& e) = 0;
  virtual void update() = 0;
  // How long the loop may wait for events before the next update matters; 0 for as long as it likes.
  virtual Uint32 msToNextUpdate() const = 0;
};

class SdlDisplay : public platform::Device {
 public:
  // Opens the window (full screen on the desktop, or a portrait window that fits the desktop when
  // `windowed`) and reads the manifest's art for it; the art is rasterised while the first frames
  // play (see StagePainter). With `keptPictures`, a folder, the first frame's pictures are kept
  // there for the next start (see KeptPictures). Throws SdlError when there is no video device or
  // an image file or the font cannot be read.
  SdlDisplay(const stage::Manifest& manifest, const std::string& fontPath, bool windowed,
             const std::string& keptPictures = {});
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  void setQuality(platform::Quality quality) override;
  void setFullScreenShowAll() override;  // stays windowed when the window was asked for
  void setFrameRate(int ticksPerSecond) override;
  int frameRate() const override { return frameRate_; }
  void exit(int code) override;

  // One iteration: pending events into the stage, the ticks that are due (a few at most after a
  // stall), one draw if anything changed, then, once the first frame is up, a few milliseconds of
  // preparing the art not drawn yet. False once the program should end: the window was closed or
  // exit was requested. Throws SdlError naming an image file that cannot be rasterised.
  bool iterate(stage::Stage& stage);
  // Sleeps until the next tick is due or an event arrives; with no ticks running (frame rate 0 or
  // focus lost) it waits for an event alone.
  void waitForNext();
  // A PNG of the stage at one pixel per stage unit, the same picture as a headless screenshot.
  bool screenshot(const stage::Stage& stage, const std::string& pngPath, std::string& error);

  void setCompanion(CompanionWindow* companion) { companion_ = companion; }

  // How long an iteration prepares art once its ticks and frame took `spentMs`: a few
  // milliseconds, fewer after a costly frame, so that no one iteration runs long.
  static double prepareBudgetMs(double spentMs);

  bool exitRequested() const { return exitRequested_; }
  int exitCode() const { return exitCode_; }  // 0 unless exit(code) asked otherwise
  const Letterbox& letterbox() const { return letterbox_; }
  SDL_Window* window() const { return window_.get(); }
  double artScale() const { return painter_->scale(); }  // the scale the art is rasterised at

 private:
  static constexpr int kMaxTicksPerIteration = 4;

  void makePainter(const StagePainter::ArtFiles* files);  // files: the art read ahead, or none
  void handle(const SDL_Event& e, stage::Stage& stage);
  void setFocus(bool focused, stage::Stage& stage);
  void updateLetterbox();
  void rebuildPainter();  // at the letterbox's scale, every texture new
  void setFullScreen(bool full);
  stage::Point windowToStage(double x, double y) const;  // window coordinates, not pixels
  void restartClock();
  void storeKeptPictures();  // once the first frame is up

  const stage::Manifest& manifest_;
  std::string fontPath_;
  [[maybe_unused]] bool windowed_;  // a browser page is never made full screen
  SubsystemHandle video_{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
  WindowHandle window_;
  RendererHandle renderer_;
  std::unique_ptr<StagePainter> painter_;  // its textures belong to the renderer
  CompanionWindow* companion_ = nullptr;
  std::unique_ptr<Screenshotter> screenshotter_;
  std::unique_ptr<KeptPictures> kept_;  // until the first frame is up
  Letterbox letterbox_;
  int outputWidth_ = 0, outputHeight_ = 0;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
  bool fullScreen_ = false;
  int windowWidth_ = 0, windowHeight_ = 0;  // the size of the window when it is not full screen
  int frameRate_ = 24;
  bool focused_ = true;
  bool quit_ = false;
  bool exitRequested_ = false;
  int exitCode_ = 0;
  bool dirty_ = true;  // the window needs drawing again (shown, resized, exposed)
  bool drawnOnce_ = false;
  bool artReady_ = false;  // all of the manifest's art is prepared
  std::uint64_t drawnVersion_ = 0;  // the stage's display version last drawn
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;  // the one finger followed while it is down
  // Time owed to the ticks, in performance-counter units times the frame rate, so that a period is
  // exactly `frequency_` and nothing drifts.
  Uint64 frequency_ = 1;
  Uint64 last_ = 0;
  Uint64 owed_ = 0;
};

}  // namespace sdl
