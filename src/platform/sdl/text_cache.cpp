#include "platform/sdl/text_cache.h"

#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/error.h"

namespace sdl {
namespace {

constexpr int kSmallestPixels = 6;
constexpr std::uint64_t kKeepFrames = 240;  // ten seconds at 24 ticks per second

bool readFile(const std::string& path, std::vector<char>& out) {
  std::size_t size = 0;
  void* data = SDL_LoadFile(path.c_str(), &size);
  if (!data) return false;
  out.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
  SDL_free(data);
  return !out.empty();
}

std::string boldSibling(const std::string& path) {
  const std::size_t at = path.rfind("-Regular");
  if (at == std::string::npos) return {};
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

TextCache::TextCache(SDL_Renderer* renderer, const std::string& fontPath, double scale)
    : renderer_(renderer), scale_(scale) {
  if (TTF_Init() != 0) throw SdlError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  if (!readFile(fontPath, regular_)) {
    TTF_Quit();
    throw SdlError("cannot read font file " + fontPath);
  }
  const std::string bold = boldSibling(fontPath);
  if (!bold.empty()) readFile(bold, bold_);
  const bool regularOk = font(24, false) != nullptr;
  if (!regularOk || !font(24, true)) {
    const std::string why = TTF_GetError();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    TTF_Quit();
    throw SdlError("cannot load font " + (regularOk ? bold : fontPath) + ": " + why);
  }
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  TTF_Quit();
}

TTF_Font* TextCache::font(int pixels, bool bold) {
  auto [it, fresh] = fonts_.try_emplace({pixels, bold}, nullptr);
  if (!fresh) return it->second;
  const std::vector<char>& data = bold && !bold_.empty() ? bold_ : regular_;
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), int(data.size())), 1, pixels);
  if (!f) {
    fonts_.erase(it);
    return nullptr;
  }
  if (bold && bold_.empty()) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  it->second = f;
  return f;
}

SDL_Surface* TextCache::layout(const std::string& text, const stage::Primitive& field) {
  const SDL_Color white{255, 255, 255, 255};
  const int boxW = std::max(1, int(std::lround(field.box.w * scale_)));
  const int boxH = std::max(1, int(std::lround(field.box.h * scale_)));
  int pixels = std::max(kSmallestPixels, int(std::lround(field.fontSize * scale_)));
  for (;;) {
    TTF_Font* f = font(pixels, field.bold);
    if (!f) return nullptr;
    const bool smallest = pixels <= kSmallestPixels;
    const bool wrap = text.find('\n') != std::string::npos || boxH >= 2 * TTF_FontLineSkip(f);
    if (!wrap) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return nullptr;
      if (w > boxW && !smallest) {
        pixels = std::max(kSmallestPixels, std::min(pixels - 1, pixels * boxW / w));
        continue;
      }
      return TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    TTF_SetFontWrappedAlign(f, wrappedAlign(field.align));
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(boxW));
    if (s && (s->w > boxW || s->h > boxH) && !smallest) {
      SDL_FreeSurface(s);
      pixels = std::max(kSmallestPixels, std::min(pixels - 1, pixels * 9 / 10));
      continue;
    }
    return s;
  }
}

const TextTexture& TextCache::get(const std::string& text, const stage::Primitive& field) {
  Key key{text, field.fontSize, field.box.w, field.box.h, field.bold, field.align};
  auto [it, fresh] = entries_.try_emplace(std::move(key));
  Entry& e = it->second;
  e.lastUsed = frame_;
  if (!fresh || text.empty()) return e.tex;
  if (SDL_Surface* s = layout(text, field)) {
    e.tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
    if (e.tex.texture) {
      SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.tex.texture, scaleMode_);
      e.tex.width = s->w;
      e.tex.height = s->h;
    }
    SDL_FreeSurface(s);
  }
  return e.tex;
}

void TextCache::endFrame() {
  if (++frame_ % kKeepFrames != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::setScaleMode(SDL_ScaleMode mode) {
  scaleMode_ = mode;
  for (auto& [key, e] : entries_)
    if (e.tex.texture) SDL_SetTextureScaleMode(e.tex.texture, mode);
}

}  // namespace sdl
