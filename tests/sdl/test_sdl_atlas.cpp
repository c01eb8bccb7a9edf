// Small pictures share the atlas's pages: each keeps a place of its own with clear pixels around
// it, so that a linear filter reading one pixel over finds nothing of its neighbours.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sdl/atlas.h"

namespace {

using sdl::Atlas;

struct Surface {
  Surface(int w, int h, Uint32 argb) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(s, nullptr, argb);
  }
  ~Surface() { SDL_FreeSurface(s); }
  SDL_Surface* s;
};

struct Canvas {
  Canvas() : surface(SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888)),
             renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~Canvas() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Uint32 at(int x, int y) const { return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]; }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

bool overlap(const SDL_Rect& a, const SDL_Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

TEST(Atlas, PicturesKeepApartAndTheLargeOnesKeepTheirOwnTextures) {
  Canvas canvas;
  Atlas atlas(canvas.renderer);
  // Enough of them, in shelves of about ten, to fill more than one page.
  std::vector<std::pair<SDL_Texture*, SDL_Rect>> placed;
  for (int i = 0; i < 100; ++i) {
    const Surface picture(i % 2 ? 300 : 90, i % 3 ? 300 : 40, 0xff000000u | Uint32(i));
    SDL_Rect where{};
    SDL_Texture* page = atlas.place(*picture.s, where);
    ASSERT_NE(page, nullptr) << i;
    EXPECT_EQ(where.w, picture.s->w);
    EXPECT_EQ(where.h, picture.s->h);
    EXPECT_TRUE(where.x >= 0 && where.y >= 0 && where.x + where.w <= Atlas::kPage && where.y + where.h <= Atlas::kPage) << i;
    for (const auto& [other, rect] : placed) EXPECT_FALSE(other == page && overlap(where, rect, 1)) << i;
    placed.emplace_back(page, where);
  }
  EXPECT_NE(placed.front().first, placed.back().first) << "a hundred pictures fill more than one page";
  const Surface large(Atlas::kLargest + 1, 10, 0xffffffffu);
  SDL_Rect where{};
  EXPECT_EQ(atlas.place(*large.s, where), nullptr);
}

TEST(Atlas, APictureHasClearPixelsAroundItOnItsPage) {
  Canvas canvas;
  Atlas atlas(canvas.renderer);
  const Surface green(8, 8, 0xff00ff00u), red(8, 8, 0xffff0000u), blue(8, 8, 0xff0000ffu);
  SDL_Rect greenAt{}, redAt{}, blueAt{};
  SDL_Texture* page = atlas.place(*green.s, greenAt);
  ASSERT_EQ(atlas.place(*red.s, redAt), page);
  ASSERT_EQ(atlas.place(*blue.s, blueAt), page);
  // The red picture and a pixel to its left, right and below, copied as they are onto black.
  SDL_SetRenderDrawColor(canvas.renderer, 0, 0, 0, 255);
  SDL_RenderClear(canvas.renderer);
  const SDL_Rect ring{redAt.x - 1, redAt.y, redAt.w + 2, redAt.h + 1};
  const SDL_Rect at{0, 0, ring.w, ring.h};
  SDL_RenderCopy(canvas.renderer, page, &ring, &at);
  SDL_RenderPresent(canvas.renderer);
  for (int y = 0; y < ring.h; ++y)
    for (int x = 0; x < ring.w; ++x) {
      const bool inside = x >= 1 && x <= redAt.w && y < redAt.h;
      EXPECT_EQ(canvas.at(x, y) & 0xffffffu, inside ? 0xff0000u : 0u) << x << "," << y;
    }
}

}  // namespace
