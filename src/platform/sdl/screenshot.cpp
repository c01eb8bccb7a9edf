/*
 * Draws a stage into a memory surface with a software renderer and writes the result as a PNG.
 * saveScreenshot() keeps one Screenshotter between calls; its save() renders, encodes the surface
 * into a byte vector through a custom SDL stream, and only then opens the file. Failures caught on
 * the way become an error text and a false result.
 */
#include "platform/sdl/screenshot.h"

#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/error.h"

namespace sdl {

namespace {

// An SDL stream that appends what is written to a byte vector.
Sint64 growingSize(SDL_RWops* rw) {
  return Sint64(static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
}
Sint64 growingSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  const Sint64 size = growingSize(rw);
  // Only asking for the position is supported. Writes append, so the current position and the end
  // are both the size; any real move is refused with -1.
  return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
}
size_t growingRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t growingWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto& bytes = *static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
  const auto* from = static_cast<const unsigned char*>(data);
  bytes.insert(bytes.end(), from, from + size * count);
  return count;
}
int growingClose(SDL_RWops* rw) {
  // Frees the stream alone; the vector belongs to the caller of encodePng().
  SDL_FreeRW(rw);
  return 0;
}

bool encodePng(SDL_Surface& surface, std::vector<unsigned char>& png, std::string& error) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    error = SDL_GetError();
    return false;
  }
  rw->size = growingSize;
  rw->seek = growingSeek;
  rw->read = growingRead;
  rw->write = growingWrite;
  rw->close = growingClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  // The last argument has the library close the stream, which frees it through growingClose().
  if (IMG_SavePNG_RW(&surface, rw, 1) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace

Screenshotter::Screenshotter(const stage::Manifest& manifest, const std::string& fontPath)
    : manifest_(manifest), fontPath_(fontPath) {
  const int w = int(std::lround(manifest.width()));
  const int h = int(std::lround(manifest.height()));
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface_)
    throw SdlError(std::string("cannot create a screenshot surface: ") + SDL_GetError());
  renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!renderer_) throw SdlError(std::string("cannot create a software renderer: ") + SDL_GetError());
  // Built last, as the painter needs the renderer, which in turn draws into the surface.
  painter_ = std::make_unique<StagePainter>(renderer_.get(), manifest, fontPath, 1.0);
}

Screenshotter::~Screenshotter() = default;

const SDL_Surface& Screenshotter::render(const stage::Stage& stage) {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  painter_->paint(stage, {0, 0, surface_->w, surface_->h});
  // Carries out drawing commands still queued, so that the surface holds the whole picture when it
  // is read.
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
  // Encoding in memory first means that a failed encode leaves a file already at that path
  // untouched.
  std::vector<unsigned char> png;
  if (!encodePng(*surface_, png, error)) {
    error = "cannot write screenshot " + pngPath + ": " + error;
    return false;
  }
  // The file is written here, not by the image library, which does not see a write that fails
  // part way (a full disk) and would leave a cut-off picture reported as written.
  std::FILE* file = std::fopen(pngPath.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write screenshot " + pngPath + ": " + std::strerror(errno);
    return false;
  }
  // Flushing brings out write errors that buffering would hide until the close.
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
  // Saved at once because fclose() may change errno.
  const int writeErrno = errno;
  // fclose() stands first in the condition so that it runs even when writing failed; the message
  // then uses the saved errno, or the one from fclose() if only closing failed.
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write screenshot " + pngPath + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

bool saveScreenshot(const stage::Stage& stage, const std::string& fontPath,
                    const std::string& pngPath, std::string& error) {
  static std::unique_ptr<Screenshotter> cached;
  try {
    // The manifest is compared by address and the font path by its text; a difference in either
    // rebuilds the renderer and painter.
    if (!cached || &cached->manifest() != &stage.manifest() || cached->fontPath() != fontPath) {
      // Releases the old one before building the next; if the constructor throws, the pointer
      // stays null and the next call tries again.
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
