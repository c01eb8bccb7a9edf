// The first frame's pictures kept for the next start: the next start draws the same frame from
// them, and a kept file that is damaged, cut off or of another picture is never drawn.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/kept_pictures.h"
#include "platform/sdl/painter.h"
#include "test_sdl_display_fixture.h"

namespace {

namespace fs = std::filesystem;

// A fixture starts a small stage, and each start() builds a new picture store over one temporary
// folder, draws the first frame through a painter that uses it, then stores. Frames are compared
// byte by byte, and the flag from store() tells a start that changed the folder from one that
// found it complete. Other tests call keep, store and find directly. pixelsOf frees the surface it
// is given, so a caller must not touch that surface afterwards.
std::vector<Uint8> pixelsOf(SDL_Surface* picture) {
  const auto* p = static_cast<const Uint8*>(picture->pixels);
  std::vector<Uint8> out(p, p + picture->pitch * picture->h);
  SDL_FreeSurface(picture);
  return out;
}

// The order is whatever the directory gives, so the tests rely on the count or take an arbitrary
// entry. A missing folder throws, so something must be stored first.
std::vector<fs::path> keptFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

class Kept : public ::testing::Test {
 protected:
  Kept() {
    dir.write("pink.svg", sdltest::kPinkSvg);
    manifest = std::make_unique<stage::Manifest>(stage::Manifest::parse(sdltest::kScene, dir.path.string()));
    stage = std::make_unique<stage::Stage>(*manifest);
    stage->start();
  }
  // One start: its first frame drawn with the pictures kept in `folder`, and stored.
  std::vector<Uint8> start(bool* stored = nullptr) {
    // Built anew on each call, so pictures pass from one start to the next through the folder
    // alone. It is declared before the painter, which holds a pointer to it, and so is destroyed
    // after it.
    sdl::KeptPictures kept(folder.string());
    sdl::StagePainter painter(target.renderer, *manifest, sdltest::fontPath(), 2);
    painter.keepPictures(&kept);
    std::vector<Uint8> frame = target.draw(painter, *stage);
    const bool changed = kept.store();
    if (stored) *stored = changed;
    return frame;
  }

  sdltest::TempDir dir;
  // Initialised from dir.path, so it must stay declared below dir.
  fs::path folder = dir.path / "pictures";
  std::unique_ptr<stage::Manifest> manifest;
  std::unique_ptr<stage::Stage> stage;
  sdltest::Target target{200, 400};
};

TEST_F(Kept, TheNextStartDrawsTheSameFrameFromThePicturesKept) {
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  bool stored = false;
  const std::vector<Uint8> first = start(&stored);
  EXPECT_TRUE(stored);
  // The ellipse and the image; plain rectangles and text are not pictures.
  ASSERT_EQ(keptFiles(folder).size(), 2u);

  const std::vector<Uint8> again = start(&stored);
  EXPECT_FALSE(stored) << "nothing new to keep, nothing to remove";
  EXPECT_EQ(again, first);

  // A kept picture is the rasterised one, pixel for pixel.
  sdl::RasterJob job{sdltest::kPinkSvg, 40, 40, "pink"};
  sdl::KeptPictures kept(folder.string());
  SDL_Surface* rasterised = sdl::rasteriseSvg(job);
  // The surface still belongs to the caller after keep: it is read and freed further down.
  kept.keep(job, rasterised);
  kept.store();
  SDL_Surface* found = kept.find(job);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(pixelsOf(found), pixelsOf(rasterised));
  job.width = 41;  // the same picture at another size is another picture
  EXPECT_EQ(kept.find(job), nullptr);
}

TEST_F(Kept, AFileNotWholeIsRasterisedAgainAndReplaced) {
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  const std::vector<Uint8> first = start();
  const std::vector<fs::path> files = keptFiles(folder);
  ASSERT_FALSE(files.empty());
  const fs::path victim = files.front();
  std::string whole;
  {
    std::ifstream in(victim, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each case spoils the file in its own way. Flipping one bit of the last byte leaves the length
  // as it was, so a check of the size alone would let it through.
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut off", whole.substr(0, whole.size() - 7)},
      {"one pixel changed", whole.substr(0, whole.size() - 1) + char(whole.back() ^ 0x40)},
      {"too long", whole + "x"},
      {"not a picture file", "<svg/>"},
      {"empty", ""},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    // The temporary stream closes at the end of this statement, so the damaged bytes are written
    // out before start() reads the folder.
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << damage.bytes;
    bool stored = false;
    EXPECT_EQ(start(&stored), first);
    EXPECT_TRUE(stored) << "the picture rasterised again is kept again";
    // The full size shows that the file was replaced, which also gives the next damage a repaired
    // folder to begin from.
    EXPECT_EQ(fs::file_size(victim), whole.size());
  }
}

// A kept picture opaque in every pixel is copied, not blended, as the one rasterised was.
TEST_F(Kept, AKeptPictureIsAsOpaqueAsTheOneRasterised) {
  const struct {
    const char* what;
    const char* svg;
    SDL_BlendMode mode;
  } cases[] = {
      {"opaque", sdltest::kPinkSvg, SDL_BLENDMODE_NONE},
      {"clear at its corners",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5" fill="#f00"/></svg>)",
       SDL_BLENDMODE_BLEND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sdl::RasterJob job{c.svg, 30, 30, c.what};
    SDL_Surface* rasterised = sdl::rasteriseSvg(job);
    {
      // This store is gone before the next one opens the folder, so the picture found below comes
      // from the file.
      sdl::KeptPictures kept(folder.string());
      kept.keep(job, rasterised);
      ASSERT_TRUE(kept.store());
    }
    SDL_FreeSurface(rasterised);
    sdl::KeptPictures next(folder.string());
    SDL_Surface* found = next.find(job);
    ASSERT_NE(found, nullptr);
    // Begins as a mode neither case expects, so a query that fails cannot pass by chance.
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetSurfaceBlendMode(found, &mode);
    EXPECT_EQ(mode, c.mode);
    SDL_FreeSurface(found);
  }
}

TEST_F(Kept, OnlyThePicturesOfTheLastStartStay) {
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  start();
  const std::size_t wanted = keptFiles(folder).size();
  // Two strays join the wanted files, so with two pictures kept the folder goes from 2 to 4 and
  // must return to 2. Nothing new is drawn, so the true flag comes from the removal.
  std::ofstream(folder / "0123456789abcdef.pixels") << "an older build's picture";
  std::ofstream(folder / "0123456789abcdef.pixels.part") << "a write that was cut short";
  bool stored = false;
  start(&stored);
  EXPECT_TRUE(stored);
  EXPECT_EQ(keptFiles(folder).size(), wanted);
}

}  // namespace
