// The covers of the shipped pictures hold all of each picture that is not clear, and the texel
// around it that a linear filter reads: a renderer drawing only the cover loses nothing.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/harness.h"
#include "platform/sdl/raster_pool.h"

namespace {

// The texels whose centres lie in one of the triangles (three points each, in fractions).
std::vector<bool> coveredTexels(const std::vector<stage::Point>& triangles, int w, int h) {
  std::vector<bool> covered(std::size_t(w) * std::size_t(h), false);
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    stage::Point p[3];
    for (int i = 0; i < 3; ++i) p[i] = {triangles[t + i].x * w, triangles[t + i].y * h};
    const auto side = [](stage::Point a, stage::Point b, stage::Point c) {
      return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const int x0 = std::max(0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 = std::min(w - 1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 = std::min(h - 1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const stage::Point c{x + 0.5, y + 0.5};
        const double a = side(p[0], p[1], c), b = side(p[1], p[2], c), d = side(p[2], p[0], c);
        if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) covered[std::size_t(y) * w + x] = true;
      }
  }
  return covered;
}

TEST(ArtCovers, EveryCoverHoldsAllOfItsPictureThatIsNotClear) {
  const stage::Manifest& manifest = gametest::shippedManifest();
  std::set<std::string> checked;
  for (const auto& [name, symbol] : manifest.symbols())
    for (const stage::Element& e : symbol->elements) {
      const stage::Primitive& p = e.primitive;
      if (p.cover.empty() || !checked.insert(p.image).second) continue;
      std::ifstream in(std::string(QUIBBLO_SOURCE_ASSETS) + "/art/" + p.image, std::ios::binary);
      std::stringstream svg;
      svg << in.rdbuf();
      sdl::RasterJob job{svg.str(), int(std::ceil(p.box.w)), int(std::ceil(p.box.h)), p.image};
      SDL_Surface* raw = sdl::rasteriseSvg(job);
      SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
      ASSERT_NE(s, nullptr);
      const std::vector<bool> covered = coveredTexels(p.cover, s->w, s->h);
      int outside = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
          const Uint32 texel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
          if ((texel >> 24) == 0) continue;
          // The texel and those a linear filter blends it into.
          for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= s->w || ny >= s->h || covered[std::size_t(ny) * s->w + nx]) continue;
            if (outside++ == 0) firstX = nx, firstY = ny;
          }
        }
      EXPECT_EQ(outside, 0) << p.image << ": " << outside << " texels outside its cover, the first at "
                            << firstX << "," << firstY;
      SDL_FreeSurface(s);
    }
  // The rays and glows of the reveals, the bursts and the ripple.
  EXPECT_GE(checked.size(), 10u);
}

}  // namespace
