#include "platform/sdl/atlas.h"

#include <algorithm>
#include <vector>

namespace sdl {

Atlas::~Atlas() {
  for (const Page& p : pages_) SDL_DestroyTexture(p.texture);
}

bool Atlas::newPage(Uint32 format) {
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
  if (!texture) return false;
  // A new texture's pixels are whatever the renderer had: the gutters must be clear.
  constexpr int kRows = 64;
  const std::vector<Uint32> clear(std::size_t(kPage) * kRows, 0);
  for (int y = 0; y < kPage; y += kRows) {
    const SDL_Rect strip{0, y, kPage, kRows};
    SDL_UpdateTexture(texture, &strip, clear.data(), kPage * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scaleMode_);
  pages_.push_back({texture, format});
  return true;
}

SDL_Texture* Atlas::place(const SDL_Surface& picture, SDL_Rect& where) {
  const int w = picture.w, h = picture.h;
  const Uint32 format = picture.format->format;
  if (w > kLargest || h > kLargest || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
  // Shelves, filled left to right, one below the other.
  Page* p = pages_.empty() || pages_.back().format != format ? nullptr : &pages_.back();
  if (p && p->x + w > kPage) {
    p->y += p->shelf;
    p->x = p->shelf = 0;
  }
  if (!p || p->y + h > kPage) {
    if (!newPage(format)) return nullptr;
    p = &pages_.back();
  }
  where = {p->x, p->y, w, h};
  if (SDL_UpdateTexture(p->texture, &where, picture.pixels, picture.pitch) != 0) return nullptr;
  p->x += w + kGutter;
  p->shelf = std::max(p->shelf, h + kGutter);
  return p->texture;
}

void Atlas::setScaleMode(SDL_ScaleMode mode) {
  scaleMode_ = mode;
  for (const Page& p : pages_) SDL_SetTextureScaleMode(p.texture, mode);
}

}  // namespace sdl
