#pragma once
// PNG pictures of the stage drawn by SDL's software renderer: no window and no video driver needed,
// so they work headless too.

#include <SDL2/SDL_render.h>

#include <memory>
#include <string>

#include "platform/sdl/handles.h"
#include "platform/sdl/painter.h"
#include "stage/manifest.h"
#include "stage/stage.h"

namespace sdl {

// Owns a stage-sized surface (one pixel per stage unit), its software renderer and a painter
// prepared once for them, reused by every picture.
class Screenshotter {
 public:
  // Throws SdlError naming a missing or unreadable image file or font.
  Screenshotter(const stage::Manifest& manifest, const std::string& fontPath);
  ~Screenshotter();
  Screenshotter(const Screenshotter&) = delete;
  Screenshotter& operator=(const Screenshotter&) = delete;

  // Draws the stage; the surface stays owned by the screenshotter and is redrawn by the next call.
  const SDL_Surface& render(const stage::Stage& stage);
  // Draws the stage and writes it as a PNG; false with `error` naming the file when it fails.
  bool save(const stage::Stage& stage, const std::string& pngPath, std::string& error);

  const stage::Manifest& manifest() const { return manifest_; }
  const std::string& fontPath() const { return fontPath_; }

 private:
  const stage::Manifest& manifest_;
  std::string fontPath_;
  SurfaceHandle surface_;
  RendererHandle renderer_;
  std::unique_ptr<StagePainter> painter_;  // its textures belong to the renderer
};

// A PNG of the stage, through one Screenshotter kept for the stage's manifest and font across
// calls. False with `error` saying what went wrong (font, image, PNG file).
bool saveScreenshot(const stage::Stage& stage, const std::string& fontPath,
                    const std::string& pngPath, std::string& error);

}  // namespace sdl
