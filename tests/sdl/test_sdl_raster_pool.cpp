// The background threads' pictures: whatever the threads have begun when a job is asked for, each
// job gives its own picture once, and a pool let go of mid-work leaves nothing behind.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/raster_pool.h"

namespace {

using sdl::RasterJob;
using sdl::RasterPool;

// Large enough that the threads are still at work when the jobs are asked for.
std::vector<RasterJob> circles(int count) {
  std::vector<RasterJob> jobs;
  for (int i = 0; i < count; ++i) {
    const int size = 200 + 7 * i;
    jobs.push_back({R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                    R"(<circle cx="5" cy="5" r="4" fill="#ff0000"/></svg>)",
                    size, size, "circle " + std::to_string(i)});
  }
  return jobs;
}

TEST(RasterPool, EveryJobGivesItsPictureWhoeverRasterisedIt) {
  for (const RasterPool::Ahead ahead : {RasterPool::Ahead::Lowered, RasterPool::Ahead::OnIdleCores}) {
    RasterPool pooled(circles(24), ahead);
    pooled.hurry({3, 2}, 2);
    pooled.startAll(3);
    // From the back, so that the caller meets jobs the threads are working on or have not begun.
    for (std::size_t job = pooled.size(); job-- > 0;) {
      if (job % 5 == 1) {
        pooled.drop(job);
        continue;
      }
      SDL_Surface* picture = pooled.take(job);
      ASSERT_NE(picture, nullptr) << job;
      EXPECT_EQ(picture->w, pooled.job(job).width) << job;
      EXPECT_EQ(picture->h, pooled.job(job).height) << job;
      SDL_FreeSurface(picture);
      EXPECT_THROW(pooled.take(job), std::logic_error) << "taken twice: " << job;
    }
  }
}

TEST(RasterPool, APoolLetGoOfWhileItsThreadsWorkFreesWhatTheyMade) {
  for (const RasterPool::Ahead ahead : {RasterPool::Ahead::Lowered, RasterPool::Ahead::OnIdleCores}) {
    RasterPool pool(circles(12), ahead);
    pool.startAll(3);
    SDL_FreeSurface(pool.take(11));  // the sanitizer's leak check finds any surface left over
  }
}

// Drawing a picture opaque in every pixel replaces what is under it; one clear anywhere blends.
TEST(RasterPool, APictureOpaqueEverywhereComesWithoutBlending) {
  struct Case {
    const char* what;
    const char* body;
    SDL_BlendMode mode;
  } cases[] = {
      {"a square filling its box", R"(<rect x="0" y="0" width="10" height="10" fill="#ff00ff"/>)", SDL_BLENDMODE_NONE},
      {"a circle, clear at its corners", R"(<circle cx="5" cy="5" r="5" fill="#ff0000"/>)", SDL_BLENDMODE_BLEND},
      {"a square filling its box, seen through", R"(<rect x="0" y="0" width="10" height="10" fill="#ff00ff" opacity="0.99"/>)", SDL_BLENDMODE_BLEND},
      {"a square short of its box by a pixel", R"(<rect x="0" y="0" width="10" height="9" fill="#ff00ff"/>)", SDL_BLENDMODE_BLEND},
  };
  for (const Case& c : cases) {
    const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") + c.body + "</svg>";
    SDL_Surface* picture = sdl::rasteriseSvg({svg, 40, 40, c.what});
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetSurfaceBlendMode(picture, &mode);
    EXPECT_EQ(mode, c.mode) << c.what;
    SDL_FreeSurface(picture);
  }
}

}  // namespace
