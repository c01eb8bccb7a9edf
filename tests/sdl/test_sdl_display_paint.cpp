// Pictures drawn by the software renderer: what lands on which pixel.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/error.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/screenshot.h"
#include "test_sdl_display_fixture.h"

namespace {

using sdltest::fontPath;

// These tests draw small stages with SDL's software renderer and compare sampled pixels with the
// colours that the scene's numbers predict. A test writes its art to a temporary folder, parses a
// manifest, then builds and starts a stage, in that order. Most then render through a
// Screenshotter; the letterbox test drives a StagePainter itself to control the clear colour and
// the viewport. The samples go through `pixel` and mostly `expectNear`, with points chosen away
// from blended edges.
struct Rgb {
  int r, g, b;
};

// The row offset is in bytes because a surface's pitch may include padding. The row is then
// indexed as 32-bit values, so the surface must have four bytes per pixel, and x and y must lie
// inside it since nothing checks them.
Rgb pixel(const SDL_Surface& s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
  Uint8 r, g, b;
  SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s.format, &r, &g, &b);
  return {r, g, b};
}

// The tolerance applies to each channel and absorbs rounding: half of 255 is 127.5, which may come
// out as 127 or 128. A mismatch doesn't stop the test, so one run reports all the wrong points.
void expectNear(const SDL_Surface& s, int x, int y, Rgb want, const char* what) {
  const Rgb got = pixel(s, x, y);
  const int tolerance = 4;
  EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
              std::abs(got.b - want.b) <= tolerance)
      << what << " at " << x << "," << y << ": got " << got.r << "," << got.g << "," << got.b
      << " want " << want.r << "," << want.g << "," << want.b;
}

class Paint : public ::testing::Test {
 protected:
  // The picture has to be on disk before a test builds a Screenshotter, which throws on an image
  // it can't read.
  Paint() {
    dir.write("pink.svg", sdltest::kPinkSvg);
    manifest = std::make_unique<stage::Manifest>(
        stage::Manifest::parse(sdltest::kScene, dir.path.string()));
    stage = std::make_unique<stage::Stage>(*manifest);
    stage->start();
  }
  // Declared first so that it is destroyed last: the folder goes after the stage and the manifest.
  sdltest::TempDir dir;
  std::unique_ptr<stage::Manifest> manifest;
  std::unique_ptr<stage::Stage> stage;
};

TEST_F(Paint, EachClipLandsWhereItsMatrixPutsItWithItsAlpha) {
  // Uncovers the white background at (50, 140), which is sampled below.
  stage->find("hidden")->setVisible(false);
  sdl::Screenshotter shots(*manifest, fontPath());
  const SDL_Surface& s = shots.render(*stage);
  ASSERT_EQ(s.w, 100);
  ASSERT_EQ(s.h, 200);
  expectNear(s, 25, 25, {255, 0, 0}, "rect");
  expectNear(s, 75, 25, {255, 255, 0}, "ellipse centre");
  // The ellipse has radius 25 about (75, 25), and this point is about 32.5 from there, inside its
  // box but off its curve.
  expectNear(s, 52, 2, {255, 255, 255}, "outside the ellipse's curve");
  expectNear(s, 10, 70, {255, 0, 255}, "SVG image");
  // The bar (20 x 10) doubled and turned a quarter clockwise about (90, 60) covers x 70..90,
  // y 60..100; unturned it would lie right of the stage.
  expectNear(s, 80, 65, {0, 0, 255}, "turned bar, top");
  expectNear(s, 80, 95, {0, 0, 255}, "turned bar, bottom");
  expectNear(s, 65, 80, {255, 255, 255}, "left of the turned bar");
  // Green at alpha 0.5 over white keeps green at 255 and leaves red and blue at 127.5.
  expectNear(s, 25, 115, {128, 255, 128}, "half-transparent green");
  // The clip's 0.5 multiplies its shape's 0.5, so black covers a quarter and 255 x 0.75 = 191
  // remains.
  expectNear(s, 75, 115, {191, 191, 191}, "black at half of half");
  expectNear(s, 50, 140, {255, 255, 255}, "invisible clip");
}

TEST_F(Paint, TextIsCentredInItsBoxAndShrunkToFitIt) {
  sdl::Screenshotter shots(*manifest, fontPath());
  struct Case {
    const char* text;
    double centre;
  };
  // The second line is too wide for the 60-unit box at size 30, so it passes only if it is shrunk.
  // Both centres are 20 + 60 / 2 = 50.
  for (const Case& c : {Case{"Hi", 50}, Case{"A much longer line than fits", 50}}) {
    stage->find("label")->setText(c.text);
    const SDL_Surface& s = shots.render(*stage);
    // The bounds start inside out, so the first matching pixel sets all four. If none matches,
    // right stays -1 and the assertion after the loops stops the case.
    int left = s.w, right = -1, top = s.h, bottom = -1;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const Rgb p = pixel(s, x, y);
        // Blue text blended over white keeps blue at 255 while red and green fall, so below 140
        // means at least about 45% coverage and faint edge pixels don't widen the bounds. The row
        // limit leaves out the bar, which is blue too but ends at y 100.
        if (p.b > 200 && p.r < 140 && p.g < 140 && y >= 150) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    ASSERT_GE(right, 0) << c.text << ": no text drawn";
    EXPECT_GE(left, 20) << c.text;
    EXPECT_LT(right, 80) << c.text;
    EXPECT_GE(top, 155) << c.text;
    EXPECT_LT(bottom, 195) << c.text;
    // Both bounds are inclusive, hence the + 1: pixels 20 to 79 have their centre at 50.
    EXPECT_NEAR((left + right + 1) / 2.0, c.centre, 3) << c.text;
    // The box's middle is 155 + 40 / 2 = 175. The tolerance is wider than across, as the ink of a
    // line needn't be centred in the line's height.
    EXPECT_NEAR((top + bottom + 1) / 2.0, 175, 6) << c.text;
  }
}

TEST_F(Paint, LetterboxMarginsStayEmptyAndTheStageIsScaled) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 800, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    const sdl::Letterbox box = sdl::Letterbox::fit(300, 800, 100, 200);
    // The enclosing block ends the painter's life before the renderer it draws with is destroyed.
    sdl::StagePainter painter(renderer, *manifest, fontPath(), box.scale);
    // A colour found nowhere in the scene, so a margin that was painted over can't pass for an
    // empty one.
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    painter.paint(*stage, box.viewport);
    SDL_RenderPresent(renderer);
  }
  // Scale 3, the 300 x 600 stage between margins of 100 pixels above and below.
  for (int x : {0, 150, 299}) {
    expectNear(*surface, x, 50, {10, 20, 30}, "top margin");
    // Row 99 is the last of the top margin and row 700 the first of the bottom one, so a viewport
    // off by a pixel shows.
    expectNear(*surface, x, 99, {10, 20, 30}, "top margin");
    expectNear(*surface, x, 700, {10, 20, 30}, "bottom margin");
  }
  expectNear(*surface, 1, 101, {255, 0, 0}, "rect at the stage's corner");
  // The rect's right edge is at 50 x 3 = 150, and this point and the next lie either side of it.
  // Less the margin of 100, their rows are 16 to 17 units down the stage.
  expectNear(*surface, 148, 148, {255, 0, 0}, "rect's far corner");
  // This is stage point (50.7, 17.3), just outside the neighbouring ellipse, so the background
  // shows between the two shapes.
  expectNear(*surface, 152, 152, {255, 255, 255}, "just past the rect");
  // Stage point (80, 65): 80 x 3 across and 100 + 65 x 3 down.
  expectNear(*surface, 240, 295, {0, 0, 255}, "turned bar");
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// A pink square 1000 across turned by 30 degrees at the middle of a 720 x 1280 stage, with the
// image fields `extra` (a cover).
class TurnedSquare : public ::testing::Test {
 protected:
  // `extra` is spliced in after the image's last field, so it must be empty or begin with a comma.
  // The image runs from -500 to 500 both ways, which makes the clip turn about the picture's
  // centre.
  void paint(const std::string& extra = "") {
    dir.write("pink.svg", sdltest::kPinkSvg);
    manifest = std::make_unique<stage::Manifest>(stage::Manifest::parse(R"({
      "stage": { "width": 720, "height": 1280, "background": "#ffffff" },
      "main": "main",
      "symbols": {
        "big": { "elements": [
          { "image": { "file": "pink.svg", "x": -500, "y": -500, "w": 1000, "h": 1000)" + extra + R"( } } ] },
        "main": { "elements": [
          { "symbol": "big", "keys": [ { "frame": 1, "x": 360, "y": 640, "rotation": 30 } ] } ] }
      }
    })",
                                                                         dir.path.string()));
    stage = std::make_unique<stage::Stage>(*manifest);
    stage->start();
    shots = std::make_unique<sdl::Screenshotter>(*manifest, fontPath());
    // `shots` stays a member because `shot` points at the surface its render returned.
    shot = &shots->render(*stage);
  }
  sdltest::TempDir dir;
  std::unique_ptr<stage::Manifest> manifest;
  std::unique_ptr<stage::Stage> stage;
  std::unique_ptr<sdl::Screenshotter> shots;
  const SDL_Surface* shot = nullptr;
};

TEST_F(TurnedSquare, ArtLargerThanTheStageIsDrawnWhole) {
  // Turning leaves the inscribed circle of radius 500 in place. Sampling within 480 keeps 20
  // pixels off the edges, and rows 160 to 1120 are 640 less and plus 480.
  paint();
  // Everything within the square's inscribed circle is pink.
  for (int y = 160; y <= 1120; y += 40)
    for (int x = 0; x < 720; x += 40)
      if (std::hypot(x - 360, y - 640) < 480) expectNear(*shot, x, y, {255, 0, 255}, "turned square");
}

// A turned picture with a cover is drawn only where the cover is, cut into triangles small enough
// for the software renderer: here the half of the square above its diagonal.
TEST_F(TurnedSquare, WithACoverItIsDrawnOnlyWhereItsCoverIs) {
  // Cover points are fractions of the image, so this triangle is the part where u + v < 1.
  paint(R"(, "cover": [[[0, 0], [1, 0], [0, 1]]])");
  const double turn = 30 * M_PI / 180;
  int pink = 0, white = 0;
  for (int y = 0; y < 1280; y += 40)
    for (int x = 0; x < 720; x += 40) {
      // Where the pixel is in the square, in fractions of it.
      const double dx = x - 360, dy = y - 640;
      // Turns the pixel back by 30 degrees, then moves the origin from the square's centre to its
      // corner. Pixel (360, 400) gives u = 0.38 and v = 0.29, a sum of 0.67, so it must be pink;
      // the centre gives 0.5 and 0.5, on the diagonal, and is not checked.
      const double u = (std::cos(turn) * dx + std::sin(turn) * dy + 500) / 1000;
      const double v = (-std::sin(turn) * dx + std::cos(turn) * dy + 500) / 1000;
      const double margin = 0.01;  // off the edges, where pixels blend
      const bool inside = u > margin && u < 1 - margin && v > margin && v < 1 - margin;
      const bool outside = u < -margin || u > 1 + margin || v < -margin || v > 1 + margin;
      if (inside && u + v < 1 - 2 * margin) {
        expectNear(*shot, x, y, {255, 0, 255}, "covered half");
        ++pink;
      } else if (outside || (inside && u + v > 1 + 2 * margin)) {
        expectNear(*shot, x, y, {255, 255, 255}, "uncovered half");
        ++white;
      }
    }
  // Guards against a mapping that sends nearly every sample into the unchecked strips, which would
  // let the test pass without testing much.
  EXPECT_GT(pink, 100);
  EXPECT_GT(white, 100);
}

// Art is skipped only when it lies wholly off the stage: art reaching onto it by a pixel, by its
// turn, its scale or the stroke round its box, is drawn.
TEST(PaintEdges, ArtReachingOntoTheStageIsDrawn) {
  sdltest::TempDir dir;
  dir.write("pink.svg", sdltest::kPinkSvg);
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": { "width": 100, "height": 200, "background": "#ffffff" },
    "main": "main",
    "symbols": {
      "square": { "elements": [ { "image": { "file": "pink.svg", "w": 20, "h": 20 } } ] },
      "main": { "elements": [
        { "image": { "file": "pink.svg", "x": -19, "y": 10, "w": 20, "h": 20 } },
        { "image": { "file": "pink.svg", "x": 99, "y": 40, "w": 20, "h": 20 } },
        { "image": { "file": "pink.svg", "x": 40, "y": -19, "w": 20, "h": 20 } },
        { "image": { "file": "pink.svg", "x": 10, "y": 199, "w": 20, "h": 20 } },
        { "symbol": "square", "keys": [ { "frame": 1, "x": 50, "y": 215, "rotation": 180 } ] },
        { "symbol": "square", "keys": [ { "frame": 1, "x": 60, "y": -50, "scale": 3 } ] },
        { "shape": { "kind": "rect", "x": 70, "y": 204, "w": 20, "h": 20, "radius": 2,
                     "fill": "#00ff00", "stroke": "#0000ff", "strokeWidth": 10 } }
      ] }
    }
  })",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  sdl::Screenshotter shots(manifest, fontPath());
  const SDL_Surface& s = shots.render(stage);
  // The image spans x -19 to 1, so column 0 is all of it that shows.
  expectNear(s, 0, 20, {255, 0, 255}, "a pixel in from the left");
  expectNear(s, 99, 50, {255, 0, 255}, "a pixel in from the right");
  expectNear(s, 50, 0, {255, 0, 255}, "a pixel in from the top");
  expectNear(s, 20, 199, {255, 0, 255}, "a pixel in from the bottom");
  // Turned 180 degrees about (50, 215), the square covers x 30 to 50 and y 195 to 215; unturned it
  // would start at y 215, below the stage.
  expectNear(s, 40, 198, {255, 0, 255}, "turned up from below the stage");
  // Tripled from (60, -50), the square reaches down to y 10; at its own size it would end at -30.
  expectNear(s, 70, 5, {255, 0, 255}, "grown down from above the stage");
  // A stroke of 10 reaches 5 beyond the box's top at 204, to y 199, the stage's last row.
  expectNear(s, 80, 199, {0, 0, 255}, "stroke reaching up from below the stage");
  expectNear(s, 50, 100, {255, 255, 255}, "the middle, where nothing is");
}

// A picture opaque in every pixel and larger than the atlas takes (a screen's background) is
// copied over what is under it at full opacity, and still blends while it fades.
TEST(PaintEdges, AnOpaqueBackgroundFadingStillBlends) {
  sdltest::TempDir dir;
  dir.write("pink.svg", sdltest::kPinkSvg);
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": { "width": 600, "height": 1200, "background": "#ffffff" },
    "main": "main",
    "symbols": {
      "faded": { "elements": [ { "image": { "file": "pink.svg", "w": 600, "h": 600 } } ] },
      "main": { "elements": [
        { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 600, "h": 1200, "fill": "#00ff00" } },
        { "image": { "file": "pink.svg", "x": 0, "y": 0, "w": 600, "h": 600 } },
        { "symbol": "faded", "keys": [ { "frame": 1, "x": 0, "y": 600, "alpha": 0.5 } ] }
      ] }
    }
  })",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  sdl::Screenshotter shots(manifest, fontPath());
  const SDL_Surface& s = shots.render(stage);
  expectNear(s, 300, 300, {255, 0, 255}, "opaque, over green");
  // Pink and green at half each give 127.5 in every channel. Copying without blending would leave
  // pure pink here, a difference the full-opacity sample above can't show.
  expectNear(s, 300, 900, {128, 128, 128}, "half faded, over green");
}

TEST(PaintErrors, ABadImageFileIsNamed) {
  sdltest::TempDir dir;
  dir.write("broken.svg", "this is not a picture");
  dir.write("unsized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)");
  for (const char* file : {"absent.svg", "broken.svg", "unsized.svg"}) {
    const std::string json = std::string(R"({"main": "m", "symbols": {"m": {"elements": [
        {"image": {"file": ")") +
                             file + R"(", "w": 10, "h": 10}}]}}})";
    // Parsing stands outside the try block: the manifest must be accepted whatever state its
    // picture is in, and the error must come from the Screenshotter.
    const stage::Manifest manifest = stage::Manifest::parse(json, dir.path.string());
    try {
      sdl::Screenshotter shots(manifest, fontPath());
      ADD_FAILURE() << file << " was accepted";
    } catch (const sdl::SdlError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    stage::Stage stage(manifest);
    stage.start();
    std::string error;
    // The same fault has to come back here as false and a message, not as an exception. `error` is
    // new for each file, so an earlier message can't satisfy the check.
    EXPECT_FALSE(sdl::saveScreenshot(stage, fontPath(), (dir.path / "x.png").string(), error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
}

TEST(PaintErrors, AMissingFontIsNamed) {
  // The symbol is empty, so no picture can fail before the font does.
  const stage::Manifest manifest = stage::Manifest::parse(R"({"main": "m", "symbols": {"m": {}}})");
  // The inner handler checks the message and rethrows, so that EXPECT_THROW still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          sdl::Screenshotter shots(manifest, "/nowhere/Font-Regular.ttf");
        } catch (const sdl::SdlError& e) {
          EXPECT_NE(std::string(e.what()).find("/nowhere/Font-Regular.ttf"), std::string::npos);
          throw;
        }
      },
      sdl::SdlError);
}

TEST_F(Paint, ScreenshotWritesAPngOfTheStage) {
  const std::string png = (dir.path / "shot.png").string();
  std::string error;
  ASSERT_TRUE(sdl::saveScreenshot(*stage, fontPath(), png, error)) << error;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // `pixel` needs 32-bit pixels, and a loaded PNG may have another layout.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, 100);
  EXPECT_EQ(argb->h, 200);
  expectNear(*argb, 25, 25, {255, 0, 0}, "rect in the PNG");
  // The "hidden" clip is left visible in this test, so the point that is white in the first test
  // is black here.
  expectNear(*argb, 50, 140, {0, 0, 0}, "visible black bar in the PNG");
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
  // The folder doesn't exist, so writing fails and the message must name the path.
  EXPECT_FALSE(sdl::saveScreenshot(*stage, fontPath(), "/nowhere/shot.png", error));
  EXPECT_NE(error.find("/nowhere/shot.png"), std::string::npos) << error;
}

}  // namespace
