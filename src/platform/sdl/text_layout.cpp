/*
 * Renders a text in white at the largest size it finds that fits the field, shrinking from the
 * wanted size. FontFiles holds the font bytes once, shared between layouts, while each TextLayout
 * opens its own faces from them and keeps one per pixel size and weight. Opening and closing faces
 * goes through one process-wide mutex. The table of faces has no lock, so a TextLayout belongs to
 * one thread at a time.
 */
#include "platform/sdl/text_layout.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/sdl/error.h"

namespace sdl {
namespace {

// Shrinking stops here; a text still too large at this size is returned overflowing its box.
constexpr int kSmallestPixels = 6;

// SDL_ttf opens every font on one FreeType library for the whole process, which may open or close
// only one face at a time; the faces themselves may then be used on different threads.
std::mutex& facesMutex() {
  static std::mutex m;
  return m;
}

bool readFile(const std::string& path, std::vector<char>& out) {
  std::size_t size = 0;
  void* data = SDL_LoadFile(path.c_str(), &size);
  if (!data) return false;
  out.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
  SDL_free(data);
  // An empty file counts as unreadable.
  return !out.empty();
}

std::string boldSibling(const std::string& path) {
  const std::size_t at = path.rfind("-Regular");
  if (at == std::string::npos) return {};
  // The 8 is the length of "-Regular": "a-Regular.ttf" gives "a-Bold.ttf".
  return path.substr(0, at) + "-Bold" + path.substr(at + 8);
}

int wrappedAlign(stage::TextAlign a) {
  switch (a) {
    case stage::TextAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case stage::TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case stage::TextAlign::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::shared_ptr<const FontFiles> FontFiles::read(const std::string& regularPath) {
  auto files = std::make_shared<FontFiles>();
  files->regularPath = regularPath;
  if (!readFile(regularPath, files->regular)) throw SdlError("cannot read font file " + regularPath);
  files->boldPath = boldSibling(regularPath);
  // A failed read is no error: bold stays empty, and font then thickens the regular face.
  if (!files->boldPath.empty()) readFile(files->boldPath, files->bold);
  return files;
}

TextLayout::TextLayout(std::shared_ptr<const FontFiles> files, double scale)
    : files_(std::move(files)), scale_(scale) {}

TextLayout::~TextLayout() {
  const std::lock_guard lock(facesMutex());
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TextLayout::font(int pixels, bool bold) {
  auto [it, fresh] = fonts_.try_emplace({pixels, bold}, nullptr);
  if (!fresh) return it->second;
  const std::vector<char>& data = bold && !files_->bold.empty() ? files_->bold : files_->regular;
  TTF_Font* f = nullptr;
  {
    const std::lock_guard lock(facesMutex());
    // SDL_ttf reads from these bytes for as long as the face is open, so files_ must outlive it;
    // the 1 hands it the stream to close.
    f = TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), int(data.size())), 1, pixels);
  }
  if (!f) {
    // Removing the placeholder lets a later call try again.
    fonts_.erase(it);
    return nullptr;
  }
  if (bold && files_->bold.empty()) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  it->second = f;
  return f;
}

SDL_Surface* TextLayout::layOut(const std::string& text, const stage::Primitive& field) {
  if (text.empty()) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  const int boxW = std::max(1, int(std::lround(field.box.w * scale_)));
  const int boxH = std::max(1, int(std::lround(field.box.h * scale_)));
  int pixels = std::max(kSmallestPixels, int(std::lround(field.fontSize * scale_)));
  for (;;) {
    TTF_Font* f = font(pixels, field.bold);
    if (!f) return nullptr;
    const bool smallest = pixels <= kSmallestPixels;
    // Decided anew at each size: a box 50 high takes one line at a line skip of 30, but wraps at
    // 25.
    const bool wrap = text.find('\n') != std::string::npos || boxH >= 2 * TTF_FontLineSkip(f);
    if (!wrap) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return nullptr;
      if (w > boxW && !smallest) {
        // Scales by the overshoot: 40 pixels measuring 300 in a box of 200 goes to 26. Each pass
        // is at least one pixel smaller, so the loop ends.
        pixels = std::max(kSmallestPixels, std::min(pixels - 1, pixels * boxW / w));
        continue;
      }
      return TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    // Set before each rendering because fields with other alignments share the cached face.
    TTF_SetFontWrappedAlign(f, wrappedAlign(field.align));
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(boxW));
    if (s && (s->w > boxW || s->h > boxH) && !smallest) {
      SDL_FreeSurface(s);
      // Line breaks move with the size, so no ratio predicts the fit; it steps down by about a
      // tenth, 20, 18, 16, 14.
      pixels = std::max(kSmallestPixels, std::min(pixels - 1, pixels * 9 / 10));
      continue;
    }
    return s;
  }
}

}  // namespace sdl
