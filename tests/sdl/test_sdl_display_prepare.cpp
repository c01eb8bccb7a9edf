// Art prepared in the background: a frame is the same whether its art was ready, half ready or not
// prepared at all.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/error.h"
#include "platform/sdl/painter.h"
#include "test_sdl_display_fixture.h"

namespace {

// A target three times the stage's size, so the art is rasterised at scale 3.
struct Target : sdltest::Target {
  Target() : sdltest::Target(300, 600) {}
};

class Prepare : public ::testing::Test {
 protected:
  Prepare() {
    // Several pictures, so that a frame hands some of them to the background threads.
    dir.write("pink.svg", sdltest::kPinkSvg);
    dir.write("tall.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="19">)"
                          R"(<rect x="1" y="1" width="7" height="17" rx="3" fill="#a040c0" opacity="0.8"/></svg>)");
    for (const char* colour : {"00ffff", "884400", "0088ff"})
      dir.write(std::string(colour) + ".svg",
                std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)") +
                    R"(<circle cx="4" cy="4" r="3" fill="#)" + colour + R"("/></svg>)");
    manifest = std::make_unique<stage::Manifest>(stage::Manifest::parse(kScene, dir.path.string()));
    stage = std::make_unique<stage::Stage>(*manifest);
    stage->start();
  }

  static constexpr const char* kScene = R"({
    "stage": { "width": 100, "height": 200, "background": "#ffffff" },
    "main": "main",
    "symbols": {
      "later": { "elements": [ { "image": { "file": "0088ff.svg", "w": 30, "h": 30 } },
                               { "image": { "file": "tall.svg", "x": 10, "y": 10, "w": 90, "h": 190 } } ] },
      "main": { "frames": 2, "elements": [
        { "image": { "file": "pink.svg", "x": 0, "y": 0, "w": 40, "h": 40 } },
        { "image": { "file": "00ffff.svg", "x": 50, "y": 0, "w": 40, "h": 40 } },
        { "image": { "file": "884400.svg", "x": 0, "y": 50, "w": 60, "h": 30 } },
        { "shape": { "kind": "ellipse", "x": 10, "y": 100, "w": 70, "h": 40, "fill": "#ff8800",
                     "stroke": "#000000", "strokeWidth": 3 } },
        { "shape": { "kind": "rect", "x": 10, "y": 150, "w": 70, "h": 30, "fill": "#00aa00",
                     "radius": 8 } },
        { "name": "later", "symbol": "later", "from": 2, "to": 2 } ] }
    }
  })";

  sdltest::TempDir dir;
  std::unique_ptr<stage::Manifest> manifest;
  std::unique_ptr<stage::Stage> stage;
};

TEST_F(Prepare, AFrameIsTheSameWhateverWasPreparedBeforeIt) {
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  const std::string font = sdltest::fontPath();

  sdl::StagePainter unprepared(target.renderer, *manifest, font, 3);
  const std::vector<Uint8> first = target.draw(unprepared, *stage);

  sdl::StagePainter halfway(target.renderer, *manifest, font, 3);
  EXPECT_FALSE(halfway.prepareSome(0));  // the threads start; the frame races them
  EXPECT_EQ(target.draw(halfway, *stage), first);

  sdl::StagePainter ready(target.renderer, *manifest, font, 3);
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i, SDL_Delay(2)) done = ready.prepareSome(5);
  ASSERT_TRUE(done) << "the art was not all prepared within a second";
  EXPECT_EQ(target.draw(ready, *stage), first);

  // The clip that comes on frame 2 was prepared by the threads alone, and is drawn from that.
  stage->tick();
  ASSERT_NE(stage->find("later"), nullptr);
  const std::vector<Uint8> second = target.draw(ready, *stage);
  EXPECT_NE(second, first);
  EXPECT_EQ(target.draw(unprepared, *stage), second);
}

// A picture too large for the atlas goes up in strips over several calls; a frame that shows it
// part way up has it all.
TEST_F(Prepare, AFrameIsTheSameWhileALargePictureGoesUpInStrips) {
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  const std::string font = sdltest::fontPath();
  stage->tick();
  stage::Clip& later = *stage->find("later");
  sdl::StagePainter reference(target.renderer, *manifest, font, 3);
  const std::vector<Uint8> wanted = target.draw(reference, *stage);
  // Each call of a budget next to nothing uploads about one picture or strip, so some number of
  // them leaves the large one (270 x 570 pixels, over 600 kB) part way up.
  for (int steps = 0; steps <= 12; ++steps) {
    sdl::StagePainter painter(target.renderer, *manifest, font, 3);
    later.setVisible(false);
    target.draw(painter, *stage);
    painter.prepareSome(0);
    SDL_Delay(100);  // the threads rasterise the art left
    for (int i = 0; i < steps; ++i) painter.prepareSome(0.001);
    later.setVisible(true);
    EXPECT_EQ(target.draw(painter, *stage), wanted) << steps << " steps";
  }
}

// Pictures of an on-demand symbol: none prepared ahead, each rasterised when drawn (several at once
// in one frame, and near the size drawn), and only the most recently drawn kept, so that coming
// back draws the same again.
TEST(PrepareOnDemand, RasterisesWhatAFrameDrawsAndKeepsOnlyTheRecentOnes) {
  constexpr int kPictures = int(sdl::StagePainter::kOnDemandKept) + 6;
  sdltest::TempDir dir;
  std::string elements;
  for (int f = 1; f <= kPictures; ++f) {
    const std::string file = "c" + std::to_string(f) + ".svg";
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02x2860", (f * 5) % 256);
    dir.write(file, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)") +
                        R"(<rect width="8" height="8" fill=")" + fill + R"("/></svg>)");
    elements += std::string(f > 1 ? "," : "") + R"({"image": {"file": ")" + file +
                R"(", "w": 20, "h": 20}, "from": )" + std::to_string(f) + R"(, "to": )" +
                std::to_string(f) + "}";
  }
  const std::string json = R"({"stage": {"width": 100, "height": 200, "background": "#ffffff"},
    "main": "main", "symbols": {
      "chars": {"frames": )" + std::to_string(kPictures) +
                           R"(, "stops": [1], "onDemand": true, "elements": [)" + elements + R"(]},
      "main": {"elements": [
        {"name": "a", "symbol": "chars", "keys": [{"frame": 1, "x": 0, "y": 0}]},
        {"name": "b", "symbol": "chars", "keys": [{"frame": 1, "x": 40, "y": 0}]},
        {"name": "c", "symbol": "chars", "keys": [{"frame": 1, "x": 0, "y": 40}]},
        {"name": "small", "symbol": "chars", "keys": [{"frame": 1, "x": 60, "y": 120, "scale": 0.25}]}]}}})";
  const stage::Manifest manifest = stage::Manifest::parse(json, dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  sdl::StagePainter painter(target.renderer, manifest, sdltest::fontPath(), 3);
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i, SDL_Delay(2)) done = painter.prepareSome(5);
  ASSERT_TRUE(done);
  EXPECT_EQ(painter.onDemandHeld(), 0u);

  auto show = [&](int a, int b, int c) {
    stage.find("a")->gotoAndStop(a);
    stage.find("b")->gotoAndStop(b);
    stage.find("c")->gotoAndStop(c);
    return target.draw(painter, stage);
  };
  const std::vector<Uint8> first = show(1, 2, 3);
  EXPECT_EQ(painter.onDemandHeld(), 4u) << "three at full size and the small one";
  const std::size_t middleOfSmall = (3 * 122 + 1) * 300 * 4 + (3 * 62 + 1) * 4;  // BGRA
  EXPECT_EQ(first[middleOfSmall + 2], 0x05);
  EXPECT_EQ(first[middleOfSmall], 0x60);
  sdl::StagePainter fresh(target.renderer, manifest, sdltest::fontPath(), 3);
  for (int f = 1; f + 2 <= kPictures; f += 3) {
    show(f, f + 1, f + 2);
    EXPECT_LE(painter.onDemandHeld(), sdl::StagePainter::kOnDemandKept);
  }
  EXPECT_EQ(painter.onDemandHeld(), sdl::StagePainter::kOnDemandKept);
  EXPECT_EQ(show(1, 2, 3), first);  // drawn longest ago, so rasterised again
  EXPECT_EQ(target.draw(fresh, stage), first);
  EXPECT_NE(show(4, 2, 3), first);
}

// With stand-ins, an on-demand picture wanted at a new size is drawn at once from the size it is held
// at, and the next paint after its own rasterising comes in is exact.
TEST(PrepareOnDemand, StandInUntilTheWantedSizeIsRasterised) {
  sdltest::TempDir dir;
  dir.write("ring.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                        R"(<circle cx="4" cy="4" r="3" fill="none" stroke="#2050c0"/></svg>)");
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": {"width": 100, "height": 200, "background": "#ffffff"}, "main": "main", "symbols": {
      "ring": {"onDemand": true, "elements": [{"image": {"file": "ring.svg", "w": 20, "h": 20}}]},
      "main": {"elements": [
        {"name": "small", "symbol": "ring", "keys": [{"frame": 1, "x": 10, "y": 10}]},
        {"name": "big", "symbol": "ring", "keys": [{"frame": 1, "x": 10, "y": 60, "scale": 1.5}]}]}}})",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  sdl::StagePainter painter(target.renderer, manifest, sdltest::fontPath(), 3);
  painter.setStandIns(true);
  stage.find("big")->setVisible(false);
  target.draw(painter, stage);
  EXPECT_FALSE(painter.upgradesReady());

  stage.find("small")->setVisible(false);
  stage.find("big")->setVisible(true);
  sdl::StagePainter exact(target.renderer, manifest, sdltest::fontPath(), 3);
  const std::vector<Uint8> wanted = target.draw(exact, stage);
  const std::vector<Uint8> standIn = target.draw(painter, stage);
  const std::size_t onRing = (3 * 75 + 1) * 300 * 4 + (3 * 12 + 1) * 4;  // BGRA, left of the ring
  EXPECT_LT(standIn[onRing + 2], 0xc0) << "the stand-in is drawn where the picture goes";
  for (int i = 0; i < 500 && !painter.upgradesReady(); ++i) SDL_Delay(2);
  ASSERT_TRUE(painter.upgradesReady());
  EXPECT_EQ(target.draw(painter, stage), wanted);
  EXPECT_FALSE(painter.upgradesReady());
}

// With stand-ins, the picture of a clip that is there but clear is rasterised behind, so that the
// frame that fades it in has it exactly, without rasterising.
TEST(PrepareOnDemand, PicturesOfAClearClipAreRasterisedBehind) {
  sdltest::TempDir dir;
  dir.write("ring.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                        R"(<circle cx="4" cy="4" r="3" fill="none" stroke="#2050c0"/></svg>)");
  const stage::Manifest manifest = stage::Manifest::parse(R"({
    "stage": {"width": 100, "height": 200, "background": "#ffffff"}, "main": "main", "symbols": {
      "ring": {"onDemand": true, "elements": [{"image": {"file": "ring.svg", "w": 20, "h": 20}}]},
      "fade": {"frames": 2, "stops": [1, 2], "elements": [
        {"symbol": "ring", "keys": [{"frame": 1, "alpha": 0}, {"frame": 2, "alpha": 1}]}]},
      "main": {"elements": [
        {"name": "coming", "symbol": "fade", "keys": [{"frame": 1, "x": 10, "y": 60}]},
        {"name": "away", "symbol": "fade", "keys": [{"frame": 1, "x": 10, "y": 400}]}]}}})",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  sdl::StagePainter painter(target.renderer, manifest, sdltest::fontPath(), 3);
  painter.setStandIns(true);
  const std::vector<Uint8> clear = target.draw(painter, stage);
  for (int i = 0; i < 500 && !painter.upgradesReady(); ++i) SDL_Delay(2);
  ASSERT_TRUE(painter.upgradesReady());
  EXPECT_EQ(target.draw(painter, stage), clear) << "held, not shown";
  EXPECT_EQ(painter.onDemandHeld(), 1u) << "only the clip on the stage";

  stage.find("coming")->gotoAndStop(2);
  sdl::StagePainter exact(target.renderer, manifest, sdltest::fontPath(), 3);
  EXPECT_EQ(target.draw(painter, stage), target.draw(exact, stage));
  EXPECT_EQ(painter.onDemandHeld(), 1u) << "the picture rasterised behind, not another";
}

// With prefetching, a frame that rasterises several pictures of an on-demand symbol has the others
// of that size rasterised behind and uploaded by prepareSome, so the next page is all there.
TEST(PrepareOnDemand, PrefetchesTheOtherPicturesOfTheSizeABatchDrew) {
  constexpr int kPictures = 8;
  sdltest::TempDir dir;
  std::string elements;
  for (int f = 1; f <= kPictures; ++f) {
    const std::string file = "c" + std::to_string(f) + ".svg";
    dir.write(file, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)") +
                        R"(<circle cx="4" cy="4" r="3" fill="#)" + std::to_string(100000 + f * 111111) + R"("/></svg>)");
    elements += std::string(f > 1 ? "," : "") + R"({"image": {"file": ")" + file +
                R"(", "w": 20, "h": 20}, "from": )" + std::to_string(f) + R"(, "to": )" + std::to_string(f) + "}";
  }
  const stage::Manifest manifest = stage::Manifest::parse(R"({"stage": {"width": 100, "height": 200, "background": "#ffffff"},
    "main": "main", "symbols": {
      "chars": {"frames": )" + std::to_string(kPictures) + R"(, "stops": [1], "onDemand": true, "elements": [)" + elements + R"(]},
      "main": {"elements": [
        {"name": "a", "symbol": "chars", "keys": [{"frame": 1, "x": 0, "y": 0}]},
        {"name": "b", "symbol": "chars", "keys": [{"frame": 1, "x": 40, "y": 0}]}]}}})",
                                                          dir.path.string());
  stage::Stage stage(manifest);
  stage.start();
  Target target;
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  sdl::StagePainter painter(target.renderer, manifest, sdltest::fontPath(), 3);
  painter.setPrefetch(true);
  auto show = [&](sdl::StagePainter& p, int a, int b) {
    stage.find("a")->gotoAndStop(a);
    stage.find("b")->gotoAndStop(b);
    return target.draw(p, stage);
  };
  show(painter, 1, 2);
  EXPECT_EQ(painter.onDemandHeld(), 2u);
  EXPECT_TRUE(painter.prefetching());
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i, SDL_Delay(2)) done = painter.prepareSome(5);
  ASSERT_TRUE(done);
  EXPECT_FALSE(painter.prefetching());
  EXPECT_EQ(painter.onDemandHeld(), std::size_t(kPictures));
  sdl::StagePainter fresh(target.renderer, manifest, sdltest::fontPath(), 3);
  EXPECT_EQ(show(painter, 5, 8), show(fresh, 5, 8));
  EXPECT_EQ(painter.onDemandHeld(), std::size_t(kPictures));
}


// Every picture is read at the start, so that one that is missing or broken is told then, naming
// the file and what is wrong with it, not when it is first drawn late in a game.
TEST(ArtFiles, AreReadAtTheStartAndOneAtFaultIsNamed) {
  struct Case {
    const char* what;
    const char* svg;  // null: no such file; "/": a folder of that name
    const char* expected;
  };
  const Case cases[] = {
      {"read whole", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"></svg>)", ""},
      {"missing", nullptr, "cannot open image file "},
      {"a folder", "/", "cannot read image file "},
      {"not SVG", "<html></html>", "cannot read SVG image file "},
      {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)", "gives neither width and height nor viewBox"},
  };
  for (const Case& c : cases) {
    sdltest::TempDir dir;
    const std::string path = (dir.path / "a.svg").string();
    if (c.svg && std::string(c.svg) == "/") std::filesystem::create_directory(path);
    else if (c.svg) dir.write("a.svg", c.svg);
    const stage::Manifest manifest = stage::Manifest::parse(
        R"({"symbols": {"main": {"elements": [{"image": {"file": "a.svg", "w": 8, "h": 8}}]}}})", dir.path.string());
    try {
      const sdl::StagePainter::ArtFiles files = sdl::StagePainter::readArt(manifest);
      EXPECT_EQ(c.expected, std::string()) << c.what << ": read";
      ASSERT_EQ(files.size(), 1u) << c.what;
      EXPECT_EQ(files.begin()->second, c.svg) << c.what;
    } catch (const sdl::SdlError& e) {
      const std::string message = e.what();
      EXPECT_NE(std::string(c.expected), "") << c.what << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
