#include "platform/sdl/screenshot.h"

#include <SDL2/SDL_image.h>

#include <cmath>

#include "platform/sdl/error.h"

namespace sdl {

Screenshotter::Screenshotter(const stage::Manifest& manifest, const std::string& fontPath)
    : manifest_(manifest), fontPath_(fontPath) {
  const int w = int(std::lround(manifest.width()));
  const int h = int(std::lround(manifest.height()));
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface_)
    throw SdlError(std::string("cannot create a screenshot surface: ") + SDL_GetError());
  renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!renderer_) throw SdlError(std::string("cannot create a software renderer: ") + SDL_GetError());
  painter_ = std::make_unique<StagePainter>(renderer_.get(), manifest, fontPath, 1.0);
}

Screenshotter::~Screenshotter() = default;

const SDL_Surface& Screenshotter::render(const stage::Stage& stage) {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  painter_->paint(stage, {0, 0, surface_->w, surface_->h});
  SDL_RenderPresent(renderer_.get());
  return *surface_;
}

bool Screenshotter::save(const stage::Stage& stage, const std::string& pngPath,
                         std::string& error) {
  try {
    render(stage);
  } catch (const SdlError& e) {
    error = e.what();
    return false;
  }
  if (IMG_SavePNG(surface_.get(), pngPath.c_str()) != 0) {
    error = "cannot write screenshot " + pngPath + ": " + IMG_GetError();
    return false;
  }
  return true;
}

bool saveScreenshot(const stage::Stage& stage, const std::string& fontPath,
                    const std::string& pngPath, std::string& error) {
  static std::unique_ptr<Screenshotter> cached;
  try {
    if (!cached || &cached->manifest() != &stage.manifest() || cached->fontPath() != fontPath) {
      cached.reset();
      cached = std::make_unique<Screenshotter>(stage.manifest(), fontPath);
    }
  } catch (const SdlError& e) {
    error = e.what();
    return false;
  }
  return cached->save(stage, pngPath, error);
}

}  // namespace sdl
