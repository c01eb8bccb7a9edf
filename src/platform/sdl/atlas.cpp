/*
 * Pictures are packed in rows, called shelves, onto the last page in pages_. place() finds a free
 * cell, uploads the picture with its ring, and only then moves the page's position on. The pages
 * belong to the atlas, so a texture returned by place() is valid only as long as the atlas lives.
 */
#include "platform/sdl/atlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace sdl {

Atlas::~Atlas() {
  for (const Page& p : pages_) SDL_DestroyTexture(p.texture);
}

bool Atlas::newPage(Uint32 format) {
  // Left as the renderer makes it: only the pictures and their rings are ever read.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
  if (!texture) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scaleMode_);
  pages_.push_back({texture, format});
  return true;
}

SDL_Texture* Atlas::place(const SDL_Surface& picture, SDL_Rect& where) {
  // A 100 by 50 picture takes a cell of 102 by 52.
  const int w = picture.w + 2 * kRing, h = picture.h + 2 * kRing;  // with its ring
  const Uint32 format = picture.format->format;
  if (picture.w > kLargest || picture.h > kLargest || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
  // Shelves, filled left to right, one below the other.
  Page* p = pages_.empty() || pages_.back().format != format ? nullptr : &pages_.back();
  // The row is full: the next one starts below the tallest cell of this one.
  if (p && p->x + w > kPage) {
    p->y += p->shelf;
    p->x = p->shelf = 0;
  }
  // Just the last page is tried, so a picture in another pixel format starts a new page.
  if (!p || p->y + h > kPage) {
    if (!newPage(format)) return nullptr;
    p = &pages_.back();
  }
  // Zeroed so that the ring is uploaded as clear pixels; the new texture's own content is
  // undefined.
  std::vector<Uint32> ringed(std::size_t(w) * std::size_t(h), 0);
  // Copied row by row, as the surface's pitch may exceed its width times 4.
  for (int y = 0; y < picture.h; ++y)
    std::memcpy(&ringed[std::size_t(y + kRing) * std::size_t(w) + kRing],
                static_cast<const Uint8*>(picture.pixels) + std::ptrdiff_t(y) * picture.pitch,
                std::size_t(picture.w) * 4);
  const SDL_Rect cell{p->x, p->y, w, h};
  if (SDL_UpdateTexture(p->texture, &cell, ringed.data(), w * 4) != 0) return nullptr;
  where = {cell.x + kRing, cell.y + kRing, picture.w, picture.h};
  // Reached only after a successful upload, so a failed one leaves the cell free.
  p->x += w;
  p->shelf = std::max(p->shelf, h);
  return p->texture;
}

void Atlas::setScaleMode(SDL_ScaleMode mode) {
  scaleMode_ = mode;
  for (const Page& p : pages_) SDL_SetTextureScaleMode(p.texture, mode);
}

}  // namespace sdl
